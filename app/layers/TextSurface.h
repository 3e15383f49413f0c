// The colour bitmap and grey mask a scrolling or tiled text layer renders into before laying them
// onto the frame with the compositing routines: the colour starts as the text colour everywhere,
// the mask as transparent, and every glyph is painted into both (the mask in white, its shadow at
// half coverage).
//
// A surface may keep only a part of its whole area (what can reach the frame): glyphs are painted
// in the whole area's coordinates and land in the kept part, so a huge window or tile costs no
// more memory than the part. Lives for one draw on the drawing thread; owns its bitmaps.
#pragma once

#include <optional>

#include <QPainter>
#include <QPainterPath>

#include "core/FastBmp.h"
#include "layers/TextInk.h"
#include "layers/TextLayerRecord.h"

class TTextSurface {
public:
    // A surface `width` × `height` that keeps `part` of it (all of it when `part` is null).
    TTextSurface(int width, int height, const TMyTEXT_LAYER& style, QRect part = QRect());

    // The kept part's size, and where it lies in the whole surface.
    int Width() const { return colour_.Width(); }
    int Height() const { return colour_.Height(); }
    QPoint Origin() const { return origin_; }

    void PaintShadow(const TTextOutline& outline);
    void PaintText(const TTextOutline& outline);
    // The window's border, dashed in runs of 5 white and 5 black pixels in the colour and solid in
    // the mask, so the editor shows where the text scrolls. Painted last: no glyph may follow it.
    void PaintDashedBorder();

    // Ends painting and hands over the 24-bit colour bitmap and mask for compositing.
    void Finish(TFastBMP& colour, TFastBMP& mask);

private:
    // Fills `glyph` into the mask at half strength (the shadow's white at alpha 128).
    void MixHalfShadow(const QPainterPath& glyph);

    const TMyTEXT_LAYER& style_;
    QSize whole_;
    QPoint origin_;
    TFastBMP colour_;
    TFastBMP mask_;
    QImage colourImage_;
    QImage maskImage_;
    std::optional<QPainter> colourPainter_;
    std::optional<QPainter> maskPainter_;
    // Where one shadow glyph's coverage is filled before it is mixed into the mask; black outside
    // the glyph being mixed. Made on the first shadow.
    TFastBMP coverage_;
    QImage coverageImage_;
    std::optional<QPainter> coveragePainter_;
};
