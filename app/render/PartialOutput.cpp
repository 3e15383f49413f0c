/*
 * Handles the hidden partial output with raw POSIX calls: CreatePartial makes a fresh file and
 * records its device and inode, the caller writes to it, and PublishPartial checks that identity
 * again before renaming it into place without overwriting. The recorded identity ties the two
 * calls together, so a file swapped in between is refused rather than published.
 */
#include "render/PartialOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString SystemError(int number = errno) {
    return QString::fromLocal8Bit(std::strerror(number));
}

// Renames without ever replacing what is at `to`. Some file systems (network ones) refuse the
// no-replace rename; a hard link fails on an existing name as well and does the same in two steps.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only the errors saying the no-replace flag is unsupported fall back to a link; any other
    // failure, EEXIST included, returns at once with errno intact.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    if (link(from.constData(), to.constData()) != 0) {
        return false;
    }
    // The link already holds the output name, so a failed unlink only leaves the partial name
    // behind and still counts as success.
    unlink(from.constData());
    return true;
}

} // namespace

std::optional<TFileIdentity> IdentityOf(const QString& path) {
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return TFileIdentity{status.st_dev, status.st_ino};
}

QString PartialName(const QString& output) {
    const QFileInfo info(output);
    // For example /v/clip.final.mp4 gives /v/.clip.final.partial.mp4, since completeBaseName stops
    // at the last dot.
    return info.dir().filePath(QStringLiteral(".%1.partial.%2").arg(info.completeBaseName(), info.suffix()));
}

std::optional<TFileIdentity> CreatePartial(const QString& partial, QString* error) {
    const QByteArray path = QFile::encodeName(partial);
    struct stat status = {};
    // lstat looks at the name itself, so a symbolic link is judged as a link, not as its target.
    if (lstat(path.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
            *error = QStringLiteral("%1 is in the way: it is %2, and is left alone")
                         .arg(partial, S_ISLNK(status.st_mode)   ? QStringLiteral("a symbolic link")
                                       : S_ISREG(status.st_mode) ? QStringLiteral("another user's file")
                                                                 : QStringLiteral("no regular file"));
            return std::nullopt;
        }
        // ENOENT means the name vanished after lstat, which is acceptable since a fresh file is
        // made next anyway.
        if (unlink(path.constData()) != 0 && errno != ENOENT) {
            *error = QStringLiteral("cannot remove the old %1: %2").arg(partial, SystemError());
            return std::nullopt;
        }
    }
    // Exclusive and without following a link: only a file made here and now is written to.
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QStringLiteral("cannot create %1: %2").arg(partial, SystemError());
        return std::nullopt;
    }
    // The identity comes from the open descriptor, so it is the file just created, not whatever
    // the name may lead to later.
    const bool known = fstat(fd, &status) == 0;
    close(fd);
    if (!known) {
        *error = QStringLiteral("cannot create %1: %2").arg(partial, SystemError());
        return std::nullopt;
    }
    return TFileIdentity{status.st_dev, status.st_ino};
}

bool PublishPartial(const QString& partial, const TFileIdentity& created, const QString& output,
                    QString* error) {
    const QByteArray from = QFile::encodeName(partial);
    struct stat status = {};
    if (lstat(from.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        TFileIdentity{status.st_dev, status.st_ino} != created) {
        *error =
            QStringLiteral("%1 was replaced while it was written; the output is not trusted").arg(partial);
        return false;
    }
    if (!RenameNoReplace(from, QFile::encodeName(output))) {
        // errno is saved before the message is built, because the QString calls may change it.
        const int failure = errno;
        *error =
            failure == EEXIST
                ? QStringLiteral("cannot rename %1 to %2: a file of that name appeared meanwhile")
                      .arg(partial, output)
                : QStringLiteral("cannot rename %1 to %2: %3").arg(partial, output, SystemError(failure));
        return false;
    }
    return true;
}
