// A filter chain between a buffer source and a buffer sink (libavfilter), for one stream.
#pragma once

#include <string>

#include "media/engine/FFmpeg.h"

class FilterGraph {
public:
    // `source` is the buffer source's argument text ("video_size=…:pix_fmt=…" or the audio
    // equivalent), `chain` the filters between source and sink (may be empty). For audio,
    // `frameSize` > 0 makes the sink hand out frames of exactly that many samples.
    bool Build(bool video, const std::string& source, const std::string& chain, int frameSize,
               std::string* error);

    // Pushes a frame (nullptr: end of the stream). Returns false once the chain accepts no more
    // (it has reached its end, e.g. a duration limit), or with `error` set on failure.
    bool Push(AVFrame* frame, std::string* error);
    // Ends the input at `endPts` (the source's time base): the end of the last picture's showing,
    // so that a frame-rate filter keeps that picture instead of treating it as lasting no time.
    void Close(int64_t endPts);
    // The next frame out: 1 got one, 0 needs more input, -1 the chain has ended, < -1 error.
    int Pull(AVFrame* frame, std::string* error);

    AVFilterContext* Sink() const { return sink_; }

private:
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};
