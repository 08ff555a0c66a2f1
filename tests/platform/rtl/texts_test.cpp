/*
 * Checks the text helpers: comparison with and without case, trimming, quoting, replacement and
 * GUID text. Ordering follows the GB character set and not Unicode, which matters wherever Chinese
 * names are sorted. GUIDs are made in upper case but recognised in either case.
 */
#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qv::rtl;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(RtlTexts, Comparisons) {
    EXPECT_TRUE(SameText(u8("Abc"), u8("aBC")));
    EXPECT_TRUE(SameText(u8("人工费a"), u8("人工费A")));
    EXPECT_FALSE(SameText(u8("abc"), u8("abd")));
    EXPECT_FALSE(SameText(u8("abc"), u8("abcd")));
    EXPECT_TRUE(SameText(QString(), u8("")));
    // Two characters whose code page 936 trail bytes are the letters 'a' and 'A' stay apart.
    EXPECT_FALSE(SameText(u8("丂"), u8("丄")));

    // By Unicode number 中 (4E2D) comes before 啊 (554A), yet it must sort after it here, so a plain
    // QString comparison would fail that row.
    struct Case {
        const char* a;
        const char* b;
        int text;  // CompareText sign
        int str;   // CompareStr sign
    } cases[] = {
        {"abc", "ABC", 0, 1},
        {"a", "b", -1, -1},
        {"B", "a", 1, -1},
        {"_", "a", 1, -1},     // letters compare as upper case
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        {"阿", "不", -1, -1},  // GB order: a before b in pinyin
        {"中", "啊", 1, 1},
        {"a中", "A中", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        const int t = CompareText(u8(c.a), u8(c.b));
        const int s = CompareStr(u8(c.a), u8(c.b));
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((t > 0) - (t < 0), c.text);
        EXPECT_EQ((s > 0) - (s < 0), c.str);
    }
}

TEST(RtlTexts, TrimQuoteReplace) {
    EXPECT_EQ(Trim(u8(" \t a b \r\n")), u8("a b"));
    EXPECT_EQ(TrimLeft(u8("  a ")), u8("a "));
    EXPECT_EQ(TrimRight(u8("  a ")), u8("  a"));
    EXPECT_EQ(Trim(u8("   ")), QString());
    EXPECT_EQ(QuotedStr(u8("it's")), u8("'it''s'"));
    EXPECT_EQ(QuotedStr(u8("a\"b"), QLatin1Char('"')), u8("\"a\"\"b\""));
    // The fourth argument replaces all matches and the fifth ignores case.
    EXPECT_EQ(StringReplace(u8("aXbxc"), u8("x"), u8("-"), true, true), u8("a-b-c"));
    EXPECT_EQ(StringReplace(u8("aXbxc"), u8("x"), u8("-"), true, false), u8("aXb-c"));
    EXPECT_EQ(StringReplace(u8("xxx"), u8("x"), u8("yx"), false, false), u8("yxxx"));
    // Inserted text is not searched again. Otherwise the x in each yx would match anew and the
    // replacement would never end.
    EXPECT_EQ(StringReplace(u8("xxx"), u8("x"), u8("yx"), true, false), u8("yxyxyx"));
    // An empty search text matches nothing and leaves the input as it is.
    EXPECT_EQ(StringReplace(u8("abc"), QString(), u8("z"), true, false), u8("abc"));
}

TEST(RtlTexts, Guids) {
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString g = NewGuidText();
        // 32 hexadecimal digits, four hyphens and two braces make 38; the bare form lacks the
        // braces and has 36.
        EXPECT_EQ(g.size(), 38);
        EXPECT_TRUE(IsGuidText(g)) << g.toStdString();
        EXPECT_EQ(g, g.toUpper());
        seen.insert(g);
        const QString bare = NewGuidString();
        EXPECT_EQ(bare.size(), 36);
        EXPECT_TRUE(IsGuidText(QLatin1Char('{') + bare + QLatin1Char('}')));
    }
    EXPECT_EQ(seen.size(), 100);
    // The rows cover empty text, missing digits, a letter beyond F, a plus sign in a hyphen's
    // place and missing braces.
    const char* bad[] = {"", "{}", "8A7CC09-507A-44DC-A23F-2E8702374C7A",
                         "{C8A7CC09-507A-44DC-A23F-2E8702374C7}", "{C8A7CC09-507A-44DC-A23F-2E8702374C7G}",
                         "{C8A7CC09+507A-44DC-A23F-2E8702374C7A}", "C8A7CC09-507A-44DC-A23F-2E8702374C7A"};
    for (const char* b : bad) EXPECT_FALSE(IsGuidText(u8(b))) << b;
    EXPECT_TRUE(IsGuidText(u8("{c8a7cc09-507a-44dc-a23f-2e8702374c7a}")));
}
