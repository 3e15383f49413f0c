#include "settings/ProfileStorage.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

class TFileStorage : public TProfileStorage {
public:
    TLoad Load(const QString& path, QByteArray& bytes) const override {
        QFile file(path);
        if (!file.exists()) {
            return TLoad::Missing;
        }
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestProfileBytes) {
            return TLoad::Unreadable;
        }
        // One byte more than allowed shows a file that grew since its size was asked.
        QByteArray contents = file.read(kLargestProfileBytes + 1);
        if (file.error() != QFileDevice::NoError || contents.size() > kLargestProfileBytes) {
            return TLoad::Unreadable;
        }
        bytes = std::move(contents);
        return TLoad::Loaded;
    }

    bool Save(const QString& path, const QByteArray& bytes) const override {
        const QFileInfo info(path);
        // The new contents go to a new file that then replaces this one, which a read-only file
        // in a writable folder would not stop.
        if (info.exists() && !info.isWritable()) {
            return false;
        }
        QSaveFile file(path);
        file.setDirectWriteFallback(true); // a writable file in a folder we may not create files in
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    std::optional<TProfileStamp> Stamp(const QString& path) const override {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
            return std::nullopt;
        }
        TProfileStamp stamp;
        stamp.size = status.st_size;
        stamp.modifiedNs = Nanoseconds(status.st_mtim);
        stamp.changedNs = Nanoseconds(status.st_ctim);
        stamp.inode = status.st_ino;
        stamp.device = status.st_dev;
        return stamp;
    }

private:
    static int64_t Nanoseconds(const timespec& time) {
        return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }
};

} // namespace

const TProfileStorage& FileStorage() {
    static const TFileStorage storage;
    return storage;
}
