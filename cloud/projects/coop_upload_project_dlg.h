#pragma once
// "上传文件": the progress of an upload, started 3000 ms after the dialog shows.

#include "app/windows/base_dlg.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

class TCoopUploadProjectDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopUploadProjectDlg(QWidget* parent = nullptr);

    QLabel* lblProjectName;
    QLabel* lbl2;
    QProgressBar* g1;
    QTimer* tmr1;

    const documents::TProjectFile* File = nullptr;
    QString FileName;
    QString ProjectName;
    QString Remark;
    QString Attributes;
    QString ResultPath;

    // Runs the upload once; closes with OK after the server took the project, else Cancel.
    void tmr1Timer();

protected:
    void showEvent(QShowEvent* e) override;
};

// fileName: the saved project file; on true the stamped file's path (empty when the
// stamping failed).
bool ShowCoopUploadProject(const documents::TProjectFile* file, QString& fileName, const QString& projectName,
                           const QString& remark, const QString& attributes);

}  // namespace qv::cloud
