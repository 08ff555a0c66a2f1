// Drops onto the resource-line list "人材机明细" of the real window: a resource node dragged
// from a tree replaces the focused line or joins the norm item over the empty row, the
// drag events of the list take only drags of this program, and the refusals.

#include "documents/library/data_index.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "project_window/bills/drop_rules.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/resources/lines/line_drop.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using model::TObjectNode;

class LineDropTest : public SidePagesTest {
protected:
    void open() {
        w = openProject();
        ASSERT_TRUE(w);
        ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
        ASSERT_TRUE(ration && ration->Attrib == model::saRation);
        w->FocusNode(ration);
        w->LoadExchangeTree(ration);
        list = w->pgcBudgetBottom->lstBudgetExChange;
        actions = w->findChild<lines::TResourceLineActions*>(QStringLiteral("ResourceLineActions"));
        ASSERT_TRUE(actions);
    }
    // A resource node of a tree, of kind AKind.
    static std::unique_ptr<TObjectNode> resource(model::TAttrib AKind, const char* ACode, const char* AName) {
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = AKind;
        n->View->Code = n->FData->Code = QString::fromUtf8(ACode);
        n->View->Name = n->FData->Name = QString::fromUtf8(AName);
        return n;
    }
    // The drag of a tree's resource node.
    static std::unique_ptr<TBillDragData> nodeDrag(TObjectNode* n) {
        auto d = std::make_unique<TBillDragData>();
        d->Source = TDragSource::TreeNode;
        d->Node = n;
        return d;
    }
    // A drag carrying AData entering the list over the row AItem, then an event of AType
    // there; whether that one was accepted. The row is focused first, as the drag over it
    // focuses it when the list is on screen.
    bool send(QEvent::Type AType, QTreeWidgetItem* AItem, const QMimeData* AData) {
        list->setCurrentItem(AItem);
        const QPoint at = list->visualItemRect(AItem).center();
        QDragEnterEvent enter(at, Qt::CopyAction, AData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        if (AType == QEvent::Drop) {
            QDropEvent e(at, Qt::CopyAction, AData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &e);
            return e.isAccepted();
        }
        QDragMoveEvent e(at, Qt::CopyAction, AData, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        QCoreApplication::sendEvent(list->viewport(), &e);
        return e.isAccepted();
    }
    TProjectChildwin* w = nullptr;
    TObjectNode* ration = nullptr;
    QTreeWidget* list = nullptr;
    lines::TResourceLineActions* actions = nullptr;
};

TEST_F(LineDropTest, ATenderMaterialReplacesTheLineUnderTheMouse) {
    open();
    TObjectNode* material = ration->Nodes(1);
    ASSERT_EQ(material->Attrib, model::saCL);
    material->View->DePrice = 420;
    std::unique_ptr<TObjectNode> tender = resource(model::saCL, "T001", "投标水泥");
    tender->TenderGUID = QStringLiteral("{T-9}");
    tender->AnswerGuid = QStringLiteral("{A-9}");
    const std::unique_ptr<TBillDragData> drag = nodeDrag(tender.get());
    const int lines = ration->NodeCount();
    QTreeWidgetItem* row = list->topLevelItem(1);
    // Over the labour line (another kind) the drag is refused; over the material taken.
    EXPECT_FALSE(send(QEvent::DragMove, list->topLevelItem(0), drag.get()));
    EXPECT_TRUE(send(QEvent::DragMove, row, drag.get()));
    EXPECT_EQ(list->currentItem(), row);
    ASSERT_TRUE(send(QEvent::Drop, row, drag.get()));
    ASSERT_EQ(ration->NodeCount(), lines + 1);
    EXPECT_EQ(material->ExchangeMode, model::emtByRepalce);
    TObjectNode* added = ration->Nodes(lines);
    EXPECT_EQ(added->View->GetName(), QStringLiteral("投标水泥"));
    EXPECT_EQ(added->ExchangeMode, model::emtRepalce);
    EXPECT_EQ(added->Origin, model::OtTender);
    EXPECT_EQ(added->TenderGUID, QStringLiteral("{T-9}"));
    EXPECT_EQ(added->AnswerGuid, QStringLiteral("{A-9}"));
    EXPECT_DOUBLE_EQ(added->View->DePrice, 420);
    EXPECT_TRUE(w->IsModified());
    // The list was filled again, the row after the line focused.
    EXPECT_EQ(list->topLevelItemCount(), ration->NodeCount() + 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    // A line of tender origin takes no drop.
    const int tenderRow = [&] {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == QStringLiteral("投标水泥"))
                return i;
        return -1;
    }();
    ASSERT_GE(tenderRow, 0);
    EXPECT_FALSE(send(QEvent::DragMove, list->topLevelItem(tenderRow), drag.get()));
}

TEST_F(LineDropTest, OverTheEmptyRowTheNodeJoinsTheNormItem) {
    open();
    std::unique_ptr<TObjectNode> labour = resource(model::saRG, "R009", "机上工日");
    const std::unique_ptr<TBillDragData> drag = nodeDrag(labour.get());
    const int lines = ration->NodeCount();
    QTreeWidgetItem* empty = list->topLevelItem(list->topLevelItemCount() - 1);
    ASSERT_TRUE(send(QEvent::Drop, empty, drag.get()));
    ASSERT_EQ(ration->NodeCount(), lines + 1);
    TObjectNode* added = ration->Nodes(lines);
    EXPECT_EQ(added->ExchangeMode, model::emtNew);
    EXPECT_EQ(added->View->AmountExpression, QStringLiteral("1"));
    EXPECT_TRUE(added->TenderGUID.isEmpty());
    // The new line before the empty row is focused.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), list->topLevelItemCount() - 2);
}

TEST_F(LineDropTest, RefusedDrops) {
    open();
    std::unique_ptr<TObjectNode> copy = resource(model::saCL, "T002", "水泥");
    const int lines = ration->NodeCount();
    QTreeWidgetItem* row = list->topLevelItem(1);
    // Drags of other programs carry no link of ours.
    QMimeData foreign;
    foreign.setText(QStringLiteral("水泥"));
    EXPECT_FALSE(send(QEvent::DragMove, row, &foreign));
    EXPECT_FALSE(send(QEvent::Drop, row, &foreign));
    // The quick unit-price composition window's lists.
    std::unique_ptr<TBillDragData> quick = nodeDrag(copy.get());
    quick->FromQuickPricing = true;
    EXPECT_FALSE(send(QEvent::Drop, row, quick.get()));
    // A row of the bill grid.
    auto gridRow = std::make_unique<TBillDragData>();
    gridRow->Node = ration;
    EXPECT_FALSE(send(QEvent::Drop, row, gridRow.get()));
    EXPECT_EQ(ration->NodeCount(), lines);
    EXPECT_FALSE(w->IsModified());
    // Library entries: a norm item entry of a tree; a list's entry of a resource kind while the
    // tree shows a node, not a bill entry.
    documents::TDataIndexItem entry;
    TBillDragData tree;
    tree.Source = TDragSource::TreeEntry;
    tree.Entry = &entry;
    tree.EntryKind = model::saRation;
    lines::TLineDropFacts facts = actions->DropFacts();
    EXPECT_TRUE(lines::AcceptLineDrop(tree, facts));
    // A read-only window takes nothing; nor does a tree showing a bill.
    lines::TLineDropFacts refused = facts;
    refused.ReadOnly = true;
    EXPECT_FALSE(lines::AcceptLineDrop(tree, refused));
    refused = facts;
    refused.TreeNode = ration->ParentNode();
    EXPECT_FALSE(lines::AcceptLineDrop(tree, refused));
    tree.EntryKind = model::saCL;
    EXPECT_FALSE(lines::AcceptLineDrop(tree, facts));
    TBillDragData listed;
    listed.Source = TDragSource::ListEntry;
    listed.Entry = &entry;
    listed.EntryKind = model::saCL;
    EXPECT_TRUE(lines::AcceptLineDrop(listed, facts));
    listed.EntryKind = model::saBill;
    EXPECT_FALSE(lines::AcceptLineDrop(listed, facts));
    listed.EntryKind = model::saCL;
    facts.TreeNode = nullptr;
    EXPECT_FALSE(lines::AcceptLineDrop(listed, facts));
}

}  // namespace
}  // namespace qv::project_window::test
