#include "layers/PixelEffects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

// Saturation as table lookups: the grey's share by channel sum, each channel's share, and a
// clamp, so a pixel costs a handful of loads.
struct TSaturationTables {
    static constexpr int kClampOffset = 384; // base + share lies within −255..510
    int16_t base[766];                       // by B + G + R: g − (g·k >> 8) with g = sum div 3
    uint16_t share[256];                     // by channel value c: c·k >> 8
    uint8_t clamp[1024];                     // by value + kClampOffset: the value limited to 0..255

    explicit TSaturationTables(int k) {
        for (int sum = 0; sum < 766; ++sum) {
            const int grey = sum / 3;
            base[sum] = static_cast<int16_t>(grey - ((grey * k) >> 8));
        }
        for (int c = 0; c < 256; ++c) {
            share[c] = static_cast<uint16_t>((c * k) >> 8);
        }
        for (int i = 0; i < 1024; ++i) {
            clamp[i] = static_cast<uint8_t>(ClampByte(i - kClampOffset));
        }
    }
};

template <int BytesPerPixel> void SaturateRow(uint8_t* row, int width, const TSaturationTables& tables) {
    for (int x = 0; x < width; ++x, row += BytesPerPixel) {
        const int base = tables.base[row[0] + row[1] + row[2]] + TSaturationTables::kClampOffset;
        row[0] = tables.clamp[base + tables.share[row[0]]];
        row[1] = tables.clamp[base + tables.share[row[1]]];
        row[2] = tables.clamp[base + tables.share[row[2]]];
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
    // Below 127 a value moves down by |128 − v|·C/256, from 127 up it moves up by as much (division
    // truncating towards zero); both halves are v + (v − 128)·C/256. The product fits in 16 bits.
    const auto weight = static_cast<int16_t>(contrast);
    MapColourBytes(frame, [weight](uint8_t v) {
        const auto value = static_cast<int16_t>(v);
        const auto shift = static_cast<int16_t>(static_cast<int16_t>((value - 128) * weight) / 256);
        const auto moved = static_cast<int16_t>(std::max<int16_t>(value + shift, 0));
        return static_cast<uint8_t>(std::min<int16_t>(moved, 255));
    });
}

void ApplySaturation(TFastBMP& frame, int k) {
    const auto tables = std::make_unique<TSaturationTables>(std::clamp(k, 0, 510));
    for (int y = 0; y < frame.Height(); ++y) {
        if (frame.BytesPerPixel() == 3) {
            SaturateRow<3>(frame.Row(y), frame.Width(), *tables);
        } else {
            SaturateRow<4>(frame.Row(y), frame.Width(), *tables);
        }
    }
}

void ApplyNoise(TFastBMP& frame, int amplitude, TEffectRandom& random) {
    const int half = amplitude / 2;
    MapColourBytes(frame, [&](uint8_t v) {
        return static_cast<uint8_t>(ClampByte(v + random.Random(amplitude) - half));
    });
}
