#include "settings/UpdateSignature.h"

#include <sodium.h>

#include <QFile>

namespace UpdateSignature {
namespace {
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QByteArray TrustedPublicKey() {
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(LUMETRA_UPDATE_PUBLIC_KEY));
    return key.size() == PublicKeyBytes ? key : QByteArray();
}

QString SignaturePath(const QString& filePath) {
    return filePath + QStringLiteral(".sig");
}

bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    if (!SodiumReady() || signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

bool VerifyFile(const QString& filePath, const QByteArray& publicKey) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return Verify(file.readAll(), ReadAll(SignaturePath(filePath)), publicKey);
}
} // namespace UpdateSignature
