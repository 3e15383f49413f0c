#include "platform/UserFolders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool IsWritableFolder(const QString& folder) {
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool IsSharedProgramFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return false;
    }
    // Root may write anywhere, yet must not rewrite the files of a package or of another user's
    // copy: a folder under /opt, or one the running user does not own, is shared like one the
    // user cannot write.
    const QString path = info.canonicalFilePath() + QLatin1Char('/');
    return !IsWritableFolder(folder) || info.ownerId() != geteuid() ||
           path.startsWith(QLatin1String("/opt/"));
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
