// The row loops behind contrast, saturation and the fading edges of scrolling text, in two forms
// that give the same bytes: a portable one that builds for any processor, and one that works on
// sixteen bytes at a time with SSE2 where the build targets x86. The effects use ByteKernels();
// tests compare the two forms. The returned tables are static; safe on any thread for rows that
// thread owns.
#pragma once

#include <cstdint>

struct TByteKernels {
    // Contrast C (−255..255) on the first `rowBytes` bytes of a row: each value v becomes
    // v + (v − 128)·C/256 (the division truncating towards zero), limited to 0..255. With
    // `hasAlpha` every fourth byte is an alpha byte and is kept.
    void (*Contrast)(uint8_t* row, int rowBytes, bool hasAlpha, int contrast);
    // Saturation with weight k (0..510) on `width` pixels of `bytesPerPixel` (3 or 4) bytes: each
    // channel c becomes g − (g·k >> 8) + (c·k >> 8) with g = (B + G + R) div 3, limited to 0..255.
    // The fourth byte of a 4-byte pixel is kept.
    void (*Saturate)(uint8_t* row, int width, int bytesPerPixel, int k);
    // Lowers each of `count` bytes by its amount, stopping at 0.
    void (*Lower)(uint8_t* bytes, const uint8_t* amounts, int count);
};

const TByteKernels& PortableByteKernels();
// nullptr when the build does not target a processor with SSE2.
const TByteKernels* Sse2ByteKernels();

// The fastest form this build has.
inline const TByteKernels& ByteKernels() {
    const TByteKernels* sse2 = Sse2ByteKernels();
    return sse2 != nullptr ? *sse2 : PortableByteKernels();
}
