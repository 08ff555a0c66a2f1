// The resource summary: registration of resource lines into their unit's summary, roll-up to
// the enclosing summaries weighted by building counts, price edits that move consumption and
// reach the nodes, the one-price rule, tax methods, sorting and the stored form.

#include "structure_fixture.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/core/hash_table.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/node_kind_host.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QRegularExpression>
#include <functional>
#include <map>

namespace qv::model::test {
namespace {

// A project document that keeps the real summary hooks, an identity hash and the file-rule
// settings the summary reads. Its expression parser knows "a*(1+b)", all the tax price
// needs.
class TSummaryDocument : public TModelDocument, public TStructDocumentSite {
public:
    TSummaryDocument() { FileType = ftPro; }
    bool OnePrice = false;
    int Tax = 0;
    THashTable Identity;
    TStructNode* Root = nullptr;
    QStringList Evaluated;
    std::vector<std::pair<QString, int>> Changes;

    bool FailingCalc = false;  // the automatic calculation is on and raises
    bool Cloud = false;
    bool IsCloudProject() const override { return Cloud; }
    bool SameBasicSamePrice() const override { return OnePrice; }
    bool HasAutoCalc() const override { return FailingCalc; }
    void RunCalcList(TObjectNode*) override {
        if (FailingCalc)
            throw TBudgetException(QStringLiteral("计算出错"));
    }
    int TaxMethod() const override { return Tax; }
    THashTable* IdentityHash() override { return &Identity; }
    TStructNode* StructRoot() override { return Root; }
    QHash<QString, QString> TenderGuids;  // older projects' tender keys by line key
    bool TenderGuidOf(const QString& AKey, QString& AGuid) const override {
        if (!TenderGuids.contains(AKey))
            return false;
        AGuid = TenderGuids.value(AKey);
        return true;
    }
    bool EvalExpression(const QString& AText, TObjectNode*, double& AValue) override {
        Evaluated << AText;
        static const QRegularExpression form(QStringLiteral("^([-0-9.eE]+)\\*\\(1\\+([-0-9.eE]+)\\)$"));
        const QRegularExpressionMatch m = form.match(AText);
        if (!m.hasMatch())
            return false;
        AValue = rtl::StrToFloat(m.captured(1)) * (1 + rtl::StrToFloat(m.captured(2)));
        return true;
    }
};

struct TSummaryClasses : TStructureClasses {
    TStructRecordCreator Old = RegisterStructRecordClass(TStructRecordKind::BasicList, nullptr);
    TSummaryClasses() { RegisterBasicListClass(); }
    ~TSummaryClasses() { RegisterStructRecordClass(TStructRecordKind::BasicList, Old); }
};

// Whole project > unit U1 (one building), unit U2 (three buildings) > trade T under U2.
struct SummaryTest : ::testing::Test {
    TSummaryClasses Classes;
    TSummaryDocument Doc;
    std::unique_ptr<TStructRoot> Root;
    TStructNode *U1 = nullptr, *U2 = nullptr, *T = nullptr;
    std::vector<TBasicNode*> Lines;

    void SetUp() override {
        Root = std::make_unique<TStructRoot>();
        Root->SetBaseFile(&Doc);
        Doc.Root = Root.get();
        Root->DeleteNode(0);
        U1 = Root->AddStructNode(saUnit);
        U2 = Root->AddStructNode(saUnit);
        T = U2->AddStructNode(saPro);
        U1->View->Name = QStringLiteral("U1");
        U2->View->Name = QStringLiteral("U2");
        T->View->Name = QStringLiteral("T");
        U2->SetBuildingCount(3);
        ASSERT_EQ(T->GetSheetCount(), 1);
        ASSERT_EQ(U1->GetSheetCount(), 1);
    }

    TBasicNode* AddResource(TStructNode* AUnit, const QString& ACode, double AAmount,
                            double APrice, TAttrib AKind = saCL) {
        auto node = std::make_unique<TBasicNode>();
        node->Attrib = AKind;
        node->View->Code = ACode;
        node->View->Name = QStringLiteral("材料") + ACode;
        node->View->Units = QStringLiteral("t");
        node->View->Amount = AAmount;
        node->OwnData()->Amount = AAmount;
        node->View->Price = APrice;
        node->View->DePrice = APrice;
        node->dcCode = QStringLiteral("D1");
        node->dcxs = 2;
        TBasicNode* raw = node.get();
        AUnit->GetSheetNodes(0)->AddNode(std::move(node));
        Lines.push_back(raw);
        return raw;
    }
    static TBasicList* S(TStructNode* ANode) { return SummaryOf(ANode); }
    TBasicItem* LineOf(TStructNode* ANode, const TBasicNode* ALine) {
        for (TBasicItem* item : S(ANode)->ItemsOfKey(ALine->GLJGUID))
            if (FloatEquals(item->RealPrice, ALine->View->Price))
                return item;
        return S(ANode)->GetItemByGUID(ALine->GLJGUID);
    }

    // Every summary as code@price -> the consumption of each line at that price (lines of
    // consumption 0 left out); one resource at one price must be one line.
    using TSnapshot = std::map<QString, std::map<QString, std::vector<double>>>;
    TSnapshot Snapshot() {
        TSnapshot all;
        for (TStructNode* n : {static_cast<TStructNode*>(Root.get()), U1, U2, T}) {
            auto& lines = all[n->View->Name];
            for (int i = 0; i < S(n)->GetItemCount(); ++i) {
                TBasicItem* item = S(n)->GetItems(i);
                if (!FloatEquals(item->Amount, 0))
                    lines[item->Code + u'@' + rtl::FloatToStr(RoundFloat(4, item->RealPrice))]
                        .push_back(RoundFloat(6, item->Amount));
            }
            for (int i = 0; i < S(n)->dcItemCount(); ++i)
                lines[QStringLiteral("dc:") + S(n)->dcItems(i)->Code].push_back(
                    RoundFloat(6, S(n)->dcItems(i)->Amount));
        }
        return all;
    }
    static std::string Text(const TSnapshot& ASnapshot) {
        QString text;
        for (const auto& [name, lines] : ASnapshot) {
            text += name + u':';
            for (const auto& [line, amounts] : lines)
                for (double amount : amounts)
                    text += u' ' + line + u'=' + rtl::FloatToStr(amount);
            text += u'\n';
        }
        return text.toStdString();
    }
    // Every summary emptied and every line registered again.
    void Rebuild() {
        for (TStructNode* n : {static_cast<TStructNode*>(Root.get()), U1, U2, T}) {
            S(n)->ItemClear();
            for (int i = 0; i < S(n)->dcItemCount(); ++i)
                S(n)->dcItems(i)->Amount = 0;
        }
        for (TStructNode* n : {U1, U2, T})
            for (int i = 0; i < n->GetSheetNodes(0)->NodeCount(); ++i)
                n->GetSheetNodes(0)->Nodes(i)->AddToBasicList();
    }
};

TEST_F(SummaryTest, ALineFeedsItsUnitAndTheEnclosingSummariesWeightedByBuildingCount) {
    TBasicNode* a = AddResource(T, QStringLiteral("C1"), 2, 10);
    ASSERT_FALSE(a->GLJGUID.isEmpty());
    EXPECT_DOUBLE_EQ(LineOf(T, a)->Amount, 2);
    EXPECT_DOUBLE_EQ(LineOf(U2, a)->Amount, 2);  // the trade counts once
    EXPECT_DOUBLE_EQ(LineOf(Root.get(), a)->Amount, 6);  // the unit three times
    EXPECT_DOUBLE_EQ(LineOf(Root.get(), a)->C_dj, 60);
    U2->SetBuildingCount(1);
    EXPECT_DOUBLE_EQ(LineOf(Root.get(), a)->Amount, 2);
    // Removing the line leaves every summary line in place at consumption 0.
    ASSERT_TRUE(a->DeleteSelf());
    EXPECT_EQ(S(T)->GetItemCount(), 1);
    EXPECT_DOUBLE_EQ(S(T)->GetItems(0)->Amount, 0);
    EXPECT_DOUBLE_EQ(S(U2)->GetItems(0)->Amount, 0);
    EXPECT_DOUBLE_EQ(S(Root.get())->GetItems(0)->Amount, 0);
}

// A line filed again after the enclosing summary's lines were inserted, deleted, sorted or
// given a second line of its key feeds the line it should: the lines of the key are found
// afresh once the enclosing summary's index changed. C1 is filed last, so that its key's
// entry is the one that moves when another goes.
TEST_F(SummaryTest, AFiledLineFindsItsEnclosingLinesAfterTheyChange) {
    struct TCase {
        const char* Step;
        std::function<void(TBasicList*)> Change;
    };
    const TCase cases[] = {
        {"nothing", [](TBasicList*) {}},
        {"inserted before", [](TBasicList* AList) { AList->Insert(0)->Code = QStringLiteral("X"); }},
        {"deleted before", [](TBasicList* AList) { AList->Delete(0); }},
        {"sorted", [](TBasicList* AList) { AList->SortItems({{0, 0}}); }},
        {"second price", [](TBasicList* AList) {
             TBasicItem* twin = AList->Add();
             twin->Assign(*AList->GetItems(AList->GetItemCount() - 2));
             twin->Amount = 0;
             twin->RealPrice = twin->NewPrice = 12;
             AList->SortItems({{0, 1}});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Step);
        SetUp();
        AddResource(U1, QStringLiteral("A0"), 1, 5);
        AddResource(U1, QStringLiteral("B0"), 3, 7);
        TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 2, 10);
        a->RemoveFromBasicList();  // the whole project's line of C1 is known to the unit's now
        a->AddToBasicList();
        c.Change(S(Root.get()));
        TSnapshot expected = Snapshot();
        expected.at(QString()).at(QStringLiteral("C1@10")) = {5};
        expected.at(QStringLiteral("U1")).at(QStringLiteral("C1@10")) = {5};
        a->RemoveFromBasicList();
        a->View->Amount = 5;
        a->AddToBasicList();
        EXPECT_EQ(Text(Snapshot()), Text(expected));
    }
}

// Lines of a page file into the summary wherever they sit under it; the materials a tender
// requires, under the unit's hidden node, never do.
TEST_F(SummaryTest, PageLinesFileAndTheHiddenNodesMaterialsDoNot) {
    struct TCase {
        const char* Code;
        bool Hidden, UnderNorm, Filed;
    };
    const TCase cases[] = {
        {"P1", false, false, true},
        {"P2", false, true, true},
        {"H1", true, false, false},
        {"H2", true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        TObjectNode* parent = c.Hidden ? U1->TenderMaterialNode() : U1->GetSheetNodes(0);
        if (c.UnderNorm) {
            auto norm = CreateObjectNode(ntRation);
            norm->Attrib = saRation;
            norm->View->Amount = 1;  // the line's consumption is its quantity times this
            TObjectNode* n = norm.get();
            parent->AddNode(std::move(norm));
            parent = n;
        }
        auto node = std::make_unique<TBasicNode>();
        node->Attrib = saCL;
        node->View->Code = QString::fromLatin1(c.Code);
        node->View->Name = QStringLiteral("材料") + node->View->Code;
        node->View->Units = QStringLiteral("t");
        node->View->Amount = 2;
        node->View->Price = 5;
        TBasicNode* raw = node.get();
        parent->AddNode(std::move(node));
        EXPECT_EQ(raw->GLJGUID.isEmpty(), !c.Filed);
        double filed = 0;
        for (int i = 0; i < S(U1)->GetItemCount(); ++i)
            if (S(U1)->GetItems(i)->Code == raw->View->Code)
                filed += S(U1)->GetItems(i)->Amount;
        EXPECT_EQ(filed != 0, c.Filed);
    }
}

// The project's own rebuild empties every summary, trades included, before it registers the
// lines again: rebuilding any number of times gives the consumptions of the lines once.
TEST_F(SummaryTest, RebuildingAllSummariesCountsEveryLineOnce) {
    AddResource(U1, QStringLiteral("C1"), 2, 10);
    AddResource(U2, QStringLiteral("C1"), 1.5, 10);
    AddResource(T, QStringLiteral("C1"), 4, 10);
    AddResource(T, QStringLiteral("C2"), 0.25, 30);
    // By hand: the trade holds its own lines; the unit U2 its line and the trade's once;
    // the whole project U1 once and U2 three times (its building count).
    const double trade1 = 4, trade2 = 0.25;
    const double unit1 = 2, unit2 = 1.5 + trade1;
    const double whole1 = unit1 + 3 * unit2, whole2 = 3 * trade2;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Root->RebuildBasicLists();
        auto amount = [&](TStructNode* n, const char* code) {
            TBasicItem* item = nullptr;
            for (int i = 0; i < S(n)->GetItemCount(); ++i)
                if (S(n)->GetItems(i)->Code == QLatin1String(code) && !FloatEquals(S(n)->GetItems(i)->Amount, 0)) {
                    EXPECT_EQ(item, nullptr) << "one line per resource and price";
                    item = S(n)->GetItems(i);
                }
            return item ? item->Amount : 0.0;
        };
        EXPECT_DOUBLE_EQ(amount(T, "C1"), trade1);
        EXPECT_DOUBLE_EQ(amount(T, "C2"), trade2);
        EXPECT_DOUBLE_EQ(amount(U1, "C1"), unit1);
        EXPECT_DOUBLE_EQ(amount(U2, "C1"), unit2);
        EXPECT_DOUBLE_EQ(amount(U2, "C2"), trade2);
        EXPECT_DOUBLE_EQ(amount(Root.get(), "C1"), whole1);
        EXPECT_DOUBLE_EQ(amount(Root.get(), "C2"), whole2);
        // Every line still finds its summary line by its key.
        for (TBasicNode* line : Lines)
            EXPECT_NE(LineOf(AsStructNode(line->StructNode()), line), nullptr);
    }
}

// The property that matters: whatever was added, edited and removed, every summary equals
// what registering the remaining lines from scratch gives.
TEST_F(SummaryTest, AfterAnySequenceEverySummaryEqualsAFreshRebuild) {
    enum TOp { Add, Remove, Amount, UnitPrice, UnitNewPrice, FloatRate, WholePrice, Buildings, Bulk };
    struct TStep {
        TOp Op;
        int Where;     // 0 U1, 1 U2, 2 T; or a line number; or the structure for a price
        QString Code;
        double Value;
    };
    struct TCase {
        const char* Name;
        std::vector<TStep> Steps;
    };
    const TCase cases[] = {
        {"adds and removes in every level",
         {{Add, 0, "C1", 10}, {Add, 1, "C1", 10}, {Add, 2, "C1", 10}, {Add, 2, "C2", 5},
          {Remove, 1, "", 0}, {Add, 1, "C1", 10}, {Remove, 0, "", 0}}},
        {"a unit price moves its consumption up",
         {{Add, 2, "C1", 10}, {Add, 1, "C1", 10}, {UnitPrice, 2, "C1", 12},
          {Add, 2, "C1", 99}, {Remove, 0, "", 0}}},
        {"a price moved onto another line's price merges the lines",
         {{Add, 0, "C1", 10}, {Add, 1, "C1", 12}, {UnitPrice, 0, "C1", 12},
          {Add, 0, "C1", 3}, {Remove, 1, "", 0}}},
        {"float rates and building counts",
         {{Add, 2, "C1", 10}, {Add, 1, "C1", 10}, {FloatRate, 1, "C1", 5}, {Buildings, 1, "", 2},
          {FloatRate, 2, "C1", 5}, {Amount, 0, "", 7}, {Remove, 1, "", 0}}},
        {"a whole-project price is pushed down to every unit",
         {{Add, 0, "C1", 10}, {Add, 2, "C1", 10}, {Add, 1, "C2", 4}, {WholePrice, 0, "C1", 11},
          {Amount, 1, "", 3}, {Remove, 0, "", 0}, {WholePrice, 0, "C1", 10}}},
        {"one real price reached through two market prices",
         {{Add, 0, "C1", 10}, {Add, 1, "C1", 10}, {FloatRate, 0, "C1", 5},
          {UnitNewPrice, 1, "C1", 10.5}, {Remove, 0, "", 0}, {Add, 0, "C1", 10.5}}},
        {"bulk-material lines follow their resources",
         {{Bulk, 0, "D1", 0}, {Add, 0, "C1", 10}, {Add, 1, "C1", 10}, {Amount, 0, "", 4},
          {Remove, 1, "", 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        Lines.clear();
        Root.reset();
        SetUp();
        TStructNode* where[] = {U1, U2, T};
        for (const TStep& s : c.Steps) {
            switch (s.Op) {
            case Add: {
                AddResource(where[s.Where], s.Code, 1 + Lines.size(), s.Value);
                break;
            }
            case Remove:
                Lines[s.Where]->DeleteSelf();
                Lines.erase(Lines.begin() + s.Where);
                break;
            case Amount: {
                TBasicNode* n = Lines[s.Where];
                n->RemoveFromBasicList();
                n->View->Amount = s.Value;
                n->AddToBasicList();
                break;
            }
            case UnitPrice:
            case UnitNewPrice:
            case FloatRate:
            case WholePrice: {
                TStructNode* owner = s.Op == WholePrice ? Root.get() : where[s.Where];
                TBasicItem* item = nullptr;
                for (int i = 0; i < S(owner)->GetItemCount() && !item; ++i)
                    if (S(owner)->GetItems(i)->Code == s.Code &&
                        !FloatEquals(S(owner)->GetItems(i)->Amount, 0))
                        item = S(owner)->GetItems(i);
                ASSERT_NE(item, nullptr);
                if (s.Op == FloatRate)
                    item->SetFloatRate(s.Value);
                else if (s.Op == WholePrice || s.Op == UnitNewPrice)
                    item->SetNewPrice(s.Value);
                else
                    item->SetRealPrice(s.Value);
                break;
            }
            case Buildings:
                where[s.Where]->SetBuildingCount(int(s.Value));
                break;
            case Bulk:
                for (TStructNode* n : {static_cast<TStructNode*>(Root.get()), U1, U2, T})
                    S(n)->Adddc()->Code = s.Code;
                break;
            }
            const TSnapshot kept = Snapshot();
            Rebuild();
            EXPECT_EQ(Text(kept), Text(Snapshot())) << "after step " << int(s.Op);
        }
    }
}

// A node without key finds its line by kind, code (letter case ignored), name,
// size and model (规格型号), unit, origin, analysis and category.
TEST_F(SummaryTest, NodesWithoutKeyMatchTheirLine) {
    TBasicNode* first = AddResource(U1, QStringLiteral("C1"), 1, 10);
    first->View->Units = QStringLiteral("%");
    first->RemoveFromBasicList();
    ASSERT_EQ(S(U1)->GetItemCount(), 1);
    S(U1)->ItemClear();
    first->GLJGUID.clear();
    first->AddToBasicList();
    EXPECT_EQ(S(U1)->GetItems(0)->Units, QStringLiteral("元"));
    struct TCase {
        const char* Name;
        std::function<void(TBasicNode*)> Change;
        bool SameLine;
    };
    const TCase cases[] = {
        {"identical", [](TBasicNode*) {}, true},
        {"code in other letter case", [](TBasicNode* n) { n->View->Code = QStringLiteral("c1"); }, true},
        {"other name", [](TBasicNode* n) { n->View->Name = QStringLiteral("别的"); }, false},
        {"other unit", [](TBasicNode* n) { n->View->Units = QStringLiteral("kg"); }, false},
        {"other kind", [](TBasicNode* n) { n->Attrib = saJX; }, false},
        {"template origin", [](TBasicNode* n) { n->Origin = OtTemp; }, true},
        {"tender origin", [](TBasicNode* n) { n->Origin = OtTender; }, false},
        {"other category", [](TBasicNode* n) { n->MaterialCategory = QStringLiteral("钢材"); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto node = std::make_unique<TBasicNode>();
        node->Attrib = saCL;
        node->View->Code = QStringLiteral("C1");
        node->View->Name = QStringLiteral("材料C1");
        node->View->Units = QStringLiteral("%");
        node->View->Amount = 1;
        node->View->Price = 10;
        c.Change(node.get());
        const int before = S(U1)->GetItemCount();
        TBasicNode* raw = node.get();
        U1->GetSheetNodes(0)->AddNode(std::move(node));
        EXPECT_EQ(S(U1)->GetItemCount(), c.SameLine ? before : before + 1);
        EXPECT_EQ(raw->GLJGUID == first->GLJGUID, c.SameLine);
        raw->DeleteSelf();
    }
    // The node kinds read their line through the document's defaults.
    // The line of a percentage resource is in money: 1 x 10 元 at the price 1.
    TSummaryLinePrices prices;
    ASSERT_TRUE(first->FindBasicItem(prices));
    EXPECT_DOUBLE_EQ(prices.RealPrice, 1);
    EXPECT_DOUBLE_EQ(S(U1)->GetItems(0)->Amount, 10);
}

// A price edit whose recalculation fails still leaves the consumption in the enclosing
// summaries, at the new price.
TEST_F(SummaryTest, APriceEditThatFailsHalfwayKeepsTheEnclosingTotals) {
    TBasicNode* a = AddResource(T, QStringLiteral("C1"), 2, 10);
    AddResource(U1, QStringLiteral("C1"), 1, 10);
    Doc.FailingCalc = true;
    EXPECT_THROW(LineOf(T, a)->SetRealPrice(12), TBudgetException);
    Doc.FailingCalc = false;
    const TSnapshot kept = Snapshot();
    EXPECT_EQ(kept.at(QString()).at(QStringLiteral("C1@12")), std::vector<double>{6});
    Rebuild();
    EXPECT_EQ(Text(kept), Text(Snapshot()));
}

TEST_F(SummaryTest, ACloudProjectMarksTheCollaborationRecordsOfEnclosingNodes) {
    TJointClass* unitJoint = U2->CreateJointClass();
    TJointClass* tradeJoint = T->CreateJointClass();
    AddResource(T, QStringLiteral("C1"), 1, 10);
    EXPECT_FALSE(unitJoint->Changed);  // not a cloud project
    Doc.Cloud = true;
    TBasicNode* b = AddResource(T, QStringLiteral("C2"), 1, 10);
    EXPECT_TRUE(unitJoint->Changed);
    EXPECT_FALSE(tradeJoint->Changed);  // the trade's own summary is fed by lines, not rolled up
    unitJoint->Changed = false;
    b->DeleteSelf();
    EXPECT_TRUE(unitJoint->Changed);
}

// Two lines of one resource at two prices in one unit: repricing one reaches only its own
// nodes, and each node later leaves the line it was filed under.
TEST_F(SummaryTest, TwoPricesOfOneResourceKeepTheirOwnNodes) {
    TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 1, 10);
    TBasicItem* second = S(U1)->Add();
    second->Assign(*LineOf(U1, a));
    second->Amount = 0;
    second->RealPrice = second->NewPrice = 12;
    S(U1)->SortItems({{0, 1}});  // files the new line under its key
    auto node = std::make_unique<TBasicNode>();
    node->Attrib = saCL;
    node->GLJGUID = a->GLJGUID;
    node->View->Amount = 2;
    node->View->Price = 12;
    TBasicNode* b = node.get();
    U1->GetSheetNodes(0)->AddNode(std::move(node));
    ASSERT_DOUBLE_EQ(second->Amount, 2);
    TBasicItem* first = S(U1)->GetItems(0);
    first->SetRealPrice(11);
    EXPECT_DOUBLE_EQ(a->View->Price, 11);
    EXPECT_DOUBLE_EQ(b->View->Price, 12);
    b->DeleteSelf();
    EXPECT_DOUBLE_EQ(second->Amount, 0);
    EXPECT_DOUBLE_EQ(first->Amount, 1);
    const TSnapshot kept = Snapshot();
    EXPECT_EQ(kept.at(QString()).at(QStringLiteral("C1@11")), std::vector<double>{1});
    EXPECT_EQ(kept.at(QString()).count(QStringLiteral("C1@12")), 0u);
}

TEST_F(SummaryTest, TheOnePriceRuleGivesANewLineTheWholeProjectPrice) {
    Doc.OnePrice = true;
    TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 1, 10);
    TBasicItem* whole = LineOf(Root.get(), a);
    ASSERT_NE(whole, nullptr);
    whole->SetNewPrice(15);
    EXPECT_DOUBLE_EQ(LineOf(U1, a)->RealPrice, 15);  // pushed down to the unit
    EXPECT_DOUBLE_EQ(a->View->Price, 15);            // and into its node
    TBasicNode* b = AddResource(U2, QStringLiteral("C1"), 2, 9);
    EXPECT_DOUBLE_EQ(b->View->Price, 15);
    EXPECT_DOUBLE_EQ(LineOf(U2, b)->RealPrice, 15);
    EXPECT_DOUBLE_EQ(whole->Amount, 1 + 2 * 3);
    EXPECT_EQ(S(Root.get())->GetItemCount(), 1);
}

TEST_F(SummaryTest, PricesFloatRatesAndTaxMethods) {
    TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 2, 10);
    TBasicItem* line = LineOf(U1, a);
    line->FloatRate = 5;
    line->SetNewPrice(20);
    EXPECT_DOUBLE_EQ(line->RealPrice, 21);
    EXPECT_DOUBLE_EQ(line->C_dj, 42);
    EXPECT_DOUBLE_EQ(line->A_dj, 2 * (21 - 10));
    EXPECT_DOUBLE_EQ(a->View->Price, 21);
    line->SetFloatRate(5);  // unchanged: nothing
    EXPECT_DOUBLE_EQ(line->RealPrice, 21);
    line->SetFloatRate(10);
    EXPECT_DOUBLE_EQ(line->RealPrice, 22);
    EXPECT_DOUBLE_EQ(LineOf(Root.get(), a)->RealPrice, 22);
    // A script-calculated line keeps its market price.
    line->CalcType = cat_Script;
    line->SetNewPrice(30);
    EXPECT_DOUBLE_EQ(line->NewPrice, 20);
    line->CalcType = cat_Base;

    // Tax method 1: a line that is not analysed gets market price × (1 + rate), the numbers
    // written with "." at full precision.
    Doc.Tax = 1;
    line->Split = false;
    line->TaxRate = 13;
    line->SetNewPrice(100.125);
    EXPECT_NEAR(line->IncTaxPrice, 100.125 * 1.13, 1e-9);
    EXPECT_EQ(Doc.Evaluated.last(), QStringLiteral("100.125*(1+0.13)"));
    // A tax rate of 0 takes the business tax rate when the market price moved off the norm.
    line->TaxRate = 0;
    line->BusinessTaxRate = 3;
    line->SetNewPrice(50);
    EXPECT_DOUBLE_EQ(line->TaxRate, 3);
    EXPECT_NEAR(line->IncTaxPrice, 51.5, 1e-9);
    // Tax method 0 leaves the tax-inclusive price alone.
    Doc.Tax = 0;
    line->SetNewPrice(60);
    EXPECT_NEAR(line->IncTaxPrice, 51.5, 1e-9);
}

TEST_F(SummaryTest, AnnouncementsAndValuesByName) {
    Doc.OnBasicItemChanged = [&](TBasicItem* AItem, int AAction) {
        Doc.Changes.emplace_back(AItem->Code, AAction);
    };
    TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 2, 10);
    AddResource(U1, QStringLiteral("C2"), 1, 4)->MaterialCategory = QStringLiteral("钢材");
    ASSERT_FALSE(Doc.Changes.empty());
    EXPECT_EQ(Doc.Changes.front(), std::make_pair(QStringLiteral("C1"), 0));
    TBasicItem* line = LineOf(U1, a);
    line->SelfIndentity = QStringLiteral("ZT");
    S(U1)->GetItems(1)->MaterialCategory = QStringLiteral("钢材");
    QString v;
    EXPECT_FALSE(line->GetStrByCode(QStringLiteral("主要材料费"), v));
    line->Primary = true;
    ASSERT_TRUE(line->GetStrByCode(QStringLiteral("主要材料费"), v));
    EXPECT_EQ(v, QStringLiteral("10"));
    EXPECT_FALSE(line->SetValueByName(QStringLiteral("消耗量"), 5));
    EXPECT_TRUE(line->SetValueByName(QStringLiteral("D单价"), 5));
    struct TName { const char16_t* Name; const char* Value; };
    for (const TName& n : {TName{u"实际价", "14"}, TName{u"实际价@钢材", "4"},
                           TName{u"实际价#T", "10"}, TName{u"主要材料费", "20"},
                           TName{u"没有", "0"}}) {
        ASSERT_TRUE(S(U1)->GetStrByCode(QString::fromUtf16(n.Name), v));
        EXPECT_EQ(v, QString::fromLatin1(n.Value)) << QString::fromUtf16(n.Name).toStdString();
    }
}

TEST_F(SummaryTest, ColumnFormulasAndNodeCopies) {
    TBasicNode* a = AddResource(U1, QStringLiteral("C1"), 2, 10);
    TBasicItem* line = LineOf(U1, a);
    S(U1)->ColumnFormulas = QStringList{QStringLiteral("D单价=实际价*(1+0.5)"),
                                        QStringLiteral("其他价="), QStringLiteral("no formula")};
    line->OtherPrice = 7;
    line->Calculate();
    EXPECT_DOUBLE_EQ(line->D_dj, 15);
    EXPECT_DOUBLE_EQ(line->OtherPrice, 0);
    EXPECT_FALSE(S(U1)->Calculating);
    // A formula owns D: copying the line into its node leaves the node's D alone.
    a->View->D_dj = 1;
    line->E_dj = 3;
    line->SetRemark(QStringLiteral("备注"));
    EXPECT_DOUBLE_EQ(a->View->D_dj, 1);
    EXPECT_DOUBLE_EQ(a->View->E_dj, 3);
    EXPECT_EQ(a->Remark, QStringLiteral("备注"));
}

TEST_F(SummaryTest, KeysFollowInsertDeleteSortAndCopies) {
    TBasicList list;
    const char* keys[] = {"k1", "k2", "k1", "k3"};
    double amounts[] = {0, 5, 2, 1};
    for (int i = 0; i < 4; ++i) {
        TBasicItem* item = list.Add();
        item->GLJGUID = QString::fromLatin1(keys[i]);
        item->Code = QStringLiteral("C%1").arg(4 - i);
        item->Name = QStringLiteral("N%1").arg(i % 2);
        item->Amount = amounts[i];
        item->RealPrice = i;
    }
    TtheMemoryStream stream;
    {
        // Round trip of the whole list rebuilds its keys.
        TBasicList source;
        for (int i = 0; i < 4; ++i) {
            TBasicItem* item = source.Add();
            item->GLJGUID = QString::fromLatin1(keys[i]);
            item->Code = QStringLiteral("C%1").arg(4 - i);
            item->Name = QStringLiteral("N%1").arg(i % 2);
            item->Amount = amounts[i];
            item->RealPrice = i;
        }
        ASSERT_TRUE(source.SaveToStream(&stream, CurrentFileVersion));
    }
    stream.seek(0);
    ASSERT_TRUE(list.LoadfromStream(&stream));
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemByGUID(QStringLiteral("k1"))->Code, QStringLiteral("C2"));
    list.Delete(1);
    EXPECT_EQ(list.ItemsOfKey(QStringLiteral("k3")).front(), list.GetItems(2));
    list.Insert(0)->GLJGUID = QStringLiteral("k4");
    EXPECT_EQ(list.ItemsOfKey(QStringLiteral("k3")).front(), list.GetItems(3));
    EXPECT_EQ(list.ItemsOfKey(QStringLiteral("k1")).size(), 2u);
    // Consumption descending, ties by name ascending.
    list.SortItems({{5, 0}, {2, 1}});
    QStringList order;
    for (int i = 0; i < list.GetItemCount(); ++i)
        order << list.GetItems(i)->Code;
    EXPECT_EQ(order.join(u','), QStringLiteral("C2,C1,,C4"));
    EXPECT_EQ(list.ItemsOfKey(QStringLiteral("k1")).size(), 2u);
    TBasicList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.GetItemByGUID(QStringLiteral("k3"))->Code, QStringLiteral("C1"));
}

TEST_F(SummaryTest, StoredFormRoundTripsAtItsVersionGates) {
    TBasicList list;
    TBasicItem* item = list.Add();
    item->Code = QStringLiteral("C1");
    item->Name = QStringLiteral("钢筋");
    item->GLJGUID = QStringLiteral("{k}");
    item->Amount = 1.25;
    item->RealPrice = 3.5;
    item->dcxs = 0;
    item->TenderGUID = QStringLiteral("{t}");
    item->IncTaxPrice = 9;
    item->MaterialCategory = QStringLiteral("钢材");
    item->VsAmount = 2;
    list.Adddc()->Code = QStringLiteral("D1");
    list.ColumnFormulas << QStringLiteral("D单价=1");
    list.HasJxSplit = false;
    struct TGate { int Ver; double dcxs; const char* Tender; double Inc; bool Jx; };
    for (const TGate& g : {TGate{CurrentFileVersion, 0, "{t}", 9, false},
                           TGate{136, 0, "{t}", 0, false}, TGate{78, 1, "{t}", 0, false},
                           TGate{66, 1, "", 0, false}, TGate{44, 1, "", 0, true}}) {
        TtheMemoryStream stream;
        ASSERT_TRUE(list.SaveToStream(&stream, g.Ver));
        stream.seek(0);
        TBasicList back;
        ASSERT_TRUE(back.LoadfromStream(&stream)) << g.Ver;
        ASSERT_EQ(back.GetItemCount(), 1);
        const TBasicItem* b = back.GetItems(0);
        EXPECT_EQ(b->Name, QStringLiteral("钢筋"));
        EXPECT_DOUBLE_EQ(b->Amount, 1.25);
        EXPECT_DOUBLE_EQ(b->dcxs, g.dcxs) << g.Ver;
        EXPECT_EQ(b->TenderGUID, QString::fromLatin1(g.Tender)) << g.Ver;
        EXPECT_DOUBLE_EQ(b->IncTaxPrice, g.Inc) << g.Ver;
        EXPECT_EQ(back.HasJxSplit, g.Jx) << g.Ver;
        EXPECT_EQ(back.dcItemCount(), 1);
        EXPECT_EQ(back.ColumnFormulas, list.ColumnFormulas);
        EXPECT_EQ(back.GetItemByGUID(QStringLiteral("{k}")), b);
        // Every cut of the stream is refused without a crash.
        const QByteArray bytes = stream.Bytes();
        for (int cut = 0; cut < bytes.size(); cut += 7) {
            TtheMemoryStream part;
            part.write(bytes.left(cut));
            part.seek(0);
            TBasicList damaged;
            EXPECT_FALSE(damaged.LoadfromStream(&part)) << cut;
        }
    }
    // Before tender keys were stored, the document's list supplies them by line key.
    Doc.TenderGuids.insert(QStringLiteral("{k}"), QStringLiteral("{old}"));
    TtheMemoryStream older;
    ASSERT_TRUE(list.SaveToStream(&older, 66));
    older.seek(0);
    TBasicList inUnit(U1);
    ASSERT_TRUE(inUnit.LoadfromStream(&older));
    EXPECT_EQ(inUnit.GetItems(0)->TenderGUID, QStringLiteral("{old}"));
    // A too new version is refused with the system's message.
    TtheMemoryStream newer;
    ASSERT_TRUE(list.SaveToStream(&newer, 140));
    newer.seek(0);
    TBasicList back;
    EXPECT_THROW(back.LoadfromStream(&newer), TBudgetException);
}

TEST_F(SummaryTest, TheSummaryIsAStructureNodesStoredRecord) {
    QTemporaryDir dir;
    TBasicNode* a = AddResource(T, QStringLiteral("C1"), 2, 10);
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    ASSERT_TRUE(SaveProject(Root.get(), path));
    TStructTestDocument opened;
    bool ok = false;
    std::unique_ptr<TStructRoot> back =
        OpenProject(opened, path, dir.filePath(QStringLiteral("w")), &ok);
    ASSERT_TRUE(back && ok);
    TBasicList* whole = SummaryOf(back.get());
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->GetItemCount(), 1);
    EXPECT_DOUBLE_EQ(whole->GetItemByGUID(a->GLJGUID)->Amount, 6);
}

// The summary's key and identity indexes follow every change of its lines and nodes: after
// each one, a node without key is filed under the line, and a key gives the lines, that a
// copy of the summary with both indexes made afresh from its lines gives.
TEST_F(SummaryTest, TheLineIndexesFollowEveryChangeOfLinesAndNodes) {
    AddResource(U1, QStringLiteral("C1"), 1, 10);
    TBasicNode* b = AddResource(U1, QStringLiteral("C2"), 2, 20);
    TBasicNode* c = AddResource(U1, QStringLiteral("C3"), 3, 30);
    TSheetNode* page = U1->GetSheetNodes(0);
    auto filedUnder = [&](const QString& ACode, const QString& AName, const QString& AUnits) {
        TBasicNode probe;
        probe.Attrib = saCL;
        probe.View->Code = ACode;
        probe.View->Name = AName;
        probe.View->Units = AUnits;
        const int found = S(U1)->FindItemByObjectNode(&probe);
        const QString key = probe.GLJGUID;
        probe.GLJGUID.clear();
        TBasicList fresh;
        fresh.Assign(*S(U1));
        EXPECT_EQ(fresh.FindItemByObjectNode(&probe), found);
        EXPECT_EQ(probe.GLJGUID, key);
        return found;
    };
    auto keysAgree = [&](const char* AStep) {
        SCOPED_TRACE(AStep);
        TBasicList fresh;
        fresh.Assign(*S(U1));
        fresh.SortItems({{0, 2}});  // keeps the order and makes both indexes afresh
        for (int i = 0; i < S(U1)->GetItemCount(); ++i) {
            const QString key = S(U1)->GetItems(i)->GLJGUID;
            std::vector<int> kept, made;
            for (TBasicItem* item : S(U1)->ItemsOfKey(key))
                kept.push_back(S(U1)->IndexOf(item));
            for (TBasicItem* item : fresh.ItemsOfKey(key))
                made.push_back(fresh.IndexOf(item));
            EXPECT_EQ(kept, made) << "line " << i;
            EXPECT_EQ(S(U1)->GetItemByGUID(key) ? S(U1)->IndexOf(S(U1)->GetItemByGUID(key)) : -1,
                      fresh.GetItemByGUID(key) ? fresh.IndexOf(fresh.GetItemByGUID(key)) : -1);
        }
    };
    EXPECT_EQ(filedUnder(QStringLiteral("C2"), QStringLiteral("材料C2"), QStringLiteral("t")), 1);
    EXPECT_EQ(filedUnder(QStringLiteral("c3"), QStringLiteral("材料C3"), QStringLiteral("t")), 2);
    EXPECT_EQ(filedUnder(QStringLiteral("C4"), QStringLiteral("材料C4"), QStringLiteral("t")), -1);
    keysAgree("registered");

    // A node's code and name edited as an undoable edit, then undone.
    b->BeginEdit(b);
    b->RemoveFromBasicList();
    b->GLJGUID.clear();
    b->View->Code = QStringLiteral("C4");
    b->View->Name = QStringLiteral("材料C4");
    b->AddToBasicList();
    ASSERT_EQ(S(U1)->GetItemCount(), 4);
    EXPECT_EQ(filedUnder(QStringLiteral("C4"), QStringLiteral("材料C4"), QStringLiteral("t")), 3);
    EXPECT_EQ(filedUnder(QStringLiteral("C2"), QStringLiteral("材料C2"), QStringLiteral("t")), 1);
    keysAgree("node renamed");
    page->Undo();
    EXPECT_EQ(b->View->Code, QStringLiteral("C2"));
    EXPECT_EQ(b->GLJGUID, S(U1)->GetItems(1)->GLJGUID);
    EXPECT_DOUBLE_EQ(S(U1)->GetItems(1)->Amount, 2);
    EXPECT_DOUBLE_EQ(S(U1)->GetItems(3)->Amount, 0);
    keysAgree("rename undone");

    // A summary line's code, name and unit rewritten by a tool that says so.
    TBasicItem* first = S(U1)->GetItems(0);
    first->Code = QStringLiteral("C7");
    first->Name = QStringLiteral("材料C7");
    first->Units = QStringLiteral("kg");
    S(U1)->IdentitiesChanged();
    EXPECT_EQ(filedUnder(QStringLiteral("c7"), QStringLiteral("材料C7"), QStringLiteral("kg")), 0);
    EXPECT_EQ(filedUnder(QStringLiteral("C1"), QStringLiteral("材料C1"), QStringLiteral("t")), -1);

    // A new price of a line reaches its node; a new node of the resource joins the line.
    S(U1)->GetItems(2)->SetRealPrice(33);
    EXPECT_DOUBLE_EQ(c->View->Price, 33);
    TBasicNode* d = AddResource(U1, QStringLiteral("C3"), 4, 30);
    EXPECT_EQ(d->GLJGUID, c->GLJGUID);
    EXPECT_DOUBLE_EQ(S(U1)->GetItems(2)->Amount, 7);
    EXPECT_EQ(filedUnder(QStringLiteral("C3"), QStringLiteral("材料C3"), QStringLiteral("t")), 2);
    keysAgree("priced");

    // Lines deleted, inserted and sorted: every index moves with its line.
    S(U1)->Delete(0);
    EXPECT_EQ(filedUnder(QStringLiteral("C2"), QStringLiteral("材料C2"), QStringLiteral("t")), 0);
    keysAgree("line deleted");
    S(U1)->Insert(1);
    EXPECT_EQ(filedUnder(QStringLiteral("C3"), QStringLiteral("材料C3"), QStringLiteral("t")), 2);
    EXPECT_EQ(filedUnder(QStringLiteral("C4"), QStringLiteral("材料C4"), QStringLiteral("t")), 3);
    keysAgree("line inserted");
    S(U1)->SortItems({{1, 0}});
    EXPECT_EQ(filedUnder(QStringLiteral("C4"), QStringLiteral("材料C4"), QStringLiteral("t")), 0);
    EXPECT_EQ(filedUnder(QStringLiteral("C2"), QStringLiteral("材料C2"), QStringLiteral("t")), 2);
    keysAgree("sorted");

    // A node deleted leaves its line; a node of the same resource without key finds it again.
    const QString key = c->GLJGUID;
    const double held = S(U1)->GetItemByGUID(key)->Amount;
    ASSERT_TRUE(page->DeleteNode(page->IndexOf(c)));
    EXPECT_DOUBLE_EQ(S(U1)->GetItemByGUID(key)->Amount, held - 3);
    TBasicNode* e = AddResource(U1, QStringLiteral("C3"), 3, 33);
    EXPECT_EQ(e->GLJGUID, key);
    EXPECT_DOUBLE_EQ(S(U1)->GetItemByGUID(key)->Amount, held);
    keysAgree("node deleted and added");
}

// Lines already in the keys' order keep it, lines out of it are sorted stably; in every case
// the key index follows the positions.
TEST(BasicListSort, LinesInOrderStayAndOthersSortStably) {
    struct TLine {
        const char* Code;
        const char* Name;
        double Amount;
    };
    struct TCase {
        const char* Label;
        std::vector<TLine> Lines;
        TBasicListSortArray Keys;
        const char* Order;
    };
    const std::vector<TCase> cases = {
        {"in order by code", {{"C1", "b", 1}, {"C2", "a", 1}, {"C3", "c", 1}}, {{1, 1}}, "C1,C2,C3"},
        {"in order with ties kept", {{"C2", "a", 1}, {"C1", "a", 1}, {"C3", "b", 1}}, {{2, 1}}, "C2,C1,C3"},
        {"out of order by name", {{"C1", "b", 1}, {"C2", "a", 1}, {"C3", "a", 1}}, {{2, 1}}, "C2,C3,C1"},
        {"descending then code", {{"C2", "a", 1}, {"C1", "a", 1}, {"C3", "b", 1}}, {{2, 0}, {1, 1}}, "C3,C1,C2"},
        {"by amount", {{"C1", "a", 2}, {"C2", "a", 1}, {"C3", "a", 1}}, {{5, 1}}, "C2,C3,C1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TBasicList list;
        for (const TLine& l : c.Lines) {
            TBasicItem* item = list.Add();
            item->Code = QString::fromLatin1(l.Code);
            item->Name = QString::fromLatin1(l.Name);
            item->GLJGUID = QStringLiteral("k") + item->Code;
            item->Amount = l.Amount;
        }
        list.SortItems(c.Keys);
        QStringList order;
        for (int i = 0; i < list.GetItemCount(); ++i)
            order << list.GetItems(i)->Code;
        EXPECT_EQ(order.join(u','), QString::fromLatin1(c.Order));
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const std::vector<TBasicItem*> filed = list.ItemsOfKey(QStringLiteral("k") + list.GetItems(i)->Code);
            ASSERT_EQ(filed.size(), 1u);
            EXPECT_EQ(filed.front(), list.GetItems(i));
        }
    }
}

}  // namespace
}  // namespace qv::model::test
