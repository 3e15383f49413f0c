// Anti-aliased vector drawing over part of a frame: paths are stroked and filled with QPainter on
// a transparent surface covering only the area that changes, which is then laid onto the frame
// (24- or 32-bit) with source-over, touching only its B, G, R bytes.
//
// A canvas lives for one draw on the drawing thread; it owns its surface.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRect>

#include "core/FastBmp.h"

class TVectorCanvas {
public:
    // A transparent surface over `area` (frame pixels); everything drawn is in frame pixels and
    // clipped to the area.
    explicit TVectorCanvas(const QRect& area);
    TVectorCanvas(const TVectorCanvas&) = delete;
    TVectorCanvas& operator=(const TVectorCanvas&) = delete;

    void FillPolygon(const QPolygonF& polygon, const QColor& colour);
    // Strokes the chain of points (back to the first when `closed`). Open ends are rounded;
    // `sharpCorners` keeps the corners square (rectangles), otherwise they are rounded.
    void StrokePolyline(const QPolygonF& points, bool closed, const QColor& colour, double width,
                        bool sharpCorners);
    // Strokes a closed chain in two colours alternating along it: `firstRun` pixels of `first`,
    // then `secondRun` pixels of `second`.
    void StrokeDashed(const QPolygonF& points, double width, const QColor& first, int firstRun,
                      const QColor& second, int secondRun);
    // A square spanning centre ± halfSize, filled and edged 1 pixel wide.
    void Square(QPointF centre, int halfSize, const QColor& fill, const QColor& edge);

    // Finishes drawing and lays the surface onto `frame` (which the area lies in).
    void LayOnto(TFastBMP& frame);

private:
    QRect area_;
    QImage surface_;
    QPainter painter_;
};
