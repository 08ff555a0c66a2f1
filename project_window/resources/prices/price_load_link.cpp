/*
 * Lets the price loader work on the resource page: it supplies the window, the project file and
 * the lines to price, and refreshes the page once prices are in. Nothing is kept but the two
 * pointers, so answers follow the page's state at the time of the call, and page and window must
 * outlive the link.
 */
#include "project_window/resources/prices/price_load_link.h"

#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tools/pricing/packs/load_price_by_excel_dlg.h"

namespace qv::project_window {

// The loader drops this host first, so that it keeps no pointer to a destroyed object.
TPriceLoadLink::~TPriceLoadLink() { tools::pricing::ForgetPriceLoadHost(this); }

QWidget* TPriceLoadLink::PriceLoadWindow() { return FWindow; }

documents::TProjectFile* TPriceLoadLink::PriceLoadFile() { return FWindow->ProFile(); }

// Rows without a line are left out, so the result can be shorter than PriceLoadSelectedCount or
// the page's row count.
std::vector<model::TBasicItem*> TPriceLoadLink::PriceLoadItems(bool ASelectedOnly) {
    std::vector<model::TBasicItem*> items;
    if (ASelectedOnly) {
        for (int r : FPage->SelectedRows())
            if (model::TBasicItem* item = FPage->ItemOfRow(r))
                items.push_back(item);
    } else {
        for (int r = 0; r < FPage->RowCount(); ++r)
            if (model::TBasicItem* item = FPage->ItemOfRow(r))
                items.push_back(item);
    }
    return items;
}

int TPriceLoadLink::PriceLoadSelectedCount() { return int(FPage->SelectedRows().size()); }

model::TBasicItem* TPriceLoadLink::PriceLoadFocusedItem() { return FPage->FocusedItem(); }

void TPriceLoadLink::PriceLoadRefresh() {
    FWindow->SetModified(true);
    FPage->RefreshRows();
}

}  // namespace qv::project_window
