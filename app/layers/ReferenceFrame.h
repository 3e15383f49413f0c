// A layer's reference frame: the frame size it was designed on. Its pixel sizes (font, spacing,
// widths, offsets, the picture's size, a shape's geometry) were chosen for that frame; on a frame
// of another size they scale by the smaller of the width and height ratios, so that the layer keeps
// its proportions and, when it fitted its reference frame, fits the other one too. Positions stay
// where they are relative to the frame. A layer without a reference size (made before layers knew
// theirs) draws at its own pixel sizes on every frame. Pure functions, any thread.
#pragma once

#include <cstdint>

#include <QSize>

#include "layers/Geometry.h"

// Whether a layer designed on `reference` draws at other sizes on `frame`: it has a reference and
// the frame is another size.
bool ScalesOnFrame(QSize reference, QSize frame);

// How much the layer's pixel sizes grow on `frame`: the smaller of the two side ratios; exactly 1
// when it does not scale there.
double FrameScale(QSize reference, QSize frame);

// `pixels` times `scale`, rounded; a size that was not 0 stays at least 1 pixel (with its sign).
int32_t ScalePixels(int32_t pixels, double scale);

// Shape points (reference pixels, 16.16) as drawn on `frame`: the top-left of their bounding box
// keeps its place relative to the frame and the geometry scales by FrameScale about it. The
// points themselves when the layer does not scale there.
TArrayOfFixedPoint PointsOnFrame(const TArrayOfFixedPoint& points, QSize reference, QSize frame);
