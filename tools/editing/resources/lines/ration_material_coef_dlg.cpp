/*
 * Shows the resource lines of a norm item as a checkable list and hands the ticks, the typed value
 * and the chosen mode to the coefficient functions. Fill builds FRows and one list item per row in
 * the same order; Rows later pairs the two by index to read the ticks, and Apply works on that
 * copy. The free function at the end runs the sequence of filling, modal execution and, after OK,
 * applying. The rows keep raw line pointers, so the lines must stay alive while the dialog is in
 * use.
 */
#include "tools/editing/resources/lines/ration_material_coef_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
// New lines blue, replacing lines green, other converted lines olive.
QColor modeColor(const model::TObjectNode* ALine) {
    // The two modes are tested before GetHasExchange, so a new or replacing line keeps its own
    // colour even if it also counts as converted. An invalid QColor tells Fill to leave the
    // default text colour.
    if (ALine->ExchangeMode == model::emtNew)
        return QColor(0, 0, 0xFF);
    if (ALine->ExchangeMode == model::emtRepalce)
        return QColor(0, 0x80, 0);
    return ALine->GetHasExchange() ? QColor(0x80, 0x80, 0) : QColor();
}
}  // namespace

TBasicRateChangeDlg::TBasicRateChangeDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("定额材料系数批量修改"));
    setObjectName(QStringLiteral("TBasicRateChangeDlg"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    lstR_BasicList = new QTreeWidget(this);
    lstR_BasicList->setObjectName(QStringLiteral("lstR_BasicList"));
    lstR_BasicList->setRootIsDecorated(false);
    lstR_BasicList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstR_BasicList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstR_BasicList->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("名称"),
                                     QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("单价"),
                                     QStringLiteral("数量"), QStringLiteral("系数")});
    // Widths follow the order of TColumn. A column added to the enum needs an entry here and a
    // header label, or its width becomes 0.
    const int widths[tcCount] = {50, 90, 170, 90, 50, 70, 70, 60};
    for (int c = 0; c < tcCount; ++c)
        lstR_BasicList->setColumnWidth(c, widths[c]);
    layout->addWidget(lstR_BasicList, 1);
    auto* value = new QHBoxLayout;
    rb1 = new QRadioButton(QStringLiteral("系       数："), this);
    rb2 = new QRadioButton(QStringLiteral("系数倍数："), this);
    // Multiply mode together with the preset value 1 means that OK without typing leaves ticked
    // coefficients unchanged, for example 1 * 1.5 = 1.5.
    rb2->setChecked(true);
    gci1 = new QLineEdit(QStringLiteral("1"), this);
    gci1->setObjectName(QStringLiteral("gci1"));
    CheckBox1 = new QCheckBox(QStringLiteral("全选"), this);
    value->addWidget(CheckBox1);
    value->addStretch(1);
    value->addWidget(rb1);
    value->addWidget(rb2);
    value->addWidget(gci1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    value->addWidget(btnOK);
    value->addWidget(btnCancel);
    layout->addLayout(value);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < lstR_BasicList->topLevelItemCount(); ++i)
            lstR_BasicList->topLevelItem(i)->setCheckState(tcSelect, on ? Qt::Checked : Qt::Unchecked);
    });
}

void TBasicRateChangeDlg::Fill(const std::vector<model::TObjectNode*>& ALines) {
    FRows = RationMaterialCoefRows(ALines);
    lstR_BasicList->clear();
    for (const TRationMaterialCoefRow& r : FRows) {
        auto* row = new QTreeWidgetItem(lstR_BasicList);
        row->setCheckState(tcSelect, Qt::Unchecked);
        row->setText(tcCode, r.Code);
        row->setText(tcName, r.Name);
        row->setText(tcSpec, r.Spec);
        row->setText(tcUnit, r.Units);
        row->setText(tcPrice, rtl::FormatFloat(QStringLiteral("0.######"), r.Price));
        row->setText(tcAmount, rtl::FormatFloat(QStringLiteral("0.######"), r.Amount));
        // This text is for display; Apply reads the coefficient from the line itself, so digits
        // dropped here still count in a multiplication.
        row->setText(tcRate, rtl::FormatFloat(QStringLiteral("0.###"), r.Rate));
        if (const QColor c = modeColor(r.Line); c.isValid())
            for (int col = 0; col < tcCount; ++col)
                row->setForeground(col, c);
    }
}

std::vector<TRationMaterialCoefRow> TBasicRateChangeDlg::Rows() const {
    std::vector<TRationMaterialCoefRow> rows = FRows;
    // Item i stands for FRows[i]. This holds as long as the list is not sorted and items are added
    // or removed in Fill alone.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Selected = lstR_BasicList->topLevelItem(int(i))->checkState(tcSelect) == Qt::Checked;
    return rows;
}

int TBasicRateChangeDlg::Apply() const { return ApplyRationMaterialCoef(Rows(), gci1->text(), rb2->isChecked()); }

bool ShowBasicRateChangeDlg(const std::vector<model::TObjectNode*>& ALines) {
    TBasicRateChangeDlg dlg(app::MainWindow());
    dlg.Fill(ALines);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The count of changed lines is dropped, so OK returns true even when no row was ticked.
    dlg.Apply();
    return true;
}

}  // namespace qv::tools::editing
