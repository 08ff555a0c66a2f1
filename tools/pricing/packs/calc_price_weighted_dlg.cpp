/*
 * Turns what the user sets in this form into a TWeightChoice and has it applied to price nodes.
 * The constructor builds two mode groups and a row scope, and Choice() reads the widgets afresh at
 * each call. OK closes the window only when CheckWeightChoice has no warning for the current
 * choice. RunCalcPriceWeightedDlg then reads the choice once more and passes it to ApplyWeighting
 * with the list of rows the scope asks for.
 */
#include "tools/pricing/packs/calc_price_weighted_dlg.h"

#include "app/windows/message_boxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// The list index is the value Choice() hands on: 0 is blank, 1 is 供应价, 2 is 信息价 and month m sits
// at m + 2, so 3月份价 is 5. Adding or reordering entries would shift the numbers that
// CheckWeightChoice and ApplyWeighting receive.
QComboBox* priceChoice(QWidget* AParent, const QString& AName) {
    auto* c = new QComboBox(AParent);
    c->setObjectName(AName);
    c->addItem(QString());
    c->addItem(QStringLiteral("供应价"));
    c->addItem(QStringLiteral("信息价"));
    for (int m = 1; m <= 12; ++m)
        c->addItem(QStringLiteral("%1月份价").arg(m));
    // The first addItem makes its entry current; -1 takes the box back to no choice at all.
    c->setCurrentIndex(-1);
    return c;
}

}  // namespace

TCalcPriceWeightedDlg::TCalcPriceWeightedDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("CalcPriceWeightedDlg"));
    setWindowTitle(QStringLiteral("加权计算"));
    auto* layout = new QVBoxLayout(this);
    auto* copy = new QGroupBox(this);
    auto* copyRow = new QHBoxLayout(copy);
    rbCopyPrice = new QRadioButton(QStringLiteral("价格拷贝"), copy);
    rbCopyPrice->setObjectName(QStringLiteral("rbCopyPrice"));
    cbbfromPrice = priceChoice(copy, QStringLiteral("cbbfromPrice"));
    cbbtoPrice = priceChoice(copy, QStringLiteral("cbbtoPrice"));
    copyRow->addWidget(rbCopyPrice);
    copyRow->addWidget(cbbfromPrice);
    copyRow->addWidget(new QLabel(QStringLiteral("拷贝到"), copy));
    copyRow->addWidget(cbbtoPrice);
    layout->addWidget(copy);

    auto* calc = new QGroupBox(this);
    auto* grid = new QGridLayout(calc);
    rbCalc = new QRadioButton(QStringLiteral("加权计算"), calc);
    rbCalc->setObjectName(QStringLiteral("rbCalc"));
    grid->addWidget(rbCalc, 0, 0, 1, 4);
    for (int i = 0; i < 6; ++i) {
        cbbfromPrices[size_t(i)] = priceChoice(calc, QStringLiteral("cbbfromPrice%1").arg(i + 1));
        edtRates[size_t(i)] = new QLineEdit(QStringLiteral("1"), calc);
        edtRates[size_t(i)]->setObjectName(QStringLiteral("edtRate%1").arg(i + 1));
        // Two sources share a grid row with three columns each, so i = 3 lands in row 2, column 3.
        // The six fill rows 1 to 3, which leaves row 4 for the result box.
        const int r = 1 + i / 2, c = (i % 2) * 3;
        grid->addWidget(cbbfromPrices[size_t(i)], r, c);
        grid->addWidget(new QLabel(QStringLiteral("加权系数"), calc), r, c + 1);
        grid->addWidget(edtRates[size_t(i)], r, c + 2);
    }
    cbbValueTo = priceChoice(calc, QStringLiteral("cbbValueTo"));
    grid->addWidget(new QLabel(QStringLiteral("结果值赋于："), calc), 4, 0);
    grid->addWidget(cbbValueTo, 4, 1, 1, 2);
    layout->addWidget(calc);

    auto* scope = new QHBoxLayout;
    rbSelected = new QRadioButton(QStringLiteral("选中行"), this);
    rbSelected->setObjectName(QStringLiteral("rbSelected"));
    rbAll = new QRadioButton(QStringLiteral("全部行"), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    scope->addWidget(rbSelected);
    scope->addWidget(rbAll);
    scope->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    scope->addWidget(BtnOK);
    scope->addWidget(BtnCancel);
    layout->addLayout(scope);
    // The two modes are one choice although they sit in two groups.
    connect(rbCopyPrice, &QRadioButton::toggled, this, [this](bool on) {
        // Only switching on clears the other button. The toggled(false) this causes stops at the
        // same test in the other handler.
        if (on)
            rbCalc->setChecked(false);
    });
    connect(rbCalc, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbCopyPrice->setChecked(false);
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TWeightChoice TCalcPriceWeightedDlg::Choice() const {
    TWeightChoice c;
    // Neither button is checked at first, so OK without a picked mode yields None.
    c.Mode = rbCopyPrice->isChecked() ? TWeightMode::Copy : rbCalc->isChecked() ? TWeightMode::Calc : TWeightMode::None;
    c.From = cbbfromPrice->currentIndex();
    c.To = cbbtoPrice->currentIndex();
    for (size_t i = 0; i < 6; ++i) {
        // An untouched source box reports -1 and becomes 0, the blank entry. From, To and ValueTo
        // keep their -1.
        c.Sources[i] = std::max(0, cbbfromPrices[i]->currentIndex());
        c.Weights[i] = edtRates[i]->text();
    }
    c.ValueTo = cbbValueTo->currentIndex();
    return c;
}

bool TCalcPriceWeightedDlg::SelectedOnly() const { return rbSelected->isChecked(); }

void TCalcPriceWeightedDlg::BtnOKClick() {
    const QString warning = CheckWeightChoice(Choice());
    if (!warning.isEmpty()) {
        app::ShowWarning(warning);
        return;
    }
    accept();
}

bool RunCalcPriceWeightedDlg(QWidget* AParent, const std::vector<model::TPriceNode*>& ASelected,
                             const std::vector<model::TPriceNode*>& AAll) {
    TCalcPriceWeightedDlg dlg(AParent);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The dialog object is still alive here, so its widgets can be read after the window has
    // closed.
    return ApplyWeighting(dlg.SelectedOnly() ? ASelected : AAll, dlg.Choice());
}

}  // namespace qv::tools::pricing
