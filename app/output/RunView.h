// The seam between the output dialog and the conversion run. The dialog ("Output Process") holds
// the choices, shows the progress and asks for confirmations; the run (in the shell) turns the
// listed videos into encoder tasks, follows the encoder's events and carries out the end of the
// run. Neither includes the other: the dialog implements TRunView and calls TRunCommands, which the
// run implements. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "output/OutputChoices.h"

// What the run asks of the dialog.
class TRunView {
public:
    virtual ~TRunView() = default;

    // The choices as the user left them (format, the eleven settings, destination). The option
    // builder may complete the folder box's text (its trailing separator).
    virtual TOutputChoices& Choices() = 0;

    // The tasks are being prepared (true) or the preparation was given up (false). While they
    // are, the run button and the settings are disabled: a second start would add every task
    // again.
    virtual void ShowPreparing(bool /*preparing*/) {}
    // The tasks have started: settings locked, back button enabled, pause shown, clock running.
    virtual void ShowRunning() = 0;
    // The clip label, e.g. "Current Clip [2/3]: /home/../clip.avi".
    virtual void ShowClip(const QString& text) = 0;
    // Both bars, 0 … 100 each; a negative value shows that bar as busy without a percentage (the
    // length of the video is unknown).
    virtual void ShowProgress(int currentPercent, int totalPercent) = 0;
    // The share (0 … 1) of the list's playing time converted so far, from which the remaining
    // time is estimated; negative while it cannot be told.
    virtual void ShowConverted(double /*share*/) {}
    // The run ended: the dialog shows it has (bars full, run button back, pause and back
    // disabled) and closes itself shortly after, through the run's FinishRun (the finishing step).
    virtual void Finish() = 0;
    // The tray paused or resumed the run: the dialog shows its run or pause button and stops or
    // restarts its clock as its own buttons would.
    virtual void ShowPaused(bool /*paused*/) {}
    // The clock's texts ("00:01:05"), for the tray's hint; empty when the dialog keeps none.
    virtual QString ElapsedTimeText() const { return {}; }
    virtual QString RemainingTimeText() const { return {}; }

    // The recipients list (CSV) the run makes a copy of every video for; empty: none.
    virtual QString RecipientsFile() const { return {}; }

    // Set when a task failed or the user stopped the run; the after-done action is then skipped.
    virtual bool RunAborted() const = 0;
    virtual void SetRunAborted() = 0;
};

// What the dialog asks of the run.
class TRunCommands {
public:
    virtual ~TRunCommands() = default;

    // The run button while nothing runs: build and start one task per listed video (and recipient). The run
    // reports a missing output folder and other refusals itself and leaves the dialog editable.
    virtual void StartTasks(TRunView& view) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops the encoder and returns once it has stopped. Called while the tasks are being
    // prepared, it gives the preparation up: nothing starts.
    virtual void Stop() = 0;
    // The finishing step, just before the dialog closes at the end of a run: the encoder is
    // stopped and the run says it has finished when that is what the user is to be told.
    virtual void FinishRun() { Stop(); }
    virtual bool IsWorking() const = 0;
    virtual bool IsPaused() const = 0;
    // The back button: the whole program goes to the tray.
    virtual void SendToTray() = 0;
    // The expected size in bytes of each listed video's output with `choices` (-1: unknown), shown
    // before the run starts; empty when the run cannot tell.
    virtual std::vector<int64_t> EstimatedOutputBytes(const TOutputChoices& /*choices*/) const { return {}; }
};
