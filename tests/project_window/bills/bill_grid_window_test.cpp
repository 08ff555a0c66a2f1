// The bill grid's display and tools in the real project window, opened through the program's
// open road over a real project file.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "app/system/system_clipboard.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/content/obj_data.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "project_window/bills/bill_dialogs.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/drop_rules.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QWidgetAction>
#include <QToolButton>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

// The project window's fixture, with the actions and selections these tests use.
class BillGridWindowTest : public test::ProjectWindowTest {
protected:
    static QAction* action(TProjectChildwin* w, const char* name) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
    static void select(TProjectChildwin* w, const std::vector<TObjectNode*>& nodes) {
        // Focusing a row selects it alone: the rows are added to the selection afterwards.
        std::vector<QModelIndex> rows;
        for (TObjectNode* n : nodes) {
            w->FocusNode(n);
            rows.push_back(w->lstBudgetNode->currentIndex());
        }
        for (const QModelIndex& at : rows)
            w->lstBudgetNode->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(BillGridWindowTest, RowsAreNumberedAndTheFooterShowsTheHighestNumber) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("序号.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    TObjectNode* first = sheet->Nodes(0);
    TObjectNode* second = sheet->Nodes(1);
    EXPECT_EQ(first->LineNo, QStringLiteral("1"));
    EXPECT_EQ(second->LineNo, QStringLiteral("2"));
    EXPECT_TRUE(first->Nodes(0)->LineNo.isEmpty());  // norm items are not numbered by default
    EXPECT_EQ(w->Source().Text(TBudgetNodeSource::RowOf(second), 0), QStringLiteral("2"));
    EXPECT_EQ(w->BillTools().HighestSerialNo(), 2);
    app::TBudgetTreeListColumn* serial = w->ColumnById(0);
    ASSERT_TRUE(serial);
    EXPECT_EQ(w->lstBudgetNode->FooterText(serial), QStringLiteral("2"));
    // The options number norm items too; locked numbers stay.
    w->ProFile()->FileCalcOption->ShowRationLineNo = true;
    w->RefreshSerialNumbers();
    EXPECT_EQ(first->Nodes(0)->LineNo, QStringLiteral("2"));
    w->ProFile()->FileCalcOption->LockLineNo = true;
    first->LineNo = QStringLiteral("9");
    w->RefreshSerialNumbers();
    EXPECT_EQ(first->LineNo, QStringLiteral("9"));
    // A bill inserted while the numbers are locked continues after the page's highest.
    std::unique_ptr<TObjectNode> copy = second->Clone();
    copy->LineNo.clear();
    TObjectNode* inserted = copy.get();
    sheet->InsertNodeBefore(second, std::move(copy));
    w->ProcessQueued();
    EXPECT_EQ(inserted->LineNo, QStringLiteral("10"));
    EXPECT_EQ(second->LineNo, QStringLiteral("3"));  // the others keep theirs
    // "刷新序号" numbers every other page from its nodes.
    w->ProFile()->FileCalcOption->LockLineNo = false;
    model::TSheetNode* other = w->SelectedStructNode()->GetSheetNodes(1);
    other->Nodes(0)->LineNo.clear();
    w->BillTools().RenumberAllPages();
    EXPECT_EQ(other->Nodes(0)->LineNo, QStringLiteral("1"));
    EXPECT_EQ(first->LineNo, QStringLiteral("1"));
}

TEST_F(BillGridWindowTest, FoldingCommandsOpenTheRowsOfTheirLevel) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("展开.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    TObjectNode* ration = bill->Nodes(0);
    auto open = [w](TObjectNode* n) { return w->lstBudgetNode->IsNodeExpanded(TBudgetNodeSource::RowOf(n)); };
    w->lstBudgetNode->setFocus();
    action(w, "actBudget_ExpandLevel1")->trigger();
    EXPECT_FALSE(open(bill));
    action(w, "actBudget_ExpandLevel0")->trigger();
    EXPECT_TRUE(open(bill));
    EXPECT_TRUE(open(ration));
    action(w, "actBudget_SpreadQD")->trigger();  // "清单": the bills with their rations folded
    EXPECT_FALSE(open(bill));
    action(w, "actBudget_SpreadDE")->trigger();  // "定额": the rations with their lines folded
    EXPECT_TRUE(open(bill));
    EXPECT_FALSE(open(ration));
    EXPECT_TRUE(bill->Expanded);
    EXPECT_FALSE(ration->Expanded);
}

TEST_F(BillGridWindowTest, LocalCostModeShowsOnlyTickedRowsAndRestoresEveryExpression) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("局部.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* kept = sheet->Nodes(0);
    TObjectNode* other = sheet->Nodes(1);
    other->View->SetAmountExpression(QStringLiteral("3+4"));
    const QString keptExpression = kept->View->AmountExpression;
    const QString otherExpression = other->View->AmountExpression;
    // A click into the 局部造价 cell ticks the row and its descendants.
    w->BillTools().ToggleRowLocalCost(kept);
    EXPECT_TRUE(kept->GetLocalCost());
    EXPECT_TRUE(kept->Nodes(0)->GetLocalCost());
    const bool autoCalc = w->ProFile()->HasAutoCalc();
    QAction* mode = action(w, "actBudget_Localcost");
    ASSERT_TRUE(mode->isEnabled());
    mode->trigger();
    EXPECT_TRUE(sheet->GetLocalCost());
    EXPECT_EQ(other->View->AmountExpression, QStringLiteral("0"));
    EXPECT_EQ(kept->View->AmountExpression, keptExpression);
    EXPECT_FALSE(w->Source().IsShown(other));  // outside the local cost: no row
    EXPECT_TRUE(w->Source().IsShown(kept));
    // Deleting is refused in the mode.
    messages.clear();
    w->FocusNode(kept);
    w->actBudget_DelNodeExecute();
    EXPECT_TRUE(messages.contains(QStringLiteral("此数据处于局部造价状态，不允许删除！")));
    action(w, "actBudget_Localcost")->trigger();
    EXPECT_FALSE(sheet->GetLocalCost());
    EXPECT_EQ(other->View->AmountExpression, otherExpression);
    EXPECT_TRUE(w->Source().IsShown(other));
    EXPECT_EQ(w->ProFile()->HasAutoCalc(), autoCalc);  // restored
}

TEST_F(BillGridWindowTest, LabelColoursSurviveSavingAndReopening) {
    const QString path = makeProject(QStringLiteral("标签.yss"));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(1);
    const int id = bill->ID;
    select(w, {bill});
    w->BillTools().SetPaletteColor(0x0000FF);
    EXPECT_EQ(bill->NodeColor, 0x0000FF);
    EXPECT_EQ(w->BillTools().CurrentRowColor, 0x0000FF);
    // The painted row shows it behind every column but the first.
    EXPECT_EQ(w->BillTools().CellPaint(bill, 5, QStringLiteral("x"), false).Background, 0x0000FFu);
    EXPECT_NE(w->BillTools().CellPaint(bill, 0, QStringLiteral("x"), false).Background, 0x0000FFu);
    {
        // And the grid paints it so.
        w->FocusNode(sheet->Nodes(0));
        const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(bill), w->ColumnById(9));
        // The window's docks may leave the cell outside the grid's view: it is scrolled in.
        w->lstBudgetNode->scrollTo(at);
        const QRect r = w->lstBudgetNode->visualRect(at);
        const QImage shot = w->lstBudgetNode->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(r.right() - 2, r.center().y()), QColor(255, 0, 0));
    }
    ASSERT_TRUE(routines->SaveDocument(w)) << messages.join(u'|').toStdString();
    w->SetModified(false);
    w->close();
    QApplication::processEvents();
    TProjectChildwin* again = open(path);
    ASSERT_TRUE(again);
    TObjectNode* reread = again->ActiveSheetNode()->GetObjectByID(id);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->NodeColor, 0x0000FF);
    // "默认" clears it.
    select(again, {reread});
    action(again, "actBudgetColor_Default")->trigger();
    EXPECT_EQ(reread->NodeColor, model::NoNodeColor);
    // "其他颜色..." through the shared colour dialog, answered with green.
    app::TShareData share(*system);
    app::SetShareData(&share);
    app::SetDialogAnswerer([](QDialog* d) {
        static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0, 255, 0));
        return int(QDialog::Accepted);
    });
    action(again, "actBudgetColor_MoreColor")->trigger();
    app::SetDialogAnswerer({});
    app::SetShareData(nullptr);
    EXPECT_EQ(reread->NodeColor, 0x00FF00);
    EXPECT_EQ(again->BillTools().CurrentRowColor, 0x00FF00);
}

// The label colour menu's swatches are made when it first opens, once, between "默认" and
// "其他颜色..."; a swatch's click colours the selected rows and closes the menu.
TEST_F(BillGridWindowTest, TheLabelColourSwatchesAreMadeWhenTheMenuFirstOpens) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("色板.yss")));
    ASSERT_TRUE(w);
    auto* button = w->findChild<QToolButton*>(QStringLiteral("tbxsbmntmColorBar"));
    ASSERT_TRUE(button && button->menu());
    QMenu* colours = button->menu();
    EXPECT_EQ(colours->findChild<QWidget*>(QStringLiteral("ColorPalette")), nullptr);
    ASSERT_EQ(colours->actions().size(), 2);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        emit colours->aboutToShow();
        const QList<QAction*> entries = colours->actions();
        ASSERT_EQ(entries.size(), 3) << "made once";
        EXPECT_EQ(entries[0], action(w, "actBudgetColor_Default"));
        EXPECT_EQ(entries[2], action(w, "actBudgetColor_MoreColor"));
        auto* swatches = qobject_cast<QWidgetAction*>(entries[1]);
        ASSERT_TRUE(swatches);
        EXPECT_EQ(swatches->defaultWidget()->objectName(), QStringLiteral("ColorPalette"));
        EXPECT_EQ(swatches->defaultWidget()->findChildren<QToolButton*>().size(), 12);
    }
    // The third swatch is yellow (0x00FFFF as the stored value).
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(1);
    select(w, {bill});
    QList<QToolButton*> swatches =
        colours->findChild<QWidget*>(QStringLiteral("ColorPalette"))->findChildren<QToolButton*>();
    swatches[2]->click();
    EXPECT_EQ(bill->NodeColor, 0x00FFFF);
    EXPECT_EQ(w->BillTools().CurrentRowColor, 0x00FFFF);
}

TEST_F(BillGridWindowTest, CutInOneWindowPastesInAnotherAndLockedBillsAreRefused) {
    TProjectChildwin* a = open(makeProject(QStringLiteral("剪切甲.yss")));
    ASSERT_TRUE(a);
    model::TSheetNode* from = a->ActiveSheetNode();
    TObjectNode* bill = from->Nodes(0);
    const QString code = bill->View->GetCode();
    const int rows = from->NodeCount();
    // Locked bills: nothing changes.
    a->ProFile()->FileCalcOption->LockBill = true;
    select(a, {bill->Nodes(0), bill});
    messages.clear();
    a->BillTools().RowCut();
    EXPECT_TRUE(messages.contains(QStringLiteral("选择行中含有锁定清单，不允许剪切！")));
    EXPECT_EQ(from->NodeCount(), rows);
    a->ProFile()->FileCalcOption->LockBill = false;
    select(a, {bill->Nodes(0), bill});
    QAction* cut = action(a, "actBudget_RowCut");
    ASSERT_TRUE(cut->isEnabled());
    EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::Key_F9));
    cut->trigger();
    a->ProcessQueued();
    EXPECT_EQ(from->NodeCount(), rows - 1);  // the bill once, its ration with it
    EXPECT_EQ(a->Source().RowCount(0), from->NodeCount());
    TProjectChildwin* b = open(makeProject(QStringLiteral("剪切乙.yss")));
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);
    model::TSheetNode* to = b->ActiveSheetNode();
    const int before = to->NodeCount();
    b->lstBudgetNode->setCurrentIndex({});
    b->actBudget_PasteExecute();
    b->ProcessQueued();
    ASSERT_EQ(to->NodeCount(), before + 1);
    EXPECT_EQ(to->GetLastChild2()->View->GetCode().left(9), code.left(9));
}

TEST_F(BillGridWindowTest, DivisionsGoDownAndUpAndRefusalsChangeNothing) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("分部.yss"), true, [](documents::TProjectFile& f) {
        model::TSheetNode* sheet = f.StructRoot()->GetStructNodes(0)->GetSheetNodes(0);
        for (const char* name : {"土方工程", "砌筑工程"}) {
            std::unique_ptr<TObjectNode> d = model::CreateObjectNode(model::ntPart);
            d->Attrib = model::saPart;
            d->View->Name = QString::fromUtf8(name);
            std::unique_ptr<TObjectNode> blank = model::CreateObjectNode(model::ntObject);
            blank->Attrib = model::saBlank;
            d->AddNode(std::move(blank));
            sheet->AddNode(std::move(d));
        }
    }));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* first = nullptr;
    TObjectNode* second = nullptr;
    for (int i = 0; i < sheet->NodeCount(); ++i)
        if (sheet->Nodes(i)->Attrib == model::saPart)
            (first ? second : first) = sheet->Nodes(i);
    ASSERT_TRUE(first && second);
    w->FocusNode(first);
    messages.clear();
    const int rows = sheet->NodeCount();
    w->BillTools().DivisionDown();
    EXPECT_TRUE(messages.contains(QStringLiteral("当前分部无法降级!")));
    EXPECT_EQ(sheet->NodeCount(), rows);
    EXPECT_EQ(first->ParentNode(), sheet);
    EXPECT_FALSE(action(w, "actBudget_UpGrade")->isEnabled());  // directly under the page
    w->FocusNode(second);
    ASSERT_TRUE(action(w, "actBudget_DownGrade")->isEnabled());
    action(w, "actBudget_DownGrade")->trigger();
    EXPECT_EQ(second->ParentNode(), first);
    EXPECT_TRUE(w->Source().IsShown(second));
    EXPECT_EQ(w->Source().Parent(TBudgetNodeSource::RowOf(second)), TBudgetNodeSource::RowOf(first));
    w->FocusNode(second);
    ASSERT_TRUE(action(w, "actBudget_UpGrade")->isEnabled());
    action(w, "actBudget_UpGrade")->trigger();
    EXPECT_EQ(second->ParentNode(), sheet);
    EXPECT_EQ(sheet->IndexOf(second), sheet->IndexOf(first) + 1);
    // "插入子分部" lands before a trailing blank row.
    w->FocusNode(first);
    action(w, "actBudget_AddSubPart")->trigger();
    w->ProcessQueued();
    ASSERT_GE(first->NodeCount(), 2);
    EXPECT_EQ(first->Nodes(first->NodeCount() - 2)->Attrib, model::saPart);
    EXPECT_EQ(first->GetLastChild2()->Attrib, model::saBlank);
}

TEST_F(BillGridWindowTest, ARowDroppedOnABillBecomesItsLastRation) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("拖放.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* target = sheet->Nodes(0);
    TObjectNode* dragged = sheet->Nodes(1)->Nodes(0);
    ASSERT_EQ(dragged->Attrib, model::saRation);
    TBillDragData data;
    data.Source = TDragSource::GridRow;
    data.Node = dragged;
    ASSERT_TRUE(w->BillTools().AcceptsDrag(data, target));
    // The grid's drop event hands the drop to the tools (a real drag needs a window system).
    w->BillTools().DropOn(data, target);
    w->ProcessQueued();
    EXPECT_EQ(dragged->ParentNode(), target);
    TObjectNode* last = target->GetLastChild2();
    EXPECT_TRUE(last == dragged || (last->Attrib == model::saBlank &&
                                    target->Nodes(target->NodeCount() - 2) == dragged));
    EXPECT_EQ(w->Source().Parent(TBudgetNodeSource::RowOf(dragged)), TBudgetNodeSource::RowOf(target));
    // A row is never dropped onto its own sub-row, and a division is never dragged.
    data.Node = target;
    EXPECT_FALSE(w->BillTools().AcceptsDrag(data, dragged));
}

TEST_F(BillGridWindowTest, BatchAuditUnitAndMaterialToolsChangeTheModel) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("工具.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    TObjectNode* ration = bill->Nodes(0);
    ASSERT_EQ(ration->Attrib, model::saRation);
    // Same-code clearing refuses a selection with a bill and changes nothing.
    ration->View->SetAmountExpression(QStringLiteral("5"));
    select(w, {bill, ration});
    answers = {true};
    messages.clear();
    w->BillTools().ClearSameCodeRationAmounts();
    EXPECT_TRUE(messages.contains(QStringLiteral("选择行中含有非定额节点，不能删除！")));
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("5"));
    // "设置定额为一单位": 100m3 with 5 becomes m3 with 5*100.
    ASSERT_EQ(ration->View->GetUnits(), QStringLiteral("100m3"));
    ration->View->UnitsRate = ration->Data()->UnitsRate = 100;
    select(w, {ration});
    answers = {true};
    w->BillTools().BranchOneUnit();
    EXPECT_EQ(ration->View->GetUnits(), QStringLiteral("m3"));
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("5*100"));
    EXPECT_FALSE(sheet->CanUndo());  // no undo record replays the old unit's values
    // A main material under a norm item of 100m2.
    TObjectNode* other = sheet->Nodes(1)->Nodes(0);
    other->View->Units = QStringLiteral("100m2");
    w->FocusNode(other);
    w->BillTools().InsertMainMaterial(false);
    TObjectNode* zc = other->GetLastChild2();
    ASSERT_EQ(zc->Attrib, model::saZC);
    EXPECT_EQ(zc->View->GetCode(), QStringLiteral("主材"));
    EXPECT_EQ(zc->View->GetUnits(), QStringLiteral("m2"));
    EXPECT_EQ(zc->View->AmountExpression, QStringLiteral("100"));
    EXPECT_TRUE(w->Source().IsShown(zc));
    // "拷贝到送审", then "项目核减": an empty row that keeps the submitted values.
    answers = {true};
    w->BillTools().CopySheetToAudit();
    ASSERT_TRUE(bill->VsView);
    EXPECT_EQ(bill->VsView->GetCode(), bill->View->GetCode());
    const int index = sheet->IndexOf(bill);
    w->FocusNode(bill);
    w->BillTools().AuditDecrease();
    TObjectNode* empty = sheet->Nodes(index);
    ASSERT_NE(empty, bill);
    EXPECT_TRUE(empty->View->GetCode().isEmpty());
    ASSERT_TRUE(empty->VsView);
    EXPECT_EQ(empty->VsView->AuditMark, QStringLiteral("核减"));
    EXPECT_FALSE(empty->VsView->GetCode().isEmpty());
    // Quantity expressions of a kind are evaluated again across the project.
    TObjectNode* second = sheet->Nodes(1)->Nodes(0);
    second->View->AmountExpression = QStringLiteral("2+1");
    second->View->Amount = 0;
    w->BillTools().RecalcAmountExpressions(model::saBill);  // bills only: the ration stays
    EXPECT_EQ(second->View->Amount, 0);
    w->BillTools().RecalcAmountExpressions(model::saRation);
    EXPECT_EQ(second->View->Amount, 3);
    // Generated lines: kept with empty quantities under tender type 4, deleted otherwise
    // (with a parent left with blank rows only).
    TObjectNode* host = sheet->Nodes(1);
    TObjectNode* line = host->Nodes(0);
    line->Unid = 7;
    line->View->SetAmountExpression(QStringLiteral("2"));
    w->ProFile()->FileRule->TenderType = 4;
    answers = {true};
    w->BillTools().RecalcTemplates();
    EXPECT_EQ(host->Nodes(0), line);
    EXPECT_TRUE(line->View->AmountExpression.isEmpty());
    w->ProFile()->FileRule->TenderType = 3;
    const int lineId = line->ID;
    answers = {true};
    w->BillTools().RecalcTemplates();
    // Looked up again, never through the old pointers: the line is gone, and with it its host
    // once only blank rows were left under it.
    EXPECT_EQ(sheet->GetObjectByID(lineId), nullptr);
}

// The user's answer in the single-node picker.
class TPickerAnswer : public IBillGridDialogs {
public:
    explicit TPickerAnswer(QString AAnswer) : Answer(std::move(AAnswer)) {}
    bool Available(TBillDialog d) const override { return d == TBillDialog::PickNodePosition; }
    bool ShowPickSingleObjectNodeDlg(model::TStructNode*, QString& APosition) override {
        ++Asked;
        APosition = Answer;
        return true;
    }
    QString Answer;
    int Asked = 0;
};

TEST_F(BillGridWindowTest, ClearingKeepsProtectedRowsAndTemplatePositionsRefuseSets) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("清空.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    // A tender project with the tender lock off keeps the provisional rows and blank rows.
    w->ProFile()->StructRoot()->IsTender = true;
    w->ProFile()->FileRule->LockTenderProject = false;
    bill->Nodes(0)->SetHasZanguNode(true);
    select(w, {bill});
    answers = {true};
    w->BillTools().ClearBillPrice();
    w->ProcessQueued();
    ASSERT_GE(bill->NodeCount(), 1);
    for (int i = 0; i < bill->NodeCount(); ++i)
        EXPECT_TRUE(bill->Nodes(i)->GetHasZanguNode() || bill->Nodes(i)->Attrib == model::saBlank);
    EXPECT_TRUE(bill->Nodes(0)->GetHasZanguNode());
    // Template positions: no ration with template items, then a set variable.
    auto picker = std::make_unique<TPickerAnswer>(QStringLiteral("(墙)"));
    TPickerAnswer* answer = picker.get();
    SetBillGridDialogs(std::move(picker));
    TObjectNode* ration = sheet->Nodes(1)->Nodes(0);
    select(w, {ration});
    messages.clear();
    w->BillTools().BatchSetTemplatePosition();
    EXPECT_TRUE(messages.contains(QStringLiteral("无模板定额")));
    EXPECT_EQ(answer->Asked, 0);
    auto item = std::make_unique<model::TUnDataItem>();
    item->Selected = true;
    item->PostCode = QStringLiteral("1");
    ration->UnData->AddItem(std::move(item));
    ASSERT_TRUE(action(w, "actBudget_BatchSetUnPos")->isEnabled());
    messages.clear();
    w->BillTools().BatchSetTemplatePosition();
    EXPECT_TRUE(messages.contains(QStringLiteral("不支持集合变量。")));
    EXPECT_EQ(ration->UnData->GetItem(0)->PostCode, QStringLiteral("1"));
    SetBillGridDialogs(std::make_unique<IBillGridDialogs>());
    w->actlst1->UpdateActions();
    EXPECT_FALSE(action(w, "actBudget_BatchSetUnPos")->isEnabled());  // no picker installed
    SetBillGridDialogs(nullptr);
    // The division index: closed by its button, it stays hidden on the next page.
    ASSERT_TRUE(w->tbxdckblpnl2->isVisible());
    w->tbxdckblpnl2->close();
    EXPECT_FALSE(w->DivisionIndexShown);
    w->tsSheetPage->setCurrentIndex(1);
    EXPECT_FALSE(w->tbxdckblpnl2->isVisible());
    action(w, "actBudget_FBReference")->trigger();
    EXPECT_TRUE(w->tbxdckblpnl2->isVisible());
    EXPECT_TRUE(w->DivisionIndexShown);
}

// The user's answer in the new provisional item dialog: a provisional item of a kind.
class TTempAnswer : public IBillGridDialogs {
public:
    explicit TTempAnswer(model::TAttrib AKind) : Kind(AKind) {}
    bool Available(TBillDialog d) const override { return d == TBillDialog::NewTempNode; }
    std::unique_ptr<TObjectNode> NewTempNode(TObjectNode*) override {
        std::unique_ptr<TObjectNode> n =
            model::CreateObjectNode(Kind == model::saRation ? model::ntRation : model::ntPart);
        n->Attrib = Kind;
        n->Origin = model::OtTemp;
        n->View->Code = QStringLiteral("暂估1");
        return n;
    }
    model::TAttrib Kind;
};

TEST_F(BillGridWindowTest, AProvisionalItemGoesBeforeTheBlankRowWhereItsParentTakesIt) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("暂估.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    w->FocusNode(bill);
    w->actBudget_AddSubNodeExecute();  // "插入子行": the bill's blank input row
    TObjectNode* blank = bill->GetLastChild2();
    ASSERT_EQ(blank->Attrib, model::saBlank);
    w->FocusNode(blank);
    SetBillGridDialogs(std::make_unique<IBillGridDialogs>());
    EXPECT_FALSE(action(w, "actBudget_AddTemp")->isEnabled());  // no dialog installed
    SetBillGridDialogs(std::make_unique<TTempAnswer>(model::saRation));
    ASSERT_TRUE(action(w, "actBudget_AddTemp")->isEnabled());
    const int rows = bill->NodeCount();
    action(w, "actBudget_AddTemp")->trigger();
    ASSERT_EQ(bill->NodeCount(), rows + 1);
    EXPECT_EQ(bill->Nodes(rows - 1)->View->GetCode(), QStringLiteral("暂估1"));
    EXPECT_EQ(bill->GetLastChild2(), blank);
    // A division under a bill is refused with the kinds' names.
    SetBillGridDialogs(std::make_unique<TTempAnswer>(model::saPart));
    w->ProFile()->FileCalcOption->PartAllowPart = false;
    w->FocusNode(blank);
    messages.clear();
    w->BillTools().AddTemp();
    SetBillGridDialogs(nullptr);
    EXPECT_EQ(bill->NodeCount(), rows + 1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("不能在清单下增加"))) << messages.last().toStdString();
}

// Pictures of the grid's menus for looking at them (QV_BILL_GRID_SHOTS names a folder).
TEST_F(BillGridWindowTest, MenuPicturesTakenOnRequest) {
    const QString folder = QString::fromLocal8Bit(qgetenv("QV_BILL_GRID_SHOTS"));
    if (folder.isEmpty())
        GTEST_SKIP();
    TProjectChildwin* w = open(makeProject(QStringLiteral("菜单.yss")));
    ASSERT_TRUE(w);
    w->actlst1->UpdateActions();
    for (const char* name : {"mnuBudgetFunctions", "mnuSpreadTo"}) {
        auto* menu = w->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_TRUE(menu) << name;
        menu->adjustSize();
        EXPECT_TRUE(menu->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png")));
    }
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/window.png")));
}

TEST_F(BillGridWindowTest, SelectionTotalsGoToTheStatusBar) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("汇总.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    w->SelectedStructNode()->Calc();
    select(w, {sheet->Nodes(0), sheet->Nodes(1)});
    EXPECT_TRUE(w->lblStatusText->text().startsWith(QStringLiteral("选中项清单共 2 条，总金额 ")))
        << w->lblStatusText->text().toStdString();
    messages.clear();
    action(w, "actBudget_CollectTotal")->trigger();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("选中项清单共 2 条")));
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

// A sample project for looking at the grid (QV_SAMPLE_BILL_GRID names the file): a division
// around the first page's bills, a label colour, a provisional line, a template item and a
// converted norm item.
TEST(BillGridSample, WrittenOnRequest) {
    const QByteArray target = qgetenv("QV_SAMPLE_BILL_GRID");
    if (target.isEmpty())
        GTEST_SKIP();
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    file.FileRule->HasAutoCalc = true;
    file.FileCalcOption->ShowPartLineNo = true;
    TObjectNode* page = p.FirstBill->ParentNode();
    std::unique_ptr<TObjectNode> part = model::CreateObjectNode(model::ntPart);
    part->Attrib = model::saPart;
    part->View->Name = QStringLiteral("土石方工程");
    TObjectNode* division = part.get();
    page->InsertNode(0, std::move(part));
    while (page->NodeCount() > 1) {
        TObjectNode* bill = page->Nodes(1);
        bill->AttachToParent(division, nullptr);
    }
    p.FirstBill->NodeColor = 0x99CCFF;
    p.FirstRation->SetHasZanguNode(true);
    auto item = std::make_unique<model::TUnDataItem>();
    item->Name = QStringLiteral("超高降效");
    item->Selected = false;
    p.FirstRation->UnData->AddItem(std::move(item));
    file.Version->InstallDirName = QString::fromLocal8Bit(qgetenv("QV_SAMPLE_TAG"));
    ASSERT_TRUE(file.SavetofileEx(QString::fromLocal8Bit(target), documents::gcfileVersion, false, 0));
}

}  // namespace
}  // namespace qv::project_window
