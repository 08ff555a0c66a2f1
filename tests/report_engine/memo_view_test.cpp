/*
 * Saves report cells to the engine's byte stream and loads them back, at versions from 21 up to
 * the current one, and checks the result field by field. fullCell fills one cell with telling
 * values, SaveEngineStream and LoadEngineStream carry it over, and expectSameMemo compares the two
 * sides. Other tests look at the written bytes, at cut or oversized data, at properties set by
 * name, at rounding by unit and at line breaking. The tests share no state: each builds its own
 * views, so they can run in any order.
 */
#include "platform/filer/filer.h"
#include "report_engine/model/memo_view.h"
#include "report_engine/model/zp_report.h"

#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// Neighbouring fields get different numbers (10, 20, 300, 40 for the rectangle, 4 and 3 for the
// gaps), so a reader that swaps two of them is caught. A new stored field needs a value here and a
// line in expectSameMemo, or the round trip passes without testing it.
TzpReportMemoView fullCell() {
    TzpReportMemoView c;
    c.Name = "金额";
    c.AddedByte = 7;
    c.Left = 10;
    c.Top = 20;
    c.Width = 300;
    c.Height = 40;
    c.Flags = flStretched | flWordWrap | flBillStandardUnitPos;
    c.FrameTyp = kAllFrameLines | 16;
    // A fraction takes the scaled stored form, 1500; a whole width such as 2 would be written as
    // it is.
    c.FrameWidth = 1.5;
    c.FrameColor = 0x0000FF;
    c.FrameStyle = 2;
    c.FillColor = 0xFFFFFF;
    c.Format = 0x01020000;
    c.FormatStr = "#,##0.00";
    // The empty middle line must survive, so three entries have to come back, not two.
    c.Memo = {"[cdsMaster.\"合价\"]", "", "第三行"};
    c.Script = {"if a > 1 then", "  b := 2;"};
    c.Visible = false;
    c.Restrictions = 3;
    c.Tag = "t";
    c.GapX = 4;
    c.GapY = 3;
    c.BandAlign = 5;
    c.MyCode = "HJ";
    c.ExtraByte = 9;
    c.UnitCondition = "[A]>0";
    c.UnitVariable = "[单位]";
    c.UnitFormat = "0.000";
    c.FontName = "黑体";
    c.FontSize = 12;
    c.FontStyle = 2;
    c.FontColor = 0x112233;
    c.Alignment = 10;
    c.Charset = 134;
    c.Highlight = {1, 0xFF, 0xFF00, "[x]=1"};
    c.LineSpacing = 5;
    c.CharacterSpacing = 1;
    TfrHighlightAttr h;
    h.FontStyle = 4;
    h.FontColor = 255;
    h.BackColor = clNone;
    h.Condition = "[金额]<0";
    h.Selected = true;
    h.FormatStr = "0.0";
    h.FrameTyp = 3;
    h.Text = "负数€";  // a character code page 936 cannot hold travels as UTF-8
    h.Alignment = 9;
    // The second entry is left at its defaults: the list has to keep its length and order even
    // when an entry carries nothing.
    c.Highlights = {h, TfrHighlightAttr{}};
    c.TextShiftX = -3;
    c.TextShiftY = 6;
    c.RotationMode = 1;
    // Only two of the four sides are set, to different values, so extents stored in the wrong
    // order show up.
    c.MergeExtents[1] = 2;
    c.MergeExtents[3] = 1;
    return c;
}

// EXPECT rather than ASSERT lets one run report all differing fields. MergeExtents and FormatByte
// are not compared here; the round-trip test checks them itself.
void expectSameMemo(const TfrMemoView& a, const TfrMemoView& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.AddedByte, b.AddedByte);
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.FrameTyp, b.FrameTyp);
    EXPECT_DOUBLE_EQ(a.FrameWidth, b.FrameWidth);
    EXPECT_EQ(a.FrameColor, b.FrameColor);
    EXPECT_EQ(a.FrameStyle, b.FrameStyle);
    EXPECT_EQ(a.FillColor, b.FillColor);
    EXPECT_EQ(a.Format, b.Format);
    EXPECT_EQ(a.FormatStr, b.FormatStr);
    EXPECT_EQ(a.Memo, b.Memo);
    EXPECT_EQ(a.Script, b.Script);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.Restrictions, b.Restrictions);
    EXPECT_EQ(a.Tag, b.Tag);
    EXPECT_EQ(a.GapX, b.GapX);
    EXPECT_EQ(a.GapY, b.GapY);
    EXPECT_EQ(a.BandAlign, b.BandAlign);
    EXPECT_EQ(a.MyCode, b.MyCode);
    EXPECT_EQ(a.ExtraByte, b.ExtraByte);
    EXPECT_EQ(a.UnitCondition, b.UnitCondition);
    EXPECT_EQ(a.UnitVariable, b.UnitVariable);
    EXPECT_EQ(a.UnitFormat, b.UnitFormat);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.FontStyle, b.FontStyle);
    EXPECT_EQ(a.FontColor, b.FontColor);
    EXPECT_EQ(a.Alignment, b.Alignment);
    EXPECT_EQ(a.Charset, b.Charset);
    EXPECT_EQ(a.Highlight, b.Highlight);
    EXPECT_EQ(a.LineSpacing, b.LineSpacing);
    EXPECT_EQ(a.CharacterSpacing, b.CharacterSpacing);
    EXPECT_EQ(a.Highlights, b.Highlights);
    EXPECT_EQ(a.TextShiftX, b.TextShiftX);
    EXPECT_EQ(a.TextShiftY, b.TextShiftY);
    EXPECT_EQ(a.RotationMode, b.RotationMode);
}

}  // namespace

// Whole widths up to 10 are stored unchanged, others as thousandths: 2 gives 2, 0.1 gives 100 and
// 11 gives 11000.
TEST(MemoView, FrameWidthStoredForms) {
    struct Case {
        double width;
        int32_t stored;
        double readBack;
    } cases[] = {{1.5, 1500, 1.5}, {2, 2, 2}, {10, 10, 10}, {0.1, 100, 0.1},
                 {11, 11000, 11}, {0, 0, 0}};
    // Decoding starts from the table's stored value, not from the encoder's result, so matching
    // mistakes in both directions cannot cancel out.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeFrameWidth(c.width), c.stored) << c.width;
        EXPECT_DOUBLE_EQ(DecodeFrameWidth(c.stored), c.readBack) << c.width;
    }
    // A stored 11 is already read as thousandths, which is why a width of 11 has to be written as
    // 11000.
    EXPECT_DOUBLE_EQ(DecodeFrameWidth(11), 0.011);
}

TEST(MemoView, CurrentStreamRoundTripKeepsEveryField) {
    const TzpReportMemoView cell = fullCell();
    const QByteArray bytes = cell.SaveEngineStream(kMemoStreamVersion);
    TzpReportMemoView back;
    back.LoadEngineStream(bytes, kMemoStreamVersion);
    expectSameMemo(cell, back);
    // fullCell does not set this byte; 2 is the value that the stream itself carries after the
    // name.
    EXPECT_EQ(back.FormatByte, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.MergeExtents[i], cell.MergeExtents[i]);
}

TEST(MemoView, TextsAreCodePageBytesWithSixteenBitLengths) {
    TfrMemoView m;
    m.Name = "甲";
    QByteArray bytes;
    m.WriteMemo(bytes, kMemoStreamVersion);
    // name: length 2, the two code page 936 bytes of 甲, byte 0; then the format byte 2.
    EXPECT_EQ(bytes.left(6), QByteArray("\x02\x00\xBC\xD7\x00\x02", 6));

    m.Memo = {"a", "bc"};
    m.Name.clear();
    // Emptied first, so that the offset below counts from the start of this one stream.
    bytes.clear();
    m.WriteMemo(bytes, 24);
    // After name (3 bytes), format and added byte (2), 30 bytes, fill colour, format and
    // the format string (4 + 4 + 3): the lines "a" CR "bc" and the closing 0.
    const qsizetype at = 3 + 2 + 30 + 4 + 4 + 3;
    // The offset comes to 46. There stand the line count 2, then length 1, "a" and CR, then length
    // 2, "bc" and 0; the lengths are low byte first and leave out the CR. The literal is split
    // because a or b directly after a \x escape would be read as another hex digit.
    EXPECT_EQ(bytes.mid(at, 11), QByteArray("\x02\x00\x01\x00" "a\x0D\x02\x00" "bc\x00", 11));

    // The 40000 characters alone would fit in 16 bits, so the limit has to be checked on the
    // encoded bytes.
    m.Name = QString(40000, QChar(0x7532));  // 80000 bytes: no 16-bit length holds it
    bytes.clear();
    EXPECT_THROW(m.WriteMemo(bytes, kMemoStreamVersion), qv::filer::EWriteError);
}

TEST(MemoView, OlderStreamVersionsReadWhatTheyHold) {
    const TzpReportMemoView cell = fullCell();
    struct Case {
        int version;
        // Each flag says whether a stream of that version holds the field; one it lacks must load
        // as empty or 0. Version 32, for example, has the entry's frame but not its text, so
        // FrameTyp reads 3 while Text is empty.
        bool code, extraByte, units, entries, shifts, rotation, entryFrame, entryText;
    } cases[] = {
        {36, true, true, true, true, true, true, true, true},
        {35, true, true, true, true, true, false, true, true},
        {33, true, true, false, true, true, false, true, true},
        {32, true, true, false, true, true, false, true, false},
        {30, true, false, false, true, true, false, false, false},
        {29, true, false, false, true, false, false, false, false},
        {28, true, false, false, false, false, false, false, false},
        {25, false, false, false, false, false, false, false, false},
        {24, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TzpReportMemoView back;
        back.LoadEngineStream(cell.SaveEngineStream(c.version), c.version);
        EXPECT_EQ(back.Name, cell.Name);
        EXPECT_EQ(back.Memo, cell.Memo);
        EXPECT_EQ(back.LineSpacing, cell.LineSpacing);
        EXPECT_EQ(back.MyCode, c.code ? cell.MyCode : QString());
        EXPECT_EQ(back.ExtraByte, c.extraByte ? cell.ExtraByte : 0);
        EXPECT_EQ(back.UnitVariable, c.units ? cell.UnitVariable : QString());
        EXPECT_EQ(back.Highlights.size(), c.entries ? 2 : 0);
        EXPECT_EQ(back.TextShiftY, c.shifts ? cell.TextShiftY : 0);
        EXPECT_EQ(back.RotationMode, c.rotation ? 1 : 0);
        // Without entries the list is empty, and indexing it would be invalid.
        if (c.entries) {
            EXPECT_EQ(back.Highlights[0].Condition, cell.Highlights[0].Condition);
            EXPECT_EQ(back.Highlights[0].FrameTyp, c.entryFrame ? 3 : 0);
            EXPECT_EQ(back.Highlights[0].Text, c.entryText ? cell.Highlights[0].Text : QString());
        }
        // No flag guards this: the merge extents are expected at all the versions in the table.
        EXPECT_EQ(back.MergeExtents[1], 2);
    }
}

TEST(MemoView, StreamsBeforeVersion23) {
    const TzpReportMemoView cell = fullCell();
    for (int version : {21, 22}) {
        SCOPED_TRACE(version);
        TzpReportMemoView back;
        back.LoadEngineStream(cell.SaveEngineStream(version), version);
        EXPECT_TRUE(back.Name.startsWith("Memo"));  // not stored: a new name
        EXPECT_EQ(back.Memo, cell.Memo);
        EXPECT_EQ(back.FormatStr, cell.FormatStr);
        EXPECT_EQ(back.FontName, cell.FontName);
        EXPECT_TRUE(back.Script.isEmpty());
        EXPECT_EQ(back.LineSpacing, 2);  // not stored before 24
        EXPECT_TRUE(back.Flag(flWordWrap));
    }
    // The cell above has word wrap set anyway, so it cannot tell a stored flag from a forced one.
    // This view, saved without it, can.
    TzpReportMemoView noWrap;
    noWrap.Flags = flStretched;
    TzpReportMemoView back;
    back.LoadEngineStream(noWrap.SaveEngineStream(22), 22);
    EXPECT_FALSE(back.Flag(flWordWrap));
    // The same view goes from cleared to set, so the result cannot be left over from the first
    // load.
    back.LoadEngineStream(noWrap.SaveEngineStream(21), 21);
    EXPECT_TRUE(back.Flag(flWordWrap));  // a version-21 stream sets it
}

TEST(MemoView, ShortStreamsFailWithAReadError) {
    const QByteArray bytes = fullCell().SaveEngineStream(kMemoStreamVersion);
    // Tries each proper prefix, from no bytes to one byte short. A trailing byte that the reader
    // ignored would let the longest prefix load and fail the test.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        TzpReportMemoView back;
        EXPECT_THROW(back.LoadEngineStream(bytes.left(cut), kMemoStreamVersion),
                     qv::filer::EReadError)
            << cut;
    }
}

TEST(MemoView, NamedProperties) {
    TfrMemoView m;
    // A new view is already stretched before anything is set.
    EXPECT_EQ(m.GetProp("stretched"), QVariant(true));
    struct Case {
        const char* name;
        QVariant set;
        // The value read back has the property's own type, whatever was passed in: "1" becomes
        // true, "4" becomes 4 and 2.0 becomes 2. The names come in mixed case, as the lookup
        // ignores it.
        QVariant get;
    } cases[] = {
        {"HIDEZEROS", true, true},          {"BillStandardUnitPos", "1", true},
        {"visible", false, false},          {"MyCode", "HJ", "HJ"},
        {"tag", "t", "t"},                  {"BandAlign", 3, 3},
        {"GAPX", "4", 4},                   {"FrameWidth", "1.5", 1.5},
        {"FILLCOLOR", 255, 255},            {"alignment", 2.0, 2},
        {"MEMO", "a\r\nb", "a\r\nb"},       {"LineSpacing", 7, 7},
        {"CHARSPACING", 1, 1},              {"DataField", "cdsMaster.金额", "cdsMaster.金额"},
    };
    // One view takes all the rows in turn, so the checks after the loop see their combined effect.
    for (const Case& c : cases) {
        EXPECT_TRUE(m.SetProp(c.name, c.set)) << c.name;
        EXPECT_EQ(m.GetProp(c.name), c.get) << c.name;
    }
    EXPECT_TRUE(m.Flag(flHideZeros));
    // The text was split at CR LF, and setting DataField afterwards left these lines alone.
    EXPECT_EQ(m.Memo, QStringList({"a", "b"}));
    EXPECT_FALSE(m.Visible);
    // An unknown name gives an invalid value or false, not an exception.
    EXPECT_FALSE(m.GetProp("nothing").isValid());
    EXPECT_FALSE(m.SetProp("nothing", true));
}

// The unit picks the decimals: 12.3456 prints as 12.346 for tonnes, 12.35 for areas and volumes
// and 12 for pieces. A unit without a rule returns false.
TEST(MemoView, UnitDependentDecimals) {
    struct Case {
        const char* unit;
        const char* text;  // nullptr: the view's own format applies
    } cases[] = {{"吨", "12.346"}, {"T", "12.346"},  {"M3", "12.35"}, {"平方米", "12.35"},
                 {"台", "12"},     {"根(套)", "12"}, {"箱子", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        QString text, format;
        const bool applies = FormatByBillUnit(12.3456, QString::fromUtf8(c.unit), &text, &format);
        EXPECT_EQ(applies, c.text != nullptr) << c.unit;
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.unit;
        }
    }
    QString text;
    FormatByBillUnit(2.0049999999999, "m", &text, nullptr);  // 1e-10 lifts it over the half
    EXPECT_EQ(text, "2.01");
    // As a double, -1.005 lies slightly nearer to zero, so the small lift has to follow the sign;
    // adding 1e-10 would give -1.00.
    FormatByBillUnit(-1.005, "kg", &text, nullptr);
    EXPECT_EQ(text, "-1.01");
}

TEST(MemoView, LineBreakSwitches) {
    // Replaces font measuring with a character count, so the expected lines can be counted by
    // hand.
    auto fitsFive = [](const QString& s) { return s.size() <= 5; };
    struct Case {
        QString text;
        // flNoBlankGetRowChar does two things: a lone LF no longer breaks, and neither does a
        // blank, so "aa bb cc" is cut after five characters and the second line keeps its leading
        // blank. flNoEnterGetRowChar joins lines across CR LF.
        uint16_t flags;
        QStringList lines;
    } cases[] = {
        {"ab\ncd", 0, {"ab", "cd"}},
        {"ab\ncd", flNoBlankGetRowChar, {"abcd"}},  // a lone LF stays on one line
        {"ab\r\ncd\re", flNoBlankGetRowChar, {"ab", "cd", "e"}},
        {"ab\r\ncd", flNoEnterGetRowChar, {"abcd"}},
        {"aa bb cc", 0, {"aa bb", "cc"}},             // breaks at the last blank that fits
        {"aa bb cc", flNoBlankGetRowChar, {"aa bb", " cc"}},
        {"abcdefgh", 0, {"abcde", "fgh"}},             // no blank: where the width runs out
        {"", 0, {""}},
    };
    // Empty text must give one empty line, not an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(LayoutMemoLines(c.text, c.flags, fitsFive), c.lines) << c.text.toStdString();
}
