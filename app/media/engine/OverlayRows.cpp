#include "media/engine/OverlayRows.h"

// As the layers' loops decide (layers/Simd.h, which the engine may not include): SSE2 where the
// compiler targets it, unless the build switches it off to check the portable loops.
#if defined(__SSE2__) && !defined(LUMETRA_NO_SIMD)
#define LUMETRA_USE_SSE2 1
#else
#define LUMETRA_USE_SSE2 0
#endif

#if LUMETRA_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

// ⌊v / 255⌋ for 0 ≤ v < 65535, without a division.
inline unsigned DivideBy255(unsigned v) {
    return (v + 1 + (v >> 8)) >> 8;
}

inline uint8_t Laid(uint8_t picture, uint8_t code, uint8_t keep) {
    const unsigned value = code + DivideBy255(static_cast<unsigned>(keep) * picture + 127);
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

#if LUMETRA_USE_SSE2
// Eight 16-bit lanes of ⌊(keep · d + 127) / 255⌋.
inline __m128i KeptShare(__m128i d, __m128i keep) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Sixteen bytes at a time; returns how many it did. Runs where nothing is drawn are not written.
int LayRowSse2(uint8_t* picture, const uint8_t* code, const uint8_t* keep, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + done));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(k, all)) == 0xFFFF) {
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + done));
        const __m128i low = KeptShare(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(k, zero));
        const __m128i high = KeptShare(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(k, zero));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(picture + done),
                         _mm_adds_epu8(c, _mm_packus_epi16(low, high)));
    }
    return done;
}
#endif

} // namespace

void LayRowPortable(uint8_t* picture, const uint8_t* code, const uint8_t* keep, int count) {
    for (int i = 0; i < count; ++i) {
        picture[i] = Laid(picture[i], code[i], keep[i]);
    }
}

void LayRow(uint8_t* picture, const uint8_t* code, const uint8_t* keep, int count) {
    int done = 0;
#if LUMETRA_USE_SSE2
    done = LayRowSse2(picture, code, keep, count);
#endif
    LayRowPortable(picture + done, code + done, keep + done, count - done);
}
