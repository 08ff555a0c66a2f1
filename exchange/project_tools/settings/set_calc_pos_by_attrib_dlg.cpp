/*
 * Shows the precision table, the amount option and the carry mode of a file rule for editing. The
 * constructor builds one edit for each table row and then calls LoadSettings to fill them. OK runs
 * StoreSettings before it accepts, while Cancel closes without storing. Loading and storing walk
 * the same table and find each edit by its object name in FEdits.
 */
#include "exchange/project_tools/settings/set_calc_pos_by_attrib_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/settings/project_settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace qv::exchange {

TSetCalcPosByAttribDlg::TSetCalcPosByAttribDlg(documents::TFileRule& ARule, QWidget* parent)
    : app::TBaseDlg(parent), FRule(ARule) {
    setObjectName(QStringLiteral("SetCalcPosByAttribDlg"));
    setWindowTitle(QStringLiteral("计算精度设置"));
    auto* total = new QGroupBox(QStringLiteral("合价=市场价*含量"), this);
    auto* price = new QGroupBox(QStringLiteral("单价=人工费+材料费+机械费"), this);
    auto* amount = new QGroupBox(QStringLiteral("工程量计算式"), this);
    // The third slot waits for a form nested in a vertical layout, which leaves room for the check
    // box below the amount edits.
    std::array<QFormLayout*, 3> forms{new QFormLayout(total), new QFormLayout(price), nullptr};
    auto* amountLayout = new QVBoxLayout(amount);
    forms[2] = new QFormLayout;
    amountLayout->addLayout(forms[2]);
    int count = 0;
    const TPrecisionEdit* edits = PrecisionEdits(&count);
    for (int i = 0; i < count; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(edits[i].Name));
        e->setMaximumWidth(80);
        // The enum value is the index: Total 0, Price 1, Amount 2. The order of forms must follow
        // TPosKind, and a new kind needs its own form.
        forms[int(edits[i].Kind)]->addRow(QString::fromUtf8(edits[i].Label), e);
        FEdits.insert(e->objectName(), e);
    }
    chkUseAmountPOs = new QCheckBox(QStringLiteral("小数位处理，清单的量小数选项优先处理。"), amount);
    amountLayout->addWidget(chkUseAmountPOs);
    auto* carry = new QGroupBox(QStringLiteral("进位方式"), this);
    // The shared parent makes the three buttons exclude one another, so checking one clears the
    // others.
    rb1 = new QRadioButton(QStringLiteral("不处理"), carry);
    rb2 = new QRadioButton(QStringLiteral("先取位再相加"), carry);
    rb3 = new QRadioButton(QStringLiteral("先相加后取位"), carry);
    auto* carryLayout = new QHBoxLayout(carry);
    carryLayout->addWidget(rb1);
    carryLayout->addWidget(rb2);
    carryLayout->addWidget(rb3);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* top = new QHBoxLayout;
    top->addWidget(total);
    top->addWidget(price);
    top->addWidget(amount);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(carry);
    layout->addLayout(buttons);
    // Stored before accept, so the rule is already up to date when the dialog call returns.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        StoreSettings();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFontSize(true);
    // Needs every edit, box and button to exist, so it comes after they are built.
    LoadSettings();
}

// CarryMode 1 checks rb2, 2 checks rb3 and any other value rb1. A stored 7 would thus show as rb1
// and be written back as 0 on OK.
void TSetCalcPosByAttribDlg::LoadSettings() {
    int count = 0;
    const TPrecisionEdit* edits = PrecisionEdits(&count);
    // The looked-up edit is used without a null check, so each table row must have been put in
    // FEdits by the constructor.
    for (int i = 0; i < count; ++i)
        FEdits.value(QString::fromLatin1(edits[i].Name))->setText(QString::number(PrecisionOf(FRule, edits[i])));
    chkUseAmountPOs->setChecked(FRule.UseAmountPos);
    (FRule.CarryMode == 1 ? rb2 : FRule.CarryMode == 2 ? rb3 : rb1)->setChecked(true);
}

void TSetCalcPosByAttribDlg::StoreSettings() {
    FRule.CarryMode = rb1->isChecked() ? 0 : rb2->isChecked() ? 1 : 2;
    FRule.UseAmountPos = chkUseAmountPOs->isChecked();
    int count = 0;
    const TPrecisionEdit* edits = PrecisionEdits(&count);
    // Each edit is taken separately: "20" in one keeps that field's old value without a message,
    // while the other edits are still stored.
    for (int i = 0; i < count; ++i)
        StorePrecision(FRule, edits[i], FEdits.value(QString::fromLatin1(edits[i].Name))->text());
}

// True means OK was pressed, not that a value changed.
bool EditCalcPrecision(documents::TFileRule& ARule) {
    TSetCalcPosByAttribDlg dlg(ARule);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::exchange
