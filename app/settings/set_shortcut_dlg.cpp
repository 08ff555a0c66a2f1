/*
 * Shows the editable actions in a tree and changes the shortcut, hint, caption and visibility of
 * the selected one. buildTree keeps the action pointer in each action node, and tvActionChange
 * loads the fields from the action when the selection moves. The signals of the fields write each
 * change to the action at once, except while FFilling is set. OK and cancel differ in the result
 * that ShowActionShortCutDlg returns.
 */
#include "app/settings/set_shortcut_dlg.h"

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::app {

namespace {
// A role of its own keeps the pointer apart from the text and icon of the node.
constexpr int kActionRole = Qt::UserRole + 1;
}

TSetActionListShortCutDlg::TSetActionListShortCutDlg(TActionList& list, QWidget* parent)
    : TBaseDlg(parent), FList(list) {
    setObjectName(QStringLiteral("SetActionListShortCutDlg"));
    setWindowTitle(QStringLiteral("设置快捷键"));
    auto* root = new QHBoxLayout(this);
    tvAction = new QTreeWidget(this);
    tvAction->setObjectName(QStringLiteral("tvAction"));
    tvAction->setHeaderHidden(true);
    tvAction->setMinimumSize(260, 360);
    root->addWidget(tvAction, 1);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    hk1 = new QKeySequenceEdit(this);
    hk1->setObjectName(QStringLiteral("hk1"));
    mmo1 = new QPlainTextEdit(this);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    edtCapton = new QLineEdit(this);
    edtCapton->setObjectName(QStringLiteral("edtCapton"));
    chkVisible = new QCheckBox(QStringLiteral("显示"), this);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    form->addRow(QStringLiteral("快捷键："), hk1);
    form->addRow(QStringLiteral("功能提示："), mmo1);
    form->addRow(QStringLiteral("名称："), edtCapton);
    form->addRow(chkVisible);
    right->addLayout(form);
    right->addWidget(new QLabel(QStringLiteral("配置文件保存在: 安装目录\\hotkey.xml"), this));
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Connected before buildTree, so the handler must cope with a tree that has no current node.
    connect(tvAction, &QTreeWidget::currentItemChanged, this, [this] { tvActionChange(); });
    // The signal also comes when tvActionChange sets the keys, hence the FFilling test here and in
    // the two text fields below.
    connect(hk1, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        if (QAction* a = FFilling ? nullptr : selectedAction())
            a->setShortcut(keys);
    });
    connect(mmo1, &QPlainTextEdit::textChanged, this, [this] {
        // The hint is stored through the action list, which tvActionChange also asks for it, and
        // not on the action directly.
        if (QAction* a = FFilling ? nullptr : selectedAction())
            FList.SetHint(a, mmo1->toPlainText());
    });
    connect(edtCapton, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The caption box stays enabled without an action; typing then has no effect because
        // selectedAction gives null.
        if (QAction* a = FFilling ? nullptr : selectedAction())
            a->setText(text);
    });
    // clicked comes from the user and not from setChecked, so loading the box does not reach this
    // handler.
    connect(chkVisible, &QCheckBox::clicked, this, [this](bool on) {
        if (QAction* a = FFilling ? nullptr : selectedAction())
            a->setVisible(on);
    });
    ApplyFontSize(true);
    buildTree();
    // Called once by hand so that the fields start in a state that fits the selection, even if
    // building the tree raised no change signal.
    tvActionChange();
}

QAction* TSetActionListShortCutDlg::ActionOf(const QTreeWidgetItem* node) {
    // The nodes for "所有" and the categories carry no pointer; their empty data converts to null,
    // just as a missing node gives null.
    return node ? node->data(0, kActionRole).value<QAction*>() : nullptr;
}

QAction* TSetActionListShortCutDlg::selectedAction() const { return ActionOf(tvAction->currentItem()); }

void TSetActionListShortCutDlg::buildTree() {
    tvAction->clear();
    auto* all = new QTreeWidgetItem(tvAction, {QStringLiteral("所有")});
    // Finds the node of a category by its name while the actions are sorted in.
    QHash<QString, QTreeWidgetItem*> byCategory;
    for (const QString& c : FList.UserCategories())
        byCategory.insert(c, new QTreeWidgetItem(tvAction, {c}));
    auto addNode = [](QTreeWidgetItem* parent, QAction* a) {
        // The parent passed to the constructor owns the node, so nothing has to be deleted here.
        auto* node = new QTreeWidgetItem(parent, {a->text()});
        node->setIcon(0, a->icon());
        node->setData(0, kActionRole, QVariant::fromValue(a));
    };
    for (QAction* a : FList.Actions()) {
        // Separators and actions that the list does not release for editing get no node.
        if (a->isSeparator() || !FList.IsUserEditable(a))
            continue;
        const QString category = FList.Category(a);
        // An action whose category has no node appears under "所有" alone. Otherwise it has two
        // nodes, and both lead to the same action, so an edit through either one changes the same
        // object.
        if (QTreeWidgetItem* group = byCategory.value(category))
            addNode(group, a);
        addNode(all, a);
    }
    tvAction->collapseAll();
}

void TSetActionListShortCutDlg::tvActionChange() {
    // Without the flag, loading the fields would write them straight back to the action just
    // selected.
    FFilling = true;
    QAction* a = selectedAction();
    hk1->setEnabled(a != nullptr);
    mmo1->setEnabled(a != nullptr);
    // A category node takes the else branch, which empties the fields.
    if (a) {
        hk1->setKeySequence(a->shortcut());
        mmo1->setPlainText(FList.Hint(a));
        edtCapton->setText(a->text());
        chkVisible->setChecked(a->isVisible());
    } else {
        hk1->clear();
        mmo1->clear();
        edtCapton->clear();
        chkVisible->setChecked(false);
    }
    // Must be cleared on the way out, or later typing would be ignored.
    FFilling = false;
}

// The list has been changed directly while the dialog was open; the result tells the caller
// whether OK closed it.
bool ShowActionShortCutDlg(TActionList& list) {
    TSetActionListShortCutDlg dlg(list, QApplication::activeWindow());
    return ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::app
