// Fee values of nodes through real fee records and the document's expression parser: a small
// project worked out by hand (a bill over two norm items and their resources, management fee
// and profit as rates, unit and page totals), the marked-fee modes, the step's value store
// and the audit difference.

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/parser/math_parser.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/calc/calc_step.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/support/node_kinds_fixture.h"

#include <QHash>
#include <stdexcept>

namespace qv::model::test {
namespace {

using documents::TFee;
using documents::TFeeItem;
using documents::TFeeList;

// A calc-list step: a plain value store, and the node it stands for as the context.
class TTestStep : public TCalcNode, public ICalcStep {
public:
    int Kind = 0;
    QHash<QString, QString> Values;
    QList<int> KindsSeen;  // the kind at every StoreValue
    ICalcNode* Context = nullptr;
    ICalcNode* StepCalcNode() override { return Context; }
    int GetKind() const override { return Kind; }
    void SetKind(int AKind) override { Kind = AKind; }
    void ClearValues() override { Values.clear(); }
    void StoreValue(const QString& ACode, const QString& AValue) override {
        KindsSeen << Kind;
        Values.insert(ACode, AValue);
    }
    std::unique_ptr<ICalcStep> CopyOfValues() override {
        auto copy = std::make_unique<TTestStep>();
        copy->Values = Values;
        return copy;
    }
    void CopyValuesFrom(ICalcStep* ASource) override {
        Values = static_cast<TTestStep*>(ASource)->Values;
    }
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        return Context && Context->GetStrByCode(ACode, AValue);
    }
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        return Context && Context->GetValueByCode(ACode, AValue);
    }
};

class TFeeDocument : public TKindDocument {
public:
    documents::TMathParser Parser;
    TFeeList Fees{this};
    QHash<int, TTestStep*> Steps;
    QList<TNodeFee*> FeeChanges;
    bool ThrowInParser = false;

    // The node calculation's own fee values (the kinds' fixture only logs them).
    void CalcFeeValues(TObjectNode* ANode) override { INodeKindHost::CalcFeeValues(ANode); }
    bool EvalInContext(const QString& AText, ICalcNode* AContext, double& AValue) override {
        if (ThrowInParser)
            throw std::runtime_error("parser failed");
        const documents::TMathOutcome r = Parser.Evaluate(AContext, AText);
        AValue = double(r.Result);
        return r.Ok;
    }
    bool ExpandInContext(QString& AText, ICalcNode* AContext) override {
        Parser.ExpandText(AText, AContext);
        return !AText.contains(u'[');
    }
    ICalcStep* FindCalcStep(int AId) override { return Steps.value(AId); }
    TNodeFee* StructFee(TObjectNode* AStructNode) override {
        auto* unit = dynamic_cast<TStructNode*>(AStructNode);
        const QString code = unit ? unit->BidStr.trimmed() : QString();
        return Fees.GetItemsByCode(code.isEmpty() ? QStringLiteral("@") : code);
    }
    void FeeRecordChanged(TNodeFee* AFee) override { FeeChanges << AFee; }
};

struct TFeeValues : TKindsFixtureOf<TFeeDocument> {
    TStructNode* Struct = nullptr;
    TSheetNode* Sheet = nullptr;
    TBillNode* Bill = nullptr;
    TRationNode *R1 = nullptr, *R2 = nullptr;
    TFee* Fee = nullptr;

    TFeeItem* Item(const char* ACode, const char* AExpression, const char* ARate = "",
                   const char* ANodeType = "", const char* ASumNodeType = "", int APoint = 2) {
        TFeeItem* item = Fee->InsertItem(-1);
        item->SetCode(QString::fromUtf8(ACode));
        item->SetExpression(QString::fromUtf8(AExpression));
        item->SetRate(QString::fromUtf8(ARate));
        item->SetNodeType(QString::fromUtf8(ANodeType));
        item->SetSumNodeType(QString::fromUtf8(ASumNodeType));
        item->SetPoint(APoint);
        return item;
    }

    void SetUp() override {
        TKindsFixtureOf::SetUp();
        auto unit = std::make_unique<TStructNode>();
        unit->Attrib = saUnit;
        unit->SetBaseFile(&Doc);
        unit->ID = Doc.NewNodeId();
        Struct = unit.get();
        Sheet = unit->GetSheetNodes(0);
        Unit = std::move(unit);

        // Direct cost, management fee 10 %, profit 5 % of both, unit price and total.
        Fee = Doc.Fees.GetItems(0);
        while (Fee->GetItemCount() > 0)
            Fee->DeleteItem(0);
        Item("A金额", "[人工费]+[材料费]+[机械费]", "", "7");
        Item("B金额", "[A金额]*费率", "0.1", "7")->SetAlias(QStringLiteral("GLF"));
        Item("C金额", "([A金额]+[B金额])*费率", "0.05", "7");
        Item("综合单价", "[A金额]+[B金额]+[C金额]");
        Item("综合合价", "[综合单价]*[工程量]", "", "", "3,5");

        Bill = Add<TBillNode>(Sheet, saBill, QStringLiteral("B"));
        Bill->View->Amount = 2;
        R1 = Add<TRationNode>(Bill, saRation, QStringLiteral("R1"));
        R1->View->Amount = 2;
        Resource(R1, saRG, 0.5, 100);
        Resource(R1, saCL, 2, 10);
        R2 = Add<TRationNode>(Bill, saRation, QStringLiteral("R2"));
        R2->View->Amount = 1;
        Resource(R2, saJX, 1, 30);
    }

    double Value(TObjectNode* ANode, const char* AName) {
        return rtl::StrToFloatDef(ANode->View->GetDynamicValue(QString::fromUtf8(AName)), -1);
    }
};

TEST_F(TFeeValues, AProjectWorkedOutByHand) {
    Unit->RecalcSubtree(Unit.get());
    // R1: parts 50 + 20; fees 70, 7, 3.85; unit price 80.85, total 161.7.
    EXPECT_EQ(Value(R1, "A金额"), 70);
    EXPECT_EQ(Value(R1, "C金额"), 3.85);
    EXPECT_EQ(Value(R1, "综合单价"), 80.85);
    EXPECT_EQ(Value(R1, "综合合价"), 161.7);
    // R2: machine 30; 30, 3, 1.65; 34.65.
    EXPECT_EQ(Value(R2, "综合单价"), 34.65);
    // The bill sums its lines weighted by their quantities per bill unit:
    // (2*70 + 30)/2 = 85, (2*7 + 3)/2 = 8.5, (2*3.85 + 1.65)/2 = 4.675 -> 4.68.
    EXPECT_EQ(Bill->View->Price, 85);
    EXPECT_EQ(Value(Bill, "A金额"), 85);
    EXPECT_EQ(Value(Bill, "B金额"), 8.5);
    EXPECT_EQ(Value(Bill, "GLF"), 8.5);
    EXPECT_EQ(Value(Bill, "C金额"), 4.68);
    EXPECT_EQ(Value(Bill, "综合单价"), 98.18);
    EXPECT_EQ(Value(Bill, "综合合价"), 196.36);
    // The page evaluates its own parts (170, 17, 9.35) but sums its lines' totals; with a
    // quantity of 1 the total is also its unit price.
    EXPECT_EQ(Value(Sheet, "A金额"), 170);
    EXPECT_EQ(Value(Sheet, "综合合价"), 196.36);
    EXPECT_EQ(Value(Sheet, "综合单价"), 196.36);
    EXPECT_EQ(Value(Struct, "综合合价"), 196.36);
    EXPECT_EQ(Struct->View->GetDynamicValueCount(), 6);  // five items and the alias
}

TEST_F(TFeeValues, ProvisionalLinesTakeTheirUnitPriceAsProvisionalFee) {
    R2->HasZanguNode = true;
    Unit->RecalcSubtree(Unit.get());
    EXPECT_EQ(R2->View->Zgf, 34.65);
    EXPECT_EQ(Bill->View->Zgf, 34.65 / 2);
}

TEST_F(TFeeValues, ANodesOwnRecordCopiedFromTheUnitCalculatesAlike) {
    Fee->GetItems(4)->SetAlias(QStringLiteral("ZHHJ"));
    Unit->RecalcSubtree(Unit.get());
    const QString before = Bill->View->DynamicValues.Text();
    Bill->CreateOwnFee(Struct);
    ASSERT_TRUE(Bill->HasOwnFee());
    EXPECT_NE(Bill->GetEffectiveFee(), Fee);
    EXPECT_EQ(Struct->GetFee2(), Fee);
    EXPECT_EQ(QueryInterfaceAs<IStructNode>(Struct)->GetFee(), static_cast<IFee*>(Fee));
    EXPECT_EQ(R1->GetEffectiveFee(), Bill->GetEffectiveFee());  // the parent's own record
    Bill->Calculate();
    EXPECT_EQ(Bill->View->DynamicValues.Text(), before);
    EXPECT_TRUE(Bill->View->DynamicValues.Text().contains(QStringLiteral("ZHHJ=196.36")));
    Bill->FreeOwnFee();
    EXPECT_EQ(Bill->GetEffectiveFee(), Fee);
    // A unit choosing a record that does not exist has none; its lines get no fee values.
    Struct->BidStr = QStringLiteral("none");
    EXPECT_EQ(Bill->GetEffectiveFee(), nullptr);
    Bill->CreateOwnFee(Struct);
    EXPECT_FALSE(Bill->HasOwnFee());
    Bill->Calculate();
    EXPECT_EQ(Bill->View->GetDynamicValueCount(), 0);
}

TEST_F(TFeeValues, EachNodeFindsTheRecordOfItsNearestOwnerOrUnit) {
    auto trade = std::make_unique<TStructNode>();
    trade->Attrib = saPro;
    trade->BidStr = QStringLiteral(" t ");
    TStructNode* t = trade.get();
    Struct->AddNode(std::move(trade));
    auto record = std::make_unique<TFee>();
    record->Code = QStringLiteral("T");
    TFee* tradeFee = record.get();
    Doc.Fees.AddFee(std::move(record));
    TBillNode* tradeBill = Add<TBillNode>(t->GetSheetNodes(0), saBill);
    TPartNode* part = Add<TPartNode>(Sheet, saPart);
    TBillNode* partBill = Add<TBillNode>(part, saBill);

    EXPECT_EQ(Bill->GetEffectiveFee(), Fee);
    EXPECT_EQ(t->GetEffectiveFee(), tradeFee);
    EXPECT_EQ(tradeBill->GetEffectiveFee(), tradeFee);
    EXPECT_EQ(partBill->GetEffectiveFee(), Fee);
    part->CreateOwnFee(t);
    EXPECT_EQ(partBill->GetEffectiveFee(), part->Fee.get());
    EXPECT_EQ(static_cast<TFee*>(part->Fee.get())->GetItemCount(), 27);  // the trade's copy
}

TEST_F(TFeeValues, WeightedSumsGiveZeroForAZeroQuantityAndSkipProvisionalBlankBills) {
    Unit->RecalcSubtree(Unit.get());
    Bill->View->Amount = 0;
    Bill->Calculate();
    // GetAmount makes a bill's coefficient 1 but leaves its quantity 0.
    EXPECT_EQ(Value(Bill, "A金额"), 0);
    EXPECT_EQ(Value(Bill, "综合单价"), 0);

    TBillNode* temp = Add<TBillNode>(Sheet, saBill, QStringLiteral("T"));
    temp->Origin = OtTemp;
    temp->View->Amount = 1;
    temp->View->Rgf = 5;
    temp->HasSplic = false;
    Add<TObjectNode>(temp, saBlank);
    temp->Calculate();
    EXPECT_EQ(Value(temp, "A金额"), 5);  // its own parts, not a sum over the blank row
}

TEST_F(TFeeValues, SpecialFeeModes) {
    while (Fee->GetItemCount() > 0)
        Fee->DeleteItem(0);
    Item("M1", "[!消耗量#J]", "", "", "", 3)->SetIndStr(QStringLiteral("1"));
    Item("M2", "1+1", "", "", "", 0)->SetIndStr(QStringLiteral("2"));
    Item("M3", "pos([A文本],[B文本])")->SetIndStr(QStringLiteral("3"));
    Item("M1K", "[!消耗量]", "", "7")->SetIndStr(QStringLiteral("1"));
    // A 特材 summary line for the material, another for the labour.
    TBasicList* summary = SummaryOf(Struct);
    if (!summary) {
        RegisterBasicListClass();
        Struct->BasicList = CreateStructRecord(TStructRecordKind::BasicList, Struct);
        summary = SummaryOf(Struct);
    }
    ASSERT_NE(summary, nullptr);
    auto line = [&](const char* AKey, const char* AMark) {
        TBasicItem* item = summary->Add();
        item->GLJGUID = QString::fromLatin1(AKey);
        item->SelfIndentity = QString::fromLatin1(AMark);
        item->Amount = 1;
    };
    line("K-CL", "J");
    line("K-RG", "");
    R1->Nodes(1)->GLJGUID = QStringLiteral("K-CL");
    R1->Nodes(0)->GLJGUID = QStringLiteral("K-RG");
    Bill->View->A_Wb = QStringLiteral("AB");
    Bill->View->B_Wb = QStringLiteral("xxab");
    Unit->RecalcSubtree(Unit.get());

    // Mode 1: material consumption below the bill: 2 per norm unit x 2 norm units.
    EXPECT_EQ(Value(Bill, "M1"), 4);
    EXPECT_EQ(Value(R1, "M1"), 2);
    // ... but 0 (one line, no alias) on units and pages, and for the item's own kinds
    // when they have no lines to sum (with lines the weighted sum comes first).
    EXPECT_EQ(Value(Struct, "M1"), 0);
    EXPECT_EQ(Value(Bill, "M1K"), (2 * 2.5 + 0) / 2);
    TBillNode* empty = Add<TBillNode>(Sheet, saBill, QStringLiteral("E"));
    empty->View->Amount = 1;
    empty->Calculate();
    EXPECT_EQ(empty->View->DynamicValues.Strings(3), QStringLiteral("M1K=0"));
    // Mode 2 only on the root, units and trades; elsewhere it is an ordinary expression.
    EXPECT_EQ(Value(Struct, "M2"), 2);
    EXPECT_EQ(Value(Bill, "M2"), 2);
    // Mode 3: the position of one text in another after the references are put in.
    EXPECT_EQ(Value(Bill, "M3"), 3);
    EXPECT_EQ(Value(Sheet, "M3"), 0);  // the page has no texts: the expansion fails
}

TEST_F(TFeeValues, TheStepCollectsTheValuesAndIsPutBackAfterwards) {
    Unit->RecalcSubtree(Unit.get());
    TTestStep step;
    step.Context = Bill;
    step.Kind = 1;
    step.Values.insert(QStringLiteral("kept"), QStringLiteral("1"));
    Doc.Steps.insert(7, &step);
    Bill->CalcItemIndex = 7;
    Bill->Calculate();
    EXPECT_EQ(step.KindsSeen, QList<int>(6, 2));
    EXPECT_EQ(step.Kind, 1);
    EXPECT_TRUE(step.Values.isEmpty());  // cleared again; nothing was kept outside a batch

    step.KindsSeen.clear();
    step.Values.insert(QStringLiteral("kept"), QStringLiteral("1"));
    {
        TFlagGuard batch(Doc.BatchCalc, true);
        Bill->Calculate();
    }
    EXPECT_EQ(step.Values, (QHash<QString, QString>{{QStringLiteral("kept"), QStringLiteral("1")}}));
    EXPECT_EQ(Value(Bill, "综合合价"), 196.36);

    // A failing parser leaves the step as it found it too.
    Doc.ThrowInParser = true;
    step.Kind = 0;
    EXPECT_THROW(Bill->Calculate(), std::runtime_error);
    EXPECT_EQ(step.Kind, 0);
    EXPECT_TRUE(step.Values.isEmpty());
    EXPECT_FALSE(Doc.BatchCalc);
}

TEST_F(TFeeValues, AuditedTotalsGiveTheIncreaseOrTheDecrease) {
    Bill->VsView = std::make_unique<TObjVsView>(Bill);
    const struct {
        const char* Audit;
        double Inc, Dec;
    } cases[] = {{"150", 46.36, 0}, {"200", 0, 3.64}, {"196.36", 0, 0}, {"x", 196.36, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Audit);
        Bill->VsView->DynamicValues.Clear();
        Bill->VsView->DynamicValues.Add(QStringLiteral("综合合价=") + QString::fromLatin1(c.Audit));
        Bill->VsView->IncValue = Bill->VsView->DecValue = 99;
        Unit->RecalcSubtree(Unit.get());
        EXPECT_NEAR(Bill->VsView->IncValue, c.Inc, 1e-9);
        EXPECT_NEAR(Bill->VsView->DecValue, c.Dec, 1e-9);
    }
    // The page sums its lines' differences.
    Sheet->VsView = std::make_unique<TObjVsView>(Sheet);
    Sheet->SumVsViewChanges();
    EXPECT_NEAR(Sheet->VsView->IncValue, 196.36, 1e-9);
}

TEST_F(TFeeValues, RecordChangesReachTheProject) {
    Doc.FeeChanges.clear();
    Fee->GetItems(0)->SetRate(QStringLiteral("0.2"));
    EXPECT_EQ(Doc.FeeChanges, QList<TNodeFee*>{Fee});
}

}  // namespace
}  // namespace qv::model::test
