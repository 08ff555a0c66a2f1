/*
 * Builds the float rate dialog in code and translates its four check boxes to and from lock bits.
 * The dialog only carries input: the constructor leaves the rate empty and both range buttons
 * unticked, so the caller sets them before showing it and reads the public widgets and Locks()
 * afterwards. OK and Cancel merely end it with accept or reject; the rate text is not parsed here.
 */
#include "project_window/resources/float_rate_dlg.h"

#include "project_window/resources/float_rate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::project_window {

TSetBasicItemFloatRateDlg::TSetBasicItemFloatRateDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("SetBasicItemFloatRateDlg"));
    setWindowTitle(QStringLiteral("设置浮动率"));
    auto* v = new QVBoxLayout(this);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("浮动率："), this));
    edtFloatRate = new QLineEdit(this);
    edtFloatRate->setObjectName(QStringLiteral("edtFloatRate"));
    rateRow->addWidget(edtFloatRate, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), this));
    v->addLayout(rateRow);
    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    auto* ov = new QVBoxLayout(options);
    chkHand = new QCheckBox(QStringLiteral("手输价不设置"), options);
    chkHand->setObjectName(QStringLiteral("chkHand"));
    chkTender = new QCheckBox(QStringLiteral("招标要求指定单价,暂定单价不设置"), options);
    chkTender->setObjectName(QStringLiteral("chkTender"));
    chkZG = new QCheckBox(QStringLiteral("暂估不设置"), options);
    chkZG->setObjectName(QStringLiteral("chkZG"));
    chkZGBasic = new QCheckBox(QStringLiteral("暂估材料不设置"), options);
    chkZGBasic->setObjectName(QStringLiteral("chkZGBasic"));
    // The layout order is the order of the lock bits 1, 2, 4 and 8. A fifth lock needs its box
    // here and a line in both SetLocks and Locks.
    for (QCheckBox* c : {chkHand, chkTender, chkZG, chkZGBasic})
        ov->addWidget(c);
    v->addWidget(options);
    auto* range = new QGroupBox(QStringLiteral("范围"), this);
    auto* rh = new QHBoxLayout(range);
    // Both buttons share the group box as parent, which makes them exclude each other; with
    // different parents both could be ticked at once.
    rbAll = new QRadioButton(QStringLiteral("全选"), range);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbSelected = new QRadioButton(QStringLiteral("选中行"), range);
    rbSelected->setObjectName(QStringLiteral("rbSelected"));
    rh->addWidget(rbAll);
    rh->addWidget(rbSelected);
    rh->addStretch(1);
    v->addWidget(range);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

// A ticked box means that such lines are left alone. The value 9 ticks chkHand and chkZGBasic and
// clears the other two, so earlier ticks do not linger. Bits above 8 are ignored.
void TSetBasicItemFloatRateDlg::SetLocks(int ALocks) {
    chkHand->setChecked(ALocks & frlHand);
    chkTender->setChecked(ALocks & frlTender);
    chkZG->setChecked(ALocks & frlProvisional);
    chkZGBasic->setChecked(ALocks & frlTemplate);
}

// The reverse of SetLocks, with a result from 0 to 15: chkTender and chkZG ticked give 2 | 4 = 6.
// Higher bits given to SetLocks do not come back.
int TSetBasicItemFloatRateDlg::Locks() const {
    return (chkHand->isChecked() ? frlHand : 0) | (chkTender->isChecked() ? frlTender : 0) |
           (chkZG->isChecked() ? frlProvisional : 0) | (chkZGBasic->isChecked() ? frlTemplate : 0);
}

}  // namespace qv::project_window
