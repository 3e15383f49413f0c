/*
 * Samples an elliptic arc into a polyline with the running length at each point, so At can find
 * any distance along it by a binary search. The segment count comes from the sweep and the larger
 * radius, and each sample is turned about the centre before it is measured.
 */
#include "layers/TextArc.h"

#include <algorithm>
#include <cmath>

#include "layers/PointRotation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Segments short enough (about two pixels) that glyphs follow the curve smoothly.
int SegmentCount(double sweepDegrees, double radiusX, double radiusY) {
    // The sweep times the larger radius bounds the arc's length: 180 degrees at radius 100 gives
    // about 314 pixels, so 158 segments.
    const double longest = std::fabs(sweepDegrees) * kPi / 180 * std::max(radiusX, radiusY);
    // At least 8 segments, so the arc always has at least nine points and At always finds a
    // segment.
    return std::clamp(static_cast<int>(std::ceil(longest / 2)), 8, 8192);
}

} // namespace

TTextArc::TTextArc(QPointF centre, double radiusX, double radiusY, double startDegrees, double endDegrees,
                   double turnDegrees) {
    const int segments = SegmentCount(endDegrees - startDegrees, radiusX, radiusY);
    points_.reserve(segments + 1);
    lengths_.reserve(segments + 1);
    const TPointF pivot{centre.x(), centre.y()};
    for (int i = 0; i <= segments; ++i) {
        const double degrees = startDegrees + (endDegrees - startDegrees) * i / segments;
        const double radians = degrees * kPi / 180;
        // Screen y grows downwards, so the upper half of the ellipse has the smaller y.
        TPointF point{centre.x() + radiusX * std::cos(radians), centre.y() - radiusY * std::sin(radians)};
        if (turnDegrees != 0) {
            point = TurnPoint(point, pivot, turnDegrees);
        }
        const QPointF next(point.X, point.Y);
        // The first point is at length 0; each later one adds the straight distance from the one
        // before.
        lengths_.push_back(points_.empty() ? 0
                                           : lengths_.back() + std::hypot(next.x() - points_.back().x(),
                                                                          next.y() - points_.back().y()));
        points_.push_back(next);
    }
}

TArcPosition TTextArc::At(double distance) const {
    distance = std::clamp(distance, 0.0, Length());
    // The segment [i − 1, i] that holds the distance.
    const auto after = std::upper_bound(lengths_.begin() + 1, lengths_.end() - 1, distance);
    const size_t i = static_cast<size_t>(after - lengths_.begin());
    const QPointF from = points_[i - 1];
    const QPointF to = points_[i];
    const double span = lengths_[i] - lengths_[i - 1];
    // Coincident points, as on an arc of radius 0, make a segment of no length, and its start is
    // used.
    const double share = span > 0 ? (distance - lengths_[i - 1]) / span : 0;
    // With y growing downwards, atan2 gives the clockwise angle that TArcPosition promises.
    return {from + (to - from) * share, std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / kPi};
}
