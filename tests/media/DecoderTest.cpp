// The decoder: probe values and report, refusal of damaged and non-video files, seeking and
// pictures.
#include <gtest/gtest.h>

#include <functional>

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

// The picture Seek shows at `timeUs`.
TFastBMP ExactPicture(TFFDecoder& decoder, int64_t timeUs) {
    TFastBMP picture;
    if (decoder.Seek(timeUs) && decoder.DecodeNextVideoFrame()) {
        decoder.CopyPicture(picture);
    }
    return picture;
}

// A seek drag shows the picture of the key frame nearest the mouse at once: the very picture an
// exact seek to that key frame shows. Decoding goes on after it, a newly opened file never shows
// pictures kept for the one before, and a file without an index of key frames is sought as usual.
TEST(Decoder, ShowsTheKeyFrameNearATime) {
    auto decoder = Engine().NewDecoder();
    auto reference = Engine().NewDecoder();
    for (const char* clip : {"key_frames.mp4", "key_frames_other.mp4"}) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(decoder->Open(Fixture(clip))); // 25 pictures a second, key frames at 0, 1 and 2 s
        ASSERT_TRUE(reference->Open(Fixture(clip)));
        const struct {
            int64_t time;
            int64_t keyFrame;
        } cases[] = {{0, 0},  {480000, 0},        {520000, 1000000},   {1000000, 1000000}, {1480000, 1000000},
                     {-5, 0}, {2900000, 2000000}, {60000000, 2000000}, {400000, 0}};
        for (const auto& row : cases) {
            SCOPED_TRACE(row.time);
            ASSERT_TRUE(decoder->ShowKeyFrameNear(row.time));
            EXPECT_EQ(decoder->FrameTime(), row.keyFrame);
            TFastBMP shown;
            ASSERT_TRUE(decoder->CopyPicture(shown));
            EXPECT_TRUE(EqualPixels(shown, ExactPicture(*reference, row.keyFrame)));
        }
        ASSERT_TRUE(decoder->ShowKeyFrameNear(1100000));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        EXPECT_EQ(decoder->FrameTime(), 1040000);
        TFastBMP next;
        ASSERT_TRUE(decoder->CopyPicture(next));
        EXPECT_TRUE(EqualPixels(next, ExactPicture(*reference, 1040000)));
    }

    ASSERT_TRUE(decoder->Open(Fixture("photo.jpg")));
    EXPECT_FALSE(decoder->ShowKeyFrameNear(0));
    EXPECT_TRUE(decoder->DecodeNextVideoFrame());
}

// Previews and editors loop by seeking back to the start once the end is reached, also on a still
// picture listed as a video (its demuxer accepts the seek yet gives nothing after it).
TEST(Decoder, SeeksBackToTheStartAfterTheEnd) {
    auto decoder = Engine().NewDecoder();
    const struct {
        const char* clip;
        int frames;
    } cases[] = {{"h264_aac.mp4", 25}, {"mpeg4_mp3.avi", 25}, {"flv1_mp3.flv", 25}, {"photo.jpg", 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.clip);
        ASSERT_TRUE(decoder->Open(Fixture(row.clip)));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        const int64_t firstTime = decoder->FrameTime(); // FLV video starts after the MP3 delay
        int frames = 1;
        while (decoder->DecodeNextVideoFrame()) {
            ++frames;
        }
        EXPECT_EQ(frames, row.frames);
        ASSERT_TRUE(decoder->EndOfStream());
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(decoder->Seek(0));
            ASSERT_TRUE(decoder->DecodeNextVideoFrame());
            EXPECT_EQ(decoder->FrameTime(), firstTime);
            TFastBMP picture;
            EXPECT_TRUE(decoder->CopyPicture(picture));
        }
    }
}

enum class Outcome { Refused, DecodedUpToTheDamage };

// What a conversion of `file` says when it cannot be done; empty when it succeeds.
QString ConversionFailure(const QString& file, const QString& output) {
    auto encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(file, {});
    if (task < 0) {
        return encoder->LastErrorText();
    }
    if (encoder->SetOutput(task, output, {output, QStringLiteral("-c:v mpeg4")}) < 0) {
        return encoder->LastErrorText();
    }
    for (const TTerminateInfo& event : RunToEnd(*encoder)) {
        if (event.TaskFailed) {
            return event.FailureMessage;
        }
    }
    return {};
}

// Damaged files, each made by a few byte edits of a generated clip: refused (the decoder gives no
// picture and a conversion fails with a message), or decoded up to the damage and sought back to
// the start afterwards.
TEST(Decoder, BadInput) {
    const auto cut = [](double kept) {
        return [kept](QByteArray& bytes) { bytes.truncate(bytes.size() * kept); };
    };
    const auto keepFirst = [](int count) { return [count](QByteArray& bytes) { bytes.truncate(count); }; };
    // Everything before the first picture: the headers say what the file holds, no data follows.
    const auto headersOnly = [](QByteArray& bytes) { bytes.truncate(bytes.indexOf("movi") + 4); };
    const auto garbleMiddle = [](QByteArray& bytes) {
        QRandomGenerator random(11);
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 1500; ++i) {
            bytes[i] = static_cast<char>(random.bounded(256));
        }
    };
    struct Case {
        const char* name;
        const char* source;
        std::function<void(QByteArray&)> edit;
        Outcome outcome;
        int leastPictures;
    };
    const Case cases[] = {
        {"empty.m4v", "h264_aac.mp4", keepFirst(0), Outcome::Refused, 0},
        {"ftyp_only.mp4", "h264_aac.mp4", keepFirst(32), Outcome::Refused, 0},
        {"headers_only.avi", "mpeg4_mp3.avi", headersOnly, Outcome::Refused, 0},
        {"half.avi", "mpeg4_mp3.avi", cut(0.5), Outcome::DecodedUpToTheDamage, 4},
        {"half.flv", "flv1_mp3.flv", cut(0.5), Outcome::DecodedUpToTheDamage, 8},
        {"garbled.avi", "mpeg4_mp3.avi", garbleMiddle, Outcome::DecodedUpToTheDamage, 8},
        {"garbled.flv", "flv1_mp3.flv", garbleMiddle, Outcome::DecodedUpToTheDamage, 8},
        {"garbled.mp4", "h264_aac.mp4", garbleMiddle, Outcome::DecodedUpToTheDamage, 8},
    };
    QTemporaryDir folder;
    auto decoder = Engine().NewDecoder();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QFile source(Fixture(row.source));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        row.edit(bytes);
        QFile damaged(folder.filePath(row.name));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();

        if (row.outcome == Outcome::Refused) {
            EXPECT_FALSE(decoder->Open(damaged.fileName()) && decoder->DecodeNextVideoFrame());
            EXPECT_FALSE(ConversionFailure(damaged.fileName(), folder.filePath("out.avi")).isEmpty());
            continue;
        }
        ASSERT_TRUE(decoder->Open(damaged.fileName()));
        int pictures = 0;
        int64_t firstTime = -1;
        while (decoder->DecodeNextVideoFrame()) {
            firstTime = pictures++ == 0 ? decoder->FrameTime() : firstTime;
        }
        EXPECT_GE(pictures, row.leastPictures);
        EXPECT_TRUE(decoder->EndOfStream());
        EXPECT_TRUE(decoder->Seek(0));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        EXPECT_EQ(decoder->FrameTime(), firstTime);
        TFastBMP picture;
        EXPECT_TRUE(decoder->CopyPicture(picture));
    }
}

} // namespace
