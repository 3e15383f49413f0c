// How a video stream's pictures are turned for display (phones store upright video sideways and
// say so in the stream's display matrix), as the quarter turns and flips that make them upright
// (ShownPictures applies them). Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "media/engine/FFmpeg.h"

// A picture's size and pixel shape.
struct PictureShape {
    int width = 0;
    int height = 0;
    AVRational pixelAspect{0, 1}; // 0/1 when unknown
};

// Where the stored picture's axes point on screen: a displayed point is (xx·x + yx·y, xy·x + yy·y)
// up to a shift. Each entry is -1, 0 or 1; upright pictures have xx = yy = 1.
struct Orientation {
    int xx = 1;
    int xy = 0;
    int yx = 0;
    int yy = 1;

    bool IsUpright() const { return xx == 1 && yy == 1; }
    // True for quarter turns: the displayed width is the stored height.
    bool SwapsSides() const { return xx == 0; }
    // The shape a stored picture of `stored` shape is shown with.
    PictureShape Shown(PictureShape stored) const;
    // The filters that turn a stored picture upright ("transpose=clock", "hflip,vflip", …);
    // empty when it is upright already.
    std::string FilterChain() const;
};

// The orientation a display matrix (FFmpeg's 3 × 3, 16.16 fixed point) describes, snapped to the
// nearest quarter turn.
Orientation OrientationOf(const int32_t matrix[9]);
// The orientation of a stream's pictures; upright when it carries no display matrix.
Orientation StreamOrientation(const AVStream* stream);
