#include "layers/Compositing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "layers/Rounding.h"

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
        s = value;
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
        // still has to write its values back into the source, so it visits every pixel.
        for (int k = 0; k < pixels; k += kRunPixels) {
            const int run = std::min(kRunPixels, pixels - k);
            const uint8_t* m = mask.Pixel(firstCol + k, r);
            if (Mode == kNoBlend && Peak(m, run * 3) <= transparency) {
                continue;
            }
            auto* s = src.Pixel(firstCol + k, r);
            uint8_t* d = dst.Pixel(left + firstCol + k, top + r);
            if constexpr (DstBpp == 3) {
                CompositeRun<Mode>(s, m, d, run * 3, transparency);
            } else {
                for (int i = 0; i < run; ++i, s += 3, m += 3, d += DstBpp) {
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

// The four neighbours of a source position in one bitmap.
struct Neighbours {
    const uint8_t *p00, *p10, *p01, *p11;

    Neighbours(const TFastBMP& bitmap, int x0, int y0, int x1, int y1)
        : p00(bitmap.Pixel(x0, y0)), p10(bitmap.Pixel(x1, y0)), p01(bitmap.Pixel(x0, y1)),
          p11(bitmap.Pixel(x1, y1)) {}

    // When the four pixels are one colour every sample is that colour exactly, whatever fx and fy.
    bool Uniform() const {
        return std::memcmp(p00, p10, 3) == 0 && std::memcmp(p00, p01, 3) == 0 &&
               std::memcmp(p00, p11, 3) == 0;
    }

    // The three channels sampled at (fx, fy).
    void SampleAll(double fx, double fy, int (&values)[3]) const {
        if (Uniform()) {
            values[0] = p00[0], values[1] = p00[1], values[2] = p00[2];
            return;
        }
        for (int c = 0; c < 3; ++c) {
            const double top = p00[c] + fx * (p10[c] - p00[c]);
            const double bottom = p01[c] + fx * (p11[c] - p01[c]);
            values[c] = RoundToByte(top + fy * (bottom - top));
        }
    }
};

template <int DstBpp, int Mode>
QRect CompositeRotatedImpl(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, bool centred,
                           double angle, int opacity, int y, int x) {
    if (src.IsEmpty() || dst.IsEmpty() || opacity <= 0) {
        return {};
    }
    const double theta = -angle * kPi / 180.0;
    RotationMapping mapping{std::sin(theta), std::cos(theta), x, y, 0, 0};
    if (centred) {
        mapping.offsetX = x - (dst.Width() - src.Width()) / 2;
        mapping.offsetY = y - (dst.Height() - src.Height()) / 2;
    }
    const int width = src.Width();
    const int height = src.Height();
    const PixelRange range = ReachableRange(mapping, width, height, dst.Width(), dst.Height());

    for (int row = std::max(0, range.firstRow); row <= range.lastRow; ++row) {
        int firstCol = std::max(0, range.firstCol), lastCol = range.lastCol;
        ColumnSpan(mapping, row, width, height, firstCol, lastCol);
        firstCol = std::max(0, firstCol);
        for (int col = firstCol; col <= lastCol; ++col) {
            double sx, sy;
            mapping.SourcePosition(col, row, sx, sy);
            const int64_t x0 = RoundHalfEvenInRange(sx); // within the destination's reach
            const int64_t y0 = RoundHalfEvenInRange(sy);
            if (x0 < 0 || x0 >= width || y0 < 0 || y0 >= height) {
                continue;
            }
            const double fx = sx - static_cast<double>(x0);
            const double fy = sy - static_cast<double>(y0);
            const int ix0 = static_cast<int>(x0), iy0 = static_cast<int>(y0);
            const int ix1 = std::min(ix0 + 1, width - 1), iy1 = std::min(iy0 + 1, height - 1);

            int alpha[3];
            Neighbours(mask, ix0, iy0, ix1, iy1).SampleAll(fx, fy, alpha);
            for (int& a : alpha) {
                a = EffectiveAlpha(a, opacity);
            }
            if ((alpha[0] | alpha[1] | alpha[2]) == 0) {
                continue; // nothing of the source shows here, whatever its colour
            }
            int colour[3];
            Neighbours(src, ix0, iy0, ix1, iy1).SampleAll(fx, fy, colour);
            uint8_t* d = dst.Pixel(col, row);
            for (int c = 0; c < 3; ++c) {
                const int value = Blend<Mode>(colour[c], d[c]);
                d[c] = MixStep(d[c], static_cast<uint8_t>(value), static_cast<uint8_t>(alpha[c]));
            }
        }
    }
    // Every pixel that changed lies in the reachable range (clipped to the destination).
    const int left = std::max(0, range.firstCol), top = std::max(0, range.firstRow);
    if (left > range.lastCol || top > range.lastRow) {
        return {};
    }
    return QRect(QPoint(left, top), QPoint(range.lastCol, range.lastRow));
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
