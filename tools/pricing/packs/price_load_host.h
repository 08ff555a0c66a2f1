#pragma once
// What the price loader needs of the project window it loads into: the project, the resource
// rows (all or the selected ones), the focused resource and a refresh after prices changed.
// Declared here and implemented by the project window, so that the tools never include it.

#include <QWidget>

#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TBasicItem;
}

namespace qv::tools::pricing {

class IPriceLoadHost {
public:
    virtual ~IPriceLoadHost() = default;
    // The window whose closing ends the loader's context.
    virtual QWidget* PriceLoadWindow() = 0;
    virtual documents::TProjectFile* PriceLoadFile() = 0;
    // The resource items of the selected rows, or of all top-level rows, in grid order.
    virtual std::vector<model::TBasicItem*> PriceLoadItems(bool ASelectedOnly) = 0;
    virtual int PriceLoadSelectedCount() = 0;
    virtual model::TBasicItem* PriceLoadFocusedItem() = 0;
    // Prices changed: the grid is shown again and the document marked modified.
    virtual void PriceLoadRefresh() = 0;
};

}  // namespace qv::tools::pricing
