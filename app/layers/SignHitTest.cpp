/*
 * Tests a point against the outline ShapeOutline gives the layer, one segment at a time, stopping
 * at the first that lies within kReach pixels.
 */
#include "layers/SignHitTest.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReach = 5;

bool NearSegment(QPointF a, QPointF b, QPointF p) {
    const double length = PointDistance(a.x(), a.y(), b.x(), b.y());
    if (length == 0) {
        return PointDistance(a.x(), a.y(), p.x(), p.y()) <= kReach; // a segment of no length is a point
    }
    // The widened box keeps a hit to the segment's own stretch plus the reach, not the whole line
    // through it.
    const bool inBox = std::min(a.x(), b.x()) - kReach < p.x() && p.x() < std::max(a.x(), b.x()) + kReach &&
                       std::min(a.y(), b.y()) - kReach < p.y() && p.y() < std::max(a.y(), b.y()) + kReach;
    // Cross product over length is the distance from p to the line through a and b: a = (0, 0), b
    // = (10, 0), p = (5, 3) gives 30 / 10 = 3.
    const double distance =
        std::fabs((a.y() - b.y()) * (p.x() - a.x()) - (a.x() - b.x()) * (p.y() - a.y())) / length;
    return inBox && distance <= kReach;
}

} // namespace

bool HitTestSign(const TSignLayer& layer, double x, double y) {
    const TShapeOutline outline = ShapeOutline(layer.ShapeKind, layer.Points, layer.Closed, layer.Rotation);
    const QPolygonF& points = outline.Points;
    const QPointF p(x, y);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        if (NearSegment(points[i], points[i + 1], p)) {
            return true;
        }
    }
    // The closing segment from the last point back to the first is tested only for closed outlines
    // of more than two points.
    return outline.Closed && points.size() > 2 && NearSegment(points.back(), points.front(), p);
}
