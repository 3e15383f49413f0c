// Small helpers for tests that draw layers onto frames and read pixels back.
#pragma once

#include <cstring>

#include <QRgb>

#include "core/FastBmp.h"

// The colour of one pixel of a 24- or 32-bit bitmap.
inline QRgb RgbAt(const TFastBMP& bitmap, int x, int y) {
    const uint8_t* p = bitmap.Pixel(x, y);
    return qRgb(p[2], p[1], p[0]);
}

inline bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width()) * a.BytesPerPixel()) != 0) {
            return false;
        }
    }
    return true;
}

// A black frame; a 32-bit one has `alpha` in every alpha byte, so a test can see it is left alone.
inline TFastBMP BlackFrame(int width, int height, int bytesPerPixel, uint8_t alpha = 77) {
    TFastBMP frame(width, height, bytesPerPixel);
    for (int y = 0; bytesPerPixel == 4 && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.Pixel(x, y)[3] = alpha;
        }
    }
    return frame;
}
