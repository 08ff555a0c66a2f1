// "排序合并" over a working copy of a page: the order of bills and norm items, the divisions
// made from part ids, the merging of equal lines and the way back to the page.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/sort_merge/order_unite.h"
#include "tools/editing/sort_merge/order_unite_dlg.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TSheetNode;

QStringList codes(TObjectNode* AParent) {
    QStringList out;
    for (int i = 0; i < AParent->NodeCount(); ++i)
        out << AParent->Nodes(i)->View->GetCode();
    return out;
}

// Kind letter and code (or name for divisions) of every line, pre-order, "/" per level.
QString shape(TObjectNode* AParent, const QString& AIndent = QString()) {
    QString out;
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* n = AParent->Nodes(i);
        const char kind = n->Attrib == model::saPart ? 'P' : n->Attrib == model::saBill ? 'B'
                          : n->Attrib == model::saRation ? 'R' : n->Attrib == model::saBlank ? '_' : '?';
        out += AIndent + QLatin1Char(kind) +
               (n->Attrib == model::saPart ? n->View->GetName() : n->View->GetCode()) + QLatin1Char(' ');
        if (n->Attrib != model::saRation)
            out += shape(n, AIndent + QLatin1Char('/'));
    }
    return out;
}

class OrderUniteTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
        // Bills keep the codes the test gives them.
        file.FileCalcOption->BillAutoincIdx = false;
        page = T1a->GetSheetNodes(0);
        while (page->NodeCount() > 0)
            page->DeleteNode(0);
    }
    TObjectNode* part(TObjectNode* parent, const QString& name) {
        TObjectNode* p = addLine(parent, model::ntPart, model::saPart, QString(), name);
        return p;
    }
    TObjectNode* bill(TObjectNode* parent, const QString& code, const QString& expression = QStringLiteral("1"),
                      double price = 10, const QString& features = QString()) {
        TObjectNode* b = addLine(parent, model::ntBill, model::saBill, code, QStringLiteral("挖土方"),
                                 QStringLiteral("m3"), expression);
        b->View->Price = price;
        b->View->IndContent = features;
        return b;
    }
    TObjectNode* ration(TObjectNode* parent, const QString& code, double amount, double price = 5) {
        TObjectNode* r = addLine(parent, model::ntRation, model::saRation, code, QStringLiteral("人工挖土"),
                                 QStringLiteral("m3"));
        r->View->Amount = amount;
        r->View->Price = price;
        return r;
    }
    documents::TProjectFile file;
    TSheetNode* page = nullptr;
};

TEST(OrderUniteKeys, CodesGiveTheirSortKeys) {
    const struct {
        const char* code;
        qint64 bill;
        qint64 ration;
    } cases[] = {
        {"1-2-3", -1, 12300}, {"1-23", -1, 1023}, {"5-6换", -1, 5006}, {"5-6H2", -1, 5006}, {"5-6h", -1, 5006},
        {"12", 12, 12}, {"abc", -200, -1},  // "ABC" holds the marker "BC"
        {"1-x", -1, 1000}, {"2BA3", -2, -1}, {"3bb1", -40, -1},
        {"BA", -1, -1}, {"2BC", -300, -1}, {"010101001001", 10101001001LL, 10101001001LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BillCodeKey(QString::fromUtf8(c.code)), c.bill) << c.code;
        EXPECT_EQ(RationCodeKey(QString::fromUtf8(c.code)), c.ration) << c.code;
    }
}

TEST_F(OrderUniteTest, BillsSortTwelveDigitCodesBeforeShortOnesAndNineAsNumbers) {
    for (const char* c : {"01010100", "010101001002", "010101002", "010101001001"})
        bill(page, QString::fromLatin1(c));
    addLine(page, model::ntObject, model::saBlank, QString());
    TOrderUnite o(page, &file);
    ASSERT_TRUE(o.BillOrder());
    // By hand through the pass: the 9-digit code is the smallest number, the 12-digit ones
    // follow in order, the 8-character code goes last; the blank row stays where it was.
    EXPECT_EQ(codes(o.WorkSheet()), (QStringList{"010101002", "010101001001", "010101001002", "01010100", ""}));
    // The page itself waits for OK.
    EXPECT_EQ(codes(page).first(), QStringLiteral("01010100"));
}

TEST_F(OrderUniteTest, BillsWithCodesThatAreNoNumbersTakeThePassOrder) {
    // By hand through the pass, numbers: a code that is no number counts 1 as the line in
    // place and 0 as the line looked at, so letters-only codes swap with every line and each
    // step reverses the rest; mixed with numbers the plain pass decides.
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"B0", "B1", "B2", "B3"}, {"B3", "B0", "B2", "B1"}},
        {{"5", "X", "3"}, {"X", "3", "5"}},
        {{"7", "3", "5", "3"}, {"3", "3", "5", "7"}},
    };
    for (const auto& c : cases) {
        while (page->NodeCount() > 0)
            page->DeleteNode(0);
        for (const QString& code : c.in)
            bill(page, code);
        TOrderUnite o(page, &file);
        ASSERT_TRUE(o.BillOrder());
        EXPECT_EQ(codes(o.WorkSheet()), c.out) << c.in.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(OrderUniteTest, RationsSortByTheirKeysWithinBillsAndBySortCode) {
    TObjectNode* b = bill(page, QStringLiteral("010101001001"));
    ration(b, QStringLiteral("1-2-3"), 1)->SortCode = 1;
    ration(b, QStringLiteral("5-6换"), 1)->SortCode = 3;
    ration(b, QStringLiteral("1-23"), 1)->SortCode = 2;
    {
        TOrderUnite o(page, &file);
        o.RationOrder();
        EXPECT_EQ(codes(o.WorkSheet()->Nodes(0)), (QStringList{"1-23", "5-6换", "1-2-3"}));
    }
    TOrderUnite o(page, &file);
    o.Options.ByCode = false;
    o.RationOrder();
    EXPECT_EQ(codes(o.WorkSheet()->Nodes(0)), (QStringList{"1-2-3", "1-23", "5-6换"}));
}

// A norm item without a code of its own sorts by its library record's code; one with no code
// at all stays behind the sorted ones.
TEST_F(OrderUniteTest, RationsWithoutAnOwnCodeSortByTheLibraryCode) {
    TObjectNode* b = bill(page, QStringLiteral("010101001001"));
    TObjectNode* none = ration(b, QString(), 1);
    ration(b, QStringLiteral("1-2-3"), 1);
    TObjectNode* library = ration(b, QStringLiteral("1-23"), 1);
    library->View->Code.clear();
    ASSERT_TRUE(none->View->GetCode().isEmpty());
    TOrderUnite o(page, &file);
    o.RationOrder();
    EXPECT_EQ(codes(o.WorkSheet()->Nodes(0)), (QStringList{"1-23", "1-2-3", ""}));
}

// Every step numbers the rows again, bills and norm items in one count: after the sort in
// the new order, after a merge without the line that went.
TEST_F(OrderUniteTest, RowsAreNumberedAgainAfterEachStep) {
    file.FileCalcOption->ShowBillLineNo = true;
    file.FileCalcOption->ShowRationLineNo = true;
    file.FileCalcOption->ShowPartLineNo = false;
    TObjectNode* p = part(page, QStringLiteral("土方"));
    ration(bill(p, QStringLiteral("010101002001")), QStringLiteral("1-1"), 1);
    bill(p, QStringLiteral("010101001002"));
    bill(p, QStringLiteral("010101001001"));
    TOrderUnite o(page, &file);
    const auto numbers = [&o] {
        QStringList out;
        for (TObjectNode* r : o.Rows())
            if (r->Attrib == model::saBill || r->Attrib == model::saRation)
                out << r->View->GetCode() + u':' + r->LineNo;
        return out;
    };
    ASSERT_TRUE(o.BillOrder());
    EXPECT_EQ(numbers(), (QStringList{"010101001001:1", "010101001002:2", "010101002001:3", "1-1:4"}));
    ASSERT_TRUE(o.MergeBills());  // the same stem of nine: the second bill goes
    EXPECT_EQ(numbers(), (QStringList{"010101001001:1", "010101002001:2", "1-1:3"}));
}

TEST_F(OrderUniteTest, RegroupingMakesDivisionsByPartIdWithOthersLast) {
    TObjectNode* old = part(page, QStringLiteral("旧分部"));
    bill(old, QStringLiteral("010101001003"))->PartID = 3;
    bill(page, QStringLiteral("010101001002"))->PartID = -1;
    TObjectNode* one = bill(page, QStringLiteral("010101001001"));
    one->PartID = 1;
    ration(one, QStringLiteral("1-1"), 2);
    TOrderUnite o(page, &file);
    o.Options.InnerPart = false;
    ASSERT_TRUE(o.BillOrder());
    // No library database: the divisions are named by part id; the old division went empty.
    EXPECT_EQ(shape(o.WorkSheet()), QStringLiteral("P分部1 /B010101001001 //R1-1 /_ P分部3 /B010101001003 /_ "
                                                   "P其他 /B010101001002 /_ _ "));
    EXPECT_EQ(o.WorkSheet()->Nodes(0)->PartID, 1);
    EXPECT_EQ(o.WorkSheet()->Nodes(0)->Nodes(0)->NodeCount(), 1);  // the norm item went along
}

TEST_F(OrderUniteTest, EqualRationsMergeIntoTheFirstWithTheSum) {
    TObjectNode* b = bill(page, QStringLiteral("010101001001"));
    ration(b, QStringLiteral("A1-1"), 1.5);
    ration(b, QStringLiteral("A1-2"), 7);
    ration(b, QStringLiteral("a1-1"), 2.25);
    ration(b, QStringLiteral("A1-1"), 4, 6);  // another price
    ration(b, QStringLiteral("A1-1"), 0.1234);
    TOrderUnite o(page, &file);
    ASSERT_TRUE(o.MergeRations());
    TObjectNode* w = o.WorkSheet()->Nodes(0);
    EXPECT_EQ(codes(w), (QStringList{"A1-1", "A1-2", "A1-1"}));
    // 1.5 + 2.25 + 0.1234, to four decimals.
    EXPECT_EQ(w->Nodes(0)->View->AmountExpression, QStringLiteral("3.8734"));
    EXPECT_DOUBLE_EQ(w->Nodes(0)->View->Amount, 3.8734);
    EXPECT_DOUBLE_EQ(w->Nodes(2)->View->Amount, 4);
}

TEST_F(OrderUniteTest, EqualBillsMergeWithTheirQuantitiesAddedAndTheirRationsGone) {
    TObjectNode* p = part(page, QStringLiteral("土方"));
    TObjectNode* first = bill(p, QStringLiteral("010101001001"), QStringLiteral("10"));
    ration(first, QStringLiteral("A1-1"), 1);
    TObjectNode* same = bill(p, QStringLiteral("010101001002"), QStringLiteral("5"));
    ration(same, QStringLiteral("A1-1"), 1);
    bill(p, QStringLiteral("010102001001"), QStringLiteral("7"));                        // other stem
    bill(p, QStringLiteral("010101001003"), QStringLiteral("7"), 11);                    // other price
    bill(p, QStringLiteral("010101001004"), QStringLiteral("7"), 10, QStringLiteral("深2m"));  // features
    addLine(page, model::ntObject, model::saBlank, QString());
    TOrderUnite o(page, &file);
    ASSERT_TRUE(o.MergeBills());
    TObjectNode* w = o.WorkSheet()->Nodes(0);
    EXPECT_EQ(codes(w), (QStringList{"010101001001", "010102001001", "010101001003", "010101001004"}));
    EXPECT_EQ(w->Nodes(0)->View->AmountExpression, QStringLiteral("10+5"));
    EXPECT_EQ(w->Nodes(0)->NodeCount(), 1);
}

TEST_F(OrderUniteTest, BillsOutsideDivisionsMergeOnlyWhenDivisionsAreNotKept) {
    bill(page, QStringLiteral("010101001001"), QStringLiteral("10"));
    bill(page, QStringLiteral("010101001002"), QStringLiteral("5"));
    {
        TOrderUnite o(page, &file);
        ASSERT_TRUE(o.MergeBills());
        EXPECT_EQ(o.WorkSheet()->NodeCount(), 2);
    }
    TOrderUnite o(page, &file);
    o.Options.InnerPart = false;
    ASSERT_TRUE(o.MergeBills());
    ASSERT_EQ(o.WorkSheet()->NodeCount(), 1);
    EXPECT_EQ(o.WorkSheet()->Nodes(0)->View->AmountExpression, QStringLiteral("10+5"));
}

TEST_F(OrderUniteTest, OnlyCheckedDivisionsAndTheRefusals) {
    TObjectNode* a = part(page, QStringLiteral("甲"));
    ration(a, QStringLiteral("A1-1"), 1);
    ration(a, QStringLiteral("A1-1"), 2);
    TObjectNode* b = part(page, QStringLiteral("乙"));
    ration(b, QStringLiteral("A1-1"), 1);
    ration(b, QStringLiteral("A1-1"), 2);
    TOrderUnite o(page, &file);
    o.Options.OnlySelected = true;
    EXPECT_FALSE(o.MergeRations());
    EXPECT_EQ(messages, QStringList{QStringLiteral("无选取的分部,无法操作")});
    o.Checked.insert(o.WorkSheet()->Nodes(1));
    ASSERT_TRUE(o.MergeRations());
    EXPECT_EQ(o.WorkSheet()->Nodes(0)->NodeCount(), 2);
    EXPECT_EQ(o.WorkSheet()->Nodes(1)->NodeCount(), 1);
    EXPECT_EQ(o.WorkSheet()->Nodes(1)->Nodes(0)->View->AmountExpression, QStringLiteral("3"));

    messages.clear();
    T1a->IsTender = true;
    file.FileRule->LockTenderProject = true;
    TOrderUnite locked(page, &file);
    EXPECT_FALSE(locked.BillOrder());
    EXPECT_EQ(messages, QStringList{QStringLiteral("投标项目不能进行清单排序。")});
}

TEST_F(OrderUniteTest, TheDialogCancelLeavesThePageAndOkBringsTenderGuidsBack) {
    file.StructRoot()->IsTender = true;
    TObjectNode* p = part(page, QStringLiteral("土方"));
    bill(p, QStringLiteral("010101001002"), QStringLiteral("5"))->SetTenderGUID(QStringLiteral("{G2}"));
    bill(p, QStringLiteral("010101001001"), QStringLiteral("10"))->SetTenderGUID(QStringLiteral("{G1}"));
    const QString before = shape(page);
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TOrderUniteDlg*>(d);
        dlg->act_BillOrder->trigger();
        EXPECT_EQ(dlg->lstBudgetNode->topLevelItem(0)->child(0)->text(2), QStringLiteral("010101001001"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowOrderUniteDlg(page, &file));
    EXPECT_EQ(shape(page), before);
    app::SetDialogAnswerer([](QDialog* d) {
        static_cast<TOrderUniteDlg*>(d)->btnBillOrder->click();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ShowOrderUniteDlg(page, &file));
    TObjectNode* sorted = page->Nodes(0);
    EXPECT_EQ(codes(sorted), (QStringList{"010101001001", "010101001002"}));
    EXPECT_EQ(sorted->Nodes(0)->TenderGUID, QStringLiteral("{G1}"));
    EXPECT_EQ(sorted->Nodes(1)->TenderGUID, QStringLiteral("{G2}"));
    EXPECT_DOUBLE_EQ(sorted->Nodes(0)->View->GetAmount(), 10);
}

}  // namespace
}  // namespace qv::tools::editing::test
