// Noise for whole frames with SSE2: four xoshiro128+ generators side by side, one per 32-bit lane,
// seeded for each frame from the effect pass's generator (so a seeded pass stays repeatable). Each
// colour byte gets its own number, drawn as TEffectRandom::Random draws it (the high 32 bits of a
// 32-bit number times the amplitude), so the offsets have the same distribution as the portable
// loop's; the bytes differ. Safe on any thread for a frame and generator that thread owns.
#pragma once

#include "core/FastBmp.h"
#include "layers/EffectRandom.h"

// Every colour byte v becomes clamp(v + Random(amplitude) − amplitude div 2); alpha bytes stay.
// Returns false, changing nothing, when the build has no SSE2 path.
bool AddNoiseInLanes(TFastBMP& frame, int amplitude, TEffectRandom& random);
