// The calculation schedule: what each build puts into which step, the order of the passes
// of a run, the values carried between script steps, the flags and indexes put back on
// every exit, steps that forget nodes leaving the tree, and the automatic recalculations
// after a series of edits against a whole recalculation.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/parser/math_parser.h"
#include "model/content/fee_item_values.h"
#include "tests/documents/calc_fixture.h"

#include <stdexcept>
#include <utility>

namespace qv::documents::test {
namespace {

// Root Z0 > unit U1 > page P1 > bills; B1 holds a norm item with two lines, a blank line,
// an analysis line that is not split and one that is.
struct TSchedule : TCalcFixture {
    TCalc<TStructNode>* U1 = nullptr;
    TCalc<TSheetNode>* P1 = nullptr;
    TCalc<TBillNode>* B1 = nullptr;
    TCalc<TRationNode>* R1 = nullptr;
    void SetUp() override {
        TCalcFixture::SetUp();
        U1 = Unit(Root, QStringLiteral("U1"));
        P1 = Page(U1, QStringLiteral("P1"));
        B1 = Bill(P1, QStringLiteral("B1"), 2);
        R1 = Ration(B1, QStringLiteral("R1"), 3);
        Line(R1, QStringLiteral("L1"), 2, 10);
        Line(R1, QStringLiteral("L2"), 1, 5, saCL);
        Add<TObjectNode>(B1, saBlank, QStringLiteral("K"));
        auto* a1 = Line(B1, QStringLiteral("A1"), 1, 1);
        a1->PostionMode = pmtExchagnePage;
        a1->HasSplic = false;
        auto* a2 = Line(B1, QStringLiteral("A2"), 1, 1);
        a2->PostionMode = pmtExchagnePage;
        Line(Ration(Bill(P1, QStringLiteral("B2")), QStringLiteral("R2")), QStringLiteral("L3"), 1, 1);
        Table(U1, QStringLiteral("F1"), QString());
        Table(U1, QStringLiteral("F2"), QString());
        ClearMarks(Root);
        Doc.Log.clear();
    }
};

TEST_F(TSchedule, WholeFileBuildIsBottomUpThenTheTablesOfEveryLoadedUnit) {
    Doc.CalcList.BuildFromRoot(Root);
    // Blank lines and the analysis line that is not split are in no step.
    EXPECT_EQ(Schedule(), Split("U1:L3 U1:R2 U1:L1,L2 U1:R1,A2 U1:B1,B2 U1:P1 Z0:U1 -:Z0 "
                                "U1:F1,F2,U1 Z0:Z0"));
    EXPECT_EQ(Doc.CalcList.CurrentNode, Root);
    // Ids are given in build order and found through the index.
    for (int i = 0; i < Doc.CalcList.StepCount(); ++i)
        EXPECT_EQ(Doc.CalcList.FindStep(Doc.CalcList.Steps(i)->Id()), Doc.CalcList.Steps(i));
    EXPECT_EQ(Doc.CalcList.Steps(7)->Id(), 1);  // the root's own step, registered first
    EXPECT_EQ(Doc.CalcList.NextStepId, 11);

    // A unit whose pages are still in the work copy gets no table step.
    Doc.CalcList.Clear();
    U1->SheetsLoaded = false;
    Doc.CalcList.BuildFromRoot(Root);
    EXPECT_EQ(Schedule().mid(8), Split("Z0:Z0"));
    // The ids go on growing.
    EXPECT_EQ(Doc.CalcList.Steps(7)->Id(), 11);
}

// The run: pass 1, then the script steps and every pass-1 step again with BatchCalc set,
// then the fee tracking; a split norm item's script lines are calculated around it.
TEST_F(TCalcFixture, RunPassesInOrder) {
    struct TCase {
        bool Script;
        const char* Order;
    };
    const TCase cases[] = {
        {false, "L1 R1 B1 P1 U1 Z0 U1 Z0 FT"},
        {true, "L1 R1 S1* R1* B1 P1 U1 Z0 U1 Z0 "                  // pass 1
               "S1* R1 S1* R1* "                                   // the script step
               "L1* R1 S1* R1* B1* P1* U1* Z0* U1* Z0* "           // pass 1 again
               "FT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Script);
        RootHolder.reset();
        TCalcFixture::TearDown();
        TCalcFixture::SetUp();
        auto* r1 = Ration(Bill(Page(Unit(Root, QStringLiteral("U1")), QStringLiteral("P1")),
                               QStringLiteral("B1")),
                          QStringLiteral("R1"));
        Line(r1, QStringLiteral("L1"), 1, 1);
        if (c.Script)
            Line(r1, QStringLiteral("S1"), 1, 1)->CalcType = cat_Script;
        TCalcTable track;
        track.Codeid = QStringLiteral("FT");
        Doc.FeeTrack = &track;
        ClearMarks(Root);
        Doc.Log.clear();

        Doc.CalcList.BuildFromRoot(Root);
        EXPECT_EQ(Doc.CalcList.ScriptNodeCount(), c.Script ? 1 : 0);
        Doc.CalcList.Calculate();
        EXPECT_EQ(Order(), Split(c.Order));
        EXPECT_EQ(Doc.Events, Split("before:0 after:0"));
        EXPECT_EQ(Doc.CalcList.StepCount(), 0);
        EXPECT_EQ(Doc.CalcList.ScriptNodeCount(), 0);
        EXPECT_EQ(Doc.CalcList.CurrentNode, nullptr);
        EXPECT_FALSE(Doc.Calcing);
        EXPECT_FALSE(Doc.BatchCalc);
        EXPECT_EQ(track.CalcItemIndex, -1);
        EXPECT_EQ(r1->CalcItemIndex, -1);
        Doc.FeeTrack = nullptr;
        Doc.Events.clear();
    }
}

TEST_F(TSchedule, FeeTrackingRunsLastWithTheRootAsItsUnitInProjectsOnly) {
    struct TTrack : TCalcNode {
        TCalcDocument* Doc = nullptr;
        TObjectNode* Unit = nullptr;
        int Runs = 0;
        void Calculate() override {
            ++Runs;
            if (TCalcItem* step = Doc->CalcList.FindStep(CalcItemIndex))
                Unit = step->StructNode;
        }
    } track;
    track.Doc = &Doc;
    track.Codeid = QStringLiteral("FT");
    Doc.FeeTrack = &track;
    Doc.CalcList.BuildFromRoot(Root);
    Doc.CalcList.Calculate();
    EXPECT_EQ(Order().last(), QStringLiteral("FT"));
    EXPECT_EQ(track.Unit, Root);
    EXPECT_EQ(track.CalcItemIndex, -1);
    Doc.FileType = ftBill;
    Doc.CalcList.BuildFromRoot(Root);
    Doc.CalcList.Calculate();
    EXPECT_EQ(track.Runs, 1);
    Doc.FeeTrack = nullptr;
}

// An edit of U1 recalculates the changed branch only, then the tables upward.
TEST_F(TSchedule, IncrementalBuildTakesTheMarkedBranch) {
    struct TCase {
        const char* Name;
        std::function<void()> Edit;
        const char* Schedule;
    };
    TObjectNode* l1 = R1->Nodes(0);
    TCalc<TStructNode>* u2 = nullptr;
    const TCase cases[] = {
        {"a line of R1", [&] { l1->MarkChanged(l1); },
         "U1:R1,A2 U1:B1 U1:P1 -:U1 U1:F1,F2,U1 Z0:Z0"},
        {"nothing marked: the norm items are skipped, the tables still run", [] {},
         "U1:A2 U1:P1 -:U1 U1:F1,F2,U1 Z0:Z0"},
        {"a script line below B2 takes the bill", [&] {
             P1->Nodes(1)->Nodes(0)->Nodes(0)->CalcType = cat_Script;
         },
         "U1:A2 U1:B2 U1:P1 -:U1 U1:F1,F2,U1 Z0:Z0"},
        {"a marked sub-unit gets its table step first", [&] {
             P1->Nodes(1)->Nodes(0)->Nodes(0)->CalcType = cat_Base;
             u2 = Unit(U1, QStringLiteral("U2"));
             ClearMarks(Root);
             u2->NeedCalc = true;
         },
         "U1:A2 U1:P1,U2 -:U1 U2:U2 U1:F1,F2,U1 Z0:Z0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMarks(Root);
        c.Edit();
        Doc.CalcList.BuildByNode(U1);
        EXPECT_EQ(Schedule(), Split(c.Schedule));
        EXPECT_EQ(Doc.CalcList.CurrentNode, U1);
        Doc.CalcList.Clear();
    }
}

TEST_F(TSchedule, PendingStepsAreReversedWithTheNextBuild) {
    Doc.CalcList.BuildByNode(U1);
    Doc.CalcList.BuildByNode(Root);
    EXPECT_EQ(Schedule(), Split("U1:A2 U1:P1 Z0:U1 -:Z0 Z0:Z0 U1:F1,F2,U1 -:U1 U1:P1 U1:A2 "
                                "Z0:Z0"));
}

TEST_F(TCalcFixture, TablesRunInGroupThenListOrder) {
    TCalc<TStructNode>* u1 = Unit(Root, QStringLiteral("U1"));
    // Positions 0 and 1 in group 1, 2 to 4 not calculated, position 5 in group 0.
    Table(u1, QStringLiteral("F1"), QString(), 1);
    Table(u1, QStringLiteral("F2"), QString(), 1);
    for (int i = 0; i < 3; ++i)
        Table(u1, QStringLiteral("X%1").arg(i), QString())->IsCalc = false;
    Table(u1, QStringLiteral("F6"), QString(), 0);
    Doc.CalcList.AddAllTableSteps(Root);
    EXPECT_EQ(Schedule(), Split("U1:F6,F1,F2,U1 Z0:Z0"));

    // A changed table: it, the unit's tables after it, then the units above.
    Doc.CalcList.Clear();
    auto* tables = dynamic_cast<TCalcTables*>(u1->CostTableList.get());
    Doc.CalcList.BuildForCostTable(tables->Items[0].get(), u1);
    EXPECT_EQ(Schedule(), Split("U1:F1,F2 Z0:Z0"));
    EXPECT_EQ(Doc.CalcList.CurrentNode, u1);
    Doc.CalcList.Clear();
    TCalcTable outside;
    outside.Codeid = QStringLiteral("F9");
    Doc.CalcList.BuildForCostTable(&outside, u1);
    EXPECT_EQ(Schedule(), Split("U1:F9,F1,F2 Z0:Z0"));
}

// The unit's own cost-table list: only calculating tables are scheduled, in table order, and
// their stored totals answer the table codes.
TEST_F(TCalcFixture, CostTableListOfAUnit) {
    const TStructRecordCreator previous = RegisterStructRecordClass(
        TStructRecordKind::CostTableList, [](TStructNode* AOwner) {
            return std::unique_ptr<TStructRecord>(new TCostTableList(AOwner));
        });
    TCalc<TStructNode>* u1 = Unit(Root, QStringLiteral("U1"));
    u1->CostTableList = CreateStructRecord(TStructRecordKind::CostTableList, u1);
    auto* list = dynamic_cast<TCostTableList*>(u1->CostTableList.get());
    ASSERT_TRUE(list);
    struct TRow {
        const char* Code;
        int Group;
        TCostTableType Type;
        double Total;
    };
    const TRow rows[] = {{"F1", 1, cot_calc, 10}, {"F2", 1, cot_calc, 20},
                         {"F3", 0, cot_Title, 30}, {"F4", 0, cot_total, 40},
                         {"F5", 0, cot_calc, 50}};
    for (const TRow& r : rows) {
        TCostTable* t = list->Add();
        t->Codeid = QString::fromLatin1(r.Code);
        t->GroupID = r.Group;
        t->CostTableType = r.Type;
        t->Total = r.Total;
    }
    Doc.CalcList.AddAllTableSteps(Root);
    EXPECT_EQ(Schedule(), Split("U1:F5,F1,F2,U1 Z0:Z0"));
    Doc.CalcList.Clear();
    Doc.CalcList.BuildForCostTable(list->Items(0));
    EXPECT_EQ(Schedule(), Split("U1:F1,F2 Z0:Z0"));
    Doc.CalcList.Clear();

    TCalcItem step(nullptr, u1);
    QString value;
    EXPECT_TRUE(step.GetStrByCode(QStringLiteral("f4"), value));
    EXPECT_EQ(value, QStringLiteral("40"));
    EXPECT_FALSE(step.GetStrByCode(QStringLiteral("F9"), value));
    RegisterStructRecordClass(TStructRecordKind::CostTableList, previous);
}

TEST_F(TCalcFixture, FeeCodeBuildMarksTheLinesOfTheChangedCodeInEveryUnitBelow) {
    TCalc<TStructNode>* u1 = Unit(Root, QStringLiteral("U1"));
    u1->FeeCode = QStringLiteral("A");
    TCalc<TSheetNode>* p1 = Page(u1, QStringLiteral("P1"));
    TCalc<TBillNode>* b1 = Bill(p1, QStringLiteral("B1"));
    TCalc<TRationNode>* r1 = Ration(b1, QStringLiteral("R1"));
    TCalc<TBillNode>* b2 = Bill(p1, QStringLiteral("B2"));
    b2->FeeCode = QStringLiteral("B");
    TCalc<TStructNode>* u2 = Unit(u1, QStringLiteral("U2"));
    TCalc<TBillNode>* b3 = Bill(Page(u2, QStringLiteral("P2")), QStringLiteral("B3"));
    b3->FeeCode = QStringLiteral("C");
    TCalc<TStructNode>* u3 = Unit(Root, QStringLiteral("U3"));
    TCalc<TBillNode>* b4 = Bill(Page(u3, QStringLiteral("P3")), QStringLiteral("B4"));
    ClearMarks(Root);

    Doc.CalcList.BuildForFeeCode(u1, QStringLiteral("A_C"));
    EXPECT_TRUE(b1->NeedCalc);
    EXPECT_TRUE(r1->NeedCalc);
    EXPECT_FALSE(b2->NeedCalc);  // its own code is not the changed one
    EXPECT_TRUE(b3->NeedCalc);   // its own code is
    EXPECT_FALSE(b4->NeedCalc);  // not below the data's unit
    // One incremental build per unit, the last unit first.
    const QStringList steps = Schedule();
    EXPECT_TRUE(steps.contains(QStringLiteral("-:U2")));
    EXPECT_TRUE(steps.contains(QStringLiteral("-:U1")));
    EXPECT_FALSE(steps.contains(QStringLiteral("-:U3")));
    EXPECT_EQ(Doc.CalcList.CurrentNode, u1);
}

// Script steps of one unit hand their fetched values on; another unit starts empty.
TEST_F(TCalcFixture, ScriptStepsCarryValuesWithinAUnit) {
    QStringList seen;
    auto script = [&](TObjectNode* AParent, const QString& ACode) {
        auto* s = Line(AParent, ACode, 1, 1);
        s->CalcType = cat_Script;
        s->Values.insert(QStringLiteral("X") + ACode, QStringLiteral("1"));
        s->OnCalculate = [&seen, &doc = Doc](TCalc<TBasicNode>& ANode) {
            TCalcItem* step = doc.CalcList.FindStep(ANode.CalcItemIndex);
            double v = 0;
            ASSERT_TRUE(step);
            step->GetValueByCode(QStringLiteral("X") + ANode.Codeid, v);
            QString carried, value;
            for (const char* code : {"XS1", "XS2", "XS3"})
                carried += step->StoredValue(QString::fromLatin1(code), value) ? u'+' : u'-';
            seen << ANode.Codeid + u':' + carried;
        };
    };
    TCalc<TBillNode>* b1 = Bill(Page(Unit(Root, QStringLiteral("U1")), QStringLiteral("P1")),
                                QStringLiteral("B1"));
    script(b1, QStringLiteral("S1"));
    script(b1, QStringLiteral("S2"));
    script(Bill(Page(Unit(Root, QStringLiteral("U2")), QStringLiteral("P2")), QStringLiteral("B2")),
           QStringLiteral("S3"));
    seen.clear();
    Doc.CalcList.BuildFromRoot(Root);
    Doc.CalcList.Calculate();
    // The marks read: XS1, XS2, XS3 each in the store (+) or not (-).
    EXPECT_EQ(seen, Split("S1:+-- S2:++- S3:--+"));
}

// Every way out of a run restores the flags and the indexes and leaves no schedule.
TEST_F(TSchedule, FailuresRestoreFlagsOnEveryExitPath) {
    auto* l1 = dynamic_cast<TCalc<TBasicNode>*>(R1->Nodes(0));
    auto* s1 = Line(R1, QStringLiteral("S1"), 1, 1);
    s1->CalcType = cat_Script;
    struct TFailingTrack : TCalcNode {
        void Calculate() override { throw std::runtime_error("tracking failed"); }
    } track;
    auto fail = [](auto&) { throw std::runtime_error("calculation failed"); };
    enum TWhere { Pass1, ScriptPass, FeeTracking, BeforeEvent };
    struct TCase {
        TWhere Where;
        bool Calcing, BatchCalc;  // as the run finds them
    };
    const TCase cases[] = {{Pass1, false, false}, {ScriptPass, true, false},
                           {FeeTracking, false, true}, {BeforeEvent, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Where));
        l1->OnCalculate = c.Where == Pass1 ? std::function<void(TCalc<TBasicNode>&)>(fail) : nullptr;
        s1->OnCalculate = nullptr;
        if (c.Where == ScriptPass)
            s1->OnCalculate = [&doc = Doc](TCalc<TBasicNode>& ANode) {
                if (doc.CalcList.FindStep(ANode.CalcItemIndex)->Kind == TCalcItem::ckScript)
                    throw std::runtime_error("script failed");
            };
        Doc.FeeTrack = c.Where == FeeTracking ? &track : nullptr;
        Doc.OnBefore = nullptr;
        if (c.Where == BeforeEvent)
            Doc.OnBefore = [] { throw std::runtime_error("before failed"); };
        Doc.Calcing = c.Calcing;
        Doc.BatchCalc = c.BatchCalc;
        Doc.Events.clear();
        Doc.CalcList.BuildFromRoot(Root);
        const int lastId = Doc.CalcList.NextStepId;

        EXPECT_THROW(Doc.CalcList.Calculate(), std::runtime_error);
        EXPECT_EQ(Doc.Calcing, c.Calcing);
        EXPECT_EQ(Doc.BatchCalc, c.BatchCalc);
        EXPECT_EQ(Doc.Events.last(), QStringLiteral("after:0"));
        EXPECT_EQ(Doc.CalcList.StepCount(), 0);
        EXPECT_EQ(Doc.CalcList.ScriptNodeCount(), 0);
        EXPECT_EQ(Doc.CalcList.CurrentNode, nullptr);
        for (int id = 1; id <= lastId; ++id)
            EXPECT_EQ(Doc.CalcList.FindStep(id), nullptr);
        for (TObjectNode* n : std::vector<TObjectNode*>{Root, U1, P1, R1, l1, s1})
            EXPECT_EQ(n->CalcItemIndex, -1) << n->Codeid.toStdString();
        EXPECT_EQ(track.CalcItemIndex, -1);
    }
    // The next calculation runs normally.
    l1->OnCalculate = nullptr;
    s1->OnCalculate = nullptr;
    Doc.OnBefore = nullptr;
    Doc.FeeTrack = nullptr;
    Doc.Calcing = Doc.BatchCalc = false;
    Doc.Log.clear();
    Doc.CalcList.BuildFromRoot(Root);
    Doc.CalcList.Calculate();
    EXPECT_EQ(Order().first(), QStringLiteral("L3"));
    EXPECT_EQ(Order().last(), QStringLiteral("Z0*"));
}

TEST_F(TSchedule, NestedRunLeavesCalcingAsItFoundIt) {
    for (bool outer : {false, true}) {
        SCOPED_TRACE(outer);
        bool inside = false, afterNested = false, nested = false;
        Doc.Calcing = outer;
        Doc.OnBefore = [&] {
            if (std::exchange(nested, true))
                return;
            inside = Doc.Calcing;
            Doc.CalcList.BuildByNode(U1);
            Doc.CalcList.Calculate();
            afterNested = Doc.Calcing;
        };
        Doc.CalcList.BuildFromRoot(Root);
        Doc.CalcList.Calculate();
        EXPECT_TRUE(inside);
        EXPECT_TRUE(afterNested);
        EXPECT_EQ(Doc.Calcing, outer);
        EXPECT_EQ(Doc.CalcList.StepCount(), 0);
    }
}

// Steps refer to nodes that an edit may delete: none is ever calculated after it is freed.
TEST_F(TSchedule, StepsForgetNodesThatLeaveTheTree) {
    // Between a build and its run the schedule is dropped.
    Doc.CalcList.BuildFromRoot(Root);
    ASSERT_GT(Doc.CalcList.StepCount(), 0);
    EXPECT_TRUE(P1->DeleteNode(1));
    EXPECT_EQ(Doc.CalcList.StepCount(), 0);
    Doc.CalcList.Calculate();
    EXPECT_TRUE(Doc.Log.isEmpty());

    // During a run: a line deletes its sibling (same step) and a bill of a later step; a
    // replaced node goes too.
    Bill(P1, QStringLiteral("B2"));
    Bill(P1, QStringLiteral("B3"));
    auto* l1 = dynamic_cast<TCalc<TBasicNode>*>(R1->Nodes(0));
    l1->OnCalculate = [&](auto&) {
        if (R1->NodeCount() > 1)
            R1->DeleteNode(1);
        if (P1->NodeCount() > 2)
            P1->DeleteNode(1);
        if (P1->NodeCount() > 1) {
            auto fresh = std::make_unique<TCalc<TBillNode>>();
            fresh->Attrib = saBill;
            fresh->Codeid = QStringLiteral("N3");
            P1->ReplaceNode(P1->Nodes(1), std::move(fresh));
        }
    };
    Doc.Log.clear();
    Doc.CalcList.BuildFromRoot(Root);
    Doc.CalcList.Calculate();
    EXPECT_FALSE(Doc.Log.contains(QStringLiteral("FREED")));
    const QStringList order = Order();
    for (const char* gone : {"L2", "B2", "B3", "N3"})
        EXPECT_FALSE(order.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(order.last(), QStringLiteral("Z0"));
    EXPECT_EQ(Doc.CalcList.StepCount(), 0);
}

// The whole-file calculation builds each part of the tree below the units just before it
// runs: it calculates the same objects in the same order, to the same values, as the whole
// schedule built first, with structure nodes over units, script lines in both passes, cost
// tables and the fee tracking, and whatever a calculation removes from parts still to come.
TEST_F(TCalcFixture, WholeFileCalculationPartByPartMatchesTheWholeSchedule) {
    struct TCase {
        const char* Removed;  // the node the first calculation deletes ("" for none)
        const char* Parent;
    };
    const TCase cases[] = {{"", ""},
                           {"U1P1B2", "U1P1"},   // a bill in a part not yet built
                           {"U1P2", "U1"},       // a part's own node
                           {"U1", "J1"},         // a unit: its step and parts are pending
                           {"U1P1S", "U1P1B1"},  // a script node of a part not yet built
                           {"U3P2B1", "U3P2"}};  // a bill of the running part
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Removed);
        QStringList orders[2];
        QString totals[2];
        for (int road = 0; road < 2; ++road) {
            RootHolder.reset();
            TCalcFixture::TearDown();
            TCalcFixture::SetUp();
            // Z0 > J1 > U1, U2 and Z0 > U3; each unit two pages of two bills.
            QHash<QString, TObjectNode*> n;
            TCalc<TStructNode>* j1 = Unit(Root, QStringLiteral("J1"));
            n[QStringLiteral("J1")] = j1;
            for (TCalc<TStructNode>* u : {Unit(j1, QStringLiteral("U1")), Unit(j1, QStringLiteral("U2")),
                                          Unit(Root, QStringLiteral("U3"))}) {
                n[u->Codeid] = u;
                for (int p = 1; p <= 2; ++p) {
                    const QString pc = u->Codeid + QStringLiteral("P%1").arg(p);
                    n[pc] = Page(u, pc);
                    for (int b = 1; b <= 2; ++b) {
                        const QString bc = pc + QStringLiteral("B%1").arg(b);
                        n[bc] = Bill(n[pc], bc, b);
                        TCalc<TRationNode>* r = Ration(n[bc], bc + u'R', 2);
                        Line(r, bc + QStringLiteral("L1"), 2, 10 * p + b);
                        Line(r, bc + QStringLiteral("L2"), 1, 5, saCL);
                        if (b == 1)
                            Line(r, bc + u'S', 1, 3)->CalcType = cat_Script;
                    }
                    TCalc<TBasicNode>* s = Line(n[pc + QStringLiteral("B1")], pc + u'S', 1, 1);
                    s->CalcType = cat_Script;
                    n[pc + u'S'] = s;
                }
                Table(u, u->Codeid + u'F', QStringLiteral("单价"));
            }
            TCalcTable track;
            track.Codeid = QStringLiteral("FT");
            Doc.FeeTrack = &track;
            ClearMarks(Root);
            Doc.Log.clear();
            // The last unit's last line calculates first.
            auto* first = dynamic_cast<TCalc<TBasicNode>*>(
                n[QStringLiteral("U3P2B2")]->Nodes(0)->Nodes(0));
            ASSERT_TRUE(first);
            bool removed = false;
            first->OnCalculate = [&](TCalc<TBasicNode>&) {
                if (std::exchange(removed, true) || !*c.Removed)
                    return;
                TObjectNode* parent = n[QString::fromLatin1(c.Parent)];
                TObjectNode* gone = n[QString::fromLatin1(c.Removed)];
                ASSERT_TRUE(parent->DeleteNode(parent->IndexOf(gone)));
            };
            if (road == 0) {
                Doc.CalcList.Clear();
                Doc.CalcList.BuildFromRoot(Root);
                Doc.CalcList.Calculate();
            } else {
                Doc.CalcList.Clear();
                Doc.CalcList.CalculateWholeFile(Root);
            }
            EXPECT_FALSE(Doc.Log.contains(QStringLiteral("FREED")));
            EXPECT_EQ(Doc.CalcList.StepCount(), 0);
            EXPECT_EQ(Doc.CalcList.ScriptNodeCount(), 0);
            EXPECT_EQ(Doc.CalcList.CurrentNode, nullptr);
            orders[road] = Order();
            totals[road] = rtl::FloatToStr(Root->View->Price);
            Doc.FeeTrack = nullptr;
        }
        EXPECT_EQ(orders[1], orders[0]);
        EXPECT_EQ(totals[1], totals[0]);
        EXPECT_EQ(orders[1].last(), QStringLiteral("FT"));
        for (const QString& line : orders[1])
            EXPECT_FALSE(*c.Removed && line.startsWith(QString::fromLatin1(c.Removed)))
                << line.toStdString();
    }
}

// The issue's contract: automatic recalculations after a series of edits leave the values
// a whole recalculation gives.
TEST_F(TCalcFixture, IncrementalRecalculationsMatchAWholeRecalculation) {
    TCalc<TStructNode>* u1 = Unit(Root, QStringLiteral("U1"));
    TCalc<TStructNode>* u2 = Unit(Root, QStringLiteral("U2"));
    u2->BuildingCount = 3;
    TCalc<TSheetNode>* p1 = Page(u1, QStringLiteral("P1"));
    TCalc<TSheetNode>* p2 = Page(u2, QStringLiteral("P2"));
    TCalc<TRationNode>* r1 = Ration(Bill(p1, QStringLiteral("B1"), 2), QStringLiteral("R1"), 3);
    TCalc<TBasicNode>* l1 = Line(r1, QStringLiteral("L1"), 2, 10);
    Line(r1, QStringLiteral("L2"), 1, 5, saCL);
    TCalc<TPartNode>* d1 = Part(p2, QStringLiteral("D1"));
    TCalc<TBillNode>* b2 = Bill(d1, QStringLiteral("B2"), 4);
    TCalc<TRationNode>* r2 = Ration(b2, QStringLiteral("R2"), 1.5);
    Line(r2, QStringLiteral("L3"), 3, 2);
    Table(u1, QStringLiteral("F1"), QStringLiteral("P1.单价"));
    Table(u2, QStringLiteral("F1"), QStringLiteral("D1.单价"));
    Table(Root, QStringLiteral("F1"), QStringLiteral("~单价"));
    Doc.AutoCalc = true;
    Doc.CalculateAll();

    auto values = [&] {
        QStringList out;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* n) {
            out << n->Codeid + u'=' + rtl::FloatToStr(n->View->Price);
            if (auto* s = dynamic_cast<TStructNode*>(n))
                if (auto* t = dynamic_cast<TCalcTables*>(s->CostTableList.get()))
                    for (auto& table : t->Items)
                        out << n->Codeid + u'.' + table->Codeid + u'=' +
                                   rtl::FloatToStr(table->Total);
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(Root);
        return out;
    };
    // The hand-computed start: R1 = 2·10 + 5 = 25, B1 = 3·25, P1 = 2·75, U1 = P1 + its table
    // (P1's price); U2 = 2 · 4 · 1.5 · 3·2; the root's table sums the units by building count.
    EXPECT_TRUE(values().contains(QStringLiteral("U1=300"))) << values().join(u' ').toStdString();
    EXPECT_TRUE(values().contains(QStringLiteral("U2=72")));
    EXPECT_TRUE(values().contains(QStringLiteral("Z0.F1=516")));

    struct TEdit {
        const char* Name;
        TObjectNode* Unit;
        std::function<void()> Change;
    };
    const TEdit edits[] = {
        {"price of a line", u1, [&] { l1->View->Price = 12; l1->MarkChanged(l1); }},
        {"quantity of a norm item", nullptr,
         [&] { r2->View->SetAmountExpression(QStringLiteral("2.5")); }},
        {"a new line", u2, [&] { Line(r2, QStringLiteral("L4"), 1, 7); }},
        {"a deleted line", u1, [&] { r1->DeleteNode(1); }},
        {"a script line", nullptr, [&] {
             auto s = std::make_unique<TCalc<TBasicNode>>();
             s->Attrib = saBasic;
             s->Codeid = QStringLiteral("S1");
             s->View->Amount = 1;
             s->View->Price = 4;
             s->CalcType = cat_Script;
             b2->AddNode(std::move(s));
         }},
        {"a building count", u2, [&] { u2->BuildingCount = 2; p2->MarkChanged(p2); }},
    };
    for (const TEdit& e : edits) {
        SCOPED_TRACE(e.Name);
        e.Change();
        if (e.Unit)
            Doc.RunCalcList(e.Unit);  // what the edit's setter does with automatic calculation on
        const QStringList incremental = values();
        Doc.CalculateAll();
        EXPECT_EQ(incremental, values());
        EXPECT_TRUE(Doc.AutoCalc);
    }
    EXPECT_TRUE(values().contains(QStringLiteral("R1=24")));
}

// The same contract with the node classes' own calculation, at every carry mode.
TEST_F(TCalcFixture, RealNodesRecalculateIncrementallyAsAWholeAtEveryCarryMode) {
    auto unit = [&](const QString& ACode) {
        auto u = std::make_unique<TStructNode>();
        u->Attrib = saUnit;
        u->Codeid = ACode;
        u->SheetsLoaded = true;
        TStructNode* raw = u.get();
        Root->AddNode(std::move(u));
        return raw;
    };
    auto add = [](TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode, TAttrib AAttrib,
                  double AAmount, double APrice = 0) {
        ANode->Attrib = AAttrib;
        ANode->View->Amount = AAmount;
        ANode->View->Price = APrice;
        TObjectNode* raw = ANode.get();
        AParent->AddNode(std::move(ANode));
        return raw;
    };
    auto bill = [&](TObjectNode* AParent, double AAmount) {
        return add(AParent, std::make_unique<TBillNode>(), saBill, AAmount);
    };
    auto ration = [&](TObjectNode* AParent, double AAmount) {
        return add(AParent, std::make_unique<TRationNode>(), saRation, AAmount);
    };
    auto line = [&](TObjectNode* AParent, TAttrib AKind, double AAmount, double APrice) {
        return add(AParent, std::make_unique<TBasicNode>(), AKind, AAmount, APrice);
    };
    TStructNode* u1 = unit(QStringLiteral("U1"));
    TStructNode* u2 = unit(QStringLiteral("U2"));
    TObjectNode* r1 = ration(bill(u1->Nodes(0), 2.5), 0.333);
    TObjectNode* l1 = line(r1, saRG, 1.005, 12.345);
    line(r1, saCL, 0.7, 3.333);
    line(r1, saJX, 2, 0.125);
    TObjectNode* b2 = bill(u2->Nodes(0), 4);
    TObjectNode* r2 = ration(b2, 1.5);
    line(r2, saCL, 3.3333, 2.675);

    auto values = [&] {
        QStringList out;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* n) {
            const TObjView& v = *n->View;
            out << QStringLiteral("%1:%2 %3 %4 %5")
                       .arg(n->Attrib)
                       .arg(rtl::FloatToStr(v.Price), rtl::FloatToStr(v.Rgf),
                            rtl::FloatToStr(v.Clf), rtl::FloatToStr(v.Jxf));
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(Root);
        return out;
    };
    for (int carry : {0, 1, 2}) {
        SCOPED_TRACE(carry);
        Doc.Carry = carry;
        Doc.AutoCalc = true;
        Doc.CalculateAll();
        const QStringList start = values();
        struct TEdit {
            const char* Name;
            TObjectNode* Unit;
            std::function<void()> Change;
        };
        const TEdit edits[] = {
            // Entered prices with more decimals than the price places: one calculation
            // rounds them for good, however often a line is calculated.
            {"price of a line", u1, [&] { l1->View->Price = 13.4567; l1->MarkChanged(l1); }},
            {"quantity of a norm item", nullptr, [&] {
                 r2->View->SetAmountExpression(rtl::FloatToStr(r2->View->Amount + 1.25));
             }},
            {"a new line", u2, [&] { line(r2, saRG, 0.5, 7.775); }},
            {"a deleted line", u1, [&] { r1->DeleteNode(r1->NodeCount() - 1); }},
            {"a script line", nullptr, [&] {
                 auto s = std::make_unique<TBasicNode>();
                 s->CalcType = cat_Script;
                 add(b2, std::move(s), saRG, 1, 4.5);
             }},
        };
        for (const TEdit& e : edits) {
            SCOPED_TRACE(e.Name);
            e.Change();
            if (e.Unit)
                Doc.RunCalcList(e.Unit);
            const QString incremental = values().join(u' ');
            Doc.CalculateAll();
            EXPECT_EQ(incremental, values().join(u' '));
        }
        EXPECT_NE(values(), start);
    }
}

// A unit's fee record: the node calculation evaluates its items with the step calculating
// the node as the context, so the formulas reach the unit's dynamic fee data and the values
// the node published before.
struct TFeeDocument : TCalcDocument {
    struct TFeeRecord : TNodeFee {
        std::vector<TFeeItemValues> Items;
        std::unique_ptr<TNodeFee> Clone() const override {
            return std::make_unique<TFeeRecord>(*this);
        }
        void SavetoWriter(filer::TWriter&, int) override {}
        bool LoadfromReader(filer::TReader&, int) override { return false; }
        int CalcItemCount() const override { return int(Items.size()); }
        const TFeeItemValues* CalcItem(int AIndex) const override { return &Items[size_t(AIndex)]; }
    } Fee;
    TMathParser Parser;
    QStringList Contexts;  // what each evaluation was handed
    TNodeFee* StructFee(TObjectNode*) override { return &Fee; }
    bool EvalInContext(const QString& AText, ICalcNode* AContext, double& AValue) override {
        Contexts << (dynamic_cast<TCalcItem*>(AContext) ? QStringLiteral("step")
                                                        : QStringLiteral("node"));
        const TMathOutcome r = Parser.Evaluate(AContext, AText);
        AValue = double(r.Result);
        return r.Ok;
    }
};

TEST(TCalcFees, NodeFeeValuesAreEvaluatedThroughTheirStep) {
    RegisterBasicListClass();
    const TStructRecordCreator previous =
        RegisterStructRecordClass(TStructRecordKind::DynamicData, [](TStructNode*) {
            return std::unique_ptr<TStructRecord>(new TCodeRecord);
        });
    {
        TFeeDocument doc;
        auto item = [](const char* ACode, const char* AExpression) {
            TFeeItemValues v;
            v.Code = QString::fromUtf8(ACode);
            v.EffectiveExpression = QString::fromUtf8(AExpression);
            v.Point = 2;
            return v;
        };
        doc.Fee.Items = {item("综合单价", "单价*(1+T1)"), item("税金", "综合单价*0.03")};
        auto root = std::make_unique<TStructNode>();
        root->Attrib = saRoot;
        root->SetBaseFile(&doc);
        root->SheetsLoaded = true;
        doc.Root = root.get();
        root->CreateDynamicData();
        dynamic_cast<TCodeRecord*>(root->GetDynamicData())
            ->Codes.insert(QStringLiteral("T1_@"), QStringLiteral("0.1"));
        auto bill = std::make_unique<TBillNode>();
        bill->Attrib = saBill;
        bill->View->Amount = 1;
        TObjectNode* b1 = bill.get();
        root->Nodes(0)->AddNode(std::move(bill));
        auto ration = std::make_unique<TRationNode>();
        ration->Attrib = saRation;
        ration->View->Amount = 1;
        TObjectNode* r1 = ration.get();
        b1->AddNode(std::move(ration));
        auto line = std::make_unique<TBasicNode>();
        line->Attrib = saRG;
        line->View->Amount = 2;
        line->View->Price = 10;
        r1->AddNode(std::move(line));

        doc.Contexts.clear();
        doc.CalculateAll();
        for (TObjectNode* n : {r1, b1}) {
            EXPECT_EQ(n->View->Price, 20);
            EXPECT_EQ(n->View->GetDynamicValue(QStringLiteral("综合单价")), QStringLiteral("22"));
            EXPECT_EQ(n->View->GetDynamicValue(QStringLiteral("税金")), QStringLiteral("0.66"));
        }
        EXPECT_FALSE(doc.Contexts.contains(QStringLiteral("node")));
        EXPECT_FALSE(doc.Contexts.isEmpty());
    }
    RegisterStructRecordClass(TStructRecordKind::DynamicData, previous);
}

}  // namespace
}  // namespace qv::documents::test
