// Fields in a text watermark that are filled in per video, per recipient and per picture:
// "{file}", "{timecode}", "{recipient}", any column of a recipients list. "{{" writes a brace, and
// "}}" its partner, so "{{id}}" shows as "{id}".
// A field whose name is not known stays as written, so a typo shows in the picture instead of
// vanishing. Window-free; any thread.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

// The value of a field by its name; nothing for a name that is not known.
using TFieldLookup = std::function<std::optional<QString>(const QString& name)>;

// `text` with every known field replaced by its value.
QString ExpandTextFields(const QString& text, const TFieldLookup& lookup);

// The names of the fields `text` uses, in order of appearance, each once.
QStringList TextFieldNames(const QString& text);
