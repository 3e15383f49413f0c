#include "layers/NoiseLanes.h"

#include <algorithm>

#include "layers/Simd.h"

#if LUMETRA_USE_SSE2

#include <emmintrin.h>

namespace {

// Four xoshiro128+ generators, one per 32-bit lane.
class TLaneGenerators {
public:
    explicit TLaneGenerators(TEffectRandom& random) {
        for (__m128i& word : state_) {
            word = _mm_setr_epi32(static_cast<int>(random()), static_cast<int>(random()),
                                  static_cast<int>(random()), static_cast<int>(random()));
        }
        // A generator whose four words are all 0 would stay at 0.
        state_[0] = _mm_or_si128(state_[0], _mm_set1_epi32(1));
    }

    // Four 32-bit numbers.
    __m128i Next() {
        const __m128i result = _mm_add_epi32(state_[0], state_[3]);
        const __m128i shifted = _mm_slli_epi32(state_[1], 9);
        state_[2] = _mm_xor_si128(state_[2], state_[0]);
        state_[3] = _mm_xor_si128(state_[3], state_[1]);
        state_[1] = _mm_xor_si128(state_[1], state_[2]);
        state_[0] = _mm_xor_si128(state_[0], state_[3]);
        state_[2] = _mm_xor_si128(state_[2], shifted);
        state_[3] = _mm_or_si128(_mm_slli_epi32(state_[3], 11), _mm_srli_epi32(state_[3], 21));
        return result;
    }

    // Four numbers in 0..range − 1: the high half of each 32-bit number times range.
    __m128i Below(__m128i range) {
        const __m128i numbers = Next();
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(numbers, range), 32);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(numbers, 32), range);
        // The even results sit in the low halves of the 64-bit lanes, the odd ones in the high.
        return _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
    }

private:
    __m128i state_[4];
};

// Sixteen random offsets in −half .. amplitude − 1 − half as 16-bit lanes (low and high bytes).
inline void Offsets(TLaneGenerators& generators, __m128i range, __m128i half, __m128i& low, __m128i& high) {
    const __m128i a = generators.Below(range), b = generators.Below(range);
    const __m128i c = generators.Below(range), d = generators.Below(range);
    // Each number is below 256: packing keeps them exactly.
    low = _mm_sub_epi16(_mm_packs_epi32(a, b), half);
    high = _mm_sub_epi16(_mm_packs_epi32(c, d), half);
}

void AddNoiseToRow(uint8_t* row, int rowBytes, bool hasAlpha, int amplitude, TLaneGenerators& generators,
                   TEffectRandom& random) {
    const __m128i range = _mm_set1_epi32(amplitude);
    const __m128i half = _mm_set1_epi16(static_cast<int16_t>(amplitude / 2));
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = hasAlpha ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : zero;
    int i = 0;
    for (; i + 16 <= rowBytes; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(row + i);
        const __m128i bytes = _mm_loadu_si128(at);
        __m128i low, high;
        Offsets(generators, range, half, low, high);
        low = _mm_add_epi16(_mm_unpacklo_epi8(bytes, zero), low);
        high = _mm_add_epi16(_mm_unpackhi_epi8(bytes, zero), high);
        const __m128i noisy = _mm_packus_epi16(low, high); // the limit to 0..255
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, bytes), _mm_andnot_si128(keep, noisy)));
    }
    // The few bytes after the last whole vector (a whole pixel boundary, as vectors are 16 bytes).
    for (; i < rowBytes; ++i) {
        if (!hasAlpha || (i & 3) != 3) {
            row[i] =
                static_cast<uint8_t>(std::clamp(row[i] + random.Random(amplitude) - amplitude / 2, 0, 255));
        }
    }
}

} // namespace

bool AddNoiseInLanes(TFastBMP& frame, int amplitude, TEffectRandom& random) {
    if (amplitude <= 0) {
        return true; // Random(0) is 0: nothing changes
    }
    TLaneGenerators generators(random);
    const int rowBytes = frame.Width() * frame.BytesPerPixel();
    for (int y = 0; y < frame.Height(); ++y) {
        AddNoiseToRow(frame.Row(y), rowBytes, frame.BytesPerPixel() == 4, amplitude, generators, random);
    }
    return true;
}

#else

bool AddNoiseInLanes(TFastBMP&, int, TEffectRandom&) {
    return false;
}

#endif
