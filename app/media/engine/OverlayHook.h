// The per-frame hook's faster way, shared by the conversion and the preview so that both draw the
// same pixels: a hook that says it can (THookInfo::DrawsApart) is offered to draw the layers apart
// from the picture into a transparent bitmap; the drawing is turned into the picture's own Y,U,V
// codes (YuvOverlay) and laid onto the planes, so the picture never goes through B,G,R and back.
// A drawing is kept while the hook says it would draw the same (a still watermark: drawn and
// turned once per conversion), and the bitmap it was drawn on is let go meanwhile. A hook that
// declines (effects on, a blend mode) is then called the usual way by the caller, which passes
// its answers on (NoteAnswer). One per thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/MediaTypes.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/YuvOverlay.h"

class OverlayHook {
public:
    // `keepDrawings`: a drawing may serve later pictures when the hook says they look the same
    // (only where the layers cannot change between pictures: a conversion draws its own copy).
    explicit OverlayHook(bool keepDrawings) : keepDrawings_(keepDrawings) {}

    enum class Outcome {
        NotOffered, // the hook has not said it can draw apart, or the picture's format is not one
        Declined,   // the hook was asked and declined: call it the usual way
        Laid,       // the drawing is on the picture (made writable first when it had to be)
        Failed,     // out of memory; `error` says so
    };
    Outcome Apply(AVFrame* frame, int64_t timeUs, const std::function<void(THookInfo&)>& callHook,
                  std::string* error);
    // What the hook answered on its last call: whether it can draw apart (see THookInfo).
    void NoteAnswer(const THookInfo& info);

private:
    bool DrawOnCanvas(AVFrame* frame, int64_t timeUs, const std::function<void(THookInfo&)>& callHook,
                      TApartAnswer& answer, std::string* error);
    Outcome Lay(AVFrame* frame, std::string* error);

    bool keepDrawings_;
    bool hookDrawsApart_ = false;
    FramePtr canvas_; // 32-bit, every byte 0 between pictures
    YuvOverlay overlay_;
    bool overlayKept_ = false;
    int64_t keptTime_ = 0;
    std::vector<FramePtr> copies_;
};

// Makes `frame` writable, copying it into a picture of `pool` when the decoder still holds it.
bool MakeWritable(AVFrame* frame, std::vector<FramePtr>& pool);
