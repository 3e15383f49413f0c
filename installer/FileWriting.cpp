/*
 * Writes installer files so that the target is swapped in one rename and nothing lands outside the
 * installation folder. ReplaceFile writes the bytes into a hidden, exclusively created file beside
 * the target, sets its mode, optionally syncs it, then renames it over the target. On any failure
 * the temporary file is removed and the message goes to the optional error string. WriteInside is
 * the entry for payload entries: it checks the name, makes the parent folders through
 * MakeFolderInside, then calls ReplaceFile without syncing. MakeFolderInside and ResolvesInside
 * compare canonical paths so that a link in the path cannot lead out of the folder.
 */
#include "FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "PayloadFormat.h"

namespace FileWriting {

namespace {

QString Failure(const QString& action, const QString& path, int code) {
    return QStringLiteral("Cannot %1 %2: %3").arg(action, path, QString::fromLocal8Bit(std::strerror(code)));
}

bool Fail(QString* error, const QString& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool WriteAll(int descriptor, const QByteArray& bytes) {
    const char* next = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // Each call asks for at most 1 GiB. A call interrupted by a signal is retried. A zero-byte
        // write is reported as EIO so that the loop cannot spin and the caller's errno means
        // something.
        const ssize_t written = ::write(descriptor, next, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// A fresh hidden name beside `path`, created exclusively so that nothing planted there is followed.
int CreateBeside(const QByteArray& path, QByteArray& temporary) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? path.left(slash + 1) : QByteArray();
    // Short enough for any file system's name limit, with room for the suffix.
    const QByteArray name = path.mid(slash + 1).left(200);
    // For example "/opt/app/bin/tool" gives "/opt/app/bin/.tool.XXXXXX", whose six X's mkostemp
    // replaces. Being in the same folder keeps the later rename on one file system.
    temporary = folder + '.' + name + ".XXXXXX";
    return ::mkostemp(temporary.data(), O_CLOEXEC);
}

} // namespace

bool ReplaceFile(const QString& path, const QByteArray& bytes, mode_t mode, bool syncToDisk, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int descriptor = CreateBeside(target, temporary);
    if (descriptor < 0) {
        return Fail(error, Failure(QStringLiteral("create a file beside"), path, errno));
    }
    bool written = WriteAll(descriptor, bytes) && ::fchmod(descriptor, mode) == 0 &&
                   (!syncToDisk || ::fsync(descriptor) == 0);
    // Taken before close can overwrite errno. When everything succeeded this value is stale, and
    // it is replaced below if close or rename fails.
    int code = errno;
    // Some file systems (network ones, quotas) report a failed write only when the file is closed.
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && std::rename(temporary.constData(), target.constData()) == 0) {
        return true;
    }
    // If writing had already failed, the first error is kept; otherwise the rename's errno is
    // reported.
    if (written) {
        code = errno;
    }
    ::unlink(temporary.constData());
    return Fail(error, Failure(QStringLiteral("write"), path, code));
}

bool ResolvesInside(const QString& root, const QString& path) {
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A parent that is gone (or not made yet) is judged by its nearest existing ancestor.
    QString parent = QFileInfo(path).path();
    // Stops at the root, whose path() is itself. For "/opt/app/new/sub/file" with only "/opt/app"
    // existing, the loop climbs to "/opt/app".
    while (!QFileInfo::exists(parent) && parent != QFileInfo(parent).path()) {
        parent = QFileInfo(parent).path();
    }
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalParent.isEmpty()) {
        return false;
    }
    // The added slash keeps a root "/opt/app" from accepting "/opt/app2". A root of "/" already
    // ends in one.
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
    // Appending "/x" makes ResolvesInside judge the existing folder's own canonical path, so an
    // existing link pointing elsewhere is refused.
    if (existing.exists() && !ResolvesInside(folder, existing.canonicalFilePath() + QStringLiteral("/x"))) {
        return false;
    }
    return QDir().mkpath(path);
}

bool WriteInside(const QString& folder, const QString& name, const QByteArray& bytes, bool executable,
                 QString* error) {
    const QString target = QDir(folder).filePath(name);
    if (!PayloadFormat::IsSafeEntryName(name)) {
        return Fail(error, QStringLiteral("Refused to write %1: the name leaves the folder").arg(target));
    }
    const qsizetype slash = name.lastIndexOf(u'/');
    // Only a name with a folder part needs folders made. A name such as "file" skips this.
    if (slash > 0 && !MakeFolderInside(folder, name.left(slash))) {
        return Fail(
            error, QStringLiteral("Cannot make the folder of %1 inside the installation folder").arg(target));
    }
    return ReplaceFile(target, bytes, executable ? 0755 : 0644, false, error);
}

} // namespace FileWriting
