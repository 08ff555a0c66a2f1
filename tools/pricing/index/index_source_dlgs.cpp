#include "tools/pricing/index/index_source_dlgs.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "model/nodes/object_node.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/index/index_tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace qv::tools::pricing {

namespace {

// The display colour table keeps 0x00BBGGRR values.
QColor kindColour(model::TAttrib AAttrib) {
    const app::TClientSystem* s = app::ClientSystem();
    if (!s)
        return {};
    const quint32 v = quint32(s->FColors[size_t(app::vcTextBase + AAttrib)]);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> AButtons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : AButtons)
        row->addWidget(b);
    return row;
}

}  // namespace

TIndexTableBudgetNodeSourceDlg::TIndexTableBudgetNodeSourceDlg(model::TStructNode* ANode, const QString& AName,
                                                               QWidget* parent)
    : app::TBaseDlg(parent), FRows(BuildIndexItemSource(ANode, AName)) {
    setObjectName(QStringLiteral("IndexTableBudgetNodeSourceDlg"));
    setWindowTitle(QStringLiteral("来源反查"));
    auto* layout = new QVBoxLayout(this);
    lblName = new QLabel(QStringLiteral("指标项:%1").arg(AName), this);
    layout->addWidget(lblName);
    lstSource = new QTreeWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSource->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("项目名称"),
                                QStringLiteral("项目特征"), QStringLiteral("单位"), QStringLiteral("工程量")});
    std::function<void(QTreeWidgetItem*, const TIndexSourceRows&)> fill = [&](QTreeWidgetItem* AParent,
                                                                             const TIndexSourceRows& ARows) {
        for (const auto& r : ARows) {
            auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(lstSource);
            item->setText(colLineNo, r->LineNo);
            item->setText(colCode, r->Code);
            item->setText(colName, r->Name);
            item->setText(colFeatures, r->Features);
            item->setText(colUnits, r->Units);
            item->setText(colQuantity, r->Quantity);
            item->setTextAlignment(colUnits, Qt::AlignCenter);
            item->setTextAlignment(colQuantity, Qt::AlignRight | Qt::AlignVCenter);
            item->setData(0, Qt::UserRole, int(r->Node ? r->Node->Attrib : 0));
            if (const QColor c = kindColour(r->Node ? r->Node->Attrib : model::saNone); c.isValid())
                for (int k = 0; k < colCount; ++k)
                    item->setForeground(k, c);
            fill(item, r->Children);
        }
    };
    fill(nullptr, FRows);
    lstSource->expandAll();
    // Twelve-digit bill codes and names fit without being cut.
    lstSource->setColumnWidth(colLineNo, 60);
    lstSource->setColumnWidth(colCode, 130);
    lstSource->setColumnWidth(colName, 200);
    lstSource->setColumnWidth(colFeatures, 180);
    lstSource->setColumnWidth(colUnits, 70);
    layout->addWidget(lstSource, 1);
    btnOnlyParts = new QPushButton(QStringLiteral("只显示分部"), this);
    btnExpandAll = new QPushButton(QStringLiteral("全部展开"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    layout->addLayout(buttonRow({btnOnlyParts, btnExpandAll, btnClose}));
    connect(btnOnlyParts, &QPushButton::clicked, this, [this] { ShowOnlyParts(); });
    connect(btnExpandAll, &QPushButton::clicked, lstSource, &QTreeView::expandAll);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 480);
}

void TIndexTableBudgetNodeSourceDlg::ShowOnlyParts() {
    std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* AItem) {
        for (int i = 0; i < AItem->childCount(); ++i)
            collapse(AItem->child(i));
        if (AItem->data(0, Qt::UserRole).toInt() == model::saPart)
            AItem->setExpanded(false);
    };
    for (int i = 0; i < lstSource->topLevelItemCount(); ++i)
        collapse(lstSource->topLevelItem(i));
}

TIndexTableBasicListSourceDlg::TIndexTableBasicListSourceDlg(model::TStructNode* ANode, const QString& ACode,
                                                             QWidget* parent)
    : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("IndexTableBasicListSourceDlg"));
    setWindowTitle(QStringLiteral("来源反查"));
    auto* layout = new QVBoxLayout(this);
    lblCode = new QLabel(QStringLiteral("大材号:%1").arg(ACode), this);
    layout->addWidget(lblCode);
    lstSource = new QTreeWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSource->setRootIsDecorated(false);
    lstSource->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("单价"),
                                QStringLiteral("数量")});
    for (const TBulkMaterialSourceRow& r : BuildBulkMaterialSource(ANode, ACode)) {
        auto* item = new QTreeWidgetItem(lstSource);
        item->setText(colNo, QString::number(r.Position));
        item->setText(colCode, r.Item->Code);
        item->setText(colName, r.Item->Name);
        item->setText(colSpec, r.Item->SpecName);
        item->setText(colUnits, r.Item->Units);
        item->setText(colPrice, rtl::FloatToStr(r.Item->RealPrice));
        item->setText(colAmount, rtl::FloatToStr(r.Item->Amount));
        item->setTextAlignment(colUnits, Qt::AlignCenter);
        item->setTextAlignment(colPrice, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colAmount, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(lstSource, 1);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    layout->addLayout(buttonRow({btnClose}));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);
}

void ShowIndexItemSource(model::TStructNode* ANode, const QString& AName) {
    TIndexTableBudgetNodeSourceDlg dlg(ANode, AName, QApplication::activeWindow());
    app::ExecDialog(&dlg);
}

void ShowBulkMaterialSource(model::TStructNode* ANode, const QString& ACode) {
    TIndexTableBasicListSourceDlg dlg(ANode, ACode, QApplication::activeWindow());
    app::ExecDialog(&dlg);
}

}  // namespace qv::tools::pricing
