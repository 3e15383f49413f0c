// A profile file's contents as lines that keep the bytes they were read with (line break
// included), so that a write changes only the lines it means to: text that is not valid UTF-8
// and CR LF line ends survive a write byte for byte. Files are read as UTF-8 (with or without a
// byte-order mark) or, after a UTF-16 byte-order mark, as UTF-16; new and changed lines are
// encoded the way the file is. A plain value; any thread.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

class TProfileText {
public:
    // An empty file: UTF-8 without a byte-order mark, "\n" line ends.
    TProfileText() = default;
    static TProfileText FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    int LineCount() const { return static_cast<int>(lines_.size()); }
    // Line `index` decoded (bytes that are not valid text read as U+FFFD), without its line break.
    const QString& Line(int index) const { return lines_[static_cast<size_t>(index)].text; }

    // Line `index` becomes `text`, keeping that line's own line break.
    void ReplaceLine(int index, const QString& text);
    // `text` as a new line before line `index` (LineCount() appends), ended like the file's lines.
    void InsertLine(int index, const QString& text);

private:
    enum class TEncoding { Utf8, Utf16LE, Utf16BE };
    struct TLine {
        QString text;
        QByteArray content; // as stored
        QByteArray end;     // the line break as stored; empty for a last line without one
    };

    QByteArray Encode(const QString& text) const;
    QString Decode(const QByteArray& bytes) const;

    TEncoding encoding_ = TEncoding::Utf8;
    QByteArray byteOrderMark_;
    QByteArray lineBreak_ = "\n"; // encoded; the first break found in the file
    std::vector<TLine> lines_;
};
