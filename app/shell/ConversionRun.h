// The conversion run: one encoder task per listed video, with a silent sound track for videos
// that have none, the watermarks drawn from the encoder's per-frame hook, the progress shown in
// the output dialog (through TRunView) and the tray, failures reported, and the after-done action
// at the end. No window of its own: the shell, the output dialog and the benchmark drive it alike.
//
// Main thread only, except the per-frame hook, which runs on the encoder's worker thread. The run
// borrows the encoder and the state (both owned by the main window) and must not outlive them.
#pragma once

#include <functional>
#include <memory>

#include <QStringList>
#include <QTemporaryDir>

#include "media/MediaEngine.h"
#include "media/SilentTrack.h"
#include "output/OptionBuilder.h"
#include "output/RunView.h"
#include "settings/OptionPreferences.h"
#include "shell/ShellState.h"

class TPowerControl;
struct TPlannedTask;
struct TRunProgress;

// What the run asks of the rest of the program. Unset functions are skipped (a run without a
// tray, or without a program to close).
struct TRunHooks {
    // The options dialog's live values: after-done action, priority, completion sound.
    std::function<TOptionValues()> Options;
    // The stored output folder (OutputDIR), opened when there is no output to select.
    std::function<QString()> OutputFolder;
    // Plays the completion sound asynchronously.
    std::function<void(const QString& soundFile)> PlaySound;
    // The tray icon (0 … 10) and its hint.
    std::function<void(int index, const QString& hint)> ShowTray;
    std::function<void()> SendToTray;
    std::function<void()> RestoreFromTray;
    // Ends the program once the current event has been handled.
    std::function<void()> CloseProgram;
    // Restart and shut down; borrowed, nullptr when the computer may not be powered off.
    TPowerControl* Power = nullptr;
};

class TConversionRun : public TRunCommands {
public:
    TConversionRun(TMediaEngine& engine, TFFEncoder& encoder, TShellState& state, TRunHooks hooks,
                   TEncoderCapabilities capabilities);
    ~TConversionRun() override;

    // The start of a run command: no failure counted yet.
    void BeginRun() {
        failedJobs_ = 0;
        failedFiles_.clear();
        stoppedByUser_ = false;
    }
    int FailedJobs() const { return failedJobs_; }
    // The log lines of this run's failed tasks (FailedFileLine), in the order they ended.
    const QStringList& FailedFiles() const { return failedFiles_; }
    // Shows the last output selected in the file manager, or the output folder when there is none.
    void OpenDestinationFolder();
    // Pause or resume asked from outside the dialog (the tray): the dialog is told, so its buttons
    // and clock follow.
    void PauseFromTray(bool pause);
    // The silent tracks of the run in progress; empty when none is being kept.
    QString SilentTrackFolder() const { return silentTracks_ ? silentTracks_->path() : QString(); }

    void StartTasks(TRunView& view) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool IsWorking() const override { return encoder_.IsWorking(); }
    bool IsPaused() const override { return encoder_.IsPaused(); }
    void SendToTray() override;

private:
    bool AddAllTasks(TRunView& view);
    QString WriteSilentTrack(int index, const QString& seconds);
    bool AddJob(const TPlannedTask& task, const QString& silentTrack);
    void EndPreparation();

    void Progress(const TProgressInfo& info);
    void Terminate(const TTerminateInfo& info);
    void ReportFailure(const TTerminateInfo& info);
    void TaskCompleted(int task);
    void RunEnded();
    void CarryOutAfterDone(int action);
    void TellFinished();

    void Restore();
    TOptionValues Options() const;

    TFFEncoder& encoder_;
    TShellState& state_;
    TRunHooks hooks_;
    TEncoderCapabilities capabilities_;
    TSilentTrackWriter silentTrackWriter_;
    std::unique_ptr<QTemporaryDir> silentTracks_; // the run's silent tracks; removed with it
    TRunView* view_ = nullptr;                    // the dialog of the run in progress
    int failedJobs_ = 0;
    QStringList failedFiles_;
    bool stoppedByUser_ = false; // the run was stopped, not finished
    int lastTotal_ = 0;
};
