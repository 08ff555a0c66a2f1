// Node fields held in a compact form: the children list (one word on a leaf), the quantity
// details of norm items and bills (made on first use) and the fee value lists that nodes with
// equal lines share. Each keeps the values, order and stored bytes of the plain form through
// edits, copies, undo, reading back and a saved and reopened project.

#include "tests/documents/document_test_util.h"

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/files/project_file.h"
#include "model/content/ammount_expression.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;
using model::TObjectNode;
using test_support::BuildSmallProject;

using CompactNodeFieldsTest = testing::TDocumentTest;

// Writes the node with its whole subtree at the current file version and returns the raw bytes.
// The tests use these bytes as their strictest equality check: two nodes count as stored alike
// only when their records match byte for byte.
QByteArray SubtreeRecord(TObjectNode& ANode) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in a scope of its own, so it is destroyed before the bytes are returned
        // and nothing it does at its end can come too late.
        filer::TWriter w(&buffer);
        ANode.SavetoWriter(w, model::CurrentFileVersion);
    }
    return bytes;
}

// Counterpart of SubtreeRecord: fills ANode from such a record, at the same version, and passes on
// the loader's verdict. QBuffer takes a pointer to a non-const array, so the const argument is
// copied first.
bool ReadSubtree(TObjectNode& ANode, const QByteArray& ABytes) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    return ANode.LoadfromReader(r, model::CurrentFileVersion);
}

// Makes a loose material line that the caller hands over to a parent. Name, unit and prices are
// fixed, so two calls with the same code and amount give lines alike in everything set here; the
// shared fee list test depends on that.
std::unique_ptr<TObjectNode> Material(const QString& ACode, double AAmount = 1) {
    std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
    line->Attrib = model::saCL;
    line->View->Code = ACode;
    line->View->Name = QStringLiteral("中砂");
    line->View->Units = QStringLiteral("m3");
    line->View->Amount = AAmount;
    line->View->Price = 80;
    line->View->DePrice = 80;
    return line;
}

// Lists the codes of the direct children in index order. As the tests give the lines they add
// telling codes, comparing two such lists shows a lost, doubled or misplaced child at once.
QStringList ChildCodes(const TObjectNode* ANode) {
    QStringList codes;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        codes << ANode->Nodes(i)->View->Code;
    return codes;
}

// Takes the first page under the first structure node, with no check for null. After opening a
// file the callers run LoadAllSheetsByLazy before they ask for the page.
TObjectNode* FirstPage(TProjectFile& AFile) {
    return AFile.StructRoot()->GetStructNodes(0)->GetSheetNodes(0);
}

// ---- children ------------------------------------------------------------------------------

TEST_F(CompactNodeFieldsTest, ChildrenKeepTheirOrderThroughEveryEditAndUndo) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TObjectNode* ration = made.FirstRation;
    // A plain QStringList runs alongside the node as the model of what its children should be. It
    // starts from what the project already holds, so the test does not depend on how many lines
    // that is.
    QStringList expected = ChildCodes(ration);
    // Enough lines that the list's room grows several times.
    for (int i = 0; i < 37; ++i) {
        const QString code = QStringLiteral("A%1").arg(i);
        ration->AddNode(Material(code));
        expected << code;
    }
    ASSERT_EQ(ChildCodes(ration), expected);

    struct TEdit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits build on each other and must stay in this order. With the 37 lines added above,
    // the list stays long enough for the fixed positions, the highest being 30. An ASSERT that
    // fails inside one of these lambdas leaves only that lambda: the failure is recorded and the
    // loop goes on.
    const TEdit edits[] = {
        {"insert first", [&] { ration->InsertNode(0, Material("I0")); expected.insert(0, "I0"); }},
        {"insert inside", [&] { ration->InsertNode(9, Material("I9")); expected.insert(9, "I9"); }},
        {"insert before the last",
         [&] {
             // The position is read before the insert, because the insert raises NodeCount. The
             // new line lands in the last line's old place and pushes that line one further.
             const int at = ration->NodeCount() - 1;
             ration->InsertNode(at, Material("IL"));
             expected.insert(at, "IL");
         }},
        {"delete first", [&] { ASSERT_TRUE(ration->DeleteNode(0)); expected.removeAt(0); }},
        {"delete last",
         [&] {
             ASSERT_TRUE(ration->DeleteNode(ration->NodeCount() - 1));
             expected.removeLast();
         }},
        {"move down", [&] { ASSERT_TRUE(ration->Move(2, 20)); expected.move(2, 20); }},
        {"move up", [&] { ASSERT_TRUE(ration->Move(30, 1)); expected.move(30, 1); }},
        {"replace",
         [&] {
             // Replacing must keep the position: slot 5 alone changes its code, and the count
             // stays as it was.
             ASSERT_TRUE(ration->ReplaceNode(ration->Nodes(5), Material("R5")));
             expected[5] = "R5";
         }},
    };
    for (const TEdit& e : edits) {
        e.apply();
        EXPECT_EQ(ChildCodes(ration), expected) << e.name;
        // Inserted and replaced lines must point back to this norm item as well as stand in its
        // list, so the parent of each child is checked after every edit.
        for (int i = 0; i < ration->NodeCount(); ++i)
            EXPECT_EQ(ration->Nodes(i)->ParentNode(), ration) << e.name;
    }

    // A line moved to another norm item leaves a gap that closes, and a deleted one comes
    // back to its place on undo.
    TObjectNode* other = made.ConvertedRation;
    const QStringList otherBefore = ChildCodes(other);
    // The pointer is kept across the move and read again afterwards for its code, so the move has
    // to carry the same object over rather than a copy of it.
    TObjectNode* moved = ration->Nodes(3);
    ASSERT_TRUE(moved->MoveToParent(other, 0));
    expected.removeAt(3);
    EXPECT_EQ(ChildCodes(ration), expected);
    EXPECT_EQ(ChildCodes(other), QStringList{moved->View->Code} + otherBefore);
    auto* page = dynamic_cast<model::TSheetNode*>(ration->SheetNode());
    ASSERT_TRUE(page);
    page->ClearUndo();
    ASSERT_TRUE(ration->DeleteNode(7));
    page->Undo();
    EXPECT_EQ(ChildCodes(ration), expected);

    // A copy, a subtree read back and the emptied list.
    const std::unique_ptr<TObjectNode> copy = ration->Clone();
    EXPECT_EQ(ChildCodes(copy.get()), expected);
    const QByteArray bytes = SubtreeRecord(*ration);
    auto read = model::CreateObjectNode(model::ntRation);
    ASSERT_TRUE(ReadSubtree(*read, bytes));
    EXPECT_EQ(ChildCodes(read.get()), expected);
    // Writing the read-back node again must give the same bytes, which covers everything stored in
    // the subtree and not just the codes.
    EXPECT_EQ(SubtreeRecord(*read), bytes);
    read->ClearChildNodes();
    EXPECT_EQ(read->NodeCount(), 0);
    EXPECT_FALSE(read->HasChild());
    // A list that was emptied has to accept children again, starting from index 0.
    read->AddNode(Material("N1"));
    EXPECT_EQ(ChildCodes(read.get()), QStringList{"N1"});
}

// ---- quantity details ----------------------------------------------------------------------

int MadeDetails(TObjectNode* ARoot) {
    // Counts the bills and norm items below and including ARoot whose quantity details exist. Peek
    // looks without making them; going through the arrow or the star instead would create what is
    // being counted.
    int made = 0;
    // The lambda calls itself through the std::function it is stored in, which is why it captures
    // by reference.
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* ANode) {
        if (auto* bill = dynamic_cast<model::TBillNode*>(ANode))
            made += bill->AmmountExpression.Peek() != nullptr;
        if (auto* ration = dynamic_cast<model::TRationNode*>(ANode))
            made += ration->AmmountExpression.Peek() != nullptr;
        for (int i = 0; i < ANode->NodeCount(); ++i)
            walk(ANode->Nodes(i));
    };
    walk(ARoot);
    return made;
}

TEST_F(CompactNodeFieldsTest, QuantityDetailsAreMadeByUseAndStoredAsFreshOnesWhenAbsent) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    auto* bill = dynamic_cast<model::TBillNode*>(made.FirstBill);
    ASSERT_TRUE(bill);
    project.Calculate();
    // Building and calculating a whole project must not count as use: no node has details yet.
    EXPECT_EQ(MadeDetails(project.StructRoot()), 0);

    // Absent details store the bytes of fresh ones, and reading them makes none.
    const QByteArray absent = SubtreeRecord(*bill);
    EXPECT_EQ(MadeDetails(bill), 0);
    // Asking through the getter is a use and makes the details. They must name this bill as their
    // owner, and since they are still fresh the record must stay equal to the one taken while they
    // were absent.
    ASSERT_TRUE(bill->GetAmmountExpression());
    EXPECT_EQ(bill->GetAmmountExpression()->Node, bill);
    EXPECT_EQ(SubtreeRecord(*bill), absent);
    auto read = model::CreateObjectNode(model::ntBill);
    ASSERT_TRUE(ReadSubtree(*read, absent));
    // The record cannot tell absent details from fresh ones, so reading it back settles on absent
    // and keeps the node small.
    EXPECT_EQ(MadeDetails(read.get()), 0);
    EXPECT_EQ(SubtreeRecord(*read), absent);

    // Details with a line or a value other than a fresh one's are read back and kept.
    for (const auto& fill : std::vector<std::function<void(model::TAmmountExpression&)>>{
             [](model::TAmmountExpression& e) { e.AddItem()->Expression = QStringLiteral("2*3"); },
             [](model::TAmmountExpression& e) { e.Decimals = 2; },
             [](model::TAmmountExpression& e) { e.Total = 6; }}) {
        model::TBillNode filled;
        // Each filler changes a single thing, a line, the decimals or the total, so each one alone
        // must be enough for the details to be stored and read back.
        fill(*filled.AmmountExpression);
        const QByteArray bytes = SubtreeRecord(filled);
        // Shows that the filled details really reach the record. Without this, details dropped on
        // both writing and reading would still give two equal records below.
        EXPECT_NE(bytes, SubtreeRecord(*model::CreateObjectNode(model::ntBill)));
        model::TBillNode back;
        ASSERT_TRUE(ReadSubtree(back, bytes));
        // Peek has to come before the arrow on the next line, since the arrow would make fresh
        // details and hide that none were read.
        ASSERT_TRUE(back.AmmountExpression.Peek());
        EXPECT_EQ(back.AmmountExpression->Node, &back);
        EXPECT_EQ(SubtreeRecord(back), bytes);
    }
}

TEST_F(CompactNodeFieldsTest, QuantityDetailsFollowCopiesUndoAndASavedProject) {
    const QString file = Path(QStringLiteral("明细.yss"));
    {
        TProjectFile project;
        const test_support::TSmallProject made = BuildSmallProject(project);
        auto* bill = dynamic_cast<model::TBillNode*>(made.FirstBill);
        ASSERT_TRUE(bill);
        bill->AmmountExpression->AddItem()->Expression = QStringLiteral("3*4");
        bill->AmmountExpression->Total = 12;

        // A copy takes the details; a copy from a node without them empties those it had.
        model::TBillNode copy;
        copy.Copyfrom(bill, true, false, false);
        ASSERT_TRUE(copy.AmmountExpression.Peek());
        EXPECT_EQ(copy.AmmountExpression->GetItemCount(), 1);
        EXPECT_EQ(copy.AmmountExpression->Total, 12);
        // The owner must be the copy itself; a pointer carried over from the source would lead
        // back to the original bill.
        EXPECT_EQ(copy.AmmountExpression->Node, &copy);
        model::TBillNode plain;
        model::TBillNode untouched;
        untouched.Copyfrom(&plain, true, false, false);
        // Copying nothing onto nothing must not create details, whereas the copy that already had
        // some is emptied: its one line goes and its total falls from 12 to 0.
        EXPECT_FALSE(untouched.AmmountExpression.Peek());
        copy.Copyfrom(&plain, true, false, false);
        EXPECT_EQ(copy.AmmountExpression->GetItemCount(), 0);
        EXPECT_EQ(copy.AmmountExpression->Total, 0);

        // Deleting the bill and undoing the delete brings its details back.
        auto* page = dynamic_cast<model::TSheetNode*>(bill->SheetNode());
        ASSERT_TRUE(page);
        page->ClearUndo();
        TObjectNode* parent = bill->ParentNode();
        // The position is noted before the delete, and after the undo the bill is looked up there
        // again instead of through the old pointer.
        const int index = bill->IndexInParent();
        ASSERT_TRUE(parent->DeleteNode(index));
        page->Undo();
        auto* back = dynamic_cast<model::TBillNode*>(parent->Nodes(index));
        ASSERT_TRUE(back);
        ASSERT_EQ(back->AmmountExpression->GetItemCount(), 1);
        EXPECT_EQ(back->AmmountExpression->GetItems(0)->Expression, QStringLiteral("3*4"));
        project.Calculate();
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    opened.StructRoot()->LoadAllSheetsByLazy();
    auto* bill = dynamic_cast<model::TBillNode*>(FirstPage(opened)->Nodes(0));
    ASSERT_TRUE(bill);
    // Peek first, as above: the details must have come from the file, not from the arrow in the
    // next checks.
    ASSERT_TRUE(bill->AmmountExpression.Peek());
    EXPECT_EQ(bill->AmmountExpression->GetItems(0)->Expression, QStringLiteral("3*4"));
    EXPECT_EQ(bill->AmmountExpression->Total, 12);
    // Only the bill that was filled comes back with details; all other bills and norm items in the
    // reopened project stay without.
    EXPECT_EQ(MadeDetails(opened.StructRoot()), 1);
}

// ---- shared fee value lists ------------------------------------------------------------------

QStringList FeeValueLines(const TObjectNode* ANode) {
    // Copies the lines out as text, so a result taken earlier stays as it was when the node is
    // calculated again.
    const model::TtheStringList& values = ANode->View->DynamicValues;
    QStringList lines;
    for (int i = 0; i < values.Count(); ++i)
        lines << values.StringAt(i);
    return lines;
}

bool ShareOneStore(const TObjectNode* A, const TObjectNode* B) {
    return A->View->DynamicValues.Count() > 0 &&
           &A->View->DynamicValues.StringAt(0) == &B->View->DynamicValues.StringAt(0);
}

TEST_F(CompactNodeFieldsTest, EqualFeeValueListsShareOneStoreAndPartOnEveryChange) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TFee* fee = project.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_TRUE(fee);
    // The existing items are removed so that the value lines come from the two items added below.
    // The second names the first by its code, so a changed quantity runs through to both.
    while (fee->GetItemCount() > 0)
        fee->DeleteItem(0);
    for (const auto& [code, expression] :
         {std::pair{"A金额", "[工程量]*2"}, std::pair{"合价", "[A金额]+0.5"}}) {
        TFeeItem* item = fee->InsertItem(-1);
        item->SetCode(QString::fromUtf8(code));
        item->SetExpression(QString::fromUtf8(expression));
        item->SetPoint(2);
    }
    TObjectNode* ration = made.FirstRation;
    // Fetched before the two equal lines are added, so this is a line with other data, used to
    // show that unequal lists do not share.
    TObjectNode* a = ration->Nodes(ration->NodeCount() - 1);
    ration->AddNode(Material(QStringLiteral("C1"), 2));
    ration->AddNode(Material(QStringLiteral("C1"), 2));
    TObjectNode* first = ration->Nodes(ration->NodeCount() - 2);
    TObjectNode* second = ration->Nodes(ration->NodeCount() - 1);
    project.Calculate();
    const QStringList lines = FeeValueLines(first);
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_EQ(FeeValueLines(second), lines);
    EXPECT_TRUE(ShareOneStore(first, second));
    EXPECT_FALSE(ShareOneStore(a, first));

    // A changed quantity gives the line lines of its own; the other keeps its values, and
    // a change made to one list directly leaves the other alone.
    second->View->Amount = 3;
    // The amount is written straight into the view, so the line is marked as changed before the
    // calculation that has to pick it up.
    second->MarkChanged(second);
    project.Calculate();
    EXPECT_EQ(FeeValueLines(first), lines);
    EXPECT_NE(FeeValueLines(second), lines);
    EXPECT_FALSE(ShareOneStore(first, second));
    // Back at 2 the line must reach the same text as its twin again. Only the values are compared
    // here, not whether the store is shared.
    second->View->Amount = 2;
    second->MarkChanged(second);
    project.Calculate();
    EXPECT_EQ(FeeValueLines(second), lines);
    // Overwrites the first line in place, without any calculation. If the list did not part from a
    // shared store first, the text X=1 would show up in the other line as well.
    second->View->DynamicValues.Put(0, QStringLiteral("X=1"));
    EXPECT_EQ(FeeValueLines(first), lines);
    EXPECT_EQ(second->View->DynamicValues.Values(QStringLiteral("X")), QStringLiteral("1"));

    // The stored project holds every line's own values: reopened and calculated again, the
    // lines are those calculated before.
    project.Calculate();
    const QString file = Path(QStringLiteral("费用.yss"));
    ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    opened.StructRoot()->LoadAllSheetsByLazy();
    TObjectNode* openedRation = FirstPage(opened)->Nodes(0)->Nodes(0);
    // Equal counts are asserted before the loops, which use one index on both norm items.
    ASSERT_EQ(openedRation->NodeCount(), ration->NodeCount());
    // Checked before calculating, so these values are the ones read from the file; the second loop
    // then shows that calculating gives them again.
    for (int i = 0; i < ration->NodeCount(); ++i)
        EXPECT_EQ(FeeValueLines(openedRation->Nodes(i)), FeeValueLines(ration->Nodes(i))) << i;
    opened.Calculate();
    for (int i = 0; i < ration->NodeCount(); ++i)
        EXPECT_EQ(FeeValueLines(openedRation->Nodes(i)), FeeValueLines(ration->Nodes(i))) << i;
}

}  // namespace
}  // namespace qv::documents
