/*
 * Builds the dialog and keeps its widgets in step with a TSetUnNode, which holds the edited state.
 * An edit goes to fLogic first and the affected widgets are then refilled from it; only the
 * default position text stays in its own field until the dialog has closed. Choosing a line in the
 * left tree changes the current line and refills the item grid, which ends by refilling the script
 * memo. FUpdating is set while code fills the widgets, so that the change handlers can tell those
 * writes from the user's. Closing ends in Finish, after OK and cancel alike.
 */
#include "tools/editing/bills/set_un_node_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/bills/pick_object_node_dlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
// These columns show a check box; their value travels as the text True or False, both out of
// CellText and into EditCell.
bool isCheckColumn(int AColumn) { return AColumn == ucSelected || AColumn == ucExchange; }
// The columns the simple view hides.
constexpr int kMoreColumns[] = {ucExpression, ucPosition, ucBillCode, ucXParam, ucYParam, ucZParam};

// Null for a missing sheet and for one whose base file is not a TProjectFile; the default position
// field then starts empty.
documents::TProjectFile* fileOf(model::TSheetNode* ASheet) {
    return ASheet ? dynamic_cast<documents::TProjectFile*>(ASheet->BaseFile()) : nullptr;
}
}  // namespace

TSetUnNodeDlg::TSetUnNodeDlg(TObjectNode* AOwner, model::TSheetNode* ASheet, QWidget* AParent)
    : TBaseDlg(AParent), fLogic(AOwner, ASheet) {
    setWindowTitle(QStringLiteral("模板自动计算"));
    setObjectName(QStringLiteral("TSetUnNodeDlg"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    lstRationList = new QTreeWidget(left);
    lstRationList->setObjectName(QStringLiteral("lstRationList"));
    lstRationList->setRootIsDecorated(false);
    lstRationList->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("选择")});
    ll->addWidget(lstRationList, 1);
    mmo1 = new QPlainTextEdit(left);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setReadOnly(true);
    mmo1->setMaximumHeight(90);
    ll->addWidget(mmo1);
    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    lstUnDataList = new QTableWidget(0, ucColumnCount, right);
    lstUnDataList->setObjectName(QStringLiteral("lstUnDataList"));
    // Labels are matched to columns by position, so they must keep the order of TUnColumn.
    lstUnDataList->setHorizontalHeaderLabels({QStringLiteral("选取"), QStringLiteral("关联号"), QStringLiteral("编号"),
                                              QStringLiteral("名称"), QStringLiteral("算式"), QStringLiteral("系数"),
                                              QStringLiteral("位置"), QStringLiteral("清单编号"), QStringLiteral("超高高度"),
                                              QStringLiteral("换算"), QStringLiteral("X参数"), QStringLiteral("Y参数"),
                                              QStringLiteral("Z参数"), QStringLiteral("备注")});
    lstUnDataList->verticalHeader()->hide();
    lstUnDataList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstUnDataList->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUnDataList->setContextMenuPolicy(Qt::ActionsContextMenu);
    rl->addWidget(lstUnDataList, 1);
    mmoExScripit = new QPlainTextEdit(right);
    mmoExScripit->setObjectName(QStringLiteral("mmoExScripit"));
    mmoExScripit->setMaximumHeight(90);
    rl->addWidget(mmoExScripit);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("默认位置代码："), this));
    edtDefPosCodeid = new QLineEdit(this);
    edtDefPosCodeid->setObjectName(QStringLiteral("edtDefPosCodeid"));
    edtDefPosCodeid->setMaximumWidth(140);
    bottom->addWidget(edtDefPosCodeid);
    btnAdd = new QPushButton(QStringLiteral("新增"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnPickPosition = new QPushButton(QStringLiteral("选取位置"), this);
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnDelete);
    bottom->addWidget(btnPickPosition);
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    auto* actPick = new QAction(QStringLiteral("选取位置"), this);
    auto* actAdd = new QAction(QStringLiteral("新增"), this);
    auto* actDelete = new QAction(QStringLiteral("删除"), this);
    actMoreColumns = new QAction(QStringLiteral("显示更多列"), this);
    actMoreColumns->setCheckable(true);
    // With the ActionsContextMenu policy set above, the actions added to the table make up its
    // context menu.
    for (QAction* a : {actPick, actAdd, actDelete, actMoreColumns})
        lstUnDataList->addAction(a);

    auto add = [this] {
        const int row = fLogic.AddItem();
        if (row < 0)
            return;
        // The refill makes row 0 current, so the new row can be selected only after it.
        FillUnDataList();
        lstUnDataList->setCurrentCell(row, ucCode);
    };
    connect(btnAdd, &QPushButton::clicked, this, add);
    connect(actAdd, &QAction::triggered, this, add);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteItem(); });
    connect(actDelete, &QAction::triggered, this, [this] { deleteItem(); });
    connect(btnPickPosition, &QPushButton::clicked, this, [this] { pickPosition(); });
    connect(actPick, &QAction::triggered, this, [this] { pickPosition(); });
    connect(actMoreColumns, &QAction::toggled, this, [this](bool on) { ShowMoreColumns(on); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // A cell still being edited is taken first.
        if (QWidget* editor = lstUnDataList->focusWidget(); editor && editor != lstUnDataList)
            lstUnDataList->setFocus();
        // Moving the focus to the table makes the open editor commit its text, which reaches
        // fLogic through itemChanged. accept() has to follow, or Finish would run without that
        // last edit.
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tree rows are created in the order of Lines(), so a top-level index is also a line index;
    // sorting the tree would break this. Clearing the tree drops its current item and arrives here
    // as null, which leaves the current line in fLogic alone. FUpdating does not hold this handler
    // back, so fillRationList also refills the grid when it selects the line again.
    connect(lstRationList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* AItem) {
        if (!AItem)
            return;
        fLogic.SetCurrent(lstRationList->indexOfTopLevelItem(AItem));
        FillUnDataList();
    });
    connect(lstRationList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem, int AColumn) {
        // fillRationList sets the check states itself, and without the flag each of those writes
        // would come back as a tick by the user. Column 2 is the one with the check box.
        if (FUpdating || AColumn != 2)
            return;
        fLogic.SetChecked(lstRationList->indexOfTopLevelItem(AItem), AItem->checkState(2) == Qt::Checked);
    });
    connect(lstUnDataList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* AItem) {
        if (FUpdating)
            return;
        const int column = AItem->column();
        const QString text = isCheckColumn(column) ? (AItem->checkState() == Qt::Checked ? QStringLiteral("True")
                                                                                          : QStringLiteral("False"))
                                                   : AItem->text();
        const bool changed = fLogic.EditCell(AItem->row(), column, text);
        // The whole row is read back whether or not the edit was taken, so the cell shows the
        // item's value and not merely the typed text.
        fillRow(AItem->row());
        // A taken edit also ticks the line in fLogic, and the tree shows that tick only after a
        // refill.
        if (changed)
            fillRationList();
    });
    connect(lstUnDataList, &QTableWidget::currentCellChanged, this, [this] { showScript(); });
    connect(mmoExScripit, &QPlainTextEdit::textChanged, this, [this] {
        if (FUpdating)
            return;
        // split keeps empty parts, so an emptied memo is passed on as one empty line, not as an
        // empty list.
        fLogic.SetScript(lstUnDataList->currentRow(), mmoExScripit->toPlainText().split(QLatin1Char('\n')));
    });
    // Qt emits textEdited for typing but not for setText, so loading the stored default does not
    // count as a change.
    connect(edtDefPosCodeid, &QLineEdit::textEdited, this, [this] {
        if (!FUpdating)
            fLogic.DefaultPositionEdited();
    });

    FUpdating = true;
    if (documents::TProjectFile* f = fileOf(ASheet); f && f->FileRule)
        edtDefPosCodeid->setText(f->FileRule->DefaultUnDataBid);
    FUpdating = false;
    fillRationList();
    // Without lines no tree item gets selected and currentItemChanged does not fill the grid; this
    // call covers that case.
    FillUnDataList();
    ShowMoreColumns(false);
    ApplyFontSize(true);
    const bool editable = !IsReadOnly();
    btnDelete->setEnabled(editable);
    btnPickPosition->setEnabled(editable);
}

void TSetUnNodeDlg::fillRationList() {
    FUpdating = true;
    // Taken before clear(), so that the same line can be selected again in the rebuilt tree; -1
    // selects nothing.
    const int current = fLogic.Current();
    lstRationList->clear();
    for (const TSetUnNode::TLine& l : fLogic.Lines()) {
        auto* item = new QTreeWidgetItem(lstRationList);
        item->setText(0, l.Node->View->GetCode());
        item->setText(1, l.Node->View->GetName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(2, l.Checked ? Qt::Checked : Qt::Unchecked);
    }
    if (current >= 0)
        lstRationList->setCurrentItem(lstRationList->topLevelItem(current));
    FUpdating = false;
}

void TSetUnNodeDlg::fillRow(int ARow) {
    const model::TUnDataItem* I = fLogic.Item(ARow);
    if (!I)
        return;
    // Called both on its own and from within FillUnDataList, so the former flag is put back;
    // setting it to false would reopen the handlers in the middle of the outer fill.
    const bool was = FUpdating;
    FUpdating = true;
    for (int c = 0; c < ucColumnCount; ++c) {
        QTableWidgetItem* cell = lstUnDataList->item(ARow, c);
        // Cells left from an earlier fill are reused; new ones are created only where the grid has
        // grown.
        if (!cell) {
            cell = new QTableWidgetItem;
            lstUnDataList->setItem(ARow, c, cell);
        }
        if (isCheckColumn(c)) {
            cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            cell->setCheckState(TSetUnNode::CellText(*I, c) == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        } else {
            cell->setText(TSetUnNode::CellText(*I, c));
        }
        // Has to come after the branch above, which has just given check columns the flag that is
        // removed here.
        if (IsReadOnly())
            cell->setFlags(cell->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    }
    FUpdating = was;
}

void TSetUnNodeDlg::FillUnDataList() {
    FUpdating = true;
    // Shrinking drops the surplus rows with their cells, so nothing of a longer previous line
    // stays visible.
    lstUnDataList->setRowCount(fLogic.ItemCount());
    for (int r = 0; r < fLogic.ItemCount(); ++r)
        fillRow(r);
    const int current = fLogic.Current();
    mmo1->setPlainText(current >= 0 ? TSetUnNode::BillText(fLogic.Lines()[size_t(current)].Node) : QString());
    if (fLogic.ItemCount() > 0) {
        lstUnDataList->setCurrentCell(0, ucCode);
        lstUnDataList->scrollToTop();
    }
    FUpdating = false;
    // currentCellChanged fires only when the current cell really moves. If row 0 was current
    // already, the memo would keep the previous line's script without this call.
    showScript();
}

void TSetUnNodeDlg::showScript() {
    const bool was = FUpdating;
    FUpdating = true;
    const model::TUnDataItem* I = fLogic.Item(lstUnDataList->currentRow());
    QStringList lines;
    // With no current row or no item there, the memo is emptied.
    if (I)
        for (int i = 0; i < I->ExchangeScript.Count(); ++i)
            lines << I->ExchangeScript.StringAt(i);
    mmoExScripit->setPlainText(lines.join(QLatin1Char('\n')));
    FUpdating = was;
}

void TSetUnNodeDlg::ShowMoreColumns(bool AShow) {
    for (int c : kMoreColumns)
        lstUnDataList->setColumnHidden(c, !AShow);
    mmoExScripit->setVisible(AShow);
    // setChecked emits toggled, which calls this method again; the second pass finds the state
    // equal and stops. The comparison also keeps the menu tick right when the method is called
    // directly.
    if (actMoreColumns->isChecked() != AShow)
        actMoreColumns->setChecked(AShow);
}

// The read-only check is repeated here because only the buttons are disabled, while the context
// menu action still leads to this method.
void TSetUnNodeDlg::deleteItem() {
    const int row = lstUnDataList->currentRow();
    if (IsReadOnly() || row < 0 || !fLogic.Item(row) || !app::ConfirmOkCancel(QStringLiteral("删除")))
        return;
    fLogic.DeleteItem(row);
    FillUnDataList();
    fillRationList();
}

// The picker needs the structure node of the current line; if StructNode() gives no TStructNode,
// nothing happens.
void TSetUnNodeDlg::pickPosition() {
    const int current = fLogic.Current();
    if (IsReadOnly() || current < 0)
        return;
    auto* unit = dynamic_cast<model::TStructNode*>(fLogic.Lines()[size_t(current)].Node->StructNode());
    if (!unit)
        return;
    // The same string carries the start position into the picker and the picked one out of it.
    QString position = fLogic.StartPosition();
    if (!ShowPickSingleObjectNodeDlg(unit, position))
        return;
    // When SetPosition refuses, the items are taken as unchanged and no refill is needed.
    if (fLogic.SetPosition(position)) {
        FillUnDataList();
        fillRationList();
    }
}

bool ShowSetUnNodeDlg(TObjectNode* AOwner, model::TSheetNode* ASheet, std::vector<TObjectNode*>& AEmptied) {
    TSetUnNodeDlg dlg(AOwner, ASheet);
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // Runs after cancel too, because edits are made on the live items and Finish is what puts the
    // snapshots back. The dialog object still exists here, so its field can be read.
    return dlg.Logic().Finish(ok, fileOf(ASheet), dlg.edtDefPosCodeid->text(), AEmptied);
}

}  // namespace qv::tools::editing
