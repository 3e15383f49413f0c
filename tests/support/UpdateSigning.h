// A signing key made for one test run and what it signs, as the maker's release tool would: the
// update manifest (product, version, and each file's path, size and BLAKE2b-256 digest) and its
// detached Ed25519 signature, 64 raw bytes over the manifest's exact bytes. The manifest text is
// written here by hand, not by the program's own writer, so a reader that drifts from the format
// shows up.
#pragma once

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

struct TReleaseFile {
    QString Path; // below the program folder
    QByteArray Data;
    bool Executable = false;
};

class TTestSigningKey {
public:
    TTestSigningKey() {
        if (sodium_init() < 0) {
            return;
        }
        publicKey_.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey_.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey_.data()),
                            reinterpret_cast<unsigned char*>(secretKey_.data()));
    }

    const QByteArray& PublicKey() const { return publicKey_; }

    QByteArray Sign(const QByteArray& data) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char*>(secretKey_.constData()));
        return signature;
    }

    static QByteArray Digest(const QByteArray& data) {
        QByteArray digest(32, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), 32,
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<unsigned long long>(data.size()), nullptr, 0);
        return digest;
    }

    // The manifest of `files` for `version`.
    static QByteArray Manifest(const QString& version, const QList<TReleaseFile>& files,
                               const QString& product = QStringLiteral("Norvane Lumetra")) {
        QByteArray text = "{\n  \"product\": \"" + product.toUtf8() + "\",\n  \"version\": \"" +
                          version.toUtf8() + "\",\n  \"files\": [";
        for (qsizetype i = 0; i < files.size(); ++i) {
            const TReleaseFile& file = files[i];
            text += (i == 0 ? "\n" : ",\n");
            text += "    {\"path\": \"" + file.Path.toUtf8() +
                    "\", \"size\": " + QByteArray::number(file.Data.size()) + ", \"blake2b-256\": \"" +
                    Digest(file.Data).toHex() + "\"" + (file.Executable ? ", \"executable\": true" : "") +
                    "}";
        }
        return text + "\n  ]\n}\n";
    }

    static void Write(const QString& path, const QByteArray& data) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(data);
        }
    }

private:
    QByteArray publicKey_;
    QByteArray secretKey_;
};
