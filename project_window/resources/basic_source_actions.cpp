/*
 * Connects the resource summary page and the project window with the shared source dialog, in both
 * directions. The menu action and RunBasicSourceCommit gather item, list and grid and hand them to
 * the tools::editing functions; the BasicSource methods of TProjectChildwin answer what is asked
 * of the window in return. Those that need the page fetch it through MadeBasicListPage on each
 * call, and a null page has a quiet answer such as 0 rows, row -1 or no item.
 */
#include "project_window/resources/basic_source_actions.h"

#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window {

QAction* AddBasicSourceAction(TBasicListPage& APage, TProjectChildwin& AWindow, QMenu* AMenu) {
    QAction* a = AMenu->addAction(QStringLiteral("来源查看并换算"));
    a->setObjectName(QStringLiteral("actBasicList_Source"));
    // UpdateActions runs first so that the isEnabled test goes by the refreshed state. The page is
    // the connection's context, so the connection ends when the page is destroyed; the window is
    // captured by reference and has to live as long.
    QObject::connect(a, &QAction::triggered, &APage, [&APage, &AWindow] {
        APage.UpdateActions();
        model::TBasicItem* item = APage.FocusedItem();
        model::TBasicList* list = APage.Node() ? model::SummaryOf(APage.Node()) : nullptr;
        if (APage.actBasicList_Source->isEnabled() && item && list)
            tools::editing::OpenBasicItemSource(item, &AWindow, list, APage.lstBasicList);
    });
    return a;
}

void RunBasicSourceCommit(TProjectChildwin& W, model::TBasicItem* AItem, int AField, const QString& AText,
                          bool AModal) {
    TBasicListPage* page = W.MadeBasicListPage();
    // Until IndexOf has found AItem in the page's present list, it serves as a pointer to look up
    // and must not be read.
    model::TBasicList* list = page && page->Node() ? model::SummaryOf(page->Node()) : nullptr;
    // The page may show another summary by now, or the line may have gone.
    if (!list || list->IndexOf(AItem) < 0)
        return;
    const bool done = AModal ? tools::editing::ShowBasicItemSource(AItem, &W, list, AField, AText, page->lstBasicList)
                             : tools::editing::ApplyBasicItemSource(AItem, &W, list, AField, AText, page->lstBasicList);
    // Nothing converted: the cell shows the model's text again.
    if (!done)
        page->FillBasicList(page->Node());
}

// ---- what the source dialog asks of the window ---------------------------------------------------

QWidget* TProjectChildwin::BasicSourceWindow() { return this; }

bool TProjectChildwin::BasicSourceReadOnly() const { return IsReadOnly(); }

// Goes by the list's address, so another list with equal contents does not count. Null is refused
// up front; it could otherwise match a node whose summary is null.
bool TProjectChildwin::BasicSourceOwnsList(const model::TBasicList* AList) const {
    documents::TProjectFile* f = ProFile();
    if (!f || !AList)
        return false;
    for (model::TObjectNode* n = f->StructRoot(); n; n = n->GetStructNext2())
        if (model::SummaryOf(n) == AList)
            return true;
    return false;
}

// A page not made yet shows no summary: it has no rows to refill, answer or focus.
int TProjectChildwin::BasicSourceRefill(model::TBasicList* AList) {
    // Refills only when the page shows this very list. The count is taken after the refill, so 0
    // means either that the page shows something else or that no row was left.
    TBasicListPage* page = MadeBasicListPage();
    if (!page || !page->Node() || model::SummaryOf(page->Node()) != AList)
        return 0;
    page->FillBasicList(page->Node());
    return page->RowCount();
}

int TProjectChildwin::BasicSourceFocusedRow() const {
    const TBasicListPage* page = MadeBasicListPage();
    return page ? page->RowOfItem(page->FocusedItem()) : -1;
}

model::TBasicItem* TProjectChildwin::BasicSourceRowItem(int ARow) const {
    const TBasicListPage* page = MadeBasicListPage();
    return page ? page->ItemOfRow(ARow) : nullptr;
}

void TProjectChildwin::BasicSourceFocusRow(int ARow) {
    if (TBasicListPage* page = MadeBasicListPage())
        page->FocusRow(ARow);
}

void TProjectChildwin::BasicSourceLocate(model::TObjectNode* ANode) { LocateBudgetNode(ANode); }

void TProjectChildwin::BasicSourceModified() { SetModified(true); }

void TProjectChildwin::BasicSourceHideOnEscape(QWidget* AWindow) { HideOnEscape(AWindow); }

}  // namespace qv::project_window
