// Where a profile file's bytes come from and go to. The program uses the file system; tests hand
// a profile file a storage that refuses a read or a write, whoever runs them (root may read and
// write files whatever their permissions say). Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

// What tells one version of a stored file from another without reading it: a write changes its
// size, its change time (which no program can set back) or, replaced by a new file, its inode.
struct TProfileStamp {
    int64_t size = 0;
    int64_t modifiedNs = 0; // since the epoch
    int64_t changedNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;

    bool operator==(const TProfileStamp&) const = default;
};

// A settings file is a few hundred bytes; one above this size is taken as damaged.
inline constexpr int64_t kLargestProfileBytes = 1 << 20;

class TProfileStorage {
public:
    enum class TLoad { Loaded, Missing, Unreadable };

    virtual ~TProfileStorage() = default;
    // The whole file into `bytes` (left alone unless Loaded). A file larger than
    // kLargestProfileBytes is Unreadable.
    virtual TLoad Load(const QString& path, QByteArray& bytes) const = 0;
    // Replaces the file's contents, creating it if need be. False when refused; the file is then
    // as it was.
    virtual bool Save(const QString& path, const QByteArray& bytes) const = 0;
    // The stamp of the file as it is now; none when it is missing or the storage cannot tell, and
    // then nothing read from it is kept.
    virtual std::optional<TProfileStamp> Stamp(const QString&) const { return std::nullopt; }
};

// The file system; a static object.
const TProfileStorage& FileStorage();
