/*
 * Shows the structure tree of a project with the reports of one group under each node, and prints
 * the checked reports or exports them to .xls files. SelectGroup fills the group box and builds
 * the tree; the button handlers then walk its rows. Printing goes by the check state and export by
 * the mark text, which are kept equal. Each report passes through prepare before the engine prints
 * or exports it. During a run, TRunGuard holds the callback and the host's report node, and
 * fUpdating keeps changes made by code from being taken for the user's.
 */
#include "reports/dialogs/custom_print_dlg.h"

#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "reports/dialogs/report_list_fillers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::reports {

using documents::TReportItem;
using model::TStructNode;

namespace {
// Both pointers sit in column 0, and a row carries just one of them. Which one is not null tells a
// structure row from a report row.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kReportRole = Qt::UserRole + 2;
// Same order as the header labels set in buildWindow.
enum TColumn { ccCheck = 0, ccImage, ccName, ccMark };

const char* const kExcelFilter = "Excel文件(*.xls)";

// The text of the ccMark column. exportedReports and exportOneFile compare it with "true", so the
// spelling must stay the same there.
QString markOf(bool AOn) { return AOn ? QStringLiteral("true") : QStringLiteral("false"); }

// The callback and the window's report node for one run, put back on every path.
class TRunGuard {
public:
    // The host is kept by reference and must outlive the guard; the dialog passes its own fHost
    // member.
    TRunGuard(report::TSetCallBackObject2 ASetter, const TCustomPrintHost& AHost) : fSetter(ASetter), fHost(AHost) {
        if (fSetter)
            fSetter(fHost.Callback);
        // Without GetReportNode the remembered node is null, and that is what the destructor hands
        // to SetReportNode.
        fNode = fHost.GetReportNode ? fHost.GetReportNode() : nullptr;
    }
    ~TRunGuard() {
        if (fSetter)
            fSetter(nullptr);
        if (fHost.SetReportNode)
            fHost.SetReportNode(fNode);
    }
    void Node(TStructNode* ANode) const {
        if (fHost.SetReportNode)
            fHost.SetReportNode(ANode);
    }

private:
    report::TSetCallBackObject2 fSetter;
    const TCustomPrintHost& fHost;
    TStructNode* fNode = nullptr;
};

void errorBox(const QString& AName) {
    app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("生成-%1报表出错").arg(AName));
}
}  // namespace

// Creates the widgets only. The group box and the tree stay empty until SelectGroup is called.
TCustomPrintDlg::TCustomPrintDlg(documents::TProjectFile* AFile, report::IReprotIntf* AEngine,
                                 report::TSetCallBackObject2 ASetter, TCustomPrintHost AHost, QWidget* AParent)
    : app::TBaseDlg(AParent), fFile(AFile), fEngine(AEngine), fSetter(ASetter), fHost(std::move(AHost)) {
    setWindowTitle(QStringLiteral("成套打印"));
    buildWindow();
    ApplyFontSize(true);
}

void TCustomPrintDlg::buildWindow() {
    resize(760, 560);
    cbbReportClass = new QComboBox(this);
    lstReportList = new QTreeWidget(this);
    lstReportList->setObjectName(QStringLiteral("lstReportList"));
    lstReportList->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("图示"), QStringLiteral("名称"),
                                    QStringLiteral("标识")});
    lstReportList->header()->resizeSection(ccCheck, 90);
    lstReportList->header()->resizeSection(ccImage, 40);
    lstReportList->header()->resizeSection(ccName, 360);
    lstReportList->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the check only

    chkContinuousPrint = new QCheckBox(QStringLiteral("连续打印"), this);
    seStartPage = new QSpinBox(this);
    seStartPage->setRange(-99999, 99999);
    seStartPage->setValue(1);
    seprintnum = new QSpinBox(this);
    // 0 is allowed: PrintSelected then returns before it opens a batch.
    seprintnum->setRange(0, 999);
    seprintnum->setValue(1);
    auto* excel = new QGroupBox(QStringLiteral("批量导出设置"), this);
    auto* excelLayout = new QVBoxLayout(excel);
    RgExcelSet = new QButtonGroup(this);
    const char* modes[] = {"按默认", "按目录结构", "一个Excel文件"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(modes[i]), excel);
        // The button id is the TBatchExportMode value that BatchExport reads through checkedId, so
        // the texts must keep the order of that enum.
        RgExcelSet->addButton(r, i);
        excelLayout->addWidget(r);
    }
    RgExcelSet->button(0)->setChecked(true);
    pnlReprotProgress = new QLabel(this);
    pnlReprotProgress->setVisible(false);

    btnSelectAll = new QPushButton(QStringLiteral("全选"), this);
    btnSelectNone = new QPushButton(QStringLiteral("全不选"), this);
    btnSelectSameName = new QPushButton(QStringLiteral("选择同名报表"), this);
    btnCancelSameName = new QPushButton(QStringLiteral("取消同名报表"), this);
    btnPrintSelected = new QPushButton(QStringLiteral("打印选中报表"), this);
    btnBatchExportExcel = new QPushButton(QStringLiteral("批量导出报表"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnSelectAll, btnSelectNone, btnSelectSameName, btnCancelSameName})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(chkContinuousPrint);
    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("起始页码："), this), 0, 0);
    numbers->addWidget(seStartPage, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("打印份数："), this), 1, 0);
    numbers->addWidget(seprintnum, 1, 1);
    side->addLayout(numbers);
    side->addWidget(btnPrintSelected);
    side->addSpacing(12);
    side->addWidget(excel);
    side->addWidget(btnBatchExportExcel);
    side->addStretch();
    side->addWidget(btnClose);

    auto* left = new QVBoxLayout;
    left->addWidget(cbbReportClass);
    left->addWidget(lstReportList, 1);
    left->addWidget(pnlReprotProgress);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    connect(cbbReportClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!fUpdating)
            BuildTree();
    });
    // itemChanged also fires when a name or mark text is written; only the check column is of
    // interest here.
    connect(lstReportList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (column == ccCheck)
            rowChecked(row);
    });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(btnSelectSameName, &QPushButton::clicked, this, [this] { SelectSameName(); });
    connect(btnCancelSameName, &QPushButton::clicked, this, [this] { CancelSameName(); });
    connect(btnPrintSelected, &QPushButton::clicked, this, [this] { PrintSelected(); });
    connect(btnBatchExportExcel, &QPushButton::clicked, this, [this] { BatchExport(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives null for a structure row too, since such a row has no data under this role. NodeOfRow
// works the same way for report rows.
TReportItem* TCustomPrintDlg::ReportOfRow(const QTreeWidgetItem* ARow) {
    return ARow ? static_cast<TReportItem*>(ARow->data(0, kReportRole).value<void*>()) : nullptr;
}

TStructNode* TCustomPrintDlg::NodeOfRow(const QTreeWidgetItem* ARow) {
    return ARow ? static_cast<TStructNode*>(ARow->data(0, kNodeRole).value<void*>()) : nullptr;
}

// An unknown group falls back to the first one. The flag stops the box from building the tree on
// each index change; it is built once at the end.
void TCustomPrintDlg::SelectGroup(const QString& AGroup) {
    fUpdating = true;
    cbbReportClass->clear();
    cbbReportClass->addItems(CustomPrintGroups(fFile ? fFile->ReportList.get() : nullptr));
    const int at = cbbReportClass->findText(AGroup);
    cbbReportClass->setCurrentIndex(at >= 0 ? at : (cbbReportClass->count() > 0 ? 0 : -1));
    fUpdating = false;
    if (cbbReportClass->count() > 0)
        BuildTree();
}

// Adds the node, then its reports, then its child nodes. PrintSelected depends on this order: it
// walks the rows from top to bottom and takes the last node seen as the owner of a report. fFile
// must not be null here, which BuildTree checks.
void TCustomPrintDlg::addNodeRows(QTreeWidgetItem* AParent, TStructNode* ANode) {
    auto* row = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(lstReportList);
    row->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(ANode)));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(ccCheck, Qt::Unchecked);
    row->setText(ccName, ANode->View ? ANode->View->GetName() : QString());
    // Reports are picked by level and group, not by node, so two units show the same TReportItem
    // objects under separate rows.
    for (TReportItem* r : ReportsOfGroup(fFile->ReportList.get(), int(ANode->Attrib), cbbReportClass->currentText())) {
        auto* report = new QTreeWidgetItem(row);
        report->setData(0, kReportRole, QVariant::fromValue(static_cast<void*>(r)));
        report->setFlags(report->flags() | Qt::ItemIsUserCheckable);
        // The stored check is only the starting state; later clicks change the row and leave the
        // report item as it is.
        report->setCheckState(ccCheck, r->Checked ? Qt::Checked : Qt::Unchecked);
        report->setText(ccName, r->Name);
        report->setText(ccMark, markOf(r->Checked));
    }
    // A child outside the three levels is left out together with everything below it.
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        if (TStructNode* child = ANode->GetStructNodes(i); child && child->Attrib >= model::saRoot &&
                                                           child->Attrib <= model::saPro)
            addNodeRows(row, child);
}

// Rebuilds the rows from scratch, so checks made by hand are lost when the group changes. The flag
// keeps the new check states from reaching rowChecked.
void TCustomPrintDlg::BuildTree() {
    fUpdating = true;
    lstReportList->setUpdatesEnabled(false);
    lstReportList->clear();
    if (fFile && fFile->StructRoot())
        addNodeRows(nullptr, fFile->StructRoot());
    lstReportList->expandAll();
    lstReportList->setUpdatesEnabled(true);
    fUpdating = false;
}

// Callers must have fUpdating set. Otherwise itemChanged would lead to rowChecked, and setting one
// structure row would spread to the rows below it. Structure rows get no mark text.
void TCustomPrintDlg::setCheck(QTreeWidgetItem* ARow, bool AOn) {
    ARow->setCheckState(ccCheck, AOn ? Qt::Checked : Qt::Unchecked);
    if (ReportOfRow(ARow))
        ARow->setText(ccMark, markOf(AOn));
}

// Handles a click on a check box. Its own writes fire itemChanged again, and the flag ends those
// nested calls at once.
void TCustomPrintDlg::rowChecked(QTreeWidgetItem* ARow) {
    if (fUpdating || !ARow)
        return;
    fUpdating = true;
    const bool on = ARow->checkState(ccCheck) == Qt::Checked;
    if (ReportOfRow(ARow)) {
        ARow->setText(ccMark, markOf(on));
    } else {
        // A structure row carries its check to every row below it.
        std::function<void(QTreeWidgetItem*)> down = [&](QTreeWidgetItem* r) {
            for (int i = 0; i < r->childCount(); ++i) {
                setCheck(r->child(i), on);
                down(r->child(i));
            }
        };
        down(ARow);
    }
    fUpdating = false;
}

// Visits the rows one by one, so nothing has to be carried down from the structure rows.
void TCustomPrintDlg::SetAllChecks(bool AOn) {
    fUpdating = true;
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        setCheck(*it, AOn);
    fUpdating = false;
}

void TCustomPrintDlg::SelectSameName() {
    // The names are gathered in a pass of their own, because a match may stand above the checked
    // row: with "A" checked under the second unit, "A" under the first is found only by starting
    // again. Names of checked structure rows count as well.
    QStringList names;
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        if ((*it)->checkState(ccCheck) == Qt::Checked)
            names << (*it)->text(ccName);
    fUpdating = true;
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        if (names.contains((*it)->text(ccName)))
            setCheck(*it, true);
    fUpdating = false;
}

// The name comes from the current row, whether that row is checked or not. Matching structure rows
// are unchecked without touching the rows below them.
void TCustomPrintDlg::CancelSameName() {
    QTreeWidgetItem* focused = lstReportList->currentItem();
    if (!focused)
        return;
    const QString name = focused->text(ccName);
    fUpdating = true;
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        if ((*it)->text(ccName) == name)
            setCheck(*it, false);
    fUpdating = false;
}

// Only the continuous way takes a page offset and the progress label. Without it APageOffset is
// ignored, so the typed start page has no effect on the print. Returns false when there is no
// share data.
bool TCustomPrintDlg::prepare(TReportItem* AReport, TStructNode* ANode, bool AFresh, int APageOffset,
                              bool AContinuous) {
    app::TShareData* share = app::ShareData();
    if (!share)
        return false;
    if (AContinuous)
        return share->PrepareReportEx(fEngine, AReport, ANode, APageOffset, AFresh, pnlReprotProgress);
    return share->PrepareReport(fEngine, AReport, ANode, AFresh);
}

void TCustomPrintDlg::PrintSelected() {
    QTreeWidgetItem* focused = lstReportList->currentItem();
    if (!focused || !(NodeOfRow(focused) || ReportOfRow(focused)) || !fEngine)
        return;
    // Hides the progress label and enables the button again on each return below, including a
    // cancelled print.
    struct TShown {
        TCustomPrintDlg* D;
        ~TShown() {
            D->pnlReprotProgress->setVisible(false);
            D->btnPrintSelected->setEnabled(true);
        }
    } shown{this};
    btnPrintSelected->setEnabled(false);
    pnlReprotProgress->setVisible(true);
    // Set before the number of copies is looked at, so a run with 0 copies sets it too.
    fResult = true;
    if (seprintnum->value() <= 0)
        return;
    // All copies in one batch: the printer chosen for the first report serves them all.
    const TRunGuard guard(fSetter, fHost);
    struct TBatch {
        report::IReprotIntf* E;
        ~TBatch() { E->EndBatch(); }
    } batch{fEngine};
    fEngine->BeginBatch();
    // Lives outside the copy loop, so the print dialog comes up once for all copies and not once
    // for each.
    bool printedOne = false;
    for (int copy = 0; copy < seprintnum->value(); ++copy) {
        int start = seStartPage->value();  // each copy starts again at the typed page
        TStructNode* current = nullptr;
        for (QTreeWidgetItemIterator it(lstReportList); *it; ++it) {
            // A node row becomes the owner of the report rows that follow it. Its sheets are
            // loaded here, before any of its reports is prepared.
            if (TStructNode* n = NodeOfRow(*it)) {
                current = n;
                guard.Node(n);
                n->LoadAllSheetsByLazy();
                continue;
            }
            TReportItem* report = ReportOfRow(*it);
            if (!report || !current || (*it)->checkState(ccCheck) != Qt::Checked)
                continue;
            const bool continuous = chkContinuousPrint->isChecked();
            // The typed page counts from 1 and the offset from 0, so page 1 gives offset 0. A
            // report that can't be prepared is skipped and uses up no page numbers.
            if (!prepare(report, current, true, start - 1, continuous))
                continue;
            if (!printedOne) {
                printedOne = true;
                // The first report that can be prepared goes through the dialog; the later ones
                // are printed directly.
                if (!fEngine->PrintDialog())
                    return;  // cancelled: the whole print ends
            } else {
                fEngine->Print();
            }
            // The next report follows on: after 3 pages from page 1, start is 4 and the offset
            // passed is 3.
            if (continuous)
                start += fEngine->GetPageCount();
        }
    }
}

// Looks at the direct children only; reports of deeper nodes belong to their own row. The mark
// text can stand in for the check state because addNodeRows, setCheck and rowChecked write both
// together.
QList<TReportItem*> TCustomPrintDlg::exportedReports(QTreeWidgetItem* ARow) const {
    QList<TReportItem*> reports;
    for (int i = 0; i < ARow->childCount(); ++i)
        if (TReportItem* r = ReportOfRow(ARow->child(i)); r && ARow->child(i)->text(ccMark) == QStringLiteral("true"))
            reports << r;
    return reports;
}

// Writes one file for the node's marked reports, then calls itself for the child nodes. A return
// on the way also leaves out the nodes below this one, while the loop in the caller goes on with
// the next sibling. A node without marked reports writes no file but is still walked through.
void TCustomPrintDlg::exportNode(QTreeWidgetItem* ARow, int AMode) {
    TStructNode* node = NodeOfRow(ARow);
    if (!node)
        return;
    // The former node is put back by the guard in BatchExport.
    if (fHost.SetReportNode)
        fHost.SetReportNode(node);
    const QList<TReportItem*> reports = exportedReports(ARow);
    if (!reports.isEmpty()) {
        node->LoadAllSheetsByLazy();
        const QString name = TBatchFilePlanner::DefaultName(TBatchExportMode(AMode), node->Codeid, ARow->text(ccName));
        if (!app::IsValidFileName(name)) {
            app::ShowWarning(QStringLiteral("文件名非法"));
            return;
        }
        QString fileName = name;
        // Only the first file asks the user. The folder of the answer serves the rest of the run,
        // and the typed name replaces the default name for this one node; later nodes use their
        // default names.
        if (fFolder.isEmpty()) {
            app::TShareData* share = app::ShareData();
            const QString chosen =
                share ? share->AskSaveOtherFileName(QStringLiteral("xls"), QString::fromUtf8(kExcelFilter), name) : QString();
            if (chosen.isEmpty())
                return;  // this node and the nodes below it are skipped
            fFolder = QFileInfo(chosen).absolutePath();
            fileName = QFileInfo(chosen).fileName();
        }
        const QString file = fPlanner.NextFile(fFolder, TBatchExportMode(AMode), NodePathParts(node), fileName);
        if (file.isEmpty()) {
            app::ShowWarning(QStringLiteral("文件名非法"));
            return;
        }
        // Remembered before the export starts, so the name stays taken even if the export fails.
        fPlanner.Remember(file);
        const QByteArray path = file.toUtf8();
        // The old value is kept for this file's flags, while the member is already switched for
        // the next node.
        const bool firstFile = fFirstFile;
        fFirstFile = false;
        if (reports.size() == 1) {
            if (!prepare(reports[0], node, true, 0, false))
                return;
            // A single report keeps its plain name, without the number prefix used for several.
            // The flag is 3 for the first file of the run and 6 for a later one.
            if (!fEngine->ExportExcelSheet(path.constData(), reports[0]->Name.toUtf8().constData(), firstFile ? 3 : 6, 1))
                return;
        } else {
            TSheetNames names;
            bool begun = false;
            for (int i = 0; i < reports.size(); ++i) {
                const QString sheet = names.Next(reports[i]->Name);
                const bool last = i == reports.size() - 1;
                // Only the report at index 0 is prepared as fresh. If one fails before a sheet was
                // written, it is passed over. If one fails later, a call with the last-sheet flag
                // 2 ends the file, the error is shown, and the child nodes still follow.
                if (!prepare(reports[i], node, i == 0, 0, false)) {
                    if (begun) {
                        fEngine->ExportExcelSheet(path.constData(), sheet.toUtf8().constData(), 2, 1);
                        errorBox(sheet);
                        break;
                    }
                    continue;
                }
                // The number is the place among the marked reports, so it stays the same when an
                // earlier report was passed over: the second one is always "2.".
                const QString label = QStringLiteral("%1.%2").arg(i + 1).arg(sheet);
                // Three reports in the first file get 1, 0, 2, and in a later file 4, 0, 2. When
                // the first sheet written is also the last, the value is 3 or 6, the same as for a
                // single report.
                const int flags = !begun ? (last ? (firstFile ? 3 : 6) : (firstFile ? 1 : 4)) : (last ? 2 : 0);
                if (!fEngine->ExportExcelSheet(path.constData(), label.toUtf8().constData(), flags, 1))
                    return;
                begun = true;
            }
        }
    }
    // Report rows are passed over here, and so are child nodes without any row below them.
    for (int i = 0; i < ARow->childCount(); ++i)
        if (NodeOfRow(ARow->child(i)) && ARow->child(i)->childCount() > 0)
            exportNode(ARow->child(i), AMode);
}

// Puts the marked reports of the whole tree into one file named after the first row. The user is
// asked for the path before anything is prepared; Cancel ends the export.
void TCustomPrintDlg::exportOneFile(QTreeWidgetItem* AFirst) {
    const QString name = AFirst->text(ccName).trimmed() + QStringLiteral(".xls");
    if (!app::IsValidFileName(name)) {
        app::ShowWarning(QStringLiteral("文件名非法"));
        return;
    }
    app::TShareData* share = app::ShareData();
    const QString file =
        share ? share->AskSaveOtherFileName(QStringLiteral("xls"), QString::fromUtf8(kExcelFilter), name) : QString();
    if (file.isEmpty())
        return;
    const QByteArray path = file.toUtf8();
    // Counted ahead over the whole tree, because the last sheet needs its own flag and the walk
    // sees only one node at a time.
    int total = 0;
    for (QTreeWidgetItemIterator it(lstReportList); *it; ++it)
        if (ReportOfRow(*it) && (*it)->text(ccMark) == QStringLiteral("true"))
            ++total;
    int number = 0;
    bool begun = false;
    bool closed = false;
    // Once closed is set, after the last sheet or a failure, the remaining calls return at once
    // and nothing more is written to the file.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* row) {
        TStructNode* node = NodeOfRow(row);
        if (!node || closed)
            return;
        if (fHost.SetReportNode)
            fHost.SetReportNode(node);
        const QList<TReportItem*> reports = exportedReports(row);
        if (!reports.isEmpty())
            node->LoadAllSheetsByLazy();
        // Starts anew for each node, so two nodes may yield the same sheet name; the running
        // number in the label keeps them apart.
        TSheetNames names;
        for (TReportItem* r : reports) {
            // Counted before prepare, so reports that are passed over count as well and number can
            // still reach total.
            ++number;
            const QString sheet = names.Next(r->Name);
            // With sheets already written, a failure ends the file through flag 2 and stops the
            // whole walk, not just this node. Before the first sheet the report is only passed
            // over.
            if (!prepare(r, node, number == 1, 0, false)) {
                if (begun) {
                    fEngine->ExportExcelSheet(path.constData(), sheet.toUtf8().constData(), 2, 1);
                    closed = true;
                    app::ShowWarning(QStringLiteral("生成-%1报表出错").arg(sheet));
                    return;
                }
                continue;
            }
            const bool last = number == total;
            const QString label = total == 1 ? r->Name : QStringLiteral("%1.%2").arg(number).arg(sheet);
            // The first-file values of exportNode, as there is just one file: three reports give
            // 1, 0, 2, and a single one gives 3.
            const int flags = !begun ? (last ? 3 : 1) : (last ? 2 : 0);
            if (!fEngine->ExportExcelSheet(path.constData(), label.toUtf8().constData(), flags, 1)) {
                closed = true;
                return;
            }
            begun = true;
            closed = last;
        }
        for (int i = 0; i < row->childCount(); ++i)
            if (NodeOfRow(row->child(i)) && row->child(i)->childCount() > 0)
                walk(row->child(i));
    };
    walk(AFirst);
}

// The engine writes the workbooks itself, so no spreadsheet program has to be present.
void TCustomPrintDlg::BatchExport() {
    if (!fEngine) {
        app::ShowWarning(QStringLiteral("无报表组件。"));
        return;
    }
    // The marks read below are item texts, so the focus is moved before the run starts.
    lstReportList->setFocus();  // ends an open edit
    btnBatchExportExcel->setEnabled(false);
    {
        // The inner block ends the guard before the button is enabled again; ResetDataDesigner
        // still runs with the callback set.
        const TRunGuard guard(fSetter, fHost);
        QTreeWidgetItem* first = lstReportList->topLevelItem(0);
        // With no rows below the root there is nothing to export, and fResult keeps its value.
        if (first && first->childCount() > 0) {
            fResult = true;
            // State of one run, shared by the nested exportNode calls. Clearing it makes the next
            // export ask for a folder again and start with no used names.
            fFolder.clear();
            fPlanner = TBatchFilePlanner();
            fFirstFile = true;
            const int mode = RgExcelSet->checkedId();
            if (mode == beOneFile)
                exportOneFile(first);
            else
                exportNode(first, mode);
        }
        fEngine->ResetDataDesigner();
    }
    pnlReprotProgress->setVisible(false);
    btnBatchExportExcel->setEnabled(true);
}

bool ShowCustomPrintDlg(documents::TProjectFile* AFile, report::IReprotIntf* AEngine,
                        report::TSetCallBackObject2 ASetter, const QString& AGroup, const TCustomPrintHost& AHost,
                        QWidget* AParent) {
    if (!AFile)
        return false;
    TCustomPrintDlg dlg(AFile, AEngine, ASetter, AHost, AParent);
    // Has to come before the dialog is shown, as it fills the group box and the tree.
    dlg.SelectGroup(AGroup);
    // The dialog's return code is not used, because the close button rejects it; the result tells
    // whether a print or an export was started.
    app::ExecDialog(&dlg);
    return dlg.Result();
}

}  // namespace qv::reports
