#pragma once
// "协同更新" without a window: the rows of a cloud project's structure nodes with the user's
// rights, and the update from the server, whole ("[openproject]" into the project's file)
// when the copy is older than the server's project, else node by node.

#include <QList>
#include <QString>
#include <functional>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

struct TUpdateRow {
    model::TStructNode* Node = nullptr;
    int Depth = 0;
    QString Name;
    QString Version;
    QString Rights;
    QString Status;
};

class TCoopProjectUpdate {
public:
    TCoopProjectUpdate(documents::TProjectFile* project, const QString& fileName);

    QString RightsText;
    QList<TUpdateRow> Rows;
    bool Result = false;   // something was updated
    bool Reopen = false;   // the window loads its file again
    bool Closes = false;   // the whole project was updated: the dialog closes with OK

    // The root, then every child structure node with a record (depth first); each record's
    // powers from the rights text.
    void FillTree();
    // The run; onRow tells the row in work, onEntry each entry of a whole download.
    void Run(const std::function<void(int row)>& onRow = {}, const std::function<void()>& onEntry = {});

private:
    void runPerNode(const std::function<void(int)>& onRow);
    documents::TProjectFile* fProject;
    QString fFileName;
};

}  // namespace qv::cloud
