#pragma once
// "新建文件": a project template from the program's template folder (tabs by the template
// folder entries, a two-level catalog, the templates of the chosen folder with their
// description) or a blank document of one of the four kinds. The dialog creates nothing; the
// caller opens or builds what it returns.

#include "app/windows/base_dlg.h"
#include "tools/editing/structure/new_file_catalog.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QMenu;

namespace qv::tools::editing {

class TNewFile : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TNewFile(QWidget* AParent = nullptr);

    void InitNewFileDialog(int ADefaultTabIndex, bool AType2Only);
    // The choice on OK; false keeps the dialog open.
    bool ReadResult(int& ATabIndex, QString& AFileName) const;
    void SetViewStyle(int AStyle);

    QTabBar* sptbxtbsttemplate;
    QStackedWidget* nb1;
    QTreeWidget* tvCatalog;
    QListWidget* lvTemplate;
    QTextEdit* redt1;
    QListWidget* lvBlank;
    QPushButton* btnSelectTemp;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* tbxpmn1;
    QAction* actLargeIcons;
    QAction* actList;

    QString FOtherTemplateFile;

    void accept() override;

private:
    void FillTemplateTabs();
    void TabChanged(int AIndex);
    void FillTemplateCatalog(const QString& ARoot);
    void SelectRememberedCatalog();
    void FillTemplateList(const QString& AFolder);
    void CatalogChanged();
    void TemplateSelected();
    void SelectOtherTemplate();
    QString SelectedCatalogPath() const;

    bool FUpdating = false;
    int FDefaultTabIndex = 0;
    bool FType2Only = false;
    QList<TTemplateTab> FTabs;
};

// Shows the dialog: ATabIndex comes in as the default tab and goes out as 0 (a template, its
// path in AFileName) or a blank kind 1 to 4. False on Cancel, both left unchanged.
bool ShowNewFile(int& ATabIndex, QString& AFileName, bool AType2Only);

}  // namespace qv::tools::editing
