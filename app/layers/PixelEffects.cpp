#include "layers/PixelEffects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <emmintrin.h>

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

// The colour arithmetic of contrast and saturation, one value or pixel at a time. The SSE2 forms
// below (SSE2 is part of every x86-64 processor) give the same bytes, sixteen at a time; these
// handle the pixels left over at the end of a row.
inline uint8_t ContrastByte(uint8_t v, int16_t weight) {
    // Below 127 a value moves down by |128 − v|·C/256, from 127 up it moves up by as much (division
    // truncating towards zero); both halves are v + (v − 128)·C/256. The product fits in 16 bits.
    const auto value = static_cast<int16_t>(v);
    const auto shift = static_cast<int16_t>(static_cast<int16_t>((value - 128) * weight) / 256);
    return static_cast<uint8_t>(ClampByte(value + shift));
}

// Each channel c becomes g − (g·k >> 8) + (c·k >> 8) with g = (B + G + R) div 3, limited to 0..255.
inline void SaturatePixel(uint8_t* pixel, int k) {
    const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
    const int base = grey - ((grey * k) >> 8);
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(ClampByte(base + ((pixel[c] * k) >> 8)));
    }
}

// Contrast on sixteen bytes. `weights` holds C in each 16-bit lane, or 0 in the lanes of alpha
// bytes: those then get no shift and keep their value.
inline __m128i ContrastBytes(__m128i bytes, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i middle = _mm_set1_epi16(128);
    __m128i halves[2] = {_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero)};
    for (__m128i& value : halves) {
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

inline __m128i Load16(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void Store16(uint8_t* bytes, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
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
    const auto weight = static_cast<int16_t>(std::clamp(contrast, -255, 255));
    const bool hasAlpha = frame.BytesPerPixel() == 4;
    const int rowBytes = frame.Width() * frame.BytesPerPixel();
    // The alpha bytes (every fourth byte of a 32-bit row) get weight 0.
    const __m128i weights = hasAlpha ? _mm_setr_epi16(weight, weight, weight, 0, weight, weight, weight, 0)
                                     : _mm_set1_epi16(weight);
    for (int y = 0; y < frame.Height(); ++y) {
        uint8_t* row = frame.Row(y);
        int i = 0;
        for (; i + 16 <= rowBytes; i += 16) {
            Store16(row + i, ContrastBytes(Load16(row + i), weights));
        }
        for (; i < rowBytes; ++i) {
            if (!hasAlpha || i % 4 != 3) {
                row[i] = ContrastByte(row[i], weight);
            }
        }
    }
}

void ApplySaturation(TFastBMP& frame, int k) {
    k = std::clamp(k, 0, 510);
    const auto weight = static_cast<int16_t>(k);
    const __m128i weights = _mm_setr_epi16(weight, weight, weight, 256, weight, weight, weight, 256);
    const int width = frame.Width();
    for (int y = 0; y < frame.Height(); ++y) {
        uint8_t* row = frame.Row(y);
        int x = 0;
        if (frame.BytesPerPixel() == 4) {
            for (; x + 4 <= width; x += 4) {
                Store16(row + x * 4, SaturatePixels(Load16(row + x * 4), weights));
            }
            for (; x < width; ++x) {
                SaturatePixel(row + x * 4, k);
            }
        } else {
            // Four pixels are read as sixteen bytes, so the last pixels of a row go one by one.
            for (; (x + 4) * 3 + 4 <= width * 3; x += 4) {
                StoreJoinedPixels(row + x * 3, SaturatePixels(SpreadPixels(Load16(row + x * 3)), weights));
            }
            for (; x < width; ++x) {
                SaturatePixel(row + x * 3, k);
            }
        }
    }
}

void ApplyNoise(TFastBMP& frame, int amplitude, TEffectRandom& random) {
    const int half = amplitude / 2;
    MapColourBytes(frame, [&](uint8_t v) {
        return static_cast<uint8_t>(ClampByte(v + random.Random(amplitude) - half));
    });
}
