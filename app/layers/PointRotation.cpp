/*
 * Turns points about a centre using PointDistance, PointAngle and a fixed value of π. TurnPoint
 * keeps full precision, while TurnedBoundingBox rounds the distance, the angle and each offset in
 * turn before taking the box.
 */
#include "layers/PointRotation.h"

#include <algorithm>
#include <cmath>

#include "layers/Geometry.h"
#include "layers/Rounding.h"

namespace {
// The placement arithmetic uses this value of π.
constexpr double kPlacementPi = 3.1415926;

double Radians(double degrees) {
    return degrees * kPlacementPi / 180;
}
} // namespace

TPointF TurnPoint(TPointF point, TPointF centre, double degrees) {
    const double distance = PointDistance(point.X, point.Y, centre.X, centre.Y);
    // Direction of the vector from the point to the centre.
    const double angle = PointAngle(centre.Y, centre.X, point.Y, point.X);
    // The result is the centre minus the distance along the turned direction.
    return {centre.X - distance * std::sin(Radians(degrees + angle)),
            centre.Y - distance * std::cos(Radians(degrees + angle))};
}

TDrawnRect TurnedBoundingBox(const std::array<TPointF, 4>& corners, TPointF centre, double degrees) {
    // The extreme starting values make the first corner set all four sides; after four corners
    // every side holds a real value.
    TDrawnRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TPointF& corner : corners) {
        // Distance and angle are rounded to whole numbers before any trigonometry, so the box can
        // differ by a pixel from TurnPoint's unrounded result.
        const double distance =
            static_cast<double>(RoundHalfEven(PointDistance(corner.X, corner.Y, centre.X, centre.Y)));
        // Direction of the vector from the centre to the corner.
        const double angle =
            static_cast<double>(RoundHalfEven(PointAngle(corner.Y, corner.X, centre.Y, centre.X)));
        const double x =
            centre.X + static_cast<double>(RoundHalfEven(std::sin(Radians(degrees + angle)) * distance));
        const double y =
            centre.Y + static_cast<double>(RoundHalfEven(std::cos(Radians(degrees + angle)) * distance));
        // The offset is already whole, but the centre may be fractional, so x and y are rounded
        // again here.
        box.Left = std::min(box.Left, static_cast<int32_t>(RoundHalfEven(x)));
        box.Top = std::min(box.Top, static_cast<int32_t>(RoundHalfEven(y)));
        box.Right = std::max(box.Right, static_cast<int32_t>(RoundHalfEven(x)));
        box.Bottom = std::max(box.Bottom, static_cast<int32_t>(RoundHalfEven(y)));
    }
    return box;
}
