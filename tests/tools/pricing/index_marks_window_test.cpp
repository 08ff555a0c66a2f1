// The index marks as the real windows reach them: "设置指标项" on the bill grid and "设置大材号(整体)"
// on the whole project's resource page of the project window, "更新经济指标标识..." from the main
// window as the program wires it; read-only windows refuse all three.

#include "app/frame/action_list.h"
#include "app/frame/adjust_actions.h"
#include "app/frame/main_dlg.h"
#include "app/frame/program.h"
#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_list_rows.h"
#include "app/system/budget_error.h"
#include "app/windows/share_data.h"
#include "app/wiring/program_wiring.h"
#include "documents/files/version.h"
#include "documents/library/library_database.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/ration_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/prices/basic_price_actions.h"
#include "scripting/script_host_hooks.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/pricing/index/select_budget_index_item_dlg.h"
#include "tools/pricing/index/select_dc_item_dlg.h"
#include "tools/pricing/index/write_index_name_dlg.h"
#include "tests/app/close_main_window.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qv::tools::pricing::test {
namespace {

using editing::test::ProjectWindowTest;
using project_window::TProjectChildwin;

// A window refuses changes while its document is checked.
void setChecked(TProjectChildwin* w, bool AChecked) {
    // Sets the status directly, without going through any check. Passing false puts the document
    // in the editing state, whatever its state was before.
    w->Document()->Version().StatusMod = AChecked ? documents::fstCheck : documents::fstEdit;
}

class IndexMarksWindowTest : public ProjectWindowTest {};

TEST_F(IndexMarksWindowTest, TheBillGridSetsThePickedIndexItemOnTheSelectedBills) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    // The dialog offers the project's own list, so these two names are what the test expects to
    // find in it.
    w->ProFile()->BudgetIndexItems = {{QStringLiteral("土方"), 0, 0}, {QStringLiteral("混凝土"), 0, 0}};
    model::TSheetNode* page = w->ActiveSheetNode();
    auto* b0 = dynamic_cast<model::TBillNode*>(page->Nodes(0));
    auto* b1 = dynamic_cast<model::TBillNode*>(page->Nodes(1));
    // The lookup tolerates a missing bill by passing null on, and the assertion below then reports
    // all three together.
    auto* r0 = dynamic_cast<model::TRationNode*>(b0 ? b0->Nodes(0) : nullptr);
    ASSERT_TRUE(b0 && b1 && r0);
    w->FocusNode(b0);
    // Selecting everything gives a mixed selection of at least both bills and the norm item under
    // the first, which the action has to sort out by kind.
    w->lstBudgetNode->selectAll();
    ASSERT_GE(w->SelectedNodes().size(), 3u);
    QAction* a = action(w, "actBasic_SelectBudgetIndexItem");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QStringLiteral("设置指标项"));
    ASSERT_TRUE(a->isEnabled());

    // Cancelled: nothing changes.
    answerDialogs({[](QDialog* d) {
        EXPECT_TRUE(qobject_cast<TSelectBudgetIndexItemDlg*>(d));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择指标项"));
        return int(QDialog::Rejected);
    }});
    a->trigger();
    EXPECT_TRUE(b0->IndexItem.isEmpty());
    EXPECT_FALSE(w->IsModified());

    // The second entry picked: every selected bill takes it, the norm items keep theirs.
    r0->IndexItem = QStringLiteral("定额的");
    answerDialogs({[](QDialog* d) {
        auto* dlg = qobject_cast<TSelectBudgetIndexItemDlg*>(d);
        EXPECT_TRUE(dlg);
        // Without exactly two entries the dialog is cancelled, so the line below never focuses an
        // entry that does not exist. The checks after the trigger then fail instead.
        if (!dlg || dlg->lstItems->topLevelItemCount() != 2)
            return int(QDialog::Rejected);
        dlg->lstItems->setCurrentItem(dlg->lstItems->topLevelItem(1));
        return int(QDialog::Accepted);
    }});
    a->trigger();
    EXPECT_EQ(b0->IndexItem, QStringLiteral("混凝土"));
    EXPECT_EQ(b1->IndexItem, QStringLiteral("混凝土"));
    EXPECT_EQ(r0->IndexItem, QStringLiteral("定额的"));
    EXPECT_TRUE(w->IsModified());

    // A checked document: the action is off and its road changes nothing.
    setChecked(w, true);
    EXPECT_FALSE(action(w, "actBasic_SelectBudgetIndexItem")->isEnabled());
    answerDialogs({[](QDialog*) {
        ADD_FAILURE() << "no dialog in a read-only window";
        return int(QDialog::Accepted);
    }});
    // Calls the handler directly, because a disabled action would not run it. The handler has to
    // refuse by itself: if it opened the dialog, the answerer would report a failure.
    w->actBasic_SelectBudgetIndexItemExecute();
    EXPECT_EQ(b0->IndexItem, QStringLiteral("混凝土"));
    setChecked(w, false);
}

TEST_F(IndexMarksWindowTest, TheWholeProjectsResourcePageSetsTheBulkMaterialCode) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    w->ProFile()->DcItems = {{QStringLiteral("GJ"), QStringLiteral("t"), 0, false},
                             {QStringLiteral("SN"), QStringLiteral("t"), 0, false}};
    // On a unit the action is off.
    ASSERT_TRUE(showTabOfKind(w, 8, QStringLiteral("BasicList")));
    project_window::TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page && page->PriceActions);
    // The enabled state is worked out in UpdateActions, so the test calls it after each change of
    // view or status before looking at the action.
    page->UpdateActions();
    EXPECT_FALSE(page->PriceActions->actBasic_SelectdcItem->isEnabled());

    // The first top-level entry of the tree is the whole project. The tab is shown again after the
    // switch, and the page must then point at the root, not at the unit.
    w->tvStructTree->setCurrentItem(w->tvStructTree->topLevelItem(0));
    ASSERT_TRUE(showTabOfKind(w, 8, QStringLiteral("BasicList")));
    ASSERT_EQ(page->Node(), w->ProFile()->StructRoot());
    // Finds the resource by its code, because its row depends on what the project holds. The loop
    // stops at the first match, and -1 left over means that it is missing.
    int row = -1;
    for (int i = 0; i < page->RowCount() && row < 0; ++i)
        if (page->ItemOfRow(i)->Code == QStringLiteral("C0111"))
            row = i;
    ASSERT_GE(row, 0);
    app::TBudgetTreeList* grid = page->lstBasicList;
    grid->SetFocusedNode(grid->Source()->Row(0, row));
    // The focused row and the selection are separate states of the grid, so both are set. The Rows
    // flag widens the one cell to its whole line.
    grid->selectionModel()->select(grid->IndexOf(grid->Source()->Row(0, row), grid->Column(0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QAction* a = page->PriceActions->actBasic_SelectdcItem;
    page->UpdateActions();
    EXPECT_EQ(a->text(), QStringLiteral("设置大材号(整体)"));
    ASSERT_TRUE(a->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = qobject_cast<TSelectdcItemDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg || dlg->lstItems->topLevelItemCount() != 2)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("选择大材号"));
        dlg->lstItems->setCurrentItem(dlg->lstItems->topLevelItem(1));
        return int(QDialog::Accepted);
    }});
    a->trigger();
    // Looked up again after the action, by the row found before, so the check reads what the page
    // holds now.
    model::TBasicItem* cement = page->ItemOfRow(row);
    EXPECT_EQ(cement->dcCode, QStringLiteral("SN"));
    // The unit's own line of the same resource follows the whole project.
    model::TBasicItem* inUnit = test_support::SummaryLineOf(
        model::SummaryOf(w->ProFile()->StructRoot()->GetStructNodes(0)), QStringLiteral("C0111"));
    ASSERT_TRUE(inUnit);
    EXPECT_EQ(inUnit->dcCode, QStringLiteral("SN"));
    EXPECT_TRUE(w->IsModified());

    setChecked(w, true);
    page->UpdateActions();
    EXPECT_FALSE(a->isEnabled());
    setChecked(w, false);
}

// ---- the main window as the program wires it ----------------------------------------------------

class IndexMarksMainWindowTest : public editing::test::EditingTest {
protected:
    // The window is built last, when the hooks, the error log and the share data are already in
    // place. The log and the share data are registered as plain pointers and stay owned by the
    // fixture.
    void SetUp() override {
        EditingTest::SetUp();
        system->FAutoSaveTime = 600;
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        app::SetBudgetError(log.get());
        InstallProgramHooks();
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        main = std::make_unique<app::TMainDlg>();
        main->resize(1200, 800);
        QDir().mkpath(docPath(QString()));
    }
    void TearDown() override {
        // The order is the reverse of the setup. The window closes while the share data, the hooks
        // and the log still exist, and each global pointer is cleared before the object behind it
        // is freed.
        app::test::CloseMainWindow(main);
        app::SetShareData(nullptr);
        share.reset();
        // The hooks are global to the process, so the copies saved when the fixture was
        // constructed go back, and later tests do not meet the program's wiring.
        app::ProgramHooks() = FProgram;
        app::MainDlgHooks() = FMainDlg;
        app::OpenSaveHooks() = FOpenSave;
        app::ChildwinHooks() = FChildwin;
        app::AdjustmentHooks() = FAdjustment;
        scripting::ScriptHostHooks() = FScriptHost;
        // The two window factories have no saved copy; they are emptied.
        app::ProjectWindowFactory() = {};
        app::LibraryWindowFactory() = {};
        model::TModelDocument::SetDefaultClipboardBackend(FClipboard);
        app::SetBudgetError(nullptr);
        EditingTest::TearDown();
    }
    // Refreshes the actions on each call, so the enabled state belongs to the present moment.
    // Tests call it again after opening a project or changing its status instead of trusting an
    // older result.
    QAction* markAction() {
        main->ActionList().UpdateActions();
        return main->ActionList().Action(QStringLiteral("actfile_IndexTableWriteIndexNameOrDcNae"));
    }
    // A bill library with the 9-character code of the small project's bills, a norm library
    // with its first norm item and a resource library with its cement, in the share data's
    // database.
    void addLibraries() {
        // Lives to the end of the function, so it covers the building and saving of the libraries
        // as well as the loading of their indexes.
        qv::test::TLibraryClasses classes;
        const QString dir = tmp.filePath(QStringLiteral("库"));
        QDir().mkpath(dir);
        qv::test::TLibraryBuilder bills(model::ftBill);
        auto* lb = dynamic_cast<model::TBillNode*>(bills.AddLine(bills.AddPage(bills.Root(), QStringLiteral("土石方")),
                                                                 model::saBill, QStringLiteral("010101001"),
                                                                 QStringLiteral("挖一般土方"), QStringLiteral("m3")));
        ASSERT_TRUE(lb);
        // These marks are what the update should copy into the project. The factor 0.5 is checked
        // on a bill later, together with the name.
        lb->IndexItem = QStringLiteral("土方量");
        lb->BillFactor = 0.5;
        ASSERT_TRUE(bills.Save(dir + QStringLiteral("/b.qdk")));
        qv::test::TLibraryBuilder rations(model::ftRation);
        auto* lr = dynamic_cast<model::TRationNode*>(
            rations.AddLine(rations.AddPage(rations.Root(), QStringLiteral("土方")), model::saRation,
                            QStringLiteral("A1-111"), QStringLiteral("人工挖土方"), QStringLiteral("100m3")));
        ASSERT_TRUE(lr);
        lr->IndexItem = QStringLiteral("挖土");
        ASSERT_TRUE(rations.Save(dir + QStringLiteral("/r.dek")));
        qv::test::TLibraryBuilder basics(model::ftBasic);
        auto* lc = dynamic_cast<model::TBasicNode*>(
            basics.AddLine(basics.AddPage(basics.Root(), QStringLiteral("材料")), model::saCL,
                           QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t")));
        ASSERT_TRUE(lc);
        // The resource library carries a bulk material code in place of the index item that the
        // other two libraries carry.
        lc->dcCode = model::TNodeText(QStringLiteral("SN"));
        lc->dcxs = 1000;
        ASSERT_TRUE(basics.Save(dir + QStringLiteral("/c.clk")));
        documents::TBudgetDataBase& db = *share->BudgetDataBase;
        // The directory is set before the items are added, because they carry bare file names that
        // are found relative to it.
        db.SetDataBaseDir(dir);
        for (const char* file : {"b.qdk", "r.dek", "c.clk"}) {
            auto item = std::make_unique<documents::TDataBaseItem>(&db);
            item->Style = documents::TDataBaseitemType(4);
            item->Name = QString::fromLatin1(file);
            item->SetLocalFileName(QString::fromLatin1(file));
            // The database takes over the item, so the local pointer is empty after the move.
            // Loading the index has to go through the pointer that AddItem returns.
            ASSERT_TRUE(db.AddItem(std::move(item))->LoadDataIndex());
        }
    }

    // These member initialisers run when the fixture is constructed, before SetUp installs the
    // program's hooks, so they hold the earlier state for TearDown.
    app::TProgramHooks FProgram = app::ProgramHooks();
    app::TMainDlgHooks FMainDlg = app::MainDlgHooks();
    app::TOpenSaveHooks FOpenSave = app::OpenSaveHooks();
    app::TChildwinHooks FChildwin = app::ChildwinHooks();
    app::TAdjustmentHooks FAdjustment = app::AdjustmentHooks();
    scripting::TScriptHostHooks FScriptHost = scripting::ScriptHostHooks();
    model::IClipboardBackend* FClipboard = model::TModelDocument::DefaultClipboardBackend();
    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
};

TEST_F(IndexMarksMainWindowTest, TheMainWindowsEntryUpdatesTheActiveProjectFromTheLibraries) {
    // A fatal assertion inside a helper ends only the helper. The wrapper stops the test as well,
    // so it does not go on with half of the libraries.
    ASSERT_NO_FATAL_FAILURE(addLibraries());
    QAction* a = markAction();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QStringLiteral("更新经济指标标识..."));
    EXPECT_FALSE(a->isEnabled()) << "no project open";

    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    for (int u = 0; u < file.StructRoot()->GetStructCount(); ++u)
        file.StructRoot()->GetStructNodes(u)->BidStr.clear();
    const QString path = docPath(QStringLiteral("指标标识.yss"));
    // The project is saved to disk first, because the main window opens it by path as a user
    // would.
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    // Cleared so that the modified flag checked after the run can only come from the marking.
    w->SetModified(false);
    ASSERT_TRUE(markAction()->isEnabled());

    QString result;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<TWriteIndexNameFromBaseDataDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("更新指标项或大材号"));
        // The boxes checked at start.
        for (QCheckBox* on : {dlg->chkBills, dlg->chkBillCode, dlg->chkRations, dlg->chkRationCode,
                              dlg->chkMaterials, dlg->chkMaterialCode})
            EXPECT_TRUE(on->isChecked()) << on->text().toStdString();
        // With names, features, specifications and units unticked, the run below matches by code
        // alone.
        for (QCheckBox* off : {dlg->chkBillsOnlyBlank, dlg->chkBillName, dlg->chkBillFeatures, dlg->chkBillUnit,
                               dlg->chkRationsOnlyBlank, dlg->chkRationName, dlg->chkRationUnit,
                               dlg->chkMaterialsOnlyBlank, dlg->chkMaterialName, dlg->chkMaterialSpec,
                               dlg->chkMaterialUnit})
            EXPECT_FALSE(off->isChecked()) << off->text().toStdString();
        // The click returns when the update is finished, so the status can be read on the next
        // line. It is copied out before the dialog is closed, since the label cannot be relied on
        // after that.
        dlg->btnStart->click();
        result = dlg->lblStatus->text();
        dlg->btnClose->click();
        // The close button has already ended the dialog, so its own result is passed on instead of
        // a chosen one.
        return dlg->result();
    }});
    a = markAction();
    a->trigger();
    // Eight bills by their 9-character code, the one norm item of the library's code, cement.
    EXPECT_EQ(result, QStringLiteral("完成,清单:8 定额:1 工料机:1 "));
    // The first bill of the first unit stands for the eight that were counted. It must have both
    // the index item and the factor of the library bill.
    auto* bill = dynamic_cast<model::TBillNode*>(w->ProFile()->StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0));
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->IndexItem, QStringLiteral("土方量"));
    EXPECT_DOUBLE_EQ(bill->BillFactor, 0.5);
    EXPECT_TRUE(w->IsModified());

    // A checked project is not marked.
    setChecked(w, true);
    // Asks for the action again, because the change of status shows only after a refresh. The
    // project is still open, so the status alone turns it off.
    EXPECT_FALSE(markAction()->isEnabled());
    setChecked(w, false);
}

}  // namespace
}  // namespace qv::tools::pricing::test
