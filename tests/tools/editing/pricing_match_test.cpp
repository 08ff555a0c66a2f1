// The matching tools over a real project: "清单匹配组价", "定额匹配替换", "专业匹配组价",
// "清单快速引用组价" with "设置匹配条件", through their GUI-free halves and their dialogs.

#include "app/system/client_system.h"
#include "tests/tools/editing/pricing_fixture.h"
#include "tools/editing/pricing/bill_set_the_price.h"
#include "tools/editing/pricing/bill_set_the_price_dlg.h"
#include "tools/editing/pricing/group_bill_price.h"
#include "tools/editing/pricing/group_bill_price_dlg.h"
#include "tools/editing/pricing/group_ration_price.h"
#include "tools/editing/pricing/group_ration_price_dlg.h"
#include "tools/editing/pricing/group_unit_bill_price.h"
#include "tools/editing/pricing/group_unit_bill_price_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Exercises four tools that carry norm items from one place in the project to others. Most follow
// one path: a Fill or Search function builds rows that point at tree nodes, the caller changes
// their ticks, and an Apply function copies the source's rows into the ticked targets. The quick
// pricing tool runs the other way and brings a matching bill's rows to the target. Dialog tests
// set an answerer first, which plays the user while the Show function runs. Since applying
// replaces nodes, row lists and node pointers taken earlier may no longer fit the tree afterwards.
std::vector<TObjectNode*> nodesOf(const std::vector<TGroupBillRow>& rows) {
    std::vector<TObjectNode*> out;
    for (const TGroupBillRow& r : rows)
        out.push_back(r.Node);
    return out;
}

// ---- 清单匹配组价 --------------------------------------------------------------------------

using GroupBillPriceTest = PricingTest;

// The four flags of a filter are whole project, same code, same features and same name. S, the
// source, appears in no expected list. X4 comes before X2 and X3 because the rows follow the tree:
// its page belongs to the first trade.
TEST_F(GroupBillPriceTest, ScopesAndFilters) {
    struct TCase {
        const char* name;
        TGroupBillFilter filter;
        std::vector<TObjectNode*> expected;
    };
    const std::vector<TCase> cases = {
        // The whole project compares library codes exactly: X1's "0101A0001" is out.
        {"whole project", {true, true, false, false}, {X4, X2, X3}},
        // The current trade ignores letter case, and lists its later page once.
        {"current trade", {false, true, false, false}, {X1, X4}},
        {"features", {true, true, true, false}, {X4, X2, X3}},
        {"name", {true, true, false, true}, {X4, X3}},
        {"trade, no code", {false, false, false, false}, {X1, X4}},
    };
    X2->View->SetIndContent(QStringLiteral("一类土"));
    for (const TCase& c : cases)
        EXPECT_EQ(nodesOf(FillGroupBillRows(&file, S, c.filter)), c.expected) << c.name;
    // Letter case of features and names is ignored.
    X3->View->SetIndContent(QStringLiteral("一类土"));
    S->View->SetIndContent(QStringLiteral("Abc"));
    X3->View->SetIndContent(QStringLiteral("aBC"));
    // The source now reads "Abc" and X3 "aBC", which match without regard to case; X4 and X2 still
    // have their old features and drop out.
    EXPECT_EQ(nodesOf(FillGroupBillRows(&file, S, {true, true, true, false})), std::vector<TObjectNode*>{X3});
}

TEST_F(GroupBillPriceTest, WholeProjectWithoutTheCodeListsEveryRowAndTheApplyPassesNonBillsBy) {
    // With neither the trade nor the code to narrow it, the list also holds norm items, blank rows
    // and the division. The star added below marks rows that are no bills.
    std::vector<TGroupBillRow> rows = FillGroupBillRows(&file, S, {true, false, false, false});
    QStringList kinds;
    for (const TGroupBillRow& r : rows)
        kinds << QStringLiteral("%1%2").arg(r.Node->View->GetCode(), r.IsBill() ? QStringLiteral("") : QStringLiteral("*"));
    // Source and its rows are out; the source's norm item is listed (no analysis lines).
    EXPECT_EQ(kinds, (QStringList{"A1-1*", "*", "010101001002", "010101001005", "F1*", "010101001003", "B1-1*", "*",
                                  "010101001004", "010102001001"}));
    // Just the rows that are no bills are ticked, so the apply has ticks but no valid target.
    for (TGroupBillRow& r : rows)
        r.Checked = !r.IsBill();
    // Starting at -1 proves that the apply writes the counter itself, even when it is 0.
    int changed = -1;
    EXPECT_TRUE(ApplyGroupBillPrice(&file, S, rows, false, &changed));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "<空>"}));
}

// At most two cuts are made, so the third keyword keeps the rest with its inner spaces: "a b   c
// d " ends in "c  d". Outer spaces are dropped, and a text of nothing but spaces gives no keyword.
TEST_F(GroupBillPriceTest, KeywordsSplitToThree) {
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"a b c d", {"a", "b", "c d"}}, {"  a  ", {"a"}}, {"a   b", {"a", "b"}}, {"a b   c  d ", {"a", "b", "c  d"}},
        {"   ", {}}, {"", {}}};
    for (const auto& [memo, keys] : cases)
        EXPECT_EQ(SplitGroupKeywords(memo), keys) << memo.toStdString();
}

TEST_F(GroupBillPriceTest, SearchNeedsEveryKeywordInAnyField) {
    // This field is set on X3 alone, so finding "规格X" proves that it is searched.
    X3->View->SpecName = QStringLiteral("规格X");
    struct TCase {
        const char* memo;
        bool sameBill;
        std::vector<TObjectNode*> expected;
    };
    // Keywords may hit different fields of one bill: for X2 "基坑" is in the name and "一类土" in the
    // features. They respect letter case, so "m3" passes X4 by and "M3" finds it alone. "一般 M3 二类"
    // finds nothing because X4 has the unit and X1 the features, but no bill has both. A blank
    // text lists nothing rather than everything.
    const std::vector<TCase> cases = {
        // The code filter ignores letter case here (X1's "0101A0001"); X4's unit is "M3".
        {"一般 m3", true, {X1, X3}},
        {"土方 m3", false, {X1, X2, X3, Y}},
        {"基坑 一类土", true, {X2}},
        {"规格X 土方 010101001004", true, {X3}},
        {"一般 M3 二类", false, {}},
        {"   ", true, {}},
        {"M3", false, {X4}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(nodesOf(SearchGroupBillRows(&file, S, c.sameBill, QString::fromUtf8(c.memo))), c.expected) << c.memo;
}

TEST_F(GroupBillPriceTest, TickedBillsGetTheSourceRowsInPlaceOfTheirOwn) {
    // Automatic calculation is on so that recalculating after each changed bill would show in the
    // count.
    file.FileRule->HasAutoCalc = true;
    int calcs = 0;
    // The sender is compared as a plain address, so just the events of this file are counted.
    file.OnAfterCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };
    std::vector<TGroupBillRow> rows = FillGroupBillRows(&file, S, {true, true, false, false});
    ASSERT_EQ(nodesOf(rows), (std::vector<TObjectNode*>{X4, X2, X3}));
    // The order was asserted above, so index 2 is X3. The other two rows are left as filled, which
    // shows that rows start out ticked.
    rows[2].Checked = false;
    int changed = 0;
    ASSERT_TRUE(ApplyGroupBillPrice(&file, S, rows, false, &changed));
    EXPECT_EQ(changed, 2);
    // X4 had no rows and X2 had its own norm item and a blank row; both end up with the source's
    // rows and nothing else.
    for (TObjectNode* b : {X4, X2}) {
        EXPECT_EQ(childCodes(b), (QStringList{"A1-1", "<空>"}));
        // The copies carry the lines and the expression; the bill keeps its own fields.
        EXPECT_EQ(b->Nodes(0)->NodefxCount(), 2);
        EXPECT_EQ(b->Nodes(0)->View->AmountExpression, QStringLiteral("10"));
        // The target holds a copy; the source must keep its own node, as checked for S below.
        EXPECT_NE(b->Nodes(0), Sr);
    }
    EXPECT_EQ(X2->View->GetName(), QStringLiteral("挖基坑土方"));
    EXPECT_DOUBLE_EQ(X2->View->GetAmount(), 30);
    EXPECT_TRUE(childCodes(X3).isEmpty());
    EXPECT_EQ(childCodes(S), (QStringList{"A1-1", "<空>"}));
    // One recalculation, and the flags are back.
    EXPECT_EQ(calcs, 1);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(file.FileCalcOption->ShowExchangeDlg);
    EXPECT_TRUE(file.FileCalcOption->UnData);
}

TEST_F(GroupBillPriceTest, ZeroPricedTenderAndNothingToDo) {
    setPrice(X4, "0.0004");  // listed as 0
    setPrice(X2, "0.001");
    setPrice(X3, "0");
    // X3 is priced 0 as well, so the tender marks are what keeps it from being filled.
    X3->Origin = model::OtTender;
    X3->SetHasZanguNode(true);
    file.StructRoot()->IsTender = true;
    int calcs = 0;
    file.OnAfterCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };
    int changed = 0;
    ASSERT_TRUE(ApplyGroupBillPrice(&file, S, FillGroupBillRows(&file, S, {true, true, false, false}), true, &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(childCodes(X4), (QStringList{"A1-1", "<空>"}));
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "<空>"}));
    EXPECT_TRUE(childCodes(X3).isEmpty());
    // Automatic calculation was off: nothing recalculated.
    EXPECT_EQ(calcs, 0);
    // A bill no other bill matches: an empty list, OK changes nothing and answers true.
    const std::vector<TGroupBillRow> none = FillGroupBillRows(&file, Y, {true, true, false, false});
    EXPECT_TRUE(none.empty());
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    // The answer tells whether the dialog was confirmed, not whether a bill was changed; the
    // cancelled call below answers false and leaves X2 alone.
    EXPECT_TRUE(ShowGroupBillPriceDlg(&file, Y));
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowGroupBillPriceDlg(&file, S));
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "<空>"}));
}

TEST_F(GroupBillPriceTest, AVetoedDeleteEndsTheApplyShownWithTheFlagsBack) {
    // Switched on so that the check at the end can tell a restored flag from one left off by the
    // interrupted apply.
    file.FileRule->HasAutoCalc = true;
    // X2's own norm item may not go: the apply stops there; X4 before it keeps its copy.
    file.OnBeforeDeleteNode = [&](TObjectNode* n, bool& allow) { allow = n != X2r; };
    QStringList shown;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        shown << text;
        return true;
    });
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    // The answer is still true: the failure reaches the user as a message, not through the return
    // value.
    EXPECT_TRUE(ShowGroupBillPriceDlg(&file, S));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("清单匹配组价未能完成："))) << shown[0].toStdString();
    EXPECT_EQ(childCodes(X4), (QStringList{"A1-1", "<空>"}));
    // The bill whose delete was refused keeps both its rows and gets no copy, so it is not left
    // half replaced. X3, which comes after it, is not reached.
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "<空>"}));
    EXPECT_TRUE(childCodes(X3).isEmpty());
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(file.FileCalcOption->ShowExchangeDlg);
    EXPECT_TRUE(file.FileCalcOption->UnData);
}

TEST_F(GroupBillPriceTest, TheDialogListsTicksAndApplies) {
    // The window title ends with the source's price, so it needs a value that can be recognised.
    setPrice(S, "12.5");
    std::vector<QStringList> seen;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TGroupBillPriceDlg*>(d);
        EXPECT_EQ(dlg->windowTitle().toStdString(), "清单匹配组价 010101001001 挖一般土方 m3 12.5");
        // Group rows per structure node, with their codes and names.
        QStringList groups;
        for (int g = 0; g < dlg->lstGroup->topLevelItemCount(); ++g)
            groups << dlg->lstGroup->topLevelItem(g)->text(2) + QLatin1Char(':') + dlg->lstGroup->topLevelItem(g)->text(3);
        // Groups appear for trades that hold a listed bill. R has none, because the code of Y
        // differs from the source's.
        EXPECT_EQ(groups, (QStringList{"T1a:建筑", "T1b:安装", "T2a:装饰"}));
        // The current trade lists X1 (case-free code) and X4.
        dlg->rbspec->click();
        // X1 shows up here although the whole-project list leaves it out, since the current trade
        // compares codes without regard to case.
        EXPECT_TRUE(dlg->ItemOf(X1) && dlg->ItemOf(X4));
        EXPECT_FALSE(dlg->ItemOf(X2));
        dlg->rbZT->click();
        dlg->mmoSearchkey->setPlainText(QStringLiteral("基坑 m3"));
        dlg->btnsearch->click();
        EXPECT_TRUE(dlg->ItemOf(X2));
        EXPECT_FALSE(dlg->ItemOf(X3));
        // Clicking the scope again fills the full list in place of the search result. Without it
        // X3 would have no item to tick two steps further on.
        dlg->rbZT->click();
        dlg->chkSelectAll->click();  // untick all
        dlg->ItemOf(X3)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowGroupBillPriceDlg(&file, S));
    // X3 was the one bill ticked, so X2 and X4 below must be unchanged.
    EXPECT_EQ(childCodes(X3), (QStringList{"A1-1", "<空>"}));
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "<空>"}));
    EXPECT_TRUE(childCodes(X4).isEmpty());
}

// ---- 定额匹配替换 --------------------------------------------------------------------------

using GroupRationPriceTest = PricingTest;

// One "换" at the end is dropped from either code before comparing, and letter case does not count.
// "1-1换换" loses just one and still differs from "1-1". With a number behind it the mark is part of
// the code, so "1-1换2" equals nothing but itself.
TEST_F(GroupRationPriceTest, SameRationCode) {
    const std::vector<std::tuple<const char*, const char*, bool>> cases = {
        {"1-1换", "1-1", true}, {"1-1", "1-1换", true}, {"A1-1换", "a1-1", true}, {"1-1换2", "1-1", false},
        {"1-1换2", "1-1换2", true}, {"1-换1", "1-1", false}, {"1-1换换", "1-1", false}, {"1-1", "1-2", false}};
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(SameRationCode(QString::fromUtf8(a), QString::fromUtf8(b)), same) << a << " " << b;
}

TEST_F(GroupRationPriceTest, CandidatesSerialsAndReset) {
    // The candidates are chosen to split the rules: r1 differs by case and the mark, r2 is equal,
    // r3 belongs to another library trade and r4 has a numbered mark.
    TObjectNode* r1 = ration(X1, "a1-1换", "人工挖土方", "4");
    TObjectNode* r2 = ration(X3, "A1-1", "人工挖土方", "7");
    TObjectNode* r3 = ration(X4, "A1-1", "人工挖土方", "5");
    r3->Bid = QStringLiteral("AZ2013");
    TObjectNode* r4 = ration(Y, "A1-1换2", "人工挖土方", "1");
    r1->LineNo = QStringLiteral("7");
    // The last argument asks for the same library trade, which leaves r3 out; the code rule leaves
    // r4 out.
    std::vector<TGroupRationRow> rows = FillGroupRationRows(&file, Sr, {}, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Node, r1);
    // A norm item with its own LineNo shows that as its serial; r2 was given none here and gets a
    // 1.
    EXPECT_EQ(rows[0].Serial, QStringLiteral("7"));
    EXPECT_EQ(rows[1].Node, r2);
    EXPECT_EQ(rows[1].Serial, QStringLiteral("1"));
    // Without the library trade filter r3 joins; name and unit narrow again.
    EXPECT_EQ(FillGroupRationRows(&file, Sr, {true, false, false, {}}, false).size(), 3u);
    r2->View->Name = QStringLiteral("其他");
    EXPECT_EQ(FillGroupRationRows(&file, Sr, {true, true, true, {}}, false).size(), 1u);
    // With the code condition off, the text alone finds r4, which the code rule had refused.
    EXPECT_EQ(FillGroupRationRows(&file, Sr, {false, false, false, QStringLiteral("换2")}, false)[0].Node, r4);
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TGroupRationPriceDlg*>(d);
        EXPECT_EQ(dlg->ItemOf(r1)->text(1), QStringLiteral("7"));
        // The search respects letter case: "a1" finds r1, written "a1-1换", but not r2, written
        // "A1-1". Rows found this way show no serial.
        dlg->edtsearchkey->setText(QStringLiteral("a1"));
        dlg->btnsearch->click();
        EXPECT_EQ(dlg->lstGroup->topLevelItemCount(), 1);
        EXPECT_EQ(dlg->ItemOf(r1)->text(1), QString());
        EXPECT_FALSE(dlg->ItemOf(r2));
        // This button brings back the list as first filled, together with its serials.
        dlg->btn3->click();
        EXPECT_EQ(dlg->ItemOf(r1)->text(1), QStringLiteral("7"));
        EXPECT_TRUE(dlg->ItemOf(r2));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowGroupRationPriceDlg(&file, Sr));
    // Cancelling replaces nothing, so r1 is still in its bill.
    EXPECT_EQ(r1->ParentNode(), X1);
}

TEST_F(GroupRationPriceTest, ReplacementKeepsQuantityAndOnRequestNames) {
    TObjectNode* r1 = ration(X1, "A1-1换", "旧名", "4");
    r1->View->SetUnits(QStringLiteral("10m3"));
    r1->View->SetIndContent(QStringLiteral("旧特征"));
    r1->View->A_Wb = QStringLiteral("甲");
    r1->View->D_Wb = QStringLiteral("丁");
    TObjectNode* r2 = ration(X3, "A1-1", "旧名", "2+5");
    TObjectNode* r3 = ration(X2, "A1-1", "保护", "9");
    // The protection needs a norm item marked as tender content in a trade that is a tender, hence
    // both assignments.
    r3->Origin = model::OtTender;
    T1b->IsTender = true;
    Sr->View->SetName(QStringLiteral("新名"));
    // A third line tells a copy of the source from the old norm items, which have two.
    resource(Sr, model::saJX, "J001", "挖掘机", 0.1);
    // The option preselects the dialog's tick for keeping names, features and units.
    file.FileCalcOption->SaveNameIndUnits = true;
    int calcs = 0;
    file.OnAfterCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TGroupRationPriceDlg*>(d);
        EXPECT_TRUE(dlg->chksavename->isChecked());
        // r2 is ticked by hand and r1 is not touched, yet r1 is replaced below, so its row comes
        // up ticked.
        dlg->ItemOf(r2)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ShowGroupRationPriceDlg(&file, Sr));
    // Automatic calculation was not switched on here, yet this tool recalculates once, unlike the
    // bill matching above.
    EXPECT_EQ(calcs, 1);
    TObjectNode* n1 = X1->Nodes(0);
    EXPECT_NE(n1, r1);
    // The code comes from the source, so the mark of the old "A1-1换" is gone, while the quantity
    // and the descriptive fields checked below are the old ones.
    EXPECT_EQ(n1->View->GetCode(), QStringLiteral("A1-1"));
    EXPECT_EQ(n1->NodefxCount(), 3);
    EXPECT_EQ(n1->View->AmountExpression, QStringLiteral("4"));
    EXPECT_EQ(n1->View->GetName(), QStringLiteral("旧名"));
    EXPECT_EQ(n1->View->GetUnits(), QStringLiteral("10m3"));
    EXPECT_EQ(QString(n1->View->IndContent), QStringLiteral("旧特征"));
    EXPECT_EQ(QString(n1->View->A_Wb), QStringLiteral("甲"));
    EXPECT_EQ(QString(n1->View->D_Wb), QStringLiteral("丁"));
    EXPECT_EQ(X3->Nodes(0)->View->AmountExpression, QStringLiteral("2+5"));
    // The tender-protected norm item stays itself.
    EXPECT_GE(X2->IndexOf(r3), 0);
    // Without "保名特单" only the quantity stays.
    TObjectNode* r5 = ration(Y, "A1-1", "又一个", "6");
    // The rows are filled anew because the last apply swapped nodes that the earlier list pointed
    // at.
    std::vector<TGroupRationRow> rows = FillGroupRationRows(&file, Sr, {}, true);
    // Setting the tick on each row, not just on r5, keeps the norm items in X1 and X3 from being
    // replaced again.
    for (TGroupRationRow& r : rows)
        r.Checked = r.Node == r5;
    ASSERT_TRUE(ApplyGroupRationPrice(&file, Sr, rows, false));
    EXPECT_EQ(Y->Nodes(0)->View->GetName(), QStringLiteral("新名"));
    EXPECT_EQ(Y->Nodes(0)->View->AmountExpression, QStringLiteral("6"));
    // Nothing ticked still recalculates once; the flags are back.
    for (TGroupRationRow& r : rows)
        r.Checked = false;
    // The apply just before may have counted too, so the counter starts again from zero.
    calcs = 0;
    file.FileRule->HasAutoCalc = true;
    ASSERT_TRUE(ApplyGroupRationPrice(&file, Sr, rows, false));
    EXPECT_EQ(calcs, 1);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(file.FileCalcOption->ShowExchangeDlg);
}

// ---- 专业匹配组价 --------------------------------------------------------------------------

using GroupUnitBillPriceTest = PricingTest;

// Trades start ticked and the units above them do not. The trade directly under the root sits at
// level 1 like the units but is still ticked, so the tick follows the kind of node and not its
// depth.
TEST_F(GroupUnitBillPriceTest, TheStructureListWithATradeUnderTheRoot) {
    QStringList shown;
    for (const TUnitBillRow& r : FillUnitBillRows(&file))
        shown << QStringLiteral("%1:%2:%3").arg(r.Level).arg(r.Node->View->GetName()).arg(r.Checked);
    // The root's row is cut off here and checked by its level alone.
    EXPECT_EQ(shown.mid(1), (QStringList{"1:一号楼:0", "2:建筑:1", "2:安装:1", "1:二号楼:0", "2:装饰:1", "1:室外:1"}));
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("0:")));
    std::vector<TUnitBillRow> rows = FillUnitBillRows(&file);
    // The same trade is told by BidStr, not by name: "安装" carries "JZ" like the source and stays
    // ticked, while "装饰" carries "ZS" and loses its tick.
    TickSameTrade(rows, T1a);
    QStringList ticked;
    for (const TUnitBillRow& r : rows)
        if (r.Checked)
            ticked << r.Node->View->GetName();
    EXPECT_EQ(ticked, (QStringList{"建筑", "安装", "室外"}));
}

TEST_F(GroupUnitBillPriceTest, CodePrefixes) {
    // A text that is no number falls back to 9, while "0" is taken as it is and means that no
    // character is compared.
    const std::vector<std::pair<const char*, int>> lengths = {{"10", 10}, {"9", 9}, {"8", 8}, {"7", 7}, {"x", 9}, {"0", 0}};
    for (const auto& [text, n] : lengths)
        EXPECT_EQ(CodePrefixLength(QString::fromUtf8(text)), n) << text;
    auto setCode = [](TObjectNode* b, const char* c) { b->View->Code = QString::fromUtf8(c); };
    struct TCase {
        const char* s;
        const char* t;
        int n;
        bool byCode;
        bool match;
    };
    // Only the first n characters count. "010101001001" and "010101009001" share eight, so they
    // match at 8 and fail at 9. Codes shorter than n are compared whole: "0101" equals itself but
    // not "01019". A length of 0 or a switched-off code condition lets any two bills match.
    const std::vector<TCase> cases = {
        {"0101010010A1", "0101010010a2", 10, true, true}, {"010101001001", "010101002001", 10, true, false},
        {"010101001001", "010101001999", 9, true, true},  {"010101001001", "010101011001", 9, true, false},
        {"010101001001", "010101009001", 8, true, true},  {"010101001001", "010101091001", 7, true, true},
        {"010101001001", "010101009001", 9, true, false}, {"010101001001", "010101901001", 7, true, false},
        {"0101", "0101", 9, true, true},                   {"0101", "01019", 9, true, false},
        {"111", "999", 0, true, true},                     {"111", "999", 9, false, true},
    };
    for (const TCase& c : cases) {
        setCode(X1, c.s);
        setCode(X3, c.t);
        EXPECT_EQ(UnitBillsMatch(X1, X3, c.n, c.byCode), c.match) << c.s << " " << c.t << " " << c.n;
    }
    // Even without the code condition a norm item is no partner for a bill.
    EXPECT_FALSE(UnitBillsMatch(X1, Sr, 9, false));
}

TEST_F(GroupUnitBillPriceTest, SourcesAppendInOrderBeforeTheTrailingBlank) {
    // Two sources of T1a share X2's first nine characters; X2 keeps its own norm item.
    TObjectNode* x1r = ration(X1, "A2-2", "回填", "1");
    // This bill shares the nine characters and lies in a ticked trade, so its tender marks are the
    // reason it stays empty.
    TObjectNode* guarded = bill(page(T2a), "010101001777", "0101a0001", "保护", "m3", "", "1");
    guarded->Origin = model::OtTender;
    T2a->IsTender = true;
    file.FileRule->HasAutoCalc = true;
    int calcs = 0;
    file.OnAfterCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TGroupUnitBillPriceDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("组价到其他专业工程"));
        EXPECT_EQ(dlg->cbb1->currentText(), QStringLiteral("9"));
        dlg->ItemOf(R)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    // The dialog is given one bill, but the sources are the bills of its whole trade: X1's norm
    // item is carried over together with those of S.
    ASSERT_TRUE(ShowGroupUnitBillPriceDlg(&file, S));
    (void)x1r;
    // Each source's rows, its blank row too, go in front of the target's trailing blank row.
    EXPECT_EQ(childCodes(X2), (QStringList{"B1-1", "A1-1", "<空>", "A2-2", "<空>"}));
    // X3 had no blank row of its own. The rows of S arrive first and end with a blank one, which
    // then counts as trailing, so A2-2 of X1 is put in front of it.
    EXPECT_EQ(childCodes(X3), (QStringList{"A1-1", "A2-2", "<空>"}));
    EXPECT_TRUE(childCodes(guarded).isEmpty());
    EXPECT_TRUE(childCodes(Y).isEmpty());  // unticked
    // S is in the source trade and must not receive rows of its neighbours.
    EXPECT_EQ(childCodes(S), (QStringList{"A1-1", "<空>"}));
    EXPECT_EQ(calcs, 1);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    // With the code condition off every bill of a ticked trade gets every source.
    std::vector<TUnitBillRow> rows = FillUnitBillRows(&file);
    for (TUnitBillRow& r : rows)
        r.Checked = r.Node == R;
    // The length 9 has no effect while the last argument is false; otherwise Y, whose code begins
    // with 010102001, would not match.
    ASSERT_TRUE(ApplyGroupUnitBillPrice(&file, T1a, rows, 9, false));
    EXPECT_EQ(childCodes(Y), (QStringList{"A1-1", "A2-2", "<空>"}));
}

// ---- 清单快速引用组价 ----------------------------------------------------------------------

class BillSetThePriceTest : public PricingTest {
protected:
    // Priced bills like the target X3 (code prefix, name, features, unit).
    TObjectNode* priced(const char* price, const char* quantity = "100") {
        TObjectNode* b = bill(page(R), "010101001099", "0101a0001", "挖一般土方", "m3", "一类土", quantity);
        // A bill without a norm item is no candidate, so this one is needed for the bill to be
        // listed at all.
        ration(b, "A1-1", "人工挖土方", "10");
        setPrice(b, price);
        return b;
    }
    // Four switches, in the order code, name, features and unit; "-1" stands for on and "0" for
    // off.
    const QStringList all{QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1")};
};

TEST_F(BillSetThePriceTest, TheCountRule) {
    // S (price 0, first in the walk) stays out of the way: another unit.
    S->View->SetUnits(QStringLiteral("t"));
    struct TCase {
        std::vector<const char*> prices;
        bool automatic;
        int listed;
    };
    // Bills of one price count once, so two at 100 list as one and are taken over without asking.
    // Two different prices need a choice, even if one of them is 0. With no candidate there is
    // nothing to take over.
    const std::vector<TCase> cases = {{{}, false, 0}, {{"100"}, true, 1}, {{"100", "100"}, true, 1},
                                      {{"100", "100", "120"}, false, 2}, {{"0", "5"}, false, 2}};
    for (const TCase& c : cases) {
        std::vector<TObjectNode*> made;
        for (const char* p : c.prices)
            made.push_back(priced(p));
        // The candidates are counted first, because the automatic call may already fill X3.
        EXPECT_EQ(QuickPriceCandidates(&file, X3, all).size(), size_t(c.listed)) << c.prices.size();
        EXPECT_EQ(TryAutoBillSetThePrice(&file, T2a, X3, all), c.automatic) << c.prices.size();
        for (TObjectNode* b : made)
            b->DeleteSelf();
        // Rows taken over in one case must not remain in the target for the next.
        while (X3->NodeCount() > 0)
            X3->DeleteNode(0);
    }
}

TEST_F(BillSetThePriceTest, TakeOverScalesByTheQuantityRatio) {
    S->View->SetUnits(QStringLiteral("t"));
    TObjectNode* source = priced("100", "20");  // X3 has 40: ratio 0.5
    TObjectNode* sum = ration(source, "A1-2", "运土", "2+3");
    TObjectNode* byQ = ration(source, "A1-3", "装土", "Q*0.1");
    // Two identical norm items check that scaling goes by the copied node; looking them up by
    // content could divide one twice and the other not at all.
    TObjectNode* twin = ration(source, "A1-1", "人工挖土方", "10");  // an exact twin of the first
    (void)sum;
    (void)byQ;
    (void)twin;
    ration(X3, "Z9", "旧的", "1");
    addBlank(X3);
    // No answerer is set because one matching price is taken over without opening the dialog.
    ASSERT_TRUE(ShowBillSetThePriceDlg(T2a, X3, &file, all));
    // The target's old norm item is removed but its blank row stays, and the copies are added
    // behind it.
    EXPECT_EQ(childCodes(X3), (QStringList{"<空>", "A1-1", "A1-2", "A1-3", "A1-1"}));
    QStringList expressions;
    for (int i = 1; i < X3->NodeCount(); ++i)
        expressions << X3->Nodes(i)->View->AmountExpression;
    // Each copy once, however many twins; "Q" untouched; sums bracketed.
    EXPECT_EQ(expressions, (QStringList{"10/0.5", "(2+3)/0.5", "Q*0.1", "10/0.5"}));
    // A target of quantity 0 takes the copies over unscaled.
    X1->View->SetAmountExpression(QStringLiteral("0"));
    X1->View->SetName(QStringLiteral("挖一般土方"));
    X1->View->SetIndContent(QStringLiteral("一类土"));
    X1->View->Code = QStringLiteral("010101001088");
    // X3 now has norm items of its own and could be a candidate too. Another unit takes these
    // bills out, so that the one made above is the sole match.
    for (TObjectNode* b : {S, X3, X4, X2})
        b->View->SetUnits(QStringLiteral("t"));
    ASSERT_TRUE(ShowBillSetThePriceDlg(T1a, X1, &file, all));
    ASSERT_GE(X1->NodeCount(), 1);
    EXPECT_EQ(X1->Nodes(0)->View->AmountExpression, QStringLiteral("10"));
}

TEST_F(BillSetThePriceTest, TheDialogOnePerPriceAndTheChosenBillsRows) {
    S->View->SetUnits(QStringLiteral("t"));
    TObjectNode* a = priced("100");
    TObjectNode* b = priced("100");
    TObjectNode* c = priced("120", "80");  // X3 has 40: ratio 2
    // A main-material row directly under the bill checks that more than norm items is taken over.
    TObjectNode* main = addLine(c, model::ntBasic, model::saZC, QStringLiteral("Z001"), QStringLiteral("主材"));
    (void)main;
    addBlank(c);
    setPrice(c->Nodes(0), "120");
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TBillSetThePriceDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("快速引用组价"));
        EXPECT_EQ(dlg->lstBill->topLevelItemCount(), 2);
        EXPECT_FALSE(dlg->ItemOf(a));  // the last of each price stays
        EXPECT_TRUE(dlg->ItemOf(b));
        EXPECT_EQ(dlg->ItemOf(c)->text(4), QStringLiteral("120"));
        // A norm item's row takes over its bill.
        dlg->lstBill->setCurrentItem(dlg->ItemOf(c->Nodes(0)));
        dlg->btnYes->click();
        return d->result();
    });
    ASSERT_TRUE(ShowBillSetThePriceDlg(T2a, X3, &file, all));
    // The main-material row comes along, while the blank row of the chosen bill is left behind.
    EXPECT_EQ(childCodes(X3), (QStringList{"A1-1", "Z001"}));
    EXPECT_EQ(X3->Nodes(0)->View->AmountExpression, QStringLiteral("10/2"));
    // No candidate: the dialog opens empty and "确定" does nothing.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TBillSetThePriceDlg*>(d);
        EXPECT_EQ(dlg->lstBill->topLevelItemCount(), 0);
        dlg->btnYes->click();
        return d->result();
    });
    // Y has no match, so confirming the empty list leaves the dialog unaccepted and the answer is
    // false.
    EXPECT_FALSE(ShowBillSetThePriceDlg(T2a, Y, &file, all));
}

TEST_F(BillSetThePriceTest, MatchingConditions) {
    // A copy, since the dialog writes its result back into the list it is given.
    QStringList conditions = all;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TMatchingConditionsDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置匹配条件"));
        EXPECT_TRUE(dlg->chkCode->isChecked() && dlg->chkUnits->isChecked());
        dlg->chkName->setChecked(false);
        dlg->chkSpecName->setChecked(false);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ShowMatchingConditionsDlg(conditions));
    // Unticked boxes come back as "0" in their own positions, here name and features.
    EXPECT_EQ(conditions, (QStringList{"-1", "0", "0", "-1"}));
    app::SetDialogAnswerer([&](QDialog* d) {
        static_cast<TMatchingConditionsDlg*>(d)->chkCode->setChecked(false);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowMatchingConditionsDlg(conditions));
    // Cancelling must not write back: the code box was cleared, yet the first entry is still "-1".
    EXPECT_EQ(conditions, (QStringList{"-1", "0", "0", "-1"}));
    // A text that is no Boolean counts as on; with every condition off any priced bill matches.
    EXPECT_TRUE(MatchingConditionOn({QStringLiteral("x")}, 0));
    EXPECT_TRUE(IsQuickPriceCandidate(S, Y, {"0", "0", "0", "0"}));
    // S and Y differ in code and name, so with the conditions on they are no match.
    EXPECT_FALSE(IsQuickPriceCandidate(S, Y, all));
    EXPECT_FALSE(IsQuickPriceCandidate(X3, Y, {"0", "0", "0", "0"}));  // no norm item
}

}  // namespace
}  // namespace qv::tools::editing::test
