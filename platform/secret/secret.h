#pragma once
// Secrets at rest. Passwords that are only verified are kept as a salted, slow hash; secrets
// the program must read back (a proxy password, a remembered cloud password) are sealed under
// a per-user key file (mode 0600 in the user's configuration folder). Both stored forms carry
// a marker prefix, so an old clear value is recognised, accepted once and stored protected on
// the next save.

#include <QString>

namespace qv::secret {

// "$qvph$" + the libsodium crypto_pwhash string. Empty input gives an empty result (no
// password).
QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);
// Exact comparison: a stored hash is verified, an old clear value is compared as it is.
bool verifyPassword(const QString& stored, const QString& plain);

// "$qvsb$" + base64(nonce | crypto_secretbox). Empty input gives an empty result.
QString seal(const QString& plain);
bool isSealed(const QString& stored);
// The clear text of a sealed value; an unsealed (old clear) value is returned as it is; a
// value that does not open (another user's key, damaged) gives an empty text and ok=false.
QString unseal(const QString& stored, bool* ok = nullptr);

// Where the per-user key lives; tests point it into a temporary folder.
void setKeyFilePath(const QString& path);
QString keyFilePath();

}  // namespace qv::secret
