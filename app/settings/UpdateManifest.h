// The signed manifest of an update: the product and version it installs and, for every file, its
// place in the program folder, its size, its BLAKE2b-256 digest and whether it is a program. The
// maker signs the manifest's exact bytes with Ed25519 (a detached 64-byte signature beside it), so
// the unsigned update file can announce an update but cannot choose what lands where. The program
// checks it before downloading anything; the updater checks it again before installing.
// Plain functions and values, any thread.
#pragma once

#include <sodium.h>

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

// A version text read as a decimal number ("3.10" equals "3.1"); text that is not a number is 0.
double DecimalVersion(const QString& text);

struct TManifestFile {
    QString Path;      // relative to the program folder, '/' between folders
    qint64 Size = 0;   // bytes
    QByteArray Digest; // BLAKE2b-256 of the bytes (32 bytes)
    bool Executable = false;
};

struct TUpdateManifest {
    QString Product;
    QString Version;
    QList<TManifestFile> Files;

    // The entry for `path`, or null.
    const TManifestFile* Find(const QString& path) const;
};

enum class TManifestVerdict {
    Valid,
    BadSignature, // not signed by the trusted key (or no key, or no signature)
    Malformed,    // signed, but not a manifest this program can read
    OtherProduct, // signed for another product
    OtherVersion, // not the version the update file announces
    NotNewer,     // not newer than the installed version: a rollback
};

struct TManifestCheck {
    TManifestVerdict Verdict = TManifestVerdict::BadSignature;
    TUpdateManifest Manifest; // filled when Valid
};

namespace UpdateManifest {
inline constexpr char FileName[] = "manifest.json";
inline constexpr char SignatureName[] = "manifest.json.sig";
inline constexpr char Product[] = "Norvane Lumetra";
inline constexpr int DigestBytes = 32;
inline constexpr qint64 MaxManifestBytes = 1 << 20;
inline constexpr qint64 MaxFileBytes = qint64(4) << 30;
inline constexpr int MaxFiles = 10000;

// BLAKE2b-256 of `data`.
QByteArray Digest(const QByteArray& data);

// BLAKE2b-256 over bytes that arrive in pieces.
class TDigester {
public:
    TDigester();
    void Add(const QByteArray& piece);
    QByteArray Result();

private:
    crypto_generichash_state state_;
};

// True for a relative path of plain names ("Data/a.so"): no empty, "." or ".." step, no
// backslash or control character, and nothing of the hand-over to the updater.
bool IsInstallablePath(const QString& path);

// Reads the manifest's structure (no signature check); empty when anything is missing, of the
// wrong type, out of range, unsafe or repeated.
std::optional<TUpdateManifest> Parse(const QByteArray& bytes);

// The manifest's text for `manifest`, as the release tool writes it.
QByteArray Write(const TUpdateManifest& manifest);

// Checks the signature over the exact bytes first, then the structure, the product, the
// announced version (skipped when empty) and that the version is newer than the installed one.
TManifestCheck Check(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey,
                     const QString& announcedVersion, const QString& installedVersion);
} // namespace UpdateManifest
