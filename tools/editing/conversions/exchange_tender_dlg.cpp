#include "tools/editing/conversions/exchange_tender_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/summary/basic_item.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/conversions/exchange_tender.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TExchangeTenderDlg::TExchangeTenderDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("请输入换算系数"));
    setObjectName(QStringLiteral("TExchangeTenderDlg"));
    auto* layout = new QVBoxLayout(this);
    txt1 = new QLabel(QStringLiteral("在此输入工料机换算系数  "), this);
    layout->addWidget(txt1);
    auto* grp1 = new QGroupBox(QStringLiteral("工料机系数调整"), this);
    auto* g = new QGridLayout(grp1);
    auto ro = [grp1] {
        auto* e = new QLineEdit(grp1);
        e->setReadOnly(true);
        return e;
    };
    edtOldName = ro();
    edtOldUnit = ro();
    edtNewName = ro();
    edtNewUnit = ro();
    g->addWidget(new QLabel(QStringLiteral("从：   "), grp1), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("名称： "), grp1), 0, 1);
    g->addWidget(edtOldName, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("单位：  "), grp1), 0, 3);
    g->addWidget(edtOldUnit, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("到：   "), grp1), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("名称： "), grp1), 1, 1);
    g->addWidget(edtNewName, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("单位：  "), grp1), 1, 3);
    g->addWidget(edtNewUnit, 1, 4);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("即： "), grp1));
    txtOldUnit = new QLabel(QStringLiteral("1台班 = "), grp1);
    edtExchangeAmount = new QLineEdit(QStringLiteral("1"), grp1);
    AcceptOnlyNumberKeys(edtExchangeAmount);
    txtNewUnit = new QLabel(QStringLiteral("kg   "), grp1);
    btnExchangeAmount = new QPushButton(QStringLiteral("倒数"), grp1);
    line->addWidget(txtOldUnit);
    line->addWidget(edtExchangeAmount);
    line->addWidget(txtNewUnit);
    line->addWidget(btnExchangeAmount);
    line->addStretch(1);
    g->addLayout(line, 2, 0, 1, 5);
    layout->addWidget(grp1);
    chkCancel = new QCheckBox(QStringLiteral("此次载价不再弹出"), this);
    chkCancel->hide();
    layout->addWidget(chkCancel);
    auto* buttons = OkCancelRow(this, button2, button3);
    layout->addLayout(buttons);
    connect(btnExchangeAmount, &QPushButton::clicked, this, &TExchangeTenderDlg::btnExchangeAmountClick);
    connect(button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(button3, &QPushButton::clicked, this, &QDialog::reject);
    // Enter anywhere closes with OK.
    connect(edtExchangeAmount, &QLineEdit::returnPressed, this, &QDialog::accept);
}

void TExchangeTenderDlg::SetItems(const QString& oldName, const QString& oldUnits, const QString& newName,
                                  const QString& newUnits) {
    edtOldName->setText(oldName);
    edtOldUnit->setText(oldUnits);
    edtNewName->setText(newName);
    edtNewUnit->setText(newUnits);
    txtOldUnit->setText(QStringLiteral("1") + oldUnits + QStringLiteral(" = "));
    txtNewUnit->setText(newUnits);
}

void TExchangeTenderDlg::btnExchangeAmountClick() {
    QString text = edtExchangeAmount->text();
    if (ReciprocalText(text))
        edtExchangeAmount->setText(text);
}

namespace {

bool run(TExchangeTenderDlg& dlg) {
    dlg.ApplyFontSize(true);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

QString nameOf(model::TObjectNode* n) { return n && n->View ? n->View->GetName() : QString(); }
QString unitsOf(model::TObjectNode* n) { return n && n->View ? n->View->GetUnits() : QString(); }

}  // namespace

bool ShowExchangeTenderDlgForReplace(const QString& oldName, const QString& oldUnits, const QString& newName,
                                     const QString& newUnits, double& ARate) {
    TExchangeTenderDlg dlg(app::MainWindow());
    dlg.SetItems(oldName, oldUnits, newName, newUnits);
    if (!run(dlg))
        return false;
    // An amount of 0 has no rate: as cancelled.
    return ReplacementRate(dlg.edtExchangeAmount->text(), ARate);
}

bool ShowExchangeTenderDlgForReplace(model::TObjectNode* AOld, model::TObjectNode* ANew, double& ARate) {
    return ShowExchangeTenderDlgForReplace(nameOf(AOld), unitsOf(AOld), nameOf(ANew), unitsOf(ANew), ARate);
}

bool ShowExchangeTenderDlgForTender(model::TObjectNode* ANode, model::TBasicItem* AItem, double& AAmount) {
    if (!AItem)
        return false;
    TExchangeTenderDlg dlg(app::MainWindow());
    dlg.SetItems(nameOf(ANode), unitsOf(ANode), AItem->Name, AItem->Units);
    if (const app::TClientSystem* system = app::ClientSystem()) {
        const double suggested = SuggestedUnitAmount(system->FUnitExchangeRates, unitsOf(ANode), AItem->Units);
        if (suggested != 0)
            dlg.edtExchangeAmount->setText(rtl::FormatFloat(QStringLiteral("#.###"), suggested));
    }
    if (!run(dlg))
        return false;
    AAmount = ExchangeAmountOf(dlg.edtExchangeAmount->text());
    return true;
}

bool ShowExchangeTenderDlgForPrice(model::TBasicItem* AItem, model::TObjectNode* APriceNode, double APrice) {
    if (!AItem)
        return false;
    TExchangeTenderDlg dlg(app::MainWindow());
    dlg.SetItems(AItem->Name, AItem->Units, nameOf(APriceNode), unitsOf(APriceNode));
    if (!run(dlg))
        return false;
    AItem->SetNewPrice(ExchangeAmountOf(dlg.edtExchangeAmount->text()) * APrice);
    return true;
}

bool ShowExchangeTenderDlgForLoad(model::TBasicItem* AItem, const QString& AName, const QString& AUnits,
                                  bool* ASuppress, double APrice) {
    if (!AItem)
        return false;
    TExchangeTenderDlg dlg(app::MainWindow());
    dlg.SetItems(AItem->Name, AItem->Units, AName, AUnits);
    dlg.chkCancel->setVisible(ASuppress != nullptr);
    const bool ok = run(dlg);
    if (ASuppress && dlg.chkCancel->isChecked())
        *ASuppress = true;
    // Cancel still loads the price, unconverted.
    AItem->SetNewPrice(ok ? APrice * ExchangeAmountOf(dlg.edtExchangeAmount->text()) : APrice);
    return ok;
}

}  // namespace qv::tools::editing
