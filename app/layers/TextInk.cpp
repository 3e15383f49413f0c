#include "layers/TextInk.h"

#include <cassert>

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

// `picture` drawn by Qt in its own colours on its own, over the device pixels it covers (cut to
// the device); `at` is where that lies on the device. Null when it covers none of the device.
QImage RenderedPicture(const QPainter& painter, const TPictureGlyph& picture, QRect& at) {
    const QTransform toDevice = picture.Placement * painter.transform();
    const QRectF placed = toDevice.mapRect(picture.Box);
    if (placed.width() < 1 || placed.height() < 1) {
        return {}; // nothing to see (and Qt cannot make a bitmap for a glyph squeezed that thin)
    }
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    at = placed.toAlignedRect().adjusted(-1, -1, 1, 1) & device;
    if (at.isEmpty()) {
        return {};
    }
    // Qt draws colour bitmap glyphs in colour only into a 32-bit image with alpha.
    QImage image(at.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter glyphPainter(&image);
        glyphPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        glyphPainter.setTransform(toDevice * QTransform::fromTranslate(-at.left(), -at.top()));
        glyphPainter.drawGlyphRun(QPointF(0, 0), picture.Glyph);
    }
    return image;
}

// Every pixel the picture touches at all in its own full colour, fully covered.
QImage Solid(const QImage& picture) {
    QImage solid = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < solid.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(solid.scanLine(y));
        for (int x = 0; x < solid.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                row[x] |= 0xff000000u;
            }
        }
    }
    return solid;
}

void PaintPicture(QPainter& painter, const TPictureGlyph& picture, const TGlyphInk& ink) {
    QRect at;
    QImage image = RenderedPicture(painter, picture, at);
    if (image.isNull()) {
        return;
    }
    double opacity = ink.PictureOpacity;
    if (ink.Silhouette.isValid()) {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), ink.Silhouette);
        opacity = 1;
    } else if (ink.SolidPictures) {
        image = Solid(image);
    }
    painter.save();
    painter.resetTransform();
    painter.setOpacity(opacity);
    painter.drawImage(at.topLeft(), image);
    painter.restore();
}

} // namespace

QColor ColourWithAlpha(QRgb colour, int alpha) {
    return QColor(qRed(colour), qGreen(colour), qBlue(colour), alpha);
}

TGlyphInk ShadowInk(const TMyTEXT_LAYER& style, const QColor& colour) {
    TGlyphInk ink = TextInk(style, colour, colour);
    ink.Silhouette = colour; // even in outline mode: a colour glyph has no contours to outline
    return ink;
}

TGlyphInk TextInk(const TMyTEXT_LAYER& style, const QColor& colour, const QColor& fill) {
    TGlyphInk ink;
    ink.PictureOpacity = colour.alphaF();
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
    for (const TPictureGlyph& picture : outline.Pictures) {
        PaintPicture(painter, picture, ink);
    }
}

QImage PaintableImage(TFastBMP& bitmap) {
    assert(bitmap.BytesPerPixel() == 4);
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_RGB32);
}
