#include "tools/editing/features/indscontent_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/bill_features.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/features/quick_features.h"
#include "tools/editing/features/value_choice_delegate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
enum { colNo, colName, colValue, colSelected };

QPlainTextEdit* memoIn(QWidget* parent, const QString& caption, const QString& name, QVBoxLayout* layout) {
    auto* box = new QGroupBox(caption, parent);
    auto* inner = new QVBoxLayout(box);
    auto* memo = new QPlainTextEdit(box);
    memo->setObjectName(name);
    memo->setMaximumHeight(90);
    inner->addWidget(memo);
    layout->addWidget(box);
    return memo;
}
}  // namespace

TIndscontentDlg::TIndscontentDlg(const QString& AChoicesFile, QWidget* AParent)
    : TBaseDlg(AParent), FChoicesFile(AChoicesFile) {
    setObjectName(QStringLiteral("TIndscontentDlg"));
    setWindowTitle(QStringLiteral("快速修改项目特征"));
    resize(620, 520);
    auto* layout = new QVBoxLayout(this);
    mmoBillIndStrValuebef = memoIn(this, QStringLiteral("项目特征头补充"), QStringLiteral("mmoBillIndStrValuebef"), layout);
    auto* box = new QGroupBox(QStringLiteral("项目固定特征"), this);
    auto* inner = new QVBoxLayout(box);
    lstBillNameValues = new QTreeWidget(box);
    lstBillNameValues->setObjectName(QStringLiteral("lstBillNameValues"));
    lstBillNameValues->setRootIsDecorated(false);
    lstBillNameValues->setColumnCount(4);
    lstBillNameValues->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("特征名称"), QStringLiteral("特征值"), QStringLiteral("选取")});
    lstBillNameValues->setColumnHidden(colSelected, true);
    lstBillNameValues->header()->resizeSection(colNo, 50);
    lstBillNameValues->header()->resizeSection(colName, 200);
    lstBillNameValues->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int c : {colNo, colName})
        lstBillNameValues->setItemDelegateForColumn(c, new TValueChoiceDelegate({}, lstBillNameValues));
    lstBillNameValues->setItemDelegateForColumn(
        colValue, new TValueChoiceDelegate([this](int row) { return ValueChoices(row); }, lstBillNameValues));
    inner->addWidget(lstBillNameValues);
    layout->addWidget(box, 1);
    mmoBillIndStrValueaft = memoIn(this, QStringLiteral("项目特征尾补充"), QStringLiteral("mmoBillIndStrValueaft"), layout);
    layout->addLayout(OkCancelRow(this, BtnBillInd_CreateValue, BitBtn1));
    BtnBillInd_CreateValue->setObjectName(QStringLiteral("BtnBillInd_CreateValue"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BtnBillInd_CreateValue, &QPushButton::clicked, this, &TIndscontentDlg::ApplyFeatures);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBillNameValues, &QTreeWidget::itemChanged, this, &TIndscontentDlg::itemChanged);
    ApplyFontSize(true);
}

void TIndscontentDlg::FillFeatures(model::TBillNode* ABill) {
    FBill = ABill;
    FFilling = true;
    mmoBillIndStrValuebef->clear();
    mmoBillIndStrValueaft->clear();
    lstBillNameValues->clear();
    if (!ABill) {
        FFilling = false;
        return;
    }
    for (int i = 0; i < ABill->Inds.ItemCount(); ++i) {
        const model::TNameValues* f = ABill->Inds.Items(i);
        auto* item = new QTreeWidgetItem(lstBillNameValues);
        item->setText(colNo, QString::number(i + 1));
        item->setText(colName, f ? f->name : QString());
        item->setText(colValue, f ? f->ResultValue : QString());
        item->setCheckState(colSelected, f && f->Selected ? Qt::Checked : Qt::Unchecked);
        // Only the value (and the hidden check) can be edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    const TFeatureTextParts parts =
        SplitFeatureText(ABill->View->IndContent.Text(), ComposeFeatureList(ABill->Inds));
    mmoBillIndStrValuebef->setPlainText(parts.Before);
    mmoBillIndStrValueaft->setPlainText(parts.After);
    setWindowTitle(QStringLiteral("快速修改项目特征【编码 =%1 名称=%2】").arg(ABill->View->GetCode(), ABill->View->GetName()));
    FFilling = false;
}

bool TIndscontentDlg::EditValue(int ARow, const QString& AText) {
    model::TNameValues* f = FBill ? FBill->Inds.Items(ARow) : nullptr;
    if (!f || !StoreFeatureValue(*f, AText))
        return false;
    FChanged = true;
    return true;
}

QStringList TIndscontentDlg::ValueChoices(int ARow) const {
    const model::TNameValues* f = FBill ? FBill->Inds.Items(ARow) : nullptr;
    if (!f)
        return {};
    QStringList own;
    for (int i = 0; i < f->Values.Count(); ++i)
        own << f->Values.Strings(i);
    const QStringList file =
        FChoicesFile.isEmpty() ? QStringList() : documents::ReadFeatureValueLibrary(FChoicesFile, f->name);
    return AddFeatureValueChoices(own, file);
}

void TIndscontentDlg::itemChanged(QTreeWidgetItem* AItem, int AColumn) {
    if (FFilling || !FBill)
        return;
    const int row = lstBillNameValues->indexOfTopLevelItem(AItem);
    model::TNameValues* f = FBill->Inds.Items(row);
    if (!f)
        return;
    if (AColumn == colValue) {
        EditValue(row, AItem->text(colValue));
    } else if (AColumn == colSelected) {
        const bool on = AItem->checkState(colSelected) == Qt::Checked;
        if (on != f->Selected) {
            f->Selected = on;
            FChanged = true;
        }
    } else {
        // Number and name are shown, never edited.
        FFilling = true;
        AItem->setText(colNo, QString::number(row + 1));
        AItem->setText(colName, f->name);
        FFilling = false;
    }
}

void TIndscontentDlg::ApplyFeatures() {
    if (FBill)
        FBill->View->SetIndContent(BuildFeatureText(mmoBillIndStrValuebef->toPlainText(),
                                                    ComposeFeatureList(FBill->Inds),
                                                    mmoBillIndStrValueaft->toPlainText()));
    accept();
}

bool ShowIndscontentDlg(model::TBillNode* ABill, const QString& AChoicesFile, QWidget* AParent, bool* AChanged) {
    TIndscontentDlg dlg(AChoicesFile, AParent);
    dlg.FillFeatures(ABill);
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    if (AChanged)
        *AChanged = dlg.FeaturesChanged();
    return ok;
}

}  // namespace qv::tools::editing
