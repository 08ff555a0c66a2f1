#pragma once
// "更新数据": the structure nodes of a cloud project with the user's rights, updated from the
// server when the user asks.

#include "app/windows/base_dlg.h"
#include "cloud/projects/coop_update_from_server.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace qv::cloud {

class TCoopUpdatetoSrvfDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCoopUpdatetoSrvfDlg(documents::TProjectFile* project, const QString& fileName, QWidget* parent = nullptr);

    QTreeWidget* lstStruct;
    QPushButton* btnupdate;
    QPushButton* btn1;
    QWidget* pnlProp;
    QLabel* lblTitle;
    QProgressBar* pb1;

    TCoopProjectUpdate Update;

    void FillTree();
    void act_updateExecute();

private:
    void showRows();
};

// True when something was updated; reopen: the caller loads the document from its file again.
bool ShowCoopUpdatetoSrvfDlg(documents::TProjectFile* project, const QString& fileName, bool& reopen);

}  // namespace qv::cloud
