// The encoder: one conversion per output family with option texts like the builder's, stream
// copy, the hook, the silent track, refused options, damaged inputs, stopping, and the default
// encoders.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MediaTestSupport.h"
#include "media/SilentTrack.h"
#include "media/engine/Transcoder.h"

namespace {

// Runs a task straight through RunTask, with nobody watching.
class NoControl final : public TaskControl {
    bool StopRequested() override { return false; }
    void WaitWhilePaused() override {}
    void Progress(int64_t, int64_t) override {}
    bool HookAttached() override { return false; }
    void CallHook(THookInfo&) override {}
};

struct Conversion {
    const char* name;
    const char* fileName;
    const char* options;
    const char* format; // part of ffprobe's format name
    const char* videoCodec;
    const char* audioCodec; // empty: not checked
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const Conversion& c) {
    return out << c.name;
}

class Converts : public testing::TestWithParam<Conversion> {};

// One task: the clip with sound as input, the family's option text as output.
TEST_P(Converts, OutputHasTheFamilysContainerAndCodecs) {
    const Conversion& c = GetParam();
    QTemporaryDir folder;
    const QString output = folder.filePath(QString::fromLatin1(c.fileName));
    auto encoder = Engine().NewEncoder();
    const QString input = Fixture(QStringLiteral("h264_aac.mp4"));
    const int task = encoder->AddTask(input, {input, {}});
    ASSERT_GE(task, 0) << encoder->LastErrorText().toStdString();
    TOutputOptions options{output, QString::fromLatin1(c.options), true, 32};
    ASSERT_GE(encoder->SetOutput(task, output, options), 0) << encoder->LastErrorText().toStdString();
    const auto events = RunToEnd(*encoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
    const ProbedFile probed = Probe(output);
    EXPECT_TRUE(probed.format.contains(QLatin1String(c.format))) << probed.format.toStdString();
    EXPECT_EQ(probed.First("video").codec, QLatin1String(c.videoCodec));
    EXPECT_EQ(probed.First("video").width, c.width);
    EXPECT_EQ(probed.First("video").height, c.height);
    if (*c.audioCodec != '\0') {
        EXPECT_EQ(probed.First("audio").codec, QLatin1String(c.audioCodec));
    }
    if (QLatin1String(c.format) != QLatin1String("swf")) { // SWF files carry no duration
        EXPECT_NEAR(probed.duration, 1.0, 0.25);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, Converts,
    testing::Values(
        Conversion{
            "Avi", "a.avi",
            " -ac 1 -r 25 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial -b:v 500k -b:a 64k",
            "avi", "mpeg4", "mp3", 64, 48},
        Conversion{"Mpg", "a.mpg", " -ac 1 -r 25 -b:v 500k -b:a 128k", "mpeg", "mpeg1video", "mp2", 64, 48},
        Conversion{"Mp4", "a.mp4",
                   " -ac 1 -r 25 -c:a aac -astrict experimental -b:v 250k -b:a 125.588k -threads 2", "mp4",
                   "h264", "aac", 64, 48},
        Conversion{"Wmv", "a.wmv", " -ac 1 -r 25 -c:v wmv2 -c:a wmav2 -b:v 500k -b:a 64k", "asf", "wmv2",
                   "wmav2", 64, 48},
        Conversion{"Mkv", "a.mkv", " -ac 2 -r 25 -c:a ac3 -b:v 250k -b:a 256k -c:v libx264 -threads 2",
                   "matroska", "h264", "ac3", 64, 48},
        Conversion{"Mov", "a.mov", " -ac 1 -r 25 -c:a aac -astrict experimental -b:v 250k -b:a 64k", "mov",
                   "h264", "aac", 64, 48},
        Conversion{"Rm", "a.rm", " -ac 1 -r 25 -b:v 500k -b:a 64k", "rm", "rv10", "ac3", 64, 48},
        Conversion{"ThreeGp", "a.3gp",
                   " -ac 1 -ar 8000 -b:a 12.2k -r 25 -aspect 1.22222222222222 -vf "
                   "\"pad=64:52:0:2:black,scale=176:144\"",
                   "3gp", "h263", "aac", 176, 144},
        Conversion{"Flv", "a.flv", " -ac 1 -ar 44100 -r 25 -b:v 500k -b:a 64k", "flv", "flv1", "mp3", 64, 48},
        Conversion{"Swf", "a.swf", " -ac 1 -ar 44100 -r 25 -b:v 500k -b:a 64k -c:a libmp3lame", "swf", "flv1",
                   "mp3", 64, 48},
        Conversion{"Vcd", "a_pal_vcd.mpg", " -target pal-vcd -aspect 1.33333333333333", "mpeg", "mpeg1video",
                   "mp2", 352, 288},
        Conversion{"VcdFixedQuality", "b_pal_vcd.mpg", " -qscale 6 -target pal-vcd -aspect 1.33333333333333",
                   "mpeg", "mpeg1video", "mp2", 352, 288},
        Conversion{"Dvd", "a_ntsc_dvd.mpg", " -target ntsc-dvd -aspect 1.33333333333333", "mpeg",
                   "mpeg2video", "ac3", 720, 480},
        Conversion{"Resized", "b.avi", " -c:v mpeg4 -c:a libmp3lame -vf \"pad=64:64:0:8:black,scale=32:32\"",
                   "avi", "mpeg4", "mp3", 32, 32}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// What phones record (10-bit HEVC) becomes 8-bit 4:2:0 in the formats players expect, with or
// without drawing; a pixel format the options name is kept.
TEST(Encoder, TenBitVideoBecomesEightBitUnlessAFormatIsChosen) {
    struct Case {
        const char* fileName;
        const char* options;
        bool hook;
        const char* pixelFormat;
        const char* profile; // empty: not checked
    };
    const Case cases[] = {
        {"drawn.mp4", " -ac 1 -c:a aac -astrict experimental -b:v 250k -b:a 64k -threads 2", true, "yuv420p",
         "High"},
        {"plain.mkv", " -c:a ac3 -b:v 250k -c:v libx264 -threads 2", false, "yuv420p", "High"},
        {"plain.avi", " -c:v mpeg4 -c:a libmp3lame", false, "yuv420p", ""},
        {"chosen.mp4", " -c:v libx264 -pix_fmt yuv420p10le", false, "yuv420p10le", "High 10"},
    };
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("hevc10.mp4"));
    ASSERT_EQ(Probe(input).First("video").pixelFormat, "yuv420p10le");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString output = folder.filePath(QString::fromLatin1(c.fileName));
        auto encoder = Engine().NewEncoder();
        encoder->SetOnVideoInputHook([](THookInfo& info) { info.HookFrame.Pixel(4, 4)[2] = 255; });
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(encoder->SetOutput(task, output, {output, QString::fromLatin1(c.options), c.hook, 32}), 0)
            << encoder->LastErrorText().toStdString();
        const auto events = RunToEnd(*encoder);
        ASSERT_FALSE(events.empty());
        EXPECT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
        const ProbedStream video = Probe(output).First("video");
        EXPECT_EQ(video.pixelFormat, QLatin1String(c.pixelFormat));
        if (*c.profile != '\0') {
            EXPECT_EQ(video.profile, QLatin1String(c.profile));
        }
    }
}

TEST(Encoder, CopiesStreamsWithoutDecoding) {
    QTemporaryDir folder;
    const QString output = folder.filePath("copy.mkv");
    const QString input = Fixture(QStringLiteral("mpeg4_mp3.avi"));
    auto encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(input, {input, {}});
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v copy -c:a copy", false, 24}), 0);
    const auto events = RunToEnd(*encoder);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
    const ProbedFile probed = Probe(output);
    EXPECT_EQ(probed.First("video").codec, "mpeg4");
    EXPECT_EQ(probed.First("audio").codec, "mp3");
    EXPECT_NEAR(probed.duration, 1.0, 0.1);
}

// A frame rate asked for in the options must not cost the last picture: it is shown for one
// frame's time like every other, so a one-second clip at 25 fps gives one second at any rate.
TEST(Encoder, AskedFrameRateKeepsTheLastPicture) {
    const QString input = Fixture(QStringLiteral("silent.mp4")); // 25 pictures at 25 fps
    const struct {
        const char* rate;
        int pictures;
    } cases[] = {{"25", 25}, {"50", 50}, {"10", 10}};
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString output = folder.filePath("rate.mp4");
        auto encoder = Engine().NewEncoder();
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(encoder->SetOutput(task, output,
                                     {output, QStringLiteral(" -r %1 -c:v libx264").arg(c.rate), false, 24}),
                  0);
        const auto events = RunToEnd(*encoder);
        ASSERT_FALSE(events.empty());
        ASSERT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
        auto decoder = Engine().NewDecoder();
        ASSERT_TRUE(decoder->Open(output));
        int pictures = 0;
        while (decoder->DecodeNextVideoFrame()) {
            ++pictures;
        }
        EXPECT_EQ(pictures, c.pictures) << "-r " << c.rate;
    }
}

// The hook draws beside the decoder and the encoder: every picture still gets its own drawing,
// in order. Each one is marked with its place in the run (a grey of 10 per picture).
TEST(Encoder, HookDrawingReachesTheOutputInOrder) {
    QTemporaryDir folder;
    const QString output = folder.filePath("hooked.avi");
    const QString input = Fixture(QStringLiteral("silent.mp4"));
    auto encoder = Engine().NewEncoder();
    std::vector<int64_t> times;
    const auto fill = [](TFastBMP& bitmap, int left, uint8_t blue, uint8_t green, uint8_t red) {
        for (int y = 8; y < 24; ++y) {
            for (int x = left; x < left + 16; ++x) {
                uint8_t* pixel = bitmap.Pixel(x, y);
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
            }
        }
    };
    encoder->SetOnVideoInputHook([&](THookInfo& info) {
        const auto grey = static_cast<uint8_t>(10 * times.size());
        times.push_back(info.HookTime);
        fill(info.HookFrame, 8, 0, 0, 255);
        fill(info.HookFrame, 40, grey, grey, grey);
    });
    const int task = encoder->AddTask(input, {input, {}});
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v mpeg4 -qscale 2", true, 32}), 0);
    ASSERT_FALSE(RunToEnd(*encoder).empty());
    ASSERT_EQ(times.size(), 25u);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i], static_cast<int64_t>(i) * 40000) << i;
    }

    auto decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(output));
    for (int picture = 0; picture < 25; ++picture) {
        ASSERT_TRUE(decoder->DecodeNextVideoFrame()) << picture;
        TFastBMP bitmap;
        ASSERT_TRUE(decoder->CopyPicture(bitmap));
        const uint8_t* painted = bitmap.Pixel(16, 16);
        EXPECT_GT(painted[2], 200) << picture;
        EXPECT_LT(painted[1], 60) << picture;
        EXPECT_LT(painted[0], 60) << picture;
        EXPECT_NEAR(bitmap.Pixel(48, 16)[1], 10 * picture, 4) << picture;
    }
    EXPECT_FALSE(decoder->DecodeNextVideoFrame());
}

TEST(Encoder, SilentTrackGivesASilentVideoItsSound) {
    QTemporaryDir folder;
    const QString track = folder.filePath("temp0.wav");
    TSilentTrackWriter writer(Engine());
    ASSERT_TRUE(writer.WriteSilentTrack(track, "2.5")) << writer.LastErrorText().toStdString();
    EXPECT_TRUE(writer.Busy());
    ASSERT_TRUE(WaitFor([&] { return !writer.Busy(); }, 30000));
    const ProbedStream samples = Probe(track).First("audio");
    EXPECT_EQ(samples.codec, "pcm_s16le");
    EXPECT_EQ(samples.channels, 2);
    EXPECT_EQ(samples.durationTs, 110250); // exactly 2.5 s at 44.1 kHz
    QFile wave(track);
    wave.open(QIODevice::ReadOnly);
    const QByteArray tail = wave.readAll().right(4);
    EXPECT_EQ(tail, QByteArray::fromHex("01000100")); // value 1 on both channels

    const QString video = Fixture(QStringLiteral("silent.mp4"));
    const QString output = folder.filePath("with_sound.mp4");
    auto encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(video, {video, {}});
    ASSERT_GE(encoder->AddInput(task, track, {track, {}}), 0);
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v copy -c:a aac -map 0:0 -map 1:0", false, 24}),
              0);
    const auto events = RunToEnd(*encoder);
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
    const ProbedFile probed = Probe(output);
    EXPECT_EQ(probed.First("video").codec, "h264");
    EXPECT_EQ(probed.First("audio").codec, "aac");
}

TEST(Encoder, RefusedOptionsFailSetOutputWithTheReason) {
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("h264_aac.mp4"));
    auto encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(input, {input, {}});
    const QString output = folder.filePath("x.mp4");
    EXPECT_LT(encoder->SetOutput(task, output, {output, " -c:a libfaac", false, 24}), 0);
    EXPECT_TRUE(encoder->LastErrorText().contains("libfaac"));
    EXPECT_LT(encoder->SetOutput(task, output, {output, " -fast 1", false, 24}), 0);
    EXPECT_TRUE(encoder->LastErrorText().contains("fast"));
    const QString nowhere = folder.filePath("missing/x.mp4");
    EXPECT_LT(encoder->SetOutput(task, nowhere, {nowhere, "", false, 24}), 0);
    EXPECT_LT(encoder->AddTask(folder.filePath("absent.mp4"), {}), 0);
    EXPECT_FALSE(encoder->LastErrorText().isEmpty());
    EXPECT_LT(encoder->StartTask(1), 0); // the task has no output
}

TEST(Encoder, ADamagedFileFailsItsTaskAndTheNextTaskRuns) {
    QTemporaryDir folder;
    const QString damaged = folder.filePath("damaged.avi");
    QFile::copy(Fixture(QStringLiteral("mpeg4_mp3.avi")), damaged);
    const QString good = Fixture(QStringLiteral("h264_aac.mp4"));
    auto encoder = Engine().NewEncoder();
    for (const QString& input : {damaged, good}) {
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(task, 0);
        const QString output = folder.filePath(QStringLiteral("out%1.avi").arg(task));
        ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v mpeg4 -c:a libmp3lame", false, 24}), 0);
    }
    // The file goes bad after it was listed: only its header survives.
    QFile file(damaged);
    file.open(QIODevice::ReadWrite);
    file.resize(4000);
    file.close();
    const auto events = RunToEnd(*encoder);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].TaskFailed);
    EXPECT_FALSE(events[0].FailureMessage.isEmpty());
    EXPECT_TRUE(events[1].TaskCompleted) << events[1].FailureMessage.toStdString();
    EXPECT_EQ(events[2].EndedTask, -1);
}

// A copy of `source` at `path` cut to its first `share` of bytes.
QString CutCopy(const QString& source, double share, const QString& path) {
    QFile in(source);
    QFile out(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    out.write(in.read(static_cast<qint64>(static_cast<double>(in.size()) * share)));
    return path;
}

// A damaged source whose index still promises its whole length (a download cut to a third) decodes
// to an early end: the task fails, saying how far it got, and keeps its output, which plays that
// far. Intact clips still complete, also those whose sound runs on past the last picture or whose
// frame rate changes.
TEST(Encoder, ASourceThatEndsEarlyFailsButKeepsWhatWasConverted) {
    struct Case {
        const char* name;
        const char* source;
        double kept; // share of the source's bytes left
        const char* output;
        const char* options;
        double seconds; // how long the output plays
    };
    const Case cases[] = {
        {"cut_reencoded", "ten_seconds.mp4", 1.0 / 3, "cut.mp4", " -c:v libx264 -c:a aac", 3.0},
        {"cut_into_avi", "ten_seconds.mp4", 1.0 / 3, "cut.avi", " -c:v mpeg4 -c:a libmp3lame", 3.0},
        {"cut_copied", "ten_seconds.mp4", 1.0 / 3, "cut.mkv", " -c:v copy -c:a copy", 3.0},
        {"intact", "ten_seconds.mp4", 1, "intact.mp4", " -c:v libx264 -c:a aac", 10.0},
        {"sound_runs_on", "long_sound.mkv", 1, "long_sound.mkv", " -c:v libx264 -c:a libvorbis", 4.2},
        {"variable_rate", "variable_rate.mp4", 1, "variable_rate.mkv", " -c:v libx264", 3.5},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input =
            c.kept < 1 ? CutCopy(Fixture(c.source), c.kept, folder.filePath(c.name)) : Fixture(c.source);
        const QString output = folder.filePath(QLatin1String(c.output));
        auto encoder = Engine().NewEncoder();
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(task, 0) << encoder->LastErrorText().toStdString();
        ASSERT_GE(encoder->SetOutput(task, output, {output, QLatin1String(c.options), true, 32}), 0)
            << encoder->LastErrorText().toStdString();
        const auto events = RunToEnd(*encoder);
        ASSERT_EQ(events.size(), 2u);
        const bool damaged = c.kept < 1;
        EXPECT_EQ(events[0].TaskFailed, damaged) << events[0].FailureMessage.toStdString();
        EXPECT_EQ(events[0].OutputKept, damaged);
        EXPECT_EQ(events[0].TaskCompleted, !damaged);
        if (damaged) {
            EXPECT_TRUE(QRegularExpression(R"(^converted only 3\.\d s of 10\.0 s$)")
                            .match(events[0].FailureMessage)
                            .hasMatch())
                << events[0].FailureMessage.toStdString();
        }
        ASSERT_TRUE(QFileInfo::exists(output));
        EXPECT_NEAR(Probe(output).duration, c.seconds, 0.4);
    }
}

// The outcome a forked child gets for `task` while no file may grow beyond `limit` bytes, as on a
// full disk: SIGXFSZ is ignored there, so a write past the limit fails (EFBIG) instead of killing
// the child. -1 when the child did not exit normally.
int OutcomeWithFileSizeLimit(const TaskSpec& task, rlim_t limit) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        NoControl control;
        _exit(static_cast<int>(RunTask(task, control).outcome));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// An output that cannot be written completely fails its task, whether the disk fills while the
// pictures are written or only at the trailer and the final flush.
TEST(Encoder, AnOutputThatCannotBeWrittenCompletelyFailsItsTask) {
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("h264_aac.mp4"));
    NoControl control;
    for (const char* name : {"full.mp4", "full.avi", "full.mkv"}) {
        SCOPED_TRACE(name);
        const QString output = folder.filePath(QLatin1String(name));
        std::string error;
        const auto parsed = ParseOutputOptions(" -c:v mpeg4 -threads 1", output.toStdString(), &error);
        ASSERT_TRUE(parsed.has_value()) << error;
        TaskSpec task;
        task.inputs.push_back({input, {}});
        task.output = {output, {}, false, 24};
        task.settings = *parsed;
        task.hasOutput = true;
        ASSERT_EQ(RunTask(task, control).outcome, TaskOutcome::Completed);
        const qint64 size = QFileInfo(output).size();
        ASSERT_GT(size, 4096);
        const struct {
            qint64 limit;
            TaskOutcome outcome;
        } rows[] = {
            {size * 4, TaskOutcome::Completed}, // room enough: the limit itself harms nothing
            {size / 2, TaskOutcome::Failed},
            {size - 1, TaskOutcome::Failed}, // only the last byte does not fit
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.limit);
            QFile::remove(output);
            EXPECT_EQ(OutcomeWithFileSizeLimit(task, static_cast<rlim_t>(row.limit)),
                      static_cast<int>(row.outcome));
        }
    }
}

TEST(Encoder, AnEncoderThatRefusesToOpenFailsItsTask) {
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("h264_aac.mp4"));
    auto encoder = Engine().NewEncoder();
    const int task = encoder->AddTask(input, {input, {}});
    const QString output = folder.filePath("disc.mpg");
    // The disc preset's buffer cannot hold this rate, so the video encoder refuses to open.
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -target pal-vcd -b:v 9000k", false, 24}), 0)
        << encoder->LastErrorText().toStdString();
    const auto events = RunToEnd(*encoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].TaskFailed);
    EXPECT_TRUE(events[0].FailureMessage.contains("mpeg1video")) << events[0].FailureMessage.toStdString();
}

// Holds the worker in the hook at one frame until the main thread lets it go, so that the test
// acts while the run is at a known point.
class HookGate {
public:
    explicit HookGate(int holdAt) : holdAt_(holdAt) {}
    // Worker thread: counts the frame and waits at the held one.
    void Frame() {
        std::unique_lock lock(mutex_);
        if (++frames_ == holdAt_) {
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
    }
    bool Held() {
        std::lock_guard lock(mutex_);
        return frames_ >= holdAt_ && !released_;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    int Frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holdAt_;
    int frames_ = 0;
    bool released_ = false;
};

TEST(Encoder, PausesResumesStopsMidwayAndRunsAgain) {
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("long.mp4"));
    auto encoder = Engine().NewEncoder();
    HookGate gate(10);
    encoder->SetOnVideoInputHook([&gate](THookInfo&) { gate.Frame(); });
    const QString output = folder.filePath("stopped.mp4");
    const int task = encoder->AddTask(input, {input, {}});
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v libx264", true, 32}), 0);
    std::vector<TTerminateInfo> events;
    encoder->SetOnTerminate([&events](const TTerminateInfo& info) { events.push_back(info); });
    encoder->Pause();
    EXPECT_FALSE(encoder->IsPaused()); // nothing to pause yet
    ASSERT_EQ(encoder->StartTask(1), 0);
    EXPECT_TRUE(encoder->IsWorking());
    ASSERT_TRUE(WaitFor([&] { return gate.Held(); }, 30000));
    encoder->Pause();
    EXPECT_TRUE(encoder->IsPaused());
    gate.Release();
    encoder->Resume();
    EXPECT_FALSE(encoder->IsPaused());
    ASSERT_TRUE(WaitFor([&] { return gate.Frames() > 15; }, 30000));
    encoder->Pause();
    EXPECT_TRUE(encoder->IsPaused());
    QElapsedTimer clock;
    clock.start();
    encoder->Stop(); // also ends the pause
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(encoder->IsWorking());
    EXPECT_FALSE(encoder->IsPaused());
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }, 5000));
    EXPECT_FALSE(events[0].TaskCompleted);
    EXPECT_FALSE(events[0].TaskFailed);
    EXPECT_EQ(events[1].EndedTask, -1);
    EXPECT_LT(gate.Frames(), 1500);

    encoder->ClearTasks();
    const QString small = Fixture(QStringLiteral("silent.mp4"));
    const QString again = folder.filePath("again.avi");
    const int next = encoder->AddTask(small, {small, {}});
    ASSERT_GE(encoder->SetOutput(next, again, {again, " -c:v mpeg4", false, 24}), 0);
    const auto second = RunToEnd(*encoder);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(second[0].TaskCompleted) << second[0].FailureMessage.toStdString();
}

// Adds one task converting the silent clip into `folder`; returns its index.
int AddSmallTask(TFFEncoder& encoder, const QTemporaryDir& folder, const QString& name) {
    const QString input = Fixture(QStringLiteral("silent.mp4"));
    const int task = encoder.AddTask(input, {input, {}});
    const QString output = folder.filePath(name);
    return encoder.SetOutput(task, output, {output, " -c:v mpeg4", false, 24});
}

// Waits, without handling events, until the thread whose id `thread` receives has ended.
bool WaitForThreadEnd(const std::atomic<pid_t>& thread, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (thread != 0 && !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(thread.load()))) {
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// A handler sees the run as the events tell it: working until the end-of-run event, whose handler
// may start the next run; and no event of a run reaches the handler once another run started.
TEST(Encoder, EventsAndWorkingStateStayInStepWithTheRun) {
    QTemporaryDir folder;
    auto encoder = Engine().NewEncoder();
    ASSERT_EQ(AddSmallTask(*encoder, folder, "a.avi"), 0) << encoder->LastErrorText().toStdString();
    struct Seen {
        int run;
        int endedTask;
        bool working;
    };
    std::vector<Seen> seen;
    int run = 1;
    std::atomic<pid_t> worker{0};
    encoder->SetOnVideoInputHook([&worker](THookInfo&) { worker = gettid(); });
    encoder->SetOnTerminate([&](const TTerminateInfo& info) {
        seen.push_back({run, info.EndedTask, encoder->IsWorking()});
        if (info.EndedTask == 0) {
            EXPECT_LT(encoder->StartTask(1), 0); // still the current run
        } else if (run == 1) {
            run = 2;
            EXPECT_EQ(encoder->StartTask(1), 0) << encoder->LastErrorText().toStdString();
            EXPECT_TRUE(encoder->IsWorking());
        }
    });
    const QString first = folder.filePath("a.avi");
    ASSERT_GE(encoder->SetOutput(0, first, {first, " -c:v mpeg4", true, 24}), 0);
    ASSERT_EQ(encoder->StartTask(1), 0);
    // Every event of the first run is queued before the main thread looks at any of them.
    ASSERT_TRUE(WaitForThreadEnd(worker, 60000));
    ASSERT_TRUE(WaitFor([&] { return seen.size() >= 4; }, 60000));
    ASSERT_EQ(seen.size(), 4u);
    const Seen expected[] = {{1, 0, true}, {1, -1, false}, {2, 0, true}, {2, -1, false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].run, expected[i].run) << i;
        EXPECT_EQ(seen[i].endedTask, expected[i].endedTask) << i;
        EXPECT_EQ(seen[i].working, expected[i].working) << i;
    }

    // Stopped and started again before the stopped run's events were handled: they are dropped.
    seen.clear();
    HookGate gate(3);
    encoder->SetOnVideoInputHook([&gate](THookInfo&) { gate.Frame(); });
    encoder->ClearTasks();
    const QString input = Fixture(QStringLiteral("long.mp4"));
    const QString output = folder.filePath("stopped.mp4");
    ASSERT_GE(encoder->AddTask(input, {input, {}}), 0);
    ASSERT_GE(encoder->SetOutput(0, output, {output, " -c:v mpeg4", true, 32}), 0);
    run = 3;
    ASSERT_EQ(encoder->StartTask(1), 0);
    ASSERT_TRUE(WaitFor([&] { return gate.Held(); }, 30000));
    gate.Release();
    encoder->Stop(); // its two events are queued now
    encoder->SetOnVideoInputHook(nullptr);
    encoder->ClearTasks();
    ASSERT_EQ(AddSmallTask(*encoder, folder, "b.avi"), 0);
    run = 4;
    ASSERT_EQ(encoder->StartTask(1), 0);
    ASSERT_TRUE(WaitFor([&] { return !seen.empty() && seen.back().endedTask == -1; }, 60000));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].endedTask, 0);
    EXPECT_EQ(seen[1].endedTask, -1);
}

TEST(Encoder, RemoveTaskTakesOnlyThatTaskAndOnlyWhileIdle) {
    QTemporaryDir folder;
    auto encoder = Engine().NewEncoder();
    for (const char* name : {"0.avi", "1.avi", "2.avi"}) {
        ASSERT_GE(AddSmallTask(*encoder, folder, name), 0);
    }
    encoder->RemoveTask(1);
    ASSERT_EQ(encoder->TaskCount(), 2);
    EXPECT_TRUE(encoder->OutputOptions(1).FileName.endsWith("2.avi"));
    encoder->RemoveTask(-1);
    encoder->RemoveTask(2);
    EXPECT_EQ(encoder->TaskCount(), 2);

    std::vector<TTerminateInfo> events;
    encoder->SetOnTerminate([&events](const TTerminateInfo& info) { events.push_back(info); });
    ASSERT_EQ(encoder->StartTask(1), 0);
    encoder->RemoveTask(0);
    EXPECT_EQ(encoder->TaskCount(), 2);
    ASSERT_TRUE(WaitFor([&] { return !events.empty() && events.back().EndedTask == -1; }, 60000));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(QFile::exists(folder.filePath("0.avi")));
    EXPECT_FALSE(QFile::exists(folder.filePath("1.avi")));
    EXPECT_TRUE(QFile::exists(folder.filePath("2.avi")));
}

int NiceOf(pid_t thread) {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// Nice levels of every thread of this process.
std::map<pid_t, int> ThreadNiceLevels() {
    std::map<pid_t, int> levels;
    for (const QString& entry :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t thread = entry.toInt();
        const int nice = NiceOf(thread);
        if (errno == 0) {
            levels[thread] = nice;
        }
    }
    return levels;
}

// The worker takes the level set between runs before it opens the codecs, so the codec threads it
// starts have it too; no thread is reniced while no run works.
TEST(Encoder, ThreadPrioritySetBetweenRunsReachesTheNextRunsThreads) {
    if (NiceOf(gettid()) != 0) {
        GTEST_SKIP() << "the tests run at a nice level other than 0";
    }
    QTemporaryDir folder;
    auto encoder = Engine().NewEncoder();
    int workerNice = 99;
    int othersAtWorkerNice = 0;
    encoder->SetOnVideoInputHook([&](THookInfo&) {
        if (workerNice != 99) {
            return; // measured at the first frame, while every codec thread runs
        }
        const pid_t worker = gettid();
        workerNice = NiceOf(worker);
        for (const auto& [thread, nice] : ThreadNiceLevels()) {
            othersAtWorkerNice += thread != worker && nice == workerNice;
        }
    });
    const QString input = Fixture(QStringLiteral("silent.mp4"));
    const QString first = folder.filePath("first.mp4");
    ASSERT_GE(encoder->AddTask(input, {input, {}}), 0);
    ASSERT_GE(encoder->SetOutput(0, first, {first, " -c:v libx264 -threads 2", true, 32}), 0);
    ASSERT_FALSE(RunToEnd(*encoder).empty());
    EXPECT_EQ(workerNice, 0);

    encoder->SetThreadPriority(1); // lowest: nice 10
    EXPECT_EQ(encoder->ThreadPriority(), 1);
    for (const auto& [thread, nice] : ThreadNiceLevels()) {
        EXPECT_EQ(nice, 0) << "thread " << thread << " was reniced between runs";
    }

    workerNice = 99;
    ASSERT_FALSE(RunToEnd(*encoder).empty());
    EXPECT_EQ(workerNice, 10);
    EXPECT_GE(othersAtWorkerNice, 1); // the decoder's and x264's threads
    EXPECT_EQ(NiceOf(gettid()), 0);   // the main thread keeps its level
}

// Maps name streams by input and position; names that reach no stream fail the task with the
// reason, and negative numbers never index the inputs even when they get past the option parser.
TEST(Encoder, MapsThatNameNoStreamFailTheTask) {
    QTemporaryDir folder;
    const QString input = Fixture(QStringLiteral("silent.mp4"));
    const QString output = folder.filePath("mapped.avi");
    std::string error;
    const auto parsed = ParseOutputOptions(" -c:v mpeg4", output.toStdString(), &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    struct Case {
        StreamMap map;
        const char* reasonHas;
    };
    const Case cases[] = {
        {{1, 0, -1}, "no input 1"},          {{0, 0, 5}, "matches no stream"},
        {{0, 'a', -1}, "matches no stream"}, {{0, 'v', 1}, "matches no stream"},
        {{-1, 0, -1}, "no input -1"},        {{0, 'v', -2}, "no stream -2"},
    };
    NoControl control;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reasonHas);
        TaskSpec task;
        task.inputs.push_back({input, {}});
        task.output = {output, {}, false, 24};
        task.settings = *parsed;
        task.settings.maps = {c.map};
        task.hasOutput = true;
        const TaskResult result = RunTask(task, control);
        EXPECT_EQ(result.outcome, TaskOutcome::Failed);
        EXPECT_NE(result.message.find(c.reasonHas), std::string::npos) << result.message;
    }
}

TEST(Encoder, DefaultEncodersComeFromTheLibrary) {
    TMediaEngine& engine = Engine();
    EXPECT_EQ(engine.DefaultEncoderFor(".avi", TMediaKind::Video), "mpeg4");
    EXPECT_EQ(engine.DefaultEncoderFor(".avi", TMediaKind::Audio), "libmp3lame");
    EXPECT_EQ(engine.DefaultEncoderFor("aaa.mp4", TMediaKind::Audio), "aac");
    EXPECT_EQ(engine.DefaultEncoderFor("aaa.h264", TMediaKind::Video), "libx264");
    EXPECT_EQ(engine.DefaultEncoderFor(".3gp", TMediaKind::Audio), ""); // AMR has no encoder in this build
    EXPECT_EQ(engine.DefaultEncoderFor(".nosuchformat", TMediaKind::Video), "");
    EXPECT_TRUE(engine.HasEncoder("libx264"));
    EXPECT_FALSE(engine.HasEncoder("libfaac"));
}

} // namespace
