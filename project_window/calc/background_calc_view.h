#pragma once
// The project window while the calculation thread owns its document: the cell editor closed,
// the focused row kept, nothing painted and the grid without rows; afterwards the grid, the
// structure tree, the status bar and the row panels filled again from the model.

namespace qv::project_window {

class TProjectChildwin;

class TBackgroundCalcView {
public:
    explicit TBackgroundCalcView(TProjectChildwin& AWindow) : W(AWindow) {}

    void Begin();
    void End();
    // The shown page, the tree and the status bar as the model now is.
    void Refill();

private:
    TProjectChildwin& W;
};

}  // namespace qv::project_window
