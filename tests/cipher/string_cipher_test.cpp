/*
 * Checks the string cipher behind Built() in both directions, against the separate RefEncipher()
 * and RefDecipher() and against values worked by hand. A cipher text is a start value in two
 * hexadecimal digits, then two digits per plain byte. Each byte is added to the value before it,
 * modulo 255, and XORed with a key byte, so every value depends on the one before. EncryptStr()
 * picks its own start value, so tests that need a certain one build their input with
 * RefEncipher(). Texts travel as C strings, and a zero byte ends them.
 */
#include "cipher_test_support.h"

#include "platform/text/codepage.h"

#include <QRegularExpression>

#include <atomic>
#include <thread>
#include <vector>

namespace qv::sealbox::test {
namespace {

// Ascending order puts 255 last, so losing that byte shortens the text by one and leaves the other
// 254 to compare.
std::string AllBytesButZero() {
    std::string s;
    for (int b = 1; b <= 255; ++b) s.push_back(static_cast<char>(b));
    return s;
}

class StringCipher : public ::testing::Test {
protected:
    void SetUp() override { QV_REQUIRE_SEALBOX(Built()); }
    // Returning std::string copies the result, so a later call into the library cannot change what
    // a test holds.
    std::string Encrypt(const std::string& s) { return Built().EncryptStr(s.c_str()); }
    std::string Decrypt(const std::string& s) { return Built().DecryptStr(s.c_str()); }
};

TEST_F(StringCipher, RoundTripsAndMatchesTheWrittenFormat) {
    const std::string chinese = Bytes(qv::text::toCp936(QStringLiteral("建筑工程预算 C30 混凝土")));
    // The samples stop at byte 254: a 255 that follows the value 255 does not survive, and the
    // start value here is not under the test's control.
    const std::string texts[] = {"A", "Hello, world", chinese, std::string(1000, 'x'),
                                 "\x01\x02\xFE", std::string(300, '\xFE')};
    const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    for (const std::string& plain : texts) {
        SCOPED_TRACE(plain.substr(0, 20));
        const std::string cipher = Encrypt(plain);
        EXPECT_EQ(cipher.size(), 2 + 2 * plain.size());
        EXPECT_TRUE(upperHex.match(QString::fromLatin1(cipher.c_str())).hasMatch());
        EXPECT_EQ(Decrypt(cipher), plain);
        // Another implementation of the format reads it back, and the reverse.
        EXPECT_EQ(RefDecipher(cipher, kDefaultKey), plain);
        // The start value is read back from the first pair, which lets the reference produce the
        // very same text to compare.
        const int start = std::stoi(cipher.substr(0, 2), nullptr, 16);
        EXPECT_EQ(cipher, RefEncipher(plain, kDefaultKey, start));
    }
}

TEST_F(StringCipher, DeciphersTheCases) {
    const std::string ab = RefEncipher("AB", kDefaultKey, 0x3C);
    // Start A7 puts a letter in the first pair, so lower-casing is sure to change the text.
    const std::string abc = RefEncipher("ABC", kDefaultKey, 0xA7);
    const std::string lower = QByteArray::fromStdString(abc).toLower().toStdString();
    // In `ab` the digits 0-1 are the start, 2-3 the 'A' and 4-5 the 'B'. A bad digit in the last
    // pair still gives "", not "A": one bad pair drops the bytes before it too.
    struct Case {
        const char* what;
        std::string cipher;
        std::string plain;
    } cases[] = {
        {"empty", "", ""},
        // Worked by hand from the algorithm with the built-in key "QUANT IVA".
        {"start 0, 'A'", "0010", "A"},
        {"start 0, 'AA'", "001004", "AA"},
        {"start 255, byte 1", "FF50", "\x01"},
        {"lower-case digits", lower, "ABC"},
        {"mixed case", "ff50", "\x01"},
        {"one digit", "7", ""},
        {"two digits", "7F", ""},
        {"three digits: one byte from the single third digit", "005", "T"},
        {"odd length: the last digit is ignored", ab + "9", "AB"},
        {"odd length: an ignored last digit need not be hexadecimal", ab + "Z", "AB"},
        {"bad start pair", "G0" + ab.substr(2), ""},
        {"bad first digit of a pair", ab.substr(0, 4) + "X" + ab.substr(5), ""},
        {"bad second digit of a pair", ab.substr(0, 5) + "-", ""},
        {"bad single third digit", "00Z", ""},
        {"blank inside", "00 10", ""},
        // A byte 255 after the value 255 comes back as byte 0 and ends the text there.
        {"byte 255 after start 255", RefEncipher("\xFF" "AB", kDefaultKey, 255), ""},
        {"byte 255 after an enciphered 255",
         // (109 + 'A') mod 255 = 174 = 255 XOR 'Q': the first enciphered value is 255.
         RefEncipher("A\xFF" "B", kDefaultKey, 109), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decrypt(c.cipher), c.plain);
    }
    // Confirms the premise of the last case: 174 is AE, and AE XOR 51 ('Q') is FF.
    EXPECT_EQ(RefEncipher("A\xFF", kDefaultKey, 109).substr(2, 2), "FF");
}

TEST_F(StringCipher, EmptyAndNullInputsGiveEmptyTexts) {
    // Empty input yields no start pair either, so the length 2 + 2n holds from one byte up.
    EXPECT_STREQ(Built().EncryptStr(""), "");
    EXPECT_STREQ(Built().EncryptStr(nullptr), "");
    EXPECT_STREQ(Built().DecryptStr(nullptr), "");
}

TEST_F(StringCipher, EveryNonZeroByteSurvivesUnlessItIs255AfterA255) {
    const std::string plain = AllBytesButZero();
    for (int start = 0; start < 256; ++start) {
        const std::string cipher = RefEncipher(plain, kDefaultKey, start);
        std::string expected = plain;
        // `p` follows the value preceding the current byte: first the start value, then each
        // enciphered pair.
        int p = start;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (static_cast<unsigned char>(plain[i]) == 255 && p == 255) {
                expected.resize(i);
                break;
            }
            p = std::stoi(cipher.substr(2 + 2 * i, 2), nullptr, 16);
        }
        ASSERT_EQ(Decrypt(cipher), expected) << "start " << start;
    }
}

TEST_F(StringCipher, StartValueVaries) {
    const std::string first = Encrypt("abc");
    bool differs = false;
    // Two calls may draw the same start value by chance, so only 40 repeats in a row count as
    // failure.
    for (int i = 0; i < 40 && !differs; ++i) differs = Encrypt("abc") != first;
    EXPECT_TRUE(differs);
}

TEST_F(StringCipher, OneByteGivesFourDigits) {
    const std::string cipher = Encrypt("Z");
    EXPECT_EQ(cipher.size(), 4u);
    EXPECT_EQ(Decrypt(cipher), "Z");
}

TEST_F(StringCipher, AResultMayBePassedStraightBack) {
    // Raw pointers are kept here on purpose; the helpers' copies would hide a result overwritten
    // too early.
    const char* cipher = Built().EncryptStr("quantity");
    EXPECT_STREQ(Built().DecryptStr(cipher), "quantity");
    // Re-enciphering the thread's own result reads it before replacing it.
    const std::string once = cipher;
    const char* twice = Built().EncryptStr(cipher);
    EXPECT_EQ(RefDecipher(twice, kDefaultKey), once);
}

TEST_F(StringCipher, ThreadsKeepTheirOwnResults) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread has its own letter and length (28 to 31 bytes), so a result from another
        // thread cannot pass as its own.
        threads.emplace_back([t, &failures] {
            const std::string plain = "thread " + std::to_string(t) + std::string(20 + t, 'a' + t);
            for (int i = 0; i < 2000; ++i) {
                const char* cipher = Built().EncryptStr(plain.c_str());
                const std::string copy = cipher;
                const char* back = Built().DecryptStr(copy.c_str());
                // `cipher` is compared after DecryptStr() has run, so deciphering must leave the
                // last enciphered result in place.
                if (plain != back || copy != cipher) ++failures;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace qv::sealbox::test
