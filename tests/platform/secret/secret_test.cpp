/*
 * Checks two ways of storing confidential text: hashPassword with verifyPassword, which only
 * allows a comparison, and seal with unseal, which gives the text back and depends on a key file.
 * Both readers also take clear text, compared exactly by the first and returned unchanged by the
 * second. When unseal fails it returns empty text and sets its flag to false.
 */
#include "platform/secret/secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv::secret;

namespace {

class SecretTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // GoogleTest builds a new fixture for each test, so each has its own directory and key.
        // The cfg folder does not exist yet; seal has to create it along with the file.
        setKeyFilePath(dir.filePath(QStringLiteral("cfg/key")));
    }
    // The path is kept outside the fixture and would otherwise still point into a directory that
    // QTemporaryDir deletes.
    void TearDown() override { setKeyFilePath(QString()); }
    QTemporaryDir dir;
};

TEST_F(SecretTest, PasswordHashVerifiesOnlyTheSamePassword) {
    const QString h = hashPassword(QStringLiteral("造价pw1"));
    ASSERT_TRUE(isPasswordHash(h));
    EXPECT_TRUE(verifyPassword(h, QStringLiteral("造价pw1")));
    EXPECT_FALSE(verifyPassword(h, QStringLiteral("造价pw2")));
    EXPECT_FALSE(verifyPassword(h, QString()));
    // Salted: the same password never gives the same stored form.
    EXPECT_NE(h, hashPassword(QStringLiteral("造价pw1")));
    // An empty password is stored as empty text, not as a hash.
    EXPECT_TRUE(hashPassword(QString()).isEmpty());
}

TEST_F(SecretTest, OldClearPasswordIsComparedExactly) {
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("$qvph$garbage"), QStringLiteral("garbage")));
}

TEST_F(SecretTest, SealRoundTripsAndKeyFileIsPrivate) {
    const QString s = seal(QStringLiteral("代理密码 secret"));
    ASSERT_TRUE(isSealed(s));
    EXPECT_FALSE(s.contains(QStringLiteral("secret")));
    bool ok = false;
    EXPECT_EQ(unseal(s, &ok), QStringLiteral("代理密码 secret"));
    EXPECT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFilePath()).constData(), &st), 0);
    // The mask strips the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(seal(QStringLiteral("x")), seal(QStringLiteral("x")));  // fresh nonce each time
    EXPECT_TRUE(seal(QString()).isEmpty());
}

TEST_F(SecretTest, ClearValuePassesThroughUnseal) {
    bool ok = false;
    EXPECT_EQ(unseal(QStringLiteral("plain"), &ok), QStringLiteral("plain"));
    EXPECT_TRUE(ok);
}

TEST_F(SecretTest, ValueThatDoesNotOpenFails) {
    const QString s = seal(QStringLiteral("secret"));
    // The last row is well-formed Base64, so decoding alone does not reject it.
    struct Case {
        const char* name;
        QString stored;
    } cases[] = {
        {"truncated", s.left(s.size() - 4)},
        {"too short", QStringLiteral("$qvsb$AAAA")},
        {"not base64", QStringLiteral("$qvsb$!!!!")},
        {"tampered", QStringLiteral("$qvsb$") +
                         QString::fromLatin1(QByteArray(60, 'A').toBase64())},
    };
    for (const auto& c : cases) {
        // Starting from true proves that unseal itself clears the flag.
        bool ok = true;
        EXPECT_TRUE(unseal(c.stored, &ok).isEmpty()) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }
}

TEST_F(SecretTest, AnotherUsersKeyDoesNotOpen) {
    const QString s = seal(QStringLiteral("secret"));
    // No key was ever written at this second path, so the value sealed under the first key must
    // stay closed.
    setKeyFilePath(dir.filePath(QStringLiteral("other/key")));
    bool ok = true;
    EXPECT_TRUE(unseal(s, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(SecretTest, DamagedKeyFileIsNotReplaced) {
    QDir().mkpath(dir.filePath(QStringLiteral("cfg")));
    QFile f(keyFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    // Closing flushes the five bytes to disk before seal looks at the file.
    f.close();
    EXPECT_TRUE(seal(QStringLiteral("secret")).isEmpty());
    // The file must keep its five bytes. A new key written over it could not open values sealed
    // under the earlier one, so seal gives up instead.
    EXPECT_EQ(QFileInfo(keyFilePath()).size(), 5);
}

}  // namespace
