// Turning points about a centre, the way the text and picture layers place rotated corners and
// line anchors. Angles are degrees; a positive angle turns counter-clockwise on the screen.
// Pure functions, safe on any thread.
#pragma once

#include <array>
#include <cstdint>

struct TPointF {
    double X = 0;
    double Y = 0;
};

// The bounding box of a drawn watermark in frame pixels, as the editors hit-test it.
struct TDrawnRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool operator==(const TDrawnRect&) const = default;
};

// `point` turned about `centre` by `degrees`, unrounded.
TPointF TurnPoint(TPointF point, TPointF centre, double degrees);

// The box around `corners` turned about `centre` by `degrees`, each corner placed at the centre
// plus its whole-number distance along its whole-number angle, the offsets rounded. This is the
// box the editors hit-test against, so it follows that rounding rather than TurnPoint.
TDrawnRect TurnedBoundingBox(const std::array<TPointF, 4>& corners, TPointF centre, double degrees);
