// Glyph outlines of one font, kept between frames: shaping a line (finding its glyphs, falling
// back to another installed font for characters the named one lacks, spacing them) is the costly
// part of drawing text, and its result does not change while the text and the font stay the same.
//
// Owned by the text layer that draws with it; used by one thread at a time (the thread that draws
// the layer). Colour glyphs keep Qt's font engine of the thread that shaped them, so when another
// thread draws the layer its lines are shaped afresh. Needs a QGuiApplication, like every use of
// Qt's fonts.
#pragma once

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

class QThread;

// Style bits of a font cache.
enum TTextFontStyle : int {
    tfsBold = 1,
    tfsItalic = 2,
};

// One glyph of a shaped line, unscaled: its outline with its own origin on the baseline, and where
// it sits along the line. A glyph of a colour bitmap font (an emoji) has no outline: it is a
// picture that Qt draws in its own colours.
struct TShapedGlyph {
    quint32 Index = 0; // in its font; 0 is the "missing glyph" box
    QPainterPath Outline;
    QGlyphRun Picture;  // a colour glyph on its own, its origin on the baseline; empty otherwise
    QRectF PictureBox;  // what the picture covers around that origin
    double X = 0;       // from the line's start
    double Advance = 0; // to the next glyph, character spacing included
};

// A line of text shaped in one font, unscaled, its baseline on y = 0 starting at x = 0.
struct TShapedLine {
    std::vector<TShapedGlyph> Glyphs;
    double Width = 0;  // advance of the whole line
    double Height = 0; // ascent + descent of the fonts the line uses
};

class TTextFontCache {
public:
    // `pointSize` is in points at 96 dots per inch, as the style dialog lists sizes; at least 1.
    TTextFontCache(const QString& family, int pointSize, int style);

    bool IsFor(const QString& family, int pointSize, int style) const;

    // The shaped line for `text` with `spacing` extra pixels after each character. The reference
    // stays valid until Trim() is called or another thread shapes with this cache.
    const TShapedLine& Shape(const QString& text, int spacing);

    // Forgets shaped lines once they hold many glyphs (text being typed in the editor), so the
    // cache cannot grow without bound. Call it only while no reference from Shape() is held.
    void Trim();

private:
    TShapedLine ShapeLine(const QFont& font, const QString& text);
    // Whether `font` draws its glyphs as colour pictures (emoji) rather than outlines.
    bool IsColourBitmapFont(const QRawFont& font);
    // The outline of glyph `index` of `font`, made once however many lines show it.
    const QPainterPath& GlyphOutline(const QRawFont& font, quint32 index);

    QString family_;
    int pointSize_;
    int style_;
    QFont font_;
    std::map<std::pair<int, QString>, TShapedLine> lines_;
    std::map<std::tuple<QString, QString, quint32>, QPainterPath> outlines_;
    std::map<std::pair<QString, QString>, bool> colourFonts_;
    size_t shapedGlyphs_ = 0;           // in lines_
    const QThread* shapedOn_ = nullptr; // the thread whose font engines lines_ holds
};
