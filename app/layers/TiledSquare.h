// A watermark tiled over a square twice the frame's width and laid over the frame centre, turned
// about it or not. Only the part of the square that a frame can ever show, whatever the rotation
// (a square around the centre as wide as the frame's diagonal), is built: it gives exactly the
// pixels the whole square would, at a fraction of the memory.
// Plain value type; build and lay it on the drawing thread.
#pragma once

#include <cstdint>

#include <QPoint>
#include <QSize>

#include "layers/FastBmp.h"

struct TTiledSquare {
    QPoint Origin; // top-left of the kept part within the whole square
    TFastBMP Colour;
    TFastBMP Mask;
};

// Tiles the 24-bit `colour` and `mask` with `gap` pixels between copies, the first copy at the
// whole square's top-left, for frames of `frameSize`.
TTiledSquare BuildTiledSquare(const TFastBMP& colour, const TFastBMP& mask, int gap, QSize frameSize);

// Lays the square centred on the frame: turned by `rotation` degrees when it is positive
// (CompositeRotated), straight otherwise (Composite), at `opacity`. Returns the area of the frame
// it may have changed.
QRect LayTiledSquare(const TTiledSquare& square, TFastBMP& frame, int64_t rotation, int opacity);
