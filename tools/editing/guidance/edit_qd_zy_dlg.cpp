#include "tools/editing/guidance/edit_qd_zy_dlg.h"

#include "model/nodes/bill_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/guidance/bill_guide_popup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
enum { colCheck, colCode, colName, colUnits, colPrice, colIndex };
constexpr int kEntryRole = Qt::UserRole + 1;
}  // namespace

TEditQdZyDlg::TEditQdZyDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setObjectName(QStringLiteral("TEditQdZyDlg"));
    setWindowTitle(QStringLiteral("清单指引"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFixedWidth(340);
    resize(340, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    lstQdZy = new QTreeWidget(this);
    lstQdZy->setObjectName(QStringLiteral("lstQdZy"));
    lstQdZy->setHeaderLabels({QStringLiteral("勾选"), QStringLiteral("编号"), QStringLiteral("名称"),
                              QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("定额库索引")});
    for (int c : {colCheck, colUnits, colPrice, colIndex})
        lstQdZy->setColumnHidden(c, true);
    // The check column is hidden: the tree's branches go with the code column.
    lstQdZy->setTreePosition(colCode);
    lstQdZy->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstQdZy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstQdZy->setExpandsOnDoubleClick(false);
    layout->addWidget(lstQdZy, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstQdZy, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { RowClicked(item); });
    ApplyFontSize(true);
}

TEditQdZyDlg::~TEditQdZyDlg() = default;

void TEditQdZyDlg::SetBill(model::TBillNode* ABill, documents::TProjectFile* AFile, documents::TBudgetDataBase* ADb) {
    FBill = ABill;
    FFile = AFile;
    FDb = ADb;
}

void TEditQdZyDlg::FillGuidance() {
    lstQdZy->setUpdatesEnabled(false);
    lstQdZy->clear();
    FEntries.clear();
    FLibraryBill.reset();
    const model::TBillNode* source = FBill ? GuidanceEntrySource(*FBill, FDb, FFile, FLibraryBill) : nullptr;
    std::vector<QTreeWidgetItem*> items;
    for (const TGuidePopupRow& r : GuidePopupRows(source)) {
        QTreeWidgetItem* item = r.Parent >= 0 ? new QTreeWidgetItem(items[size_t(r.Parent)]) : new QTreeWidgetItem(lstQdZy);
        item->setText(colCode, r.Entry->fCode);
        item->setText(colName, r.Entry->fName);
        item->setText(colUnits, r.Entry->fUnits);
        item->setText(colPrice, rtl::FormatFloat(QStringLiteral("#.##"), r.Entry->Price));
        item->setText(colIndex, r.Entry->LibIndex);
        if (!r.Heading) {
            item->setData(colCode, kEntryRole, int(FEntries.size()));
            FEntries.push_back(r.Entry);
        }
        items.push_back(item);
    }
    if (lstQdZy->topLevelItemCount() > 0) {
        lstQdZy->topLevelItem(0)->setExpanded(true);
        lstQdZy->setCurrentItem(lstQdZy->topLevelItem(0));
    }
    lstQdZy->setUpdatesEnabled(true);
}

const model::TBillZYItemRec* TEditQdZyDlg::entryOf(QTreeWidgetItem* AItem) const {
    // Top-level rows (headings and entries before the first heading) insert nothing.
    if (!AItem || !AItem->parent())
        return nullptr;
    const QVariant v = AItem->data(colCode, kEntryRole);
    return v.isValid() && v.toInt() < int(FEntries.size()) ? FEntries[size_t(v.toInt())] : nullptr;
}

bool TEditQdZyDlg::InsertGuidanceRation() {
    const model::TBillZYItemRec* entry = entryOf(lstQdZy->currentItem());
    if (!FBill || !entry || !FDb)
        return false;
    return tools::editing::InsertGuidanceRation(*FBill, *entry, *FDb, FFile) != nullptr;
}

void TEditQdZyDlg::insertAndClose() {
    // Without an insertion the pop-up answers Cancel: nothing changed.
    if (InsertGuidanceRation())
        accept();
    else
        reject();
}

void TEditQdZyDlg::RowClicked(QTreeWidgetItem* AItem) {
    if (!AItem)
        return;
    if (!AItem->parent() && AItem->childCount() > 0) {
        AItem->setExpanded(!AItem->isExpanded());
        return;
    }
    lstQdZy->setCurrentItem(AItem);
    insertAndClose();
}

void TEditQdZyDlg::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        insertAndClose();
        return;
    }
    TBaseDlg::keyPressEvent(AEvent);
}

void TEditQdZyDlg::done(int AResult) {
    FLibraryBill.reset();
    TBaseDlg::done(AResult);
}

}  // namespace qv::tools::editing
