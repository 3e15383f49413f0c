/*
 * Lay compares each call's placement with the previous call's. A changed placement drops any
 * sample and composites directly. A repeated one samples the turned source once and then lays that
 * sample straight on later calls. Clear forgets both, so sampling waits for a second identical
 * placement.
 */
#include "layers/TurnedWatermarkCache.h"

QRect TTurnedWatermarkCache::Lay(const TFastBMP& src, const TFastBMP& mask, TFastBMP& frame, int mode,
                                 bool centred, double angle, int opacity, int y, int x) {
    // Returning before last_ is updated means a skipped call does not break a run of identical
    // placements.
    if (src.IsEmpty() || frame.IsEmpty() || opacity <= 0) {
        return {};
    }
    const TPlacement placement{QSize(frame.Width(), frame.Height()), centred, angle, y, x};
    // The first call of a placement always lays directly; only the second in a row samples.
    const bool sameAsLast = haveLast_ && placement == last_;
    haveLast_ = true;
    last_ = placement;
    if (!sameAsLast) {
        // Turning on every frame: a sample would be used once, so lay directly.
        sampled_ = false;
        sample_ = {};
        return CompositeRotatedBlend(src, mask, frame, mode, centred, angle, opacity, y, x);
    }
    if (!sampled_) {
        sample_ = SampleTurned(src, mask, placement.FrameSize, centred, angle, y, x);
        sampled_ = true;
    }
    // An empty sample is kept and not resampled while the placement repeats, so every such call
    // returns an empty area.
    if (sample_.Colour.IsEmpty()) {
        return {};
    }
    return CompositeBlendKeepingSource(sample_.Colour, sample_.Mask, frame, mode, opacity, sample_.Origin.y(),
                                       sample_.Origin.x());
}

void TTurnedWatermarkCache::Clear() {
    haveLast_ = false;
    sampled_ = false;
    sample_ = {};
}
