// The resource pages of the real window from end to end over a project opened through
// File > Open: a line added to a norm item through the answered replacement dialog, the
// summary filtered by its tree and its text, a market price typed into the grid, "设置浮动率"
// answered, the project saved, closed and opened again with everything as it was left.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_root.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "project_window/resources/lines/script_panel.h"
#include "project_window/resources/float_rate.h"
#include "project_window/resources/float_rate_dlg.h"
#include "tests/project_window/basic_list_fixture.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using test::lineOf;

// What a summary line keeps of the user's work, by code.
struct TKept {
    double NewPrice = 0, FloatRate = 0, Amount = 0;
    int InputType = 0;
    bool operator==(const TKept&) const = default;
};

std::map<QString, TKept> kept(model::TBasicList* AList) {
    std::map<QString, TKept> out;
    for (int i = 0; AList && i < AList->GetItemCount(); ++i) {
        const TBasicItem* b = AList->GetItems(i);
        if (b->Amount != 0)
            out[b->Code] = {b->NewPrice, b->FloatRate, b->Amount, b->InputType};
    }
    return out;
}

QTreeWidgetItem* filterNamed(TBasicListPage* APage, const QString& AName) {
    const QList<QTreeWidgetItem*> found = APage->tvBasicListFilter->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class ResourcePagesRoundTripTest : public test::BasicListWindowTest {
protected:
    QAction* action(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // "材料替换" answered on its summary's materials with the line of a code.
    static std::function<int(QDialog*)> pickCode(const QString& ACode) {
        return [ACode](QDialog* d) {
            auto* dlg = qobject_cast<tools::editing::TBasicReplaceNodeDlg*>(d);
            EXPECT_TRUE(dlg);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->spt1->setCurrentIndex(2);
            const QList<QTreeWidgetItem*> rows = dlg->lstBasic->findItems(ACode, Qt::MatchExactly, 0);
            EXPECT_FALSE(rows.isEmpty()) << ACode.toStdString();
            if (rows.isEmpty())
                return int(QDialog::Rejected);
            dlg->lstBasic->setCurrentItem(rows.first());
            dlg->btnOK->click();
            return d->result();
        };
    }
    // Types a price into the market-price cell of a row with the grid's own editor.
    static void typePrice(TBasicListPage* APage, int ARow, const QString& AText) {
        app::TBudgetTreeList* grid = APage->lstBasicList;
        app::TBudgetTreeListColumn* price = columnOfId(grid, 14);
        ASSERT_TRUE(price);
        const QModelIndex at = grid->IndexOf(grid->Source()->Row(0, ARow), price);
        QTreeView* view = grid->ViewOf(price);
        view->setCurrentIndex(at);
        view->edit(at);
        auto* editor = view->findChild<QLineEdit*>(QStringLiteral("InplaceEditor"));
        ASSERT_TRUE(editor);
        editor->setText(AText);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(ResourcePagesRoundTripTest, LineAddedSummaryFilteredPricedFloatedSavedAndReopenedEqual) {
    const QString path = makeProject(QStringLiteral("往返.yss"), true, [](documents::TProjectFile& f) {
        f.FileRule->SameBasicSamePrice = false;
    });
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    // ---- "新增工料机" on the blank row of the first norm item's lines
    model::TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    w->FocusNode(ration);
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    ASSERT_EQ(list->topLevelItemCount(), 3);  // two lines and the blank row
    list->setCurrentItem(list->topLevelItem(2));
    QAction* add = action(w, "actExChange_NewBasic");
    ASSERT_TRUE(add && add->isEnabled());
    answerDialogs({pickCode(QStringLiteral("C0121"))});
    add->trigger();
    ASSERT_EQ(ration->NodeCount(), 3);
    EXPECT_EQ(ration->Nodes(2)->View->GetCode(), QStringLiteral("C0121"));
    EXPECT_EQ(ration->Nodes(2)->ExchangeMode, model::emtNew);
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("C0121"));
    EXPECT_TRUE(w->IsModified());

    // ---- the summary page: the new consumption is counted
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    model::TBasicList* summary = model::SummaryOf(w->SelectedStructNode());
    TBasicItem* added = lineOf(summary, QStringLiteral("C0121"));
    ASSERT_TRUE(added);
    // 0.25 t under the other page's norm item, and 1 t per unit of the first norm item (1).
    EXPECT_NEAR(added->Amount, 0.25 + 1, 1e-9);

    // Filtered by the tree ("材料") and by the text of the filter edit.
    QTreeWidgetItem* materials = filterNamed(page, QStringLiteral("材料"));
    ASSERT_TRUE(materials);
    page->tvBasicListFilter->setCurrentItem(materials);
    EXPECT_EQ(page->RowCount(), 4);
    EXPECT_EQ(rowOfCode(page, QStringLiteral("R00001")), -1);
    page->edtsplit->setFocus();
    page->edtsplit->setText(QStringLiteral("C0121"));
    QTest::keyClick(page->edtsplit, Qt::Key_Return);
    ASSERT_EQ(page->RowCount(), 1);
    ASSERT_EQ(page->ItemOfRow(0), added);

    // ---- a market price typed into the filtered grid
    typePrice(page, 0, QStringLiteral("350"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return added->NewPrice == 350; }, 2000));
    EXPECT_EQ(added->InputType, model::int_Hand);
    // The norm item's line takes the price.
    EXPECT_DOUBLE_EQ(ration->Nodes(2)->View->Price, 350);

    // ---- "设置浮动率" on every material shown, hand-entered prices left alone
    page->edtsplit->clear();
    QTest::keyClick(page->edtsplit, Qt::Key_Return);
    ASSERT_EQ(page->RowCount(), 4);
    page->lstBasicList->selectAll();
    page->UpdateActions();
    ASSERT_TRUE(page->actBasicList_SetFee->isEnabled());
    bool asked = false;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<TSetBasicItemFloatRateDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return int(QDialog::Rejected);
        asked = true;
        EXPECT_TRUE(dlg->rbSelected->isChecked());
        dlg->edtFloatRate->setText(QStringLiteral("8"));
        dlg->chkHand->setChecked(true);
        return int(QDialog::Accepted);
    }});
    page->actBasicList_SetFee->trigger();
    EXPECT_TRUE(asked);
    for (const char* code : {"C0111", "C0112", "C0122"})
        EXPECT_DOUBLE_EQ(lineOf(summary, QString::fromLatin1(code))->FloatRate, 8) << code;
    EXPECT_DOUBLE_EQ(added->FloatRate, 0);
    EXPECT_DOUBLE_EQ(added->NewPrice, 350);
    EXPECT_DOUBLE_EQ(lineOf(summary, QStringLiteral("R00001"))->FloatRate, 0);  // not shown
    EXPECT_EQ(w->ProFile()->FileRule->FloatRateExclusions, frlHand);

    // ---- saved, closed, opened again
    const QStringList lines = test_support::LineCodes(w->ProFile()->StructRoot());
    const std::map<QString, TKept> before = kept(summary);
    const int filter = w->ProFile()->StructRoot()->ResourceFilterIndex;
    ASSERT_TRUE(routines->SaveDocument(w)) << messages.join(u'|').toStdString();
    EXPECT_FALSE(w->IsModified());
    w->close();
    QApplication::processEvents();
    TProjectChildwin* again = open(path);
    ASSERT_TRUE(again);
    ASSERT_EQ(host->DocumentWindows().size(), 1);
    documents::TProjectFile* f = again->ProFile();
    EXPECT_EQ(test_support::LineCodes(f->StructRoot()), lines);
    EXPECT_EQ(f->FileRule->FloatRateExclusions, frlHand);
    EXPECT_EQ(f->StructRoot()->ResourceFilterIndex, filter);
    model::TObjectNode* reread = f->StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0)->Nodes(0);
    ASSERT_EQ(reread->NodeCount(), 3);
    EXPECT_EQ(reread->Nodes(2)->View->GetCode(), QStringLiteral("C0121"));
    EXPECT_EQ(reread->Nodes(2)->ExchangeMode, model::emtNew);
    EXPECT_DOUBLE_EQ(reread->Nodes(2)->View->Price, 350);
    // The reopened page shows the same summary under the same filter.
    ASSERT_TRUE(showBasicList(again));
    TBasicListPage* shown = again->BasicListPage();
    model::TBasicList* reopened = model::SummaryOf(shown->Node());
    ASSERT_EQ(shown->Node(), f->StructRoot()->GetStructNodes(0));
    EXPECT_EQ(kept(reopened), before);
    EXPECT_EQ(shown->RowCount(), 4);
    const int row = rowOfCode(shown, QStringLiteral("C0121"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown->lstBasicList->Source()->Text(shown->lstBasicList->Source()->Row(0, row), 14),
              QStringLiteral("350"));
    EXPECT_FALSE(again->IsModified());
}

// Every captioned action of a menu and its submenus, by object name (or caption for a
// submenu); a caption given twice at one level is reported.
void collect(const QList<QAction*>& AActions, std::map<QString, QAction*>& AOut, QStringList& ATwice) {
    QStringList captions;
    for (QAction* a : AActions) {
        if (a->isSeparator())
            continue;
        EXPECT_FALSE(a->text().trimmed().isEmpty()) << a->objectName().toStdString();
        if (captions.contains(a->text()))
            ATwice << a->text();
        captions << a->text();
        AOut[a->objectName().isEmpty() ? a->text() : a->objectName()] = a;
        if (a->menu())
            collect(a->menu()->actions(), AOut, ATwice);
    }
}

struct TState {
    const char* Name;
    bool Enabled;
    bool Visible = true;
};

void expectStates(const std::map<QString, QAction*>& AActions, const std::vector<TState>& AStates,
                  const char* AWhere) {
    for (const TState& s : AStates) {
        const auto at = AActions.find(QString::fromLatin1(s.Name));
        ASSERT_NE(at, AActions.end()) << AWhere << " " << s.Name;
        EXPECT_EQ(at->second->isVisible(), s.Visible) << AWhere << " " << s.Name;
        if (s.Visible) {
            EXPECT_EQ(at->second->isEnabled(), s.Enabled) << AWhere << " " << s.Name;
        }
    }
}

TEST_F(ResourcePagesRoundTripTest, MenusOfTheLineListAndTheSummaryPage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("菜单.yss")));
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->HasAdminAccount);

    // The line list on the cement line of the first norm item.
    w->FocusNode(w->ActiveSheetNode()->Nodes(0)->Nodes(0));
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    list->setCurrentItem(list->topLevelItem(1));
    w->actlst1->UpdateActions();
    std::map<QString, QAction*> lineActions;
    QStringList twice;
    collect(list->actions(), lineActions, twice);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u',').toStdString();
    expectStates(lineActions,
                 {{"actExChange_NewBasic", true}, {"actExChange_ReplaceBasic", true},
                  {"actExchange_SendNameToRationNode", true}, {"actExChange_Copy", true},
                  {"actExChange_Paste", false}, {"actExChange_SaveGLJ", true}, {"actExChange_RateBasic", true},
                  {"actExChange_AddfxScript", true}, {"actExchange_editfxScript", false},
                  {"actExChange_ShowScript", false}, {"tbxvsbltytgltmExchangeRightVisible", true},
                  {"actExchange_Del", true}, {"actExChange_Undo", false}, {"actExChange_UndoAll", false}},
                 "lines");
    // The script panel's own actions are not offered on the list it replaces.
    for (const char* name : {"actBudgetScript_XParam", "actBudgetScript_YParam", "actBudgetScript_ZParam",
                             "actBudgetScript_SaveScript"})
        EXPECT_EQ(lineActions.count(QString::fromLatin1(name)), 0u) << name;
    EXPECT_TRUE(w->pgcBudgetBottom->LineActions->pnlScript()->actions().contains(w->actlst1->Action(
        QStringLiteral("actBudgetScript_SaveScript"))));

    // The summary page of the unit with the cement focused, its states as the page left them
    // (the toolbar shows some of them without the menu being opened).
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(page, QStringLiteral("C0111"))));
    std::map<QString, QAction*> summaryActions;
    twice.clear();
    collect(page->tbxpmnBasicList->actions(), summaryActions, twice);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u',').toStdString();
    const std::vector<TState> unitStates = {
        {"actBasicList_SetFee", true}, {"actBasicList_SetZYCLBySelected", true},
        {"actBasicList_SetZYCLByModifyed", true}, {"actBasicList_ZYCLCancelSelected", true},
        {"actBasicList_BatchSetPrice", true}, {"actBasicList_CopyPricetoOtherPro", false},
        {"actBasicList_Findandreplaceprice", true}, {"actBasicList_Response", false, false},
        {"actBasicList_UndoResponse", false, false}, {"actBasicList_Source", true}, {"actBasicList_Afor", true},
        {"actBasicList_Relevance", true}, {"actBasicList_Split", true}, {"actBasicList_ReLoadBasic", false},
        {"actBasicList_ExportExcel", true}, {"actBasicList_Script", true}, {"actBasicList_Debug", false, false},
        {"actBasicList_LoadfromExcel", true}, {"actBasicList_LoadfromProject", true},
        // "设置大材号(整体)" works on the whole project only.
        {"actBasic_SelectdcItem", false},
        // Present, waiting for their dialogs.
        {"actBasicList_SetTaxRate", false, false},
        {"actBasicList_SetMaterialTax", false},
        {"actBasicList_UnMaterialTax", false}, {"actBasicList_TaxRateAndCoefficientAdjustment", false},
        // "查找提示" and "列开关" work.
        {"actBasicList_FindTxt", true}, {"actBasicList_SetColumn", true}};
    expectStates(summaryActions, unitStates, "unit");
    // Opening the menu changes none of them.
    emit page->tbxpmnBasicList->aboutToShow();
    expectStates(summaryActions, unitStates, "unit menu");

    // The whole project's summary is where the summaries are rebuilt.
    w->tvStructTree->setCurrentItem(w->tvStructTree->topLevelItem(0));
    ASSERT_TRUE(showBasicList(w));
    ASSERT_EQ(page->Node(), w->ProFile()->StructRoot());
    expectStates(summaryActions, {{"actBasicList_ReLoadBasic", true}, {"actBasicList_CopyPricetoOtherPro", false},
                                  {"actBasic_SelectdcItem", true}},
                 "whole project");
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

TEST_F(ResourcePagesRoundTripTest, TheRowFocusedWhenAPageShowsHasItsLinesListed) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("首行.yss")));
    ASSERT_TRUE(w);
    // The first bill is focused as the page shows: its resources are listed at once.
    model::TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    ASSERT_EQ(w->FocusedNode(), bill);
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("R00001"));
    ASSERT_EQ(w->pgcBudgetBottom->tvExchangeTree->topLevelItemCount(), 1);
    // Another page: its focused row, not the last one of the page left.
    w->tsSheetPage->setCurrentIndex(1);
    ASSERT_EQ(w->FocusedNode(), w->ActiveSheetNode()->Nodes(0));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("C0121"));
}

}  // namespace
}  // namespace qv::project_window
