// Fields in a text watermark that are filled in per video, per recipient and per picture:
// "{file}", "{timecode}", "{recipient}", any column of a recipients list. "{{" writes a brace, and
// "}}" its partner, so "{{id}}" shows as "{id}".
// A field whose name is not known stays as written, so a typo shows in the picture instead of
// vanishing. Window-free; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

// The value of a field by its name; nothing for a name that is not known.
using TFieldLookup = std::function<std::optional<QString>(const QString& name)>;

// `text` with every known field replaced by its value.
QString ExpandTextFields(const QString& text, const TFieldLookup& lookup);

// The names of the fields `text` uses, in order of appearance, each once.
QStringList TextFieldNames(const QString& text);

// What the fields of a text are filled in with for one output (or for the preview): the values of
// one video and one recipient, and what the per-picture fields ("{frame}", "{timecode}") need.
struct TTextFieldValues {
    // "file", "date", "time", "recipient", "email", "id" and the recipients list's other columns.
    QHash<QString, QString> Fixed;
    // The video's frame rate; 0 when not known, and then the per-picture fields stay as written.
    double FramesPerSecond = 0;
    // The source's start timecode, in frames (0 when it has none).
    int64_t StartFrame = 0;
};

// The lookup of `values` for the picture `timeUs` microseconds from the start of the video.
TFieldLookup FieldsAt(const TTextFieldValues& values, int64_t timeUs);
