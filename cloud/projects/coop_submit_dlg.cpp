/*
 * Shows the submit state held in Submit as a tree with a check and an assignee per row, and writes
 * the user's choices back before anything acts on them. Submit.Rows is the shared state: showRows
 * builds the tree from it, and readChecks copies the tree into it by position.
 * ShowCoopSubmitfromSrvDlg must fill Submit's rights text and users before FillTree, which derives
 * the rows from them. A click on submit runs the transfer in this thread and then redraws the rows
 * with their results.
 */
#include "cloud/projects/coop_submit_dlg.h"

#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "documents/files/project_file.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_root.h"

#include <QBrush>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {
// The tree's columns in display order; colCount stays last because it serves as their number.
enum { colCheck, colIcon, colName, colRights, colStatus, colAssign, colCount };
}

TCoopSubmitfromSrvDlg::TCoopSubmitfromSrvDlg(documents::TProjectFile* project, const QString& fileName,
                                             QWidget* parent)
    : app::TBaseDlg(parent), Submit(project, fileName) {
    setWindowTitle(QStringLiteral("提交到Tesmor云服务器"));
    lstStruct = new QTreeWidget(this);
    lstStruct->setColumnCount(colCount);
    lstStruct->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("图示"), QStringLiteral("名称"),
                                QStringLiteral("权限"), QStringLiteral("说明"), QStringLiteral("编制指派")});
    lstStruct->header()->resizeSection(colCheck, 60);
    lstStruct->header()->resizeSection(colIcon, 50);
    lstStruct->header()->resizeSection(colName, 260);
    lstStruct->header()->resizeSection(colStatus, 160);
    btnSubmit = new QPushButton(QStringLiteral("提交并关闭(&S)"), this);
    btnSubmit->setDefault(true);
    auto* allSel = new QPushButton(QStringLiteral("全选"), this);
    btn1 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    edtNote = new QLineEdit(this);
    cbbUser = new QComboBox(this);
    pnlProp = new QWidget(this);
    lblTitle = new QLabel(pnlProp);
    pb1 = new QProgressBar(pnlProp);
    auto* prop = new QHBoxLayout(pnlProp);
    prop->addWidget(lblTitle);
    prop->addWidget(pb1, 1);
    pnlProp->hide();
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("修改说明：   "), this));
    noteRow->addWidget(edtNote, 1);
    noteRow->addWidget(cbbUser);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlProp, 1);
    buttons->addStretch();
    buttons->addWidget(allSel);
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstStruct, 1);
    layout->addLayout(noteRow);
    layout->addLayout(buttons);
    resize(820, 480);
    connect(btnSubmit, &QPushButton::clicked, this, &TCoopSubmitfromSrvDlg::btnSubmitClick);
    connect(allSel, &QPushButton::clicked, this, &TCoopSubmitfromSrvDlg::act_AllSelExecute);
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);
}

// The user box preselects the current user by login, ignoring case. The submit button is enabled
// when at least one node may be edited.
void TCoopSubmitfromSrvDlg::FillTree() {
    Submit.FillTree();
    const app::TUserClass* user = CoopUser();
    cbbUser->clear();
    for (const TSubmitUser& u : Submit.Users) {
        cbbUser->addItem(u.Display);
        if (user && u.Login.compare(user->JointLoginName, Qt::CaseInsensitive) == 0)
            cbbUser->setCurrentIndex(cbbUser->count() - 1);
    }
    btnSubmit->setEnabled(Submit.Editable);
    showRows();
}

void TCoopSubmitfromSrvDlg::showRows() {
    lstStruct->clear();
    QList<QTreeWidgetItem*> parents;
    for (const TSubmitRow& row : Submit.Rows) {
        // parents holds the chain of items above the current row, so its length is cut to the
        // row's depth. For depths 0, 1, 2, 1 the last row finds three items, drops two and hangs
        // under the root. This needs Rows in tree order, parents before children.
        while (parents.size() > row.Depth)
            parents.removeLast();
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(lstStruct) : new QTreeWidgetItem(parents.last());
        const model::TJointClass* j = row.Node->GetJointClass();
        // Only rows the user may edit take a check.
        if (!j || j->CanEdit())
            item->setCheckState(colCheck, row.Checked ? Qt::Checked : Qt::Unchecked);
        item->setText(colIcon, row.Key);
        item->setText(colName, row.Name);
        item->setText(colRights, row.Rights);
        item->setText(colStatus, row.Status);
        if (j && j->Changed && j->CanEdit())
            for (int c = 0; c < colCount; ++c)
                item->setForeground(c, QBrush(Qt::blue));
        else if (j && !j->HasPower())
            for (int c = 0; c < colCount; ++c)
                item->setForeground(c, QBrush(Qt::gray));
        parents.append(item);
        // "编制指派": the other users by display name, or a text of the user's own.
        auto* assign = new QComboBox(lstStruct);
        assign->setObjectName(QStringLiteral("cbbAssign"));
        assign->setEditable(true);
        assign->addItem(QString());
        assign->addItems(AssignableUsers());
        assign->setCurrentText(row.Assignee);
        // The tree takes ownership of the box, so the clear() at the start of the next showRows
        // deletes it, along with text not yet read back.
        lstStruct->setItemWidget(item, colAssign, assign);
    }
    lstStruct->expandAll();
}

QStringList TCoopSubmitfromSrvDlg::AssignableUsers() const {
    const app::TUserClass* user = CoopUser();
    QStringList out;
    for (const TSubmitUser& u : Submit.Users)
        if (!user || u.Login.compare(user->JointLoginName, Qt::CaseInsensitive) != 0)
            out << u.Display;
    return out;
}

// Items and rows are paired by position. That holds because showRows makes one item per row in the
// same top-down order the iterator follows. An item without a check box reports Unchecked, so rows
// the user may not edit come out unchecked.
void TCoopSubmitfromSrvDlg::readChecks() {
    int i = 0;
    for (QTreeWidgetItemIterator it(lstStruct); *it && i < Submit.Rows.size(); ++it, ++i) {
        Submit.Rows[i].Checked = (*it)->checkState(colCheck) == Qt::Checked;
        if (auto* assign = qobject_cast<QComboBox*>(lstStruct->itemWidget(*it, colAssign)))
            Submit.Rows[i].Assignee = assign->currentText().trimmed();
    }
}

void TCoopSubmitfromSrvDlg::act_AllSelExecute() {
    // Checks and typed assignees must be saved first, because showRows rebuilds the tree from
    // Submit.Rows.
    readChecks();
    Submit.SelectAll();
    showRows();
}

void TCoopSubmitfromSrvDlg::btnSubmitClick() {
    readChecks();
    Submit.Note = edtNote->text();
    // The button goes off before the run because processEvents in the callback below would
    // otherwise let a second click start a submit inside this one.
    btnSubmit->setEnabled(false);
    pnlProp->show();
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    pb1->setRange(0, qMax(1, int(Submit.Rows.size())));
    pb1->setValue(0);
    Submit.Run([this](int row) {
        lblTitle->setText(Submit.Rows[row].Name);
        // The bar counts the rows reported, not their index, so skipped rows leave it short of its
        // maximum.
        pb1->setValue(qMin(pb1->maximum(), pb1->value() + 1));
        QCoreApplication::processEvents();
    });
    pnlProp->hide();
    // After a structure submit was tried the button stays off: the tree no longer matches.
    btnSubmit->setEnabled(Submit.Editable && !Submit.Accepted);
    showRows();
    // Accepted stands for a structure submit. A per-node submit in which the collected rows all
    // went through closes with reject(), so ShowCoopSubmitfromSrvDlg then returns false.
    if (Submit.Accepted)
        accept();
    else if (Submit.Closes)
        reject();
}

bool ShowCoopSubmitfromSrvDlg(documents::TProjectFile* project, const QString& fileName) {
    const model::TStructNode* root = project ? project->StructRoot() : nullptr;
    const model::TJointClass* rj = root ? root->GetJointClass() : nullptr;
    const app::TUserClass* user = CoopUser();
    // A project whose root has no joint class has no project key to ask the server about, so no
    // dialog is shown.
    if (!rj || !user)
        return false;
    const QString rights = CoopGetUserProjectPower(rj->ProjectKey, user->JointLoginName);
    // "9" stands here for a project the server does not have; other answers are passed on as
    // rights text.
    if (rights == QLatin1String("9")) {
        app::ShowWarning(QStringLiteral("当前工程不是Tesmor云服务器上，不存在！"));
        return false;
    }
    QList<TJointUser> users;
    CoopGetBudgetUsers(users, rj->ProjectKey, rj->JointText);
    TCoopSubmitfromSrvDlg dlg(project, fileName);
    // FillTree reads both RightsText and Users, so they have to be in place before it is called.
    dlg.Submit.RightsText = rights;
    for (const TJointUser& u : users)
        dlg.Submit.Users.append({u.LoginName, u.UserName});
    dlg.FillTree();
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
