// Conversions applied and undone on two norm items that share resources in the summary: every
// figure, name, expression, item parameter, summary total, undo record and event the run
// leaves is compared, bit for bit, with the figures the engine gave before it was made faster.

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/undo_list.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/documents/nodes/library_project.h"
#include "tests/documents/nodes/recorded_figures.h"
#include "tests/documents/priced_project_fixture.h"

#include <functional>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// A bill of quantity 10 over two norm items: A1-1 (2) with labour R1, materials C1 and M7,
// machine J1, equipment S1 and main material Z1; A1-2 (3) with R1, M7 and J1 again, so that
// both feed the same summary lines.
struct TFigureProject : TClassesRegistered {
    // The registration in the base class runs before this member is built, as bases are
    // constructed first. The node pointers below point into this project's tree and own nothing,
    // so they are good only as long as it lives.
    TLibraryProject File;
    test_support::TSmallProject Small;
    TStructNode* Unit = nullptr;
    TObjectNode* Page = nullptr;
    TObjectNode* Bill = nullptr;
    TObjectNode* First = nullptr;
    TObjectNode* Second = nullptr;
    // Filled by the hook set at the end of the constructor and emptied by each call of Figures.
    QStringList Events;

    // Adds one line under AParent and returns a pointer to it. Code, name and amount go into both
    // the view and the data behind it, so the two start out equal; without a name the code serves
    // as one. The price is set as both Price and DePrice.
    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, const QString& ACode, double AAmount,
                      double APrice = 0, const QString& AName = {}) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(AKind == saRation ? ntRation : ntBasic);
        node->Attrib = AKind;
        node->View->Code = node->FData->Code = ACode;
        node->View->Name = node->FData->Name = AName.isEmpty() ? ACode : AName;
        node->View->Amount = node->FData->Amount = AAmount;
        node->View->AmountExpression = rtl::FloatToStr(AAmount);
        node->View->Price = node->View->DePrice = APrice;
        // The plain pointer is taken before the move, since the parent owns the node afterwards
        // and the local pointer is empty.
        TObjectNode* raw = node.get();
        AParent->AddfxNode(std::move(node));
        return raw;
    }

    TFigureProject() {
        File.LibraryPrice = 7;
        Small = test_support::BuildSmallProject(File);
        Unit = Small.Units[0];
        // The new bill goes on the same page as the first bill of the small project, and that
        // page's undo and redo lists are the ones Undo prints.
        Page = Small.FirstBill->ParentNode();
        auto bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = bill->FData->Code = QStringLiteral("010101002001");
        bill->View->SetAmountExpression(QStringLiteral("10"));
        Bill = bill.get();
        Page->AddNode(std::move(bill));
        First = Line(Bill, saRation, QStringLiteral("A1-1"), 2, 0, QStringLiteral("人工挖土方"));
        // The order of these calls fixes the child indexes: R1 is 0, C1 is 1, M7 is 2, J1 is 3, S1
        // is 4 and Z1 is 5. A later test fetches C1 and M7 by index, and the recorded text lists
        // the lines in this order, so a line added or moved here changes both.
        Line(First, saRG, QStringLiteral("R1"), 2, 83.5);
        Line(First, saCL, QStringLiteral("C1"), 3, 0.7);
        Line(First, saCL, QStringLiteral("M7"), 0.35, 12.1);
        Line(First, saJX, QStringLiteral("J1"), 0.12, 410);
        Line(First, saSB, QStringLiteral("S1"), 1, 95);
        Line(First, saZC, QStringLiteral("Z1"), 1.5, 3.3, QStringLiteral("钢筋"));
        Second = Line(Bill, saRation, QStringLiteral("A1-2"), 3, 0, QStringLiteral("回填土"));
        Line(Second, saRG, QStringLiteral("R1"), 0.9, 83.5);
        Line(Second, saCL, QStringLiteral("M7"), 1.25, 12.1);
        Line(Second, saJX, QStringLiteral("J1"), 0.3, 410);
        // Set last, so building the tree logs nothing. Each event is noted as code and type, such
        // as A1-1:3 for type 3. The lambda holds this, so the struct must stay where it was made
        // and not be copied or moved.
        File.OnAfterExchange = [this](TObjectNode* ASender, int AType) {
            Events << QStringLiteral("%1:%2").arg(ASender->View->Code).arg(AType);
        };
    }

    // Adds an empty conversion to the node and fills its text, one conversion per line. The
    // pointer stays with the node's ExData; callers use it to set parameters and to run or undo
    // that one item.
    TExchangeItem* Item(TObjectNode* AOwner, const QString& AContent) {
        TExchangeItem* item = AOwner->ExData->AddExChangeItem();
        item->ExchangeContent.SetText(AContent);
        return item;
    }

    // The benchmark's conversion set, selected on both norm items with the parameter 3.
    void GiveEachNormItemTheConversionSet() {
        for (TObjectNode* norm : {First, Second}) {
            TExchangeItem* item = Item(norm, QStringLiteral(
                "R=1.1\nD=1.05\nC=0.9\nJ=1.2\nG=1.5\nM=+(换)\nX=$Y*2\nE={编号=M7}\\1.5"));
            // The line X=$Y*2 in the set reads this parameter and writes its result into the
            // item's X, which is why Items prints the parameters too: a run changes them.
            item->YParam = QStringLiteral("3");
            item->Selected = true;
        }
    }

    // Text of a node and everything below it. Numbers go through Hex, so a difference in the last
    // bit shows where a rounded decimal would hide it. Each further arg call fills the lowest
    // markers still open, so the calls must follow the numbering: nine values, then three, then
    // the mode, then two.
    static QString Node(TObjectNode* ANode) {
        const TObjView& v = *ANode->View;
        QString s = QStringLiteral("%1|%2|%3|%4 %5 r%6 c%7 j%8 z%9 s%10 q%11 a%12 m%13 d%14 p%15")
                        .arg(v.GetCode(), v.GetName(), v.AmountExpression, Hex(v.Amount),
                             Hex(v.AmountRate), Hex(v.RgRate), Hex(v.ClRate), Hex(v.JxRate),
                             Hex(v.ZcRate))
                        .arg(Hex(v.SbRate), Hex(v.QtRate), Hex(v.UnitsRate))
                        .arg(int(ANode->ExchangeMode))
                        .arg(Hex(v.D_dj), Hex(v.Price));
        // Every line break inside a child's text gains two more spaces, so the indent grows with
        // depth: lines of a norm item stand at two spaces under it and at four under the bill. A
        // line that lands under the wrong parent therefore changes the text.
        for (int i = 0; i < ANode->NodeCount(); ++i)
            s += QStringLiteral("\n  ") + Node(ANode->Nodes(i)).replace(u'\n', QStringLiteral("\n  "));
        return s;
    }

    // One line per conversion with its selection and its three parameters. The parameters are
    // printed as text because a conversion can write expressions into them.
    static QString Items(TObjectNode* ANode) {
        QString s;
        for (int i = 0; i < ANode->ExData->ItemCount(); ++i) {
            const TExchangeItem* item = ANode->ExData->Items(i);
            s += QStringLiteral("\nitem %1 %2 x=%3 y=%4 z=%5")
                     .arg(ANode->View->GetCode())
                     .arg(int(item->Selected))
                     .arg(item->XParam, item->YParam, item->ZParam);
        }
        return s;
    }

    static QString Summary(const char* ATitle, TObjectNode* AStructNode) {
        QString s = QStringLiteral("\n") + QString::fromUtf8(ATitle);
        // The list may be null; the loop condition tests it before each pass, and then only the
        // title is printed.
        TBasicList* list = SummaryOf(AStructNode);
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            const TBasicItem* line = list->GetItems(i);
            s += QStringLiteral("\n  %1 %2 %3 %4 %5 %6 %7")
                     .arg(line->Code, Hex(line->Amount), Hex(line->JGAmount), Hex(line->RealPrice),
                          Hex(line->A_dj), Hex(line->B_dj), Hex(line->C_dj));
        }
        return s;
    }

    // The values of a view as they are held (a replayed edit puts them back as they are).
    static QString HeldView(const TObjView& v) {
        // Reads the Code and Name fields directly where Node goes through GetCode and GetName, and
        // adds the unit and the dynamic value lines. A record that held a different raw value
        // would show here even if the getters gave the same answer.
        return QStringLiteral("%1|%2|%3|%4|%5 %6 r%7 c%8 j%9")
                   .arg(v.Code, v.Name, v.Units, v.AmountExpression, Hex(v.Amount),
                        Hex(v.AmountRate), Hex(v.RgRate), Hex(v.ClRate), Hex(v.JxRate)) +
               QStringLiteral(" z%1 s%2 q%3 u%4 d%5 p%6 %7")
                   .arg(Hex(v.ZcRate), Hex(v.SbRate), Hex(v.QtRate), Hex(v.UnitsRate),
                        Hex(v.D_dj), Hex(v.Price), v.DynamicValues.Text());
    }

    // Prints the number of records and then each one in order. The node's ID is turned into 1 for
    // the first norm item, 2 for the second and 0 for any other node, so the text does not contain
    // the IDs themselves.
    static QString Records(const char* ATitle, TUndoList* AList, int AFirst, int ASecond) {
        QString s = QStringLiteral("\n%1 %2").arg(QString::fromUtf8(ATitle)).arg(AList->Count());
        for (int i = 0; i < AList->Count(); ++i) {
            const TUndoitem* r = AList->Items(i);
            s += QStringLiteral("\n  %1 %2 ").arg(r->NodeId == AFirst    ? 1
                                                  : r->NodeId == ASecond ? 2
                                                                         : 0)
                     .arg(int(r->Action));
            // A record need not carry a copy of its node; then only the node number and the action
            // are printed.
            if (r->Copy)
                s += HeldView(*r->Copy->View);
        }
        return s;
    }

    QString Undo() {
        return Records("undo", Page->GetUndoList(), First->ID, Second->ID) +
               Records("redo", Page->GetRedoList(), First->ID, Second->ID);
    }

    // Everything the run leaves, as text.
    QString Figures() {
        // The order of the parts is itself recorded: the digest is taken over the whole text, so
        // moving, adding or renaming a part changes every digest in the table below.
        QString s = Node(Bill) + Items(First) + Items(Second) + Items(Bill) +
                    Summary("unit", Unit) + Summary("root", Unit->ParentNode()) + Undo() +
                    QStringLiteral("\nevents ") + Events.join(u' ');
        // Clearing here makes each text hold only the events since the call before. This is what
        // the tests rely on when they call Figures once and drop the result before their first
        // run.
        Events.clear();
        return s;
    }
};

// The figures of the earlier engine: the first 16 hexadecimal digits of the SHA-1 of each
// run's text.
const TRecorded kRecorded[] = {
    {"set-apply-0", "e9e60d68c3465904"},
    {"set-undo-0", "4d8a19a4a5a2cb0c"},
    {"set-apply-1", "f482ed1b5d811b9d"},
    {"set-undo-1", "410a68acbc661190"},
    {"case-0-apply-0", "ed21ac182aaf915a"},
    {"case-0-undo-0", "fe2a61443925be00"},
    {"case-0-apply-1", "071fd1fa830b5780"},
    {"case-0-undo-1", "58b12fdfe2c013cf"},
    {"case-1-apply-0", "9e72edcce43a3eaf"},
    {"case-1-undo-0", "be574701c97ba155"},
    {"case-1-apply-1", "98d0874bbb88d985"},
    {"case-1-undo-1", "be574701c97ba155"},
    {"case-2-apply-0", "abb98e9817b2e6ab"},
    {"case-2-undo-0", "31c48a6ee011c000"},
    {"case-2-apply-1", "81f79472389b0336"},
    {"case-2-undo-1", "0cd57ecfd66b6aa0"},
    {"case-3-apply-0", "48ae5423d465b003"},
    {"case-3-undo-0", "ed1b08dfa7416045"},
    {"case-3-apply-1", "48ae5423d465b003"},
    {"case-3-undo-1", "ed1b08dfa7416045"},
    {"case-4-apply-0", "1f9df34b13a41b80"},
    {"case-4-undo-0", "90d597b18f1dfdec"},
    {"case-4-apply-1", "1f9df34b13a41b80"},
    {"case-4-undo-1", "90d597b18f1dfdec"},
    {"case-5-apply-0", "47ba5a6240a4c91d"},
    {"case-5-undo-0", "8d0b46bfabdc432a"},
    {"case-5-apply-1", "47ba5a6240a4c91d"},
    {"case-5-undo-1", "8d0b46bfabdc432a"},
    {"case-6-apply-0", "43fe0d9e834a8313"},
    {"case-6-undo-0", "bb3d1bed759e2d3d"},
    {"case-6-apply-1", "43fe0d9e834a8313"},
    {"case-6-undo-1", "bb3d1bed759e2d3d"},
    {"case-7-apply-0", "a7568fa8be2c3625"},
    {"case-7-undo-0", "d508a951d5498b8b"},
    {"case-7-apply-1", "c00d0978ce4e7494"},
    {"case-7-undo-1", "e30c2c107806e4dd"},
    {"case-8-apply-0", "b7e6e1843ddcff4f"},
    {"case-8-undo-0", "1d39213fbe0babf7"},
    {"case-8-apply-1", "20db11eafbeb7737"},
    {"case-8-undo-1", "3fb79965b1c85de6"},
    {"case-9-apply-0", "a58dcca6f0f6e9c3"},
    {"case-9-undo-0", "51eef1e59e593756"},
    {"case-9-apply-1", "2c471a67a1e4cad9"},
    {"case-9-undo-1", "1915b2686937ec44"},
    {"case-10-apply-0", "6c7b63b1dad3957c"},
    {"case-10-undo-0", "e12a4dea7d77ec15"},
    {"case-10-apply-1", "6c7b63b1dad3957c"},
    {"case-10-undo-1", "e12a4dea7d77ec15"},
    {"case-11-apply-0", "487207859227e9cf"},
    {"case-11-undo-0", "55e4579b7e3a45d4"},
    {"case-11-apply-1", "487207859227e9cf"},
    {"case-11-undo-1", "55e4579b7e3a45d4"},
    {"case-12-apply-0", "c74461d16ccc537c"},
    {"case-12-undo-0", "e12a4dea7d77ec15"},
    {"case-12-apply-1", "c74461d16ccc537c"},
    {"case-12-undo-1", "e12a4dea7d77ec15"},
    {"case-13-apply-0", "e80b572ca2b54260"},
    {"case-13-undo-0", "054748fd1733e82a"},
    {"case-13-apply-1", "e80b572ca2b54260"},
    {"case-13-undo-1", "054748fd1733e82a"},
    {"case-14-apply-0", "17a5e3e3d9c56951"},
    {"case-14-undo-0", "b0e6f88077a3d99b"},
    {"case-14-apply-1", "17a5e3e3d9c56951"},
    {"case-14-undo-1", "b0e6f88077a3d99b"},
    {"case-15-apply-0", "aade206a0701af57"},
    {"case-15-undo-0", "e8dbb91ccb93dc0d"},
    {"case-15-apply-1", "aade206a0701af57"},
    {"case-15-undo-1", "e8dbb91ccb93dc0d"},
    {"case-16-apply-0", "1571bc7b2eaf7187"},
    {"case-16-undo-0", "810f5f4a6b4b541f"},
    {"case-16-apply-1", "1571bc7b2eaf7187"},
    {"case-16-undo-1", "810f5f4a6b4b541f"},
    {"case-17-apply-0", "7ec32ed125baf119"},
    {"case-17-undo-0", "f431c02da751f75a"},
    {"case-17-apply-1", "7ec32ed125baf119"},
    {"case-17-undo-1", "f431c02da751f75a"},
    {"case-18-apply-0", "bd0f37ba14da3860"},
    {"case-18-undo-0", "a687efec5fefeead"},
    {"case-18-apply-1", "bd0f37ba14da3860"},
    {"case-18-undo-1", "a687efec5fefeead"},
    {"replay-undo-0", "28dd23796ce53a53"},
    {"replay-undo-1", "9676c55f5b3deb1e"},
    {"replay-undo-2", "7ed7699623b67fae"},
    {"replay-undo-3", "e560c13e839e950c"},
    {"replay-redo-0", "7ed7699623b67fae"},
    {"replay-redo-1", "9676c55f5b3deb1e"},
    {"replay-redo-2", "28dd23796ce53a53"},
    {"replay-redo-3", "7a2889448df8cb86"},
};

// Checks the text of one run against the table entry of that name. The names are put together in
// the tests from case and round numbers, so they must keep matching the table's keys.
void Record(const QString& ARun, const QString& AFigures) {
    CompareWithRecorded(kRecorded, ARun, AFigures);
}

TEST(TExchangeFigures, TheConversionSetOfEveryNormItemAppliesAndUndoesAsRecorded) {
    TFigureProject p;
    p.GiveEachNormItemTheConversionSet();
    // The result is dropped on purpose: the call empties the event log, so the first recorded text
    // starts with the first conversion.
    p.Figures();
    for (int round = 0; round < 2; ++round) {
        // Both norm items are converted before anything is recorded, so the shared summary lines
        // R1, M7 and J1 already hold the effect of both.
        for (TObjectNode* norm : {p.First, p.Second})
            norm->ExData->DoExchangeItems();
        Record(QStringLiteral("set-apply-%1").arg(round), p.Figures());
        // Undone in the order of applying, first item first, not in reverse. The second round then
        // starts from what this undo left, and both of its texts have digests of their own.
        for (TObjectNode* norm : {p.First, p.Second})
            norm->ExData->UndoExchangeItmes();
        Record(QStringLiteral("set-undo-%1").arg(round), p.Figures());
    }
}

TEST(TExchangeFigures, EachConversionTextAppliesAndUndoesAsRecorded) {
    struct TCase {
        const char* Owner;  // "1", "2" or "B"
        const char* Content;
        const char* X;
    };
    // The position in this list is the number in the recorded name, counted from 0: the first
    // entry is case-0 and the comment line at the end is case-18. A new case belongs at the end,
    // as one put in between would shift all names after it. The X column fills $X, so the first
    // entry runs C=0.8.
    const TCase cases[] = {
        {"1", "R=1.1\nC=$X", "0.8"},
        {"1", "D=1.05\nS=2\nJ=\nR=0", ""},
        {"2", "G=1.5\nG=$X\nG=0", "1.25"},
        {"1", "E={编号=M7}\\1.5\nE={C1}\\2*$X", "0.75"},
        {"B", "E={编号=M7}\\1.5", ""},
        {"B", "D=1.1\nR=1.2\nC=0.95", ""},
        {"1", "H={C1}\\*2\nH={M7}\\0.5", ""},
        {"1", "M=&机械\nM=-人工\nM=+(换)", ""},
        {"2", "M=[!名称] 含运输", ""},
        {"1", "M=新名称", ""},
        {"1", "X=$Y*2\nY={R1}\\工程量\nR=$X\nZ=abc", ""},
        {"1", "R=[!定额量]*1.1", ""},
        {"1", "V={R1}\\D单价增加2.5\nV=D单价减少1\nW={Z1}\\V=D单价等于12.5", ""},
        {"2", "W={M7}\\R=2\nW={M7}\\E={M7}\\1.2", ""},
        {"1", "B={C1}\nB={名称=钢筋}", ""},
        {"1", "T={C1}\\类型:11;编号:C9;名称:中砂;含量:7", ""},
        {"2", "A={L1}\\2*1.5\nA={NONE}", ""},
        {"1", "T={J1}\\{L1}", ""},
        {"1", "// a comment\n R=2\nQ=3\nR\nR=x+", ""},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        // A fresh project for every case, so its figures, undo list and summary do not carry
        // anything over from the cases before.
        TFigureProject p;
        TObjectNode* owner = c.Owner[0] == '1' ? p.First : c.Owner[0] == '2' ? p.Second : p.Bill;
        TExchangeItem* item = p.Item(owner, QString::fromUtf8(c.Content));
        item->XParam = QString::fromUtf8(c.X);
        p.Figures();
        // The second round repeats the run on the state the first one left. It is recorded
        // separately because the text need not return to the same state: case-0 has different
        // digests for its two undos, while those of case-3 are equal.
        for (int round = 0; round < 2; ++round) {
            // Runs this one item directly, where the set test goes through all items of the node
            // with DoExchangeItems.
            owner->ExData->DoExchangeItem(item);
            Record(QStringLiteral("case-%1-apply-%2").arg(n).arg(round), p.Figures());
            owner->ExData->UndoExchangeItem(item);
            Record(QStringLiteral("case-%1-undo-%2").arg(n).arg(round), p.Figures());
        }
        ++n;
    }
}

TEST(TExchangeFigures, AnItemRunAgainTakesItsChangedParametersAndContent) {
    TFigureProject p;
    // One item serves all the steps below, so whatever is remembered about its text or parameters
    // from one run must not leak into the next.
    TExchangeItem* item = p.Item(p.First, QStringLiteral("R=$X\nC=1.5"));
    struct TStep {
        const char* X;
        const char* Content;  // nullptr: unchanged
        double Rg, Cl;
    };
    // A null content keeps the text of the step before: in the fourth step X becomes 2*2, which
    // gives a labour rate of 4, while C=2.5 still stands from the third. The fifth text has no R
    // line, so the labour rate stays 1 whatever X says; the sixth brings R back with a fixed 2.
    const TStep steps[] = {
        {"2", nullptr, 2, 1.5},        {"3", nullptr, 3, 1.5},   {"3", "R=$X\nC=2.5", 3, 2.5},
        {"2*2", nullptr, 4, 2.5},      {"1.1", "C=1.5", 1, 1.5}, {"1.1", "C=1.5\nR=(2)", 2, 1.5},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.X);
        item->XParam = QString::fromUtf8(step.X);
        if (step.Content)
            item->ExchangeContent.SetText(QString::fromUtf8(step.Content));
        p.First->ExData->DoExchangeItem(item);
        EXPECT_EQ(p.First->View->RgRate, step.Rg);
        EXPECT_EQ(p.First->View->ClRate, step.Cl);
        p.First->ExData->UndoExchangeItem(item);
        // Each undo must bring both rates back to 1, so the expected values of every step start
        // from the same point.
        EXPECT_EQ(p.First->View->RgRate, 1);
        EXPECT_EQ(p.First->View->ClRate, 1);
    }
    // Written values follow the parameter too.
    TExchangeItem* written = p.Item(p.Second, QStringLiteral("X=$Y*2\nG=$Y"));
    // The value 2.5 comes twice in a row, so a run with nothing changed is covered next to runs
    // with a new parameter.
    for (const char* y : {"1.5", "2.5", "2.5", "0.1"}) {
        SCOPED_TRACE(y);
        written->YParam = QString::fromUtf8(y);
        // Reset before each run, because the check below expects exactly one factor around the 3.
        // With Y at 1.5 the item writes X as 3 and the quantity becomes (3)*1.5.
        p.Second->View->AmountExpression = QStringLiteral("3");
        p.Second->ExData->DoExchangeItem(written);
        EXPECT_EQ(written->XParam, rtl::FloatToStr(rtl::StrToFloatDef(written->YParam, 0) * 2));
        EXPECT_EQ(p.Second->View->AmountExpression, QStringLiteral("(3)*") + written->YParam);
        p.Second->ExData->UndoExchangeItem(written);
    }
    // Parameters are named in either case, each occurrence; a value naming a later
    // parameter takes that one's value too.
    TExchangeItem* named = p.Item(p.Second, QStringLiteral("z=$y*$Y+$x"));
    // The value of X names Y, which is put in after it: $y*$Y+$x first becomes $y*$Y+$Y+1 and
    // then, with Y at 2, 2*2+2+1.
    named->XParam = QStringLiteral("$Y+1");
    named->YParam = QStringLiteral("2");
    p.Second->ExData->DoExchangeItem(named);
    EXPECT_EQ(named->ZParam, QStringLiteral("7"));  // 2*2+2+1
}

TEST(TExchangeFigures, AnItemRunAgainPutsInTheParametersOfEachRun) {
    // One item run again and again while its parameters and the norm quantity change: each
    // run's text is the one its own parameters give, whichever of them changed. A name line
    // shows the text as the parameters left it; a quantity line shows the condition and factor.
    struct TStep {
        const char* X;
        const char* Y;
        const char* Z;
        // Written into the norm item's view before the run; it is the number that [!定额量] stands
        // for in these texts.
        int UnitsRate;
        const char* Name;  // the norm item's name after the run
        double C1, M7;     // the quantity rates of two of its lines after the run
    };
    struct TCase {
        const char* Content;
        std::vector<TStep> Steps;
    };
    // In the first case the last digits of the name are the norm quantity: with Y 2, Z 3 and
    // quantity 1 the text a$Y-$z[!定额量] gives a2-31, and with Y naming Z, Z 4 and quantity 100 it
    // gives a4-4100. Most steps differ from the one before in a single input, so a stale value
    // points to the input that was missed.
    const TCase cases[] = {
        // $X is named nowhere: a changed X changes nothing; a value naming a later
        // parameter or the norm quantity takes that one's value.
        {"M=a$Y-$z[!定额量]",
         {{"1", "2", "3", 1, "a2-31", 1, 1},
          {"9", "2", "3", 1, "a2-31", 1, 1},
          {"9", "$Z", "3", 1, "a3-31", 1, 1},
          {"9", "$Z", "4", 1, "a4-41", 1, 1},
          {"9", "$Z", "4", 100, "a4-4100", 1, 1},
          {"9", "[!定额量]", "4", 100, "a100-4100", 1, 1}}},
        // The norm quantity brought in by a parameter alone.
        {"M=b$X",
         {{"[!定额量]", "", "", 1, "b1", 1, 1},
          {"[!定额量]", "", "", 10, "b10", 1, 1},
          {"x", "", "", 10, "bx", 1, 1}}},
        // A parameter named only through the value of an earlier one.
        {"M=c$X",
         {{"$y", "7", "", 1, "c7", 1, 1},
          {"$y", "8", "", 1, "c8", 1, 1},
          {"$Z", "8", "5", 1, "c5", 1, 1}}},
        // The condition and the factor of a quantity line from the parameters.
        {"E={编号=$Y}\\$X",
         {{"1.5", "M7", "", 1, "A1-1", 1, 1.5},
          {"2", "M7", "", 1, "A1-1", 1, 2},
          {"2", "C1", "", 1, "A1-1", 2, 1},
          {"2.5", "C1", "", 1, "A1-1", 2.5, 1}}},
    };
    for (const TCase& c : cases) {
        // Made once per case and not per step: the steps must run on the same item for a result
        // kept from an earlier run to show.
        TFigureProject p;
        TExchangeItem* item = p.Item(p.First, QString::fromUtf8(c.Content));
        // The name is replaced in both the view and the data, so all cases start from A1-1. The
        // quantity case changes no name and therefore expects A1-1 after its runs, and every undo
        // has to bring it back.
        p.First->View->Name = p.First->Data()->Name = QStringLiteral("A1-1");
        // C1 and M7 by their place in the order the constructor added them.
        TObjectNode* c1 = p.First->Nodes(1);
        TObjectNode* m7 = p.First->Nodes(2);
        int n = 0;
        for (const TStep& step : c.Steps) {
            // The step number is part of the trace because steps of one case share the same
            // content; a failure message needs both to name the row.
            SCOPED_TRACE(QStringLiteral("%1 step %2").arg(QString::fromUtf8(c.Content)).arg(n++).toStdString());
            item->XParam = QString::fromUtf8(step.X);
            item->YParam = QString::fromUtf8(step.Y);
            item->ZParam = QString::fromUtf8(step.Z);
            // Set anew in each step with the three parameters, so every row gives its inputs in
            // full and nothing is left from the row before.
            p.First->View->UnitsRate = step.UnitsRate;
            p.First->ExData->DoExchangeItem(item);
            EXPECT_EQ(p.First->View->Name, QString::fromUtf8(step.Name));
            // Both lines are checked in each step, since the condition may move from one to the
            // other: when Y changes from M7 to C1 with X at 2, C1 must go to 2 and M7 must be back
            // at 1.
            EXPECT_EQ(c1->View->AmountRate, step.C1);
            EXPECT_EQ(m7->View->AmountRate, step.M7);
            p.First->ExData->UndoExchangeItem(item);
            EXPECT_EQ(p.First->View->Name, QStringLiteral("A1-1"));
            EXPECT_EQ(c1->View->AmountRate, 1);
            EXPECT_EQ(m7->View->AmountRate, 1);
        }
    }
}

TEST(TExchangeFigures, ALineChangedWhileTheItemRunsIsReadAsChanged) {
    struct TCase {
        const char* Name;
        std::function<void(TtheStringList&)> Change;  // on the first event of the run
        double Rg, Cl;
    };
    // The labour rate is 1.5 in all rows, because the first line has already run when its event
    // arrives. The material rate tells how the second line was read afterwards: 1.1 as it stood, 3
    // once replaced, and 1 when it became a comment or was gone.
    const TCase cases[] = {
        {"unchanged", [](TtheStringList&) {}, 1.5, 1.1},
        {"second line replaced", [](TtheStringList& c) { c.Put(1, QStringLiteral("C=3")); }, 1.5, 3},
        {"second line made a comment", [](TtheStringList& c) { c.Put(1, QStringLiteral("//")); }, 1.5, 1},
        {"emptied", [](TtheStringList& c) { c.Clear(); }, 1.5, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFigureProject p;
        TExchangeItem* item = p.Item(p.First, QStringLiteral("R=1.5\nC=1.1"));
        p.First->ExData->DoExchangeItem(item);  // the content parsed once before
        p.First->ExData->UndoExchangeItem(item);
        // Makes the change happen on the first event only; std::exchange returns the old value and
        // sets the flag in one step, so later events of the run pass by.
        bool changed = false;
        // Replaces the fixture's logging hook, so Events stays empty from here on. It is set after
        // the first run and its undo, so the events of that run cannot trigger the change. It
        // edits the content while DoExchangeItem is still working through it, which is the
        // situation under test.
        p.File.OnAfterExchange = [&](TObjectNode*, int) {
            if (!std::exchange(changed, true))
                c.Change(item->ExchangeContent);
        };
        p.First->ExData->DoExchangeItem(item);
        // The run before was undone, so these rates come from the second run alone.
        EXPECT_EQ(p.First->View->RgRate, c.Rg);
        EXPECT_EQ(p.First->View->ClRate, c.Cl);
    }
}

TEST(TExchangeFigures, TheEditsOfTheConversionSetReplayAsRecorded) {
    TFigureProject p;
    p.GiveEachNormItemTheConversionSet();
    for (TObjectNode* norm : {p.First, p.Second})
        norm->ExData->DoExchangeItems();
    // Only the first norm item is undone, so the page's history holds applied conversions of both
    // items and an undo of one of them, and the second item is still converted when the replay
    // begins.
    p.First->ExData->UndoExchangeItmes();
    p.Figures();
    auto* page = static_cast<TSheetNode*>(p.Page);
    // At most four steps back, one recorded text after each; CanUndo ends the loop sooner if the
    // history is shorter.
    for (int step = 0; step < 4 && page->CanUndo(); ++step) {
        page->Undo();
        Record(QStringLiteral("replay-undo-%1").arg(step), p.Figures());
    }
    // Going forward passes the same states in reverse: after four undos the first redo gives the
    // state after the third undo, so replay-redo-0 has the digest of replay-undo-2, replay-redo-1
    // that of replay-undo-1 and replay-redo-2 that of replay-undo-0. As the text includes both
    // history lists, these must match as well.
    for (int step = 0; step < 4 && page->CanRedo(); ++step) {
        page->Redo();
        Record(QStringLiteral("replay-redo-%1").arg(step), p.Figures());
    }
}

}  // namespace
}  // namespace qv::documents::testing
