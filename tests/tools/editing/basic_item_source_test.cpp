// "来源查看并换算" without its window, over a real project: the use tree of a summary line
// (an inner norm item, analysed and unanalysed materials), the unit list, ticks and
// coefficients carried down, and the two conversions (a new identity, new coefficients).

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/rtl.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/resources/summary/basic_item_source.h"

#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TBasicItem;
using model::TBasicList;

const QString kCement = QStringLiteral("C9001");

// A resource line of a norm item (or of an analysed material), its consumption given before
// it joins.
TObjectNode* fx(TObjectNode* AParent, model::TAttrib AKind, const QString& ACode, const QString& AName,
                double AAmount, double APrice = 300) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = AName;
    n->View->Units = n->FData->Units = QStringLiteral("t");
    n->FData->Amount = AAmount;
    n->View->Amount = AAmount;
    n->View->Price = APrice;
    TObjectNode* raw = n.get();
    AParent->AddfxNode(std::move(n));
    return raw;
}

TObjectNode* row(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AKind, const QString& ACode,
                 double AAmount) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(AType);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = ACode + QStringLiteral("名称");
    n->View->Units = QStringLiteral("m3");
    n->View->Amount = AAmount;
    TObjectNode* raw = n.get();
    AParent->AddNode(std::move(n));
    return raw;
}

TBasicItem* lineOf(TBasicList* AList, const QString& ACode) { return test_support::SummaryLineOf(AList, ACode); }

class BasicItemSourceTest : public EditingTest {
protected:
    // Unit 1's first page gets a bill B with
    //   R1 (2): cement 0.5, mortar M (analysed: cement 0.4), concrete X (unanalysed: cement 0.7)
    //   R2 (1): cement 0.3, and the norm item R3 inside it (1): cement 0.1
    void SetUp() override {
        EditingTest::SetUp();
        build();
    }
    void build() {
        project = test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = true;
        unit = project.Units[0];
        list = model::SummaryOf(unit);
        TObjectNode* page = unit->GetSheetNodes(0);
        B = row(page, model::ntBill, model::saBill, QStringLiteral("010101001999"), 10);
        R1 = row(B, model::ntRation, model::saRation, QStringLiteral("A9-1"), 2);
        c1 = fx(R1, model::saCL, kCement, QStringLiteral("水泥"), 0.5);
        M = fx(R1, model::saCL, QStringLiteral("M01"), QStringLiteral("砂浆"), 0.2, 0);
        cM = fx(M, model::saCL, kCement, QStringLiteral("水泥"), 0.4);
        X = fx(R1, model::saCL, QStringLiteral("X01"), QStringLiteral("混凝土"), 1, 0);
        cX = fx(X, model::saCL, kCement, QStringLiteral("水泥"), 0.7);
        X->HasSplic = false;
        R2 = row(B, model::ntRation, model::saRation, QStringLiteral("A9-2"), 1);
        c2 = fx(R2, model::saCL, kCement, QStringLiteral("水泥"), 0.3);
        R3 = row(R2, model::ntRation, model::saRation, QStringLiteral("A9-3"), 1);
        c3 = fx(R3, model::saCL, kCement, QStringLiteral("水泥"), 0.1);
        file.Calc();
        cement = lineOf(list, kCement);
        ASSERT_TRUE(cement);
        source.Open(cement);
    }
    int rowOf(const TObjectNode* ANode) const {
        for (size_t i = 0; i < source.Rows().size(); ++i)
            if (source.Rows()[i].Node == ANode)
                return int(i);
        return -1;
    }
    TBasicSourceIdentity same() const { return source.OldIdentity(); }

    documents::TProjectFile file;
    test_support::TSmallProject project;
    TStructNode* unit = nullptr;
    TBasicList* list = nullptr;
    TObjectNode *B = nullptr, *R1 = nullptr, *M = nullptr, *X = nullptr, *R2 = nullptr, *R3 = nullptr;
    TObjectNode *c1 = nullptr, *cM = nullptr, *cX = nullptr, *c2 = nullptr, *c3 = nullptr;
    TBasicItem* cement = nullptr;
    TBasicItemSource source;
};

TEST_F(BasicItemSourceTest, UseTreeUnderPagesBillsAndNormItems) {
    EXPECT_EQ(source.Caption(), QStringLiteral("来源查看并替换-") + cement->GLJGUID);
    const struct {
        TObjectNode* node;
        TObjectNode* parent;
        bool use;
        const char* unitAmount;
        const char* amount;
    } expected[] = {
        {unit->GetSheetNodes(0), nullptr, false, "", ""},
        {B, unit->GetSheetNodes(0), false, "", ""},
        {R1, B, true, "0.5", "1"},
        {M, R1, true, "0.4", "0.16"},
        {R2, B, true, "0.3", "0.3"},
        {R3, R2, true, "0.1", "0.1"},
    };
    // The unanalysed concrete's cement is no use; the rows come in tree order.
    ASSERT_EQ(source.Rows().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TBasicSourceRow& r = source.Rows()[i];
        const auto& e = expected[i];
        EXPECT_EQ(r.Node, e.node) << i;
        EXPECT_EQ(r.Parent, e.parent ? rowOf(e.parent) : -1) << i;
        EXPECT_EQ(r.Use, e.use) << i;
        EXPECT_EQ(r.Cells[bscUnitAmount], QString::fromLatin1(e.unitAmount)) << i;
        EXPECT_EQ(r.Cells[bscAmount], QString::fromLatin1(e.amount)) << i;
        EXPECT_EQ(r.Cells[bscRate], e.use ? QStringLiteral("1") : QString()) << i;
        EXPECT_EQ(r.Cells[bscFirstRate], r.Cells[bscRate]) << i;
        EXPECT_FALSE(r.Ticked()) << i;
    }
    // The page names its unit in the features column; a bill shows its features.
    EXPECT_EQ(source.Rows()[0].Cells[bscFeatures], BasicSourceStructText(unit));
    EXPECT_TRUE(source.CanEdit(rowOf(R1), bscRate));
    EXPECT_FALSE(source.CanEdit(rowOf(B), bscRate));
    EXPECT_TRUE(source.CanEdit(rowOf(B), bscTicked));
    // The unit list: the line itself; the unit has nothing below it.
    ASSERT_EQ(source.UnitRows().size(), 1u);
    EXPECT_EQ(source.UnitRows()[0].Item, cement);
    EXPECT_EQ(source.UnitRows()[0].Amount, rtl::FormatFloat(QStringLiteral("#.###"), cement->Amount));
}

TEST_F(BasicItemSourceTest, UnitListOfTheWholeProject) {
    TBasicItem* whole = model::SummaryOf(file.StructRoot())->GetItemByGUID(cement->GLJGUID);
    ASSERT_TRUE(whole);
    source.Open(whole);
    ASSERT_EQ(source.UnitRows().size(), 2u);
    EXPECT_EQ(source.UnitRows()[1].Item, cement);
    EXPECT_EQ(source.UnitRows()[1].Name, BasicSourceStructText(unit));
    EXPECT_EQ(source.UnitRows()[1].Kind, int(model::saUnit));
    const size_t all = source.Rows().size();
    source.ShowUnitRow(1);
    EXPECT_EQ(source.ShownUnitRow(), 1);
    EXPECT_EQ(source.Rows().size(), all);
}

TEST_F(BasicItemSourceTest, TicksFollowCoefficientsAndGoDown) {
    // The old coefficient typed again leaves the tick as it was.
    source.Edited(rowOf(R1), bscRate, QStringLiteral("1"));
    EXPECT_FALSE(source.Rows()[size_t(rowOf(R1))].Ticked());
    source.Edited(rowOf(R1), bscRate, QStringLiteral("1.2"));
    EXPECT_TRUE(source.Rows()[size_t(rowOf(R1))].Ticked());
    // Ticked by hand, a material's row keeps its coefficient.
    source.Edited(rowOf(M), bscTicked, QStringLiteral("True"));
    EXPECT_EQ(source.Rows()[size_t(rowOf(M))].Cells[bscRate], QStringLiteral("1"));
    // A coefficient on the bill goes to its norm items, not into the one inside R2.
    source.Edited(rowOf(B), bscRate, QStringLiteral("0.9"));
    for (TObjectNode* n : {R1, R2})
        EXPECT_EQ(source.Rows()[size_t(rowOf(n))].Cells[bscRate], QStringLiteral("0.9"));
    EXPECT_EQ(source.Rows()[size_t(rowOf(R3))].Cells[bscRate], QStringLiteral("1"));
    EXPECT_EQ(source.Rows()[size_t(rowOf(M))].Cells[bscRate], QStringLiteral("1"));
    // "全换算" without a change has nothing to convert once no coefficient differs.
    source.Open(cement);
    EXPECT_FALSE(source.MarkAll(same(), QString()));
    TBasicSourceIdentity caseOnly = same();
    caseOnly.Code = kCement.toLower();
    caseOnly.Name = QStringLiteral("水泥");
    EXPECT_FALSE(source.IdentityChanged(caseOnly));
    EXPECT_FALSE(source.MarkAll(caseOnly, QString()));
    EXPECT_TRUE(source.MarkAll(same(), QStringLiteral("1.1")));
    for (const TBasicSourceRow& r : source.Rows())
        EXPECT_EQ(r.Ticked(), r.Use);
}

TEST_F(BasicItemSourceTest, NewIdentityReplacesTheLinesOfTheTickedRowOnly) {
    TBasicSourceIdentity n = same();
    n.Code = QStringLiteral("C9002");
    n.Name = QStringLiteral("水泥 42.5");
    // Only R2: its own line is replaced, the norm item inside it keeps its line.
    source.Edited(rowOf(R2), bscTicked, QStringLiteral("True"));
    const TBasicSourceApplied done = source.Apply(n, QString());
    EXPECT_TRUE(done.Replaced);
    EXPECT_TRUE(source.Rows().empty());
    ASSERT_EQ(R2->NodeCount(), 3);
    EXPECT_EQ(R2->Nodes(0), c2);
    EXPECT_EQ(c2->ExchangeMode, model::emtByRepalce);
    TObjectNode* copy = R2->Nodes(1);
    EXPECT_EQ(copy->View->GetCode(), QStringLiteral("C9002"));
    EXPECT_EQ(copy->View->GetName(), QStringLiteral("水泥 42.5"));
    EXPECT_EQ(copy->ExchangeMode, model::emtRepalce);
    EXPECT_DOUBLE_EQ(copy->View->Amount, 0.3);
    EXPECT_EQ(c3->View->GetCode(), kCement);
    EXPECT_EQ(c3->ExchangeMode, model::emtNone);
    TBasicItem* renamed = lineOf(list, QStringLiteral("C9002"));
    ASSERT_TRUE(renamed);
    EXPECT_NEAR(renamed->Amount, 0.3, 1e-9);
    EXPECT_NEAR(lineOf(list, kCement)->Amount, 1 + 0.16 + 0.1 + 0.7 * 2, 1e-9);
}

TEST_F(BasicItemSourceTest, RatesOnBothPaths) {
    const struct {
        const char* rate;      // EdtRate
        bool newIdentity;
        double expected;       // the coefficient of R1's line afterwards
    } cases[] = {
        {"1.5", false, 1.5},
        {"abc", false, 1},  // the coefficients stay
        {"abc", true, 0},   // a replaced line gets 0
        {"", true, 1},      // the row's own coefficient
    };
    for (const auto& c : cases) {
        build();
        TBasicSourceIdentity n = same();
        if (c.newIdentity)
            n.Code = QStringLiteral("C9003");
        source.Edited(rowOf(R1), bscTicked, QStringLiteral("True"));
        source.Apply(n, QString::fromLatin1(c.rate));
        TObjectNode* line = c.newIdentity ? R1->Nodes(1) : c1;
        EXPECT_EQ(line->View->GetCode(), c.newIdentity ? QStringLiteral("C9003") : kCement) << c.rate;
        EXPECT_DOUBLE_EQ(line->View->AmountRate, c.expected) << c.rate << c.newIdentity;
        EXPECT_NEAR(line->View->Amount, 0.5 * c.expected, 1e-9) << c.rate << c.newIdentity;
        // The analysed mortar's line goes with its norm item; the unanalysed one's never.
        EXPECT_EQ(cX->View->GetCode(), kCement);
        EXPECT_DOUBLE_EQ(cX->View->AmountRate, 1);
    }
}

TEST_F(BasicItemSourceTest, RowsWhoseNodesWentAreLeftOut) {
    source.MarkAll(same(), QStringLiteral("2"));
    // The bill goes while the rows still name its norm items.
    ASSERT_TRUE(B->DeleteSelf());
    EXPECT_EQ(source.LiveNode(1), nullptr);
    const TBasicSourceApplied done = source.Apply(same(), QStringLiteral("2"));
    EXPECT_FALSE(done.Any());
    // The line itself gone from its summary: nothing at all.
    source.Open(lineOf(list, QStringLiteral("R00001")));
    source.MarkAll(same(), QStringLiteral("2"));
    list->ItemClear();
    EXPECT_FALSE(source.Apply(same(), QStringLiteral("2")).Any());
}

}  // namespace
}  // namespace qv::tools::editing::test
