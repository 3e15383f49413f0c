/*
 * Converts between the preview's pixel positions and playback values, and maps a player state to
 * control changes. The seek knob spreads the duration over kSeekSteps pixels from kSeekKnobOrigin.
 * SeekKnobForPosition and SeekTargetTime map in opposite directions, and both fall back to the
 * origin or 0 while SeekEnabled is false. ControlsForState returns only what a state changes.
 */
#include "shell/PreviewControls.h"

#include <algorithm>

#include "layers/Rounding.h"

namespace PreviewControls {

bool SeekEnabled(int64_t durationUs) {
    return durationUs > 0;
}

int SeekKnobForPosition(int64_t timeUs, int64_t durationUs) {
    if (!SeekEnabled(durationUs)) {
        return kSeekKnobOrigin;
    }
    // A report a little past the stated duration (or before 0) keeps the knob on its track.
    const int64_t left = int64_t{kSeekSteps} * timeUs / durationUs + kSeekKnobOrigin;
    return static_cast<int>(std::clamp<int64_t>(left, kSeekKnobOrigin, kSeekKnobLast));
}

int64_t SeekTargetTime(int knobLeft, int64_t durationUs) {
    if (!SeekEnabled(durationUs)) {
        return 0;
    }
    // One knob pixel's worth of time, rounded half-to-even to whole microseconds. For 10 000 000
    // µs, 27 027.03 becomes 27 027, so a knob at 630 seeks to 185 × 27 027 = 4 999 995, just short
    // of the 5 000 000 that placed it there.
    const int64_t step = RoundHalfEven(static_cast<double>(durationUs) / kSeekSteps);
    return int64_t{knobLeft - kSeekKnobOrigin} * step;
}

bool SeekKnobMayMoveTo(int knobLeft) {
    // Both ends are inclusive, so 445 and 814 are allowed.
    return knobLeft > kSeekKnobOrigin - 1 && knobLeft < kSeekKnobLast + 1;
}

int SeekFillWidth(int knobLeft) {
    // The fill begins one pixel right of the origin, so a knob at 445 gives max(0, −1) = 0 and one
    // at 630 gives 184.
    return std::max(0, knobLeft - kSeekFillLeft);
}

bool VolumeKnobMayMoveTo(int knobLeft) {
    // Allows 772 through 811, so a drag never reaches the rest position 812.
    return knobLeft > kVolumeTrackLeft - 1 && knobLeft < kVolumeKnobRest;
}

int VolumeForKnob(int knobLeft) {
    // The left is not clamped here. At 811 this gives 39 × 6 = 234, and 240 comes only from the
    // rest position 812.
    return (knobLeft - kVolumeTrackLeft) * kVolumePerPixel;
}

int VolumeTrackWidth(int knobLeft) {
    return std::max(0, knobLeft - kVolumeTrackLeft);
}

TControlChange ControlsForState(TPlayerState state) {
    // Every optional starts empty, so each case touches only what its state changes; Pause and
    // Step leave Stop, Snap, the panel and Play's enabled flag as they were.
    TControlChange change;
    switch (state) {
    case TPlayerState::Play:
    case TPlayerState::Resume:
        change.PauseShown = true;
        change.PlayShown = false;
        change.StopEnabled = true;
        change.PanelShown = true;
        change.SnapEnabled = true;
        break;
    case TPlayerState::Pause:
    case TPlayerState::Step:
        change.PauseShown = false;
        change.PlayShown = true;
        break;
    case TPlayerState::Stop:
        change.PanelShown = false;
        change.PlayShown = true;
        change.PlayEnabled = true;
        change.PauseShown = false;
        change.StopEnabled = false;
        change.SnapEnabled = false;
        // Only Stop sends the knob home; at End it stays where the last position report put it.
        change.SeekKnobHome = true;
        break;
    case TPlayerState::End:
        // The last picture stays (and may be saved); Play starts the video again.
        change.PauseShown = false;
        change.PlayShown = true;
        change.PlayEnabled = true;
        break;
    }
    return change;
}

} // namespace PreviewControls
