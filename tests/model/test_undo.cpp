// Undo records of the tree operations and the edit hooks, and the bounded stacks.

#include "node_fixture.h"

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
