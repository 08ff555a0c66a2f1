/*
 * Lets the user pick a tax rate from a table of given rates or type one into an extra last row.
 * The OK button and a double-click both lead to Confirm, which parses the text of the focused row
 * and closes the dialog only when it is a number. The free function runs the dialog over the
 * active window and hands the rate out after acceptance only.
 */
#include "tools/pricing/adjust/set_tax_rate_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TSetTaxRateDlg::TSetTaxRateDlg(const QList<app::TTaxRate>& rates, QWidget* parent) : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("SetTaxRateDlg"));
    setWindowTitle(QStringLiteral("设置税率"));
    auto* layout = new QVBoxLayout(this);
    grdRates = new QTableWidget(int(rates.size()) + 1, colCount, this);
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setHorizontalHeaderLabels({QStringLiteral("税率"), QStringLiteral("说明")});
    grdRates->verticalHeader()->hide();
    grdRates->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRates->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRates->horizontalHeader()->setSectionResizeMode(colMsg, QHeaderView::Stretch);
    const auto cell = [this](int r, int c, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        // Table items are editable by default, so the flag is removed here; just the rate cell of
        // the last row keeps it.
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grdRates->setItem(r, c, item);
    };
    for (int r = 0; r < rates.size(); ++r) {
        cell(r, colRate, rates.at(r).rate, false);
        cell(r, colMsg, rates.at(r).msg, false);
    }
    cell(int(rates.size()), colRate, QString(), true);
    cell(int(rates.size()), colMsg, QStringLiteral("手工录入修改值"), false);
    layout->addWidget(grdRates, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdRates, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // The manual cell opens for typing; the other rows choose.
        if (!(c == colRate && r == grdRates->rowCount() - 1))
            Confirm();
    });
}

// Works from the cell text and not from the rate list, so listed and typed rates pass the same
// check. A bad entry leaves the dialog open with the text still in place.
void TSetTaxRateDlg::Confirm() {
    const int r = grdRates->currentRow();
    // The current row is -1 while no cell has the focus, as in an empty selection.
    if (r < 0) {
        app::ShowWarning(QStringLiteral("没有选择税率"));
        return;
    }
    const QString text = grdRates->item(r, colRate) ? grdRates->item(r, colRate)->text().trimmed() : QString();
    double value = 0;
    if (!rtl::TryStrToFloat(text, value)) {
        app::ShowError(QStringLiteral("输入的税率值错误【") + text + QStringLiteral("】"));
        return;
    }
    Rate = value;
    accept();
}

bool ShowSetTaxRateDlg(double& rate) {
    const app::TClientSystem* s = app::ClientSystem();
    // Without a client system the list is empty and the table shrinks to the manual row, so a rate
    // can still be typed.
    TSetTaxRateDlg dlg(s ? s->FTaxRates : QList<app::TTaxRate>{}, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    rate = dlg.Rate;
    return true;
}

}  // namespace qv::tools::pricing
