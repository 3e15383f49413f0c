// The formats of today's players play everywhere: each converts a 426x240 clip with a text layer
// into the codec, profile, 8-bit 4:2:0 pictures, tag and sound its players expect, MP4s with
// their index ahead of the media, odd sides made even and the pixel shape kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "GeneratedMedia.h"
#include "MediaTestSupport.h"
#include "layers/TextLayer.h"
#include "output/EngineCapabilities.h"

namespace {

// A one-second clip with 44.1 kHz stereo AAC (Opus takes 48 kHz only) and `filter` applied.
QString Clip(const QString& name, const QString& size, const QString& filter) {
    // The clip is made from ffmpeg arguments: a moving test pattern and a 440 Hz sine, encoded as
    // H.264 in yuv420p with AAC sound. -shortest ends both streams together.
    return GeneratedMedia(QStringLiteral("lumetra-media-fixtures-" LUMETRA_FIXTURE_TAG), name,
                          {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=1", "-f",
                           "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=44100", "-vf", filter,
                           "-ac", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// The record is filled by hand with the clip's own values instead of probing it. Duration
// 1'000'000 for the one-second clip shows the field counts microseconds.
TList_item RecordOf(const QString& file, int width, int height) {
    TList_item source;
    source.FileName = file;
    source.Width = width;
    source.Height = height;
    source.FrameRateText = "25";
    source.VideoBitrateText = "300";
    source.AudioBitrateText = "128";
    source.AudioChannels = 2;
    source.VideoCodec = "h264";
    source.AudioCodec = "aac";
    source.Duration = 1'000'000;
    return source;
}

TLayerList TextLayers() {
    // The raw pointer goes straight into TLayerPtr, which holds the layer from then on.
    auto text = new TTextLayer({QStringLiteral("Lumetra")});
    text->X = 10;
    text->Y = 20;
    text->TextColor = qRgb(255, 255, 255);
    text->FontName = QStringLiteral("DejaVu Sans");
    text->FontSize = 14;
    text->Opacity = 255;
    text->ScaleW = text->ScaleH = 100;
    TLayerList layers;
    InsertNewLayer(layers, TLayerPtr(text));
    return layers;
}

// The top-level boxes of an MP4 in file order ("ftyp", "moov", "mdat" …).
QStringList TopLevelBoxes(const QString& file) {
    QFile mp4(file);
    QStringList boxes;
    // An unreadable file gives an empty list, which the caller's moov-before-mdat check rejects.
    if (!mp4.open(QIODevice::ReadOnly)) {
        return boxes;
    }
    // A header needs 8 bytes, four for the size and four for the type, so a trailing fragment
    // shorter than that ends the walk.
    for (qint64 at = 0; at + 8 <= mp4.size();) {
        mp4.seek(at);
        const QByteArray header = mp4.read(8);
        quint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1) { // a 64-bit size follows the type
            size = qFromBigEndian<quint64>(mp4.read(8).constData());
        }
        boxes << QString::fromLatin1(header.mid(4, 4));
        // Size 0 means the box runs to the end of the file. Below 8 the box is malformed. Either
        // way the type is recorded and the walk stops rather than looping at the same offset.
        if (size < 8) {
            break;
        }
        // A 32-byte "ftyp" at offset 0 puts the next header at 32.
        at += static_cast<qint64>(size);
    }
    return boxes;
}

// Returns an empty string on success, else the error text, so the caller's comparison with ""
// prints the reason for a failed conversion.
QString Convert(const TInputOptions& input, const TOutputOptions& output, const TLayerList& layers) {
    std::unique_ptr<TFFEncoder> encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(input.FileName, input);
    if (task < 0 || encoder->SetOutput(task, output.FileName, output) < 0) {
        return encoder->LastErrorText();
    }
    // The hook draws the layers into each input video frame. They are captured by reference, and
    // the encoder is destroyed when this function returns.
    encoder->SetOnVideoInputHook(
        [&layers](THookInfo& info) { DrawLayers(layers, info.HookFrame, true, info.HookTime); });
    // Events of other tasks are passed over. The first failure ends the wait with its message, as
    // does the completion of this task.
    for (const TTerminateInfo& event : RunToEnd(*encoder)) {
        if (event.TaskFailed) {
            return event.FailureMessage;
        }
        if (event.EndedTask == task && event.TaskCompleted) {
            return {};
        }
    }
    // The events ran out before this task reported completion.
    return "the task did not complete";
}

TEST(ModernFormats, PlayEverywhere) {
    const struct {
        int format;
        bool oddSource; // 425x239 with 4:3 pixels
        const char* container;
        const char* video;
        const char* profile;
        const char* tag; // empty: WebM has no tags
        const char* audio;
    } rows[] = {
        {ofWebm, false, "matroska,webm", "vp9", "Profile 0", "", "opus"},
        {ofHevc, false, "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "Main", "hvc1", "aac"},
        {ofAv1, false, "mov,mp4,m4a,3gp,3g2,mj2", "av1", "Main", "av01", "aac"},
        {ofWebmAv1, false, "matroska,webm", "av1", "Main", "", "opus"},
        {ofHevc, true, "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "Main", "hvc1", "aac"},
        {ofMp4, false, "mov,mp4,m4a,3gp,3g2,mj2", "h264", "High", "avc1", "aac"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TLayerList layers = TextLayers();
    const TEncoderCapabilities capabilities = CapabilitiesOf(Engine());
    // Each row builds its options the way the program does, converts with the text layer drawn,
    // then probes the output file.
    for (const auto& row : rows) {
        // The odd clip has 425 × 239 pictures with 4:3 pixels. Its output must lose the last
        // column and row, becoming 424 × 238, and keep the 4:3 pixel shape.
        const TList_item source = row.oddSource
                                      ? RecordOf(Clip("odd_4x3.mp4", "425x239", "setsar=4/3"), 425, 239)
                                      : RecordOf(Clip("plain_426.mp4", "426x240", "setsar=1"), 426, 240);
        TOutputChoices choices = DesignTimeChoices(folder.path());
        ChangeFormat(choices, row.format);
        // Passing true declares a drawn layer, so the video is always encoded, never copied.
        const TOutputOptions output = BuildOutputOptions(choices, source, true, capabilities);
        // The trace names the format, the odd case and the whole option text, so a failing row
        // identifies itself.
        SCOPED_TRACE(
            (choices.Format.Text() + (row.oddSource ? " odd:" : ":") + output.OptionText).toStdString());

        ASSERT_EQ(Convert(BuildInputOptions(source), output, layers).toStdString(), "");
        const ProbedFile probed = Probe(output.FileName);
        const ProbedStream video = probed.First("video");
        EXPECT_EQ(probed.format.toStdString(), row.container);
        EXPECT_EQ(video.codec.toStdString(), row.video);
        EXPECT_EQ(video.profile.toStdString(), row.profile);
        EXPECT_EQ(video.pixelFormat, "yuv420p");
        // Only the MP4 rows carry a tag. For them the "moov" index must come ahead of "mdat", so
        // players can start before the whole file arrives.
        if (*row.tag != '\0') {
            EXPECT_EQ(video.codecTag.toStdString(), row.tag);
            const QStringList boxes = TopLevelBoxes(output.FileName);
            EXPECT_TRUE(boxes.contains("mdat") && boxes.indexOf("moov") >= 0 &&
                        boxes.indexOf("moov") < boxes.indexOf("mdat"))
                << boxes.join(' ').toStdString();
        }
        EXPECT_EQ(probed.First("audio").codec.toStdString(), row.audio);
        EXPECT_EQ(video.width, row.oddSource ? 424 : 426);
        EXPECT_EQ(video.height, row.oddSource ? 238 : 240);
        EXPECT_EQ(video.sampleAspect, row.oddSource ? "4:3" : "1:1");
    }
}

} // namespace
