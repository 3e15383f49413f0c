// The payload carried at the end of an installer file, opened and checked in full before anything
// is written: the trailer, the index, every entry name and every entry's checksum. Main thread only.
#pragma once

#include <optional>

#include <QByteArray>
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
    // The bytes of one entry, read afresh from the file; nullopt when it cannot be read or no
    // longer matches its checksum.
    std::optional<QByteArray> Read(const TPayloadEntry& entry) const;

private:
    TPayload(QString file, qint64 dataStart, TPayloadIndex index)
        : file_(std::move(file)), dataStart_(dataStart), index_(std::move(index)) {}

    QString file_;
    qint64 dataStart_;
    TPayloadIndex index_;
};
