/*
 * Checks the conversions between QString and code page 936 bytes against fixed byte sequences,
 * damaged input, byte limits and XML declarations. The last two tests then compare them with Qt's
 * own GBK converter over generated texts. The encoder comparison judges loss by decoding with
 * fromCp936, so its result means something only while the decoder tests hold. The generators use
 * fixed seeds, so a failing text comes up again on the next run.
 */
#include "platform/text/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace qv::text;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

TEST(Codepage, KnownBytesBothWays) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"", ""},
        {"abc 123", "61626320313233"},
        {"工程", "b9a4b3cc"},
        {"人工费", "c8cbb9a4b7d1"},
        {"综合单价", "d7dbbacfb5a5bcdb"},
        {"€", "80"},           // the euro sign of code page 936
        {"A·B", "41a1a442"},   // middle dot
        {"镕", "e946"},        // GBK beyond GB2312
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at the opposite of the wanted answer, so the check passes only if toCp936 writes
        // the flag.
        bool lossless = false;
        EXPECT_EQ(toCp936(u8(c.text), &lossless), hex(c.bytes));
        EXPECT_TRUE(lossless);
        EXPECT_TRUE(cp936CanHold(u8(c.text)));
        EXPECT_EQ(fromCp936(hex(c.bytes)), u8(c.text));
        // The length counts bytes, not characters: "A·B" has three characters but takes 1 + 2 + 1
        // = 4.
        EXPECT_EQ(cp936Length(u8(c.text)), hex(c.bytes).size());
    }
}

TEST(Codepage, UnmappableCharactersAreReported) {
    const char* texts[] = {"😀", "a😀b", "한국어", "ąę"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        bool lossless = true;
        const QByteArray bytes = toCp936(u8(t), &lossless);
        EXPECT_FALSE(lossless);
        EXPECT_FALSE(cp936CanHold(u8(t)));
        EXPECT_TRUE(bytes.contains('?'));
    }
    // One '?' per character, a surrogate pair included.
    EXPECT_EQ(toCp936(u8("a😀b")), QByteArray("a?b"));
}

TEST(Codepage, DamagedBytesDecodeWithoutLoss) {
    // A lead byte at the very end must not vanish silently.
    EXPECT_EQ(fromCp936(hex("b9a481")), u8("工") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(fromCp936(hex("81")), QString(QChar(QChar::ReplacementCharacter)));
    // A lead byte followed by a byte that cannot trail: the second byte survives.
    const QString s = fromCp936(hex("61812061"));
    // 0x20 lies below the trail range, which starts at 0x40, so 0x81 uses up only itself and the
    // space is decoded on its own. What stands in for 0x81 is left open.
    EXPECT_TRUE(s.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(s.endsWith(QLatin1String(" a")));
}

TEST(Codepage, LeftBytesNeverCutsACharacter) {
    struct Case {
        const char* text;
        // Counted in code page 936 bytes. 工程量 needs 6, so a limit of 3 keeps one character and
        // leaves a byte unused. An emoji counts as the single '?' it would be written as, so 😀工
        // needs 1 + 2 = 3.
        qsizetype max;
        const char* expected;
    } cases[] = {
        {"工程量", 0, ""},   {"工程量", 1, ""},     {"工程量", 2, "工"},
        {"工程量", 3, "工"}, {"工程量", 5, "工程"}, {"工程量", 6, "工程量"},
        {"工程量", 100, "工程量"}, {"a工b", 2, "a"}, {"a工b", 3, "a工"},
        {"abc", 2, "ab"},    {"a😀b", 2, "a😀"},   {"", 5, ""},
        {"abc", -1, ""},     {"€工", 1, "€"},     {"€工", 3, "€工"},
        {"😀工", 2, "😀"},  {"😀工", 3, "😀工"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.max));
        const QString left = cp936LeftBytes(u8(c.text), c.max);
        EXPECT_EQ(left, u8(c.expected));
        // A negative limit gives an empty text of length 0, which has to be compared with 0 and
        // not with -1.
        EXPECT_LE(cp936Length(left), std::max<qsizetype>(c.max, 0));
    }
}

TEST(Codepage, Gb2312IsTheSameCodec) {
    EXPECT_EQ(toGb2312(u8("分部分项")), toCp936(u8("分部分项")));
    EXPECT_EQ(fromGb2312(hex("b7d6b2bf")), u8("分部"));
}

TEST(Codepage, XmlBytesByDeclaredEncoding) {
    const QString body = u8("<a>工程</a>");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"gb2312", QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + toCp936(body)},
        {"gbk single quotes", QByteArray("<?xml version='1.0' encoding = 'gbk' ?>") + toCp936(body)},
        {"utf-8", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + body.toUtf8()},
        {"no declaration", body.toUtf8()},
        {"declaration without encoding", QByteArray("<?xml version=\"1.0\"?>") + body.toUtf8()},
        {"bom", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
        {"unknown encoding falls back to utf-8",
         QByteArray("<?xml version=\"1.0\" encoding=\"no-such\"?>") + body.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the tail is compared, because the cases put different declarations before the same
        // body. A wrongly chosen encoding would garble 工程 and fail here.
        EXPECT_TRUE(decodeXmlBytes(c.bytes).endsWith(body));
        EXPECT_FALSE(decodeXmlBytes(c.bytes).startsWith(QChar(0xFEFF)));
    }
    // FF FE marks little-endian UTF-16. The text after it is copied from QString's own memory, so
    // the case presumes a little-endian machine.
    QByteArray utf16("\xFF\xFE", 2);
    const QString withDecl = u8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + body;
    utf16.append(reinterpret_cast<const char*>(withDecl.utf16()), withDecl.size() * 2);
    EXPECT_EQ(decodeXmlBytes(utf16), withDecl);
}

TEST(Codepage, AnUnmappableTextDoesNotTaintTheNextConversion) {
    // The failing text goes first: an error state kept by a reused encoder would turn the next
    // flag false.
    EXPECT_FALSE(cp936CanHold(u8("😀")));
    bool lossless = false;
    EXPECT_EQ(toCp936(u8("工"), &lossless), hex("b9a4"));
    EXPECT_TRUE(lossless);
}

// Every pair of bytes and random byte texts, short ones decoded twice (shared) and long ones,
// read as the converter reads them, with a lone lead byte at the end shown as a replacement.
TEST(Codepage, DecodesAsTheConverter) {
    auto converter = [](const QByteArray& AB) {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        QString text = decoder.decode(AB);
        qsizetype i = 0;
        bool lone = false;
        // Walks from the start because the last byte alone does not tell its role: in B9 81 the 81
        // is a trail byte, in 81 20 81 the last one is a lead without a partner.
        while (i < AB.size()) {
            const auto b = uchar(AB[i]);
            if (b >= 0x81 && b <= 0xFE) {
                if (i + 1 >= AB.size()) {
                    lone = true;
                    break;
                }
                const auto t = uchar(AB[i + 1]);
                i += (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE) ? 2 : 1;
            } else {
                ++i;
            }
        }
        return lone ? text + QChar(QChar::ReplacementCharacter) : text;
    };
    std::vector<QByteArray> texts;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail)
            texts.push_back(QByteArray{char(lead), char(trail)});
    uint32_t seed = 21;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    for (int i = 0; i < 20000; ++i) {
        QByteArray b;
        const int size = 1 + int(next() % 40);
        for (int k = 0; k < size; ++k) {
            const uint32_t r = next();
            // Values below 96 become 0x20 to 0x7F and the rest stay as they are: 5 gives 0x25, 200
            // stays 0xC8. Control bytes below 0x20 do not occur.
            b.append(char(r < 96 ? 0x20 + r % 0x60 : r));
        }
        texts.push_back(b);
    }
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& b : texts)
            ASSERT_EQ(fromCp936(b), converter(b)) << b.toHex().constData();
}

// Every character of the basic plane alone and in random mixed texts encodes to the bytes the
// converter writes for the whole text, lossless exactly where the bytes decode back to it.
TEST(Codepage, EncodesAsTheConverter) {
    auto converter = [](const QString& AText, bool& ALossless) {
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(AText);
        // Judged by the round trip, not by looking for '?', which a text may hold in its own
        // right.
        ALossless = fromCp936(bytes) == AText;
        return bytes;
    };
    std::vector<QString> texts;
    // A 32-bit counter is needed: a char16_t would wrap at 0xFFFF and the loop would not end.
    // Surrogates are skipped since one alone is no character.
    for (char32_t c = 0x80; c <= 0xFFFF; ++c)
        if (!QChar::isSurrogate(c))
            texts.push_back(QString(QChar(char16_t(c))));
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int i = 0; i < 20000; ++i) {
        QString t;
        const int size = 1 + int(next() % 12);
        for (int k = 0; k < size; ++k) {
            // 10 is divisible by 5 and gives '*' (0x20 + 10), 7 gives U+0007 itself, 8 gives
            // U+4E08. The ideograph range ends at 0x4E00 + 0x51A5 = U+9FA5.
            const uint32_t r = next();
            // Mostly ideographs and ASCII, now and then anything, a lone surrogate included.
            t.append(r % 5 == 0 ? QChar(char16_t(0x20 + r % 0x5F))
                     : r % 7 == 0 ? QChar(char16_t(r))
                                  : QChar(char16_t(0x4E00 + r % 0x51A6)));
        }
        texts.push_back(t);
    }
    for (int round = 0; round < 2; ++round)
        for (const QString& t : texts) {
            bool expected = false, lossless = !expected;
            const QByteArray want = converter(t, expected);
            ASSERT_EQ(toCp936(t, &lossless), want) << t.toStdString();
            ASSERT_EQ(lossless, expected) << t.toStdString();
            ASSERT_EQ(toCp936(t), want);
        }
}
