#include "media/engine/Orientation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int Sign(int32_t value) {
    return value < 0 ? -1 : 1;
}

} // namespace

PictureShape Orientation::Shown(PictureShape stored) const {
    if (!SwapsSides()) {
        return stored;
    }
    const AVRational aspect = stored.pixelAspect.num > 0 ? av_inv_q(stored.pixelAspect) : stored.pixelAspect;
    return {stored.height, stored.width, aspect};
}

std::string Orientation::FilterChain() const {
    if (!SwapsSides()) {
        const std::string horizontal = xx < 0 ? "hflip" : "";
        const std::string vertical = yy < 0 ? "vflip" : "";
        return horizontal + (!horizontal.empty() && !vertical.empty() ? "," : "") + vertical;
    }
    // x' = yx·y, y' = xy·x: which way the picture is turned, and whether it is mirrored too.
    if (yx < 0 && xy > 0) {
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
    if (straight >= crossed) {
        orientation.xx = Sign(matrix[0]);
        orientation.yy = Sign(matrix[4]);
    } else {
        orientation.xx = orientation.yy = 0;
        orientation.xy = Sign(matrix[1]);
        orientation.yx = Sign(matrix[3]);
    }
    return orientation;
}

Orientation StreamOrientation(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(int32_t)) {
        return {};
    }
    return OrientationOf(reinterpret_cast<const int32_t*>(matrix));
}

bool UprightPictures::Build(const AVFrame* frame, std::string* error) {
    char source[256];
    std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                  frame->width, frame->height, frame->format, timeBase_.num, timeBase_.den,
                  std::max(frame->sample_aspect_ratio.num, 0), std::max(frame->sample_aspect_ratio.den, 1));
    // Formats the turning filters cannot take are converted there and back, so the picture
    // keeps the format the rest of the chain was set up for.
    const std::string chain = orientation_.FilterChain() + ",format=pix_fmts=" +
                              av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
    if (!graph_.Build(true, source, chain, 0, error)) {
        return false;
    }
    width_ = frame->width;
    height_ = frame->height;
    format_ = frame->format;
    return true;
}

FramePtr UprightPictures::Turn(AVFrame* frame, std::string* error) {
    if ((frame->width != width_ || frame->height != height_ || frame->format != format_) &&
        !Build(frame, error)) {
        return nullptr;
    }
    FramePtr turned = NewFrame();
    if (turned == nullptr) {
        *error = "out of memory for a picture";
        return nullptr;
    }
    if (!graph_.Push(frame, error) || graph_.Pull(turned.get(), error) != 1) {
        if (error->empty()) {
            *error = "cannot turn the picture upright";
        }
        return nullptr;
    }
    return turned;
}
