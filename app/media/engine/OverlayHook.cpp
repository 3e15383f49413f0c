/*
 * Lays a hook's watermark onto decoded pictures when the hook draws apart from them. Apply first
 * asks the hook whether the drawing kept from an earlier picture still holds. If not, it may hand
 * the hook a transparent BGRA canvas through DrawOnCanvas and turn the touched areas into an
 * overlay; Lay then blends that overlay into the picture. Between pictures the class keeps whether
 * the hook draws apart, the overlay with its time, and the canvas, which is wiped back only where
 * the hook drew.
 */
#include "media/engine/OverlayHook.h"

#include <cstring>

#include "core/MergedAreas.h"

namespace {

TFastBMP CanvasView(AVFrame* canvas) {
    return TFastBMP::View(canvas->data[0], canvas->width, canvas->height, 4, canvas->linesize[0]);
}

void ClearAreas(AVFrame* canvas, const std::vector<QRect>& areas) {
    // Only the touched rectangles, merged and clipped to the canvas, are zeroed, which leaves the
    // whole canvas transparent again for the next drawing. QRect's bottom is inclusive, hence
    // `<=`.
    for (const QRect& area : MergedAreas(areas, QRect(0, 0, canvas->width, canvas->height), 2)) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::memset(canvas->data[0] + static_cast<ptrdiff_t>(y) * canvas->linesize[0] + area.left() * 4,
                        0, static_cast<size_t>(area.width()) * 4);
        }
    }
}

} // namespace

bool MakeWritable(AVFrame* frame, std::vector<FramePtr>& pool) {
    // A picture still shared with the decoder must not be drawn on.
    if (av_frame_is_writable(frame)) {
        return true;
    }
    // The decoder keeps the picture as a reference: draw on a copy.
    FramePtr copy = PooledFrame(pool, frame->width, frame->height, frame->format);
    // On failure the frame is left as it was.
    if (copy == nullptr || av_frame_copy(copy.get(), frame) < 0 ||
        av_frame_copy_props(copy.get(), frame) < 0) {
        return false;
    }
    // The frame now holds only the copy, and its old reference is released.
    av_frame_unref(frame);
    av_frame_move_ref(frame, copy.get());
    return true;
}

void OverlayHook::NoteAnswer(const THookInfo& info) {
    // The hook can stop drawing apart in any answer, which turns later pictures to NotOffered.
    hookDrawsApart_ = info.DrawsApart;
}

OverlayHook::Outcome OverlayHook::Apply(AVFrame* frame, int64_t timeUs,
                                        const std::function<void(THookInfo&)>& callHook, std::string* error) {
    // In both cases the picture is left untouched.
    if (!hookDrawsApart_ || !YuvOverlay::CanLayOnto(frame)) {
        return Outcome::NotOffered;
    }
    THookInfo question;
    question.HookTime = timeUs;
    question.ApartOffer = TApartOffer::Question;
    // A kept drawing is offered only when allowed, when one exists and when it fits this picture.
    question.DrawingKept = keepDrawings_ && overlayKept_ && overlay_.Fits(frame);
    question.KeptTime = keptTime_;
    callHook(question);
    NoteAnswer(question);
    TApartAnswer answer = question.ApartAnswer;
    // Keep counts only if a kept drawing was offered; otherwise it falls through to Declined
    // below.
    if (answer == TApartAnswer::Keep && question.DrawingKept) {
        canvas_.reset(); // a still watermark needs no bitmap until it changes
        return Lay(frame, error);
    }
    // NeedCanvas asks the hook a second time, and DrawOnCanvas replaces `answer` with the hook's
    // new one.
    if (answer == TApartAnswer::NeedCanvas && !DrawOnCanvas(frame, timeUs, callHook, answer, error)) {
        return Outcome::Failed;
    }
    // Any answer other than Drawn discards the kept drawing, so the next picture offers none.
    if (answer != TApartAnswer::Drawn) {
        canvas_.reset();
        overlayKept_ = false;
        return Outcome::Declined;
    }
    return Lay(frame, error);
}

bool OverlayHook::DrawOnCanvas(AVFrame* frame, int64_t timeUs,
                               const std::function<void(THookInfo&)>& callHook, TApartAnswer& answer,
                               std::string* error) {
    // The canvas is made anew when missing or when the picture size changes. Each row's visible
    // bytes are zeroed so it starts transparent.
    if (canvas_ == nullptr || canvas_->width != frame->width || canvas_->height != frame->height) {
        canvas_.reset();
        FramePtr canvas = NewPicture(frame->width, frame->height, AV_PIX_FMT_BGRA);
        if (canvas == nullptr) {
            *error = "out of memory for drawing the watermark";
            return false;
        }
        for (int y = 0; y < canvas->height; ++y) {
            std::memset(canvas->data[0] + static_cast<ptrdiff_t>(y) * canvas->linesize[0], 0,
                        static_cast<size_t>(canvas->width) * 4);
        }
        canvas_ = std::move(canvas);
    }
    THookInfo info;
    info.HookTime = timeUs;
    info.ApartOffer = TApartOffer::Canvas;
    info.HookFrame = CanvasView(canvas_.get());
    callHook(info);
    NoteAnswer(info);
    answer = info.ApartAnswer;
    if (answer != TApartAnswer::Drawn) {
        return true;
    }
    // The overlay is built from the canvas before it is wiped. The wipe runs even when building
    // fails, so the canvas stays clean.
    const bool built = overlay_.Build(info.HookFrame, info.TouchedRects, frame);
    ClearAreas(canvas_.get(), info.TouchedRects);
    if (!built) {
        *error = "out of memory for drawing the watermark";
        return false;
    }
    overlayKept_ = true;
    // Sent back as KeptTime the next time a kept drawing is offered.
    keptTime_ = timeUs;
    return true;
}

OverlayHook::Outcome OverlayHook::Lay(AVFrame* frame, std::string* error) {
    // An empty overlay shows nothing, so no copy of the picture is made.
    if (overlay_.Empty()) {
        return Outcome::Laid; // nothing shows at this moment
    }
    if (!MakeWritable(frame, copies_)) {
        *error = "out of memory for a picture";
        return Outcome::Failed;
    }
    overlay_.LayOnto(frame);
    return Outcome::Laid;
}
