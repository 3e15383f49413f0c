// The arithmetic of the preview's controls under the display panel: the seek bar (knob JD_Button
// moving between 445 and 814, its filled part JD_WIDTH from 446), the volume bar (knob AUDIO_JD
// moving between 772 and 811, resting at 812 at full volume; track AUDIO_WIDTH from 772) and which
// buttons a player state shows. Positions are main-window client pixels, times microseconds.
// Window-free; plain functions, callable from any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "media/MediaEngine.h"

namespace PreviewControls {

inline constexpr int kSeekKnobOrigin = 445; // the knob's left at time 0
inline constexpr int kSeekKnobLast = 814;   // the knob's left at the far right
inline constexpr int kSeekFillLeft = 446;   // where the filled part starts
inline constexpr int kSeekSteps = 370;      // knob pixels over the whole duration

inline constexpr int kVolumeTrackLeft = 772; // the knob's left at volume 0
inline constexpr int kVolumeKnobLast = 811;  // the farthest a drag takes the knob
inline constexpr int kVolumeKnobRest = 812;  // where the knob rests at full volume
inline constexpr int kVolumePerPixel = 6;

// Seeking needs a known duration; with 0 (unknown) the knob stays at its origin.
bool SeekEnabled(int64_t durationUs);
// The knob's left for a position report: 370 × t div duration + 445 in 64-bit arithmetic, kept
// within 445 … 814; 445 while the duration is unknown.
int SeekKnobForPosition(int64_t timeUs, int64_t durationUs);
// The time a knob at `knobLeft` stands for: (left − 445) × Round(duration ÷ 370); 0 while the
// duration is unknown.
int64_t SeekTargetTime(int knobLeft, int64_t durationUs);
// A drag moves the seek knob only to lefts strictly between 444 and 815.
bool SeekKnobMayMoveTo(int knobLeft);
// Width of the filled part for a knob at `knobLeft` (never negative).
int SeekFillWidth(int knobLeft);

// A drag moves the volume knob only to lefts strictly between 771 and 812.
bool VolumeKnobMayMoveTo(int knobLeft);
// (left − 772) × 6: 0 … 240.
int VolumeForKnob(int knobLeft);
// Width of the volume track for a knob at `knobLeft`.
int VolumeTrackWidth(int knobLeft);

// What a player state changes among the controls; an empty field stays as it is.
struct TControlChange {
    std::optional<bool> PlayShown;
    std::optional<bool> PlayEnabled;
    std::optional<bool> PauseShown;
    std::optional<bool> StopEnabled;
    std::optional<bool> SnapEnabled;
    std::optional<bool> PanelShown;
    bool SeekKnobHome = false; // knob back to 445, filled part 0 wide
};
TControlChange ControlsForState(TPlayerState state);

} // namespace PreviewControls
