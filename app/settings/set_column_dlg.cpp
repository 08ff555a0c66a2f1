/*
 * Shows the column records in a grid and writes each accepted edit straight into the record. fill
 * collects the listed records in FRows, whose positions are the table rows, and showRow builds the
 * cells. A change of a cell comes back through lstColumnsEdited, which stores the text and shows
 * what the record then holds; colours take their own way from the delegate to EditColor. FFilling
 * mutes the cell signal while the code itself writes items. The Show functions run the dialog and
 * return whether OK closed it.
 */
#include "app/settings/set_column_dlg.h"

#include "app/settings/color_box.h"
#include "app/system/skin_source.h"
#include "app/windows/message_boxes.h"
#include "model/structure/budget_column.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace qv::app {

namespace {

// These columns carry a check mark instead of a text. showRow and lstColumnsEdited both go by this
// test, so that cells are read the way they were built.
bool isCheckColumn(int c) { return c == ecVisible || c == ecOnlyRead || c == ecHasTotal; }

// Pick lists for "类型" and "居位", the swatch of "颜色".
class TColumnDelegate : public QStyledItemDelegate {
public:
    // The dialog is also the parent, so it deletes the delegate and the reference lasts as long as
    // it is needed.
    explicit TColumnDelegate(TSetColumn& dlg) : QStyledItemDelegate(&dlg), FDlg(dlg) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Model columns can be compared with the ec values because the table holds all ecCount
        // columns in that order.
        if (index.column() == ecStyle || index.column() == ecAlignment) {
            auto* box = new QComboBox(parent);
            box->addItems(index.column() == ecStyle ? ColumnStyleNames() : ColumnAlignmentNames());
            return box;
        }
        if (index.column() == ecColor) {
            // The cell's button: the colour dialog instead of a text editor.
            QMetaObject::invokeMethod(&FDlg, [d = &FDlg, row = index.row()] { d->EditColor(row); },
                                      Qt::QueuedConnection);
            // A null editor tells the view that there is nothing to open in the cell.
            return nullptr;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The list box is set by its text. A text that is not in the list leaves the first entry
        // chosen.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(index.data().toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The chosen name is written as text; the table's cellChanged signal then carries it to
        // StoreColumnCell.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != ecColor) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // A cell without a brush of its own takes the palette's base colour. In a read-only window
        // showRow has set a brush, which is used here.
        p->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>().style() == Qt::NoBrush
                                     ? option.palette.base()
                                     : index.data(Qt::BackgroundRole).value<QBrush>());
        const QRect swatch = option.rect.adjusted(2, 2, -2, -2);
        // The cell text is the colour number and is painted as a colour, not as digits; a text
        // that is no integer paints as 0.
        p->fillRect(swatch, TColorToQColor(rtl::StrToIntDef(index.data().toString(), 0)));
        p->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        p->drawRect(swatch);
    }

private:
    TSetColumn& FDlg;
};

}  // namespace

TSetColumn::TSetColumn(model::TBudgetColumn& columns, TColumnEntry entry, bool flag, QWidget* parent)
    : TBaseDlg(parent), FColumns(columns) {
    setObjectName(QStringLiteral("SetColumn"));
    setWindowTitle(QStringLiteral("列开关"));
    // FReadOnly and FLayout must be set before fill runs, since showRow derives the flags of the
    // cells from them.
    FReadOnly = IsReadOnly();
    const bool admin = IsAdminMode();
    FLayout = ColumnEditorLayout(entry, flag, admin);
    auto* root = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("列排序=-1 表示不显示在列开关内。\n不适用行 填 7 表示分部行禁用。 例如: 1\\5\\6\\7 "), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setVisible(admin);
    root->addWidget(lblTitle);
    lstColumns = new QTableWidget(0, ecCount, this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    lstColumns->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("显示"), QStringLiteral("变量"),
                                           QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("大小"),
                                           QStringLiteral("居位"), QStringLiteral("小数位"), QStringLiteral("颜色"),
                                           QStringLiteral("只读"), QStringLiteral("赋值于"), QStringLiteral("不显示"),
                                           QStringLiteral("列排序"), QStringLiteral("不适用行"), QStringLiteral("有合计")});
    lstColumns->verticalHeader()->hide();
    lstColumns->setItemDelegate(new TColumnDelegate(*this));
    // Unwanted columns are hidden rather than left out, so that the column numbers keep matching
    // the ec values.
    lstColumns->setColumnHidden(ecStyle, !FLayout.Style);
    lstColumns->setColumnHidden(ecValueCol, !FLayout.ValueCol);
    lstColumns->setColumnHidden(ecBidNoShow, !FLayout.BidNoShow);
    lstColumns->setColumnHidden(ecColIndex, !FLayout.ColIndex);
    lstColumns->setColumnHidden(ecEnableAttrib, !FLayout.EnableAttrib);
    lstColumns->setColumnHidden(ecHasTotal, !FLayout.HasTotal);
    lstColumns->setMinimumSize(760, 380);
    root->addWidget(lstColumns, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("固定列数："), this));
    edtFixColNum = new QLineEdit(this);
    edtFixColNum->setObjectName(QStringLiteral("edtFixColNum"));
    // Admits digits and the empty text, so a negative number cannot be typed.
    edtFixColNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtFixColNum));
    edtFixColNum->setMaximumWidth(60);
    bottom->addWidget(edtFixColNum);
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);
    // With OK disabled, a read-only window is left by closing it, which gives false.
    btnOK->setEnabled(!FReadOnly);
    edtFixColNum->setReadOnly(FReadOnly);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstColumns, &QTableWidget::cellChanged, this, &TSetColumn::lstColumnsEdited);
    // textEdited reports typing but not setText, so the text that fill puts in is not written
    // back. A text that is no integer, such as the emptied box, leaves FixedColumns at its last
    // number.
    connect(edtFixColNum, &QLineEdit::textEdited, this, [this](const QString& text) {
        qint32 n = 0;
        if (rtl::TryStrToInt(text, n))
            FColumns.FixedColumns = n;
    });
    fill();
}

// value() gives null for a row outside the list, so callers have to test the result.
model::TColumn* TSetColumn::RecordOf(int row) const { return FRows.value(row); }

void TSetColumn::fill() {
    FFilling = true;
    FRows.clear();
    const bool admin = IsAdminMode();
    // Skipped records make the table row differ from the column index: if the second of three
    // records is not listed, row 1 shows the third. Go from a row to its record through FRows.
    for (int i = 0; i < FColumns.GetColumnCount(); ++i)
        if (model::TColumn* c = FColumns.GetColumns(i); c && ColumnListed(*c, admin))
            FRows.append(c);
    lstColumns->setRowCount(FRows.size());
    for (int r = 0; r < FRows.size(); ++r)
        showRow(r);
    edtFixColNum->setText(rtl::IntToStr(FColumns.FixedColumns));
    ApplyFontSize(true);
    lstColumns->resizeColumnsToContents();
    FFilling = false;
}

// The former state of FFilling is restored instead of set to false, because fill calls this in a
// loop and has to stay muted until its end.
void TSetColumn::showRow(int r) {
    const bool was = FFilling;
    FFilling = true;
    const model::TColumn& c = *FRows[r];
    // A read-only window paints every cell in the tooltip background.
    const QBrush back = FReadOnly ? QToolTip::palette().brush(QPalette::ToolTipBase) : QBrush();
    for (int col = 0; col < ecCount; ++col) {
        auto* item = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const bool editable = ColumnCellEditable(c, col, FReadOnly, FLayout.CodeReadOnly);
        if (col == ecNo) {
            item->setText(rtl::IntToStr(r + 1));
        } else if (isCheckColumn(col)) {
            // Check cells go through the same texts as the others, so ColumnCellText stays the one
            // place that reads the record.
            item->setCheckState(ColumnCellText(c, col) == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
            if (editable)
                flags |= Qt::ItemIsUserCheckable;
        } else {
            item->setText(ColumnCellText(c, col));
            if (editable)
                flags |= Qt::ItemIsEditable;
        }
        item->setFlags(flags);
        if (FReadOnly)
            item->setBackground(back);
        // The table takes ownership of the item and deletes the one it replaces, so a row can be
        // shown again.
        lstColumns->setItem(r, col, item);
    }
    FFilling = was;
}

void TSetColumn::lstColumnsEdited(int row, int col) {
    // Without the FFilling test, filling the grid would store each new cell back into its record.
    if (FFilling || row < 0 || row >= FRows.size())
        return;
    QTableWidgetItem* item = lstColumns->item(row, col);
    if (!item)
        return;
    const QString text = isCheckColumn(col) ? (item->checkState() == Qt::Checked ? QStringLiteral("True")
                                                                                 : QStringLiteral("False"))
                                            : item->text();
    // The result is not needed, as the cell is read back from the record below. With a stored size
    // of 80, typing "abc" is refused and the cell returns to 80.
    StoreColumnCell(*FRows[row], col, text);
    // The cell shows what the record holds: a refused text goes back to the old value, the
    // rows text gains its closing "\".
    if (!isCheckColumn(col)) {
        // setText raises cellChanged again; the flag keeps this method from being entered a second
        // time.
        FFilling = true;
        item->setText(ColumnCellText(*FRows[row], col));
        FFilling = false;
    }
}

void TSetColumn::EditColor(int row) {
    model::TColumn* c = RecordOf(row);
    // Tested again here because the call comes in later through the queue and the method is
    // public.
    if (!c || !ColumnCellEditable(*c, ecColor, FReadOnly, FLayout.CodeReadOnly))
        return;
    // The dialog works on a copy, so cancelling leaves the record alone.
    qint32 color = c->fColor;
    if (!ChooseTColor(this, color))
        return;
    c->fColor = color;
    // The record already has the colour, so the cell is updated with the signal muted.
    FFilling = true;
    lstColumns->item(row, ecColor)->setText(rtl::IntToStr(color));
    FFilling = false;
    lstColumns->viewport()->update();
}

// The edits are in the records by the time this returns, with false as well as with true. A caller
// that wants to drop them needs a copy made beforehand.
bool ShowSetColumnAt(model::TBudgetColumn& columns, TColumnEntry entry, bool flag) {
    TSetColumn dlg(columns, entry, flag, QApplication::activeWindow());
    return ExecDialog(&dlg) == QDialog::Accepted;
}

bool ShowSetColumn(model::TBudgetColumn& columns, bool flag) {
    return ShowSetColumnAt(columns, TColumnEntry::Plain, flag);
}
bool ShowSetColumnOfBasicList(model::TBudgetColumn& columns, bool flag) {
    return ShowSetColumnAt(columns, TColumnEntry::BasicList, flag);
}
bool ShowSetColumnOfBillGrid(model::TBudgetColumn& columns, bool flag) {
    return ShowSetColumnAt(columns, TColumnEntry::BillGrid, flag);
}

}  // namespace qv::app
