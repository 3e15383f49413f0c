#include "layers/TextFontCache.h"

#include <algorithm>

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include "layers/Rounding.h"
#include "layers/TextEmoji.h"

namespace {

// Enough for every line of a few layers, however many lines they have; beyond that the text is
// being edited. Counted in glyphs, since a line holds up to thousands.
constexpr size_t kMaxShapedGlyphs = 200000;

QFont MakeFont(const QString& family, int pointSize, int style) {
    QFont font(family);
    // Sizes are points on a 96 dpi screen, whatever the display this runs on.
    font.setPixelSize(static_cast<int>(std::max<int64_t>(1, RoundHalfEven(pointSize * 96.0 / 72.0))));
    font.setBold((style & tfsBold) != 0);
    font.setItalic((style & tfsItalic) != 0);
    // Outlines are scaled and turned afterwards, so grid fitting would only distort them.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// The emoji of a text in the colour emoji font, falling back to `font` where it has no glyph.
QList<QTextLayout::FormatRange> EmojiFormats(const QFont& font, const std::vector<TEmojiSpan>& spans) {
    QList<QTextLayout::FormatRange> formats;
    if (spans.empty()) {
        return formats;
    }
    QFont emojiFont = font;
    emojiFont.setFamilies(QStringList{kColourEmojiFamily} + font.families());
    for (const TEmojiSpan& span : spans) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(span.Start);
        range.length = static_cast<int>(span.Length);
        range.format.setFont(emojiFont);
        formats.push_back(range);
    }
    return formats;
}

// Glyph `index` of `font` on its own, its origin `rise` below the baseline.
QGlyphRun SingleGlyph(const QRawFont& font, quint32 index, double rise) {
    QGlyphRun glyph;
    glyph.setRawFont(font);
    glyph.setGlyphIndexes({index});
    glyph.setPositions({QPointF(0, rise)});
    return glyph;
}

} // namespace

bool TTextFontCache::IsColourBitmapFont(const QRawFont& font) {
    const auto key = std::make_pair(font.familyName(), font.styleName());
    auto found = colourFonts_.find(key);
    if (found == colourFonts_.end()) {
        // Colour bitmap glyphs live in a CBDT table (located through CBLC, a small table) or in
        // sbix. Qt traces such bitmaps into one-colour outlines, so they must be drawn as glyphs.
        const bool colour = !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
        found = colourFonts_.emplace(key, colour).first;
    }
    return found->second;
}

TShapedLine TTextFontCache::ShapeLine(const QFont& font, const QString& text) {
    const TEmojiText withEmoji = EmojiText(text);
    QTextLayout layout(withEmoji.Text, font);
    layout.setFormats(EmojiFormats(font, withEmoji.Spans));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    TShapedLine shaped;
    if (!line.isValid()) {
        return shaped;
    }
    shaped.Width = line.naturalTextWidth();
    shaped.Height = line.ascent() + line.descent();
    const double baseline = line.ascent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const bool pictures = IsColourBitmapFont(font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            TShapedGlyph glyph;
            glyph.Index = indexes[i];
            const double rise = positions[i].y() - baseline;
            if (pictures) {
                glyph.Picture = SingleGlyph(font, indexes[i], rise);
                glyph.PictureBox = font.boundingRect(indexes[i]).translated(0, rise);
            } else {
                // Every line showing a glyph shares its one outline.
                const QPainterPath& outline = GlyphOutline(font, indexes[i]);
                glyph.Outline = rise == 0 ? outline : outline.translated(0, rise);
            }
            glyph.X = positions[i].x();
            shaped.Glyphs.push_back(std::move(glyph));
        }
    }
    // Glyph runs come per font, not in visual order; the arc layout walks them left to right.
    std::sort(shaped.Glyphs.begin(), shaped.Glyphs.end(),
              [](const TShapedGlyph& a, const TShapedGlyph& b) { return a.X < b.X; });
    for (size_t i = 0; i < shaped.Glyphs.size(); ++i) {
        const double next = i + 1 < shaped.Glyphs.size() ? shaped.Glyphs[i + 1].X : shaped.Width;
        shaped.Glyphs[i].Advance = next - shaped.Glyphs[i].X;
    }
    return shaped;
}

TTextFontCache::TTextFontCache(const QString& family, int pointSize, int style)
    : family_(family), pointSize_(pointSize), style_(style), font_(MakeFont(family, pointSize, style)) {}

bool TTextFontCache::IsFor(const QString& family, int pointSize, int style) const {
    return family == family_ && pointSize == pointSize_ && style == style_;
}

const TShapedLine& TTextFontCache::Shape(const QString& text, int spacing) {
    if (shapedOn_ != QThread::currentThread()) {
        lines_.clear();
        shapedGlyphs_ = 0;
        shapedOn_ = QThread::currentThread();
    }
    const auto key = std::make_pair(spacing, text);
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        QFont spaced = font_;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        found = lines_.emplace(key, ShapeLine(spaced, text)).first;
        shapedGlyphs_ += found->second.Glyphs.size();
    }
    return found->second;
}

const QPainterPath& TTextFontCache::GlyphOutline(const QRawFont& font, quint32 index) {
    const auto key = std::make_tuple(font.familyName(), font.styleName(), index);
    auto found = outlines_.find(key);
    if (found == outlines_.end()) {
        found = outlines_.emplace(key, font.pathForGlyph(index)).first;
    }
    return found->second;
}

void TTextFontCache::Trim() {
    if (shapedGlyphs_ > kMaxShapedGlyphs) {
        lines_.clear();
        outlines_.clear();
        shapedGlyphs_ = 0;
    }
}
