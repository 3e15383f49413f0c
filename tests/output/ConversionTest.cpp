// Every output format converts: the option text the builder writes for a small H.264/AAC clip is
// accepted by the media engine and gives a file ffprobe reads with the expected container,
// codecs and picture size; "Keep Original" keeps every picture of a fast source.
#include <gtest/gtest.h>

#include <cmath>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "GeneratedMedia.h"
#include "MediaTestSupport.h"
#include "output/EngineCapabilities.h"

namespace {

// The record the video list makes for a clip.
TList_item RecordOf(const QString& file, const QString& videoCodec = "h264",
                    const QString& audioCodec = "aac") {
    std::unique_ptr<TFFDecoder> decoder = Engine().NewDecoder();
    TList_item source;
    source.FileName = file;
    EXPECT_TRUE(decoder->Open(source.FileName));
    const TVideoStreamInfo video = decoder->FirstVideoStream();
    const TAudioStreamInfo audio = decoder->FirstAudioStream();
    source.Width = video.Width;
    source.Height = video.Height;
    // The rate divides out, for example 30000 / 1001 = 29.97003. Multiplied by 100 that is
    // 2997.003, which rounds to 2997, giving 29.97. QString::number drops trailing zeros, so 25 /
    // 1 becomes "25".
    const double rate = static_cast<double>(video.FrameRateNum) / video.FrameRateDen;
    source.FrameRateText = QString::number(std::round(rate * 100) / 100); // "#.##"
    // Bit rates are divided into kbit/s by integer division, so 128000 becomes "128" and 999
    // becomes "0".
    source.VideoBitrateText = QString::number(video.BitRate / 1000);
    source.AudioBitrateText = QString::number(audio.BitRate / 1000);
    source.AudioChannels = audio.Channels;
    source.AspectRatio = static_cast<float>(video.AspectRatio);
    source.VideoCodec = videoCodec;
    source.AudioCodec = audioCodec;
    return source;
}

// The record for a fixture clip (64 × 48, 25 fps, mono sound).
TList_item FixtureRecord(const QString& name = "h264_aac.mp4", const QString& videoCodec = "h264",
                         const QString& audioCodec = "aac") {
    return RecordOf(Fixture(name), videoCodec, audioCodec);
}

// A one-second H.264/AAC clip of 64 × 48 at `rate` frames per second.
QString ClipAtRate(int rate) {
    // One second at `rate` means the clip holds `rate` pictures. The Keep Original cases below
    // count on that.
    const QString source = QStringLiteral("testsrc2=size=64x48:rate=%1:duration=1").arg(rate);
    // The file name carries the rate, so each rate gets its own clip.
    return GeneratedMedia(QStringLiteral("lumetra-media-fixtures-" LUMETRA_FIXTURE_TAG),
                          QStringLiteral("rate_%1.mp4").arg(rate),
                          {"-f", "lavfi", "-i", source, "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                           "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// ffprobe's frame rate of the first video stream ("30/1") and the pictures it decodes there.
std::pair<QString, int> ProbeRateAndFrames(const QString& file) {
    // -count_frames decodes the whole stream to fill nb_read_frames. csv=p=0 prints just
    // "30/1,30", without a section name.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                   "stream=r_frame_rate,nb_read_frames", "-of", "csv=p=0", file});
    ffprobe.waitForFinished(60000);
    const QStringList fields = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().split(',');
    // If ffprobe times out or prints less, value() returns empty strings and toInt gives 0. The
    // comparison in the test then fails rather than the code crashing.
    return {fields.value(0), fields.value(1).toInt()};
}

struct Expected {
    const char* container; // ffprobe's format name
    const char* video;
    const char* audio;
    int width;
    int height;
};

struct ConversionCase {
    int format;
    QString frameSize; // empty: the format's default
    Expected expected;
};

// Cases without a size keep the source's 64 × 48, except 3GP, VCD and DVD, whose defaults are 176
// × 144, 352 × 240 and 720 × 480. The 3GP size must match its list item text exactly, including "
// - cif".
const ConversionCase kConversions[] = {
    {ofAvi, {}, {"avi", "mpeg4", "mp3", 64, 48}},
    {ofAvi, "352x288", {"avi", "mpeg4", "mp3", 352, 288}},
    {ofMpg, {}, {"mpeg", "mpeg1video", "mp2", 64, 48}},
    {ofMpg, "352x288", {"mpeg", "mpeg1video", "mp2", 352, 288}},
    {ofMp4, {}, {"mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 64, 48}},
    {ofMp4, "352x288", {"mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 352, 288}},
    {ofWmv, {}, {"asf", "wmv2", "wmav2", 64, 48}},
    {ofWmv, "352x288", {"asf", "wmv2", "wmav2", 352, 288}},
    {ofMkv, {}, {"matroska,webm", "h264", "ac3", 64, 48}},
    {ofMkv, "352x288", {"matroska,webm", "h264", "ac3", 352, 288}},
    {ofMov, {}, {"mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 64, 48}},
    {ofMov, "352x288", {"mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 352, 288}},
    {ofRm, {}, {"rm", "rv10", "ac3", 64, 48}},
    {ofRm, "352x288", {"rm", "rv10", "ac3", 352, 288}},
    {of3gp, {}, {"mov,mp4,m4a,3gp,3g2,mj2", "h263", "aac", 176, 144}},
    {of3gp, "352x288 - cif", {"mov,mp4,m4a,3gp,3g2,mj2", "h263", "aac", 352, 288}},
    {ofFlv, {}, {"flv", "flv1", "mp3", 64, 48}},
    {ofFlv, "352x288", {"flv", "flv1", "mp3", 352, 288}},
    {ofSwf, {}, {"swf", "flv1", "mp3", 64, 48}},
    {ofSwf, "352x288", {"swf", "flv1", "mp3", 352, 288}},
    {ofVcd, {}, {"mpeg", "mpeg1video", "mp2", 352, 240}},
    {ofDvd, {}, {"mpeg", "mpeg2video", "ac3", 720, 480}},
};

// Runs one conversion task; the failure text when it does not end completed.
QString Convert(const TInputOptions& input, const TOutputOptions& output) {
    std::unique_ptr<TFFEncoder> encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(input.FileName, input);
    // A negative task number means AddTask refused the input, and LastErrorText explains why.
    if (task < 0) {
        return "AddTask: " + encoder->LastErrorText();
    }
    if (encoder->SetOutput(task, output.FileName, output) < 0) {
        return "SetOutput: " + encoder->LastErrorText();
    }
    // Events are read in order. A failure of any task is returned at once. Only a completed event
    // for this task counts as success, and running out of events without either one gives the last
    // message.
    for (const TTerminateInfo& event : RunToEnd(*encoder)) {
        if (event.TaskFailed) {
            return "task: " + event.FailureMessage;
        }
        if (event.EndedTask == task && event.TaskCompleted) {
            return {};
        }
    }
    return "the task did not complete";
}

TEST(Conversion, EveryFormatConvertsWithItsDefaultsAndWithAResize) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TList_item source = FixtureRecord();
    const TEncoderCapabilities capabilities = CapabilitiesOf(Engine());
    for (const ConversionCase& conversion : kConversions) {
        // Fresh choices for each case keep one format's settings from carrying over into the next.
        TOutputChoices choices = DesignTimeChoices(folder.path());
        ChangeFormat(choices, conversion.format);
        if (!conversion.frameSize.isEmpty()) {
            // indexOf returns -1 for a size the format does not list, and the ASSERT that follows
            // stops on it.
            choices.FrameSize.Index = static_cast<int>(choices.FrameSize.Items.indexOf(conversion.frameSize));
            ASSERT_GE(choices.FrameSize.Index, 0);
        }
        // The third argument is false here, without a watermark. The Keep Original test passes
        // true to force the pictures to be encoded again.
        const TOutputOptions output = BuildOutputOptions(choices, source, false, capabilities);
        SCOPED_TRACE(
            (choices.Format.Text() + " " + conversion.frameSize + ":" + output.OptionText).toStdString());

        // An empty string means success. Comparing as std::string prints the failure text when the
        // conversion fails.
        ASSERT_EQ(Convert(BuildInputOptions(source), output).toStdString(), "");
        const ProbedFile probed = Probe(output.FileName);
        const Expected& expected = conversion.expected;
        EXPECT_EQ(probed.format.toStdString(), expected.container);
        EXPECT_EQ(probed.First("video").codec.toStdString(), expected.video);
        EXPECT_EQ(probed.First("audio").codec.toStdString(), expected.audio);
        EXPECT_EQ(probed.First("video").width, expected.width);
        EXPECT_EQ(probed.First("video").height, expected.height);
        if (probed.format != "swf") { // Flash files carry no duration
            EXPECT_GT(probed.duration, 0.5);
        }
    }
}

TEST(Conversion, AnAviKeepingEverythingIsCopiedStreamForStream) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TOutputChoices choices = DesignTimeChoices(folder.path());
    const TList_item source = FixtureRecord("mpeg4_mp3.avi", "mpeg4", "mp3");
    const TOutputOptions output = BuildOutputOptions(choices, source, false, CapabilitiesOf(Engine()));
    // Design-time choices for an MPEG-4/MP3 AVI source keep both streams as they are, so both are
    // copied.
    EXPECT_TRUE(output.OptionText.contains("-c:a copy -c:v copy")) << output.OptionText.toStdString();

    ASSERT_EQ(Convert(BuildInputOptions(source), output).toStdString(), "");
    const ProbedFile probed = Probe(output.FileName);
    EXPECT_EQ(probed.format, "avi");
    EXPECT_EQ(probed.First("video").codec, "mpeg4");
    EXPECT_EQ(probed.First("audio").codec, "mp3");
    EXPECT_EQ(probed.First("video").width, 64);
}

TEST(Conversion, AnEncoderThisBuildLacksFailsWithAMessage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TOutputChoices choices = DesignTimeChoices(folder.path());
    ChangeFormat(choices, ofWmv);
    choices.VideoEncoder.Index = static_cast<int>(choices.VideoEncoder.Items.indexOf("WMV3"));
    const TList_item source = FixtureRecord();
    const TOutputOptions output = BuildOutputOptions(choices, source, false, CapabilitiesOf(Engine()));
    // The option text still names wmv3; the missing encoder is caught only when the output is set
    // up.
    ASSERT_TRUE(output.OptionText.contains("-c:v wmv3"));

    const QString failure = Convert(BuildInputOptions(source), output);
    EXPECT_TRUE(failure.startsWith("SetOutput: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("wmv3")) << failure.toStdString();
    // A refused output leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(output.FileName));
}

TEST(Conversion, KeepOriginalKeepsEveryPictureOfAFastSource) {
    const struct {
        int sourceRate;
        int format;
        const char* rate; // ffprobe's r_frame_rate
        int frames;
    } cases[] = {
        {30, ofMp4, "30/1", 30},
        {60, ofMp4, "60/1", 60},
        {60, ofMpg, "30000/1001", 30}, // MPEG-1 keeps to its standard rates
        {30, ofRm, "30/1", 30},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TEncoderCapabilities capabilities = CapabilitiesOf(Engine());
    for (const auto& c : cases) {
        const TList_item source = RecordOf(ClipAtRate(c.sourceRate));
        TOutputChoices choices = DesignTimeChoices(folder.path());
        ChangeFormat(choices, c.format);
        // With a watermark, as a user converts: the pictures are encoded again, not copied.
        const TOutputOptions output = BuildOutputOptions(choices, source, true, capabilities);
        SCOPED_TRACE((choices.Format.Text() + " from " + source.FrameRateText + " fps:" + output.OptionText)
                         .toStdString());

        ASSERT_EQ(Convert(BuildInputOptions(source), output).toStdString(), "");
        // These pictures were decoded by ffprobe, so they are what a player would get from the
        // file.
        const auto [rate, frames] = ProbeRateAndFrames(output.FileName);
        EXPECT_EQ(rate.toStdString(), c.rate);
        EXPECT_EQ(frames, c.frames);
    }
}

} // namespace
