#include "layers/TextFade.h"

#include <algorithm>
#include <vector>

#include "layers/Rounding.h"

namespace {

// How much to take off the mask at each position along the scrolling axis.
std::vector<int> FadeAmounts(int length, bool fadeIn, bool fadeOut) {
    std::vector<int> amounts(std::max(0, length), 0);
    const int ramp = static_cast<int>(RoundHalfEven(length * 0.25));
    if (ramp <= 0) {
        return amounts; // too short a window to fade
    }
    const double step = 255.0 / ramp;
    if (fadeIn) {
        // Grows by one step per position towards the entry edge, 255 on the edge itself.
        for (int k = 1; k <= ramp; ++k) {
            amounts[length - ramp + k - 1] += static_cast<int>(RoundHalfEven(k * step));
        }
    }
    if (fadeOut) {
        // 255 on the exit edge, one step less per position inwards, never below 0.
        for (int j = 0; j < ramp; ++j) {
            amounts[j] += static_cast<int>(std::max<int64_t>(0, RoundHalfEven(255 - j * step)));
        }
    }
    return amounts;
}

inline void Lower(uint8_t* pixel, int amount) {
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(std::max(0, pixel[c] - amount));
    }
}

} // namespace

void ApplyScrollFades(TFastBMP& mask, bool vertical, bool fadeIn, bool fadeOut) {
    if (!fadeIn && !fadeOut) {
        return;
    }
    const std::vector<int> amounts = FadeAmounts(vertical ? mask.Height() : mask.Width(), fadeIn, fadeOut);
    const int bpp = mask.BytesPerPixel();
    for (int y = 0; y < mask.Height(); ++y) {
        uint8_t* pixel = mask.Row(y);
        for (int x = 0; x < mask.Width(); ++x, pixel += bpp) {
            const int amount = amounts[vertical ? y : x];
            if (amount > 0) {
                Lower(pixel, amount);
            }
        }
    }
}
