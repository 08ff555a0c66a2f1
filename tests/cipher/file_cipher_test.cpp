#include "cipher_test_support.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <sys/stat.h>

namespace qv::sealbox::test {
namespace {

QByteArray SampleBytes(int size, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray b(size, Qt::Uninitialized);
    for (char& c : b) c = static_cast<char>(gen() & 0xFF);
    return b;
}

QByteArray Enciphered(const QByteArray& plain, std::uint16_t key) {
    return QByteArray::fromStdString(RefFileCipher(Bytes(plain), key, kDefaultFileKeyMultiplier,
                                                   kDefaultFileKeyAddend, false));
}

class FileCipher : public ::testing::Test {
protected:
    void SetUp() override {
        QV_REQUIRE_SEALBOX(Built());
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray Native(const QString& p) { return qv::text::toCp936(p); }
    bool Encrypt(const QString& s, const QString& t, std::uint16_t key) {
        return Built().EncryptFile_Wemb(Native(s).constData(), Native(t).constData(), key);
    }
    bool Decrypt(const QString& s, const QString& t, std::uint16_t key) {
        return Built().DecryptFile_Wemb(Native(s).constData(), Native(t).constData(), key);
    }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(FileCipher, RoundTripsThroughATargetFile) {
    struct Case {
        const char* what;
        QByteArray plain;
        std::uint16_t key;
    } cases[] = {
        {"empty", QByteArray(), 1234},
        {"one byte", QByteArray("\0", 1), 0},
        {"small", QByteArray("工程量清单 bill of quantities"), 0xFFFF},
        {"all zero", QByteArray(4096, '\0'), 0x8000},
        {"a megabyte", SampleBytes(1 << 20, 7), 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteAll(path("plain.bin"), c.plain));
        ASSERT_TRUE(Encrypt(path("plain.bin"), path("sealed.bin"), c.key));
        const QByteArray sealed = ReadAll(path("sealed.bin"));
        EXPECT_EQ(sealed.size(), c.plain.size());
        EXPECT_EQ(sealed, Enciphered(c.plain, c.key));
        ASSERT_TRUE(Decrypt(path("sealed.bin"), path("back.bin"), c.key));
        EXPECT_EQ(ReadAll(path("back.bin")), c.plain);
        EXPECT_EQ(ReadAll(path("plain.bin")), c.plain);  // the source is only read
    }
}

TEST_F(FileCipher, EnciphersInPlaceAndBack) {
    const QByteArray plain = SampleBytes(10000, 3);
    const QString file = path("budget.qvb");
    ASSERT_TRUE(WriteAll(file, plain));
    ::chmod(QFile::encodeName(file).constData(), 0640);

    ASSERT_TRUE(Encrypt(file, file, 777));
    EXPECT_EQ(ReadAll(file), Enciphered(plain, 777));
    ASSERT_TRUE(Decrypt(file, file, 777));
    EXPECT_EQ(ReadAll(file), plain);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("budget.qvb")});  // no temporary left over
}

TEST_F(FileCipher, AnotherKeyGivesOtherBytesOfTheSameLength) {
    const QByteArray plain = SampleBytes(512, 11);
    ASSERT_TRUE(WriteAll(path("p"), plain));
    ASSERT_TRUE(Encrypt(path("p"), path("s"), 100));
    ASSERT_TRUE(Decrypt(path("s"), path("wrong"), 101));
    const QByteArray wrong = ReadAll(path("wrong"));
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
    ASSERT_TRUE(Encrypt(path("p"), path("s2"), 101));
    EXPECT_NE(ReadAll(path("s2")), ReadAll(path("s")));
}

TEST_F(FileCipher, ReplacesAnExistingTarget) {
    ASSERT_TRUE(WriteAll(path("p"), "short"));
    ASSERT_TRUE(WriteAll(path("t"), QByteArray(1000, 'x')));
    ASSERT_TRUE(Encrypt(path("p"), path("t"), 5));
    EXPECT_EQ(ReadAll(path("t")), Enciphered("short", 5));
}

TEST_F(FileCipher, PathsAreCodePage936) {
    const QString source = path(QStringLiteral("预算书.dat"));
    const QString target = path(QStringLiteral("加密后.dat"));
    ASSERT_TRUE(WriteAll(source, "abc"));
    ASSERT_TRUE(Encrypt(source, target, 42));
    EXPECT_EQ(ReadAll(target), Enciphered("abc", 42));
}

TEST_F(FileCipher, UnreadableSourcesFail) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(WriteAll(path("target"), "keep me"));
    // A pipe must not block the call: nothing may ever write to it.
    for (const QString& source : {path("missing"), path("folder"), fifo}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_FALSE(Encrypt(source, path("target"), 1));
        EXPECT_FALSE(Decrypt(source, path("target"), 1));
        EXPECT_EQ(ReadAll(path("target")), "keep me");
        EXPECT_FALSE(Encrypt(source, path("new"), 1));
        EXPECT_FALSE(QFile::exists(path("new")));
    }
}

TEST_F(FileCipher, AFailedWriteLeavesEverythingAsItWas) {
    const QByteArray plain = "estimate";
    ASSERT_TRUE(WriteAll(path("src"), plain));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("occupied")));
    ASSERT_TRUE(WriteAll(path("occupied/inner"), "x"));
    const QStringList before = Entries();

    // A folder where the target should go, and a target in a folder that does not exist.
    EXPECT_FALSE(Encrypt(path("src"), path("occupied"), 9));
    EXPECT_FALSE(Encrypt(path("src"), path("no/such/folder/t"), 9));
    EXPECT_EQ(ReadAll(path("src")), plain);
    EXPECT_EQ(ReadAll(path("occupied/inner")), "x");
    EXPECT_EQ(Entries(), before);
}

TEST_F(FileCipher, NullOrEmptyPathsFail) {
    ASSERT_TRUE(WriteAll(path("p"), "x"));
    const QByteArray p = Native(path("p"));
    EXPECT_FALSE(Built().EncryptFile_Wemb(nullptr, p.constData(), 1));
    EXPECT_FALSE(Built().EncryptFile_Wemb(p.constData(), nullptr, 1));
    EXPECT_FALSE(Built().DecryptFile_Wemb("", p.constData(), 1));
    EXPECT_FALSE(Built().DecryptFile_Wemb(p.constData(), "", 1));
    EXPECT_EQ(ReadAll(path("p")), "x");
}

}  // namespace
}  // namespace qv::sealbox::test
