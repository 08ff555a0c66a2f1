#pragma once
// "提交到协同服务器" without a window: the rows of a cloud project's structure nodes with the
// user's rights, the per-node submit (each changed node as a package of its own streams, the
// root as a package laid out like a project file) and the structure submit of the whole
// project after its structure changed.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::cfb {
class Storage;
}
namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

class TCoopConnection;

struct TSubmitRow {
    model::TStructNode* Node = nullptr;
    int Depth = 0;
    bool Checked = false;
    QString Key;  // "", "ok", "stop" or "err"
    QString Name;
    QString Rights;
    QString Status;
    QString Assignee;  // display name or free text of "编制指派"
};

struct TSubmitUser {
    QString Login;
    QString Display;
};

// Writes the streams of one structure node into package: "self", its pages "s1".., "c",
// "f", "m", and "i", "z", "d" when the node has them. Pages not yet read are read first.
bool WriteNodeStreams(model::TStructNode* node, cfb::Storage* package, int version);
// The root's package: the version record and the file records at the top, the root's
// streams in "root", and the attachments "file" only when their list was changed.
bool WriteRootPackage(documents::TProjectFile& project, cfb::Storage* package, int version);

class TCoopProjectSubmit {
public:
    TCoopProjectSubmit(documents::TProjectFile* project, const QString& fileName);

    QString RightsText;
    QList<TSubmitUser> Users;
    QString Note;
    QList<TSubmitRow> Rows;
    bool Editable = false;   // the user may edit at least one node
    bool Closes = false;     // every collected row went through
    bool Accepted = false;   // the structure submit went through: the dialog closes with OK

    // The root, then every child structure node depth first; a node without record makes
    // the next run a structure submit.
    void FillTree();
    void SelectAll();
    void Run(const std::function<void(int row)>& onRow = {});
    // The whole project as one structure ("[changeprojectstructtosvr]").
    bool SubmitStructure(const std::function<void(const QString& title)>& onNode = {});

private:
    void runPerNode(const std::function<void(int)>& onRow);
    bool submitPackage(TSubmitRow& row, TCoopConnection& c, int dataVersion);
    documents::TProjectFile* fProject;
    QString fFileName;
    bool fBroken = false;  // a package walk stopped inside its list
};

}  // namespace qv::cloud
