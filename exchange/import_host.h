#pragma once
// What the import windows need of the project window that opens them: its project, the page
// and structure node it shows, the focused row, and the few services they call back. The
// project window implements it; the import windows never see the window's own classes.

class QWidget;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::exchange {

class IProjectImportHost {
public:
    virtual ~IProjectImportHost() = default;
    virtual documents::TProjectFile* ImportProjectFile() const = 0;
    // The page shown on the bill tab; null on other tabs.
    virtual model::TSheetNode* ImportActivePage() const = 0;
    virtual model::TStructNode* ImportStructNode() const = 0;
    virtual model::TObjectNode* ImportFocusedNode() const = 0;
    virtual void ImportFocusNode(model::TObjectNode* ANode) = 0;
    virtual void ImportSetModified() = 0;
    virtual void ImportRefreshSerialNumbers() = 0;
    // The grid shows the active page's rows again (after its content was rebuilt).
    virtual void ImportReloadPage() = 0;
    // A page that took another's place is shown in its tab (the tabs are built again).
    virtual void ImportShowPage(model::TSheetNode* APage) = 0;
    // The window's flag that holds its grid events back during a batch.
    virtual bool& ImportUpdating() = 0;
    // Escape hides the tool window while the project window has the focus.
    virtual void ImportHideOnEscape(QWidget* AWindow) = 0;
};

}  // namespace qv::exchange
