/*
 * Turns the 16.16 points of a shape layer into the pixel polyline that is drawn and hit-tested.
 * ShapeOutline converts the points to doubles, then picks by kind: lines pass through, curves are
 * flattened into Catmull-Rom pieces by SplineThrough, and rectangles and ellipses are built from
 * the box of points 0 and 1 and turned about its centre. TurnAbout is the rotation that every
 * turning step here goes through, and ArrowHead works on the end of a finished outline.
 */
#include "layers/ShapeOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QLineF>

#include "layers/Rounding.h"

namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

QPointF ToPixels(TFixedPoint point) {
    return {FixedToDouble(point.X), FixedToDouble(point.Y)};
}

// Straight pieces short enough that the flattened curve looks smooth (about 3 pixels each).
int PiecesFor(double length, int least, int most) {
    // A length of 30 gives ceil(10) = 10 pieces; the clamp keeps tiny and huge shapes within
    // least..most.
    return std::clamp(static_cast<int>(std::ceil(length / 3)), least, most);
}

// Uniform Catmull-Rom segment from p1 to p2 at t in 0..1, shaped by the neighbours p0 and p3.
QPointF CatmullRom(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    // At t = 0 this gives p1 and at t = 1 exactly p2, so consecutive segments join on the stored
    // points.
    return 0.5 *
           (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

QPolygonF TurnedBox(QPointF a, QPointF b, int64_t rotation) {
    const QPointF centre = (a + b) / 2;
    // The corners go in order round the box, so the polygon's edges are the box's sides.
    QPolygonF box{a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())};
    for (QPointF& corner : box) {
        corner = TurnAbout(corner, centre, static_cast<double>(rotation));
    }
    return box;
}

QPolygonF TurnedEllipse(QPointF a, QPointF b, int64_t rotation) {
    const QPointF centre = (a + b) / 2;
    const double radiusX = std::fabs(b.x() - a.x()) / 2, radiusY = std::fabs(b.y() - a.y()) / 2;
    // π(rx + ry) approximates the perimeter: radii 50 and 30 give about 251 pixels, so 84 pieces.
    const int pieces = PiecesFor(std::numbers::pi * (radiusX + radiusY), 16, 720);
    QPolygonF outline;
    outline.reserve(pieces);
    // No closing point is repeated; ShapeOutline marks the outline closed instead.
    for (int i = 0; i < pieces; ++i) {
        const double angle = 2 * std::numbers::pi * i / pieces;
        const QPointF point(centre.x() + radiusX * std::cos(angle), centre.y() + radiusY * std::sin(angle));
        outline << TurnAbout(point, centre, static_cast<double>(rotation));
    }
    return outline;
}

} // namespace

QPointF TurnAbout(QPointF point, QPointF origin, double degrees) {
    const double sine = std::sin(Radians(degrees)), cosine = std::cos(Radians(degrees));
    const QPointF d = point - origin;
    // With screen y growing downwards, 90 degrees takes a point one pixel right of the origin to
    // one pixel above it.
    return {d.x() * cosine + d.y() * sine + origin.x(), d.y() * cosine - d.x() * sine + origin.y()};
}

TFixedPoint TurnFixedAbout(TFixedPoint point, TFixedPoint origin, double degrees) {
    // The raw 16.16 integers are turned directly: a rotation is linear, so the scale carries
    // through and the result only needs rounding.
    const QPointF turned = TurnAbout(QPointF(point.X, point.Y), QPointF(origin.X, origin.Y), degrees);
    return {static_cast<int32_t>(RoundHalfEven(turned.x())), static_cast<int32_t>(RoundHalfEven(turned.y()))};
}

void TurnAboutFirstPoint(TArrayOfFixedPoint& points, double degrees) {
    if (points.empty()) {
        return;
    }
    // The origin is turned about itself and so stays where it is.
    const TFixedPoint origin = points.front();
    for (TFixedPoint& point : points) {
        point = TurnFixedAbout(point, origin, degrees);
    }
}

QPolygonF SplineThrough(const QPolygonF& points) {
    QPolygonF curve;
    const int count = static_cast<int>(points.size());
    if (count < 3) {
        return curve;
    }
    // Each segment adds its points for t in (0, 1], ending on p2, so only the very first point is
    // added on its own.
    curve << points.front();
    for (int i = 0; i + 1 < count; ++i) {
        // The end points are repeated so the curve starts and ends on them.
        const QPointF p0 = points[std::max(0, i - 1)], p1 = points[i], p2 = points[i + 1];
        const QPointF p3 = points[std::min(count - 1, i + 2)];
        // A segment 30 pixels long gets 10 pieces, at least 4 and at most 64.
        const int pieces = PiecesFor(QLineF(p1, p2).length(), 4, 64);
        for (int k = 1; k <= pieces; ++k) {
            curve << CatmullRom(p0, p1, p2, p3, static_cast<double>(k) / pieces);
        }
    }
    return curve;
}

TShapeOutline ShapeOutline(int32_t shapeKind, const TArrayOfFixedPoint& points, bool closed,
                           int64_t rotation) {
    QPolygonF pixels;
    for (const TFixedPoint& point : points) {
        pixels << ToPixels(point);
    }
    switch (shapeKind) {
    case skLine:
        return {pixels, closed};
    case skCurve:
        // A curve is never closed, whatever `closed` says.
        return {SplineThrough(pixels), false};
    case skRectangle:
        return pixels.size() < 2 ? TShapeOutline{}
                                 : TShapeOutline{TurnedBox(pixels[0], pixels[1], rotation), true};
    case skEllipse:
        return pixels.size() < 2 ? TShapeOutline{}
                                 : TShapeOutline{TurnedEllipse(pixels[0], pixels[1], rotation), true};
    default:
        // A kind not listed has no outline.
        return {};
    }
}

QPolygonF ArrowHead(QPointF from, QPointF tip, double size) {
    const QLineF direction(from, tip);
    if (direction.length() <= 0 || size <= 0) {
        return {};
    }
    // along is the unit direction and across is at right angles to it; from (0, 0) to a tip at
    // (10, 0) with size 4, the base is (6, 0) and the corners are (6, 2) and (6, −2).
    const QPointF along = (tip - from) / direction.length();
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip - along * size;
    return {tip, base + across * (size / 2), base - across * (size / 2)};
}
