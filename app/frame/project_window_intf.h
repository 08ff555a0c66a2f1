#pragma once
// What the frame's own commands ask of the project window, which sits above the frame: the
// window implements this interface, and a command finds it on the active document window.
// Each service that a frame command needs of the project window is declared here.

class QWidget;

namespace qv::model {
class TStructNode;
}

namespace qv::app {

class TActionList;

class IProjectWindow {
public:
    virtual ~IProjectWindow() = default;
    // The structure node selected in the structure tree; null before a file is shown.
    virtual model::TStructNode* SelectedStructNode() const = 0;
    virtual void SelectStructNode(model::TStructNode* ANode) = 0;
    // Selects the tree node whose structure node has the id; false (and nothing done) when it
    // is selected already or no node has it.
    virtual bool SelectTreeNodeByID(int AId) = 0;
    // The serial numbers of the rows shown, after the rows were renumbered.
    virtual void RefreshSerialNumbers() = 0;
    // Numbers the rows of every page (unless the project locks its line numbers).
    virtual void RenumberRows() = 0;
    // Evaluates the quantity expressions of every bill (kind 7) or norm item (kind 8) again.
    virtual void RecalcAmountExpressions(int AKind) = 0;
    // The window's own action list (its commands and their hotkeys).
    virtual TActionList* WindowActions() const = 0;
    // Brings into that list the commands that join it only with a page made on its first show;
    // the shortcut dialog asks first.
    virtual void CompleteWindowActions() {}
    // The bottom page "智能组价": shown when AShow is set and the project belongs to the cloud.
    virtual void ShowSmartPricingTab(bool AShow) = 0;
};

// The project window among a window and its parents; null for any other window.
IProjectWindow* ProjectWindowOf(QWidget* AWindow);
// The main window's active document window when it is a project window.
IProjectWindow* ActiveProjectWindow();

}  // namespace qv::app
