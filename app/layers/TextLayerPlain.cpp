// The placed mode of a text layer: each line at its anchor (or on its arc), shadow first, drawn
// straight onto a working copy of the frame.
#include <algorithm>
#include <cstring>
#include <vector>

#include <QPainter>

#include "layers/PointRotation.h"
#include "layers/Rounding.h"
#include "layers/TextInk.h"
#include "layers/TextLayer.h"

namespace {

// Grows `canvas` (32-bit) to hold `area` and copies the frame's pixels there into its top-left.
void CopyFrameArea(const TFastBMP& frame, const QRect& area, TFastBMP& canvas) {
    if (canvas.Width() < area.width() || canvas.Height() < area.height()) {
        canvas.SetSize(std::max(canvas.Width(), area.width()), std::max(canvas.Height(), area.height()), 4);
    }
    const int frameBpp = frame.BytesPerPixel();
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* from = frame.Pixel(area.left(), area.top() + y);
        uint8_t* to = canvas.Row(y);
        for (int x = 0; x < area.width(); ++x, from += frameBpp, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255; // painted as an opaque picture
        }
    }
}

// Copies the painted area back; only B,G,R change on the frame.
void CopyBackToFrame(const TFastBMP& canvas, const QRect& area, TFastBMP& frame) {
    const int frameBpp = frame.BytesPerPixel();
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* from = canvas.Row(y);
        uint8_t* to = frame.Pixel(area.left(), area.top() + y);
        for (int x = 0; x < area.width(); ++x, from += 4, to += frameBpp) {
            std::memcpy(to, from, 3);
        }
    }
}

} // namespace

void TTextLayer::DrawPlain(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block) {
    const double x0 = X / 100 * frame.Width();
    const double y0 = Y / 100 * frame.Height();
    const int pitch = block.Pitch();
    const QPointF shadowShift(ShadowOffset, ShadowOffset);

    std::vector<QPainterPath> outlines;
    if (Circle) {
        // Each further line on a smaller concentric arc; the arc turns instead of the glyphs.
        const double turn = Rotation > 0 ? static_cast<double>(Rotation) : 0;
        for (int i = 0; i < block.LineCount; ++i) {
            const double radiusX = CircleRadiusX - i * pitch;
            const double radiusY = CircleRadiusY - i * pitch;
            if (radiusX <= 0 || radiusY <= 0) {
                break; // no room left inside the arcs for this line or the next ones
            }
            const TTextArc arc({x0, y0}, radiusX, radiusY, CircleStart, CircleEnd, turn);
            outlines.push_back(engine.OutlineAlong(Lines[i], arc));
        }
        const int cx = static_cast<int>(RoundHalfEven(x0));
        const int cy = static_cast<int>(RoundHalfEven(y0));
        DrawnRect = {cx - CircleRadiusX, cy - CircleRadiusY, cx + CircleRadiusX, cy + CircleRadiusY};
    } else {
        engine.SetAngle(static_cast<int32_t>(Rotation)); // the low 32 bits, as the engine takes them
        const TPointF centre{x0 + block.Width / 2.0, y0 - block.LineHeight + block.Height() / 2.0};
        for (int i = 0; i < block.LineCount; ++i) {
            TPointF anchor{x0 + block.Offsets[i], y0 + static_cast<double>(i) * pitch};
            // Only positive rotations turn the line anchors (and the drawn box) about the block centre.
            if (Rotation > 0) {
                anchor = TurnPoint(anchor, centre, static_cast<double>(Rotation));
            }
            outlines.push_back(engine.Outline(Lines[i], {anchor.X, anchor.Y}));
        }
        const double top = y0 - block.LineHeight;
        const std::array<TPointF, 4> corners = {TPointF{x0, top}, TPointF{x0 + block.Width, top},
                                                TPointF{x0 + block.Width, top + block.Height()},
                                                TPointF{x0, top + block.Height()}};
        DrawnRect = Rotation > 0 ? TurnedBoundingBox(corners, centre, engine.Angle())
                                 : TDrawnRect{static_cast<int32_t>(RoundHalfEven(x0)),
                                              static_cast<int32_t>(RoundHalfEven(top)),
                                              static_cast<int32_t>(RoundHalfEven(x0 + block.Width)),
                                              static_cast<int32_t>(RoundHalfEven(top + block.Height()))};
    }

    // Only the part of the frame the glyphs (with shadow, outline and anti-aliasing) can reach is
    // copied out and back; the rest of the frame would come back unchanged anyway.
    QRectF reach;
    for (const QPainterPath& outline : outlines) {
        reach |= outline.boundingRect();
        if (Shadow) {
            reach |= outline.boundingRect().translated(shadowShift);
        }
    }
    const double margin = (Stroke ? std::max(1, StrokeWidth) / 2.0 : 0) + 2;
    const QRect area = reach.adjusted(-margin, -margin, margin, margin).toAlignedRect() &
                       QRect(0, 0, frame.Width(), frame.Height());
    if (area.isEmpty()) {
        return;
    }
    CopyFrameArea(frame, area, Canvas32);
    {
        QImage image = PaintableImage(Canvas32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.left(), -area.top());
        const TGlyphInk shadowInk =
            ShadowInk(State(), ColourWithAlpha(ShadowColor, static_cast<int>(RoundHalfEven(Opacity * 0.5))));
        const TGlyphInk textInk =
            TextInk(State(), ColourWithAlpha(TextColor, Opacity), ColourWithAlpha(FillColor, Opacity));
        for (const QPainterPath& outline : outlines) {
            if (Shadow) {
                PaintGlyphs(painter, outline.translated(shadowShift), shadowInk);
            }
            PaintGlyphs(painter, outline, textInk);
        }
    }
    CopyBackToFrame(Canvas32, area, frame);
}
