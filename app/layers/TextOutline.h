// The outlines of one line of text placed on a bitmap, one path per glyph: glyphs are filled and
// stroked one by one, which keeps each fill small (Qt rasterises small paths much faster) and
// strokes every glyph's own contours. Colour glyphs (emoji) have no outline; they are kept as
// pictures with their placement. Plain value type.
#pragma once

#include <vector>

#include <QGlyphRun>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

// A colour glyph placed on the bitmap: `Placement` maps the glyph's own coordinates (its origin on
// the baseline, unscaled) onto the bitmap; `Box` is what it covers in the glyph's coordinates.
struct TPictureGlyph {
    QGlyphRun Glyph;
    QRectF Box;
    QTransform Placement;

    QRectF PlacedBox() const { return Placement.mapRect(Box); }
};

struct TTextOutline {
    std::vector<QPainterPath> Glyphs;
    std::vector<TPictureGlyph> Pictures;

    TTextOutline Translated(QPointF shift) const {
        TTextOutline moved;
        moved.Glyphs.reserve(Glyphs.size());
        for (const QPainterPath& glyph : Glyphs) {
            moved.Glyphs.push_back(glyph.translated(shift));
        }
        moved.Pictures = Pictures;
        for (TPictureGlyph& picture : moved.Pictures) {
            picture.Placement *= QTransform::fromTranslate(shift.x(), shift.y());
        }
        return moved;
    }

    QRectF BoundingRect() const {
        QRectF box;
        for (const QPainterPath& glyph : Glyphs) {
            box |= glyph.boundingRect();
        }
        for (const TPictureGlyph& picture : Pictures) {
            box |= picture.PlacedBox();
        }
        return box;
    }
};
