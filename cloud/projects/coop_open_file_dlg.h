#pragma once
// "打开Tesmor云工程文件": the user's cloud projects 20 to a page, the filters (my, all, deleted
// and archived projects, search, space), delete and restore, and the open of the chosen
// project from its local copy.

#include "app/windows/base_dlg.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_project_list.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace qv::cloud {

class TPageNumberModel;

class TCoopOpenFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopOpenFileDlg(QWidget* parent = nullptr);

    QComboBox* cbbWorkgroup;
    QLineEdit* edtFindTxt;
    QPushButton* btnProjectFind;
    QPushButton* btnmeProject;
    QPushButton* btnallproject;
    QPushButton* BitBtn2;
    QPushButton* btnSimilar;  // "平台相似工程"
    QCheckBox* chkDoPack;
    QTreeWidget* lst_ProjectList;
    QPushButton* btnfirstPage1;
    QPushButton* btnfirstPage;
    QPushButton* btnnexPage;
    QPushButton* btnEndPage;
    QComboBox* cbb_Pages;
    TPageNumberModel* FPageNumbers = nullptr;
    QLabel* lbl1;
    QPushButton* btnOpenFile;
    QWidget* pnlProg;
    QLabel* lbl3;
    QProgressBar* pb1;
    QMenu* TBXPopupMenu1;
    QAction* act_OpenHisFile;
    QAction* act_attachFile;
    QAction* act_DoDel;
    QAction* act_UnDoDel;
    QAction* act_UnRelate;
    QAction* act_Relate;

    TCoopProjectList List;
    bool OpenFlag = true;
    // The key of "平台相似工程"; the button shows only with one (and for user kind 1).
    QString SimilarKey;
    QString ResultFile;
    int ResultVersion = 0;

    // The first fetch of the page count and page 1.
    void Start();
    void act_meProjectExecute();
    void act_allprojectExecute();
    void act_DelProjectExecute();
    void act_ProjectFindExecute();
    void chkDoPackClick();
    void GoToPage(int page);
    void act_DoDelExecute();
    void act_UnDoDelExecute();
    void act_OpenFileExecute();
    void act_OpenHisFileExecute();
    // "工程资料": the attachments of the focused project.
    void act_attachFileExecute();
    void act_RelateExecute(bool relate);
    void act_SimilarExecute();
    // The rules of the actions' states, run when the program is idle.
    void UpdateActions();
    // The record of the focused row; null without one.
    const TJoinProject* FocusedProject() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refetch();
    void fillList();
    void fillPages();
    void removeFocusedRow();
    QList<TWorkGroupItem> fSpaces;
};

// True with the local copy's path when the dialog closed with OK.
bool ShowCoopOpenFile(QString& fileName, bool openFlag, const QString& similarKey, const QString& platformFilter);
// As above with the open flag; version: the opened row's modification version.
bool ShowCoopOpenFileVer(QString& fileName, int& version);

}  // namespace qv::cloud
