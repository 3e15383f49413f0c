#include "layers/PixelEffects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

inline int ClampByte(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Applies `map` to every B, G and R byte of the frame. The loops are plain byte loops so that the
// compiler can vectorise them; on 32-bit frames the alpha byte is put back unchanged.
template <typename Map> void MapColourBytes(TFastBMP& frame, Map map) {
    const int rowBytes = frame.Width() * frame.BytesPerPixel();
    for (int y = 0; y < frame.Height(); ++y) {
        uint8_t* row = frame.Row(y);
        if (frame.BytesPerPixel() == 3) {
            for (int i = 0; i < rowBytes; ++i) {
                row[i] = map(row[i]);
            }
        } else {
            for (int i = 0; i < rowBytes; ++i) {
                const uint8_t mapped = map(row[i]);
                row[i] = (i & 3) == 3 ? row[i] : mapped;
            }
        }
    }
}

// The grey of a pixel and its saturated channels, shared by both pixel depths.
template <int BytesPerPixel> void SaturateRow(uint8_t* row, int width, int k) {
    for (int x = 0; x < width; ++x, row += BytesPerPixel) {
        const int grey = (row[0] + row[1] + row[2]) / 3;
        const int base = grey - ((grey * k) >> 8);
        row[0] = static_cast<uint8_t>(ClampByte(base + ((row[0] * k) >> 8)));
        row[1] = static_cast<uint8_t>(ClampByte(base + ((row[1] * k) >> 8)));
        row[2] = static_cast<uint8_t>(ClampByte(base + ((row[2] * k) >> 8)));
    }
}

} // namespace

void FlipHorizontal(TFastBMP& frame) {
    const int bytesPerPixel = frame.BytesPerPixel();
    uint8_t swap[4];
    for (int y = 0; y < frame.Height(); ++y) {
        for (int left = 0, right = frame.Width() - 1; left < right; ++left, --right) {
            uint8_t* a = frame.Pixel(left, y);
            uint8_t* b = frame.Pixel(right, y);
            std::memcpy(swap, a, bytesPerPixel);
            std::memcpy(a, b, bytesPerPixel);
            std::memcpy(b, swap, bytesPerPixel);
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
    // (a 256-entry table would give the same bytes but cannot be vectorised).
    if (lightness < 0) {
        const int darken = -lightness;
        MapColourBytes(frame, [darken](uint8_t v) { return static_cast<uint8_t>(v - ((v * darken) >> 8)); });
    } else {
        MapColourBytes(frame, [lightness](uint8_t v) {
            return static_cast<uint8_t>(v + ((lightness * (255 - v)) >> 8));
        });
    }
}

void ApplyContrast(TFastBMP& frame, int contrast) {
    contrast = std::clamp(contrast, -255, 255);
    // Below 127 a value moves down by |128 − v|·C/256, from 127 up it moves up by as much (division
    // truncating towards zero); both halves are v + (v − 128)·C/256.
    MapColourBytes(frame, [contrast](uint8_t v) {
        return static_cast<uint8_t>(ClampByte(v + ((v - 128) * contrast) / 256));
    });
}

void ApplySaturation(TFastBMP& frame, int k) {
    for (int y = 0; y < frame.Height(); ++y) {
        if (frame.BytesPerPixel() == 3) {
            SaturateRow<3>(frame.Row(y), frame.Width(), k);
        } else {
            SaturateRow<4>(frame.Row(y), frame.Width(), k);
        }
    }
}

void ApplyNoise(TFastBMP& frame, int amplitude, TEffectRandom& random) {
    const int half = amplitude / 2;
    MapColourBytes(frame, [&](uint8_t v) {
        return static_cast<uint8_t>(ClampByte(v + random.Random(amplitude) - half));
    });
}
