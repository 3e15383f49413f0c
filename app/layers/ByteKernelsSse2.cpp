#include "layers/ByteKernels.h"
#include "layers/Simd.h"

#if LUMETRA_USE_SSE2

#include <cstring>

#include <emmintrin.h>

namespace {

inline __m128i Load16(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void Store16(uint8_t* bytes, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}

// Contrast on sixteen bytes. `weights` holds C in each 16-bit lane, or 0 in the lanes of alpha
// bytes: those then get no shift and keep their value.
inline __m128i ContrastBytes(__m128i bytes, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i middle = _mm_set1_epi16(128);
    __m128i halves[2] = {_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero)};
    for (__m128i& value : halves) {
        // The product fits in 16 bits.
        const __m128i product = _mm_mullo_epi16(_mm_sub_epi16(value, middle), weights);
        // Truncating division by 256: negative products are raised by 255 before the shift.
        const __m128i roundUp = _mm_srli_epi16(_mm_srai_epi16(product, 15), 8);
        value = _mm_add_epi16(value, _mm_srai_epi16(_mm_add_epi16(product, roundUp), 8));
    }
    return _mm_packus_epi16(halves[0], halves[1]); // the limit to 0..255
}

// Saturation on four B,G,R,x pixels. `weights` holds k in the 16-bit lanes of B, G and R and 256 in
// those of the fourth byte, which then comes out as it went in (256·x >> 8 with a zero base).
inline __m128i SaturatePixels(__m128i pixels, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    // B + G + R in each 32-bit pixel: B+G in its low 16 bits and R in its high 16 bits, then
    // the two halves added.
    const __m128i lowBytes = _mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF));
    const __m128i greens = _mm_and_si128(_mm_srli_epi16(pixels, 8), _mm_set1_epi32(0x0000FFFF));
    const __m128i sum = _mm_madd_epi16(_mm_add_epi16(lowBytes, greens), _mm_set1_epi16(1));
    // sum·21846 >> 16 equals sum div 3 for every sum up to 765.
    const __m128i grey = _mm_mulhi_epu16(sum, _mm_set1_epi16(21846));
    // (g·k) >> 8 as (g·256)·k >> 16; the even 16-bit lanes of `weights`, which meet the grey here,
    // all hold k.
    const __m128i greyShare = _mm_mulhi_epu16(_mm_slli_epi32(grey, 8), weights);
    const __m128i base = _mm_sub_epi16(grey, greyShare); // in the low 16 bits; the high ones are 0
    // The base in the lanes of B, G and R; 0 in the fourth.
    const __m128i baseTwice = _mm_or_si128(base, _mm_slli_epi32(base, 16));
    __m128i halves[2] = {_mm_unpacklo_epi32(baseTwice, base), _mm_unpackhi_epi32(baseTwice, base)};
    const __m128i shifted[2] = {_mm_unpacklo_epi8(zero, pixels), _mm_unpackhi_epi8(zero, pixels)}; // c·256
    for (int i = 0; i < 2; ++i) {
        halves[i] = _mm_add_epi16(halves[i], _mm_mulhi_epu16(shifted[i], weights));
    }
    return _mm_packus_epi16(halves[0], halves[1]); // the limit to 0..255
}

// Four 3-byte pixels (the first twelve of sixteen bytes) moved apart to 4 bytes each, the fourth 0.
inline __m128i SpreadPixels(__m128i packed) {
    const __m128i first = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(packed, first),
                                     _mm_and_si128(_mm_slli_si128(packed, 1), _mm_slli_si128(first, 4))),
                        _mm_or_si128(_mm_and_si128(_mm_slli_si128(packed, 2), _mm_slli_si128(first, 8)),
                                     _mm_and_si128(_mm_slli_si128(packed, 3), _mm_slli_si128(first, 12))));
}

// The reverse of SpreadPixels: the pixels closed up and written as twelve bytes. (Writing all
// sixteen would put the next pixels' bytes back too, but the next load, overlapping that store,
// would then wait for it.)
inline void StoreJoinedPixels(uint8_t* bytes, __m128i spread) {
    const __m128i first = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
    const __m128i joined =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(spread, first),
                                  _mm_and_si128(_mm_srli_si128(spread, 1), _mm_slli_si128(first, 3))),
                     _mm_or_si128(_mm_and_si128(_mm_srli_si128(spread, 2), _mm_slli_si128(first, 6)),
                                  _mm_and_si128(_mm_srli_si128(spread, 3), _mm_slli_si128(first, 9))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), joined);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(joined, 8));
    std::memcpy(bytes + 8, &last, sizeof last);
}

// Whole vectors here; the bytes left over at the end of a row go through the portable loops, which
// give the same values. Vectors start at multiples of sixteen bytes (or four pixels), so the alpha
// bytes of the rest are still every fourth one.

void Contrast(uint8_t* row, int rowBytes, bool hasAlpha, int contrast) {
    const auto weight = static_cast<int16_t>(contrast);
    // The alpha bytes (every fourth byte of a 32-bit row) get weight 0.
    const __m128i weights = hasAlpha ? _mm_setr_epi16(weight, weight, weight, 0, weight, weight, weight, 0)
                                     : _mm_set1_epi16(weight);
    int i = 0;
    for (; i + 16 <= rowBytes; i += 16) {
        Store16(row + i, ContrastBytes(Load16(row + i), weights));
    }
    PortableByteKernels().Contrast(row + i, rowBytes - i, hasAlpha, contrast);
}

void Saturate(uint8_t* row, int width, int bytesPerPixel, int k) {
    const auto weight = static_cast<int16_t>(k);
    const __m128i weights = _mm_setr_epi16(weight, weight, weight, 256, weight, weight, weight, 256);
    int x = 0;
    if (bytesPerPixel == 4) {
        for (; x + 4 <= width; x += 4) {
            Store16(row + x * 4, SaturatePixels(Load16(row + x * 4), weights));
        }
    } else {
        // Four pixels are read as sixteen bytes, so the last pixels of a row go one by one.
        for (; (x + 4) * 3 + 4 <= width * 3; x += 4) {
            StoreJoinedPixels(row + x * 3, SaturatePixels(SpreadPixels(Load16(row + x * 3)), weights));
        }
    }
    PortableByteKernels().Saturate(row + x * bytesPerPixel, width - x, bytesPerPixel, k);
}

void Lower(uint8_t* bytes, const uint8_t* amounts, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        Store16(bytes + i, _mm_subs_epu8(Load16(bytes + i), Load16(amounts + i)));
    }
    PortableByteKernels().Lower(bytes + i, amounts + i, count - i);
}

constexpr TByteKernels kSse2{Contrast, Saturate, Lower};

} // namespace

const TByteKernels* Sse2ByteKernels() {
    return &kSse2;
}

#else

const TByteKernels* Sse2ByteKernels() {
    return nullptr;
}

#endif
