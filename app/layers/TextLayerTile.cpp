// The tiled mode of a text layer: the text block is rendered once with a small margin, repeated
// with TileGap pixels between copies over a square twice the frame's width, and the square is
// laid over the frame centre, turned for positive rotations. The square is kept while the text
// and the frame size stay the same, and its turned sample while the rotation does too.
#include "layers/Compositing.h"
#include "layers/TextLayer.h"
#include "layers/TextSurface.h"
#include "layers/TiledSquare.h"

namespace {

constexpr int kTileMargin = 3;

// The state without what only places the square (position, opacity, rotation) or is bookkeeping.
TMyTEXT_LAYER TileInputs(TMyTEXT_LAYER state) {
    state.X = state.Y = 0;
    state.Opacity = 0;
    state.Rotation = 0;
    state.RotationAngle = 0;
    state.DrawnRect = {};
    state.KeyTime = 0;
    state.SelectedKey = 0;
    return state;
}

} // namespace

void TTextLayer::DrawTiled(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block) {
    const QSize frameSize(frame.Width(), frame.Height());
    TMyTEXT_LAYER inputs = TileInputs(State());
    if (!tiled_.Valid || tiled_.FrameSize != frameSize || tiled_.Lines != Lines ||
        !(tiled_.Style == inputs)) {
        RenderTiledSquare(frameSize, engine, block);
        tiled_.Valid = true;
        tiled_.Style = std::move(inputs);
        tiled_.Lines = Lines;
        tiled_.FrameSize = frameSize;
    }
    // Only positive rotations turn the tiles, in the sense the rotation gives.
    TouchedArea =
        LayTiledSquare(tiled_.Square, frame, bmNormal, Rotation > 0, static_cast<double>(Rotation), Opacity);
}

void TTextLayer::RenderTiledSquare(QSize frameSize, TTextEngine& engine, const TTextBlock& block) {
    TFastBMP colour, mask;
    RenderTile(engine, block, colour, mask);
    tiled_.Square = BuildTiledSquare(colour, mask, TileGap, frameSize, 2 * frameSize.width());
}

void TTextLayer::RenderTile(TTextEngine& engine, const TTextBlock& block, TFastBMP& colour, TFastBMP& mask) {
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
    surface.Finish(colour, mask);
}
