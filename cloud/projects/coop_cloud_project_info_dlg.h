#pragma once
// "上传工程": the cloud name, the place (personal cloud or a work group) and a remark of a
// project about to be uploaded. Choosing a place makes it the user's current work group.

#include "app/windows/base_dlg.h"
#include "cloud/coop_session.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

class TCoopCloudProjectInfoDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopCloudProjectInfoDlg(QWidget* parent = nullptr);

    QLineEdit* edtPrjName;
    QComboBox* cbbspace;
    QPlainTextEdit* mmoRemark;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void act_OKExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void cbbspaceChange(int index);
    QList<TWorkGroupItem> fPlaces;
};

// True on OK: name and remark as the user left them, info the project's information text.
// Cancel leaves the three unchanged.
bool ShowCoopCloudProjectInfoDlg(QString& projectName, QString& info, QString& remark,
                                 const documents::TProjectFile& project);

}  // namespace qv::cloud
