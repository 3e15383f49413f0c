#include "layers/TextEngine.h"

#include <algorithm>

#include <QTransform>

#include "layers/Rounding.h"

namespace {

// Adds `glyph`, moved `x` along its baseline, to `outline` as `placement` lays it on the bitmap.
void Place(TTextOutline& outline, const TShapedGlyph& glyph, double x, const QTransform& placement) {
    if (glyph.Picture.isEmpty()) {
        outline.Glyphs.push_back(placement.map(x == 0 ? glyph.Outline : glyph.Outline.translated(x, 0)));
    } else {
        outline.Pictures.push_back(
            {glyph.Picture, glyph.PictureBox, QTransform::fromTranslate(x, 0) * placement});
    }
}

} // namespace

TTextEngine::TTextEngine(TTextFontCache& fonts, int charSpacing, int scaleW, int scaleH)
    : fonts_(fonts), spacing_(std::clamp(charSpacing, kMinCharSpacing, kMaxCharSpacing)),
      scaleX_(scaleW / 100.0), scaleY_(scaleH / 100.0) {}

void TTextEngine::SetAngle(int32_t degrees) {
    int angle = degrees % 360;
    if (angle > 180) {
        angle -= 360;
    } else if (angle < -180) {
        angle += 360;
    }
    angle_ = angle;
}

int TTextEngine::Width(const QString& text) {
    return static_cast<int>(RoundHalfEven(fonts_.Shape(text, spacing_).Width * scaleX_));
}

int TTextEngine::Height(const QString& text) {
    return static_cast<int>(RoundHalfEven(fonts_.Shape(text, spacing_).Height * scaleY_));
}

TTextOutline TTextEngine::Outline(const QString& text, QPointF anchor) {
    QTransform placement;
    placement.translate(anchor.x(), anchor.y());
    // QTransform turns clockwise on the screen for positive angles; the text engine turns the other way.
    placement.rotate(-angle_);
    placement.scale(scaleX_, scaleY_);
    TTextOutline outline;
    for (const TShapedGlyph& glyph : fonts_.Shape(text, spacing_).Glyphs) {
        Place(outline, glyph, glyph.X, placement);
    }
    return outline;
}

TTextOutline TTextEngine::OutlineAlong(const QString& text, const TTextArc& arc) {
    TTextOutline outline;
    for (const TShapedGlyph& glyph : fonts_.Shape(text, spacing_).Glyphs) {
        const double halfAdvance = glyph.Advance * scaleX_ / 2;
        const double middle = glyph.X * scaleX_ + halfAdvance;
        if (middle + halfAdvance > arc.Length()) {
            break;
        }
        // Each glyph stands on the arc at its middle, its baseline along the arc there.
        const TArcPosition at = arc.At(middle);
        QTransform placement;
        placement.translate(at.Point.x(), at.Point.y());
        placement.rotate(at.Direction);
        placement.translate(-halfAdvance, 0);
        placement.scale(scaleX_, scaleY_);
        Place(outline, glyph, 0, placement);
    }
    return outline;
}
