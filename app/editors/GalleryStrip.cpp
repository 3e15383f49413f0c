/*
 * Computes the thumbnail strip's layout from fixed cell constants and blends the selection frame
 * into a strip image pixel by pixel. Fractions become integers by rounding half to even.
 * StripWidth, CellOrigin and ThumbnailPlace say where things go, EntryAt maps a press back to an
 * entry, and BlendSelectionFrame overlays the frame using a grey mask as opacity.
 */
#include "editors/GalleryStrip.h"

#include <algorithm>
#include <cmath>

#include "layers/Rounding.h"

namespace gallery {

int StripWidth(int count) {
    // Three pictures give 73 × 3 + 18 = 237 pixels; a count of zero or less falls back to the view
    // width of 656.
    return count > 0 ? kCellPitch * count + kStripMargin : kViewWidth;
}

QPoint CellOrigin(int index) {
    return QPoint(kCellLeft + kCellPitch * index, kCellTop);
}

int EntryAt(int x, int count) {
    if (x < 0) {
        return -1;
    }
    // The division is by the pitch, not the cell size: x 0–72 gives entry 0 and 73–145 entry 1.
    // The margin or gap before a cell therefore counts as part of that cell.
    const int entry = x / kCellPitch;
    return entry < count ? entry : -1;
}

QRect ThumbnailPlace(QSize pictureSize) {
    if (pictureSize.isEmpty()) {
        return {};
    }
    const double ratio = static_cast<double>(pictureSize.width()) / pictureSize.height();
    // Wide pictures keep the full width and tall ones the full height. A 200 × 100 picture has
    // ratio 2, becomes 66 × 33, and is placed at (0, 16).
    const int width = ratio >= 1 ? kCellSize : static_cast<int>(RoundHalfEven(kCellSize * ratio));
    const int height = ratio >= 1 ? static_cast<int>(RoundHalfEven(kCellSize / ratio)) : kCellSize;
    // A sliver of a picture still gets one row or column.
    const QSize fitted(std::max(1, width), std::max(1, height));
    return QRect(QPoint((kCellSize - fitted.width()) / 2, (kCellSize - fitted.height()) / 2), fitted);
}

void BlendSelectionFrame(QImage& strip, const QImage& frame, const QImage& mask, QPoint at) {
    const QImage frameRgb = frame.convertToFormat(QImage::Format_RGB32);
    const QImage maskRgb = mask.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(frameRgb.width(), maskRgb.width());
    const int height = std::min(frameRgb.height(), maskRgb.height());
    for (int y = 0; y < height; ++y) {
        const int stripY = at.y() + y;
        if (stripY < 0 || stripY >= strip.height()) {
            continue;
        }
        const QRgb* frameRow = reinterpret_cast<const QRgb*>(frameRgb.constScanLine(y));
        const QRgb* maskRow = reinterpret_cast<const QRgb*>(maskRgb.constScanLine(y));
        QRgb* stripRow = reinterpret_cast<QRgb*>(strip.scanLine(stripY));
        for (int x = 0; x < width; ++x) {
            const int stripX = at.x() + x;
            const QRgb maskPixel = maskRow[x];
            // Only a pure black mask pixel leaves the strip alone; the 0xFFFFFF test ignores the
            // top byte.
            if (stripX < 0 || stripX >= strip.width() || (maskPixel & 0xFFFFFF) == 0) {
                continue;
            }
            // The opacity is the mask's three channels averaged: white gives 1, and grey 110 gives
            // about 0.43.
            const double opacity = (qRed(maskPixel) + qGreen(maskPixel) + qBlue(maskPixel)) / 3.0 / 255.0;
            // Each part is rounded on its own and the sum is capped at 255. At opacity 0.5 with
            // 255 on both sides, each half rounds to 128, giving 256 before the cap.
            const auto mix = [&](int over, int under) {
                return static_cast<int>(std::min<int64_t>(255, RoundHalfEven(over * opacity) +
                                                                   RoundHalfEven(under * (1 - opacity))));
            };
            const QRgb under = stripRow[stripX];
            const QRgb over = frameRow[x];
            stripRow[stripX] = qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                                    mix(qBlue(over), qBlue(under)));
        }
    }
}

} // namespace gallery
