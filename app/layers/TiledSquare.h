// A watermark tiled over a square and laid over the frame centre, turned about it or not. Only
// the part of the square that a frame can ever show, whatever the rotation (a square around the
// centre as wide as the frame's diagonal), is built: it gives exactly the pixels the whole square
// would, at a fraction of the memory when the square is larger than that.
// Built and laid on the drawing thread; the owner keeps it while the tile, gap and frame size stay
// the same (a square built afresh starts with an empty turned sample).
#pragma once

#include <QPoint>
#include <QSize>

#include "core/FastBmp.h"
#include "layers/TurnedWatermarkCache.h"

struct TTiledSquare {
    int Side = 0;  // of the whole square
    QPoint Origin; // top-left of the kept part within the whole square
    TFastBMP Colour;
    TFastBMP Mask;
    TTurnedWatermarkCache Turned; // the kept part as last laid turned
};

// Tiles the 24-bit `colour` and `mask` with `gap` pixels between copies, the first copy at the
// top-left of a square of `side` pixels, for frames of `frameSize`.
TTiledSquare BuildTiledSquare(const TFastBMP& colour, const TFastBMP& mask, int gap, QSize frameSize,
                              int side);

// The part of a tile of `tileSize` that a square of `side`, tiled with `gap`, can ever show on
// frames of `frameSize`: the whole tile unless a single copy of it is larger than what the square
// keeps, then only the kept part of that copy (so a huge tile costs no more than the square).
// Empty when nothing of the tile can show.
QRect ShownTilePart(QSize tileSize, int gap, QSize frameSize, int side);

// As BuildTiledSquare for a tile of `tileSize` of which only `part` (ShownTilePart) was rendered
// into `colour` and `mask`.
TTiledSquare BuildTiledSquareFromPart(const TFastBMP& colour, const TFastBMP& mask, QRect part,
                                      QSize tileSize, int gap, QSize frameSize, int side);

// Lays the square centred on the frame through blend `mode` at `opacity`: turned by `angle` degrees
// (CompositeRotatedBlend) when `turned`, straight otherwise. Returns the area of the frame it may
// have changed.
QRect LayTiledSquare(TTiledSquare& square, TFastBMP& frame, int mode, bool turned, double angle, int opacity);
