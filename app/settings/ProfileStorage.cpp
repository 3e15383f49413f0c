#include "settings/ProfileStorage.h"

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
        if (!file.open(QIODevice::ReadOnly)) {
            return TLoad::Unreadable;
        }
        QByteArray contents = file.readAll();
        if (file.error() != QFileDevice::NoError) {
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
};

} // namespace

const TProfileStorage& FileStorage() {
    static const TFileStorage storage;
    return storage;
}
