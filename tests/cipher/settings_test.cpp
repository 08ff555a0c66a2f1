#include "cipher_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace qv::sealbox::test {
namespace {

struct TEffective {
    std::string key;
    std::uint16_t multiplier;
    std::uint16_t addend;
};

const TEffective kBuiltIn{kDefaultKey, kDefaultFileKeyMultiplier, kDefaultFileKeyAddend};

// A copy of the built library in a folder of its own, prepared before it is loaded (a settings
// file beside it, or none). Each copy is a separate load with its own settings.
class TLibraryCopy {
public:
    explicit TLibraryCopy(const std::function<void(const QDir&)>& prepare) {
        const QString so = dir.filePath(QStringLiteral("libsealbox.so"));
        if (!QFile::copy(TSealboxLibrary::BuiltPath(), so)) return;
        prepare(QDir(dir.path()));
        library = std::make_unique<TSealboxLibrary>(so);
    }
    explicit TLibraryCopy(const QByteArray& settings)
        : TLibraryCopy([&settings](const QDir& d) {
              if (!settings.isNull()) WriteAll(d.filePath(QStringLiteral("sealbox.ini")), settings);
          }) {}
    bool loaded() const { return library && library->loaded(); }

    QTemporaryDir dir;
    std::unique_ptr<TSealboxLibrary> library;
};

// What a loaded copy actually uses, told apart by its output alone.
void ExpectUses(TSealboxLibrary& lib, const TEffective& expected) {
    const std::string plain = "SETTINGS probe 0123456789";
    const std::string cipher = lib.EncryptStr(plain.c_str());
    EXPECT_EQ(RefDecipher(cipher, expected.key), plain) << "string key";

    QTemporaryDir dir;
    const QByteArray src = QFile::encodeName(dir.filePath(QStringLiteral("s")));
    const QByteArray dst = QFile::encodeName(dir.filePath(QStringLiteral("t")));
    const QByteArray plainFile("file cipher probe: constants show in every byte after the first");
    ASSERT_TRUE(WriteAll(QFile::decodeName(src), plainFile));
    ASSERT_TRUE(lib.EncryptFile_Wemb(src.constData(), dst.constData(), 0x2B7E));
    EXPECT_EQ(Bytes(ReadAll(QFile::decodeName(dst))),
              RefFileCipher(Bytes(plainFile), 0x2B7E, expected.multiplier, expected.addend, false))
        << "file constants";
}

TEST(CipherSettings, BuiltInValuesWithoutASettingsFile) {
    QV_REQUIRE_SEALBOX(Built());
    ExpectUses(Built(), kBuiltIn);
    TLibraryCopy copy{QByteArray()};
    ASSERT_TRUE(copy.loaded());
    ExpectUses(*copy.library, kBuiltIn);
}

TEST(CipherSettings, TheFileBesideTheLibraryOverridesEachValue) {
    struct Case {
        const char* what;
        QByteArray content;
        TEffective expected;
    } cases[] = {
        {"all three", "StringCipherKey=ZYXW VUTS\nFileKeyMultiplier=12345\nFileKeyAddend=777\n",
         {"ZYXW VUTS", 12345, 777}},
        {"comments, section, blanks, CRLF, any case, hexadecimal",
         "# cipher constants\r\n[sealbox]\r\n; another comment\r\n\r\n"
         "  stringcipherkey =  ABCD EFGH  \r\nFILEKEYMULTIPLIER = $FFFF\r\nfilekeyaddend=0\r\n",
         {"ABCD EFGH", 0xFFFF, 0}},
        {"quoted key keeps its blank at the end", "StringCipherKey=\"KLMNOPQR \"\n",
         {"KLMNOPQR ", kDefaultFileKeyMultiplier, kDefaultFileKeyAddend}},
        {"only the addend", "FileKeyAddend=1\n", {kDefaultKey, kDefaultFileKeyMultiplier, 1}},
        {"no line end at the end", "FileKeyMultiplier=3", {kDefaultKey, 3, kDefaultFileKeyAddend}},
        {"empty file", "", kBuiltIn},
        {"bad values fall back one by one",
         "StringCipherKey=ABCDEFGH\nFileKeyMultiplier=65536\nFileKeyAddend=12x\n", kBuiltIn},
        {"key: lower case, two blanks, no blank, too long, not letters",
         "StringCipherKey=abcd efgh\nStringCipherKey=AB CD EFG\nStringCipherKey=ABCDEFGHI\n"
         "StringCipherKey=ABCD EFGHI\nStringCipherKey=ABC1 EFGH\n",
         kBuiltIn},
        {"numbers: negative, empty, fractional", "FileKeyMultiplier=-1\nFileKeyAddend=\nFileKeyAddend=1.5\n",
         kBuiltIn},
        {"unknown names and lines without a value are ignored",
         "Other=1\nFileKeyAddend\n=5\nFileKeyMultiplier=9\n", {kDefaultKey, 9, kDefaultFileKeyAddend}},
        {"binary rubbish", QByteArray("\x00\xFF=\x01\n\x80\x81", 6), kBuiltIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLibraryCopy copy(c.content);
        ASSERT_TRUE(copy.loaded());
        ExpectUses(*copy.library, c.expected);
    }
}

TEST(CipherSettings, ASettingsFileThatIsNotARegularFileIsIgnored) {
    // A folder, and a pipe that nothing writes to: reading it must not block the first call.
    TLibraryCopy folder([](const QDir& d) { d.mkdir(QStringLiteral("sealbox.ini")); });
    TLibraryCopy pipe([](const QDir& d) {
        ::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("sealbox.ini"))).constData(), 0600);
    });
    for (TLibraryCopy* copy : {&folder, &pipe}) {
        ASSERT_TRUE(copy->loaded());
        ExpectUses(*copy->library, kBuiltIn);
    }
}

TEST(CipherSettings, AnOversizedSettingsFileIsIgnored) {
    QByteArray big = "FileKeyAddend=5\n";
    big += QByteArray(100 * 1024, '#');
    TLibraryCopy copy(big);
    ASSERT_TRUE(copy.loaded());
    ExpectUses(*copy.library, kBuiltIn);
}

}  // namespace
}  // namespace qv::sealbox::test
