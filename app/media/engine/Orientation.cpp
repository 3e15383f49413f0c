/*
 * Reduces a display matrix to the signs of its dominant 2 × 2 entries. From that Orientation it
 * derives the shown picture shape and the libavfilter chain that turns stored pictures upright.
 */
#include "media/engine/Orientation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int Sign(int32_t value) {
    // Zero counts as positive, so an entry of 0 maps to 1.
    return value < 0 ? -1 : 1;
}

} // namespace

PictureShape Orientation::Shown(PictureShape stored) const {
    if (!SwapsSides()) {
        return stored;
    }
    // A quarter turn inverts the pixel aspect, so 4/3 becomes 3/4; an unknown 0/1 is kept, since
    // inverting it would divide by zero.
    const AVRational aspect = stored.pixelAspect.num > 0 ? av_inv_q(stored.pixelAspect) : stored.pixelAspect;
    return {stored.height, stored.width, aspect};
}

std::string Orientation::FilterChain() const {
    if (!SwapsSides()) {
        const std::string horizontal = xx < 0 ? "hflip" : "";
        const std::string vertical = yy < 0 ? "vflip" : "";
        // Both flips give "hflip,vflip", and neither gives an empty string.
        return horizontal + (!horizontal.empty() && !vertical.empty() ? "," : "") + vertical;
    }
    // x' = yx·y, y' = xy·x: which way the picture is turned, and whether it is mirrored too.
    if (yx < 0 && xy > 0) {
        // Opposite signs of yx and xy are a plain turn, and equal signs are a turn with a mirror.
        return "transpose=clock";
    }
    if (yx > 0 && xy < 0) {
        return "transpose=cclock";
    }
    return yx > 0 ? "transpose=cclock_flip" : "transpose=clock_flip";
}

Orientation OrientationOf(const int32_t matrix[9]) {
    // The 2 × 2 part: matrix[0], matrix[1] for x, matrix[3], matrix[4] for y.
    const int64_t straight = std::llabs(matrix[0]) + std::llabs(matrix[4]);
    const int64_t crossed = std::llabs(matrix[1]) + std::llabs(matrix[3]);
    Orientation orientation;
    // A tie, as in an all-zero matrix, takes the straight reading, and Sign then gives the upright
    // xx = yy = 1.
    if (straight >= crossed) {
        orientation.xx = Sign(matrix[0]);
        orientation.yy = Sign(matrix[4]);
    } else {
        // An xx of 0 is what SwapsSides tests.
        orientation.xx = orientation.yy = 0;
        orientation.xy = Sign(matrix[1]);
        orientation.yx = Sign(matrix[3]);
    }
    return orientation;
}

Orientation StreamOrientation(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // Side data shorter than nine 32-bit entries (36 bytes) is ignored, which leaves the picture
    // upright.
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) {
        return {};
    }
    return OrientationOf(reinterpret_cast<const int32_t*>(matrix));
}
