#pragma once
// What the library browser needs of the window that embeds it (the project window): its
// project, the focused row of its bill and ration grid with the node of that row's parent
// row, the focused line of its resource-detail grid, the selected trade project, its "添加行",
// the read-only test, the modified flag and focusing a node's row.

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::libraries {

class ILibraryBrowserHost {
public:
    virtual documents::TProjectFile* BrowserProject() = 0;
    virtual model::TObjectNode* BrowserFocusedNode() = 0;
    // The node of the focused grid row's parent row; null for a top-level row.
    virtual model::TObjectNode* BrowserParentRowNode() = 0;
    // The resource-detail grid of the focused ration: false when it has no focused row; a
    // focused row without a line gives true and a null line.
    virtual bool BrowserDetailLine(model::TObjectNode*& line) = 0;
    virtual model::TStructNode* BrowserSelectedStructNode() = 0;
    virtual bool BrowserGridEmpty() = 0;
    virtual void BrowserAddRow() = 0;  // "添加行"
    virtual bool BrowserReadOnly() = 0;
    virtual void BrowserSetModified() = 0;
    // Makes the node's grid row focused and, with select, selected (when the grid shows it).
    virtual void BrowserFocusNode(model::TObjectNode* node, bool select) = 0;

protected:
    ~ILibraryBrowserHost() = default;
};

}  // namespace qv::libraries
