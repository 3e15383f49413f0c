#include "layers/TextInk.h"

#include <cassert>

#include <QPainter>
#include <QPen>

QColor ColourWithAlpha(QRgb colour, int alpha) {
    return QColor(qRed(colour), qGreen(colour), qBlue(colour), alpha);
}

TGlyphInk ShadowInk(const TMyTEXT_LAYER& style, const QColor& colour) {
    return TextInk(style, colour, colour);
}

TGlyphInk TextInk(const TMyTEXT_LAYER& style, const QColor& colour, const QColor& fill) {
    TGlyphInk ink;
    if (!style.Stroke) {
        ink.Fill = colour;
        return ink;
    }
    ink.Outline = colour;
    ink.OutlineWidth = style.StrokeWidth > 0 ? style.StrokeWidth : 1;
    if (style.StrokeFill) {
        ink.Fill = fill;
    }
    return ink;
}

void PaintGlyphs(QPainter& painter, const TTextOutline& outline, const TGlyphInk& ink) {
    if (ink.Fill.alpha() > 0) {
        for (const QPainterPath& glyph : outline.Glyphs) {
            painter.fillPath(glyph, ink.Fill);
        }
    }
    if (ink.OutlineWidth > 0 && ink.Outline.alpha() > 0) {
        QPen pen(ink.Outline, ink.OutlineWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        for (const QPainterPath& glyph : outline.Glyphs) {
            painter.strokePath(glyph, pen);
        }
    }
}

QImage PaintableImage(TFastBMP& bitmap) {
    assert(bitmap.BytesPerPixel() == 4);
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_RGB32);
}
