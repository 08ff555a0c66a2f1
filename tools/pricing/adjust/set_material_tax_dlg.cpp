/*
 * Lets the user choose which materials and machines get a tax-free price under one of two rule
 * sets, and applies the choice. The selected rule set determines the rows built from the items
 * passed in; FRows holds them, and the table mirrors it row for row. Ticks in the table flow back
 * into FRows, which is what Apply hands to ApplyMaterialTax. The undo function works without the
 * dialog, straight on the items.
 */
#include "tools/pricing/adjust/set_material_tax_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {
// The wait window hides on every way out, an exception included.
struct TWaitShown {
    explicit TWaitShown(const QString& title) { app::ShowWaitForm(title, 0); }
    ~TWaitShown() { app::HideWaitForm(); }
};
QString number(double v) { return rtl::FormatFloat(QStringLiteral("0.####"), v); }
}  // namespace

TSetMaterialTaxDlg::TSetMaterialTaxDlg(std::vector<model::TBasicItem*> items, documents::TProjectFile* file,
                                       model::TStructNode* node, QWidget* parent)
    : app::TBaseDlg(parent), FGridItems(std::move(items)), FFile(file), FNode(node) {
    setObjectName(QStringLiteral("SetMaterialTaxDlg"));
    setWindowTitle(QStringLiteral("辅材除税"));
    auto* layout = new QVBoxLayout(this);
    auto* rules = new QGridLayout;
    rbBefore = new QRadioButton(QStringLiteral("2018.5.1之前规则调整"), this);
    rbAfter = new QRadioButton(QStringLiteral("2018.5.1之后规则调整"), this);
    chkBeforeMaterial = new QCheckBox(QStringLiteral("没有调整过的材料，按定额基价乘以 0.93 系数除税"), this);
    chkBeforeMachine = new QCheckBox(QStringLiteral("没有调整过的无分析机械，按定额基价乘以 0.95 系数除税"), this);
    chkAfterMaterial = new QCheckBox(QStringLiteral("没有调整过的材料，按定额基价乘以 0.94 系数除税"), this);
    chkAfterMachine = new QCheckBox(QStringLiteral("没有调整过的无分析机械，按定额基价乘以 0.96系数除税"), this);
    rules->addWidget(rbBefore, 0, 0);
    rules->addWidget(chkBeforeMaterial, 1, 0);
    rules->addWidget(chkBeforeMachine, 2, 0);
    rules->addWidget(rbAfter, 0, 1);
    rules->addWidget(chkAfterMaterial, 1, 1);
    rules->addWidget(chkAfterMachine, 2, 1);
    layout->addLayout(rules);
    grdItems = new QTableWidget(0, colCount, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("口勾选"), QStringLiteral("序号"), QStringLiteral("名称"),
                                         QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("单价"),
                                         QString(), QStringLiteral("系数"), QStringLiteral("除税后单价"),
                                         QStringLiteral("税率")});
    grdItems->verticalHeader()->hide();
    // The row number and the rate are filled in like the other columns but not shown to the user.
    grdItems->setColumnHidden(colGridRow, true);
    grdItems->setColumnHidden(colRate, true);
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

    rbAfter->setChecked(true);
    // The connection to toggled is made only afterwards, so this explicit call does the first
    // fill, and does it once.
    periodChanged(true);
    // The two radio buttons share a parent and exclude each other, so the toggled signal of this
    // one reports a switch in both directions.
    connect(rbAfter, &QRadioButton::toggled, this, [this](bool on) { periodChanged(on); });
    // The boxes use clicked rather than toggled because setChecked in periodChanged does not emit
    // it; only a click by the user changes the rows' ticks this way.
    connect(chkBeforeMaterial, &QCheckBox::clicked, this, [this](bool on) { boxClicked(false, on); });
    connect(chkAfterMaterial, &QCheckBox::clicked, this, [this](bool on) { boxClicked(false, on); });
    connect(chkBeforeMachine, &QCheckBox::clicked, this, [this](bool on) { boxClicked(true, on); });
    connect(chkAfterMachine, &QCheckBox::clicked, this, [this](bool on) { boxClicked(true, on); });
    // Carries a tick from the table into FRows, whether it was set by hand or by boxClicked.
    // Without it Apply would work with the ticks the rows started with.
    connect(grdItems, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (cell->column() == colCheck && cell->row() < int(FRows.size()))
            FRows[size_t(cell->row())].Checked = cell->checkState() == Qt::Checked;
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Both buttons go off first so that neither can be pressed again while the run is under
        // way. FChanged must be set before accept() closes the dialog, as the caller reads it
        // afterwards.
        btnOK->setEnabled(false);
        btnCancel->setEnabled(false);
        FChanged = Apply();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Ticks and enables the boxes of the chosen rule set, and clears and disables the others. FillRows
// then rebuilds the rows, so ticks changed by hand are lost on a switch.
void TSetMaterialTaxDlg::periodChanged(bool later) {
    for (QCheckBox* b : {chkAfterMaterial, chkAfterMachine}) {
        b->setChecked(later);
        b->setEnabled(later);
    }
    for (QCheckBox* b : {chkBeforeMaterial, chkBeforeMachine}) {
        b->setChecked(!later);
        b->setEnabled(!later);
    }
    FillRows();
}

void TSetMaterialTaxDlg::FillRows() {
    FRows = MaterialTaxRows(FGridItems, rbAfter->isChecked());
    // Keeps the itemChanged handler quiet while cells are put in, so filling the table cannot
    // write back into FRows.
    const QSignalBlocker block(grdItems);
    grdItems->setRowCount(int(FRows.size()));
    for (int r = 0; r < int(FRows.size()); ++r) {
        const TMaterialTaxRow& row = FRows[size_t(r)];
        // The texts stand in column order; moving a column means changing this array and the
        // header labels together.
        const QString texts[colCount] = {QString(), QString::number(r + 1), row.Item->Name, row.Item->SpecName,
                                         row.Item->Units, number(row.Price), QString::number(row.GridRow),
                                         number(row.Coefficient), number(row.NewPrice), number(row.Rate)};
        for (int c = 0; c < colCount; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            cell->setFlags(c == colCheck ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable)
                                         : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            if (c == colCheck)
                cell->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
            grdItems->setItem(r, c, cell);
        }
    }
}

void TSetMaterialTaxDlg::boxClicked(bool machine, bool checked) {
    // Sets the table cells only and relies on itemChanged to update FRows, so signals must not be
    // blocked here. Rows of the other sort keep their ticks.
    for (int r = 0; r < int(FRows.size()); ++r)
        if (FRows[size_t(r)].Machine == machine)
            grdItems->item(r, colCheck)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TSetMaterialTaxDlg::Apply() {
    int changed = 0;
    bool calcAfter = false;
    {
        // The inner block ends the guard and hides the wait window before Calc runs below. WasOn
        // has to be read inside it, while the guard still exists.
        documents::TAutoCalcGuard calc(FFile);
        calcAfter = calc.WasOn();
        const TWaitShown wait(QStringLiteral("设置辅材除税中。。。"));
        changed = ApplyMaterialTax(FRows);
    }
    // Recalculates once, and only if a row changed and automatic calculation had been on. With 3
    // changed rows and it off, nothing is calculated but the result is still true.
    if (changed > 0 && calcAfter && FNode)
        FNode->Calc();
    return changed > 0;
}

bool ShowSetMaterialTaxDlg(const std::vector<model::TBasicItem*>& items, documents::TProjectFile* file,
                           model::TStructNode* node) {
    TSetMaterialTaxDlg dlg(items, file, node, QApplication::activeWindow());
    // Confirming without any changed row gives false, just as cancelling does.
    return app::ExecDialog(&dlg) == QDialog::Accepted && dlg.Changed();
}

int UndoMaterialTax(const std::vector<model::TBasicItem*>& items, documents::TProjectFile* file,
                    model::TStructNode* node) {
    documents::TAutoCalcGuard calc(file);
    const TWaitShown wait(QStringLiteral("撤销辅材除税中。。。"));
    // Calls the overload taking the items and a summary, not itself; without a node the summary is
    // null. The count is worked out before the wait window hides and the guard ends, in that
    // order.
    return UndoMaterialTax(items, node ? model::SummaryOf(node) : nullptr);
}

}  // namespace qv::tools::pricing
