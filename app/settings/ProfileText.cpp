/*
 * Splits a profile file's bytes into lines that keep their stored content and line break, and
 * joins them back unchanged. FromBytes takes the encoding from a leading UTF-16 mark (a UTF-8 mark
 * is only kept), then walks whole code units and cuts after each encoded newline. ReplaceLine and
 * InsertLine encode new text the same way, so ToBytes reproduces every untouched line byte for
 * byte.
 */
#include "settings/ProfileText.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// A mark's bytes with an explicit length, compared as a view of exactly that many bytes.
struct TMark {
    const char* bytes;
    int size;
};

constexpr TMark kUtf8Mark{"\xEF\xBB\xBF", 3};
constexpr TMark kUtf16LEMark{"\xFF\xFE", 2};
constexpr TMark kUtf16BEMark{"\xFE\xFF", 2};

bool StartsWith(const QByteArray& bytes, TMark mark) {
    return bytes.startsWith(QByteArrayView(mark.bytes, mark.size));
}

} // namespace

TProfileText TProfileText::FromBytes(const QByteArray& bytes) {
    TProfileText text;
    int unit = 1; // bytes per code unit
    if (StartsWith(bytes, kUtf16LEMark)) {
        text.encoding_ = TEncoding::Utf16LE;
        text.byteOrderMark_ = bytes.left(kUtf16LEMark.size);
        unit = 2;
    } else if (StartsWith(bytes, kUtf16BEMark)) {
        text.encoding_ = TEncoding::Utf16BE;
        text.byteOrderMark_ = bytes.left(kUtf16BEMark.size);
        unit = 2;
    } else if (StartsWith(bytes, kUtf8Mark)) {
        text.byteOrderMark_ = bytes.left(kUtf8Mark.size);
    }
    const QByteArray newline = text.Encode(QStringLiteral("\n"));
    const QByteArray carriageReturn = text.Encode(QStringLiteral("\r"));
    text.lineBreak_ = newline; // until the file shows its own
    bool breakSeen = false;
    const qsizetype size = bytes.size();
    qsizetype start = text.byteOrderMark_.size();
    // Line breaks are looked for on whole code units, so that a UTF-16 unit holding a 0x0A byte
    // does not split a line.
    const QByteArrayView all(bytes);
    // Example in UTF-8, "a\r\nb": the newline at 2 closes line "a" with end "\r\n"; at 3 the last
    // unit closes "b" with an empty end. An empty file gives no lines, and a file ending in a
    // break gives no empty last line.
    for (qsizetype at = start; at < size; at += unit) {
        const bool isBreak = all.sliced(at, std::min<qsizetype>(unit, size - at)) == newline;
        // A unit that is not a break ends a line only when it is the last one; a UTF-16 file's odd
        // trailing byte forms a short slice that never matches, so it stays in the last line's
        // content.
        if (!isBreak && at + unit < size) {
            continue;
        }
        const qsizetype end = isBreak ? at + unit : size;
        TLine line;
        line.content = bytes.mid(start, end - start);
        if (isBreak) {
            // The unit before the newline is tested for a carriage return; the size test keeps a
            // line holding only a newline from looking before its start.
            const bool crlf =
                line.content.size() >= 2 * unit && line.content.chopped(unit).endsWith(carriageReturn);
            line.end = line.content.right(crlf ? 2 * unit : unit);
            line.content.chop(line.end.size());
            // Only the first break found sets the break used for new lines.
            if (!breakSeen) {
                text.lineBreak_ = line.end;
                breakSeen = true;
            }
        }
        line.text = text.Decode(line.content);
        text.lines_.push_back(std::move(line));
        start = end;
    }
    return text;
}

QByteArray TProfileText::ToBytes() const {
    QByteArray bytes = byteOrderMark_;
    for (const TLine& line : lines_) {
        bytes += line.content + line.end;
    }
    return bytes;
}

void TProfileText::ReplaceLine(int index, const QString& text) {
    // Precondition: 0 <= index < LineCount(). The line keeps its stored break.
    TLine& line = lines_[static_cast<size_t>(index)];
    line.text = text;
    line.content = Encode(text);
}

void TProfileText::InsertLine(int index, const QString& text) {
    // Appending after a last line that had no break first gives that line the file's break, so the
    // new text starts on a line of its own; the new line itself always ends with lineBreak_.
    if (index == LineCount() && !lines_.empty() && lines_.back().end.isEmpty()) {
        TLine& last = lines_.back(); // no longer last
        const qsizetype unit = encoding_ == TEncoding::Utf8 ? 1 : 2;
        if (last.content.size() % unit != 0) {
            last.content += '\0'; // a damaged UTF-16 file's odd byte, completed so the new line reads
        }
        last.end = lineBreak_;
    }
    lines_.insert(lines_.begin() + index, TLine{text, Encode(text), lineBreak_});
}

QByteArray TProfileText::Encode(const QString& text) const {
    switch (encoding_) {
    case TEncoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE)(text);
    case TEncoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE)(text);
    case TEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

QString TProfileText::Decode(const QByteArray& bytes) const {
    switch (encoding_) {
    case TEncoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE)(bytes);
    case TEncoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE)(bytes);
    case TEncoding::Utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}
