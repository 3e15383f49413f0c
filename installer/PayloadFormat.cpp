/*
 * Implements the payload format's pieces: entry checksums through libsodium's generic hash, the
 * entry-name check, JSON encoding and decoding of the index, and the trailer that ends the
 * payload. DecodeIndex is where index text read from a file becomes entries. Every name must pass
 * IsSafeEntryName, and offsets must chain from zero with no gaps or overlaps, so a decoded index
 * describes one contiguous run of bytes. EncodeIndex and EncodeTrailer are the writing side. The
 * trailer's checksum is taken over the exact encoded index bytes, so it covers the index as stored
 * rather than a re-encoding of it.
 */
#include "PayloadFormat.h"

#include <sodium.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QtNumeric>

// Sums the sizes with overflow detection, and a negative size also gives -1, so any negative
// result means an unusable index. Sizes 10 and 20 give 30, a size of INT64_MAX followed by 1 gives
// -1, and no entries give 0.
qint64 TPayloadIndex::DataSize() const {
    qint64 total = 0;
    for (const TPayloadEntry& entry : Entries) {
        if (entry.Size < 0 || qAddOverflow(total, entry.Size, &total)) {
            return -1;
        }
    }
    return total;
}

namespace PayloadFormat {

QByteArray Checksum(const QByteArray& bytes) {
    // libsodium must be initialised before its hash is used; the function-local static runs
    // sodium_init once, even with calls from several threads.
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
    QByteArray checksum(ChecksumSize, Qt::Uninitialized);
    // A null key of length 0 makes this an unkeyed BLAKE2b hash with a 32-byte output, so equal
    // bytes always give equal checksums.
    crypto_generichash(reinterpret_cast<unsigned char*>(checksum.data()), ChecksumSize,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), nullptr, 0);
    return checksum;
}

// Checks the whole name first (empty, leading '/', any backslash), then every character, then each
// '/'-separated part. "bin/app" passes, "bin//app" and "bin/" fail on an empty part, and "a/../b"
// fails on "..".
bool IsSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) {
        return false;
    }
    for (const QChar c : name) {
        // Rejects NUL, newline and every other C0 control character, as well as DEL.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..") {
            return false;
        }
    }
    return true;
}

QByteArray EncodeIndex(const TPayloadIndex& index) {
    QJsonArray entries;
    for (const TPayloadEntry& entry : index.Entries) {
        // The checksum goes in as hex text because JSON cannot hold raw bytes; DecodeIndex turns
        // it back with fromHex.
        entries.append(QJsonObject{{"name", entry.Name},
                                   {"offset", entry.Offset},
                                   {"size", entry.Size},
                                   {"checksum", QString::fromLatin1(entry.Checksum.toHex())},
                                   {"executable", entry.Executable}});
    }
    QJsonArray libraries;
    for (const TRequiredLibrary& library : index.Libraries) {
        libraries.append(QJsonObject{{"soname", library.Soname}, {"package", library.Package}});
    }
    return QJsonDocument(QJsonObject{{"entries", entries}, {"libraries", libraries}})
        .toJson(QJsonDocument::Compact);
}

std::optional<TPayloadIndex> DecodeIndex(const QByteArray& text, QString& error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Fails on a parse error or a top-level array or scalar. Missing "entries" or "libraries" keys
    // read as empty arrays, so "{}" decodes to an empty index.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("the file index cannot be read");
        return std::nullopt;
    }
    TPayloadIndex index;
    // Holds the running end of the entries seen so far, and each entry's offset must equal it.
    // With sizes 5 and 7, the first offset must be 0, then 5, and expectedOffset ends at 12; a gap
    // or overlap stops decoding.
    qint64 expectedOffset = 0;
    for (const QJsonValue& value : document.object().value("entries").toArray()) {
        const QJsonObject object = value.toObject();
        TPayloadEntry entry;
        entry.Name = object.value("name").toString();
        // Missing or non-integer values become -1, which the consistency check below rejects.
        entry.Offset = object.value("offset").toInteger(-1);
        entry.Size = object.value("size").toInteger(-1);
        // A missing checksum decodes to an empty array and fails the ChecksumSize test below.
        entry.Checksum = QByteArray::fromHex(object.value("checksum").toString().toLatin1());
        entry.Executable = object.value("executable").toBool();
        if (!IsSafeEntryName(entry.Name)) {
            error = QStringLiteral("the file index names an unsafe path \"%1\"").arg(entry.Name);
            return std::nullopt;
        }
        // Sizes come from the file: checked before they are added, so no crafted size can overflow.
        if (entry.Offset != expectedOffset || entry.Size < 0 || entry.Checksum.size() != ChecksumSize ||
            qAddOverflow(expectedOffset, entry.Size, &expectedOffset)) {
            error = QStringLiteral("the file index is inconsistent at \"%1\"").arg(entry.Name);
            return std::nullopt;
        }
        index.Entries.append(entry);
    }
    for (const QJsonValue& value : document.object().value("libraries").toArray()) {
        const QJsonObject object = value.toObject();
        // Library entries are taken without checks; missing fields become empty strings.
        index.Libraries.append({object.value("soname").toString(), object.value("package").toString()});
    }
    return index;
}

QByteArray EncodeTrailer(const QByteArray& encodedIndex) {
    // Only the 8 magic characters are taken, not the terminator. Then come the 8-byte length and
    // the 32-byte checksum, 48 bytes in all, as in TrailerSize.
    QByteArray trailer(Magic, MagicSize);
    char size[8];
    qToLittleEndian<quint64>(quint64(encodedIndex.size()), size);
    trailer.append(size, 8);
    trailer.append(Checksum(encodedIndex));
    return trailer;
}

} // namespace PayloadFormat
