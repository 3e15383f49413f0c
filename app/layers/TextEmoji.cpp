/*
 * Finds emoji runs in a UTF-16 string and rebuilds the string for shaping. EmojiSpans walks the
 * string one code point at a time. It asks StartsEmoji, given a code point and the one after it,
 * whether an emoji begins there, and uses EmojiEnd to stretch the emoji over modifiers, keycaps,
 * tags and joiner-linked pictographs. Spans that touch are merged. EmojiText then copies the text,
 * drops the emoji presentation selectors inside the spans, and recomputes each span's start and
 * length against the shortened string.
 */
#include "layers/TextEmoji.h"

#include <unicode/uchar.h>

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kTextPresentation = 0xFE0E;
constexpr char32_t kEmojiPresentation = 0xFE0F;
constexpr char32_t kCombiningKeycap = 0x20E3;

// The code point at `at` and how many code units it takes; 0 past the end.
char32_t CodePointAt(const QString& text, qsizetype at, qsizetype& units) {
    units = 0;
    if (at >= text.size()) {
        return 0;
    }
    const QChar first = text[at];
    // An unpaired surrogate comes back as a single code unit of its own.
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(first, text[at + 1]);
    }
    units = 1;
    return first.unicode();
}

bool Has(char32_t c, UProperty property) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0;
}

// A character that begins an emoji, given the one after it.
bool StartsEmoji(char32_t c, char32_t next) {
    // A character that is emoji by default stops being one only when the text presentation
    // selector follows it. Any other character needs the emoji selector right after it and must
    // have the Emoji property.
    if (Has(c, UCHAR_EMOJI_PRESENTATION)) {
        return next != kTextPresentation;
    }
    return next == kEmojiPresentation && Has(c, UCHAR_EMOJI);
}

// A character that changes the emoji before it rather than standing on its own.
bool ExtendsEmoji(char32_t c) {
    return c == kEmojiPresentation || c == kCombiningKeycap || Has(c, UCHAR_EMOJI_MODIFIER) ||
           (c >= 0xE0020 && c <= 0xE007F); // tags (subdivision flags)
}

// Where the emoji starting at `at` ends.
qsizetype EmojiEnd(const QString& text, qsizetype at) {
    qsizetype units = 0;
    CodePointAt(text, at, units);
    at += units;
    while (at < text.size()) {
        const char32_t c = CodePointAt(text, at, units);
        if (ExtendsEmoji(c)) {
            at += units;
            continue;
        }
        // A joiner extends the emoji only when a pictograph follows it. A trailing joiner, or one
        // before plain text, ends the span before the joiner.
        qsizetype joinedUnits = 0;
        const char32_t joined = CodePointAt(text, at + units, joinedUnits);
        if (c != kZeroWidthJoiner || joinedUnits == 0 || !Has(joined, UCHAR_EXTENDED_PICTOGRAPHIC)) {
            break;
        }
        at += units + joinedUnits;
    }
    return at;
}

// The emoji of `text`, neighbours merged.
std::vector<TEmojiSpan> EmojiSpans(const QString& text) {
    std::vector<TEmojiSpan> spans;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype units = 0, nextUnits = 0;
        const char32_t c = CodePointAt(text, at, units);
        if (!StartsEmoji(c, CodePointAt(text, at + units, nextUnits))) {
            at += units;
            continue;
        }
        const qsizetype end = EmojiEnd(text, at);
        // Example: back-to-back emoji at 0..2 and 2..4 become one span covering 0..4.
        if (!spans.empty() && spans.back().Start + spans.back().Length == at) {
            spans.back().Length = end - spans.back().Start;
        } else {
            spans.push_back({at, end - at});
        }
        at = end;
    }
    return spans;
}

} // namespace

TEmojiText EmojiText(const QString& text) {
    TEmojiText result;
    qsizetype copied = 0;
    for (const TEmojiSpan& span : EmojiSpans(text)) {
        result.Text += QStringView(text).mid(copied, span.Start - copied);
        // The start is counted in the output text, which is shorter than the input by every
        // selector dropped before this point.
        TEmojiSpan shaped{result.Text.size(), 0};
        for (qsizetype i = span.Start; i < span.Start + span.Length; ++i) {
            // The text is copied one code unit at a time. The emoji selector is a single unit, so
            // it is dropped, while both halves of a surrogate pair pass through.
            if (text[i].unicode() != kEmojiPresentation) {
                result.Text += text[i];
            }
        }
        shaped.Length = result.Text.size() - shaped.Start;
        result.Spans.push_back(shaped);
        copied = span.Start + span.Length;
    }
    result.Text += QStringView(text).mid(copied);
    return result;
}
