/*
 * Verifies Ed25519 detached signatures through libsodium and decodes the build's trusted key from
 * hex.
 */
#include "settings/UpdateSignature.h"

#include <sodium.h>

namespace UpdateSignature {
namespace {
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QByteArray TrustedPublicKey() {
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(LUMETRA_UPDATE_PUBLIC_KEY));
    // A key of the wrong length becomes empty, and Verify refuses an empty key, so nothing
    // verifies.
    return key.size() == PublicKeyBytes ? key : QByteArray();
}

bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    // Both lengths are checked before libsodium reads its fixed-size buffers.
    if (!SodiumReady() || signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace UpdateSignature
