// The placed mode of a text layer: each line at its anchor (or on its arc), shadow first. The
// lines are rendered once into Canvas32 and laid onto every frame until something changes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QPainter>

#include "layers/PointRotation.h"
#include "layers/Rounding.h"
#include "layers/TextInk.h"
#include "layers/TextLayer.h"

namespace {

int32_t Rounded(double value) {
    return static_cast<int32_t>(RoundHalfEven(value));
}

// The state with what does not change the picture (the editors' bookkeeping and the metrics this
// draw writes) left out, so that equal values mean an equal rendering.
TMyTEXT_LAYER PictureInputs(TMyTEXT_LAYER state) {
    state.DrawnRect = {};
    state.KeyTime = 0;
    state.SelectedKey = 0;
    state.RotationAngle = 0;
    return state;
}

// Lays premultiplied B,G,R,A pixels over the frame at `area` (only B,G,R of the frame change).
void BlendOver(const TFastBMP& rendered, const QRect& area, TFastBMP& frame) {
    const int frameBpp = frame.BytesPerPixel();
    for (int y = 0; y < area.height(); ++y) {
        const uint8_t* from = rendered.Row(y);
        uint8_t* to = frame.Pixel(area.left(), area.top() + y);
        for (int x = 0; x < area.width(); ++x, from += 4, to += frameBpp) {
            const int cover = from[3];
            if (cover == 0) {
                continue;
            }
            const int keep = 255 - cover;
            for (int c = 0; c < 3; ++c) {
                to[c] = static_cast<uint8_t>(from[c] + (to[c] * keep + 127) / 255);
            }
        }
    }
}

} // namespace

void TTextLayer::DrawPlain(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block) {
    const QSize frameSize(frame.Width(), frame.Height());
    TMyTEXT_LAYER inputs = PictureInputs(State());
    if (!placed_.Valid || placed_.FrameSize != frameSize || placed_.Lines != Lines ||
        !(placed_.Style == inputs)) {
        RenderPlain(frameSize, engine, block);
        placed_ = {true, std::move(inputs), Lines, frameSize, placed_.Area, placed_.Drawn};
    }
    DrawnRect = placed_.Drawn;
    BlendOver(Canvas32, placed_.Area, frame);
    TouchedArea = placed_.Area;
}

void TTextLayer::RenderPlain(QSize frameSize, TTextEngine& engine, const TTextBlock& block) {
    const double x0 = X / 100 * frameSize.width();
    const double y0 = Y / 100 * frameSize.height();
    const int pitch = block.Pitch();

    std::vector<TTextOutline> outlines;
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
        placed_.Drawn = {Rounded(x0) - CircleRadiusX, Rounded(y0) - CircleRadiusY,
                         Rounded(x0) + CircleRadiusX, Rounded(y0) + CircleRadiusY};
    } else {
        engine.SetAngle(static_cast<int32_t>(Rotation)); // the low 32 bits, as the engine takes them
        const TPointF centre{x0 + block.Width / 2.0, y0 - block.LineHeight + block.Height() / 2.0};
        // A line's glyphs stay within its width and about a line height of its anchor, whichever
        // way they turn (shadow and outline aside): lines farther from the frame are left out.
        const double reach = block.Width + 2.0 * std::abs(block.LineHeight) + std::abs(ShadowOffset) +
                             (Stroke ? StrokeWidth : 0) + 4;
        const QRectF near =
            QRectF(0, 0, frameSize.width(), frameSize.height()).adjusted(-reach, -reach, reach, reach);
        for (int i = 0; i < block.LineCount; ++i) {
            TPointF anchor{x0 + block.Offsets[i], y0 + static_cast<double>(i) * pitch};
            // Only positive rotations turn the line anchors (and the drawn box) about the block centre.
            if (Rotation > 0) {
                anchor = TurnPoint(anchor, centre, static_cast<double>(Rotation));
            }
            if (!near.contains(anchor.X, anchor.Y)) {
                continue;
            }
            outlines.push_back(engine.Outline(Lines[i], {anchor.X, anchor.Y}));
        }
        const double top = y0 - block.LineHeight;
        const double bottom = top + block.Height();
        const std::array<TPointF, 4> corners = {TPointF{x0, top}, TPointF{x0 + block.Width, top},
                                                TPointF{x0 + block.Width, bottom}, TPointF{x0, bottom}};
        placed_.Drawn =
            Rotation > 0 ? TurnedBoundingBox(corners, centre, engine.Angle())
                         : TDrawnRect{Rounded(x0), Rounded(top), Rounded(x0 + block.Width), Rounded(bottom)};
    }

    // Only the part of the frame the glyphs (with shadow, outline and anti-aliasing) reach.
    const QPointF shadowShift(ShadowOffset, ShadowOffset);
    QRectF reach;
    for (const TTextOutline& outline : outlines) {
        reach |= outline.BoundingRect();
        if (Shadow) {
            reach |= outline.BoundingRect().translated(shadowShift);
        }
    }
    const double margin = (Stroke ? std::max(1, StrokeWidth) / 2.0 : 0) + 2;
    placed_.Area =
        reach.adjusted(-margin, -margin, margin, margin).toAlignedRect() & QRect(QPoint(0, 0), frameSize);
    Canvas32.SetSize(placed_.Area.width(), placed_.Area.height(), 4); // transparent
    if (placed_.Area.isEmpty()) {
        return;
    }
    QImage image(Canvas32.Row(0), Canvas32.Width(), Canvas32.Height(), Canvas32.Stride(),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-placed_.Area.left(), -placed_.Area.top());
    const TGlyphInk shadowInk = ShadowInk(State(), ColourWithAlpha(ShadowColor, Rounded(Opacity * 0.5)));
    const TGlyphInk textInk =
        TextInk(State(), ColourWithAlpha(TextColor, Opacity), ColourWithAlpha(FillColor, Opacity));
    for (const TTextOutline& outline : outlines) {
        if (Shadow) {
            PaintGlyphs(painter, outline.Translated(shadowShift), shadowInk);
        }
        PaintGlyphs(painter, outline, textInk);
    }
}
