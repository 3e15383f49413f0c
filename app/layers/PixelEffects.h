// Effects that set each pixel from its own value: mirroring, lightness, contrast, saturation and
// noise. Each works in place on a 24-bit B,G,R or 32-bit B,G,R,A bitmap and leaves alpha bytes
// alone. Safe on any thread for a bitmap that thread owns.
#pragma once

#include <cstdint>

#include "core/FastBmp.h"
#include "layers/EffectRandom.h"

// Every row reversed (mirror left–right).
void FlipHorizontal(TFastBMP& frame);
// The row order reversed (mirror top–bottom).
void FlipVertical(TFastBMP& frame);

// Lightness L (−255..255) per channel: darker towards 0 for L < 0, lighter towards 255 for L > 0.
void ApplyLightness(TFastBMP& frame, int lightness);

// Contrast C (−255..255) per channel: values move away from the middle (C > 0) or towards it.
void ApplyContrast(TFastBMP& frame, int contrast);

// Saturation with weight k (0..510) per pixel: k = 256 keeps the colours, k = 0 gives grey, larger
// k pushes each channel further from the pixel's grey.
void ApplySaturation(TFastBMP& frame, int k);

// Noise of amplitude a (0..255): every channel gets its own random offset in −a/2 … a − 1 − a/2.
void ApplyNoise(TFastBMP& frame, int amplitude, TEffectRandom& random);
