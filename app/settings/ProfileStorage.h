// Where a profile file's bytes come from and go to. The program uses the file system; tests hand
// a profile file a storage that refuses a read or a write, whoever runs them (root may read and
// write files whatever their permissions say). Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

class TProfileStorage {
public:
    enum class TLoad { Loaded, Missing, Unreadable };

    virtual ~TProfileStorage() = default;
    // The whole file into `bytes` (left alone unless Loaded).
    virtual TLoad Load(const QString& path, QByteArray& bytes) const = 0;
    // Replaces the file's contents, creating it if need be. False when refused; the file is then
    // as it was.
    virtual bool Save(const QString& path, const QByteArray& bytes) const = 0;
};

// The file system; a static object.
const TProfileStorage& FileStorage();
