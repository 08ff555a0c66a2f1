// The edit layer on a small division: each operation as a row of what it does, the tree
// before, the tree after, how many records it leaves on the page's undo list, and that undo
// gives the tree before back and redo the tree after. Refused operations change nothing and
// record nothing. A batch is one undo step. The events the panels listen to fire once per
// operation.

#include "tests/documents/document_test_util.h"

#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace qv::documents {
namespace {

using model::TObjectNode;
using model::TSheetNode;

using namespace qv::documents::testing;

// "D[B1[R1,R2],B2]": codes with the children in brackets.
QString Shape(const TObjectNode* n) {
    // View is read without a check, so every node below n needs one. A childless node gives its
    // bare code: an empty B2 is "B2", not "B2[]".
    QString s = n->View->Code;
    if (n->NodeCount() == 0)
        return s;
    QStringList parts;
    for (int i = 0; i < n->NodeCount(); ++i)
        parts << Shape(n->Nodes(i));
    return s + u'[' + parts.join(u',') + u']';
}

// Searches depth first, n itself included, and returns the first match, so with a repeated code
// the earlier node wins. A node without a view cannot match, but its children are still searched.
// Null means the code is not there.
TObjectNode* Find(TObjectNode* n, const QString& code) {
    if (n->View && n->View->Code == code)
        return n;
    for (int i = 0; i < n->NodeCount(); ++i)
        if (TObjectNode* f = Find(n->Nodes(i), code))
            return f;
    return nullptr;
}

// The node's class comes from type and its Attrib from kind; the placing rules are asked by kind,
// so both have to agree. The caller owns the node until a parent takes it.
std::unique_ptr<TObjectNode> Made(model::TNodeType type, model::TAttrib kind, const QString& code) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = kind;
    n->Origin = model::OtTemp;
    n->View->Code = code;
    return n;
}

// The raw pointer is taken before the move, because ANode is empty afterwards. The parent owns the
// node from then on.
TObjectNode* Put(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    TObjectNode* raw = ANode.get();
    AParent->AddNode(std::move(ANode));
    return raw;
}

// The small division on the first page of a fresh small project.
struct TFixture {
    TFixture() {
        project = test_support::BuildSmallProject(file);
        page = dynamic_cast<TSheetNode*>(project.FirstBill->SheetNode());
        TObjectNode* d = Put(page, Made(model::ntPart, model::saPart, QStringLiteral("D")));
        TObjectNode* b1 = Put(d, Made(model::ntBill, model::saBill, QStringLiteral("B1")));
        Put(b1, Made(model::ntRation, model::saRation, QStringLiteral("R1")));
        Put(b1, Made(model::ntRation, model::saRation, QStringLiteral("R2")));
        Put(d, Made(model::ntBill, model::saBill, QStringLiteral("B2")));
        // With an empty list to start from, the count after an operation is that operation's own,
        // and CanUndo turns false once the test's edits are taken back.
        page->ClearUndo();
    }
    // Found by code each time: undo and redo put copies in place of the nodes.
    TObjectNode* N(const char* code) { return Find(page, QString::fromLatin1(code)); }
    // Starts at D, so whatever else lies on the page stays out of the text. D has to be on the
    // page when this is called.
    QString Tree() { return Shape(N("D")); }

    // Declared first and so destroyed last: project and page point at nodes inside this document.
    TProjectFile file;
    test_support::TSmallProject project;
    TSheetNode* page = nullptr;
};

class NodeEditorTest : public TDocumentTest {
protected:
    void SetUp() override {
        // The base registers the document classes, which has to happen before the fixture builds a
        // project from them.
        TDocumentTest::SetUp();
        F = std::make_unique<TFixture>();
        ASSERT_NE(F->page, nullptr);
    }
    TObjectNode* N(const char* code) { return F->N(code); }
    QString Tree() { return F->Tree(); }
    std::unique_ptr<TFixture> F;
};

using TOp = std::function<bool(TNodeEditor&, TFixture&)>;
// One operation and its expected outcome. Op returns whether the operation was carried out, and
// the test expects that to be true exactly when Records is above zero. A refused row therefore has
// kBefore as its After and 0 records.
struct TRow {
    const char* What;
    TOp Op;
    const char* After;
    int Records;  // left on the page's undo list
};

// Each row starts from this tree, and undoing its records must lead back to it.
constexpr const char* kBefore = "D[B1[R1,R2],B2]";

std::unique_ptr<TObjectNode> Ration(const char* code) {
    return Made(model::ntRation, model::saRation, QString::fromLatin1(code));
}

// The table is built once, but the operations look their nodes up by code when they run, because
// each row gets a fixture of its own. Move counts places as they are before the node leaves: in
// [R1,R2], moving R1 to 2 gives [R2,R1]. An index of -1 means the end.
const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = {
        {"add under a bill", [](TNodeEditor& e, TFixture& t) { return e.Add(t.N("B2"), Ration("R3")) != nullptr; },
         "D[B1[R1,R2],B2[R3]]", 1},
        {"insert before a line", [](TNodeEditor& e, TFixture& t) {
             return e.Insert(t.N("B1"), t.N("R2"), Ration("R0")) != nullptr; },
         "D[B1[R1,R0,R2],B2]", 1},
        {"insert before, parent found from the line", [](TNodeEditor& e, TFixture& t) {
             return e.InsertBefore(t.N("R1"), Ration("R0")) != nullptr; },
         "D[B1[R0,R1,R2],B2]", 1},
        {"insert with no line before appends", [](TNodeEditor& e, TFixture& t) {
             return e.Insert(t.N("B1"), nullptr, Ration("R3")) != nullptr; },
         "D[B1[R1,R2,R3],B2]", 1},
        {"delete a line", [](TNodeEditor& e, TFixture& t) { return e.Delete(t.N("R1")); },
         "D[B1[R2],B2]", 1},
        {"delete a bill with its lines", [](TNodeEditor& e, TFixture& t) { return e.Delete(t.N("B1")); },
         "D[B2]", 1},
        {"replace by an altered clone", [](TNodeEditor& e, TFixture& t) {
             // The clone is altered before it takes R2's place. Replacing and moving leave two
             // records where adding or deleting leaves one, so they need two Undo calls outside a
             // batch.
             return e.ReplaceWithClone(t.N("R2"), [](TObjectNode* c) { c->View->Code = QStringLiteral("X"); }) != nullptr; },
         "D[B1[R1,X],B2]", 2},
        {"replace by a new line", [](TNodeEditor& e, TFixture& t) { return e.Replace(t.N("R1"), Ration("Y")) != nullptr; },
         "D[B1[Y,R2],B2]", 2},
        {"move a line to another bill's end", [](TNodeEditor& e, TFixture& t) { return e.Move(t.N("R1"), t.N("B2"), -1); },
         "D[B1[R2],B2[R1]]", 2},
        {"move a bill to the front", [](TNodeEditor& e, TFixture& t) { return e.Move(t.N("B2"), t.N("D"), 0); },
         "D[B2,B1[R1,R2]]", 2},
        {"move a line down past its neighbour", [](TNodeEditor& e, TFixture& t) { return e.Move(t.N("R1"), t.N("B1"), 2); },
         "D[B1[R2,R1],B2]", 2},
        {"clone a bill into the division", [](TNodeEditor& e, TFixture& t) {
             // The lines are copied along with the bill under a single record, and the codes are
             // kept, so B1 appears twice.
             return e.CloneInto(t.N("B1"), t.N("D"), t.N("B2")) != nullptr; },
         "D[B1[R1,R2],B1[R1,R2],B2]", 1},
        {"paste takes the places whose parent takes the kind", [](TNodeEditor& e, TFixture& t) {
             // A bill under a bill is no place: that one is skipped.
             return e.Paste({{t.N("R1"), t.N("B2"), nullptr}, {t.N("B2"), t.N("B1"), nullptr}}).size() == 1; },
         "D[B1[R1,R2],B2[R1]]", 1},
        {"set a field through the view's setter", [](TNodeEditor& e, TFixture& t) {
             // The node stays where it is and changes through its setter, which leaves one record;
             // the replacing row above writes the field of a clone instead.
             return e.SetField(t.N("B2"), [](TObjectNode* n) { n->View->SetCode(QStringLiteral("B9")); }); },
         "D[B1[R1,R2],B9]", 1},
        // Refused: nothing changes, nothing is recorded.
        {"insert before a line of another parent", [](TNodeEditor& e, TFixture& t) {
             // R1 belongs to B1, so it marks no place under B2. The insert is refused and not
             // turned into an append, unlike the row that passes null.
             return e.Insert(t.N("B2"), t.N("R1"), Ration("R0")) != nullptr; },
         kBefore, 0},
        {"move a division into its own bill", [](TNodeEditor& e, TFixture& t) { return e.Move(t.N("D"), t.N("B1"), -1); },
         kBefore, 0},
        {"add without a parent", [](TNodeEditor& e, TFixture&) { return e.Add(nullptr, Ration("R3")) != nullptr; },
         kBefore, 0},
        {"delete the project root", [](TNodeEditor& e, TFixture& t) {
             TObjectNode* root = t.page;
             // The page is not the root, so the loop climbs until a node has no parent.
             while (root->ParentNode())
                 root = root->ParentNode();
             return e.Delete(root); },
         kBefore, 0},
    };
    return rows;
}

TEST_F(NodeEditorTest, EachOperationChangesTheTreeAndUndoAndRedoTakeItBackAndForth) {
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(row.What);
        // A fresh document for each row keeps one row's edits and undo records out of the next.
        TFixture t;
        ASSERT_EQ(t.Tree(), QString::fromLatin1(kBefore));
        TNodeEditor editor(&t.file);
        const bool done = row.Op(editor, t);
        // Ties the return value to the undo list: an operation that reports success must have
        // recorded something, and a refused one nothing.
        EXPECT_EQ(done, row.Records > 0);
        EXPECT_EQ(t.Tree(), QString::fromLatin1(row.After));
        EXPECT_EQ(t.page->UndoList.Count(), row.Records);
        // One Undo for each record, since no batch joins them. A refused row skips both loops, and
        // its tree is simply compared again.
        for (int i = 0; i < row.Records; ++i)
            t.page->Undo();
        EXPECT_EQ(t.Tree(), QString::fromLatin1(kBefore));
        for (int i = 0; i < row.Records; ++i)
            t.page->Redo();
        EXPECT_EQ(t.Tree(), QString::fromLatin1(row.After));
    }
}

TEST_F(NodeEditorTest, ABatchIsOneUndoStepAndOneRedoStep) {
    TNodeEditor editor(&F->file);
    // A separate edit ahead of the batch, to show that undoing the batch stops short of it.
    editor.SetField(N("B2"), [](TObjectNode* n) { n->View->SetCode(QStringLiteral("B9")); });
    const QString single = Tree();
    {
        // The scope of this object bounds the step, so Undo is called only after the closing
        // brace.
        TNodeEditor::TBatch batch(editor);
        editor.Delete(N("R1"));
        {
            // Its end must not close the step, because the move and the rename that follow still
            // belong to it.
            TNodeEditor::TBatch inner(editor);  // joins the outer batch
            editor.Add(N("B9"), Ration("R3"));
        }
        editor.Move(N("R2"), N("B9"), 0);
        editor.SetField(N("B1"), [](TObjectNode* n) { n->View->SetCode(QStringLiteral("B7")); });
    }
    // Step by step: deleting R1 leaves B1[R2], adding gives B9[R3], moving R2 to place 0 gives
    // B9[R2,R3], and the emptied B1 is renamed B7.
    const QString batched = QStringLiteral("D[B7,B9[R2,R3]]");
    ASSERT_EQ(Tree(), batched);
    // A single call takes back all four operations, those of the inner batch included.
    F->page->Undo();
    EXPECT_EQ(Tree(), single);
    F->page->Redo();
    EXPECT_EQ(Tree(), batched);
    F->page->Undo();
    F->page->Undo();  // the edit before the batch is a step of its own
    EXPECT_EQ(Tree(), QString::fromLatin1(kBefore));
    EXPECT_FALSE(F->page->CanUndo());
    // After the batch, operations are single steps again.
    editor.Delete(N("R1"));
    editor.Delete(N("R2"));
    // Only R2 comes back. Had the two deletes been joined, this one call would have restored R1 as
    // well.
    F->page->Undo();
    EXPECT_EQ(Tree(), QStringLiteral("D[B1[R2],B2]"));
}

TEST_F(NodeEditorTest, ThePanelsHearEachOperationOnce) {
    // Notes the code during the call, while the node that is about to leave can still be read.
    struct TListener : model::TModelDocument::INodeRemovalListener {
        QStringList Heard;
        void NodeRemoving(TObjectNode* ANode) override { Heard << ANode->View->Code; }
    } listener;
    F->file.AddNodeRemovalListener(&listener);
    int added = 0, inserted = 0, deleted = 0;
    F->file.OnAfterAddNode = [&](TObjectNode*) { ++added; };
    F->file.OnAfterInsertNode = [&](TObjectNode*, TObjectNode*) { ++inserted; };
    F->file.OnAfterDeleteNode = [&](TObjectNode*) { ++deleted; };
    // The editor finds its document from a node of the tree, which the next check confirms.
    TNodeEditor editor = TNodeEditor::For(N("B1"));
    ASSERT_EQ(editor.File(), &F->file);
    editor.Add(N("B2"), Ration("R3"));
    // Must count as an insert only: if it also raised the add event, added would be 2.
    editor.InsertBefore(N("R1"), Ration("R0"));
    editor.Delete(N("B1"));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(deleted, 1);
    // The bill leaves with its lines: the panels that keep a line hear of the bill.
    EXPECT_TRUE(listener.Heard.contains(QStringLiteral("B1")));
    // The document belongs to the fixture and outlives this local listener, so the listener has to
    // be taken off before the test returns.
    F->file.RemoveNodeRemovalListener(&listener);
}

TEST_F(NodeEditorTest, AVetoedDeleteKeepsTreeAndUndoList) {
    // The handler answers through the reference. The veto must be asked for before anything is
    // changed or recorded, as the checks below require.
    F->file.OnBeforeDeleteNode = [](TObjectNode*, bool& allow) { allow = false; };
    TNodeEditor editor(&F->file);
    EXPECT_FALSE(editor.Delete(N("R1")));
    EXPECT_EQ(Tree(), QString::fromLatin1(kBefore));
    EXPECT_EQ(F->page->UndoList.Count(), 0);
}

TEST_F(NodeEditorTest, ReorderAndAttachRecordNothing) {
    TNodeEditor editor(&F->file);
    // Moves the line at index 0 to index 1. The two refusals below are an index past the two lines
    // and a move to the same place.
    EXPECT_TRUE(editor.Reorder(N("B1"), 0, 1));
    EXPECT_EQ(Tree(), QStringLiteral("D[B1[R2,R1],B2]"));
    EXPECT_FALSE(editor.Reorder(N("B1"), 0, 2));
    EXPECT_FALSE(editor.Reorder(N("B1"), 1, 1));
    // A ration under the other bill, before nothing: appended.
    EXPECT_TRUE(editor.Attach(N("R1"), N("B2"), nullptr));
    EXPECT_EQ(Tree(), QStringLiteral("D[B1[R2],B2[R1]]"));
    // A bill under a bill is no place.
    EXPECT_FALSE(editor.Attach(N("B2"), N("B1"), nullptr));
    // Both calls above changed the tree, yet Undo has nothing to take back. An edit the user
    // should be able to undo goes through Move instead.
    EXPECT_EQ(F->page->UndoList.Count(), 0);
}

TEST_F(NodeEditorTest, KindsFollowTheDocumentsRules) {
    TNodeEditor editor(&F->file);
    EXPECT_TRUE(editor.CanPlace(N("B1"), model::saRation));
    EXPECT_FALSE(editor.CanPlace(N("B1"), model::saBill));
    // Without a parent there is no place for any kind, even one that a bill would accept.
    EXPECT_FALSE(editor.CanPlace(nullptr, model::saRation));
    // A document without rules allows every kind under a parent.
    EXPECT_TRUE(TNodeEditor().CanPlace(N("B1"), model::saBill));
}

}  // namespace
}  // namespace qv::documents
