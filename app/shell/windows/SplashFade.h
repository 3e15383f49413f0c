// The splash window's fading: in by 15 from opacity 0 to 255 every 30 ms, a 2-second hold, out by
// 10 until the level turns negative, and a click that skips the fade in or the hold. The window
// owns the two timers and does what each call answers. Window-free; main thread only.
#pragma once

class TSplashFade {
public:
    static constexpr int StepInterval = 30;   // ms
    static constexpr int HoldInterval = 2000; // ms

    // What the window does after a call.
    struct TAction {
        int Opacity = -1; // 0 … 255 to set, -1 to leave as it is
        bool StartHold = false;
        bool StartSteps = false;
        bool StopSteps = false;
        bool Close = false;
    };

    // Level 0, fading in; the window then starts the step timer.
    void Start();
    TAction StepTick();
    TAction HoldTick();
    // A mouse button pressed or released on the picture.
    TAction Click();

    int Level() const { return level_; }
    bool FadingOut() const { return fadingOut_; }
    bool StepsRunning() const { return stepsRunning_; }
    bool HoldRunning() const { return holdRunning_; }

private:
    TAction BeginHold(TAction action);
    TAction EndHold();

    int level_ = 0;
    bool fadingOut_ = false;
    bool stepsRunning_ = false;
    bool holdRunning_ = false;
};
