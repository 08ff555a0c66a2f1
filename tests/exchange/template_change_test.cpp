// Template replacement and the tax conversion over real projects and a template file: the
// pages made the template's, the fee data as chosen, information values kept, the trade
// library indexes, bills dissolved for the plain unit-price mode, the tax step against a
// resource library file, the other-items tables kept, and the dialogs' boxes and save.

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/template/change_project_template_dlg.h"
#include "exchange/project_tools/template/tax_conversion.h"
#include "exchange/project_tools/template/template_actions.h"
#include "exchange/project_tools/template/template_change.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using model::TObjectNode;
using model::TStructNode;

// Builds the node while it is still detached and fills both its View and its FData, then hands
// ownership to the parent. The returned pointer is a plain view that lasts as long as the parent
// keeps the node. The code is stored as the name too, which lets childCodes recognise a line after
// bills have been renumbered.
TObjectNode* line(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AAttrib, const QString& ACode,
                  double AAmount = 1, const QString& AUnits = QStringLiteral("m3")) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(AType);
    n->Attrib = AAttrib;
    n->View->Code = ACode;
    n->View->Name = ACode;
    n->View->Units = AUnits;
    n->View->Amount = AAmount;
    n->View->AmountExpression = QString::number(AAmount);  // as typed: copies evaluate it again
    n->FData->Code = ACode;
    n->FData->Name = ACode;
    n->FData->Units = AUnits;
    // The raw pointer is taken before the move, because n is null once AddNode has been given
    // ownership.
    TObjectNode* raw = n.get();
    AParent->AddNode(std::move(n));
    return raw;
}

// A new structure node comes with one empty page "P1": the first page of a fixture is that one.
model::TSheetNode* firstPage(TStructNode* ANode, const QString& ACode, int AGroup = 0) {
    // The existing page is renamed instead of adding one; a page() call here would leave the empty
    // "P1" standing in front and shift every index the tests use.
    model::TSheetNode* p = ANode->GetSheetNodes(0);
    p->Codeid = ACode;
    p->GroupNo = AGroup;
    return p;
}

model::TSheetNode* page(TStructNode* ANode, const QString& ACode, int AGroup = 0) {
    // Pages are appended, so the order of the calls is the page order that pageCodes later
    // compares. Call firstPage for the first one and this for those after it.
    auto p = std::make_unique<model::TSheetNode>();
    p->Codeid = ACode;
    p->GroupNo = AGroup;
    model::TSheetNode* raw = p.get();
    ANode->AddNode(std::move(p));
    return raw;
}

// The whole project's fee data: the key row 3 with the rate codes, one row per fee code.
void feeData(TStructNode* ANode, const QStringList& AColumns, const QList<QPair<QString, QStringList>>& ARows) {
    // The table has to be created before the cast below can bind to it. Rate codes start at column
    // 2, so the eight columns leave room for six of them. With the key row at 3, rows 0 to 3 are
    // the head, and one fee row makes 5 rows, the last with index 4.
    ANode->CreateDynamicData();
    auto& d = dynamic_cast<documents::TDynamicData&>(*ANode->GetDynamicData());
    d.SetColumnCount(8);
    d.SetRowCount(4 + int(ARows.size()));
    for (int c = 0; c < AColumns.size(); ++c)
        d.SetCell(d.KeyRow, 2 + c, AColumns[c]);
    // Values line up with the rate codes by position: {"JZ", {"25", "15", "1"}} under TGLF, TLR,
    // TOLD puts 25 below TGLF, 15 below TLR and 1 below TOLD. CellByKey then finds 25 by the pair
    // JZ and TGLF.
    for (int r = 0; r < ARows.size(); ++r) {
        d.SetCell(d.KeyRow + 1 + r, d.KeyColumn, ARows[r].first);
        for (int c = 0; c < ARows[r].second.size(); ++c)
            d.SetCell(d.KeyRow + 1 + r, 2 + c, ARows[r].second[c]);
    }
}

// The cast is to a reference, so a table of another type throws std::bad_cast and fails the test
// at this point instead of passing a null pointer on.
documents::TDynamicData& feeOf(TStructNode* ANode) {
    return dynamic_cast<documents::TDynamicData&>(*ANode->GetDynamicData());
}

// Walks the structure from ARoot itself onwards and stops at the first node with the attribute.
// The result is null when there is none, so a test that dereferences it directly relies on its
// fixture holding a trade.
TStructNode* firstOf(TStructNode* ARoot, int AAttrib) {
    for (TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (n->Attrib == AAttrib)
            return dynamic_cast<TStructNode*>(n);
    return nullptr;
}

// The list keeps the page order, so comparing it checks the order and the number of pages as well
// as their codes.
QStringList pageCodes(TStructNode* ANode) {
    QStringList out;
    for (int i = 0; i < ANode->GetSheetCount(); ++i)
        out << ANode->GetSheetNodes(i)->Codeid;
    return out;
}

// Lists direct children and does not descend: a division shows its bills, and the norm items below
// them need a second call on the bill.
QStringList childCodes(TObjectNode* ANode) {
    QStringList out;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        out << ANode->Nodes(i)->View->Name;  // the codes of bills are running codes
    return out;
}

// Shared ground for the replacement tests: a temporary folder for the template files, and a
// message answerer that records the texts and replies in place of a user, so no box waits for a
// click.
class TemplateChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        // The kind and the second argument are dropped and just the text is stored, so expected
        // messages in these tests are bare texts. The reply is read from the field at call time,
        // which lets a test change it between two calls.
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            messages << text;
            return answer;
        });
    }
    // The answerer holds a pointer to this fixture; it has to be taken out before the fixture is
    // destroyed, or a message in a later test would write into a dead object.
    void TearDown() override { app::SetMessageAnswerer({}); }

    // The old project: one unit with the trade 建筑 (sign JZ). P1 holds a division with a
    // bill of quantity 15 whose norm item takes "Q*2", and a bill with a material line
    // directly under it; PX, a page the template lacks, one bill. Fee rates 25 and 15.
    void buildOld(documents::TProjectFile& AFile, int AStyle = 0) {
        // A new project brings nodes of its own. They are deleted from index 0 until none is left,
        // since the remaining ones move up after each deletion, and the unit added below then
        // becomes the sole child of the root.
        model::TStructRoot* root = AFile.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        AFile.FileRule->BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(AStyle);
        // TGLF and TLR also occur in the template, TOLD does not, and the template has TAQ
        // instead. This overlap is what lets the fee test tell kept, replaced and dropped rates
        // apart.
        feeData(root, {"TGLF", "TLR", "TOLD"}, {{"JZ", {"25", "15", "1"}}});
        root->OwnFileInfoList()->GetItems(0)->SetValue(QStringLiteral("工程名称"), QStringLiteral("旧工程"));
        TStructNode* unit = root->AddStructNode(model::saUnit);
        unit->View->Name = QStringLiteral("单位");
        TStructNode* trade = unit->AddStructNode(model::saPro);
        trade->View->Name = QStringLiteral("建筑");
        trade->View->Code = QStringLiteral("Z1");
        // Written in lower case while the template uses "JZ": the tests that expect the template's
        // indexes on this trade thereby also check that the signs match regardless of case.
        trade->BidStr = QStringLiteral("jz");
        trade->DataBaseIndexStr = QStringLiteral("old;old");
        model::TSheetNode* p1 = firstPage(trade, QStringLiteral("P1"));
        TObjectNode* d = line(p1, model::ntPart, model::saPart, QStringLiteral("D1"));
        line(d, model::ntBill, model::saBill, QStringLiteral("B0"), 3);
        TObjectNode* bill = line(d, model::ntBill, model::saBill, QStringLiteral("B1"), 15);
        TObjectNode* ration = line(bill, model::ntRation, model::saRation, QStringLiteral("R1"));
        // Q stands for the quantity of the bill above, here 15. Once the bill is dissolved there
        // is no such quantity to refer to, so the expression has to become 15*2.
        ration->View->AmountExpression = QStringLiteral("Q*2");
        TObjectNode* kept = line(bill, model::ntRation, model::saRation, QStringLiteral("R2"));
        // Three uses of the letter in one expression: inside a bracketed name, inside a function
        // name, and alone in lower case. Replacing the quantity may touch the last one and must
        // leave the other two.
        kept->View->AmountExpression = QStringLiteral("[Q1]+SQRT(q)");
        TObjectNode* b2 = line(p1, model::ntBill, model::saBill, QStringLiteral("B2"), 4);
        line(b2, model::ntBasic, model::saCL, QStringLiteral("C9"));
        model::TSheetNode* px = page(trade, QStringLiteral("PX"));
        line(px, model::ntBill, model::saBill, QStringLiteral("BX"), 2);
    }

    // The template: the trade JZ with pages P1 (empty) and P2 (one bill), new library
    // indexes, fee rates 30, 20 and 3.5, and the style given.
    QString saveTemplate(const QString& AName, int AStyle = 0, int ATaxMethod = 0,
                         const std::function<void(documents::TProjectFile&)>& AMore = {}) {
        // The template is built in a local project and leaves this function as a file path alone,
        // so the code under test has to load it from disk as it would a real template.
        documents::TProjectFile t;
        model::TStructRoot* root = t.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        t.FileRule->BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(AStyle);
        t.FileRule->TaxMethod = ATaxMethod;
        feeData(root, {"TGLF", "TLR", "TAQ"}, {{"JZ", {"30", "20", "3.5"}}});
        TStructNode* unit = root->AddStructNode(model::saUnit);
        TStructNode* trade = unit->AddStructNode(model::saPro);
        trade->BidStr = QStringLiteral("JZ");
        trade->DataBaseIndexStr = QStringLiteral("new;new");
        trade->BillPrefix = QStringLiteral("Y");
        // The old project's pages have group 0, so a 7 on the finished page can have come from the
        // template and from nowhere else.
        firstPage(trade, QStringLiteral("P1"), 7);
        model::TSheetNode* p2 = page(trade, QStringLiteral("P2"));
        line(p2, model::ntBill, model::saBill, QStringLiteral("T1"));
        // The callback runs after the standard content is in place and before the save, so it can
        // override what was set above and its changes reach the file.
        if (AMore)
            AMore(t);
        const QString path = dir.filePath(AName);
        // EXPECT is used because ASSERT needs a function returning void. A failed save is reported
        // here with its reason, and the path is returned all the same.
        EXPECT_TRUE(t.Savetofile(path)) << t.LastError.toStdString();
        t.DropSavedFile();
        t.ReleaseFile();
        return path;
    }

    QTemporaryDir dir;
    QStringList messages;
    // The reply given to every message box; true unless a test sets it otherwise.
    bool answer = true;
};

// P1 exists on both sides and is paired by code. PX has no partner in the template, so its bill BX
// moves to P2, behind the template's own T1, and the page PX itself disappears.
TEST_F(TemplateChangeTest, PagesBecomeTheTemplatesAndTheRestIsKeptAtTheEnd) {
    documents::TProjectFile old;
    buildOld(old);
    const QString templ = saveTemplate(QStringLiteral("t.yss"));
    documents::TProjectFile made;
    TTemplateChange change(old, made);
    std::vector<int> steps;
    // The callback has to be in place before Run, because progress is reported while Run works and
    // nothing is replayed afterwards.
    change.OnProgress = [&](int p) { steps.push_back(p); };
    ASSERT_TRUE(change.Run(templ, {}));
    EXPECT_TRUE(change.Errors.isEmpty()) << change.Errors.join(u'|').toStdString();
    TStructNode* trade = firstOf(made.StructRoot(), model::saPro);
    ASSERT_TRUE(trade);
    EXPECT_EQ(pageCodes(trade), (QStringList{"P1", "P2"}));
    EXPECT_EQ(trade->GetSheetNodes(0)->GroupNo, 7) << "the project's page takes the template page's group";
    EXPECT_EQ(childCodes(trade->GetSheetNodes(0)), (QStringList{"D1", "B2"}));
    EXPECT_EQ(childCodes(trade->GetSheetNodes(1)), (QStringList{"T1", "BX"}))
        << "PX's rows go to the end of the page matching the template's last";
    EXPECT_EQ(trade->DataBaseIndexStr, QStringLiteral("new;new"));
    EXPECT_EQ(trade->BillPrefix, QStringLiteral("Y"));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 1100);
    // Progress may repeat a value but must not fall back; is_sorted accepts equal neighbours, so
    // 100, 100, 200 would pass and 200, 100 would not.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // The old project is only read.
    EXPECT_EQ(pageCodes(firstOf(old.StructRoot(), model::saPro)), (QStringList{"P1", "PX"}));
}

TEST_F(TemplateChangeTest, FeeDataAsChosen) {
    struct TCase {
        const char* Name;
        bool Fee, Keep;
        QString TGLF, TLR, TAQ;
        int OldColumn;  // the old-only rate column: kept (1) or gone (-1)
    };
    // In the third case TGLF is known to both sides for JZ, so the old 25 replaces the template's
    // 30. TAQ has no old value and stays 3.5, and the TOLD column is gone because the template's
    // table is the base. With the fee option off the old table stays whole, TOLD included.
    const TCase cases[] = {
        {"取费设置 unchecked keeps the old data", false, false, "25", "15", "", 1},
        {"checked gives the template's rates", true, false, "30", "20", "3.5", -1},
        {"保留费率 keeps the old rates where both keys match", true, true, "25", "15", "3.5", -1},
    };
    const QString templ = saveTemplate(QStringLiteral("t.yss"));
    for (const TCase& c : cases) {
        // Both projects are made anew for each case, so a result cannot carry over from the
        // previous set of options. The template file is shared, as it is just loaded.
        documents::TProjectFile old;
        buildOld(old);
        documents::TProjectFile made;
        TTemplateChange change(old, made);
        TTemplateChangeOptions o;
        o.Fee = c.Fee;
        o.KeepRates = c.Keep;
        ASSERT_TRUE(change.Run(templ, o)) << c.Name;
        documents::TDynamicData& d = feeOf(made.StructRoot());
        EXPECT_EQ(d.CellByKey(QStringLiteral("JZ"), QStringLiteral("TGLF")), c.TGLF) << c.Name;
        EXPECT_EQ(d.CellByKey(QStringLiteral("JZ"), QStringLiteral("TLR")), c.TLR) << c.Name;
        EXPECT_EQ(d.CellByKey(QStringLiteral("JZ"), QStringLiteral("TAQ")), c.TAQ) << c.Name;
        // ColumnOfKey gives a negative number for a missing key and an index otherwise. The index
        // itself does not matter here, so it is reduced to 1 or -1 before comparing.
        EXPECT_EQ(d.ColumnOfKey(QStringLiteral("TOLD")) >= 0 ? 1 : -1, c.OldColumn) << c.Name;
        // Fails just when the new project ends with the flag set although the old one had it
        // clear, which is how a flag raised during the update and left standing would show.
        EXPECT_FALSE(made.FileRule->HasAutoCalc && !old.FileRule->HasAutoCalc) << "the flag is put back";
    }
}

TEST_F(TemplateChangeTest, InformationValuesOfTheOldRootStay) {
    documents::TProjectFile old;
    buildOld(old);
    const QString templ = saveTemplate(QStringLiteral("t.yss"), 0, 0, [](documents::TProjectFile& t) {
        // The template carries a different value in the same field. Were it left empty, the test
        // could not tell a value that was kept from one that was merely not overwritten.
        t.StructRoot()->OwnFileInfoList()->GetItems(0)->SetValue(QStringLiteral("工程名称"), QStringLiteral("模板"));
    });
    documents::TProjectFile made;
    TTemplateChange change(old, made);
    ASSERT_TRUE(change.Run(templ, {}));
    EXPECT_EQ(made.StructRoot()->GetFileInfoList()->GetItems(0)->GetValue(QStringLiteral("工程名称")),
              QStringLiteral("旧工程"));
}

TEST_F(TemplateChangeTest, ALostTradeSignIsNamedAndTheUpdateGoesOn) {
    documents::TProjectFile old;
    buildOld(old);
    // AZ is a sign the template does not have, so this trade finds no partner there.
    firstOf(old.StructRoot(), model::saPro)->BidStr = QStringLiteral("AZ");
    const QString templ = saveTemplate(QStringLiteral("t.yss"));
    documents::TProjectFile made;
    TTemplateChange change(old, made);
    ASSERT_TRUE(change.Run(templ, {}));
    // The error line is made of the trade's code Z1, its name and the complaint, which lets the
    // user find the trade. Run still returns true, and the trade keeps its own library indexes
    // because there was nothing to take new ones from.
    EXPECT_EQ(change.Errors, QStringList{QStringLiteral("Z1 建筑 专业符丢失")});
    EXPECT_EQ(firstOf(made.StructRoot(), model::saPro)->DataBaseIndexStr, QStringLiteral("old;old"));
    // A template that does not load stops at once.
    TTemplateChange none(old, made);
    // Here the result is false, unlike the lost sign above: without a template there is nothing to
    // go on with, and the loading error is the single entry.
    EXPECT_FALSE(none.Run(dir.filePath(QStringLiteral("none.yss")), {}));
    EXPECT_EQ(none.Errors, QStringList{QStringLiteral("打开模板出错")});
}

// Q counts in either case when it is a word of its own. It does not count next to other letters or
// digits (QTY, AQ, Q2), inside square brackets, or directly before an opening bracket, where Q(3)
// reads as a function call.
TEST(TemplateChangeQuantity, OnlyAStandAloneQIsTheBillQuantity) {
    const std::pair<const char*, const char*> cases[] = {
        {"Q*2", "15*2"},         {"q+1", "15+1"},         {"(Q)/2+Q", "(15)/2+15"},
        {"[Q1]*Q", "[Q1]*15"},   {"[GCLMX]*q", "[GCLMX]*15"}, {"SQRT(Q)", "SQRT(15)"},
        {"QTY*2", "QTY*2"},      {"AQ+Q2", "AQ+Q2"},      {"Q(3)", "Q(3)"},
    };
    // The quantity is passed as text and put in as text; nothing is calculated at this stage, so
    // "(Q)/2+Q" becomes "(15)/2+15" and not a number.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TTemplateChange::ReplaceBillQuantity(QString::fromLatin1(in), QStringLiteral("15")),
                  QString::fromLatin1(out))
            << in;
}

TEST_F(TemplateChangeTest, PlainUnitPriceModeDissolvesTheBills) {
    documents::TProjectFile old;
    buildOld(old, 0);
    // The template's pages take no norm or resource lines directly.
    const QString templ = saveTemplate(QStringLiteral("t.yss"), 1, 0, [](documents::TProjectFile& t) {
        // With this switch off, what stands directly on a page and what stands in a division
        // behave differently. B1 lies in the division D1 and can give up its norm items, while B2
        // lies on the page itself and cannot put its material line there.
        t.FileCalcOption->SheetAllowAddRation = false;
    });
    documents::TProjectFile made;
    TTemplateChange change(old, made);
    ASSERT_TRUE(change.Run(templ, {}));
    TStructNode* trade = firstOf(made.StructRoot(), model::saPro);
    model::TSheetNode* p1 = trade->GetSheetNodes(0);
    TObjectNode* division = p1->Nodes(0);
    // B1's norm items stand where B1 stood; B0 had none and goes.
    EXPECT_EQ(childCodes(division), (QStringList{"R1", "R2"}));
    TObjectNode* r1 = division->Nodes(0);
    EXPECT_EQ(r1->View->AmountExpression, QStringLiteral("15*2"));
    // The amount is worked out again from the rewritten expression: 15*2 gives 30, where the item
    // had started with the amount 1.
    EXPECT_DOUBLE_EQ(r1->View->Amount, 30);
    EXPECT_EQ(division->Nodes(1)->View->AmountExpression, QStringLiteral("[Q1]+SQRT(15)"));
    // A material line the page does not take keeps its bill, which is named.
    ASSERT_EQ(p1->NodeCount(), 2);
    EXPECT_EQ(p1->Nodes(1)->View->Name, QStringLiteral("B2"));
    EXPECT_EQ(childCodes(p1->Nodes(1)), QStringList{"C9"});
    // The entry holds more than the name, so just its beginning is compared.
    ASSERT_EQ(change.KeptBills.size(), 1);
    EXPECT_TRUE(change.KeptBills[0].startsWith(QStringLiteral("B2")));
    // The same style keeps the bills.
    documents::TProjectFile same;
    TTemplateChange keep(old, same);
    // The old project can serve a second run because the first one left it unchanged. This
    // template has style 0 like the old project, so no bill is dissolved and even the empty B0
    // stays.
    ASSERT_TRUE(keep.Run(saveTemplate(QStringLiteral("t0.yss"), 0), {}));
    EXPECT_EQ(childCodes(firstOf(same.StructRoot(), model::saPro)->GetSheetNodes(0)->Nodes(0)),
              (QStringList{"B0", "B1"}));
}

// ---- the tax conversion ----------------------------------------------------------------------

class TaxConversionTest : public TemplateChangeTest {
protected:
    // A resource library file with C001 at 13 % and J001 at 9 %.
    QString library() {
        // Declared before the builder, so it is destroyed after it and stays in place for as long
        // as library nodes exist.
        test::TLibraryClasses classes;
        test::TLibraryBuilder b(model::ftBasic);
        model::TSheetNode* p = b.AddPage(b.Root(), QStringLiteral("材料"));
        auto* c = dynamic_cast<model::TBasicNode*>(b.AddLine(p, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"), QStringLiteral("t"), 90));
        auto* j = dynamic_cast<model::TBasicNode*>(b.AddLine(p, model::saJX, QStringLiteral("J001"), QStringLiteral("挖掘机"), QStringLiteral("台班"), 50));
        EXPECT_TRUE(c && j);
        c->BusinessTaxRate = 13;
        j->BusinessTaxRate = 9;
        const QString path = dir.filePath(QStringLiteral("人材机库.cls"));
        EXPECT_TRUE(b.SaveDocument(path));
        return path;
    }
    // The trade's summary lines of the new project by code.
    static model::TBasicItem* item(TStructNode* ANode, const QString& ACode) {
        // The list is checked inside the loop condition, so a node without a summary list yields
        // null just like an unknown code. The pointer belongs to the list and is valid while the
        // list keeps the item.
        auto* list = dynamic_cast<model::TBasicList*>(ANode->BasicList.get());
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            if (list->GetItems(i)->Code == ACode)
                return list->GetItems(i);
        return nullptr;
    }
};

TEST_F(TaxConversionTest, TradePricesBecomeTaxExcluded) {
    documents::TProjectFile made;
    // The new project as the replacement left it: a trade whose summary carries the lines.
    model::TStructRoot* root = made.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    TStructNode* trade = root->AddStructNode(model::saUnit)->AddStructNode(model::saPro);
    model::TSheetNode* p = firstPage(trade, QStringLiteral("P1"));
    TObjectNode* r = line(line(p, model::ntBill, model::saBill, QStringLiteral("B1")), model::ntRation, model::saRation,
                          QStringLiteral("R1"));
    // Four resources under one norm item: C001 and J001 are in the library, 9999991 and C999 are
    // not and have the unit 元. Each pair holds one machine line and one material line.
    line(r, model::ntBasic, model::saCL, QStringLiteral("C001"), 1, QStringLiteral("t"));
    line(r, model::ntBasic, model::saJX, QStringLiteral("J001"), 1, QStringLiteral("台班"));
    line(r, model::ntBasic, model::saJX, QStringLiteral("9999991"), 1, QStringLiteral("元"));
    line(r, model::ntBasic, model::saCL, QStringLiteral("C999"), 1, QStringLiteral("元"));
    // The summaries are collected from the lines, so this comes after the last line was added and
    // before item() looks for their codes.
    root->RebuildBasicLists();
    model::TBasicItem* steel = item(trade, QStringLiteral("C001"));
    model::TBasicItem* digger = item(trade, QStringLiteral("J001"));
    ASSERT_TRUE(steel && digger && item(trade, QStringLiteral("9999991")) && item(trade, QStringLiteral("C999")));
    // Steel bought at 113 (its norm price 90); the digger at its norm price.
    steel->Price = 90;
    // What matters is the gap to the norm price: 113 against 90 marks the steel as repriced, so
    // tax is taken out of it. The digger below has 50 in both fields and counts as unchanged.
    steel->NewPrice = 113;
    steel->RealPrice = 113;
    steel->Split = false;
    digger->Price = 50;
    digger->NewPrice = 50;
    digger->RealPrice = 50;
    digger->TaxRate = 3;
    digger->Split = false;
    TTaxRateStep step(made, library(), nullptr);
    step.Run();
    // Counts what was read from the library, not what the project uses: two entries, although the
    // trade has four resources.
    EXPECT_EQ(step.LibraryItemCount(), 2);
    // 113 / (1 + 13 / 100) = 100, the rate 13, the tax-inclusive price 113.
    EXPECT_NEAR(steel->NewPrice, 100, 1e-9);
    EXPECT_DOUBLE_EQ(steel->TaxRate, 13);
    EXPECT_DOUBLE_EQ(steel->BusinessTaxRate, 13);
    EXPECT_DOUBLE_EQ(steel->IncTaxPrice, 113);
    EXPECT_DOUBLE_EQ(steel->FloatRate, 0);
    // An unchanged price keeps its tax rate; the library rate becomes the business tax rate.
    EXPECT_DOUBLE_EQ(digger->NewPrice, 50);
    // The 3 set above survives although the library gives 9 for this code; a step that treated
    // both kinds of price alike would overwrite it.
    EXPECT_DOUBLE_EQ(digger->TaxRate, 3);
    EXPECT_DOUBLE_EQ(digger->BusinessTaxRate, 9);
    // Neither line has a library rate to divide by. The machine line ends at 0.95 and the material
    // line at 0.93.
    EXPECT_DOUBLE_EQ(item(trade, QStringLiteral("9999991"))->NewPrice, 0.95);
    EXPECT_DOUBLE_EQ(item(trade, QStringLiteral("C999"))->NewPrice, 0.93);
}

TEST_F(TaxConversionTest, OtherItemTablesOfTheOldProjectStay) {
    documents::TProjectFile old, made;
    // Both projects get the same two tables and differ in one cell, 5000 in the old and 0 in the
    // new, so the value alone shows which project a table came from.
    for (documents::TProjectFile* f : {&old, &made}) {
        auto& tables = dynamic_cast<documents::TCostTableList&>(*f->StructRoot()->CostTableList);
        for (const char* code : {"FZLJ", "FF"}) {
            documents::TCostTable* t = tables.Add();
            t->SetCode(QString::fromLatin1(code));
            t->AddItem();
            t->SetCells(6, 0, f == &old ? QStringLiteral("5000") : QStringLiteral("0"));
        }
    }
    KeepOtherItemTables(old, made);
    auto& tables = dynamic_cast<documents::TCostTableList&>(*made.StructRoot()->CostTableList);
    // The code is asked for in lower case although it was set as FZLJ, so this also checks that
    // the lookup ignores case.
    EXPECT_EQ(tables.GetCostTableByCodeid2(QStringLiteral("fzlj"))->Cells(6, 0), QStringLiteral("5000"));
    EXPECT_EQ(tables.GetCostTableByCodeid2(QStringLiteral("FF"))->Cells(6, 0), QStringLiteral("0"))
        << "only the five other-items tables";
}

// ---- the dialogs and the checks before them ---------------------------------------------------

TEST_F(TemplateChangeTest, ReplacementDialogUpdatesAndSaves) {
    documents::TProjectFile old;
    buildOld(old);
    const QString templ = saveTemplate(QStringLiteral("t.yss"));
    TChangeProjectTemplateDlg dlg(templ, old);
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    // "保留费率" checks "取费设置"; unchecking "取费设置" unchecks it.
    dlg.chkFee->setChecked(false);
    dlg.chkSourceFL->setChecked(true);
    EXPECT_TRUE(dlg.chkFee->isChecked());
    dlg.chkFee->setChecked(false);
    EXPECT_FALSE(dlg.chkSourceFL->isChecked());
    // Here click() is used and not setChecked, as it goes the way of a user's click and emits
    // clicked as well as toggled.
    dlg.chkAll->click();  // off
    EXPECT_FALSE(dlg.chkReport->isChecked());
    dlg.chkAll->click();  // on
    EXPECT_TRUE(dlg.chkInfo->isChecked() && dlg.chkFee->isChecked() && dlg.chkBasicScrip->isChecked());
    dlg.btnUpdate->click();
    EXPECT_TRUE(dlg.btnOK->isEnabled());
    EXPECT_EQ(dlg.pb1->value(), 1100);
    // 30 is the template's rate and 25 the old one, so after "all" was switched on the fee data is
    // taken over without keeping the old rates.
    EXPECT_EQ(feeOf(dlg.NewProject().StructRoot()).CellByKey(QStringLiteral("JZ"), QStringLiteral("TGLF")),
              QStringLiteral("30"));
    // The conversion dialog's own boxes and its hint line.
    TChangeTaxProTemplateDlg tax(templ, old);
    // The conversion dialog has no box for keeping rates: its pointer is null there, so code
    // shared by both dialogs must test it before use.
    ASSERT_TRUE(tax.chkBasicTaxRate && tax.chkreserveOtherCost && tax.lblmsg && !tax.chkSourceFL);
    EXPECT_EQ(tax.lblmsg->text(), QStringLiteral("更新提示： "));
    tax.chkAll->click();
    EXPECT_FALSE(tax.chkBasicTaxRate->isChecked());
    tax.btnUpdate->click();
    // The bar runs to 1300 here against 1100 in the replacement dialog, and it gets there with the
    // boxes switched off too.
    EXPECT_EQ(tax.pb1->value(), 1300);
    EXPECT_EQ(tax.lblmsg->text(), QStringLiteral("更新提示：更新完成。请确认工程数据"));
}

TEST_F(TemplateChangeTest, EntryFunctionSavesOnlyWhereAsked) {
    documents::TProjectFile old;
    buildOld(old);
    const QString templ = saveTemplate(QStringLiteral("t.yss"));
    const QString target = dir.filePath(QStringLiteral("new.yss"));
    QString chosen;
    // Stands in for running the dialog: it presses update, supplies the save path and reports
    // acceptance. It refers to local variables of this test and is therefore removed again before
    // they go out of scope.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TChangeProjectTemplateDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->btnUpdate->click();
        // The path is looked up when the dialog asks for it, so assigning chosen between the two
        // calls is enough to turn a cancelled save into a real one.
        dlg->AskSavePath = [&] { return chosen; };
        return int(QDialog::Accepted);
    });
    QString path;
    // Cancel at the save: OK, no file, no path.
    EXPECT_TRUE(ReplaceProjectTemplate(templ, old, path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    chosen = target;
    EXPECT_TRUE(ReplaceProjectTemplate(templ, old, path));
    app::SetDialogAnswerer({});
    EXPECT_EQ(path, target);
    documents::TProjectFile back;
    // The file is loaded into a fresh project, so the check covers what reached the disk and not
    // what the dialog held in memory.
    ASSERT_TRUE(back.Loadfromfile(target));
    EXPECT_EQ(pageCodes(firstOf(back.StructRoot(), model::saPro)), (QStringList{"P1", "P2"}));
    back.ReleaseFile();
}

TEST_F(TemplateChangeTest, ChecksBeforeTheDialog) {
    documents::TProjectFile project;
    buildOld(project, 0);
    project.TemplateName = QStringLiteral("甲");
    // The last number is the tax method. This template has 1 and passes the conversion check
    // below, while the one called bare has 0 and is refused as not being a value-added-tax
    // template.
    const QString same = saveTemplate(QStringLiteral("same.yss"), 0, 1,
                                      [](documents::TProjectFile& t) { t.TemplateName = QStringLiteral("甲"); });
    const QString plain = saveTemplate(QStringLiteral("plain.yss"), 1, 0,
                                       [](documents::TProjectFile& t) { t.TemplateName = QStringLiteral("乙"); });
    const QString bare = saveTemplate(QStringLiteral("bare.yss"), 0, 0,
                                      [](documents::TProjectFile& t) { t.TemplateName = QStringLiteral("乙"); });
    // Both attachments are the same small file and differ in name alone. The second name is
    // written in lower case and still has to be recognised.
    const QString locked = saveTemplate(QStringLiteral("locked.yss"), 0, 0, [this](documents::TProjectFile& t) {
        t.TemplateName = QStringLiteral("乙");
        QFile f(dir.filePath(QStringLiteral("note.txt")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        t.AttachFileList->AddFile(QStringLiteral("readme"), false, f.fileName());
        t.AttachFileList->AddFile(QStringLiteral("changemodel"), false, f.fileName());
    });
    QFile junk(dir.filePath(QStringLiteral("junk.yss")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a project");
    junk.close();
    struct TCase {
        const char* Name;
        QString Template;
        bool Conversion;
        bool Answer;
        bool Goes;
        QStringList Messages;
    };
    const TCase cases[] = {
        {"a file that is no project", junk.fileName(), false, true, false, {"无效的模板"}},
        {"the same template name", same, false, true, true, {}},
        {"another name without attachments ends silently", bare, false, true, false, {}},
        {"another name with ChangeModel", locked, false, true, false, {"不能以该模板替换"}},
        {"another pricing mode, answered No", same, true, false, false, {}},
        {"a conversion to a business-tax template", bare, true, true, false, {"不是增值税模板，请重新选择模板"}},
        {"a conversion to a value-added-tax template", same, true, true, true, {}},
    };
    for (const TCase& c : cases) {
        messages.clear();
        answer = c.Answer;
        // The answer also chooses the project's pricing mode: a case answered No gets the other
        // mode, so that the question comes up at all and ends the check.
        project.FileRule->BudgetCalcRuleStyle = c.Answer ? documents::bcrs_ZHDJ : documents::bcrs_GLDJ;
        EXPECT_EQ(CheckTemplateChange(project, c.Template, c.Conversion), c.Goes) << c.Name;
        QStringList boxes = messages;
        // The question about the pricing mode is left out of the comparison, so the table lists
        // the remaining messages. That is why the case answered No expects an empty list.
        boxes.removeIf([](const QString& m) { return m.startsWith(QStringLiteral("计价模式不一样")); });
        EXPECT_EQ(boxes, c.Messages) << c.Name;
    }
    (void)plain;
}

}  // namespace
}  // namespace qv::exchange
