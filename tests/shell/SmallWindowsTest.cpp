/*
 * Exercises the program's small windows one at a time: the splash window's fade, driven tick by
 * tick; the about box's version and links; the snapshot tip's check box writing its setting; the
 * run tip's rounded shape, dragging and buttons; and the log window not keeping the application
 * alive. TPromptRecorder catches messages and opened addresses, so that no prompt blocks a test
 * and the links can be checked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PromptRecorder.h"
#include "settings/ProductInfo.h"
#include "shell/windows/AboutBox.h"
#include "shell/windows/LogWindow.h"
#include "shell/windows/RunTip.h"
#include "shell/windows/SnapshotTip.h"
#include "shell/windows/SplashWindow.h"
#include "widgets/ClickLabel.h"
#include "widgets/ZemButton.h"

TEST(SplashWindow, ClickDuringTheFadeInShowsItFullyAndStartsTheFadeOut) {
    TLOGO_FLASH splash;
    splash.show();
    splash.StepTimerTick();
    splash.StepTimerTick();
    // After two ticks of the fade-in, the level is 15 of 255.
    EXPECT_NEAR(splash.windowOpacity(), 15 / 255.0, 0.01);
    // The click jumps to full opacity and switches the fade to fading out.
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
    EXPECT_TRUE(splash.Fade().FadingOut());
    for (int tick = 0; tick < 25; ++tick) { // 255, 245, … 15
        splash.StepTimerTick();
    }
    // After 25 ticks the level is down to 15 and still not negative, so the window is still shown.
    EXPECT_TRUE(splash.isVisible());
    splash.StepTimerTick(); // 5, and the level turns negative
    EXPECT_FALSE(splash.isVisible());
    // No override cursor is left set once the splash has closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(AboutBox, ShowsTheVersionAndOpensTheAddresses) {
    TPromptRecorder prompts;
    TABOUT_Form about;
    EXPECT_EQ(about.ver->text(), "3.1");
    EXPECT_EQ(about.ver->text(), ProductInfo::Version());
    // Without a web site both links are hidden, so there is nothing to click and the test ends
    // here.
    if (!ProductInfo::HasWebSite()) {
        EXPECT_TRUE(about.SupportLink->isHidden());
        EXPECT_TRUE(about.HomeLink->isHidden());
        return;
    }
    QTest::mouseClick(about.SupportLink, Qt::LeftButton);
    QTest::mouseClick(about.HomeLink, Qt::LeftButton);
    // Addresses are recorded in click order: the support mail first, then the home page.
    ASSERT_EQ(prompts.Opened.size(), 2);
    EXPECT_EQ(prompts.Opened[0], QUrl("mailto:" + ProductInfo::SupportMail()));
    EXPECT_EQ(prompts.Opened[1], QUrl(ProductInfo::HomePage()));
}

TEST(SnapshotTip, CheckBoxWritesSnapTipsAtEveryClick) {
    QTemporaryDir dir;
    // The store reads the same folder as the tip, so each click's write can be read straight back.
    const TSettingsStore store(dir.path() + QDir::separator());
    TForm17 tip(nullptr, store.ProgramFolder());
    EXPECT_TRUE(tip.CheckBox1->isChecked());
    tip.CheckBox1->click();
    EXPECT_FALSE(store.Read(SettingKeys::SnapTips));
    tip.CheckBox1->click();
    EXPECT_TRUE(store.Read(SettingKeys::SnapTips));
}

TEST(RunTip, RoundedDraggableAndSkipCloses) {
    TPromptRecorder prompts;
    TForm_run_tip tip;
    EXPECT_EQ(tip.size(), QSize(550, 356));
    // The corner pixel (0,0) falls outside the rounded mask, while (4,4) and the middle of the
    // right edge (549,178) are inside it.
    EXPECT_FALSE(tip.mask().contains(QPoint(0, 0))); // rounded corner
    EXPECT_TRUE(tip.mask().contains(QPoint(4, 4)));
    EXPECT_TRUE(tip.mask().contains(QPoint(549, 178)));

    tip.show();
    const QPoint start = tip.pos();
    QTest::mousePress(&tip, Qt::LeftButton, {}, QPoint(20, 20));
    // The move is sent directly so that it carries the left button as held; pressing at (20,20)
    // and moving to (50,30) should move the window by (30,10).
    QMouseEvent drag(QEvent::MouseMove, QPointF(50, 30), tip.mapToGlobal(QPointF(50, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&tip, &drag);
    QTest::mouseRelease(&tip, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(tip.pos(), start + QPoint(30, 10));

    // The follow button is hidden exactly when there is no social page.
    EXPECT_EQ(tip.Follow_Button->isHidden(), ProductInfo::SocialPage().isEmpty());
    if (!ProductInfo::SocialPage().isEmpty()) {
        QTest::mouseClick(tip.Follow_Button, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(prompts.Opened.size(), 1);
        EXPECT_EQ(prompts.Opened[0], QUrl(ProductInfo::SocialPage()));
    }
    QTest::mouseClick(tip.Skip_Button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.result(), QDialog::Accepted);
}

// The log window is left open after a run; closing the main window must still end the program.
TEST(LogWindow, LeftOpenItDoesNotKeepTheProgramRunning) {
    QWidget main;
    TForm_log log;
    main.show();
    log.show();
    bool keptRunning = false;
    // Closes the main window on the first turn of the event loop.
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    // Reached only when the program went on running: the log is closed as well so the test ends.
    QTimer::singleShot(10000, &log, [&] {
        keptRunning = true;
        log.close();
    });
    // exec returns only once the application quits; if the open log kept it running, the 10-second
    // timer sets keptRunning and closes the log.
    QApplication::exec();
    EXPECT_FALSE(keptRunning);
}
