// The arithmetic of the editors' timeline, position slider and property sliders: time texts,
// ticks (1/50 s), timeline widths and columns in both scales, and knob places ↔ values. Pure
// functions, any thread. A duration of 0 (unknown) never divides: columns stay at time zero and
// seeks go to the start.
#pragma once

#include <cstdint>

#include <QString>

namespace EditorTimeline {
inline constexpr int kMargin = 10;       // columns left and right of the time axis
inline constexpr int kUnitPixels = 50;   // one minute or one second
inline constexpr int kRulerWidth = 1100; // the off-screen ruler: 22 units and one spare
inline constexpr int kHeight = 80;

// "hh:mm:ss" of a time in microseconds (hours may take more digits).
QString FormatTime(int64_t timeUs);
// Microseconds of a tick count, rounded.
int64_t TicksToTime(double ticks);
// Ticks of a time: its exact value, not a column.
double TicksOfTime(int64_t timeUs);

// The timeline's width for a video: the axis plus both margins.
int Width(int64_t durationUs, bool secondsScale);
// The column of a key frame at `timeUs`, rounded.
int KeyColumn(int64_t timeUs, int64_t durationUs, int width);
// The playhead's column for a decoded picture's time, truncated.
int PlayheadColumn(int64_t timeUs, int64_t durationUs, int width);
// Ticks of a column.
double TicksOfColumn(int column, bool secondsScale);
// The time a click on `column` seeks to.
int64_t SeekTimeOfColumn(int column, int64_t durationUs, int width);
// The playhead's column after the scale toggles away from `secondsScale`.
int ColumnAfterScaleToggle(int column, bool secondsScale);
// Whether the seconds scale shows a video best on a timeline `visibleWidth` pixels wide: the
// scale whose axis is nearer that width, by ratio, wins (seconds up to about 2 min 20 s on the
// editors' 896 pixels; a 10 s clip is then 500 pixels long instead of 8).
bool BestScaleIsSeconds(int64_t durationUs, int visibleWidth);
} // namespace EditorTimeline

// The position slider under the preview: a 433-pixel track from knob left 27.
namespace EditorSeekBar {
inline constexpr int kKnobHome = 26; // where Stop and activation put the knob
inline constexpr int kStart = 27;
inline constexpr int kTrack = 433;
inline constexpr int kBarLeft = 28; // the filled bar starts here
int KnobForTime(int64_t timeUs, int64_t durationUs);
int64_t TimeForKnob(int knobLeft, int64_t durationUs);
bool KnobCanMoveTo(int knobLeft); // strictly inside 26..460
} // namespace EditorSeekBar

// The opacity and rotation knobs: a 160-pixel track from left 551.
namespace EditorPropertySlider {
inline constexpr int kLeft = 551;
inline constexpr int kRight = 711;
bool KnobCanMoveTo(int knobLeft); // strictly inside 550..712
int OpacityForKnob(int knobLeft); // 0..255
int KnobForOpacity(int opacity);
int OpacityPercent(int opacity); // what the label shows
int AngleForKnob(int knobLeft);  // whole degrees 0..360
int KnobForAngle(int angle);
int64_t RotationFor(int knobLeft, int factor);
// The turn factor shown for a stored rotation: Rotation div RotationAngle, 1 when the angle is 0.
int FactorFor(int64_t rotation, int angle);
} // namespace EditorPropertySlider
