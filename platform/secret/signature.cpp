/*
 * Checks and makes detached signatures over byte arrays with libsodium. Each function first makes
 * sure the library is initialised, and the two that take keys or signatures from the caller check
 * their sizes before handing over raw pointers.
 */
#include "platform/secret/signature.h"

#include <sodium.h>

namespace qv::secret {

namespace {
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

bool VerifyDetached(const QByteArray& AData, const QByteArray& ASignature, const QByteArray& APublicKey) {
    // libsodium gets no lengths for the signature and the key, so a shorter array would be read
    // past its end. A wrong size counts as not verified.
    if (!ready() || ASignature.size() != crypto_sign_BYTES || APublicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(ASignature.constData()),
                                       reinterpret_cast<const unsigned char*>(AData.constData()),
                                       static_cast<unsigned long long>(AData.size()),
                                       reinterpret_cast<const unsigned char*>(APublicKey.constData())) == 0;
}

void NewSigningKeyPair(QByteArray& APublicKey, QByteArray& ASecretKey) {
    // Sized first, because crypto_sign_keypair writes through raw pointers and cannot grow the
    // arrays.
    APublicKey.resize(crypto_sign_PUBLICKEYBYTES);
    ASecretKey.resize(crypto_sign_SECRETKEYBYTES);
    if (!ready())
        return;
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(APublicKey.data()),
                        reinterpret_cast<unsigned char*>(ASecretKey.data()));
}

QByteArray SignDetached(const QByteArray& AData, const QByteArray& ASecretKey) {
    QByteArray sig(crypto_sign_BYTES, '\0');
    if (!ready() || ASecretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    // The length output is not requested: a detached signature fills exactly the crypto_sign_BYTES
    // reserved above.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(AData.constData()),
                         static_cast<unsigned long long>(AData.size()),
                         reinterpret_cast<const unsigned char*>(ASecretKey.constData()));
    return sig;
}

}  // namespace qv::secret
