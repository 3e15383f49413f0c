// sign_update: makes the maker's update signing key and signs a release.
//   sign_update --new-key <secret-key-file>
//       writes a new secret key (hex, owner-only) and prints the public key for the build's
//       LUMETRA_UPDATE_PUBLIC_KEY
//   sign_update --key <secret-key-file> --version <version> <release folder> <manifest file>
//       writes the manifest of every file under the release folder (laid out as in the program
//       folder: its path there, size, BLAKE2b-256 digest, whether it is a program) and
//       "<manifest file>.sig", the 64-byte Ed25519 signature over the manifest's exact bytes
// The secret key lives wherever the maker keeps it; it never enters the repository.
#include <sodium.h>

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include "settings/UpdateManifest.h"

namespace {
// Prints the message with the tool's prefix on stderr and returns 1, so every caller can return
// its result straight away as the exit code.
int Fail(const QString& text) {
    std::fprintf(stderr, "sign_update: %s\n", qPrintable(text));
    return 1;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file at path as it was; on failure error holds the path and Qt's reason.
bool Save(const QString& path, const QByteArray& data, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

int NewKey(const QString& keyPath) {
    // The existence check is needed because QSaveFile would otherwise replace an existing key
    // without complaint.
    if (QFile::exists(keyPath)) {
        return Fail(QStringLiteral("%1 exists; refusing to overwrite a key").arg(keyPath));
    }
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    QSaveFile file(keyPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return Fail(file.errorString());
    }
    // Owner-only read and write is set before any secret bytes are written.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Stored as hex with a newline; SignRelease trims whitespace before decoding, so the newline
    // does no harm.
    file.write(QByteArray(reinterpret_cast<const char*>(secretKey), sizeof secretKey).toHex() + '\n');
    sodium_memzero(secretKey, sizeof secretKey);
    if (!file.commit()) {
        return Fail(file.errorString());
    }
    // The public key is printed only after the commit succeeds: 32 bytes for Ed25519, so 64 hex
    // characters.
    std::printf("%s\n",
                QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex().constData());
    return 0;
}

// Every file under the release folder, by its path there; links are refused, as the updater would.
bool ReadRelease(const QString& folder, TUpdateManifest& manifest, QString& error) {
    // An absolute root makes relativeFilePath give paths like "bin/tool" relative to the release
    // folder, however the folder was spelt on the command line.
    const QDir root(QFileInfo(folder).absoluteFilePath());
    // System and Hidden are included so dot files and special entries are seen and then either
    // listed or refused, never skipped unnoticed.
    QDirIterator entries(folder,
                         QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        // isDir and isFile follow links, so links are tested first; sockets, devices and the like
        // pass neither test and are refused.
        if (info.isSymLink() || (!info.isDir() && !info.isFile())) {
            error = QStringLiteral("%1 is not a regular file or folder").arg(relative);
            return false;
        }
        if (info.isDir()) {
            continue;
        }
        // Applies the manifest's own path rule, so a file the updater would not install fails the
        // signing instead.
        if (!UpdateManifest::IsInstallablePath(relative)) {
            error = QStringLiteral("%1 cannot be installed by an update").arg(relative);
            return false;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(relative);
            return false;
        }
        const QByteArray data = file.readAll();
        // A file counts as a program when its owner may execute it.
        manifest.Files << TManifestFile{relative, data.size(), UpdateManifest::Digest(data),
                                        info.permission(QFile::ExeOwner)};
    }
    // Sorting by path makes the manifest bytes, and so the signature, the same whatever order the
    // directory walk returns.
    std::sort(manifest.Files.begin(), manifest.Files.end(),
              [](const TManifestFile& a, const TManifestFile& b) { return a.Path < b.Path; });
    // Checked after the walk, so a folder holding only subfolders is refused too.
    if (manifest.Files.isEmpty()) {
        error = QStringLiteral("%1 holds no files").arg(folder);
        return false;
    }
    return true;
}

int SignRelease(const QString& keyPath, const QString& version, const QString& folder,
                const QString& output) {
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(keyPath));
    }
    // The decoded key must be exactly crypto_sign_SECRETKEYBYTES (64) long; anything else is
    // refused before signing.
    const QByteArray secretKey = QByteArray::fromHex(keyFile.readAll().trimmed());
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        return Fail(QStringLiteral("%1 does not hold a secret key").arg(keyPath));
    }
    // The version must give a positive DecimalVersion; zero or below counts as no version.
    if (DecimalVersion(version) <= 0.0) {
        return Fail(QStringLiteral("%1 is not a version number").arg(version));
    }
    TUpdateManifest manifest{QLatin1String(UpdateManifest::Product), version, {}};
    QString error;
    if (!ReadRelease(folder, manifest, error)) {
        return Fail(error);
    }
    const QByteArray text = UpdateManifest::Write(manifest);
    // The signature covers exactly the bytes of text, which are the bytes saved next, so a
    // file-by-file check matches.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(text.constData()),
                         static_cast<unsigned long long>(text.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // The manifest is saved before its signature; the || stops at the first failure, whose message
    // is left in error.
    if (!Save(output, text, error) || !Save(output + QStringLiteral(".sig"), signature, error)) {
        return Fail(error);
    }
    std::printf("signed %lld files of version %s into %s\n", static_cast<long long>(manifest.Files.size()),
                qPrintable(version), qPrintable(output));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // mid(1) drops the program name; only the exact argument counts below select a mode, anything
    // else prints the usage.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // libsodium must be initialised before any of its calls, and both modes use it.
    if (sodium_init() < 0) {
        return Fail(QStringLiteral("libsodium cannot start"));
    }
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--new-key")) {
        return NewKey(arguments[1]);
    }
    if (arguments.size() == 6 && arguments[0] == QLatin1String("--key") &&
        arguments[2] == QLatin1String("--version")) {
        return SignRelease(arguments[1], arguments[3], arguments[4], arguments[5]);
    }
    return Fail(QStringLiteral("usage: sign_update --new-key <key-file>\n"
                               "       sign_update --key <key-file> --version <version> <release folder> "
                               "<manifest file>"));
}
