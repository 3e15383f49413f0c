// The tiled mode of a text layer: the text block is rendered once with a small margin, repeated
// with TileGap pixels between copies over a square twice the frame's width, and the square is
// laid over the frame centre, turned for positive rotations.
#include "layers/Compositing.h"
#include "layers/Rounding.h"
#include "layers/TextLayer.h"
#include "layers/TextSurface.h"

namespace {

constexpr int kTileMargin = 3;

} // namespace

void TTextLayer::DrawTiled(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block) {
    const int pitch = block.Pitch();
    const int width = Circle ? 2 * CircleRadiusX + 2 * kTileMargin : block.Width + 2 * kTileMargin;
    const int height =
        Circle ? 2 * CircleRadiusY + 2 * kTileMargin : block.LineCount * pitch + 2 * kTileMargin;
    TTextSurface surface(width, height, State());
    const QPointF shadowShift(ShadowOffset, ShadowOffset);
    for (int i = 0; i < block.LineCount; ++i) {
        TTextOutline outline;
        if (Circle) {
            const double radiusX = CircleRadiusX - i * pitch;
            const double radiusY = CircleRadiusY - i * pitch;
            if (radiusX <= 0 || radiusY <= 0) {
                break; // no room left inside the arcs
            }
            const QPointF centre(CircleRadiusX + kTileMargin, CircleRadiusY + kTileMargin);
            outline =
                engine.OutlineAlong(Lines[i], TTextArc(centre, radiusX, radiusY, CircleStart, CircleEnd, 0));
        } else {
            outline = engine.Outline(Lines[i], QPointF(block.Offsets[i] + kTileMargin,
                                                       static_cast<double>(i) * pitch + pitch + kTileMargin));
        }
        if (Shadow) {
            surface.PaintShadow(outline.Translated(shadowShift));
        }
        surface.PaintText(outline);
    }
    TFastBMP colour, mask;
    surface.Finish(colour, mask);

    const int side = 2 * frame.Width();
    TFastBMP colourSquare(side, side), maskSquare(side, side);
    Tile(colour, colourSquare, TileGap);
    Tile(mask, maskSquare, TileGap);
    const int centreX = frame.Width() / 2;
    const int centreY = frame.Height() / 2;
    if (Rotation > 0) {
        CompositeRotated(colourSquare, maskSquare, frame, true, static_cast<double>(Rotation), Opacity,
                         centreY, centreX);
    } else {
        Composite(colourSquare, maskSquare, frame, Opacity, centreY - side / 2, centreX - side / 2);
    }
}
