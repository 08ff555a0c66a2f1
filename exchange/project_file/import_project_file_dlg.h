#pragma once
// "工程文件导入": another project file shown beside the open project, one modeless tool window
// for the program. Its page import, double-click copy, search and matching imports are the
// plain routines beside it (source_project, source_page_import, bill_match_import); the
// window reads its controls into them and acts on the project window that is active.

#include "app/windows/base_dlg.h"
#include "exchange/project_file/source_project.h"

#include <QElapsedTimer>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::app {
class TActionList;
}

namespace qv::exchange {

class IProjectImportHost;
struct TMatchImportOptions;

class TImportProjectFileDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TImportProjectFileDlg(QWidget* AParent = nullptr);
    ~TImportProjectFileDlg() override;

    void ShowImportProjectFile(documents::TProjectFile* ATarget, const QString& APath, model::TSheetNode* APage,
                               model::TStructNode* AUnit);
    // Loads a source file into a new source project and shows its first page; false (with
    // the message shown) when it cannot be loaded.
    bool LoadSourceProject(const QString& APath);
    // The rows of a source page.
    void FillSourceRows(model::TSheetNode* APage);

    void act_OpenProjectExecute();
    void act_impoarAllExecute();
    void act_importByBillExecute();
    void act_ImportByBillTotalProjectExecute();
    void act_ImportByUnitExecute();
    void act_ImportByProExecute();
    void act_findExecute();
    void actFind_NextExecute();
    void lstLoadInfoDblClick();
    void UpdateActions();

    TSourceProject& Source() { return FSource; }
    documents::TProjectFile* Target() const { return FTarget; }
    model::TObjectNode* SelectedTarget() const;
    model::TObjectNode* SelectedSource() const;
    // The node of a source row.
    static model::TObjectNode* RowNode(const QTreeWidgetItem* AItem);

    app::TActionList* ActionList;
    QTreeWidget* tvStruct;
    QTreeWidget* tvLoadProject;
    QTreeWidget* lstLoadInfo;
    QCheckBox* chkCode;
    QComboBox* cbbbit;
    QCheckBox* chkName;
    QCheckBox* chkIndStr;
    QCheckBox* chkUnits;
    QCheckBox* chkAmount;
    QCheckBox* chkhaschild;
    QCheckBox* chkBillOnlyRation;
    QCheckBox* chkAppend;
    QCheckBox* chkColorTag;
    QComboBox* clrbxTag;
    QLineEdit* edtkeyword;
    QLabel* lblMsg;
    QProgressBar* pb1;
    QAction* act_OpenProject;
    QAction* act_impoarAll;
    QAction* act_importByBill;
    QAction* act_ImportByBillTotalProject;
    QAction* act_ImportByUnit;
    QAction* act_ImportByPro;
    QAction* act_find;
    QAction* actFind_Next;

protected:
    void done(int AResult) override;

private:
    IProjectImportHost* activeHost() const;
    // The project-window condition of the import actions.
    bool projectReady() const;
    TMatchImportOptions matchOptions() const;
    void sourceSelectionChanged();
    void findFrom(int ARow, const QString& AEndMessage);
    void addRow(QTreeWidgetItem* AParent, model::TObjectNode* ANode);
    void startProgress(int AEnd);
    void stepProgress(int APos, int AEnd);
    void endProgress();
    void afterImport();
    void setCaption();

    documents::TProjectFile* FTarget = nullptr;
    TSourceProject FSource;
    std::vector<QTreeWidgetItem*> FRowOrder;  // the rows in tree order, for the search
    QElapsedTimer FPaint;
    bool FBusy = false;
    bool FPlaced = false;
};

// The one window of the program (created on first use, parented to the main window).
TImportProjectFileDlg* ImportProjectFileDlg();
void ShowImportProjectFile(documents::TProjectFile* ATarget, const QString& APath, model::TSheetNode* APage,
                           model::TStructNode* AUnit);
bool IsImportProjectFileShowing();
// Hides the window when it exists (true then).
bool HideImportProjectFile();

}  // namespace qv::exchange
