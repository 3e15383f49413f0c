/*
 * Parses brace fields in watermark text with a single scanner, ScanFields. Both expansion and name
 * listing drive that scanner through callbacks. FieldsAt builds the lookup they use: it computes
 * frame numbers and timecodes from a picture's time and reads every other name from the fixed
 * values. The returned lookup holds a reference to `values`, so those values must outlive it.
 */
#include "layers/TextFields.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls `field` for each "{name}" of `text` (with the name and where it starts and ends) and
// `literal` for the text between them, "{{" and "}}" already turned into "{" and "}".
template <typename Field, typename Literal>
void ScanFields(const QString& text, Field field, Literal literal) {
    int index = 0;
    while (index < text.size()) {
        const QChar c = text[index];
        // A lone '}' falls through and is copied as ordinary text; only a doubled one collapses.
        if (c == QLatin1Char('}') && index + 1 < text.size() && text[index + 1] == QLatin1Char('}')) {
            literal(QStringLiteral("}"));
            index += 2;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal(QString(c));
            ++index;
            continue;
        }
        if (index + 1 < text.size() && text[index + 1] == QLatin1Char('{')) {
            literal(QStringLiteral("{"));
            index += 2;
            continue;
        }
        // A '{' before the next '}' leaves this brace unclosed. Example: in "{a{b}", "{a" stays
        // literal and "{b}" is read as a field.
        const int close = text.indexOf(QLatin1Char('}'), index + 1);
        const int nextOpen = text.indexOf(QLatin1Char('{'), index + 1);
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            literal(QString(c)); // an unclosed brace is ordinary text
            ++index;
            continue;
        }
        // Both the bare name and the whole "{name}" are passed, so that an unknown field can be
        // written back unchanged.
        field(text.mid(index + 1, close - index - 1), text.mid(index, close - index + 1));
        index = close + 1;
    }
}

} // namespace

QString ExpandTextFields(const QString& text, const TFieldLookup& lookup) {
    QString result;
    result.reserve(text.size());
    ScanFields(
        text,
        [&](const QString& name, const QString& written) {
            const std::optional<QString> value = lookup(name);
            result += value ? *value : written;
        },
        [&](const QString& literal) { result += literal; });
    return result;
}

QStringList TextFieldNames(const QString& text) {
    QStringList names;
    ScanFields(
        text,
        [&](const QString& name, const QString&) {
            if (!names.contains(name)) {
                names << name;
            }
        },
        [](const QString&) {});
    return names;
}

namespace {

// HH:MM:SS:FF of picture `frame` counted from midnight at `framesPerSecond` (non-drop-frame: a
// 29.97 video counts 30 numbers a second, as its timecode track does).
QString TimecodeText(int64_t frame, double framesPerSecond) {
    // The rate is rounded to whole frames per second, at least 1. Hours wrap at 24. Example: 29.97
    // becomes 30, so frame 1800 is 60 s, written "00:01:00:00".
    const int64_t perSecond = std::max<int64_t>(1, std::llround(framesPerSecond));
    const int64_t seconds = frame / perSecond;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frame % perSecond, 2, 10, QLatin1Char('0'));
}

} // namespace

TFieldLookup FieldsAt(const TTextFieldValues& values, int64_t timeUs) {
    return [&values, timeUs](const QString& name) -> std::optional<QString> {
        // With no frame rate, "frame" and "timecode" fall through to the fixed values like any
        // other name.
        if (values.FramesPerSecond > 0 &&
            (name == QLatin1String("frame") || name == QLatin1String("timecode"))) {
            // Negative times are treated as 0. Example: 2,000,000 µs at 25 fps gives frame 50.
            const int64_t frame = std::llround(static_cast<double>(std::max<int64_t>(0, timeUs)) *
                                               values.FramesPerSecond / 1'000'000.0);
            if (name == QLatin1String("frame")) {
                return QString::number(frame);
            }
            // The timecode counts on from the source's start frame, while {frame} counts from the
            // start of the video.
            return TimecodeText(values.StartFrame + frame, values.FramesPerSecond);
        }
        const auto found = values.Fixed.constFind(name);
        if (found == values.Fixed.constEnd()) {
            return std::nullopt;
        }
        return *found;
    };
}
