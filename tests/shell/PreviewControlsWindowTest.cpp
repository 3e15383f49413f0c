// The main window's preview controls against a player that plays nothing: play, pause, resume and
// reopening, the seek and volume knobs, mute across videos, snapshots with their menu, stopping
// whenever the list changes, and teardown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

#include "FakePlayer.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/TextEditor.h"
#include "settings/Settings.h"
#include "shell/DisplayPanel.h"
#include "shell/MainWindow.h"
#include "shell/VideoListView.h"
#include "widgets/ZemButton.h"

namespace {

class PreviewControlsWindowTest : public ::testing::Test {
protected:
    // player is declared after window, so it is bound to the engine's player only once the window
    // has been constructed.
    PreviewControlsWindowTest()
        : engine(LoadedEngine()), window(engine, ProgramFolder()), player(*engine.Made) {
        // A fixed clock makes each snapshot's file name predictable.
        window.SetSnapshotClock([] { return QDateTime(QDate(2013, 3, 3), QTime(14, 5, 9)); });
        // Tips are off so that a snapshot does not open the tip dialog; the tip test turns them
        // back on.
        Settings().Write(SettingKeys::SnapTips, false);
    }

    QString ProgramFolder() const { return folder.path() + "/"; }
    // A store over the same program folder the window is given, so tests read and write the
    // settings the window uses.
    TSettingsStore Settings() const { return TSettingsStore(ProgramFolder()); }

    // `count` clips named clip0.avi, clip1.avi … added to the list; the last is selected.
    QStringList AddClips(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << folder.filePath(QStringLiteral("clip%1.avi").arg(i));
            QFile::copy(GeneratedClip("silent.avi"), paths.last());
        }
        window.AddFiles(paths);
        return paths;
    }

    void Mouse(QWidget* knob, QEvent::Type type, int screenX) {
        const QPointF local(5, 5);
        // The local point is fixed; only the global x varies, so a knob must follow the global
        // position. The y is taken from the knob's own row.
        const QPointF global(screenX, knob->mapToGlobal(QPoint(5, 5)).y());
        // A release carries no held button; a press or a move holds the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(knob, &event);
    }
    // Presses a knob, moves the mouse by each step in turn, then releases it (unless `release` is false).
    void Drag(QWidget* knob, std::initializer_list<int> steps, bool release = true) {
        // Starts at x = 1000, which leaves room for steps either way; each step is added to the
        // previous x.
        int x = 1000;
        Mouse(knob, QEvent::MouseButtonPress, x);
        for (int step : steps) {
            x += step;
            Mouse(knob, QEvent::MouseMove, x);
        }
        if (release) {
            Mouse(knob, QEvent::MouseButtonRelease, x);
        }
    }

    // While playing, Pause stands in Play's place, Stop and Snap are enabled and the picture panel
    // is visible.
    bool ShowsPlaying() const {
        return window.Play_Button->isHidden() && !window.Pause_Button->isHidden() &&
               window.Stop_Button->isEnabled() && window.Snap_Button->isEnabled() &&
               !window.Display_Panel->isHidden();
    }
    // Stopped also puts the seek knob home at x = 445, with an empty progress bar.
    bool ShowsStopped() const {
        return !window.Play_Button->isHidden() && window.Play_Button->isEnabled() &&
               window.Pause_Button->isHidden() && !window.Stop_Button->isEnabled() &&
               !window.Snap_Button->isEnabled() && window.Display_Panel->isHidden() &&
               window.JD_Button->x() == 445 && window.JD_WIDTH->width() == 0;
    }

    TPromptRecorder prompts;
    QTemporaryDir folder;
    TFakePlayerEngine engine;
    TForm1 window;
    TFakePlayer& player;
};

TEST_F(PreviewControlsWindowTest, PlayPauseResumeStopAndReopenAfterTheEnd) {
    const QStringList clips = AddClips(1);
    emit window.Play_Button->Click();
    EXPECT_EQ(player.Opens, 1);
    EXPECT_EQ(player.CurrentFile(), clips[0]);
    EXPECT_TRUE(ShowsPlaying());
    // The fake reports 185,000,000 as the duration.
    EXPECT_EQ(window.VideoDuration(), 185'000'000);
    // 240 is the volume the knob gives when resting, the same level the volume test returns to.
    EXPECT_EQ(player.AudioVolume(), 240);
    EXPECT_EQ(player.HookBits, 32);
    // The aspect ratio comes from the clip's 64 by 48 size.
    EXPECT_DOUBLE_EQ(player.Layout().AspectRatio, 64.0 / 48.0);

    emit window.Pause_Button->Click();
    EXPECT_FALSE(window.Play_Button->isHidden());
    EXPECT_TRUE(window.Pause_Button->isHidden());
    EXPECT_FALSE(window.Display_Panel->isHidden()); // a paused picture stays

    window.PopupPreview->trigger(); // the list popup's "Preview" plays as the button does
    EXPECT_EQ(player.Opens, 1) << "a paused preview resumes";
    EXPECT_TRUE(ShowsPlaying());

    // Half of 185,000,000. At 500,000 per pixel that is 185 pixels from 445, i.e. 630, and the bar
    // is one pixel shorter than the offset: 184.
    player.ReportPosition(92'500'000);
    EXPECT_EQ(window.JD_Button->x(), 630);
    EXPECT_EQ(window.JD_WIDTH->width(), 184);

    // At the end Play shows (the last picture stays, and may be saved) and starts again from
    // the beginning.
    player.PlayToTheEnd();
    EXPECT_FALSE(window.Play_Button->isHidden());
    EXPECT_TRUE(window.Play_Button->isEnabled());
    EXPECT_TRUE(window.Pause_Button->isHidden());
    EXPECT_FALSE(window.Display_Panel->isHidden());
    EXPECT_TRUE(window.Snap_Button->isEnabled());
    emit window.Play_Button->Click();
    EXPECT_EQ(player.Opens, 2) << "a finished preview opens the file again";
    EXPECT_TRUE(ShowsPlaying());

    // Pause pressed when the video has just ended, before the player said so: Play shows.
    player.EndQuietly();
    emit window.Pause_Button->Click();
    EXPECT_FALSE(window.Play_Button->isHidden());
    EXPECT_TRUE(window.Pause_Button->isHidden());
    emit window.Play_Button->Click();
    // The ended file is opened a third time.
    EXPECT_EQ(player.Opens, 3);
    EXPECT_TRUE(ShowsPlaying());

    emit window.Stop_Button->Click();
    EXPECT_TRUE(ShowsStopped());
    EXPECT_EQ(player.Calls->last(), "stop");
}

TEST_F(PreviewControlsWindowTest, SeekKnobPausesWhileDraggedAndSeeks) {
    AddClips(1);
    emit window.Play_Button->Click();
    // From 445, +100 pixels seeks 50,000,000 (500,000 per pixel). The next +300 would pass the
    // track's end at 814, so the knob stays put and the same position is sought again.
    Drag(window.JD_Button, {100, 300}, false); // 445 → 545, then past the end: stays at 545
    EXPECT_EQ(window.JD_Button->x(), 545);
    EXPECT_EQ(player.Seeks, (std::vector<int64_t>{50'000'000, 50'000'000}));
    player.ReportPosition(0); // ignored while dragging
    EXPECT_EQ(window.JD_Button->x(), 545);
    // The offset counts from the last mouse x, 1400, even though that move was refused: 545 + 269
    // = 814, the end. That seeks 369 × 500,000 = 184,500,000 and draws a 368-pixel bar.
    Mouse(window.JD_Button, QEvent::MouseMove, 1000 + 100 + 300 + 269); // 545 → 814
    EXPECT_EQ(window.JD_Button->x(), 814);
    EXPECT_EQ(player.Seeks.back(), 184'500'000);
    EXPECT_EQ(window.JD_WIDTH->width(), 368);
    EXPECT_EQ(player.Calls->filter("pause").size(), 1) << "paused once for the whole drag";
    // The release ends the drag and resumes the player that the press paused.
    Mouse(window.JD_Button, QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(player.Calls->last(), "resume");
    EXPECT_TRUE(ShowsPlaying());

    // A paused player stays paused after a drag; an idle one puts the knob home.
    emit window.Pause_Button->Click();
    Drag(window.JD_Button, {-50});
    // No resume follows the drag; the player's last call is still a pause.
    EXPECT_EQ(player.Calls->last(), "pause");
    emit window.Stop_Button->Click();
    Drag(window.JD_Button, {40});
    // With the player stopped, the knob returns to 445 whatever the drag.
    EXPECT_EQ(window.JD_Button->x(), 445);
}

TEST_F(PreviewControlsWindowTest, UnknownDurationKeepsTheSeekKnobHome) {
    AddClips(1);
    // A zero duration means no position can be mapped onto the track.
    player.Duration = 0;
    emit window.Play_Button->Click();
    player.ReportPosition(3'000'000);
    Drag(window.JD_Button, {50}, false);
    EXPECT_EQ(window.JD_Button->x(), 445);
    EXPECT_TRUE(player.Seeks.empty());
    EXPECT_TRUE(ShowsPlaying()) << "not paused for a seek that cannot happen";
    // Ends the drag the test left open.
    Mouse(window.JD_Button, QEvent::MouseButtonRelease, 0);
}

TEST_F(PreviewControlsWindowTest, VolumeKnobSetsTheVolumeAndRestsWithoutVideos) {
    // With no videos, dragging 20 pixels left from 812 gives 792, a 20-pixel bar and volume 120.
    Drag(window.AUDIO_JD, {-20}, false);
    EXPECT_EQ(window.AUDIO_JD->x(), 792);
    EXPECT_EQ(window.AUDIO_WIDTH->width(), 20);
    EXPECT_EQ(player.AudioVolume(), 120);
    // From 792, another 100 pixels left would leave the track, so the move is refused.
    Drag(window.AUDIO_JD, {-100}, false); // would leave the track: stays
    EXPECT_EQ(window.AUDIO_JD->x(), 792);
    // Releasing with an empty list restores 812, a 45-pixel bar and volume 240.
    Mouse(window.AUDIO_JD, QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(window.AUDIO_JD->x(), 812) << "an empty list puts the knob back";
    EXPECT_EQ(window.AUDIO_WIDTH->width(), 45);
    EXPECT_EQ(player.AudioVolume(), 240);

    AddClips(1);
    // With videos listed, the knob keeps its place after the release, and the next play applies
    // it.
    Drag(window.AUDIO_JD, {-20});
    emit window.Play_Button->Click();
    EXPECT_EQ(player.AudioVolume(), 120) << "play takes the knob's volume";
}

TEST_F(PreviewControlsWindowTest, MuteHoldsAcrossVideosAndNeedsAList) {
    // Without a list the click is ignored and nothing reaches the player.
    emit window.Sound_Button->Click();
    EXPECT_FALSE(window.Sound_Button->isHidden()) << "nothing to mute without videos";
    EXPECT_FALSE(player.Mute());

    AddClips(2);
    emit window.Play_Button->Click();
    emit window.Sound_Button->Click();
    EXPECT_TRUE(player.Mute());
    EXPECT_TRUE(window.Sound_Button->isHidden());
    EXPECT_FALSE(window.Mute_Button->isHidden());
    EXPECT_TRUE(window.AUDIO_JD->isHidden());
    EXPECT_TRUE(window.AUDIO_WIDTH->isHidden());

    player.SetMute(false); // as a player might on opening another file
    QTest::mouseClick(window.VideoListView(), Qt::LeftButton, {}, QPoint(200, 10)); // the other clip
    ASSERT_EQ(window.State().SelectedVideo, 0);
    emit window.Play_Button->Click();
    EXPECT_EQ(player.Opens, 2);
    // The window applies its mute again when it opens the other file.
    EXPECT_TRUE(player.Mute());

    emit window.Mute_Button->Click();
    EXPECT_FALSE(player.Mute());
    EXPECT_FALSE(window.Sound_Button->isHidden());
    EXPECT_FALSE(window.AUDIO_JD->isHidden());
}

TEST_F(PreviewControlsWindowTest, EveryListChangeAndEditorStopsThePlayer) {
    AddClips(2);
    QDialog editor;
    TShellWindows windows;
    windows.TextEditor = &editor;
    window.SetWindows(windows);
    const QString extra = folder.filePath("extra.avi");
    QFile::copy(GeneratedClip("silent.avi"), extra);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* stop; // how the player is stopped
    } cases[] = {
        {"selection", [&] { QTest::mouseClick(window.VideoListView(), Qt::LeftButton, {}, QPoint(200, 10)); },
         "stop"},
        // The editor changes the layers the video thread draws: it waits for that thread to end.
        {"editor",
         [&] {
             // The bare dialog is accepted as soon as its loop runs, so the editor case returns at
             // once.
             QTimer::singleShot(0, &editor, &QDialog::accept);
             window.AddTextItem->trigger();
         },
         "stop wait"},
        // The encoder's hook shares the effect pass with the player's video thread.
        {"run", [&] { window.StartItem->trigger(); }, "stop wait"},
        {"adding", [&] { window.AddFiles({extra}); }, "stop"},
        {"removing", [&] { window.RemoveItem->trigger(); }, "stop"},
        {"clearing", [&] { window.ClearItem->trigger(); }, "stop"},
    };
    // Each case starts from playing and then reads the last stop call. "stop wait" is expected
    // where the player's video thread must end before the change goes on.
    for (const Case& c : cases) {
        emit window.Play_Button->Click();
        ASSERT_TRUE(ShowsPlaying()) << c.what;
        c.change();
        EXPECT_EQ(player.Calls->filter(QRegularExpression("^stop")).last(), c.stop) << c.what;
        // A video stream of -1 means nothing is playing any more.
        EXPECT_TRUE(player.PlayingStreams().Video == -1) << c.what;
        EXPECT_TRUE(window.Display_Panel->isHidden()) << c.what;
    }
}

TEST_F(PreviewControlsWindowTest, AddTextOpensTheTextEditorOnTheSelectedVideo) {
    AddClips(1);
    TShellState& state = window.State();
    // The editor is given the window's layers, editor state, frame bitmap and decoder, plus
    // lookups for the selected record and for whether the window is closing.
    TADD_TEXT_Form editor(
        TEditorSources{state.LayerList, state.Editor, state.FrameBitmap, window.Decoder(),
                       [&state] { return static_cast<const TList_item*>(state.SelectedItem()); },
                       [&state] { return state.Closing; }},
        ProgramFolder());
    TShellWindows windows;
    windows.TextEditor = &editor;
    window.SetWindows(windows);
    window.show();
    bool shown = false;
    bool mainHidden = false;
    // Inside the editor's loop: waits up to 10 seconds for its display picture, notes whether the
    // main window is hidden, adds one text layer and accepts.
    QTimer::singleShot(0, &editor, [&] {
        shown = QTest::qWaitFor([&] { return !editor.Display->Picture().isNull(); }, 10000);
        mainHidden = window.isHidden();
        editor.ADD_TEXT_BUTTON->Click();
        editor.accept();
    });
    window.AddTextItem->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mainHidden);
    // The main window is shown again once the editor closes.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(state.LayerList.size(), 1u); // closing keeps what was made
    EXPECT_EQ(state.Editor.VideoDuration, state.SelectedItem()->Duration);
}

TEST_F(PreviewControlsWindowTest, TeardownDetachesTheHandlersBeforeStopping) {
    // A second window, kept apart from the fixture's, so its teardown can be watched; engine.Made
    // becomes this window's player.
    auto second = std::make_unique<TForm1>(engine, ProgramFolder());
    second->AddFiles({GeneratedClip("silent.avi")});
    emit second->Play_Button->Click();
    // The call log is a shared pointer, so it outlives both the window and its player.
    const std::shared_ptr<QStringList> calls = engine.Made->Calls;
    ASSERT_EQ(calls->last(), "open");
    second.reset();
    // Takes the calls from the last "detach open" on: every handler is detached before the stop
    // that waits.
    const QStringList teardown = calls->mid(calls->lastIndexOf("detach open"));
    EXPECT_EQ(teardown,
              (QStringList{"detach open", "detach position", "detach state", "detach hook", "stop wait"}));
}

TEST_F(PreviewControlsWindowTest, SnapshotsAreNamedByVideoAndMomentAndFallBack) {
    AddClips(1);
    player.Picture = TFastBMP(64, 48);
    player.Picture.FillColor(0, 0, 255);
    emit window.Play_Button->Click();

    // Choosing the format stores it in the settings, where later snapshots read it.
    window.SnapBmpItem->trigger();
    EXPECT_EQ(Settings().Read(SettingKeys::Snap), "BMP");
    const QString shots = folder.filePath("shots");
    QDir().mkpath(shots);
    Settings().Write(SettingKeys::SnapDIR, shots);
    emit window.Snap_Button->Click();
    // The name joins the clip's base name, the fixed moment in parentheses and the format as the
    // extension.
    QImage saved(shots + "/clip0(2013-03-03 14.05.09).BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::red));

    // The stored folder is gone: the snapshot goes beside the program, here as JPEG.
    QDir(shots).removeRecursively();
    // JPEG is saved with the .JPG extension.
    window.SnapJpegItem->trigger();
    EXPECT_EQ(Settings().Read(SettingKeys::Snap), "JPEG");
    emit window.Snap_Button->Click();
    // With the stored folder gone, the file lands in the program folder.
    EXPECT_FALSE(QImage(folder.filePath("clip0(2013-03-03 14.05.09).JPG")).isNull());
    EXPECT_TRUE(prompts.Messages.isEmpty());

    // Nothing is shown: nothing is saved and nothing said.
    emit window.Stop_Button->Click();
    // After Stop no picture is shown, so Snap saves nothing.
    emit window.Snap_Button->Click();
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(PreviewControlsWindowTest, SnapshotShowsTheTipOrTheError) {
    AddClips(1);
    player.Picture = TFastBMP(8, 8);
    emit window.Play_Button->Click();
    QDialog tip;
    int tipsShown = 0;
    // Counts each time the tip closes.
    QObject::connect(&tip, &QDialog::finished, [&] { ++tipsShown; });
    TShellWindows windows;
    windows.SnapshotTip = &tip;
    window.SetWindows(windows);

    Settings().Write(SettingKeys::SnapTips, true);
    // Accepts the tip as soon as its loop runs.
    QTimer::singleShot(0, &tip, &QDialog::accept);
    emit window.Snap_Button->Click();
    EXPECT_EQ(tipsShown, 1);

    // A name that cannot be written: a folder in its place.
    const QString shot = folder.filePath("clip0(2013-03-03 14.05.09).JPG");
    // The earlier snapshot file is replaced by a folder of the same name, so saving there fails.
    ASSERT_TRUE(QFile::remove(shot));
    ASSERT_TRUE(QDir().mkpath(shot));
    emit window.Snap_Button->Click();
    EXPECT_EQ(prompts.Messages, QStringList{"Error, picture has not been saved."});
    // The failed save shows the error and not the tip.
    EXPECT_EQ(tipsShown, 1);
}

TEST_F(PreviewControlsWindowTest, SnapshotFolderMenuStoresAndOpensTheFolder) {
    const QString shots = QDir::toNativeSeparators(folder.filePath("shots"));
    QDir().mkpath(shots);
    Settings().Write(SettingKeys::SnapDIR, shots);
    // Cancelled: the folder the browser showed is stored.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QDir::tempPath());
        dialog->reject();
    });
    window.SnapFolderItem->trigger();
    EXPECT_EQ(QDir(Settings().Read(SettingKeys::SnapDIR)), QDir(QDir::tempPath()));

    // Opening the folder is recorded by the prompts as a URL.
    window.SnapOpenFolderItem->trigger();
    ASSERT_EQ(prompts.Opened.size(), 1);
    EXPECT_EQ(QDir(prompts.Opened[0].toLocalFile()), QDir(QDir::tempPath()));
}

TEST(DisplayPanelTest, PicturesAreFittedAndCentred) {
    using TLayout = TPlayerSurface::TLayout;
    struct Case {
        const char* what;
        QSize picture;
        TLayout layout;
        QRect expected;
    } cases[] = {
        {"4:3 fills the panel", {64, 48}, {}, {0, 0, 400, 300}},
        {"wide picture: bars above and below", {1280, 720}, {}, {0, 37, 400, 225}},
        {"portrait: bars left and right", {48, 64}, {}, {87, 0, 225, 300}},
        {"the layout's aspect wins over the picture's", {64, 48}, {16.0 / 9, 0, 0}, {0, 37, 400, 225}},
        {"a screen size is kept and centred", {64, 48}, {0, 100, 50}, {150, 125, 100, 50}},
        {"no picture", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Each picture is fitted into 400 by 300. For 1280 by 720 the width stays 400 and the
        // height is 400 × 720 / 1280 = 225, starting at (300 - 225) / 2 = 37. For 48 by 64 the
        // width is 225, placed at 87. A layout size of 100 by 50 is kept and centred at 150, 125.
        EXPECT_EQ(TDisplayPanel::PictureArea({400, 300}, c.picture, c.layout), c.expected) << c.what;
    }

    // Presented from another thread, shown after the main thread's repaint; cleared to nothing.
    TDisplayPanel panel;
    TFastBMP frame(4, 2, 4);
    frame.FillColor(0, 255, 0);
    // Presented on another thread, which is joined before the picture is read.
    std::thread([&] { panel.Present(frame, {}); }).join();
    EXPECT_EQ(panel.Picture().pixelColor(3, 1), QColor(Qt::green));
    panel.Clear();
    // Clear leaves a null picture.
    EXPECT_TRUE(panel.Picture().isNull());
}

} // namespace
