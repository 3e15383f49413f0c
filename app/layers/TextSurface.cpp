#include "layers/TextSurface.h"

#include <algorithm>
#include <cassert>

namespace {

QPainter& Begin(std::optional<QPainter>& painter, QImage& image, QPoint origin) {
    painter.emplace(&image);
    painter->setRenderHint(QPainter::Antialiasing);
    if (!origin.isNull()) {
        painter->translate(-origin);
    }
    return *painter;
}

QRect KeptPart(int width, int height, QRect part) {
    return part.isNull() ? QRect(0, 0, width, height) : part;
}

// x·a/255 rounded, as Qt's raster engine mixes bytes.
inline int ByteMul(int x, int a) {
    const int t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

void SetBorderPixel(TFastBMP& bitmap, int x, int y, uint8_t value) {
    uint8_t* pixel = bitmap.Pixel(x, y);
    pixel[0] = pixel[1] = pixel[2] = value;
}

} // namespace

TTextSurface::TTextSurface(int width, int height, const TMyTEXT_LAYER& style, QRect part)
    : style_(style), whole_(width, height), origin_(KeptPart(width, height, part).topLeft()),
      colour_(std::max(1, KeptPart(width, height, part).width()),
              std::max(1, KeptPart(width, height, part).height()), 4),
      mask_(colour_.Width(), colour_.Height(), 4) {
    colour_.FillColor(qBlue(style.TextColor), qGreen(style.TextColor), qRed(style.TextColor));
    mask_.FillColor(0, 0, 0);
    colourImage_ = PaintableImage(colour_);
    maskImage_ = PaintableImage(mask_);
    Begin(colourPainter_, colourImage_, origin_);
    Begin(maskPainter_, maskImage_, origin_);
}

void TTextSurface::PaintShadow(const TTextOutline& outline) {
    assert(colourPainter_ && maskPainter_);
    PaintGlyphs(*colourPainter_, outline, ShadowInk(style_, ColourWithAlpha(style_.ShadowColor, 255)));
    TGlyphInk maskInk = ShadowInk(style_, QColor(255, 255, 255, 128));
    if (maskInk.Fill.alpha() > 0) {
        for (const QPainterPath& glyph : outline.Glyphs) {
            MixHalfShadow(glyph);
        }
        maskInk.Fill = Qt::transparent;
    }
    PaintGlyphs(*maskPainter_, outline, maskInk); // the outlines, if any
}

// Qt's raster engine hands a translucent fill of more than a few dozen spans (most glyphs at
// video sizes) to its global thread pool and waits for it; on a busy encoder the hand-over costs
// several times the fill. An opaque fill stays on this thread, so the glyph's coverage is filled
// in opaque white and mixed here with the engine's own source-over arithmetic for the
// premultiplied colour (128, 128, 128, 128): the mask gets exactly the bytes the translucent fill
// would have given it.
void TTextSurface::MixHalfShadow(const QPainterPath& glyph) {
    const QRect reach = glyph.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1).translated(-origin_) &
                        QRect(0, 0, Width(), Height());
    if (reach.isEmpty()) {
        return;
    }
    if (!coveragePainter_) {
        coverage_ = TFastBMP(Width(), Height(), 4);
        coverage_.FillColor(0, 0, 0);
        coverageImage_ = PaintableImage(coverage_);
        Begin(coveragePainter_, coverageImage_, origin_);
    }
    coveragePainter_->fillPath(glyph, Qt::white);
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
        uint8_t* cover = coverage_.Pixel(reach.left(), y);
        uint8_t* mask = mask_.Pixel(reach.left(), y);
        for (int x = reach.left(); x <= reach.right(); ++x, cover += 4, mask += 4) {
            if (cover[0] == 0) {
                continue;
            }
            const int alpha = ByteMul(128, cover[0]);
            for (int c = 0; c < 3; ++c) {
                mask[c] = static_cast<uint8_t>(alpha + ByteMul(mask[c], 255 - alpha));
            }
            cover[0] = cover[1] = cover[2] = 0;
        }
    }
}

void TTextSurface::PaintText(const TTextOutline& outline) {
    assert(colourPainter_ && maskPainter_);
    TGlyphInk colourInk =
        TextInk(style_, ColourWithAlpha(style_.TextColor, 255), ColourWithAlpha(style_.FillColor, 255));
    colourInk.SolidPictures = true; // the mask says how much of a colour glyph shows
    PaintGlyphs(*colourPainter_, outline, colourInk);
    TGlyphInk maskInk = TextInk(style_, Qt::white, Qt::white);
    maskInk.Silhouette = Qt::white;
    PaintGlyphs(*maskPainter_, outline, maskInk);
}

void TTextSurface::PaintDashedBorder() {
    colourPainter_.reset();
    maskPainter_.reset();
    coveragePainter_.reset();
    const int right = std::max(1, whole_.width()) - 1;
    const int bottom = std::max(1, whole_.height()) - 1;
    const QRect kept(origin_, QSize(Width(), Height()));
    int step = 0;
    // In the whole surface's coordinates; only the kept part is marked.
    const auto mark = [&](int x, int y) {
        const uint8_t shade = (step++ / 5) % 2 == 0 ? 255 : 0;
        if (kept.contains(x, y)) {
            SetBorderPixel(colour_, x - origin_.x(), y - origin_.y(), shade);
            SetBorderPixel(mask_, x - origin_.x(), y - origin_.y(), 255);
        }
    };
    // Once around, clockwise from the top-left corner.
    for (int x = 0; x < right; ++x) {
        mark(x, 0);
    }
    for (int y = 0; y < bottom; ++y) {
        mark(right, y);
    }
    for (int x = right; x > 0; --x) {
        mark(x, bottom);
    }
    for (int y = bottom; y > 0; --y) {
        mark(0, y);
    }
    if (right == 0 || bottom == 0) {
        mark(right, bottom); // a one-pixel-thin window still shows its border
    }
}

void TTextSurface::Finish(TFastBMP& colour, TFastBMP& mask) {
    colourPainter_.reset();
    maskPainter_.reset();
    coveragePainter_.reset();
    colour = colour_.Converted(3);
    mask = mask_.Converted(3);
}
