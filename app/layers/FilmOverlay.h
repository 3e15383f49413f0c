// The overlay film multiplied over a frame: the film picture is stretched bilinearly to the
// frame's size (15-bit weights along the rows, 7-bit between rows) and each channel becomes
// mix(film, film × frame div 255, 255), a multiply that darkens the frame where the film has dust
// and shadow. Any thread, bitmaps owned by the caller.
#pragma once

#include "core/FastBmp.h"

// `film` is 24-bit; `frame` is 24- or 32-bit (its alpha bytes are kept).
void MultiplyFilm(const TFastBMP& film, TFastBMP& frame);
