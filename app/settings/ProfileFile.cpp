#include "settings/ProfileFile.h"

#include <climits>

#include "settings/ProfileText.h"

namespace {

// The file's lines; none when it is missing or cannot be read.
TProfileText ReadText(const QString& path, const TProfileStorage& storage) {
    QByteArray bytes;
    if (storage.Load(path, bytes) != TProfileStorage::TLoad::Loaded) {
        return {};
    }
    return TProfileText::FromBytes(bytes);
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

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [first, end) of a section's body, or first = -1 when the section is absent.
struct SectionSpan {
    int first = -1;
    int end = -1;
};

SectionSpan FindSection(const TProfileText& lines, const QString& section) {
    SectionSpan span;
    for (int i = 0; i < lines.LineCount(); ++i) {
        const QString name = SectionName(lines.Line(i));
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
        span.end = lines.LineCount();
    }
    return span;
}

int FindKey(const TProfileText& lines, const SectionSpan& span, const QString& key) {
    QString name, value;
    for (int i = span.first; i >= 0 && i < span.end; ++i) {
        if (SplitEntry(lines.Line(i), name, value) && SameName(name, key)) {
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
    const TProfileText lines = ReadText(path_, *storage_);
    const int index = FindKey(lines, FindSection(lines, section), key);
    if (index < 0) {
        return fallback;
    }
    QString name, value;
    SplitEntry(lines.Line(index), name, value);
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
    QByteArray bytes;
    const TProfileStorage::TLoad load = storage_->Load(path_, bytes);
    if (load == TProfileStorage::TLoad::Unreadable) {
        throw TProfileWriteError(path_); // rewriting it from nothing would lose every other key
    }
    TProfileText lines = TProfileText::FromBytes(bytes);
    const QString entry = key + QLatin1Char('=') + value;
    const SectionSpan span = FindSection(lines, section);
    const int index = FindKey(lines, span, key);
    if (index >= 0) {
        lines.ReplaceLine(index, entry);
    } else if (span.first >= 0) {
        // After the section's last entry, before any blank lines that separate it from the next.
        int insertAt = span.end;
        while (insertAt > span.first && lines.Line(insertAt - 1).trimmed().isEmpty()) {
            --insertAt;
        }
        lines.InsertLine(insertAt, entry);
    } else {
        lines.InsertLine(lines.LineCount(), QLatin1Char('[') + section + QLatin1Char(']'));
        lines.InsertLine(lines.LineCount(), entry);
    }
    if (!storage_->Save(path_, lines.ToBytes())) {
        throw TProfileWriteError(path_);
    }
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
