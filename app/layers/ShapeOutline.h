// The geometry of a shape watermark as it is drawn: points turned about an origin, curves
// smoothed and ellipses flattened into the polyline that is stroked, filled and hit-tested, and
// the arrow head at a path's end. Pure functions in frame pixels, safe on any thread.
#pragma once

#include <cstdint>

#include <QPointF>
#include <QPolygonF>

#include "layers/Geometry.h"

// What a shape layer draws; the names are the shape editor's.
enum TShapeKind : int32_t {
    skLine = 0,      // "Line segment"
    skCurve = 1,     // "Curve"
    skRectangle = 2, // "Rectangle"
    skEllipse = 3,   // "Circle"
};

// `point` turned about `origin` by `degrees` (positive: counter-clockwise on screen).
QPointF TurnAbout(QPointF point, QPointF origin, double degrees);
// The same for 16.16 points, rounded back to 16.16.
TFixedPoint TurnFixedAbout(TFixedPoint point, TFixedPoint origin, double degrees);
// Every point turned about the first one.
void TurnAboutFirstPoint(TArrayOfFixedPoint& points, double degrees);

// A chain of points; a closed chain also runs from its last point back to its first.
struct TShapeOutline {
    QPolygonF Points;
    bool Closed = false;
};

// The outline of a shape. Lines and curves use their points as they are stored (already turned);
// rectangles and ellipses span the box of points 0 and 1, turned about its centre by `rotation`.
// Empty when the shape has too few points: a curve needs three, a box two.
TShapeOutline ShapeOutline(int32_t shapeKind, const TArrayOfFixedPoint& points, bool closed,
                           int64_t rotation);

// A smooth curve through every point, flattened (empty with fewer than three points).
QPolygonF SplineThrough(const QPolygonF& points);

// The filled triangle of an arrow head `size` long with its tip at `tip`, pointing along the
// direction from `from` to `tip`.
QPolygonF ArrowHead(QPointF from, QPointF tip, double size);
