// The bill grid's commands through the real project window over small fixture projects: when
// "删除行" may run (and where it may not), the unit choice "选择单位" after a bill entered
// (only with "清单换算 清单单位选择。"), and the fee-code menu of a click into "取费号".

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;
using test::ProjectWindowTest;

class GridCommandsWindowTest : public ProjectWindowTest {
protected:
    static QAction* action(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // "删除行" as it stands with ANode focused.
    static bool deleteEnabled(TProjectChildwin* w, TObjectNode* ANode) {
        w->FocusNode(ANode);
        EXPECT_EQ(w->FocusedNode(), ANode);
        return action(w, "actBudget_DelNode")->isEnabled();
    }
    // A division before the page's first bill holding a copy of it.
    static TObjectNode* divisionWithBill(TProjectChildwin* w) {
        model::TSheetNode* sheet = w->ActiveSheetNode();
        auto division = model::CreateObjectNode(model::ntPart);
        division->Attrib = model::saPart;
        TObjectNode* part = division.get();
        sheet->InsertNode(0, std::move(division));
        w->ProcessQueued();
        part->InsertNode(0, sheet->Nodes(1)->Clone());
        w->ProcessQueued();
        return part;
    }
};

TEST_F(GridCommandsWindowTest, DeleteIsRefusedForTheRowsPart4_111Names) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("删除规则.yss")));
    ASSERT_TRUE(w);
    documents::TProjectFile* f = w->ProFile();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    TObjectNode* part = divisionWithBill(w);
    TObjectNode* bill = nullptr;
    for (int i = 0; i < sheet->NodeCount() && !bill; ++i)
        if (sheet->Nodes(i)->Attrib == model::saBill && sheet->Nodes(i)->NodeCount() > 0)
            bill = sheet->Nodes(i);
    ASSERT_TRUE(bill);
    TObjectNode* ration = bill->GetfirstChild2();
    ASSERT_EQ(ration->Attrib, model::saRation);

    // Nothing locked: every row may go.
    EXPECT_TRUE(deleteEnabled(w, bill));
    EXPECT_TRUE(deleteEnabled(w, part));
    EXPECT_TRUE(deleteEnabled(w, ration));

    // 锁清单: not a bill, not a division that holds one; a norm item still may.
    f->FileCalcOption->LockBill = true;
    EXPECT_FALSE(deleteEnabled(w, bill));
    EXPECT_FALSE(deleteEnabled(w, part));
    EXPECT_TRUE(deleteEnabled(w, ration));
    // Ctrl+Delete on the division does nothing: the locked bill in it stays.
    w->FocusNode(part);
    answers = {true, false};
    w->lstBudgetNode->setFocus();
    QTest::keyClick(w->lstBudgetNode, Qt::Key_Delete, Qt::ControlModifier);
    w->ProcessQueued();
    EXPECT_EQ(sheet->IndexOf(part), 0);
    EXPECT_EQ(part->NodeCount() > 0 && part->GetfirstChild2()->Attrib == model::saBill, true);
    // A division without a bill may go under 锁清单.
    auto empty = model::CreateObjectNode(model::ntPart);
    empty->Attrib = model::saPart;
    TObjectNode* bare = empty.get();
    sheet->AddNode(std::move(empty));
    w->ProcessQueued();
    EXPECT_TRUE(deleteEnabled(w, bare));
    f->FileCalcOption->LockBill = false;

    // The tender lock: a tender row that may not be edited (tender GUID, tender-locked unit)
    // may not go; the same row without its tender GUID may.
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit);
    f->FileRule->LockTenderProject = true;
    unit->IsTender = true;
    ration->Origin = model::OtTender;
    ration->TenderGUID = QStringLiteral("{7A1C2B3D-0000-4000-8000-000000000001}");
    ASSERT_FALSE(ration->GetCanEdit());
    EXPECT_FALSE(deleteEnabled(w, ration));
    ration->TenderGUID = QString();
    EXPECT_TRUE(deleteEnabled(w, ration));
    ration->Origin = model::OtFile;
    f->FileRule->LockTenderProject = false;

    // A provisional row of a tender-locked unit may not go; of an open unit it may.
    ration->SetHasZanguNode(true);
    EXPECT_FALSE(deleteEnabled(w, ration));
    unit->IsTender = false;
    EXPECT_TRUE(deleteEnabled(w, ration));
}

TEST_F(GridCommandsWindowTest, TheUnitChoiceOpensOnlyWhenTheOptionAsks) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("单位选择.yss")));
    ASSERT_TRUE(w);
    documents::TProjectFile* f = w->ProFile();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    QStringList asked;
    app::SetDialogAnswerer([&asked](QDialog* d) {
        asked << d->windowTitle();
        return int(QDialog::Accepted);
    });
    // A bill with the units "m2/m3" comes in (as the library dock or the code entry brings it).
    auto enter = [&] {
        std::unique_ptr<TObjectNode> bill = sheet->Nodes(0)->Clone();
        bill->View->Units = QStringLiteral("m2/m3");
        sheet->InsertNode(0, std::move(bill));
        w->ProcessQueued();
    };
    f->FileCalcOption->ExchangeBill = false;
    enter();
    EXPECT_FALSE(asked.contains(QStringLiteral("选择单位"))) << asked.join(u'|').toStdString();
    f->FileCalcOption->ExchangeBill = true;
    enter();
    EXPECT_EQ(asked.count(QStringLiteral("选择单位")), 1) << asked.join(u'|').toStdString();
    app::SetDialogAnswerer({});
}

TEST_F(GridCommandsWindowTest, AClickIntoTheFeeCodeCellPopsUpTheFeeCodeMenu) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("取费号.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    ASSERT_EQ(bill->Attrib, model::saBill);
    // The option "工程量项目内选择取费号弹出设置费率窗口。" off: the code is set at once.
    w->ProFile()->FileRule->ShowFeeCodeDlg = false;
    app::TBudgetTreeListColumn* column = w->ColumnById(14);
    ASSERT_TRUE(column) << "the bill column set has 取费号";
    // The column shown as 列开关 shows it.
    column->SetVisible(true);
    QApplication::processEvents();
    QMenu* menu = w->pgcBudgetBottom->tbxsbmntmFeeCode;
    const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(bill), column);
    ASSERT_TRUE(at.isValid());
    QTreeView* view = w->lstBudgetNode->ViewOf(column);
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    QApplication::processEvents();
    EXPECT_EQ(w->FocusedNode(), bill);
    ASSERT_TRUE(menu->isVisible()) << "the fee-code menu pops up";
    QAction* code = nullptr;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->property("clear").toBool() && !a->data().toString().isEmpty() &&
            a->data().toString() != bill->FeeCode)
            code = a;
    ASSERT_TRUE(code) << "a fee code other than the bill's";
    const QString chosen = code->data().toString();
    answers = {true, true};
    code->trigger();
    menu->close();
    w->ProcessQueued();
    EXPECT_EQ(bill->FeeCode, chosen);
}

}  // namespace
}  // namespace qv::project_window
