// The main window's conversion run on the offscreen platform: the run tip, the question without
// changes, the output dialog (a fake that runs the tasks), the log window's report, the output
// folder button and the tray. The encoder is scripted, so nothing is converted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>

#include "ForwardingDecoder.h"
#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "RunDialogClosing.h"
#include "ScriptedEncoder.h"
#include "ShellFixtures.h"
#include "shell/ConversionRun.h"
#include "shell/ListGeometry.h"
#include "shell/MainWindow.h"
#include "shell/RunProgress.h"
#include "shell/RunTray.h"
#include "shell/VideoListView.h"
#include "shell/windows/LogWindow.h"
#include "widgets/ZemButton.h"

namespace {

bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(60'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

class TAnsweringPrompts : public TPromptRecorder {
public:
    bool AskOkCancel(QWidget*, const QString& text, const QString&, TPromptIcon) override {
        Messages << text;
        return Ok;
    }
    bool AskYesNo(QWidget*, const QString& text, const QString&, TPromptIcon) override {
        Messages << text;
        return Yes;
    }
    bool Ok = true;
    bool Yes = true;
};

// The real engine, except that the main window's encoder (the first one asked for) is scripted.
class TScriptedEngine : public TDecoderWrappingEngine {
public:
    TScriptedEngine() : TDecoderWrappingEngine(LoadedEngine(), [](auto decoder) { return decoder; }) {}
    std::unique_ptr<TFFEncoder> NewEncoder() override {
        if (Scripted != nullptr) {
            return LoadedEngine().NewEncoder();
        }
        auto encoder = std::make_unique<TScriptedEncoder>();
        Scripted = encoder.get();
        return encoder;
    }
    TScriptedEncoder* Scripted = nullptr;
};

class TRecordingDialog : public QDialog {
public:
    explicit TRecordingDialog(QStringList& shown, QString name) : shown_(shown), name_(std::move(name)) {}
    int exec() override {
        shown_ << name_;
        if (OnExec) {
            OnExec();
        }
        return Accepted;
    }
    std::function<void()> OnExec;

private:
    QStringList& shown_;
    QString name_;
};

// The output dialog as far as the run sees it: it starts the tasks and lets the encoder run; the
// run's end closes it through the run's finishing step, as the dialog's timer does.
class TFakeOutputDialog : public TRecordingDialog, public TRunView {
public:
    TFakeOutputDialog(QStringList& shown, const QString& folder)
        : TRecordingDialog(shown, "output"), choices_(DesignTimeChoices(folder)) {}
    // Lets the encoder hand out its events and waits for the finishing step.
    void RunToEnd(TScriptedEncoder& encoder) {
        const int closedBefore = Closed;
        encoder.RunToEnd();
        ASSERT_TRUE(WaitUntil([this, closedBefore] { return Closed > closedBefore; }));
    }
    TOutputChoices& Choices() override { return choices_; }
    void ShowRunning() override {}
    void ShowClip(const QString&) override {}
    void ShowProgress(int, int) override {}
    void ShowPaused(bool paused) override { PausedShown.push_back(paused); }
    QString ElapsedTimeText() const override { return "00:00:07"; }
    QString RemainingTimeText() const override { return "00:00:21"; }
    std::vector<bool> PausedShown;
    void Finish() override {
        ++Finished;
        CloseAfterFinishing(Commands, Closed);
    }
    bool RunAborted() const override { return aborted_; }
    void SetRunAborted() override { aborted_ = true; }
    TRunCommands* Commands = nullptr;
    int Finished = 0;
    int Closed = 0;

private:
    TOutputChoices choices_;
    bool aborted_ = false;
};

class MainWindowRunTest : public ::testing::Test {
protected:
    MainWindowRunTest()
        : window(engine, folder.path() + "/", PowerRecorder()), tip(shown, "tip"),
          output(shown, outputs.path()) {
        TShellWindows windows;
        windows.RunTip = &tip;
        windows.Output = &output;
        windows.Log = &log;
        window.SetWindows(windows);
        output.Commands = &window.Run();
        output.OnExec = [this] {
            window.Run().StartTasks(output);
            output.RunToEnd(*engine.Scripted);
        };
    }
    std::unique_ptr<TPowerControl> PowerRecorder() {
        auto recorder = std::make_unique<TPowerRecorder>();
        power = recorder.get();
        return recorder;
    }
    void AddClips(int count) {
        QStringList clips;
        for (int i = 0; i < count; ++i) {
            clips << folder.filePath(QStringLiteral("clip%1.mp4").arg(i));
            QFile::copy(GeneratedClip("video_audio.mp4"), clips.last());
        }
        window.AddFiles(clips);
        ASSERT_TRUE(prompts.Messages.isEmpty());
    }

    TAnsweringPrompts prompts;
    TScriptedEngine engine;
    QTemporaryDir folder;
    QTemporaryDir outputs;
    TPowerRecorder* power = nullptr;
    TForm1 window;
    QStringList shown;
    TRecordingDialog tip;
    TFakeOutputDialog output;
    TForm_log log;
};

const QString kNoChanges =
    "No any changes, if you just would like to convert video format, please click \"Ok\".\n"
    "If you would like to add watermark to your video, please click \"Cancel\" to back to "
    "main interface.";

TEST_F(MainWindowRunTest, WithoutChangesTheUserIsAskedAndCancelGoesBack) {
    AddClips(1);
    prompts.Ok = false;
    window.RUN_Button->Click();
    EXPECT_EQ(shown, QStringList{"tip"});
    EXPECT_EQ(prompts.Messages, QStringList{kNoChanges});

    prompts.Ok = true;
    prompts.Messages.clear();
    window.PopupConvert->trigger();
    EXPECT_EQ(shown, (QStringList{"tip", "tip", "output"}));
    EXPECT_EQ(prompts.Messages.first(), kNoChanges);
    EXPECT_EQ(output.Finished, 1);
}

TEST_F(MainWindowRunTest, FailedFilesAreNamedInTheLogWindowAfterTheDialog) {
    AddClips(3);
    engine.Scripted->FailingTasks = {0, 2}; // the last as well: the run ends right after it
    log.AddLine("left from an earlier run");
    window.StartItem->trigger();

    EXPECT_EQ(log.Text(), "\nPlease note: there are 2 files conversion failed.\n" +
                              folder.filePath("clip0.mp4") + ": Broken frame\n" +
                              folder.filePath("clip2.mp4") + ": Broken frame");
    EXPECT_TRUE(log.isVisible());
    EXPECT_TRUE(power->Requests.empty());
    // The question, then the engine's reason and the output's name for each failed file.
    ASSERT_EQ(prompts.Messages.size(), 5);
    EXPECT_TRUE(prompts.Messages[4].startsWith(outputs.filePath("clip2_(new).")))
        << prompts.Messages[4].toStdString();
    EXPECT_TRUE(prompts.Messages[4].endsWith(" can not be convert, click 'Ok' button continue."));
}

// The list says how far the run got with each video: waiting, converting with its percentage,
// done, failed with the reason over its row.
TEST_F(MainWindowRunTest, TheListShowsEachVideosRunState) {
    AddClips(2);
    engine.Scripted->FailingTasks = {1};
    window.show();
    TVideoListView* list = window.VideoListView();
    const auto stateOf = [this](int video) {
        return RunStateText(window.State().VideoList[video]->RunState);
    };
    // Where row `video` shows its state, as painted.
    const auto stateCell = [list](int video) {
        list->repaint();
        return list->LastPicture().copy(ListGeometry::kRunStateLeft, video * 81 + ListGeometry::kRunStateTop,
                                        ListGeometry::kRunStateRight - ListGeometry::kRunStateLeft, 14);
    };
    const QImage cellBefore[] = {stateCell(0), stateCell(1)};
    EXPECT_EQ(stateOf(0), "");

    QImage cellWhileConverting;
    output.OnExec = [&] {
        window.Run().StartTasks(output);
        EXPECT_EQ(stateOf(0), "Waiting");
        EXPECT_EQ(stateOf(1), "Waiting");
        ASSERT_TRUE(engine.Scripted->Step()); // the first task at 40 %
        EXPECT_EQ(stateOf(0), "Converting 40 %");
        EXPECT_EQ(stateOf(1), "Waiting");
        cellWhileConverting = stateCell(0);
        output.RunToEnd(*engine.Scripted);
    };
    window.StartItem->trigger();

    EXPECT_EQ(stateOf(0), "Done 0 KB"); // the scripted encoder's output is empty
    EXPECT_EQ(stateOf(1), "Failed");
    const QImage cellAfter[] = {stateCell(0), stateCell(1)};
    for (int video : {0, 1}) {
        EXPECT_NE(cellAfter[video], cellBefore[video]) << "row " << video << " shows its state";
    }
    EXPECT_NE(cellWhileConverting, cellAfter[0]);
    EXPECT_NE(cellAfter[0], cellAfter[1]);

    EXPECT_EQ(list->ToolTipAt(QPoint(200, 81 + 40)), "Failed: Broken frame");
    EXPECT_EQ(list->ToolTipAt(QPoint(200, 40)), "");
    QHelpEvent hover(QEvent::ToolTip, QPoint(200, 81 + 40), list->mapToGlobal(QPoint(200, 81 + 40)));
    QApplication::sendEvent(list, &hover);
    EXPECT_EQ(QToolTip::text(), "Failed: Broken frame");
    QToolTip::hideText();

    // A new run starts every video afresh.
    engine.Scripted->FailingTasks.clear();
    output.OnExec = [&] {
        window.Run().StartTasks(output);
        EXPECT_EQ(stateOf(1), "Waiting");
        output.RunToEnd(*engine.Scripted);
    };
    window.StartItem->trigger();
    EXPECT_EQ(stateOf(1), "Done 0 KB");
    EXPECT_EQ(list->ToolTipAt(QPoint(200, 81 + 40)), "");
}

TEST_F(MainWindowRunTest, OutputFolderButtonSelectsTheLastOutput) {
    AddClips(1);
    window.StartItem->trigger();
    const QString last = window.State().LastOutputFile;
    ASSERT_TRUE(last.startsWith(outputs.path()));
    prompts.Opened.clear();
    window.OutputFolder_Button->Click();
    EXPECT_EQ(prompts.Opened, QList<QUrl>{QUrl::fromLocalFile(last)});
}

TEST_F(MainWindowRunTest, TrayExitAnsweredNoKeepsConverting) {
    AddClips(2);
    window.Tray().Available = [] { return true; };
    output.OnExec = [this] {
        window.Run().StartTasks(output);
        window.Run().SendToTray();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.Tray().IsShown());
        ASSERT_TRUE(engine.Scripted->Step()); // the first task at 40 %
        const QStringList hint = window.Tray().Hint().split('\n');
        ASSERT_EQ(hint.size(), 4);
        EXPECT_TRUE(hint[0].startsWith("Current Clip [1/2]: " + outputs.path()));
        EXPECT_EQ(hint.mid(1),
                  (QStringList{"Elapsed time:00:00:07", "Remaining time:00:00:21", "20 % Processed"}));

        prompts.Yes = false;
        window.Tray().ExitClick();
        EXPECT_TRUE(window.Run().IsWorking());
        EXPECT_FALSE(window.Run().IsPaused());

        window.Tray().PauseClick();
        EXPECT_TRUE(window.Run().IsPaused());
        EXPECT_EQ(window.Tray().PauseItem->text(), "Resume");
        window.Tray().PauseClick();
        EXPECT_FALSE(window.Run().IsPaused());
        EXPECT_EQ(output.PausedShown, (std::vector<bool>{true, false})); // the dialog follows

        output.RunToEnd(*engine.Scripted);
        EXPECT_TRUE(window.isVisible()); // the run's end brings the program back
        EXPECT_FALSE(window.Tray().IsShown());
    };
    window.show();
    window.StartItem->trigger();
    EXPECT_EQ(output.Finished, 1);
}

// "Back" sends the program away during a run: to the tray, or minimised on a desktop without one
// (hidden windows could not be brought back there). Starting the program again brings it back with
// the output dialog in front and modal, so nothing of the main window can be used meanwhile.
TEST_F(MainWindowRunTest, SentAwayDuringARunTheProgramComesBackWithTheDialogInFront) {
    AddClips(1);
    window.show();
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        window.Tray().Available = [tray] { return tray; };
        output.OnExec = [this, tray] {
            output.setWindowModality(Qt::ApplicationModal);
            output.show();
            window.Run().StartTasks(output);
            window.Run().SendToTray();
            EXPECT_EQ(window.Tray().IsShown(), tray);
            EXPECT_EQ(window.isVisible(), !tray);
            EXPECT_EQ(output.isVisible(), !tray);
            if (!tray) {
                EXPECT_TRUE(window.isMinimized());
                EXPECT_TRUE(output.isMinimized());
            }

            window.BringForward(); // what a second start of the program asks for
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(window.isMinimized());
            EXPECT_TRUE(output.isVisible());
            EXPECT_FALSE(output.isMinimized());
            EXPECT_EQ(QApplication::activeModalWidget(), &output);
            EXPECT_FALSE(window.Tray().IsShown());

            output.RunToEnd(*engine.Scripted);
            output.hide();
        };
        window.StartItem->trigger();
    }
    EXPECT_EQ(output.Finished, 2);
}

} // namespace
