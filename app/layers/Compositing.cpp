#include "layers/Compositing.h"

#include <algorithm>
#include <cassert>
#include <cmath>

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

// Straight placement, templated on the destination's bytes per pixel and on whether a blend mode
// applies, so the inner loop carries no per-pixel branches on either.
// Source is const TFastBMP for the plain routine and TFastBMP when blended values are written back.
template <int DstBpp, bool Blend, class Source>
void CompositeStraight(Source& src, const TFastBMP& mask, TFastBMP& dst, int mode, int opacity, int top,
                       int left) {
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(src.Height(), dst.Height() - top) - 1;
    const int firstCol = std::max(0, -left);
    const int lastCol = std::min(src.Width(), dst.Width() - left) - 1;
    if (firstRow > lastRow || firstCol > lastCol || opacity <= 0) {
        return;
    }
    const auto& table = Table().entries;
    for (int r = firstRow; r <= lastRow; ++r) {
        auto* s = src.Pixel(firstCol, r);
        const uint8_t* m = mask.Pixel(firstCol, r);
        uint8_t* d = dst.Pixel(left + firstCol, top + r);
        for (int k = firstCol; k <= lastCol; ++k, s += 3, m += 3, d += DstBpp) {
            for (int c = 0; c < 3; ++c) {
                const int alpha = EffectiveAlpha(m[c], opacity);
                if constexpr (Blend) {
                    s[c] = BlendChannel(mode, s[c], d[c]);
                }
                if (alpha != 0) {
                    d[c] = static_cast<uint8_t>(d[c] + table[alpha][s[c] - d[c] + 255]);
                }
            }
        }
    }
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

// Bilinear sample of one channel; fx and fy lie in −0.5..0.5 and may extrapolate towards x1/y1.
inline uint8_t Sample(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11, int c,
                      double fx, double fy) {
    const double top = p00[c] + fx * (p10[c] - p00[c]);
    const double bottom = p01[c] + fx * (p11[c] - p01[c]);
    return RoundToByte(top + fy * (bottom - top));
}

template <int DstBpp, bool Blend>
void CompositeRotatedImpl(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                          double angle, int opacity, int y, int x) {
    if (src.IsEmpty() || dst.IsEmpty() || opacity <= 0) {
        return;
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
    const auto& table = Table().entries;

    for (int row = std::max(0, range.firstRow); row <= range.lastRow; ++row) {
        uint8_t* d = dst.Pixel(std::max(0, range.firstCol), row);
        for (int col = std::max(0, range.firstCol); col <= range.lastCol; ++col, d += DstBpp) {
            double sx, sy;
            mapping.SourcePosition(col, row, sx, sy);
            const int64_t x0 = RoundHalfEven(sx);
            const int64_t y0 = RoundHalfEven(sy);
            if (x0 < 0 || x0 >= width || y0 < 0 || y0 >= height) {
                continue;
            }
            const double fx = sx - static_cast<double>(x0);
            const double fy = sy - static_cast<double>(y0);
            const int ix0 = static_cast<int>(x0), iy0 = static_cast<int>(y0);
            const int ix1 = std::min(ix0 + 1, width - 1), iy1 = std::min(iy0 + 1, height - 1);

            int alpha[3];
            bool covered = false;
            const uint8_t *m00 = mask.Pixel(ix0, iy0), *m10 = mask.Pixel(ix1, iy0);
            const uint8_t *m01 = mask.Pixel(ix0, iy1), *m11 = mask.Pixel(ix1, iy1);
            for (int c = 0; c < 3; ++c) {
                alpha[c] = EffectiveAlpha(Sample(m00, m10, m01, m11, c, fx, fy), opacity);
                covered = covered || alpha[c] != 0;
            }
            if (!covered) {
                continue; // nothing of the source shows here, whatever its colour
            }
            const uint8_t *s00 = src.Pixel(ix0, iy0), *s10 = src.Pixel(ix1, iy0);
            const uint8_t *s01 = src.Pixel(ix0, iy1), *s11 = src.Pixel(ix1, iy1);
            for (int c = 0; c < 3; ++c) {
                uint8_t value = Sample(s00, s10, s01, s11, c, fx, fy);
                if constexpr (Blend) {
                    value = BlendChannel(mode, value, d[c]);
                }
                d[c] = static_cast<uint8_t>(d[c] + table[alpha[c]][value - d[c] + 255]);
            }
        }
    }
}

} // namespace

uint8_t AlphaTableEntry(int alpha, int difference) { return Table().entries[alpha][difference + 255]; }

uint8_t Mix(uint8_t c, uint8_t s, int alpha) {
    return static_cast<uint8_t>(c + Table().entries[alpha][s - c + 255]);
}

uint8_t BlendChannel(int mode, uint8_t s, uint8_t d) {
    switch (mode) {
    case bmLinearDodge:
        return static_cast<uint8_t>(std::min(255, s + d));
    case bmLinearBurn:
        return static_cast<uint8_t>(s + d > 254 ? s + d - 255 : 0);
    case bmMultiply:
        return static_cast<uint8_t>(s * d / 255);
    case bmScreen:
        return static_cast<uint8_t>(s + d - s * d / 255);
    case bmLighten:
        return std::max(s, d);
    case bmDarken:
        return std::min(s, d);
    case bmExclusion:
        return static_cast<uint8_t>(s + d - s * d / 128);
    case bmDifference:
        return static_cast<uint8_t>(std::abs(s - d));
    default:
        return s;
    }
}

void Composite(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int opacity, int top, int left) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        CompositeStraight<4, false>(src, mask, dst, bmNormal, opacity, top, left);
    } else {
        CompositeStraight<3, false>(src, mask, dst, bmNormal, opacity, top, left);
    }
}

void CompositeBlend(TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, int opacity, int top,
                    int left) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        CompositeStraight<4, true>(src, mask, dst, mode, opacity, top, left);
    } else {
        CompositeStraight<3, true>(src, mask, dst, mode, opacity, top, left);
    }
}

void CompositeRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, bool centred, double angle,
                      int opacity, int y, int x) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        CompositeRotatedImpl<4, false>(src, mask, dst, bmNormal, centred, angle, opacity, y, x);
    } else {
        CompositeRotatedImpl<3, false>(src, mask, dst, bmNormal, centred, angle, opacity, y, x);
    }
}

void CompositeRotatedBlend(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                           double angle, int opacity, int y, int x) {
    assert(src.BytesPerPixel() == 3 && mask.BytesPerPixel() == 3);
    if (dst.BytesPerPixel() == 4) {
        CompositeRotatedImpl<4, true>(src, mask, dst, mode, centred, angle, opacity, y, x);
    } else {
        CompositeRotatedImpl<3, true>(src, mask, dst, mode, centred, angle, opacity, y, x);
    }
}
