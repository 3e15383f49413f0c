/*
 * Reads and writes one key of a profile file through a borrowed storage and parse cache. Each read
 * takes the file's current parse from the cache and looks the key up, giving the fallback when
 * there is no document or no key; integer and bool reads parse the string that read returns. Each
 * write fetches the same parse, refuses an unreadable file, sets the key in a copy of the
 * document, saves all of its bytes and only then hands them to the cache.
 */
#include "settings/ProfileFile.h"

#include <climits>

namespace {

// Strips one pair of matching outer quotes: 'a b' gives a b, while a mismatched pair or a lone
// quote character is returned unchanged.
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

// One sign, then a 0x or $ prefix selecting base 16; the magnitude is parsed as 64 bits so the
// sign is applied before the int range check. Examples: "-0x10" gives -16, "$1F" gives 31,
// "-2147483648" gives INT_MIN, and "3000000000" fails. On failure `value` is left untouched.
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
    const TProfileCache::TRead read = cache_->Read(path_, *storage_);
    const std::optional<QString> value = read.document ? read.document->Value(section, key) : std::nullopt;
    return value ? Unquoted(*value) : fallback;
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int fallback) const {
    int value = fallback;
    // A missing key reads as an empty string, which fails to parse, so it also yields `fallback`.
    return ParseProfileInteger(ReadString(section, key, QString()), value) ? value : fallback;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const TProfileCache::TRead read = cache_->Read(path_, *storage_);
    if (read.load == TProfileStorage::TLoad::Unreadable) {
        throw TProfileWriteError(path_); // rewriting it from nothing would lose every other key
    }
    TProfileDocument document = read.document ? *read.document : TProfileDocument();
    document.SetValue(section, key, value);
    QByteArray bytes = document.ToBytes();
    if (!storage_->Save(path_, bytes)) {
        throw TProfileWriteError(path_);
    }
    cache_->Keep(path_, *storage_, std::move(bytes));
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
