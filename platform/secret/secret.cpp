/*
 * Turns passwords into one-way hashes and other secrets into sealed texts that can be opened
 * again, both with libsodium. A marker prefix on the stored text decides the path: verifyPassword
 * and unseal treat a value without their marker as clear text. seal and unseal load the key file
 * through loadKey, which creates it on first need, and wipe their copy of the key after use. The
 * key path and the key file are handled under one process-wide mutex.
 */
#include "platform/secret/secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::secret {
namespace {

const QString kHashMarker = QStringLiteral("$qvph$");
const QString kSealMarker = QStringLiteral("$qvsb$");

// A function-local static is built on first use, so the mutex is ready even for a call made while
// other globals are still being set up.
QMutex& keyMutex() {
    static QMutex m;
    return m;
}

QString& keyPathOverride() {
    static QString p;
    return p;
}

bool sodiumReady() {
    // sodium_init gives 0 the first time, 1 when already done and -1 on failure. The result is
    // kept, so a failure lasts for the whole process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the per-user key, creating it (mode 0600, never wider) when it does not exist yet.
// A key file of the wrong size is left alone and reported as unusable: replacing it would
// make every value sealed under the old key unreadable.
bool loadKey(unsigned char key[crypto_secretbox_KEYBYTES]) {
    // The caller holds keyMutex and wipes key afterwards. On false the buffer's content must not
    // be used.
    const QString path = keyFilePath();
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    // Any failure to open leads here, not just a missing file. If the key exists but cannot be
    // read, link() below fails, the second open fails too and the existing file stays as it was.
    if (fd < 0) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        crypto_secretbox_keygen(key);
        // The temporary name lies in the key's own folder because link() cannot cross file
        // systems.
        const QByteArray tmp = native + ".tmp";
        int out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0)
            return false;
        ::fchmod(out, 0600);
        // The bytes are synced to disk before link() gives them their final name, so no reader
        // finds a partly written key under that name.
        const bool written = ::write(out, key, crypto_secretbox_KEYBYTES) ==
                                 static_cast<ssize_t>(crypto_secretbox_KEYBYTES) &&
                             ::fsync(out) == 0;
        ::close(out);
        if (!written) {
            ::unlink(tmp.constData());
            return false;
        }
        // link() fails when another process created the key meanwhile; then its key holds.
        if (::link(tmp.constData(), native.constData()) != 0) {
            ::unlink(tmp.constData());
            // The key generated above is dropped here: the read below overwrites it with the one
            // the other process stored.
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
        } else {
            ::unlink(tmp.constData());
            // key already holds the bytes just written, so they are not read back.
            return true;
        }
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size == crypto_secretbox_KEYBYTES &&
              ::read(fd, key, crypto_secretbox_KEYBYTES) ==
                  static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
    ::close(fd);
    return ok;
}

}  // namespace

void setKeyFilePath(const QString& path) {
    QMutexLocker lock(&keyMutex());
    keyPathOverride() = path;
}

// Takes no lock, because loadKey calls it while seal or unseal holds keyMutex, and QMutex is not
// recursive: locking here would deadlock.
QString keyFilePath() {
    if (!keyPathOverride().isEmpty())
        return keyPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quantiva/secret.key");
}

QString hashPassword(const QString& plain) {
    if (plain.isEmpty() || !sodiumReady())
        return {};
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The result string carries its own random salt and cost settings, so hashing one password
    // twice gives different texts; compare through verifyPassword, not with ==. The call fails
    // when the memory it needs cannot be had.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return kHashMarker + QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(kHashMarker);
}

bool verifyPassword(const QString& stored, const QString& plain) {
    if (!isPasswordHash(stored))
        return stored == plain;
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.mid(kHashMarker.size()).toLatin1();
    // crypto_pwhash_STRBYTES counts the closing NUL, so a text this long cannot be a string
    // libsodium made.
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

QString seal(const QString& plain) {
    if (plain.isEmpty() || !sodiumReady())
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    {
        // The inner block limits the lock to loading the key; encryption runs without it.
        QMutexLocker lock(&keyMutex());
        if (!loadKey(key))
            return {};
    }
    const QByteArray msg = plain.toUtf8();
    // Nonce, then authentication tag, then text: 5 bytes of UTF-8 give 24 + 16 + 5 = 45 bytes,
    // which is 60 characters of base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A fresh nonce for each call is essential: reusing one under the same key would expose how
    // two texts relate. It is stored in front because unseal needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce, key);
    sodium_memzero(key, sizeof key);
    return kSealMarker + QString::fromLatin1(box.toBase64());
}

bool isSealed(const QString& stored) {
    return stored.startsWith(kSealMarker);
}

QString unseal(const QString& stored, bool* ok) {
    if (ok)
        *ok = true;
    if (!isSealed(stored))
        return stored;
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return QString();
    };
    if (!sodiumReady())
        return fail();
    const QByteArray box = QByteArray::fromBase64(stored.mid(kSealMarker.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Must come before the subtraction that sizes msg, which would otherwise go negative.
    if (box.size() < overhead)
        return fail();
    unsigned char key[crypto_secretbox_KEYBYTES];
    {
        QMutexLocker lock(&keyMutex());
        if (!loadKey(key))
            return fail();
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray msg(box.size() - overhead, '\0');
    // The length passed covers tag and text but not the nonce. A wrong key or a changed byte makes
    // the tag check fail.
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce, key);
    // Wiped before rc is looked at, so the failing path does not leave the key on the stack
    // either.
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return fail();
    return QString::fromUtf8(msg);
}

}  // namespace qv::secret
