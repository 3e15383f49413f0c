// Converting decoded pictures to the program's B,G,R(,A) bitmaps and back, by each picture's own
// colours (its tags, else the guess players make; see PictureColours.h). The way back can be
// limited to a rectangle, so that a watermark costs a conversion of its own area only and the
// rest of the picture reaches the encoder untouched. One converter per thread.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

#include "core/FastBmp.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/SameSizeScaler.h"

class PictureConverter {
public:
    // The whole of `frame` into `target`, which must have the frame's size and 3 or 4 bytes per
    // pixel; nothing past each row's last pixel is written, so tightly packed rows are fine.
    // Single-threaded (pictures for the editors and thumbnails).
    bool ToBitmap(const AVFrame* frame, TFastBMP& target);
    // `frame` into a new reference-counted B,G,R(,A) frame, using slice threads.
    FramePtr ToBitmapFrame(const AVFrame* frame, int bytesPerPixel);
    // Only `areas` of `frame` into a new reference-counted B,G,R(,A) frame of the frame's size:
    // inside each area the pixels equal what ToBitmapFrame gives, elsewhere they are unspecified.
    // Each area is converted with a margin around it, so that the scaler's filters see the same
    // neighbours as in a whole picture. Only for frames CanReadAreas accepts.
    FramePtr ToBitmapAreas(const AVFrame* frame, const std::vector<QRect>& areas, int bytesPerPixel);
    // True when ToBitmapAreas gives the whole-picture pixels for this frame: Y,U,V formats only,
    // and since the scaler picks its conversion by the picture's size, every area must keep the
    // width's multiple of 16 and the height's evenness.
    static bool CanReadAreas(const AVFrame* frame);
    // `area` of `bitmap` back into the same area of `frame` (writable, same size). The area is
    // widened to whole chroma samples and clipped to the frame. Pixels outside it stay as they
    // were. Returns false when the frame's format cannot take part of a picture (then use the
    // whole frame as the area).
    bool FromBitmap(const TFastBMP& bitmap, QRect area, AVFrame* frame);
    // True when FromBitmap can write part of a picture in this format.
    static bool CanWriteArea(AVPixelFormat format);

private:
    SameSizeScaler toBitmap_;
    SameSizeScaler threadedToBitmap_;
    // Same-size contexts for areas, by size; a few, since the areas' sizes repeat from picture to
    // picture (a text, then a logo), and setting one up costs more than converting a small area.
    struct AreaContext {
        QSize size;
        SameSizeScaler scaler;
        FramePtr scratch; // the area written back, before its rows are copied into the picture
    };
    using AreaContexts = std::vector<AreaContext>;
    AreaContexts readContexts_;
    AreaContexts writeContexts_;
    static AreaContext* KeptFor(AreaContexts& kept, QSize size);
    std::vector<FramePtr> bitmaps_;
};

// `area` grown outwards to whole chroma samples of `format` and clipped to width × height.
QRect AlignedArea(QRect area, AVPixelFormat format, int width, int height);
