// The document events that the side pages answer: fee data and fee schemes, cost tables and
// conversions. The calculation thread may fire them: they are then queued to the window.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_tab_set.h"
#include "model/core/model_document.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/fees/fee_page.h"
#include "project_window/fees/fee_scheme_dock.h"
#include "project_window/info/file_info_page.h"
#include "project_window/pages/lazy_stack_page.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/project_childwin.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/index_tables/index_table_scripts.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "project_window/extensions/macro_menus.h"
#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"

#include <QAction>
#include <QMetaObject>
#include <QPointer>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"

namespace qv::project_window {

namespace {
void onWindowThread(TProjectChildwin* w, std::function<void()> run) {
    // While a file is read into the document its nodes come and go: the pages refill after.
    if (documents::TProjectFile* f = w->ProFile(); f && f->Loading)
        return;
    if (QThread::currentThread() == w->thread()) {
        run();
        return;
    }
    QPointer<TProjectChildwin> guard(w);
    QMetaObject::invokeMethod(
        w, [guard, run = std::move(run)] {
            if (guard)
                run();
        },
        Qt::QueuedConnection);
}
}  // namespace

void TProjectChildwin::wireSidePages(documents::TProjectFile* f) {
    // A file read into the document frees the nodes the grids and pages show: they let go of
    // them first and refill when the window shows the loaded file.
    f->OnBeforeLoad = [this](void*, bool&) {
        if (QThread::currentThread() != thread())
            return;
        const model::TFlagGuard guard(updating, true);
        Source().SetSheet(nullptr);
        while (tsSheetPage->count() > 0)
            tsSheetPage->removeTab(0);
        if (pgcBudgetBottom) {
            pgcBudgetBottom->LoadExchangeTree(nullptr);
            pgcBudgetBottom->LoadBillNameValues(nullptr);
        }
    };
    f->OnDynamicDataChange = [this](void*, bool autoCalc) {
        onWindowThread(this, [this, autoCalc] {
            if (fees::TFeePage* fee = MadeFeePage())
                fee->ProFileDynamicDataChange(autoCalc);
            else if (autoCalc)
                SetFileStatusMod(0);
            if (pgcBudgetBottom && SelectedStructNode())
                pgcBudgetBottom->BuildFeeCodeMenu();
        });
    };
    f->OnAfterUpdateCostTable = [this](documents::TCostTable* table, documents::TEventActionType action) {
        onWindowThread(this, [this, table, action] {
            // A page not made yet shows no table to refresh.
            if (cost_tables::TCostTablePage* page = MadeCostTablePage())
                page->ProFileAfterUpdateCostTable(table, int(action));
        });
    };
    f->OnAfterExchange = [this](model::TObjectNode* n, int type) {
        if (QThread::currentThread() != thread() || CalcThreadRunning() || (ProFile() && ProFile()->Loading))
            return;
        QTimer::singleShot(0, this, [this, type, id = n ? n->ID : -1] {
            if (pgcBudgetBottom && ActiveSheetNode())
                pgcBudgetBottom->ProFileAfterExchange(ActiveSheetNode()->GetObjectByID(id), type);
        });
    };
    // Typed feature text is one change of its bill: it is written before the document is
    // saved or calculated, whatever still has the focus.
    f->OnBeforeSave = [this](void*, const QString&, bool, bool) {
        if (QThread::currentThread() == thread() && pgcBudgetBottom && ProFile() && !ProFile()->Loading)
            pgcBudgetBottom->CommitFeatureText();
    };
    f->OnBeforeCalc = [this](void*, bool) {
        if (QThread::currentThread() == thread() && pgcBudgetBottom && ProFile() && !ProFile()->Loading)
            pgcBudgetBottom->CommitFeatureText();
    };
    f->OnFeeChanged = [this](documents::TFee*, bool autoCalc) {
        onWindowThread(this, [this, autoCalc] {
            if (autoCalc)
                SetFileStatusMod(0);
            if (pgcBudgetBottom)
                pgcBudgetBottom->FillFeeList(FocusedNode());
        });
    };
}

void TProjectChildwin::buildSidePageActions() {
    // The pages "Fee", "CostTableList", "FileInfo" and "IndexTable" build their actions when
    // they are made.
    FSidePageActionsBuilt = true;
    FSidePageActionsAdmin = HasAdminAccount;
    if (fees::TFeePage* fee = MadeFeePage())
        fee->BuildActions();
    else
        FFeeActionsPlace = actlst1->ReservePlace();
    pnlFeeList->BuildActions();
    if (cost_tables::TCostTablePage* page = MadeCostTablePage())
        page->BuildActions();
    else
        FCostTableActionsPlace = actlst1->ReservePlace();
    if (info::TFileInfoPage* info = MadeFileInfoPage())
        info->BuildActions();
    else
        FFileInfoActionsPlace = actlst1->ReservePlace();
    if (index_tables::TIndexTablePage* page = MadeIndexTablePage())
        page->BuildActions();
    else
        FIndexTableActionsPlace = actlst1->ReservePlace();
    // The index table's script procedures are the window's whether or not its page was made.
    index_tables::RegisterIndexTableScripts(ScriptHost());
    pgcBudgetBottom->BuildActions();
}

void TProjectChildwin::CompleteWindowActions() {
    // The fee page brings the scheme dock's lists and actions with it.
    pgFee();
    pgCostTable();
    pgFileInfo();
    pgIndexTable();
}

void TProjectChildwin::buildInPlace(int APlace, const std::function<void()>& ABuild) {
    const int was = actlst1->OpenPlace(APlace);
    ABuild();
    actlst1->OpenPlace(was);
}

void TProjectChildwin::costTablePageMade(cost_tables::TCostTablePage* APage) {
    if (FSidePageActionsBuilt)
        buildInPlace(FCostTableActionsPlace, [APage] { APage->BuildActions(); });
    if (FExtensions)
        FExtensions->CostTablePageMade(*APage);
    // The window gave its grids the configured font size at open.
    app::ApplyFontSizeTo(APage, true);
}

void TProjectChildwin::indexTablePageMade(index_tables::TIndexTablePage* APage) {
    if (FSidePageActionsBuilt) {
        buildInPlace(FIndexTableActionsPlace, [APage] { APage->BuildActions(); });
        if (QAction* total = actlst1->Action(QStringLiteral("actIndexTable_IndexTotal")))
            total->setVisible(FSidePageActionsAdmin);
    }
    if (FExtensions)
        FExtensions->IndexTablePageMade(*APage);
    app::ApplyFontSizeTo(APage, true);
}

TBasicListPage* TProjectChildwin::BasicListPage() { return static_cast<TBasicListPage*>(FBasicListPage->Page()); }

TBasicListPage* TProjectChildwin::MadeBasicListPage() const {
    return FBasicListPage ? static_cast<TBasicListPage*>(FBasicListPage->MadePage()) : nullptr;
}

void TProjectChildwin::basicListPageMade(TBasicListPage* APage) {
    if (FExtensions)
        FExtensions->BasicListPageMade(*APage);
    if (FPriceSlotReadOnly >= 0)
        APage->PriceSlot->FollowUserAsOf(FPriceSlotReadOnly == 1);
    // The window gave its grids the configured font size at open.
    app::ApplyFontSizeTo(APage, true);
}

model::TBudgetTabSetItem* TProjectChildwin::CurrentPageEntry() const {
    model::TStructNode* n = SelectedStructNode();
    return n ? n->TabSets.GetCurrentItem() : nullptr;
}

model::TBudgetTabSetItem* TProjectChildwin::GetActiveSheetTabItem() const {
    model::TStructNode* n = SelectedStructNode();
    const int tab = sptbxtbstBudgetPage->currentIndex();
    if (!n || tab < 0)
        return nullptr;
    return n->TabSets.GetItems(PageTabTag(sptbxtbstBudgetPage, tab));
}

void TProjectChildwin::ActivateCostTablePage(documents::TCostTable* table) {
    auto* list = table ? table->Owner() : nullptr;
    model::TStructNode* n = list ? list->Owner() : nullptr;
    if (!n)
        return;
    int tab = -1, itemIndex = -1, visible = 0;
    for (int i = 0; i < n->TabSets.GetItemCount(); ++i) {
        model::TBudgetTabSetItem* item = n->TabSets.GetItems(i);
        if (!item || !item->Visible)
            continue;
        if (item->Kind == 16 && item->Tag == table->GroupID) {
            tab = visible;
            itemIndex = i;
            break;
        }
        ++visible;
    }
    if (tab >= 0) {
        if (n != SelectedStructNode()) {
            n->TabSets.ItemIndex = itemIndex;
            n->TabSets.LastIndex = tab;
            SelectStructNode(n);
        }
        // A strip left as it was keeps its active tab: the table's tab is chosen here.
        if (n == SelectedStructNode() && sptbxtbstBudgetPage->currentIndex() != tab) {
            FPageTabs->Open(n, tab);
        } else if (n == SelectedStructNode() && CurrentNotebookPage() != QStringLiteral("CostTableList")) {
            const model::TFlagGuard guard(updating, false);
            SwitchPageByTab(n, tab);
        }
    }
    pgCostTable()->FocusTable(table);
}

}  // namespace qv::project_window
