#pragma once
// "导入计价2007文件": the wizard that turns a 2007 project file (.yszj), read through the
// installed reader, into a new project (.yss) beside it. Pages "参数设置" (the fee keys),
// "选择模板" (a project template of the "工程模板" folder or any other) and "导入文件" (the run
// with its messages, progress and "取消导入"). The conversion is TBudget2007Import.

#include "app/windows/base_dlg.h"
#include "exchange/edition2007/budget2007_rules.h"

#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTemporaryFile;
class QTreeWidget;

namespace qv::documents {
class TProjectFile;
class TTemplateCopies;
}  // namespace qv::documents

namespace qv::exchange {

class TEdition2007Source;

class TImportBudget2007Dlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // The wizard reads through ASource for its whole life.
    explicit TImportBudget2007Dlg(std::unique_ptr<TEdition2007Source> ASource, QWidget* AParent = nullptr);
    ~TImportBudget2007Dlg() override;

    // The 2007 file, the new project's path (the same name with ".yss") and the work copy the
    // reader reads; false, with the error shown, when the copy cannot be made.
    bool InitWizard(const QString& ASourcePath, const QString& ATemplatesDir);

    void actPrivExecute();
    void actNextExecute();
    void pnlSelectFileClick();
    void btnImportClick();
    void btnOKClick();
    void tvstructChange();
    bool LoadTemplate(const QString& APath);
    void AddMessage(const QString& AText, int APosition);
    TFee2007Keys Keys() const;

    QString SourcePath;
    QString TargetPath;
    QString WorkCopyPath() const;
    documents::TProjectFile* ProjectFile() const { return FProjectFile.get(); }

    QTabWidget* sptbxtbcntrlsbxpgc1;
    QTreeWidget* tvstruct;
    QListWidget* lvtemplates;
    QPushButton* pnlSelectFile;
    QLineEdit* edtGLF;
    QLineEdit* edtLR;
    QLineEdit* edtFXF;
    QLineEdit* edtGF;
    QLineEdit* edtGF1;
    QLineEdit* edtGF2;
    QLineEdit* edtGF3;
    QLineEdit* edtSJ;
    QLineEdit* edtJXZS;
    QLineEdit* edtHJBH;
    QLineEdit* edtWMSG;
    QLineEdit* edtAQSG;
    QLineEdit* edtLSSS;
    QLineEdit* edtAQWM;
    QLineEdit* edtYJSG;
    QLineEdit* edtSDGQ;
    QLineEdit* edtECBY;
    QLineEdit* edtYWCGC;
    QLineEdit* edtJYSYF;
    QProgressBar* pb1;
    QListWidget* lstMsg;
    QPushButton* btnImport;
    QCheckBox* chkCancel;
    QPushButton* btnBtnPriv;
    QPushButton* btnBtnNext;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QAction* actPriv;
    QAction* actNext;

public slots:
    void reject() override;

private:
    void UpdateActions();
    void advance();

    std::unique_ptr<TEdition2007Source> FSource;
    std::unique_ptr<documents::TProjectFile> FProjectFile;
    std::unique_ptr<documents::TTemplateCopies> FCopies;
    std::unique_ptr<QTemporaryFile> FWorkCopy;
    bool FRunning = false;
};

}  // namespace qv::exchange
