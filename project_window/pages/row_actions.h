#pragma once
// The row commands of the bill grid: add, insert and delete rows and divisions, undo and
// redo the page, copy and paste rows.

#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

// A new row of the grid: a division, or a blank input row.
std::unique_ptr<model::TObjectNode> NewGridRow(bool ADivision);

class TRowActions {
public:
    explicit TRowActions(TProjectChildwin& AWindow) : W(AWindow) {}

    void AddNode();
    void AddPart();
    void InsertPart();
    void InsNode();
    void AddSubNode();
    void DelNode();
    void Undo();
    void Redo();
    void Copy();
    void Paste();
    // Whether a division may be added (ANeedsRow: inserted before the focused row).
    bool DivisionAllowed(bool ANeedsRow) const;

private:
    // The row shown above: the previous sibling's last shown descendant, else the parent.
    model::TObjectNode* rowAbove(model::TObjectNode* ANode) const;
    // Undoes or redoes the page's last step, the rows shown again as the page now is.
    void replay(bool ARedo);
    // The selected node recalculated when the document calculates on its own.
    void recalcUnit();
    // The new input row of the page with this id gets the focus in its code cell.
    void focusInputRow(int AId);

    TProjectChildwin& W;
};

}  // namespace qv::project_window
