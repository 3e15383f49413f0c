// Parsed profile files kept between accesses, so that reading one key after another parses a file
// once rather than once a key. A kept file is used again only while its stamp (size, times,
// inode) is unchanged; one whose change time is so recent that another write within the same
// clock tick would not show in the stamp is read again and compared byte for byte before its
// parse is used. So values read at the moment of use still see what another writer changed.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "settings/ProfileDocument.h"
#include "settings/ProfileStorage.h"

class TProfileCache {
public:
    // `nowNs` gives the wall-clock time in nanoseconds since the epoch (tests move it).
    explicit TProfileCache(std::function<int64_t()> nowNs = {});

    struct TRead {
        TProfileStorage::TLoad load = TProfileStorage::TLoad::Missing;
        std::shared_ptr<const TProfileDocument> document; // empty unless Loaded
    };

    // The file as stored now, parsed again only when it changed since it was last read or
    // written through this cache.
    TRead Read(const QString& path, const TProfileStorage& storage);
    // Keeps `bytes`, just saved to `path`.
    void Keep(const QString& path, const TProfileStorage& storage, QByteArray bytes);

private:
    struct TEntry {
        const TProfileStorage* storage = nullptr;
        QString path;
        TProfileStamp stamp;
        bool recent = false; // changed too lately for the stamp to show a further change
        QByteArray bytes;
        std::shared_ptr<const TProfileDocument> document;
    };

    TEntry* Find(const QString& path, const TProfileStorage& storage);
    void Forget(const QString& path, const TProfileStorage& storage);
    void Store(TEntry entry);
    bool Recent(const TProfileStamp& stamp) const;

    std::function<int64_t()> nowNs_;
    std::vector<TEntry> entries_; // newest last
};

// The cache every profile file of the program shares; a static object.
TProfileCache& SharedProfileCache();
