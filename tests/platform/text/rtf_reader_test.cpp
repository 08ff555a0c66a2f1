// The bounded rich-text reader: runs, code-page bytes, Unicode escapes, skipped tables.

#include "platform/text/rtf_reader.h"

#include <gtest/gtest.h>

using namespace qv::text;

TEST(RtfReader, TextRunsColoursAndEscapes) {
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs24 \\'b9\\'a4\\'b3\\'cc \\b bold\\b0  "
        "\\cf1 red\\cf0\\par \\u24037?x\\{\\}}");
    const QList<TRichRun> runs = ReadRichText(rtf);
    // 24037 is 0x5DE5, the code of 工, and the '?' after it is the fallback for readers without
    // Unicode, so it is dropped.
    EXPECT_EQ(RichPlainText(rtf), QStringLiteral("工程 bold red\n工x{}"));
    ASSERT_GE(runs.size(), 4);
    EXPECT_EQ(runs[0].Text, QStringLiteral("工程 "));
    // The fs control word counts half points, so 24 means size 12.
    EXPECT_DOUBLE_EQ(runs[0].Size, 12);
    EXPECT_TRUE(runs[1].Bold);
    EXPECT_EQ(runs[1].Text, "bold");
    bool red = false;
    // Red sits in the low byte of Color, so full red is 0x0000FF.
    for (const auto& r : runs) red |= r.Text == "red" && r.Color == 0x0000FF;
    EXPECT_TRUE(red);
}

TEST(RtfReader, PlainTextAndDamagedInputStayBounded) {
    EXPECT_EQ(RichPlainText("just text"), "just text");
    EXPECT_EQ(RichPlainText(""), "");
    // None of the 100000 groups is closed; a reader that recursed per group without a limit could
    // run out of stack here.
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(100000, QLatin1Char('{')) + "x";
    EXPECT_TRUE(RichPlainText(deep).isEmpty());
    EXPECT_EQ(RichPlainText("{\\rtf1 abc\\"), "abc");
    EXPECT_EQ(RichPlainText("{\\rtf1 a\\'zz b}"), "a b");
}
