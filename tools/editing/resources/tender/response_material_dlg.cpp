/*
 * Shows a bill's tender materials in a list and hands back a copy of the one picked.
 * ShowResponseBasicByBillNodeDlg runs it: Init fills the list through append, the user picks a row
 * or adds the whole set, and the focused row is turned into a copy while the dialog still exists.
 * FMaterials holds borrowed pointers in the order the rows were added, and each row carries its
 * index into that vector, which is how FocusedMaterial gets from a row back to its material. Init
 * must run before the list is used.
 */
#include "tools/editing/resources/tender/response_material_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/resources/tender/response_material.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TObjectNode;

TResponseBasicByBillNodeDlg::TResponseBasicByBillNodeDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("响应材料"));
    setObjectName(QStringLiteral("TResponseBasicByBillNodeDlg"));
    resize(760, 400);
    auto* layout = new QVBoxLayout(this);
    lstZc = new QTreeWidget(this);
    lstZc->setObjectName(QStringLiteral("lstZc"));
    lstZc->setRootIsDecorated(false);
    lstZc->setUniformRowHeights(true);
    lstZc->setAllColumnsShowFocus(true);
    lstZc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstZc->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格型号"),
                            QStringLiteral("单位"), QStringLiteral("市场价"), QStringLiteral("TenderGuid"),
                            QStringLiteral("AnswerGuid")});
    lstZc->setColumnWidth(zcCode, 100);
    lstZc->setColumnWidth(zcName, 200);
    lstZc->setColumnWidth(zcSpec, 140);
    lstZc->setColumnWidth(zcUnits, 60);
    lstZc->setColumnHidden(zcTenderGuid, true);
    lstZc->setColumnHidden(zcAnswerGuid, true);
    layout->addWidget(lstZc, 1);
    auto* buttons = new QHBoxLayout;
    btnAllData = new QPushButton(QStringLiteral("全部响应材料"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnAllData);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // OK accepts even when the list is empty; FocusedMaterial is then null, and so is the result
    // of the whole dialog.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAllData, &QPushButton::clicked, this, [this] { btnAllDataClick(); });
    connect(lstZc, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FocusedMaterial())
            accept();
    });
}

void TResponseBasicByBillNodeDlg::Init(TObjectNode* ABillNode, model::TStructNode* AStructNode) {
    FBillNode = ABillNode;
    FStructNode = AStructNode;
    // Every material of the tender is for the template administrator only.
    btnAllData->setVisible(IsAdminMode());
    // The list and FMaterials are emptied together, because the index stored in a row is valid
    // only for the vector it was counted from.
    lstZc->clear();
    FMaterials.clear();
    append(ResponseMaterialRows(AStructNode, ABillNode, false));
    // The first row becomes current so that the default button returns a material without a click.
    if (lstZc->topLevelItemCount() > 0)
        lstZc->setCurrentItem(lstZc->topLevelItem(0));
    ApplyFontSize(true);
}

void TResponseBasicByBillNodeDlg::append(const std::vector<TObjectNode*>& AMaterials) {
    QList<QTreeWidgetItem*> items;
    for (TObjectNode* m : AMaterials) {
        auto* item = new QTreeWidgetItem;
        item->setText(zcCode, m->View->GetCode());
        item->setText(zcName, m->View->GetName());
        item->setText(zcSpec, m->View->SpecName);
        item->setText(zcUnits, m->View->GetUnits());
        item->setText(zcPrice, rtl::FormatFloat(QStringLiteral("0.00"), m->View->Price));
        item->setText(zcTenderGuid, m->TenderGUID);
        item->setText(zcAnswerGuid, m->AnswerGuid);
        // The index is taken before push_back, so it is the slot that m is about to fill: with 3
        // materials listed, the next row stores 3. A later append carries the numbering on, and
        // earlier rows stay valid.
        item->setData(zcCode, Qt::UserRole, int(FMaterials.size()));
        FMaterials.push_back(m);
        items << item;
    }
    lstZc->addTopLevelItems(items);
}

void TResponseBasicByBillNodeDlg::btnAllDataClick() {
    lstZc->setColumnHidden(zcTenderGuid, false);
    lstZc->setColumnHidden(zcAnswerGuid, false);
    // The bill's own rows stay; each click appends the whole set again.
    append(ResponseMaterialRows(FStructNode, FBillNode, true));
}

TObjectNode* TResponseBasicByBillNodeDlg::FocusedMaterial() const {
    const QTreeWidgetItem* item = lstZc->currentItem();
    bool ok = false;
    // Without a current row ok stays false, so the -1 never reaches the vector.
    const int at = item ? item->data(zcCode, Qt::UserRole).toInt(&ok) : -1;
    return ok && at >= 0 && at < int(FMaterials.size()) ? FMaterials[size_t(at)] : nullptr;
}

std::unique_ptr<TObjectNode> ShowResponseBasicByBillNodeDlg(TObjectNode* ABillNode, model::TStructNode* AStructNode) {
    if (!ABillNode || !AStructNode)
        return nullptr;
    TResponseBasicByBillNodeDlg dlg(app::MainWindow());
    dlg.Init(ABillNode, AStructNode);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    // The focused material is a node that the dialog only borrows, so the caller gets a copy to
    // place under the bill.
    return ResponseMaterialCopy(dlg.FocusedMaterial());
}

}  // namespace qv::tools::editing
