/*
 * Works out staging and destination paths inside the program folder and writes and reads
 * "Update.dat". RelativeInside and StagedPath work on cleaned path text only; WriteList writes the
 * list through a save file and ReadList reads it back line by line.
 */
#include "settings/UpdateHandover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace UpdateHandover {

QString StagingFolder(const QString& programFolder) {
    return programFolder + QLatin1String(StagingFolderName) + u'/';
}

QString StagedFilesFolder(const QString& programFolder) {
    return StagingFolder(programFolder) + QStringLiteral("files/");
}

QString RelativeInside(const QString& programFolder, const QString& path) {
    // cleanPath drops the trailing separator and one is added back, so a program folder "/opt/p"
    // does not match "/opt/pq/x". A path "/opt/p/../q" cleans to "/opt/q" and is refused.
    const QString folder = QDir::cleanPath(programFolder) + u'/';
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(folder) || cleaned.size() == folder.size()) {
        return QString();
    }
    const QString relative = cleaned.mid(folder.size());
    // Paths into the staging folder itself are refused, so a download cannot replace staged files.
    if (relative == QLatin1String(StagingFolderName) ||
        relative.startsWith(QLatin1String(StagingFolderName) + u'/')) {
        return QString();
    }
    return relative;
}

QString StagedPath(const QString& programFolder, const QString& destination) {
    const QString relative = RelativeInside(programFolder, destination);
    return relative.isEmpty() ? QString() : StagedFilesFolder(programFolder) + relative;
}

bool WriteList(const QString& programFolder, const QString& programName, const QStringList& files) {
    // QSaveFile replaces the list only when commit succeeds, so a failed write leaves any earlier
    // list as it was.
    QSaveFile file(programFolder + QLatin1String(ListFileName));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray text = programName.toUtf8() + "\r\n";
    for (const QString& path : files) {
        text += path.toUtf8() + "\r\n";
    }
    file.write(text);
    return file.commit();
}

TUpdateList ReadList(const QString& programFolder) {
    TUpdateList list;
    QFile file(programFolder + QLatin1String(ListFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return list;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    list.Found = true;
    for (QByteArray line : lines) {
        // Both CR LF and bare LF line ends are accepted.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // The first non-empty line is taken as the program name; empty lines after it are skipped.
        if (list.ProgramName.isEmpty()) {
            list.ProgramName = QString::fromUtf8(line);
        } else if (!line.isEmpty()) {
            list.Files << QString::fromUtf8(line);
        }
    }
    return list;
}

bool InstalledByPackage(const QString& programFolder) {
    return QFileInfo::exists(programFolder + QLatin1String(PackageMarkerPath));
}
} // namespace UpdateHandover
