// A signing key made for one test run and the signatures it makes, as the maker's release tool
// would: "<file>.sig" holding the 64 raw Ed25519 bytes over the file's bytes.
#pragma once

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <QString>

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

    // Writes `data` to `path` and its signature beside it.
    void WriteSigned(const QString& path, const QByteArray& data) const {
        Write(path, data);
        Write(path + QStringLiteral(".sig"), Sign(data));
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
