/*
 * Shows the rows of the library index in a tree widget and passes each edit to FRows, which stays
 * the source of the texts, colours and fonts on screen. An edited cell goes from the delegate into
 * the widget, from there through cellChanged to FRows, and back into the cell through refreshRow.
 * Adding, inserting or deleting a row changes FRows first and then rebuilds the whole grid with
 * refill. FUpdating marks the writes the dialog makes itself, so that they are not taken for
 * edits. The two check boxes stand apart: their values reach the database only through
 * ApplyOptions.
 */
#include "libraries/browser/budget_data_base_dlg.h"

#include "app/system/skin_source.h"
#include "app/windows/edit_button.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::libraries {

namespace {

using TColumn = TLibraryIndexRows::TColumn;

// Columns 0 and 9 take no editor; the library file is typed or chosen through its button.
class TIndexCellDelegate : public QStyledItemDelegate {
public:
    TIndexCellDelegate(TBudgetDataBasefrm* ADialog) : QStyledItemDelegate(ADialog), FDialog(ADialog) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // A null editor keeps the cell closed whatever trigger was used, so this test is what
        // makes a single cell read-only; the item flags open the whole row.
        if (!FDialog->Rows().IsEditable(index.row(), index.column()))
            return nullptr;
        if (index.column() != TLibraryIndexRows::colFile)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* editor = new app::TBudgetEditButton(parent);
        editor->SetButtonCaption(QStringLiteral("..."));
        // The button acts on the focused row, not on the index the editor was opened for.
        QObject::connect(editor, &app::TBudgetEditButton::OnButtonClick, FDialog, [this, editor] {
            // The editor shows the stored form of the chosen file, so its store is no change.
            FDialog->ChooseFileClick();
            editor->setText(FDialog->Rows().Text(FDialog->FocusedRow(), TLibraryIndexRows::colFile));
        });
        return editor;
    }
    // The item gives the same text for the edit and display roles, so the editor starts with what
    // refreshRow last put in the cell.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<app::TBudgetEditButton*>(editor))
            e->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // Storing through the model raises itemChanged, which brings the text to cellChanged. An
    // unchanged text raises no signal, so closing the editor without typing stores nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<app::TBudgetEditButton*>(editor))
            model->setData(index, e->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TBudgetDataBasefrm* FDialog;
};

}  // namespace

// The database is held by reference and must outlive the dialog.
TBudgetDataBasefrm::TBudgetDataBasefrm(documents::TBudgetDataBase& ADataBase, QWidget* parent)
    : app::TBaseDlg(parent), FDataBase(ADataBase), FRows(ADataBase) {
    setObjectName(QStringLiteral("BudgetDataBasefrm"));
    setWindowTitle(QStringLiteral("数据库索引"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);

    auto* folder = new QHBoxLayout();
    folder->addWidget(new QLabel(QStringLiteral("数据库目录："), this));
    lblDataBaseDir = new QLabel(this);
    lblDataBaseDir->setObjectName(QStringLiteral("lblDataBaseDir"));
    lblDataBaseDir->setToolTip(QStringLiteral("修改该可以到[工具]->[系统设置...]内设置"));
    folder->addWidget(lblDataBaseDir, 1);
    layout->addLayout(folder);

    grdDataBase = new QTreeWidget(this);
    grdDataBase->setObjectName(QStringLiteral("grdDataBase"));
    grdDataBase->setRootIsDecorated(false);
    grdDataBase->setUniformRowHeights(true);
    grdDataBase->setColumnCount(TLibraryIndexRows::ColumnCount);
    grdDataBase->setHeaderLabels(TLibraryIndexRows::Captions());
    grdDataBase->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of its delegate; the dialog frees it as its parent.
    grdDataBase->setItemDelegate(new TIndexCellDelegate(this));
    // One width for each column, ten in all with a sum of 970 against the dialog's 1000. The loop
    // runs to ColumnCount, so a new column needs its width here too.
    const int widths[] = {40, 50, 180, 60, 70, 50, 60, 60, 260, 140};
    for (int c = 0; c < TLibraryIndexRows::ColumnCount; ++c)
        grdDataBase->setColumnWidth(c, widths[c]);
    layout->addWidget(grdDataBase, 1);
    // This signal also comes for texts, colours and fonts set by code, which is why such writes
    // run with FUpdating set.
    connect(grdDataBase, &QTreeWidget::itemChanged, this, &TBudgetDataBasefrm::cellChanged);
    connect(grdDataBase, &QTreeWidget::currentItemChanged, this, [this] { updateActions(); });

    chkShutcutBofer = new QCheckBox(QStringLiteral("定额编号加前缀"), this);
    chkShutcutBofer->setObjectName(QStringLiteral("chkShutcutBofer"));
    chkSearchPreZero = new QCheckBox(QStringLiteral("搜索库时去掉前置零"), this);
    chkSearchPreZero->setObjectName(QStringLiteral("chkSearchPreZero"));
    // clicked comes only from the user, not from setChecked, so filling the boxes in FormShow does
    // not mark the index as modified.
    for (QCheckBox* box : {chkShutcutBofer, chkSearchPreZero})
        connect(box, &QCheckBox::clicked, this, [this] { FRows.Modified = true; });

    act_Add = new QAction(QStringLiteral("增加行"), this);
    act_Add->setObjectName(QStringLiteral("act_Add"));
    act_insert = new QAction(QStringLiteral("插入行"), this);
    act_insert->setObjectName(QStringLiteral("act_insert"));
    act_Del = new QAction(QStringLiteral("删除行"), this);
    act_Del->setObjectName(QStringLiteral("act_Del"));
    connect(act_Add, &QAction::triggered, this, &TBudgetDataBasefrm::act_AddExecute);
    connect(act_insert, &QAction::triggered, this, &TBudgetDataBasefrm::act_insertExecute);
    connect(act_Del, &QAction::triggered, this, &TBudgetDataBasefrm::act_DelExecute);

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(chkShutcutBofer);
    bottom->addWidget(chkSearchPreZero);
    bottom->addStretch(1);
    for (QAction* a : {act_Add, act_insert, act_Del}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bottom->addWidget(b);
    }
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    // Comes last because filling the grid ends in updateActions, which needs the actions to exist.
    FormShow();
}

void TBudgetDataBasefrm::FormShow() {
    const bool was = FUpdating;
    FUpdating = true;
    chkShutcutBofer->setChecked(FDataBase.hasBeforeChar);
    chkSearchPreZero->setChecked(FDataBase.IgnoreLeadingZeros);
    lblDataBaseDir->setText(QDir::toNativeSeparators(FRows.DataBaseDir()));
    FUpdating = was;
    refill();
    ApplyFontSize(true);
}

void TBudgetDataBasefrm::refill() {
    // The earlier value is restored instead of false because these calls nest: refreshRow runs
    // inside this loop and must leave the flag set for the rows that follow.
    const bool was = FUpdating;
    FUpdating = true;
    // Read before clear, which leaves the grid without a current item.
    const int focused = FocusedRow();
    grdDataBase->clear();
    for (int r = 0; r < FRows.RowCount(); ++r) {
        auto* item = new QTreeWidgetItem(grdDataBase);
        // Tree items are not editable by default; without this flag the delegate would not be
        // asked for an editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        refreshRow(r);
    }
    FUpdating = was;
    // Keeps the focus on the same row number or moves it up to the last row. With five rows and
    // the last deleted, focused is 4 and RowCount 4, so row 3 gets it; an empty grid gives -1 and
    // no focus.
    SetFocusedRow(std::min(focused, FRows.RowCount() - 1));
    updateActions();
}

void TBudgetDataBasefrm::refreshRow(int ARow) {
    QTreeWidgetItem* item = grdDataBase->topLevelItem(ARow);
    if (!item)
        return;
    const bool was = FUpdating;
    FUpdating = true;
    const bool group = FRows.IsGroupRow(ARow);
    const bool broken = FRows.IsBroken(ARow);
    for (int c = 0; c < TLibraryIndexRows::ColumnCount; ++c) {
        item->setText(c, FRows.Text(ARow, c));
        QFont font = grdDataBase->font();
        // Fresh brushes and font for each cell, so a row that is no longer a group or broken loses
        // its old look. Group colours win over the broken marking.
        QBrush fore, back;
        if (group) {
            back = app::TColorToQColor(app::GetThemeColor(27));
            fore = app::TColorToQColor(app::GetThemeColor(28));
        } else if (broken && c != TLibraryIndexRows::colNo && c != TLibraryIndexRows::colError) {
            // A library that cannot be loaded: red and struck through.
            fore = QColor(Qt::red);
            font.setStrikeOut(true);
        }
        item->setForeground(c, fore);
        item->setBackground(c, back);
        item->setFont(c, font);
    }
    FUpdating = was;
}

int TBudgetDataBasefrm::FocusedRow() const {
    QTreeWidgetItem* item = grdDataBase->currentItem();
    return item ? grdDataBase->indexOfTopLevelItem(item) : -1;
}

void TBudgetDataBasefrm::SetFocusedRow(int ARow) {
    if (QTreeWidgetItem* item = grdDataBase->topLevelItem(ARow))
        grdDataBase->setCurrentItem(item);
    updateActions();
}

// Does not ask IsEditable as the delegate does, so what a read-only column does with the text is
// left to FRows.
void TBudgetDataBasefrm::EditCell(int ARow, int AColumn, const QString& AText) {
    if (QTreeWidgetItem* item = grdDataBase->topLevelItem(ARow))
        item->setText(AColumn, AText);  // through cellChanged, as the editor's store
}

void TBudgetDataBasefrm::cellChanged(QTreeWidgetItem* AItem, int AColumn) {
    if (FUpdating)
        return;
    const int row = grdDataBase->indexOfTopLevelItem(AItem);
    FRows.SetText(row, AColumn, AItem->text(AColumn));
    // The cell shows the stored value again (a non-number division, an ignored error text).
    refreshRow(row);
}

// Does nothing without a focused item or shared data. A cancelled file dialog gives an empty name
// and leaves the row as it is.
void TBudgetDataBasefrm::ChooseFileClick() {
    const int row = FocusedRow();
    app::TShareData* data = app::ShareData();
    if (!FRows.Item(row) || !data)
        return;
    const QString file =
        data->AskOpenFileName(QString(), QStringLiteral("所有文(*.*)|*.*"), FRows.DataBaseDir());
    if (file.isEmpty() || !FRows.ChooseFile(row, file))
        return;
    refreshRow(row);
}

void TBudgetDataBasefrm::act_AddExecute() {
    const int row = FRows.AddRow();
    refill();
    // refill has put the focus back on the old row, so the new one is focused only afterwards.
    SetFocusedRow(row);
}

void TBudgetDataBasefrm::act_insertExecute() {
    const int focused = FocusedRow();
    if (focused < 0)
        return;
    const int row = FRows.InsertRow(focused);
    refill();
    SetFocusedRow(row);
}

void TBudgetDataBasefrm::act_DelExecute() {
    const int row = FocusedRow();
    if (row < 0 || !FRows.Item(row))
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("是否删除?")))
        return;
    FRows.DeleteRow(row);
    // The focus keeps its row number, so the row after the deleted one moves under it.
    refill();
}

// Runs on each change of the current row. Adding needs no focused row and stays enabled, so an
// empty index can get its first row.
void TBudgetDataBasefrm::updateActions() {
    const bool focused = FocusedRow() >= 0;
    act_insert->setEnabled(focused);
    act_Del->setEnabled(focused);
}

void TBudgetDataBasefrm::ApplyOptions() {
    FDataBase.hasBeforeChar = chkShutcutBofer->isChecked();
    FDataBase.IgnoreLeadingZeros = chkSearchPreZero->isChecked();
}

bool EditLibraryIndex(documents::TBudgetDataBase& ADataBase, QWidget* parent) {
    TBudgetDataBasefrm dlg(ADataBase, parent);
    // Confirming without a change counts as no edit and returns false. The options are not lost by
    // this, since a click on either box sets Modified, even when a second click takes it back.
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted && dlg.Rows().Modified;
    if (ok)
        dlg.ApplyOptions();
    return ok;
}

}  // namespace qv::libraries
