// Effects that set each pixel from its neighbours: mosaic, blur, sharpen and emboss. Each works
// in place on a 24-bit B,G,R or 32-bit B,G,R,A bitmap, in reading order (rows top to bottom, each
// left to right), so pixels already visited feed the later ones where the rule reads them; alpha
// bytes are left alone. Safe on any thread for a bitmap that thread owns.
#pragma once

#include "core/FastBmp.h"

// Blocks of size × size from the top-left, each filled with the pixel at (left + ⌈size/2⌉,
// top + ⌈size/2⌉) clamped to the picture; size 1 moves the picture one pixel up and left.
void ApplyMosaic(TFastBMP& frame, int size);

// Split blurs of radius passes, passes − 1, …, 1: each pixel becomes the mean of the four pixels
// at (x ± r, y ± r), coordinates clamped to the picture.
void ApplyBlur(TFastBMP& frame, int passes);

// Each channel becomes 2c − s/8 (as (256c − 16s) div 128, clamped), with s the sum of the eight
// neighbours at `distance` pixels (clamped to the picture).
void ApplySharpen(TFastBMP& frame, int distance);

// Each channel becomes ((255 − n) + p) / 2 with n the pixel one row down and one column right
// (clamped to the last column; the last row reads itself as it was before the pass).
void ApplyEmboss(TFastBMP& frame);
