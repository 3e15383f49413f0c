#include "layers/PixelEffects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layers/ByteKernels.h"
#include "layers/NoiseLanes.h"

namespace {

inline int ClampByte(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Applies `map` to every B, G and R byte of the frame. The loops are plain byte loops so that the
// compiler can vectorise them; on 32-bit frames the alpha bytes are put aside first and put back
// afterwards, which costs far less than skipping them inside the loop.
template <typename Map> void MapColourBytes(TFastBMP& frame, Map map) {
    const int width = frame.Width();
    const int rowBytes = width * frame.BytesPerPixel();
    const bool hasAlpha = frame.BytesPerPixel() == 4;
    std::vector<uint8_t> alpha(hasAlpha ? width : 0);
    for (int y = 0; y < frame.Height(); ++y) {
        uint8_t* row = frame.Row(y);
        for (int x = 0; hasAlpha && x < width; ++x) {
            alpha[x] = row[x * 4 + 3];
        }
        for (int i = 0; i < rowBytes; ++i) {
            row[i] = map(row[i]);
        }
        for (int x = 0; hasAlpha && x < width; ++x) {
            row[x * 4 + 3] = alpha[x];
        }
    }
}

// Reverses the pixel order of one row; the fixed pixel size lets the swaps compile to plain moves.
template <int BytesPerPixel> void ReverseRow(uint8_t* row, int width) {
    uint8_t swap[BytesPerPixel];
    for (uint8_t *left = row, *right = row + (width - 1) * BytesPerPixel; left < right;
         left += BytesPerPixel, right -= BytesPerPixel) {
        std::memcpy(swap, left, BytesPerPixel);
        std::memcpy(left, right, BytesPerPixel);
        std::memcpy(right, swap, BytesPerPixel);
    }
}

} // namespace

void FlipHorizontal(TFastBMP& frame) {
    for (int y = 0; y < frame.Height(); ++y) {
        if (frame.BytesPerPixel() == 4) {
            ReverseRow<4>(frame.Row(y), frame.Width());
        } else {
            ReverseRow<3>(frame.Row(y), frame.Width());
        }
    }
}

void FlipVertical(TFastBMP& frame) {
    const size_t rowBytes = static_cast<size_t>(frame.Width()) * frame.BytesPerPixel();
    std::vector<uint8_t> swap(rowBytes);
    for (int top = 0, bottom = frame.Height() - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), frame.Row(top), rowBytes);
        std::memcpy(frame.Row(top), frame.Row(bottom), rowBytes);
        std::memcpy(frame.Row(bottom), swap.data(), rowBytes);
    }
}

void ApplyLightness(TFastBMP& frame, int lightness) {
    lightness = std::clamp(lightness, -255, 255);
    // The sign is fixed per call, so each loop below is one straight formula the compiler vectorises
    // (a 256-entry table would give the same bytes but cannot be vectorised). Every product fits in
    // 16 bits, which lets it work on eight bytes per step.
    if (lightness < 0) {
        const auto darken = static_cast<uint16_t>(-lightness);
        MapColourBytes(frame, [darken](uint8_t v) {
            return static_cast<uint8_t>(v - (static_cast<uint16_t>(v * darken) >> 8));
        });
    } else {
        const auto lighten = static_cast<uint16_t>(lightness);
        MapColourBytes(frame, [lighten](uint8_t v) {
            return static_cast<uint8_t>(v + (static_cast<uint16_t>(lighten * (255 - v)) >> 8));
        });
    }
}

void ApplyContrast(TFastBMP& frame, int contrast) {
    contrast = std::clamp(contrast, -255, 255);
    const TByteKernels& kernels = ByteKernels();
    const bool hasAlpha = frame.BytesPerPixel() == 4;
    const int rowBytes = frame.Width() * frame.BytesPerPixel();
    for (int y = 0; y < frame.Height(); ++y) {
        kernels.Contrast(frame.Row(y), rowBytes, hasAlpha, contrast);
    }
}

void ApplySaturation(TFastBMP& frame, int k) {
    k = std::clamp(k, 0, 510);
    const TByteKernels& kernels = ByteKernels();
    for (int y = 0; y < frame.Height(); ++y) {
        kernels.Saturate(frame.Row(y), frame.Width(), frame.BytesPerPixel(), k);
    }
}

void ApplyNoise(TFastBMP& frame, int amplitude, TEffectRandom& random) {
    if (AddNoiseInLanes(frame, amplitude, random)) {
        return;
    }
    const int half = amplitude / 2;
    MapColourBytes(frame, [&](uint8_t v) {
        return static_cast<uint8_t>(ClampByte(v + random.Random(amplitude) - half));
    });
}
