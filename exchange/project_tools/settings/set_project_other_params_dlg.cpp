/*
 * Edits two flags of a file rule and, when a calculation option object is given, five more flags
 * held there. The constructor copies the flags into check boxes, and nothing is written back until
 * OK calls StoreSettings, so Cancel leaves both objects as they were. EditOtherProjectParams runs
 * the dialog modally and tells its caller whether the decimals flag for norm quantities really
 * changed. The dialog keeps a reference and a pointer to these objects, so they must outlive it.
 */
#include "exchange/project_tools/settings/set_project_other_params_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::exchange {

TSetProjectOtherParamsDlg::TSetProjectOtherParamsDlg(documents::TFileRule& ARule, documents::TFileCalcOption* AOptions,
                                                     QWidget* parent)
    : app::TBaseDlg(parent), FRule(ARule), FOptions(AOptions) {
    setObjectName(QStringLiteral("SetProjectOtherParamsDlg"));
    setWindowTitle(QStringLiteral("设置工程其他参数"));
    auto* layout = new QVBoxLayout(this);
    auto box = [&](const QString& text, const char* name) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        layout->addWidget(c);
        return c;
    };
    chkNotShowFeeCode = box(QStringLiteral("工程量项目内选择取费号弹出设置费率窗口。"), "chkNotShowFeeCode");
    chkLockRationMainBasicBySelf = box(QStringLiteral("定额自带主材工程量锁定"), "chkLockRationMainBasicBySelf");
    chkExchangeBill = box(QStringLiteral("清单换算 清单单位选择。"), "chkExchangeBill");
    chkRationLocakBill = box(QStringLiteral("在清单行录入定额编号反查清单。"), "chkRationLocakBill");
    chkZcAmount = box(QStringLiteral("显示主材或设置的材料实际工程量。"), "chkZcAmount");
    chkRationAmountPos = box(QStringLiteral("定额工程量按国标清单规范保留小数位。"), "chkRationAmountPos");
    chkBasicNameSplit = box(QStringLiteral("主材名称空格后为规格型号"), "chkBasicNameSplit");
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // The box shows ShowFeeCodeDlg as it is, not negated, whatever the box's name suggests;
    // StoreSettings writes it back the same way round.
    chkNotShowFeeCode->setChecked(FRule.ShowFeeCodeDlg);
    chkLockRationMainBasicBySelf->setChecked(FRule.LockRationMainBasic);
    // Without options the five boxes are hidden but still created, so their pointers are valid in
    // both modes.
    for (QCheckBox* c : {chkExchangeBill, chkRationLocakBill, chkZcAmount, chkRationAmountPos, chkBasicNameSplit})
        c->setVisible(FOptions != nullptr);
    if (FOptions) {
        chkExchangeBill->setChecked(FOptions->ExchangeBill);
        chkRationLocakBill->setChecked(FOptions->RationLockBill);
        chkZcAmount->setChecked(FOptions->ZcAmount);
        chkRationAmountPos->setChecked(FOptions->RationAmountPos);
        chkBasicNameSplit->setChecked(FOptions->BasicNameSplit);
    }
    // The result is kept in the dialog because it is read only after the modal loop has ended.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        RationAmountPosChanged = StoreSettings();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFontSize(true);
}

bool TSetProjectOtherParamsDlg::StoreSettings() {
    FRule.ShowFeeCodeDlg = chkNotShowFeeCode->isChecked();
    FRule.LockRationMainBasic = chkLockRationMainBasicBySelf->isChecked();
    if (!FOptions)
        return false;
    // Compared before the assignments below, since afterwards the two values would be equal.
    // Switching the box either way gives true; pressing OK with it untouched gives false.
    const bool changed = FOptions->RationAmountPos != chkRationAmountPos->isChecked();
    FOptions->ExchangeBill = chkExchangeBill->isChecked();
    FOptions->RationLockBill = chkRationLocakBill->isChecked();
    FOptions->ZcAmount = chkZcAmount->isChecked();
    FOptions->RationAmountPos = chkRationAmountPos->isChecked();
    FOptions->BasicNameSplit = chkBasicNameSplit->isChecked();
    return changed;
}

// Clears the flag before the dialog opens, so a cancelled edit never asks for a recalculation.
bool EditOtherProjectParams(documents::TFileRule& ARule, documents::TFileCalcOption* AOptions, bool& ARecalcRations) {
    TSetProjectOtherParamsDlg dlg(ARule, AOptions);
    ARecalcRations = false;
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    ARecalcRations = dlg.RationAmountPosChanged;
    return true;
}

}  // namespace qv::exchange
