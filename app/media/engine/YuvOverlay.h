// A drawing made apart from the picture (the layers' colours premultiplied by their coverage, with
// the coverage in A), turned into a picture's own Y,U,V codes by its colours (PictureColours:
// matrix and range) and laid onto 8-bit planar Y,U,V pictures. The chroma of each sample is the
// mean of the premultiplied chroma of the pixels it covers, and its coverage their mean coverage,
// so the edges of a watermark mix as they would in B,G,R. Pixels (and chroma samples) the drawing
// does not cover keep their bytes exactly. One per thread.
#pragma once

#include <QRect>
#include <vector>

#include "core/FastBmp.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/PictureColours.h"

class YuvOverlay {
public:
    // True for 8-bit planar Y,U,V pictures with chroma at most halved each way (4:2:0, 4:2:2,
    // 4:4:4, 4:1:1 excluded): the formats this lays onto.
    static bool CanLayOnto(const AVFrame* frame);

    // Turns `areas` of `drawing` (32-bit, the picture's size) into codes for pictures like `frame`
    // (size, format, colours); forgets what it held. False when memory runs out.
    bool Build(const TFastBMP& drawing, const std::vector<QRect>& areas, const AVFrame* frame);
    // True when it was built for pictures of this frame's size, format and colours.
    bool Fits(const AVFrame* frame) const;
    // Lays the drawing onto `frame` (writable, one that Fits).
    void LayOnto(AVFrame* frame) const;
    bool Empty() const { return parts_.empty(); }
    void Clear() { parts_.clear(); }

private:
    struct Plane {
        int width = 0, height = 0; // in this plane's samples
        std::vector<uint8_t> code, keep;
    };
    struct Part {
        QRect area; // on the chroma grid, within the picture
        Plane planes[3];
    };
    std::vector<Part> parts_;
    int width_ = 0, height_ = 0;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
    PictureColours colours_;
};
