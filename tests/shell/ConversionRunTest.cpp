// The conversion run through the real media engine, driven without windows: a fake output dialog,
// the prompt recorder and a recorder in place of the power control.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "RunDialogClosing.h"
#include "ScriptedEncoder.h"
#include "ShellFixtures.h"
#include "layers/ImageLayer.h"
#include "media/MediaEngine.h"
#include "output/SizeEstimate.h"
#include "pipeline/VideoProbe.h"
#include "platform/PowerControl.h"
#include "shell/ConversionRun.h"
#include "shell/RunProgress.h"

namespace {

// Records what the run shows, in order with the messages (see TSequencePrompts), and closes
// like the dialog: the finishing step runs once the end of the run has been handled.
class TFakeRunView : public TRunView {
public:
    explicit TFakeRunView(const QString& folder) : choices_(DesignTimeChoices(folder)) {
        ChangeFormat(choices_, ofMp4);
    }
    TOutputChoices& Choices() override { return choices_; }
    void ShowPreparing(bool preparing) override { PreparingShown.push_back(preparing); }
    void ShowRunning() override {
        ++Started;
        if (OnRunning) {
            OnRunning();
        }
    }
    void ShowClip(const QString& text) override { Clips << text; }
    void ShowProgress(int current, int total) override { Progress.emplace_back(current, total); }
    void ShowConverted(double share) override { Converted.push_back(share); }
    void Finish() override {
        ++Finished;
        Events << "finished shown";
        CloseAfterFinishing(Commands, Closed);
    }
    bool RunAborted() const override { return aborted_; }
    void SetRunAborted() override { aborted_ = true; }

    TRunCommands* Commands = nullptr;
    std::function<void()> OnRunning;
    std::vector<bool> PreparingShown;
    QStringList Events; // "finished shown" and the messages, in order
    int Started = 0;
    int Finished = 0;
    int Closed = 0;
    QStringList Clips;
    std::vector<std::pair<int, int>> Progress;
    std::vector<double> Converted;

private:
    TOutputChoices choices_;
    bool aborted_ = false;
};

// The prompt recorder, also noting each message in the view's sequence of events. A box runs an
// event loop of its own: `WhileShown` stands for what that loop handles before the box is answered.
class TSequencePrompts : public TPromptRecorder {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     TPromptIcon icon) override {
        TPromptRecorder::ShowMessage(parent, text, caption, icon);
        if (Events != nullptr) {
            *Events << text;
        }
        if (WhileShown) {
            WhileShown();
        }
    }
    QStringList* Events = nullptr;
    std::function<void()> WhileShown;
};

bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(120'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

// A picture of one colour (B, G, R) covering the lower right quarter of the frame; it has no file.
TLayerPtr ColourLayer(uint8_t b, uint8_t g, uint8_t r) {
    TFastBMP picture(32, 24);
    picture.FillColor(b, g, r);
    TFastBMP mask(32, 24);
    mask.Fill(255);
    auto image = new TImageLayer(picture, QString(), mask);
    image->X = image->Y = 50;
    image->ScaleW = image->ScaleH = 100;
    image->Opacity = 255;
    image->KeyTime = 0;
    image->AddKeyFrame();
    return TLayerPtr(image);
}

TLayerPtr GreenLayer() {
    return ColourLayer(0, 255, 0);
}

// How many pictures of `file` were decoded, and whether every eighth of the first 25 has the green
// layer's colour at (32, 24).
void ExpectGreenWatermark(TFFDecoder& decoder, const QString& file) {
    ASSERT_TRUE(decoder.Open(file)) << file.toStdString();
    decoder.SetOutputDepth(24);
    TFastBMP frame;
    int decoded = 0;
    for (; decoded < 25 && decoder.DecodeNextVideoFrame(); ++decoded) {
        if (decoded % 8 != 0) {
            continue;
        }
        ASSERT_TRUE(decoder.CopyPicture(frame));
        const uint8_t* pixel = frame.Pixel(32, 24);
        EXPECT_GT(pixel[1], 200) << file.toStdString() << " frame " << decoded;
        EXPECT_LT(pixel[2], 80);
        EXPECT_LT(pixel[0], 80);
    }
    EXPECT_GT(decoded, 20) << file.toStdString() << " has no picture";
}

// Seconds of each stream of `file` by type ("video", "audio"), as ffprobe reads them.
std::map<QString, double> StreamSeconds(const QString& file) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-of", "json", file});
    ffprobe.waitForFinished(60000);
    std::map<QString, double> seconds;
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray();
    for (const QJsonValue& stream : streams) {
        seconds[stream["codec_type"].toString()] = stream["duration"].toString().toDouble();
    }
    return seconds;
}

struct TRunFixture {
    explicit TRunFixture(std::unique_ptr<TFFEncoder> runEncoder = LoadedEngine().NewEncoder())
        : encoder(std::move(runEncoder)), decoder(LoadedEngine().NewDecoder()) {
        TRunHooks hooks;
        hooks.Options = [this] { return options; };
        hooks.OutputFolder = [this] { return outputs.path(); };
        hooks.PlaySound = [this](const QString& file) { sounds << file; };
        hooks.CloseProgram = [this] { ++closes; };
        hooks.Power = &power;
        run =
            std::make_unique<TConversionRun>(LoadedEngine(), *encoder, state, hooks, TEncoderCapabilities{});

        options.AfterDone = AfterDoneNothing;
        options.SoundPath = QStringLiteral("done.wav");
    }

    void Add(const QString& file) { state.VideoList.push_back(ProbeVideo(*decoder, file)); }

    // Starts the run and waits until its dialog would have closed.
    void RunToEnd(TFakeRunView& view) {
        view.Commands = run.get();
        run->BeginRun();
        run->StartTasks(view);
        ASSERT_EQ(view.Started, 1) << prompts.Messages.join('\n').toStdString();
        ASSERT_TRUE(WaitUntil([&] { return view.Closed > 0; }));
    }

    QStringList OutputFiles() const {
        QStringList files;
        for (const QFileInfo& file : QDir(outputs.path()).entryInfoList(QDir::Files, QDir::Name)) {
            files << file.filePath();
        }
        return files;
    }

    TSequencePrompts prompts;
    TPowerRecorder power;
    TOptionValues options;
    QStringList sounds;
    int closes = 0;
    QTemporaryDir outputs;
    TShellState state;
    std::unique_ptr<TFFEncoder> encoder;
    std::unique_ptr<TFFDecoder> decoder;
    std::unique_ptr<TConversionRun> run;
};

TEST(ConversionRunTest, VideoWithoutSoundGetsSilentTrackAndEveryOutputTheWatermark) {
    TRunFixture fixture;
    fixture.Add(GeneratedClip("video_audio.mp4"));
    fixture.Add(GeneratedClip("silent.avi"));
    fixture.Add(GeneratedClip("video_audio.mp4")); // the same name again: its own output
    fixture.Add(GeneratedClip("subtitle_first.mkv"));
    InsertNewLayer(fixture.state.LayerList, GreenLayer());
    TFakeRunView view(fixture.outputs.path());

    QString silentTracks;
    view.OnRunning = [&] { silentTracks = fixture.run->SilentTrackFolder(); };
    fixture.RunToEnd(view);

    const QStringList outputs = fixture.OutputFiles();
    ASSERT_EQ(outputs.size(), 4) << outputs.join(' ').toStdString();
    EXPECT_EQ(fixture.prompts.Messages, QStringList{"Watermarking process has finished!"});
    EXPECT_EQ(fixture.sounds, QStringList(4, "done.wav"));
    ASSERT_FALSE(silentTracks.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(silentTracks)); // the run's temporary tracks are gone with it
    EXPECT_EQ(view.Progress.back(), std::make_pair(100, 100));

    // The silent track is as long as the picture: the last picture is not held after it.
    for (const char* name : {"silent_(new).mp4", "subtitle_first_(new).mp4"}) {
        SCOPED_TRACE(name);
        const std::map<QString, double> seconds = StreamSeconds(fixture.outputs.filePath(name));
        ASSERT_TRUE(seconds.count("audio"));
        ASSERT_TRUE(seconds.count("video"));
        EXPECT_NEAR(seconds.at("video"), 1.0, 0.05);
        EXPECT_NEAR(seconds.at("audio"), seconds.at("video"), 0.05);
    }
    for (const QString& output : outputs) {
        ExpectGreenWatermark(*fixture.decoder, output);
    }
    // The list tells each finished output's size.
    const qint64 first = QFileInfo(fixture.outputs.filePath("video_audio_(new).mp4")).size();
    EXPECT_EQ(RunStateText(fixture.state.VideoList.front()->RunState), "Done " + FileSizeText(first));
    for (const auto& video : fixture.state.VideoList) {
        EXPECT_GT(video->RunState.OutputBytes, 0);
    }
}

// Layers and effects changed while the run converts (the program's windows stay usable when it
// is sent to the tray) do not reach its output: it draws what there was when it started.
TEST(ConversionRunTest, ChangesDuringARunDoNotReachItsOutput) {
    TRunFixture fixture;
    fixture.Add(GeneratedClip("video_audio.mp4"));
    fixture.Add(GeneratedClip("video_audio.mp4"));
    InsertNewLayer(fixture.state.LayerList, GreenLayer());
    TFakeRunView view(fixture.outputs.path());
    view.OnRunning = [&] {
        fixture.state.LayerList.back()->Visible = false;                 // the green hidden,
        InsertNewLayer(fixture.state.LayerList, ColourLayer(0, 0, 255)); // red in its place
        fixture.state.EffectSettings.FlipH = 1;                          // and the frame flipped
    };
    fixture.RunToEnd(view);

    ASSERT_EQ(fixture.OutputFiles().size(), 2u);
    // The second video is converted well after the changes.
    ExpectGreenWatermark(*fixture.decoder, fixture.outputs.filePath("video_audio_(new_1).mp4"));
}

QByteArray Contents(const QString& file) {
    QFile read(file);
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

// Converting into the sources' own folder, stopped halfway: the source and an earlier output are
// left as they were, and the partial output is a file players can read.
TEST(ConversionRunTest, StoppedRunInTheSourceFolderLosesNothing) {
    TRunFixture fixture;
    const QString source = fixture.outputs.filePath("long.mp4");
    const QString earlier = fixture.outputs.filePath("long_(new).mp4");
    ASSERT_TRUE(QFile::copy(GeneratedClip("long.mp4"), source));
    ASSERT_TRUE(QFile::copy(GeneratedClip("video_audio.mp4"), earlier));
    const QByteArray sourceBytes = Contents(source);
    const QByteArray earlierBytes = Contents(earlier);
    fixture.Add(source);
    InsertNewLayer(fixture.state.LayerList, GreenLayer());
    TFakeRunView view(fixture.outputs.path());
    view.Choices().ToNewFolder = false; // "Original Folder(s)"

    fixture.run->StartTasks(view);
    ASSERT_EQ(view.Started, 1);
    // Some seconds converted, so the encoder has had to hand out pictures.
    ASSERT_TRUE(WaitUntil([&] { return !view.Progress.empty() && view.Progress.back().first >= 10; }));
    fixture.run->Stop();
    ASSERT_TRUE(WaitUntil([&] { return view.Finished > 0; }));

    EXPECT_EQ(Contents(source), sourceBytes);
    EXPECT_EQ(Contents(earlier), earlierBytes);
    const QString partial = fixture.outputs.filePath("long_(new_1).mp4");
    const std::map<QString, double> seconds = StreamSeconds(partial);
    ASSERT_TRUE(seconds.count("video")) << "no readable video in the stopped output";
    EXPECT_GT(seconds.at("video"), 0.0);
    EXPECT_LT(seconds.at("video"), 20.0);
    ASSERT_TRUE(fixture.decoder->Open(partial));
    EXPECT_TRUE(fixture.decoder->DecodeNextVideoFrame());
    EXPECT_TRUE(fixture.prompts.Messages.isEmpty());
}

// A run of three videos on the scripted encoder, up to its start.
struct TScriptedRun : TRunFixture {
    TScriptedRun() : TRunFixture(std::make_unique<TScriptedEncoder>()), view(outputs.path()) {
        for (int i = 0; i < 3; ++i) {
            Add(GeneratedClip("video_audio.mp4"));
        }
        view.Commands = run.get();
        prompts.Events = &view.Events;
    }
    TScriptedEncoder& Script() { return static_cast<TScriptedEncoder&>(*encoder); }
    void Start() {
        run->BeginRun();
        run->StartTasks(view);
    }
    // Hands out every event left, then lets the run finish as the dialog would.
    void Finish() {
        Script().RunToEnd();
        ASSERT_TRUE(WaitUntil([this] { return view.Closed > 0; }));
    }

    TFakeRunView view;
};

TEST(ConversionRunTest, FailedTaskIsReportedAndTheNextStillRuns) {
    TScriptedRun fixture;
    fixture.options.AfterDone = AfterDoneShutDown;
    fixture.Script().FailingTasks = {1};
    fixture.Start();
    fixture.Finish();

    const QString second = fixture.outputs.filePath("video_audio_(new_1).mp4");
    const QString third = fixture.outputs.filePath("video_audio_(new_2).mp4");
    EXPECT_EQ(fixture.prompts.Messages,
              (QStringList{"Broken frame", second + " can not be convert, click 'Ok' button continue."}));
    EXPECT_EQ(fixture.run->FailedJobs(), 1);
    EXPECT_TRUE(fixture.view.RunAborted());
    EXPECT_EQ(fixture.state.LastOutputFile, third); // the third task ran
    EXPECT_EQ(fixture.sounds.size(), 2);
    EXPECT_TRUE(fixture.power.Requests.empty()); // no after-done
    EXPECT_EQ(fixture.view.Finished, 1);
    // The share of the list's playing time behind the run, for the remaining time: each task at
    // 40 % and at its end (a failed one too, its time is spent).
    const std::vector<double> converted = {0, 0.4 / 3, 1.0 / 3, 1.4 / 3, 2.0 / 3, 2.4 / 3, 1, 1};
    ASSERT_EQ(fixture.view.Converted.size(), converted.size());
    for (size_t i = 0; i < converted.size(); ++i) {
        EXPECT_NEAR(fixture.view.Converted[i], converted[i], 1e-9) << i;
    }
    EXPECT_EQ(FailureReportLines(fixture.run->FailedFiles()),
              (QStringList{"", "Please note: there is 1 file conversion failed.",
                           GeneratedClip("video_audio.mp4") + ": Broken frame"}));
    const std::vector<TFailedFile> three = {
        {"/v/a.mp4", "Broken frame", ""}, {"/v/b.avi", "", ""}, {"/v/c.mkv", "x\ny", ""}};
    EXPECT_EQ(FailureReportLines(three).mid(1),
              (QStringList{"Please note: there are 3 files conversion failed.", "/v/a.mp4: Broken frame",
                           "/v/b.avi", "/v/c.mkv: x y"}));
    EXPECT_TRUE(FailureReportLines({}).isEmpty());
}

// The first box about the last task is still open when the run's end comes in (a box runs its
// own event loop): the second box still names the file, and the run says it has finished only
// after both, once the dialog shows the end.
TEST(ConversionRunTest, LastTaskFailingIsNamedWhileTheRunEnds) {
    TScriptedRun fixture;
    fixture.options.AfterDone = AfterDoneNothing;
    fixture.Script().FailingTasks = {2};
    fixture.Start();
    for (int event = 0; event < 6; ++event) { // every task's progress and end; the run's end is left
        ASSERT_TRUE(fixture.Script().Step());
    }
    fixture.prompts.WhileShown = [&] { fixture.Script().Step(); };
    ASSERT_TRUE(WaitUntil([&] { return fixture.view.Closed > 0; }));

    const QString third = fixture.outputs.filePath("video_audio_(new_2).mp4");
    EXPECT_EQ(fixture.view.Events,
              (QStringList{"Broken frame", third + " can not be convert, click 'Ok' button continue.",
                           "finished shown", "Watermarking process has finished!"}));
    ASSERT_EQ(fixture.run->FailedFiles().size(), 1u);
    EXPECT_EQ(fixture.run->FailedFiles()[0].Video, GeneratedClip("video_audio.mp4"));
    EXPECT_EQ(fixture.view.Finished, 1);
}

// A damaged source converted only in part counts as failed: the user is told how far it got, and
// the log names the file with that text and says the part is kept.
TEST(ConversionRunTest, SourceThatEndsEarlyIsReportedFailedWithItsOutputKept) {
    TScriptedRun fixture;
    fixture.Script().FailingTasks = {2};
    fixture.Script().ShortTasks = {0};
    fixture.Start();
    fixture.Finish();

    const QString first = fixture.outputs.filePath("video_audio_(new).mp4");
    EXPECT_EQ(fixture.run->FailedJobs(), 2);
    EXPECT_TRUE(fixture.view.RunAborted());
    EXPECT_TRUE(fixture.prompts.Messages.contains("converted only 3.2 s of 10.0 s"));
    EXPECT_TRUE(QFileInfo::exists(first));
    const QString source = GeneratedClip("video_audio.mp4");
    EXPECT_EQ(
        FailureReportLines(fixture.run->FailedFiles()),
        (QStringList{"", "Please note: there are 2 files conversion failed.",
                     source + ": converted only 3.2 s of 10.0 s; the converted part is kept in " + first,
                     source + ": Broken frame"}));
    fixture.run->BeginRun(); // the next run starts with a clean report
    EXPECT_TRUE(fixture.run->FailedFiles().empty());
}

TEST(ConversionRunTest, RunWithAFailedTaskStillSaysItHasFinished) {
    TScriptedRun fixture;
    fixture.options.AfterDone = AfterDoneNothing;
    fixture.Script().FailingTasks = {0};
    fixture.Start();
    fixture.Finish();

    ASSERT_EQ(fixture.prompts.Messages.size(), 3);
    EXPECT_EQ(fixture.prompts.Messages.last(), "Watermarking process has finished!");
}

TEST(ConversionRunTest, StopEndsTheRunWithoutAfterDone) {
    TScriptedRun fixture;
    fixture.options.AfterDone = AfterDoneShutDown;
    fixture.Start();
    ASSERT_TRUE(fixture.Script().Step()); // the first progress report
    fixture.run->Stop();
    EXPECT_FALSE(fixture.run->IsWorking());
    fixture.Finish();

    EXPECT_TRUE(fixture.view.RunAborted());
    EXPECT_EQ(fixture.view.Finished, 1);
    EXPECT_TRUE(fixture.power.Requests.empty());
    EXPECT_TRUE(fixture.prompts.Messages.isEmpty());
    EXPECT_EQ(fixture.run->FailedJobs(), 0);
}

TEST(ConversionRunTest, StoppedRunDoesNotSayItHasFinished) {
    TScriptedRun fixture;
    fixture.options.AfterDone = AfterDoneNothing;
    fixture.Start();
    ASSERT_TRUE(fixture.Script().Step());
    fixture.run->Stop();
    fixture.Finish();
    EXPECT_TRUE(fixture.prompts.Messages.isEmpty());
}

// Preparing the tasks lets events in (the dialog's repaints, the silent tracks): the run button
// pressed again there adds nothing, and a stop gives the preparation up.
TEST(ConversionRunTest, RunPressedOrStoppedWhilePreparing) {
    struct Case {
        const char* name;
        std::function<void(TScriptedRun&)> during;
        int tasks;
        int started;
        std::vector<bool> preparingShown;
    };
    const Case cases[] = {
        {"run again", [](TScriptedRun& run) { run.run->StartTasks(run.view); }, 4, 1, {true}},
        {"stop", [](TScriptedRun& run) { run.run->Stop(); }, 0, 0, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedRun fixture;
        fixture.Add(GeneratedClip("silent.avi")); // a silent track to write as well
        bool duringPreparation = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                duringPreparation =
                    fixture.run->IsPreparing() && fixture.view.PreparingShown == std::vector{true};
                c.during(fixture);
            },
            Qt::QueuedConnection);
        fixture.Start();

        EXPECT_TRUE(duringPreparation);
        EXPECT_EQ(fixture.encoder->TaskCount(), c.tasks);
        EXPECT_EQ(fixture.view.Started, c.started);
        EXPECT_EQ(fixture.run->IsWorking(), c.started == 1);
        EXPECT_EQ(fixture.view.PreparingShown, c.preparingShown);
        EXPECT_FALSE(fixture.run->IsPreparing());
        EXPECT_TRUE(fixture.prompts.Messages.isEmpty()) << fixture.prompts.Messages.join('\n').toStdString();
        if (c.started == 1) {
            fixture.Finish();
            EXPECT_EQ(fixture.OutputFiles().size(), 4);
        }
    }
}

TEST(ConversionRunTest, AfterDoneActions) {
    struct Case {
        int action;
        QStringList messages;
        bool opensLastOutput;
        int closes;
        std::vector<bool> power; // restart flags asked of logind
    };
    const Case cases[] = {
        {AfterDoneNothing, {"Watermarking process has finished!"}, false, 0, {}},
        {AfterDoneExit, {}, false, 1, {}},
        {AfterDoneOpenFolder, {}, true, 0, {}},
        {AfterDoneOpenFolderAndExit, {}, true, 1, {}},
        {AfterDoneRestart, {}, false, 0, {true}},
        {AfterDoneShutDown, {}, false, 0, {false}},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.action);
        TScriptedRun fixture;
        fixture.options.AfterDone = expected.action;
        fixture.Start();
        fixture.Finish();

        EXPECT_EQ(fixture.prompts.Messages, expected.messages);
        // The dialog shows the end before anything is said.
        EXPECT_EQ(fixture.view.Events, QStringList{"finished shown"} + expected.messages);
        const QList<QUrl> opened = expected.opensLastOutput
                                       ? QList<QUrl>{QUrl::fromLocalFile(fixture.state.LastOutputFile)}
                                       : QList<QUrl>{};
        EXPECT_EQ(fixture.prompts.Opened, opened);
        EXPECT_EQ(fixture.closes, expected.closes);
        EXPECT_EQ(fixture.power.Requests, expected.power);
        EXPECT_EQ(fixture.view.Finished, 1);
    }
}

TEST(ConversionRunTest, DestinationFolderWithoutAnOutputOpensTheFolder) {
    TScriptedRun fixture;
    fixture.state.LastOutputFile = fixture.outputs.filePath("gone_(new).mp4"); // deleted since
    fixture.run->OpenDestinationFolder();
    EXPECT_EQ(fixture.prompts.Opened, QList<QUrl>{QUrl::fromLocalFile(fixture.outputs.path())});
}

TEST(ConversionRunTest, RefusedStartsLeaveNothingQueued) {
    struct Case {
        const char* name;
        std::function<void(TScriptedRun&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"missing folder", [](TScriptedRun& run) { run.view.Choices().OutputFolder += "/missing"; },
         "Can not find the output folder, please reselect an output folder."},
        {"unreadable video", [](TScriptedRun& run) { run.Script().RefuseAddTask = true; },
         "File open error: " + GeneratedClip("video_audio.mp4") + ": no such file"},
        {"refused output", [](TScriptedRun& run) { run.Script().RefuseSetOutput = true; },
         "Cannot do Run, error: unknown option"},
        {"the third video unreadable", [](TScriptedRun& run) { run.Script().RefuseAddTaskAt = 2; },
         "File open error: " + GeneratedClip("video_audio.mp4") + ": no such file"},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        TScriptedRun fixture;
        refusal.arrange(fixture);
        fixture.Start();
        EXPECT_EQ(fixture.prompts.Messages, QStringList{refusal.message});
        EXPECT_EQ(fixture.encoder->TaskCount(), 0);
        EXPECT_FALSE(fixture.run->IsWorking());
        EXPECT_EQ(fixture.view.Started, 0);
        // Nothing ran: the bar the preparation moved (33 % after two of three) is back at 0, and
        // no video says it waits.
        if (!fixture.view.Progress.empty()) {
            EXPECT_EQ(fixture.view.Progress.back(), std::make_pair(0, 0));
        }
        for (const auto& video : fixture.state.VideoList) {
            EXPECT_EQ(video->RunState.Stage, TVideoRunState::NotRun);
        }
    }
}

TEST(RunProgressTest, BarsAndTrayIndex) {
    struct Case {
        int task;
        int taskCount;
        int64_t done;
        int64_t total;
        std::optional<TRunProgress> expected;
    };
    const Case cases[] = {
        {2, 5, 40, 100, TRunProgress{40, 48, 4}}, // Round(100 / 5 × 2 + 40 / 5)
        {0, 1, 0, 100, TRunProgress{0, 0, 0}},
        {0, 3, 1, 200, TRunProgress{0, 0, 0}},        // 0.5 % rounds to even
        {2, 3, 150, 100, TRunProgress{100, 100, 10}}, // past the end counts as done
        {1, 3, 50, 100, TRunProgress{50, 50, 5}},
        {0, 2, -30, 100, std::nullopt},         // nothing usable
        {3, 5, 10, 0, TRunProgress{-1, -1, 6}}, // unknown length: busy bars, tasks done count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << "/" << c.taskCount << " " << c.done << "/" << c.total);
        const std::optional<TRunProgress> progress = RunProgressOf({c.task, c.done, c.total}, c.taskCount);
        ASSERT_EQ(progress.has_value(), c.expected.has_value());
        if (progress) {
            EXPECT_EQ(progress->Current, c.expected->Current);
            EXPECT_EQ(progress->Total, c.expected->Total);
            EXPECT_EQ(progress->TrayIndex, c.expected->TrayIndex);
        }
    }
}

TEST(RunProgressTest, ClipAndFailureTexts) {
    EXPECT_EQ(ClipText(1, 3, "/v/b_(new).mp4"), "Current Clip [2/3]: /v/b_(new).mp4");
    const QString deep = "/home/someone/videos/holiday/2026/summer/very/deep/folder/clip_(new).mp4";
    const QString shown = ClipText(0, 1, deep).mid(QStringLiteral("Current Clip [1/1]: ").size());
    EXPECT_LE(shown.size(), 63);
    EXPECT_TRUE(shown.endsWith("/clip_(new).mp4"));
    EXPECT_EQ(ReportedFailureName("/v/Disc_Title1_Title2_part.mpg"), "2_part.mpg");
    EXPECT_EQ(ReportedFailureName("/v/clip_(new).mp4"), "/v/clip_(new).mp4");
}

} // namespace
