// "招标材料响应" and "响应材料" over a real project built in code: the tender rows with merged
// materials, the matching, the respond step (tonnes against kilograms, tender prices kept,
// expressions converted), "替换", the dialogs worked through their show routines.

#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/resources/tender/response_material.h"
#include "tools/editing/resources/tender/response_material_dlg.h"
#include "tools/editing/resources/tender/tender_response.h"
#include "tools/editing/resources/tender/tender_response_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <tuple>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TBasicItem;
using model::TBasicNode;

// A resource line with its quantity and prices set before it joins its parent, as the
// summary files it.
TObjectNode* addBasic(TObjectNode* AParent, model::TAttrib AKind, const QString& ACode, const QString& AName,
                      const QString& ASpec, const QString& AUnits, double AAmount, double APrice,
                      bool AAnalysis = true, const QString& AExpression = QString()) {
    // Builds the node detached and fills it completely before handing it to the parent. View and
    // FData get the same starting values, so the shown figures and the line's own data agree from
    // the beginning.
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = AName;
    n->View->SpecName = n->FData->Specname = ASpec;
    n->View->Units = n->FData->Units = AUnits;
    n->View->Amount = n->FData->Amount = AAmount;
    n->View->AmountExpression = AExpression;
    n->View->Price = n->FData->Price = APrice;
    // Half a unit below the price, so the two can be told apart later: the cement at 300 has 299.5
    // here, the figure the respond test looks for on the replacing line and its summary item.
    n->View->DePrice = APrice - 0.5;
    if (AKind == model::saCL)
        n->View->Clf = APrice;
    // Taken before the move, after which the parent owns the node and n is empty.
    TObjectNode* raw = n.get();
    // The resources of a ration go in through AddfxNode. The wire, which belongs directly to its
    // bill, passes false and goes in through AddNode.
    if (AAnalysis)
        AParent->AddfxNode(std::move(n));
    else
        AParent->AddNode(std::move(n));
    return raw;
}

// QV_SHOT_WAIT=<ms> holds a dialog on screen for a picture.
void holdForShot(QWidget* AWidget) {
    // Without the variable the function returns at once, so ordinary runs do not wait.
    if (qEnvironmentVariableIsEmpty("QV_SHOT_WAIT"))
        return;
    AWidget->show();
    // Waits with the event loop running, so the dialog can paint itself. A value that is not a
    // number reads as 0 and gives no real pause.
    QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
}

// Builds a unit with two bills that use the same steel, so one tender row has two bills to answer.
// Steel is counted in kilograms here and in tonnes in the tender, which forces a conversion;
// cement has the same unit on both sides but different prices. The tender's materials are added by
// the tests that need them, after the project has been calculated.
class TenderResponseTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        test_support::RegisterClassesOnce();
        model::TStructNode* root = file.StructRoot();
        // Deletes at index 0 because the remaining nodes move up after each removal. Starting from
        // an empty root keeps the summary and the project-wide materials down to what the tests
        // add.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        root->IsTender = true;
        unit = addStruct(root, model::saUnit, QStringLiteral("一号楼"));
        page = unit->GetSheetNodes(0);
        bill1 = addLine(page, model::ntBill, model::saBill, QStringLiteral("010515001001"),
                        QStringLiteral("现浇构件钢筋"), QStringLiteral("t"), QStringLiteral("2"));
        // The tender's materials name the bill they answer by this GUID, in their AnswerGuid.
        bill1->TenderGUID = QStringLiteral("{B1}");
        ration1 = addLine(bill1, model::ntRation, model::saRation, QStringLiteral("A4-1"),
                          QStringLiteral("钢筋制安"), QStringLiteral("t"), QStringLiteral("Q"));
        // 1025 kg at 4.5 makes the conversion easy to follow: with 1000 kg to the tonne the line
        // becomes 1.025 t at 4500.
        steel1 = addBasic(ration1, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"),
                          QStringLiteral("Φ10"), QStringLiteral("kg"), 1025, 4.5);
        cement1 = addBasic(ration1, model::saCL, QStringLiteral("C002"), QStringLiteral("水泥"),
                           QStringLiteral("32.5"), QStringLiteral("t"), 0.3, 300);
        bill2 = addLine(page, model::ntBill, model::saBill, QStringLiteral("010515001002"),
                        QStringLiteral("钢筋网片"), QStringLiteral("t"), QStringLiteral("3"));
        bill2->TenderGUID = QStringLiteral("{B2}");
        ration2 = addLine(bill2, model::ntRation, model::saRation, QStringLiteral("A4-2"),
                          QStringLiteral("钢筋网片"), QStringLiteral("t"), QStringLiteral("Q"));
        // The same code, name, specification, unit and price as steel1, so the summary counts both
        // lines in one item.
        steel2 = addBasic(ration2, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"),
                          QStringLiteral("Φ10"), QStringLiteral("kg"), 1025, 4.5);
        // A main material of the bill itself, its quantity following the bill's.
        wire = addBasic(bill2, model::saZC, QStringLiteral("Z001"), QStringLiteral("镀锌铁丝"), QString(),
                        QStringLiteral("kg"), 0, 6, false, QStringLiteral("Q*1.02"));
        // Switched on so that the tests can check it is on again after a respond step has held it
        // back.
        file.FileRule->HasAutoCalc = true;
        // Gives the expressions their first values. The wire was added with quantity 0 and becomes
        // 3 * 1.02 = 3.06.
        file.Calc();
    }
    // Files a material under the tender material node of AOwner, or of the unit if no owner is
    // given. AType decides the tab: 1 is listed under ttFixedPrice, 2 under ttProvisional and 3
    // under ttPriceRequired. The returned pointer is borrowed, as the tree owns the node.
    TObjectNode* addMaterial(const QString& AGuid, const QString& AAnswer, int AType, model::TAttrib AKind,
                             const QString& ACode, const QString& AName, const QString& ASpec,
                             const QString& AUnits, double APrice, model::TStructNode* AOwner = nullptr) {
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = AKind;
        n->View->Code = ACode;
        n->View->Name = AName;
        n->View->SpecName = ASpec;
        n->View->Units = AUnits;
        n->View->Price = APrice;
        n->TenderGUID = AGuid;
        n->AnswerGuid = AAnswer;
        // The type is a member of TBasicNode, so the generic node has to be cast before it can be
        // set.
        if (auto* b = dynamic_cast<TBasicNode*>(n.get()))
            b->TenderMaterialType = AType;
        TObjectNode* raw = n.get();
        (AOwner ? AOwner : unit)->TenderMaterialNode()->AddNode(std::move(n));
        return raw;
    }
    // The steel of both bills asked for in tonnes (to be priced by the bidder), once per bill;
    // the cement at a price the tender fixes.
    void addTenderMaterials() {
        // steelA and steelB differ only in their own GUID and in the bill they answer, which is
        // what lets them merge into one row.
        steelA = addMaterial(QStringLiteral("{T1}"), QStringLiteral("{B1}"), 3, model::saCL, QStringLiteral("C001"),
                             QStringLiteral("钢筋"), QStringLiteral("Φ10"), QStringLiteral("t"), 0);
        steelB = addMaterial(QStringLiteral("{T2}"), QStringLiteral("{B2}"), 3, model::saCL, QStringLiteral("C001"),
                             QStringLiteral("钢筋"), QStringLiteral("Φ10"), QStringLiteral("t"), 0);
        // 320 against the bid's 300, so a test can see which of the two prices was kept.
        cementT = addMaterial(QStringLiteral("{T3}"), QStringLiteral("{B1}"), 1, model::saCL, QStringLiteral("C002"),
                              QStringLiteral("水泥"), QStringLiteral("32.5"), QStringLiteral("t"), 320);
    }
    // Finds the first summary item with this code and origin whose quantity is not zero. The zero
    // check matters after a replacement, when an item without any quantity left must not count as
    // found. Where several items match, as with the tender's steel, the caller has to walk the
    // list itself.
    TBasicItem* item(const QString& ACode, model::TOriginType AOrigin) const {
        model::TBasicList* list = model::SummaryOf(unit);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            TBasicItem* I = list->GetItems(i);
            if (I->Code == ACode && I->Origin == AOrigin && !model::FloatEquals(I->Amount, 0))
                return I;
        }
        return nullptr;
    }
    // The line that follows a line in its parent.
    static TObjectNode* after(TObjectNode* ALine) { return ALine->ParentNode()->Nodes(ALine->IndexInParent() + 1); }

    // Owns the whole tree. The pointers below are borrowed from it and become invalid when their
    // line is deleted.
    documents::TProjectFile file;
    TStructNode* unit = nullptr;
    model::TSheetNode* page = nullptr;
    TObjectNode *bill1 = nullptr, *ration1 = nullptr, *steel1 = nullptr, *cement1 = nullptr;
    TObjectNode *bill2 = nullptr, *ration2 = nullptr, *steel2 = nullptr, *wire = nullptr;
    TObjectNode *steelA = nullptr, *steelB = nullptr, *cementT = nullptr;
};

TEST_F(TenderResponseTest, TenderRowsMergeEqualMaterialsPerTab) {
    // Counted before the tender's materials are added, as the figure they must leave unchanged.
    const int summaryItems = model::SummaryOf(unit)->GetItemCount();
    addTenderMaterials();
    // Tender materials are no lines of the project: the summary does not file them, and the
    // bid's cement line of the same identity imposes no price on the tender's.
    EXPECT_EQ(model::SummaryOf(unit)->GetItemCount(), summaryItems);
    EXPECT_DOUBLE_EQ(cementT->View->Price, 320);
    EXPECT_TRUE(cementT->GLJGUID.isEmpty());
    // A labour and a machine of the tender for the main tables.
    addMaterial(QStringLiteral("{T4}"), {}, 2, model::saRG, QStringLiteral("R001"), QStringLiteral("综合工日"), {},
                QStringLiteral("工日"), 120);
    addMaterial(QStringLiteral("{T5}"), {}, 2, model::saJX, QStringLiteral("J001"), QStringLiteral("塔吊"), {},
                QStringLiteral("台班"), 800);
    // The third argument picks the main tables and the last one leaves out rows that are already
    // responded.
    const std::vector<TTenderRspRow> required = TenderRspRows(unit, ttPriceRequired, false, true);
    ASSERT_EQ(required.size(), 1u);
    // The merged row stands on the first of its materials and collects the bills of both in list
    // order.
    EXPECT_EQ(required[0].Node, steelA);
    EXPECT_EQ(required[0].AnswerGuids, (QStringList{"{B1}", "{B2}"}));
    EXPECT_FALSE(required[0].Responded);
    struct Case {
        int tab;
        bool mainTables;
        QStringList codes;
    };
    // The ordinary tabs sort by tender type, the main tables by the kind of resource. So C001 of
    // type 3 and C002 of type 1 appear together under main materials, although they are on
    // different tabs otherwise.
    for (const Case& c : {Case{ttFixedPrice, false, {"C002"}}, Case{ttProvisional, false, {"R001", "J001"}},
                          Case{ttMainLabour, true, {"R001"}}, Case{ttMainMaterial, true, {"C001", "C002"}},
                          Case{ttMainMachine, true, {"J001"}}}) {
        QStringList codes;
        for (const TTenderRspRow& r : TenderRspRows(unit, c.tab, c.mainTables, true))
            codes << r.Code;
        EXPECT_EQ(codes, c.codes) << c.tab;
    }
    // A different price is another row.
    addMaterial(QStringLiteral("{T6}"), QStringLiteral("{B2}"), 3, model::saCL, QStringLiteral("C001"),
                QStringLiteral("钢筋"), QStringLiteral("Φ10"), QStringLiteral("t"), 1);
    // The new steel equals the earlier ones except for its price of 1 against 0, which is enough
    // to keep it out of their row.
    EXPECT_EQ(TenderRspRows(unit, ttPriceRequired, false, true).size(), 2u);
    // A unit without materials of its own answers the whole project's.
    model::TStructNode* other = addStruct(file.StructRoot(), model::saUnit, QStringLiteral("二号楼"));
    // Neither this unit nor the root has a material yet, and those of the first unit are not
    // borrowed.
    EXPECT_TRUE(TenderRspRows(other, ttPriceRequired, false, true).empty());
    addMaterial(QStringLiteral("{T7}"), {}, 3, model::saCL, QStringLiteral("C009"), QStringLiteral("砂"), {},
                QStringLiteral("m3"), 0, file.StructRoot());
    // C009 was filed at the root, so the second unit, still without materials of its own, now gets
    // that one row.
    ASSERT_EQ(TenderRspRows(other, ttPriceRequired, false, true).size(), 1u);
}

TEST_F(TenderResponseTest, MatchByTheCheckedFieldsFirstInListOrder) {
    addTenderMaterials();
    // An empty key does not narrow the list, so the matcher gets all the rows this call offers.
    const std::vector<TBasicItem*> summary = TenderRspSummaryRows(unit, {}, true);
    // Copied out of the result, because the returned vector is gone at the end of this statement.
    const TTenderRspRow steel = TenderRspRows(unit, ttPriceRequired, false, true).at(0);
    struct Case {
        TTenderMatchFields fields;
        bool found;
    };
    // The units differ (t against kg): only matching without the unit finds the steel.
    for (const Case& c : {Case{{true, true, true, true}, false}, Case{{true, true, true, false}, true},
                          Case{{false, true, false, false}, true}, Case{{false, false, false, false}, false}}) {
        // With no field checked the matcher returns null; it does not treat the empty condition as
        // fitting the first row.
        TBasicItem* m = TTenderMatcher(summary, c.fields).Match(steel);
        EXPECT_EQ(m != nullptr, c.found);
        if (m) {
            EXPECT_EQ(m->Code, QStringLiteral("C001"));
        }
    }
    // A key narrows the summary rows (letter case kept).
    EXPECT_EQ(TenderRspSummaryRows(unit, QStringLiteral("水泥"), true).size(), 1u);
    EXPECT_TRUE(TenderRspSummaryRows(unit, QStringLiteral("c001"), true).empty());
}

TEST_F(TenderResponseTest, ExpressionsConvertedByTheFactor) {
    struct Case {
        QString expression;
        double amount, factor;
        QString expected;
    };
    // An expression is put in brackets and divided by the factor, so it still follows whatever it
    // refers to, and the amount beside it is not used. Without an expression the amount itself is
    // divided: 1025 / 1000 gives 1.025. Blanks count as no expression, and a factor of 1 adds
    // neither brackets nor a division.
    for (const Case& c : {Case{"Q*1.02", 3.06, 1000, "(Q*1.02)/1000"}, Case{"Q*1.02", 3.06, 1, "Q*1.02"},
                          Case{"", 1025, 1000, "1.025"}, Case{"  ", 2.5, 1, "2.5"}, Case{"Q", 3, 0.5, "(Q)/0.5"}})
        EXPECT_EQ(ConvertedAmountExpression(c.expression, c.amount, c.factor), c.expected) << c.expression.toStdString();
}

TEST_F(TenderResponseTest, RespondAllTonnesAgainstKilogramsTenderPricesKept) {
    addTenderMaterials();
    // Read before responding, because afterwards the bid's own steel item has no quantity left to
    // compare with.
    const double steelAmount = item(QStringLiteral("C001"), model::OtFile)->Amount;
    const double cementAmount = item(QStringLiteral("C002"), model::OtFile)->Amount;
    ASSERT_GT(steelAmount, 0);
    std::vector<QString> asked;
    // Stands in for the factor dialog. It notes the pair of units and answers how many of the
    // bid's units make one of the tender's, here 1000 kg for a tonne. Returning true lets the
    // respond step go on.
    TTenderResponder responder(unit, [&](TObjectNode* ATender, TBasicItem* AItem, double& AAmount) {
        asked.push_back(ATender->View->GetUnits() + u'/' + AItem->Units);
        AAmount = 1000;
        return true;
    });
    std::vector<TTenderRspRow> rows = TenderRspRows(unit, ttPriceRequired, false, true);
    const std::vector<TTenderRspRow> fixed = TenderRspRows(unit, ttFixedPrice, false, true);
    // Puts the cement row behind the steel row. The remarks passed below are matched by position,
    // so the steel gets the text and the cement an empty one.
    rows.insert(rows.end(), fixed.begin(), fixed.end());
    TTenderMatchFields noUnits;
    // With units compared, t would not match kg and the steel would stay unanswered.
    noUnits.Units = false;
    std::vector<TBasicItemSetPrice> records;
    {
        // Holds automatic calculation back while lines are exchanged and prices are set. The
        // setting is on again when the block ends, and the calculation is then started by hand.
        documents::TAutoCalcGuard guard(&file);
        records = RespondAllTenderRows(responder, rows, {QStringLiteral("甲方认价"), QString()},
                                       TenderRspSummaryRows(unit, {}, true), noUnits);
        // Comes after the lines are exchanged, since the records carry prices and remarks for the
        // tender's summary items that the exchange brings about.
        ApplyTenderRecords(unit, records);
    }
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    file.Calc();
    // One record for each matched row, even though the steel row replaces two lines and ends up as
    // two summary items.
    ASSERT_EQ(records.size(), 2u);
    // The factor is asked for the pair of other units only.
    EXPECT_EQ(asked, (std::vector<QString>{"t/kg"}));

    // Both steel lines are replaced by tonnes, each answering its own bill with the merged
    // material of that bill.
    for (auto [old, bill, material] : {std::tuple{steel1, bill1, steelA}, std::tuple{steel2, bill2, steelB}}) {
        // The old line stays in the ration, marked as replaced, and the new one stands directly
        // behind it. That order is what after() relies on.
        EXPECT_EQ(old->ExchangeMode, model::emtByRepalce);
        TObjectNode* line = after(old);
        EXPECT_EQ(line->Origin, model::OtTender);
        EXPECT_EQ(line->ExchangeMode, model::emtRepalce);
        EXPECT_EQ(line->View->GetUnits(), QStringLiteral("t"));
        // 1025 kg / 1000. The line had no expression, so the converted amount is also written as
        // its expression.
        EXPECT_DOUBLE_EQ(line->OwnData()->Amount, 1.025);
        EXPECT_DOUBLE_EQ(line->View->Amount, 1.025);
        EXPECT_EQ(line->View->AmountExpression, QStringLiteral("1.025"));
        // The price goes the other way from the quantity: 4.5 per kg times 1000 is 4500 per tonne.
        EXPECT_NEAR(line->View->Price, 4500, 1e-9);
        EXPECT_EQ(line->AnswerGuid, bill->TenderGUID);
        // The merged row's Node is steelA, yet the line under the second bill must carry the GUID
        // of steelB. Taking it from the row's Node would tie both lines to the first bill's
        // material.
        EXPECT_EQ(line->TenderGUID, material->TenderGUID);
    }
    // One summary item per tender material, each priced from the bid per tonne.
    double tenderSteel = 0;
    // Walked here and not looked up with item(), which would stop at the first of the two steel
    // items.
    model::TBasicList* list = model::SummaryOf(unit);
    int items = 0;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        TBasicItem* I = list->GetItems(i);
        if (I->Code != QStringLiteral("C001") || I->Origin != model::OtTender || model::FloatEquals(I->Amount, 0))
            continue;
        ++items;
        tenderSteel += I->Amount;
        EXPECT_NEAR(I->NewPrice, 4500, 1e-9);
        EXPECT_EQ(I->Remark, QStringLiteral("甲方认价"));
    }
    EXPECT_EQ(items, 2);
    // Both items together hold the former kilograms expressed in tonnes, so nothing is lost or
    // counted twice.
    EXPECT_NEAR(tenderSteel, steelAmount / 1000, 1e-9);
    EXPECT_FALSE(item(QStringLiteral("C001"), model::OtFile));
    // The cement keeps the tender's price; its norm values come from the bid.
    TBasicItem* cement = item(QStringLiteral("C002"), model::OtTender);
    ASSERT_TRUE(cement);
    // Both sides count cement in t, so the quantity passes over without a factor.
    EXPECT_NEAR(cement->Amount, cementAmount, 1e-9);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 320);
    // This is the bid line's DePrice, 300 - 0.5, while NewPrice beside it is the tender's 320.
    EXPECT_DOUBLE_EQ(cement->Price, 299.5);
    EXPECT_DOUBLE_EQ(cement->FloatRate, 0);
    EXPECT_DOUBLE_EQ(after(cement1)->View->DePrice, 299.5);
    // Responded materials leave the list of those not yet answered.
    EXPECT_TRUE(TenderRspRows(unit, ttPriceRequired, false, true).empty());
    // With the last argument false the answered rows are listed too, and the steel row is marked
    // as responded.
    EXPECT_TRUE(TenderRspRows(unit, ttPriceRequired, false, false).at(0).Responded);
}

TEST_F(TenderResponseTest, NoCheckedFieldRelatesNothing) {
    addTenderMaterials();
    // No factor callback is given. No row finds a partner here, so there is no pair of units to
    // ask about.
    TTenderResponder responder(unit, {});
    const std::vector<TBasicItemSetPrice> records =
        RespondAllTenderRows(responder, TenderRspRows(unit, ttPriceRequired, false, true), {},
                             TenderRspSummaryRows(unit, {}, true), TTenderMatchFields{false, false, false, false});
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(steel1->ExchangeMode, model::emtNone);
    // Still just the steel and the cement: a replacement would have put a further line behind one
    // of them.
    EXPECT_EQ(ration1->NodeCount(), 2);
}

TEST_F(TenderResponseTest, ReplaceKeepsExpressionsReferringToTheBill) {
    // The tender wants the wire in tonnes at a price of its own.
    TObjectNode* wireT = addMaterial(QStringLiteral("{T8}"), QStringLiteral("{B2}"), 1, model::saZC,
                                     QStringLiteral("Z001"), QStringLiteral("镀锌铁丝"), {}, QStringLiteral("t"), 7000);
    const TTenderRspRow row = TenderRspRows(unit, ttFixedPrice, false, true).at(0);
    // Stops here if the row stands on another material, as the figures below hold for the wire
    // alone.
    ASSERT_EQ(row.Node, wireT);
    TBasicItem* focused = item(QStringLiteral("Z001"), model::OtFile);
    ASSERT_TRUE(focused);
    ASSERT_DOUBLE_EQ(wire->View->Amount, 3.06);
    // Remembered now, because the old line cannot be asked for its place once it has been
    // replaced.
    const int at = wire->IndexInParent();
    TTenderResponder responder(unit, [](TObjectNode*, TBasicItem*, double& AAmount) {
        AAmount = 1000;
        return true;
    });
    {
        documents::TAutoCalcGuard guard(&file);
        // Gets the chosen summary items as a list and the focused one separately; here both are
        // the wire.
        EXPECT_TRUE(ReplaceTenderRow(unit, responder, row, QString(), {focused}, focused));
    }
    file.Calc();
    // The bill's own line was replaced in place, its expression converted, not frozen.
    TObjectNode* line = bill2->Nodes(at);
    // Only the addresses are compared; nothing is read through wire. The pointer is then cleared
    // so that later code cannot follow it to the replaced line.
    ASSERT_NE(line, wire);
    wire = nullptr;
    EXPECT_EQ(line->Origin, model::OtTender);
    EXPECT_EQ(line->Attrib, model::saZC);
    EXPECT_EQ(line->View->AmountExpression, QStringLiteral("(Q*1.02)/1000"));
    // 3 * 1.02 / 1000, the former 3.06 kg in tonnes.
    EXPECT_NEAR(line->View->Amount, 0.00306, 1e-12);
    // Shows that the converted expression still follows its bill: 5 * 1.02 / 1000 gives 0.0051. A
    // frozen amount would have stayed at 0.00306.
    bill2->View->SetAmountExpression(QStringLiteral("5"));
    file.Calc();
    EXPECT_NEAR(line->View->Amount, 0.0051, 1e-12);
    TBasicItem* tender = item(QStringLiteral("Z001"), model::OtTender);
    ASSERT_TRUE(tender);
    // The tender fixes this price, so it stays 7000 and is not worked out from the bid's 6 per kg.
    EXPECT_DOUBLE_EQ(tender->NewPrice, 7000);
    EXPECT_NEAR(tender->Amount, 0.0051, 1e-12);
}

TEST_F(TenderResponseTest, ResponseMaterialsOfABill) {
    addTenderMaterials();
    // A material nested under another is found too (pre-order over the whole subtree).
    addBasic(steelA, model::saCL, QStringLiteral("C003"), QStringLiteral("垫块"), {}, QStringLiteral("个"), 0, 1,
             false)
        ->AnswerGuid = QStringLiteral("{B1}");
    // Reduces the rows to their codes, so that one comparison checks both the choice and the
    // order.
    auto codes = [](const std::vector<TObjectNode*>& rows) {
        QStringList out;
        for (TObjectNode* r : rows)
            out << r->View->GetCode();
        return out;
    };
    // C003 comes between the other two because it lies beneath steelA, and a parent is followed by
    // its children before the next material.
    EXPECT_EQ(codes(ResponseMaterialRows(unit, bill1, false)), (QStringList{"C001", "C003", "C002"}));
    EXPECT_EQ(codes(ResponseMaterialRows(unit, bill2, false)), (QStringList{"C001"}));
    // True lists every material whichever bill it answers: the two steels, the nested C003 and the
    // cement.
    EXPECT_EQ(ResponseMaterialRows(unit, bill2, true).size(), 4u);
    bill2->TenderGUID = QStringLiteral("{NONE}");
    // A GUID that no material answers gives an empty list; it does not fall back to all of them.
    EXPECT_TRUE(ResponseMaterialRows(unit, bill2, false).empty());
    // The copy keeps both GUIDs, so it still names its material and its bill. It has no parent,
    // and the caller owns it until it is put into a tree.
    std::unique_ptr<TObjectNode> copy = ResponseMaterialCopy(cementT);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Origin, model::OtTender);
    EXPECT_EQ(copy->TenderGUID, cementT->TenderGUID);
    EXPECT_EQ(copy->AnswerGuid, QStringLiteral("{B1}"));
    EXPECT_EQ(copy->ParentNode(), nullptr);
}

// ---- the dialogs through their show routines --------------------------------------------------

TEST_F(TenderResponseTest, DialogRelatesAllAndAsksTheFactor) {
    addTenderMaterials();
    std::vector<QString> boxes;
    // Collects the text of each message box and answers yes, so the final count can be checked
    // below.
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        boxes.push_back(text);
        return true;
    });
    int factorAsked = 0;
    // The handlers are used in the order the dialogs open. The second one runs while the first is
    // still inside the click on btnResponseAll, which waits for the factor.
    answerDialogs({[&](QDialog* d) {
                       auto* dlg = static_cast<TTenderResponseDlg*>(d);
                       EXPECT_EQ(dlg->windowTitle(), QStringLiteral("招标材料响应"));
                       EXPECT_FALSE(dlg->sptTab->isTabVisible(3));
                       EXPECT_EQ(dlg->sptTab->currentIndex(), 0);
                       // 指定单价 first: the cement; then 要求提供单价: the merged steel row.
                       EXPECT_EQ(dlg->lstRspBasicList->topLevelItemCount(), 1);
                       dlg->sptTab->setCurrentIndex(2);
                       EXPECT_EQ(dlg->lstRspBasicList->topLevelItemCount(), 1);
                       // The remark typed into the row travels with the respond step and is found
                       // on the summary item at the end.
                       dlg->lstRspBasicList->topLevelItem(0)->setText(TTenderResponseDlg::rcRemark,
                                                                      QStringLiteral("按招标"));
                       // Left checked, t against kg would find no partner and the factor dialog
                       // would not open.
                       dlg->chkUnits->setChecked(false);
                       holdForShot(dlg);
                       dlg->btnResponseAll->click();
                       EXPECT_TRUE(dlg->Changed());
                       // Responded rows are no longer listed.
                       EXPECT_EQ(dlg->lstRspBasicList->topLevelItemCount(), 0);
                       // Rejected on purpose: the respond step has already changed the project, so
                       // the show routine must return true however the dialog is closed.
                       return int(QDialog::Rejected);
                   },
                   [&](QDialog* d) {
                       auto* f = static_cast<TExchangeTenderDlg*>(d);
                       ++factorAsked;
                       // The old unit is the tender's and the new one the bid's, so the 1000
                       // entered below means kilograms to one tonne.
                       EXPECT_EQ(f->edtOldUnit->text(), QStringLiteral("t"));
                       EXPECT_EQ(f->edtNewUnit->text(), QStringLiteral("kg"));
                       f->edtExchangeAmount->setText(QStringLiteral("1000"));
                       holdForShot(f);
                       return int(QDialog::Accepted);
                   }});
    EXPECT_TRUE(ShowTenderResponseDlg(unit, false, nullptr));
    EXPECT_EQ(factorAsked, 1);
    // The message counts rows, not lines: the one steel row has replaced a line under each of the
    // two bills.
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("关联结束,共关联1个响应材料")}));
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    TBasicItem* steel = item(QStringLiteral("C001"), model::OtTender);
    ASSERT_TRUE(steel);
    EXPECT_EQ(steel->Remark, QStringLiteral("按招标"));
    EXPECT_EQ(after(steel1)->View->AmountExpression, QStringLiteral("1.025"));
    // The cement was not on the tab that was related.
    EXPECT_FALSE(item(QStringLiteral("C002"), model::OtTender));
}

TEST_F(TenderResponseTest, DialogReplaceConfirmedOnChosenItems) {
    addTenderMaterials();
    std::vector<QString> boxes;
    // Captured by reference in the answerer, so changing it between the two passes changes the
    // reply to the question without setting the answerer again.
    bool confirm = false;
    app::SetMessageAnswerer([&](app::TMessageKind kind, const QString& caption, const QString& text) {
        boxes.push_back(caption + u':' + text);
        return kind == app::TMessageKind::mkOkCancel ? confirm : true;
    });
    // Used for both passes, refused and confirmed, so the only difference between them is the
    // answer to the question.
    auto work = [&](QDialog* d) {
        auto* dlg = static_cast<TTenderResponseDlg*>(d);
        // The cement of the tender against the cement of the bid.
        dlg->lstRspBasicList->setCurrentItem(dlg->lstRspBasicList->topLevelItem(0));
        // Selecting a tender row puts its name into the search field, so the search that follows
        // leaves only the cement.
        EXPECT_EQ(dlg->edtsearchkey->text(), QStringLiteral("水泥"));
        dlg->btnSearch->click();
        EXPECT_EQ(dlg->lstBasicList->topLevelItemCount(), 1);
        // The row is made current as well as ticked, since a replacement works with a focused item
        // and a set of chosen ones.
        dlg->lstBasicList->setCurrentItem(dlg->lstBasicList->topLevelItem(0));
        dlg->lstBasicList->topLevelItem(0)->setCheckState(TTenderResponseDlg::bcChoose, Qt::Checked);
        EXPECT_TRUE(dlg->btnReplace->isEnabled());
        holdForShot(dlg);
        dlg->btnReplace->click();
        return int(QDialog::Rejected);
    };
    answerDialogs({work});
    // The refused question is the only box shown. The bid's line keeps its mode, and the routine
    // reports no change.
    EXPECT_FALSE(ShowTenderResponseDlg(unit, false, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("提示:确定用\"水泥 32.5\"替换\"水泥 32.5\"吗?"));
    EXPECT_EQ(cement1->ExchangeMode, model::emtNone);

    // Emptied so that the last box read below belongs to the confirmed pass.
    boxes.clear();
    confirm = true;
    // One handler is enough: both cements are in t, so no factor dialog follows.
    answerDialogs({work});
    EXPECT_TRUE(ShowTenderResponseDlg(unit, false, nullptr));
    EXPECT_EQ(boxes.back(), QStringLiteral("错误提示:替换结束"));
    EXPECT_EQ(after(cement1)->Origin, model::OtTender);
    // The tender's 320 is kept here as well, not the bid's 300.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("C002"), model::OtTender)->NewPrice, 320);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
}

TEST_F(TenderResponseTest, ResponseMaterialPickerGivesACopy) {
    addTenderMaterials();
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TResponseBasicByBillNodeDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("响应材料"));
        // The first bill is answered by one steel and the cement; the other steel answers the
        // second bill.
        EXPECT_EQ(dlg->lstZc->topLevelItemCount(), 2);
        EXPECT_TRUE(dlg->lstZc->isColumnHidden(TResponseBasicByBillNodeDlg::zcTenderGuid));
        dlg->lstZc->setCurrentItem(dlg->lstZc->topLevelItem(1));
        holdForShot(dlg);
        dlg->btnOK->click();
        // Passes on the result the click on OK has set, so the dialog's own decision is tested and
        // not one forced by the handler.
        return d->result();
    }});
    // The picked material comes back as a copy owned by the caller, with the tender's origin.
    std::unique_ptr<TObjectNode> n = ShowResponseBasicByBillNodeDlg(bill1, unit);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->View->GetCode(), QStringLiteral("C002"));
    EXPECT_EQ(n->Origin, model::OtTender);
    // "全部响应材料" appends every material, the bill's own stay listed.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TResponseBasicByBillNodeDlg*>(d);
        dlg->btnAllDataClick();
        // The bill's 2 rows and all 3 materials of the unit are listed one after the other, so the
        // bill's own appear twice.
        EXPECT_EQ(dlg->lstZc->topLevelItemCount(), 5);
        // With materials of several bills in one list, the column naming the answered bill is
        // shown.
        EXPECT_FALSE(dlg->lstZc->isColumnHidden(TResponseBasicByBillNodeDlg::zcAnswerGuid));
        return int(QDialog::Rejected);
    }});
    // Cancelling gives a null pointer, which callers have to check for.
    EXPECT_FALSE(ShowResponseBasicByBillNodeDlg(bill1, unit));
    // A bill no material answers: an empty list, and OK gives nothing.
    bill2->TenderGUID = QStringLiteral("{NONE}");
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TResponseBasicByBillNodeDlg*>(d);
        EXPECT_EQ(dlg->lstZc->topLevelItemCount(), 0);
        // OK is pressed with nothing to select. The routine then returns null, just as it does
        // after a cancel.
        dlg->btnOK->click();
        return d->result();
    }});
    EXPECT_FALSE(ShowResponseBasicByBillNodeDlg(bill2, unit));
}

}  // namespace
}  // namespace qv::tools::editing::test
