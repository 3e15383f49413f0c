// The tiled mode of a text layer: the text block is rendered once with a small margin, repeated
// with TileGap pixels between copies over a square twice the frame's width, and the square is
// laid over the frame centre, turned for positive rotations. The square is kept while the text
// and the frame size stay the same, and its turned sample while the rotation does too. A tile
// larger than the square can show is rendered only as far as it shows.
#include <algorithm>
#include <cstdlib>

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

void TTextLayer::DrawTiled(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block,
                           const QStringList& lines) {
    const QSize frameSize(frame.Width(), frame.Height());
    TMyTEXT_LAYER inputs = TileInputs(State());
    if (!tiled_.Valid || tiled_.FrameSize != frameSize || tiled_.Lines != lines ||
        !(tiled_.Style == inputs)) {
        RenderTiledSquare(frameSize, engine, block, lines);
        tiled_.Valid = true;
        tiled_.Style = std::move(inputs);
        tiled_.Lines = lines;
        tiled_.FrameSize = frameSize;
    }
    // Only positive rotations turn the tiles, in the sense the rotation gives.
    TouchedArea =
        LayTiledSquare(tiled_.Square, frame, bmNormal, Rotation > 0, static_cast<double>(Rotation), Opacity);
}

void TTextLayer::RenderTiledSquare(QSize frameSize, TTextEngine& engine, const TTextBlock& block,
                                   const QStringList& lines) {
    const int side = 2 * frameSize.width();
    const int pitch = block.Pitch();
    const QSize tileSize(
        std::max(1, Circle ? 2 * CircleRadiusX + 2 * kTileMargin : block.Width + 2 * kTileMargin),
        std::max(1,
                 Circle ? 2 * CircleRadiusY + 2 * kTileMargin : block.LineCount * pitch + 2 * kTileMargin));
    const QRect part = ShownTilePart(tileSize, TileGap, frameSize, side);
    TFastBMP colour, mask;
    if (!part.isEmpty()) {
        RenderTile(engine, block, lines, tileSize, part, colour, mask);
    }
    tiled_.Square = BuildTiledSquareFromPart(colour, mask, part, tileSize, TileGap, frameSize, side);
}

void TTextLayer::RenderTile(TTextEngine& engine, const TTextBlock& block, const QStringList& lines,
                            QSize tileSize, QRect part, TFastBMP& colour, TFastBMP& mask) {
    const int pitch = block.Pitch();
    const bool whole = part == QRect(QPoint(0, 0), tileSize);
    TTextSurface surface(tileSize.width(), tileSize.height(), State(), whole ? QRect() : part);
    const QPointF shadowShift(ShadowOffset, ShadowOffset);
    // Glyphs stay within about a line height of their baseline (shadow and outline aside), so in a
    // part of a tall tile the lines far above or below it are left out.
    const int reach =
        2 * std::abs(block.LineHeight) + std::abs(ShadowOffset) + (Stroke ? StrokeWidth : 0) + 4;
    for (int i = 0; i < block.LineCount; ++i) {
        const int64_t baseline = int64_t{i} * pitch + pitch + kTileMargin;
        if (!whole && !Circle && (baseline + reach < part.top() || baseline - reach > part.bottom())) {
            continue;
        }
        TTextOutline outline;
        if (Circle) {
            const double radiusX = CircleRadiusX - i * pitch;
            const double radiusY = CircleRadiusY - i * pitch;
            if (radiusX <= 0 || radiusY <= 0) {
                break; // no room left inside the arcs
            }
            const QPointF centre(CircleRadiusX + kTileMargin, CircleRadiusY + kTileMargin);
            outline =
                engine.OutlineAlong(lines[i], TTextArc(centre, radiusX, radiusY, CircleStart, CircleEnd, 0));
        } else {
            outline = engine.Outline(lines[i], QPointF(block.Offsets[i] + kTileMargin,
                                                       static_cast<double>(i) * pitch + pitch + kTileMargin));
        }
        if (Shadow) {
            surface.PaintShadow(outline.Translated(shadowShift));
        }
        surface.PaintText(outline);
    }
    surface.Finish(colour, mask);
}
