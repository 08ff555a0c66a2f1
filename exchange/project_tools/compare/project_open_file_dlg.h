#pragma once
// "工程对比": choose the base and the compared project, compare them, and leave with the path
// of the saved comparison document.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::documents {
class TProjectFile;
}

namespace qv::exchange {

class TProjectOpenFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TProjectOpenFileDlg(QWidget* parent = nullptr);
    ~TProjectOpenFileDlg() override;

    void act_OpenProject1Execute();
    void act_OpenProject2Execute();
    void act_ContrastExecute();
    // Loads a project into one side; a file that does not load says so and leaves it empty.
    void LoadSide(bool ABase, const QString& APath);

    QString FResultFileName;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

    // The open-file dialog of a side (default extension "yss", the side's filter).
    std::function<QString(const QString& AFilter)> AskOpenProject;

private:
    std::unique_ptr<documents::TProjectFile> FBaseFile;
    std::unique_ptr<documents::TProjectFile> FCompareFile;
};

bool ShowProjectOpenFileDlg(QString& APath);

}  // namespace qv::exchange
