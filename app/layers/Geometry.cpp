/*
 * Implements the geometry helpers declared in the header: distance, direction angle, a box test,
 * and the smallest coordinate of a fixed-point list. MinPointX and MinPointY share one scan that
 * picks the coordinate through a member pointer.
 */
#include "layers/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {
// The angle arithmetic works with this value of π, and its results are scaled back with it too.
constexpr double kAnglePi = 3.1415926;

// Clamps `high` to the last index, so an oversized `high` scans the whole list; an empty list or
// negative `high` gives 0, and the 16.16 minimum is converted to pixels.
double MinCoordinate(const TArrayOfFixedPoint& points, int high, int32_t TFixedPoint::*coordinate) {
    const int last = std::min(high, static_cast<int>(points.size()) - 1);
    if (last < 0) {
        return 0;
    }
    int32_t smallest = points[0].*coordinate;
    for (int i = 1; i <= last; ++i) {
        smallest = std::min(smallest, points[i].*coordinate);
    }
    return FixedToDouble(smallest);
}
} // namespace

double PointDistance(double ax, double ay, double bx, double by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

double PointAngle(double ay, double ax, double by, double bx) {
    double dx = ax - bx;
    double dy = ay - by;
    if (dx == 0) {
        dx = ay >= by ? 0.0001 : -0.0001;
    }
    if (dy == 0) {
        dy = ax >= bx ? 0.0001 : -0.0001;
    }
    // `a` is the angle from the Y axis within one quadrant; the branches place it by the signs.
    // Example: A=(1,0), B=(0,0) gives dy nudged to 0.0001, a≈π/2, so 90 degrees.
    const double a = std::atan(std::fabs(dx / dy));
    double radians;
    if (dx > 0 && dy > 0) {
        radians = a;
    } else if (dx > 0) {
        radians = kAnglePi - a;
    } else if (dy < 0) {
        radians = a + kAnglePi;
    } else {
        radians = 2 * kAnglePi - a;
    }
    return radians / kAnglePi * 180;
}

bool InBounds(double ax, double ay, double bx, double by, double px, double py) {
    // The slack lets a point lying exactly on an edge count despite rounding.
    constexpr double kSlack = 1e-9;
    return std::min(ax, bx) - kSlack < px && px < std::max(ax, bx) + kSlack &&
           std::min(ay, by) - kSlack < py && py < std::max(ay, by) + kSlack;
}

double MinPointX(const TArrayOfFixedPoint& points, int high) {
    return MinCoordinate(points, high, &TFixedPoint::X);
}

double MinPointY(const TArrayOfFixedPoint& points, int high) {
    return MinCoordinate(points, high, &TFixedPoint::Y);
}
