/*
 * Lets the manager of a cloud project assign editors to specialty nodes, choose view members and
 * set what editors may see, then sends the rights to the server. ShowCoopSetUserPower checks the
 * manager right, hands the dialog a config, loads the stored range and only then calls Fill, which
 * builds the model and clears Modified. Tree items and the picker dialog refer to a node by its
 * index in Model.Rows, so the rows must stay put while the dialog is open. Modified guards
 * closing: done() and closeEvent ask before edits are dropped.
 */
#include "cloud/extras/coop_set_user_power_dlg.h"

#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_session.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace qv::cloud {

namespace {

// Column order of lst1, matching its header labels. The colNo cell also carries the index into
// Model.Rows under Qt::UserRole.
enum { colNo, colName, colType, colEditor };
const QString kNoServer = QStringLiteral("无法连接服务器！请确认服务已经启动！");
const QString kTimedOut = QStringLiteral("连接超时!");

QString loginName() { return CoopUser() ? CoopUser()->JointLoginName : QString(); }

}  // namespace

TCoopSetUserPowerDlg::TCoopSetUserPowerDlg(documents::TProjectFile& file, QWidget* parent)
    : app::TBaseDlg(parent), fFile(file) {
    setWindowTitle(QStringLiteral("Tesmor云用户权限设置"));
    lbl6 = new QLabel(QStringLiteral("项目负责人："), this);
    lblManager = new QLabel(this);
    lbl5 = new QLabel(QStringLiteral("查看成员："), this);
    lblLookUser = new QLabel(this);
    lblLookUser->setWordWrap(true);
    lbl7 = new QLabel(QStringLiteral("编制人可以查看"), this);
    rbAll = new QRadioButton(QStringLiteral("全部"), this);
    rbCur = new QRadioButton(QStringLiteral("当前专业"), this);
    rbOtherSame = new QRadioButton(QStringLiteral("其他相同专业"), this);
    rbAll->setChecked(true);
    // toggled fires for the button going off as well; the one going on is enough. The setChecked
    // above runs before this connection, so it is no edit.
    for (QRadioButton* rb : {rbAll, rbCur, rbOtherSame})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Modified = true;
        });

    lst1 = new QTreeWidget(this);
    lst1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("专业类型"), QStringLiteral("编制人")});
    lst1->header()->resizeSection(colNo, 60);
    lst1->header()->resizeSection(colName, 220);
    lst1->header()->resizeSection(colType, 120);
    // A child of the viewport, so ShowUserList can place it with the viewport coordinates that
    // visualItemRect and sectionViewportPosition return.
    lstUsers = new QListWidget(lst1->viewport());
    // Sorting makes positions here differ from those in Model.Users, so an entry is identified by
    // the login name in Qt::UserRole and not by its index.
    lstUsers->setSortingEnabled(true);
    lstUsers->hide();

    btnAddUser = new QPushButton(QStringLiteral("添加查看成员"), this);
    pnl1 = new QWidget(this);
    chklst1 = new QListWidget(pnl1);
    btn2 = new QPushButton(QStringLiteral("确定"), pnl1);
    auto* panel = new QVBoxLayout(pnl1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(chklst1);
    panel->addWidget(btn2, 0, Qt::AlignRight);
    pnl1->hide();
    btn1 = new QPushButton(QStringLiteral("权限应用到相同专业"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    auto* head = new QHBoxLayout;
    head->addWidget(lbl6);
    head->addWidget(lblManager);
    head->addStretch();
    head->addWidget(lbl7);
    head->addWidget(rbAll);
    head->addWidget(rbCur);
    head->addWidget(rbOtherSame);
    auto* viewers = new QHBoxLayout;
    viewers->addWidget(lbl5);
    viewers->addWidget(lblLookUser, 1);
    viewers->addWidget(btnAddUser);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lst1, 3);
    middle->addWidget(pnl1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn1);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(viewers);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(820, 520);

    connect(lst1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        if (column == colEditor)
            ShowUserList();
    });
    // The list was positioned for the row being left and has to go; otherwise a pick would land on
    // the newly focused row.
    connect(lst1, &QTreeWidget::currentItemChanged, this, [this] {
        lstUsers->hide();
        const int row = FocusedRow();
        btn1->setEnabled(Model.CanEdit() && editableRow(row));
    });
    connect(lstUsers, &QListWidget::itemDoubleClicked, this, [this] { ChooseEditor(); });
    connect(btnAddUser, &QPushButton::clicked, this, [this] { pnl1->setVisible(!pnl1->isVisible()); });
    // setCheckState emits itemChanged again, but the second pass finds the box checked and stops.
    // Fill sets the login name before the check state, so an unchecked state given there to the
    // signed-in user is overridden too.
    connect(chklst1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The signed-in user always views the project.
        if (item->data(Qt::UserRole).toString() == loginName() && item->checkState() != Qt::Checked)
            item->setCheckState(Qt::Checked);
    });
    connect(btn2, &QPushButton::clicked, this, &TCoopSetUserPowerDlg::btn2Click);
    connect(btn1, &QPushButton::clicked, this, &TCoopSetUserPowerDlg::act_CopyToSameProExecute);
    connect(btnOk, &QPushButton::clicked, this, &TCoopSetUserPowerDlg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TCoopSetUserPowerDlg::btnCancelClick);
}

// Editors belong to saPro nodes. The range test also takes the -1 that FocusedRow returns without
// a focused item, so callers can pass its result straight in.
bool TCoopSetUserPowerDlg::editableRow(int row) const {
    return row >= 0 && row < int(Model.Rows.size()) && Model.Rows[row].Node->Attrib == model::saPro;
}

void TCoopSetUserPowerDlg::Fill(const QList<TJointUser>& users) {
    Model.Build(fFile);
    Model.Users = users;
    if (const app::TUserClass* user = CoopUser())
        lblManager->setText(ReadCoopAccount(*user).JointUserId);
    lst1->clear();
    std::vector<QTreeWidgetItem*> parents;
    QTreeWidgetItem* focus = nullptr;
    const model::TStructNode* current = fFile.CurrentStructNode();
    for (int i = 0; i < int(Model.Rows.size()); ++i) {
        const TPowerRow& row = Model.Rows[i];
        // parents holds the path of items above the current row. With depths 0, 1, 2, 1 the fourth
        // row cuts it back to one entry, hangs its item under parents[0] and becomes parents[1].
        // This needs parents before their children and a depth that rises by at most one; a jump
        // would leave a null parent in the path.
        parents.resize(row.Depth);
        auto* item = row.Depth == 0 ? new QTreeWidgetItem(lst1) : new QTreeWidgetItem(parents[row.Depth - 1]);
        parents.push_back(item);
        item->setText(colNo, QString::number(row.Number));
        item->setText(colName, row.Node->View->GetName());
        if (row.Depth > 0)
            item->setText(colType, row.Node->TradeType);
        item->setText(colEditor, row.Work->Editor.UserName);
        item->setData(colNo, Qt::UserRole, i);
        // The first row is a fallback for the focus; the file's current node replaces it when
        // reached.
        if (row.Node == current || !focus)
            focus = item;
    }
    lst1->expandAll();
    if (focus)
        lst1->setCurrentItem(focus);
    Model.CollectViewMembers();
    lblLookUser->setText(Model.ViewMembersText());
    chklst1->clear();
    lstUsers->clear();
    for (const TJointUser& u : Model.Users) {
        auto* item = new QListWidgetItem(u.UserName, chklst1);
        item->setData(Qt::UserRole, u.LoginName);
        item->setCheckState(Model.IsViewMember(u.LoginName) ? Qt::Checked : Qt::Unchecked);
        auto* pick = new QListWidgetItem(u.UserName, lstUsers);
        pick->setData(Qt::UserRole, u.LoginName);
    }
    btnAddUser->setEnabled(Model.CanEdit());
    btn1->setEnabled(Model.CanEdit() && editableRow(FocusedRow()));
    // Comes last so that setup does not count as an edit, including a radio button that
    // LoadPowerRange switched before this call.
    Modified = false;
}

// Needs Config set beforehand and does nothing without it. A stored value other than prOtherSame
// or prCurrent selects rbAll. Checking another button raises Modified, which is why this runs
// before Fill.
void TCoopSetUserPowerDlg::LoadPowerRange() {
    if (!Config)
        return;
    Config->LoadConfig();
    const int range = Config->PowerRange();
    (range == prOtherSame ? rbOtherSame : range == prCurrent ? rbCur : rbAll)->setChecked(true);
}

int TCoopSetUserPowerDlg::CheckedRange() const {
    return rbAll->isChecked() ? prAll : rbCur->isChecked() ? prCurrent : prOtherSame;
}

int TCoopSetUserPowerDlg::FocusedRow() const {
    const QTreeWidgetItem* item = lst1->currentItem();
    return item ? item->data(colNo, Qt::UserRole).toInt() : -1;
}

void TCoopSetUserPowerDlg::ShowUserList() {
    const int row = FocusedRow();
    if (!Model.CanEdit() || !editableRow(row))
        return;
    const QRect cell = lst1->visualItemRect(lst1->currentItem());
    const int left = lst1->header()->sectionViewportPosition(colEditor);
    lstUsers->setGeometry(left + 1, cell.bottom() + 1, lst1->header()->sectionSize(colEditor), 160);
    const QString text = lst1->currentItem()->text(colEditor);
    // Starts at the first entry and moves to the first one whose name contains the cell's text. An
    // empty cell matches at once, so the list then opens on entry 0.
    lstUsers->setCurrentRow(0);
    for (int i = 0; i < lstUsers->count(); ++i)
        if (lstUsers->item(i)->text().contains(text)) {
            lstUsers->setCurrentRow(i);
            break;
        }
    lstUsers->show();
    lstUsers->raise();
    lstUsers->setFocus();
}

// Relies on ShowUserList having checked the row: the list opens only there, and a change of the
// focused row hides it. The user is looked up by login name, so two people with the same display
// name stay distinct.
void TCoopSetUserPowerDlg::ChooseEditor() {
    lstUsers->hide();
    QTreeWidgetItem* item = lst1->currentItem();
    const int row = FocusedRow();
    if (!item || row < 0)
        return;
    QListWidgetItem* chosen = lstUsers->currentItem();
    if (!chosen) {
        item->setText(colEditor, Model.Rows[row].Node->GetJointClass()->Editor.UserName);
        return;
    }
    const TJointUser* user = Model.FindUser(chosen->data(Qt::UserRole).toString());
    if (!user)
        return;
    item->setText(colEditor, user->UserName);
    if (Model.ChooseEditor(row, *user, loginName()))
        Modified = true;
}

void TCoopSetUserPowerDlg::btn2Click() {
    QStringList members;
    for (int i = 0; i < chklst1->count(); ++i)
        if (chklst1->item(i)->checkState() == Qt::Checked)
            members << chklst1->item(i)->data(Qt::UserRole).toString();
    Model.ViewMembers = members;
    const QString text = Model.ViewMembersText();
    // The label still holds the previous text here, so the comparison must come before setText. A
    // flag that is already up stays up, because an unchanged member list does not undo other
    // edits.
    if (!Modified)
        Modified = text.compare(lblLookUser->text(), Qt::CaseInsensitive) != 0;
    lblLookUser->setText(text);
    pnl1->hide();
}

void TCoopSetUserPowerDlg::act_CopyToSameProExecute() {
    const int row = FocusedRow();
    if (row < 0) {
        app::ShowWarning(QStringLiteral("请选择专业节点！"));
        return;
    }
    if (row == 0 || !editableRow(row))
        return;
    TCheckSameProRightDlg pick(Model, row, this);
    if (app::ExecDialog(&pick) != QDialog::Accepted)
        return;
    const model::TJointClass& source = *Model.Rows[row].Work;
    // Collects the items of all levels once. The stored row index then ties a target to its item,
    // whose cell has to be refreshed by hand.
    const QList<QTreeWidgetItem*> items = lst1->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (int target : pick.Chosen()) {
        TUserPowerModel::CopyRecordRights(source, *Model.Rows[target].Work);
        for (QTreeWidgetItem* item : items)
            if (item->data(colNo, Qt::UserRole).toInt() == target)
                item->setText(colEditor, source.Editor.UserName);
    }
    Modified = true;
}

void TCoopSetUserPowerDlg::btnOkClick() {
    if (Model.CanEdit()) {
        const int range = CheckedRange();
        if (Config)
            Config->SetPowerRange(range);
        // SaveRights sends what the model holds when it runs, so the range has to be in it by
        // then.
        Model.ApplyRange(range);
        const QStringList refused = Model.SaveRights(
            [](const QString& projectId, const QString& nodeId, const QString& power) {
                return CoopSetProjectPower(projectId, nodeId, power);
            });
        // Refused nodes keep their old rights; the user learns which before the dialog goes.
        if (!refused.isEmpty())
            app::ShowWarning(QStringLiteral("以下节点的权限未能保存：") + refused.join(QStringLiteral("、")));
        fFile.SetModified(true);
        if (app::TMainDlg* main = app::MainDlg())
            messages::SendMessage(main, messages::WM_MODIFIED_CHANGED);
    }
    // accept() ends in done(), which would ask about discarding changes while Modified is up.
    Modified = false;
    accept();
}

// Lowers the flag first, so this button discards the edits without the question.
void TCoopSetUserPowerDlg::btnCancelClick() {
    Modified = false;
    reject();
}

// accept() and reject() both pass through here. Returning before the base call keeps the dialog
// open, as QDialog hides itself in its own done().
void TCoopSetUserPowerDlg::done(int r) {
    if (Modified && !app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"),
                                      QStringLiteral("用户权限已经修改确实要忽略修改，退出吗？")))
        return;
    app::TBaseDlg::done(r);
}

void TCoopSetUserPowerDlg::closeEvent(QCloseEvent* e) {
    if (Modified && !app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"),
                                      QStringLiteral("用户权限已经修改确实要忽略修改，退出吗？"))) {
        e->ignore();
        return;
    }
    // The user has agreed by now. QDialog answers a close by calling reject(), so done() would ask
    // a second time if the flag stayed up.
    Modified = false;
    app::TBaseDlg::closeEvent(e);
}

TCheckSameProRightDlg::TCheckSameProRightDlg(const TUserPowerModel& model, int row, QWidget* parent)
    : app::TBaseDlg(parent), fRow(row) {
    setWindowTitle(QStringLiteral("权限应用"));
    lstPro = new QTreeWidget(this);
    lstPro->setRootIsDecorated(false);
    lstPro->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("名称"), QStringLiteral("专业")});
    const QList<int> same = model.SameSpecialtyRows(row);
    for (int i = 0; i < int(model.Rows.size()); ++i) {
        const TPowerRow& r = model.Rows[i];
        auto* item = new QTreeWidgetItem(lstPro);
        item->setText(1, QString(r.Depth * 3, QLatin1Char(' ')) + r.Node->View->GetName());
        item->setText(2, i == 0 ? QStringLiteral("整体项目") : r.Node->TradeType);
        // The source row shows as checked but cannot be unticked, and rows that are not saPro are
        // locked too. Clearing the flag stops clicks on the box, while the state set in code stays
        // visible.
        const bool checkable = r.Node->Attrib == model::saPro && i != row;
        item->setCheckState(0, i == row || same.contains(i) ? Qt::Checked : Qt::Unchecked);
        if (!checkable)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        fRowOfItem << i;
    }
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstPro);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    fAttrib = model.Rows[row].Node->Attrib;
    // Kept as a pointer for Chosen, so the model must outlive this dialog.
    fModel = &model;
}

// The source row is checked in the list and dropped here: with source 2 and rows 2, 4 and 5
// checked, the result is 4 and 5 if their Attrib equals the source's.
QList<int> TCheckSameProRightDlg::Chosen() const {
    QList<int> out;
    for (int i = 0; i < lstPro->topLevelItemCount(); ++i) {
        const int r = fRowOfItem[i];
        if (r != fRow && lstPro->topLevelItem(i)->checkState(0) == Qt::Checked &&
            fModel->Rows[r].Node->Attrib == fAttrib)
            out << r;
    }
    return out;
}

bool ShowCoopSetUserPower(documents::TProjectFile& file) {
    model::TStructNode* root = file.StructRoot();
    model::TJointClass* record = root ? root->GetJointClass() : nullptr;
    // Without a root node or its record there is no project key to ask about; the caller gets
    // false and the user sees no message.
    if (!record)
        return false;
    bool manager = false;
    switch (CoopCheckProjectManager(record->ProjectKey, loginName(), manager)) {
    case TPowerReply::prNoConnection:
        app::ShowWarning(kNoServer);
        return false;
    case TPowerReply::prTimedOut:
        app::ShowWarning(kTimedOut);
        return false;
    default:
        break;
    }
    if (!manager) {
        app::ShowWarning(QStringLiteral("当前登录用户没有此项目管理权限！"));
        return false;
    }
    TCoopSetUserPowerDlg dlg(file);
    dlg.ApplyFontSize(true);
    const app::TClientSystem* system = CoopSystem();
    TEditorPowerConfig config(system ? system->GetTempDir() : QDir::tempPath(), loginName());
    // Borrowed, not owned: config is a local that lives until the modal dialog has returned. It
    // has to be set before LoadPowerRange.
    dlg.Config = &config;
    dlg.LoadPowerRange();
    QList<TJointUser> users;
    // Unlike in the manager check, a failure here is only reported. The dialog still opens, with
    // the users received, possibly none.
    switch (CoopFetchProjectUsers(record->ProjectKey, *record, users)) {
    case TPowerReply::prNoConnection:
        app::ShowWarning(kNoServer);
        break;
    case TPowerReply::prTimedOut:
        app::ShowWarning(kTimedOut);
        break;
    default:
        break;
    }
    dlg.Fill(users);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
