// The run builder: for the watermark (layers and effects), the listed videos and the output
// dialog's choices, the encoder task of every video — its input, its output (file name, option
// text, per-frame hook switch) and the length of the silent track a video without sound gets. The
// program's conversion run and the headless renderer both build their tasks here, so the two
// cannot convert differently.
//
// Main thread (the builder looks at the file system for free output names; adding tasks calls the
// encoder, which is used from the thread that created it).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/ListItem.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "layers/TextFields.h"
#include "media/MediaEngine.h"
#include "output/OptionBuilder.h"
#include "pipeline/RecipientList.h"

struct TPlannedTask {
    const TList_item* Video = nullptr; // borrowed from the video list
    TInputOptions Input;
    TOutputOptions Output;
    // For a video without sound: the silent track's length in seconds, the video's own, so the
    // output is as long as the picture; empty otherwise.
    QString SilentTrackSeconds;
    // Whom the output is for; borrowed from the recipients list, nullptr in a run without one.
    const TRecipient* Recipient = nullptr;
    // What the fields of the watermark's texts show in this output (PersonaliseWatermark).
    std::shared_ptr<const TTextFieldValues> Fields;
};

// The length in seconds ("3.04") of the silent track of a video lasting `videoDuration`
// microseconds (0 or less: unknown).
QString SilentTrackLength(int64_t videoDuration);

// One task per video, in list order, its fields filled in for a run starting now; no two tasks
// write the same output. `encoderThreads` above 0
// limits every task's codecs to that many threads (conversions running side by side share the
// processors); 0 leaves the choice to the option builder. The records in `videos` must outlive
// the tasks.
std::vector<TPlannedTask> PlanRun(const TLayerList& layers, const TEffectSettings& effects,
                                  const TVideoList& videos, TOutputChoices& choices,
                                  const TEncoderCapabilities& capabilities, int encoderThreads = 0);

// Who a run makes its copies for: with a recipients list, one output per video and recipient,
// named by the pattern (PersonalNames.h); without one, one output per video, named as always.
struct TRecipientsChoice {
    std::shared_ptr<const TRecipientList> List; // nullptr: no list
    QString NamePattern;                        // empty: kDefaultNamePattern
};

// The tasks of a run that started at `runStarted`: PlanRun's, or with a recipients list one task
// per video and recipient (video-major: every copy of the first video, then of the next), each
// with its recipient and field values. The tasks borrow the list's rows: `recipients.List` must
// outlive them. std::nullopt with `error` set when the outputs cannot be named
// (PersonalOutputNames).
std::optional<std::vector<TPlannedTask>>
PlanPersonalRun(const TLayerList& layers, const TEffectSettings& effects, const TVideoList& videos,
                const TRecipientsChoice& recipients, const QDateTime& runStarted, TOutputChoices& choices,
                const TEncoderCapabilities& capabilities, int encoderThreads, QString* error);

// Which step of adding a task the encoder refused.
enum class TAddRefusal {
    None,
    Input,       // the video cannot be opened ("File open error")
    SilentTrack, // the silent track cannot be added as the second input
    Output,      // the output cannot be set up
};

// Adds `task` to `encoder`, with `silentTrack` (a written wave file) as the sound of a video that
// has none. On a refusal the encoder's LastErrorText() says why; the caller clears the tasks.
TAddRefusal AddPlannedTask(TFFEncoder& encoder, const TPlannedTask& task, const QString& silentTrack);
