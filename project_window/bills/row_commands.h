#pragma once
// The row commands of the bill grid without a window: which rows a delete removes and where
// a kept division's content goes, and where pasted nodes land.

#include <QString>

#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

struct TDeleteEntry {
    model::TObjectNode* Node = nullptr;
    model::TObjectNode* Target = nullptr;  // receives the content of a kept division
};
struct TDeletePlan {
    std::vector<TDeleteEntry> Entries;
    bool Keep = false;
    QString Error;  // nothing may be deleted
};

// ASelected: the selected rows in selection order. AAskKeep is asked once, for the first
// division with content. ARowAbove: the row shown above a row (null at the top).
TDeletePlan PlanDelete(const std::vector<model::TObjectNode*>& ASelected,
                       const std::function<bool()>& AAskKeep,
                       const std::function<model::TObjectNode*(model::TObjectNode*)>& ARowAbove);
// Carries the plan out (kept content first, then the deletions); true when something went.
bool ExecuteDelete(const TDeletePlan& APlan);

struct TPasteStep {
    const model::TObjectNode* Source = nullptr;
    model::TObjectNode* Parent = nullptr;
    const model::TObjectNode* Before = nullptr;  // null: appended
};
// Where clones of the clipboard's top nodes go: before the focused row when its parent takes
// the kind, else right after that parent in the grandparent, else skipped; without a focused
// row, appended to the page when it takes them.
std::vector<TPasteStep> PlanPaste(model::TObjectNode* AFocused, model::TObjectNode* APage,
                                  const std::vector<const model::TObjectNode*>& ANodes,
                                  const std::function<bool(int AParent, int AChild)>& ACanAdd);
// Clones the sources into place; the new nodes in order.
std::vector<model::TObjectNode*> ExecutePaste(const std::vector<TPasteStep>& ASteps);

// The top selected rows (no selected ancestor), in their tree order.
std::vector<model::TObjectNode*> TopSelected(const std::vector<model::TObjectNode*>& ASelected);

}  // namespace qv::project_window

namespace qv::project_window {

// A unit exchange rate of the settings: one AFrom is ARate ATo.
struct TUnitRate {
    QString From;
    QString To;
    double Rate = 1;
};
// The factor between a replaced resource line's units and its replacement's: a rate from the
// new units to the old gives it, one from the old to the new its inverse. False when no rate
// fits (or it is 0).
bool ReplacementFactor(const QString& AOldUnits, const QString& ANewUnits,
                       const std::vector<TUnitRate>& ARates, double& AFactor);
// Restates a replacement line for the factor: quantity divided by it, the conversion's
// quantity rate, and (unless the resource list itself replaces) its price times it. A factor
// of 0 or 1 changes nothing.
void ApplyReplacementFactor(model::TObjectNode* ANew, double AFactor, bool AReplacingInList);

}  // namespace qv::project_window
