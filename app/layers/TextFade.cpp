#include "layers/TextFade.h"

#include <algorithm>
#include <vector>

#include "layers/ByteKernels.h"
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

} // namespace

void ApplyScrollFades(TFastBMP& mask, bool vertical, bool fadeIn, bool fadeOut) {
    ApplyScrollFades(mask, vertical, fadeIn, fadeOut, vertical ? mask.Height() : mask.Width(), 0);
}

void ApplyScrollFades(TFastBMP& mask, bool vertical, bool fadeIn, bool fadeOut, int windowLength,
                      int offset) {
    if (!fadeIn && !fadeOut) {
        return;
    }
    const std::vector<int> window = FadeAmounts(windowLength, fadeIn, fadeOut);
    const int length = vertical ? mask.Height() : mask.Width();
    std::vector<int> amounts(static_cast<size_t>(std::max(0, length)), 0);
    for (int i = 0; i < length; ++i) {
        const int at = offset + i;
        if (at >= 0 && at < static_cast<int>(window.size())) {
            amounts[static_cast<size_t>(i)] = window[static_cast<size_t>(at)];
        }
    }
    const int bpp = mask.BytesPerPixel();
    const int rowBytes = mask.Width() * bpp;
    // One row of per-byte amounts: the same for every row of a horizontal window, refilled per row
    // of a vertical one. The byte after B,G,R of a 32-bit mask is left alone.
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    const TByteKernels& kernels = ByteKernels();
    const auto setRow = [&](int x, int amount) {
        for (int c = 0; c < 3; ++c) {
            row[static_cast<size_t>(x) * bpp + c] = static_cast<uint8_t>(std::min(amount, 255));
        }
    };
    if (!vertical) {
        for (int x = 0; x < mask.Width(); ++x) {
            setRow(x, amounts[x]);
        }
    }
    for (int y = 0; y < mask.Height(); ++y) {
        if (vertical) {
            if (amounts[y] <= 0) {
                continue;
            }
            for (int x = 0; x < mask.Width(); ++x) {
                setRow(x, amounts[y]);
            }
        }
        kernels.Lower(mask.Row(y), row.data(), rowBytes);
    }
}
