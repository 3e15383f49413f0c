/*
 * Edits a single INI-style file line by line rather than through a settings parser, so lines the
 * code does not touch are written back unchanged. Each public call rereads the whole file, locates
 * the section body with SectionBody, changes the line list in memory and, for changes, writes it
 * back through WriteLines and FileWriting::ReplaceFile. Only failed changes set error_.
 * UninstallEntry::Values builds the name/value pairs stored under UninstallEntry::Key.
 */
#include "RegistryFile.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "FileWriting.h"
#include "InstallPlaces.h"
#include "ProductSettings.h"

namespace {

// A missing or unreadable file reads as no lines, so a write starts a fresh file and a read finds
// nothing.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // A trailing newline leaves an empty last element. Dropping it stops WriteLines from adding a
    // blank line on each round trip: "a\nb\n" splits to ["a","b",""] and becomes ["a","b"].
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Written beside and renamed over the old file, so a full disk or a crash never leaves the other
// keys in a half-written file.
bool WriteLines(const QString& path, const QStringList& lines, QString& error) {
    // Creates the maker's folder on the first write.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        error = QStringLiteral("Cannot make the folder of %1").arg(path);
        return false;
    }
    QByteArray text;
    for (const QString& line : lines) {
        text += (line + u'\n').toUtf8();
    }
    return FileWriting::ReplaceFile(path, text, 0644, true, &error);
}

bool HoldsNothing(const QStringList& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.trimmed().isEmpty(); });
}

// Any line beginning with '[' after trimming ends a section body, even a malformed header.
bool IsSection(const QString& line) {
    return line.trimmed().startsWith(u'[');
}

bool IsSectionNamed(const QString& line, const QString& key) {
    const QString trimmed = line.trimmed();
    // "  [Software\X]  " trims to "[Software\X]", and mid(1, size - 2) gives "Software\X", which
    // is compared with the key without regard to case.
    return IsSection(trimmed) && trimmed.endsWith(u']') &&
           trimmed.mid(1, trimmed.size() - 2).compare(key, Qt::CaseInsensitive) == 0;
}

// [first line of the section's body, end of its body); first = -1 when the section is missing.
QPair<qsizetype, qsizetype> SectionBody(const QStringList& lines, const QString& key) {
    // Only the first matching section is found; later sections with the same name are left alone.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsSectionNamed(lines[i], key)) {
            qsizetype end = i + 1;
            while (end < lines.size() && !IsSection(lines[end])) {
                ++end;
            }
            // For ["[A]","x=1","[B]"] and key "A", this gives {1, 2}; the body of the last section
            // runs to lines.size().
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

bool IsValueNamed(const QString& line, const QString& name) {
    const qsizetype equals = line.indexOf(u'=');
    // equals > 0 rules out lines with no '=' or with '=' first. Spaces around the name are
    // ignored, so " Name =v" matches "name".
    return equals > 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString TRegistryFile::PathIn(const QString& configFolder) {
    return configFolder + u'/' + QLatin1String(InstallNames::Maker) + QStringLiteral("/Registry.ini");
}

bool TRegistryFile::WriteValues(const QString& key, const QList<QPair<QString, QString>>& values) {
    QStringList lines = ReadLines(path_);
    auto [begin, end] = SectionBody(lines, key);
    // A missing section is appended at the end with an empty body that starts after its header.
    if (begin < 0) {
        lines << u'[' + key + u']';
        begin = end = lines.size();
    }
    for (const auto& [name, value] : values) {
        const QString line = name + u'=' + value;
        qsizetype at = begin;
        // Searches only this section's body, so a value with the same name in another section is
        // never touched; the first match wins.
        while (at < end && !IsValueNamed(lines[at], name)) {
            ++at;
        }
        if (at < end) {
            lines[at] = line;
        } else {
            // New values go at the end of the body. end++ widens the range, so a name repeated
            // later in `values` updates the line just added.
            lines.insert(end++, line);
        }
    }
    return WriteLines(path_, lines, error_);
}

QString TRegistryFile::ReadValue(const QString& key, const QString& name) const {
    const QStringList lines = ReadLines(path_);
    const auto [begin, end] = SectionBody(lines, key);
    // When the section is missing, begin is -1 and the loop does not run.
    for (qsizetype at = begin; at >= 0 && at < end; ++at) {
        if (IsValueNamed(lines[at], name)) {
            // Returns everything after the first '=' without trimming: "Name = x" gives " x".
            return lines[at].mid(lines[at].indexOf(u'=') + 1);
        }
    }
    return QString();
}

bool TRegistryFile::RemoveKey(const QString& key) {
    QStringList lines = ReadLines(path_);
    const auto [begin, end] = SectionBody(lines, key);
    if (begin < 0) {
        return true;
    }
    lines.remove(begin - 1, end - begin + 1);
    if (!HoldsNothing(lines)) {
        return WriteLines(path_, lines, error_);
    }
    // The last key gone: no empty file stays behind, nor the maker's folder when nothing else is in it.
    if (!QFile::remove(path_)) {
        error_ = QStringLiteral("Cannot remove %1").arg(path_);
        return false;
    }
    // rmdir only removes an empty folder, so it fails harmlessly while other files remain.
    QDir().rmdir(QFileInfo(path_).path());
    return true;
}

namespace UninstallEntry {
QList<QPair<QString, QString>> Values(const QString& folder) {
    const QString page = ProductSettings::HomePage();
    // `folder` already ends with a separator, so plain concatenation forms the paths. The
    // uninstaller path is quoted so that a folder with spaces stays one token. The home page fills
    // three fields and is empty when the build has none.
    return {{"DisplayName", QLatin1String(InstallNames::Product)},
            {"UninstallString", u'"' + folder + QLatin1String(InstallNames::Uninstaller) + u'"'},
            {"DisplayIcon", folder + QLatin1String(InstallNames::Program)},
            {"InstallLocation", folder},
            {"Publisher", ProductSettings::Publisher()},
            {"URLInfoAbout", page},
            {"HelpLink", page},
            {"URLUpdateInfo", page}};
}
} // namespace UninstallEntry
