// The text object a text layer lays its lines out with: a font cache plus the character spacing,
// the glyph scale and the angle, turned into measured widths and heights and into outlines placed
// on the frame (along a straight baseline or along an elliptic arc).
//
// Lives for one draw; borrows the font cache from the layer. Runs on the drawing thread.
#pragma once

#include <cstdint>

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "layers/TextArc.h"
#include "layers/TextFontCache.h"
#include "layers/TextOutline.h"

class TTextEngine {
public:
    // The spacing range the engine accepts; other values are brought within it.
    static constexpr int kMinCharSpacing = -5;
    static constexpr int kMaxCharSpacing = 20;

    // `scaleW`/`scaleH` are percentages of the font's own glyph width and height.
    TTextEngine(TTextFontCache& fonts, int charSpacing, int scaleW, int scaleH);

    // The angle glyphs are turned by (counter-clockwise on the screen), brought into −180..180.
    void SetAngle(int32_t degrees);
    int Angle() const { return angle_; }

    // Width and height of a line in whole pixels, scale included, angle ignored.
    int Width(const QString& text);
    int Height(const QString& text);

    // The outline of a line whose baseline starts at `anchor`, scaled and turned about the anchor.
    TTextOutline Outline(const QString& text, QPointF anchor);
    // The outline of a line laid along `arc` from its start, each glyph upright on the arc; glyphs
    // that would run past the arc's end are left out.
    TTextOutline OutlineAlong(const QString& text, const TTextArc& arc);

private:
    TTextFontCache& fonts_;
    int spacing_;
    double scaleX_;
    double scaleY_;
    int angle_ = 0;
};
