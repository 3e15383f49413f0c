// Turns a stream's decoded pictures into the pictures viewers see, the same way for the preview,
// the editors, the thumbnails and the conversion: every colour tag filled in (the picture's own,
// else its stream's, else the guess players make), turned upright when the stream is shown turned,
// and HDR (PQ or HLG) brought down to SDR BT.709 by tone mapping, so that a watermark is drawn on
// the picture a viewer sees and its colours stay the ones picked. Timestamps pass through. Any
// thread; one ShownPictures per thread.
#pragma once

#include <string>

#include "media/engine/FilterGraph.h"
#include "media/engine/Orientation.h"
#include "media/engine/PictureColours.h"

class ShownPictures {
public:
    ShownPictures(Orientation orientation, AVRational timeBase, const PictureColours& streamTags)
        : orientation_(orientation), timeBase_(timeBase), streamTags_(streamTags) {}
    explicit ShownPictures(const AVStream* stream)
        : ShownPictures(StreamOrientation(stream), stream->time_base, TagsOf(stream->codecpar)) {}

    // `frame` as shown: `frame` itself with its tags filled in when it needs nothing else,
    // otherwise a new picture kept in `holder`. nullptr with `error` set on failure.
    AVFrame* Show(AVFrame* frame, FramePtr& holder, std::string* error);

    // The pixel format pictures decoded in `decoded` with `colours` are shown in.
    static AVPixelFormat ShownFormat(AVPixelFormat decoded, const PictureColours& colours);
    // The colours of pictures shown from ones with `colours`.
    static PictureColours ShownColours(const PictureColours& colours);

private:
    bool Build(const AVFrame* frame, bool toneMap, std::string* error);

    Orientation orientation_;
    AVRational timeBase_;
    PictureColours streamTags_;
    FilterGraph graph_;
    int width_ = 0;
    int height_ = 0;
    int format_ = AV_PIX_FMT_NONE;
    bool toneMapping_ = false;
};
