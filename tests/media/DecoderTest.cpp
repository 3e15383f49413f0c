// The decoder: probe values and report, refusal of damaged and non-video files, seeking and
// pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "media/engine/ProbeReport.h"

namespace {

TEST(ProbeReport, DurationAndSizeTexts) {
    EXPECT_EQ(DurationText(0), "00:00:00.00");
    EXPECT_EQ(DurationText(40000), "00:00:00.04");
    EXPECT_EQ(DurationText(994999), "00:00:00.99");
    EXPECT_EQ(DurationText(995000), "00:00:01.00"); // FFmpeg rounds to 5 ms before cutting
    EXPECT_EQ(DurationText(3723450000), "01:02:03.45");
    EXPECT_EQ(FileSizeText(0), "0 bytes");
    EXPECT_EQ(FileSizeText(512 * 1024), "512.00 kb");
    EXPECT_EQ(FileSizeText(12940000), "12.34 mb");
}

TEST(Decoder, ProbesAClipWithSound) {
    auto decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(Fixture("h264_aac.mp4")));
    ASSERT_TRUE(decoder->DecodeFrame());
    const TVideoStreamInfo video = decoder->FirstVideoStream();
    EXPECT_EQ(video.Width, 64);
    EXPECT_EQ(video.Height, 48);
    EXPECT_EQ(video.FrameRateNum / video.FrameRateDen, 25);
    EXPECT_NEAR(video.AspectRatio, 64.0 / 48, 1e-6);
    EXPECT_GT(video.BitRate, 0);
    const TAudioStreamInfo audio = decoder->FirstAudioStream();
    EXPECT_EQ(audio.Channels, 1);
    EXPECT_EQ(audio.SampleRate, 44100);
    EXPECT_GT(audio.BitRate, 0);
    EXPECT_NEAR(decoder->FileDuration(), 1000000, 100000);
    EXPECT_FALSE(decoder->IsSinglePicture());

    const QString report = decoder->ProbeReport();
    for (const char* key : {"File Name: ", "File Size: ", "Duration: 00:00:01.0", ", start: ", "Video: h264 ",
                            "Audio: aac ", " kb/s\r"}) {
        EXPECT_TRUE(report.contains(QLatin1String(key))) << key << " missing from " << report.toStdString();
    }
    EXPECT_FALSE(report.contains('\n'));
}

TEST(Decoder, ProbesAClipWithoutSoundAndASinglePicture) {
    auto decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(Fixture("silent.mp4")));
    EXPECT_EQ(decoder->FirstAudioStream().Channels, -1);
    EXPECT_EQ(decoder->FirstAudioStream().BitRate, -1);
    EXPECT_FALSE(decoder->ProbeReport().contains(QLatin1String("Audio: ")));

    ASSERT_TRUE(decoder->Open(Fixture("picture.png")));
    EXPECT_TRUE(decoder->DecodeFrame());
    EXPECT_TRUE(decoder->IsSinglePicture());
}

TEST(Decoder, RefusesDamagedAndNonVideoFiles) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    QFile good(Fixture("h264_aac.mp4"));
    good.open(QIODevice::ReadOnly);
    QByteArray noise(20000, 0);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString files[] = {
        write("empty.mp4", {}),
        write("noise.avi", noise),
        write("truncated.mp4", good.read(good.size() / 3)),
        write("notes.txt", "not a video\n"),
        Fixture("sound.mp3"),
        folder.filePath("missing.mp4"),
    };
    auto decoder = Engine().NewDecoder();
    for (const QString& file : files) {
        EXPECT_FALSE(decoder->Open(file)) << file.toStdString();
        EXPECT_FALSE(decoder->DecodeNextVideoFrame());
    }
}

TEST(Decoder, SeeksDecodesAndCopiesPictures) {
    auto decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(Fixture("h264_aac.mp4")));
    EXPECT_LT(decoder->FrameTime(), 0);
    TFastBMP picture;
    EXPECT_FALSE(decoder->CopyPicture(picture));

    decoder->Seek(500000);
    ASSERT_TRUE(decoder->DecodeNextVideoFrame());
    EXPECT_GE(decoder->FrameTime(), 500000);
    EXPECT_LT(decoder->FrameTime(), 540000);
    decoder->SetOutputDepth(32);
    ASSERT_TRUE(decoder->CopyPicture(picture));
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 48);
    EXPECT_EQ(picture.BytesPerPixel(), 4);
    EXPECT_EQ(picture.Pixel(10, 10)[3], 255);

    int frames = 1;
    while (decoder->DecodeNextVideoFrame()) {
        ++frames;
    }
    EXPECT_EQ(frames, 12); // 0.52 s … 0.96 s
    EXPECT_TRUE(decoder->EndOfStream());

    decoder->Seek(5000000); // past the end: the last picture
    ASSERT_TRUE(decoder->DecodeNextVideoFrame());
    EXPECT_EQ(decoder->FrameTime(), 960000);
    decoder->Seek(0);
    EXPECT_FALSE(decoder->EndOfStream());
    ASSERT_TRUE(decoder->DecodeNextVideoFrame());
    EXPECT_EQ(decoder->FrameTime(), 0);
}

} // namespace
