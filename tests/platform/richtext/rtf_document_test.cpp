// The rich-text codec over QTextDocument: what a rich edit writes reads back with its
// paragraphs and formats, and damaged or plain content stays bounded.

#include "platform/richtext/rtf_document.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace qv::richtext {
namespace {

// A cursor reports the format of the character before it, so it is moved one place past the wanted
// one: offset 0 puts it behind the first character.
QTextCharFormat formatAt(const QTextDocument& doc, int block, int offset = 0) {
    QTextCursor c(doc.findBlockByNumber(block));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, offset + 1);
    return c.charFormat();
}

TEST(RtfDocumentTest, ReadsWhatARichEditWrites) {
    // The size \fs counts half points, so fs32 is 16 pt, and the \' bytes are code page 936, two
    // to a Chinese character. One blank after a control word ends the word and is not text, which
    // is why \i0 is followed by two.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil "
        "Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\f0\\fs32\\b \\'b1\\'e0\\'d6\\'c6\\'cb\\'b5\\'c3\\'f7\\b0\\par\r\n"
        "\\pard\\f1\\fs20\\i italic\\i0  \\ul under\\ulnone  \\strike gone\\strike0\\par\r\n"
        "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 item\\par\r\n"
        "{\\*\\generator Riched20}{\\pict\\wmetafile8 0102ff}\\u20013?\\'41\\par}";
    QTextDocument doc;
    ReadRtf(rtf, doc);
    ASSERT_GE(doc.blockCount(), 4);
    EXPECT_EQ(doc.findBlockByNumber(0).text(), QStringLiteral("编制说明"));
    EXPECT_TRUE(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(formatAt(doc, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, 0).fontPointSize(), 16);
    EXPECT_EQ(formatAt(doc, 0).fontFamilies().toStringList().value(0), QStringLiteral("宋体"));
    EXPECT_EQ(doc.findBlockByNumber(1).text(), QStringLiteral("italic under gone"));
    EXPECT_TRUE(formatAt(doc, 1).fontItalic());
    // Offsets 8 and 14 fall on the second letters of under and gone, clear of the blanks where the
    // format changes.
    EXPECT_TRUE(formatAt(doc, 1, 8).fontUnderline());
    EXPECT_TRUE(formatAt(doc, 1, 14).fontStrikeOut());
    EXPECT_EQ(formatAt(doc, 1).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_EQ(doc.findBlockByNumber(2).text(), QStringLiteral("item"));
    // The \pntext group spells the bullet out for readers without lists. Its character must not
    // show up in the text; the bullet has to arrive as a list.
    EXPECT_TRUE(doc.findBlockByNumber(2).textList());
    // The picture and the generator are skipped; \u20013 is 中 and its stand-in byte is dropped.
    EXPECT_EQ(doc.findBlockByNumber(3).text(), QStringLiteral("中A"));
}

// Which blocks of the document are bullet items, by their text.
QStringList bulletItems(const QTextDocument& doc) {
    QStringList items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.textList())
            items << b.text();
    return items;
}

TEST(RtfDocumentTest, ABulletEndsWithItsParagraphAndStaysThatWayOverSaves) {
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/platform/richtext/fixtures/rtf-bullet-spreads.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ReadRtf(f.readAll(), doc);
    EXPECT_EQ(bulletItems(doc), QStringList{QStringLiteral("要点一")});
    // Each save and reopen used to turn one more plain paragraph into a bullet.
    for (int round = 0; round < 3; ++round) {
        QTextDocument again;
        ReadRtf(WriteRtf(doc), again);
        EXPECT_EQ(bulletItems(again), QStringList{QStringLiteral("要点一")}) << round;
        EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << round;
        // The next round starts from what this one read, so a small drift in a save would add up.
        // A QTextDocument cannot be assigned, hence the way over HTML.
        doc.setHtml(again.toHtml());
    }
}

TEST(RtfDocumentTest, WritesAndReadsBack) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setFontFamilies({QStringLiteral("黑体")});
    // Braces and the backslash are RTF syntax, so the writer has to escape them: bare, \b would
    // read back as the switch for bold and vanish from the text.
    c.insertText(QStringLiteral("工程概况 {a}\\b"), bold);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    QTextCharFormat plain;
    plain.setFontStrikeOut(true);
    c.insertText(QStringLiteral("右对齐"), plain);
    // A fresh block format keeps the right alignment from passing on to the list item. createList
    // turns this paragraph into the first item without adding another, so three blocks come back.
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("要点"));
    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\'b9\\'a4"));  // 工 as code page 936 bytes
    QTextDocument back;
    ReadRtf(rtf, back);
    ASSERT_EQ(back.blockCount(), 3);
    EXPECT_EQ(back.findBlockByNumber(0).text(), QStringLiteral("工程概况 {a}\\b"));
    EXPECT_EQ(formatAt(back, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(back, 0).fontPointSize(), 14);
    EXPECT_EQ(formatAt(back, 0).fontFamilies().toStringList().value(0), QStringLiteral("黑体"));
    EXPECT_TRUE(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignRight);
    EXPECT_TRUE(formatAt(back, 1).fontStrikeOut());
    EXPECT_TRUE(back.findBlockByNumber(2).textList());
    EXPECT_EQ(back.findBlockByNumber(2).text(), QStringLiteral("要点"));
}

TEST(RtfDocumentTest, PlainAndDeepContentStayBounded) {
    QTextDocument doc;
    ReadRtf(text::toCp936(QStringLiteral("不是富文本")), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("不是富文本"));
    // None of the 100000 groups is closed, so a reader that called itself for each would need a
    // stack as deep. The text before them must survive, and nothing of the earlier content of doc
    // may remain.
    QByteArray deep = "{\\rtf1 start";
    for (int i = 0; i < 100000; ++i)
        deep += '{';
    ReadRtf(deep, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("start"));
    // Ends inside a \' escape, before its two hex digits. The text ahead of it must be kept; what
    // follows it is left open.
    ReadRtf("{\\rtf1 cut\\'", doc);
    EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("cut")));
}

}  // namespace
}  // namespace qv::richtext
