// Small geometry helpers shared by the layer kinds and the editors' mouse handling.
#pragma once

#include <cstdint>
#include <vector>

// A point in frame pixels, 16.16 fixed point.
struct TFixedPoint {
    int32_t X = 0;
    int32_t Y = 0;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

inline constexpr double FixedToDouble(int32_t value) {
    return value / 65536.0;
}

// Euclidean distance between A and B.
double PointDistance(double ax, double ay, double bx, double by);

// Direction of the vector from B to A in degrees, measured from +Y (down on screen) towards +X,
// in [0, 360). A zero component is nudged to ±0.0001 first, so a zero vector gives 45.
double PointAngle(double ay, double ax, double by, double bx);

// Whether P lies strictly inside the box spanned by corners A and B (with 1e-9 of slack).
bool InBounds(double ax, double ay, double bx, double by, double px, double py);

// Smallest X (or Y) among points[0..high], in pixels.
double MinPointX(const TArrayOfFixedPoint& points, int high);
double MinPointY(const TArrayOfFixedPoint& points, int high);
