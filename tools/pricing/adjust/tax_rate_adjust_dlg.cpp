/*
 * Shows taxed lines in a table and moves the checked ones to a new rate, either by fixed rules or
 * from a rate typed by the user. Switching the mode refills the table through FillRows, while the
 * boxes and the "from" field only change check marks. On OK, Apply reads the cells back through
 * rowsAsShown, passes them to ApplyTaxAdjust with automatic calculation suspended, and
 * recalculates the node once at the end. Table row r and FRows[r] must stay the same line, since
 * the read-back pairs them by index.
 */
#include "tools/pricing/adjust/tax_rate_adjust_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {
// Ties the wait window to a scope, so it is also hidden when an exception leaves Apply.
struct TWaitShown {
    explicit TWaitShown(const QString& title) { app::ShowWaitForm(title, 0); }
    ~TWaitShown() { app::HideWaitForm(); }
};
// At most four decimals, without trailing zeros: 0.9400 becomes "0.94".
QString number(double v) { return rtl::FormatFloat(QStringLiteral("0.####"), v); }
// A text that is no number counts 0.
double numberOf(const QString& text) {
    double v = 0;
    return rtl::TryStrToFloat(text.trimmed(), v) ? v : 0;
}
}  // namespace

TTaxRateAndCoefficientAdjustmentDlg::TTaxRateAndCoefficientAdjustmentDlg(std::vector<model::TBasicItem*> items,
                                                                         documents::TProjectFile* file,
                                                                         model::TStructNode* node, QWidget* parent)
    : app::TBaseDlg(parent), FGridItems(std::move(items)), FFile(file), FNode(node) {
    setObjectName(QStringLiteral("TaxRateAndCoefficientAdjustmentDlg"));
    setWindowTitle(QStringLiteral("税率及计价系数调整"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QGridLayout;
    rbFile = new QRadioButton(QStringLiteral("按文件内容调整"), this);
    rbManual = new QRadioButton(QStringLiteral("手动调整"), this);
    chk093 = new QCheckBox(QStringLiteral("原系数0.93的调整为0.94"), this);
    chk095 = new QCheckBox(QStringLiteral("原系数0.95的调整为0.96"), this);
    chk17 = new QCheckBox(QStringLiteral("原材料税率17的调整为16"), this);
    edtFrom = new QLineEdit(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new QLineEdit(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    modes->addWidget(rbFile, 0, 0);
    modes->addWidget(chk093, 1, 0);
    modes->addWidget(chk095, 2, 0);
    modes->addWidget(chk17, 3, 0);
    modes->addWidget(rbManual, 0, 1);
    auto* manual = new QFormLayout;
    manual->addRow(QStringLiteral("原税率："), edtFrom);
    manual->addRow(QStringLiteral("调整为："), edtTo);
    modes->addLayout(manual, 1, 1, 3, 1);
    layout->addLayout(modes);
    grdItems = new QTableWidget(0, colCount, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("口勾选"), QStringLiteral("序号"), QStringLiteral("名称"),
                                         QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("单价"),
                                         QString(), QStringLiteral("系数"), QStringLiteral("税率"),
                                         QStringLiteral("除税后单价")});
    grdItems->verticalHeader()->hide();
    grdItems->setColumnHidden(colGridRow, true);
    grdItems->setColumnHidden(colCoefficient, true);
    grdItems->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    layout->addWidget(grdItems, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(860, 520);

    rbFile->setChecked(true);
    // rbManual was off and stays off when rbFile is checked, so no toggled signal comes; this
    // direct call does the first fill.
    modeChanged(false);
    // Both buttons share one parent and exclude each other, so the signal of rbManual alone
    // reports a switch in either direction.
    connect(rbManual, &QRadioButton::toggled, this, [this](bool on) { modeChanged(on); });
    // The captions name coefficients, but rows are found by the rate that belongs to each: 7.53
    // for 0.93 and 5.26 for 0.95. The clicked signal is used because modeChanged also sets the
    // boxes, and that must not reach the rows.
    connect(chk093, &QCheckBox::clicked, this, [this](bool on) { boxClicked(7.53, on); });
    connect(chk095, &QCheckBox::clicked, this, [this](bool on) { boxClicked(5.26, on); });
    connect(chk17, &QCheckBox::clicked, this, [this](bool on) { boxClicked(17, on); });
    connect(edtFrom, &QLineEdit::textChanged, this, [this] { fromEdited(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Apply lets queued events through while it runs, so both buttons are switched off before
        // it starts. FChanged then keeps its outcome, which the dialog result alone would not
        // tell.
        btnOK->setEnabled(false);
        btnCancel->setEnabled(false);
        FChanged = Apply();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The boxes serve the file mode and the two fields the manual mode. The refill throws away check
// marks and cell edits made before the switch.
void TTaxRateAndCoefficientAdjustmentDlg::modeChanged(bool manual) {
    for (QCheckBox* b : {chk093, chk095, chk17}) {
        b->setChecked(!manual);
        b->setEnabled(!manual);
    }
    edtFrom->setEnabled(manual);
    edtTo->setEnabled(manual);
    FillRows();
}

// Rebuilds the table from the lines' present values, with each row checked. Only the number column
// is made read-only; price and rate stay editable because rowsAsShown takes them from the cells.
void TTaxRateAndCoefficientAdjustmentDlg::FillRows() {
    FRows = TaxAdjustRows(FGridItems, rbManual->isChecked());
    grdItems->setRowCount(int(FRows.size()));
    for (int r = 0; r < int(FRows.size()); ++r) {
        const TTaxAdjustRow& row = FRows[size_t(r)];
        const QString texts[colCount] = {QString(), QString::number(r + 1), row.Item->Name, row.Item->SpecName,
                                         row.Item->Units, number(row.Price), QString::number(row.GridRow),
                                         row.Coefficient, TaxRateText(row.Rate), number(row.NewPrice)};
        for (int c = 0; c < colCount; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            if (c == colNo)
                cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            if (c == colCheck) {
                cell->setFlags(cell->flags() | Qt::ItemIsUserCheckable);
                cell->setCheckState(Qt::Checked);
            }
            grdItems->setItem(r, c, cell);
        }
    }
}

// Compares the rate as it stands in the cell, so an edited rate counts: a row retyped from 17 to
// 16 no longer follows the box for 17. Rows at other rates keep their check marks.
void TTaxRateAndCoefficientAdjustmentDlg::boxClicked(double rate, bool checked) {
    for (int r = 0; r < grdItems->rowCount(); ++r)
        if (model::FloatEquals(numberOf(grdItems->item(r, colRate)->text()), rate))
            grdItems->item(r, colCheck)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Runs on each keystroke and sets each row either way. Typing "17" first checks the rows at 1,
// then, with the second digit, unchecks them and checks those at 17. An emptied field leaves the
// marks as they were.
void TTaxRateAndCoefficientAdjustmentDlg::fromEdited() {
    if (!rbManual->isChecked() || edtFrom->text().isEmpty())
        return;
    const double from = numberOf(edtFrom->text());
    for (int r = 0; r < grdItems->rowCount(); ++r) {
        const bool same = model::FloatEquals(numberOf(grdItems->item(r, colRate)->text()), from);
        grdItems->item(r, colCheck)->setCheckState(same ? Qt::Checked : Qt::Unchecked);
    }
}

// "确定" works from the cells "口勾选", "单价" and "税率" as the user left them.
std::vector<TTaxAdjustRow> TTaxRateAndCoefficientAdjustmentDlg::rowsAsShown() const {
    // A copy is changed, so FRows keeps the values of the last fill. The new price and coefficient
    // columns are not read back; ApplyTaxAdjust works the price out again from price and rate.
    std::vector<TTaxAdjustRow> rows = FRows;
    for (int r = 0; r < int(rows.size()) && r < grdItems->rowCount(); ++r) {
        rows[size_t(r)].Checked = grdItems->item(r, colCheck)->checkState() == Qt::Checked;
        rows[size_t(r)].Price = numberOf(grdItems->item(r, colPrice)->text());
        rows[size_t(r)].Rate = numberOf(grdItems->item(r, colRate)->text());
    }
    return rows;
}

bool TTaxRateAndCoefficientAdjustmentDlg::Apply() {
    const bool manual = rbManual->isChecked();
    if (manual && edtTo->text().trimmed().isEmpty()) {
        app::ShowInfo(QStringLiteral("在手动调整中没有设置调整后的税率！"));
        return false;
    }
    const std::vector<TTaxAdjustRow> rows = rowsAsShown();
    int processed = 0;
    bool calcAfter = false;
    {
        // The guard holds automatic calculation off for the whole batch, and its earlier state is
        // kept for the decision after the block. On leaving, the wait window goes first and the
        // guard is released second.
        documents::TAutoCalcGuard calc(FFile);
        calcAfter = calc.WasOn();
        grdItems->setUpdatesEnabled(false);
        const TWaitShown wait(QStringLiteral("税率及系数调整中。。。"));
        try {
            processed = ApplyTaxAdjust(rows, manual, numberOf(edtTo->text()));
        } catch (...) {
            // Without this the table would stay frozen if the exception is caught further up.
            grdItems->setUpdatesEnabled(true);
            throw;
        }
        grdItems->setUpdatesEnabled(true);
    }
    // One recalculation covers all changed lines. It must come after the block, when the guard is
    // gone, and is left out when the user had automatic calculation off.
    if (processed > 0 && calcAfter && FNode)
        FNode->Calc();
    return processed > 0;
}

bool ShowTaxRateAndCoefficientAdjustmentDlg(const std::vector<model::TBasicItem*>& items,
                                            documents::TProjectFile* file, model::TStructNode* node, bool* changed) {
    TTaxRateAndCoefficientAdjustmentDlg dlg(items, file, node, QApplication::activeWindow());
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // Written on cancel as well, as false, so the caller need not preset it.
    if (changed)
        *changed = ok && dlg.Changed();
    return ok;
}

}  // namespace qv::tools::pricing
