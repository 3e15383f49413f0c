// The outlines of one line of text placed on a bitmap, one path per glyph: glyphs are filled and
// stroked one by one, which keeps each fill small (Qt rasterises small paths much faster) and
// strokes every glyph's own contours. Plain value type.
#pragma once

#include <vector>

#include <QPainterPath>
#include <QRectF>

struct TTextOutline {
    std::vector<QPainterPath> Glyphs;

    TTextOutline Translated(QPointF shift) const {
        TTextOutline moved;
        moved.Glyphs.reserve(Glyphs.size());
        for (const QPainterPath& glyph : Glyphs) {
            moved.Glyphs.push_back(glyph.translated(shift));
        }
        return moved;
    }

    QRectF BoundingRect() const {
        QRectF box;
        for (const QPainterPath& glyph : Glyphs) {
            box |= glyph.boundingRect();
        }
        return box;
    }
};
