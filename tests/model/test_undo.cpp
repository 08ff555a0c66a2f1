// Undo records of the tree operations and the edit hooks, and the bounded stacks.

#include "node_fixture.h"

#include <bit>
#include <typeinfo>

using namespace qv::model;
using namespace qv::model::test;

TEST(UndoList, TheEleventhRecordDropsTheOldest) {
    TUndoList list;
    for (int i = 0; i < 11; ++i)
        list.NewRecord()->NodeId = i;
    ASSERT_EQ(list.Count(), 10);
    for (int expected = 10; expected >= 1; --expected) {
        std::unique_ptr<TUndoitem> top = list.Pop();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->NodeId, expected);
    }
    EXPECT_EQ(list.Pop(), nullptr);
    // Records moved from another stack obey the same bound.
    TUndoList other;
    for (int i = 0; i < 10; ++i)
        other.NewRecord()->NodeId = i;
    auto moved = std::make_unique<TUndoitem>();
    moved->NodeId = 99;
    other.Push(std::move(moved));
    EXPECT_EQ(other.Count(), 10);
    EXPECT_EQ(other.Items(0)->NodeId, 1);
    EXPECT_EQ(other.Items(9)->NodeId, 99);
}

TEST(UndoList, RemoveNodeRecordsKeepsTheOrderOfTheRest) {
    TUndoList list;
    for (int id : {1, 2, 1, 3, 1})
        list.NewRecord()->NodeId = id;
    list.RemoveNodeRecords(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->NodeId, 2);
    EXPECT_EQ(list.Items(1)->NodeId, 3);
}

TEST(UndoList, WhichNodesGetTreeRecords) {
    struct Case {
        TAttrib attrib;
        TPostionModeType mode;
        bool recorded;
    };
    for (const Case& c : {Case{saBlank, pmtSheetPage, true}, Case{saRoot, pmtSheetPage, false},
                          Case{saUnit, pmtSheetPage, false}, Case{saPro, pmtSheetPage, false},
                          Case{saSheet, pmtSheetPage, false}, Case{saBill, pmtSheetPage, true},
                          Case{saRation, pmtExchagnePage, false}}) {
        auto node = MakeNode(c.attrib);
        node->PostionMode = c.mode;
        EXPECT_EQ(TUndoList::CanRecord(node.get()), c.recorded) << int(c.attrib);
    }
}

TEST_F(TTreeFixture, RecordsCarryCopiesWithIdsAndPositions) {
    TObjectNode* a = Add(Page, saBill, QStringLiteral("A"));
    TObjectNode* r = Add(a, saRation, QStringLiteral("R"));
    Add(r, saCL, QStringLiteral("C"));
    TObjectNode* b = Add(Page, saBill, QStringLiteral("B"));
    Page->Undo.Clear();
    PUndoitem insert = Page->Undo.AddItem(Page, a, acInsert);
    PUndoitem add = Page->Undo.AddItem(Page, a, acAdd);
    ASSERT_TRUE(insert && add);
    EXPECT_EQ(insert->Position, b->ID);
    EXPECT_EQ(add->Position, -1);
    EXPECT_EQ(Page->Undo.AddItem(Page, b, acDelete)->Position, -1);
    EXPECT_EQ(insert->ParentId, Page->ID);
    EXPECT_EQ(insert->Copy->ID, a->ID);
    EXPECT_EQ(insert->Copy->Nodes(0)->ID, r->ID);
    EXPECT_EQ(insert->Copy->Nodes(0)->Nodes(0)->ID, r->Nodes(0)->ID);
    EXPECT_EQ(Page->Undo.AddItem(Page, Page, acEdit), nullptr);
}

TEST_F(TTreeFixture, EditsOfAnyNodeKindAreRecordedInAProject) {
    Page->View->SetName(QStringLiteral("页"));
    auto fx = MakeNode(saCL);
    TObjectNode* analysis = fx.get();
    Page->AddfxNode(std::move(fx));
    EXPECT_EQ(Page->Undo.Count(), 1);  // the page's edit, not the analysis line
    analysis->View->SetName(QStringLiteral("分析"));
    ASSERT_EQ(Page->Undo.Count(), 2);
    EXPECT_EQ(Page->Undo.Items(0)->NodeId, Page->ID);
    EXPECT_EQ(Page->Undo.Items(1)->NodeId, analysis->ID);
    EXPECT_EQ(Page->Undo.Items(1)->Action, acEdit);
    EXPECT_TRUE(Page->Undo.Items(1)->Copy->View->Name.isEmpty());  // the value before the edit
    Doc.Undoing = true;
    analysis->View->SetName(QStringLiteral("不记"));
    EXPECT_EQ(Page->Undo.Count(), 2);
}

TEST_F(TTreeFixture, DeletedNodesComeBackFromTheirRecordWithTheirIds) {
    // A replay of the records as a page does it: the delete record puts a copy of the stored
    // copy back before its position, with the ids it had.
    TObjectNode* a = Add(Page, saBill, QStringLiteral("A"));
    Add(a, saRation, QStringLiteral("R"));
    TObjectNode* b = Add(Page, saBill, QStringLiteral("B"));
    const int aId = a->ID, rId = a->Nodes(0)->ID;
    Page->Redo.AddItem(Page, a, acEdit);
    ASSERT_TRUE(Page->DeleteNode(0));
    EXPECT_EQ(Page->Redo.Count(), 0);  // redo cannot revive edits of a deleted node
    std::unique_ptr<TUndoitem> record = Page->Undo.Pop();
    ASSERT_EQ(record->Action, acDelete);
    EXPECT_EQ(record->Position, b->ID);
    std::unique_ptr<TObjectNode> copy = record->Copy->Clone();
    TUndoList::CopyIds(copy.get(), record->Copy.get());
    {
        TFlagGuard undoing(Doc.Undoing, true);
        TObjectNode* parent = Root->GetObjectByID(record->ParentId);
        ASSERT_EQ(parent, Page);
        parent->InsertNodeBefore(parent->GetObjectByID(record->Position), std::move(copy));
    }
    EXPECT_EQ(ChildCodes(Page), (QStringList{"A", "B"}));
    EXPECT_EQ(Page->Nodes(0)->ID, aId);
    EXPECT_EQ(Page->Nodes(0)->Nodes(0)->ID, rId);
    EXPECT_EQ(Page->Undo.Count(), 3);  // nothing recorded while replaying
}

namespace {

// Every value a view holds, doubles to the bit.
QString HeldValues(const TObjView& v) {
    QStringList s{QString::number(v.Viewid), QString::number(v.UnitsRate),
                  QString::number(int(v.A_XZ) * 4 + int(v.B_XZ) * 2 + int(v.C_XZ)),
                  v.Code, v.Name, v.SpecName, v.Units, v.FastCode, v.SimpleName,
                  v.AmountExpression, v.IndStr, v.IndContent, v.A_Wb, v.B_Wb, v.C_Wb, v.D_Wb,
                  v.E_Wb, v.DynamicValues.Text()};
    for (double d : {v.Amount, v.Price, v.Rgf, v.Clf, v.Jxf, v.Zcf, v.Sbf, v.Qtf, v.Zgf,
                     v.DePrice, v.DeRgf, v.DeClf, v.DeJxf, v.DeZcf, v.DeSbf, v.DeQtf, v.Glf,
                     v.Lrf, v.Fxf, v.A_dj, v.B_dj, v.C_dj, v.D_dj, v.E_dj, v.RgRate, v.ClRate,
                     v.JxRate, v.ZcRate, v.SbRate, v.QtRate, v.AmountRate})
        s << QString::number(std::bit_cast<quint64>(d), 16);
    return s.join(u'|');
}

QString RecordText(const TUndoitem& r) {
    QString s = QStringLiteral("%1 %2 %3 %4").arg(r.NodeId).arg(r.ParentId).arg(r.Position)
                    .arg(int(r.Action));
    if (const TObjectNode* c = r.Copy.get())
        s += QStringLiteral(" %1 t%2 a%3 id%4 n%5 ")
                 .arg(QString::fromLatin1(typeid(*c).name()))
                 .arg(int(c->NodeType))
                 .arg(int(c->Attrib))
                 .arg(c->ID)
                 .arg(c->NodeCount()) +
             HeldValues(*c->View);
    return s;
}

QStringList ListText(const TUndoList& AList) {
    QStringList s;
    for (int i = 0; i < AList.Count(); ++i)
        s << RecordText(*AList.Items(i));
    return s;
}

}  // namespace

TEST(UndoList, EditRecordsTakingOverDroppedOnesEqualFreshOnes) {
    // Nodes of three classes, one of them twice under two node types, whose views change
    // between the records (so that a value left from an earlier copy would show), mixed with
    // tree records and records moved in from another stack.
    auto ration = CreateObjectNode(ntRation);
    auto basic = CreateObjectNode(ntBasic);
    auto bill = CreateObjectNode(ntBill);
    auto plain = MakeNode(saCL, QStringLiteral("P"), ntObject);
    auto plainAsRation = MakeNode(saCL, QStringLiteral("PR"), ntRation);
    ration->AddNode(MakeNode(saCL, QStringLiteral("C")));
    TObjectNode* nodes[] = {ration.get(), basic.get(), bill.get(), plain.get(), plainAsRation.get()};
    for (int i = 0; i < 5; ++i)
        nodes[i]->ID = 100 + i;
    struct TStep {
        char What;  // 'e' edit record, 't' tree record, 'p' a record pushed from another stack
        int Node;
    };
    const TStep steps[] = {
        {'e', 0}, {'e', 1}, {'e', 2}, {'e', 0}, {'t', 0}, {'e', 3}, {'e', 4}, {'e', 0}, {'e', 0},
        {'e', 1}, {'e', 2}, {'e', 0}, {'e', 1}, {'p', 2}, {'e', 3}, {'e', 4}, {'e', 4}, {'e', 3},
        {'t', 1}, {'e', 0}, {'e', 2}, {'e', 2}, {'e', 1}, {'e', 0}, {'e', 4}, {'e', 3}, {'e', 0},
        {'p', 0}, {'e', 2}, {'e', 1}, {'e', 0}, {'e', 0}, {'e', 0}, {'e', 0}, {'e', 0}, {'e', 0},
    };
    TUndoList taken, fresh;
    int n = 0;
    for (const TStep& step : steps) {
        TObjectNode* node = nodes[step.Node];
        TObjView& v = *node->View;
        // A new value in every field kind, and dynamic values held only now and then.
        v.Name = QStringLiteral("名%1").arg(n);
        v.SimpleName = n % 3 ? QString() : QStringLiteral("简%1").arg(n);
        v.Amount = 0.1 * n;
        v.RgRate = n % 2 ? 1.1 : 1;
        v.Viewid = n % 4 - 1;
        v.B_XZ = n % 2;
        v.DynamicValues.Clear();
        if (n % 3 == 1)
            v.DynamicValues.Add(QStringLiteral("宽=%1").arg(n));
        switch (step.What) {
        case 'e': {
            taken.NewEditRecord(*node);
            PUndoitem record = fresh.NewRecord();
            record->NodeId = node->ID;
            record->Copy = TUndoList::EditCopy(*node);
            record->Action = acEdit;
            break;
        }
        case 't':
            taken.AddItem(nullptr, node, acEdit);
            fresh.AddItem(nullptr, node, acEdit);
            break;
        default:
            for (TUndoList* list : {&taken, &fresh}) {
                auto moved = std::make_unique<TUndoitem>();
                moved->NodeId = node->ID;
                moved->Action = acEdit;
                moved->Copy = node->Clone();
                list->Push(std::move(moved));
            }
            break;
        }
        ASSERT_EQ(ListText(taken), ListText(fresh)) << "step " << n;
        ++n;
    }
}
