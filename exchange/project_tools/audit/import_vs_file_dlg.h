#pragma once
// "导入送审文件": choose a submitted project and turn it into an audit project through the
// audit template of the program's template folder; the lines of the run are listed.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::exchange {

class TAuditImport;

class TImportVsFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TImportVsFileDlg(QWidget* parent = nullptr);
    ~TImportVsFileDlg() override;

    void act_OpenFileExecute();
    void act_ImportFileExecute();
    void AddMessage(const QString& AText, bool AIsError);

    QString FTemplateDir;
    QString FTemplateFileName;
    QString FResultFile;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QListWidget* lstMsg;
    QPushButton* Button2;
    QPushButton* Button3;

    std::function<QString()> AskSubmittedFile;

private:
    std::unique_ptr<TAuditImport> FImport;
};

bool ShowImportVsFileDlg(QString& APath);

}  // namespace qv::exchange
