#include "tools/editing/resources/prices/copy_price_to_other_pro_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

TCopyPricetoOtherProDlg::TCopyPricetoOtherProDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("专业价格拷贝"));
    setObjectName(QStringLiteral("TCopyPricetoOtherProDlg"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    lststruct = new QTreeWidget(this);
    lststruct->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("工程名称"), QStringLiteral("专业类型")});
    lststruct->setColumnWidth(0, 150);
    lststruct->setColumnWidth(1, 220);
    layout->addWidget(lststruct, 1);

    auto* group = new QGroupBox(QStringLiteral("匹配条件"), this);
    auto* conditions = new QHBoxLayout(group);
    chkCode = new QCheckBox(QStringLiteral("编号"), group);
    chkName = new QCheckBox(QStringLiteral("名称"), group);
    chkspecname = new QCheckBox(QStringLiteral("规格"), group);
    chkUnits = new QCheckBox(QStringLiteral("单位"), group);
    for (QCheckBox* c : {chkCode, chkName, chkspecname, chkUnits}) {
        c->setChecked(true);
        conditions->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &TCopyPricetoOtherProDlg::updateOk);
    }
    conditions->addStretch(1);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    chkSelect = new QCheckBox(QStringLiteral("全选/取消"), this);
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(chkSelect);
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);
    connect(chkSelect, &QCheckBox::clicked, this, &TCopyPricetoOtherProDlg::chkSelectClick);
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCopyPricetoOtherProDlg::Fill(model::TStructNode* ASource, model::TStructNode* ARoot) {
    lststruct->clear();
    FItems.clear();
    FRows = CopyPriceRows(ASource, ARoot);
    QTreeWidgetItem* parents[3] = {nullptr, nullptr, nullptr};
    for (const TCopyPriceRow& row : FRows) {
        QTreeWidgetItem* parent = row.Level > 0 ? parents[row.Level - 1] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(lststruct);
        item->setText(1, row.Name);
        item->setText(2, row.KindText);
        // Only the rows of a trade carry a check box.
        if (row.Node)
            item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        parents[std::min(row.Level, 2)] = item;
        FItems.push_back(item);
    }
    lststruct->expandAll();
    updateOk();
}

std::vector<TCopyPriceRow> TCopyPricetoOtherProDlg::Rows() const {
    std::vector<TCopyPriceRow> rows = FRows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Checked = rows[i].Node && FItems[i]->checkState(0) == Qt::Checked;
    return rows;
}

TCopyPriceConditions TCopyPricetoOtherProDlg::Conditions() const {
    return {chkCode->isChecked(), chkName->isChecked(), chkspecname->isChecked(), chkUnits->isChecked()};
}

QTreeWidgetItem* TCopyPricetoOtherProDlg::RowOf(const model::TStructNode* ANode) const {
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Node == ANode)
            return FItems[i];
    return nullptr;
}

void TCopyPricetoOtherProDlg::chkSelectClick() {
    const Qt::CheckState state = chkSelect->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Node)
            FItems[i]->setCheckState(0, state);
}

// With no condition every target item would take every source price in turn.
void TCopyPricetoOtherProDlg::updateOk() { btn1->setEnabled(Conditions().Any()); }

bool ShowCopyPricetoOtherProDlg(model::TStructNode* ASource, model::TStructNode* ARoot) {
    if (!ASource || !ARoot)
        return false;
    TCopyPricetoOtherProDlg dlg(app::MainWindow());
    dlg.Fill(ASource, ARoot);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return ApplyCopyPriceToOtherPro(ASource, dlg.Rows(), dlg.Conditions());
}

}  // namespace qv::tools::editing
