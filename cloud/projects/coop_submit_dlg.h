#pragma once
// "提交到Tesmor云服务器": the structure nodes of a cloud project with the user's rights, the
// changed ones sent to the server when the user asks.

#include "app/windows/base_dlg.h"
#include "cloud/projects/coop_submit_to_server.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace qv::cloud {

class TCoopSubmitfromSrvDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCoopSubmitfromSrvDlg(documents::TProjectFile* project, const QString& fileName, QWidget* parent = nullptr);

    QTreeWidget* lstStruct;
    QPushButton* btnSubmit;
    QPushButton* btn1;
    QLineEdit* edtNote;
    QComboBox* cbbUser;
    QWidget* pnlProp;
    QLabel* lblTitle;
    QProgressBar* pb1;

    TCoopProjectSubmit Submit;

    void FillTree();
    void act_AllSelExecute();
    void btnSubmitClick();
    // What the "编制指派" drop-down offers: the display names of the other users.
    QStringList AssignableUsers() const;

private:
    void readChecks();
    void showRows();
};

// True when the dialog closed with OK (a structure submit went through).
bool ShowCoopSubmitfromSrvDlg(documents::TProjectFile* project, const QString& fileName);

}  // namespace qv::cloud
