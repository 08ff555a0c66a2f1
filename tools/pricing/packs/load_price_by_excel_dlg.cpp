/*
 * Runs one modeless window that reads a price table from a workbook sheet or a project file and
 * writes its prices into the resources of a host project window. Open() binds the host and clears
 * the former source. OpenSource() or readSheet() then fills FTable, while FShown is the copy,
 * perhaps narrowed by a search, that the grid displays and loading reads. LoadPrices() and
 * LoadRow() pass FShown and Options() to the load routines under an auto-calculation guard.
 * finish() ends the context, and the load methods drop FHost once FHostWindow has become null.
 */
#include "tools/pricing/packs/load_price_by_excel_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/pricing/packs/price_load_host.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// Entry 0 is blank and means that no column is chosen, so the index of an entry is also its column
// number: the third column is index 3. Options() passes the indexes on unchanged, so nothing may
// be inserted before or between the columns.
QComboBox* columnChoice(QWidget* AParent, const char* AName) {
    auto* c = new QComboBox(AParent);
    c->setObjectName(QString::fromLatin1(AName));
    c->addItem(QString());
    for (int k = 1; k <= 26; ++k)
        c->addItem(ExcelColumnName(k));
    return c;
}

QCheckBox* check(QWidget* AParent, const char* AName, const QString& ACaption, bool AOn) {
    auto* c = new QCheckBox(ACaption, AParent);
    c->setObjectName(QString::fromLatin1(AName));
    c->setChecked(AOn);
    return c;
}

QAction* namedAction(QWidget* AOwner, const char* AName, const QString& ACaption) {
    auto* a = new QAction(ACaption, AOwner);
    a->setObjectName(QString::fromLatin1(AName));
    AOwner->addAction(a);
    return a;
}

}  // namespace

// SetLoadMode() writes to the groups, boxes and captions, so buildWindow() has to run before it.
TLoadPriceByExcelDlg::TLoadPriceByExcelDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("LoadPriceByExcelDlg"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(1000, 640);
    buildWindow();
    SetLoadMode(false);
}

TLoadPriceByExcelDlg::~TLoadPriceByExcelDlg() = default;

void TLoadPriceByExcelDlg::buildWindow() {
    actExcel_OpenFile = namedAction(this, "actExcel_OpenFile", QStringLiteral("打开Excel文件"));
    actExcel_ClearSet = namedAction(this, "actExcel_ClearSet", QStringLiteral("清空列设置"));
    actExcel_LoadPrice = namedAction(this, "actExcel_LoadPrice", QStringLiteral("开始载价"));
    actExcel_search = namedAction(this, "actExcel_search", QStringLiteral("查找"));
    actExcel_ReLoad = namedAction(this, "actExcel_ReLoad", QStringLiteral("重置"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnOpen = new QPushButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    chk1 = check(this, "chk1", QStringLiteral("快速打开Execl"), true);
    top->addWidget(btnOpen);
    top->addWidget(chk1);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("查找:"), this));
    edtsearchkey = new QLineEdit(this);
    edtsearchkey->setObjectName(QStringLiteral("edtsearchkey"));
    top->addWidget(edtsearchkey);
    btnSearch = new QPushButton(actExcel_search->text(), this);
    btnReLoad = new QPushButton(actExcel_ReLoad->text(), this);
    top->addWidget(btnSearch);
    top->addWidget(btnReLoad);
    layout->addLayout(top);

    auto* options = new QHBoxLayout;
    grpColumns = new QGroupBox(QStringLiteral("列设置"), this);
    auto* cols = new QGridLayout(grpColumns);
    cbbCode = columnChoice(grpColumns, "cbbCode");
    cbbName = columnChoice(grpColumns, "cbbName");
    cbbUnit = columnChoice(grpColumns, "cbbUnit");
    cbbGg = columnChoice(grpColumns, "cbbGg");
    cbbPrice = columnChoice(grpColumns, "cbbPrice");
    cbbNameandSpec = columnChoice(grpColumns, "cbbNameandSpec");
    cbbRemark = columnChoice(grpColumns, "cbbRemark");
    // This order is only the one on screen. Options() lists the boxes itself, so moving a pair
    // here does not change which column is read.
    const std::array<std::pair<QString, QComboBox*>, 7> choices = {{{QStringLiteral("编号"), cbbCode},
                                                                   {QStringLiteral("名称"), cbbName},
                                                                   {QStringLiteral("规格"), cbbGg},
                                                                   {QStringLiteral("单位"), cbbUnit},
                                                                   {QStringLiteral("价格"), cbbPrice},
                                                                   {QStringLiteral("名称 + 空格 + 规格"), cbbNameandSpec},
                                                                   {QStringLiteral("备注"), cbbRemark}}};
    for (int i = 0; i < int(choices.size()); ++i) {
        // Four pairs of label and box fit in a row. Item 5 goes to row 5 / 4 = 1, with its label
        // in column (5 % 4) * 2 = 2 and its box in column 3.
        cols->addWidget(new QLabel(choices[size_t(i)].first, grpColumns), i / 4, (i % 4) * 2);
        cols->addWidget(choices[size_t(i)].second, i / 4, (i % 4) * 2 + 1);
    }
    auto* clear = new QPushButton(actExcel_ClearSet->text(), grpColumns);
    // The seven pairs end at column 5 of row 1, which leaves the last box column, 7, free for this
    // button.
    cols->addWidget(clear, 1, 7);
    options->addWidget(grpColumns, 1);
    grpMatch = new QGroupBox(QStringLiteral("匹配条件"), this);
    auto* match = new QHBoxLayout(grpMatch);
    chkCode = check(grpMatch, "chkCode", QStringLiteral("编号"), false);
    chkName = check(grpMatch, "chkName", QStringLiteral("名称"), true);
    chkGg = check(grpMatch, "chkGg", QStringLiteral("规格"), true);
    chkUnit = check(grpMatch, "chkUnit", QStringLiteral("单位"), true);
    for (QCheckBox* c : {chkCode, chkName, chkGg, chkUnit})
        match->addWidget(c);
    options->addWidget(grpMatch);
    auto* scope = new QGroupBox(QStringLiteral("载价选择"), this);
    auto* scopeRow = new QHBoxLayout(scope);
    rball = new QRadioButton(QStringLiteral("全部"), scope);
    rball->setObjectName(QStringLiteral("rball"));
    rbselectline = new QRadioButton(QStringLiteral("选中行"), scope);
    rbselectline->setObjectName(QStringLiteral("rbselectline"));
    rball->setChecked(true);
    chkIncTaxPrice = check(scope, "chkIncTaxPrice", QStringLiteral("含税价"), false);
    chkBrand = check(scope, "chkBrand", QStringLiteral("品牌"), false);
    chkMemo = check(scope, "chkMemo", QStringLiteral("备注"), false);
    for (QWidget* w : std::initializer_list<QWidget*>{rball, rbselectline, chkIncTaxPrice, chkBrand, chkMemo})
        scopeRow->addWidget(w);
    options->addWidget(scope);
    layout->addLayout(options);

    tsSheet = new QTabBar(this);
    tsSheet->setObjectName(QStringLiteral("tsSheet"));
    tsSheet->setExpanding(false);
    layout->addWidget(tsSheet);
    lstExcel = new QTreeWidget(this);
    lstExcel->setObjectName(QStringLiteral("lstExcel"));
    lstExcel->setRootIsDecorated(false);
    lstExcel->setUniformRowHeights(true);
    lstExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lstExcel, 1);

    auto* bottom = new QHBoxLayout;
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    progress = new QProgressBar(this);
    progress->setVisible(false);
    chkCancelLoadPrice = check(this, "chkCancelLoadPrice", QStringLiteral("停止载价"), false);
    btnLoad = new QPushButton(actExcel_LoadPrice->text(), this);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    bottom->addWidget(lblFile, 1);
    bottom->addWidget(progress);
    bottom->addWidget(chkCancelLoadPrice);
    bottom->addWidget(btnLoad);
    layout->addLayout(bottom);

    // The buttons hold no logic and only trigger their actions. A button stays clickable while its
    // action is disabled, because QAction ignores a trigger in that state.
    connect(btnOpen, &QPushButton::clicked, actExcel_OpenFile, &QAction::trigger);
    connect(clear, &QPushButton::clicked, actExcel_ClearSet, &QAction::trigger);
    connect(btnLoad, &QPushButton::clicked, actExcel_LoadPrice, &QAction::trigger);
    connect(btnSearch, &QPushButton::clicked, actExcel_search, &QAction::trigger);
    connect(btnReLoad, &QPushButton::clicked, actExcel_ReLoad, &QAction::trigger);
    connect(edtsearchkey, &QLineEdit::returnPressed, actExcel_search, &QAction::trigger);
    connect(actExcel_OpenFile, &QAction::triggered, this, [this] { actExcel_OpenFileExecute(); });
    connect(actExcel_ClearSet, &QAction::triggered, this, [this] { actExcel_ClearSetExecute(); });
    connect(actExcel_LoadPrice, &QAction::triggered, this, [this] {
        // The enabled state is worked out again at the moment of the trigger, so a load starts
        // only with rows shown and a host held.
        updateActions();
        if (actExcel_LoadPrice->isEnabled())
            LoadPrices();
    });
    connect(actExcel_search, &QAction::triggered, this, [this] { actExcel_searchExecute(); });
    connect(actExcel_ReLoad, &QAction::triggered, this, [this] { actExcel_ReLoadExecute(); });
    // A tab change reads a sheet only when the user makes it. FReading keeps out changes during a
    // read, project mode has one tab and no sheets behind it, and the index is -1 when the last
    // tab goes.
    connect(tsSheet, &QTabBar::currentChanged, this, [this](int AIndex) {
        if (!FReading && !FProjectMode && AIndex >= 0)
            readSheet(AIndex);
    });
    // The item's position serves as the row number in FShown. This holds because fillGrid() adds
    // one item per row in the same order, so the grid must not be sorted by itself.
    connect(lstExcel, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* AItem) { LoadRow(lstExcel->indexOfTopLevelItem(AItem)); });
}

// Sets captions and visibility for the mode and puts the column choices back to their defaults, so
// choices made by the user last only until the next call.
void TLoadPriceByExcelDlg::SetLoadMode(bool AProjectMode) {
    FProjectMode = AProjectMode;
    actExcel_OpenFile->setText(AProjectMode ? QStringLiteral("打开工程文件") : QStringLiteral("打开Excel文件"));
    btnOpen->setText(actExcel_OpenFile->text());
    setWindowTitle(AProjectMode ? QStringLiteral("工程文件载价") : QStringLiteral("Excel载价"));
    grpColumns->setVisible(!AProjectMode);
    chk1->setVisible(!AProjectMode);
    chkBrand->setVisible(AProjectMode);
    chkMemo->setVisible(AProjectMode);
    // The five main columns follow one another from here: 2 to 6 for a workbook, 1 to 5 for a
    // project file. The column group is hidden in project mode, but its indexes are still what
    // Options() returns, so they have to be set there too.
    const int base = AProjectMode ? 1 : 2;
    cbbCode->setCurrentIndex(base);
    cbbName->setCurrentIndex(base + 1);
    cbbGg->setCurrentIndex(base + 2);
    cbbUnit->setCurrentIndex(base + 3);
    cbbPrice->setCurrentIndex(base + 4);
    cbbNameandSpec->setCurrentIndex(0);
    cbbRemark->setCurrentIndex(0);
    ApplyFontSize(false);
}

void TLoadPriceByExcelDlg::Open(bool AProjectMode, IPriceLoadHost* AHost, bool AAutoCalc) {
    // A context still open from another project window ends first.
    if (FHost && FHost != AHost)
        finish();
    // The window is reused, so the table, file and tabs of the former opening are dropped before
    // the new host is bound.
    FTable = {};
    FShown = {};
    FFile.clear();
    FLoaded = false;
    fillGrid();
    {
        // Removing tabs changes the current one. Without the blocker that signal would reach
        // readSheet() after FFile has been cleared.
        const QSignalBlocker block(tsSheet);
        while (tsSheet->count() > 0)
            tsSheet->removeTab(0);
    }
    lblFile->clear();
    SetLoadMode(AProjectMode);
    // finish() is not run when the same host opens the window again, so the former window's event
    // filter is taken off here.
    if (FHostWindow)
        FHostWindow->removeEventFilter(this);
    FHost = AHost;
    FHostWindow = AHost ? AHost->PriceLoadWindow() : nullptr;
    if (FHostWindow)
        FHostWindow->installEventFilter(this);
    // Stored only now, because finish() above still writes the former value back into the former
    // project.
    FAutoCalc = AAutoCalc;
    (AHost && AHost->PriceLoadSelectedCount() == 1 ? rball : rbselectline)->setChecked(true);
    documents::TProjectFile* file = AHost ? AHost->PriceLoadFile() : nullptr;
    // The tax box is offered only for a workbook and a project whose rule has TaxMethod 1. A
    // missing host, file or rule hides it, and Options() then ignores it.
    chkIncTaxPrice->setVisible(!AProjectMode && file && file->FileRule && file->FileRule->TaxMethod == 1);
    chkIncTaxPrice->setChecked(false);
    updateActions();
    show();
    raise();
}

// Reads the first sheet of a workbook, or the one table of a project file, and shows it. FFile and
// the tabs change only after a successful read, and FReading is reset on both ways out, since tab
// clicks would otherwise stay dead.
bool TLoadPriceByExcelDlg::OpenSource(const QString& AFile) {
    QString error;
    FReading = true;
    QStringList tabs;
    bool ok = false;
    if (FProjectMode) {
        QString name;
        ok = ReadProjectTable(AFile, FTable, &name, &error);
        tabs << name;
    } else {
        ok = ReadSheetTable(AFile, 0, FTable, &tabs, &error);
    }
    if (!ok) {
        FReading = false;
        // After a failed read no rows remain, so prices of the former source cannot be loaded by
        // mistake and updateActions() turns loading off.
        FTable = {};
        FShown = {};
        fillGrid();
        app::ShowWarning(error);
        updateActions();
        return false;
    }
    FFile = AFile;
    {
        // The first tab added becomes current and signals it, which would read the first sheet a
        // second time.
        const QSignalBlocker block(tsSheet);
        while (tsSheet->count() > 0)
            tsSheet->removeTab(0);
        for (const QString& t : tabs)
            tsSheet->addTab(t);
        tsSheet->setCurrentIndex(0);
    }
    FReading = false;
    // FTable keeps the whole source for later searches and resets, while FShown starts as a full
    // copy of it.
    FShown = FTable;
    fillGrid();
    lblFile->setText(QFileInfo(AFile).fileName());
    updateActions();
    return true;
}

// Reads another sheet of the workbook already open. No tab list is asked for, since the tabs are
// in place, and a message is shown even when the read succeeds but leaves a text in error. A
// search filter ends here, because FShown is replaced.
void TLoadPriceByExcelDlg::readSheet(int ASheet) {
    QString error;
    FReading = true;
    const bool ok = ReadSheetTable(FFile, ASheet, FTable, nullptr, &error);
    FReading = false;
    if (!ok || !error.isEmpty())
        app::ShowWarning(error);
    FShown = FTable;
    fillGrid();
    updateActions();
}

// Rebuilds the grid from FShown, so each change of FShown has to be followed by a call. With an
// empty table only the row number caption remains.
void TLoadPriceByExcelDlg::fillGrid() {
    lstExcel->clear();
    QStringList captions{QStringLiteral("序号")};
    captions << FShown.Captions;
    lstExcel->setColumnCount(captions.size());
    lstExcel->setHeaderLabels(captions);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(FShown.Rows.size()));
    for (size_t r = 0; r < FShown.Rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(QStringList{QString::number(r + 1)});
        // Column 0 holds the row number, so cell c moves one to the right, as its caption did:
        // cell 0 appears in grid column 1.
        for (const auto& [c, text] : FShown.Rows[r].cells())
            item->setText(c + 1, text);
        rows << item;
    }
    // The items are added in one go, which spares the view an update for each row of a large
    // sheet.
    lstExcel->addTopLevelItems(rows);
}

TLoadOptions TLoadPriceByExcelDlg::Options() const {
    TLoadOptions o;
    // These lists are filled by position, so their order has to match the members of the column
    // and condition types.
    o.Columns = {cbbCode->currentIndex(), cbbName->currentIndex(), cbbGg->currentIndex(), cbbUnit->currentIndex(),
                 cbbPrice->currentIndex(), cbbNameandSpec->currentIndex(), cbbRemark->currentIndex()};
    o.Conditions = {chkCode->isChecked(), chkName->isChecked(), chkGg->isChecked(), chkUnit->isChecked()};
    o.ProjectMode = FProjectMode;
    // isVisibleTo() asks whether the box would show if the window did, so the answer is also right
    // while the window itself is hidden. A tick in a hidden box has no effect.
    o.IncTaxPrice = !FProjectMode && chkIncTaxPrice->isVisibleTo(this) && chkIncTaxPrice->isChecked();
    o.Brand = FProjectMode && chkBrand->isChecked();
    o.Memo = FProjectMode && chkMemo->isChecked();
    o.SourceName = QFileInfo(FFile).fileName();
    // Without a client system the rates keep their default.
    if (const app::TClientSystem* system = app::ClientSystem())
        o.Rates.assign(system->FUnitExchangeRates.begin(), system->FUnitExchangeRates.end());
    return o;
}

TAskUnit TLoadPriceByExcelDlg::asker() const {
    // Nothing is captured, so the returned function does not depend on this window still existing.
    return [](model::TBasicItem* AItem, const QString& AName, const QString& AUnit, bool* ASuppress, double APrice) {
        return editing::ShowExchangeTenderDlgForLoad(AItem, AName, AUnit, ASuppress, APrice);
    };
}

// Loads the shown rows into all resources or the selected ones and returns the count. Rows hidden
// by a search take no part. It returns 0 without a message when there is no host or project.
int TLoadPriceByExcelDlg::LoadPrices() {
    if (!FHostWindow)
        FHost = nullptr;
    if (!FHost || !FHost->PriceLoadFile())
        return 0;
    documents::TProjectFile* file = FHost->PriceLoadFile();
    // A stop ticked during the former load would otherwise end this one at its first check.
    chkCancelLoadPrice->setChecked(false);
    const std::vector<model::TBasicItem*> items = FHost->PriceLoadItems(rbselectline->isChecked());
    int count = 0;
    {
        // The block ends the guard before the host is refreshed and the closing message waits for
        // the user.
        const documents::TAutoCalcGuard guard(file);
        progress->setMaximum(int(items.size()));
        progress->setValue(0);
        progress->setVisible(true);
        int done = 0;
        // The callback handles waiting events, which is what lets the stop box be ticked and the
        // bar be redrawn during the loop. It answers true when the box is ticked or the project
        // window is gone. The bar is set before done grows, so it starts at 0.
        count = RunPriceLoad(items, FShown, Options(), file, asker(), [&] {
            QApplication::processEvents();
            progress->setValue(done++);
            return chkCancelLoadPrice->isChecked() || !FHostWindow;
        });
        progress->setVisible(false);
    }
    // The project window may have closed while events were handled. The host is then neither
    // refreshed nor reported on, but the count is still returned.
    if (!FHostWindow) {
        FHost = nullptr;
        return count;
    }
    if (count > 0) {
        // Tells finish() that the project needs a recalculation when the window closes.
        FLoaded = true;
        FHost->PriceLoadRefresh();
    }
    app::ShowInfo(QStringLiteral("载价结束!共载价%1个.").arg(count));
    return count;
}

// Loads one shown row into the resource focused in the project window. The row is checked against
// FShown, so the -1 of an item not found does nothing.
void TLoadPriceByExcelDlg::LoadRow(int ARow) {
    if (!FHostWindow)
        FHost = nullptr;
    if (!FHost || ARow < 0 || ARow >= int(FShown.Rows.size()))
        return;
    documents::TProjectFile* file = FHost->PriceLoadFile();
    model::TBasicItem* item = FHost->PriceLoadFocusedItem();
    const TLoadOptions o = Options();
    // A price that is blank, zero or not a number stops here: "abc" gives the default 0 and
    // returns, "12.5" goes on.
    if (!file || !item || rtl::StrToFloatDef(FShown.Cell(ARow, o.Columns.Price).trimmed(), 0) == 0)
        return;
    bool priced = false;
    {
        const documents::TAutoCalcGuard guard(file);
        priced = LoadRowIntoItem(item, FShown, ARow, o, file, asker(), nullptr);
    }
    FLoaded = true;
    FHost->PriceLoadRefresh();
    if (priced)
        app::ShowInfo(QStringLiteral("载价成功!"));
}

void TLoadPriceByExcelDlg::actExcel_OpenFileExecute() {
    QFileDialog dlg(this);
    dlg.setNameFilter(FProjectMode ? QStringLiteral("工程文件(*.yss)") : QStringLiteral("Excel文件(*.xls *.xlsx)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (app::ExecDialog(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    OpenSource(dlg.selectedFiles().value(0));
}

void TLoadPriceByExcelDlg::actExcel_ClearSetExecute() {
    for (QComboBox* c : {cbbCode, cbbName, cbbUnit, cbbPrice, cbbGg, cbbNameandSpec})
        c->setCurrentIndex(0);
}

void TLoadPriceByExcelDlg::actExcel_searchExecute() {
    // The filter starts from FTable and not from FShown, so a second search looks through the
    // whole source again instead of narrowing the first result.
    FShown = FilterSourceTable(FTable, Options().Columns, edtsearchkey->text());
    fillGrid();
    updateActions();
}

void TLoadPriceByExcelDlg::actExcel_ReLoadExecute() {
    FShown = FTable;
    fillGrid();
    updateActions();
}

void TLoadPriceByExcelDlg::updateActions() { actExcel_LoadPrice->setEnabled(!FShown.Rows.empty() && FHost); }

// Ends the context and leaves the window empty. A second call does nothing to a project, since
// FHost is already null, so the close event and the event filter may both lead here.
void TLoadPriceByExcelDlg::finish() {
    if (FHostWindow)
        FHostWindow->removeEventFilter(this);
    // The host is asked for its file only while its window exists. With the window gone, the
    // project is left alone.
    documents::TProjectFile* file = FHost && FHostWindow ? FHost->PriceLoadFile() : nullptr;
    if (file) {
        // The recalculation comes first, and only then does the project get back the
        // auto-calculation value it had at opening.
        if (FLoaded)
            file->Calc();
        if (file->FileRule)
            file->FileRule->HasAutoCalc = FAutoCalc;
    }
    FHost = nullptr;
    FHostWindow = nullptr;
    FLoaded = false;
    FTable = {};
    FShown = {};
    fillGrid();
    updateActions();
}

void TLoadPriceByExcelDlg::closeEvent(QCloseEvent* AEvent) {
    finish();
    app::TBaseDlg::closeEvent(AEvent);
}

// Both ways in which the host window can go are watched: a close, and a deleteLater() without one.
// The event is passed on, so the project window still handles it.
bool TLoadPriceByExcelDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // The project window closes while the project is still there: the closing steps run now,
    // so that nothing reaches a freed project later.
    if (AWatched == FHostWindow && (AEvent->type() == QEvent::Close || AEvent->type() == QEvent::DeferredDelete)) {
        finish();
        hide();
    }
    return app::TBaseDlg::eventFilter(AWatched, AEvent);
}

void TLoadPriceByExcelDlg::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Escape) {
        // close() sends the close event, and through it runs finish(), so Escape ends the context
        // as the title bar button does.
        close();
        return;
    }
    app::TBaseDlg::keyPressEvent(AEvent);
}

namespace {
// Held apart from PriceLoadDialog() so that existingDialog() can look for the window without
// making one. The QPointer turns null by itself when the window is deleted.
QPointer<TLoadPriceByExcelDlg>& dialogHolder() {
    static QPointer<TLoadPriceByExcelDlg> dialog;
    return dialog;
}
TLoadPriceByExcelDlg* existingDialog() { return dialogHolder().data(); }
}  // namespace

// Unlike finish(), this neither recalculates nor restores the auto-calculation value. AHost is
// only compared and never called, so a host may pass itself while it is being destroyed. A host
// other than the held one changes nothing.
void TLoadPriceByExcelDlg::Forget(IPriceLoadHost* AHost) {
    if (FHost != AHost)
        return;
    // The host goes: its project is not touched any more.
    if (FHostWindow)
        FHostWindow->removeEventFilter(this);
    FHost = nullptr;
    FHostWindow = nullptr;
    FLoaded = false;
    hide();
}

// The window has no parent and is kept when closed, so later openings reuse it. It is deleted at
// the end of the event loop, because a widget must not outlive the QApplication.
TLoadPriceByExcelDlg* PriceLoadDialog() {
    QPointer<TLoadPriceByExcelDlg>& dialog = dialogHolder();
    if (!dialog) {
        dialog = new TLoadPriceByExcelDlg(nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window lives as long as the program.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return dialog;
}

void ForgetPriceLoadHost(IPriceLoadHost* AHost) {
    if (TLoadPriceByExcelDlg* d = existingDialog())
        d->Forget(AHost);
}

// The window is modeless, so this returns as soon as it is shown. True does not mean that prices
// were loaded.
bool ShowExcelPriceLoad(IPriceLoadHost* AHost, bool AAutoCalc) {
    PriceLoadDialog()->Open(false, AHost, AAutoCalc);
    return true;
}

bool ShowProjectPriceLoad(IPriceLoadHost* AHost, bool AAutoCalc) {
    PriceLoadDialog()->Open(true, AHost, AAutoCalc);
    return true;
}

}  // namespace qv::tools::pricing
