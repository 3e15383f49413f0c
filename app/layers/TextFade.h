// The fading edges of a scrolling text window: the mask is lowered over a quarter of the window
// at the side where the text enters and/or the side where it leaves, reaching 0 at the edge.
// Pure function on a bitmap the caller owns.
#pragma once

#include "core/FastBmp.h"

// `mask` is the window's mask (24-bit, grey). Horizontal windows enter on the right and leave on
// the left; vertical ones enter at the bottom and leave at the top.
void ApplyScrollFades(TFastBMP& mask, bool vertical, bool fadeIn, bool fadeOut);

// As above for a mask that holds only the positions [offset, offset + its length) along the
// scrolling axis of a window `windowLength` long.
void ApplyScrollFades(TFastBMP& mask, bool vertical, bool fadeIn, bool fadeOut, int windowLength, int offset);
