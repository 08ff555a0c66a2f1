#pragma once
// The project window's answers to its document's node events: rows arriving, replaced,
// edited and deleted, undo, calculation and the resource summary; the wait window while the
// document loads or saves; the decimals of a bill's quantity. Every handler acts on the GUI
// thread only: during a background calculation events are only recorded, and the window
// refills from the model when it ends. Reactions that open dialogs or move the focus wait
// until the model call has returned.

#include "project_window/calc/calc_progress_view.h"

#include <QList>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

class TWindowDocumentEvents {
public:
    explicit TWindowDocumentEvents(TProjectChildwin& AWindow) : W(AWindow) {}

    // Assigns the document's node, calculation, load and save events to the window.
    void Wire(documents::TProjectFile& AFile);

private:
    // A row arrived in or was replaced into the shown page: its input row, the grid's row
    // and, once the model call is over, the serial numbers. AInherit: it takes the local
    // cost state of its parent as well.
    void rowArrived(model::TObjectNode* ANode, bool AInherit);
    // A division or bill that arrived gets a blank input row as its last child.
    void addTrailingBlank(model::TObjectNode* ANode);
    // A replaced resource line of another unit: its quantity converted by the units' rate,
    // or by the factor the user gives once the model call has returned.
    void convertReplacementUnits(model::TObjectNode* AOld, model::TObjectNode* ANew);
    // Hides the load or save wait window once the document is neither loading nor saving.
    void hideWaitWhenDocumentIdle();
    // A row came, went or was replaced without the model calculating its unit: once the
    // model call has returned the unit is calculated when the file rule's auto-calculation
    // is on, and the screen is marked as needing 计算 otherwise. A calculation that runs
    // before then (the command's own) takes the place of this one.
    void figuresChanged(model::TObjectNode* ANode);
    void calculateChanged();

    TProjectChildwin& W;
    TCalcProgressView FCalcProgress{W};
    bool FWaitShown = false;
    // The ids of the structure nodes whose rows changed since the last calculation.
    QList<int> FUnitsToCalc;
    bool FCalcQueued = false;
};

}  // namespace qv::project_window
