/*
 * Builds the dialog that collects a mark text and a way to apply it, and leaves the rows
 * themselves to its caller. A double-clicked list line goes through PickLine into the edit, while
 * Mode() and Marks() read the widgets at the moment they are called. The list widget is the one
 * store of the mark lines, so both the edit button and the caller get them from there.
 */
#include "tools/editing/bills/batch_ind_str_dlg.h"

#include "app/windows/select_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TSetBatchIndStrDlg::TSetBatchIndStrDlg(const QStringList& AMarks, QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("批量设置特符"));
    setObjectName(QStringLiteral("TSetBatchIndStrDlg"));
    resize(380, 400);
    auto* layout = new QVBoxLayout(this);
    auto* ways = new QHBoxLayout;
    rbAppend = new QRadioButton(QStringLiteral("添加"), this);
    rbOver = new QRadioButton(QStringLiteral("覆盖"), this);
    rbRemove = new QRadioButton(QStringLiteral("去掉"), this);
    chkClear = new QCheckBox(QStringLiteral("清空"), this);
    // The three radio buttons share this dialog as parent, so Qt keeps them mutually exclusive.
    // The check box is outside that exclusion and can be ticked beside any of them.
    rbAppend->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{rbAppend, rbOver, rbRemove, chkClear})
        ways->addWidget(w);
    ways->addStretch(1);
    layout->addLayout(ways);
    edtIndStr = new QLineEdit(this);
    edtIndStr->setObjectName(QStringLiteral("edtIndStr"));
    layout->addWidget(edtIndStr);
    auto* lbl1 = new QLabel(QStringLiteral("格式:值|说明"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    layout->addWidget(lbl1);
    lstIndStr = new QListWidget(this);
    lstIndStr->setObjectName(QStringLiteral("lstIndStr"));
    lstIndStr->addItems(AMarks);
    layout->addWidget(lstIndStr, 1);
    auto* buttons = new QHBoxLayout;
    BtnEdit = new QPushButton(QStringLiteral("编辑"), this);
    buttons->addWidget(BtnEdit);
    buttons->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnOk->setDefault(true);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstIndStr, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* AItem) { PickLine(lstIndStr->row(AItem)); });
    // The lines are edited as a copy. The list is refilled when ShowEditDlg returns true;
    // otherwise it keeps its old lines.
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        QStringList lines = Marks();
        if (app::ShowEditDlg(lines)) {
            lstIndStr->clear();
            lstIndStr->addItems(lines);
        }
    });
    ApplyFontSize(true);
}

// The check box is asked first and so outranks the radio buttons: with both chkClear and rbOver
// ticked the result is Clear. Append is what remains when no other choice is ticked.
TIndStrMode TSetBatchIndStrDlg::Mode() const {
    if (chkClear->isChecked())
        return TIndStrMode::Clear;
    if (rbOver->isChecked())
        return TIndStrMode::Over;
    if (rbRemove->isChecked())
        return TIndStrMode::Remove;
    return TIndStrMode::Append;
}

QStringList TSetBatchIndStrDlg::Marks() const {
    QStringList out;
    for (int i = 0; i < lstIndStr->count(); ++i)
        out << lstIndStr->item(i)->text();
    return out;
}

// QListWidget::item gives null for a row outside the list, so a bad ARow leaves the edit as it
// was.
void TSetBatchIndStrDlg::PickLine(int ARow) {
    if (QListWidgetItem* item = lstIndStr->item(ARow))
        edtIndStr->setText(PickIndStr(edtIndStr->text(), item->text()));
}

}  // namespace qv::tools::editing
