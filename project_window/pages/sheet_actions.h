#pragma once
// The commands of the sheet tabs under the bill grid: add, insert, rename, delete and move a
// page of the selected node's bill entry.

#include <QString>

#include <memory>

namespace qv::model {
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

class TProjectChildwin;

class TSheetActions {
public:
    explicit TSheetActions(TProjectChildwin& AWindow) : W(AWindow) {}

    void Add();
    void Rename();
    void Delete();
    void Insert();
    void Move(int ADirection);

private:
    // A page of the entry's group with the title and code the user gives (the next free code
    // proposed); null when the user cancels.
    std::unique_ptr<model::TSheetNode> askNewSheet(const QString& ACaption, model::TStructNode* ANode, int AGroup);

    TProjectChildwin& W;
};

}  // namespace qv::project_window
