// Hands decoded pictures to the per-frame hook as B,G,R(,A) bitmaps and brings what it drew back
// into the picture. Only the areas the hook changed are converted back (the hook reports them,
// or they are found by comparing with a copy taken before the call), so the rest of the picture
// reaches the encoder without a colour round trip. Worker thread.
//
// Once the hook reports its areas, only the areas it touched on the previous picture (with room
// to move) are converted for it. When it then reports a touch outside them, the whole picture
// is converted afresh from the untouched decoded one and the hook is called again for the same
// time, so it must draw the same pixels when called twice for one picture. A hook that touches
// the whole picture (the effects) gets the whole picture every time, so a pass with state of its
// own never runs twice.
//
// A hook that can draw apart from the picture (THookInfo::DrawsApart) is first offered that, on
// the 8-bit Y,U,V pictures OverlayHook lays drawings onto; only when it declines does the picture
// take the way through B,G,R above.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "media/engine/OverlayHook.h"
#include "media/engine/PictureConverter.h"
#include "media/engine/TaskControl.h"

class HookBridge {
public:
    HookBridge(TaskControl& control, int bytesPerPixel) : control_(control), bytesPerPixel_(bytesPerPixel) {}

    // Draws the hook onto `frame` (the frame is made writable when something changed). When
    // the frame's pixel format cannot be written in part, `replacement` receives the drawn
    // bitmap itself as a frame and the caller passes that on instead.
    bool Apply(AVFrame* frame, int64_t timeUs, FramePtr& replacement, std::string* error);

    // The bitmap format the hook draws in.
    AVPixelFormat BitmapFormat() const { return bytesPerPixel_ == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24; }

private:
    // Copies the bitmap into before_ (allocated on first use and when the size changes); false
    // when memory runs out.
    bool KeepBefore(const AVFrame* bitmap);
    // The areas to convert for the hook; nullopt for the whole picture.
    std::optional<std::vector<QRect>> PredictedAreas(const AVFrame* frame) const;
    // Converts what `predicted` names (the whole picture when nullopt) and calls the hook on it.
    FramePtr ConvertAndDraw(AVFrame* frame, const std::optional<std::vector<QRect>>& predicted,
                            THookInfo& info, std::string* error);
    bool WriteBack(const TFastBMP& bitmap, const THookInfo& info, AVFrame* frame, std::string* error);

    TaskControl& control_;
    int bytesPerPixel_;
    PictureConverter converter_;
    OverlayHook overlay_{true}; // a conversion's layers never change while it runs
    FramePtr before_;           // the bitmap before the hook drew, while the hook reports no areas
    bool hookReportsAreas_ = false;
    std::optional<std::vector<QRect>> lastTouched_; // what the hook reported on the last picture
    std::vector<FramePtr> copies_;                  // writable copies of decoded pictures
};

// The smallest rectangle holding every pixel in which two bitmaps of one size differ; empty when
// they are equal.
QRect ChangedArea(const TFastBMP& before, const TFastBMP& after);
