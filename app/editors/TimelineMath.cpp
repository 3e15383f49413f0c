/*
 * Converts between time in microseconds and pixel columns on the timeline, the position slider and
 * the opacity and rotation sliders. On the timeline, a column minus kMargin is an offset along the
 * axis. A non-positive duration yields the start column or time instead of dividing.
 */
#include "editors/TimelineMath.h"

#include "layers/Rounding.h"

namespace EditorTimeline {

QString FormatTime(int64_t timeUs) {
    // For 3723000000 µs the result is "01:02:03". %.2lld pads to two digits but never cuts longer
    // hours.
    const int64_t hours = timeUs / 3600000000LL;
    const int64_t minutes = (timeUs / 60000000LL) % 60;
    const int64_t seconds = (timeUs / 1000000LL) % 60;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds));
}

int64_t TicksToTime(double ticks) {
    // One tick is 20000 µs, so 2.5 ticks gives 50000.
    return RoundHalfEven(ticks * 20000.0);
}

double TicksOfTime(int64_t timeUs) {
    // This equals seconds × 50, which is the column offset on the seconds scale.
    return static_cast<double>(timeUs) / 1000000.0 * kUnitPixels;
}

int Width(int64_t durationUs, bool secondsScale) {
    const double seconds = static_cast<double>(durationUs) / 1000000.0;
    const double units = secondsScale ? seconds : seconds / 60.0;
    // A 10 s video is 500 + 20 = 520 pixels on the seconds scale. On the minutes scale, 8.33
    // rounds to 8, giving 28.
    return static_cast<int>(RoundHalfEven(units * kUnitPixels)) + 2 * kMargin;
}

int KeyColumn(int64_t timeUs, int64_t durationUs, int width) {
    if (durationUs <= 0) {
        return kMargin;
    }
    const double axis = width - 2 * kMargin;
    return static_cast<int>(
               RoundHalfEven(axis * static_cast<double>(timeUs) / static_cast<double>(durationUs))) +
           kMargin;
}

int PlayheadColumn(int64_t timeUs, int64_t durationUs, int width) {
    if (durationUs <= 0) {
        return kMargin;
    }
    // Integer division truncates. At width 520, 5.01 s of 10 s gives 500×5010000/10000000 = 250,
    // plus 10 = 260.
    return static_cast<int>(static_cast<int64_t>(width - 2 * kMargin) * timeUs / durationUs) + kMargin;
}

double TicksOfColumn(int column, bool secondsScale) {
    const int offset = column - kMargin;
    // On the seconds scale one pixel is one tick; on the minutes scale one pixel is 60 ticks.
    return secondsScale ? offset : offset * 60.0;
}

int64_t SeekTimeOfColumn(int column, int64_t durationUs, int width) {
    const int axis = width - 2 * kMargin;
    if (durationUs <= 0 || axis <= 0) {
        return 0;
    }
    // For a 10 s video on a 500-pixel axis, column 260 gives 20000 µs per pixel × 250 = 5000000.
    return RoundHalfEven(static_cast<double>(durationUs) / axis * (column - kMargin));
}

int ColumnAfterScaleToggle(int column, bool secondsScale) {
    const double offset = column - kMargin;
    // Leaving the seconds scale divides the offset by 60, so column 610 becomes 20.
    return static_cast<int>(RoundHalfEven(secondsScale ? offset / 60.0 : offset * 60.0)) + kMargin;
}

bool BestScaleIsSeconds(int64_t durationUs, int visibleWidth) {
    // seconds axis / visible ≤ visible / minutes axis, with the minutes axis a sixtieth of the
    // seconds axis.
    const double secondsAxis = static_cast<double>(durationUs) / 1000000.0 * kUnitPixels;
    const double visible = visibleWidth;
    // Squares are compared instead of dividing. A 10 s clip has a 500-pixel axis, and 500 × 500/60
    // ≈ 4167 ≤ 896², so seconds wins.
    return secondsAxis * (secondsAxis / 60.0) <= visible * visible;
}

} // namespace EditorTimeline

namespace EditorSeekBar {

int KnobForTime(int64_t timeUs, int64_t durationUs) {
    if (durationUs <= 0) {
        return kStart;
    }
    // For 5 s of 10 s: 433×5000000/10000000 truncates to 216, plus 27 = 243.
    return static_cast<int>(kTrack * timeUs / durationUs) + kStart;
}

int64_t TimeForKnob(int knobLeft, int64_t durationUs) {
    // Microseconds per pixel are rounded before multiplying. For 10 s, 23095 per pixel and knob
    // 243 give 4988520, near but not exactly 5 s.
    return (knobLeft - kStart) * RoundHalfEven(static_cast<double>(durationUs) / kTrack);
}

bool KnobCanMoveTo(int knobLeft) {
    // Allows 27..459, which excludes the home position 26.
    return knobLeft > kKnobHome && knobLeft < kStart + kTrack;
}

} // namespace EditorSeekBar

namespace EditorPropertySlider {

bool KnobCanMoveTo(int knobLeft) {
    // Allows kLeft through kRight, that is 551..711.
    return knobLeft > kLeft - 1 && knobLeft < kRight + 1;
}

int OpacityForKnob(int knobLeft) {
    // 1.59375 is 255/160, so knob 711 gives 255.
    return static_cast<int>(RoundHalfEven((knobLeft - kLeft) * 1.59375));
}

int KnobForOpacity(int opacity) {
    // Opacity 128 gives 80.3, which rounds to 80, plus 551 = 631.
    return static_cast<int>(RoundHalfEven(opacity * 160.0 / 255.0)) + kLeft;
}

int OpacityPercent(int opacity) {
    return static_cast<int>(RoundHalfEven(opacity * 100.0 / 255.0));
}

int AngleForKnob(int knobLeft) {
    // 2.25 is 360/160, so offset 80 gives 180 degrees.
    return static_cast<int>(RoundHalfEven((knobLeft - kLeft) * 2.25));
}

int KnobForAngle(int angle) {
    return static_cast<int>(RoundHalfEven(angle * 160.0 / 360.0)) + kLeft;
}

int64_t RotationFor(int knobLeft, int factor) {
    // Multiplying by the factor before rounding matters: offset 1 with factor 3 gives 6.75 → 7,
    // not 2×3.
    return RoundHalfEven((knobLeft - kLeft) * 2.25 * factor);
}

int FactorFor(int64_t rotation, int angle) {
    // Integer division truncates: rotation 700 at angle 180 gives 3.
    return angle != 0 ? static_cast<int>(rotation / angle) : 1;
}

} // namespace EditorPropertySlider
