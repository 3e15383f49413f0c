// Which parts of a text are emoji to be drawn as colour pictures: characters shown as emoji by
// default (or asked for with the emoji presentation selector), with what belongs to them (skin
// tones, keycaps, tags and further emoji joined by zero-width joiners). The user's font often has
// a plain outline for some emoji; these parts go to the colour emoji font first instead.
// Pure function; any thread.
#pragma once

#include <vector>

#include <QString>

// The family tried first for emoji (Debian's fonts-noto-color-emoji).
inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

struct TEmojiSpan {
    qsizetype Start = 0; // in UTF-16 code units
    qsizetype Length = 0;
};

// A text ready for shaping: the emoji presentation selectors inside emoji left out (the colour
// font is what they ask for, and Qt hands them to another font, which breaks keycaps apart), with
// where its emoji lie, in order, neighbours merged into one span.
struct TEmojiText {
    QString Text;
    std::vector<TEmojiSpan> Spans;
};

TEmojiText EmojiText(const QString& text);
