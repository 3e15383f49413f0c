/*
 * Maps the setup file read-only and reads its file index from the end: a trailer holding a magic
 * prefix, the index size and the index checksum. Open checks the trailer, the index checksum, the
 * data size and every entry's checksum before it returns, and sets dataStart_ so that Read can
 * turn entry offsets into slices of the mapping. Slices refer to the mapped bytes through
 * fromRawData, and the payload shares ownership of the QFile that holds the mapping.
 */
#include "Payload.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <QFile>
#include <QtEndian>
#include <QtNumeric>

namespace {

bool Matches(const QByteArray& bytes, const QByteArray& checksum) {
    return PayloadFormat::Checksum(bytes) == checksum;
}

} // namespace

// The file is mapped once: checking and copying read straight from the mapping, with no copy
// of their own.
std::optional<QByteArray> TPayload::Slice(qint64 offset, qint64 size) const {
    // Negative values and ranges past the end are refused; comparing size with size_ - offset
    // avoids the overflow that offset + size could cause. With size_ 100 and offset 90, a size of
    // 20 is refused because 20 > 10.
    if (offset < 0 || size < 0 || offset > size_ || size > size_ - offset) {
        return std::nullopt;
    }
    return QByteArray::fromRawData(reinterpret_cast<const char*>(map_) + offset, size);
}

std::optional<TPayload> TPayload::Open(const QString& installerFile, QString& error) {
    auto file = std::make_shared<QFile>(installerFile);
    if (!file->open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the setup file cannot be read (%1)").arg(file->errorString());
        return std::nullopt;
    }
    const qint64 fileSize = file->size();
    // An empty file is never mapped, so it fails here as unreadable.
    const uchar* map = fileSize > 0 ? file->map(0, fileSize) : nullptr;
    if (map == nullptr) {
        error = QStringLiteral("the setup file cannot be read (%1)").arg(file->errorString());
        return std::nullopt;
    }
    TPayload payload(std::move(file), map, fileSize);
    // A file shorter than the trailer gives a negative offset, which Slice refuses.
    const auto trailer = payload.Slice(fileSize - PayloadFormat::TrailerSize, PayloadFormat::TrailerSize);
    if (!trailer || !trailer->startsWith(QByteArray(PayloadFormat::Magic, PayloadFormat::MagicSize))) {
        error = QStringLiteral("the setup file is incomplete: its file index is missing");
        return std::nullopt;
    }
    // Every size read from the file is checked against the file before any arithmetic uses it.
    const quint64 indexSize = qFromLittleEndian<quint64>(trailer->constData() + PayloadFormat::MagicSize);
    const qint64 beforeTrailer = fileSize - PayloadFormat::TrailerSize;
    // The unsigned size is compared before it is converted, so a huge value cannot wrap into a
    // negative qint64.
    if (indexSize > quint64(beforeTrailer)) {
        error = QStringLiteral("the setup file is incomplete: it is shorter than its file index");
        return std::nullopt;
    }
    const qint64 indexStart = beforeTrailer - qint64(indexSize);
    const auto indexText = payload.Slice(indexStart, qint64(indexSize));
    if (!indexText || !Matches(*indexText, trailer->right(PayloadFormat::ChecksumSize))) {
        error = QStringLiteral("the setup file is damaged: its file index does not match its checksum");
        return std::nullopt;
    }
    auto index = PayloadFormat::DecodeIndex(*indexText, error);
    if (!index) {
        error = QStringLiteral("the setup file is damaged: %1").arg(error);
        return std::nullopt;
    }
    const qint64 dataSize = index->DataSize();
    // The file data lies directly before the index, so it cannot be larger than everything before
    // indexStart.
    if (dataSize < 0 || dataSize > indexStart) {
        error = QStringLiteral("the setup file is incomplete: it is shorter than its files");
        return std::nullopt;
    }
    payload.dataStart_ = indexStart - dataSize;
    payload.index_ = std::move(*index);
    // Every entry is verified before the payload is returned, so a damaged file is refused before
    // anything is installed.
    for (const TPayloadEntry& entry : payload.index_.Entries) {
        const auto bytes = payload.Read(entry);
        if (!bytes || !Matches(*bytes, entry.Checksum)) {
            error = QStringLiteral("the setup file is damaged: \"%1\" does not match its checksum")
                        .arg(entry.Name);
            return std::nullopt;
        }
    }
    return payload;
}

// Checking is most of an installation's time, so every processor takes a share of the entries.
const TPayloadEntry* TPayload::FirstDamagedEntry() const {
    const qsizetype count = index_.Entries.size();
    std::vector<char> damaged(count, 0);
    // Each worker takes every workers-th entry, starting at its own index; with 4 workers and 10
    // entries, worker 1 checks entries 1, 5 and 9. Each worker writes only its own slots of
    // damaged, so no locking is needed.
    const auto check = [&](qsizetype first, qsizetype step) {
        for (qsizetype i = first; i < count; i += step) {
            const auto bytes = Read(index_.Entries[i]);
            damaged[i] = !bytes || !Matches(*bytes, index_.Entries[i].Checksum);
        }
    };
    // hardware_concurrency may return 0, and max keeps at least one worker, which is this thread.
    const qsizetype workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (qsizetype worker = 1; worker < workers; ++worker) {
        helpers.emplace_back(check, worker, workers);
    }
    check(0, workers);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // The damaged entry with the lowest index is returned, the same one a check in order would
    // find first.
    const auto first = std::find(damaged.begin(), damaged.end(), 1);
    return first == damaged.end() ? nullptr : &index_.Entries[first - damaged.begin()];
}

// A linear search, in which the first entry with that name wins.
const TPayloadEntry* TPayload::Find(const QString& name) const {
    for (const TPayloadEntry& entry : index_.Entries) {
        if (entry.Name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<QByteArray> TPayload::Read(const TPayloadEntry& entry) const {
    qint64 offset = 0;
    // Negative offsets, and offsets whose sum with dataStart_ would overflow, are refused before
    // Slice checks the range.
    if (entry.Offset < 0 || qAddOverflow(dataStart_, entry.Offset, &offset)) {
        return std::nullopt;
    }
    return Slice(offset, entry.Size);
}
