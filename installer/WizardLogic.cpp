/*
 * Builds the wizard's destination paths from the install places and the product names, and turns
 * free disk space into label text. FreeSpaceLabel climbs from a typed folder to a folder that
 * exists before asking QStorageInfo, then formats the result through FreeSpaceText.
 */
#include "WizardLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace WizardLogic {

QString DefaultDestination(const TInstallPlaces& places) {
    const QString parent = places.Administrator ? places.ProgramFiles : places.Documents;
    return parent + u'/' + QLatin1String(InstallNames::Maker);
}

QString FallbackDestination(const TInstallPlaces& places) {
    return places.Documents + u'/' + QLatin1String(InstallNames::Product);
}

QString InstallFolder(const QString& destination) {
    // The result always ends with '/'. For example, "/opt/X" and "/opt/X/" both give "/opt/X/" +
    // product + "/".
    const QString parent = destination.endsWith(u'/') ? destination : destination + u'/';
    return parent + QLatin1String(InstallNames::Product) + u'/';
}

QString FreeSpaceText(qint64 freeBytes) {
    // Zero or a negative count gives an empty label instead of "0.00 MB".
    if (freeBytes <= 0) {
        return QString();
    }
    // For example, 1 572 864 bytes gives "1.50 MB".
    return QStringLiteral("Space available: ") + QString::number(double(freeBytes) / 1024 / 1024, 'f', 2) +
           QStringLiteral(" MB");
}

QString FreeSpaceLabel(const QString& typedFolder) {
    if (!typedFolder.startsWith(u'/')) {
        return QString();
    }
    // The folder usually does not exist yet: its file system is the one of its nearest parent.
    QString existing = QDir::cleanPath(typedFolder);
    // For example, "/home/a/new/sub" climbs to "/home/a" if that is the first folder that exists.
    // The loop stops at "/" at the latest.
    while (!QFileInfo(existing).isDir() && existing != u"/") {
        existing = QFileInfo(existing).path();
    }
    const QStorageInfo storage(existing);
    return storage.isValid() && storage.isReady() ? FreeSpaceText(storage.bytesAvailable()) : QString();
}

QStringList MenuFolders(const QString& applicationsFolder) {
    // Only sub-folders are listed, without "." and "..". A folder that does not exist gives an
    // empty list.
    return QDir(applicationsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString MenuFolderChoice(const QString& listedFolder) {
    return listedFolder + u'/' + QLatin1String(InstallNames::Product);
}

} // namespace WizardLogic
