#pragma once
// Detached Ed25519 signatures: whether bytes were signed by the holder of a public key.
// Used for what the program downloads before it trusts it.

#include <QByteArray>

namespace qv::secret {

constexpr int kSignPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// True when ASignature (64 bytes) is a valid signature of AData under APublicKey (32 bytes).
bool VerifyDetached(const QByteArray& AData, const QByteArray& ASignature, const QByteArray& APublicKey);

// For tests and the maker's own tools: a new key pair and a signature with its secret key.
void NewSigningKeyPair(QByteArray& APublicKey, QByteArray& ASecretKey);
QByteArray SignDetached(const QByteArray& AData, const QByteArray& ASecretKey);

}  // namespace qv::secret
