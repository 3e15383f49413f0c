// The old-film look over the clip the build generates, read by the real media engine.
#include <gtest/gtest.h>

#include <QDir>

#include "layers/EffectPass.h"
#include "media/DecoderFilmSource.h"
#include "media/engine/Engine.h"

namespace {

QString ClipPath() {
    return QDir(LUMETRA_TEST_DATA_DIR).filePath(kOldFilmClipName);
}

TEST(OldFilmClip, TheGeneratedClipIsAShortQuickTimeFilm) {
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    ASSERT_TRUE(decoder->Open(ClipPath())) << ClipPath().toStdString();
    EXPECT_TRUE(decoder->ProbeReport().contains("mov,mp4")) << decoder->ProbeReport().toStdString();
    const TVideoStreamInfo video = decoder->FirstVideoStream();
    EXPECT_EQ(video.Width, 320);
    EXPECT_EQ(video.Height, 240);
    EXPECT_NEAR(decoder->FileDuration() / 1e6, 10.0, 0.1);
}

TEST(OldFilmClip, DarkensTheFrameLightlyAndRunsOnPastItsEnd) {
    TDecoderFilmSource film(MediaEngineInstance()->NewDecoder());
    ASSERT_TRUE(film.Open(ClipPath()));
    TEffectSettings settings;
    settings.OldFilm = 1;
    TEffectPass pass(settings);
    pass.SetFilm(&film);
    pass.SeedRandom(3);
    // 250 film pictures at two per frame: the film wraps after 125 frames.
    double previousMean = -1;
    int flickers = 0;
    for (int frameIndex = 0; frameIndex < 140; ++frameIndex) {
        TFastBMP frame(64, 48, 4);
        frame.Fill(255);
        pass.ApplyEffects(frame, true);
        ASSERT_TRUE(pass.OldFilm().FilmShown()) << frameIndex;
        double sum = 0;
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = 0; x < frame.Width(); ++x) {
                sum += frame.Pixel(x, y)[1];
            }
        }
        const double mean = sum / (frame.Width() * frame.Height());
        // A light film: the white frame turns a light grey, never dark.
        EXPECT_GT(mean, 180) << frameIndex;
        EXPECT_LT(mean, 250) << frameIndex;
        flickers += previousMean >= 0 && std::abs(mean - previousMean) > 0.5;
        previousMean = mean;
    }
    EXPECT_GT(flickers, 50);
}

} // namespace
