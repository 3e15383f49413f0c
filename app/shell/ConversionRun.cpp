#include "shell/ConversionRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/PowerControl.h"
#include "platform/UserPrompts.h"
#include "shell/FrameHook.h"
#include "shell/RunPlan.h"
#include "shell/RunProgress.h"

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
    : encoder_(encoder), state_(state), hooks_(std::move(hooks)), capabilities_(std::move(capabilities)),
      silentTrackWriter_(engine) {
    encoder_.SetOnVideoInputHook([this](THookInfo& info) { RunFrameHook(state_, info, TEffectTurn::Wait); });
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
    if (encoder_.IsWorking()) {
        return;
    }
    const TOutputChoices& choices = view.Choices();
    if (choices.ToNewFolder && !QDir(choices.OutputFolder).exists()) {
        Tell(QStringLiteral("Can not find the output folder, please reselect an output folder."), kTips);
        return;
    }
    view_ = &view;
    lastTotal_ = 0;
    view.ShowProgress(0, 0);
    encoder_.SetThreadPriority(Options().Priority);
    if (!AddAllTasks(view)) {
        EndPreparation();
        return;
    }
    view.ShowProgress(0, 0);
    state_.LastOutputFile.clear();
    if (encoder_.StartTask(1) < 0) {
        Tell(QStringLiteral("Cannot do Run, error: ") + encoder_.LastErrorText());
        EndPreparation();
        return;
    }
    view.ShowRunning();
}

bool TConversionRun::AddAllTasks(TRunView& view) {
    silentTracks_ = std::make_unique<QTemporaryDir>();
    const std::vector<TPlannedTask> tasks =
        PlanRun(state_.LayerList, state_.EffectSettings, state_.VideoList, view.Choices(), capabilities_);
    const int count = static_cast<int>(tasks.size());
    for (int i = 0; i < count; ++i) {
        const TPlannedTask& task = tasks[i];
        const QString silentTrack =
            task.SilentTrackSeconds.isEmpty() ? QString() : WriteSilentTrack(i, task.SilentTrackSeconds);
        if (!AddJob(task, silentTrack)) {
            return false;
        }
        view.ShowProgress(i * (100 / count), 0);
        QCoreApplication::processEvents();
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

void TConversionRun::EndPreparation() {
    silentTracks_.reset();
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
    if (hooks_.ShowTray) {
        hooks_.ShowTray(progress->TrayIndex,
                        TrayHint(clip, view_->ElapsedTimeText(), view_->RemainingTimeText(), *progress));
    }
}

// --- the end of tasks and of the run -------------------------------------------------------------

void TConversionRun::Terminate(const TTerminateInfo& info) {
    if (view_ == nullptr) {
        return;
    }
    if (info.TaskFailed && info.EndedTask >= 0) {
        // Named now, while the task is sure to exist: a message box below runs an event loop.
        failedFiles_ << FailedFileLine(encoder_.OutputOptions(info.EndedTask).FileName, info);
    }
    if (info.TaskFailed) {
        Restore();
        view_->SetRunAborted();
        ++failedJobs_;
        Tell(info.FailureMessage, kAppTitle, TPromptIcon::Warning);
    }
    if (info.EndedTask < 0) {
        RunEnded();
        return;
    }
    if (info.TaskCompleted) {
        TaskCompleted(info.EndedTask);
    }
    if (info.TaskFailed) {
        ReportFailure(info);
    }
}

void TConversionRun::ReportFailure(const TTerminateInfo& info) {
    const QString name = ReportedFailureName(encoder_.OutputOptions(info.EndedTask).FileName);
    Tell(name + QStringLiteral(" can not be convert, click 'Ok' button continue."), kAppTitle,
         TPromptIcon::Warning);
}

void TConversionRun::TaskCompleted(int task) {
    view_->ShowProgress(100, lastTotal_);
    state_.LastOutputFile = encoder_.OutputOptions(task).FileName;
    const TOptionValues options = Options();
    if (options.SoundOn && hooks_.PlaySound) {
        hooks_.PlaySound(options.SoundPath);
    }
}

void TConversionRun::RunEnded() {
    TRunView& view = *view_;
    view.ShowProgress(100, 100);
    if (hooks_.ShowTray) {
        hooks_.ShowTray(10, QStringLiteral("100 % Processed"));
    }
    Restore();
    const int action = Options().AfterDone;
    if (!view.RunAborted()) {
        CarryOutAfterDone(action);
    } else if (action == AfterDoneNothing && !stoppedByUser_) {
        // A run whose tasks failed still comes to its end; one that was stopped does not.
        TellFinished();
    }
    encoder_.ClearTasks();
    EndPreparation();
    view_ = nullptr;
    view.Finish();
}

void TConversionRun::TellFinished() {
    Tell(QStringLiteral("Watermarking process has finished!"), kTips);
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
    case AfterDoneNothing:
        TellFinished();
        break;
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
