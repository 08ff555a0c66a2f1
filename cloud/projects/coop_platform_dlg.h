#pragma once
// "关联平台工程": the platform projects of the user's organisation, 20 to a page; the chosen
// project's GUID and name go back to the caller.

#include "app/windows/base_dlg.h"
#include "cloud/projects/coop_platform_list.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::cloud {

class TPageNumberModel;

class TCoopPlatformDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopPlatformDlg(QWidget* parent = nullptr);

    QTreeWidget* lstProject;
    QComboBox* cbb_Pages;
    TPageNumberModel* FPageNumbers = nullptr;
    QLabel* lbl3;
    QPushButton* btnfirstPage1;
    QPushButton* btnfirstPage;
    QPushButton* btnnexPage;
    QPushButton* btnEndPage;
    QPushButton* btnConfirm;
    QPushButton* btnConfirm1;

    TCoopPlatformList List;
    QString ResultGuid;
    QString ResultName;

    // The page count and page 1.
    void Start();
    void GoToPage(int page);
    void act_ConfirmExecute();
    void UpdateActions();

private:
    void fillPages();
    void fillList();
};

// True on OK, with the chosen project's GUID and name (both empty for a row without a GUID);
// on Cancel the arguments are not touched.
bool ShowCoopPlatform(QString& platformId, QString& platformName, QWidget* parent = nullptr);

}  // namespace qv::cloud
