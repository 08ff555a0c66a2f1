#include "libraries/windows/tools/machine_shift_panel.h"

#include "documents/files/basic_file.h"
#include "libraries/tools/machine_shift.h"
#include "model/nodes/jx_detail_item.h"
#include "platform/rtl/rtl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::libraries {

TJxDetailPanel::TJxDetailPanel(TSite site, QWidget* parent) : QWidget(parent), FSite(std::move(site)) {
    setObjectName(QStringLiteral("tsJxDetail"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    lstJxDetail = new QTableWidget(JxRowCount, 2 * JxPairCount, this);
    lstJxDetail->setObjectName(QStringLiteral("lstJxDetail"));
    lstJxDetail->verticalHeader()->hide();
    QStringList captions;
    for (int p = 0; p < JxPairCount; ++p)
        captions << QStringLiteral("费用名称") << QStringLiteral("值");
    lstJxDetail->setHorizontalHeaderLabels(captions);
    for (int p = 0; p < JxPairCount; ++p) {
        lstJxDetail->setColumnWidth(2 * p, 150);
        lstJxDetail->setColumnWidth(2 * p + 1, 80);
        for (int r = 0; r < JxRowCount; ++r) {
            auto* name = new QTableWidgetItem(JxCaption(JxLetterAt(p, r)));
            name->setFlags(Qt::ItemIsEnabled);
            lstJxDetail->setItem(r, 2 * p, name);
            auto* value = new QTableWidgetItem;
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lstJxDetail->setItem(r, 2 * p + 1, value);
        }
    }
    layout->addWidget(lstJxDetail, 3);
    auto* side = new QVBoxLayout;
    auto* rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("年折现率："), this));
    edtNzhxz = new QLineEdit(this);
    edtNzhxz->setObjectName(QStringLiteral("edtNzhxz"));
    edtNzhxz->setToolTip(QStringLiteral("引用变量为：年折现率"));
    rate->addWidget(edtNzhxz);
    btnCalc = new QPushButton(QStringLiteral("计算费用"), this);
    btnCalc->setObjectName(QStringLiteral("btnJxDetailCalc"));
    rate->addWidget(btnCalc);
    side->addLayout(rate);
    mmoJxScript = new QPlainTextEdit(this);
    mmoJxScript->setObjectName(QStringLiteral("mmoJxScript"));
    side->addWidget(mmoJxScript, 1);
    layout->addLayout(side, 2);

    connect(lstJxDetail, &QTableWidget::itemChanged, this, &TJxDetailPanel::cellChanged);
    connect(edtNzhxz, &QLineEdit::textChanged, this, [this](const QString& text) {
        documents::TBasicFile* file = FSite.File();
        if (FUpdating || !file || FSite.ReadOnly())
            return;
        double value = 0;
        if (rtl::TryStrToFloat(rtl::Trim(text), value))
            file->DiscountRate = value;
        FSite.Modified();
    });
    connect(mmoJxScript, &QPlainTextEdit::textChanged, this, [this] {
        documents::TBasicFile* file = FSite.File();
        if (FUpdating || !file || FSite.ReadOnly())
            return;
        file->JxScript = mmoJxScript->toPlainText().split(u'\n');
        FSite.Modified();
    });
    ClearJxDetail();
}

void TJxDetailPanel::LoadLibraryFields() {
    const bool was = FUpdating;
    FUpdating = true;
    documents::TBasicFile* file = FSite.File();
    edtNzhxz->setText(file ? rtl::FloatToStr(file->DiscountRate) : QString());
    mmoJxScript->setPlainText(file ? file->JxScript.join(u'\n') : QString());
    const bool ro = FSite.ReadOnly();
    edtNzhxz->setReadOnly(ro);
    mmoJxScript->setReadOnly(ro);
    FUpdating = was;
}

void TJxDetailPanel::ShowJxDetail(model::TObjectNode* node) {
    model::TJXDetailItem* d = JxDetailOf(node);
    FNode = node;
    const bool was = FUpdating;
    FUpdating = true;
    const bool editable = d && !FSite.ReadOnly();
    for (int p = 0; p < JxPairCount; ++p)
        for (int r = 0; r < JxRowCount; ++r) {
            QTableWidgetItem* value = lstJxDetail->item(r, 2 * p + 1);
            const char letter = JxLetterAt(p, r);
            value->setText(d && letter ? JxValueText(*d, letter) : QString());
            value->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    FUpdating = was;
}

void TJxDetailPanel::ClearJxDetail() { ShowJxDetail(nullptr); }

void TJxDetailPanel::EditCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = lstJxDetail->item(row, column))
        item->setText(text);
}

void TJxDetailPanel::cellChanged(QTableWidgetItem* item) {
    if (FUpdating)
        return;
    model::TJXDetailItem* d = JxDetailOf(FNode);
    const int column = item->column();
    if (!d || FSite.ReadOnly() || column % 2 != 1) {
        ShowJxDetail(FNode);
        return;
    }
    const char letter = JxLetterAt(column / 2, item->row());
    const bool stored = letter && ApplyJxValue(*d, letter, item->text());
    // The stored value shown again; after M or N the recomputed J with it.
    ShowJxDetail(FNode);
    if (stored)
        FSite.Modified();
}

TBatcUpdateJxDetailDlg::TBatcUpdateJxDetailDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatcUpdateJxDetailDlg"));
    setWindowTitle(QStringLiteral("批量修改"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto check = [this](const char* caption, const char* name) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    chkBudgetPrice = check("预算价", "chkBudgetPrice");
    edtBudgetPrice = edit("edtBudgetPrice");
    chkBudgetRate = check("预算价乘于系数", "chkBudgetRate");
    edtBudgetPriceRate = edit("edtBudgetPriceRate");
    chkK = check("K值", "chkK");
    edtK = edit("edtK");
    chkZhjnx_upper = check("折旧年年限采用上限", "chkZhjnx_upper");
    chkZhjnx_lower = check("折旧年年限采用下限", "chkZhjnx_lower");
    chkZhjnxz = check("折旧年限：", "chkZhjnxz");
    edtZhjnxz = edit("edtZhjnxz");
    grid->addWidget(chkBudgetPrice, 0, 0);
    grid->addWidget(edtBudgetPrice, 0, 1);
    grid->addWidget(chkBudgetRate, 1, 0);
    grid->addWidget(edtBudgetPriceRate, 1, 1);
    grid->addWidget(chkK, 2, 0);
    grid->addWidget(edtK, 2, 1);
    grid->addWidget(chkZhjnx_upper, 3, 0, 1, 2);
    grid->addWidget(chkZhjnx_lower, 4, 0, 1, 2);
    grid->addWidget(chkZhjnxz, 5, 0);
    grid->addWidget(edtZhjnxz, 5, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace qv::libraries
