// The moving mark on a layer: its preset turned into the layer's own key frames (the mark's
// places, fades and opacity), so that the preview, the editors and every output draw the same.
// The mark's box is measured by drawing the layer once, so a shadow, an outline or a turn stays
// inside the frame too. Text and picture layers only.
//
// Main thread, or whichever thread owns the layers (a run's own copy): planning draws the layer.
// A text layer needs a QGuiApplication, as every draw of one does.
#pragma once

#include <cstdint>

#include <QSize>
#include <QString>

#include "layers/Layer.h"

// Why a plan could not be made.
enum class TMarkPlanResult {
    Planned,
    NotMarked,     // the preset is off, or the layer is of a kind that cannot move this way
    UnknownLength, // the video's length or frame size is not known
    Invisible,     // the layer draws nothing on such a frame
    TooLarge,      // it cannot be placed off the centre third and inside the frame
};

// Rewrites the key frames of `layer` from its preset for a video of `durationUs` with frames of
// `frameSize`, its places chosen from `seed` (the preset's own when empty). The layer's own
// position and opacity stay as they were. Anything but Planned leaves the layer as it was.
TMarkPlanResult PlanLayerMark(TLayer& layer, int64_t durationUs, QSize frameSize, const QString& seed = {});

// Gives `layer` the preset `preset`: switched on, its key frames are planned as PlanLayerMark
// does; switched off (after being on), its key frames go and it stays where it is, at the mark's
// opacity. Planned when done; anything else leaves the layer as it was.
TMarkPlanResult SetMarkPreset(TLayer& layer, const TMovingMarkPreset& preset, int64_t durationUs,
                              QSize frameSize);

// Plans every layer of `layers` whose preset is on, seeded by `recipientId` when there is one (so
// each recipient's copy moves its own way) and by each layer's own seed otherwise. Returns whether
// every such layer was planned; a layer that was not keeps the key frames it had.
bool PlanMovingMarks(const TLayerList& layers, const QString& recipientId, int64_t durationUs,
                     QSize frameSize);

// What a result says to a user ("" for Planned).
QString MarkPlanMessage(TMarkPlanResult result);
