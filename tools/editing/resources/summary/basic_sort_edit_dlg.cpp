/*
 * Shows the sort keys as a grid in which row order is the precedence. The tree widget is the only
 * store while the dialog is open: SetRows fills it, Rows reads it back, and a move reads the rows,
 * reorders them and fills the grid again. UpdateActions follows the current row, so the move
 * buttons match what is possible. ShowBasicListSortDlg converts the keys to rows and, after OK,
 * back again.
 */
#include "tools/editing/resources/summary/basic_sort_edit_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

TBasicListSortDlg::TBasicListSortDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("工料机排序设置"));
    setObjectName(QStringLiteral("TBasicListSortDlg"));
    resize(460, 480);
    auto* layout = new QVBoxLayout(this);
    lstBasicListSort = new QTreeWidget(this);
    lstBasicListSort->setObjectName(QStringLiteral("lstBasicListSort"));
    lstBasicListSort->setRootIsDecorated(false);
    lstBasicListSort->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstBasicListSort->setHeaderLabels(
        {QStringLiteral("选取"), QStringLiteral("名称"), QStringLiteral("升降序"), QStringLiteral("类型")});
    // The hidden column carries each row's field number as text, so Rows can hand it back without
    // a side table that would have to follow every move.
    lstBasicListSort->setColumnHidden(tcField, true);
    lstBasicListSort->setColumnWidth(tcChosen, 50);
    lstBasicListSort->setColumnWidth(tcName, 160);
    lstBasicListSort->setColumnWidth(tcDirection, 90);
    lstBasicListSort->header()->setStretchLastSection(true);
    auto* body = new QHBoxLayout;
    body->addWidget(lstBasicListSort, 1);
    auto* side = new QVBoxLayout;
    actUp = new QAction(QStringLiteral("上移"), this);
    actDown = new QAction(QStringLiteral("下移"), this);
    btnUp = new QPushButton(actUp->text(), this);
    btnDown = new QPushButton(actDown->text(), this);
    side->addWidget(btnUp);
    side->addWidget(btnDown);
    side->addStretch(1);
    body->addLayout(side);
    layout->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(actUp, &QAction::triggered, this, [this] { move(true); });
    connect(actDown, &QAction::triggered, this, [this] { move(false); });
    // The buttons only trigger the actions, so a move has one entry point whichever of the two
    // starts it.
    connect(btnUp, &QPushButton::clicked, actUp, &QAction::trigger);
    connect(btnDown, &QPushButton::clicked, actDown, &QAction::trigger);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBasicListSort, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

void TBasicListSortDlg::SetRows(const std::vector<TBasicSortRow>& ARows) {
    lstBasicListSort->clear();
    for (const TBasicSortRow& r : ARows) {
        auto* item = new QTreeWidgetItem(lstBasicListSort);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(tcChosen, r.Chosen ? Qt::Checked : Qt::Unchecked);
        item->setText(tcName, r.Name);
        item->setText(tcField, QString::number(r.Field));
        // Only "选取" and "升降序" are edited: the direction is a pick list.
        auto* pick = new QComboBox(lstBasicListSort);
        pick->addItems({QStringLiteral("降序"), QStringLiteral("升序")});
        // A direction that is neither of the two texts gives index -1, which leaves the box empty;
        // Rows then returns an empty direction for that row.
        pick->setCurrentIndex(pick->findText(r.Direction));
        lstBasicListSort->setItemWidget(item, tcDirection, pick);
    }
    // Clearing the tree dropped the current row, so both moves stay disabled until a row becomes
    // current.
    UpdateActions();
}

std::vector<TBasicSortRow> TBasicListSortDlg::Rows() const {
    std::vector<TBasicSortRow> rows;
    for (int i = 0; i < lstBasicListSort->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstBasicListSort->topLevelItem(i);
        const auto* pick = qobject_cast<QComboBox*>(lstBasicListSort->itemWidget(item, tcDirection));
        rows.push_back({item->checkState(tcChosen) == Qt::Checked, item->text(tcName),
                        pick ? pick->currentText() : QString(), item->text(tcField).toInt()});
    }
    return rows;
}

void TBasicListSortDlg::UpdateActions() {
    // Without a current row the index is -1 and both moves are off. With three rows, index 0
    // allows only down and index 2 only up, since 2 < 2 fails.
    const int at = lstBasicListSort->indexOfTopLevelItem(lstBasicListSort->currentItem());
    actUp->setEnabled(at > 0);
    actDown->setEnabled(at >= 0 && at < lstBasicListSort->topLevelItemCount() - 1);
    btnUp->setEnabled(actUp->isEnabled());
    btnDown->setEnabled(actDown->isEnabled());
}

// Rebuilds the whole grid instead of moving the item, because a combo box set with setItemWidget
// does not travel with an item taken out of the tree. Rows picks up unsaved checks and directions
// first. When the helper refuses the move, the grid is left alone.
void TBasicListSortDlg::move(bool AUp) {
    const int at = lstBasicListSort->indexOfTopLevelItem(lstBasicListSort->currentItem());
    std::vector<TBasicSortRow> rows = Rows();
    if (!(AUp ? MoveBasicSortRowUp(rows, at) : MoveBasicSortRowDown(rows, at)))
        return;
    SetRows(rows);
    // The refill left no current row. Selecting the moved one, for example row 1 after row 2 went
    // up, lets the user press the button again and refreshes the actions through
    // currentItemChanged.
    lstBasicListSort->setCurrentItem(lstBasicListSort->topLevelItem(AUp ? at - 1 : at + 1));
}

bool ShowBasicListSortDlg(std::vector<documents::TBasicListSort>& ASorts, documents::TProjectFile* AFile) {
    TBasicListSortDlg dlg;
    // Without a project file the rows are built with null summary columns.
    dlg.SetRows(BasicSortRows(ASorts, AFile ? AFile->SummaryColumns.get() : nullptr));
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    ASorts = BasicSortsFromRows(dlg.Rows());
    return true;
}

}  // namespace qv::tools::editing
