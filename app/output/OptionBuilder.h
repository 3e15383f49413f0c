// The option builder: for one video of the list and the output dialog's choices, what the encoder
// is given — the input to open and the output's file name, converter option text and per-frame
// hook switch. Plain logic over plain records; main thread (it checks whether output names exist).
#pragma once

#include <functional>

#include <QString>

#include "core/ListItem.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "media/MediaTypes.h"
#include "output/OutputChoices.h"

// What the builder needs to know about the FFmpeg build in use and the computer; the caller fills
// it from the media engine.
struct TEncoderCapabilities {
    int ProcessorCount = 1;
    bool HasLibfaac = false;
    // The encoder FFmpeg would pick for a file name (by its extension) and kind, e.g. "mpeg4";
    // empty when there is none (TMediaEngine::DefaultEncoderFor). May be left empty.
    std::function<QString(const QString& fileName, TMediaKind kind)> DefaultEncoderFor;
};

// The input of a conversion: the source file, forced to its format when the record names one.
TInputOptions BuildInputOptions(const TList_item& source);

// True when frames must go through the per-frame hook: a layer is visible or an effect is on.
bool NeedsVideoHook(const TLayerList& layers, const TEffectSettings& effects);

// The output of a conversion. `videoHook` is NeedsVideoHook for the current layers and effects.
// With "To New Folder" the folder box's text in `choices` gets its trailing separator here, as
// the dialog shows it afterwards.
TOutputOptions BuildOutputOptions(TOutputChoices& choices, const TList_item& source, bool videoHook,
                                  const TEncoderCapabilities& capabilities);
