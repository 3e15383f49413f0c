// The one way a floating value becomes an integer: to nearest, halves to even (2.5 → 2, 3.5 → 4).
// Truncation, where a rule asks for it, is written as a plain cast at the call site.
#pragma once

#include <cmath>
#include <cstdint>

// Rounds a value known to lie well within ±2^51 (pixel values, coordinates). Adding and
// subtracting 1.5 · 2^52 leaves the value rounded in the default rounding mode (to nearest, ties
// to even), far cheaper than a library call in per-pixel loops. Never build with -ffast-math: it
// would fold the two steps away.
inline int64_t RoundHalfEvenInRange(double value) {
    constexpr double kMagic = 6755399441055744.0;
    return static_cast<int64_t>((value + kMagic) - kMagic);
}

inline int64_t RoundHalfEven(double value) {
    if (std::fabs(value) < 2251799813685248.0) {
        return RoundHalfEvenInRange(value);
    }
    return static_cast<int64_t>(std::nearbyint(value));
}

// Rounded and limited to 0..255, for pixel values computed from neighbouring pixels.
inline uint8_t RoundToByte(double value) {
    const int64_t rounded = RoundHalfEvenInRange(value);
    return static_cast<uint8_t>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
}
