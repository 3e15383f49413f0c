#include "Payload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

namespace {

std::optional<QByteArray> ReadAt(QFile& file, qint64 offset, qint64 size) {
    if (!file.seek(offset)) {
        return std::nullopt;
    }
    QByteArray bytes = file.read(size);
    if (bytes.size() != size) {
        return std::nullopt;
    }
    return bytes;
}

bool Matches(const QByteArray& bytes, const QByteArray& sha256) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == sha256;
}

} // namespace

std::optional<TPayload> TPayload::Open(const QString& installerFile, QString& error) {
    QFile file(installerFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the setup file cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const qint64 fileSize = file.size();
    const auto trailer = ReadAt(file, fileSize - PayloadFormat::TrailerSize, PayloadFormat::TrailerSize);
    if (fileSize < PayloadFormat::TrailerSize || !trailer ||
        !trailer->startsWith(QByteArray(PayloadFormat::Magic, PayloadFormat::MagicSize))) {
        error = QStringLiteral("the setup file is incomplete: its file index is missing");
        return std::nullopt;
    }
    const qint64 indexSize =
        qint64(qFromLittleEndian<quint64>(trailer->constData() + PayloadFormat::MagicSize));
    const qint64 indexStart = fileSize - PayloadFormat::TrailerSize - indexSize;
    const auto indexText =
        indexSize >= 0 && indexStart >= 0 ? ReadAt(file, indexStart, indexSize) : std::nullopt;
    if (!indexText || !Matches(*indexText, trailer->right(32))) {
        error = QStringLiteral("the setup file is damaged: its file index does not match its checksum");
        return std::nullopt;
    }
    auto index = PayloadFormat::DecodeIndex(*indexText, error);
    if (!index) {
        error = QStringLiteral("the setup file is damaged: %1").arg(error);
        return std::nullopt;
    }
    const qint64 dataStart = indexStart - index->DataSize();
    if (dataStart < 0) {
        error = QStringLiteral("the setup file is incomplete: it is shorter than its files");
        return std::nullopt;
    }
    TPayload payload(installerFile, dataStart, std::move(*index));
    for (const TPayloadEntry& entry : payload.index_.Entries) {
        const auto bytes = ReadAt(file, dataStart + entry.Offset, entry.Size);
        if (!bytes || !Matches(*bytes, entry.Sha256)) {
            error = QStringLiteral("the setup file is damaged: \"%1\" does not match its checksum")
                        .arg(entry.Name);
            return std::nullopt;
        }
    }
    return payload;
}

const TPayloadEntry* TPayload::Find(const QString& name) const {
    for (const TPayloadEntry& entry : index_.Entries) {
        if (entry.Name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<QByteArray> TPayload::Read(const TPayloadEntry& entry) const {
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    auto bytes = ReadAt(file, dataStart_ + entry.Offset, entry.Size);
    if (!bytes || !Matches(*bytes, entry.Sha256)) {
        return std::nullopt;
    }
    return bytes;
}
