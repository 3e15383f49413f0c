// Ed25519 signatures of update downloads: every downloaded file travels with a detached signature
// "<file>.sig" (the 64 raw signature bytes) over its exact bytes, made with the maker's secret key.
// The program and the updater trust one public key, a setting of the build. Plain functions, safe
// on any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace UpdateSignature {
inline constexpr int PublicKeyBytes = 32;
inline constexpr int SignatureBytes = 64;

// The key the build trusts (32 bytes), or empty when the build was given none: then nothing verifies.
QByteArray TrustedPublicKey();

// The detached signature's file beside `filePath`.
QString SignaturePath(const QString& filePath);

// True when `signature` is a valid signature of `data` under `publicKey`.
bool Verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// Reads the file and its ".sig" neighbour; false when either cannot be read or they do not match.
bool VerifyFile(const QString& filePath, const QByteArray& publicKey);
} // namespace UpdateSignature
