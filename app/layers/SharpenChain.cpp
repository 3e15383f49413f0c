#include "layers/SharpenChain.h"

#include <algorithm>

#include "layers/Simd.h"

#if LUMETRA_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

void SharpenPartialPortable(const uint8_t* up, const uint8_t* row, const uint8_t* down, int16_t* partial,
                            int first, int last, int step) {
    for (int i = first; i < last; ++i) {
        const int around =
            up[i - step] + up[i] + up[i + step] + down[i - step] + down[i] + down[i + step] + row[i + step];
        partial[i] = static_cast<int16_t>(16 * row[i] - around);
    }
}

[[maybe_unused]] void SharpenChainPortable(const int16_t* partial, uint8_t* result, int first, int last,
                                           int step) {
    for (int i = first; i < last; ++i) {
        // Division truncating towards zero, as the rule asks.
        result[i] = static_cast<uint8_t>(std::clamp((partial[i] - result[i - step]) / 8, 0, 255));
    }
}

void CopyColourBytesPortable(const uint8_t* from, uint8_t* row, int first, int last) {
    for (int i = first; i < last; ++i) {
        if ((i & 3) != 3) {
            row[i] = from[i];
        }
    }
}

#if LUMETRA_USE_SSE2
inline __m128i Load16(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The sum of seven byte vectors' low (or high) halves in 16-bit lanes, taken from 16 bytes at i.
template <bool High> inline __m128i Half(__m128i bytes) {
    const __m128i zero = _mm_setzero_si128();
    return High ? _mm_unpackhi_epi8(bytes, zero) : _mm_unpacklo_epi8(bytes, zero);
}

template <bool High>
inline __m128i PartialHalf(const uint8_t* up, const uint8_t* row, const uint8_t* down, int i, int step) {
    __m128i around = _mm_add_epi16(Half<High>(Load16(up + i - step)), Half<High>(Load16(up + i)));
    around = _mm_add_epi16(around, Half<High>(Load16(up + i + step)));
    around = _mm_add_epi16(around, Half<High>(Load16(down + i - step)));
    around = _mm_add_epi16(around, Half<High>(Load16(down + i)));
    around = _mm_add_epi16(around, Half<High>(Load16(down + i + step)));
    around = _mm_add_epi16(around, Half<High>(Load16(row + i + step)));
    return _mm_sub_epi16(_mm_slli_epi16(Half<High>(Load16(row + i)), 4), around);
}
#endif

} // namespace

void SharpenPartial(const uint8_t* up, const uint8_t* row, const uint8_t* down, int16_t* partial, int first,
                    int last, int step) {
    int i = first;
#if LUMETRA_USE_SSE2
    // Reads reach 16 bytes past i + step; the rows end at last + step.
    for (; i + 16 <= last; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(partial + i), PartialHalf<false>(up, row, down, i, step));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(partial + i + 8),
                         PartialHalf<true>(up, row, down, i, step));
    }
#endif
    SharpenPartialPortable(up, row, down, partial, i, last, step);
}

namespace {

#if LUMETRA_USE_SSE2
// One step of the chain on eight bytes from i: the sharpened values in 16-bit lanes.
inline __m128i Sharpened(const int16_t* partial, int i, __m128i left) {
    const __m128i difference =
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(partial + i)), left);
    // The shift rounds down where the rule truncates towards zero; the two differ for negative
    // quotients only, which both become 0 below. This is the chain's critical path: every step
    // waits for the one before.
    const __m128i quotient = _mm_srai_epi16(difference, 3);
    return _mm_min_epi16(_mm_max_epi16(quotient, _mm_setzero_si128()), _mm_set1_epi16(255));
}

inline void StoreSharpened(uint8_t* result, int i, __m128i values) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(result + i), _mm_packus_epi16(values, _mm_setzero_si128()));
}

// The eight bytes before `first` in 16-bit lanes: the chain's first left neighbours.
inline __m128i FirstLeft(const uint8_t* result, int first, int step) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(result + first - step)),
                             _mm_setzero_si128());
}
#endif

} // namespace

void SharpenChain(const int16_t* partial, uint8_t* result, int first, int last, int step) {
#if LUMETRA_USE_SSE2
    const __m128i zero = _mm_setzero_si128();
    const auto sharpened = [&](int i, __m128i left) { return Sharpened(partial, i, left); };
    const auto store = [&](int i, __m128i values) { StoreSharpened(result, i, values); };
    if (step <= 8) {
        // A step of at most eight bytes: each step's result is the next step's left neighbour,
        // lane for lane, and stays in a register. Lanes past `step` are overwritten by the next step.
        __m128i left = FirstLeft(result, first, step);
        for (int i = first; i < last; i += step) {
            left = sharpened(i, left);
            store(i, left);
        }
        return;
    }
    // Further apart, eight bytes at a time depend only on bytes written at least one step earlier.
    for (int i = first; i < last; i += 8) {
        const __m128i left =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(result + i - step)), zero);
        store(i, sharpened(i, left));
    }
#else
    SharpenChainPortable(partial, result, first, last, step);
#endif
}

void SharpenChainPair(const int16_t* partialA, uint8_t* resultA, const int16_t* partialB, uint8_t* resultB,
                      int first, int last, int step) {
#if LUMETRA_USE_SSE2
    if (step <= 8) {
        __m128i leftA = FirstLeft(resultA, first, step);
        __m128i leftB = FirstLeft(resultB, first, step);
        for (int i = first; i < last; i += step) {
            leftA = Sharpened(partialA, i, leftA);
            leftB = Sharpened(partialB, i, leftB);
            StoreSharpened(resultA, i, leftA);
            StoreSharpened(resultB, i, leftB);
        }
        return;
    }
#endif
    SharpenChain(partialA, resultA, first, last, step);
    SharpenChain(partialB, resultB, first, last, step);
}

void CopyColourBytes(const uint8_t* from, uint8_t* row, int first, int last) {
    int i = first;
#if LUMETRA_USE_SSE2
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Vectors start at multiples of four bytes from `first`, which is a whole pixel.
    for (; i + 16 <= last; i += 16) {
        const __m128i kept = _mm_and_si128(Load16(row + i), alphaBytes);
        const __m128i colour = _mm_andnot_si128(alphaBytes, Load16(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_or_si128(kept, colour));
    }
#endif
    CopyColourBytesPortable(from, row, i, last);
}
