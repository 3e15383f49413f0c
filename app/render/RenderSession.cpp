#include "render/RenderSession.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "core/ThreadCheck.h"
#include "layers/Rounding.h"
#include "media/DecoderFilmSource.h"
#include "media/SilentTrack.h"
#include "output/EngineCapabilities.h"
#include "output/OutputNaming.h"
#include "pipeline/FrameHook.h"
#include "pipeline/PersonalCopy.h"
#include "pipeline/PersonalNames.h"
#include "pipeline/ShellState.h"
#include "pipeline/VideoProbe.h"

// One conversion at a time on its own encoder, with its own copy of the watermark.
struct TRenderSession::TSlot {
    std::unique_ptr<TFFEncoder> Encoder;
    TShellState State; // its LayerList, EffectSettings and EffectPass
    std::unique_ptr<TDecoderFilmSource> Film;
    int File = -1;                 // the file being converted; −1 when idle
    QString PartialOutput;         // what the encoder writes, renamed to the output when complete
    TFileIdentity PartialIdentity; // the partial file as it was created
    QElapsedTimer Clock;           // since the file started
    // The output being made: what its texts show and its video's length, given to the copy of
    // the watermark at its first picture (the moving marks are planned on the picture's size).
    std::shared_ptr<const TTextFieldValues> Fields;
    int64_t DurationUs = -1;
    bool Personalised = false;
};

TRenderSession::TRenderSession(TMediaEngine& engine, const TRenderWatermark& watermark,
                               TRenderReporter& reporter, int jobs, QString dataFolder, bool skipExisting)
    : engine_(engine), watermark_(watermark), reporter_(reporter), jobs_(std::max(1, jobs)),
      dataFolder_(std::move(dataFolder)), skipExisting_(skipExisting) {}

TRenderSession::~TRenderSession() {
    for (auto& slot : slots_) {
        slot->Encoder->SetOnProgress(nullptr);
        slot->Encoder->SetOnTerminate(nullptr);
        slot->Encoder->Stop();
        slot->Encoder->SetOnVideoInputHook(nullptr);
    }
}

bool TRenderSession::Run(const TRunVideos& videos, QString* error) {
    RequireMainThread("TRenderSession::Run");
    started_ = QDateTime::currentDateTime();
    if (!NameOutputs(videos, error)) {
        return false;
    }
    ProbeVideos(videos);
    PlanTasks();
    if (!WriteSilentTracks() || !CreateSlots(error)) {
        return error->isEmpty();
    }
    for (auto& slot : slots_) {
        StartNext(*slot);
    }
    if (Busy()) {
        loop_.exec();
    }
    return true;
}

// The name of every output of every named video, so that a slice names its outputs as the whole
// run does; with --skip-existing every output keeps its plain name, so that a rerun finds it.
bool TRenderSession::NameOutputs(const TRunVideos& videos, QString* error) {
    TWatermarkProject watermark = watermark_.NewCopy();
    QStringList sources;
    for (const QString& video : videos.Named) {
        sources << QFileInfo(video).absoluteFilePath();
    }
    const TExistingOutputs existing = skipExisting_ ? TExistingOutputs::Keep : TExistingOutputs::PassOver;
    copiesPerVideo_ = videos.CopiesPerVideo;
    if (!recipients_.List) {
        outputNames_ = RunOutputNames(watermark.Choices, sources, existing);
        return true;
    }
    const QString pattern = recipients_.NamePattern.isEmpty() ? kDefaultNamePattern : recipients_.NamePattern;
    const std::optional<QStringList> names = PersonalOutputNames(
        watermark.Choices, sources, *recipients_.List, pattern, started_, existing, error);
    if (!names) {
        return false;
    }
    outputNames_ = *names;
    return true;
}

// Each video once, however many copies of it are made.
void TRenderSession::ProbeVideos(const TRunVideos& videos) {
    for (const QString& video : videos.Named) {
        if (const std::optional<TFileIdentity> input = IdentityOf(video)) {
            inputs_.push_back(*input);
        }
    }
    std::unique_ptr<TFFDecoder> decoder = engine_.NewDecoder();
    std::map<qsizetype, std::pair<int, QString>> probed; // named video → its index in videos_ or why not
    for (const qsizetype output : videos.Converted) {
        const qsizetype named = output / copiesPerVideo_;
        const QString& video = videos.Named[named];
        const int file = static_cast<int>(results_.size());
        TFileResult result;
        result.Input = video;
        if (recipients_.List) {
            const TRecipient& recipient = recipients_.List->Rows[output % copiesPerVideo_];
            const QString id = recipient.Values.value(QStringLiteral("id"));
            result.Recipient = id.isEmpty() ? QStringLiteral("line %1").arg(recipient.Line) : id;
        }
        results_.push_back(result);
        outputOfFile_.push_back(output);
        videoOfFile_.push_back(-1);
        auto known = probed.find(named);
        if (known == probed.end()) {
            known = probed.emplace(named, ProbeOne(*decoder, video)).first;
        }
        if (known->second.first < 0) {
            Fail(file, known->second.second);
        } else {
            videoOfFile_[file] = known->second.first;
        }
    }
}

// The probed video's index in videos_, or −1 and why it cannot be converted.
std::pair<int, QString> TRenderSession::ProbeOne(TFFDecoder& decoder, const QString& video) {
    // The program lists videos by their full path; so does the renderer, so that both build the
    // same tasks.
    const QFileInfo info(video);
    if (!info.exists()) {
        return {-1, QStringLiteral("not found")};
    }
    std::unique_ptr<TList_item> item =
        info.isFile() ? ProbeVideo(decoder, info.absoluteFilePath(), TProbeThumbnail::Skip) : nullptr;
    if (!item) {
        return {-1,
                info.isFile() ? QStringLiteral("cannot open it as a video") : QStringLiteral("not a file")};
    }
    videos_.push_back(std::move(item));
    return {static_cast<int>(videos_.size()) - 1, QString()};
}

// The tasks, as the program's run builds them, each with its output's name and field values. An
// output must lie in the output folder, and neither it nor its partial file may be one of the
// inputs.
void TRenderSession::PlanTasks() {
    TWatermarkProject watermark = watermark_.NewCopy();
    TEncoderCapabilities capabilities = CapabilitiesOf(engine_);
    // Files converted side by side share the processors.
    if (processors_ > 0) {
        capabilities.ProcessorCount = processors_;
    }
    const int threads = jobs_ > 1 || processors_ > 0 ? std::max(1, capabilities.ProcessorCount / jobs_) : 0;
    const QString folder = QDir(watermark.Choices.OutputFolder).absolutePath();
    const std::vector<TPlannedTask> planned =
        PlanRun(watermark.Layers, watermark.Effects, videos_, watermark.Choices, capabilities, threads);
    for (size_t file = 0; file < results_.size(); ++file) {
        if (videoOfFile_[file] < 0) {
            continue;
        }
        const qsizetype output = outputOfFile_[file];
        TPlannedTask task = planned[static_cast<size_t>(videoOfFile_[file])];
        task.Output.FileName = outputNames_[output];
        task.Recipient = recipients_.List ? &recipients_.List->Rows[output % copiesPerVideo_] : nullptr;
        task.Fields =
            std::make_shared<const TTextFieldValues>(FieldValuesOf(*task.Video, task.Recipient, started_));
        const QFileInfo info(task.Output.FileName);
        results_[file].Output = info.absoluteFilePath();
        results_[file].Options = task.Output.OptionText.trimmed();
        const QString inTheWay = InputInTheWay(info.absoluteFilePath());
        const int index = static_cast<int>(file);
        if (QDir(info.absolutePath()).absolutePath() != folder) {
            Fail(index, QStringLiteral("the output would not be in the output folder"));
        } else if (!inTheWay.isEmpty()) {
            Fail(index, inTheWay);
        } else if (!(skipExisting_ && SkipComplete(index))) {
            tasks_.push_back(std::move(task));
            fileOfTask_.push_back(index);
        }
    }
}

// What stops `output` being written: it or its partial file is one of the inputs (the same file,
// whatever its name); empty when nothing does.
QString TRenderSession::InputInTheWay(const QString& output) const {
    const auto isInput = [this](const QString& path) {
        const std::optional<TFileIdentity> identity = IdentityOf(path);
        return identity && std::find(inputs_.begin(), inputs_.end(), *identity) != inputs_.end();
    };
    if (isInput(output)) {
        return QStringLiteral("the output %1 would overwrite an input").arg(output);
    }
    const QString partial = PartialName(output);
    if (isInput(partial)) {
        return QStringLiteral("the output's partial file %1 would overwrite an input").arg(partial);
    }
    return QString();
}

// True (and the file reported skipped) when its output is already complete.
bool TRenderSession::SkipComplete(int file) {
    const QFileInfo output(results_[file].Output);
    if (!output.exists() && !output.isSymLink()) {
        return false;
    }
    results_[file].Outcome = TFileOutcome::Skipped;
    reporter_.Ended(file, results_[file]);
    return true;
}

// One after another before any conversion starts, so that a waiting track never holds up a
// running conversion's events.
bool TRenderSession::WriteSilentTracks() {
    silentTracks_.assign(tasks_.size(), QString());
    TSilentTrackWriter writer(engine_);
    for (size_t i = 0; i < tasks_.size() && !stopping_; ++i) {
        if (tasks_[i].SilentTrackSeconds.isEmpty()) {
            continue;
        }
        if (!trackFolder_) {
            trackFolder_ = std::make_unique<QTemporaryDir>();
        }
        silentTracks_[i] = trackFolder_->filePath(QStringLiteral("temp%1.wav").arg(i));
        if (writer.WriteSilentTrack(silentTracks_[i], tasks_[i].SilentTrackSeconds)) {
            while (writer.Busy()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
    }
    return !stopping_;
}

bool TRenderSession::CreateSlots(QString* error) {
    const int count = std::min<int>(jobs_, static_cast<int>(tasks_.size()));
    for (int i = 0; i < count; ++i) {
        auto slot = std::make_unique<TSlot>();
        TWatermarkProject watermark = watermark_.NewCopy();
        slot->State.LayerList = std::move(watermark.Layers);
        slot->State.EffectSettings = watermark.Effects;
        if (watermark.Effects.OldFilm != 0) {
            slot->Film = std::make_unique<TDecoderFilmSource>(engine_.NewDecoder());
            if (!slot->Film->Open(QDir(dataFolder_).filePath(QLatin1String(kOldFilmClipName)))) {
                *error = QStringLiteral("the old-film clip %1 is missing from %2")
                             .arg(kOldFilmClipName, dataFolder_);
                return false;
            }
            slot->State.EffectPass.SetFilm(slot->Film.get());
        }
        slot->Encoder = engine_.NewEncoder();
        TSlot* raw = slot.get();
        slot->Encoder->SetOnVideoInputHook([raw](THookInfo& info) {
            if (!raw->Personalised) {
                PersonaliseWatermark(raw->State.LayerList, raw->Fields, raw->DurationUs,
                                     QSize(info.HookFrame.Width(), info.HookFrame.Height()));
                raw->Personalised = true;
            }
            RunFrameHook(raw->State, info, TEffectTurn::Wait);
        });
        slot->Encoder->SetOnProgress([this, raw](const TProgressInfo& info) { OnProgress(*raw, info); });
        slot->Encoder->SetOnTerminate([this, raw](const TTerminateInfo& info) { OnTerminate(*raw, info); });
        slots_.push_back(std::move(slot));
    }
    return true;
}

void TRenderSession::StartNext(TSlot& slot) {
    while (!stopping_ && nextTask_ < tasks_.size()) {
        const size_t task = nextTask_++;
        const int file = fileOfTask_[task];
        TPlannedTask partial = tasks_[task];
        partial.Output.FileName = PartialName(tasks_[task].Output.FileName);
        // The slot's encoder is idle: its hook reads these only once the task has started.
        slot.Fields = tasks_[task].Fields;
        slot.DurationUs = tasks_[task].Video->Duration;
        slot.Personalised = false;
        slot.Clock.start();
        // The encoder opens the partial by its name: make sure that name is a new file of ours.
        QString error;
        const std::optional<TFileIdentity> created = CreatePartial(partial.Output.FileName, &error);
        if (!created) {
            Fail(file, error);
            continue;
        }
        const TAddRefusal refusal = AddPlannedTask(*slot.Encoder, partial, silentTracks_[task]);
        if (refusal == TAddRefusal::None && slot.Encoder->StartTask(1) >= 0) {
            slot.File = file;
            slot.PartialOutput = partial.Output.FileName;
            slot.PartialIdentity = *created;
            results_[file].Outcome = TFileOutcome::Running;
            reporter_.Started(file, results_[file]);
            return;
        }
        results_[file].Seconds = static_cast<double>(slot.Clock.elapsed()) / 1000;
        Fail(file, slot.Encoder->LastErrorText());
        slot.Encoder->ClearTasks();
        QFile::remove(partial.Output.FileName);
    }
    slot.File = -1;
}

void TRenderSession::OnProgress(TSlot& slot, const TProgressInfo& info) {
    RequireMainThread("TRenderSession::OnProgress");
    if (slot.File < 0) {
        return;
    }
    int percent = -1;
    if (info.TotalTime > 0) {
        const double share = static_cast<double>(info.DoneTime) / static_cast<double>(info.TotalTime);
        percent = static_cast<int>(std::clamp<int64_t>(RoundHalfEven(share * 100), 0, 100));
    }
    reporter_.Progress(slot.File, results_[slot.File], percent);
}

void TRenderSession::OnTerminate(TSlot& slot, const TTerminateInfo& info) {
    RequireMainThread("TRenderSession::OnTerminate");
    if (slot.File < 0) {
        return;
    }
    TFileResult& result = results_[slot.File];
    if (info.TaskFailed) {
        result.Outcome = TFileOutcome::Failed;
        result.Error = info.FailureMessage;
        result.OutputKept = info.OutputKept;
    } else if (info.TaskCompleted) {
        result.Outcome = TFileOutcome::Converted;
    }
    if (info.EndedTask >= 0) {
        return;
    }
    // The end of the slot's run: a task that neither completed nor failed was stopped.
    if (result.Outcome == TFileOutcome::Running) {
        result.Outcome = TFileOutcome::Stopped;
    }
    End(slot);
    slot.Encoder->ClearTasks();
    StartNext(slot);
    QuitWhenIdle();
}

// Gives the complete output its final name (never over a file that appeared meanwhile) and
// removes what a failed conversion wrote. A stopped conversion's output, and that of a source that
// ended early, was finished by the encoder and plays as far as it got: it keeps its hidden partial
// name, which no rerun takes for a complete output (the next run writes over it), and the report
// names it.
void TRenderSession::End(TSlot& slot) {
    TFileResult& result = results_[slot.File];
    if (result.Outcome == TFileOutcome::Converted &&
        !PublishPartial(slot.PartialOutput, slot.PartialIdentity, result.Output, &result.Error)) {
        result.Outcome = TFileOutcome::Failed;
    }
    const bool keep = result.Outcome == TFileOutcome::Stopped || result.OutputKept;
    result.OutputKept = keep && QFileInfo::exists(slot.PartialOutput);
    if (result.OutputKept) {
        result.Output = slot.PartialOutput;
    } else if (result.Outcome != TFileOutcome::Converted) {
        QFile::remove(slot.PartialOutput);
    }
    result.Seconds = static_cast<double>(slot.Clock.elapsed()) / 1000;
    reporter_.Ended(slot.File, result);
}

void TRenderSession::Fail(int file, const QString& error) {
    results_[file].Outcome = TFileOutcome::Failed;
    results_[file].Error = error;
    reporter_.Ended(file, results_[file]);
}

void TRenderSession::Stop() {
    RequireMainThread("TRenderSession::Stop");
    stopping_ = true;
    for (auto& slot : slots_) {
        // Returns once the worker has finished the output; the end-of-run event follows.
        slot->Encoder->Stop();
    }
    QuitWhenIdle();
}

bool TRenderSession::Busy() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot->File >= 0; });
}

void TRenderSession::QuitWhenIdle() {
    if (!Busy()) {
        loop_.quit();
    }
}
