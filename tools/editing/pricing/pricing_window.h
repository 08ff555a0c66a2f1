#pragma once
// What the matching tools ask of the project window: its document, the focused row, the
// unit and page it shows, its matching conditions, refocusing a row and marking the document
// modified. The project window implements it; tools never include the window.

#include <QStringList>
#include <vector>

class QWidget;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class IPricingWindow {
public:
    virtual ~IPricingWindow() = default;
    virtual documents::TProjectFile* PricingFile() const = 0;
    virtual model::TObjectNode* PricingFocusedNode() const = 0;
    virtual model::TStructNode* PricingUnit() const = 0;
    virtual model::TSheetNode* PricingPage() const = 0;
    // Four entries "-1"/"0": code, name, features, unit (quick reference pricing).
    virtual QStringList& PricingMatchingConditions() = 0;
    // The grid shows the model again after a tool changed it.
    virtual void PricingRefresh() = 0;
    // Focuses the row at that place of the shown page (child indexes from the page down),
    // when there is one: a tool may have put a copy in the place of the node that was there.
    virtual void PricingFocusPath(const std::vector<int>& APath) = 0;
    virtual void PricingSetModified() = 0;
    virtual QWidget* PricingParent() = 0;
};

// The child indexes from the node's page down to the node; empty without a page.
std::vector<int> RowPath(const model::TObjectNode* ANode);
model::TObjectNode* NodeAtPath(model::TObjectNode* APage, const std::vector<int>& APath);

enum class TGroupPricingTool { BillGroup, RationGroup, UnitBill };

// The group-pricing frame of the three matching tools: every trade's pages read, the
// subject taken (the bill of the focused row; the focused norm item for the norm tool), the
// tool run with the automatic calculation and the two pop-ups held off, the document marked
// modified on true, the grid refreshed and the row at the focused row's place refocused. True when the tool ran
// and answered true.
bool RunGroupPricingFrame(IPricingWindow& AWindow, TGroupPricingTool ATool);

}  // namespace qv::tools::editing
