/*
 * Drives the splash fade's state machine by hand in place of its step and hold timers, and checks
 * the opacities each call returns. An untouched fade runs in, holds once and runs out to a close.
 * The Click test shows how a press during the fade-in jumps to full opacity and starts the hold,
 * how a second click starts the fade-out, and how clicks during the fade-out are ignored. The last
 * test checks the centring helpers' integer arithmetic.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/windows/SplashFade.h"
#include "widgets/WindowPlacement.h"

namespace {

// Steps the fade as the two timers would, returning the opacities set, until the window closes.
std::vector<int> RunUntouched(TSplashFade& fade, int& holds) {
    // Only actions with an opacity of 0 or more are kept; -1 marks a tick that changes nothing, as
    // the late click below returns.
    std::vector<int> opacities;
    holds = 0;
    // The guard caps the loop at 200 ticks, so a fade that never closes fails the size check
    // instead of hanging.
    for (int guard = 0; guard < 200; ++guard) {
        const TSplashFade::TAction action =
            fade.StepsRunning() ? fade.StepTick() : (++holds, fade.HoldTick());
        if (action.Opacity >= 0) {
            opacities.push_back(action.Opacity);
        }
        if (action.Close) {
            break;
        }
    }
    return opacities;
}

} // namespace

TEST(SplashFade, UntouchedFadesInHoldsAndFadesOut) {
    TSplashFade fade;
    fade.Start();
    int holds = 0;
    const std::vector<int> opacities = RunUntouched(fade, holds);
    // Eighteen fade-in opacities from 0 to 255, then twenty-six fade-out ones from 255 down to 5
    // by tens (255, 245, …, 5). The single hold tick adds none.
    ASSERT_EQ(opacities.size(), 18u + 26u);
    EXPECT_EQ(opacities[0], 0);
    EXPECT_EQ(opacities[17], 255);
    EXPECT_EQ(opacities[18], 255);
    EXPECT_EQ(opacities.back(), 5);
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(fade.StepsRunning());
}

TEST(SplashFade, ClickSkipsTheFadeInThenTheHoldButNotTheFadeOut) {
    TSplashFade fade;
    fade.Start();
    fade.StepTick();
    fade.StepTick();
    const TSplashFade::TAction press = fade.Click();
    EXPECT_EQ(press.Opacity, 255);
    EXPECT_TRUE(press.StopSteps);
    EXPECT_TRUE(press.StartHold);

    const TSplashFade::TAction release = fade.Click();
    EXPECT_TRUE(release.StartSteps);
    EXPECT_TRUE(fade.FadingOut());
    // The fade-out's first step repeats full opacity before it starts dropping by ten.
    EXPECT_EQ(fade.StepTick().Opacity, 255);
    EXPECT_EQ(fade.StepTick().Opacity, 245);

    const TSplashFade::TAction late = fade.Click();
    EXPECT_EQ(late.Opacity, -1);
    EXPECT_FALSE(late.StartHold || late.StartSteps || late.StopSteps || late.Close);
    EXPECT_EQ(fade.StepTick().Opacity, 235);
}

TEST(WindowPlacement, CentresWithTruncatingHalves) {
    // The screen's half minus the window's half: 683 - 210 = 473 and 384 - 80 = 304.
    EXPECT_EQ(CentredOnScreen(QRect(0, 0, 1366, 768), QSize(420, 160)), QPoint(473, 304));
    // Odd sizes truncate each half: 1025 / 2 = 512, 431 / 2 = 215, 769 / 2 = 384, 267 / 2 = 133.
    EXPECT_EQ(CentredOnScreen(QRect(0, 0, 1025, 769), QSize(431, 267)), QPoint(512 - 215, 384 - 133));
    EXPECT_EQ(CentredOver(QRect(100, 50, 640, 480), QSize(550, 356)),
              QPoint(100 + 320 - 275, 50 + 240 - 178));
}
