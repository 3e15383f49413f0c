// A video stream that is decoded, drawn on by the hook, filtered (user filters, size, frame
// rate, duration, pixel format) and encoded. Worker thread; the hook draws on a drawing stage's
// thread beside it, one picture behind the decoder.
#pragma once

#include <memory>

#include "media/engine/DrawingStage.h"
#include "media/engine/FilterGraph.h"
#include "media/engine/HookBridge.h"
#include "media/engine/Orientation.h"
#include "media/engine/OutputStream.h"
#include "media/engine/ShownPictures.h"

class VideoStream final : public OutputStream {
public:
    explicit VideoStream(const StreamSetup& setup) : OutputStream(setup), setup_(setup) {}
    bool Open(std::string* error);
    bool Packet(const AVPacket* packet, std::string* error) override;
    int64_t SourceEndUs() const override;

private:
    bool Deliver(AVFrame* frame, std::string* error);
    // Filters and encodes a picture that is ready (drawn on where there is a hook).
    bool Pass(AVFrame* frame, std::string* error);
    bool Encode(AVFrame* frame, AVRational timeBase, std::string* error);
    // Encodes every picture the filter chain has ready. Returns the chain's last answer: 0 wants
    // more input, -1 ended; below -1 when filtering or encoding failed.
    int EncodeFiltered(std::string* error);
    // The end of the input: passes the picture still being drawn on, then closes.
    bool Finish(std::string* error);
    // Flushes the filter chain and the encoder; nothing is passed after it.
    bool Close(std::string* error);
    int64_t ShownDuration(const AVFrame* frame) const;
    std::string FilterChain(AVPixelFormat target) const;

    StreamSetup setup_;
    CodecContextPtr decoder_;
    std::unique_ptr<HookBridge> hook_;
    std::unique_ptr<DrawingStage> stage_;  // draws with hook_; declared after it, so it ends first
    std::unique_ptr<ShownPictures> shown_; // the pictures as viewers see them
    std::unique_ptr<FilterGraph> graph_;   // none when frames go to the encoder as decoded
    EncodedOutput encoder_;
    AVRational frameRate_{25, 1};
    AVPixelFormat sourceFormat_ = AV_PIX_FMT_NONE; // of the pictures drawn on, as shown
    PictureColours sourceColours_;                 // theirs
    PictureColours outputColours_;                 // the output's
    FramePtr frame_ = NewFrame();
    FramePtr filtered_ = NewFrame();
    int64_t lastPts_ = AV_NOPTS_VALUE;
    int64_t sourceEnd_ = AV_NOPTS_VALUE; // where the last picture given to the chain stops showing
};
