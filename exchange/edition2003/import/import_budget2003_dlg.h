#pragma once
// "导入计价2003文件": the wizard that turns a 2003 project file (.ys5) into a new project
// (.yss) beside it. Pages "参数设置" (the fee-code keys), "选择模板" (a project template of
// the "工程模板" folder or any other) and "导入文件" (the run and its progress lines). The
// conversion itself is TBudget2003Import; the wizard lists templates, loads the chosen one
// fresh for every run, reads the 2003 file in place and saves the result.

#include "app/windows/base_dlg.h"
#include "exchange/edition2003/import/budget2003_import.h"

#include <memory>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace qv::documents {
class TProjectFile;
class TTemplateCopies;
}  // namespace qv::documents

namespace qv::exchange {

// The template files (".yss" whose stream "r" reads) of a folder and, recursively, of its
// sub-folders, hidden ones too; paths joined with QDir, symbolic links to folders not entered.
QStringList ListTemplateFiles(const QString& AFolder);
// The sub-folders of the template folder: directories that are neither symbolic links nor
// hidden, sorted by name ignoring case.
QStringList TemplateFolders(const QString& ATemplatesDir);

class TImportBudget2003Dlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TImportBudget2003Dlg(QWidget* AParent = nullptr);
    ~TImportBudget2003Dlg() override;

    // The 2003 file and the new project's path (the same name with ".yss").
    void InitWizard(const QString& ASourcePath, const QString& ATemplatesDir);

    void actPrivExecute();
    void actNextExecute();
    void pnlSelectFileClick();
    void btnImportClick();
    void btnOKClick();
    void tvstructChange();
    // Loads a template as the new project; false with the error shown.
    bool LoadTemplate(const QString& APath);

    QString SourcePath;
    QString TargetPath;
    documents::TProjectFile* ProjectFile() const { return FProjectFile.get(); }
    TFeeCodeKeys Keys() const;

    QTabWidget* sptbxtbcntrlsbxpgc1;
    QTreeWidget* tvstruct;
    QListWidget* lvtemplates;
    QPushButton* pnlSelectFile;
    QLineEdit* edtGF;
    QLineEdit* edtGLF;
    QLineEdit* edtLR;
    QLineEdit* edtFXF;
    QLineEdit* edtSJ;
    QLineEdit* edtHJBH;
    QLineEdit* edtAQSG;
    QLineEdit* edtLSSS;
    QLineEdit* edtWMSG;
    QLineEdit* edtYJSG;
    QLineEdit* edtSDGQ;
    QLineEdit* edtECBY;
    QLineEdit* edtYWCGC;
    QLineEdit* edtJYSYF;
    QProgressBar* pb1;
    QListWidget* lstMsg;
    QPushButton* btnImport;
    QPushButton* btnBtnPriv;
    QPushButton* btnBtnNext;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QAction* actPriv;
    QAction* actNext;

private:
    void ShowProgress(const QString& AText, int APosition);
    void UpdateActions();
    bool runImport();

    std::unique_ptr<documents::TProjectFile> FProjectFile;
    std::unique_ptr<documents::TTemplateCopies> FCopies;
    QString FTemplatePath;
    bool FRunning = false;
};

// The entry of the main window's "导入计价2003文件...": the new project's path, empty when
// the user cancelled.
QString ImportBudget2003File(const QString& APath);

}  // namespace qv::exchange
