// An elliptic arc as a polyline measured by its length: the path along which text is laid when a
// text layer bends its lines. Plain value type; safe on any thread.
#pragma once

#include <vector>

#include <QPointF>

// A point of the arc and the direction of travel there (degrees, clockwise on the screen from +x,
// as QTransform::rotate takes them).
struct TArcPosition {
    QPointF Point;
    double Direction = 0;
};

class TTextArc {
public:
    // The arc of the ellipse centred on `centre` with the given radii, from `startDegrees` to
    // `endDegrees` (0 = right, 90 = up; going from 180 down to 0 runs over the top, left to
    // right), turned about the centre by `turnDegrees` (counter-clockwise on the screen).
    TTextArc(QPointF centre, double radiusX, double radiusY, double startDegrees, double endDegrees,
             double turnDegrees);

    double Length() const { return lengths_.back(); }
    // The point at `distance` from the start, kept within the arc.
    TArcPosition At(double distance) const;

private:
    std::vector<QPointF> points_;
    std::vector<double> lengths_; // distance from the start to each point
};
