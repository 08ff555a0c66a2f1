#include "tools/editing/guidance/bill_point_to_ration_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/features/value_choice_delegate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
enum { zyCheck, zyCode, zyName, zyUnits };
enum { indNo, indName, indValue, indSelected };
constexpr int kRecordRole = Qt::UserRole + 1;
}  // namespace

TBillPointToRationDlg::TBillPointToRationDlg(int AMode, QWidget* AParent) : TBaseDlg(AParent), FMode(AMode) {
    setObjectName(QStringLiteral("TBillPointToRationDlg"));
    setWindowTitle(QStringLiteral("清单指引"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtExpression = new QLineEdit(this);
    edtExpression->setObjectName(QStringLiteral("edtExpression"));
    form->addRow(QStringLiteral("清单名称: "), edtName);
    form->addRow(QStringLiteral("工程量表达式:  "), edtExpression);
    layout->addLayout(form);
    auto* split = new QSplitter(Qt::Horizontal, this);
    lstZY = new QTreeWidget(split);
    lstZY->setObjectName(QStringLiteral("lstZY"));
    lstZY->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位")});
    lstZY->header()->resizeSection(zyCheck, 60);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    lstInd = new QTreeWidget(right);
    lstInd->setObjectName(QStringLiteral("lstInd"));
    lstInd->setRootIsDecorated(false);
    lstInd->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("特征名称"), QStringLiteral("特征值"), QStringLiteral("选取")});
    lstInd->header()->resizeSection(indNo, 50);
    lstInd->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lstInd->setItemDelegateForColumn(indNo, new TValueChoiceDelegate({}, lstInd));
    auto* values = new TValueChoiceDelegate(
        [this](int row) {
            QStringList out;
            if (const model::TNameValues* f = FBill ? FBill->Inds.Items(row) : nullptr)
                for (int i = 0; i < f->Values.Count(); ++i)
                    out << f->Values.Strings(i);
            return out;
        },
        lstInd);
    lstInd->setItemDelegateForColumn(indValue, values);
    connect(values, &TValueChoiceDelegate::Picked, this, &TBillPointToRationDlg::PickValue);
    rightLayout->addWidget(lstInd, 1);
    auto* modes = new QHBoxLayout;
    btnNameandValues = new QPushButton(QStringLiteral("特征名:特征值"), right);
    btnOnlyValues = new QPushButton(QStringLiteral("特征值"), right);
    btnRationNames = new QPushButton(QStringLiteral("定额名称"), right);
    btnNameandValues->setObjectName(QStringLiteral("btnNameandValues"));
    btnOnlyValues->setObjectName(QStringLiteral("btnOnlyValues"));
    btnRationNames->setObjectName(QStringLiteral("btnRationNames"));
    for (QPushButton* b : {btnNameandValues, btnOnlyValues, btnRationNames}) {
        b->setAutoDefault(false);
        modes->addWidget(b);
    }
    rightLayout->addLayout(modes);
    mmoInd = new QPlainTextEdit(right);
    mmoInd->setObjectName(QStringLiteral("mmoInd"));
    rightLayout->addWidget(mmoInd, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    layout->addLayout(OkCancelRow(this, btn1, btn2));
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2->setObjectName(QStringLiteral("btn2"));
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNameandValues, &QPushButton::clicked, this, [this] { Compose(gtmNameAndValue); });
    connect(btnOnlyValues, &QPushButton::clicked, this, [this] { Compose(gtmOnlyValue); });
    connect(btnRationNames, &QPushButton::clicked, this, [this] { Compose(gtmRationNames); });
    connect(lstZY, &QTreeWidget::itemChanged, this, &TBillPointToRationDlg::guidanceChanged);
    connect(lstInd, &QTreeWidget::itemChanged, this, &TBillPointToRationDlg::featureChanged);
}

void TBillPointToRationDlg::Fill(model::TBillNode* ABill) {
    FBill = ABill;
    FFilling = true;
    lstZY->clear();
    lstInd->clear();
    mmoInd->clear();
    if (ABill) {
        edtName->setText(ABill->View->GetName());
        edtExpression->setText(ABill->View->AmountExpression);
        // The memo starts with the bill's text, so that a plain OK keeps it.
        mmoInd->setPlainText(ABill->View->IndContent.Text());
        QTreeWidgetItem* heading = nullptr;
        for (int i = 0; i < ABill->ZyItemCount(); ++i) {
            const model::TBillZYItemRec* r = ABill->ZyItems(i);
            if (!r)
                continue;
            const bool head = IsGuidanceHeading(*r);
            QTreeWidgetItem* item = head || !heading ? new QTreeWidgetItem(lstZY) : new QTreeWidgetItem(heading);
            if (head)
                heading = item;
            item->setData(zyCheck, kRecordRole, i);
            item->setText(zyCode, r->fCode);
            item->setText(zyName, r->fName);
            item->setText(zyUnits, r->fUnits);
            if (head) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setBackground(zyCheck, QColor(0xE8, 0xF0, 0xFF));
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(zyCheck, r->fSelected ? Qt::Checked : Qt::Unchecked);
            }
        }
        if (lstZY->topLevelItemCount() == 1)
            lstZY->topLevelItem(0)->setExpanded(true);
        for (int i = 0; i < ABill->Inds.ItemCount(); ++i) {
            const model::TNameValues* f = ABill->Inds.Items(i);
            auto* item = new QTreeWidgetItem(lstInd);
            item->setText(indNo, QString::number(i + 1));
            item->setText(indName, f ? f->name : QString());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            item->setCheckState(indSelected, f && f->Selected ? Qt::Checked : Qt::Unchecked);
        }
    }
    ApplyFontSize(true);
    FFilling = false;
}

void TBillPointToRationDlg::Compose(int AMode) {
    FMode = AMode;
    if (FBill)
        mmoInd->setPlainText(ComposeGuidanceText(*FBill, AMode));
}

void TBillPointToRationDlg::guidanceChanged(QTreeWidgetItem* AItem, int AColumn) {
    if (FFilling || !FBill || AColumn != zyCheck)
        return;
    model::TBillZYItemRec* r = FBill->ZyItems(AItem->data(zyCheck, kRecordRole).toInt());
    if (!r || IsGuidanceHeading(*r))
        return;
    const bool on = AItem->checkState(zyCheck) == Qt::Checked;
    if (on != r->fSelected) {
        r->fSelected = on;
        FChanged = true;
    }
    if (FMode == gtmRationNames)
        Compose(FMode);
}

void TBillPointToRationDlg::featureChanged(QTreeWidgetItem* AItem, int AColumn) {
    if (FFilling || !FBill)
        return;
    const int row = lstInd->indexOfTopLevelItem(AItem);
    model::TNameValues* f = FBill->Inds.Items(row);
    if (!f)
        return;
    bool changed = false;
    if (AColumn == indName && AItem->text(indName).compare(f->name, Qt::CaseInsensitive) != 0) {
        f->name = AItem->text(indName);
        changed = true;
    } else if (AColumn == indValue && AItem->text(indValue).compare(f->ResultValue, Qt::CaseInsensitive) != 0) {
        f->ResultValue = AItem->text(indValue);
        changed = true;
    } else if (AColumn == indSelected) {
        const bool on = AItem->checkState(indSelected) == Qt::Checked;
        changed = on != f->Selected;
        f->Selected = on;
    }
    FChanged = FChanged || changed;
    if (FMode == gtmNameAndValue || FMode == gtmOnlyValue)
        Compose(FMode);
}

void TBillPointToRationDlg::PickValue(int ARow, const QString& AValue) {
    QTreeWidgetItem* item = lstInd->topLevelItem(ARow);
    model::TNameValues* f = FBill ? FBill->Inds.Items(ARow) : nullptr;
    if (!item || !f)
        return;
    // The value first (no recomposition yet), then the check, whose change recomposes.
    FFilling = true;
    item->setText(indValue, AValue);
    FFilling = false;
    if (f->ResultValue.compare(AValue, Qt::CaseInsensitive) != 0) {
        f->ResultValue = AValue;
        FChanged = true;
    }
    if (item->checkState(indSelected) != Qt::Checked)
        item->setCheckState(indSelected, Qt::Checked);
    else if (FMode == gtmNameAndValue || FMode == gtmOnlyValue)
        Compose(FMode);
}

int TBillPointToRationDlg::Apply(const TGuidanceRationLookup& ALookup) {
    if (!FBill)
        return 0;
    return ApplyBillPointToRation(*FBill, {edtName->text(), edtExpression->text(), mmoInd->toPlainText()}, ALookup);
}

bool ShowBillPointToRationDlg(model::TBillNode* ABill, bool AOnlyValue, const TGuidanceRationLookup& ALookup,
                              QWidget* AParent, bool* AChanged) {
    TBillPointToRationDlg dlg(AOnlyValue ? gtmOnlyValue : gtmNameAndValue, AParent);
    dlg.Fill(ABill);
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    if (ok)
        dlg.Apply(ALookup);
    if (AChanged)
        *AChanged = dlg.BillChanged();
    return ok;
}

}  // namespace qv::tools::editing
