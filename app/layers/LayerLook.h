// What a frame hook may know about a layer before drawing it: whether it only lays its colours
// over the frame (so it can be drawn apart and laid on later, in another colour coding), and
// whether it looks the same at two moments (so a drawing of it can be kept). Window-free.
#pragma once

#include <cstdint>

#include "layers/Layer.h"

// True when drawing the layer changes each pixel only by mixing it towards the layer's colour by
// the layer's coverage (normal blending): then d′ = d + a·(s − d) with s and a independent of d.
// Blend modes other than Normal read the pixels under them.
bool DrawsOver(const TLayer& layer);

// True when the layer is sure to draw the same pixels at `time` as at `earlier` on frames of one
// size: no key frames between the two moments, no animation, no scrolling, no per-picture text
// field. False when it cannot tell.
bool DrawsAlike(const TLayer& layer, int64_t earlier, int64_t time);
