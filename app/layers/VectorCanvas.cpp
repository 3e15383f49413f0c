#include "layers/VectorCanvas.h"

#include <cstring>

#include <QPen>

namespace {

// One premultiplied channel over the destination: s + d·(255 − a)/255, rounded. The division is
// written as shifts (exact for these ranges) so the loop below can run without branches.
inline uint8_t Over(int source, int destination, int transparency) {
    const int scaled = destination * transparency + 127;
    return static_cast<uint8_t>(source + ((scaled + 1 + (scaled >> 8)) >> 8));
}

// The surface's premultiplied pixels are B, G, R, A bytes in memory, like a 32-bit frame's. A
// transparent surface pixel leaves the frame's value as it was.
template <int DstBpp> void LaySurface(const QImage& surface, const QRect& area, TFastBMP& frame) {
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* from = surface.constScanLine(y);
        uint8_t* to = frame.Pixel(area.left(), area.top() + y);
        for (int x = 0; x < area.width(); ++x, from += 4, to += DstBpp) {
            const int transparency = 255 - from[3];
            to[0] = Over(from[0], to[0], transparency);
            to[1] = Over(from[1], to[1], transparency);
            to[2] = Over(from[2], to[2], transparency);
        }
    }
}

} // namespace

TVectorCanvas::TVectorCanvas(const QRect& area)
    : area_(area), surface_(area.size(), QImage::Format_ARGB32_Premultiplied) {
    if (surface_.isNull()) {
        return;
    }
    // Cleared by hand: QImage::fill may hand large images to a thread pool, which costs more than
    // it saves on a per-frame surface.
    std::memset(surface_.bits(), 0, static_cast<size_t>(surface_.sizeInBytes()));
    painter_.begin(&surface_);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.translate(-area.left(), -area.top());
}

void TVectorCanvas::FillPolygon(const QPolygonF& polygon, const QColor& colour) {
    if (!painter_.isActive()) {
        return;
    }
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour);
    painter_.drawPolygon(polygon, Qt::WindingFill);
}

void TVectorCanvas::StrokePolyline(const QPolygonF& points, bool closed, const QColor& colour, double width,
                                   bool sharpCorners) {
    if (!painter_.isActive() || width <= 0) {
        return;
    }
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, sharpCorners ? Qt::MiterJoin : Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    if (closed) {
        painter_.drawPolygon(points);
    } else {
        painter_.drawPolyline(points);
    }
}

void TVectorCanvas::StrokeDashed(const QPolygonF& points, double width, const QColor& first, int firstRun,
                                 const QColor& second, int secondRun) {
    if (!painter_.isActive() || width <= 0) {
        return;
    }
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(second, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter_.drawPolygon(points);
    QPen dashes(first, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({firstRun / width, secondRun / width}); // in units of the pen's width
    painter_.setPen(dashes);
    painter_.drawPolygon(points);
}

void TVectorCanvas::Square(QPointF centre, int halfSize, const QColor& fill, const QColor& edge) {
    if (!painter_.isActive()) {
        return;
    }
    painter_.setPen(QPen(edge, 1));
    painter_.setBrush(fill);
    painter_.drawRect(QRectF(centre.x() - halfSize, centre.y() - halfSize, 2.0 * halfSize, 2.0 * halfSize));
}

void TVectorCanvas::LayOnto(TFastBMP& frame) {
    if (!painter_.isActive()) {
        return;
    }
    painter_.end();
    if (frame.BytesPerPixel() == 4) {
        LaySurface<4>(surface_, area_, frame);
    } else {
        LaySurface<3>(surface_, area_, frame);
    }
}
