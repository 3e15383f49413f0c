#include "layers/TextFields.h"

namespace {

// Calls `field` for each "{name}" of `text` (with the name and where it starts and ends) and
// `literal` for the text between them, "{{" and "}}" already turned into "{" and "}".
template <typename Field, typename Literal>
void ScanFields(const QString& text, Field field, Literal literal) {
    int index = 0;
    while (index < text.size()) {
        const QChar c = text[index];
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
        const int close = text.indexOf(QLatin1Char('}'), index + 1);
        const int nextOpen = text.indexOf(QLatin1Char('{'), index + 1);
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            literal(QString(c)); // an unclosed brace is ordinary text
            ++index;
            continue;
        }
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
