// What a conversion run draws: a copy of the program's layers and effect values taken when the
// run starts, with an effect pass and an old-film overlay of its own. The encoder's thread draws
// only this copy, so nothing the user edits during the run can reach an output, and no lock is
// needed: the run owns the copy until its encoder has stopped.
//
// Made and freed on the main thread; drawn on the encoder's worker thread in between.
#pragma once

#include <memory>

#include <QString>

#include "layers/EffectPass.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "media/DecoderFilmSource.h"
#include "media/MediaEngine.h"

struct TRunWatermark {
    TLayerList Layers; // newest first, as in the program
    TEffectSettings Effects;
    TEffectPass Pass{Effects};
    std::unique_ptr<TDecoderFilmSource> Film; // the old-film overlay; none when not wanted or missing
};

// The copy of `layers` and `effects` for one run. The old-film look gets its own overlay clip from
// `dataFolder` (read by its own decoder from `engine`); without the clip the look is drawn
// without its overlay, as in the preview. nullptr with `error` set when the layers cannot be
// copied.
std::unique_ptr<TRunWatermark> CopyForRun(const TLayerList& layers, const TEffectSettings& effects,
                                          TMediaEngine& engine, const QString& dataFolder, QString* error);
