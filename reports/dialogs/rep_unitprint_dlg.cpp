/*
 * Lists structure nodes with a check mark and reports through the dialog result whether to print,
 * export or cancel. The caller adds the nodes first, runs the dialog, then asks for the checked
 * nodes while the dialog object still exists. The rows carry borrowed node pointers, so the nodes
 * have to outlive the dialog.
 */
#include "reports/dialogs/rep_unitprint_dlg.h"

#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::reports {

namespace {
// Data role under which column 0 keeps the node pointer, clear of the roles Qt uses itself.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kCheckColumn = 1;
}  // namespace

TRepUnitprint::TRepUnitprint(QWidget* AParent) : app::TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("专业套打"));
    resize(480, 420);
    lst_BatchZYprint = new QTreeWidget(this);
    lst_BatchZYprint->setObjectName(QStringLiteral("lst_BatchZYprint"));
    lst_BatchZYprint->setRootIsDecorated(false);
    lst_BatchZYprint->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("选择"), QStringLiteral("名称"), QString()});
    lst_BatchZYprint->header()->resizeSection(0, 50);
    lst_BatchZYprint->header()->resizeSection(1, 50);
    lst_BatchZYprint->header()->resizeSection(2, 260);
    // Only the check can change, and one click toggles it.
    lst_BatchZYprint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkSelectedAll = new QCheckBox(QStringLiteral("全选/取消"), this);
    chkSelectedAll->setChecked(true);
    btnOk = new QPushButton(QStringLiteral("打印"), this);
    btnExcel = new QPushButton(QStringLiteral("导出Excel"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkSelectedAll);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExcel);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lst_BatchZYprint, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(upPrint); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { done(upExcel); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(upCancel); });
    // The clicked signal comes from the user and not from setChecked, so setting the box in code
    // leaves the rows alone.
    connect(chkSelectedAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < lst_BatchZYprint->topLevelItemCount(); ++i)
            lst_BatchZYprint->topLevelItem(i)->setCheckState(kCheckColumn, on ? Qt::Checked : Qt::Unchecked);
    });
}

// ANode must not be null, since its code id and kind are read here. A node without a view gets a
// row with its code id and no name.
void TRepUnitprint::AddNode(model::TStructNode* ANode) {
    auto* row = new QTreeWidgetItem(lst_BatchZYprint);
    row->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(ANode)));
    // The constructor has already appended the row to the tree, so the count includes it and the
    // first row is numbered 1.
    row->setText(0, QString::number(lst_BatchZYprint->topLevelItemCount()));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(kCheckColumn, Qt::Checked);
    row->setText(2, ANode->Codeid + u' ' + (ANode->View ? ANode->View->GetName() : QString()));
    row->setText(3, QString::number(int(ANode->Attrib)));
}

// Returns the nodes in row order, which is the order they were added in; with no row checked the
// list is empty.
QList<model::TStructNode*> TRepUnitprint::CheckedNodes() const {
    QList<model::TStructNode*> nodes;
    for (int i = 0; i < lst_BatchZYprint->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = lst_BatchZYprint->topLevelItem(i); row->checkState(kCheckColumn) == Qt::Checked)
            nodes << static_cast<model::TStructNode*>(row->data(0, kNodeRole).value<void*>());
    return nodes;
}

int TRepUnitprint::RowCount() const { return lst_BatchZYprint->topLevelItemCount(); }

}  // namespace qv::reports
