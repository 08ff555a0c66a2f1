/*
 * Builds the cost-table property dialog and moves values between its fields and a
 * TCostTableProperties. The two functions at the end drive it: they fill the fields with
 * SetProperties, run the dialog, and on acceptance pass Properties() to WriteCostTableProperties.
 * The table itself is not touched while the dialog is open, so cancelling needs no undo. Both
 * modes use the same widgets, and the constructor flags only decide which groups are visible.
 */
#include "tools/pricing/fees/new_cost_table_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// An empty memo gives an empty list, because split on an empty string would return one empty line.
// Otherwise line ends are kept exactly: "a\n" gives "a" and "", which join in SetProperties turns
// back into the same text.
QStringList linesOf(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

TNewCostTableDlg::TNewCostTableDlg(bool admin, bool editing, QWidget* parent) : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("NewCostTableDlg"));
    setWindowTitle(QStringLiteral("新建计算表"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtTitle = new QLineEdit(this);
    edtCode = new QLineEdit(this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edtCode, 1);
    codeRow->addWidget(new QLabel(QStringLiteral("(代码必须以F开头)"), this));
    edtIndStr = new QLineEdit(this);
    form->addRow(QStringLiteral("名称："), edtTitle);
    form->addRow(QStringLiteral("代码："), codeRow);
    form->addRow(QStringLiteral("特符："), edtIndStr);
    layout->addLayout(form);

    auto* types = new QGroupBox(QStringLiteral("计算表类型"), this);
    auto* typeRow = new QHBoxLayout(types);
    rbCalc = new QRadioButton(QStringLiteral("计算类型"), types);
    rbTotal = new QRadioButton(QStringLiteral("汇总类型"), types);
    rbTitle = new QRadioButton(QStringLiteral("文本类型"), types);
    auto* group = new QButtonGroup(types);
    for (QRadioButton* b : {rbCalc, rbTotal, rbTitle}) {
        typeRow->addWidget(b);
        group->addButton(b);
    }
    // One button is checked from the start, and the exclusive group keeps exactly one checked, so
    // Properties() always finds a type.
    rbCalc->setChecked(true);
    layout->addWidget(types);

    auto* params = new QFormLayout;
    edtXParam = new QLineEdit(this);
    edtYParam = new QLineEdit(this);
    edtZParam = new QLineEdit(this);
    params->addRow(QStringLiteral("X参数："), edtXParam);
    params->addRow(QStringLiteral("Y参数："), edtYParam);
    params->addRow(QStringLiteral("Z参数："), edtZParam);
    layout->addLayout(params);
    mmoRemark = new QPlainTextEdit(QStringLiteral("备注"), this);
    mmoRemark->setObjectName(QStringLiteral("mmoRemark"));
    layout->addWidget(mmoRemark, 1);

    auto* adminBox = new QWidget(this);
    auto* adminForm = new QFormLayout(adminBox);
    adminForm->setContentsMargins(0, 0, 0, 0);
    // This preset lasts only until SetProperties, which replaces it with DepthText; both functions
    // that run the dialog call SetProperties first.
    edtDepth = new QLineEdit(QStringLiteral("4"), adminBox);
    chkTreeView = new QCheckBox(QStringLiteral("树型显示"), adminBox);
    edtNodeKind = new QLineEdit(adminBox);
    edtNodeKind->setToolTip(QStringLiteral("适用于哪个节点类型, 0 为不处理 2=整体 3=单位 4=专业"));
    edtNodeKind->setPlaceholderText(edtNodeKind->toolTip());
    edtGroup = new QLineEdit(adminBox);
    edtGroup->setToolTip(QStringLiteral("分组号,用于页面划分之有。"));
    edtGroup->setPlaceholderText(edtGroup->toolTip());
    adminForm->addRow(QStringLiteral("计算深度:"), edtDepth);
    adminForm->addRow(QString(), chkTreeView);
    adminForm->addRow(QStringLiteral("节点类型:"), edtNodeKind);
    adminForm->addRow(QStringLiteral("分组号:"), edtGroup);
    // Hiding the box leaves its fields alive. SetProperties still fills them and Properties()
    // still reads them, so outside administrator mode their values pass through the dialog
    // unchanged.
    adminBox->setVisible(admin);
    layout->addWidget(adminBox);

    auto* vsBox = new QGroupBox(QStringLiteral("送审定义"), this);
    auto* vsLayout = new QVBoxLayout(vsBox);
    mmoVsExp = new QPlainTextEdit(vsBox);
    mmoVsExp->setObjectName(QStringLiteral("mmoVsExp"));
    mmoVsExp->setToolTip(QStringLiteral("格式: 审定列=送审列 \r\n例如: J=D,其中J是送审费率"));
    vsLayout->addWidget(mmoVsExp);
    // As with the administrator fields, the memo exists and is read back even when its box is
    // hidden for a new table.
    vsBox->setVisible(editing);
    layout->addWidget(vsBox);

    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtGroup, &QLineEdit::returnPressed, this, &QDialog::accept);
    resize(460, 560);
}

void TNewCostTableDlg::showEvent(QShowEvent* e) {
    app::TBaseDlg::showEvent(e);
    // isVisibleTo asks whether the field is hidden inside the dialog, so the answer does not
    // depend on how far showing the window has got. Outside administrator mode adminBox is hidden
    // and the focus stays where Qt puts it. Otherwise typing replaces the selected group at once,
    // and Enter in the field accepts the dialog.
    if (edtGroup->isVisibleTo(this) && edtGroup->isEnabled()) {
        edtGroup->setFocus();
        edtGroup->selectAll();
    }
}

void TNewCostTableDlg::SetProperties(const TCostTableProperties& p) {
    edtTitle->setText(p.Title);
    edtCode->setText(p.Code);
    edtIndStr->setText(p.IndStr);
    (p.TableType == documents::cot_total ? rbTotal : p.TableType == documents::cot_Title ? rbTitle : rbCalc)
        ->setChecked(true);
    edtXParam->setText(p.XParam);
    edtYParam->setText(p.YParam);
    edtZParam->setText(p.ZParam);
    mmoRemark->setPlainText(p.Remark.join(u'\n'));
    edtDepth->setText(p.DepthText);
    chkTreeView->setChecked(p.TreeView);
    mmoVsExp->setPlainText(p.VsExp.join(u'\n'));
    edtNodeKind->setText(p.NodeKindText);
    edtGroup->setText(p.GroupText);
}

// The counterpart of SetProperties: a field added to one must be added to the other, or an edit
// would lose its value. Texts, including depth, node kind and group, are returned as typed,
// without trimming or conversion.
TCostTableProperties TNewCostTableDlg::Properties() const {
    TCostTableProperties p;
    p.Title = edtTitle->text();
    p.Code = edtCode->text();
    p.IndStr = edtIndStr->text();
    // A type other than total or title was shown as rbCalc by SetProperties, so it comes back as
    // cot_calc.
    p.TableType = rbTotal->isChecked() ? documents::cot_total : rbTitle->isChecked() ? documents::cot_Title : documents::cot_calc;
    p.XParam = edtXParam->text();
    p.YParam = edtYParam->text();
    p.ZParam = edtZParam->text();
    p.Remark = linesOf(mmoRemark);
    p.DepthText = edtDepth->text();
    p.TreeView = chkTreeView->isChecked();
    p.VsExp = linesOf(mmoVsExp);
    p.NodeKindText = edtNodeKind->text();
    p.GroupText = edtGroup->text();
    return p;
}

std::unique_ptr<documents::TCostTable> ShowNewCostTableDlg(bool admin) {
    TNewCostTableDlg dlg(admin, false, QApplication::activeWindow());
    TCostTableProperties start;
    // SetProperties overwrites the remark the constructor put in the memo, so the starting text
    // has to be given here as well.
    start.Remark = QStringList{QStringLiteral("备注")};
    dlg.SetProperties(start);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    // The table is created only after acceptance; the caller owns it.
    auto table = std::make_unique<documents::TCostTable>();
    WriteCostTableProperties(dlg.Properties(), *table, true, admin);
    return table;
}

bool EditCostTableProperties(documents::TCostTable& table, bool admin) {
    TNewCostTableDlg dlg(admin, true, QApplication::activeWindow());
    dlg.SetProperties(ReadCostTableProperties(table));
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    WriteCostTableProperties(dlg.Properties(), table, false, admin);
    return true;
}

}  // namespace qv::tools::pricing
