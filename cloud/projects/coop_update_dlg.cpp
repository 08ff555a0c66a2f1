/*
 * Shows the rows that Update collects for a cloud project as a tree and lets the user start the
 * update from there. ShowCoopUpdatetoSrvfDlg checks the rights first, hands them to Update, fills
 * the tree and runs the dialog modally. The button calls Update.Run, whose two callbacks drive the
 * progress panel, and the tree is then rebuilt from the same rows. Result and Reopen travel back
 * to the caller through Update.
 */
#include "cloud/projects/coop_update_dlg.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "documents/files/project_file.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_root.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {
// The order must match the header labels set in the constructor; colCount stays last because it
// gives the number of columns.
enum { colIcon, colName, colVersion, colRights, colStatus, colEditor, colCount };
}

TCoopUpdatetoSrvfDlg::TCoopUpdatetoSrvfDlg(documents::TProjectFile* project, const QString& fileName, QWidget* parent)
    : app::TBaseDlg(parent), Update(project, fileName) {
    setWindowTitle(QStringLiteral("更新数据"));
    lstStruct = new QTreeWidget(this);
    lstStruct->setColumnCount(colCount);
    lstStruct->setHeaderLabels({QStringLiteral("图示"), QStringLiteral("名称"), QStringLiteral("版本"),
                                QStringLiteral("权限"), QStringLiteral("说明"), QStringLiteral("编辑")});
    lstStruct->header()->resizeSection(colIcon, 40);
    lstStruct->header()->resizeSection(colName, 260);
    lstStruct->setSelectionBehavior(QAbstractItemView::SelectRows);
    btnupdate = new QPushButton(QStringLiteral("更新(&U)"), this);
    btn1 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    pnlProp = new QWidget(this);
    lblTitle = new QLabel(pnlProp);
    pb1 = new QProgressBar(pnlProp);
    auto* prop = new QHBoxLayout(pnlProp);
    prop->addWidget(lblTitle);
    prop->addWidget(pb1, 1);
    pnlProp->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlProp, 1);
    buttons->addStretch();
    buttons->addWidget(btnupdate);
    buttons->addWidget(btn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstStruct, 1);
    layout->addLayout(buttons);
    resize(760, 460);
    connect(btnupdate, &QPushButton::clicked, this, &TCoopUpdatetoSrvfDlg::act_updateExecute);
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TCoopUpdatetoSrvfDlg::FillTree() {
    Update.FillTree();
    showRows();
}

// Rebuilds the whole tree from Update.Rows, reading each row's Node again, so those nodes must
// still exist when this runs.
void TCoopUpdatetoSrvfDlg::showRows() {
    lstStruct->clear();
    QList<QTreeWidgetItem*> parents;
    for (const TUpdateRow& row : Update.Rows) {
        // The stack holds the item of depth d at index d. For depths 0, 1, 2, 1 the fourth row
        // finds three items, cuts back to one and so hangs under the first.
        while (parents.size() > row.Depth)
            parents.removeLast();
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(lstStruct) : new QTreeWidgetItem(parents.last());
        item->setText(colName, row.Name);
        item->setText(colVersion, row.Version);
        item->setText(colRights, row.Rights);
        item->setText(colStatus, row.Status);
        if (const model::TJointClass* j = row.Node->GetJointClass())
            item->setText(colEditor, j->Editor.User);
        parents.append(item);
    }
    lstStruct->expandAll();
}

void TCoopUpdatetoSrvfDlg::act_updateExecute() {
    btnupdate->setEnabled(false);
    pnlProp->show();
    // An empty list still gets a maximum of 1, since a range of 0 to 0 would turn the bar into a
    // busy indicator.
    pb1->setRange(0, qMax(1, int(Update.Rows.size())));
    pb1->setValue(0);
    Update.Run(
        [this](int row) {
            lblTitle->setText(Update.Rows[row].Name);
            pb1->setValue(qMin(pb1->maximum(), pb1->value() + 1));
            // Run works synchronously in this thread, so the label and bar repaint only when
            // events are processed here.
            QCoreApplication::processEvents();
        },
        [this] {
            // The whole-project download has no row count to measure against, so a maximum of 0
            // switches the bar to its busy display.
            pb1->setMaximum(0);
            QCoreApplication::processEvents();
        });
    pnlProp->hide();
    btnupdate->setEnabled(true);
    showRows();
    if (Update.Closes)
        accept();
}

bool ShowCoopUpdatetoSrvfDlg(documents::TProjectFile* project, const QString& fileName, bool& reopen) {
    reopen = false;
    const model::TStructNode* root = project ? project->StructRoot() : nullptr;
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    const app::TUserClass* user = CoopUser();
    // Without a root record or a user the rights stay empty, and the dialog still opens.
    const QString rights = rj && user ? CoopGetUserProjectPower(rj->ProjectKey, user->JointLoginName) : QString();
    if (rights == QLatin1String("9")) {
        app::ShowWarning(QStringLiteral("当前工程已经从Tesmor云删除，不能更新！"));
        return false;
    }
    TCoopUpdatetoSrvfDlg dlg(project, fileName);
    // Must come before FillTree, which derives each node's power from this text.
    dlg.Update.RightsText = rights;
    dlg.FillTree();
    app::ExecDialog(&dlg);
    reopen = dlg.Update.Reopen;
    return dlg.Update.Result;
}

}  // namespace qv::cloud
