/*
 * Offers the factors, mode and scope of a block adjustment and runs it on OK. One instance, held
 * by instance(), is built on first use and freed at aboutToQuit or through FreeBlockExchangeDlg.
 * Each show resets part of the widgets, runs the dialog, reads them into a TBlockExchangeOptions
 * and passes that to ApplyBlockExchange.
 */
#include "tools/editing/bills/block_exchange_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "tools/editing/dialog_helpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace qv::tools::editing {

TBlockExchangeDlg::TBlockExchangeDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("块系数调整"));
    setObjectName(QStringLiteral("TBlockExchangeDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("调整子目的工程量，人工，材料，机械系数    "), this));
    auto* choice = new QGroupBox(QStringLiteral("调整选择"), this);
    auto* g = new QGridLayout(choice);
    // Makes the factor edits alike. The key filter concerns typing; the text is turned into a
    // number later, where one that is no number counts as 1.
    auto edit = [choice] {
        auto* e = new QLineEdit(QStringLiteral("1"), choice);
        AcceptOnlyNumberKeys(e);
        e->setMaximumWidth(90);
        return e;
    };
    // The three mode buttons share the parent choice and the four scope buttons share scope, so
    // each set is exclusive by itself. None of the mode buttons is ticked here; ResetForShow does
    // that.
    rbAmount = new QRadioButton(QStringLiteral("定额或定额平行的主材工程量系数调整"), choice);
    edtamount = edit();
    g->addWidget(rbAmount, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("工程量 * 系数   "), choice), 1, 0);
    g->addWidget(edtamount, 1, 1);
    rbrcj = new QRadioButton(QStringLiteral("工料机系数调整"), choice);
    g->addWidget(rbrcj, 2, 0, 1, 3);
    chkljc = new QCheckBox(QStringLiteral("累加乘"), choice);
    chkljc->setChecked(true);
    g->addWidget(chkljc, 2, 3);
    edtrg = edit();
    edtcl = edit();
    edtjx = edit();
    g->addWidget(new QLabel(QStringLiteral("人工 * 系数"), choice), 3, 0);
    g->addWidget(edtrg, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("材料 * 系数"), choice), 3, 2);
    g->addWidget(edtcl, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("机械 * 系数"), choice), 4, 0);
    g->addWidget(edtjx, 4, 1);
    billAmount = new QRadioButton(QStringLiteral("清单工程量系数调整"), choice);
    edtbill = edit();
    g->addWidget(billAmount, 5, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("工程量 * 系数   "), choice), 6, 0);
    g->addWidget(edtbill, 6, 1);
    layout->addWidget(choice);

    auto* scope = new QGroupBox(QStringLiteral("调整范围"), this);
    auto* sl = new QGridLayout(scope);
    rbSelectRow = new QRadioButton(QStringLiteral("选中行"), scope);
    rbCurPart = new QRadioButton(QStringLiteral("当前行分部"), scope);
    rbCurStruct = new QRadioButton(QStringLiteral("当前工程"), scope);
    rbProject = new QRadioButton(QStringLiteral("当前预算书（整个工程）"), scope);
    rbSelectRow->setChecked(true);
    sl->addWidget(rbSelectRow, 0, 0);
    sl->addWidget(rbCurPart, 0, 1);
    sl->addWidget(rbCurStruct, 1, 0);
    sl->addWidget(rbProject, 1, 1);
    chk1 = new QCheckBox(QStringLiteral("暂估项目不调整"), scope);
    chk1->setChecked(true);
    sl->addWidget(chk1, 2, 0, 1, 2);
    layout->addWidget(scope);

    // OkCancelRow has to fill Btn1 and Btn2 before the connects below use them.
    auto* buttons = OkCancelRow(this, Btn1, Btn2);
    layout->addLayout(buttons);
    connect(Btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Scope, cumulation and the provisional box are deliberately absent: they keep their last state,
// even one left by a cancelled show. The mode always returns to rbrcj, whatever was used before.
void TBlockExchangeDlg::ResetForShow() {
    for (QLineEdit* e : {edtamount, edtrg, edtcl, edtjx, edtbill})
        e->setText(QStringLiteral("1"));
    rbrcj->setChecked(true);
}

TBlockExchangeOptions TBlockExchangeDlg::Options() const {
    TBlockExchangeOptions o;
    // The last branch is the default, so with no mode button ticked the result is Coefficients,
    // and below, with no scope button ticked, SelectedRows. Both match the defaults of
    // TBlockExchangeOptions.
    o.Mode = rbAmount->isChecked() ? TBlockMode::Amount
             : billAmount->isChecked() ? TBlockMode::BillAmount
                                       : TBlockMode::Coefficients;
    o.Scope = rbCurPart->isChecked()     ? TBlockScope::Division
              : rbCurStruct->isChecked() ? TBlockScope::StructNode
              : rbProject->isChecked()   ? TBlockScope::Project
                                         : TBlockScope::SelectedRows;
    o.Amount = edtamount->text();
    o.Rg = edtrg->text();
    o.Cl = edtcl->text();
    o.Jx = edtjx->text();
    o.Bill = edtbill->text();
    o.Cumulative = chkljc->isChecked();
    o.SkipProvisional = chk1->isChecked();
    return o;
}

namespace {
// The holder is a static inside a function, so it comes into being at the first call, not at
// program start.
std::unique_ptr<TBlockExchangeDlg>& instance() {
    static std::unique_ptr<TBlockExchangeDlg> dlg;
    return dlg;
}
}  // namespace

// The dialog has no parent widget, so no window deletes it and the holder is its sole owner.
// Callers must not delete the pointer or keep it past FreeBlockExchangeDlg; a call after that
// builds a new dialog.
TBlockExchangeDlg* BlockExchangeDlg() {
    if (!instance()) {
        instance() = std::make_unique<TBlockExchangeDlg>();
        // The dialog of the run goes before the application object does.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { FreeBlockExchangeDlg(); });
    }
    return instance().get();
}

void FreeBlockExchangeDlg() { instance().reset(); }

bool ShowBlockExchangeDlg(const std::vector<model::TObjectNode*>& selected, model::TObjectNode* division,
                          model::TStructNode* unit, bool* wholeProject) {
    TBlockExchangeDlg* dlg = BlockExchangeDlg();
    // The reset comes before the dialog runs, so factors from the last use cannot be applied a
    // second time by a quick OK.
    dlg->ResetForShow();
    dlg->ApplyFontSize(false);
    if (app::ExecDialog(dlg) != QDialog::Accepted)
        return false;
    const TBlockExchangeOptions o = dlg->Options();
    // Written on OK alone; after a cancel the caller's variable keeps its value, so it should be
    // initialised. Null is allowed for callers that don't need it.
    if (wholeProject)
        *wholeProject = o.Scope == TBlockScope::Project;
    // The count of adjusted nodes is dropped: true means that OK was pressed, even if no node
    // changed.
    ApplyBlockExchange(selected, division, unit, o);
    return true;
}

}  // namespace qv::tools::editing
