#pragma once
// "历史版本": the version log of one cloud project; "打开" downloads the focused version as a
// new local file.

#include "app/windows/base_dlg.h"
#include "cloud/projects/coop_history.h"

class QPushButton;
class QTreeWidget;

namespace qv::cloud {

class TCoopOpenHisFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCoopOpenHisFileDlg(const QString& projectId, const QString& projectName, QWidget* parent = nullptr);

    QTreeWidget* lstLog;
    QPushButton* btn1;
    QPushButton* btn2;

    QList<THisProject> Log;
    QString ResultFile;
    int ResultVersion = 0;

    void FetchHistory();
    void act_OpenExecute();

private:
    QString FProjectId;
};

// True when a version was downloaded: its file and version number.
bool ShowCoopOpenHisFile(const QString& projectId, const QString& projectName, QString& fileName, int& version,
                         QWidget* parent = nullptr);

}  // namespace qv::cloud
