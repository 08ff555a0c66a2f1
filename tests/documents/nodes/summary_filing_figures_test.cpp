// The resource summaries through the roads that file every line again and again: the local-cost
// switch (each bill's, norm item's and line's quantity set to 0 and back) and a conversion
// applied and undone. Lines share summary lines across norm items, units and the whole
// project (one unit counts three buildings), one resource has two prices, a hand-entered
// line imposes its price, a bulk-material line totals consumption, and the unit's tender
// materials stay out. After every step every field of every summary line and the figures of
// every node are compared, bit for bit, with those the summary gave before its filing was
// made cheaper.

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/documents/nodes/library_project.h"
#include "tests/documents/nodes/recorded_figures.h"
#include "tests/documents/priced_project_fixture.h"

#include <QHash>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

struct TSummaryProject : TClassesRegistered {
    TLibraryProject File;
    test_support::TSmallProject Small;
    TStructNode* Units[2] = {nullptr, nullptr};
    TObjectNode* First = nullptr;
    TObjectNode* Second = nullptr;
    // Keys are made afresh for each project: they are shown by order of first appearance.
    QHash<QString, int> Keys;
    // What the summaries announced to the views since the last figures, in order.
    QStringList Announced;

    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, const QString& ACode, double AAmount,
                      double APrice = 0, const QString& AExpression = {}, const QString& AKey = {}) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(AKind == saRation ? ntRation : ntBasic);
        node->Attrib = AKind;
        node->GLJGUID = AKey;
        node->View->Code = node->FData->Code = ACode;
        node->View->Name = node->FData->Name = ACode;
        node->View->Amount = node->FData->Amount = AAmount;
        node->View->AmountExpression = AExpression.isEmpty() ? rtl::FloatToStr(AAmount) : AExpression;
        node->View->Price = node->View->DePrice = APrice;
        TObjectNode* raw = node.get();
        AParent->AddfxNode(std::move(node));
        return raw;
    }

    TObjectNode* Bill(TObjectNode* APage, const QString& ACode, const QString& AAmount) {
        auto bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = bill->FData->Code = ACode;
        bill->View->SetAmountExpression(AAmount);
        TObjectNode* raw = bill.get();
        APage->AddNode(std::move(bill));
        return raw;
    }

    TBasicItem* SummaryLine(TStructNode* AUnit, const QString& ACode, double APrice) {
        TBasicList* list = SummaryOf(AUnit);
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItems(i)->Code == ACode && list->GetItems(i)->RealPrice == APrice)
                return list->GetItems(i);
        return nullptr;
    }

    // AHeard: the views listen to the summaries' announcements.
    explicit TSummaryProject(bool AHeard = false) {
        File.LibraryPrice = 7;
        Small = test_support::BuildSmallProject(File);
        Units[0] = Small.Units[0];
        Units[1] = Small.Units[1];
        Units[1]->SetBuildingCount(3);
        TObjectNode* page = Small.FirstBill->ParentNode();
        TObjectNode* bill = Bill(page, QStringLiteral("010101002001"), QStringLiteral("10"));
        First = Line(bill, saRation, QStringLiteral("A1-1"), 2);
        Line(First, saRG, QStringLiteral("R1"), 2, 83.5);
        Line(First, saCL, QStringLiteral("C1"), 3, 0.7);
        Line(First, saCL, QStringLiteral("M7"), 0.35, 12.1);
        Line(First, saJX, QStringLiteral("J1"), 0.12, 410);
        Line(First, saSB, QStringLiteral("S1"), 1, 95);
        Line(First, saZC, QStringLiteral("Z1"), 1.5, 3.3);
        Second = Line(bill, saRation, QStringLiteral("A1-2"), 3, 0, QStringLiteral("3"));
        Line(Second, saRG, QStringLiteral("R1"), 0.9, 83.5);
        Line(Second, saCL, QStringLiteral("M7"), 1.25, 12.1, QStringLiteral("1.25*2"));
        Line(Second, saJX, QStringLiteral("J1"), 0.3, 410);
        Line(Second, saCL, QStringLiteral("C1"), 0.4, 0.7);
        // The other unit (three buildings) shares R1, M7 and J1 with the first.
        TObjectNode* other = Bill(Units[1]->GetSheetNodes(0), QStringLiteral("010101003001"),
                                  QStringLiteral("4"));
        TObjectNode* third = Line(other, saRation, QStringLiteral("A2-1"), 1.5);
        Line(third, saRG, QStringLiteral("R1"), 1.1, 83.5);
        Line(third, saCL, QStringLiteral("M7"), 0.6, 12.1);
        Line(third, saJX, QStringLiteral("J1"), 0.2, 410);
        // The tender's materials of the first unit are no lines of the project.
        TObjectNode* tender = Line(Units[0]->TenderMaterialNode(), saRation, QStringLiteral("A9-1"), 1);
        Line(tender, saCL, QStringLiteral("T1"), 1, 5);
        Line(tender, saRG, QStringLiteral("R1"), 2, 83.5);
        // C1 is entered by hand at 0.75: its line gives that price to every node filed under it.
        if (TBasicItem* c1 = SummaryLine(Units[0], QStringLiteral("C1"), 0.7)) {
            c1->SetRealPrice(0.75);
            c1->InputType = int_Hand;
        }
        // M7 is a bulk material of the first unit (twice its consumption).
        TBasicList* list = SummaryOf(Units[0]);
        TBasicItem* bulk = list->Adddc();
        bulk->Code = QStringLiteral("D1");
        if (TBasicItem* m7 = SummaryLine(Units[0], QStringLiteral("M7"), 12.1)) {
            m7->dcCode = QStringLiteral("D1");
            m7->dcxs = 2;
        }
        // J1 has a second line at 415, used by a line of its own.
        if (TBasicItem* j1 = SummaryLine(Units[0], QStringLiteral("J1"), 410)) {
            TBasicItem* dear = list->Add();
            dear->Assign(*j1);
            dear->Amount = dear->JGAmount = 0;
            dear->RealPrice = dear->NewPrice = 415;
            list->SortItems({{0, 1}});  // files the new line under its key
            Line(Second, saJX, QStringLiteral("J1"), 0.15, 415, {}, dear->GLJGUID);
        }
        Second->Nodes(1)->View->SetAmountExpression(QStringLiteral("1.25*2"));
        if (AHeard)
            File.OnBasicItemChanged = [this](TBasicItem* AItem, int AAction) {
            Announced << QStringLiteral("%1@%2:%3").arg(AItem->Code, Hex(AItem->RealPrice)).arg(AAction);
        };
    }

    QString Key(const QString& AKey) {
        if (AKey.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("k%1").arg(*Keys.insert(AKey, Keys.value(AKey, int(Keys.size()))));
    }

    QString Node(TObjectNode* ANode) {
        const TObjView& v = *ANode->View;
        QString s = QStringLiteral("%1|%2|%3 %4 r%5 c%6 j%7 z%8 s%9")
                        .arg(v.GetCode(), v.AmountExpression, Hex(v.Amount), Hex(v.AmountRate),
                             Hex(v.RgRate), Hex(v.ClRate), Hex(v.JxRate), Hex(v.ZcRate), Hex(v.SbRate))
                        .arg(int(ANode->ExchangeMode)) +
                    QStringLiteral(" p%1 dp%2 %3").arg(Hex(v.Price), Hex(v.DePrice), Key(ANode->GLJGUID));
        for (int i = 0; i < ANode->NodeCount(); ++i)
            s += QStringLiteral("\n  ") + Node(ANode->Nodes(i)).replace(u'\n', QStringLiteral("\n  "));
        return s;
    }

    QString Item(const TBasicItem* L) {
        QString s = QStringLiteral("\n  %1|%2|%3|%4|%5|%6|%7|%8")
                        .arg(L->Code, L->Name, L->SpecName, L->Units, L->MaterialCategory, L->FastCode,
                             L->SimpleName, L->Indentity);
        s += QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(L->SelfIndentity, L->Makein, L->Remark, L->A_wb, L->B_wb, L->C_wb, L->D_wb,
                      L->E_wb, L->PriceSource);
        s += QStringLiteral("|%1|%2|%3|%4|%5|%6 %7")
                 .arg(L->NewPriceExpression, L->Brand, L->Supplier, L->TempStr, L->dcCode,
                      Key(L->GLJGUID), Key(L->TenderGUID));
        for (double d : {L->Price, L->NewPrice, L->RealPrice, L->FloatRate, L->IncTaxPrice, L->Amount,
                         L->JGAmount, L->A_dj, L->B_dj, L->C_dj, L->D_dj, L->E_dj, L->dcxs,
                         L->BudgetPrice, L->OtherPrice, L->ReservedFloat, L->VsRealPrice, L->VsAmount,
                         L->ProTaxPrice, L->TaxRate, L->LossRate, L->BusinessTaxRate})
            s += u' ' + Hex(d);
        for (int i : {L->Attrib, L->InputType, L->Origin, L->CalcType, L->ReservedInt,
                      L->TenderMaterialType, int(L->Split), int(L->AllJG), int(L->MainBasic),
                      int(L->Primary), int(L->HasZanguItem), int(L->A_XZ), int(L->B_XZ), int(L->C_XZ)})
            s += QStringLiteral(" %1").arg(i);
        return s;
    }

    QString Summary(TObjectNode* AStructNode) {
        QString s = QStringLiteral("\nsummary ") + AStructNode->View->Name;
        TBasicList* list = SummaryOf(AStructNode);
        for (int i = 0; i < list->GetItemCount(); ++i)
            s += Item(list->GetItems(i));
        for (int i = 0; i < list->dcItemCount(); ++i)
            s += QStringLiteral("\n  dc ") + Item(list->dcItems(i));
        return s;
    }

    QString Figures() {
        Keys.clear();
        QString s;
        for (TStructNode* unit : Units)
            for (int p = 0; p < unit->GetSheetCount(); ++p)
                s += u'\n' + Node(unit->GetSheetNodes(p));
        s += Node(Units[0]->TenderMaterialNode());
        for (TObjectNode* n : {static_cast<TObjectNode*>(Units[0]), static_cast<TObjectNode*>(Units[1]),
                               Units[0]->ParentNode()})
            s += Summary(n);
        s += QStringLiteral("\nannounced ") + Announced.join(u' ');
        Announced.clear();
        return s;
    }

    // The quantities of every bill, norm item and line set to 0 (on) or given back (off), in
    // the order the window's switch takes them.
    void SwitchLocalCost(bool AOn) {
        for (TStructNode* unit : Units)
            for (int p = 0; p < unit->GetSheetCount(); ++p) {
                std::vector<TObjectNode*> stack{unit->GetSheetNodes(p)};
                std::vector<TObjectNode*> lines;
                while (!stack.empty()) {
                    TObjectNode* n = stack.back();
                    stack.pop_back();
                    for (int i = n->NodeCount() - 1; i >= 0; --i)
                        stack.push_back(n->Nodes(i));
                    if (n->Attrib == saBill || n->Attrib == saRation || n->NodeType == ntBasic)
                        lines.push_back(n);
                }
                for (TObjectNode* n : lines) {
                    if (AOn) {
                        n->LocalCostText = n->View->AmountExpression;
                        n->View->SetAmountExpression(QStringLiteral("0"));
                    } else {
                        n->View->SetAmountExpression(n->LocalCostText);
                    }
                }
            }
    }

    void GiveTheConversionSet() {
        for (TObjectNode* norm : {First, Second}) {
            TExchangeItem* item = norm->ExData->AddExChangeItem();
            item->ExchangeContent.SetText(QStringLiteral(
                "R=1.1\nD=1.05\nC=0.9\nJ=1.2\nG=1.5\nM=+(换)\nX=$Y*2\nE={编号=M7}\\1.5"));
            item->YParam = QStringLiteral("3");
            item->Selected = true;
        }
    }
};

// The figures of the summary before its filing was made cheaper: the first 16 hexadecimal
// digits of the SHA-1 of each step's text.
const TRecorded kRecorded[] = {
    {"quiet-start", "04b9dfb3ef2c0eb4"},
    {"quiet-switch-on-0", "eba309c310935163"},
    {"quiet-switch-off-0", "b614d3a7f9351e9a"},
    {"quiet-switch-on-1", "eba309c310935163"},
    {"quiet-switch-off-1", "b614d3a7f9351e9a"},
    {"quiet-apply-0", "6a5a75f87f07e7cb"},
    {"quiet-undo-0", "4485c8e0bac979e3"},
    {"quiet-apply-1", "f5c7bce86c7e53fd"},
    {"quiet-undo-1", "2236e771d05ad4cf"},
    {"quiet-converted-switch-on", "1fe7819ba0796375"},
    {"quiet-converted-switch-off", "4a64002d32c4504d"},
    {"heard-start", "04b9dfb3ef2c0eb4"},
    {"heard-switch-on-0", "ae230fa34ed935a0"},
    {"heard-switch-off-0", "80ef16934e859e04"},
    {"heard-switch-on-1", "a4ffcfb1e83d613a"},
    {"heard-switch-off-1", "80ef16934e859e04"},
    {"heard-apply-0", "eb3ddf83612698ac"},
    {"heard-undo-0", "dee9b16314009e57"},
    {"heard-apply-1", "0f697fec4ade95ee"},
    {"heard-undo-1", "4ad387f21d60f5c8"},
    {"heard-converted-switch-on", "4a6418ce30b27c9d"},
    {"heard-converted-switch-off", "e84a207d9273596b"},
};

void Record(const QString& ARun, const QString& AFigures) {
    CompareWithRecorded(kRecorded, ARun, AFigures);
}

TEST(TSummaryFilingFigures, SwitchesAndAConversionLeaveTheRecordedSummaries) {
    for (bool heard : {false, true}) {
        TSummaryProject p(heard);
        const QString run = heard ? QStringLiteral("heard-") : QStringLiteral("quiet-");
        Record(run + QStringLiteral("start"), p.Figures());
        for (int round = 0; round < 2; ++round) {
            p.SwitchLocalCost(true);
            Record(run + QStringLiteral("switch-on-%1").arg(round), p.Figures());
            p.SwitchLocalCost(false);
            Record(run + QStringLiteral("switch-off-%1").arg(round), p.Figures());
        }
        p.GiveTheConversionSet();
        for (int round = 0; round < 2; ++round) {
            for (TObjectNode* norm : {p.First, p.Second})
                norm->ExData->DoExchangeItems();
            Record(run + QStringLiteral("apply-%1").arg(round), p.Figures());
            for (TObjectNode* norm : {p.First, p.Second})
                norm->ExData->UndoExchangeItmes();
            Record(run + QStringLiteral("undo-%1").arg(round), p.Figures());
        }
        // The switch over converted lines.
        for (TObjectNode* norm : {p.First, p.Second})
            norm->ExData->DoExchangeItems();
        p.SwitchLocalCost(true);
        Record(run + QStringLiteral("converted-switch-on"), p.Figures());
        p.SwitchLocalCost(false);
        Record(run + QStringLiteral("converted-switch-off"), p.Figures());
    }
}

// The same steps on two projects give the same text: the figures depend on nothing but the
// steps (the keys, made afresh, are shown by order).
TEST(TSummaryFilingFigures, TheFiguresAreTheSameForTwoProjects) {
    TSummaryProject a, b;
    EXPECT_EQ(a.Figures(), b.Figures());
    a.SwitchLocalCost(true);
    b.SwitchLocalCost(true);
    EXPECT_EQ(a.Figures(), b.Figures());
}

}  // namespace
}  // namespace qv::documents::testing
