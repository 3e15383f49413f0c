// A scaler context that converts pictures between two formats without resizing them, by given
// colours, and is set up again only when the size, the formats or the colours change.
#pragma once

#include "media/engine/FFmpeg.h"
#include "media/engine/PictureColours.h"

// Threads for a scaler: one per processor.
constexpr int kAllProcessors = 0;

class SameSizeScaler {
public:
    // The context for width × height pictures from `from` to `to`, with `colours` on the side that
    // is Y,U,V (bicubic, like the conversion filter's own); nullptr when the scaler refuses.
    SwsContext* For(int width, int height, AVPixelFormat from, AVPixelFormat to,
                    const PictureColours& colours, int threads = 1);

private:
    SwsPtr context_;
    int width_ = 0;
    int height_ = 0;
    AVPixelFormat from_ = AV_PIX_FMT_NONE;
    AVPixelFormat to_ = AV_PIX_FMT_NONE;
    PictureColours colours_;
    int threads_ = 1;
};
