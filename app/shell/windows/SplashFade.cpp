/*
 * Runs the splash fade as a small state machine. StepTick moves the level, and BeginHold and
 * EndHold switch between the step and hold phases. Each call returns a TAction telling the window
 * what opacity to set, which timers to start or stop, and whether to close.
 */
#include "shell/windows/SplashFade.h"

namespace {
constexpr int Opaque = 255;
constexpr int FadeInStep = 15;
constexpr int FadeOutStep = 10;
} // namespace

void TSplashFade::Start() {
    level_ = 0;
    fadingOut_ = false;
    stepsRunning_ = true;
    holdRunning_ = false;
}

TSplashFade::TAction TSplashFade::BeginHold(TAction action) {
    level_ = Opaque;
    stepsRunning_ = false;
    holdRunning_ = true;
    action.StopSteps = true;
    action.StartHold = true;
    return action;
}

TSplashFade::TAction TSplashFade::EndHold() {
    fadingOut_ = true;
    holdRunning_ = false;
    stepsRunning_ = true;
    TAction action;
    action.StartSteps = true;
    return action;
}

TSplashFade::TAction TSplashFade::StepTick() {
    // Fading in goes 0, 15, … 255 and then 270. The tick after the one that showed 255 starts the
    // hold instead of drawing.
    if (level_ > Opaque) {
        return BeginHold({});
    }
    TAction action;
    action.Opacity = level_;
    level_ += fadingOut_ ? -FadeOutStep : FadeInStep;
    // Fading out from 255 by 10 draws 255, 245, … 5. The step to −5 stops the steps and closes the
    // window.
    if (level_ < 0) {
        stepsRunning_ = false;
        action.StopSteps = true;
        action.Close = true;
    }
    return action;
}

TSplashFade::TAction TSplashFade::HoldTick() {
    return EndHold();
}

TSplashFade::TAction TSplashFade::Click() {
    if (stepsRunning_ && !fadingOut_) {
        TAction action;
        action.Opacity = Opaque;
        return BeginHold(action);
    }
    if (holdRunning_) {
        return EndHold();
    }
    return {};
}
