#include "tools/editing/resources/prices/edit_zcsb_price_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

TEditZcsbPriceDlg::TEditZcsbPriceDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("主材价格编辑"));
    setObjectName(QStringLiteral("TEditZcsbPriceDlg"));
    resize(860, 480);
    auto* layout = new QVBoxLayout(this);
    lstZcPrice = new QTreeWidget(this);
    lstZcPrice->setRootIsDecorated(false);
    lstZcPrice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstZcPrice->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("项目特征"),
                                 QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("定额价"),
                                 QStringLiteral("市场价"), QStringLiteral("浮动率"), QStringLiteral("实际价"),
                                 QStringLiteral("GuID"), QStringLiteral("原始市场价"), QStringLiteral("原始浮动率"),
                                 QStringLiteral("品牌"), QString()});
    for (int c : {tcPrice, tcFloatRate, tcRealPrice, tcGLJGuID, tcCompScj, tcCompFloatRate, tcCompRemark})
        lstZcPrice->setColumnHidden(c, true);
    lstZcPrice->setColumnWidth(tcCode, 80);
    lstZcPrice->setColumnWidth(tcName, 170);
    lstZcPrice->setColumnWidth(tcIndContent, 180);
    lstZcPrice->setColumnWidth(tcUnit, 60);
    lstZcPrice->setColumnWidth(tcAmount, 80);
    layout->addWidget(lstZcPrice, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnExportExcel = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExportExcel->setObjectName(QStringLiteral("act_ExportExcel"));
    buttons->addWidget(btnExportExcel);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExportExcel, &QPushButton::clicked, this, [this] { act_ExportExcelExecute(); });
    // Only features, market price and brand are edited.
    connect(lstZcPrice, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == tcIndContent || column == tcScj || column == tcRemark)
            lstZcPrice->editItem(item, column);
    });
    connect(lstZcPrice, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { paintRow(lstZcPrice->indexOfTopLevelItem(item)); });
}

void TEditZcsbPriceDlg::Fill(model::TStructNode* AStructNode, model::TObjectNode* ASheetNode) {
    FRows = ZcPriceRows(AStructNode, ASheetNode);
    FExportTitle = ZcPriceExportName(ASheetNode ? ASheetNode->GetCodeid() : QString(),
                                     ASheetNode && ASheetNode->View ? ASheetNode->View->GetName() : QString());
    const QSignalBlocker block(lstZcPrice);
    lstZcPrice->clear();
    for (const TZcPriceRow& r : FRows) {
        auto* row = new QTreeWidgetItem(lstZcPrice);
        row->setText(tcCode, r.Code);
        row->setText(tcName, r.Name);
        row->setText(tcIndContent, r.ListedIndContent);
        row->setText(tcUnit, r.Units);
        row->setText(tcAmount, rtl::FormatFloat(QStringLiteral("0.###"), r.Amount));
        row->setText(tcPrice, rtl::FormatFloat(QStringLiteral("0.##"), r.Price));
        row->setText(tcScj, r.ListedNewPrice);
        row->setText(tcFloatRate, rtl::FormatFloat(QStringLiteral("0.######"), r.FloatRate));
        row->setText(tcRealPrice, rtl::FormatFloat(QStringLiteral("0.##"), r.RealPrice));
        row->setText(tcGLJGuID, r.Key);
        row->setText(tcCompScj, r.ListedNewPrice);
        row->setText(tcCompFloatRate, row->text(tcFloatRate));
        row->setText(tcRemark, r.ListedRemark);
        row->setText(tcCompRemark, r.ListedRemark);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setForeground(tcName, QColor(0, 128, 0));
    }
}

void TEditZcsbPriceDlg::paintRow(int ARow) {
    QTreeWidgetItem* row = lstZcPrice->topLevelItem(ARow);
    if (!row || ARow >= int(FRows.size()))
        return;
    TZcPriceRow r = FRows[size_t(ARow)];
    r.NewPrice = row->text(tcScj);
    const QSignalBlocker block(lstZcPrice);
    row->setForeground(tcScj, ZcPriceChanged(r) ? QBrush(Qt::red) : QBrush());
}

void TEditZcsbPriceDlg::act_ExportExcelExecute() {
    app::TShareData* share = app::ShareData();
    const QString file = share ? share->AskSaveOtherFileName(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"),
                                                             FExportTitle)
                               : QString();
    if (file.isEmpty())
        return;
    QString error;
    if (!ExportZcPriceRows(Rows(), FExportTitle, file, &error)) {
        app::ShowError(QStringLiteral("导出失败：") + error);
        return;
    }
    app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
}

std::vector<TZcPriceRow> TEditZcsbPriceDlg::Rows() const {
    std::vector<TZcPriceRow> rows = FRows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QTreeWidgetItem* row = lstZcPrice->topLevelItem(int(i));
        rows[i].IndContent = row->text(tcIndContent);
        rows[i].NewPrice = row->text(tcScj);
        rows[i].Remark = row->text(tcRemark);
    }
    return rows;
}

bool ShowEditZcsbPriceDlg(model::TStructNode* AStructNode, model::TObjectNode* ASheetNode) {
    if (!AStructNode || !ASheetNode)
        return false;
    TEditZcsbPriceDlg dlg(app::MainWindow());
    dlg.Fill(AStructNode, ASheetNode);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return ApplyZcPriceRows(AStructNode, dlg.Rows());
}

}  // namespace qv::tools::editing
