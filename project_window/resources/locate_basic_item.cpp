/*
 * Brings a summary item into view by finding the structure node that owns it, selecting that node,
 * switching to the matching budget tab and focusing the item's row. The order matters, because the
 * tabs are matched against the owner's TabSets and the row is looked up once the page is showing.
 */
#include "project_window/resources/locate_basic_item.h"

#include "documents/files/project_file.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"

#include <QTabBar>

namespace qv::project_window {

namespace {

// Matches by address and does not read the item. Nodes that are not structure nodes or have no
// summary list are passed over.
model::TStructNode* ownerOf(documents::TProjectFile& f, const model::TBasicItem* item) {
    for (model::TObjectNode* s = f.StructRoot(); s; s = s->GetStructNext2()) {
        auto* n = dynamic_cast<model::TStructNode*>(s);
        model::TBasicList* list = n ? model::SummaryOf(n) : nullptr;
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            if (list->GetItems(i) == item)
                return n;
    }
    return nullptr;
}

}  // namespace

// A false result may come after the selection or the tab has already changed; neither is put back.
bool LocateBasicItem(TProjectChildwin& w, const model::TBasicItem* item) {
    documents::TProjectFile* f = w.ProFile();
    model::TStructNode* n = f && item ? ownerOf(*f, item) : nullptr;
    if (!n)
        return false;
    if (n != w.SelectedStructNode())
        w.SelectStructNode(n);
    // Checked again because the selection may not have taken effect.
    if (n != w.SelectedStructNode())
        return false;
    for (int t = 0; t < w.sptbxtbstBudgetPage->count(); ++t) {
        // The first value of the tab's data is its index in TabSets; a tab without data gives 0.
        const int tag = w.sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
        const model::TBudgetTabSetItem* entry = n->TabSets.GetItems(tag);
        if (entry && entry->Kind == 8) {
            w.sptbxtbstBudgetPage->setCurrentIndex(t);
            break;
        }
    }
    TBasicListPage* page = w.MadeBasicListPage();
    // Also covers the case where no tab matched and another page is still showing.
    if (!page || w.CurrentNotebookPage() != QStringLiteral("BasicList"))
        return false;
    const int row = page->RowOfItem(item);
    if (row < 0)
        return false;
    page->FocusRow(row);
    return true;
}

}  // namespace qv::project_window
