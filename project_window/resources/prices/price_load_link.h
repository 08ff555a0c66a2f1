#pragma once
// The resource page as the price loader's host: the project, the page's rows and focused
// resource, and the page shown again after prices were loaded.

#include "tools/pricing/packs/price_load_host.h"

namespace qv::project_window {

class TBasicListPage;
class TProjectChildwin;

class TPriceLoadLink : public tools::pricing::IPriceLoadHost {
public:
    TPriceLoadLink(TBasicListPage* APage, TProjectChildwin* AWindow) : FPage(APage), FWindow(AWindow) {}
    ~TPriceLoadLink() override;

    QWidget* PriceLoadWindow() override;
    documents::TProjectFile* PriceLoadFile() override;
    std::vector<model::TBasicItem*> PriceLoadItems(bool ASelectedOnly) override;
    int PriceLoadSelectedCount() override;
    model::TBasicItem* PriceLoadFocusedItem() override;
    void PriceLoadRefresh() override;

private:
    TBasicListPage* FPage;
    TProjectChildwin* FWindow;
};

}  // namespace qv::project_window
