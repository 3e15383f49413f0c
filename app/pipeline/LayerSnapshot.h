// A snapshot of the watermark (every layer with its key frames and pictures, and the effect
// values) for the edit history: taken through the project format, so that a field a layer gains is
// kept without anything here changing, and put back as the layers it was taken from.
//
// Still pictures are kept as shown (a file may change or go after it was loaded, and the built-in
// picture has none) and shared with the snapshot before when they are the same, so a hundred
// steps over one large picture hold it once. Animations are read again from their files. Main
// thread (restoring decodes pictures).
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/FastBmp.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"

// A still picture as its layer showed it.
struct TShownPicture {
    TFastBMP Picture;
    TFastBMP Mask;
};

struct TLayerSnapshot {
    QByteArray Json;     // the layers and effects in the project format
    QByteArray Compared; // the same without what drawing rewrites (see SameWatermark)
    // One entry per layer: the still picture of a picture layer, else nullptr.
    std::vector<std::shared_ptr<const TShownPicture>> Pictures;
    int SelectedLayer = -1; // the editors' selection when it was taken
};

// The snapshot of `layers` and `effects`; pictures equal to those of `previous` are shared.
TLayerSnapshot TakeLayerSnapshot(const TLayerList& layers, const TEffectSettings& effects, int selectedLayer,
                                 const TLayerSnapshot* previous = nullptr);

// Whether two snapshots hold the same watermark. The fields a layer with key frames takes from its
// keys at each draw (position, opacity, rotation, scale, points) say where the playhead was, not
// what the user changed, and are left out for such layers.
bool SameWatermark(const TLayerSnapshot& a, const TLayerSnapshot& b);

// Replaces `layers` and `effects` with the snapshot's. False with `error` set, changing nothing,
// when the snapshot cannot be read back.
bool RestoreLayerSnapshot(const TLayerSnapshot& snapshot, TLayerList& layers, TEffectSettings& effects,
                          QString* error);
