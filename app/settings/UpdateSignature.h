// Ed25519 signatures of updates: the maker signs the update's manifest (UpdateManifest.h) with a
// detached signature (64 raw bytes) over its exact bytes. The program and the updater trust one
// public key, a setting of the build. Plain functions, safe on any thread.
#pragma once

#include <QByteArray>

namespace UpdateSignature {
inline constexpr int PublicKeyBytes = 32;
inline constexpr int SignatureBytes = 64;

// The key the build trusts (32 bytes), or empty when the build was given none: then nothing verifies.
QByteArray TrustedPublicKey();

// True when `signature` is a valid signature of `data` under `publicKey`.
bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);
} // namespace UpdateSignature
