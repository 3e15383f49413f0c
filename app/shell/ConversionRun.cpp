#include "shell/ConversionRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "output/FloatText.h"
#include "platform/PowerControl.h"
#include "platform/UserPrompts.h"
#include "shell/FrameHook.h"
#include "shell/RunOutputNames.h"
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
    claimedOutputs_.clear();
    const bool videoHook = NeedsVideoHook(state_.LayerList, state_.EffectSettings);
    const int count = static_cast<int>(state_.VideoList.size());
    for (int i = 0; i < count; ++i) {
        const TList_item& video = *state_.VideoList[i];
        const QString silentTrack = video.AudioChannels < 1 ? WriteSilentTrack(i, video) : QString();
        TOutputOptions output = BuildOutputOptions(view.Choices(), video, videoHook, capabilities_);
        if (!AddJob(BuildInputOptions(video), output, silentTrack)) {
            return false;
        }
        view.ShowProgress(i * (100 / count), 0);
        QCoreApplication::processEvents();
    }
    return true;
}

// The track is as long as the video plus two seconds, so the sound never ends before the picture.
// A track that cannot be written leaves no file, and adding it to the task then fails.
QString TConversionRun::WriteSilentTrack(int index, const TList_item& video) {
    const QString path = silentTracks_->filePath(QStringLiteral("temp%1.wav").arg(index));
    const QString seconds = FloatText(static_cast<double>(video.Duration + 2000000) / 1000000);
    if (silentTrackWriter_.WriteSilentTrack(path, seconds)) {
        while (silentTrackWriter_.Busy()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    return path;
}

bool TConversionRun::AddJob(const TInputOptions& input, TOutputOptions output, const QString& silentTrack) {
    const int task = encoder_.AddTask(input.FileName, input);
    if (task < 0) {
        encoder_.ClearTasks();
        Tell(QStringLiteral("File open error: ") + encoder_.LastErrorText());
        return false;
    }
    if (!silentTrack.isEmpty()) {
        // The track is a plain wave file: the video's forced input format must not apply to it.
        const TInputOptions track{silentTrack, QString()};
        if (encoder_.AddInput(task, silentTrack, track) < 0) {
            // Stop like the other refusals: a video converted without its sound is not what the
            // user asked for, and nothing has been started yet.
            encoder_.ClearTasks();
            Tell(QStringLiteral("Cannot do convert, Error: ") + encoder_.LastErrorText());
            return false;
        }
        output.OptionText += QStringLiteral(" -map 0:%1 -map 1:%2").arg(0).arg(0);
    }
    output.FileName = UnclaimedOutputName(output.FileName, claimedOutputs_);
    if (encoder_.SetOutput(task, output.FileName, output) < 0) {
        encoder_.ClearTasks();
        Tell(QStringLiteral("Cannot do Run, error: ") + encoder_.LastErrorText());
        return false;
    }
    claimedOutputs_.insert(output.FileName);
    return true;
}

void TConversionRun::EndPreparation() {
    silentTracks_.reset();
    claimedOutputs_.clear();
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
    if (!view.RunAborted()) {
        CarryOutAfterDone(Options().AfterDone);
    }
    encoder_.ClearTasks();
    EndPreparation();
    view_ = nullptr;
    view.Finish();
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
        Tell(QStringLiteral("Watermarking process has finished!"), kTips);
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
