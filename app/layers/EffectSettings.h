// The whole-frame effect values: one record for the whole run, owned by the program state and
// edited by the effect dialog on the main thread. The effect pass reads it from the player's or
// the encoder's thread without a lock; modality keeps the dialog and a conversion apart.
#pragma once

#include <cstdint>

struct TEffectSettings {
    int32_t FlipH = 0;      // 0/1: mirror left–right
    int32_t FlipV = 0;      // 0/1: mirror top–bottom
    int32_t Lightness = 0;  // −255..255
    int32_t Contrast = 0;   // −255..255
    int32_t Saturation = 0; // −255..255
    int32_t Mosaic = 0;     // 0..100: block size in pixels
    int32_t Blur = 0;       // 0..10: blur passes
    int32_t Sharpen = 0;    // 0..10: sampling distance
    int32_t Emboss = 0;     // 0..10: any non-zero value switches it on
    int32_t Noise = 0;      // 0..255: noise amplitude
    int32_t OldFilm = 0;    // 0..10: number of scratches and strength of the old-film look

    bool operator==(const TEffectSettings&) const = default;
};

// True when at least one value is not 0, i.e. the effect pass would change a frame.
inline bool AnyEffectOn(const TEffectSettings& s) {
    return !(s == TEffectSettings{});
}
