#include "FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PayloadFormat.h"

namespace FileWriting {

bool ResolvesInside(const QString& root, const QString& path) {
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A parent that is gone (or not made yet) is judged by its nearest existing ancestor.
    QString parent = QFileInfo(path).path();
    while (!QFileInfo::exists(parent) && parent != QFileInfo(parent).path()) {
        parent = QFileInfo(parent).path();
    }
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalParent.isEmpty()) {
        return false;
    }
    return canonicalParent == canonicalRoot ||
           canonicalParent.startsWith(canonicalRoot == u"/" ? canonicalRoot : canonicalRoot + u'/');
}

bool MakeFolderInside(const QString& folder, const QString& relative) {
    const QString path = QDir(folder).filePath(relative);
    // Judged before anything is made, so a planted link cannot get folders made elsewhere.
    if (!PayloadFormat::IsSafeEntryName(relative) || !ResolvesInside(folder, path)) {
        return false;
    }
    const QFileInfo existing(path);
    if (existing.exists() && !ResolvesInside(folder, existing.canonicalFilePath() + QStringLiteral("/x"))) {
        return false;
    }
    return QDir().mkpath(path);
}

bool WriteInside(const QString& folder, const QString& name, const QByteArray& bytes, bool executable) {
    if (!PayloadFormat::IsSafeEntryName(name)) {
        return false;
    }
    const QString target = QDir(folder).filePath(name);
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash > 0 && !MakeFolderInside(folder, name.left(slash))) {
        return false;
    }
    if (QFileInfo(target).isSymLink() && !QFile::remove(target)) {
        return false;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        return false;
    }
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions runnable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return file.setPermissions(executable ? readable | runnable : readable);
}

} // namespace FileWriting
