#include "widgets/FittingFont.h"

#include <algorithm>

#include <QFontMetrics>

namespace {
constexpr int kFullStretch = 100;
constexpr int kNarrowestStretch = 50;

int TextWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}
} // namespace

QFont NarrowedToFit(const QFont& font, const QString& text, int width) {
    const int natural = TextWidth(font, text);
    // An empty text fits anywhere, also into a box too small to have room (a knob's cell).
    if (natural <= width || natural <= 0) {
        return font;
    }
    // Glyph advances are rounded per glyph, so the proportional guess may still be a pixel wide.
    QFont narrowed = font;
    for (int stretch = std::max(kNarrowestStretch, kFullStretch * width / natural);
         stretch >= kNarrowestStretch; --stretch) {
        narrowed.setStretch(stretch);
        if (TextWidth(narrowed, text) <= width) {
            break;
        }
    }
    return narrowed;
}

QFont ArtworkFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
