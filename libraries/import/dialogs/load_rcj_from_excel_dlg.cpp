/*
 * Shows a workbook sheet as a grid where rows can be excluded and given a kind, then imports the
 * rows into a resource library. OpenWorkbook keeps the reader and builds one tab per sheet name,
 * and LoadSheet rebuilds the grid from the chosen sheet. From then on the grid itself holds the
 * row data: kind changes are written into it and GridRows reads it back for recognition and
 * import. RunImport passes those rows, the column mapping and the append choice to
 * ImportExcelResources. Without append, ImportBasicFromExcel afterwards copies the dialog's own
 * library over the caller's.
 */
#include "libraries/import/dialogs/load_rcj_from_excel_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/basic_file.h"
#include "libraries/import/workbook_sheet.h"
#include "model/structure/struct_root.h"
#include "platform/workbook/workbook_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::libraries {

namespace {

// Three columns of the dialog's own precede the sheet's, so sheet column j stands in grid column 3
// + j: column C (j = 2) is grid column 5.
constexpr int ColNo = 0, ColExclude = 1, ColKind = 2, FirstSheetColumn = 3;

// The "类型" cell edits through a pick list of the five kinds.
class TKindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The box is not editable, so typing cannot bring in a kind outside ResourcePageTitles().
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(ResourcePageTitles());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

}  // namespace

// ATarget is not owned and must outlive the dialog. The second library, bscflbasicimprt, belongs
// to the dialog and is the one copied out when append is off.
TLoadRCJFromExceltoDataDlg::TLoadRCJFromExceltoDataDlg(documents::TBaseFile* ATarget, QWidget* parent)
    : app::TBaseDlg(parent), FTarget(ATarget), bscflbasicimprt(std::make_unique<documents::TBasicFile>()) {
    setObjectName(QStringLiteral("TLoadRCJFromExceltoDataDlg"));
    setWindowTitle(QStringLiteral("Excel导入工料机"));
    resize(980, 640);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnOpen = new QPushButton(QStringLiteral("打开Excel"), this);
    btnOpen->setObjectName(QStringLiteral("actGLJ_Open"));
    btnImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnImport->setObjectName(QStringLiteral("actGLJ_Import"));
    top->addWidget(btnOpen);
    top->addWidget(btnImport);

    auto* columns = new QGroupBox(QStringLiteral("列设置"), this);
    auto* grid = new QGridLayout(columns);
    // The empty first entry means "no column" and puts each letter at its own number: A at index
    // 1, Z at 26. Columns beyond Z cannot be mapped.
    QStringList letters{QString()};
    for (int i = 1; i <= 26; ++i)
        letters << ColumnLetter(i);
    // Holds the addresses of the member pointers, so that the loop below can create each box
    // straight into its member.
    const std::pair<QComboBox**, const char*> fields[] = {
        {&cbbCode, "编号: "},        {&cbbName, "名称: "},           {&cbbSimpleName, "简称: "},
        {&cbbSpecName, "规格: "},    {&cbbUnits, "单位: "},          {&cbbBudgetPrice, "定额价: "},
        {&cbbOldPrice, "预算价: "},  {&cbbSCPrice, "市场价: "}};
    // Runs parallel to the table above and is read with the same index; a field added to one needs
    // its entry at the same place in the other.
    const char* names[] = {"cbbCode", "cbbName", "cbbSimpleName", "cbbSpecName", "cbbUnits",
                           "cbbBudgetPrice", "cbbOldPrice", "cbbSCPrice"};
    int i = 0;
    for (const auto& [box, caption] : fields) {
        *box = new QComboBox(columns);
        (*box)->setObjectName(QLatin1String(names[i]));
        (*box)->addItems(letters);
        // Four fields to a row, each taking a label cell and a box cell: the sixth (i = 5) has its
        // label at row 1, column 2 and its box at column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), columns), i / 4, (i % 4) * 2);
        grid->addWidget(*box, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    top->addWidget(columns, 1);

    auto* discern = new QGroupBox(QStringLiteral("列识别"), this);
    auto* dl = new QVBoxLayout(discern);
    dl->addWidget(new QLabel(QStringLiteral("根据单位识别\n人工、材料、机械"), discern));
    chkAutoDiscern = new QCheckBox(QStringLiteral("自动识别"), discern);
    chkAutoDiscern->setObjectName(QStringLiteral("chkAutoDiscern"));
    chkAdd = new QCheckBox(QStringLiteral("追加导入"), discern);
    chkAdd->setObjectName(QStringLiteral("chkAdd"));
    dl->addWidget(chkAutoDiscern);
    dl->addWidget(chkAdd);
    top->addWidget(discern);
    layout->addLayout(top);

    lstExcel = new QTableWidget(this);
    lstExcel->setObjectName(QStringLiteral("lstExcel"));
    lstExcel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstExcel->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstExcel->verticalHeader()->hide();
    lstExcel->setItemDelegateForColumn(ColKind, new TKindDelegate(lstExcel));
    lstExcel->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lstExcel, 1);
    tsSheet = new QTabBar(this);
    tsSheet->setObjectName(QStringLiteral("tsSheet"));
    tsSheet->setShape(QTabBar::RoundedSouth);
    // Placeholder until a workbook is opened; OpenWorkbook removes it with the other tabs.
    tsSheet->addTab(QStringLiteral("页面"));
    layout->addWidget(tsSheet);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pbLoad = new QProgressBar(status);
    pbLoad->setMaximumWidth(220);
    pbLoad->hide();
    lblPath = new QLabel(status);
    status->addWidget(pbLoad);
    status->addWidget(lblPath, 1);
    layout->addWidget(status);

    // The mapping counts columns from 0 and the boxes count from 1 after the empty entry, hence
    // the + 1: 0 selects A, and -1 selects the empty entry.
    const TExcelMapping defaults = DefaultExcelMapping();
    for (int f = 0; f < efCount; ++f)
        combo(TExcelField(f))->setCurrentIndex(defaults[size_t(f)] + 1);

    auto* menu = new QMenu(this);
    // The kind is captured by value because the loop's reference is gone by the time an action is
    // triggered.
    for (const QString& kind : ResourcePageTitles())
        menu->addAction(QStringLiteral("设为") + kind, this, [this, kind] { SetKindOfSelected(kind); });
    connect(lstExcel, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(lstExcel->viewport()->mapToGlobal(p)); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { RunImport(); });
    // clicked, unlike toggled, is not emitted by setChecked(), so the handler can take the tick
    // back without calling itself.
    connect(chkAutoDiscern, &QCheckBox::clicked, this, [this] { autoDiscernClicked(); });
    // FLoading keeps tab changes made by OpenWorkbook from loading sheets. Recognition has to
    // follow LoadSheet, which gives every row the default kind again.
    connect(tsSheet, &QTabBar::currentChanged, this, [this](int index) {
        if (!FLoading && FReader && index >= 0) {
            LoadSheet(index);
            if (chkAutoDiscern->isChecked())
                RecognizeKinds();
        }
    });
    updateImport();
}

TLoadRCJFromExceltoDataDlg::~TLoadRCJFromExceltoDataDlg() {
    lstExcel->clear();
    lstExcel->setColumnCount(0);
}

// The field's value is the index, so the boxes must stand in the order of TExcelField.
QComboBox* TLoadRCJFromExceltoDataDlg::combo(TExcelField AField) const {
    QComboBox* const boxes[] = {cbbCode, cbbName, cbbSimpleName, cbbSpecName, cbbUnits,
                                cbbBudgetPrice, cbbOldPrice, cbbSCPrice};
    return boxes[AField];
}

// Inverse of the + 1 in the constructor: letter C at index 3 gives column 2, and the empty entry
// gives -1 for an unmapped field.
TExcelMapping TLoadRCJFromExceltoDataDlg::Mapping() const {
    TExcelMapping m{};
    for (int f = 0; f < efCount; ++f)
        m[size_t(f)] = combo(TExcelField(f))->currentIndex() - 1;
    return m;
}

bool TLoadRCJFromExceltoDataDlg::AppendMode() const { return chkAdd->isChecked(); }

void TLoadRCJFromExceltoDataDlg::updateImport() { btnImport->setEnabled(lstExcel->rowCount() > 0); }

void TLoadRCJFromExceltoDataDlg::chooseFile() {
    if (!app::ShareData())
        return;
    const QString path = app::ShareData()->AskOpenFileName(
        QString(), QStringLiteral("Excel文件(*.xls)|*.xls|Excel文件(*.xlsx)|*.xlsx"), QString());
    if (!path.isEmpty())
        OpenWorkbook(path);
}

bool TLoadRCJFromExceltoDataDlg::OpenWorkbook(const QString& APath) {
    // Opened apart from FReader, so a file that cannot be read leaves the previous workbook, its
    // tabs and its grid in place.
    auto reader = std::make_unique<workbook::TWorkbookReader>();
    if (!reader->Open(APath)) {
        app::ShowError(reader->LastError());
        return false;
    }
    FReader = std::move(reader);
    FPath = APath;
    {
        // Removing and adding tabs emits currentChanged, which would load sheets while the tab bar
        // is half built.
        FLoading = true;
        while (tsSheet->count() > 0)
            tsSheet->removeTab(0);
        // A tab's index is later used as the sheet index for the reader, so the tabs must keep the
        // order of these names.
        for (const QString& name : SheetNames(*FReader, false))
            tsSheet->addTab(name);
        FLoading = false;
    }
    // Loaded explicitly, as the signal was suppressed above. The first tab added is already
    // current, so the setCurrentIndex below does not cause a second load.
    LoadSheet(0);
    tsSheet->setCurrentIndex(0);
    lblPath->setText(APath);
    if (chkAutoDiscern->isChecked())
        RecognizeKinds();
    return true;
}

// Rebuilds the whole grid. Exclusions and kinds set by hand live only in its items, so they are
// lost on switching to another sheet and back.
void TLoadRCJFromExceltoDataDlg::LoadSheet(int AIndex) {
    if (!FReader || AIndex < 0 || AIndex >= FReader->SheetCount())
        return;
    TSheetGrid sheet;
    QString error;
    // A failure is kept and reported at the end, after whatever was read is listed and updates and
    // the progress bar are back to normal.
    const bool ok = ReadSheetGrid(*FReader, AIndex, TCellText::Value, sheet, error);
    const int n = int(sheet.rows.size()), m = sheet.ColumnCount();
    pbLoad->setRange(0, std::max(n, 1));
    pbLoad->show();
    // Painting stays off until the matching call after the loop; a return added in between would
    // leave the table frozen.
    lstExcel->setUpdatesEnabled(false);
    // clear() also drops the header items, so the labels are set anew, and only after the column
    // count, since labels apply to existing columns.
    lstExcel->clear();
    lstExcel->setRowCount(0);
    lstExcel->setColumnCount(FirstSheetColumn + m);
    QStringList headers{QStringLiteral("序号"), QStringLiteral("排除"), QStringLiteral("类型")};
    for (int j = 1; j <= m; ++j)
        headers << ColumnLetter(j);
    lstExcel->setHorizontalHeaderLabels(headers);
    lstExcel->setColumnWidth(ColNo, 50);
    lstExcel->setColumnWidth(ColExclude, 40);
    lstExcel->setColumnWidth(ColKind, 60);
    // The pixel width of "AB" is the unit for sheet widths. With ab = 14, a width of 8 gives 112
    // pixels, while a width of 1 gives 14 and is raised to 20.
    const int ab = lstExcel->fontMetrics().horizontalAdvance(QStringLiteral("AB"));
    for (int j = 0; j < m; ++j)
        lstExcel->setColumnWidth(FirstSheetColumn + j, std::max(20, int(sheet.widths[size_t(j)] * ab)));
    lstExcel->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        // The row's number in the sheet: rows without a cell are not listed.
        auto* no = new QTableWidgetItem(QString::number(sheet.rowNumbers[size_t(r)] + 1));
        // Leaving out ItemIsEditable makes the cell read-only. Only the kind column keeps the
        // default flags and can be edited.
        no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        lstExcel->setItem(r, ColNo, no);
        auto* ex = new QTableWidgetItem;
        ex->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        ex->setCheckState(Qt::Unchecked);
        lstExcel->setItem(r, ColExclude, ex);
        // Each row gets an item in all three leading columns; GridRows and the kind setters
        // dereference them without a test.
        lstExcel->setItem(r, ColKind, new QTableWidgetItem(QStringLiteral("主材")));
        // Only the cells present get an item; an empty cell reads as empty text.
        for (const auto& [j, text] : sheet.rows[size_t(r)].cells()) {
            // Stopping here rather than skipping the cell counts on cells() coming in ascending
            // column order.
            if (j >= m)
                break;
            auto* c = new QTableWidgetItem(text);
            c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            lstExcel->setItem(r, FirstSheetColumn + j, c);
        }
        pbLoad->setValue(r + 1);
    }
    lstExcel->setUpdatesEnabled(true);
    pbLoad->hide();
    updateImport();
    if (!ok)
        app::ShowError(error);
}

// Excluded rows are returned too, merely flagged, so index r here is grid row r, which
// RecognizeKinds needs for writing back. Missing cells become empty strings to keep positions
// equal to sheet columns: a row with only A and C filled yields "a", "", "c".
std::vector<TExcelResourceRow> TLoadRCJFromExceltoDataDlg::GridRows() const {
    std::vector<TExcelResourceRow> rows;
    rows.reserve(size_t(lstExcel->rowCount()));
    for (int r = 0; r < lstExcel->rowCount(); ++r) {
        TExcelResourceRow row;
        row.excluded = lstExcel->item(r, ColExclude)->checkState() == Qt::Checked;
        row.kind = lstExcel->item(r, ColKind)->text();
        for (int j = FirstSheetColumn; j < lstExcel->columnCount(); ++j)
            row.cells << (lstExcel->item(r, j) ? lstExcel->item(r, j)->text() : QString());
        rows.push_back(std::move(row));
    }
    return rows;
}

void TLoadRCJFromExceltoDataDlg::SetKindOfSelected(const QString& AKind) {
    // Whole rows are selected, so each one appears once per column in the selection; the set
    // reduces that to one write per row.
    QSet<int> rows;
    for (const QModelIndex& i : lstExcel->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    for (int r : rows)
        lstExcel->item(r, ColKind)->setText(AKind);
}

// Recognition works on a copy of the rows, and the kinds are then written back by position for the
// whole grid, not just the selected rows.
void TLoadRCJFromExceltoDataDlg::RecognizeKinds() {
    std::vector<TExcelResourceRow> rows = GridRows();
    RecognizeTypes(rows, Mapping()[efUnits]);
    for (int r = 0; r < int(rows.size()); ++r)
        lstExcel->item(r, ColKind)->setText(rows[size_t(r)].kind);
}

void TLoadRCJFromExceltoDataDlg::autoDiscernClicked() {
    if (chkAutoDiscern->isChecked()) {
        if (Mapping()[efUnits] < 0) {
            // Recognition needs a unit column, so without one the tick is taken back and the kinds
            // stay as they are.
            chkAutoDiscern->setChecked(false);
            app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("请先选择单位列!"));
            return;
        }
        RecognizeKinds();
    } else {
        // Unticking resets all rows to the default kind, including those whose kind was chosen by
        // hand.
        for (int r = 0; r < lstExcel->rowCount(); ++r)
            lstExcel->item(r, ColKind)->setText(QStringLiteral("主材"));
    }
}

bool TLoadRCJFromExceltoDataDlg::RunImport() {
    if (lstExcel->rowCount() == 0 || !FTarget)
        return false;
    // The rows are copied out before the import starts, so it works on a fixed list and not on the
    // live grid.
    const std::vector<TExcelResourceRow> rows = GridRows();
    pbLoad->setRange(0, std::max(int(rows.size()), 1));
    pbLoad->show();
    QString message;
    const bool ok = ImportExcelResources(rows, Mapping(), AppendMode(), *FTarget, *bscflbasicimprt,
                                         [this](int p) {
                                             pbLoad->setValue(p);
                                             // Lets the progress bar repaint while clicks and keys
                                             // wait, so the import cannot be started a second time
                                             // from within itself.
                                             QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                         },
                                         message);
    pbLoad->hide();
    if (!ok) {
        app::ShowError(message);
        return false;
    }
    app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导入完成!"));
    // Reached only after success; a failed import leaves the dialog open with its grid and
    // mapping, ready for another try.
    accept();
    return true;
}

bool ImportBasicFromExcel(documents::TBaseFile* ALibrary, QWidget* parent) {
    TLoadRCJFromExceltoDataDlg dlg(ALibrary, parent);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // In append mode the library's own pages were the import's target, so there is nothing to
    // copy. Otherwise the copy must be made here, while dlg and the library it owns still exist.
    if (!dlg.AppendMode())
        ALibrary->StructRoot()->Copyfrom(dlg.OwnLibrary()->StructRoot(), false, false, false);
    return true;
}

}  // namespace qv::libraries
