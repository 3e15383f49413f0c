#include "platform/UserFolders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool IsWritableFolder(const QString& folder) {
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool IsSharedProgramFolder(const QString& folder) {
    return QFileInfo(folder).isDir() && !IsWritableFolder(folder);
}

QString UserSettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Norvane Lumetra/");
}

QString UserOutputFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location) + QStringLiteral("/Lumetra/");
    QDir().mkpath(folder);
    return folder;
}
