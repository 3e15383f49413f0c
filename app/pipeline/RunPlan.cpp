#include "pipeline/RunPlan.h"

#include <QRegularExpression>

#include "output/FloatText.h"
#include "output/OutputNaming.h"
#include "pipeline/PersonalCopy.h"
#include "pipeline/PersonalNames.h"

namespace {

// Replaces the builder's thread count, if it gave one, by `threads`.
QString WithThreadLimit(QString optionText, int threads) {
    optionText.remove(QRegularExpression(QStringLiteral(" -threads \\S+")));
    return optionText + QStringLiteral(" -threads %1").arg(threads);
}

// A video of unknown length gets a short track: sound that ends early is silence either way,
// while sound that outlasts the picture freezes its last frame.
constexpr int64_t kUnknownLengthTrack = 2000000;

} // namespace

QString SilentTrackLength(int64_t videoDuration) {
    const int64_t length = videoDuration > 0 ? videoDuration : kUnknownLengthTrack;
    return FloatText(static_cast<double>(length) / 1000000);
}

std::vector<TPlannedTask> PlanRun(const TLayerList& layers, const TEffectSettings& effects,
                                  const TVideoList& videos, TOutputChoices& choices,
                                  const TEncoderCapabilities& capabilities, int encoderThreads) {
    const bool videoHook = NeedsVideoHook(layers, effects);
    QStringList sources;
    for (const auto& video : videos) {
        sources << video->FileName;
    }
    // Named over the whole list, so that no two tasks write the same output.
    const QStringList names = RunOutputNames(choices, sources, TExistingOutputs::PassOver);
    std::vector<TPlannedTask> tasks;
    for (const auto& video : videos) {
        TPlannedTask task;
        task.Video = video.get();
        task.Input = BuildInputOptions(*video);
        task.Output = BuildOutputOptions(choices, *video, videoHook, capabilities);
        task.Output.FileName = names[static_cast<qsizetype>(tasks.size())];
        if (encoderThreads > 0) {
            task.Output.OptionText = WithThreadLimit(task.Output.OptionText, encoderThreads);
        }
        if (video->AudioChannels < 1) {
            task.SilentTrackSeconds = SilentTrackLength(video->Duration);
        }
        task.Fields = std::make_shared<const TTextFieldValues>(
            FieldValuesOf(*video, nullptr, QDateTime::currentDateTime()));
        tasks.push_back(std::move(task));
    }
    return tasks;
}

std::optional<std::vector<TPlannedTask>>
PlanPersonalRun(const TLayerList& layers, const TEffectSettings& effects, const TVideoList& videos,
                const TRecipientsChoice& recipients, const QDateTime& runStarted, TOutputChoices& choices,
                const TEncoderCapabilities& capabilities, int encoderThreads, QString* error) {
    std::vector<TPlannedTask> perVideo =
        PlanRun(layers, effects, videos, choices, capabilities, encoderThreads);
    if (!recipients.List) {
        for (TPlannedTask& task : perVideo) {
            task.Fields =
                std::make_shared<const TTextFieldValues>(FieldValuesOf(*task.Video, nullptr, runStarted));
        }
        return perVideo;
    }
    QStringList sources;
    for (const auto& video : videos) {
        sources << video->FileName;
    }
    const QString pattern = recipients.NamePattern.isEmpty() ? kDefaultNamePattern : recipients.NamePattern;
    const std::optional<QStringList> names = PersonalOutputNames(
        choices, sources, *recipients.List, pattern, runStarted, TExistingOutputs::PassOver, error);
    if (!names) {
        return std::nullopt;
    }
    std::vector<TPlannedTask> tasks;
    for (const TPlannedTask& videoTask : perVideo) {
        for (const TRecipient& recipient : recipients.List->Rows) {
            TPlannedTask task = videoTask;
            task.Output.FileName = (*names)[static_cast<qsizetype>(tasks.size())];
            task.Recipient = &recipient;
            task.Fields =
                std::make_shared<const TTextFieldValues>(FieldValuesOf(*task.Video, &recipient, runStarted));
            tasks.push_back(std::move(task));
        }
    }
    return tasks;
}

TAddRefusal AddPlannedTask(TFFEncoder& encoder, const TPlannedTask& task, const QString& silentTrack) {
    const int index = encoder.AddTask(task.Input.FileName, task.Input);
    if (index < 0) {
        return TAddRefusal::Input;
    }
    TOutputOptions output = task.Output;
    if (!silentTrack.isEmpty()) {
        // The track is a plain wave file: the video's forced input format must not apply to it.
        const TInputOptions track{silentTrack, QString()};
        if (encoder.AddInput(index, silentTrack, track) < 0) {
            return TAddRefusal::SilentTrack;
        }
        // The picture from the video's first video stream (a file may hold subtitles or data
        // first), the sound from the track.
        output.OptionText += QStringLiteral(" -map 0:v:0 -map 1:a:0");
    }
    return encoder.SetOutput(index, output.FileName, output) < 0 ? TAddRefusal::Output : TAddRefusal::None;
}
