#include "layers/Compositing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "layers/Rounding.h"
#include "layers/Simd.h"

#if LUMETRA_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

struct AlphaTable {
    // 256 alphas × 511 differences; only the low byte of each product is ever used.
    std::array<std::array<uint8_t, 511>, 256> entries{};

    AlphaTable() {
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int d = -255; d <= 255; ++d) {
                const uint32_t product = static_cast<uint32_t>(alpha * d);
                entries[alpha][d + 255] = static_cast<uint8_t>(product >> 8);
            }
        }
    }
};

const AlphaTable& Table() {
    static const AlphaTable table;
    return table;
}

// c + ⌊alpha·(s − c)/256⌋, the value the alpha table gives, in 16-bit steps the compiler can run
// on many channels at once: a step down floors towards −∞, hence the + 255 before the shift.
inline uint8_t MixStep(uint8_t c, uint8_t s, uint8_t alpha) {
    if (s >= c) {
        return static_cast<uint8_t>(c + (static_cast<uint16_t>(alpha * static_cast<uint16_t>(s - c)) >> 8));
    }
    const uint16_t down = static_cast<uint16_t>(alpha * static_cast<uint16_t>(c - s));
    return static_cast<uint8_t>(c - ((down + 255) >> 8));
}

// EffectiveAlpha as a saturating byte subtraction.
inline uint8_t AlphaOf(uint8_t maskValue, uint8_t transparency) {
    return maskValue > transparency ? static_cast<uint8_t>(maskValue - transparency) : 0;
}

// The blend formula of mode Mode (a compile-time constant, so the inner loops carry no switch);
// kNoBlend leaves the source value as it is.
constexpr int kNoBlend = -1;

// The product of two channel values fits 16 bits; saying so lets the loops stay 16 bits wide.
inline uint16_t Product(int s, int d) {
    return static_cast<uint16_t>(s * d);
}

template <int Mode> inline int Blend(int s, int d) {
    if constexpr (Mode == bmLinearDodge) {
        return s + d < 255 ? s + d : 255;
    } else if constexpr (Mode == bmLinearBurn) {
        return s + d > 254 ? s + d - 255 : 0;
    } else if constexpr (Mode == bmMultiply) {
        return Product(s, d) / 255;
    } else if constexpr (Mode == bmScreen) {
        return s + d - Product(s, d) / 255;
    } else if constexpr (Mode == bmLighten) {
        return s > d ? s : d;
    } else if constexpr (Mode == bmDarken) {
        return s < d ? s : d;
    } else if constexpr (Mode == bmExclusion) {
        return s + d - Product(s, d) / 128;
    } else if constexpr (Mode == bmDifference) {
        return s > d ? s - d : d - s;
    } else {
        return s;
    }
}

// Calls body(std::integral_constant<int, Mode>) for the runtime mode; unknown modes act as Normal.
template <class Body> void WithBlendMode(int mode, Body&& body) {
    switch (mode) {
    case bmLinearDodge:
        return body(std::integral_constant<int, bmLinearDodge>{});
    case bmLinearBurn:
        return body(std::integral_constant<int, bmLinearBurn>{});
    case bmMultiply:
        return body(std::integral_constant<int, bmMultiply>{});
    case bmScreen:
        return body(std::integral_constant<int, bmScreen>{});
    case bmLighten:
        return body(std::integral_constant<int, bmLighten>{});
    case bmDarken:
        return body(std::integral_constant<int, bmDarken>{});
    case bmExclusion:
        return body(std::integral_constant<int, bmExclusion>{});
    case bmDifference:
        return body(std::integral_constant<int, bmDifference>{});
    default:
        return body(std::integral_constant<int, bmNormal>{});
    }
}

// One channel of the straight placement; with a blend mode the blended value goes back into s.
template <int Mode, class SourceByte>
inline void CompositeChannel(SourceByte& s, uint8_t m, uint8_t& d, uint8_t transparency) {
    uint8_t value = s;
    if constexpr (Mode != kNoBlend) {
        value = static_cast<uint8_t>(Blend<Mode>(s, d));
        if constexpr (!std::is_const_v<SourceByte>) {
            s = value;
        }
    }
    d = MixStep(d, value, AlphaOf(m, transparency));
}

// A run of channels laid out alike in source, mask and destination. The three rows never overlap,
// which lets the compiler process many channels at once.
template <int Mode, class SourceByte>
void CompositeRun(SourceByte* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int count,
                  uint8_t transparency) {
    for (int i = 0; i < count; ++i) {
        CompositeChannel<Mode>(s[i], m[i], d[i], transparency);
    }
}

#if LUMETRA_USE_SSE2
// Four 3-byte pixels (the first twelve of sixteen bytes) moved apart to 4 bytes each, the fourth 0.
inline __m128i SpreadPixels(__m128i packed) {
    const __m128i first = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(packed, first),
                                     _mm_and_si128(_mm_slli_si128(packed, 1), _mm_slli_si128(first, 4))),
                        _mm_or_si128(_mm_and_si128(_mm_slli_si128(packed, 2), _mm_slli_si128(first, 8)),
                                     _mm_and_si128(_mm_slli_si128(packed, 3), _mm_slli_si128(first, 12))));
}

// MixStep on eight 16-bit lanes: c + (a·(s − c) >> 8) upwards, c − ((a·(c − s) + 255) >> 8) downwards.
inline __m128i MixLanes(__m128i c, __m128i up, __m128i down, __m128i alpha) {
    const __m128i rise = _mm_srli_epi16(_mm_mullo_epi16(alpha, up), 8);
    const __m128i fall = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(alpha, down), _mm_set1_epi16(255)), 8);
    return _mm_sub_epi16(_mm_add_epi16(c, rise), fall);
}

// The plain straight placement of 24-bit source and mask pixels onto 32-bit destination pixels,
// four at a time; returns how many pixels it did (the rest go one by one). Alpha bytes see a mask
// of 0 and keep their value.
int CompositeOnto32(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d,
                    int pixels, uint8_t transparency) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowered = _mm_set1_epi8(static_cast<char>(transparency));
    int done = 0;
    // Sixteen bytes are read for twelve, so the last pixels are left to the caller.
    for (; (done + 4) * 3 + 4 <= pixels * 3; done += 4, s += 12, m += 12, d += 16) {
        const __m128i source = SpreadPixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        const __m128i alpha =
            _mm_subs_epu8(SpreadPixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m))), lowered);
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i up = _mm_subs_epu8(source, dest);
        const __m128i down = _mm_subs_epu8(dest, source);
        const __m128i low = MixLanes(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(up, zero),
                                     _mm_unpacklo_epi8(down, zero), _mm_unpacklo_epi8(alpha, zero));
        const __m128i high = MixLanes(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(up, zero),
                                      _mm_unpackhi_epi8(down, zero), _mm_unpackhi_epi8(alpha, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
    }
    return done;
}
#endif

// Pixels of a straight placement handled as one run (and skipped together when fully transparent).
constexpr int kRunPixels = 64;

// The largest of `count` bytes.
inline uint8_t Peak(const uint8_t* __restrict bytes, int count) {
    uint8_t peak = 0;
    for (int i = 0; i < count; ++i) {
        peak = bytes[i] > peak ? bytes[i] : peak;
    }
    return peak;
}

// Straight placement. Source is const TFastBMP for the plain routine and TFastBMP when blended
// values are written back. A 24-bit destination row is one run of bytes, like the source's.
template <int DstBpp, int Mode, class Source>
QRect CompositeStraight(Source& src, const TFastBMP& mask, TFastBMP& dst, int opacity, int top, int left) {
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(src.Height(), dst.Height() - top) - 1;
    const int firstCol = std::max(0, -left);
    const int lastCol = std::min(src.Width(), dst.Width() - left) - 1;
    if (firstRow > lastRow || firstCol > lastCol || opacity <= 0) {
        return {};
    }
    const int pixels = lastCol - firstCol + 1;
    const uint8_t transparency = static_cast<uint8_t>(255 - std::min(opacity, 255));
    for (int r = firstRow; r <= lastRow; ++r) {
        // Watermark masks are mostly empty: runs that cannot show are skipped whole. A blend mode
        // that writes its values back into the source still has to visit every pixel.
        for (int k = 0; k < pixels; k += kRunPixels) {
            const int run = std::min(kRunPixels, pixels - k);
            const uint8_t* m = mask.Pixel(firstCol + k, r);
            if ((Mode == kNoBlend || std::is_const_v<Source>)&&Peak(m, run * 3) <= transparency) {
                continue;
            }
            auto* s = src.Pixel(firstCol + k, r);
            uint8_t* d = dst.Pixel(left + firstCol + k, top + r);
            if constexpr (DstBpp == 3) {
                CompositeRun<Mode>(s, m, d, run * 3, transparency);
            } else {
                int i = 0;
#if LUMETRA_USE_SSE2
                if constexpr (Mode == kNoBlend || Mode == bmNormal) {
                    i = CompositeOnto32(s, m, d, run, transparency);
                    s += 3 * i, m += 3 * i, d += 4 * i;
                }
#endif
                for (; i < run; ++i, s += 3, m += 3, d += DstBpp) {
                    for (int c = 0; c < 3; ++c) {
                        CompositeChannel<Mode>(s[c], m[c], d[c], transparency);
                    }
                }
            }
        }
    }
    return QRect(QPoint(left + firstCol, top + firstRow), QPoint(left + lastCol, top + lastRow));
}

// The mapping from a destination pixel to a source position, and the destination rectangle
// outside which no pixel can map into the source.
struct RotationMapping {
    double sine;
    double cosine;
    int x;
    int y;
    int offsetX; // added to the source position when the source is centred on (x, y)
    int offsetY;

    void SourcePosition(int col, int row, double& sx, double& sy) const {
        const double h = 2.0 * (col - x) + 1.0;
        const double v = 2.0 * (row - y) + 1.0;
        sx = (cosine * h - sine * v - 1.0) / 2.0;
        sy = (sine * h + cosine * v - 1.0) / 2.0;
        sx += offsetX;
        sy += offsetY;
    }

    // Destination point whose source position is (sx, sy), by the inverse rotation.
    void DestinationPoint(double sx, double sy, double& col, double& row) const {
        const double a = 2.0 * (sx - offsetX) + 1.0;
        const double b = 2.0 * (sy - offsetY) + 1.0;
        col = (cosine * a + sine * b - 1.0) / 2.0 + x;
        row = (-sine * a + cosine * b - 1.0) / 2.0 + y;
    }
};

struct PixelRange {
    int firstCol, lastCol, firstRow, lastRow;
};

// Every destination pixel whose rounded source position can fall inside the source lies within
// the bounding box of the source's corners mapped back (with a pixel of margin for rounding).
PixelRange ReachableRange(const RotationMapping& mapping, int srcWidth, int srcHeight, int dstWidth,
                          int dstHeight) {
    double minCol = 1e300, maxCol = -1e300, minRow = 1e300, maxRow = -1e300;
    for (double sx : {-1.0, static_cast<double>(srcWidth)}) {
        for (double sy : {-1.0, static_cast<double>(srcHeight)}) {
            double col, row;
            mapping.DestinationPoint(sx, sy, col, row);
            minCol = std::min(minCol, col);
            maxCol = std::max(maxCol, col);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
        }
    }
    const auto clampTo = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(limit)));
    };
    return {clampTo(std::floor(minCol) - 1, dstWidth), clampTo(std::ceil(maxCol) + 1, dstWidth - 1),
            clampTo(std::floor(minRow) - 1, dstHeight), clampTo(std::ceil(maxRow) + 1, dstHeight - 1)};
}

// Columns of `row` (within first..last) whose source position can fall inside the source. Along a
// row the source position moves linearly with the column, so the span is solved for directly, with
// a pixel of margin; the exact per-pixel test still follows.
void ColumnSpan(const RotationMapping& mapping, int row, int width, int height, int& first, int& last) {
    double startX, startY;
    mapping.SourcePosition(0, row, startX, startY);
    double low = -1e9, high = 1e9;
    const auto limit = [&](double start, double slope, int size) {
        if (std::fabs(slope) < 1e-9) {
            if (start < -1.0 || start > size) {
                high = -1e9;
            }
            return;
        }
        double a = (-1.0 - start) / slope, b = (size - start) / slope;
        if (a > b) {
            std::swap(a, b);
        }
        low = std::max(low, a);
        high = std::min(high, b);
    };
    limit(startX, mapping.cosine, width);
    limit(startY, mapping.sine, height);
    if (low > high) {
        last = first - 1;
        return;
    }
    first = std::max(first, static_cast<int>(std::clamp(std::floor(low) - 1, -2.0, 1e9)));
    last = std::min(last, static_cast<int>(std::clamp(std::ceil(high) + 1, -2.0, 1e9)));
}

// Source positions in fixed point with 32 fractional bits: stepping along a row is one integer
// addition, and over the widest frame the steps stay within 2^-20 of the double-precision value.
constexpr int kPositionBits = 32;
constexpr int64_t kPositionOne = int64_t{1} << kPositionBits;
constexpr int64_t kPositionHalf = kPositionOne / 2;
// A position whose fraction lies this close to one half may round the other way than the
// double-precision expression; such pixels take that expression instead (a different rounding
// would move the bilinear base by a whole pixel).
constexpr int64_t kTieMargin = kPositionOne >> 16;
// Bilinear weights in 1/32768ths: a sampled value then stays within one level of the
// double-precision result.
constexpr int kWeightBits = 15;

inline int64_t ToPosition(double value) {
    return RoundHalfEvenInRange(std::ldexp(value, kPositionBits));
}

// Nearest whole position and the weight of the step towards the next pixel, in −0.5..0.5.
struct AxisSample {
    int Base;
    int Weight; // in 1/32768ths
};

inline bool NearTie(int64_t position) {
    const int64_t fraction = position & (kPositionOne - 1);
    return fraction > kPositionHalf - kTieMargin && fraction < kPositionHalf + kTieMargin;
}

inline AxisSample FromPosition(int64_t position) {
    const int64_t base = (position + kPositionHalf) >> kPositionBits;
    const int64_t fraction = position - (base << kPositionBits);
    constexpr int kDrop = kPositionBits - kWeightBits;
    return {static_cast<int>(base), static_cast<int>((fraction + (int64_t{1} << (kDrop - 1))) >> kDrop)};
}

inline AxisSample FromDouble(double position) {
    const int64_t base = RoundHalfEvenInRange(position);
    const double fraction = position - static_cast<double>(base);
    return {static_cast<int>(base),
            static_cast<int>(RoundHalfEvenInRange(std::ldexp(fraction, kWeightBits)))};
}

// The three bytes of the pixel `offset` bytes into `pixels` as one number (B in the low byte). The
// bytes are read as four, starting one byte early so that the read never passes the pixel's end.
inline uint32_t PixelBytes(const uint8_t* pixels, std::ptrdiff_t offset) {
    if (offset == 0) {
        return pixels[0] | pixels[1] << 8 | pixels[2] << 16;
    }
    uint32_t four;
    std::memcpy(&four, pixels + offset - 1, sizeof four);
    return four >> 8;
}

// The four neighbours of a source position: the pixel `at` bytes into the bitmap, the one to its
// right (`right` bytes on, 0 at the last column) and the two below (`down` bytes on, 0 at the last
// row), each as B | G << 8 | R << 16.
struct Neighbours {
    uint32_t p00, p10, p01, p11;

    Neighbours(const uint8_t* pixels, std::ptrdiff_t at, int right, std::ptrdiff_t down)
        : p00(PixelBytes(pixels, at)), p10(PixelBytes(pixels, at + right)),
          p01(PixelBytes(pixels, at + down)), p11(PixelBytes(pixels, at + down + right)) {}

    // When the four pixels are one colour every sample is that colour exactly, whatever the weights.
    bool Uniform() const { return ((p00 ^ p10) | (p00 ^ p01) | (p00 ^ p11)) == 0; }
    bool Transparent() const { return (p00 | p10 | p01 | p11) == 0; }

    // The three channels sampled with weights wx and wy (1/32768ths, −0.5..0.5), rounded and
    // limited to 0..255. Kept inline: the turned loops call it for every pixel, and as a call it
    // cost a tenth of their time.
    [[gnu::always_inline]] void SampleAll(int wx, int wy, int (&values)[3]) const {
        if (Uniform()) {
            values[0] = p00 & 0xFF, values[1] = p00 >> 8 & 0xFF, values[2] = p00 >> 16;
            return;
        }
        for (int c = 0, shift = 0; c < 3; ++c, shift += 8) {
            const int a = p00 >> shift & 0xFF, b = p10 >> shift & 0xFF;
            const int d = p01 >> shift & 0xFF, e = p11 >> shift & 0xFF;
            const int top = (a << kWeightBits) + wx * (b - a);
            const int bottom = (d << kWeightBits) + wx * (e - d);
            const int64_t value = (int64_t{top} << kWeightBits) + int64_t{wy} * (bottom - top);
            const int64_t rounded = (value + (int64_t{1} << (2 * kWeightBits - 1))) >> (2 * kWeightBits);
            values[c] = static_cast<int>(std::clamp<int64_t>(rounded, 0, 255));
        }
    }
};

// Where a turned placement puts a source of `srcSize` on a destination of `dstSize`.
struct TurnedPlacement {
    RotationMapping mapping;
    PixelRange range;

    TurnedPlacement(QSize srcSize, QSize dstSize, bool centred, double angle, int y, int x) {
        const double theta = -angle * kPi / 180.0;
        mapping = {std::sin(theta), std::cos(theta), x, y, 0, 0};
        if (centred) {
            mapping.offsetX = x - (dstSize.width() - srcSize.width()) / 2;
            mapping.offsetY = y - (dstSize.height() - srcSize.height()) / 2;
        }
        range = ReachableRange(mapping, srcSize.width(), srcSize.height(), dstSize.width(), dstSize.height());
    }

    // The reachable range clipped to the destination: every pixel the placement can change.
    QRect Reach() const {
        const int left = std::max(0, range.firstCol), top = std::max(0, range.firstRow);
        if (left > range.lastCol || top > range.lastRow) {
            return {};
        }
        return QRect(QPoint(left, top), QPoint(range.lastCol, range.lastRow));
    }
};

// Calls sink(col, row, colourNeighbours, wx, wy, maskValue) for every destination pixel whose
// rounded source position falls inside the source, with the mask sampled bilinearly there. Pixels
// where all four mask neighbours are 0 are left out: they sample to a transparent 0 whatever the
// colour. Returns the destination rectangle that holds every such pixel.
template <class Sink>
QRect ForEachTurnedPixel(const TFastBMP& src, const TFastBMP& mask, QSize dstSize, bool centred, double angle,
                         int y, int x, Sink&& sink) {
    const int width = src.Width();
    const int height = src.Height();
    const TurnedPlacement placement(QSize(width, height), dstSize, centred, angle, y, x);
    const RotationMapping& mapping = placement.mapping;
    const PixelRange& range = placement.range;
    assert(mask.Width() == width && mask.Height() == height && mask.Stride() == src.Stride());
    const uint8_t* srcPixels = src.Row(0);
    const uint8_t* maskPixels = mask.Row(0);
    const std::ptrdiff_t stride = src.Stride();
    const int64_t stepX = ToPosition(mapping.cosine);
    const int64_t stepY = ToPosition(mapping.sine);

    for (int row = std::max(0, range.firstRow); row <= range.lastRow; ++row) {
        int firstCol = std::max(0, range.firstCol), lastCol = range.lastCol;
        ColumnSpan(mapping, row, width, height, firstCol, lastCol);
        firstCol = std::max(0, firstCol);
        if (firstCol > lastCol) {
            continue;
        }
        // Positions count from column 0 of the row, with the centring offset added whole, so that
        // a column gets the same position whichever column the row's span starts at (a source
        // cut out of a larger one samples exactly as the larger one).
        const RotationMapping unshifted{mapping.sine, mapping.cosine, mapping.x, mapping.y, 0, 0};
        double startX, startY;
        unshifted.SourcePosition(0, row, startX, startY);
        int64_t positionX =
            ToPosition(startX) + (int64_t{mapping.offsetX} << kPositionBits) + firstCol * stepX;
        int64_t positionY =
            ToPosition(startY) + (int64_t{mapping.offsetY} << kPositionBits) + firstCol * stepY;
        for (int col = firstCol; col <= lastCol; ++col, positionX += stepX, positionY += stepY) {
            AxisSample sx, sy;
            if (NearTie(positionX) || NearTie(positionY)) {
                double exactX, exactY;
                mapping.SourcePosition(col, row, exactX, exactY);
                sx = FromDouble(exactX);
                sy = FromDouble(exactY);
            } else {
                sx = FromPosition(positionX);
                sy = FromPosition(positionY);
            }
            if (static_cast<unsigned>(sx.Base) >= static_cast<unsigned>(width) ||
                static_cast<unsigned>(sy.Base) >= static_cast<unsigned>(height)) {
                continue;
            }
            // Source and mask have the same size, hence the same layout.
            const std::ptrdiff_t at = sy.Base * stride + sx.Base * 3;
            const int right = sx.Base + 1 < width ? 3 : 0;
            const std::ptrdiff_t down = sy.Base + 1 < height ? stride : 0;
            const Neighbours maskAround(maskPixels, at, right, down);
            if (maskAround.Transparent()) {
                continue;
            }
            int maskValue[3];
            maskAround.SampleAll(sx.Weight, sy.Weight, maskValue);
            sink(col, row, Neighbours(srcPixels, at, right, down), sx.Weight, sy.Weight, maskValue);
        }
    }
    return placement.Reach();
}

template <int DstBpp, int Mode>
QRect CompositeRotatedImpl(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, bool centred,
                           double angle, int opacity, int y, int x) {
    if (src.IsEmpty() || dst.IsEmpty() || opacity <= 0) {
        return {};
    }
    const auto layPixel = [&](int col, int row, const Neighbours& colourAround, int wx, int wy,
                              const int(&maskValue)[3]) {
        int alpha[3];
        for (int c = 0; c < 3; ++c) {
            alpha[c] = EffectiveAlpha(maskValue[c], opacity);
        }
        if ((alpha[0] | alpha[1] | alpha[2]) == 0) {
            return; // nothing of the source shows here, whatever its colour
        }
        int colour[3];
        colourAround.SampleAll(wx, wy, colour);
        uint8_t* d = dst.Pixel(col, row);
        for (int c = 0; c < 3; ++c) {
            const int value = Blend<Mode>(colour[c], d[c]);
            d[c] = MixStep(d[c], static_cast<uint8_t>(value), static_cast<uint8_t>(alpha[c]));
        }
    };
    return ForEachTurnedPixel(src, mask, QSize(dst.Width(), dst.Height()), centred, angle, y, x, layPixel);
}

template <int DstBpp>
QRect RotatedWithMode(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                      double angle, int opacity, int y, int x) {
    QRect touched;
    WithBlendMode(mode, [&](auto blend) {
        touched = CompositeRotatedImpl<DstBpp, decltype(blend)::value>(src, mask, dst, centred, angle,
                                                                       opacity, y, x);
    });
    return touched;
}

} // namespace

uint8_t AlphaTableEntry(int alpha, int difference) {
    return Table().entries[alpha][difference + 255];
}

uint8_t Mix(uint8_t c, uint8_t s, int alpha) {
    return MixStep(c, s, static_cast<uint8_t>(alpha));
}

uint8_t BlendChannel(int mode, uint8_t s, uint8_t d) {
    int result = s;
    WithBlendMode(mode, [&](auto blend) { result = Blend<decltype(blend)::value>(s, d); });
    return static_cast<uint8_t>(result);
}

QRect Composite(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int opacity, int top, int left) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        return CompositeStraight<4, kNoBlend>(src, mask, dst, opacity, top, left);
    }
    return CompositeStraight<3, kNoBlend>(src, mask, dst, opacity, top, left);
}

QRect CompositeBlend(TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, int opacity, int top,
                     int left) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    QRect touched;
    WithBlendMode(mode, [&](auto blend) {
        constexpr int kMode = decltype(blend)::value;
        touched = dst.BytesPerPixel() == 4 ? CompositeStraight<4, kMode>(src, mask, dst, opacity, top, left)
                                           : CompositeStraight<3, kMode>(src, mask, dst, opacity, top, left);
    });
    return touched;
}

QRect CompositeBlendKeepingSource(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode,
                                  int opacity, int top, int left) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    QRect touched;
    WithBlendMode(mode, [&](auto blend) {
        constexpr int kMode = decltype(blend)::value;
        touched = dst.BytesPerPixel() == 4 ? CompositeStraight<4, kMode>(src, mask, dst, opacity, top, left)
                                           : CompositeStraight<3, kMode>(src, mask, dst, opacity, top, left);
    });
    return touched;
}

TTurnedSample SampleTurned(const TFastBMP& src, const TFastBMP& mask, QSize dstSize, bool centred,
                           double angle, int y, int x) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    TTurnedSample sample;
    if (src.IsEmpty() || dstSize.isEmpty()) {
        return sample;
    }
    // Nothing is passed on outside the reachable rectangle.
    const QRect area =
        TurnedPlacement(QSize(src.Width(), src.Height()), dstSize, centred, angle, y, x).Reach();
    if (area.isEmpty()) {
        return sample;
    }
    sample.Origin = area.topLeft();
    sample.Colour.SetSize(area.width(), area.height());
    sample.Mask.SetSize(area.width(), area.height());
    ForEachTurnedPixel(
        src, mask, dstSize, centred, angle, y, x,
        [&](int col, int row, const Neighbours& colourAround, int wx, int wy, const int(&maskValue)[3]) {
            const int sampleX = col - area.left(), sampleY = row - area.top();
            uint8_t* m = sample.Mask.Pixel(sampleX, sampleY);
            int colour[3];
            colourAround.SampleAll(wx, wy, colour);
            uint8_t* c = sample.Colour.Pixel(sampleX, sampleY);
            for (int i = 0; i < 3; ++i) {
                m[i] = static_cast<uint8_t>(maskValue[i]);
                c[i] = static_cast<uint8_t>(colour[i]);
            }
        });
    return sample;
}

QRect CompositeRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, bool centred, double angle,
                       int opacity, int y, int x) {
    return CompositeRotatedBlend(src, mask, dst, bmNormal, centred, angle, opacity, y, x);
}

QRect CompositeRotatedBlend(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                            double angle, int opacity, int y, int x) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        return RotatedWithMode<4>(src, mask, dst, mode, centred, angle, opacity, y, x);
    }
    return RotatedWithMode<3>(src, mask, dst, mode, centred, angle, opacity, y, x);
}
