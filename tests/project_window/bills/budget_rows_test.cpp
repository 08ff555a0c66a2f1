#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/undo_list.h"
#include "project_window/bills/budget_rows.h"
#include "tests/support/fixture_project/fixture_project.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/structure/struct_root.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

TEST(BudgetRowsTest, RowsAreThePagesNodesAndCellsTheirValues) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    auto* page = static_cast<model::TSheetNode*>(p.FirstBill->ParentNode());
    TBudgetNodeSource s;
    s.SetSheet(page);
    EXPECT_EQ(s.IndexedParents(), 0);  // nothing is built before the view asks
    ASSERT_EQ(s.RowCount(0), page->NodeCount());
    const app::TTreeListRow bill = s.Row(0, 0);
    EXPECT_EQ(TBudgetNodeSource::NodeOf(bill), p.FirstBill);
    EXPECT_EQ(s.Parent(bill), 0u);
    const app::TTreeListRow ration = s.Row(bill, 0);
    EXPECT_EQ(s.Parent(ration), bill);
    EXPECT_EQ(s.IndexOf(s.Row(ration, 1)), 1);
    EXPECT_EQ(s.Text(bill, 4), p.FirstBill->View->GetCode());
    EXPECT_EQ(s.Text(bill, 64), QStringLiteral("清单"));
    EXPECT_EQ(s.Text(ration, 9), QStringLiteral("100m3"));
    // Cells a node lacks stay empty: audit cells without an audit view, index cells on a line.
    EXPECT_TRUE(s.Text(bill, 51).isEmpty());
    EXPECT_TRUE(s.Text(s.Row(ration, 0), 67).isEmpty());
    EXPECT_EQ(s.Text(ration, 68), QStringLiteral("1"));
    p.FirstBill->VsView = std::make_unique<model::TObjVsView>();
    p.FirstBill->VsView->Code = QStringLiteral("送审码");
    EXPECT_EQ(s.Text(bill, 45), QStringLiteral("送审码"));
    // A main material with a 规格型号 shows both under 名称, the 规格型号 alone
    // under 规格型号.
    TObjectNode* zc = p.FirstResource;
    zc->Attrib = model::saZC;
    zc->View->SpecName = QStringLiteral("P.O");
    EXPECT_EQ(BudgetCellText(zc, 5), QStringLiteral("综合工日 P.O"));
    EXPECT_EQ(BudgetCellText(zc, 8), QStringLiteral("P.O"));
    // An analysis line is no row.
    auto fx = model::CreateObjectNode(model::ntBasic);
    fx->Attrib = model::saCL;
    fx->PostionMode = model::pmtExchagnePage;
    p.FirstRation->AddfxNode(std::move(fx));
    s.Reset();
    EXPECT_EQ(s.RowCount(TBudgetNodeSource::RowOf(p.FirstRation)), 2);
    // Whether a row has sub-rows is answered without indexing them, by the same rule: a
    // norm item whose only child is an analysis line has none.
    const app::TTreeListRow rationRow = TBudgetNodeSource::RowOf(p.FirstRation);
    EXPECT_TRUE(s.HasRows(0));
    EXPECT_TRUE(s.HasRows(rationRow));
    EXPECT_FALSE(s.HasRows(TBudgetNodeSource::RowOf(p.FirstResource)));
    EXPECT_EQ(s.IndexedParents(), 1);  // only the norm item counted above
    while (p.FirstRation->NodeCount() > 1)
        p.FirstRation->DeleteNode(0);
    s.Reset();
    EXPECT_EQ(p.FirstRation->NodeCount(), 1);
    EXPECT_FALSE(s.HasRows(rationRow));
    EXPECT_EQ(s.IndexedParents(), 0);
    EXPECT_EQ(s.RowCount(rationRow), 0);
    EXPECT_FALSE(s.HasRows(rationRow));  // and the same once indexed
}

TEST(BudgetRowsTest, LocalCostParksAndRestoresExpressions) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    TObjectNode* page = p.FirstBill->ParentNode();
    p.FirstBill->View->SetAmountExpression(QStringLiteral("12"));
    p.FirstRation->SetLocalCost(true);
    p.FirstRation->View->SetAmountExpression(QStringLiteral("3"));
    page->SetLocalCost(true);
    ApplyLocalCost(page);
    EXPECT_EQ(p.FirstBill->View->AmountExpression, QStringLiteral("0"));
    EXPECT_EQ(p.FirstBill->LocalCostText, QStringLiteral("12"));
    EXPECT_EQ(p.FirstRation->View->AmountExpression, QStringLiteral("3"));
    page->SetLocalCost(false);
    ApplyLocalCost(page);
    EXPECT_EQ(p.FirstBill->View->AmountExpression, QStringLiteral("12"));
    EXPECT_FALSE(HasOnlyBlankChildren(p.FirstBill));
    EXPECT_TRUE(HasOnlyBlankChildren(p.FirstResource));
}

// The switch leaves on the page's bounded undo stack what one record per changed line would:
// the records of the last lines changed, oldest first, each with the expression it had. Lines
// whose expression is already "0" change nothing and leave no record.
TEST(BudgetRowsTest, LocalCostSwitchLeavesTheLastLinesRecords) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    TObjectNode* page = p.FirstBill->ParentNode();
    model::TUndoList* undo = page->GetUndoList();
    ASSERT_TRUE(undo);
    // Fourteen bills after the page's own lines, so that they come last in the walk; the last
    // three already at "0".
    std::vector<TObjectNode*> bills;
    for (int i = 0; i < 14; ++i) {
        std::unique_ptr<TObjectNode> node = model::CreateObjectNode(model::ntBill);
        node->Attrib = model::saBill;
        TObjectNode* bill = node.get();
        page->AddNode(std::move(node));
        bill->View->SetAmountExpression(i >= 11 ? QStringLiteral("0") : QString::number(i + 2));
        bills.push_back(bill);
    }
    undo->Clear();
    page->SetLocalCost(true);
    ApplyLocalCost(page);
    // Bills 1..10 (0-based) are the last ten lines whose expression changed.
    ASSERT_EQ(undo->Count(), model::TUndoList::MaxRecords);
    for (int k = 0; k < model::TUndoList::MaxRecords; ++k) {
        const model::TUndoitem* r = undo->Items(k);
        TObjectNode* bill = bills[size_t(k + 1)];
        EXPECT_EQ(r->NodeId, bill->ID) << k;
        ASSERT_TRUE(r->Copy) << k;
        EXPECT_EQ(r->Copy->View->AmountExpression, QString::number(k + 3)) << k;
    }
    for (TObjectNode* bill : bills)
        EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("0"));
    // Fewer changed lines than the stack holds: the older records stay below theirs.
    page->SetLocalCost(false);
    ApplyLocalCost(page);
    undo->Clear();
    for (int i = 0; i < 3; ++i)
        bills[size_t(i)]->View->SetAmountExpression(QStringLiteral("7"));
    ASSERT_EQ(undo->Count(), 3);
    for (int i = 0; i < 14; ++i)
        bills[size_t(i)]->SetLocalCost(i >= 2);  // parked lines keep their expression
    for (TObjectNode* n = page; n; n = n->GetNext2())
        if (n != page && std::find(bills.begin(), bills.end(), n) == bills.end())
            n->SetLocalCost(true);
    page->SetLocalCost(true);
    ApplyLocalCost(page);
    ASSERT_EQ(undo->Count(), 5);
    EXPECT_EQ(undo->Items(3)->NodeId, bills[0]->ID);
    EXPECT_EQ(undo->Items(4)->NodeId, bills[1]->ID);
    EXPECT_EQ(bills[2]->View->AmountExpression, QStringLiteral("7"));
}

// Lines that name Q take their parents' quantities at every step of the switch: parked ones
// come back with them, and lines kept inside the local cost follow their parked parents to 0
// and back. Lines of one expression sit under parents of different quantities.
TEST(BudgetRowsTest, LocalCostSwitchGivesQLinesTheirParentsQuantities) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    TObjectNode* page = p.FirstBill->ParentNode();
    struct TLine {
        const char* Bill;      // the bill's expression
        const char* Ration;    // its norm item's, under the bill
        double Factor;         // the norm item's quantity over the bill's
        bool Kept;             // the norm item and its line inside the local cost
    };
    const TLine table[] = {{"3", "Q", 1, false},   {"5", "Q", 1, false}, {"3.5", "2*q", 2, false},
                           {"5", "2*Q", 2, true}, {"3", "Q", 1, true},  {"7", "Q/4", 0.25, false}};
    struct TMade {
        TObjectNode *Bill, *Ration, *Line;
        double BillAmount;
    };
    std::vector<TMade> made;
    auto add = [](TObjectNode* AParent, model::TNodeType AType, model::TAttrib AKind) {
        std::unique_ptr<TObjectNode> node = model::CreateObjectNode(AType);
        node->Attrib = AKind;
        TObjectNode* raw = node.get();
        AParent->AddNode(std::move(node));
        return raw;
    };
    for (const TLine& l : table) {
        TMade m{};
        m.Bill = add(page, model::ntBill, model::saBill);
        m.Bill->View->SetAmountExpression(QString::fromLatin1(l.Bill));
        m.BillAmount = m.Bill->View->Amount;
        m.Ration = add(m.Bill, model::ntRation, model::saRation);
        m.Ration->View->SetAmountExpression(QString::fromLatin1(l.Ration));
        m.Line = add(m.Ration, model::ntBasic, model::saRG);
        m.Line->View->SetAmountExpression(QStringLiteral("Q*2"));
        m.Ration->SetLocalCost(l.Kept);
        m.Line->SetLocalCost(l.Kept);
        made.push_back(m);
    }
    auto expectQuantities = [&](bool AOn) {
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(testing::Message() << (AOn ? "on " : "off ") << i);
            const double bill = AOn ? 0 : made[i].BillAmount;
            const bool parked = AOn && !table[i].Kept;
            EXPECT_DOUBLE_EQ(made[i].Bill->View->Amount, bill);
            EXPECT_DOUBLE_EQ(made[i].Ration->View->Amount, parked ? 0 : bill * table[i].Factor);
            EXPECT_DOUBLE_EQ(made[i].Line->View->Amount, parked ? 0 : 2 * bill * table[i].Factor);
        }
    };
    for (bool on : {true, false, true, false}) {
        page->SetLocalCost(on);
        ApplyLocalCost(page);
        expectQuantities(on);
    }
}

// The document reads bare figures without its parser; the switch and back must leave every
// quantity, every summary line and the undo stack exactly as the parser's road does.
class TParserRoadFile : public documents::TProjectFile {
public:
    bool EvalExpression(const QString& AText, TObjectNode* AContext, double& AValue) override {
        return CalcExpression(AText, AValue, AContext);
    }
};

uint64_t bitsOf(double AValue) { return std::bit_cast<uint64_t>(AValue); }

void collectLines(TObjectNode* ANode, std::vector<TObjectNode*>& ALines) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        ALines.push_back(ANode->Nodes(i));
        collectLines(ANode->Nodes(i), ALines);
    }
}

TEST(BudgetRowsTest, LocalCostSwitchAndBackGivesTheParsersRoadBitForBit) {
    documents::TProjectFile fast;
    TParserRoadFile parsed;
    const test_support::TSmallProject pf = test_support::BuildSmallProject(fast);
    const test_support::TSmallProject pp = test_support::BuildSmallProject(parsed);
    TObjectNode* pages[] = {pf.FirstBill->ParentNode(), pp.FirstBill->ParentNode()};
    std::vector<TObjectNode*> lines[2];
    for (int k = 0; k < 2; ++k)
        collectLines(pages[k], lines[k]);
    ASSERT_EQ(lines[0].size(), lines[1].size());
    ASSERT_GE(lines[0].size(), 4u);
    // Figures of every form, Q, and texts only the parser reads.
    const char16_t* texts[] = {u"12.5", u"Q", u" 007.25 ", u"(0.1)", u"-3", u"2*Q", u"0.3",
                               u"1e1", u"", u"- 0.7", u"Q/3", u"4.", u"\uFF12"};
    for (size_t i = 0; i < lines[0].size(); ++i)
        for (int k = 0; k < 2; ++k)
            lines[k][i]->View->SetAmountExpression(QString::fromUtf16(texts[i % std::size(texts)]));
    auto summaries = [](documents::TProjectFile& AFile, const test_support::TSmallProject& AP) {
        return std::vector<model::TBasicList*>{model::SummaryOf(AFile.StructRoot()),
                                               model::SummaryOf(AP.Units[0]),
                                               model::SummaryOf(AP.Units[1])};
    };
    auto expectSame = [&](const char* AStep) {
        SCOPED_TRACE(AStep);
        for (size_t i = 0; i < lines[0].size(); ++i) {
            EXPECT_EQ(bitsOf(lines[0][i]->View->Amount), bitsOf(lines[1][i]->View->Amount)) << i;
            EXPECT_EQ(lines[0][i]->View->AmountExpression, lines[1][i]->View->AmountExpression) << i;
            EXPECT_EQ(lines[0][i]->LocalCostText, lines[1][i]->LocalCostText) << i;
        }
        const auto a = summaries(fast, pf), b = summaries(parsed, pp);
        ASSERT_GT(a[1]->GetItemCount(), 0);
        for (size_t s = 0; s < a.size(); ++s) {
            ASSERT_TRUE(a[s] && b[s]) << s;
            ASSERT_EQ(a[s]->GetItemCount(), b[s]->GetItemCount()) << s;
            for (int i = 0; i < a[s]->GetItemCount(); ++i) {
                const model::TBasicItem* x = a[s]->GetItems(i);
                const model::TBasicItem* y = b[s]->GetItems(i);
                EXPECT_EQ(x->Code, y->Code);
                for (auto field : {&model::TBasicItem::Amount, &model::TBasicItem::JGAmount,
                                   &model::TBasicItem::RealPrice, &model::TBasicItem::A_dj,
                                   &model::TBasicItem::B_dj, &model::TBasicItem::C_dj})
                    EXPECT_EQ(bitsOf(x->*field), bitsOf(y->*field)) << s << ' ' << i;
            }
        }
        model::TUndoList* undo[] = {pages[0]->GetUndoList(), pages[1]->GetUndoList()};
        ASSERT_EQ(undo[0]->Count(), undo[1]->Count());
        EXPECT_GT(undo[0]->Count(), 0);
        for (int i = 0; i < undo[0]->Count(); ++i) {
            const model::TUndoitem* x = undo[0]->Items(i);
            const model::TUndoitem* y = undo[1]->Items(i);
            EXPECT_EQ(x->Action, y->Action) << i;
            ASSERT_EQ(bool(x->Copy), bool(y->Copy)) << i;
            if (x->Copy) {
                EXPECT_EQ(x->Copy->View->AmountExpression, y->Copy->View->AmountExpression) << i;
                EXPECT_EQ(bitsOf(x->Copy->View->Amount), bitsOf(y->Copy->View->Amount)) << i;
            }
        }
    };
    expectSame("set");
    // Back off, every line has the quantity it had before: the texts handed to the parser for
    // Q follow the parents' quantities through both switches.
    std::vector<uint64_t> before;
    for (TObjectNode* line : lines[0])
        before.push_back(bitsOf(line->View->Amount));
    for (bool on : {true, false, true, false}) {
        for (TObjectNode* page : pages) {
            page->SetLocalCost(on);
            ApplyLocalCost(page);
        }
        expectSame(on ? "on" : "off");
        for (size_t i = 0; !on && i < lines[0].size(); ++i)
            EXPECT_EQ(bitsOf(lines[0][i]->View->Amount), before[i]) << i;
    }
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

// The switch as it was first written: the page's lines gathered in one walk before any of them
// changes, the quiet ones told by their index in that list. The switch now takes the page
// child by child; the test holds it to this road.
void ApplyLocalCostInOneWalk(TObjectNode* page) {
    const bool on = page->GetLocalCost();
    const QString zero = QStringLiteral("0");
    std::vector<TObjectNode*> lines;
    std::vector<TObjectNode*> stack;
    for (int i = page->NodeCount() - 1; i >= 0; --i)
        stack.push_back(page->Nodes(i));
    while (!stack.empty()) {
        TObjectNode* n = stack.back();
        stack.pop_back();
        if (n->IsAnalysis())
            continue;
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            stack.push_back(n->Nodes(i));
        if (!n->GetLocalCost() && n->View)
            lines.push_back(n);
    }
    model::TModelDocument* doc = page->BaseFile();
    size_t recorded = 0;
    size_t quietUntil = 0;
    for (size_t i = lines.size(); i-- > 0;) {
        const QString& to = on ? zero : lines[i]->LocalCostText;
        if (!model::SameLatinText(lines[i]->View->AmountExpression, to) &&
            ++recorded == size_t(model::TUndoList::MaxRecords)) {
            quietUntil = i;
            break;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        TObjectNode* n = lines[i];
        std::optional<model::TFlagGuard> quiet;
        if (doc && i < quietUntil)
            quiet.emplace(doc->Undoing, true);
        if (on) {
            n->LocalCostText = n->View->AmountExpression;
            n->View->SetAmountExpression(zero);
        } else {
            n->View->SetAmountExpression(n->LocalCostText);
        }
    }
}

// A page shape: bills of norm items over resources that several bills share, optionally
// inside divisions, with parked (local-cost) nodes, bills already at 0, analysis lines and
// lines that name Q.
struct TSwitchPage {
    const char* Name;
    int Divisions;      // 0: the bills lie on the page itself
    int Bills;          // per division (or on the page)
    int LinesPerNorm;
    int KeptEvery;      // every k-th norm item stays inside the local cost (0: none)
    int ZeroEvery;      // every k-th bill is at "0" already (0: none)
    bool Analysis;      // each norm item has an analysis line
};

TObjectNode* addNode(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AKind) {
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(AType);
    node->Attrib = AKind;
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

void buildSwitchPage(TObjectNode* APage, const TSwitchPage& AShape) {
    const model::TAttrib kinds[] = {model::saRG, model::saCL, model::saJX, model::saCL};
    const char* expressions[] = {"2.5", "Q", "0.35*2", "Q/3"};
    int bill = 0, norm = 0, line = 0;
    for (int d = 0; d < std::max(1, AShape.Divisions); ++d) {
        TObjectNode* parent = APage;
        if (AShape.Divisions > 0) {
            parent = addNode(APage, model::ntPart, model::saPart);
            parent->View->Code = QStringLiteral("D%1").arg(d);
        }
        for (int b = 0; b < AShape.Bills; ++b, ++bill) {
            TObjectNode* billNode = addNode(parent, model::ntBill, model::saBill);
            billNode->View->Code = QStringLiteral("B%1").arg(bill);
            const bool zero = AShape.ZeroEvery > 0 && bill % AShape.ZeroEvery == 0;
            billNode->View->SetAmountExpression(zero ? QStringLiteral("0") : QString::number(3 + bill % 4));
            for (int r = 0; r < 2; ++r, ++norm) {
                TObjectNode* ration = addNode(billNode, model::ntRation, model::saRation);
                ration->View->Code = QStringLiteral("R%1").arg(r);
                ration->View->SetAmountExpression(r == 0 ? QStringLiteral("Q") : QStringLiteral("1.5"));
                const bool kept = AShape.KeptEvery > 0 && norm % AShape.KeptEvery == 0;
                for (int k = 0; k < AShape.LinesPerNorm; ++k, ++line) {
                    TObjectNode* l = addNode(ration, model::ntBasic, kinds[k % 4]);
                    // A few resources, each on lines of several bills; one at two prices.
                    l->View->Code = QStringLiteral("M%1").arg(line % 5);
                    l->View->Name = l->View->Code;
                    l->View->Units = QStringLiteral("kg");
                    l->View->Price = l->View->DePrice = line % 5 == 3 && bill % 2 ? 9.5 : 2 + line % 5;
                    l->View->SetAmountExpression(QString::fromLatin1(expressions[line % 4]));
                    l->SetLocalCost(kept);
                }
                ration->SetLocalCost(kept);
                if (AShape.Analysis) {
                    std::unique_ptr<TObjectNode> fx = model::CreateObjectNode(model::ntBasic);
                    fx->Attrib = model::saCL;
                    fx->PostionMode = model::pmtExchagnePage;
                    fx->View->Code = QStringLiteral("FX");
                    fx->View->AmountExpression = QStringLiteral("Q");
                    ration->AddfxNode(std::move(fx));
                }
            }
        }
    }
}

QString hexOf(double AValue) { return QString::number(bitsOf(AValue), 16); }

// Every figure of every page (each node's quantity, expression, parked text and price), of
// every summary and of every page's undo stack, with the nodes named by their place in the
// walk (their ids differ between documents).
QString switchFigures(documents::TProjectFile& AFile) {
    QString s;
    QHash<int, int> place;
    for (TObjectNode* st = AFile.StructRoot(); st; st = st->GetStructNext2()) {
        auto* structNode = dynamic_cast<model::TStructNode*>(st);
        if (!structNode)
            continue;
        s += QStringLiteral("\nstruct ") + st->View->GetName();
        for (int p = 0; p < structNode->GetSheetCount(); ++p) {
            TObjectNode* page = structNode->GetSheetNodes(p);
            std::vector<TObjectNode*> stack{page};
            while (!stack.empty()) {
                TObjectNode* n = stack.back();
                stack.pop_back();
                place.insert(n->ID, int(place.size()));
                const model::TObjView& v = *n->View;
                s += QStringLiteral("\n%1 %2|%3|%4|%5 a%6 p%7 dp%8 %9")
                         .arg(int(n->Attrib))
                         .arg(v.Code, v.AmountExpression, n->LocalCostText.Text(),
                              n->GetLocalCost() ? QStringLiteral("L") : QStringLiteral("-"),
                              hexOf(v.Amount), hexOf(v.Price), hexOf(v.DePrice))
                         .arg(n->IsAnalysis() ? QStringLiteral("fx") : QString());
                for (int i = n->NodeCount() - 1; i >= 0; --i)
                    stack.push_back(n->Nodes(i));
            }
            const model::TUndoList* undo = page->GetUndoList();
            s += QStringLiteral("\nundo %1").arg(undo ? undo->Count() : -1);
            for (int i = 0; undo && i < undo->Count(); ++i) {
                const model::TUndoitem* r = undo->Items(i);
                s += QStringLiteral("\n  %1 %2").arg(place.value(r->NodeId, -1)).arg(int(r->Action));
                if (r->Copy)
                    s += QStringLiteral(" %1 %2 %3")
                             .arg(r->Copy->View->AmountExpression, hexOf(r->Copy->View->Amount),
                                  hexOf(r->Copy->View->Price));
            }
        }
        model::TBasicList* list = model::SummaryOf(st);
        s += QStringLiteral("\nsummary");
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            const model::TBasicItem* L = list->GetItems(i);
            s += QStringLiteral("\n  %1|%2|%3").arg(L->Code, L->Name, L->Units);
            for (double d : {L->Price, L->NewPrice, L->RealPrice, L->FloatRate, L->IncTaxPrice,
                             L->Amount, L->JGAmount, L->dcxs})
                s += u' ' + hexOf(d);
            s += QStringLiteral(" %1 %2 %3").arg(L->Attrib).arg(L->InputType).arg(int(L->Split));
        }
    }
    return s;
}

// Every page of both documents switched, the first's by the switch, the second's by the
// walk over the whole page.
void switchBothWays(documents::TProjectFile (&AFiles)[2], bool AOn) {
    for (int k = 0; k < 2; ++k)
        for (TObjectNode* st = AFiles[k].StructRoot(); st; st = st->GetStructNext2())
            if (auto* structNode = dynamic_cast<model::TStructNode*>(st))
                for (int p = 0; p < structNode->GetSheetCount(); ++p) {
                    TObjectNode* page = structNode->GetSheetNodes(p);
                    page->SetLocalCost(AOn);
                    if (k == 0)
                        ApplyLocalCost(page);
                    else
                        ApplyLocalCostInOneWalk(page);
                }
}

// The switch taken child by child leaves what the walk over the whole page left: every
// node's quantity, expression, parked text and price, every summary line and the page's undo
// stack, bit for bit, on and off twice. The shapes put the undo stack's first kept record
// inside a bill, inside a division, after parked nodes, or leave fewer changes than it holds.
TEST(BudgetRowsTest, LocalCostSwitchByChildrenGivesTheOneWalksFiguresBitForBit) {
    const TSwitchPage shapes[] = {
        {"few lines", 0, 1, 1, 0, 0, false},
        {"bills on the page", 0, 6, 3, 0, 0, false},
        {"parked and zero", 0, 7, 2, 3, 4, true},
        {"divisions", 3, 3, 2, 5, 0, true},
        {"one division", 1, 5, 4, 0, 2, false},
    };
    for (const TSwitchPage& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        documents::TProjectFile files[2];
        for (documents::TProjectFile& file : files) {
            TObjectNode* page = test_support::BuildSmallProject(file).FirstBill->ParentNode();
            buildSwitchPage(page, shape);
            page->GetUndoList()->Clear();
        }
        ASSERT_EQ(switchFigures(files[0]), switchFigures(files[1]));
        for (bool on : {true, false, true, false}) {
            SCOPED_TRACE(on ? "on" : "off");
            switchBothWays(files, on);
            const QString fast = switchFigures(files[0]);
            EXPECT_EQ(fast, switchFigures(files[1]));
            EXPECT_TRUE(fast.contains(on ? QStringLiteral("|0|") : QStringLiteral("|Q|")));
        }
    }
}

// The same on the sample project the build makes: its units, pages and summaries as the
// first start installs them.
TEST(BudgetRowsTest, LocalCostSwitchByChildrenGivesTheOneWalksFiguresOnTheSample) {
    test_support::RegisterClassesOnce();
    const QString sample = QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss");
    ASSERT_TRUE(QFile::exists(sample)) << "the samples are made at build time";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    documents::TProjectFile files[2];
    for (int k = 0; k < 2; ++k) {
        const QString copy = dir.filePath(QStringLiteral("示例工程%1.yss").arg(k));
        ASSERT_TRUE(QFile::copy(sample, copy));
        ASSERT_TRUE(files[k].Loadfromfile(copy)) << files[k].LastError.toStdString();
        ASSERT_TRUE(files[k].StructRoot()->LoadAllSheetsByLazy());  // the pages are read on demand
    }
    const QString start = switchFigures(files[0]);
    ASSERT_EQ(start, switchFigures(files[1]));
    ASSERT_GE(start.count(QStringLiteral("\nundo")), 2);
    ASSERT_GT(start.count(QStringLiteral("\n%1 ").arg(int(model::saRation))), 10);  // norm items
    for (bool on : {true, false, true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        switchBothWays(files, on);
        EXPECT_EQ(switchFigures(files[0]), switchFigures(files[1]));
    }
}

}  // namespace
}  // namespace qv::project_window
