/*
 * Performs the file operations of an update without following symbolic links: lstat, O_NOFOLLOW
 * and FTW_PHYS keep every step on the entry itself. Paths become local bytes through
 * QFile::encodeName. MakeFolderInside builds a folder step by step under the resolved root and
 * then requires realpath to give the same text. FreeOfLinks checks an existing path and creates
 * nothing, CreateNew and WriteNew only make files that did not exist, ReadRegular reads bounded
 * regular files, and RemoveTree deletes contents before their folder.
 */
#include "settings/UpdateSafeFiles.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QStringList>

namespace UpdateSafeFiles {
namespace {
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

bool Lstat(const QString& path, struct stat& info) {
    return ::lstat(Native(path).constData(), &info) == 0;
}

QString WithSlash(QString folder) {
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

// A missing entry counts as removed. Any other failure returns -1, which stops the nftw walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path) == 0 || errno == ENOENT ? 0 : -1;
}
} // namespace

QString Resolved(const QString& folder) {
    char resolved[PATH_MAX];
    // realpath fails for a missing path, so the result is empty.
    if (::realpath(Native(folder).constData(), resolved) == nullptr) {
        return QString();
    }
    return WithSlash(QFile::decodeName(resolved));
}

// The root itself is not lstat-checked. For root "/opt/p" and relative "Data/a.so", "/opt/p/Data"
// must be a real folder and "/opt/p/Data/a.so" a regular file. Since lstat does not follow links,
// a link fails both tests.
bool FreeOfLinks(const QString& root, const QString& relative) {
    const QStringList steps = relative.split(u'/');
    QString path = WithSlash(root);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        path += steps[i];
        struct stat info {};
        if (!Lstat(path, info)) {
            // Nothing exists past a missing step, so the steps after it are not checked.
            return errno == ENOENT; // what does not exist yet cannot be a link
        }
        const bool last = i + 1 == steps.size();
        if (last ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode)) {
            return false;
        }
        path += u'/';
    }
    return true;
}

QString MakeFolderInside(const QString& root, const QString& relativeFolder) {
    const QString resolvedRoot = Resolved(root);
    if (resolvedRoot.isEmpty()) {
        return QString();
    }
    QString path = resolvedRoot;
    // Steps are appended to the resolved root, and empty steps are skipped, so an empty
    // relativeFolder returns the resolved root itself.
    for (const QString& step : relativeFolder.split(u'/', Qt::SkipEmptyParts)) {
        path += step;
        struct stat info {};
        if (!Lstat(path, info)) {
            if (errno != ENOENT || ::mkdir(Native(path).constData(), 0755) != 0) {
                return QString();
            }
        } else if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR; // a file or a link where a folder belongs
            return QString();
        }
        path += u'/';
    }
    // realpath of the finished path must equal the text built. This also catches any step that
    // turned into a link after it was checked.
    if (Resolved(path) != path) {
        errno = ENOTDIR;
        return QString();
    }
    return path;
}

int CreateNew(const QString& path, mode_t mode) {
    // O_EXCL with O_CREAT fails whenever anything is at path, a dangling link included. O_CLOEXEC
    // keeps the descriptor from child processes.
    return ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool WriteNew(const QString& path, const QByteArray& data, mode_t mode) {
    const int descriptor = CreateNew(path, mode);
    if (descriptor < 0) {
        return false;
    }
    QFile file;
    bool written = file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                   file.write(data) == data.size() && file.flush();
    // fchmod sets the exact mode, which open applied only minus the umask, and fsync makes the
    // bytes durable before true is returned.
    written = written && ::fchmod(descriptor, mode) == 0 && ::fsync(descriptor) == 0;
    // The QFile owns the descriptor (AutoCloseHandle), so closing it releases the descriptor, and
    // a partly written file is then unlinked.
    file.close();
    if (!written) {
        ::unlink(Native(path).constData());
    }
    return written;
}

std::optional<QByteArray> ReadRegular(const QString& path, qint64 limit) {
    // O_NONBLOCK keeps open from waiting on a FIFO, which the fstat test then refuses.
    const int descriptor = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    QFile file;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // Reading one byte past the limit catches a file that grew after fstat, and the size must
    // still equal fstat's.
    const QByteArray data = file.read(limit + 1);
    if (data.size() > limit || data.size() != info.st_size) {
        return std::nullopt;
    }
    return data;
}

bool RemoveTree(const QString& path) {
    struct stat info {};
    if (!Lstat(path, info)) {
        return errno == ENOENT;
    }
    // Resolved and MakeFolderInside return paths ending in '/', and that slash is cut off before
    // unlink or nftw.
    const QByteArray native = Native(path.endsWith(u'/') ? path.chopped(1) : path);
    if (!S_ISDIR(info.st_mode)) {
        return ::unlink(native.constData()) == 0;
    }
    // FTW_DEPTH visits contents before their folder, so each folder is empty when it is removed.
    // FTW_PHYS reports links without following them, and 16 caps the descriptors nftw keeps open.
    return ::nftw(native.constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}
} // namespace UpdateSafeFiles
