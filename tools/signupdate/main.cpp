// sign_update: makes the maker's update signing key and signs a release folder.
//   sign_update --new-key <secret-key-file>   writes a new secret key (hex, owner-only) and prints
//                                              the public key for the build's LUMETRA_UPDATE_PUBLIC_KEY
//   sign_update --key <secret-key-file> <folder>
//                                              writes "<file>.sig" (64 raw bytes, Ed25519 over the
//                                              file's bytes) beside every file under the folder
// The secret key lives wherever the maker keeps it; it never enters the repository.
#include <sodium.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

namespace {
int Fail(const QString& text) {
    std::fprintf(stderr, "sign_update: %s\n", qPrintable(text));
    return 1;
}

int NewKey(const QString& keyPath) {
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
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QByteArray(reinterpret_cast<const char*>(secretKey), sizeof secretKey).toHex() + '\n');
    sodium_memzero(secretKey, sizeof secretKey);
    if (!file.commit()) {
        return Fail(file.errorString());
    }
    std::printf("%s\n",
                QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex().constData());
    return 0;
}

int SignFolder(const QString& keyPath, const QString& folder) {
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(keyPath));
    }
    const QByteArray secretKey = QByteArray::fromHex(keyFile.readAll().trimmed());
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        return Fail(QStringLiteral("%1 does not hold a secret key").arg(keyPath));
    }
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String(".sig"))) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return Fail(QStringLiteral("cannot read %1").arg(path));
        }
        const QByteArray data = file.readAll();
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        QSaveFile out(path + QStringLiteral(".sig"));
        if (!out.open(QIODevice::WriteOnly)) {
            return Fail(out.errorString());
        }
        out.write(reinterpret_cast<const char*>(signature), sizeof signature);
        if (!out.commit()) {
            return Fail(out.errorString());
        }
        std::printf("signed %s\n", qPrintable(path));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (sodium_init() < 0) {
        return Fail(QStringLiteral("libsodium cannot start"));
    }
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--new-key")) {
        return NewKey(arguments[1]);
    }
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--key")) {
        return SignFolder(arguments[1], arguments[2]);
    }
    return Fail(QStringLiteral("usage: sign_update --new-key <key-file> | --key <key-file> <folder>"));
}
