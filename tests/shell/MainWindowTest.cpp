// The main window's video list on the offscreen platform: enabling, selection, popup, wheel,
// "More..." and "Video Info".
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "widgets/ZemButton.h"
#include "shell/MainWindow.h"
#include "shell/VideoInfoDialog.h"
#include "shell/VideoListView.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : window(LoadedEngine(), folder.path() + "/"), info(window.State(), window.Decoder()) {
        TShellWindows windows;
        windows.Info = &info;
        window.SetWindows(windows);
    }

    // `count` distinct copies of a clip in the test's folder.
    QStringList Clips(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << QDir::toNativeSeparators(folder.filePath(QStringLiteral("clip%1.avi").arg(i)));
            QFile::copy(GeneratedClip("silent.avi"), paths.last());
        }
        return paths;
    }

    bool VideoCommandsEnabled() const {
        return window.RemoveItem->isEnabled() && window.ClearItem->isEnabled() &&
               window.FileInfoItem->isEnabled() && window.StartItem->isEnabled() &&
               window.AddTextItem->isEnabled() && window.AddShapeItem->isEnabled() &&
               window.Remove_Button->isEnabled() && window.Clear_Button->isEnabled() &&
               window.Effect_Button->isEnabled() && window.Image_Button->isEnabled() &&
               window.RUN_Button->isEnabled();
    }
    bool VideoCommandsDisabled() const {
        return !window.RemoveItem->isEnabled() && !window.ClearItem->isEnabled() &&
               !window.FileInfoItem->isEnabled() && !window.StartItem->isEnabled() &&
               !window.AddImageItem->isEnabled() && !window.Remove_Button->isEnabled() &&
               !window.Clear_Button->isEnabled() && !window.Effect_Button->isEnabled() &&
               !window.Text_Button->isEnabled() && !window.RUN_Button->isEnabled();
    }

    void ClickRow(Qt::MouseButton button, int y) {
        QTest::mousePress(window.VideoListView(), button, {}, QPoint(200, y));
        QTest::mouseRelease(window.VideoListView(), button, {}, QPoint(200, y));
    }

    TPromptRecorder prompts;
    QTemporaryDir folder;
    TForm1 window;
    TINFO_form info;
};

TEST_F(MainWindowTest, AddRemoveAndClearSwitchTheVideoCommands) {
    EXPECT_TRUE(VideoCommandsDisabled());
    EXPECT_TRUE(window.AddFilesItem->isEnabled());
    EXPECT_TRUE(window.AddFolderItem->isEnabled());
    EXPECT_TRUE(window.OptionItem->isEnabled());
    EXPECT_FALSE(window.Play_Button->isEnabled());
    EXPECT_TRUE(window.Pause_Button->isHidden());

    // Everything rejected into an empty list: nothing is enabled.
    window.AddFiles({folder.filePath("missing.avi")});
    EXPECT_TRUE(VideoCommandsDisabled());
    EXPECT_EQ(prompts.Messages.size(), 1);

    window.AddFiles(Clips(1));
    EXPECT_TRUE(VideoCommandsEnabled());
    EXPECT_TRUE(window.Play_Button->isEnabled());
    EXPECT_FALSE(window.Stop_Button->isEnabled());
    window.RemoveItem->trigger();
    EXPECT_TRUE(window.State().VideoList.empty());
    EXPECT_TRUE(VideoCommandsDisabled());
    EXPECT_FALSE(window.Play_Button->isEnabled());

    window.AddFiles(Clips(2));
    EXPECT_EQ(window.State().SelectedVideo, 1);
    window.RemoveItem->trigger();
    EXPECT_EQ(window.State().SelectedVideo, 0);
    EXPECT_TRUE(VideoCommandsEnabled());
    window.ClearItem->trigger();
    EXPECT_EQ(window.State().SelectedVideo, -1);
    EXPECT_TRUE(VideoCommandsDisabled());
    EXPECT_FALSE(window.Play_Button->isHidden());
}

TEST_F(MainWindowTest, ClicksSelectRowsAndTheRightButtonOpensThePopup) {
    ClickRow(Qt::RightButton, 10);
    EXPECT_FALSE(window.ListPopup->isVisible()); // no record under the mouse

    window.AddFiles(Clips(3));
    ClickRow(Qt::LeftButton, 81 + 40);
    EXPECT_EQ(window.State().SelectedVideo, 1);
    EXPECT_TRUE(window.State().VideoList[1]->Selected);
    EXPECT_FALSE(window.State().VideoList[2]->Selected);

    ClickRow(Qt::LeftButton, 3 * 81 + 10); // below the last record: no change
    EXPECT_EQ(window.State().SelectedVideo, 1);

    ClickRow(Qt::RightButton, 10);
    EXPECT_EQ(window.State().SelectedVideo, 0);
    ASSERT_TRUE(window.ListPopup->isVisible());
    EXPECT_TRUE(window.PopupPreview->isEnabled());
    EXPECT_TRUE(window.PopupAddText->isEnabled());
    EXPECT_TRUE(window.PopupConvert->isEnabled());
    window.ListPopup->hide();

    window.Text_Button->setEnabled(false);
    window.RUN_Button->setEnabled(false);
    window.Play_Button->hide();
    ClickRow(Qt::RightButton, 10);
    EXPECT_FALSE(window.PopupPreview->isEnabled());
    EXPECT_FALSE(window.PopupAddText->isEnabled());
    EXPECT_TRUE(window.PopupAddImage->isEnabled());
    EXPECT_FALSE(window.PopupConvert->isEnabled());
    window.ListPopup->hide();
}

TEST_F(MainWindowTest, TheWheelScrollsTheListByThirtyPixels) {
    window.AddFiles(Clips(6));
    QScrollBar* scrollBox = window.VideoListView()->ScrollBox();
    EXPECT_FALSE(scrollBox->isHidden());
    scrollBox->setValue(0);
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(500, 200), window.mapToGlobal(QPointF(500, 200)), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.centralWidget(), &wheel);
    };
    turn(-120);
    EXPECT_EQ(scrollBox->value(), 30);
    turn(-240);
    EXPECT_EQ(scrollBox->value(), 60);
    turn(120);
    EXPECT_EQ(scrollBox->value(), 30);

    window.ClearItem->trigger();
    EXPECT_TRUE(scrollBox->isHidden());
}

TEST_F(MainWindowTest, MoreLinkShowsVideoInfoAndAGoneFileShowsNothing) {
    const QString clip = GeneratedClip("video_audio.mp4");
    window.AddFiles({clip});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(window.VideoListView(), QPoint(370, 63));
    EXPECT_EQ(window.VideoListView()->cursor().shape(), Qt::PointingHandCursor);
    QStringList shown;
    QTimer::singleShot(0, &info, [&] {
        for (int i = 0; i < TINFO_form::kBoxCount; ++i) {
            shown << info.Box(i)->text();
        }
        info.accept();
    });
    QTest::mouseRelease(window.VideoListView(), Qt::LeftButton, {}, QPoint(370, 63));
    ASSERT_EQ(shown.size(), TINFO_form::kBoxCount);
    EXPECT_EQ(shown[0], "video_audio.mp4");
    EXPECT_EQ(shown[1], "00:00:01.00");
    EXPECT_EQ(shown[5], "mpeg4");
    EXPECT_EQ(shown[6], "64 X 48 pixels");
    EXPECT_EQ(shown[7], "25 fps");
    EXPECT_EQ(shown[9].endsWith(" kbps"), true);
    EXPECT_EQ(shown[10], "44100 Hz");
    EXPECT_EQ(shown[11], "2");

    // The file is gone: nothing opens, nothing is said.
    const QString copy = Clips(1).first();
    window.AddFiles({copy});
    QFile::remove(copy);
    bool opened = false;
    QTimer::singleShot(0, &info, [&] {
        opened = info.isVisible();
        info.reject();
    });
    window.FileInfoItem->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(MainWindowTest, NothingIsPaintedOnceClosing) {
    window.AddFiles(Clips(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.VideoListView()->repaint();
    const QImage before = window.VideoListView()->LastPicture();
    EXPECT_FALSE(before.isNull());
    window.close();
    EXPECT_TRUE(window.State().Closing);
    window.show();
    window.State().VideoList.clear();
    window.VideoListView()->repaint();
    EXPECT_EQ(window.VideoListView()->LastPicture(), before);
}

} // namespace
