/*
 * Plain per-byte row loops for contrast, saturation and lowering, gathered into one constant table
 * that PortableByteKernels returns. The SSE2 form sends the bytes left over at the end of a row
 * through these same functions.
 */
#include "layers/ByteKernels.h"

namespace {

inline int ClampByte(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

inline uint8_t ContrastByte(uint8_t v, int contrast) {
    // Below 127 a value moves down by |128 − v|·C/256, from 127 up it moves up by as much; both
    // halves are v + (v − 128)·C/256.
    return static_cast<uint8_t>(ClampByte(v + (v - 128) * contrast / 256));
}

void Contrast(uint8_t* row, int rowBytes, bool hasAlpha, int contrast) {
    for (int i = 0; i < rowBytes; ++i) {
        // i % 4 counts from row[0], so the alpha bytes are only skipped correctly when the row
        // starts on a pixel boundary.
        if (!hasAlpha || i % 4 != 3) {
            row[i] = ContrastByte(row[i], contrast);
        }
    }
}

void Saturate(uint8_t* row, int width, int bytesPerPixel, int k) {
    for (uint8_t* pixel = row; pixel < row + width * bytesPerPixel; pixel += bytesPerPixel) {
        const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
        // With k = 256 the base is 0 and each channel keeps its value, since c·256 >> 8 = c.
        const int base = grey - ((grey * k) >> 8);
        for (int c = 0; c < 3; ++c) {
            pixel[c] = static_cast<uint8_t>(ClampByte(base + ((pixel[c] * k) >> 8)));
        }
    }
}

void Lower(uint8_t* __restrict bytes, const uint8_t* __restrict amounts, int count) {
    for (int i = 0; i < count; ++i) {
        // Comparing first keeps the subtraction from wrapping below 0.
        bytes[i] = static_cast<uint8_t>(bytes[i] > amounts[i] ? bytes[i] - amounts[i] : 0);
    }
}

constexpr TByteKernels kPortable{Contrast, Saturate, Lower};

} // namespace

const TByteKernels& PortableByteKernels() {
    return kPortable;
}
