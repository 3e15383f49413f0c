#include "media/engine/HookBridge.h"

#include <algorithm>
#include <cstring>

namespace {

TFastBMP ViewOf(AVFrame* bitmap, int bytesPerPixel) {
    return TFastBMP::View(bitmap->data[0], bitmap->width, bitmap->height, bytesPerPixel, bitmap->linesize[0]);
}

// First and last differing pixel of two rows of `bytes` bytes.
std::pair<int, int> ChangedColumns(const uint8_t* a, const uint8_t* b, int bytes, int bytesPerPixel) {
    int first = 0;
    while (a[first] == b[first]) {
        ++first;
    }
    int last = bytes - 1;
    while (a[last] == b[last]) {
        --last;
    }
    return {first / bytesPerPixel, last / bytesPerPixel};
}

// True when the part within `picture` of every rectangle of `touched` lies inside one of
// `converted`.
bool Inside(const std::vector<QRect>& touched, const std::vector<QRect>& converted, QRect picture) {
    return std::all_of(touched.begin(), touched.end(), [&](const QRect& area) {
        const QRect shown = area.intersected(picture);
        return shown.isEmpty() || std::any_of(converted.begin(), converted.end(),
                                              [&shown](const QRect& done) { return done.contains(shown); });
    });
}

} // namespace

QRect ChangedArea(const TFastBMP& before, const TFastBMP& after) {
    const int rowBytes = before.Width() * before.BytesPerPixel();
    int left = before.Width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < before.Height(); ++y) {
        if (std::memcmp(before.Row(y), after.Row(y), rowBytes) == 0) {
            continue;
        }
        const auto [first, last] =
            ChangedColumns(before.Row(y), after.Row(y), rowBytes, before.BytesPerPixel());
        left = std::min(left, first);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool HookBridge::Apply(AVFrame* frame, int64_t timeUs, FramePtr& replacement, std::string* error) {
    replacement.reset();
    const bool inPlace = PictureConverter::CanWriteArea(static_cast<AVPixelFormat>(frame->format));
    if (!control_.HookAttached() && inPlace) {
        return true;
    }
    if (inPlace) {
        switch (overlay_.Apply(
            frame, timeUs, [this](THookInfo& info) { control_.CallHook(info); }, error)) {
        case OverlayHook::Outcome::Laid:
            return true;
        case OverlayHook::Outcome::Failed:
            return false;
        default:
            break; // the way through B,G,R
        }
    }
    const bool compare = inPlace && !hookReportsAreas_;
    THookInfo info;
    info.HookTime = timeUs;
    const std::optional<std::vector<QRect>> predicted =
        inPlace && hookReportsAreas_ ? PredictedAreas(frame) : std::nullopt;
    FramePtr bitmap = ConvertAndDraw(frame, predicted, info, error);
    if (bitmap == nullptr) {
        return false;
    }
    // A hook that touched outside what was converted, or no longer says where it drew, drew on
    // pixels that were never converted.
    if (predicted && (!info.TouchedReported ||
                      !Inside(info.TouchedRects, *predicted, QRect(0, 0, frame->width, frame->height)))) {
        info = THookInfo();
        info.HookTime = timeUs;
        bitmap = ConvertAndDraw(frame, std::nullopt, info, error);
        if (bitmap == nullptr) {
            return false;
        }
    }
    if (!inPlace) {
        replacement = std::move(bitmap);
        return true;
    }
    if (!info.TouchedReported && !compare) {
        // The hook stopped reporting its areas: take the whole picture this once.
        info.TouchedRects = {QRect(0, 0, frame->width, frame->height)};
    } else if (!info.TouchedReported) {
        const QRect changed = ChangedArea(ViewOf(before_.get(), bytesPerPixel_), info.HookFrame);
        info.TouchedRects.clear();
        if (!changed.isEmpty()) {
            info.TouchedRects.push_back(changed);
        }
    }
    hookReportsAreas_ = info.TouchedReported;
    if (hookReportsAreas_) {
        before_.reset(); // no longer compared with: a whole picture less for the rest of the run
    }
    lastTouched_ = info.TouchedReported ? std::optional(info.TouchedRects) : std::nullopt;
    return WriteBack(info.HookFrame, info, frame, error);
}

std::optional<std::vector<QRect>> HookBridge::PredictedAreas(const AVFrame* frame) const {
    // A layer moving on key frames goes a few pixels a picture; one that moves further, or
    // appears, costs a second drawing.
    constexpr int kRoomToMove = 16;
    if (!lastTouched_ || !PictureConverter::CanReadAreas(frame)) {
        return std::nullopt;
    }
    const QRect whole(0, 0, frame->width, frame->height);
    std::vector<QRect> areas;
    int64_t pixels = 0;
    for (const QRect& touched : *lastTouched_) {
        const QRect area =
            touched.adjusted(-kRoomToMove, -kRoomToMove, kRoomToMove, kRoomToMove).intersected(whole);
        pixels += static_cast<int64_t>(area.width()) * area.height();
        areas.push_back(area);
    }
    if (pixels * 2 > static_cast<int64_t>(whole.width()) * whole.height()) {
        return std::nullopt; // the whole picture converts faster, on several threads
    }
    return areas;
}

FramePtr HookBridge::ConvertAndDraw(AVFrame* frame, const std::optional<std::vector<QRect>>& predicted,
                                    THookInfo& info, std::string* error) {
    FramePtr bitmap = predicted ? converter_.ToBitmapAreas(frame, *predicted, bytesPerPixel_)
                                : converter_.ToBitmapFrame(frame, bytesPerPixel_);
    if (bitmap == nullptr) {
        *error = "cannot convert the picture for drawing";
        return nullptr;
    }
    const bool compare =
        PictureConverter::CanWriteArea(static_cast<AVPixelFormat>(frame->format)) && !hookReportsAreas_;
    if (compare && !KeepBefore(bitmap.get())) {
        *error = "out of memory for a copy of the picture";
        return nullptr;
    }
    info.HookFrame = ViewOf(bitmap.get(), bytesPerPixel_);
    control_.CallHook(info);
    overlay_.NoteAnswer(info);
    return bitmap;
}

bool HookBridge::KeepBefore(const AVFrame* bitmap) {
    if (before_ == nullptr || before_->width != bitmap->width || before_->height != bitmap->height) {
        // Kept only once it has its data, so a failed allocation is tried again, never written.
        before_.reset();
        before_ = NewPicture(bitmap->width, bitmap->height, bitmap->format);
        if (before_ == nullptr) {
            return false;
        }
    }
    return av_frame_copy(before_.get(), bitmap) >= 0;
}

bool HookBridge::WriteBack(const TFastBMP& bitmap, const THookInfo& info, AVFrame* frame,
                           std::string* error) {
    if (info.TouchedRects.empty()) {
        return true;
    }
    if (!MakeWritable(frame, copies_)) {
        *error = "out of memory for a picture";
        return false;
    }
    for (const QRect& area : info.TouchedRects) {
        if (!converter_.FromBitmap(bitmap, area, frame)) {
            *error = "cannot convert the drawn picture back";
            return false;
        }
    }
    return true;
}
