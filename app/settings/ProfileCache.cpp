#include "settings/ProfileCache.h"

#include <algorithm>

#include <QDateTime>

namespace {

// A program reads a file or two; tests many.
constexpr size_t kKeptFiles = 8;
// Longer than the coarsest file time stamps of the usual file systems (FAT: 2 s).
constexpr int64_t kRecentNs = 3'000'000'000;

int64_t SystemNowNs() {
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

} // namespace

TProfileCache::TProfileCache(std::function<int64_t()> nowNs)
    : nowNs_(nowNs ? std::move(nowNs) : SystemNowNs) {}

bool TProfileCache::Recent(const TProfileStamp& stamp) const {
    const int64_t newest = std::max(stamp.modifiedNs, stamp.changedNs);
    return nowNs_() - newest < kRecentNs; // a time in the future counts as recent too
}

TProfileCache::TEntry* TProfileCache::Find(const QString& path, const TProfileStorage& storage) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& entry) {
        return entry.storage == &storage && entry.path == path;
    });
    return found == entries_.end() ? nullptr : &*found;
}

void TProfileCache::Forget(const QString& path, const TProfileStorage& storage) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [&](const TEntry& kept) { return kept.storage == &storage && kept.path == path; }),
        entries_.end());
}

void TProfileCache::Store(TEntry entry) {
    Forget(entry.path, *entry.storage);
    if (entries_.size() >= kKeptFiles) {
        entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(entry));
}

TProfileCache::TRead TProfileCache::Read(const QString& path, const TProfileStorage& storage) {
    // The stamp is taken before the bytes: a write in between makes the kept stamp stale, so the
    // next read loads the file again, never the other way round.
    const std::optional<TProfileStamp> stamp = storage.Stamp(path);
    TEntry* kept = Find(path, storage);
    if (stamp && kept != nullptr && kept->stamp == *stamp && !kept->recent) {
        return {TProfileStorage::TLoad::Loaded, kept->document};
    }
    QByteArray bytes;
    const TProfileStorage::TLoad load = storage.Load(path, bytes);
    if (load != TProfileStorage::TLoad::Loaded) {
        Forget(path, storage);
        return {load, {}};
    }
    std::shared_ptr<const TProfileDocument> document =
        kept != nullptr && kept->bytes == bytes
            ? kept->document
            : std::make_shared<TProfileDocument>(TProfileDocument::FromBytes(bytes));
    if (stamp) {
        Store({&storage, path, *stamp, Recent(*stamp), std::move(bytes), document});
    }
    return {load, document};
}

void TProfileCache::Keep(const QString& path, const TProfileStorage& storage, QByteArray bytes) {
    const std::optional<TProfileStamp> stamp = storage.Stamp(path);
    if (!stamp) {
        return;
    }
    // Parsed from the bytes, so that the kept file reads as the stored one (lines of a damaged
    // file may read differently once written). Stamped after the save, so it is always recent:
    // another writer between the save and the stamp shows in the bytes at the next read.
    auto document = std::make_shared<TProfileDocument>(TProfileDocument::FromBytes(bytes));
    Store({&storage, path, *stamp, Recent(*stamp), std::move(bytes), std::move(document)});
}

TProfileCache& SharedProfileCache() {
    static TProfileCache cache;
    return cache;
}
