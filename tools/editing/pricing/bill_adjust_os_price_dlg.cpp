/*
 * Collects the new price, the way of adjusting and the categories left out, and hands them to
 * AdjustBillOsPrice. Options turns the widgets into plain values, and Apply runs the adjustment
 * and closes the dialog only when no warning comes back. updateEnabled greys out the choices that
 * the selected way does not use.
 */
#include "tools/editing/pricing/bill_adjust_os_price_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "tools/editing/dialog_helpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::tools::editing {

// ABill is read at once for the title and the old price, so it must not be null. The initial
// checks agree with the defaults of TAdjustOsPriceOptions and leave every control enabled, so
// updateEnabled need not run here.
TBillAdjustOSPriceDlg::TBillAdjustOSPriceDlg(model::TObjectNode* ABill, std::vector<documents::TFeeItem*> AFeeItems,
                                             documents::TProjectFile* AFile, QWidget* AParent)
    : TBaseDlg(AParent), fBill(ABill), fFeeItems(std::move(AFeeItems)), fFile(AFile) {
    setObjectName(QStringLiteral("TBillAdjustOSPriceDlg"));
    setWindowTitle(QStringLiteral("清单强制修改综合单价【") + ABill->View->GetCode() + QStringLiteral("  ") +
                   ABill->View->GetName() + QStringLiteral("】"));
    auto* layout = new QVBoxLayout(this);
    auto* prices = new QGridLayout;
    prices->addWidget(new QLabel(QStringLiteral("调整前综合单价："), this), 0, 0);
    edtBeforeOSPrice = new QLineEdit(ShownOsPrice(ABill), this);
    // Read-only because Options reads this text back as the old price.
    edtBeforeOSPrice->setReadOnly(true);
    prices->addWidget(edtBeforeOSPrice, 0, 1);
    prices->addWidget(new QLabel(QStringLiteral("调整后综合单价："), this), 1, 0);
    edtAfterOSPrice = new QLineEdit(this);
    AcceptOnlyNumberKeys(edtAfterOSPrice);
    prices->addWidget(edtAfterOSPrice, 1, 1);
    layout->addLayout(prices);
    chkKeepCurRationList = new QCheckBox(QStringLiteral("保留组价内容"), this);
    chkKeepCurRationList->setChecked(true);
    layout->addWidget(chkKeepCurRationList);
    rbRationAmount = new QRadioButton(QStringLiteral("调整定额工程量"), this);
    rbBasicAmount = new QRadioButton(QStringLiteral("调整定额工料机消耗量"), this);
    rbBasicAmount->setChecked(true);
    layout->addWidget(rbRationAmount);
    layout->addWidget(rbBasicAmount);
    auto* box = new QGroupBox(QStringLiteral("不参与调整内容"), this);
    auto* bl = new QHBoxLayout(box);
    chkRg = new QCheckBox(QStringLiteral("人工"), box);
    chkCL = new QCheckBox(QStringLiteral("材料"), box);
    chkJx = new QCheckBox(QStringLiteral("机械"), box);
    chkZc = new QCheckBox(QStringLiteral("主材"), box);
    chkSB = new QCheckBox(QStringLiteral("设备"), box);
    chkZc->setChecked(true);
    chkSB->setChecked(true);
    for (QCheckBox* c : {chkRg, chkCL, chkJx, chkZc, chkSB})
        bl->addWidget(c);
    layout->addWidget(box);
    layout->addLayout(OkCancelRow(this, btnOK, btnCancel));
    // OK goes through Apply and not straight to accept, so a refused price keeps the dialog open.
    connect(btnOK, &QPushButton::clicked, this, [this] { Apply(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkKeepCurRationList, &QCheckBox::clicked, this, [this] { updateEnabled(); });
    // The two radio buttons exclude each other, so watching one of them catches a switch in either
    // direction.
    connect(rbRationAmount, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    ApplyFontSize(true);
    // The zero timer fires once the event loop runs, so the focus is set after construction is
    // over.
    QTimer::singleShot(0, edtAfterOSPrice, [e = edtAfterOSPrice] { e->setFocus(); });
}

// The categories count only when the pricing is kept and consumptions are scaled. Disabled boxes
// keep their checks, so switching back restores the earlier selection.
void TBillAdjustOSPriceDlg::updateEnabled() {
    const bool keep = chkKeepCurRationList->isChecked();
    rbRationAmount->setEnabled(keep);
    rbBasicAmount->setEnabled(keep);
    const bool categories = keep && rbBasicAmount->isChecked();
    for (QCheckBox* c : {chkRg, chkCL, chkJx, chkZc, chkSB})
        c->setEnabled(categories);
}

TAdjustOsPriceOptions TBillAdjustOSPriceDlg::Options() const {
    TAdjustOsPriceOptions o;
    // An unchecked keep box wins over both radio buttons, whose state remains set while they are
    // disabled.
    o.Way = !chkKeepCurRationList->isChecked() ? TAdjustWay::Replace
            : rbRationAmount->isChecked()      ? TAdjustWay::RationAmount
                                               : TAdjustWay::BasicAmount;
    o.NewPrice = edtAfterOSPrice->text();
    o.OldPrice = edtBeforeOSPrice->text();
    // The order has to follow TAdjustCategory, since the position becomes the index into LeftOut.
    const QCheckBox* boxes[acCount] = {chkRg, chkCL, chkJx, chkZc, chkSB};
    for (int c = 0; c < acCount; ++c)
        o.LeftOut[c] = boxes[c]->isChecked();
    return o;
}

void TBillAdjustOSPriceDlg::Apply() {
    // fBill is passed by reference: after a replacement it names the copy, and so does Bill().
    const QString warning = AdjustBillOsPrice(fFile, fBill, fFeeItems, Options());
    if (!warning.isEmpty()) {
        app::ShowWarning(warning);
        edtAfterOSPrice->setFocus();
        return;
    }
    accept();
}

bool ShowBillAdjustOSPriceDlg(model::TObjectNode* ABill, const std::vector<documents::TFeeItem*>& AFeeItems,
                              documents::TProjectFile* AFile, QWidget* AParent) {
    // The check has to come before the constructor, which reads the bill.
    if (!ABill)
        return false;
    TBillAdjustOSPriceDlg dlg(ABill, AFeeItems, AFile, AParent);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::editing
