/*
 * Holds the folder tables that the installation run and the uninstaller share, and writes and
 * reads the uninstall list. CreatedFolders and ListedFolders are built from one category table,
 * and UnlistedFolders is their difference, which with these tables is only Example/User. Save ends
 * every line with CR LF, and Load strips line ends and accepts a file only when its first line is
 * the title.
 */
#include "UninstallList.h"

#include <QFile>

#include "FileWriting.h"

namespace UninstallList {

namespace {
const QStringList& Categories() {
    static const QStringList categories{"Animated", "Business", "Cute", "Digital", "Feature",
                                        "Festival", "Icon",     "Life", "Love",    "Protection"};
    return categories;
}
} // namespace

QStringList CreatedFolders() {
    QStringList folders{"Data", "OutputVideo", "OutputPicture"};
    // mid(0, 9) leaves Protection out here; it is appended after Example/User, so it is made last.
    for (const QString& category : Categories().mid(0, 9)) {
        folders << "Example/" + category;
    }
    folders << "Example/User"
            << "Example/Protection";
    return folders;
}

QStringList ListedFolders() {
    QStringList folders;
    for (const QString& category : Categories()) {
        folders << "Example/" + category;
    }
    // Example follows its ten subfolders, so in the listed order each child comes before its
    // parent.
    folders << "Example"
            << "Data"
            << "OutputVideo"
            << "OutputPicture";
    return folders;
}

QStringList UnlistedFolders() {
    QStringList unlisted;
    const QStringList listed = ListedFolders();
    for (const QString& folder : CreatedFolders()) {
        if (!listed.contains(folder)) {
            unlisted << folder;
        }
    }
    return unlisted;
}

bool Save(const QString& path, const QStringList& lines, QString* error) {
    QByteArray text;
    for (const QString& line : lines) {
        text += line.toUtf8() + "\r\n";
    }
    return FileWriting::ReplaceFile(path, text, 0644, true, error);
}

std::optional<QStringList> Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringList lines;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // readLine keeps the line end, so both CR and LF are chopped off.
        while (line.endsWith(u'\n') || line.endsWith(u'\r')) {
            line.chop(1);
        }
        lines << line;
    }
    // An empty file is rejected too; the title stays as the first element.
    if (lines.isEmpty() || lines.first() != QLatin1String(Title)) {
        return std::nullopt;
    }
    return lines;
}

} // namespace UninstallList
