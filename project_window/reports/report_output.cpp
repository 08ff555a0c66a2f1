// The report engine of the project window and the output actions: binding, the frame every
// engine operation runs in, preview with page stepping, print, batch print, the template
// conversion for older files, and the action table of the report category.

#include "project_window/reports/report_panel.h"

#include "app/frame/action_list.h"
#include "app/check/check_file_data_dlg.h"
#include "app/frame/main_dlg.h"
#include "app/check/file_checker.h"
#include "documents/records/check_list.h"
#include "project_window/calc/calc_thread.h"
#include "app/system/budget_error.h"
#include "app/system/client_utils.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/extras/coop_save_to_share_dlg.h"
#include "cloud/extras/share_callers.h"
#include "documents/files/base_file.h"
#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/core/budget_exception.h"
#include "model/storage/attach_file_list.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "platform/messages/messages.h"
#include "project_window/exports/grid_excel_export.h"
#include "project_window/project_childwin.h"
#include "reports/dialogs/add_template_project_report_dlg.h"
#include "reports/dialogs/custom_print_dlg.h"
#include "reports/dialogs/data_source_edit.h"
#include "reports/dialogs/report_all_set_page_margin_dlg.h"
#include "reports/dialogs/rep_unitprint_dlg.h"
#include "reports/dialogs/report_list_fillers.h"
#include "reports/dialogs/set_data_source_param_dlg.h"
#include "reports/dialogs/shared_report_library.h"
#include "project_window/reports/report_rules.h"
#include "report_engine/loader/report_library.h"
#include "tools/editing/structure/new_file_dlg.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryFile>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window {

using documents::TReportItem;
using documents::TReportList;
using reports::FillReportItemRow;
using reports::GetReportGroups;
using reports::ReportOfRow;
using reports::rcChecked;
using reports::rcCount;
using reports::rcName;
using report::IReprotIntf;

namespace {
// Narrow UTF-8 text, so it has to pass through QString::fromUtf8 before it is shown.
const char* const kNoEngine = "无报表组件。";

const char* const kExcelFilter = "Excel文件(*.xls)";

void logAndShowError(const QString& AText) {
    app::WriteDebugLog(AText);
    app::ShowError(AText);
}

// A name that starts with an asterisk marks the heading row of a report class, not a report that
// can be shown or printed.
bool isHeading(const TReportItem* AItem) { return AItem && AItem->Name.startsWith(u'*'); }

// True as soon as one source is marked Used. A null item, a missing source list and null entries
// count as no source.
bool hasActiveSource(TReportItem* AItem) {
    documents::TDataSourceList* sources = AItem ? AItem->DataSources() : nullptr;
    for (int i = 0; sources && i < sources->GetItemCount(); ++i)
        if (sources->GetItems(i) && sources->GetItems(i)->Used)
            return true;
    return false;
}

// A second engine of its own for batch work, so that the window's engine is untouched.
struct TSecondEngine {
    // Declared before Engine and dropped after the destructor's body has run, so the library is
    // still held while the engine that came from it is released.
    std::shared_ptr<report::TReportLibrary> Library = TReportPanel::SharedLibrary();
    IReprotIntf* Engine = nullptr;
    TSecondEngine() {
        // With no library Engine stays null. Callers therefore test Engine alone, and a non-null
        // Engine also proves that Library can be used.
        if (Library)
            Library->CreateReportEx2()(&Engine, 0, nullptr);
    }
    ~TSecondEngine() {
        // The callback is cleared before the engine is released, so the engine does not keep a
        // pointer to the window's callback object.
        if (Library)
            Library->SetCallBackObject2()(nullptr);
        if (Engine)
            Engine->Release();
        Engine = nullptr;
    }
};
}  // namespace

std::shared_ptr<report::TReportLibrary> TReportPanel::SharedLibrary() {
    // One loaded library for the project windows and the library windows' report window.
    return reports::SharedReportLibrary(LibraryPath());
}

// Every engine operation of the window: the callback set and the cache emptied before, and
// on every path afterwards the callback cleared, the cache emptied and the controls enabled.
class TEngineFrame {
public:
    // AListToo decides whether the report list is locked along with the preview panel. A null
    // setter is accepted: the cache and the controls are still handled, but no callback is
    // installed.
    TEngineFrame(TReportPanel& APanel, report::TSetCallBackObject2 ASet, bool AListToo)
        : fPanel(APanel), fSet(ASet), fListToo(AListToo) {
        if (fSet)
            fSet(fPanel.FCallback.Object);
        fPanel.FCallback.Object->FReportNodeCache.clear();
        fPanel.pnlReport->setEnabled(false);
        // The list may not exist yet, so a null pointer is simply passed over here and in the
        // destructor.
        if (QTreeWidget* list = fListToo ? fPanel.MadeList() : nullptr)
            list->setEnabled(false);
    }
    ~TEngineFrame() {
        // The callback goes first, so that no answer can fill the cache again after it is emptied.
        // The controls are enabled outright rather than put back to an earlier state, so frames
        // must not be nested: the inner one would clear the callback and unlock the panel while
        // the outer one still works.
        if (fSet)
            fSet(nullptr);
        fPanel.FCallback.Object->FReportNodeCache.clear();
        fPanel.pnlReport->setEnabled(true);
        if (QTreeWidget* list = fListToo ? fPanel.MadeList() : nullptr)
            list->setEnabled(true);
    }

private:
    TReportPanel& fPanel;
    report::TSetCallBackObject2 fSet;
    bool fListToo;
};

void TReportPanel::BindEngine() {
    // Binding happens once. If loading fails, fLibrary stays empty and a later call tries again.
    if (fLibrary)
        return;
    fLibrary = SharedLibrary();
    if (!fLibrary)
        return;
    FSetCallBack = fLibrary->SetCallBackObject2();
    // The engine is returned through FReportIntf, which this panel must release. The window passed
    // is whichever one is active at this moment, and that can be null.
    fLibrary->CreateReportEx2()(&FReportIntf, reinterpret_cast<report::TWindowHandle>(QApplication::activeWindow()),
                                nullptr);
    placePreview();
}

void TReportPanel::ReleaseEngine() {
    // The setter and the engine both come from the library, so the callback is cleared and the
    // engine released before the library reference is dropped.
    if (FSetCallBack)
        FSetCallBack(nullptr);
    if (FReportIntf)
        FReportIntf->Release();
    FReportIntf = nullptr;
    FSetCallBack = nullptr;
    fLibrary.reset();
    // Without an engine nothing is shown or prepared. Clearing both pointers also turns off the
    // actions that depend on them, such as print and design.
    FCurrentReport = FPreparedReport = nullptr;
}

// For use at the start of an action: it tells the user about a missing engine itself, so the
// caller just returns on false.
bool TReportPanel::needEngine() const {
    if (FReportIntf)
        return true;
    app::ShowWarning(QString::fromUtf8(kNoEngine));
    return false;
}

bool TReportPanel::printingAllowed() const {
    // Without a file the state counts as 0, which does not allow printing; states 2 and 3 do.
    // prepareAndShow hands the result to the engine as 1 or 0.
    const int state = file() ? file()->FileStatusMod() : 0;
    return state == 2 || state == 3;
}

bool TReportPanel::CheckPrintState() {
    // The decision is taken by the free function CheckPrintState. This method supplies what it
    // needs from the application: the question to the user, the messages to the main window, the
    // current state and the verdict of the file check.
    TPrintStateIo io;
    io.AskYesNo = [](const QString& text) { return app::ConfirmYesNo(text); };
    // Taken once, so that the steps below can compare the file of the check window with the
    // project this call began with.
    documents::TProjectFile* checked = file();
    io.SendToMain = [checked](int msg) {
        QWidget* main = app::MainWindow();
        if (!main)
            return;
        // The actions' states follow the calculation only at the next idle turn: brought up to
        // date, the check is enabled the moment the calculation has ended.
        if (app::TMainDlg* frame = app::MainDlg())
            frame->ActionList().UpdateActions();
        messages::SendMessage(main, quint32(msg), 0, 0);
        // Each step is done before the next: the calculation runs in its thread, and the
        // check window, once open, runs the check over the calculated project.
        if (msg == int(messages::WM_RUN_CALCULATION)) {
            // The loop waits for the calculation thread and handles pending events for up to 50 ms
            // a round, which keeps the window alive. User input is handled in here too, so callers
            // should read the current report and node after this method, not before it.
            while (CalculationRunning())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        } else if (msg == int(messages::WM_RUN_FILE_CHECK) && app::IsCheckFileDataShowing() &&
                   app::CheckFileDataDlg()->File() == checked) {
            // The check is started directly, and only if its window is showing this same project;
            // a window open on another file is left alone.
            app::CheckFileDataDlg()->actCheck_RunExecute();
        }
    };
    // Read afresh at each call, because the calculation and the check can change the state between
    // two questions.
    io.CurrentState = [this] { return file() ? file()->FileStatusMod() : 0; };
    io.CheckAllows = [checked] {
        // No file or no check list means that nothing blocks printing. The warning is given here,
        // so false needs no further message.
        if (!checked || !checked->CheckList || !app::CheckBlocksTender(*checked->CheckList))
            return true;
        app::ShowWarning(QStringLiteral("文件检查发现拦标错误，请修改后再打印。"));
        return false;
    };
    return project_window::CheckPrintState(file() ? file()->FileStatusMod() : 0, io);
}

void TReportPanel::syncQuickReport() {
    documents::TProjectFile* f = file();
    if (!f || !f->AttachFileList)
        return;
    model::TAttachFileList& list = *f->AttachFileList;
    // The index is looked up again after each deletion, since the removal can shift the entries.
    // The loop ends when none is left, so doubles go too and at most one mark can follow.
    for (int i = list.GetIndexByFileName(QStringLiteral("ReportCheck")); i >= 0;
         i = list.GetIndexByFileName(QStringLiteral("ReportCheck")))
        list.DeleteFile(i);
    // Unticked, the work ends with the mark removed: its absence is what stands for the normal
    // mode.
    if (!TBXCheckBox1->isChecked())
        return;
    // An empty attachment marks the mode; it is made from a temporary file of its own.
    QTemporaryFile empty;
    // QTemporaryFile deletes its file when it leaves scope, so the file is still on disk while
    // AddFile runs. If it cannot be opened, no mark is added.
    if (empty.open())
        list.AddFile(QStringLiteral("ReportCheck"), true, empty.fileName());
}

bool TReportPanel::prepareAndShow(TReportItem* AItem) {
    app::TShareData* share = app::ShareData();
    if (!share)
        return false;
    // Set before anything can fail, so the report can still be designed or given other data
    // sources after a failed preparation. FPreparedReport, which print and export need, is set on
    // success alone.
    FCurrentReport = AItem;
    // The frame lasts until the return, so the callback is installed while the data are gathered
    // and the pages are built, and is gone again when the user steps through them.
    const TEngineFrame frame(*this, FSetCallBack, true);
    if (!share->PrepareReportEx(FReportIntf, AItem, node(), 0, true, pnlReportProgress)) {
        FPreparedReport = nullptr;
        app::ShowWarning(QStringLiteral("数据准备出错"));
        return false;
    }
    FPreparedReport = AItem;
    // The first argument tells the engine whether the project's state allows printing. The preview
    // is built inside pnlReport, whose pointer serves as the window handle.
    FPreviewHandle = FReportIntf->PrepareReport(printingAllowed() ? 1 : 0, reinterpret_cast<report::TWindowHandle>(pnlReport));
    // A handle of 0 means there is no preview to show, and the hint takes its place.
    pnlReportHint->setVisible(FPreviewHandle == 0);
    placePreview();
    return true;
}

void TReportPanel::actRep_PrvewExecute() {
    if (updating())
        return;
    // Marks the window as busy until the return. Events handled during the preparation could
    // otherwise start a second preview on the same engine.
    const model::TFlagGuard guard(fWindow->updating, true);
    TReportItem* item = FocusedReport();
    // Headings leave quietly, before the engine test, so a double click on a class heading brings
    // up no warning.
    if (!item || isHeading(item))
        return;
    if (!needEngine())
        return;
    if (!hasActiveSource(item)) {
        app::ShowWarning(QStringLiteral("无报表数据源"));
        return;
    }
    // The stored mark has to match the check box before the data are prepared, so it is written
    // first.
    syncQuickReport();
    prepareAndShow(item);
}

void TReportPanel::actRep_PrintExecute() {
    // The cheap tests come first. CheckPrintState is last because it may question the user and run
    // a calculation, which would be wasted with nothing prepared.
    if (!needEngine() || !FPreparedReport || !CheckPrintState())
        return;
    const TEngineFrame frame(*this, FSetCallBack, false);
    FReportIntf->ShowPrintDialog();
}

QList<TReportItem*> TReportPanel::checkedReports() const {
    QList<TReportItem*> items;
    // Walks the whole tree from top to bottom, so the batch follows the order on screen. Rows
    // without a report and ticked headings are left out.
    for (QTreeWidgetItemIterator it(List()); *it; ++it)
        if (TReportItem* r = ReportOfRow(*it); r && r->Checked && !isHeading(r))
            items << r;
    return items;
}

void TReportPanel::actRep_BatchprintExecute() {
    if (!needEngine() || !CheckPrintState())
        return;
    List()->setFocus();  // ends an open cell edit
    // Read after the focus has moved, so that a tick or name still being edited is already stored.
    const QList<TReportItem*> items = checkedReports();
    if (items.isEmpty()) {
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("请选择要打印的报表"));
        return;
    }
    app::TShareData* share = app::ShareData();
    TSecondEngine second;
    if (!share || !second.Engine) {
        app::ShowWarning(QString::fromUtf8(kNoEngine));
        return;
    }
    // Declared after the second engine and so destroyed before it: the callback is cleared while
    // the library is still held.
    const TEngineFrame frame(*this, second.Library->SetCallBackObject2(), false);
    // From here the loop is left by break and not by return, because BeginBatch must be matched by
    // EndBatch.
    second.Engine->BeginBatch();
    bool first = true;
    for (TReportItem* item : items) {
        // A report that cannot be prepared is skipped and does not use up the first turn. If A
        // fails, B opens the print dialog and C is printed directly.
        if (!share->PrepareReportEx(second.Engine, item, node(), 0, true, pnlReportProgress))
            continue;
        if (first) {
            first = false;
            // The dialog belongs to the first report that loads, and the later ones print without
            // asking. A refusal there ends the whole batch.
            if (!second.Engine->PrintDialog())
                break;
        } else {
            second.Engine->Print();
        }
    }
    second.Engine->EndBatch();
}

// The workbook is written by the engine itself (no spreadsheet program is needed), so the
// presence question of such a program is never asked.
void TReportPanel::actRep_ExcelExecute() {
    if (!CheckPrintState() || !needEngine() || !FPreparedReport)
        return;
    // The report's name is proposed as the file name, so it is tested before the save dialog
    // opens.
    const QString name = FPreparedReport->Name;
    if (!app::IsValidFileName(name)) {
        logAndShowError(QStringLiteral("报表名称命名有非法字符，无法导出!"));
        return;
    }
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QString::fromUtf8(kExcelFilter), name,
                                              ExportFolderOf(fWindow->GetFileName()));
    if (path.isEmpty())
        return;
    // Opened only after the path is known: the panel stays usable during the file dialog, and a
    // cancelled export never touches the callback.
    const TEngineFrame frame(*this, FSetCallBack, false);
    FReportIntf->ExportExcelFile(path.toUtf8().constData(), 0);
}

void TReportPanel::actRep_BatchExcelExecute() {
    if (!CheckPrintState() || !needEngine())
        return;
    List()->setFocus();  // ends an open cell edit
    const QList<TReportItem*> items = checkedReports();
    app::TShareData* share = app::ShareData();
    TSecondEngine second;
    if (!share || !second.Engine) {
        app::ShowWarning(QString::fromUtf8(kNoEngine));
        return;
    }
    if (items.isEmpty()) {
        logAndShowError(QStringLiteral("请选择要导出Excel的报表!"));
        return;
    }
    const TEngineFrame frame(*this, second.Library->SetCallBackObject2(), false);
    // A single report is exported as a file of its own, without numbered sheets. The path is asked
    // first, so a cancelled dialog costs no preparation.
    if (items.size() == 1) {
        const QString path =
            AskSaveOtherFileName(QStringLiteral("xls"), QString::fromUtf8(kExcelFilter), items.first()->Name,
                                 ExportFolderOf(fWindow->GetFileName()));
        if (!path.isEmpty() && share->PrepareReportEx(second.Engine, items.first(), node(), 0, true, pnlReportProgress))
            second.Engine->ExportExcelFile(path.toUtf8().constData(), 0);
        return;
    }
    // Several reports share one workbook, proposed under the name of the node's view.
    // ValidFileName is applied only when that name is refused.
    QString proposed = (node() && node()->View ? node()->View->GetName() : QString()) + QStringLiteral(".xls");
    if (!app::IsValidFileName(proposed))
        proposed = ValidFileName(proposed);
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QString::fromUtf8(kExcelFilter), proposed,
                                              ExportFolderOf(fWindow->GetFileName()));
    if (path.isEmpty())
        return;
    // Kept in a named array because its pointer is passed to the engine again for every sheet.
    const QByteArray file = path.toUtf8();
    TExcelSheetPlanner planner;
    bool open = false;  // a workbook was started and is not finished yet
    for (int i = 0; i < items.size(); ++i) {
        const QString name = planner.SheetName(items[i]->Name);
        // The number is the place among the ticked reports, so the second becomes 2.Name. If the
        // first report fails, the workbook starts with sheet 2 and the gap stays visible.
        const QString sheet = QStringLiteral("%1.%2").arg(i + 1).arg(name);
        const bool last = i == items.size() - 1;
        if (!share->PrepareReportEx(second.Engine, items[i], node(), 0, i == 0, pnlReportProgress)) {
            // Once a workbook is open, a failing report ends the export instead of being skipped.
            if (!open)
                continue;  // nothing written yet: the next report may start the workbook
            // The closing call finishes the workbook with the sheets written so far (the
            // engine writes no sheet for a report that did not load).
            second.Engine->ExportExcelSheet(file.constData(), name.toUtf8().constData(), 2, 1);
            app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"),
                             QStringLiteral("生成-%1报表出错").arg(name));
            return;
        }
        // The mode depends on whether this call starts the workbook and whether it ends it. Three
        // good reports give (true, false), (false, false) and (false, true).
        const int mode = TExcelSheetPlanner::Mode(!open, last);
        if (!second.Engine->ExportExcelSheet(file.constData(), sheet.toUtf8().constData(), mode, 1))
            return;
        // After the last sheet nothing is left to finish, so the flag drops back to false.
        open = !last;
    }
}

namespace {
// The structure nodes of a kind below ANode, ANode included, in tree order.
void collectOfKind(model::TStructNode* ANode, model::TAttrib AKind, QList<model::TStructNode*>& ANodes) {
    if (!ANode)
        return;
    if (ANode->Attrib == AKind)
        ANodes << ANode;
    // The search also goes below a node that matched, so nested nodes of the same kind are all
    // found, each parent ahead of its children.
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        collectOfKind(ANode->GetStructNodes(i), AKind, ANodes);
}
}  // namespace

// The shown report once for each chosen node of the selected node's kind: printed in one
// batch, or one sheet per node in one workbook.
void TReportPanel::actRep_BatchUnitprintExecute() {
    // Enables the panel again on whichever return is taken. It is created before the panel is
    // disabled, so no path can leave the panel locked.
    struct TDisabled {
        QWidget* Panel;
        ~TDisabled() { Panel->setEnabled(true); }
    } disabled{pnlReport};
    pnlReport->setEnabled(false);
    if (!CheckPrintState() || !needEngine())
        return;
    List()->setFocus();  // ends an open cell edit
    // Report, node and file are read after the print check, which can handle user input while a
    // calculation runs.
    TReportItem* item = FPreparedReport;
    model::TStructNode* selected = node();
    documents::TProjectFile* f = file();
    if (!item || !selected || !f)
        return;
    reports::TRepUnitprint dlg(fWindow);
    QList<model::TStructNode*> all;
    // The search starts at the project's root, so the dialog offers nodes of the selected kind
    // from the whole project, not just those below the selection.
    collectOfKind(f->StructRoot(), selected->Attrib, all);
    for (model::TStructNode* n : all)
        dlg.AddNode(n);
    if (dlg.RowCount() == 0)
        return;
    const int result = app::ExecDialog(&dlg);
    // Any result other than print or Excel counts as a cancel.
    if (result != reports::upPrint && result != reports::upExcel)
        return;
    const QList<model::TStructNode*> nodes = dlg.CheckedNodes();
    app::TShareData* share = app::ShareData();
    TSecondEngine second;
    if (!share || !second.Engine) {
        app::ShowWarning(QString::fromUtf8(kNoEngine));
        return;
    }
    const TEngineFrame frame(*this, second.Library->SetCallBackObject2(), false);
    // The callbacks answer for the node being printed; cleared on every path.
    struct TReportNode {
        // A reference to the member itself, so the destructor resets FReportValueNode and not a
        // copy. It is destroyed before the frame, while the panel is still locked.
        model::TStructNode*& Node;
        ~TReportNode() { Node = nullptr; }
    } reportNode{FReportValueNode};
    // Loads the node's sheets before the data are gathered and points the callbacks at that node.
    // Both loops below reset FReportValueNode right after the call, so the node is set for the
    // preparation alone.
    auto prepareFor = [&](model::TStructNode* n, bool first) {
        n->LoadAllSheetsByLazy();
        FReportValueNode = n;
        const bool ok = share->PrepareReportEx(second.Engine, item, n, 0, first, pnlReportProgress);
        return ok;
    };
    if (result == reports::upPrint) {
        // Same pattern as the batch print: the first node that can be prepared opens the dialog, a
        // refusal there breaks out, and EndBatch runs in either case.
        second.Engine->BeginBatch();
        bool first = true;
        for (model::TStructNode* n : nodes) {
            const bool ok = prepareFor(n, true);
            FReportValueNode = nullptr;
            if (!ok)
                continue;
            if (first) {
                first = false;
                if (!second.Engine->PrintDialog())
                    break;
            } else {
                second.Engine->Print();
            }
        }
        second.Engine->EndBatch();
        return;
    }
    // The print branch needs no such test: with no nodes its loop does nothing. Here it spares the
    // user a file dialog with nothing to write.
    if (nodes.isEmpty())
        return;
    const QString path = AskSaveOtherFileName(QStringLiteral("xls"), QStringLiteral("Excel(*.xls)"), QString(),
                                              ExportFolderOf(fWindow->GetFileName()));
    if (path.isEmpty())
        return;
    const QByteArray bookFile = path.toUtf8();
    TExcelSheetPlanner planner;
    bool open = false;  // a workbook was started and is not finished yet
    for (int i = 0; i < nodes.size(); ++i) {
        model::TStructNode* n = nodes[i];
        const bool last = i == nodes.size() - 1;
        // The sheets all hold the same report, so the node's code is put in front to tell them
        // apart: code 03 and report Summary give 03Summary before the planner shapes it.
        const QString sheet = planner.SheetName(n->Codeid + item->Name);
        const bool ok = prepareFor(n, !open);
        FReportValueNode = nullptr;
        // A failed node is skipped, and a started workbook is closed only if that node was the
        // last. With three nodes and the second failing, the calls get (true, false) and (false,
        // true); with the third failing, the extra call closes the book.
        if (!ok) {
            // The closing call finishes a started workbook with the sheets written so far.
            if (open && last)
                second.Engine->ExportExcelSheet(bookFile.constData(), sheet.toUtf8().constData(), 2, 1);
            continue;
        }
        if (!second.Engine->ExportExcelSheet(bookFile.constData(), sheet.toUtf8().constData(),
                                             TExcelSheetPlanner::Mode(!open, last), 1))
            return;
        open = !last;
    }
}

// The reports of one group for every structure node, through a second engine of its own.
void TReportPanel::actRep_CustomPrintExecute() {
    if (!CheckPrintState())
        return;
    TSecondEngine second;
    // Here a missing engine ends the action without a message.
    if (!second.Engine)
        return;
    struct TDisabled {
        QWidget* Panel;
        ~TDisabled() { Panel->setEnabled(true); }
    } disabled{pnlReport};
    pnlReport->setEnabled(false);
    // The host gives the dialog access to the callback object and to FReportValueNode. Its
    // functions capture this panel and are used while the dialog call below runs.
    reports::TCustomPrintHost host;
    host.Callback = FCallback.Object;
    host.GetReportNode = [this] { return FReportValueNode; };
    host.SetReportNode = [this](model::TStructNode* ANode) {
        FReportValueNode = ANode;
        FCallback.Object->FReportNodeCache.clear();  // ids answer for the node being printed
    };
    // No frame is opened here: the dialog receives the setter and the callback object instead. The
    // second engine's destructor still clears the callback when this method returns.
    reports::ShowCustomPrintDlg(file(), second.Engine, second.Library->SetCallBackObject2(),
                                ClassBox()->currentText(), host, fWindow);
}

void TReportPanel::actRep_DesignExecute() {
    if (updating() || !FCurrentReport || !needEngine())
        return;
    const model::TFlagGuard guard(fWindow->updating, true);
    {
        const TEngineFrame frame(*this, FSetCallBack, false);
        // A false result leaves before anything is saved, so the stored report and the modified
        // mark stay as they were.
        if (!FReportIntf->DesignReport())
            return;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        report::TDeviceStream stream(&buffer);
        FReportIntf->SaveReportToStream(&stream);
        // Writing has left the position at the end, and reading from there would yield nothing, so
        // the buffer is rewound before the report takes it.
        buffer.seek(0);
        FCurrentReport->SetReportStream(&buffer);
    }
    // Called after the inner block has closed, because prepareAndShow opens a frame of its own,
    // and the end of a surrounding one must not come after it.
    prepareAndShow(FCurrentReport);
    // Set whether or not the preview worked, since the stored template has already been replaced.
    setModified();
}

void TReportPanel::actRep_PageExecute(int AWhich) {
    if (!FReportIntf)
        return;
    const int current = FReportIntf->GetPreviewPage();
    const int count = FReportIntf->GetPageCount();
    // On page 3 of 7 the choices 0 to 3 aim at pages 1, 2, 4 and 7.
    const int target = AWhich == 0 ? 1 : AWhich == 1 ? current - 1 : AWhich == 2 ? current + 1 : count;
    // The engine is moved by steps and not by page number. PreviewStepsTo turns the way from the
    // current page to the target into those steps.
    for (int step : PreviewStepsTo(current, target, count))
        FReportIntf->PreviewPage(step);
}

void TReportPanel::actRep_QuickReportExecute() { syncQuickReport(); }

namespace {
// The data-source dialog on a report's sources; on Cancel they are read back as they were.
bool editDataSources(TReportItem* AItem) {
    documents::TDataSourceList* sources = AItem ? AItem->DataSources() : nullptr;
    if (!sources)
        return false;
    // Must be taken before the dialog opens, because the dialog works on the report's own list and
    // a later copy would already hold the changes.
    reports::TDataSourceEdit copy(*sources);
    if (reports::ShowDataSourceParam(sources))
        return true;
    copy.Restore();
    return false;
}
}  // namespace

void TReportPanel::actRep_SetPageMarginExecute() {
    // Without a report list, or when the dialog is cancelled, nothing is refreshed and the project
    // is not marked as modified.
    if (!reports() || !reports::ShowReportAllSetPageMarginDlg(reports()))
        return;
    // The shown report takes the new settings at once.
    if (FReportIntf)
        actRep_PrvewExecute();
    setModified();
}

void TReportPanel::actRep_AddTemplateProjectReportExecute() {
    model::TStructNode* n = node();
    TReportList* list = reports();
    if (!n || !list)
        return;
    // A local item that the dialog fills. Its content is copied into the list's own item further
    // down, so it may end with this method.
    TReportItem chosen;
    const auto chooser = [](int& ATab, QString& AFile) { return tools::editing::ShowNewFile(ATab, AFile, false); };
    if (!reports::ShowAddTemplateProjectReportDlg(&chosen, int(n->Attrib), chooser, fWindow))
        return;
    // After the report of the list's last top-level row; with no rows, after the heading of
    // the class box's class.
    TReportItem* after = nullptr;
    if (const int rows = List()->topLevelItemCount(); rows > 0) {
        after = ReportOfRow(List()->topLevelItem(rows - 1));
    } else {
        // Class Budget is searched as *Budget, without regard to case, and the first match wins.
        const QString heading = QStringLiteral("*") + ClassBox()->currentText();
        for (int i = 0; i < list->GetItemCount() && !after; ++i)
            if (TReportItem* r = list->GetItems(i); r && r->Name.compare(heading, Qt::CaseInsensitive) == 0)
                after = r;
    }
    // With neither a last row nor a heading there is no place to insert, and the chosen report is
    // dropped without a message.
    const int index = after ? list->IndexOf(after) : -1;
    if (index < 0)
        return;
    // In a list of 5, index 4 is the end and the report is appended, while index 2 inserts it at
    // 3, straight after its predecessor.
    TReportItem* added = index == list->GetItemCount() - 1 ? list->AddItem() : list->InsertItem(index + 1);
    added->Assign(chosen);
    // Set after Assign, so that the selected node's kind holds whatever level the template brought
    // along.
    added->Level = n->Attrib;
    auto* row = new QTreeWidgetItem;
    FillReportItemRow(row, added);
    // The tree takes ownership of the row here, so it is not deleted by this method.
    List()->addTopLevelItem(row);
    List()->setCurrentItem(row);
    setModified();
}

void TReportPanel::actRep_CurDataSourceExecute() {
    // Works on the focused row, which need not be the report on screen, so the preview is left as
    // it is.
    if (editDataSources(FocusedReport()))
        setModified();
}

void TReportPanel::actRep_DataSourceExecute() {
    // Works on the report on screen, which is why it is prepared again afterwards. A cancelled
    // dialog returns here with the sources restored.
    if (updating() || !FCurrentReport || !editDataSources(FCurrentReport))
        return;
    const model::TFlagGuard guard(fWindow->updating, true);
    if (prepareAndShow(FCurrentReport))
        setModified();
}

void TReportPanel::ProFileReportStreamToVersion(TReportItem* AItem, int Atover, QIODevice* AStream) {
    // The conversion borrows the window's own engine: it loads the stored template there and saves
    // it again in the layout of version Atover.
    if (!FReportIntf || !AItem || !AStream)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    AItem->GetReportStream(&buffer);
    // A report without a stored template has nothing to convert, and the target stream stays
    // untouched.
    if (bytes.isEmpty())
        return;
    buffer.seek(0);
    report::TDeviceStream in(&buffer);
    if (!FReportIntf->LoadReportFromStream(&in))
        return;
    // The result goes into a buffer of its own and reaches AStream only when the save succeeded,
    // so a failure leaves no half-written data there.
    QByteArray converted;
    QBuffer out(&converted);
    out.open(QIODevice::ReadWrite);
    report::TDeviceStream outStream(&out);
    if (FReportIntf->SaveReportToStreamVer(&outStream, Atover))
        AStream->write(converted);
}

// ---- enterprise shared disk ---------------------------------------------------------------------

void TReportPanel::actRep_SavetoEnrShareDirExecute() {
    TReportItem* focused = FocusedReport();
    // The focused report is tested first, so nobody is asked to sign in when there is nothing to
    // save.
    if (!focused || !cloud::EnsureCoopSignedIn())
        return;
    QString projectId, owner;
    cloud::NodeShareIds(file(), node(), projectId, owner);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!focused->SavetoStream(&buffer))
        return;
    // The proposed name adds the bb4 ending, the same one the opening dialog below asks for:
    // Summary becomes Summary.bb4. Success is reported only on a true result.
    if (cloud::ShowSaveToEnrShareDir(&buffer, focused->Name + QStringLiteral(".bb4"), projectId, owner))
        app::ShowInfo(QStringLiteral("保存成功"));
}

void TReportPanel::actRep_LoadfromEnrShareDirExecute() {
    if (!cloud::EnsureCoopSignedIn())
        return;
    QString projectId, owner, path;
    cloud::NodeShareIds(file(), node(), projectId, owner);
    if (!cloud::ShowCoopDirFile(path, QStringLiteral("bb4"), projectId, owner) || !QFile::exists(path))
        return;
    QByteArray bytes;
    {
        // The inner block closes the file before it is removed, since Windows refuses to delete a
        // file that is still open this way.
        QFile in(path);
        if (in.open(QIODevice::ReadOnly))
            bytes = in.readAll();
    }
    // The downloaded copy is only read: it goes whatever the outcome.
    QFile::remove(path);
    // Tested after the removal, so that leaving here does not keep the downloaded copy on disk.
    if (!node())
        return;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Owned here until placeNew takes it over, so the two error returns below free the item by
    // themselves.
    auto item = std::make_unique<TReportItem>();
    bool ok = false;
    // Loading can fail in two ways: an exception brings its own message for the user, while a
    // plain false gets the general one about the format.
    try {
        ok = item->LoadfromStream(&buffer);
    } catch (const model::TBudgetException& e) {
        app::ShowWarning(e.Message());
        return;
    }
    if (!ok) {
        logAndShowError(QStringLiteral("报表格式出错，无法打开。"));
        return;
    }
    placeNew(std::move(item));
}

// ---- actions ----------------------------------------------------------------------------------

void TReportPanel::RegisterActions(app::TActionList* A) {
    const QString category = QStringLiteral("7、报表功能");
    // Small conditions shared by the table below. They are asked again at each update of the
    // actions, so they read the panel's state at that time.
    auto node = [this] { return this->node() != nullptr; };
    auto item = [this] { return FocusedReport() != nullptr; };
    auto edit = [this] { return CanEditReports(); };
    // Builds the enabled test for one paging action. On page 1 of 7 first and previous are off,
    // next and last are on; with a single page all four are off. Without an engine the answer is
    // false before any page is asked for.
    auto pageOf = [this](int which) {
        return [this, which] {
            if (!FReportIntf)
                return false;
            const int current = FReportIntf->GetPreviewPage();
            const int count = FReportIntf->GetPageCount();
            switch (which) {
            case 0: return FPreparedReport && current != 1 && count > 1;
            case 1: return current > 1;
            case 2: return current < count;
            default: return current != count && count > 1;
            }
        };
    };
    // The states follow the list's focused row, or while it is not made the row the last node
    // change would have focused.
    auto moveAllowed = [this](int dir) { return this->moveAllowed(dir); };
    // One row of the action table. The hint stands last with a null default, so rows without one
    // can leave it out.
    struct TEntry {
        const char* name;
        const char* caption;
        std::function<void()> run;
        std::function<bool()> enabled;
        const char* hint = nullptr;
    };
    // The functions copy the conditions above by value, because they are stored in the actions and
    // called long after these locals are gone. The names are keys for the lookups further down and
    // must match them letter for letter.
    const std::vector<TEntry> entries = {
        {"actRep_Prvew", "预览(双击)", [this] { actRep_PrvewExecute(); },
         [=, this] { return node() && item() && !isHeading(FocusedReport()); }},
        {"actRep_Design", "报表设计", [this] { actRep_DesignExecute(); },
         [=, this] { return node() && FCurrentReport && edit(); }},
        {"actRep_Print", "打印", [this] { actRep_PrintExecute(); },
         [=, this] { return node() && FPreparedReport; }},
        {"actRep_Excel", "导出Excel", [this] { actRep_ExcelExecute(); },
         [this] { return FocusedReport() && FPreparedReport; }},
        {"actRep_Batchprint", "批量打印", [this] { actRep_BatchprintExecute(); }, item},
        {"actRep_BatchExcel", "批量导出Excel", [this] { actRep_BatchExcelExecute(); }, item},
        {"actRep_BatchUnitprint", "专业套打", [this] { actRep_BatchUnitprintExecute(); },
         [this] { return FPreparedReport != nullptr; }},
        {"actRep_CustomPrint", "成套打印", [this] { actRep_CustomPrintExecute(); }, [] { return true; }},
        {"actRep_Add", "新建报表", [this] { actRep_AddExecute(); }, [=] { return node() && edit(); }},
        {"actRep_Insert", "插入报表", [this] { actRep_InsertExecute(); }, [=] { return item() && edit(); }},
        {"actRep_Open", "增加报表", [this] { actRep_OpenExecute(); }, [=] { return node() && edit(); }},
        {"actRep_TemplateAdd", "模板新建报表", [this] { actRep_TemplateAddExecute(); },
         [=] { return item() && edit(); }},
        {"actRep_Del", "删除报表", [this] { actRep_DelExecute(); }, [=] { return node() && item() && edit(); },
         "删除当前选择的报表"},
        {"actRep_MoveUp", "上移", [this] { actRep_MoveExecute(-1); },
         [=] { return node() && item() && edit() && moveAllowed(-1); }},
        {"actRep_MoveDown", "下移", [this] { actRep_MoveExecute(1); },
         [=] { return node() && item() && edit() && moveAllowed(1); }},
        {"actRep_Saveto", "另存为...", [this] { actRep_SavetoExecute(); }, [=] { return node() && item(); }},
        {"actRep_Savefa", "另存报表方案", [this] { actRep_SavefaExecute(); }, [] { return true; }},
        {"actRep_Openfa", "打开报表方案", [this] { actRep_OpenfaExecute(); }, edit},
        {"actRep_ReName", "重命名...", [this] { actRep_ReNameExecute(); }, [=] { return item() && edit(); }},
        {"actRep_CurDataSource", "数据源", [this] { actRep_CurDataSourceExecute(); },
         [=] { return item() && edit(); }},
        {"actRep_DataSource", "数据源", [this] { actRep_DataSourceExecute(); },
         [=, this] { return FCurrentReport && edit(); }},
        {"actRep_Priview_first", "第一页", [this] { actRep_PageExecute(0); }, pageOf(0)},
        {"actRep_Priview_Prio", "上一页", [this] { actRep_PageExecute(1); }, pageOf(1)},
        {"actRep_Privew_Next", "下一页", [this] { actRep_PageExecute(2); }, pageOf(2)},
        {"actRep_Privew_Last", "最后一页", [this] { actRep_PageExecute(3); }, pageOf(3)},
        {"actRep_SetPageMargin", "统一设置参数", [this] { actRep_SetPageMarginExecute(); }, edit,
         "所有的报表都生效。"},
        {"actRep_AddTemplateProjectReport", "工程模板增加报表", [this] { actRep_AddTemplateProjectReportExecute(); },
         [=] { return node() && edit(); }},
        {"actRep_QuickReport", "快速显示报表", [this] { actRep_QuickReportExecute(); }, [] { return true; }},
        {"actReport_savetoVerstion", "另存低版本报表...", [this] { actReport_savetoVerstionExecute(); },
         [=] { return node() && item(); }},
        {"actRep_SavetoEnrShareDir", "另存到企业共享盘...", [this] { actRep_SavetoEnrShareDirExecute(); },
         [=] { return node() && item(); }},
        {"actRep_LoadfromEnrShareDir", "从企业共享盘内打开...", [this] { actRep_LoadfromEnrShareDirExecute(); }, node},
    };
    for (const TEntry& e : entries) {
        QAction* a = A->Add(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), category, {},
                            e.hint ? QString::fromUtf8(e.hint) : QString());
        // Run and enabled are copied into the handlers, since the table itself ends with this
        // method.
        if (e.run)
            A->SetExecute(a->objectName(), [run = e.run](QAction*) { run(); });
        A->SetUpdate(a->objectName(), [enabled = e.enabled](QAction* act) { act->setEnabled(enabled()); });
    }
    // Made outside the table because it is checkable and its update does a second job.
    actRep_Edit = A->Add(QStringLiteral("actRep_Edit"), QStringLiteral("编辑"), category);
    actRep_Edit->setCheckable(true);
    A->SetExecute(actRep_Edit->objectName(), [this](QAction*) { actRep_EditExecute(); });
    A->SetUpdate(actRep_Edit->objectName(), [this](QAction* act) {
        act->setEnabled(CanEditReports());
        // While the edit mode is on, the class box is locked, so the class cannot be changed in
        // the middle of editing.
        if (tbxcmbxtmReportClass)
            tbxcmbxtmReportClass->setEnabled(!act->isChecked());
    });
    // The check box goes through the action list, so a click and the action run the same code.
    connect(TBXCheckBox1, &QCheckBox::toggled, this, [A] { A->Execute(QStringLiteral("actRep_QuickReport")); });

    // Finds actions by name, so it can be used only after the loop above has registered them.
    auto act = [A](const char* name) { return A->Action(QString::fromLatin1(name)); };
    for (const char* name : {"actRep_Print", "actRep_Excel", "actRep_BatchUnitprint", "actRep_CustomPrint"})
        tbReport->addAction(act(name));
    tbReport->addSeparator();
    tbReport->addAction(act("actRep_Design"));
    tbReport->addAction(act("actRep_DataSource"));
    tbReport->addSeparator();
    for (const char* name : {"actRep_Priview_first", "actRep_Priview_Prio", "actRep_Privew_Next", "actRep_Privew_Last"})
        tbReport->addAction(act(name));
    tbReport->addSeparator();
    tbReport->addAction(act("actRep_SetPageMargin"));
    tbReport->addWidget(TBXCheckBox1);
    // Kept for later use by the panel. The list's toolbar and menu are filled here only if the
    // list has already been made.
    fActions = A;
    if (lstReportList)
        AddListActions(A);
}

void TReportPanel::AddListActions(app::TActionList* A) {
    auto act = [A](const char* name) { return A->Action(QString::fromLatin1(name)); };
    tbReportList->addAction(act("actRep_MoveUp"));
    tbReportList->addAction(act("actRep_MoveDown"));
    for (const char* name : {"actRep_Prvew", "actRep_Add", "actRep_TemplateAdd", "actRep_Open", "actRep_Insert",
                             "actRep_Del"})
        pmReportList->addAction(act(name));
    // A second entry with a shorter caption of its own, tied to actRep_Saveto instead of adding
    // that action itself.
    QAction* saveTo = pmReportList->addAction(QStringLiteral("另存报表"));
    connect(saveTo, &QAction::triggered, act("actRep_Saveto"), &QAction::trigger);
    // Carries later changes of the enabled state over to the menu entry. With saveTo as the
    // context, the connection ends when the entry is destroyed.
    connect(act("actRep_Saveto"), &QAction::changed, saveTo, [saveTo, a = act("actRep_Saveto")] {
        saveTo->setEnabled(a->isEnabled());
    });
    // The signal reports later changes only, so the state at this moment is copied once by hand.
    saveTo->setEnabled(act("actRep_Saveto")->isEnabled());
    for (const char* name : {"actReport_savetoVerstion", "actRep_AddTemplateProjectReport", "actRep_BatchExcel",
                             "actRep_Batchprint", "actRep_Openfa", "actRep_Savefa", "actRep_CurDataSource",
                             "actRep_ReName"})
        pmReportList->addAction(act(name));
    QMenu* share = pmReportList->addMenu(QStringLiteral("企业共享盘"));
    share->addAction(act("actRep_LoadfromEnrShareDir"));
    share->addAction(act("actRep_SavetoEnrShareDir"));
    // The pointer is set in RegisterActions, so that method has to have created the action before
    // this one runs.
    pmReportList->addAction(actRep_Edit);
}

}  // namespace qv::project_window
