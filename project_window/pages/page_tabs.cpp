/*
 * Drives the two tab strips of the window: the upper one lists the selected node's entries, the
 * lower one the sheets of a sheet entry. Build fills the upper strip and opens a tab, Switch shows
 * the matching notebook page, and FillSheetTabs and LoadSheet bring a sheet's rows into the grid.
 * The window's updating flag separates changes made by code from the user's clicks, so nearly
 * every step raises it or depends on it being down. The focused row is remembered per sheet and
 * found again when the sheet returns.
 */
#include "project_window/pages/page_tabs.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/budget_error.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/dock_layout.h"
#include "project_window/fees/fee_page.h"
#include "project_window/info/file_info_page.h"
#include "project_window/pages/library_box.h"
#include "project_window/project_childwin.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/reports/report_panel.h"
#include "project_window/window_rules.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

// The pointer must be stored as void* exactly as SetTabSheet does it; a tab without data gives
// null. The strip does not own the sheet.
TSheetNode* SheetOfTab(const QTabBar* tabs, int tab) {
    return static_cast<TSheetNode*>(tabs->tabData(tab).value<void*>());
}

void SetTabSheet(QTabBar* tabs, int tab, TSheetNode* sheet) {
    tabs->setTabData(tab, QVariant::fromValue(static_cast<void*>(sheet)));
}

// Reads the first element of the pair Build stores; the second is the group index.
int PageTabTag(const QTabBar* tabs, int tab) { return tabs->tabData(tab).toList().value(0).toInt(); }

namespace {
// The focused row of each page of each file, for the run: the stored page keeps no view
// record, so a file opened again in the same run shows the row of last time.
QHash<QString, QHash<int, int>>& rememberedRows() {
    // File key, then sheet ID, then row ID. IDs are kept rather than pointers because the nodes go
    // away with their file.
    static QHash<QString, QHash<int, int>> rows;
    return rows;
}
QString fileKey(const QString& path) {
    // The canonical path lets different spellings of one path share an entry; it is empty for a
    // file that does not exist, and then the path serves as given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
}  // namespace

void TPageTabs::Connect() {
    QObject::connect(W.sptbxtbstBudgetPage, &QTabBar::currentChanged, &W, [this](int tab) {
        if (!W.updating && W.SelectedStructNode())
            W.SwitchPageByTab(W.SelectedStructNode(), tab);
    });
    QObject::connect(W.tsSheetPage, &QTabBar::currentChanged, &W, [this](int tab) {
        if (W.updating || tab < 0)
            return;
        TSheetNode* sheet = SheetOfTab(W.tsSheetPage, tab);
        if (!sheet)
            return;
        // Must come before the load, while the source still holds the sheet being left.
        RememberRow();
        W.LoadSheetNodeToTreeList(sheet);
        W.FillDivisionIndex();
        // Stores the chosen sheet tab in the entry, from which FillSheetTabs reopens it.
        if (TStructNode* n = W.SelectedStructNode())
            if (model::TBudgetTabSetItem* item = n->TabSets.GetCurrentItem(); item && item->Kind == 4)
                item->SubIndex = tab;
        // Selecting the library entry fires the box's signal, which would otherwise pass for a
        // user's choice.
        const model::TFlagGuard guard(W.updating, true);
        W.FLibraryBox->SelectEntry();
    });
}

void TPageTabs::Build(TStructNode* n) {
    QTabBar* strip = W.sptbxtbstBudgetPage;
    // A node stored before it had a tab group gets the one its tab bits describe.
    if (n->TabSets.GetItemCount() == 0)
        n->TabSets.BuildFromVisiblePage(n->VisiblePage, n->CurrentSheetIndex, n->FeeListIndex,
                                        n->HasIndexTable());
    const bool saved = W.updating;
    W.updating = true;
    const int active = strip->currentIndex();
    // Read before the strip is emptied, since the group index is lost with the tab; 0 when no tab
    // was active.
    const int remembered = active >= 0 ? strip->tabData(active).toList().value(1).toInt() : 0;
    const std::vector<TPageTab> tabs = PageTabsOf(n->TabSets);
    bool same = strip->count() == int(tabs.size());
    for (int i = 0; same && i < int(tabs.size()); ++i)
        same = strip->tabText(i) == tabs[i].Caption;
    if (!same) {
        while (strip->count() > 0)
            strip->removeTab(0);
        for (const TPageTab& t : tabs) {
            const int at = strip->addTab(t.Caption);
            strip->setTabData(at, QVariantList{t.Tag, t.GroupIndex});
        }
    } else {
        // Equal captions do not mean equal tags: the strip may still carry those of the node shown
        // before.
        for (int i = 0; i < int(tabs.size()); ++i)
            strip->setTabData(i, QVariantList{tabs[i].Tag, tabs[i].GroupIndex});
    }
    // Stays -1 when the stored entry index is out of range, and then nothing is opened.
    int tab = -1;
    if (n->TabSets.ItemIndex >= 0 && n->TabSets.ItemIndex < n->TabSets.GetItemCount()) {
        // With unchanged captions the active tab is kept: with the third tab active, a node with
        // the same captions opens on its own third tab.
        if (same && active >= 0)
            tab = active;
        else
            tab = ChooseActiveTab(n->TabSets, tabs, remembered);
    }
    W.updating = saved;
    if (tab >= 0)
        Open(n, tab);
}

void TPageTabs::Open(TStructNode* n, int tab) {
    {
        // Silenced so that the signal does not start a switch of its own. The switch is called
        // directly below because the strip sends no signal for a tab that is already current.
        const model::TFlagGuard quiet(W.updating, true);
        W.sptbxtbstBudgetPage->setCurrentIndex(tab);
    }
    // Lowered even when the caller holds the flag, since Switch returns at once while it is up.
    const model::TFlagGuard open(W.updating, false);
    W.SwitchPageByTab(n, tab);
}

void TPageTabs::Switch(TStructNode* n, int tab) {
    if (W.updating || !n || tab < 0 || tab >= W.sptbxtbstBudgetPage->count())
        return;
    const model::TFlagGuard guard(W.updating, true);
    const int tag = PageTabTag(W.sptbxtbstBudgetPage, tab);
    // The tag serves as the entry's index in the node's tab set, which is why it is also stored as
    // ItemIndex below; LastIndex takes the position in the strip.
    model::TBudgetTabSetItem* item = n->TabSets.GetItems(tag);
    if (!item)
        return;
    // A kind without a registered notebook page falls back to index 0.
    W.nbBudgetPage->setCurrentIndex(W.FNotebookPages.value(NotebookPageOfKind(item->Kind), 0));
    n->TabSets.ItemIndex = tag;
    n->TabSets.LastIndex = tab;
    if (item->Kind == 4) {
        // Comes before the division index, because it loads the sheet that becomes active.
        W.FillSheetTabs(n, item);
        W.FillDivisionIndex();
    } else {
        // Another page: the grid lets go of the rows.
        W.FSource.SetSheet(nullptr);
    }
    if (item->Kind == 8)
        W.FillBasicList(n);
    if (item->Kind == 2)
        W.pgFee()->FillDynamicDataPage(W.pgFee()->Data());
    if (item->Kind == 16)
        W.pgCostTable()->FillCostTableList(item);
    if (item->Kind == 1)
        W.pgFileInfo()->ShowNode(n);
    if (item->Kind == 64)
        W.pgIndexTable()->ShowNode(n);
    // Brings the strip into line when the switch was asked for from code; under the guard it
    // starts no further switch.
    W.sptbxtbstBudgetPage->setCurrentIndex(tab);
    W.tbxdckblpnl2->setVisible(item->Kind == 4 && W.DivisionIndexShown);
    // The report dock comes and goes with its page, the other docks keep their widths.
    W.DockLayout->ShowReportDock(item->Kind == 32);
    W.ReportPanel->PageShown(item->Kind == 32);
}

QString TPageTabs::CurrentNotebookPage() const {
    QWidget* w = W.nbBudgetPage->currentWidget();
    return w ? w->objectName() : QString();
}

void TPageTabs::FillSheetTabs(TStructNode* n, model::TBudgetTabSetItem* entry) {
    QTabBar* tabs = W.tsSheetPage;
    const model::TFlagGuard guard(W.updating, true);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    documents::TProjectFile* f = W.ProFile();
    // The node's sheets are read only at this point, so this has to succeed before they are
    // listed.
    if (f && !n->LoadSheetByLazy(f->Version->readfilever, true)) {
        W.WriteErrorLog(QStringLiteral("懒加载Sheet出错-") + n->View->GetName());
        // The page that did not read stays unread (a save writes its stored bytes back as
        // they are); the user hears which one it is instead of seeing an empty page.
        QString failed;
        for (int i = 0; i < n->GetSheetCount() && failed.isEmpty(); ++i)
            if (TSheetNode* sheet = n->GetSheetNodes(i); sheet && !sheet->GetIsReLoad())
                failed = sheet->GetFullTitle();
        app::ShowWarning(QStringLiteral("“%1”的页面“%2”读取失败，无法显示。该页面的原有数据已保留，保存时不会改变。")
                             .arg(n->View->GetName(), failed));
        W.LoadSheetNodeToTreeList(nullptr);
        return;
    }
    for (int i = 0; i < n->GetSheetCount(); ++i) {
        TSheetNode* sheet = n->GetSheetNodes(i);
        // Without the admin account only sheets whose group number equals the entry's tag are
        // listed; with it all sheets of the node are.
        if (!sheet || (!W.HasAdminAccount && sheet->GroupNo != entry->Tag))
            continue;
        SetTabSheet(tabs, tabs->addTab(sheet->GetFullTitle()), sheet);
    }
    if (tabs->count() == 0) {
        // No page of this entry: no other unit's rows stay open for editing.
        W.LoadSheetNodeToTreeList(nullptr);
        return;
    }
    // A stored index that no longer fits falls back to the first tab: index 3 with two tabs gives
    // 0.
    const int tab = entry->SubIndex >= 0 && entry->SubIndex < tabs->count() ? entry->SubIndex : 0;
    tabs->setCurrentIndex(tab);
    // The guard silences the tab change above, so the sheet is loaded explicitly.
    W.LoadSheetNodeToTreeList(SheetOfTab(tabs, tab));
    W.FLibraryBox->SelectEntry();
}

void TPageTabs::RememberRow() {
    if (TSheetNode* sheet = W.FSource.Sheet()) {
        const QModelIndex at = W.lstBudgetNode->currentIndex();
        // Without a node at the current index the earlier memory stays as it was. A project with
        // no file name is remembered only in this object's own map.
        if (TObjectNode* n = TBudgetNodeSource::NodeOf(W.lstBudgetNode->NodeOf(at))) {
            FSheetRows.insert(sheet, n->ID);
            if (!W.FileName.isEmpty())
                rememberedRows()[fileKey(W.FileName)].insert(sheet->ID, n->ID);
        }
    }
}

// Null when the sheet has no remembered row or the row's ID is no longer found in it.
TObjectNode* TPageTabs::SessionRow(TSheetNode* sheet) const {
    auto it = FSheetRows.find(sheet);
    return it != FSheetRows.end() ? sheet->GetObjectByID(it.value()) : nullptr;
}

void TPageTabs::LoadSheet(TSheetNode* sheet) {
    {
        const model::TFlagGuard guard(W.updating, true);
        // Has to precede SetSheet, because RememberRow takes the sheet from the source.
        if (W.FSource.Sheet() && W.FSource.Sheet() != sheet)
            RememberRow();
        W.FSource.SetSheet(sheet);
        if (!sheet)
            return;
        W.restoreExpansion();
        TObjectNode* focus = nullptr;
        // This object's own memory wins over the run-wide one, even if its row has since gone; the
        // first row is then focused.
        if (FSheetRows.contains(sheet))
            focus = SessionRow(sheet);
        else if (const QHash<int, int> rows = rememberedRows().value(fileKey(W.FileName)); rows.contains(sheet->ID))
            focus = sheet->GetObjectByID(rows.value(sheet->ID));
        if (!focus && sheet->NodeCount() > 0)
            focus = sheet->Nodes(0);
        if (focus)
            W.FocusNode(focus);
        W.RefreshSerialNumbers();
    }
    // Runs after the guard has ended, so the flag is back at the caller's value.
    W.showFocusedRowPanels();
}

bool TPageTabs::Locate(TObjectNode* node) {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !node || node->IsAnalysis() || node->BaseFile() != f)
        return false;
    auto* sheet = dynamic_cast<TSheetNode*>(node->SheetNode());
    auto* unit = dynamic_cast<TStructNode*>(node->StructNode());
    if (!sheet || !unit)
        return false;
    // The rest reads the strip of the selected node, so the unit must be selected first; without a
    // tree item for it the search ends here.
    if (W.SelectedStructNode() != unit) {
        if (QTreeWidgetItem* item = W.StructItemOf(unit))
            W.tvStructTree->setCurrentItem(item);
        else
            return false;
    }
    QTabBar* pages = W.sptbxtbstBudgetPage;
    for (int t = 0; t < pages->count(); ++t) {
        model::TBudgetTabSetItem* item = unit->TabSets.GetItems(PageTabTag(pages, t));
        if (item && item->Kind == 4 && item->Tag == sheet->GroupNo) {
            // The right tab may be current while the notebook shows something else, so both are
            // tested. Calling the switch directly covers the case where the tab does not change
            // and no signal comes.
            if (pages->currentIndex() != t || CurrentNotebookPage() != QStringLiteral("BudgetNode")) {
                const model::TFlagGuard open(W.updating, false);
                pages->setCurrentIndex(t);
                W.SwitchPageByTab(unit, t);
            }
            break;
        }
    }
    for (int t = 0; t < W.tsSheetPage->count(); ++t)
        if (SheetOfTab(W.tsSheetPage, t) == sheet) {
            W.tsSheetPage->setCurrentIndex(t);
            break;
        }
    // Confirms that the sheet really opened: its tab may not be listed, or the change may have
    // been ignored while updating was up. Focusing then would aim at a row the grid does not show.
    if (W.ActiveSheetNode() != sheet)
        return false;
    W.FocusNode(node);
    if (W.lstBudgetNode->isVisible())
        W.lstBudgetNode->setFocus();
    return true;
}

}  // namespace qv::project_window
