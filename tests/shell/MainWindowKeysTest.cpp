// The main window's and "Video Info"'s keys on the offscreen platform, pressed as the window system
// delivers them: to the focused control of the active window, shortcuts first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "PowerRecorder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "shell/MainWindow.h"
#include "shell/VideoInfoDialog.h"
#include "shell/VideoListView.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWaitMs = 20'000; // generous: two cores shared by parallel builds

class MainWindowKeysTest : public ::testing::Test {
protected:
    MainWindowKeysTest()
        : window(LoadedEngine(), folder.path() + "/", std::make_unique<TPowerRecorder>()),
          info(window.State(), window.Decoder()) {
        TShellWindows windows;
        windows.Info = &info;
        window.SetWindows(windows);
        window.ChooseProjectFile = [this](bool save) {
            asked << save;
            return answer;
        };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QString Copy(const char* clip, const QString& name) {
        const QString path = folder.filePath(name);
        QFile::copy(GeneratedClip(clip), path);
        return path;
    }

    // A key as the focused control of the window gets it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    bool Playing() const { return window.Play_Button->isHidden() && !window.Pause_Button->isHidden(); }

    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window;
    TINFO_form info;
    QList<bool> asked; // what the project file questions were: true to save
    QString answer;    // what they are answered
};

TEST_F(MainWindowKeysTest, DeleteOnTheListRemovesTheSelectedVideo) {
    const QStringList clips = {Copy("silent.avi", "a.avi"), Copy("silent.avi", "b.avi"),
                               Copy("silent.avi", "c.avi")};
    window.AddFiles(clips);
    QTest::mouseClick(window.VideoListView(), Qt::LeftButton, {}, QPoint(200, 81 + 40)); // the second
    ASSERT_EQ(window.State().SelectedVideo, 1);
    ASSERT_TRUE(window.VideoListView()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == window.VideoListView());
    Press(Qt::Key_Delete);
    ASSERT_EQ(window.State().VideoList.size(), 2u);
    EXPECT_EQ(window.State().VideoList[0]->FileName, clips[0]);
    EXPECT_EQ(window.State().VideoList[1]->FileName, clips[2]);
}

TEST_F(MainWindowKeysTest, SpacePlaysAndPausesThePreview) {
    window.AddFiles({Copy("long.mp4", "long.mp4")});
    window.VideoListView()->setFocus();
    Press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Playing(); }, kWaitMs));
    Press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Play_Button->isHidden(); }, kWaitMs));
    EXPECT_TRUE(window.Pause_Button->isHidden());
    EXPECT_TRUE(window.Stop_Button->isEnabled()) << "paused, not stopped";
}

// The menu items' keys, one after another: each step presses its key with `answer` ready for the
// project file question and checks what the item did.
TEST_F(MainWindowKeysTest, MenuKeysReachTheirItems) {
    const QString first = folder.filePath("first.lumetra");
    const QString second = folder.filePath("second.lumetra");
    struct Step {
        const char* What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QString Answer;
        QList<bool> Asked;
        QString Writes; // removed before the step, there after it
    } steps[] = {
        {"Ctrl+S without a project file asks for one", Qt::Key_S, Qt::ControlModifier, first, {true}, first},
        {"Ctrl+S again saves to it without asking", Qt::Key_S, Qt::ControlModifier, {}, {}, first},
        {"Ctrl+Shift+S always asks",
         Qt::Key_S,
         Qt::ControlModifier | Qt::ShiftModifier,
         second,
         {true},
         second},
        {"Ctrl+S then saves to the new file", Qt::Key_S, Qt::ControlModifier, {}, {}, second},
        {"Ctrl+O asks for a project to open", Qt::Key_O, Qt::ControlModifier, first, {false}, {}},
        {"Ctrl+S saves to the project opened", Qt::Key_S, Qt::ControlModifier, {}, {}, first},
    };
    window.VideoListView()->setFocus();
    for (const Step& step : steps) {
        if (!step.Writes.isEmpty()) {
            QFile::remove(step.Writes);
        }
        asked.clear();
        answer = step.Answer;
        Press(step.Key, step.Modifiers);
        EXPECT_EQ(asked, step.Asked) << step.What;
        if (!step.Writes.isEmpty()) {
            EXPECT_TRUE(QFile::exists(step.Writes)) << step.What;
        }
    }
    EXPECT_TRUE(prompts.Messages.isEmpty()) << prompts.Messages.join('\n').toStdString();

    Press(Qt::Key_F1);
    ASSERT_EQ(prompts.Opened.size(), 1);
    EXPECT_TRUE(prompts.Opened[0].toLocalFile().endsWith("/Help.html"));

    // The menus' Alt letters open them; their texts stay as they were.
    Press(Qt::Key_E, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Edit");
    EXPECT_TRUE(menu->actions().contains(window.RemoveItem));
    menu->hide();

    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
}

// Return and Enter press "Video Info"'s OK button; Escape closes it as any dialog.
TEST_F(MainWindowKeysTest, ReturnAndEscapeCloseVideoInfo) {
    window.AddFiles({Copy("video_audio.mp4", "clip.mp4")});
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Result;
    } presses[] = {{Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
                   {Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted},
                   {Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected}};
    for (const auto& press : presses) {
        bool closedByKey = false;
        QTimer::singleShot(0, &info, [&] {
            QWidget* focus = info.focusWidget() != nullptr ? info.focusWidget() : &info;
            QTest::keyClick(focus, press.Key, press.Modifiers);
            closedByKey = !info.isVisible();
            if (!closedByKey) {
                info.done(-1); // never left open when the key did nothing
            }
        });
        window.FileInfoItem->trigger();
        EXPECT_TRUE(closedByKey) << press.Key;
        EXPECT_EQ(info.result(), closedByKey ? press.Result : -1) << press.Key;
    }
}

} // namespace
