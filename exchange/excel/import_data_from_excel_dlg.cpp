/*
 * Drives the import dialog: a workbook's sheet is loaded into FRows, the row types are recognized
 * with the help of the column selectors, and the rows then go through the session into a page or
 * through a matcher into bills that exist already. FLoading silences the tab and row handlers
 * while code changes the tabs or the grid. FBusy blocks the commands during long runs, because
 * these let events through to repaint. ShowImportDataFromExcel wraps one run, finishes the session
 * and tells the host only when something was imported.
 */
#include "exchange/excel/import_data_from_excel_dlg.h"

#include "app/grid/struct_tree_fill.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_bill_match.h"
#include "exchange/excel/excel_preview_model.h"
#include "exchange/import_host.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qv::exchange {

// Creates the widgets, then fills the tree and the options from the project, and only afterwards
// connects the handlers that load sheets or recognize rows, so that setting the initial values
// starts nothing. AFile is kept for later imports and must outlive the dialog.
TImportDataFromExcelDlg::TImportDataFromExcelDlg(documents::TProjectFile& AFile, model::TSheetNode* ATarget,
                                                 QWidget* AParent)
    : app::TBaseDlg(AParent), FFile(AFile), FSession(std::make_unique<TExcelImportSession>(AFile, ATarget)) {
    setObjectName(QStringLiteral("ImportDataFromExcelDlg"));
    setWindowTitle(QStringLiteral("批量的导入Excel "));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(1200, 760);

    auto* top = new QHBoxLayout;
    tvStruct = new QTreeWidget(this);
    tvStruct->setObjectName(QStringLiteral("tvStruct"));
    tvStruct->setHeaderHidden(true);
    tvStruct->setMinimumWidth(200);
    top->addWidget(tvStruct);

    // Buttons, match criteria, read columns and start row.
    auto* commands = new QVBoxLayout;
    // The object name matters beyond styling: updateActions finds these buttons by it, and a
    // button renamed only here would no longer be enabled or disabled.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        commands->addWidget(b);
        return b;
    };
    QPushButton* btnOpen = button("btnOpenExcel", QStringLiteral("打开Excel文件"));
    QPushButton* btnOpenEt = button("btnOpenEt", QStringLiteral("打开WPS文件"));
    QPushButton* btnImport = button("btnImport", QStringLiteral("数据导入"));
    QPushButton* btnByCode = button("btnImportByBillCode", QStringLiteral("清单匹配导入"));
    QPushButton* btnByAmount = button("btnImportByBillAmount", QStringLiteral("工程量匹配导入"));
    // The flag chooses the matcher's work: false imports the norm rows below the matched bills,
    // true updates the quantities.
    connect(btnByCode, &QPushButton::clicked, this, [this] { ImportIntoBills(false); });
    connect(btnByAmount, &QPushButton::clicked, this, [this] { ImportIntoBills(true); });
    commands->addWidget(new QLabel(QStringLiteral("匹配项："), this));
    auto* match = new QGridLayout;
    chkName = new QCheckBox(QStringLiteral("名称"), this);
    chkInd = new QCheckBox(QStringLiteral("特征"), this);
    chkUnit = new QCheckBox(QStringLiteral("单位"), this);
    chkCode = new QCheckBox(QStringLiteral("编号"), this);
    chkCode->setToolTip(QStringLiteral("清单编号选择9位匹配还是12位匹配"));
    cbbbit = new QComboBox(this);
    cbbbit->addItems({QStringLiteral("9位"), QStringLiteral("12位")});
    chkName->setChecked(true);
    chkCode->setChecked(true);
    match->addWidget(chkName, 0, 0);
    match->addWidget(chkInd, 0, 1);
    match->addWidget(chkUnit, 1, 0);
    match->addWidget(chkCode, 1, 1);
    match->addWidget(cbbbit, 2, 1);
    commands->addLayout(match);
    // The digit count matters only while the code is a criterion; both start out enabled, so the
    // connection needs no first call.
    connect(chkCode, &QCheckBox::toggled, cbbbit, &QWidget::setEnabled);
    auto* counts = new QGridLayout;
    edtColumnCount = new QSpinBox(this);
    edtColumnCount->setObjectName(QStringLiteral("edtColumnCount"));
    // The minimum of 1 means that the source gets a positive limit from here. A new value takes
    // effect with the next sheet loaded, since nothing reloads when it changes.
    edtColumnCount->setRange(1, 16384);
    edtColumnCount->setValue(32);
    edtStartRow = new QSpinBox(this);
    edtStartRow->setObjectName(QStringLiteral("edtStartRow"));
    edtStartRow->setRange(1, 1 << 20);
    edtStartRow->setValue(1);
    counts->addWidget(new QLabel(QStringLiteral("读列数："), this), 0, 0);
    counts->addWidget(edtColumnCount, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("起始行："), this), 1, 0);
    counts->addWidget(edtStartRow, 1, 1);
    commands->addLayout(counts);
    commands->addStretch();
    top->addLayout(commands);

    // Column selectors.
    auto* columns = new QGridLayout;
    columns->addWidget(new QLabel(QStringLiteral("列设置："), this), 0, 0, 1, 2);
    const char* names[] = {"cbbCode", "cbbName", "cbbIndstr", "cbbUnits", "cbbAmount", "cbbZhPrice", "cbbZhTotal"};
    const char* labels[] = {"编号", "名称", "项目特征", "单位", "工程量", "综合单价", "综合合价"};
    // The three arrays run in parallel, and their order has to be that of TExcelContent:
    // showColumns and ColumnMap turn the same index into a content by a cast. An entry inserted in
    // one of them alone would assign columns to the wrong content.
    QComboBox** boxes[] = {&cbbCode, &cbbName, &cbbIndstr, &cbbUnits, &cbbAmount, &cbbZhPrice, &cbbZhTotal};
    for (int i = 0; i < ExcelSelectorCount; ++i) {
        *boxes[i] = addSelector(QString::fromLatin1(names[i]));
        columns->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i + 1, 0);
        columns->addWidget(*boxes[i], i + 1, 1);
    }
    btnMoveCol = new QPushButton(QStringLiteral("设置更多列"), this);
    btnClear = new QPushButton(QStringLiteral("清空列设置"), this);
    columns->addWidget(btnMoveCol, 8, 0, 1, 2);
    columns->addWidget(btnClear, 9, 0, 1, 2);
    columns->setRowStretch(10, 1);
    top->addLayout(columns);

    // Recognition options.
    auto* types = new QVBoxLayout;
    types->addWidget(new QLabel(QStringLiteral("行类型："), this));
    chkDefBillbyFBQD = new QCheckBox(QStringLiteral("识别分部、清单"), this);
    chkDefBillByCode = new QCheckBox(QStringLiteral("识别定额、主材"), this);
    chkDefBillbyFBQD->setChecked(true);
    chkDefBillByCode->setChecked(true);
    types->addWidget(chkDefBillbyFBQD);
    types->addWidget(chkDefBillByCode);
    types->addWidget(new QLabel(QStringLiteral("无法识别默认："), this));
    auto* defaults = new QHBoxLayout;
    rbDefBill = new QRadioButton(QStringLiteral("清单"), this);
    rbDefRation = new QRadioButton(QStringLiteral("定额"), this);
    rbDefBasic = new QRadioButton(QStringLiteral("主材"), this);
    // The three buttons share the dialog as parent and so exclude each other; one of them stays
    // chosen.
    rbDefBill->setChecked(true);
    defaults->addWidget(rbDefBill);
    defaults->addWidget(rbDefRation);
    defaults->addWidget(rbDefBasic);
    types->addLayout(defaults);
    chkallowSJ = new QCheckBox(QStringLiteral("兼容其他软件换算代码"), this);
    chkallowSJ->setToolTip(QStringLiteral("1-1*j2或1-1*a2e5"));
    types->addWidget(chkallowSJ);
    chkBilldownBlank = new QCheckBox(QStringLiteral("清单名称下的行是项目特征"), this);
    chkBillDownLineIntoInd = new QCheckBox(QStringLiteral("将特征内容放到项目特征内"), this);
    types->addWidget(chkBilldownBlank);
    types->addWidget(chkBillDownLineIntoInd);
    auto* btnAuto = new QPushButton(QStringLiteral("自动识别类型"), this);
    auto* btnAllBills = new QPushButton(QStringLiteral("全部设置清单"), this);
    auto* btnAllRations = new QPushButton(QStringLiteral("全部设置定额"), this);
    types->addWidget(btnAuto);
    types->addWidget(btnAllBills);
    types->addWidget(btnAllRations);
    types->addStretch();
    top->addLayout(types);

    // Import options.
    auto* others = new QVBoxLayout;
    others->addWidget(new QLabel(QStringLiteral("其他选项："), this));
    chkAddRatoinByBillPrice = new QCheckBox(QStringLiteral("清单自动组价"), this);
    chkAddRatoinByBillPrice->setToolTip(QStringLiteral("当清单的综合单价不等于零时自动组价。"));
    chkAppend = new QCheckBox(QStringLiteral("追加导入"), this);
    chkAppend->setToolTip(QStringLiteral("不覆盖原来的内容，在原来的内容后面增加。"));
    chkVsView = new QCheckBox(QStringLiteral("审价对比"), this);
    auto* vsLabel = new QLabel(QStringLiteral("审计对比打勾后，可以直接将综合单价、综合合价导入至送审内容中"), this);
    vsLabel->setWordWrap(true);
    chk1 = new QCheckBox(QStringLiteral("快速打开Execl"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{chkAddRatoinByBillPrice, chkAppend, chkVsView, vsLabel, chk1})
        others->addWidget(w);
    others->addStretch();
    top->addLayout(others, 1);

    lstExcel = new QTableView(this);
    lstExcel->setObjectName(QStringLiteral("lstExcel"));
    // The dialog changes FRows itself and then tells the model: Reset after new rows, TypesChanged
    // after new row types. A change without that call would leave the grid showing old content.
    FModel = new TExcelPreviewModel(FRows, this);
    lstExcel->setModel(FModel);
    lstExcel->verticalHeader()->hide();
    lstExcel->setContextMenuPolicy(Qt::CustomContextMenu);
    tsSheet = new QTabBar(this);
    tsSheet->setObjectName(QStringLiteral("tsSheet"));
    tsSheet->setShape(QTabBar::RoundedSouth);
    tsSheet->setExpanding(false);
    stat1 = new QStatusBar(this);
    pb1 = new QProgressBar(this);
    pb1->setMaximumWidth(200);
    pb1->setValue(0);
    lblPath = new QLabel(this);
    stat1->addWidget(pb1);
    stat1->addWidget(lblPath, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstExcel, 1);
    layout->addWidget(tsSheet);
    layout->addWidget(stat1);

    // The structure tree with the pages, the target page selected.
    app::FillStructTreeWithSheets(&FFile, tvStruct);
    tvStruct->expandAll();
    if (ATarget) {
        app::SelectSheetInTree(ATarget, tvStruct);
        // A page whose tab the unit does not show is still the target: it gets an item.
        if (app::TreeItemNode(tvStruct->currentItem()) != ATarget)
            for (QTreeWidgetItemIterator it(tvStruct); *it; ++it)
                if (app::TreeItemNode(*it) == ATarget->StructNode()) {
                    auto* item = new QTreeWidgetItem(*it);
                    app::SetStructTreeNode(item, ATarget);
                    tvStruct->setCurrentItem(item);
                    // One item is enough, and the loop must not go on over a tree that has just
                    // been changed under its iterator.
                    break;
                }
    }

    // The project's settings that the options start from.
    const int tender = FFile.FileRule ? FFile.FileRule->GetTenderType() : 0;
    chkVsView->setChecked(tender == 4);
    model::TStructRoot* root = FFile.StructRoot();
    // Appending is closed only when the project is a tender and its rule sets the lock; a missing
    // root or rule leaves it open.
    chkAppend->setEnabled(!(root && root->IsTender && FFile.FileRule && FFile.FileRule->LockTenderProject));

    // The column captions of the project's user columns.
    QStringList userCaptions;
    static const QStringList userCodes = {"A单价", "B单价", "C单价", "D单价", "E单价",
                                          "A文本", "B文本", "C文本", "D文本", "E文本"};
    // One pass fills two lists. A column with the code "A单价" and the caption "运费" adds "运费" to the
    // captions for the extra columns and "A单价=运费" to FColumnCaptions; a column with another code
    // goes into the second list only, and one with a blank code into neither.
    if (const model::TBudgetColumn* set = FFile.Columns.get())
        for (int i = 0; i < set->GetColumnCount(); ++i) {
            const model::TColumn* c = set->GetColumns(i);
            if (!c)
                continue;
            if (userCodes.contains(c->fCode, Qt::CaseInsensitive))
                userCaptions << c->fCaption;
            if (!c->fCode.trimmed().isEmpty())
                FColumnCaptions << c->fCode + u'=' + c->fCaption;
        }
    FMoreColumns = TExcelColumnMap::DefaultMoreColumns(userCaptions);
    showColumns(TExcelColumnMap());

    act_OpenExcel = new QAction(QStringLiteral("打开Excel文件"), this);
    act_improtFBFX = new QAction(QStringLiteral("分部分项导入"), this);
    act_AutoCodeType = new QAction(QStringLiteral("自动识别类型"), this);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), FWorkbookPath,
                                                          QStringLiteral("Excel文档(*.xls *.xlsx)"));
        if (!path.isEmpty())
            OpenWorkbook(path);
        else
            RecognizeRows();
    });
    connect(btnOpenEt, &QPushButton::clicked, this, [this] {
        // A WPS workbook is an xls or xlsx inside: the same reader opens it.
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), FWorkbookPath, QStringLiteral("Wps(et)文档(*.et)"));
        if (!path.isEmpty())
            OpenWorkbook(path);
        else
            RecognizeRows();
    });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportPage(); });
    connect(act_improtFBFX, &QAction::triggered, this, [this] { ImportPage(); });
    connect(btnAuto, &QPushButton::clicked, this, [this] { RecognizeRows(); });
    connect(act_AutoCodeType, &QAction::triggered, this, [this] { RecognizeRows(); });
    connect(btnAllBills, &QPushButton::clicked, this, [this] {
        SetAllRowTypes(FRows, RowTypeBill);
        FModel->TypesChanged();
    });
    connect(btnAllRations, &QPushButton::clicked, this, [this] {
        SetAllRowTypes(FRows, RowTypeRation);
        FModel->TypesChanged();
    });
    // The cleared map goes back into the selectors only, as showColumns does not touch
    // FMoreColumns.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        TExcelColumnMap m = ColumnMap();
        m.Clear();
        showColumns(m);
    });
    connect(btnMoveCol, &QPushButton::clicked, this, [this] { setMoreColumns(); });
    connect(chkDefBillbyFBQD, &QCheckBox::clicked, this, [this] { RecognizeRows(); });
    connect(chkDefBillByCode, &QCheckBox::clicked, this, [this] { RecognizeRows(); });
    // The map is shown before the rows are recognized, because RecognizeRows reads the selectors
    // again through ColumnMap and would otherwise work with the columns from before the change.
    connect(cbbCode, &QComboBox::activated, this, [this](int AIndex) {
        TExcelColumnMap m = ColumnMap();
        m.CodeChanged(AIndex);
        showColumns(m);
        RecognizeRows();
    });
    connect(cbbIndstr, &QComboBox::activated, this, [this](int AIndex) {
        TExcelColumnMap m = ColumnMap();
        m.FeaturesChanged(AIndex);
        showColumns(m);
    });
    // Adding the first tab makes it current and removing the last one reports -1; the two tests
    // keep both from loading a sheet while OpenWorkbook rebuilds the tabs.
    connect(tsSheet, &QTabBar::currentChanged, this, [this](int AIndex) {
        if (!FLoading && AIndex >= 0)
            LoadSheet(AIndex);
    });
    // The selection model exists only once the model is set, and another setModel call would
    // replace it and lose this connection. Grid row 0 is start row 1.
    connect(lstExcel->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& ACurrent) {
                if (!FLoading && ACurrent.isValid())
                    edtStartRow->setValue(ACurrent.row() + 1);
            });
    connect(lstExcel, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        const QModelIndex at = lstExcel->currentIndex();
        // Turns the grid column into a sheet column counted from 1: index FixedColumns gives 1,
        // and the fixed columns in front give 0 or less. The actions copy the index and the
        // column, so they work on the cell that was current when the menu opened.
        const int column = at.column() - TExcelPreviewModel::FixedColumns + 1;
        QMenu menu(this);
        menu.addAction(QStringLiteral("相同的使用同类型"), this, [=, this] {
            if (at.isValid())
                UseSameType(FRows, at.row(), column);
            FModel->TypesChanged();
        });
        menu.addAction(QStringLiteral("相同的都排除掉"), this, [=, this] {
            if (at.isValid())
                ExcludeSame(FRows, at.row(), column);
            FModel->TypesChanged();
        });
        menu.addAction(QStringLiteral("清空列设置"), btnClear, &QPushButton::click);
        menu.addAction(QStringLiteral("取消所有排除"), this, [this] {
            ClearAllExcluded(FRows);
            FModel->TypesChanged();
        });
        menu.addSeparator();
        menu.addAction(QStringLiteral("自动识别类型"), this, [this] { RecognizeRows(); });
        menu.exec(lstExcel->viewport()->mapToGlobal(APos));
    });
    connect(tvStruct, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* AItem) {
        // A page of a unit whose pages are stored lazily is read before anything uses it.
        if (auto* unit = dynamic_cast<model::TStructNode*>(app::TreeItemNode(AItem)))
            unit->LoadSheetByLazy(model::CurrentFileVersion, false);
        // A page passes the request on to its unit, so selecting either of them reads the unit's
        // pages before updateActions looks at the selection.
        if (auto* page = dynamic_cast<model::TSheetNode*>(app::TreeItemNode(AItem)))
            if (auto* unit = dynamic_cast<model::TStructNode*>(page->StructNode()))
                unit->LoadSheetByLazy(model::CurrentFileVersion, false);
        updateActions();
    });
    updateActions();
}

TImportDataFromExcelDlg::~TImportDataFromExcelDlg() = default;

// The item index is the column number itself: 0 is the blank entry for no column, 1 the first
// column. ColumnMap and showColumns use the index without converting it, so the blank item has to
// stay in front.
QComboBox* TImportDataFromExcelDlg::addSelector(const QString& AName) {
    auto* box = new QComboBox(this);
    box->setObjectName(AName);
    box->addItem(QString());
    for (int c = 1; c <= SelectorLastColumn; ++c)
        box->addItem(ColumnLetters(c));
    return box;
}

// Sets the selectors only; the extra columns and captions of the map are not taken over.
// setCurrentIndex does not emit activated, so the handlers of the code and feature selectors,
// which call this method, are not entered again.
void TImportDataFromExcelDlg::showColumns(const TExcelColumnMap& AMap) {
    QComboBox* boxes[] = {cbbCode, cbbName, cbbIndstr, cbbUnits, cbbAmount, cbbZhPrice, cbbZhTotal};
    for (int i = 0; i < ExcelSelectorCount; ++i)
        boxes[i]->setCurrentIndex(AMap.Column(TExcelContent(i)));
}

// Builds a new map from the widgets at each call, so a change of a selector counts at once and
// there is no second copy to keep in step.
TExcelColumnMap TImportDataFromExcelDlg::ColumnMap() const {
    TExcelColumnMap m;
    const QComboBox* boxes[] = {cbbCode, cbbName, cbbIndstr, cbbUnits, cbbAmount, cbbZhPrice, cbbZhTotal};
    for (int i = 0; i < ExcelSelectorCount; ++i)
        m.SetColumn(TExcelContent(i), boxes[i]->currentIndex());
    m.MoreColumns = FMoreColumns;
    m.ColumnCaptions = FColumnCaptions;
    return m;
}

TPageImportOptions TImportDataFromExcelDlg::ImportOptions() const {
    TPageImportOptions o;
    o.Recognize.ByDivisionBill = chkDefBillbyFBQD->isChecked();
    o.Recognize.ByRationMaterial = chkDefBillByCode->isChecked();
    // Bill is the fallback: it results whenever neither of the other two buttons is chosen.
    o.Recognize.DefaultKind = rbDefRation->isChecked() ? model::saRation
                              : rbDefBasic->isChecked() ? model::saBasic
                                                        : model::saBill;
    o.Append = chkAppend->isChecked();
    o.VsView = chkVsView->isChecked();
    o.AutoPriceBill = chkAddRatoinByBillPrice->isChecked();
    o.BillDownBlank = chkBilldownBlank->isChecked();
    o.BillDownLineIntoInd = chkBillDownLineIntoInd->isChecked();
    o.AllowSJ = chkallowSJ->isChecked();
    o.StartRow = edtStartRow->value();
    return o;
}

// Gives null when the selected node is a unit or anything else that is no page, so a caller has to
// test the result or rely on updateActions having disabled its button.
model::TSheetNode* TImportDataFromExcelDlg::selectedPage() const {
    return dynamic_cast<model::TSheetNode*>(app::TreeItemNode(tvStruct->currentItem()));
}

// Has to run after each change of the tree selection, the number of rows or FBusy, since nothing
// else updates the buttons. The page import also depends on the page's origin: file and temporary
// pages are open, tender pages only while the rule's lock is off. Matching into bills asks just
// for a page and rows.
void TImportDataFromExcelDlg::updateActions() {
    model::TSheetNode* page = selectedPage();
    bool allowed = false;
    if (page) {
        const bool lock = FFile.FileRule && FFile.FileRule->LockTenderProject;
        allowed = page->Origin == model::OtFile || page->Origin == model::OtTemp ||
                  (page->Origin == model::OtTender && !lock);
    }
    const bool enabled = allowed && FRows.RowCount() > 0 && !FBusy;
    act_improtFBFX->setEnabled(enabled);
    for (const char* n : {"btnImportByBillCode", "btnImportByBillAmount"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(n)))
            b->setEnabled(page && FRows.RowCount() > 0 && !FBusy);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnImport")))
        b->setEnabled(enabled);
    // Opening depends on FBusy alone, because it is the way to get the first rows.
    for (const char* n : {"btnOpenExcel", "btnOpenEt"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(n)))
            b->setEnabled(!FBusy);
}

// Called for each progress report but lets events through at most once in 100 milliseconds; the
// first call passes because the timer is not yet valid. User input is held back so that no click
// or key reaches the dialog in the middle of a load or an import.
void TImportDataFromExcelDlg::paintProgress() {
    if (FPaint.isValid() && FPaint.elapsed() < 100)
        return;
    FPaint.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Removes the old tabs, opens the file, adds its tabs and loads the first one. False means that
// either the file or its first sheet could not be read; a workbook without tabs to show still
// gives true. FWorkbookPath changes only after the reader accepts the file, so a failed attempt
// keeps the earlier path.
bool TImportDataFromExcelDlg::OpenWorkbook(const QString& APath) {
    FLoading = true;
    while (tsSheet->count() > 0)
        tsSheet->removeTab(0);
    FLoading = false;
    if (!FSource.Open(APath, chk1->isChecked())) {
        app::ShowError(QStringLiteral("打开Excel报错") + u'\n' + FSource.Error());
        RecognizeRows();
        return false;
    }
    FLoading = true;
    for (const QString& name : FSource.SheetNames())
        tsSheet->addTab(name);
    FLoading = false;
    lblPath->setText(APath);
    FWorkbookPath = APath;
    bool ok = true;
    if (tsSheet->count() > 0) {
        // Tab 0 became current when it was added, while FLoading silenced the handler. Setting it
        // again emits no signal, hence the explicit load.
        tsSheet->setCurrentIndex(0);
        ok = LoadSheet(0);
    } else {
        RecognizeRows();
    }
    return ok;
}

// Both flags are up while the source reads, since paintProgress runs the event loop from inside
// the call. The rows are replaced in FRows, then the model is reset, and the widths follow because
// they apply to the columns the model now has.
bool TImportDataFromExcelDlg::LoadSheet(int ATab) {
    FLoading = true;
    FBusy = true;
    updateActions();
    std::vector<double> widths;
    const bool ok = FSource.LoadSheet(ATab, edtColumnCount->value(), FRows, &widths, [this](int) { paintProgress(); });
    FModel->Reset();
    lstExcel->setColumnWidth(0, 30);
    lstExcel->setColumnWidth(1, 50);
    lstExcel->setColumnWidth(2, 30);
    const int ab = lstExcel->fontMetrics().horizontalAdvance(QStringLiteral("AB"));
    // A width in characters is multiplied by the pixel width of "AB": 8.5 with 14 pixels gives
    // 119. A width of -1 or 0 gives 80 pixels.
    for (size_t c = 0; c < widths.size(); ++c)
        lstExcel->setColumnWidth(int(c) + TExcelPreviewModel::FixedColumns,
                                 widths[c] > 0 ? int(widths[c] * ab) : 80);
    // The flags fall before an error box opens, and before the first row is selected below, so
    // that its handler works again.
    FLoading = false;
    FBusy = false;
    if (!ok) {
        app::ShowError(QStringLiteral("加载EXCEL表失败！") + u'\n' + FSource.Error());
        updateActions();
        return false;
    }
    if (FRows.RowCount() > 0)
        lstExcel->setCurrentIndex(FModel->index(0, 0));
    // Set here as well because an empty sheet has no row to select and would keep the start row of
    // the sheet before.
    edtStartRow->setValue(1);
    RecognizeRows();
    updateActions();
    return true;
}

void TImportDataFromExcelDlg::RecognizeRows() {
    // With both recognitions off the result is ignored and no code column is asked for. With at
    // least one on, a false result leads to the message that asks for that column.
    if (!chkDefBillbyFBQD->isChecked() && !chkDefBillByCode->isChecked()) {
        RecognizeRowTypes(FRows, ColumnMap(), ImportOptions().Recognize);
        FModel->TypesChanged();
        return;
    }
    if (!RecognizeRowTypes(FRows, ColumnMap(), ImportOptions().Recognize)) {
        app::ShowInfo(QStringLiteral("请选择编号列,否则不能识别"));
        return;
    }
    FModel->TypesChanged();
}

// Runs the session's import over FRows with the columns and options as the widgets stand now. The
// FBusy test keeps a second start out while the first one is letting events through.
void TImportDataFromExcelDlg::ImportPage() {
    if (FBusy)
        return;
    FBusy = true;
    updateActions();
    QString error;
    const int last = std::max(FRows.RowCount() - 1, 0);
    // The maximum is one above the last row index: ten rows give 0 to 10, and row 9 reports 10, a
    // full bar. With no rows the range is 0 to 1, since Qt shows a range of 0 to 0 as an endless
    // busy bar.
    pb1->setRange(0, last + 1);
    app::TShareData* data = app::ShareData();
    const bool ok = FSession->ImportPage(selectedPage(), data ? data->BudgetDataBase.get() : nullptr, FRows,
                                         ColumnMap(), ImportOptions(), &error, [this](int ARow, int ALast) {
                                             pb1->setValue(ARow + 1);
                                             lblPath->setText(QStringLiteral("当前条数: %1/%2").arg(ARow).arg(ALast));
                                             paintProgress();
                                         });
    pb1->setValue(0);
    // Cleared before the message boxes, so the buttons are right again while a box is open. An
    // error text is shown whatever the result is; quantity warnings take the place of the plain
    // success message.
    FBusy = false;
    updateActions();
    if (!error.isEmpty())
        app::ShowError(error);
    if (ok && !FSession->QuantityWarnings().isEmpty())
        app::ShowWarning(QStringLiteral("导入结束，但以下行的工程量不是数字，这些行导入后没有工程量，请检查：\n") +
                         FSession->QuantityWarnings().join(u'\n'));
    else if (ok)
        app::ShowInfo(QStringLiteral("导入完成"));
}

// Changes bills that are already on the selected page instead of importing rows as a page. It
// needs a page and at least one row, and returns without a message when either is missing or a run
// is under way. The matcher lives for this call only and gets the criteria as they are checked
// now.
void TImportDataFromExcelDlg::ImportIntoBills(bool AQuantities) {
    model::TSheetNode* page = selectedPage();
    if (FBusy || !page || FRows.RowCount() == 0)
        return;
    FBusy = true;
    updateActions();
    // The bills are changed in place: the session's flag makes the window refresh its page.
    FSession->MarkImported();
    TBillMatchOptions o;
    o.Code = chkCode->isChecked();
    o.TwelveDigits = cbbbit->currentIndex() == 1;
    o.Name = chkName->isChecked();
    o.Unit = chkUnit->isChecked();
    o.Features = chkInd->isChecked();
    o.StartRow = edtStartRow->value();
    o.AllowSJ = chkallowSJ->isChecked();
    app::TShareData* data = app::ShareData();
    const TExcelColumnMap map = ColumnMap();
    TExcelBillMatch match(FFile, data ? data->BudgetDataBase.get() : nullptr, FRows, map, o);
    // At least 1, again to avoid the busy bar of an empty range. No progress callback is passed to
    // the matcher, so the bar is simply filled after the work.
    pb1->setRange(0, std::max(page->NodeCount(), 1));
    if (AQuantities)
        match.UpdateQuantities(page);
    else
        match.ImportRations(page);
    pb1->setValue(pb1->maximum());
    FBusy = false;
    updateActions();
    // Bills whose rows could not all be read from the library are listed in the closing message;
    // the import counts as finished all the same.
    if (match.FailedBills.isEmpty())
        app::ShowInfo(QStringLiteral("导入完成"));
    else
        app::ShowInfo(QStringLiteral("导入完成，以下清单的行未能全部从库中读取：\n") + match.FailedBills.join(u'\n'));
}

// Edits FMoreColumns, whose lines have the form name=letters, with one selector for each line.
// Accepting rebuilds the lines in the same order, a blank selector giving "name="; cancelling
// leaves the list as it was. The rows are not recognized again here; the new columns count from
// the next ColumnMap call on.
void TImportDataFromExcelDlg::setMoreColumns() {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("设置更多列"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("内容"), &d), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("对应Excel列"), &d), 0, 1);
    std::vector<QComboBox*> boxes;
    for (int i = 0; i < FMoreColumns.size(); ++i) {
        const QString line = FMoreColumns[i];
        const qsizetype eq = line.indexOf(u'=');
        grid->addWidget(new QLabel(line.left(eq), &d), i + 1, 0);
        auto* box = new QComboBox(&d);
        box->addItem(QString());
        for (int c = 1; c <= SelectorLastColumn; ++c)
            box->addItem(ColumnLetters(c));
        box->setMaxVisibleItems(20);
        box->setCurrentIndex(ColumnOfLetters(line.mid(eq + 1)));
        grid->addWidget(box, i + 1, 1);
        boxes.push_back(box);
    }
    auto* inner = new QWidget(&d);
    inner->setLayout(grid);
    auto* area = new QScrollArea(&d);
    // The layout has to be on the inner widget before the scroll area takes it, or the content
    // would not be visible.
    area->setWidget(inner);
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), &d);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), &d);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    auto* v = new QVBoxLayout(&d);
    v->addWidget(area);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    if (app::ExecDialog(&d) != QDialog::Accepted)
        return;
    QStringList lines;
    // boxes has one entry for each line, in the same order, so the index links the two. The
    // two-argument arg fills both places in one step, so a name that itself contains "%2" is not
    // altered.
    for (int i = 0; i < FMoreColumns.size(); ++i)
        lines << QStringLiteral("%1=%2").arg(FMoreColumns[i].left(FMoreColumns[i].indexOf(u'=')),
                                            boxes[size_t(i)]->currentText());
    FMoreColumns = lines;
}

// Returns whether the run imported anything; without a project file or target no dialog opens and
// the result is false. AAudit may be null and is written only when Finish reports a replacement,
// so the caller has to give it a starting value.
bool ShowImportDataFromExcel(IProjectImportHost& AHost, model::TSheetNode* ATarget, bool* AAudit) {
    documents::TProjectFile* file = AHost.ImportProjectFile();
    if (!file || !ATarget)
        return false;
    // Declared outside the inner block, which destroys the dialog and its session before the host
    // reloads the page.
    bool imported = false;
    {
        TImportDataFromExcelDlg dlg(*file, ATarget, QApplication::activeWindow());
        // The window stays on top: its boxes open on it, never behind it.
        const app::TMessageOwner owner(&dlg);
        // The workbook of the last run comes back, on the sheet it showed.
        static QString lastWorkbook;
        // Both statics last as long as the program runs and are shared by all projects opened in
        // it.
        static int lastTab = 0;
        // The order of the tests matters: the tab count is valid only after OpenWorkbook has
        // succeeded. That call has already loaded tab 0, so only a higher tab is selected, which
        // loads its sheet through the tab handler. The upper bound is needed because a new dialog
        // starts in the full view, which can have fewer tabs than the quick view used last time.
        if (!lastWorkbook.isEmpty() && QFileInfo::exists(lastWorkbook) && dlg.OpenWorkbook(lastWorkbook) &&
            lastTab > 0 && lastTab < dlg.tsSheet->count())
            dlg.tsSheet->setCurrentIndex(lastTab);
        app::ExecDialog(&dlg);
        if (!dlg.WorkbookPath().isEmpty()) {
            lastWorkbook = dlg.WorkbookPath();
            // A tab bar without tabs reports -1, which is stored as 0.
            lastTab = std::max(dlg.tsSheet->currentIndex(), 0);
        }
        // Read before Finish is called; the result of Finish decides only about AAudit, not about
        // what is returned.
        imported = dlg.Session().Imported();
        const bool replaced = dlg.Session().Finish();
        if (replaced && AAudit)
            *AAudit = dlg.chkVsView->isChecked();
    }
    // The host reloads the page first and then renews the serial numbers, so that these are worked
    // out on the imported content. A run without an import leaves the host alone and does not mark
    // the project as modified from here.
    if (imported) {
        AHost.ImportReloadPage();
        AHost.ImportRefreshSerialNumbers();
        AHost.ImportSetModified();
    }
    return imported;
}

}  // namespace qv::exchange
