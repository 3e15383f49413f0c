#include "layers/SignLayer.h"

#include <algorithm>

#include <QRect>

#include "layers/ReferenceFrame.h"
#include "layers/Rounding.h"
#include "layers/VectorCanvas.h"

namespace {

QColor WithOpacity(QRgb colour, int opacity) {
    return QColor(qRed(colour), qGreen(colour), qBlue(colour), opacity);
}

// The last point of the chain and the nearest earlier point apart from it: the arrow's direction.
bool PathEnd(const QPolygonF& points, QPointF& from, QPointF& tip) {
    if (points.isEmpty()) {
        return false;
    }
    tip = points.back();
    for (qsizetype i = points.size() - 2; i >= 0; --i) {
        if (points[i] != tip) {
            from = points[i];
            return true;
        }
    }
    return false;
}

// Pulls the end of an open chain back to the arrow head's base so the round cap of a wide stroke
// does not poke out past the tip.
void EndAtArrowBase(QPolygonF& points, double arrowSize) {
    if (points.size() < 2) {
        return;
    }
    const QLineF last(points[points.size() - 2], points.back());
    if (last.length() > arrowSize) {
        points.back() = last.pointAt(1 - arrowSize / last.length());
    }
}

QRectF Around(const QPolygonF& points, double margin) {
    if (points.isEmpty()) {
        return {};
    }
    return points.boundingRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace

TSignLayer::TSignLayer(int32_t shapeKind) : TKeyFramedLayer(lkShape), ShapeKind(shapeKind) {
    Points.resize(1);
    LineColor = 0xFFFFFFFF;
}

int TSignLayer::AidSize(int frameWidth) {
    return static_cast<int>(RoundHalfEven(frameWidth / 320.0)) + 7;
}

TMySign_LAYER TSignLayer::KeyFrameCopy() const {
    TMySign_LAYER copy = State();
    if (IsPath() && Rotation != 0) {
        TurnAboutFirstPoint(copy.Points, -static_cast<double>(static_cast<int32_t>(Rotation)));
    }
    return copy;
}

void TSignLayer::CopyFromLastKey(const TMySign_LAYER& last) {
    X = last.X;
    Y = last.Y;
    Opacity = last.Opacity;
    Rotation = last.Rotation;
    RotationAngle = last.RotationAngle;
    Points = last.Points;
}

void TSignLayer::InterpolateKeys(const TMySign_LAYER& a, const TMySign_LAYER& b,
                                 const TKeyFramePosition& at) {
    Opacity = static_cast<int32_t>(InterpolateDeltaRounded(a.Opacity, b.Opacity, at));
    Rotation = InterpolateDeltaRounded(a.Rotation, b.Rotation, at);
    // Keys may differ in their number of points: the shape takes the earlier key's points and moves
    // those the later key also has.
    Points = a.Points;
    const size_t shared = std::min(a.Points.size(), b.Points.size());
    for (size_t i = 0; i < shared; ++i) {
        const double x = InterpolateDouble(FixedToDouble(a.Points[i].X), FixedToDouble(b.Points[i].X), at);
        const double y = InterpolateDouble(FixedToDouble(a.Points[i].Y), FixedToDouble(b.Points[i].Y), at);
        Points[i] = {static_cast<int32_t>(RoundHalfEven(x * 65536)),
                     static_cast<int32_t>(RoundHalfEven(y * 65536))};
    }
}

void TSignLayer::TurnPathPoints() {
    if (KeyFrames.empty()) {
        // The stored points already carry AppliedRotation; turn them only by what changed since.
        if (Rotation != AppliedRotation) {
            TurnAboutFirstPoint(Points, static_cast<double>(Rotation - AppliedRotation));
            AppliedRotation = Rotation;
        }
    } else if (Rotation != 0) {
        TurnAboutFirstPoint(Points, static_cast<double>(Rotation)); // keys hold unturned points
    }
}

void TSignLayer::Draw(TFastBMP& frame, bool final, int64_t time) {
    if (!ApplyKeyFrames(time)) {
        return;
    }
    if (IsPath()) {
        TurnPathPoints();
    }
    // The points and widths are the reference frame's; a frame of another size gets them scaled.
    const QSize frameSize(frame.Width(), frame.Height());
    const bool scales = ScalesOnFrame(ReferenceSize, frameSize);
    const double frameScale = FrameScale(ReferenceSize, frameSize);
    const TArrayOfFixedPoint scaledPoints =
        scales ? PointsOnFrame(Points, ReferenceSize, frameSize) : TArrayOfFixedPoint();
    const TArrayOfFixedPoint& points = scales ? scaledPoints : Points;
    const int lineWidth = ScalePixels(LineWidth, frameScale);
    const int arrowSize = ScalePixels(ArrowSize, frameScale);

    const int opacity = std::clamp(static_cast<int>(Opacity), 0, 255);
    const QColor stroke = WithOpacity(LineColor, opacity);
    const QColor fill = WithOpacity(FillColor, opacity);
    const TShapeOutline outline = ShapeOutline(ShapeKind, points, Closed, Rotation);
    const bool closed = outline.Closed;
    const bool arrow = IsPath() && Arrow && !closed && arrowSize > 0;
    const bool handles = Editing && Rotation == 0 && !final;
    const int aid = AidSize(frame.Width());

    // Only the area that can change is painted: the shape with its stroke and arrow head, the
    // handles, and the whole frame while the border is shown.
    QRectF dirty = Around(outline.Points, lineWidth + (arrow ? arrowSize : 0) + 2);
    if (handles) {
        QPolygonF handlePoints;
        for (const TFixedPoint& point : points) {
            handlePoints << QPointF(FixedToDouble(point.X), FixedToDouble(point.Y));
        }
        dirty |= Around(handlePoints, aid + 2);
    }
    const QRect frameRect(0, 0, frame.Width(), frame.Height());
    const QRect area = Drawing ? frameRect : dirty.toAlignedRect() & frameRect;
    if (area.isEmpty()) {
        return;
    }
    TVectorCanvas canvas(area);

    QPolygonF path = outline.Points;
    if (Filled && closed) {
        canvas.FillPolygon(path, fill);
    }
    QPointF from, tip;
    if (arrow && PathEnd(path, from, tip)) {
        const QPolygonF head = ArrowHead(from, tip, arrowSize);
        EndAtArrowBase(path, arrowSize);
        canvas.FillPolygon(head, stroke);
        canvas.StrokePolyline(head, true, stroke, 1, true);
    }
    canvas.StrokePolyline(path, closed, stroke, lineWidth, ShapeKind == skRectangle);

    if (Drawing) {
        const double right = frame.Width() - 2, bottom = frame.Height() - 2;
        canvas.StrokeDashed({QPointF(0, 0), QPointF(right, 0), QPointF(right, bottom), QPointF(0, bottom)},
                            aid, Qt::red, 4, Qt::black, 3);
    }
    if (handles) {
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF centre(FixedToDouble(points[i].X), FixedToDouble(points[i].Y));
            canvas.Square(centre, aid, static_cast<int>(i) == SelectedPoint ? Qt::red : Qt::white, Qt::black);
        }
    }
    canvas.LayOnto(frame);
    TouchedArea = area;
}
