/*
 * Shows the project's structure with check boxes and copies the current trade's pricing to the
 * ticked trades on OK. fRows and fItems run in parallel: item i shows row i, and neither changes
 * after the constructor. The ticks live in the items; Rows joins them to the row data for
 * ApplyGroupUnitBillPrice, with the trade found from the given bill as the source.
 */
#include "tools/editing/pricing/group_unit_bill_price_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/pricing/pricing_wait.h"
#include "tools/editing/pricing/group_bill_price_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

// fCurrent is nullptr when there is no bill or its structure node is of another type. The dialog
// still opens then, but TickSameTrade clears every tick and the apply finds no source.
TGroupUnitBillPriceDlg::TGroupUnitBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ABill, QWidget* AParent)
    : TBaseDlg(AParent), fCurrent(ABill ? dynamic_cast<model::TStructNode*>(ABill->StructNode()) : nullptr) {
    setObjectName(QStringLiteral("TGroupUnitBillPriceDlg"));
    setWindowTitle(QStringLiteral("组价到其他专业工程"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("选择专业工程"), this);
    auto* bl = new QVBoxLayout(box);
    lstGroup = new QTreeWidget(box);
    lstGroup->setObjectName(QStringLiteral("lstGroup"));
    lstGroup->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("名称"),
                               QStringLiteral("专业"), QStringLiteral("单位")});
    // Only the check box and the name stay visible; the code is still written to its hidden column
    // below.
    for (int c : {1, 3, 4})
        lstGroup->setColumnHidden(c, true);
    lstGroup->setMinimumSize(420, 320);
    bl->addWidget(lstGroup);
    btn3 = new QPushButton(QStringLiteral("应用到相同专业"), box);
    bl->addWidget(btn3, 0, Qt::AlignLeft);
    layout->addWidget(box, 1);
    auto* code = new QHBoxLayout;
    chkcode = new QCheckBox(QStringLiteral("编号"), this);
    chkcode->setToolTip(QStringLiteral("前9位编码一样的清单"));
    chkcode->setChecked(true);
    cbb1 = new QComboBox(this);
    // The user may type any text here; CodePrefixLength turns it into a number on OK and falls
    // back to 9.
    cbb1->setEditable(true);
    cbb1->addItems({QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7")});
    cbb1->setCurrentText(QStringLiteral("9"));
    code->addWidget(chkcode);
    code->addWidget(cbb1);
    code->addWidget(new QLabel(QStringLiteral("位"), this));
    code->addStretch(1);
    layout->addLayout(code);
    layout->addLayout(OkCancelRow(this, btn1, btn2));
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

    fRows = FillUnitBillRows(AFile);
    for (const TUnitBillRow& r : fRows) {
        // The parent's item is already in fItems, because FillUnitBillRows lists a parent before
        // its children.
        QTreeWidgetItem* item = r.Parent < 0 ? new QTreeWidgetItem(lstGroup) : new QTreeWidgetItem(fItems[size_t(r.Parent)]);
        item->setText(1, r.Node->Codeid);
        item->setText(2, r.Node->View->GetName());
        // The root and unit rows get a box as well, but their ticks do not spread to the trades
        // below them, and the apply looks at the ticks of trade projects only.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.Checked ? Qt::Checked : Qt::Unchecked);
        fItems.push_back(item);
    }
    lstGroup->expandAll();
    // The rule is applied to a copy of the rows and then shown on all items, so ticks set by hand
    // are replaced. fRows needs no update, as Rows reads the items.
    connect(btn3, &QPushButton::clicked, this, [this] {
        std::vector<TUnitBillRow> rows = fRows;
        TickSameTrade(rows, fCurrent);
        for (size_t i = 0; i < rows.size(); ++i)
            fItems[i]->setCheckState(0, rows[i].Checked ? Qt::Checked : Qt::Unchecked);
    });
    ApplyFontSize(true);
    KeepRationPriceColumnWidths(lstGroup);
}

// The Checked values in fRows are those of the opening, so each one is overwritten from its item.
std::vector<TUnitBillRow> TGroupUnitBillPriceDlg::Rows() const {
    std::vector<TUnitBillRow> out = fRows;
    for (size_t i = 0; i < out.size(); ++i)
        out[i].Checked = fItems[i]->checkState(0) == Qt::Checked;
    return out;
}

// Finds root and unit rows as well as trades; a node that was not listed gives nullptr.
QTreeWidgetItem* TGroupUnitBillPriceDlg::ItemOf(const model::TStructNode* ANode) const {
    for (size_t i = 0; i < fRows.size(); ++i)
        if (fRows[i].Node == ANode)
            return fItems[i];
    return nullptr;
}

// Only the file is required. Without a bill the dialog opens with no current trade, and OK then
// copies nothing but still returns true. False stands for a null file or a cancelled dialog.
bool ShowGroupUnitBillPriceDlg(documents::TBaseFile* AFile, model::TObjectNode* ABill, QWidget* AParent) {
    if (!AFile)
        return false;
    TGroupUnitBillPriceDlg dlg(AFile, ABill, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    QString error;
    bool ok = true;
    {
        // The wait window lasts for this scope only, so it is gone when an error is shown.
        const TPricingWait wait(QStringLiteral("专业匹配组价..."));
        // The number of characters is read even when the code box is off; the apply ignores it
        // then and pairs every source with every target.
        ok = ApplyGroupUnitBillPrice(AFile, dlg.Current(), dlg.Rows(), CodePrefixLength(dlg.cbb1->currentText()),
                                     dlg.chkcode->isChecked(), nullptr, &error);
    }
    if (!ok)
        app::ShowError(QStringLiteral("专业匹配组价未能完成：") + error);
    return true;
}

}  // namespace qv::tools::editing
