#pragma once
// The reports of a project window: the dock "报表" with the report-class box and the report
// list, the page "Report" with the embedded preview and its toolbar, the window's report
// engine (nrvReport, loaded from the program folder) with its callback object, and the
// report actions of category "7、报表功能".

#include "project_window/reports/report_callback.h"
#include "report_engine/report_interface.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QIODevice;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;
class QTreeWidget;
class QWheelEvent;
class QTreeWidgetItem;
class QWidget;

namespace qv::app {
class TActionList;
}
namespace qv::documents {
class TProjectFile;
class TReportItem;
class TReportList;
}  // namespace qv::documents
namespace qv::model {
class TStructNode;
}
namespace qv::report {
class TReportLibrary;
}

namespace qv::project_window {

class TProjectChildwin;

class TReportPanel : public QObject {
    Q_OBJECT
public:
    TReportPanel(TProjectChildwin* AWindow, QMainWindow* AFrame, QWidget* APageParent);
    ~TReportPanel() override;

    // Where the library is looked for; tests point it elsewhere (an empty path: none).
    static QString& LibraryPath();
    // The library of the path, loaded once for every window and batch that holds it and
    // unloaded when the last one lets go; null when it does not load.
    static std::shared_ptr<report::TReportLibrary> SharedLibrary();

    // ---- life cycle ---------------------------------------------------------------------
    void RegisterActions(app::TActionList* AActions);
    // Loads the library and creates the window's engine (nothing reported when it fails).
    void BindEngine();
    // Callback cleared, engine released, library unloaded, in this order.
    void ReleaseEngine();
    // The page "Report" became the current page or stopped being it.
    void PageShown(bool AReportPage);
    // A wheel turned over another part of the window also reaches the embedded preview while
    // a report tab is active, the preview exists, the panel is enabled and the window is not
    // updating.
    void ForwardWheel(const QWheelEvent& AEvent);

    // ---- list ---------------------------------------------------------------------------
    void FillReportList(model::TStructNode* ANode);
    void FillReportListByClass(const QString& AClass);
    void FillReportListAll();
    documents::TReportItem* FocusedReport() const;
    void FocusReport(const documents::TReportItem* AItem);

    // ---- services -----------------------------------------------------------------------
    bool CheckPrintState();
    bool CanEditReports() const;
    void ProFileReportStreamToVersion(documents::TReportItem* AItem, int Atover, QIODevice* AStream);

    // ---- actions ------------------------------------------------------------------------
    void actRep_PrvewExecute();
    void actRep_PrintExecute();
    void actRep_BatchprintExecute();
    void actRep_ExcelExecute();
    void actRep_BatchExcelExecute();
    void actRep_DesignExecute();
    void actRep_AddExecute();
    void actRep_InsertExecute();
    void actRep_OpenExecute();
    void actRep_TemplateAddExecute();
    void actRep_DelExecute();
    void actRep_MoveExecute(int ADirection);
    void actRep_SavetoExecute();
    // "另存低版本报表...": the focused report as a report file of an older version.
    void actReport_savetoVerstionExecute();
    // The focused report to the enterprise shared disk, and a report taken from it.
    void actRep_SavetoEnrShareDirExecute();
    void actRep_LoadfromEnrShareDirExecute();
    void actRep_SavefaExecute();
    void actRep_OpenfaExecute();
    void actRep_ReNameExecute();
    void actRep_EditExecute();
    void actRep_PageExecute(int AWhich);  // 0 first, 1 prior, 2 next, 3 last
    void actRep_QuickReportExecute();
    // The data sources of the focused report (list menu) and of the shown one (toolbar).
    void actRep_CurDataSourceExecute();
    void actRep_SetPageMarginExecute();
    void actRep_AddTemplateProjectReportExecute();
    void actRep_BatchUnitprintExecute();
    void actRep_CustomPrintExecute();
    void actRep_DataSourceExecute();

    // ---- controls -----------------------------------------------------------------------
    // The dock is there from the start; its class box, list, toolbar and pop-up are made when
    // it first shows or when code asks for them, filled as the last node change would have.
    QDockWidget* tbxdckblpnlReportList = nullptr;
    QTreeWidget* List() const;
    QComboBox* ClassBox() const;
    QToolBar* ListBar() const;
    QMenu* ListMenu() const;
    // The list when it was made; null before.
    QTreeWidget* MadeList() const { return lstReportList; }
    QWidget* pgReport = nullptr;
    QToolBar* tbReport = nullptr;
    QWidget* pnlReport = nullptr;
    QLabel* pnlReportHint = nullptr;
    QLabel* pnlReportProgress = nullptr;
    QCheckBox* TBXCheckBox1 = nullptr;
    QAction* actRep_Edit = nullptr;

    // ---- report state -------------------------------------------------------------------
    report::IReprotIntf* FReportIntf = nullptr;
    report::TSetCallBackObject2 FSetCallBack = nullptr;
    TReportCallbackRef FCallback;
    model::TStructNode* FReportValueNode = nullptr;
    documents::TReportItem* FCurrentReport = nullptr;
    documents::TReportItem* FPreparedReport = nullptr;
    report::TWindowHandle FPreviewHandle = 0;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TEngineFrame;
    void buildDock(QMainWindow* AFrame);
    void makeList();
    // The list's toolbar and pop-up entries of the report actions.
    void AddListActions(app::TActionList* AActions);
    // What the list would show after the last node change while it is not made: its focused
    // report and whether rows lie above and below it.
    struct THiddenFocus {
        documents::TReportItem* Item = nullptr;
        bool Above = false;
        bool Below = false;
    };
    void fillHidden(model::TStructNode* ANode);
    bool moveAllowed(int ADirection) const;
    QToolBar* tbReportList = nullptr;
    QComboBox* tbxcmbxtmReportClass = nullptr;
    QTreeWidget* lstReportList = nullptr;
    QMenu* pmReportList = nullptr;
    app::TActionList* fActions = nullptr;
    bool fListFilled = false;
    model::TStructNode* fListNode = nullptr;
    THiddenFocus fHidden;
    void buildPage(QWidget* AParent);
    documents::TProjectFile* file() const;
    documents::TReportList* reports() const;
    model::TStructNode* node() const;
    bool updating() const;
    void setModified();
    bool printingAllowed() const;
    bool needEngine() const;  // warns "无报表组件。" when there is none
    void placePreview();
    bool prepareAndShow(documents::TReportItem* AItem);
    void syncQuickReport();
    void lstReportListEdited(QTreeWidgetItem* ARow, int AColumn);
    void rememberView();
    void decorateHeadings();
    // Where New, Add and the template copies go: the list index of the new report, -1
    // when no place is found.
    int insertionIndex() const;
    documents::TReportItem* placeNew(std::unique_ptr<documents::TReportItem> AItem);
    QList<documents::TReportItem*> checkedReports() const;

    TProjectChildwin* fWindow;
    std::shared_ptr<report::TReportLibrary> fLibrary;
    bool fFilling = false;
};

}  // namespace qv::project_window
