#pragma once
// The commands of the structure tree: rename, copy and paste a unit or trade project, save a
// node to a ".nod" file and load one, the structure editor and the template view.

#include <QString>

namespace qv::model {
class TStructNode;
}

namespace qv::project_window {

class TProjectChildwin;

class TStructActions {
public:
    explicit TStructActions(TProjectChildwin& AWindow) : W(AWindow) {}

    void Rename();
    void Manage();
    void CopyPaste();
    void Save();
    void Open();
    // False when the file was refused or could not be read; the document is then unchanged.
    bool LoadNodeFile(const QString& APath);
    void ShowTemplateNode();

private:
    // A copy of ASource (with fresh codes and tender ids) as the last child of ATarget.
    void placeCopy(model::TStructNode* ASource, model::TStructNode* ATarget);

    TProjectChildwin& W;
};

}  // namespace qv::project_window
