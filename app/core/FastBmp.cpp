/*
 * Bitmaps that either own a padded buffer or view someone else's rows, and the pixel work done on
 * them: fills, format conversion, bilinear resizing, clipped rectangle copies, tiling and
 * comparison. Every routine walks rows through Row(y) and touches only width × bytes-per-pixel
 * bytes of each row, so owning bitmaps and views of any stride share the same code. Resizing first
 * computes 17.15 fixed-point source positions per axis with FixedPointPositions, then blends with
 * Lerp15.
 */
#include "core/FastBmp.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/BilinearPart.h"

namespace {

// Rounds the row bytes up to a multiple of 4; for example, width 5 at 3 bytes gives (15 + 3) & ~3
// = 16.
int PaddedStride(int width, int bytesPerPixel) {
    return (width * bytesPerPixel + 3) & ~3;
}

// Source positions along one axis in 17.15 fixed point of the target pixels first..first + count − 1:
// the first and last target pixels land on the first and last source pixels; a one-pixel source
// maps everything onto its only pixel.
std::vector<int> FixedPointPositions(int sourceSize, int targetSize, int first, int count) {
    std::vector<int> positions(count);
    if (sourceSize <= 1 || targetSize <= 1) {
        std::fill(positions.begin(), positions.end(), 0);
        return positions;
    }
    // The step is the source distance per target pixel, times 32768 and truncated. For source 3
    // and target 5, (2 << 15) / 4 = 16384, so target pixel 1 lands half way between source pixels
    // 0 and 1. The 64-bit shift keeps wide sources from overflowing.
    const int64_t step = (static_cast<int64_t>(sourceSize - 1) << 15) / (targetSize - 1);
    for (int i = 0; i < count; ++i) {
        positions[i] = static_cast<int>(step * (first + i));
    }
    return positions;
}

inline uint8_t Lerp15(int a, int b, int weight) {
    // Blends a toward b by weight / 32768, with weights below 32768 here; for example, Lerp15(10,
    // 20, 16384) = 10 + (163840 >> 15) = 15.
    return static_cast<uint8_t>(a + (((b - a) * weight) >> 15));
}

} // namespace

TFastBMP::TFastBMP(int width, int height, int bytesPerPixel) {
    SetSize(width, height, bytesPerPixel);
}

// owned_ stays empty, so OwnsPixels is false; copying the view later gives an owning bitmap.
TFastBMP TFastBMP::View(uint8_t* pixels, int width, int height, int bytesPerPixel, int stride) {
    assert(bytesPerPixel == 3 || bytesPerPixel == 4);
    TFastBMP view;
    view.width_ = width;
    view.height_ = height;
    view.bytesPerPixel_ = bytesPerPixel;
    view.stride_ = stride;
    view.pixels_ = pixels;
    return view;
}

TFastBMP TFastBMP::ViewOf(QImage& image) {
    // Any format other than BGR888 is taken as 4 bytes per pixel. The image's own bytesPerLine is
    // the stride, since it need not equal PaddedStride.
    const int bytesPerPixel = image.format() == QImage::Format_BGR888 ? 3 : 4;
    assert(bytesPerPixel == 3 || image.depth() == 32);
    return View(image.bits(), image.width(), image.height(), bytesPerPixel,
                static_cast<int>(image.bytesPerLine()));
}

TFastBMP::TFastBMP(const TFastBMP& other) {
    *this = other;
}

TFastBMP& TFastBMP::operator=(const TFastBMP& other) {
    // Without this check, SetSize would clear this bitmap's buffer before its rows were copied out
    // of it.
    if (this == &other) {
        return *this;
    }
    SetSize(other.width_, other.height_, other.bytesPerPixel_);
    // Rows are copied one by one because a view's stride can differ from the padded stride of the
    // new owned buffer.
    const int rowBytes = width_ * bytesPerPixel_;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(Row(y), other.Row(y), rowBytes);
    }
    return *this;
}

void TFastBMP::SetSize(int width, int height, int bytesPerPixel) {
    assert(bytesPerPixel == 3 || bytesPerPixel == 4);
    // Negative sizes give an empty bitmap; assign zero-fills the whole buffer, padding included,
    // so a new bitmap is black.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    bytesPerPixel_ = bytesPerPixel;
    stride_ = PaddedStride(width_, bytesPerPixel_);
    owned_.assign(static_cast<size_t>(stride_) * height_, 0);
    pixels_ = owned_.data();
}

void TFastBMP::Fill(uint8_t value) {
    for (int y = 0; y < height_; ++y) {
        std::memset(Row(y), value, static_cast<size_t>(width_) * bytesPerPixel_);
    }
}

void TFastBMP::FillColor(uint8_t b, uint8_t g, uint8_t r) {
    if (bytesPerPixel_ == 4) {
        // Whole pixels at a time: B,G,R,255 in memory order.
        const uint8_t bytes[4] = {b, g, r, 255};
        uint32_t pixel;
        // memcpy builds the 32-bit value from the bytes in memory order, so the fill comes out the
        // same on any byte order.
        std::memcpy(&pixel, bytes, 4);
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(Row(y));
            std::fill(row, row + width_, pixel);
        }
        return;
    }
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = Row(y);
        for (int x = 0; x < width_; ++x, p += bytesPerPixel_) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bytesPerPixel_ == 4) {
                p[3] = 255;
            }
        }
    }
}

QImage TFastBMP::AsQImage() {
    const QImage::Format format = bytesPerPixel_ == 3 ? QImage::Format_BGR888 : QImage::Format_ARGB32;
    return QImage(pixels_, width_, height_, stride_, format);
}

TFastBMP TFastBMP::Converted(int bytesPerPixel) const {
    if (bytesPerPixel == bytesPerPixel_) {
        return *this;
    }
    TFastBMP result(width_, height_, bytesPerPixel);
    if (bytesPerPixel_ == 4) {
        // Dropping alpha: a fixed-size copy per pixel, which the compiler turns into wide moves.
        for (int y = 0; y < height_; ++y) {
            const uint8_t* __restrict from = Row(y);
            uint8_t* __restrict to = result.Row(y);
            for (int x = 0; x < width_; ++x) {
                to[3 * x] = from[4 * x];
                to[3 * x + 1] = from[4 * x + 1];
                to[3 * x + 2] = from[4 * x + 2];
            }
        }
        return result;
    }
    // Here the source has 3 bytes per pixel and the result 4, so each pixel gains an alpha of 255.
    for (int y = 0; y < height_; ++y) {
        const uint8_t* from = Row(y);
        uint8_t* to = result.Row(y);
        for (int x = 0; x < width_; ++x, from += bytesPerPixel_, to += bytesPerPixel) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            if (bytesPerPixel == 4) {
                to[3] = 255;
            }
        }
    }
    return result;
}

TFastBMP TFastBMP::FromQImage(const QImage& image, int bytesPerPixel) {
    const QImage::Format format = bytesPerPixel == 3 ? QImage::Format_BGR888 : QImage::Format_ARGB32;
    // convertToFormat does any format change; only the result's row width is then copied, skipping
    // both buffers' padding.
    QImage converted = image.convertToFormat(format);
    TFastBMP result(converted.width(), converted.height(), bytesPerPixel);
    const int rowBytes = result.Width() * bytesPerPixel;
    for (int y = 0; y < result.Height(); ++y) {
        std::memcpy(result.Row(y), converted.constScanLine(y), rowBytes);
    }
    return result;
}

void ResizeBilinear(const TFastBMP& source, TFastBMP& target) {
    ResizeBilinearPart(source, QSize(target.Width(), target.Height()), QPoint(0, 0), target);
}

void ResizeBilinearPart(const TFastBMP& source, QSize size, QPoint partOrigin, TFastBMP& target) {
    assert(source.BytesPerPixel() == target.BytesPerPixel());
    if (source.IsEmpty() || target.IsEmpty()) {
        return;
    }
    const int channels = source.BytesPerPixel();
    const std::vector<int> xs =
        FixedPointPositions(source.Width(), size.width(), partOrigin.x(), target.Width());
    const std::vector<int> ys =
        FixedPointPositions(source.Height(), size.height(), partOrigin.y(), target.Height());
    const int lastX = source.Width() - 1;
    const int lastY = source.Height() - 1;
    for (int ty = 0; ty < target.Height(); ++ty) {
        // The integer part picks the upper source row; the low 15 bits weigh the row below it.
        const int sy = ys[ty] >> 15;
        const int wy = ys[ty] & 0x7FFF;
        const uint8_t* row0 = source.Row(sy);
        // On the last source row, and for one-row sources, the lower row is clamped to the same
        // row, so reads never go past the bitmap.
        const uint8_t* row1 = source.Row(std::min(sy + 1, lastY));
        uint8_t* out = target.Row(ty);
        for (int tx = 0; tx < target.Width(); ++tx) {
            const int sx = xs[tx] >> 15;
            const int wx = xs[tx] & 0x7FFF;
            const int x0 = sx * channels;
            const int x1 = std::min(sx + 1, lastX) * channels;
            for (int c = 0; c < channels; ++c) {
                // Each channel, alpha included on 32-bit bitmaps, is blended horizontally on both
                // rows and then vertically. Results are written one after another from the row
                // start, so padding is never touched.
                const int top = Lerp15(row0[x0 + c], row0[x1 + c], wx);
                const int bottom = Lerp15(row1[x0 + c], row1[x1 + c], wx);
                *out++ = Lerp15(top, bottom, wy);
            }
        }
    }
}

void CopyRect(const TFastBMP& source, int sourceX, int sourceY, int width, int height, TFastBMP& target,
              int targetX, int targetY) {
    assert(source.BytesPerPixel() == target.BytesPerPixel());
    // Clip against the source, then against the target, moving both origins together.
    const auto clip = [&](int& from, int& to, int& size, int fromLimit, int toLimit) {
        // Moves both origins right by whichever of them is more negative. For example, sourceX −5,
        // targetX 10 and width 20 become 0, 15 and 15; the min then trims whatever runs past
        // either bitmap's far edge.
        const int shiftFrom = std::max({0, -from, -to});
        from += shiftFrom;
        to += shiftFrom;
        size -= shiftFrom;
        size = std::min({size, fromLimit - from, toLimit - to});
    };
    clip(sourceX, targetX, width, source.Width(), target.Width());
    clip(sourceY, targetY, height, source.Height(), target.Height());
    if (width <= 0 || height <= 0) {
        return;
    }
    const int bytesPerPixel = source.BytesPerPixel();
    for (int y = 0; y < height; ++y) {
        std::memcpy(target.Pixel(targetX, targetY + y), source.Pixel(sourceX, sourceY + y),
                    static_cast<size_t>(width) * bytesPerPixel);
    }
}

void Tile(const TFastBMP& source, TFastBMP& target, int gap) {
    if (source.IsEmpty()) {
        return;
    }
    // A negative gap counts as 0, so copies touch but never overlap.
    const int periodX = source.Width() + std::max(0, gap);
    const int periodY = source.Height() + std::max(0, gap);
    for (int y = 0; y < target.Height(); y += periodY) {
        for (int x = 0; x < target.Width(); x += periodX) {
            CopyRect(source, 0, 0, source.Width(), source.Height(), target, x, y);
        }
    }
}

bool EqualPixels(const TFastBMP& a, const TFastBMP& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BytesPerPixel() != b.BytesPerPixel()) {
        return false;
    }
    // Only the pixel bytes of each row are compared, so a view and its copy with different strides
    // can still be equal.
    const size_t rowBytes = static_cast<size_t>(a.Width()) * a.BytesPerPixel();
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}
