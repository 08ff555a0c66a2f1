#pragma once
// "报表打印" of the bill and resource library windows: the stored reports of the document's
// kind by group, previewed, printed and exported to a workbook, and with "编辑" checked added,
// inserted, deleted, opened from and saved to ".bb4" files and designed. The window holds an
// engine of its own for its lifetime.

#include "app/windows/base_dlg.h"

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TReportItem;
class TReportList;
}  // namespace qv::documents
namespace qv::model {
class TStructNode;
}
namespace qv::report {
class IReprotIntf;
class TReportLibrary;
}  // namespace qv::report

namespace qv::reports {

inline constexpr const char* kNoReportEngine = "无报表组件。";

class TReportDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TReportDlg(QWidget* AParent = nullptr);
    ~TReportDlg() override;

    // The full path of the engine library (the program folder's by default).
    static QString& LibraryPath();

    documents::TReportList* FReportList = nullptr;
    model::TStructNode* FRootNode = nullptr;
    bool FChanged = false;

    // Fills the list with the reports of the root's kind, grouped under their "*" headings.
    void LoadReportList();
    documents::TReportItem* CurrentReport() const;
    bool HasEngine() const { return FReportIntf != nullptr; }
    // Runs every action's availability rule (also done after each change of row or mode).
    void UpdateActions();

    QTreeWidget* lstReportList = nullptr;
    QCheckBox* chkEdit = nullptr;
    QCheckBox* chkNoHeader = nullptr;
    QToolBar* tbReport = nullptr;
    QMenu* pmReportList = nullptr;
    QAction* actPreview = nullptr;
    QAction* actPrint = nullptr;
    QAction* actExcel = nullptr;
    QAction* actDesign = nullptr;
    QAction* actDataDesign = nullptr;
    QAction* actDataSource = nullptr;
    QAction* actInsert = nullptr;
    QAction* actAdd = nullptr;
    QAction* actDelete = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSaveAs = nullptr;

    void actPreviewExecute();
    void actPrintExecute();
    void actExcelExecute();
    void actDesignExecute();
    void actDataDesignExecute();
    void actDataSourceExecute();
    void actInsertExecute();
    void actAddExecute();
    void actDeleteExecute();
    void actOpenExecute();
    void actSaveAsExecute();

private:
    void buildWindow();
    void lstReportListEdited(QTreeWidgetItem* ARow, int AColumn);
    bool needEngine() const;
    bool prepare(documents::TReportItem* AItem);
    void storeTemplate(documents::TReportItem* AItem);
    // Refills the list and makes AItem's row the current one.
    void reloadAt(documents::TReportItem* AItem);

    std::shared_ptr<report::TReportLibrary> fLibrary;
    report::IReprotIntf* FReportIntf = nullptr;
    bool FUpdating = false;
};

// The window over the document's report list and root, shown modally; true when the list
// changed (the caller marks its document modified).
bool ShowReportDlg(documents::TReportList* AList, model::TStructNode* ARoot, QWidget* AParent = nullptr);

}  // namespace qv::reports
