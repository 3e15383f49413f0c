// How text outlines are painted: filled, or filled and then stroked along every glyph contour,
// in the colours a text layer's style gives its shadow and its text. Colour glyphs (emoji) keep
// their own colours in the text and are their shape in one colour in shadows and masks.
// Pure helpers; painting runs on the drawing thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include "core/FastBmp.h"
#include "layers/TextLayerRecord.h"
#include "layers/TextOutline.h"

class QPainter;

struct TGlyphInk {
    QColor Fill = Qt::transparent; // transparent: hollow glyphs
    QColor Outline = Qt::transparent;
    int OutlineWidth = 0; // 0: no outline
    // Colour glyphs: in their own colours at this opacity (0..1), or, when `Silhouette` is valid,
    // their shape filled with it. They have no contours to outline.
    double PictureOpacity = 1;
    QColor Silhouette;
    // Colour glyphs replace what is under them wherever they cover anything (their colours not
    // mixed with the background at their edges): for a colour bitmap whose mask says how much of
    // it shows.
    bool SolidPictures = false;
};

// `colour` with alpha `alpha` (0..255); the alpha byte of a QRgb colour is ignored.
QColor ColourWithAlpha(QRgb colour, int alpha);

// The shadow of a layer in `colour`: filled, or in outline mode outlined and filled only when the
// layer fills its outlined glyphs.
TGlyphInk ShadowInk(const TMyTEXT_LAYER& style, const QColor& colour);
// The text of a layer: filled with `colour`, or in outline mode outlined with `colour` and filled
// with `fill` when the layer fills its outlined glyphs.
TGlyphInk TextInk(const TMyTEXT_LAYER& style, const QColor& colour, const QColor& fill);

// Paints the fills first, then the outline along every glyph's contours, then the colour glyphs.
void PaintGlyphs(QPainter& painter, const TTextOutline& outline, const TGlyphInk& ink);

// A QImage painting straight onto a 32-bit bitmap's pixels (the bytes after B,G,R must be 255).
// Valid while `bitmap` lives and keeps its size.
QImage PaintableImage(TFastBMP& bitmap);
