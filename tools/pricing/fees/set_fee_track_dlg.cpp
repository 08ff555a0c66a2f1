/*
 * Shows a fee-tracking list as a grid and edits the list itself, not a copy. Buttons change the
 * list first and then call Fill, which rebuilds the grid from it, while a cell edited by the user
 * goes the other way through cellChanged. FFilling keeps these two directions apart. A snapshot
 * taken before the first edit makes the undo possible: done puts it back on a close other than OK,
 * and ShowSetFeeTrackDlg does the same from a snapshot of its own, judged by the answer it
 * receives.
 */
#include "tools/pricing/fees/set_fee_track_dlg.h"

#include "app/frame/open_save.h"
#include "app/windows/message_boxes.h"
#include "documents/calc/fee_track.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/fees/fee_track_file.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// Label and pattern separated by a bar, the form the open and save hooks take. QFileDialog expects
// Qt's own form, so the calls to it below spell the filter separately.
const char* const kFilter = "费用跟踪(*.fygz)|*.fygz";

}  // namespace

// FSaved is taken in the initializer list, before the grid exists, so it holds the list as the
// caller handed it over. FTrack is a reference and must outlive the dialog.
TSetFeeTrackDlg::TSetFeeTrackDlg(documents::TFeeTrack& ATrack, QWidget* parent)
    : app::TBaseDlg(parent), FTrack(ATrack), FSaved(FeeTrackSnapshot(ATrack)) {
    setObjectName(QStringLiteral("SetFeeTrackDlg"));
    setWindowTitle(QStringLiteral("设置费用跟踪内容"));
    auto* layout = new QVBoxLayout(this);
    grdItems = new QTableWidget(0, colCount, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("显示"), QStringLiteral("名称"),
                                         QStringLiteral("表达式"), QStringLiteral("值")});
    grdItems->verticalHeader()->hide();
    grdItems->horizontalHeader()->setSectionResizeMode(colExpression, QHeaderView::Stretch);
    layout->addWidget(grdItems, 1);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("新增"), this);
    btnInsert = new QPushButton(QStringLiteral("插入"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnOpen = new QPushButton(QStringLiteral("打开..."), this);
    btnSaveAs = new QPushButton(QStringLiteral("另存为..."), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    for (QPushButton* b : {btnAdd, btnInsert, btnDelete, btnOpen, btnSaveAs})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {btnOK, btnCancel})
        buttons->addWidget(b);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them while the user is working in the grid.
    for (QPushButton* b : {btnAdd, btnInsert, btnDelete, btnOpen, btnSaveAs, btnOK, btnCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    resize(720, 420);
    connect(grdItems, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { InsertItem(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
}

// Rebuilds all rows from the list, so it has to follow each change in the number or order of
// items; the grid's row number is the item's index everywhere in this class.
void TSetFeeTrackDlg::Fill() {
    // Without the flag, placing the still unchecked "显示" cell would run cellChanged and set
    // item->Shown to false before the line that reads it for the check mark, so a refill would
    // lose the setting.
    FFilling = true;
    const int focused = grdItems->currentRow();
    grdItems->setRowCount(FTrack.GetItemCount());
    for (int r = 0; r < FTrack.GetItemCount(); ++r) {
        const documents::TFeeTrackItem* item = FTrack.GetItems(r);
        auto cell = [&](int c, const QString& text, bool editable) {
            auto* it = new QTableWidgetItem(text);
            if (!editable)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            grdItems->setItem(r, c, it);
            return it;
        };
        cell(colNo, QString::number(r + 1), false);
        QTableWidgetItem* shown = cell(colShown, QString(), false);
        // The cell cannot be edited as text, but its check box can be clicked; that click also
        // arrives in cellChanged.
        shown->setFlags(shown->flags() | Qt::ItemIsUserCheckable);
        shown->setCheckState(item->Shown ? Qt::Checked : Qt::Unchecked);
        cell(colName, item->Name, true);
        cell(colExpression, item->Expression, true);
        cell(colValue, rtl::FormatFloat(QStringLiteral("0"), item->Value), false);
    }
    // The cursor returns to the same row number, not the same item: after row 2 of 5 is deleted it
    // stands on the item that moved up into row 2. A number past the new end is dropped.
    if (focused >= 0 && focused < grdItems->rowCount())
        grdItems->setCurrentCell(focused, colName);
    FFilling = false;
}

void TSetFeeTrackDlg::cellChanged(int ARow, int AColumn) {
    if (FFilling)
        return;
    documents::TFeeTrackItem* item = FTrack.GetItems(ARow);
    QTableWidgetItem* cell = grdItems->item(ARow, AColumn);
    if (!item || !cell)
        return;
    // The number and value columns have no branch here, as their cells are not editable.
    if (AColumn == colShown)
        item->Shown = cell->checkState() == Qt::Checked;
    else if (AColumn == colName)
        item->Name = cell->text();
    else if (AColumn == colExpression)
        item->Expression = cell->text();
}

void TSetFeeTrackDlg::AddItem() {
    FTrack.AddItem();
    Fill();
    // The cursor goes to the name in the last row, ready for typing, and overrides the row that
    // Fill restored.
    grdItems->setCurrentCell(grdItems->rowCount() - 1, colName);
}

void TSetFeeTrackDlg::InsertItem() {
    const int row = grdItems->currentRow();
    // currentRow is -1 while no cell is current, for instance in an empty list, and then there is
    // no place to insert at.
    if (row < 0 || row >= FTrack.GetItemCount())
        return;
    FTrack.InsertItem(row);
    Fill();
    grdItems->setCurrentCell(row, colName);
}

void TSetFeeTrackDlg::DeleteItem() {
    const int row = grdItems->currentRow();
    if (row < 0 || row >= FTrack.GetItemCount())
        return;
    FTrack.DeleteItem(row);
    Fill();
}

void TSetFeeTrackDlg::SaveAs() {
    const QString filter = QString::fromUtf8(kFilter);
    const QString path = app::OpenSaveHooks().AskSaveFileName
                             ? app::OpenSaveHooks().AskSaveFileName(QStringLiteral("fygz"), filter, QString(), QString())
                             : QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("费用跟踪(*.fygz)"));
    if (path.isEmpty())
        return;
    QString error;
    // Writes the list as it stands in the dialog, including edits that a later cancel will undo.
    if (!WriteFeeTrackFile(path, FTrack, error))
        app::ShowError(error);
}

void TSetFeeTrackDlg::Open() {
    const QString filter = QString::fromUtf8(kFilter);
    const QString path = app::OpenSaveHooks().AskOpenFileName
                             ? app::OpenSaveHooks().AskOpenFileName(QStringLiteral("fygz"), filter, QString())
                             : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("费用跟踪(*.fygz)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!ReadFeeTrackFile(path, FTrack, error)) {
        app::ShowError(error);
        return;
    }
    // The file was read straight into FTrack, so the grid must be rebuilt; closing without OK
    // still brings back the list from before the file was opened.
    Fill();
}

// accept and reject both end here, and so do Esc and the window's close button by way of reject,
// which makes this the one place for the undo.
void TSetFeeTrackDlg::done(int r) {
    // Every close but OK undoes the edits, deletions and files opened.
    if (r != QDialog::Accepted)
        RestoreFeeTrack(FTrack, FSaved);
    app::TBaseDlg::done(r);
}

bool ShowSetFeeTrackDlg(documents::TFeeTrack& ATrack) {
    // A second snapshot, independent of the dialog's. After an ordinary cancel done has already
    // restored the list, and restoring the same state again changes nothing.
    const QByteArray before = FeeTrackSnapshot(ATrack);
    TSetFeeTrackDlg dlg(ATrack, QApplication::activeWindow());
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // A test's answerer may return without closing the dialog: the answer decides.
    if (!ok)
        RestoreFeeTrack(ATrack, before);
    return ok;
}

}  // namespace qv::tools::pricing
