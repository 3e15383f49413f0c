#include "shell/ConversionRun.h"

#include <map>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include "core/ThreadCheck.h"
#include "output/OptionBuilder.h"
#include "output/RunClock.h"
#include "output/SizeEstimate.h"
#include "pipeline/FrameHook.h"
#include "pipeline/PersonalCopy.h"
#include "pipeline/RunPlan.h"
#include "platform/PowerControl.h"
#include "platform/UserPrompts.h"

namespace {

const QString kTips = QStringLiteral("Tips");
const QString kAppTitle = QStringLiteral("Norvane Lumetra");

void Tell(const QString& text, const QString& caption = kAppTitle,
          TPromptIcon icon = TPromptIcon::Information) {
    Prompts().ShowMessage(nullptr, text, caption, icon);
}

} // namespace

TConversionRun::TConversionRun(TMediaEngine& engine, TFFEncoder& encoder, TShellState& state, TRunHooks hooks,
                               TEncoderCapabilities capabilities)
    : engine_(engine), encoder_(encoder), state_(state), hooks_(std::move(hooks)),
      capabilities_(std::move(capabilities)), silentTrackWriter_(engine) {
    encoder_.SetOnProgress([this](const TProgressInfo& info) { Progress(info); });
    encoder_.SetOnTerminate([this](const TTerminateInfo& info) { Terminate(info); });
}

TConversionRun::~TConversionRun() {
    encoder_.SetOnProgress(nullptr);
    encoder_.SetOnTerminate(nullptr);
    encoder_.SetOnVideoInputHook(nullptr);
    encoder_.Stop();
}

TOptionValues TConversionRun::Options() const {
    return hooks_.Options ? hooks_.Options() : TOptionValues{};
}

// --- starting ------------------------------------------------------------------------------------

void TConversionRun::StartTasks(TRunView& view) {
    RequireMainThread("TConversionRun::StartTasks");
    // Preparing spins the event loop (the silent tracks, the dialog's repaints), so the run
    // button could otherwise start a second preparation inside the first.
    if (preparing_ || encoder_.IsWorking()) {
        return;
    }
    const TOutputChoices& choices = view.Choices();
    if (choices.ToNewFolder && !QDir(choices.OutputFolder).exists()) {
        Tell(QStringLiteral("Can not find the output folder, please reselect an output folder."), kTips);
        return;
    }
    preparing_ = true;
    preparationStopped_ = false;
    view.ShowPreparing(true);
    // Nothing ran: neither the bar the preparation filled nor the list may say otherwise.
    const auto giveUp = [this, &view] {
        preparing_ = false;
        view_ = nullptr;
        ReleaseRun();
        MarkVideos(TVideoRunState::Waiting, TVideoRunState::NotRun);
        view.ShowProgress(0, 0);
        view.ShowConverted(0);
        view.ShowPreparing(false);
    };
    bool started = false;
    try {
        started = Prepare(view) && Launch(view);
    } catch (...) {
        giveUp(); // the general error box follows; the dialog stays usable
        throw;
    }
    if (!started) {
        giveUp();
        return;
    }
    preparing_ = false;
    view.ShowRunning();
}

TList_item* TConversionRun::Record(int task) {
    if (task < 0 || task >= static_cast<int>(records_.size())) {
        return nullptr;
    }
    for (const std::unique_ptr<TList_item>& item : state_.VideoList) {
        if (item.get() == records_[task]) {
            return item.get();
        }
    }
    return nullptr;
}

// A video with copies for several recipients shows them as one: the share of its copies done
// while they convert, done once its last copy is, and failed from the first that failed on.
void TConversionRun::MarkVideo(int task, TVideoRunState::TStage stage, int percent, const QString& reason,
                               int64_t outputBytes) {
    TList_item* record = Record(task);
    if (record == nullptr) {
        return;
    }
    const TCopy copy = task < static_cast<int>(copies_.size()) ? copies_[task] : TCopy{};
    if (record->RunState.Stage == TVideoRunState::Failed && copy.Index > 0 &&
        stage != TVideoRunState::Failed) {
        return;
    }
    if (copy.Count > 1) {
        if (stage == TVideoRunState::Converting && percent >= 0) {
            percent = (copy.Index * 100 + percent) / copy.Count;
        } else if (stage == TVideoRunState::Done && copy.Index + 1 < copy.Count) {
            stage = TVideoRunState::Converting;
            percent = (copy.Index + 1) * 100 / copy.Count;
        } else if (stage == TVideoRunState::Waiting && copy.Index > 0) {
            return;
        }
    }
    // The size shown once done is that of all the video's copies: each copy done adds its own.
    const int64_t earlierCopies = copy.Index > 0 ? record->RunState.OutputBytes : -1;
    const int64_t bytes = outputBytes < 0 ? earlierCopies : std::max<int64_t>(0, earlierCopies) + outputBytes;
    record->RunState = {stage, percent, reason, bytes};
    if (hooks_.ListChanged) {
        hooks_.ListChanged();
    }
}

std::vector<int64_t> TConversionRun::EstimatedOutputBytes(const TOutputChoices& choices) const {
    const bool hooked = NeedsVideoHook(state_.LayerList, state_.EffectSettings);
    std::vector<int64_t> bytes;
    for (const std::unique_ptr<TList_item>& item : state_.VideoList) {
        bytes.push_back(::EstimatedOutputBytes(choices, *item, hooked, capabilities_));
    }
    return bytes;
}

void TConversionRun::MarkVideos(TVideoRunState::TStage from, TVideoRunState::TStage to) {
    for (const std::unique_ptr<TList_item>& item : state_.VideoList) {
        if (item->RunState.Stage == from) {
            item->RunState = {to, -1, {}};
        }
    }
    if (hooks_.ListChanged) {
        hooks_.ListChanged();
    }
}

void TConversionRun::ShowConvertedAfter(int task, double taskFraction) {
    if (view_ != nullptr) {
        view_->ShowConverted(ConvertedShare(durations_, task, taskFraction));
    }
}

bool TConversionRun::Prepare(TRunView& view) {
    view_ = &view;
    lastTotal_ = 0;
    view.ShowProgress(0, 0);
    view.ShowConverted(0);
    // A new run: what the last one did with each video no longer shows.
    for (const std::unique_ptr<TList_item>& item : state_.VideoList) {
        item->RunState = {};
    }
    encoder_.SetThreadPriority(Options().Priority);
    QString error;
    watermark_ = CopyForRun(state_.LayerList, state_.EffectSettings, engine_, hooks_.DataFolder, &error);
    if (watermark_ == nullptr) {
        Tell(QStringLiteral("Cannot do Run, error: ") + error);
        return false;
    }
    return AddAllTasks(view);
}

// The run's tasks, with the recipients list read again now (it may have changed since it was
// chosen); std::nullopt once the user has been told why there are none.
std::optional<std::vector<TPlannedTask>> TConversionRun::PlanTasks(TRunView& view) {
    recipients_.reset();
    QString error;
    const QString listFile = view.RecipientsFile();
    if (!listFile.isEmpty()) {
        auto list = std::make_shared<TRecipientList>();
        if (!ReadRecipients(listFile, list.get(), &error)) {
            Tell(QStringLiteral("Cannot do Run, error: ") + error);
            return std::nullopt;
        }
        recipients_ = std::move(list);
    }
    std::optional<std::vector<TPlannedTask>> tasks =
        PlanPersonalRun(watermark_->Layers, watermark_->Effects, state_.VideoList, {recipients_, QString()},
                        QDateTime::currentDateTime(), view.Choices(), capabilities_, 0, &error);
    if (!tasks) {
        Tell(QStringLiteral("Cannot do Run, error: ") + error);
    }
    return tasks;
}

bool TConversionRun::AddAllTasks(TRunView& view) {
    silentTracks_ = std::make_unique<QTemporaryDir>();
    videos_.clear();
    records_.clear();
    durations_.clear();
    copies_.clear();
    fields_.clear();
    const std::optional<std::vector<TPlannedTask>> planned = PlanTasks(view);
    if (!planned) {
        return false;
    }
    const std::vector<TPlannedTask>& tasks = *planned;
    const int count = static_cast<int>(tasks.size());
    const int copiesPerVideo = recipients_ ? static_cast<int>(recipients_->Rows.size()) : 1;
    std::map<const TList_item*, QString> silentTrackOf; // a video's copies share its track
    for (int i = 0; i < count; ++i) {
        const TPlannedTask& task = tasks[i];
        QString silentTrack;
        if (!task.SilentTrackSeconds.isEmpty()) {
            auto [written, added] = silentTrackOf.try_emplace(task.Video);
            if (added) {
                written->second = WriteSilentTrack(i, task.SilentTrackSeconds);
            }
            silentTrack = written->second;
        }
        if (preparationStopped_) {
            encoder_.ClearTasks();
            return false;
        }
        // The records may go while the events are processed; the run keeps what it reports.
        videos_.push_back(task.Video->FileName);
        records_.push_back(task.Video);
        durations_.push_back(task.Video->Duration);
        QString recipient;
        if (task.Recipient != nullptr) {
            const QString id = task.Recipient->Values.value(QStringLiteral("id"));
            recipient = QStringLiteral("line %1").arg(task.Recipient->Line) +
                        (id.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(id));
        }
        copies_.push_back({i % copiesPerVideo, copiesPerVideo, recipient});
        fields_.push_back(task.Fields);
        if (!AddJob(task, silentTrack)) {
            return false;
        }
        view.ShowProgress(i * (100 / count), 0);
        QCoreApplication::processEvents();
        if (preparationStopped_) {
            encoder_.ClearTasks();
            return false;
        }
    }
    return true;
}

// A track that cannot be written leaves no file, and adding it to the task then fails.
QString TConversionRun::WriteSilentTrack(int index, const QString& seconds) {
    const QString path = silentTracks_->filePath(QStringLiteral("temp%1.wav").arg(index));
    if (silentTrackWriter_.WriteSilentTrack(path, seconds)) {
        while (silentTrackWriter_.Busy()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    return path;
}

bool TConversionRun::AddJob(const TPlannedTask& task, const QString& silentTrack) {
    const TAddRefusal refusal = AddPlannedTask(encoder_, task, silentTrack);
    if (refusal == TAddRefusal::None) {
        return true;
    }
    // Every refusal stops the run before anything has started. A video converted without its
    // sound (the track could not be added) is not what the user asked for either.
    const QString reason = encoder_.LastErrorText();
    encoder_.ClearTasks();
    switch (refusal) {
    case TAddRefusal::Input:
        Tell(QStringLiteral("File open error: ") + reason);
        break;
    case TAddRefusal::SilentTrack:
        Tell(QStringLiteral("Cannot do convert, Error: ") + reason);
        break;
    default:
        Tell(QStringLiteral("Cannot do Run, error: ") + reason);
        break;
    }
    return false;
}

bool TConversionRun::Launch(TRunView& view) {
    view.ShowProgress(0, 0);
    state_.LastOutputFile.clear();
    TRunWatermark* drawn = watermark_.get();
    // The worker makes the copy each task's own before drawing its first picture; the copy is
    // the worker's alone while the run lasts.
    std::vector<int64_t> durations;
    for (const TList_item* record : records_) {
        durations.push_back(record->Duration);
    }
    encoder_.SetOnVideoInputHook([drawn, fields = fields_, durations = std::move(durations),
                                  personalised = -1](THookInfo& info) mutable {
        if (info.HookTask != personalised && info.HookTask >= 0 &&
            info.HookTask < static_cast<int>(fields.size())) {
            PersonaliseWatermark(drawn->Layers, fields[info.HookTask], durations[info.HookTask],
                                 QSize(info.HookFrame.Width(), info.HookFrame.Height()));
            personalised = info.HookTask;
        }
        RunFrameHook(drawn->Layers, drawn->Effects, drawn->Pass, info, TEffectTurn::Wait);
    });
    for (int task = 0; task < static_cast<int>(records_.size()); ++task) {
        MarkVideo(task, TVideoRunState::Waiting);
    }
    if (encoder_.StartTask(1) < 0) {
        Tell(QStringLiteral("Cannot do Run, error: ") + encoder_.LastErrorText());
        encoder_.ClearTasks();
        return false;
    }
    return true;
}

// Detaching the hook waits for a frame being drawn, so the copy is no longer in use after it.
void TConversionRun::ReleaseRun() {
    RequireMainThread("TConversionRun::ReleaseRun");
    encoder_.SetOnVideoInputHook(nullptr);
    watermark_.reset();
    silentTracks_.reset();
    fields_.clear();
}

// --- while running -------------------------------------------------------------------------------

void TConversionRun::Pause() {
    encoder_.Pause();
}

void TConversionRun::Resume() {
    encoder_.Resume();
}

void TConversionRun::PauseFromTray(bool pause) {
    pause ? Pause() : Resume();
    if (view_ != nullptr) {
        view_->ShowPaused(pause);
    }
}

void TConversionRun::Stop() {
    RequireMainThread("TConversionRun::Stop");
    if (preparing_) {
        preparationStopped_ = true;
        return;
    }
    if (view_ != nullptr && encoder_.IsWorking()) {
        view_->SetRunAborted();
        stoppedByUser_ = true;
    }
    encoder_.Stop();
}

void TConversionRun::SendToTray() {
    if (hooks_.SendToTray) {
        hooks_.SendToTray();
    }
}

void TConversionRun::Progress(const TProgressInfo& info) {
    RequireMainThread("TConversionRun::Progress");
    if (view_ == nullptr) {
        return;
    }
    const std::optional<TRunProgress> progress = RunProgressOf(info, encoder_.TaskCount());
    if (!progress) {
        return;
    }
    const QString clip =
        ClipText(info.ProgressTask, encoder_.TaskCount(), encoder_.OutputOptions(info.ProgressTask).FileName);
    lastTotal_ = progress->Total;
    view_->ShowProgress(progress->Current, progress->Total);
    view_->ShowClip(clip);
    MarkVideo(info.ProgressTask, TVideoRunState::Converting, progress->Current);
    ShowConvertedAfter(info.ProgressTask,
                       info.TotalTime > 0 ? static_cast<double>(info.DoneTime) / info.TotalTime : 0.0);
    if (hooks_.ShowTray) {
        hooks_.ShowTray(progress->TrayIndex,
                        TrayHint(clip, view_->ElapsedTimeText(), view_->RemainingTimeText(), *progress));
    }
}

// --- the end of tasks and of the run -------------------------------------------------------------

void TConversionRun::Terminate(const TTerminateInfo& info) {
    RequireMainThread("TConversionRun::Terminate");
    if (view_ == nullptr) {
        return;
    }
    if (info.TaskFailed) {
        TaskFailed(info);
    }
    if (info.EndedTask >= 0) {
        ShowConvertedAfter(info.EndedTask, 1.0); // done or given up, its time is behind the run
    }
    if (info.EndedTask < 0) {
        // After the messages of the last task: ending the run clears the tasks they name.
        Later([this] { RunEnded(); });
        return;
    }
    if (info.TaskCompleted) {
        TaskCompleted(info.EndedTask);
    }
}

// Everything the messages say is taken now, while the task still exists.
void TConversionRun::TaskFailed(const TTerminateInfo& info) {
    Restore();
    view_->SetRunAborted();
    const bool known = info.EndedTask >= 0 && info.EndedTask < encoder_.TaskCount();
    const QString output = known ? encoder_.OutputOptions(info.EndedTask).FileName : QString();
    const bool sourceKnown = info.EndedTask >= 0 && info.EndedTask < static_cast<int>(videos_.size());
    const QString recipient = sourceKnown ? copies_[info.EndedTask].Recipient : QString();
    const QString failure = recipient.isEmpty()
                                ? info.FailureMessage
                                : QStringLiteral("for %1: %2").arg(recipient, info.FailureMessage);
    failedFiles_.push_back(
        {sourceKnown ? videos_[info.EndedTask] : output, failure, info.OutputKept ? output : QString()});
    MarkVideo(info.EndedTask, TVideoRunState::Failed, -1, failure);
    const QString reason = info.FailureMessage;
    Later([reason] { Tell(reason, kAppTitle, TPromptIcon::Warning); });
    if (info.EndedTask >= 0) {
        const QString name = ReportedFailureName(output);
        Later([name] {
            Tell(name + QStringLiteral(" can not be convert, click 'Ok' button continue."), kAppTitle,
                 TPromptIcon::Warning);
        });
    }
}

void TConversionRun::TaskCompleted(int task) {
    view_->ShowProgress(100, lastTotal_);
    state_.LastOutputFile = encoder_.OutputOptions(task).FileName;
    const QFileInfo output(state_.LastOutputFile);
    MarkVideo(task, TVideoRunState::Done, -1, {}, output.isFile() ? output.size() : -1);
    const TOptionValues options = Options();
    if (options.SoundOn && hooks_.PlaySound) {
        hooks_.PlaySound(options.SoundPath);
    }
}

// The dialog shows the end first; the after-done action follows, and the finishing step (the
// dialog's, through FinishRun) says the run has finished just before the dialog closes.
void TConversionRun::RunEnded() {
    if (view_ == nullptr) {
        return;
    }
    TRunView& view = *view_;
    view.ShowConverted(1);
    view_ = nullptr;
    view.ShowProgress(100, 100);
    // A stopped run leaves the video it was converting stopped and the rest as they were.
    MarkVideos(TVideoRunState::Converting, TVideoRunState::Stopped);
    MarkVideos(TVideoRunState::Waiting, TVideoRunState::NotRun);
    if (hooks_.ShowTray) {
        hooks_.ShowTray(10, QStringLiteral("100 % Processed"));
    }
    Restore();
    view.Finish();
    const int action = Options().AfterDone;
    // A run whose tasks failed still comes to its end; one that was stopped does not.
    tellFinished_ = action == AfterDoneNothing && !stoppedByUser_;
    if (!view.RunAborted()) {
        CarryOutAfterDone(action);
    }
    encoder_.ClearTasks();
    ReleaseRun();
}

void TConversionRun::FinishRun() {
    encoder_.Stop();
    encoder_.ClearTasks();
    if (std::exchange(tellFinished_, false)) {
        Tell(QStringLiteral("Watermarking process has finished!"), kTips);
    }
}

void TConversionRun::Later(std::function<void()> step) {
    laterSteps_.push_back(std::move(step));
    if (laterPosted_ || runningLater_) {
        return; // the steps already queued are followed by this one
    }
    laterPosted_ = true;
    QMetaObject::invokeMethod(
        &laterContext_,
        [this] {
            laterPosted_ = false;
            RunLaterSteps();
        },
        Qt::QueuedConnection);
}

// A box shown here may let further events in; their steps join the queue and run after it.
void TConversionRun::RunLaterSteps() {
    RequireMainThread("TConversionRun::RunLaterSteps");
    if (runningLater_) {
        return;
    }
    runningLater_ = true;
    try {
        while (!laterSteps_.empty()) {
            const std::function<void()> step = std::move(laterSteps_.front());
            laterSteps_.pop_front();
            step();
        }
    } catch (...) {
        runningLater_ = false;
        throw;
    }
    runningLater_ = false;
}

void TConversionRun::CarryOutAfterDone(int action) {
    const auto closeProgram = [this] {
        if (hooks_.CloseProgram) {
            hooks_.CloseProgram();
        }
    };
    const auto shutdown = [this](bool restart) {
        if (hooks_.Power != nullptr) {
            hooks_.Power->Shutdown(restart);
        }
    };
    switch (action) {
    case AfterDoneExit:
        closeProgram();
        break;
    case AfterDoneOpenFolder:
        OpenDestinationFolder();
        break;
    case AfterDoneOpenFolderAndExit:
        OpenDestinationFolder();
        closeProgram();
        break;
    case AfterDoneRestart:
        shutdown(true);
        break;
    case AfterDoneShutDown:
        shutdown(false);
        break;
    default:
        break;
    }
}

void TConversionRun::OpenDestinationFolder() {
    const QString& last = state_.LastOutputFile;
    if (!last.isEmpty() && QFileInfo::exists(last)) {
        Prompts().ShowInFileManager(last);
        return;
    }
    const QString folder = hooks_.OutputFolder ? hooks_.OutputFolder() : QString();
    Prompts().OpenUrl(QUrl::fromLocalFile(folder));
}

void TConversionRun::Restore() {
    if (hooks_.RestoreFromTray) {
        hooks_.RestoreFromTray();
    }
}
