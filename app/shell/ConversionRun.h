// The conversion run: one encoder task per listed video (or, with a recipients list, per video and
// recipient, each drawing its recipient's copy of the fields; a video's row in the list then shows
// its copies together: converting with the share of them done, done once the last is, failed when
// any failed), with a silent sound track for videos
// that have none, the watermarks drawn from the encoder's per-frame hook, the progress shown in
// the output dialog (through TRunView) and the tray, failures reported, and the after-done action
// at the end. No window of its own: the shell, the output dialog and the benchmark drive it alike.
//
// The encoder draws a copy of the layers and effects taken when the run starts (TRunWatermark),
// never the program's own, which the user may go on editing. The encoder's events never open a
// message box themselves: a box runs an event loop of its own, in which the next event (the end
// of the run) would be handled before the box is answered. What the events have to say is queued
// and shown, in order, once the event has been handled; the end of the run waits its turn.
//
// Main thread only, except the per-frame hook, which runs on the encoder's worker thread. The run
// borrows the encoder and the state (both owned by the main window) and must not outlive them.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include "media/MediaEngine.h"
#include "media/SilentTrack.h"
#include "output/OptionBuilder.h"
#include "output/RunView.h"
#include "pipeline/RecipientList.h"
#include "pipeline/RunPlan.h"
#include "pipeline/RunWatermark.h"
#include "pipeline/ShellState.h"
#include "settings/OptionPreferences.h"
#include "shell/RunProgress.h"

class TPowerControl;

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
    // The program's Data folder, where the old-film clip is; empty: no overlay film.
    QString DataFolder;
    // A listed video's run state changed (TList_item::RunState): the list shows it.
    std::function<void()> ListChanged;
};

class TConversionRun : public TRunCommands {
public:
    TConversionRun(TMediaEngine& engine, TFFEncoder& encoder, TShellState& state, TRunHooks hooks,
                   TEncoderCapabilities capabilities);
    ~TConversionRun() override;

    // The start of a run command: no failure counted yet.
    void BeginRun() {
        failedFiles_.clear();
        stoppedByUser_ = false;
    }
    int FailedJobs() const { return static_cast<int>(failedFiles_.size()); }
    // The videos of this run that could not be converted, in the order they failed.
    const std::vector<TFailedFile>& FailedFiles() const { return failedFiles_; }
    // True from the run button until the tasks have started or the start was given up.
    bool IsPreparing() const { return preparing_; }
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
    void FinishRun() override;
    bool IsWorking() const override { return encoder_.IsWorking(); }
    bool IsPaused() const override { return encoder_.IsPaused(); }
    void SendToTray() override;
    std::vector<int64_t> EstimatedOutputBytes(const TOutputChoices& choices) const override;

private:
    bool Prepare(TRunView& view);
    bool AddAllTasks(TRunView& view);
    std::optional<std::vector<TPlannedTask>> PlanTasks(TRunView& view);
    QString WriteSilentTrack(int index, const QString& seconds);
    bool AddJob(const TPlannedTask& task, const QString& silentTrack);
    bool Launch(TRunView& view);
    void ReleaseRun();

    void Progress(const TProgressInfo& info);
    void Terminate(const TTerminateInfo& info);
    void TaskFailed(const TTerminateInfo& info);
    void TaskCompleted(int task);
    void RunEnded();
    void CarryOutAfterDone(int action);

    // Runs `step` once the event being handled has returned, after every step queued before it.
    void Later(std::function<void()> step);
    void RunLaterSteps();
    void Restore();
    TOptionValues Options() const;

    // The listed record of `task`; nullptr when it has left the list since.
    TList_item* Record(int task);
    void MarkVideo(int task, TVideoRunState::TStage stage, int percent = -1, const QString& reason = {},
                   int64_t outputBytes = -1);
    // Every listed video in stage `from` goes to `to`.
    void MarkVideos(TVideoRunState::TStage from, TVideoRunState::TStage to);
    void ShowConvertedAfter(int task, double taskFraction);

    TMediaEngine& engine_;
    TFFEncoder& encoder_;
    TShellState& state_;
    TRunHooks hooks_;
    TEncoderCapabilities capabilities_;
    TSilentTrackWriter silentTrackWriter_;
    std::unique_ptr<QTemporaryDir> silentTracks_; // the run's silent tracks; removed with it
    std::unique_ptr<TRunWatermark> watermark_;    // what the encoder draws; freed after it stopped
    std::vector<QString> videos_;                 // the source of each task, by task index
    std::vector<const TList_item*> records_;      // the listed record of each task (compared only)
    std::vector<qint64> durations_;               // the length of each task's video; ≤ 0 unknown
    // With a recipients list each video has a task per recipient: the list, and for each task its
    // copy's number among its video's copies, their count, whom it is for and its field values.
    std::shared_ptr<const TRecipientList> recipients_;
    struct TCopy {
        int Index = 0;
        int Count = 1;
        QString Recipient; // "line 3 (A17)"; empty without a list
    };
    std::vector<TCopy> copies_;
    std::vector<std::shared_ptr<const TTextFieldValues>> fields_;
    TRunView* view_ = nullptr; // the dialog of the run in progress
    std::vector<TFailedFile> failedFiles_;
    bool preparing_ = false;          // the tasks are being added
    bool preparationStopped_ = false; // Stop() came while they were
    bool stoppedByUser_ = false;      // the run was stopped, not finished
    bool tellFinished_ = false;       // the finishing step says the run has finished
    int lastTotal_ = 0;
    std::deque<std::function<void()>> laterSteps_;
    bool laterPosted_ = false;  // RunLaterSteps is queued
    bool runningLater_ = false; // RunLaterSteps is running (a box it shows may be open)
    QObject laterContext_;      // what the queued call belongs to: it dies with the run
};
