/*
 * Scales a layer's pixel sizes and shape points from its reference frame to the frame it is drawn
 * on. FrameScale gives one factor, and ScalePixels and PointsOnFrame apply it; both fall back to
 * the unscaled values when ScalesOnFrame is false.
 */
#include "layers/ReferenceFrame.h"

#include <algorithm>
#include <limits>

#include "layers/Rounding.h"

bool ScalesOnFrame(QSize reference, QSize frame) {
    // An empty reference means the layer has no reference size.
    return !reference.isEmpty() && !frame.isEmpty() && reference != frame;
}

double FrameScale(QSize reference, QSize frame) {
    if (!ScalesOnFrame(reference, frame)) {
        return 1;
    }
    // Example: a 1920×1080 reference on a 1280×1080 frame gives min(0.667, 1.0) = 0.667.
    return std::min(static_cast<double>(frame.width()) / reference.width(),
                    static_cast<double>(frame.height()) / reference.height());
}

int32_t ScalePixels(int32_t pixels, double scale) {
    // Clamping to the int32 range before the cast keeps huge products from overflowing.
    const double scaled = std::clamp(static_cast<double>(pixels) * scale,
                                     static_cast<double>(std::numeric_limits<int32_t>::min()),
                                     static_cast<double>(std::numeric_limits<int32_t>::max()));
    const auto rounded = static_cast<int32_t>(RoundHalfEven(scaled));
    if (rounded == 0 && pixels != 0) {
        // Example: 1 pixel at scale 0.3 gives 0.3, which rounds to 0 and is raised back to 1.
        return pixels > 0 ? 1 : -1; // a thin line or a small offset must not vanish
    }
    return rounded;
}

namespace {

int32_t ToFixed(double pixels) {
    constexpr double kLargest = 32767.0 * 65536.0; // 16.16 holds ±32767 pixels
    // Example: 1.5 pixels becomes 98304 in 16.16.
    return static_cast<int32_t>(RoundHalfEven(std::clamp(pixels * 65536.0, -kLargest, kLargest)));
}

} // namespace

TArrayOfFixedPoint PointsOnFrame(const TArrayOfFixedPoint& points, QSize reference, QSize frame) {
    if (!ScalesOnFrame(reference, frame) || points.empty()) {
        return points;
    }
    const double scale = FrameScale(reference, frame);
    const int high = static_cast<int>(points.size()) - 1;
    const double left = MinPointX(points, high);
    const double top = MinPointY(points, high);
    // The box's top-left moves with the frame proportionally, so left 100 on a 1000-wide reference
    // lands at 50 on a 500-wide frame, while the offsets from it scale by FrameScale.
    const double placedLeft = left / reference.width() * frame.width();
    const double placedTop = top / reference.height() * frame.height();
    TArrayOfFixedPoint placed;
    placed.reserve(points.size());
    for (const TFixedPoint& point : points) {
        placed.push_back({ToFixed(placedLeft + (FixedToDouble(point.X) - left) * scale),
                          ToFixed(placedTop + (FixedToDouble(point.Y) - top) * scale)});
    }
    return placed;
}
