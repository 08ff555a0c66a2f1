// The guidance rules of a bill item over real library documents: the code cell and its ranges,
// the cells' case rules, refreshing, the library index, the copy buffer and the analysis text.

#include "libraries/guidance/bill_guidance.h"
#include "model/content/obj_data.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/text/codepage.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TBillNode;
using model::TBillZYItemRec;
using model::TObjectNode;

// Checks the rules for the guidance of a bill item, which is a list of ration and heading records,
// by calling the functions without a window. The fixture holds two libraries in memory: rations to
// look codes up in, and bills whose records are edited, refreshed, indexed or pasted. The two meet
// only in the lookup function, which hands back its own copy of a ration line, or null when no
// line has the code. A record with the code * is a heading; it has no ration and no price.
class BillGuidanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::TSheetNode* page = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
        // There is no 1-4, which leaves a gap that a range has to step over.
        const struct {
            const char* code;
            const char* name;
            const char* units;
            double price;
        } lines[] = {{"1-1", "人工挖土方", "10m3", 250}, {"1-2", "机械挖土方", "100m3", 800},
                     {"1-3", "人工运土", "m3", 12.5}, {"1-5", "回填土", "m3", 30}};
        for (const auto& l : lines)
            rations.AddLine(page, model::saRation, QString::fromUtf8(l.code), QString::fromUtf8(l.name),
                            QString::fromUtf8(l.units), l.price);
        // One bill lies directly on the page and another inside a division, because filling in the
        // library index treats the two places differently.
        bpage = bills.AddPage(bills.Root(), QStringLiteral("土石方工程"));
        bill = static_cast<TBillNode*>(
            bills.AddLine(bpage, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2")));
        part = bills.AddLine(bpage, model::saPart, QStringLiteral("0101"), QStringLiteral("土方工程"));
        inner = static_cast<TBillNode*>(
            bills.AddLine(part, model::saBill, QStringLiteral("010101002"), QStringLiteral("挖土方"), QStringLiteral("m3")));
        // The lookup of the ration library document: a copy of the line with the code.
        lookup = [this](const QString& code) -> std::unique_ptr<TObjectNode> {
            ++lookups;
            // The comparison is exact, so case and blanks count; any trimming has to happen before
            // the lookup is called.
            for (TObjectNode* n = rations.Root()->GetNofxNext2(); n; n = n->GetNofxNext2())
                if (n->Attrib == model::saRation && n->Data()->Code == code)
                    return n->Clone();
            return nullptr;
        };
    }
    static TBillZYItemRec* add(TBillNode* b, const char* code, const char* name = "", double price = 0) {
        // The bill takes over the record. The raw pointer is fetched before the move, because rec
        // is empty afterwards, and it may be used until the list is cleared.
        auto rec = std::make_unique<TBillZYItemRec>();
        rec->fCode = QString::fromUtf8(code);
        rec->fName = QString::fromUtf8(name);
        rec->Price = price;
        TBillZYItemRec* raw = rec.get();
        b->AddZY(std::move(rec));
        return raw;
    }
    static QStringList codes(const TBillNode* b) {
        QStringList out;
        for (int i = 0; i < b->ZyItemCount(); ++i)
            out << b->ZyItems(i)->fCode;
        return out;
    }

    test::TLibraryClasses classes;
    test::TLibraryBuilder rations{model::ftRation};
    test::TLibraryBuilder bills{model::ftBill};
    model::TSheetNode* bpage = nullptr;
    TBillNode* bill = nullptr;
    TObjectNode* part = nullptr;
    TBillNode* inner = nullptr;
    TGuidanceLookup lookup;
    int lookups = 0;
};

TEST_F(BillGuidanceTest, TheCodeCellExpandsRangesOfBareNumbersOnly) {
    // In 1-3~5 the part before the tilde gives the prefix 1- and the first number, the part after
    // it the last number. The rations found are inserted before the edited record, which ends up
    // with an empty code. A range that runs backwards, 1-5~3, yields no codes and no warning, but
    // the cell is still emptied and that counts as a change.
    const struct {
        const char* typed;
        QStringList after;  // the codes of the list afterwards; "" is the edited record
        bool warned;
        bool changed;
    } cases[] = {
        // 1-4 is in no library: skipped.
        {"1-3~5", {"*", "1-3", "1-5", ""}, false, true},
        // The grid reads a bare number after the tilde only.
        {"1-1~1-20", {"*", "x"}, true, false},
        {"1-1~1-5000", {"*", "x"}, true, false},
        // More than 999 codes is taken for a slip of the keys.
        {"1-1~5000", {"*", "x"}, true, false},
        {"1-5~3", {"*", ""}, false, true},
        // A full-width tilde is no range: one code that no library holds.
        {"1-1～20", {"*", "1-1～20"}, false, true},
        // Retyped in another case: no change.
        {"X", {"*", "x"}, false, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the same two records, since the one before may have inserted some.
        // The heading in row 0 shows that records above the edited one stay as they are.
        bill->ClearZy();
        add(bill, "*", "挖土");
        TBillZYItemRec* edited = add(bill, "x", "旧", 9);
        const TCodeCellResult r = EnterGuidanceCode(*bill, 1, QString::fromUtf8(c.typed), lookup);
        EXPECT_EQ(codes(bill), c.after) << c.typed;
        EXPECT_EQ(!r.Warning.isEmpty(), c.warned) << c.typed;
        EXPECT_EQ(r.Changed, c.changed) << c.typed;
        // A refused text leaves the whole record alone, its name as well as its code.
        if (c.warned) {
            EXPECT_EQ(r.Warning, QStringLiteral("格式出错，你可以这样写 1-1~20 表示1-1 到1-20的定额"));
            EXPECT_EQ(edited->fName, QStringLiteral("旧"));
        }
    }
    // The inserted records carry their rations.
    bill->ClearZy();
    // The same range on a list of one record: 1-3, 1-5 and the emptied record make three.
    add(bill, "x");
    EnterGuidanceCode(*bill, 0, QStringLiteral("1-3~5"), lookup);
    ASSERT_EQ(bill->ZyItemCount(), 3);
    EXPECT_EQ(bill->ZyItems(0)->fName, QStringLiteral("人工运土"));
    EXPECT_EQ(bill->ZyItems(0)->Price, 12.5);
    EXPECT_EQ(bill->ZyItems(1)->fUnits, QStringLiteral("m3"));
}

TEST_F(BillGuidanceTest, AFoundSingleCodeTakesTheRationAndDropsChoiceAndIndex) {
    TBillZYItemRec* rec = add(bill, "9-9", "旧", 1);
    // The choice and the library index belong to the old ration, so they must not survive when
    // another one takes its place in the record.
    rec->fSelected = true;
    rec->LibIndex = QStringLiteral("R1");
    const TCodeCellResult r = EnterGuidanceCode(*bill, 0, QStringLiteral("1-2"), lookup);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(rec->fCode, QStringLiteral("1-2"));
    EXPECT_EQ(rec->fName, QStringLiteral("机械挖土方"));
    EXPECT_EQ(rec->fUnits, QStringLiteral("100m3"));
    EXPECT_EQ(rec->Price, 800);
    EXPECT_FALSE(rec->fSelected);
    EXPECT_TRUE(rec->LibIndex.isEmpty());
}

TEST_F(BillGuidanceTest, CellsFollowTheirCaseRulesAndHeadingsShowNoPrice) {
    TBillZYItemRec rec;
    rec.fCode = QStringLiteral("1-1");
    rec.fName = QStringLiteral("ABC");
    rec.LibIndex = QStringLiteral("r1");
    rec.Price = 12;
    // The cases share one record and build on each other, so their order matters: R1 replaces r1
    // and is then refused as unchanged. Name and unit ignore case, the library index does not. The
    // text abc is no number and leaves the price at 12.
    const struct {
        int column;
        const char* typed;
        bool stored;
    } cases[] = {{gcName, "abc", false}, {gcName, "ABD", true},   {gcLibIndex, "R1", true},
                 {gcLibIndex, "R1", false}, {gcPrice, "12", false}, {gcPrice, "abc", false},
                 {gcPrice, "12.5", true},  {gcSelected, "True", true}, {gcSelected, "True", false},
                 {gcUnits, "m3", true},    {gcUnits, "M3", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyGuidanceCell(rec, c.column, QString::fromUtf8(c.typed)), c.stored)
            << c.column << " " << c.typed;
    EXPECT_EQ(rec.Price, 12.5);
    // The texts stand in column order, so a column constant also serves as the index into the
    // list, as with gcPrice below.
    EXPECT_EQ(GuidanceRowTexts(rec), (QStringList{"1-1", "ABD", "m3", "12.5", "True", "R1"}));
    // A heading loaded with a price shows 0 and keeps 0; a ration keeps its price.
    EXPECT_FALSE(NormalizeGuidancePrice(rec));
    rec.fCode = QStringLiteral("*");
    // The result says whether the price had to be corrected, here from 12.5 to 0.
    EXPECT_TRUE(NormalizeGuidancePrice(rec));
    EXPECT_EQ(rec.Price, 0);
    EXPECT_EQ(GuidanceRowTexts(rec)[gcPrice], QString());
}

TEST_F(BillGuidanceTest, OneBillRefreshesTrimmedCodesTheWholeLibraryUntrimmed) {
    TBillZYItemRec* head = add(bill, "*", "挖土");
    TBillZYItemRec* padded = add(bill, " 1-1 ", "旧名");
    TBillZYItemRec* plain = add(inner, "1-5", "旧名");
    // Only 1-5 counts. The heading matches no ration, and the padded code is looked up with its
    // blanks and not found. The walk does reach the bill inside the division.
    EXPECT_EQ(RefreshAllGuidance(bills.Root(), lookup), 1);
    EXPECT_EQ(padded->fName, QStringLiteral("旧名"));
    EXPECT_EQ(plain->fName, QStringLiteral("回填土"));
    EXPECT_EQ(plain->Price, 30);
    // For this single bill the blanks are stripped before the lookup, so the padded record now
    // finds 1-1. Only the ration's values are taken over.
    EXPECT_EQ(RefreshGuidance(*bill, lookup, true), 1);
    EXPECT_EQ(padded->fName, QStringLiteral("人工挖土方"));
    EXPECT_EQ(padded->fCode, QStringLiteral(" 1-1 "));  // the code stays as it was
    EXPECT_EQ(head->fName, QStringLiteral("挖土"));
}

TEST_F(BillGuidanceTest, TheLibraryIndexGoesToRationRecordsOfBillsDirectlyOnAPage) {
    TBillZYItemRec* head = add(bill, "*", "挖土");
    TBillZYItemRec* ration = add(bill, "1-1");
    TBillZYItemRec* below = add(inner, "1-2");
    // An index already in place shows that the bill inside the division is passed over: it is
    // neither overwritten nor cleared.
    below->LibIndex = QStringLiteral("旧");
    EXPECT_EQ(FillGuidanceLibIndex(bills.Root(), QStringLiteral("R1")), 1);
    EXPECT_EQ(ration->LibIndex, QStringLiteral("R1"));
    EXPECT_TRUE(head->LibIndex.isEmpty());
    EXPECT_EQ(below->LibIndex, QStringLiteral("旧"));
    // An empty index is written like any other, which clears the field again.
    FillGuidanceLibIndex(bills.Root(), QString());
    EXPECT_TRUE(ration->LibIndex.isEmpty());
}

TEST_F(BillGuidanceTest, PastedRecordsKeepTheCopiedValuesAfterTheSourceIsGone) {
    TBillZYItemRec* a = add(bill, "1-1", "人工挖土方", 250);
    a->fSelected = true;
    a->LibIndex = QStringLiteral("R1");
    a->fUnits = QStringLiteral("10m3");
    add(bill, "1-2", "机械挖土方", 800);
    TGuidanceBuffer buffer;
    // The order of the argument decides the order of pasting, so 1-2 comes out before 1-1.
    buffer.Copy({bill->ZyItems(1), bill->ZyItems(0)});
    // The copied records leave their bill before the paste, so the buffer has to hold values of
    // its own and not pointers to them.
    bill->ClearZy();
    EXPECT_EQ(buffer.PasteInto(*inner), 2);
    ASSERT_EQ(inner->ZyItemCount(), 2);
    const TBillZYItemRec* pasted = inner->ZyItems(1);
    EXPECT_EQ(inner->ZyItems(0)->fCode, QStringLiteral("1-2"));
    EXPECT_EQ(pasted->fName, QStringLiteral("人工挖土方"));
    EXPECT_EQ(pasted->fUnits, QStringLiteral("10m3"));
    EXPECT_TRUE(pasted->fSelected);
    // Price and library index are not carried over, although the copied record had 250 and R1.
    EXPECT_EQ(pasted->Price, 0);
    EXPECT_TRUE(pasted->LibIndex.isEmpty());
}

TEST_F(BillGuidanceTest, AnalysisLinesAreRationsInBracesOrHeadings) {
    // Braces at the start hold the code; name, unit and price follow, divided by slashes. Missing
    // parts give an empty text or 0, and a price that is no number gives 0 as well. A line without
    // such braces becomes a heading and loses its first character and its trailing blank, so the
    // text that starts with 一 keeps only what follows it.
    const struct {
        const char* line;
        const char* code;
        const char* name;
        const char* units;
        double price;
    } cases[] = {
        {"{1-1}人工挖土方/10m3/25.5", "1-1", "人工挖土方", "10m3", 25.5},
        {"一、挖土方 ", "*", "、挖土方", "", 0},
        {"}反{括号", "*", "反{括号", "", 0},
        {"{1-2}运土//", "1-2", "运土", "", 0},
        {"{1-3}回填/m3/无", "1-3", "回填", "m3", 0},
        {"{1-4}夯实", "1-4", "夯实", "", 0},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<TBillZYItemRec> rec = ParseGuidanceAnalysisLine(QString::fromUtf8(c.line));
        EXPECT_EQ(rec->fCode, QString::fromUtf8(c.code)) << c.line;
        EXPECT_EQ(rec->fName, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(rec->fUnits, QString::fromUtf8(c.units)) << c.line;
        EXPECT_EQ(rec->Price, c.price) << c.line;
        EXPECT_FALSE(rec->fSelected);
    }
}

TEST_F(BillGuidanceTest, TheAnalysisFileIsReadInTheCodePageWithoutEmptyLines) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("指引.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written in code page 936 with CR LF line ends. The blank line in the middle must not produce
    // a record, which leaves two.
    f.write(text::toCp936(QStringLiteral("一、挖土\r\n\r\n{1-1}人工挖土方/10m3/250\r\n")));
    // Closing writes out what is still buffered; a read before that could find the file
    // incomplete.
    f.close();
    std::vector<std::unique_ptr<TBillZYItemRec>> records;
    QString error;
    ASSERT_TRUE(ReadGuidanceAnalysisFile(path, records, error));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->fName, QStringLiteral("、挖土"));
    EXPECT_EQ(records[1]->fName, QStringLiteral("人工挖土方"));
    // A file that does not exist is reported by false together with a text in error.
    EXPECT_FALSE(ReadGuidanceAnalysisFile(tmp.filePath(QStringLiteral("没有.txt")), records, error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace qv::libraries
