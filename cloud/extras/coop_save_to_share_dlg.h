#pragma once
// "保存到企业共享盘": stores a stream the caller prepared as a file in a chosen folder of the
// enterprise shared disk (report templates and cost tables of the project window).

#include "app/windows/base_dlg.h"
#include "cloud/coop_session.h"
#include "cloud/extras/share_dir_requests.h"

class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv::cloud {

class TCoopFileSavetoEnrShareDirDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopFileSavetoEnrShareDirDlg(QWidget* parent = nullptr);

    QLabel* lbl1;
    QComboBox* cbbfiletype;
    QLabel* lbl2;
    QLineEdit* edtfilename;
    QLabel* lbl3;
    QPlainTextEdit* mmofile;
    QLabel* lbl4;
    QComboBox* cbbWorkgroups;
    QProgressBar* pb1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    QIODevice* Stream = nullptr;  // not owned
    QString ProjectId;
    QString Owner;
    QList<TShareFolder> Folders;

    void FillWorkGroups();
    void LoadFolders();
    void WorkGroupChanged(int index);
    void btnOkClick();
    // The remark as sent: every CR and LF removed.
    QString RemarkText() const;
    bool Upload();

private:
    QList<TWorkGroupItem> fGroups;
};

// The folder name of the last successful save of this run ("" before the first).
QString& LastShareSaveFolder();

// True when the stream was stored. The owner argument is not used: the dialog's own work-group
// choice decides.
bool ShowSaveToEnrShareDir(QIODevice* stream, const QString& fileName, const QString& projectId, const QString& owner);

}  // namespace qv::cloud
