// "来源查看并换算" from the resource summary page of the real window: the menu action shows
// the shared window modeless, a code, name or 规格型号 typed into the grid renames the
// resource everywhere, a code id typed with Enter goes through the window shown modally, and
// the window lets go of a project window that closes or collects its summaries again.

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/project_window_fixture.h"
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using model::TObjectNode;
using tools::editing::TBasicItemProSourceDlg;

class BasicSourceWindowTest : public test::ProjectWindowTest {
protected:
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        tools::editing::FreeBasicItemProSourceDlg();
        ProjectWindowTest::TearDown();
    }
    // The real window on the summary page of the first unit.
    TProjectChildwin* openOnSummary(const QString& AName) {
        TProjectChildwin* w = open(makeProject(AName, true));
        if (!w)
            return nullptr;
        showBasicList(w);
        page = w->BasicListPage();
        return page && page->Node() ? w : nullptr;
    }
    int rowOfCode(const QString& ACode) const {
        for (int i = 0; i < page->RowCount(); ++i)
            if (page->ItemOfRow(i)->Code == ACode)
                return i;
        return -1;
    }
    // The lines of the unit's pages with the code.
    std::vector<TObjectNode*> linesOf(const QString& ACode) const {
        std::vector<TObjectNode*> out;
        const auto walk = [&](auto&& self, TObjectNode* AParent) -> void {
            for (int i = 0; i < AParent->NodeCount(); ++i) {
                TObjectNode* n = AParent->Nodes(i);
                if (n->NodeType == model::ntBasic && n->View->GetCode() == ACode && !n->IsPricedAwayLine())
                    out.push_back(n);
                self(self, n);
            }
        };
        for (int s = 0; s < page->Node()->GetSheetCount(); ++s)
            walk(walk, page->Node()->GetSheetNodes(s));
        return out;
    }
    TBasicListPage* page = nullptr;
};

TEST_F(BasicSourceWindowTest, MenuActionShowsTheSourcesAndOkConverts) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("来源.yss"));
    ASSERT_TRUE(w);
    const int labour = rowOfCode(QStringLiteral("R00001"));
    ASSERT_GE(labour, 0);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, labour));
    page->UpdateActions();
    ASSERT_TRUE(page->actBasicList_Source->isEnabled());
    EXPECT_TRUE(page->tbxpmnBasicList->actions().contains(page->actBasicList_Source));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->FBasicItem(), page->ItemOfRow(labour));
    EXPECT_EQ(dlg->FBasicList(), model::SummaryOf(page->Node()));
    EXPECT_EQ(dlg->FBasicGrid(), page->lstBasicList);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("来源查看并替换-") + page->ItemOfRow(labour)->GLJGUID);
    // Page, bill and norm item for each of the four uses: the two pages, two bills each.
    EXPECT_EQ(dlg->lstObjectList->topLevelItemCount(), 2);
    EXPECT_EQ(int(dlg->Source().Rows().size()), 2 + 4 + 4);
    EXPECT_EQ(dlg->lstProList->topLevelItemCount(), 1);
    // QV_SHOT_WAIT=<ms> holds the window on screen for a picture.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        dlg->lstObjectList->setCurrentItem(dlg->lstObjectList->topLevelItem(0)->child(0)->child(0));
        dlg->edtCode->setText(QStringLiteral("R00009"));
        dlg->BtnExAll->click();
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    }
    // A new code, all uses marked, OK: every line of the unit takes it.
    dlg->edtCode->setText(QStringLiteral("R00009"));
    dlg->BtnExAll->click();
    dlg->BtnOk->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(linesOf(QStringLiteral("R00001")).size(), 0u);
    EXPECT_EQ(linesOf(QStringLiteral("R00009")).size(), 4u);
    EXPECT_TRUE(w->IsModified());
    EXPECT_GE(rowOfCode(QStringLiteral("R00009")), 0);
    EXPECT_LT(rowOfCode(QStringLiteral("R00001")), 0);
    EXPECT_EQ(dlg->FBasicItem(), nullptr);
    // Escape in the project window hides the view.
    page->actBasicList_Source->trigger();
    ASSERT_TRUE(dlg->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_FALSE(dlg->isVisible());
}

// The window stays open while the user deletes a bill in the grid: its rows of that bill
// and what lies below it name no node any more, so a later OK converts only what is left.
TEST_F(BasicSourceWindowTest, ABillDeletedWhileTheWindowShowsIsForgottenByItsRows) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("来源删除.yss"));
    ASSERT_TRUE(w);
    const int labour = rowOfCode(QStringLiteral("R00001"));
    ASSERT_GE(labour, 0);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, labour));
    page->UpdateActions();
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg && dlg->isVisible());
    TObjectNode* bill = linesOf(QStringLiteral("R00001")).front()->ParentNode()->ParentNode();
    ASSERT_EQ(bill->Attrib, model::saBill);
    std::vector<int> named;  // the rows of the bill and its norm item
    for (int r = 0; r < int(dlg->Source().Rows().size()); ++r) {
        const TObjectNode* n = dlg->Source().Rows()[size_t(r)].Node;
        if (n == bill || (n && n->ParentNode() == bill))
            named.push_back(r);
    }
    ASSERT_EQ(named.size(), 2u);
    bill->DeleteSelf();
    for (int r : named) {
        EXPECT_EQ(dlg->Source().Rows()[size_t(r)].Node, nullptr) << r;
        EXPECT_EQ(dlg->Source().LiveNode(r), nullptr) << r;
    }
    // OK converts the three uses that are left.
    dlg->edtCode->setText(QStringLiteral("R00009"));
    dlg->BtnExAll->click();
    dlg->BtnOk->click();
    EXPECT_EQ(linesOf(QStringLiteral("R00001")).size(), 0u);
    EXPECT_EQ(linesOf(QStringLiteral("R00009")).size(), 3u);
}

TEST_F(BasicSourceWindowTest, DoubleClickOnTheTextColumnsShowsTheSources) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("双击.yss"));
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    app::TBudgetTreeList* grid = page->lstBasicList;
    const int cement = rowOfCode(QStringLiteral("C0111"));
    ASSERT_GE(cement, 0);
    // A double-click on the cell of a column id, as the user gives it.
    const auto doubleClick = [&](int AId) {
        app::TBudgetTreeListColumn* column = columnOfId(grid, AId);
        if (!column || !column->Visible())
            return false;
        const QModelIndex at = grid->IndexOf(grid->Source()->Row(0, cement), column);
        QTreeView* view = grid->ViewOf(column);
        view->scrollTo(at);
        const QPoint centre = view->visualRect(at).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        return true;
    };
    // Consumption (id 9) and the name (id 5): the window of the double-clicked line.
    for (const int id : {9, 5}) {
        tools::editing::FreeBasicItemProSourceDlg();
        ASSERT_TRUE(doubleClick(id)) << id;
        TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
        ASSERT_TRUE(dlg) << id;
        EXPECT_TRUE(dlg->isVisible()) << id;
        EXPECT_EQ(dlg->FBasicItem(), page->ItemOfRow(cement)) << id;
        dlg->hide();
    }
    // The market price (id 14) is edited, not looked up.
    tools::editing::FreeBasicItemProSourceDlg();
    ASSERT_TRUE(doubleClick(14));
    EXPECT_FALSE(tools::editing::ExistingBasicItemProSourceDlg());
}

TEST_F(BasicSourceWindowTest, NothingChangedWarnsAndKeepsTheModel) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("不变.yss"));
    ASSERT_TRUE(w);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(QStringLiteral("C0111"))));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg);
    QStringList shown;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString& caption, const QString& text) {
        shown << caption + u':' + text;
        return true;
    });
    // Only the case of the code differs: no change.
    dlg->edtCode->setText(QStringLiteral("c0111"));
    dlg->BtnExAll->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("换算:工料机没有变化,不能换算")});
    w->SetModified(false);
    dlg->BtnOk->click();
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(linesOf(QStringLiteral("C0111")).size(), 1u);
}

TEST_F(BasicSourceWindowTest, CodeNameAndSpecTypedInTheGridRenameEverywhere) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("改名.yss"));
    ASSERT_TRUE(w);
    const struct {
        int id;
        const char* text;
    } edits[] = {{5, "综合人工"}, {7, "一类"}, {4, "R00002"}};
    for (const auto& e : edits) {
        const int row = rowOfCode(QStringLiteral("R00001"));
        ASSERT_GE(row, 0) << e.id;
        w->SetModified(false);
        ASSERT_TRUE(page->EditCell(row, e.id, QString::fromUtf8(e.text))) << e.id;
        EXPECT_TRUE(w->IsModified()) << e.id;
        // The window was neither shown nor kept anything.
        TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->FBasicItem(), nullptr);
    }
    const std::vector<TObjectNode*> lines = linesOf(QStringLiteral("R00002"));
    ASSERT_EQ(lines.size(), 4u);
    for (TObjectNode* n : lines) {
        EXPECT_EQ(n->View->GetName(), QStringLiteral("综合人工"));
        EXPECT_EQ(n->View->SpecName, QStringLiteral("一类"));
    }
    // The grid focuses the renamed line.
    TBasicItem* focused = page->FocusedItem();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->Code, QStringLiteral("R00002"));
    EXPECT_EQ(focused->Name, QStringLiteral("综合人工"));
    // A tender line keeps its name: the cell does not open.
    focused->Origin = model::OtTender;
    EXPECT_FALSE(page->EditCell(page->RowOfItem(focused), 5, QStringLiteral("别名")));
}

TEST_F(BasicSourceWindowTest, CodeIdWithEnterOpensTheWindowModally) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("代码.yss"));
    ASSERT_TRUE(w);
    const int cement = rowOfCode(QStringLiteral("C0111"));
    ASSERT_GE(cement, 0);
    QString code;
    bool modal = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TBasicItemProSourceDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        code = dlg->edtCode->text();
        modal = dlg->ModalUse;
        dlg->BtnOk->click();
        return d->result();
    });
    w->EnterPressed = true;
    ASSERT_TRUE(page->EditCell(cement, 10, QStringLiteral("C0199")));
    EXPECT_EQ(code, QStringLiteral("C0199"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(linesOf(QStringLiteral("C0199")).size(), 1u);
    EXPECT_TRUE(w->IsModified());
    // Without Enter the code id is stored as before.
    const int again = rowOfCode(QStringLiteral("C0112"));
    ASSERT_GE(again, 0);
    w->EnterPressed = false;
    code.clear();
    ASSERT_TRUE(page->EditCell(again, 10, QStringLiteral("K-2")));
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(page->ItemOfRow(rowOfCode(QStringLiteral("C0112")))->Codeid, QStringLiteral("K-2"));
    // Cancel converts nothing.
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    w->EnterPressed = true;
    ASSERT_TRUE(page->EditCell(rowOfCode(QStringLiteral("C0121")), 10, QStringLiteral("C0198")));
    EXPECT_TRUE(linesOf(QStringLiteral("C0198")).empty());
    EXPECT_EQ(linesOf(QStringLiteral("C0121")).size(), 1u);
}

TEST_F(BasicSourceWindowTest, AClosedWindowOrACollectedSummaryIsLetGo) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("关闭.yss"));
    ASSERT_TRUE(w);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, 0));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg && dlg->FBasicItem());
    // Collecting the summaries again lets go of them.
    ASSERT_TRUE(StartDocumentCalculation(w, true));
    EXPECT_EQ(dlg->FBasicItem(), nullptr);
    EXPECT_EQ(dlg->FBasicList(), nullptr);
    EXPECT_EQ(dlg->FBasicGrid(), nullptr);
    EXPECT_EQ(dlg->FChildwin, nullptr);
    QElapsedTimer clock;
    clock.start();
    while (CalculationRunning() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(CalculationRunning());

    // Shown again, then the project window closes: OK afterwards applies nothing.
    w->SetFileStatusMod(documents::fstEdit);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, 0));
    page->actBasicList_Source->trigger();
    ASSERT_TRUE(dlg->FBasicItem());
    dlg->edtName->setText(QStringLiteral("改名"));
    dlg->BtnExAll->click();
    w->SetModified(false);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host->DocumentWindows().empty());
    EXPECT_EQ(dlg->FChildwin, nullptr);
    EXPECT_EQ(dlg->FBasicItem(), nullptr);
    EXPECT_TRUE(dlg->Source().Rows().empty());
    dlg->BtnOk->click();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(BasicSourceWindowTest, CoefficientTypedInTheTreeScalesTheLine) {
    // The first norm item gets a resource line of its own (library consumption 0.5).
    TProjectChildwin* w = open(makeProject(QStringLiteral("系数.yss"), true, [](documents::TProjectFile& f) {
        TObjectNode* ration = f.StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0)->Nodes(0);
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = model::saCL;
        n->View->Code = n->FData->Code = QStringLiteral("C7777");
        n->View->Name = n->FData->Name = QStringLiteral("砂子");
        n->View->Units = n->FData->Units = QStringLiteral("m3");
        n->FData->Amount = n->View->Amount = 0.5;
        n->View->Price = 80;
        ration->AddfxNode(std::move(n));
    }));
    ASSERT_TRUE(w);
    showBasicList(w);
    page = w->BasicListPage();
    const int sand = rowOfCode(QStringLiteral("C7777"));
    ASSERT_GE(sand, 0);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, sand));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg);
    // Page, bill, norm item: the norm item's row takes a coefficient and ticks itself.
    QTreeWidgetItem* ration = dlg->lstObjectList->topLevelItem(0)->child(0)->child(0);
    ASSERT_TRUE(ration);
    EXPECT_EQ(ration->text(7), QStringLiteral("1"));
    EXPECT_EQ(ration->checkState(8), Qt::Unchecked);
    ration->setText(7, QStringLiteral("1.5"));
    EXPECT_EQ(ration->checkState(8), Qt::Checked);
    // The bill's row takes no coefficient: it holds no use of its own.
    QTreeWidgetItem* bill = ration->parent();
    bill->setText(7, QStringLiteral("9"));
    EXPECT_EQ(bill->text(7), QString());
    // A double-click brings the norm item into view in the bill grid; the view stays open.
    TObjectNode* rationNode = linesOf(QStringLiteral("C7777")).front()->ParentNode();
    emit dlg->lstObjectList->itemDoubleClicked(ration, 2);
    EXPECT_EQ(w->FocusedNode(), rationNode);
    EXPECT_TRUE(dlg->isVisible());
    w->SetModified(false);
    dlg->BtnOk->click();
    const std::vector<TObjectNode*> lines = linesOf(QStringLiteral("C7777"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0]->View->AmountRate, 1.5);
    EXPECT_DOUBLE_EQ(lines[0]->View->Amount, 0.75);
    EXPECT_TRUE(w->IsModified());
    TBasicItem* item = page->ItemOfRow(rowOfCode(QStringLiteral("C7777")));
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->Amount, 0.75 * lines[0]->ParentNode()->View->GetAmount(), 1e-9);
}

TEST_F(BasicSourceWindowTest, ReadOnlyViewTicksNothing) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("只读.yss"));
    ASSERT_TRUE(w);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(QStringLiteral("R00001"))));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg);
    // The document becomes read-only while the view is open.
    w->SetFileStatusMod(documents::fstCheck);
    ASSERT_TRUE(w->IsReadOnly());
    EXPECT_FALSE(dlg->BtnExAll->isEnabled());
    EXPECT_TRUE(dlg->edtCode->isReadOnly());
    QTreeWidgetItem* first = dlg->lstObjectList->topLevelItem(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->flags() & Qt::ItemIsUserCheckable);
    w->SetModified(false);
    dlg->BtnOk->click();
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(linesOf(QStringLiteral("R00001")).size(), 4u);
}


// The open view follows the document's work-flow state both ways: read-only while the
// document is checked, editable again when it is edited.
TEST_F(BasicSourceWindowTest, TheOpenViewFollowsTheWorkFlowStateBothWays) {
    TProjectChildwin* w = openOnSummary(QStringLiteral("状态.yss"));
    ASSERT_TRUE(w);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(QStringLiteral("R00001"))));
    page->actBasicList_Source->trigger();
    TBasicItemProSourceDlg* dlg = tools::editing::ExistingBasicItemProSourceDlg();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->BtnExAll->isEnabled());
    w->SetFileStatusMod(documents::fstCheck);
    EXPECT_FALSE(dlg->BtnExAll->isEnabled());
    EXPECT_TRUE(dlg->edtCode->isReadOnly());
    w->SetFileStatusMod(documents::fstEdit);
    ASSERT_FALSE(w->IsReadOnly());
    EXPECT_TRUE(dlg->BtnExAll->isEnabled());
    EXPECT_FALSE(dlg->edtCode->isReadOnly());
    dlg->hide();
}

}  // namespace
}  // namespace qv::project_window
