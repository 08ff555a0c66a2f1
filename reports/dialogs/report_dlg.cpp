/*
 * Shows a report list as a tree and runs the user's commands on the current row. Commands that
 * need the print engine first check that it exists, then have the shared data object prepare the
 * report for the root node, and then call the engine. Changes go straight into the report list and
 * set FChanged, which is the dialog's answer to its caller. FUpdating marks the times when the
 * code itself writes to the tree, so that these writes are not taken for user edits.
 */
#include "reports/dialogs/report_dlg.h"

#include "app/system/budget_error.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/records/report_list.h"
#include "model/core/budget_exception.h"
#include "model/structure/struct_node.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/report_interface.h"
#include "reports/dialogs/data_source_edit.h"
#include "reports/dialogs/report_files.h"
#include "reports/dialogs/set_data_source_param_dlg.h"
#include "reports/dialogs/shared_report_library.h"
#include "reports/dialogs/report_list_edit.h"
#include "reports/dialogs/report_list_fillers.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::reports {

using documents::TReportItem;

namespace {

// The stored-report format version a saved ".bb4" file is written in.
constexpr int kSavedReportVersion = 139;

void logAndShowError(const QString& AText) {
    app::WriteDebugLog(AText);
    app::ShowError(AText);
}

void logAndShowWarning(const QString& AText) {
    app::WriteDebugLog(AText);
    app::ShowWarning(AText);
}

// Text cells open an editor only with "编辑" checked; the check column is ticked, not typed.
class TReportCellDelegate final : public QStyledItemDelegate {
public:
    // The check box is borrowed and asked at the moment of editing, so it has to live as long as
    // the delegate is in use.
    TReportCellDelegate(const QCheckBox* AEdit, QObject* AParent) : QStyledItemDelegate(AParent), fEdit(AEdit) {}
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        // Without an editor widget the view does not start editing, so the cell stays as it is.
        if (AIndex.column() == rcChecked || !fEdit->isChecked())
            return nullptr;
        return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
    }

private:
    const QCheckBox* fEdit;
};

}  // namespace

// The reference lets a caller set another path, which counts for dialogs created afterwards. The
// default is worked out once, on the first call.
QString& TReportDlg::LibraryPath() {
    static QString path = report::TReportLibrary::DefaultPath();
    return path;
}

TReportDlg::TReportDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("报表打印"));
    buildWindow();
    // An engine of its own without a callback object, from the library loaded by its full
    // path; the library is shared with the project windows, so closing this window unloads
    // it only when nobody else holds it.
    fLibrary = SharedReportLibrary(LibraryPath());
    // Without a library FReportIntf stays null. The window still opens, and needEngine turns away
    // the commands that depend on the engine.
    if (fLibrary)
        fLibrary->CreateReportEx()(&FReportIntf,
                                   reinterpret_cast<report::TWindowHandle>(QApplication::activeWindow()), nullptr);
    ApplyFontSize(true);
}

// The engine's code lives in the library, so the engine is released before the library is let go;
// the other way round, Release could run in code that is already unloaded.
TReportDlg::~TReportDlg() {
    if (FReportIntf)
        FReportIntf->Release();
    FReportIntf = nullptr;
    fLibrary.reset();
}

void TReportDlg::buildWindow() {
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    tbReport = new QToolBar(this);
    tbReport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tbReport);

    auto* boxes = new QHBoxLayout;
    chkEdit = new QCheckBox(QStringLiteral("编辑"), this);
    chkNoHeader = new QCheckBox(QStringLiteral("表头不导"), this);
    boxes->addWidget(chkEdit);
    boxes->addWidget(chkNoHeader);
    boxes->addStretch();
    layout->addLayout(boxes);

    lstReportList = new QTreeWidget(this);
    lstReportList->setObjectName(QStringLiteral("lstReportList"));
    lstReportList->setColumnCount(rcCount);
    lstReportList->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("名称"), QStringLiteral("特符"),
                                    QStringLiteral("X参数"), QStringLiteral("Y参数"), QStringLiteral("Z参数")});
    lstReportList->header()->resizeSection(rcChecked, 60);
    lstReportList->header()->resizeSection(rcName, 300);
    // Double click is left out of the edit triggers, because outside edit mode it opens the
    // preview.
    lstReportList->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its delegate, so the tree is given as its parent to have
    // it deleted.
    lstReportList->setItemDelegate(new TReportCellDelegate(chkEdit, lstReportList));
    lstReportList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lstReportList, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Creates an action, connects it to its handler and registers it with the dialog too. The
    // object name lets it be found with findChild.
    auto make = [this](const QString& name, const QString& caption, void (TReportDlg::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        if (run)
            connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    actPreview = make(QStringLiteral("actPreview"), QStringLiteral("打印预览"), &TReportDlg::actPreviewExecute);
    actPrint = make(QStringLiteral("actPrint"), QStringLiteral("打印报表"), &TReportDlg::actPrintExecute);
    actExcel = make(QStringLiteral("actExcel"), QStringLiteral("导出Excel"), &TReportDlg::actExcelExecute);
    actDesign = make(QStringLiteral("actDesign"), QStringLiteral("报表设计"), &TReportDlg::actDesignExecute);
    actDataDesign =
        make(QStringLiteral("actDataDesign"), QStringLiteral("数据设计"), &TReportDlg::actDataDesignExecute);
    // This action has no entry in the rules of UpdateActions, so it stays enabled and its handler
    // checks for a report itself.
    actDataSource = make(QStringLiteral("actDataSource"), QStringLiteral("数据源"), &TReportDlg::actDataSourceExecute);
    actInsert = make(QStringLiteral("actInsert"), QStringLiteral("插入报表"), &TReportDlg::actInsertExecute);
    actAdd = make(QStringLiteral("actAdd"), QStringLiteral("新增报表"), &TReportDlg::actAddExecute);
    actDelete = make(QStringLiteral("actDelete"), QStringLiteral("删除报表 "), &TReportDlg::actDeleteExecute);
    actOpen = make(QStringLiteral("actOpen"), QStringLiteral("打开报表..."), &TReportDlg::actOpenExecute);
    actSaveAs = make(QStringLiteral("actSaveAs"), QStringLiteral("报表另存为..."), &TReportDlg::actSaveAsExecute);
    for (QAction* a : {actPreview, actPrint, actExcel, actDesign, actDataDesign, actDataSource})
        tbReport->addAction(a);
    tbReport->addSeparator();
    for (QAction* a : {actInsert, actAdd, actDelete, actOpen, actSaveAs})
        tbReport->addAction(a);

    pmReportList = new QMenu(this);
    for (QAction* a : {actPreview, actPrint, actExcel})
        pmReportList->addAction(a);
    pmReportList->addSeparator();
    for (QAction* a : {actInsert, actAdd, actDelete})
        pmReportList->addAction(a);
    pmReportList->addSeparator();
    pmReportList->addAction(actOpen);
    pmReportList->addAction(actSaveAs);
    pmReportList->addSeparator();
    pmReportList->addAction(actDesign);
    pmReportList->addAction(actDataDesign);

    // A scroll area reports the position in viewport coordinates, so the viewport does the
    // mapping; the tree's own mapping would be off by the header.
    connect(lstReportList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmReportList->popup(lstReportList->viewport()->mapToGlobal(at)); });
    connect(lstReportList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) { lstReportListEdited(row, column); });
    connect(lstReportList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int) {
        // Rows without a report behind them are ignored here.
        if (!chkEdit->isChecked() && ReportOfRow(row))
            actPreviewExecute();
    });
    connect(lstReportList, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(chkEdit, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    UpdateActions();
}

// Enabling depends on two facts, whether the current row has a report and whether editing is on,
// so this has to run again when either changes.
void TReportDlg::UpdateActions() {
    const bool has = CurrentReport() != nullptr;
    const bool editing = chkEdit->isChecked();
    const std::pair<QAction*, TReportDlgAction> rules[] = {
        {actPreview, TReportDlgAction::Preview}, {actPrint, TReportDlgAction::Print},
        {actExcel, TReportDlgAction::Excel},     {actSaveAs, TReportDlgAction::Save},
        {actDesign, TReportDlgAction::Design},   {actDataDesign, TReportDlgAction::DataDesign},
        {actDelete, TReportDlgAction::Delete},   {actInsert, TReportDlgAction::Insert},
        {actAdd, TReportDlgAction::Add},         {actOpen, TReportDlgAction::Open},
    };
    for (const auto& [action, rule] : rules)
        action->setEnabled(ReportDlgActionEnabled(rule, has, editing));
}

void TReportDlg::LoadReportList() {
    // Filling the tree raises itemChanged for the new rows; the flag keeps lstReportListEdited
    // from storing those values back into the reports.
    FUpdating = true;
    // Without a root node -1 is passed as the kind.
    FillReportList(FReportList, lstReportList, FRootNode ? int(FRootNode->Attrib) : -1, false);
    lstReportList->expandAll();
    FUpdating = false;
    UpdateActions();
}

// Refills the tree and makes AItem's row current again. The row is looked up by its report
// pointer, because row pointers from before the refill cannot be relied on. If AItem has no row,
// no row is selected here.
void TReportDlg::reloadAt(TReportItem* AItem) {
    LoadReportList();
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        if (ReportOfRow(*it) == AItem) {
            lstReportList->setCurrentItem(*it);
            break;
        }
    UpdateActions();
}

TReportItem* TReportDlg::CurrentReport() const { return ReportOfRow(lstReportList->currentItem()); }

// Runs for user edits and for changes made by code alike; the latter are held off by FUpdating.
// The cell text and the check state are both passed on, and StoreReportCell tells whether the
// report changed.
void TReportDlg::lstReportListEdited(QTreeWidgetItem* ARow, int AColumn) {
    TReportItem* item = ReportOfRow(ARow);
    if (FUpdating || !item)
        return;
    const bool changed = StoreReportCell(*item, AColumn, ARow->text(AColumn),
                                         ARow->checkState(rcChecked) == Qt::Checked);
    // One real change is enough: a later edit without effect does not reset the flag.
    FChanged = FChanged || changed;
    if (AColumn != rcChecked && !changed) {
        // A change of letter case alone (or an edit that was not allowed) shows the old text.
        FUpdating = true;
        // Rewriting the row raises itemChanged again, which would re-enter this method without the
        // flag.
        FillReportItemRow(ARow, item);
        FUpdating = false;
    }
}

// Warns the user when there is no engine, so callers can simply return on false.
bool TReportDlg::needEngine() const {
    if (FReportIntf)
        return true;
    app::ShowWarning(QString::fromUtf8(kNoReportEngine));
    return false;
}

// Call it after needEngine, as it passes FReportIntf on unchecked. It also returns false when
// there is no shared data object.
bool TReportDlg::prepare(TReportItem* AItem) {
    app::TShareData* share = app::ShareData();
    return share && share->PrepareReport(FReportIntf, AItem, FRootNode, true);
}

// Takes the engine's present template into AItem through a memory buffer and marks the list as
// changed. The engine must exist and hold this report, which prepare sees to.
void TReportDlg::storeTemplate(TReportItem* AItem) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The one buffer is written by the engine and then read by the report, so it is opened for
    // both.
    buffer.open(QIODevice::ReadWrite);
    report::TDeviceStream stream(&buffer);
    FReportIntf->SaveReportToStream(&stream);
    // Writing leaves the position at the end; without going back to the start the report would
    // read nothing.
    buffer.seek(0);
    AItem->SetReportStream(&buffer);
    FChanged = true;
}

void TReportDlg::actPreviewExecute() {
    TReportItem* item = CurrentReport();
    // The order matters: prepare needs both a report and an engine, and the short circuit stops at
    // the first one missing.
    if (!item || !needEngine() || !prepare(item))
        return;
    FReportIntf->PreviewEx(1);
}

void TReportDlg::actPrintExecute() {
    TReportItem* item = CurrentReport();
    if (!item || !needEngine() || !prepare(item))
        return;
    FReportIntf->ShowPrintDialog();
}

// The engine writes the workbook itself, so no spreadsheet program has to be present.
void TReportDlg::actExcelExecute() {
    TReportItem* item = CurrentReport();
    if (!item || !needEngine())
        return;
    // The name is offered as the file name, so it is checked before the user is asked for a path.
    if (!app::IsValidFileName(item->Name)) {
        logAndShowError(QStringLiteral("报表名称命名有非法字符，无法导出!"));
        return;
    }
    app::TShareData* share = app::ShareData();
    if (!share)
        return;
    const QString path = share->AskSaveOtherFileName(QStringLiteral("xls"), QStringLiteral("Excel文件(*.xls)"),
                                                     item->Name);
    if (path.isEmpty())
        return;
    // The data is prepared after the path is known, so cancelling the file dialog costs no
    // preparation. A failure is reported here because the user has already chosen a file.
    if (!prepare(item)) {
        logAndShowWarning(QStringLiteral("准备数据出错!"));
        return;
    }
    // The UTF-8 bytes are a temporary that lives until the call returns. The last argument is 0
    // when the header is to be left out and 1 otherwise.
    FReportIntf->ExportExcelFile(path.toUtf8().constData(), chkNoHeader->isChecked() ? 0 : 1);
}

void TReportDlg::actDesignExecute() {
    TReportItem* item = CurrentReport();
    if (!item || !needEngine() || !prepare(item))
        return;
    // The template is taken over when the designer returns true; otherwise the report and FChanged
    // stay as they were.
    if (FReportIntf->DesignReport())
        storeTemplate(item);
}

void TReportDlg::actDataDesignExecute() {
    TReportItem* item = CurrentReport();
    if (!item)
        return;
    // The permission is checked before the engine is touched, so a refused user triggers no data
    // preparation.
    if (!IsAdminMode()) {
        app::ShowWarning(QStringLiteral("你没有权限。"));
        return;
    }
    if (!needEngine() || !prepare(item))
        return;
    FReportIntf->EditDataScript();
    // No result is taken from the script editor, so the template is stored and the list counts as
    // changed after each run.
    storeTemplate(item);
}

void TReportDlg::actDataSourceExecute() {
    TReportItem* item = CurrentReport();
    if (!item || !item->DataSources())
        return;
    // The parameter dialog works on the live data sources, so the copy has to be taken before it
    // opens; Restore puts it back when the dialog returns false.
    TDataSourceEdit copy(*item->DataSources());
    if (ShowDataSourceParam(item->DataSources(), this))
        FChanged = true;
    else
        copy.Restore();
}

void TReportDlg::actAddExecute() {
    if (!FReportList || !FRootNode)
        return;
    TReportItem* item = FReportList->AddItem();
    // The new report gets the root node's kind, the same value LoadReportList fills the tree with.
    item->Level = FRootNode->Attrib;
    FChanged = true;
    reloadAt(item);
}

// Needs a current report as the place to insert at, unlike actAddExecute, which works on an empty
// list too.
void TReportDlg::actInsertExecute() {
    TReportItem* current = CurrentReport();
    if (!FReportList || !FRootNode || !current)
        return;
    TReportItem* item = FReportList->InsertItem(FReportList->IndexOf(current));
    item->Level = FRootNode->Attrib;
    FChanged = true;
    reloadAt(item);
}

void TReportDlg::actDeleteExecute() {
    TReportItem* current = CurrentReport();
    if (!FReportList || !FRootNode || !current)
        return;
    const int index = FReportList->IndexOf(current);
    // Checked before the question, so the user is not asked to confirm a deletion that cannot be
    // done.
    if (index < 0) {
        logAndShowWarning(QStringLiteral("无法删除当前报表。(%1)").arg(index));
        return;
    }
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("确定删除报表?")))
        return;
    FReportList->DeleteItem(index);
    FChanged = true;
    // The deleted report has no row to go back to, so the list is simply reloaded instead of using
    // reloadAt.
    LoadReportList();
}

void TReportDlg::actOpenExecute() {
    if (!FReportList || !FRootNode)
        return;
    const QStringList files = askOpenFiles(reportFilter(QStringLiteral("bb4")), false);
    if (files.isEmpty())
        return;
    QFile in(files.first());
    // The report is loaded outside the list and owned here, so a failed load frees it on return
    // and leaves the list untouched.
    auto item = std::make_unique<TReportItem>();
    bool ok = false;
    try {
        // A file that cannot be opened and one that cannot be read as a report end in the same
        // error message.
        ok = in.open(QIODevice::ReadOnly) && item->LoadfromStream(&in);
    } catch (const model::TBudgetException& e) {
        app::ShowWarning(e.Message());  // a file of a newer data version
        return;
    }
    if (!ok) {
        logAndShowError(QStringLiteral("报表格式出错，无法打开。"));
        return;
    }
    // The level read from the file is replaced by that of the current root node.
    item->Level = FRootNode->Attrib;
    // Ownership passes to the list; the returned pointer is what remains usable, since item is
    // null from here on.
    TReportItem* added = FReportList->AddReportItem(std::move(item));
    FChanged = true;
    reloadAt(added);
}

void TReportDlg::actSaveAsExecute() {
    TReportItem* item = CurrentReport();
    if (!item)
        return;
    const QString path = askSaveFile(QStringLiteral("bb4"), reportFilter(QStringLiteral("bb4")), item->Name);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The report is first written to memory, so if that step fails the target file is not touched.
    // Saving a copy does not count as a change to the list.
    if (!item->SavetoStreamVer(&buffer, kSavedReportVersion) || !writeFile(path, bytes))
        app::ShowWarning(QStringLiteral("另存出现异常错误。"));
}

// Runs the dialog on AList and tells whether anything was changed. List and root node have to be
// set before LoadReportList, which reads both. Changes take effect in the list as they are made,
// so closing the window does not undo them, however it is closed.
bool ShowReportDlg(documents::TReportList* AList, model::TStructNode* ARoot, QWidget* AParent) {
    TReportDlg dlg(AParent);
    dlg.FReportList = AList;
    dlg.FRootNode = ARoot;
    dlg.FChanged = false;
    dlg.LoadReportList();
    app::ExecDialog(&dlg);
    return dlg.FChanged;
}

}  // namespace qv::reports
