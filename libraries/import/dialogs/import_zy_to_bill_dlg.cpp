/*
 * Lets the user pick a workbook, shows one of its sheets in a list, and imports the listed rows as
 * guidance for the bill items below a given root. Opening a file fills the sheet tabs and loads
 * the first sheet; changing the tab loads another from the reader, which stays open for that. The
 * import does not go back to the workbook: it reads the list, with its exclusion marks, and hands
 * the rows to ImportGuidanceRows. FBusy is set while a workbook opens and holds off the import and
 * the reloading on tab changes.
 */
#include "libraries/import/dialogs/import_zy_to_bill_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "libraries/import/workbook_sheet.h"
#include "model/nodes/object_node.h"
#include "platform/workbook/workbook_reader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::libraries {

TImportZyToBillDlg::TImportZyToBillDlg(model::TObjectNode* ARoot, const QString& AChapterPrefix, QWidget* parent)
    : app::TBaseDlg(parent), FRoot(ARoot), FPrefix(AChapterPrefix) {
    setObjectName(QStringLiteral("TImportZyToBillDlg"));
    setWindowTitle(QStringLiteral("导入清单指引"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("清单指引Excel："), this), 0, 0);
    edtFile = new QLineEdit(this);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setReadOnly(true);
    grid->addWidget(edtFile, 0, 1, 1, 6);
    btnOpen = new QPushButton(QStringLiteral(".."), this);
    btnOpen->setObjectName(QStringLiteral("act_Open"));
    btnOpen->setMaximumWidth(40);
    grid->addWidget(btnOpen, 0, 7);
    // Takes the member pointer by reference, so each call both creates the box and sets the
    // member. The boxes are editable because their lists end at Z while a sheet may be wider.
    auto addCombo = [&](QComboBox*& box, const char* name, const char* caption, int column) {
        box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 1, column);
        grid->addWidget(box, 1, column + 1);
    };
    addCombo(cbb4, "cbb4", "清单编码：", 0);
    addCombo(cbb1, "cbb1", "主要内容：", 2);
    addCombo(cbb2, "cbb2", "定额子目：", 4);
    grid->addWidget(new QLabel(QStringLiteral("库快捷键："), this), 1, 6);
    edtBidStr = new QLineEdit(this);
    edtBidStr->setObjectName(QStringLiteral("edtBidStr"));
    edtBidStr->setMaximumWidth(80);
    grid->addWidget(edtBidStr, 1, 7);
    layout->addLayout(grid);

    lv1 = new QTreeWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setHeaderLabels({QStringLiteral("排除")});
    lv1->setColumnWidth(0, 50);
    layout->addWidget(lv1, 1);
    tsExcelTab = new QTabBar(this);
    tsExcelTab->setObjectName(QStringLiteral("tsExcelTab"));
    tsExcelTab->setShape(QTabBar::RoundedSouth);
    layout->addWidget(tsExcelTab);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("提示：请先设置库快捷键，避免库多重匹配"), this), 1);
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("act_import"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("act_Cancel"));
    bottom->addWidget(btnImport);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    // Needs the three boxes to exist, just as updateImport at the end needs the list and the
    // import button.
    resetColumns();
    connect(btnOpen, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportGuidance(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The index is -1 when the bar has no tabs left, which must not load anything.
    connect(tsExcelTab, &QTabBar::currentChanged, this, [this](int index) {
        if (!FBusy && index >= 0)
            LoadSheetToList(index);
    });
    updateImport();
}

TImportZyToBillDlg::~TImportZyToBillDlg() = default;

// Clearing also drops a column typed by the user, so each newly opened workbook starts again at A,
// C and D (indexes 0, 2 and 3).
void TImportZyToBillDlg::resetColumns() {
    QStringList letters;
    for (int i = 1; i <= 26; ++i)
        letters << ColumnLetter(i);
    for (QComboBox* b : {cbb4, cbb1, cbb2}) {
        b->clear();
        b->addItems(letters);
    }
    cbb4->setCurrentIndex(0);
    cbb1->setCurrentIndex(2);
    cbb2->setCurrentIndex(3);
}

// To be called after every change of FBusy or of the list's rows, since nothing else updates the
// button.
void TImportZyToBillDlg::updateImport() { btnImport->setEnabled(!FBusy && lv1->topLevelItemCount() > 0); }

void TImportZyToBillDlg::chooseFile() {
    if (!app::ShareData())
        return;
    const QString path =
        app::ShareData()->AskOpenFileName(QString(), QStringLiteral("excel文件|*.xls;*.xlsx"), QString());
    if (path.isEmpty())
        return;
    OpenWorkbook(path);
}

// Returns true when the workbook could be opened, even if it has no sheets to show. The column
// choices are reset before the file is tried, so they are lost even when opening fails.
bool TImportZyToBillDlg::OpenWorkbook(const QString& APath) {
    edtFile->setText(APath);
    resetColumns();
    QFile probe(APath);
    // An existing file that cannot be opened for reading is reported as in use. A missing file
    // passes this test and is left for the reader to report.
    if (probe.exists() && !probe.open(QIODevice::ReadOnly)) {
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("文件被使用，请先关闭文件"));
        return false;
    }
    // Releases the file before the reader opens it itself.
    probe.close();
    FBusy = true;
    updateImport();
    app::ShowWaitForm(QStringLiteral("正在导入表格数据。请稍候..."), 0);
    auto reader = std::make_unique<workbook::TWorkbookReader>();
    const bool ok = reader->Open(APath);
    // Removing and adding tabs changes the current one, which would load sheets while the list of
    // names is still being rebuilt.
    tsExcelTab->blockSignals(true);
    while (tsExcelTab->count() > 0)
        tsExcelTab->removeTab(0);
    FSheets.clear();
    if (ok) {
        // The new reader replaces the previous one only after it opened; on failure it stays in
        // the local variable, where its error text is read further down.
        FReader = std::move(reader);
        FSheets = SheetNames(*FReader, true);
        for (const QString& name : FSheets)
            tsExcelTab->addTab(name);
    }
    tsExcelTab->blockSignals(false);
    app::HideWaitForm();
    FBusy = false;
    if (!ok) {
        app::ShowError(reader->LastError());
        updateImport();
        return false;
    }
    if (!FSheets.isEmpty()) {
        tsExcelTab->setCurrentIndex(0);
        // Called directly because the first tab became current while signals were blocked, so
        // setting index 0 again emits nothing.
        LoadSheetToList(0);
    }
    updateImport();
    return true;
}

// Fills the list from the sheet behind a tab. List column 0 holds the exclusion box, so every
// sheet column sits one further right: A is list column 1.
void TImportZyToBillDlg::LoadSheetToList(int AIndex) {
    if (!FReader || AIndex < 0 || AIndex >= FSheets.size())
        return;
    TSheetGrid sheet;
    QString error;
    // Looked up by name, so the tab positions need not agree with the reader's own sheet numbers.
    const bool ok = ReadSheetGrid(*FReader, FReader->SheetIndex(FSheets[AIndex]), TCellText::Display, sheet, error);
    lv1->setUpdatesEnabled(false);
    lv1->clear();
    QStringList headers{QStringLiteral("排除")};
    for (int j = 1; j <= sheet.ColumnCount(); ++j)
        headers << ColumnLetter(j);
    lv1->setColumnCount(int(headers.size()));
    lv1->setHeaderLabels(headers);
    lv1->setColumnWidth(0, 50);
    const int ab = lv1->fontMetrics().horizontalAdvance(QStringLiteral("AB"));
    // The sheet's width is scaled by the width of two letters, with a floor of 20 pixels: if "AB"
    // takes 14 pixels, a width of 8.43 gives 118 and a width of 1 gives 20 instead of 14.
    for (int j = 0; j < sheet.ColumnCount(); ++j)
        lv1->setColumnWidth(j + 1, std::max(20, int(sheet.widths[size_t(j)] * ab)));
    QList<QTreeWidgetItem*> items;
    // Items are collected first and added in one call with updates off, which spares the view a
    // repaint for each row.
    for (const workbook::TTextRow& row : sheet.rows) {
        auto* item = new QTreeWidgetItem;
        for (const auto& [j, text] : row.cells())
            item->setText(j + 1, text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        items << item;
    }
    lv1->addTopLevelItems(items);
    lv1->setUpdatesEnabled(true);
    updateImport();
    // Shown last, when the list is consistent and repainting again, because the message waits for
    // the user.
    if (!ok)
        app::ShowError(error);
}

// Starts at list column 1, so cells[0] is sheet column A again and matches the zero-based numbers
// made in ImportGuidance. Excluded rows are passed on with their mark, not left out.
std::vector<TGuidanceRow> TImportZyToBillDlg::ListRows() const {
    std::vector<TGuidanceRow> rows;
    for (int i = 0; i < lv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv1->topLevelItem(i);
        TGuidanceRow row;
        row.excluded = item->checkState(0) == Qt::Checked;
        for (int c = 1; c < lv1->columnCount(); ++c)
            row.cells << item->text(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

void TImportZyToBillDlg::ImportGuidance() {
    if (FBusy || lv1->topLevelItemCount() == 0)
        return;
    // A typed text that is no column letter picks no column.
    auto column = [](QComboBox* box) {
        const QString t = box->currentText().trimmed().toUpper();
        for (int i = 1; i <= 26 * 27; ++i)
            if (ColumnLetter(i) == t)
                return i - 1;
        return -1;
    };
    if (edtBidStr->text().isEmpty() &&
        !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("库快捷键未设置，是否继续"))) {
        accept();
        return;
    }
    TGuidanceColumns columns{column(cbb4), column(cbb1), column(cbb2)};
    const QString shortcut = edtBidStr->text();
    // Holds its own copy of the shortcut, the same for every code. It finds nothing when no budget
    // database is loaded, and otherwise searches only ration libraries.
    TRationLookup lookup = [shortcut](const QString& code) -> std::unique_ptr<model::TObjectNode> {
        if (!app::ShareData() || !app::ShareData()->BudgetDataBase)
            return nullptr;
        return app::ShareData()->FindLibraryNode(code, {model::ftRation}, QString(), shortcut, QString(),
                                                 false, nullptr);
    };
    QString warning;
    app::ShowWaitForm(QStringLiteral("正在导入清单指引,请稍候..."), 0);
    // The callback lets the wait form repaint during the run. FBusy is not set here, so leaving
    // out user input is what keeps a click from starting a second import or changing the sheet
    // meanwhile.
    const bool ok = ImportGuidanceRows(ListRows(), columns, FPrefix, FRoot, lookup, warning,
                                       [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    app::HideWaitForm();
    if (!ok) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("提示"), warning);
        // The dialog stays open with its rows and marks, so the user can change the columns and
        // try again.
        return;
    }
    accept();
}

// Runs the dialog modally on the stack, so ARoot has to stay alive only until this returns.
bool ShowImportZyDialog(model::TObjectNode* ARoot, const QString& AChapterPrefix, QWidget* parent) {
    TImportZyToBillDlg dlg(ARoot, AChapterPrefix, parent);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::libraries
