/*
 * Runs the fee-rate dialog: schemes on the left, the lines of the current scheme in the grid on
 * the right. FList is the caller's list and each edit goes straight into it; the widgets are only
 * a view rebuilt from it. Scheme changes run through the functions of fee_schemes.h, then
 * FillSchemes or FillItems redraws and ends in UpdateActions. FFilling is set while the code
 * itself changes the widgets, so that their signals are not taken for user input.
 */
#include "tools/pricing/fees/selected_fee_value_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/selected_fee.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/fees/fee_rate_file.h"
#include "tools/pricing/fees/fee_schemes.h"
#include "tools/pricing/fees/small_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

using documents::TSelectedFee;
using documents::TSelectFeeItem;

namespace {

const QString kFilter = QStringLiteral("费率表(*.flb)|*.flb");

// "值" picks from the focused line's offered values; any other text may be typed too.
class TValueDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the list, not to a scheme, so after a switch it offers the
    // values of whichever scheme is current. The list must outlive the grid.
    TValueDelegate(documents::TSelectedFeeList& AList, QObject* parent) : QStyledItemDelegate(parent), FList(AList) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& at) const override {
        // Grid rows and scheme lines share the same index, which holds because FillItems rebuilds
        // the grid after lines are added, inserted or deleted.
        TSelectedFee* s = FList.GetCurrentFee();
        TSelectFeeItem* item = s ? s->Items(at.row()) : nullptr;
        if (at.column() != TSelectedFeeValue::colValue || !item)
            return QStyledItemDelegate::createEditor(parent, option, at);
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(item->fSelectedValue);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& at) const override {
        // The cast tells the combo box made by createEditor from the default editor. In an
        // editable combo box setCurrentText also shows a text that is not among the offered
        // values.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(at.data().toString());
        else
            QStyledItemDelegate::setEditorData(editor, at);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& at) const override {
        // Setting the model data raises cellChanged in the grid, and that handler stores the text
        // in the scheme line.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(at, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, at);
    }

private:
    documents::TSelectedFeeList& FList;
};

}  // namespace

TSelectedFeeValue::TSelectedFeeValue(documents::TSelectedFeeList& AList, QWidget* parent)
    : app::TBaseDlg(parent), FList(AList) {
    setObjectName(QStringLiteral("SelectedFeeValue"));
    setWindowTitle(QStringLiteral("选择费率"));
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    lstScheme = new QListWidget(split);
    lstScheme->setObjectName(QStringLiteral("lstScheme"));
    lstScheme->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdItems = new QTableWidget(0, colCount, split);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels(
        {QStringLiteral("特征"), QStringLiteral("代码*"), QStringLiteral("名称"), QStringLiteral("值"), QString()});
    grdItems->verticalHeader()->hide();
    grdItems->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    grdItems->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdItems->setItemDelegate(new TValueDelegate(FList, grdItems));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    // Both widgets use ActionsContextMenu, so adding an action to its owner is enough to put it in
    // that widget's right-click menu, in the order of the calls below.
    auto action = [this](QWidget* owner, const char* caption, auto run) {
        auto* a = new QAction(QString::fromUtf8(caption), owner);
        owner->addAction(a);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    actAddRow = action(grdItems, "增加行", [this] { AddRow(); });
    actInsRow = action(grdItems, "插入行", [this] { InsertRow(); });
    actDelRow = action(grdItems, "删除行", [this] { DeleteRow(); });
    actNewScheme = action(lstScheme, "转为新方案...", [this] { NewScheme(); });
    actDelScheme = action(lstScheme, "删除此方案", [this] { DeleteScheme(); });
    actMoveUp = action(lstScheme, "上移", [this] { MoveSchemeBy(true); });
    actMoveDown = action(lstScheme, "下移", [this] { MoveSchemeBy(false); });
    actRename = action(lstScheme, "重命名...", [this] { RenameScheme(); });
    actSetGroup = action(lstScheme, "设置分组号", [this] { SetSchemeGroup(); });

    auto* buttons = new QHBoxLayout;
    btnOpen = new QPushButton(QStringLiteral("打开..."), this);
    btnSaveAs = new QPushButton(QStringLiteral("另存为..."), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnSaveAs);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Push buttons in a QDialog are auto-default, so without this Enter in the dialog could press
    // one of them.
    for (QPushButton* b : {btnOpen, btnSaveAs, btnOK, btnCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    resize(820, 480);

    connect(lstScheme, &QListWidget::currentRowChanged, this, [this](int row) { schemeClicked(row); });
    connect(grdItems, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    connect(grdItems, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come last: filling ends in UpdateActions, which uses the actions created above.
    FillSchemes();
}

void TSelectedFeeValue::FillSchemes() {
    // Clearing the list and setting the row both emit currentRowChanged; the flag keeps
    // schemeClicked from changing CurrentIndex meanwhile. FillItems sets and clears the same flag,
    // so it is called only after this block is finished.
    FFilling = true;
    lstScheme->clear();
    for (int i = 0; i < FList.GetItemCount(); ++i)
        lstScheme->addItem(SchemeEntryText(*FList.GetItems(i)));
    if (FList.GetCurrentFee())
        lstScheme->setCurrentRow(FList.CurrentIndex);
    FFilling = false;
    FillItems();
}

void TSelectedFeeValue::FillItems() {
    FFilling = true;
    TSelectedFee* s = FList.GetCurrentFee();
    // Read before the row count changes, since shrinking the grid can move the current cell.
    const int focused = grdItems->currentRow();
    grdItems->setRowCount(s ? s->GetItemCount() : 0);
    for (int r = 0; s && r < s->GetItemCount(); ++r) {
        const TSelectFeeItem* item = s->Items(r);
        // The order must match the column constants that cellChanged switches on. The offered
        // values share one cell, one per line: "3" and "5" become "3\n5", and cellChanged splits
        // them again.
        const QString texts[colCount] = {item->fInd, item->fCol, item->fName, item->fValue,
                                         item->fSelectedValue.join(u'\n')};
        for (int c = 0; c < colCount; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            if (item->fCol == QStringLiteral("*"))
                cell->setBackground(Qt::yellow);
            // setItem deletes the cell that was there, so no QTableWidgetItem pointer may be used
            // after FillItems. It also emits cellChanged, which FFilling turns away.
            grdItems->setItem(r, c, cell);
        }
    }
    // The focus returns to the same row, but in the value column. With five lines and the last one
    // deleted, focused is 4 and the row count 4, so nothing is restored.
    if (focused >= 0 && focused < grdItems->rowCount())
        grdItems->setCurrentCell(focused, colValue);
    FFilling = false;
    UpdateActions();
}

// Deleting is judged by the list's CurrentIndex, while moving, renaming and grouping go by the
// selected row of lstScheme. schemeClicked keeps the two equal when the user selects a scheme.
void TSelectedFeeValue::UpdateActions() {
    const bool scheme = FList.GetCurrentFee() != nullptr;
    const bool row = scheme && grdItems->currentRow() >= 0 && grdItems->currentRow() < grdItems->rowCount();
    actAddRow->setEnabled(scheme);
    actInsRow->setEnabled(row);
    actDelRow->setEnabled(row);
    const int selected = lstScheme->currentRow();
    actNewScheme->setEnabled(scheme);
    actDelScheme->setEnabled(CanDeleteScheme(FList));
    actMoveUp->setEnabled(CanMoveSchemeUp(FList, selected));
    actMoveDown->setEnabled(CanMoveSchemeDown(FList, selected));
    actRename->setEnabled(selected >= 0 && selected < FList.GetItemCount());
    actSetGroup->setEnabled(actRename->isEnabled());
}

void TSelectedFeeValue::schemeClicked(int row) {
    // Row -1 arrives when the list has no current entry; CurrentIndex then stays as it is.
    if (FFilling || row < 0 || row >= FList.GetItemCount())
        return;
    FList.CurrentIndex = row;
    FillItems();
}

void TSelectedFeeValue::cellChanged(int r, int c) {
    TSelectedFee* s = FList.GetCurrentFee();
    TSelectFeeItem* item = s ? s->Items(r) : nullptr;
    QTableWidgetItem* cell = grdItems->item(r, c);
    // During a fill the text comes from the scheme itself, so there is nothing to store.
    if (FFilling || !item || !cell)
        return;
    const QString text = cell->text();
    switch (c) {
    case colInd: item->fInd = text; break;
    case colCode:
        item->fCol = text;
        FillItems();  // the yellow of "*" follows the code
        break;
    case colName: item->fName = text; break;
    case colValue: item->fValue = text; break;
    // An empty cell means no offered values, whereas split would give one empty value.
    case colChoices: item->fSelectedValue = text.isEmpty() ? QStringList() : text.split(u'\n'); break;
    default: break;
    }
}

void TSelectedFeeValue::AddRow() {
    if (TSelectedFee* s = FList.GetCurrentFee()) {
        s->AddItem();
        FillItems();
        // The new line is last, so the focus goes there, in the first column, ready for typing.
        grdItems->setCurrentCell(grdItems->rowCount() - 1, colInd);
    }
}

void TSelectedFeeValue::InsertRow() {
    TSelectedFee* s = FList.GetCurrentFee();
    const int row = grdItems->currentRow();
    if (!s || row < 0 || row >= s->GetItemCount())
        return;
    s->InsertItem(row);
    FillItems();
    // The new line takes the index of the focused one, which moves down by one, so the same row
    // number now points at the new line.
    grdItems->setCurrentCell(row, colInd);
}

void TSelectedFeeValue::DeleteRow() {
    TSelectedFee* s = FList.GetCurrentFee();
    const int row = grdItems->currentRow();
    if (!s || row < 0 || row >= s->GetItemCount())
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"), QStringLiteral("删除?")))
        return;
    s->DeleteItem(row);
    FillItems();
}

void TSelectedFeeValue::NewScheme() {
    QString name;
    if (!FList.GetCurrentFee() || !app::ShowInputQuery(QStringLiteral("新建方案"), QStringLiteral("方案名称:"), name))
        return;
    // The copy is already current when this succeeds, so FillSchemes selects it and shows its
    // lines.
    if (NewSchemeFromCurrent(FList, name) < 0) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("新建方案出错"));
        return;
    }
    FillSchemes();
}

void TSelectedFeeValue::DeleteScheme() {
    // The rule is tested first, so no question appears for a scheme that cannot be deleted.
    if (!CanDeleteScheme(FList) ||
        !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"), QStringLiteral("确定删除方案?")))
        return;
    DeleteCurrentScheme(FList);
    FillSchemes();
}

void TSelectedFeeValue::MoveSchemeBy(bool up) {
    const int selected = lstScheme->currentRow();
    const int now = MoveScheme(FList, selected, up);
    // An unchanged index means the rule forbade the move, and list and view still agree.
    if (now == selected)
        return;
    // Taking the entry out changes the current row; without the flag schemeClicked would overwrite
    // the CurrentIndex that MoveScheme has just set.
    FFilling = true;
    // takeItem hands the entry over and insertItem gives it back to the widget. Moving up from 2
    // takes row 2 and inserts it at 1, keeping its text as shown.
    QListWidgetItem* item = lstScheme->takeItem(selected);
    lstScheme->insertItem(now, item);
    lstScheme->setCurrentRow(now);
    FFilling = false;
    FillItems();
}

void TSelectedFeeValue::RenameScheme() {
    const int selected = lstScheme->currentRow();
    TSelectedFee* s = FList.GetItems(selected);
    if (!s)
        return;
    QString name = s->Name;
    if (!app::ShowInputQuery(QStringLiteral("输入名称:"), QStringLiteral("输入"), name))
        return;
    s->Name = name;
    // Passing true shows the group even when it is 0, as in "A\0"; the next FillSchemes writes
    // such an entry as the name alone.
    lstScheme->item(selected)->setText(SchemeEntryText(*s, true));
}

void TSelectedFeeValue::SetSchemeGroup() {
    const int selected = lstScheme->currentRow();
    TSelectedFee* s = FList.GetItems(selected);
    if (!s)
        return;
    QString text = QString::number(s->GroupID);
    if (!app::ShowInputQuery(QStringLiteral("输入分组ID:"), QStringLiteral("输入"), text))
        return;
    // Surrounding blanks are dropped and text that is not a number gives group 0: " 12 " becomes
    // 12, "abc" becomes 0.
    s->GroupID = rtl::StrToIntDef(text.trimmed(), 0);
    lstScheme->item(selected)->setText(SchemeEntryText(*s, true));
}

void TSelectedFeeValue::SaveAs() {
    const QString path = AskSaveSmallFile(QStringLiteral("flb"), kFilter, FormulaFolder());
    QString error;
    // An empty path ends the test before anything is written, so error is shown only after a
    // failed write.
    if (!path.isEmpty() && !WriteFeeRateFile(path, FList, error))
        app::ShowError(error);
}

void TSelectedFeeValue::Open() {
    const QString path = AskOpenSmallFile(QStringLiteral("flb"), kFilter, FormulaFolder());
    if (path.isEmpty())
        return;
    QString error;
    // On failure FList is unchanged, so the view needs no refresh. The reason comes back only as
    // text, which is why the kind of failure is told by comparing strings.
    if (!ReadFeeRateFile(path, FList, error)) {
        // A damaged file is named in a warning; a too new one is refused as an error.
        if (error == DamagedFileText(path))
            app::ShowWarning(error);
        else
            app::ShowError(error);
        return;
    }
    // The schemes were replaced as a whole, so both the list and the grid are rebuilt.
    FillSchemes();
}

// The result only tells how the dialog was closed: edits go into AList as they are made, also when
// false is returned.
bool ShowSelectedFeeValue(documents::TSelectedFeeList& AList) {
    TSelectedFeeValue dlg(AList, QApplication::activeWindow());
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::pricing
