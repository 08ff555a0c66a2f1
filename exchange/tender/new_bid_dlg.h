#pragma once
// The tender import and update wizard ("导入招标文件" / "更新招标文件"): a template with a
// tender library, the library's own panel, the tender or answer file and the target. The new
// project is written to a work file beside the target while the library fills it; the target
// itself is written only when the library has completed.

#include "app/windows/base_dlg.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
class TTemplateCopies;
}

namespace qv::exchange {

class TTenderLibrary;
struct TCatalogTab;

class TNewBidDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // AUpdate false: import a tender file (mode 0); true: update from an answer file (mode 1).
    // ATemplatesDir and AExeDir default to the system object's folders.
    explicit TNewBidDlg(bool AUpdate, QWidget* parent = nullptr, const QString& ATemplatesDir = QString(),
                        const QString& AExeDir = QString());
    ~TNewBidDlg() override;

    // Page 0.
    QTabBar* sptbxtbstTemplate;
    QTreeWidget* tvfilestruct;
    QListWidget* lvtemplates;
    QStackedWidget* sbxpgc1;
    // Page 1.
    QLineEdit* edtTenderFile;
    QPushButton* BtnOpenFile;
    QLineEdit* edtSavefile;
    QPushButton* BtnSave;
    QWidget* pnlTenderArea;
    // Page 2.
    QLineEdit* edtUpdateTenderFile;
    QPushButton* BitBtn1;
    QLineEdit* edtProject;
    QPushButton* BitBtn2;
    QLineEdit* edtSaveUpdateFile;
    QPushButton* BtnSaveUpdateFile;
    QWidget* pnlUpdateTenderArea;
    // Below the pages.
    QLabel* lblLoadAfterOpen;
    QPushButton* BtnNext;
    QPushButton* BtnCancel;
    QPushButton* btnSave1;

    bool Mode;
    QString LibraryFileName;
    QString LibraryPath;
    bool Filling = false;

    // The file dialogs (a filter in Qt's form, an empty answer cancels); tests answer them.
    std::function<QString(const QString& filter)> AskOpenFile;
    std::function<QString(const QString& filter)> AskSaveFile;

    // Loads the selected template and its library; true when the file page shows.
    bool actNextExecute();
    // After a tender (answer) file was chosen: the target beside it, then (mode 0) the import.
    void ChooseTenderFile(const QString& AFile);
    void ChooseAnswerFile(const QString& AFile);
    void ChooseOldProject(const QString& AFile);
    void ChooseTarget(const QString& AFile);
    bool StartImport();
    bool StartUpdate();
    // The update of "确定": enabled exactly when the new project carries the tender flag; then
    // the library's error answer, and the wizard closes with OK.
    void actSaveUpdate();
    // The finishing steps after OK: pages loaded and calculated (update), version text, the
    // first trade project selected, the project written to the target. False (reported)
    // when the target could not be written.
    bool FinishProject();
    QString TargetPath() const;
    documents::TProjectFile* NewProject() const { return ProjectFile1.get(); }

private:
    void fillTabs();
    void tabChanged(int AIndex);
    void folderChanged(QTreeWidgetItem* AItem);
    void listTemplates(const QString& AFolder);
    QString rememberedCatalog() const;
    void storeCatalog(const QString& AFolder);
    void clearLibraryPanel();
    void freeLibrary();
    bool newProjectTenderFlag() const;
    QString tenderExt();
    QString workFileFor(const QString& ATarget);
    void removeWorkFile();

    QString FTemplatesDir;
    QString FExeDir;
    QList<TCatalogTab>* FTabs;
    std::unique_ptr<documents::TProjectFile> ProjectFile1;
    std::unique_ptr<documents::TProjectFile> ProjectFile2;
    std::unique_ptr<documents::TTemplateCopies> FCopies;
    std::unique_ptr<TTenderLibrary> FLibrary;
    QString FWorkFile;
    QTimer* FIdle;
};

// Runs the wizard; true with the target path when it ended with a completed project.
bool RunTenderWizard(int AMode, QString& APath);

}  // namespace qv::exchange
