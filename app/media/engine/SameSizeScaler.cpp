/*
 * Keeps one swscale context and returns it as long as width, height, both formats, the colours and
 * the thread count match the last successful set-up. Any change frees it and builds a new one with
 * the same size on both sides. A failed set-up leaves no context, so the next call tries again.
 */
#include "media/engine/SameSizeScaler.h"

SwsContext* SameSizeScaler::For(int width, int height, AVPixelFormat from, AVPixelFormat to,
                                const PictureColours& colours, int threads) {
    if (context_ != nullptr && width == width_ && height == height_ && from == from_ && to == to_ &&
        colours == colours_ && threads == threads_) {
        return context_.get();
    }
    context_.reset(sws_alloc_context());
    SwsContext* context = context_.get();
    if (context == nullptr) {
        return nullptr;
    }
    av_opt_set_int(context, "srcw", width, 0);
    av_opt_set_int(context, "srch", height, 0);
    av_opt_set_int(context, "src_format", from, 0);
    av_opt_set_int(context, "dstw", width, 0);
    av_opt_set_int(context, "dsth", height, 0);
    av_opt_set_int(context, "dst_format", to, 0);
    // The scaler's shortcut from B,G,R to 4:2:0 writes limited-range codes whatever it is told;
    // its exact path keeps to the range.
    const bool fullRangeTarget = !IsRgbFormat(to) && colours.FullRange();
    // Exact rounding costs speed, so it is asked for only when writing full-range Y,U,V.
    av_opt_set_int(context, "sws_flags", SWS_BICUBIC | (fullRangeTarget ? SWS_ACCURATE_RND : 0), 0);
    av_opt_set_int(context, "threads", threads, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0 || !UseColours(context, colours, IsRgbFormat(to))) {
        // The cached fields are updated only after success, so a failed build is never mistaken
        // for a usable match.
        context_.reset();
        return nullptr;
    }
    width_ = width;
    height_ = height;
    from_ = from;
    to_ = to;
    colours_ = colours;
    threads_ = threads;
    return context;
}
