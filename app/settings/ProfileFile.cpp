#include "settings/ProfileFile.h"

#include <climits>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the final line break
    }
    return lines;
}

// The section name of a "[name]" line, or a null string for any other line.
QString SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    }
    return {};
}

// Splits a "key=value" line; false for comments, blank lines and section headers.
bool SplitEntry(const QString& line, QString& key, QString& value) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('['))) {
        return false;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return false;
    }
    key = trimmed.left(equals).trimmed();
    value = trimmed.mid(equals + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Lines [first, end) of a section's body, or first = -1 when the section is absent.
struct SectionSpan {
    int first = -1;
    int end = -1;
};

SectionSpan FindSection(const QStringList& lines, const QString& section) {
    SectionSpan span;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = SectionName(lines[i]);
        if (name.isNull()) {
            continue;
        }
        if (span.first >= 0) {
            span.end = i;
            return span;
        }
        if (SameName(name, section)) {
            span.first = i + 1;
        }
    }
    if (span.first >= 0) {
        span.end = static_cast<int>(lines.size());
    }
    return span;
}

int FindKey(const QStringList& lines, const SectionSpan& span, const QString& key) {
    QString name, value;
    for (int i = span.first; i >= 0 && i < span.end; ++i) {
        if (SplitEntry(lines[i], name, value) && SameName(name, key)) {
            return i;
        }
    }
    return -1;
}

QString Unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

void WriteLines(const QString& path, const QStringList& lines) {
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) {
        throw TProfileWriteError(path);
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true); // a writable file in a folder we may not create files in
    if (!file.open(QIODevice::WriteOnly)) {
        throw TProfileWriteError(path);
    }
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw TProfileWriteError(path);
    }
}

} // namespace

TProfileWriteError::TProfileWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()) {}

bool ParseProfileInteger(const QString& text, int& value) {
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    } else if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    }
    if (digits.isEmpty() || !digits.front().isLetterOrNumber()) {
        return false; // rejects a second sign or inner blanks, which toLongLong would accept
    }
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    const qlonglong signedValue = negative ? -magnitude : magnitude;
    if (!ok || signedValue < INT_MIN || signedValue > INT_MAX) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

QString TProfileFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
    const QStringList lines = ReadLines(path_);
    const int index = FindKey(lines, FindSection(lines, section), key);
    if (index < 0) {
        return fallback;
    }
    QString name, value;
    SplitEntry(lines[index], name, value);
    return Unquoted(value);
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    int value = fallback;
    return ParseProfileInteger(ReadString(section, key, QString()), value) ? value : fallback;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QStringList lines = ReadLines(path_);
    const QString entry = key + QLatin1Char('=') + value;
    const SectionSpan span = FindSection(lines, section);
    const int index = FindKey(lines, span, key);
    if (index >= 0) {
        lines[index] = entry;
    } else if (span.first >= 0) {
        // After the section's last entry, before any blank lines that separate it from the next.
        int insertAt = span.end;
        while (insertAt > span.first && lines[insertAt - 1].trimmed().isEmpty()) {
            --insertAt;
        }
        lines.insert(insertAt, entry);
    } else {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
    WriteLines(path_, lines);
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
