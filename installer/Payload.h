// The payload carried at the end of an installer file, opened and checked in full before anything
// is written: the trailer, the index, every entry name and every entry's checksum. Main thread only
// (Open checks the entries on helper threads it joins before returning).
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "PayloadFormat.h"

class TPayload {
public:
    // Opens the payload at the end of `installerFile` (the running installer is "/proc/self/exe").
    // nullopt with `error` saying what is wrong when the file is truncated, corrupted or carries
    // no payload.
    static std::optional<TPayload> Open(const QString& installerFile, QString& error);

    const TPayloadIndex& Index() const { return index_; }
    // The entry named `name`, or nullptr; the pointer stays valid as long as this object.
    const TPayloadEntry* Find(const QString& name) const;
    // The bytes of one entry (checked against its checksum when the payload was opened). They
    // share the file's mapping and stay valid as long as this object or a copy of it.
    std::optional<QByteArray> Read(const TPayloadEntry& entry) const;

private:
    TPayload(std::shared_ptr<QFile> file, const uchar* map, qint64 size)
        : file_(std::move(file)), map_(map), size_(size) {}
    std::optional<QByteArray> Slice(qint64 offset, qint64 size) const;
    // The first entry (in copy order) that cannot be read or does not match its checksum.
    const TPayloadEntry* FirstDamagedEntry() const;

    std::shared_ptr<QFile> file_; // keeps the mapping alive
    const uchar* map_;
    qint64 size_;
    qint64 dataStart_ = 0;
    TPayloadIndex index_;
};
