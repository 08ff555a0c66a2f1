#pragma once
// "新建Tesmor云工程文件": a local project (opened, or made from a template) becomes a cloud
// project; users of kind 1 may relate it to a platform project and start from one of that
// platform project's cloud projects.

#include "app/windows/base_dlg.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

// The two dialogs of "新建工程文件" that live with the editing tools: the template choice of
// the new-file dialog and the project structure dialog. The program's wiring fills them.
struct TCoopNewFileHooks {
    std::function<bool(QString& ATemplateFile)> ChooseTemplate;
    std::function<bool(documents::TProjectFile& AFile)> EditStructure;
};
TCoopNewFileHooks& CoopNewFileHooks();

class TCoopNewFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TCoopNewFileDlg(const QString& ASourceFile, QWidget* parent = nullptr);

    QLabel* lbl2;
    QLabel* lblFileName;
    QLineEdit* edt2;
    QPushButton* btnOpenProject;
    QPushButton* Button1;
    QCheckBox* chkPTProject;
    QPushButton* btnPTProject;
    QLineEdit* edtPTProjectName;
    QPushButton* btnSelPTProject;
    QPushButton* btnnew;
    QPushButton* btnOpen;
    QProgressBar* pb2;

    QString SourceFile;
    QString PlatformId;
    QString PlatformName;
    QString ResultFile;
    // The server's project once made; a second "确定" only downloads its copy.
    QString NewProjectId;

    void act_newExecute();
    void act_OpenProjectExecute();
    void act_NewProjectExecute();
    void act_PTProjectExecute();
    void act_SelPTProjectExecute();

private:
    void setSource(const QString& AFile, bool ALabels);
    void SetPlatformControlsVisible(bool AVisible);
    int userKind() const;
};

// FileName: the local project; on true the new cloud project's local copy.
bool ShowCoopNewFile(QString& fileName, QWidget* parent = nullptr);

}  // namespace qv::cloud
