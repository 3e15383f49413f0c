// The payload that the packer appends to the installer's own file and the installer reads back:
//
//   [entry bytes, one after another][index (JSON, UTF-8)][trailer]
//   trailer = magic "LMTRPAY1" (8 bytes), index size (8 bytes, little-endian), checksum of the index
//
// The index names each entry (a relative path inside the installation folder, '/'-separated), its
// offset from the first entry byte, its size, its checksum and whether it is a program; it also lists
// the shared libraries the program needs with the Debian package that ships each one.
// Plain values and functions, safe on any thread.
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

struct TPayloadEntry {
    QString Name;
    qint64 Offset = 0;
    qint64 Size = 0;
    QByteArray Checksum; // raw 32 bytes (see PayloadFormat::Checksum)
    bool Executable = false;
};

struct TRequiredLibrary {
    QString Soname;
    QString Package;
};

struct TPayloadIndex {
    QList<TPayloadEntry> Entries; // in copy order
    QList<TRequiredLibrary> Libraries;

    qint64
    DataSize() const; // the bytes of every entry together; -1 when a size is negative or the sum overflows
};

namespace PayloadFormat {
inline constexpr char Magic[] = "LMTRPAY1";
inline constexpr int MagicSize = 8;
inline constexpr int ChecksumSize = 32;
inline constexpr int TrailerSize = MagicSize + 8 + ChecksumSize;

// The 32-byte BLAKE2b checksum of `bytes`: it finds damaged and truncated files several times
// faster than SHA-256 would.
QByteArray Checksum(const QByteArray& bytes);

// A relative path that stays inside the folder it is joined to: not empty, not absolute, no
// empty, "." or ".." parts, no backslashes or control characters.
bool IsSafeEntryName(const QString& name);

QByteArray EncodeIndex(const TPayloadIndex& index);
// nullopt with `error` set when the text is not a well-formed index, an entry name is unsafe or
// the entries do not lie one after another from offset 0.
std::optional<TPayloadIndex> DecodeIndex(const QByteArray& text, QString& error);

QByteArray EncodeTrailer(const QByteArray& encodedIndex);
} // namespace PayloadFormat
