#include "tools/pricing/index/select_budget_index_item_dlg.h"

#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/index/index_file_dialogs.h"
#include "tools/pricing/index/index_list_files.h"
#include "tools/pricing/index/index_tools.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TSelectBudgetIndexItemDlg::TSelectBudgetIndexItemDlg(std::vector<documents::TBudgetIndexItem>& AItems,
                                                     QWidget* parent)
    : app::TBaseDlg(parent), FItems(&AItems) {
    build();
}

TSelectBudgetIndexItemDlg::TSelectBudgetIndexItemDlg(
    const std::vector<documents::TIndexTable::TBudgetIndexItem>& ATotals, QWidget* parent)
    : app::TBaseDlg(parent), FTotals(&ATotals) {
    build();
}

void TSelectBudgetIndexItemDlg::build() {
    setObjectName(QStringLiteral("SelectBudgetIndexItemDlg"));
    setWindowTitle(QStringLiteral("选择指标项"));
    auto* layout = new QVBoxLayout(this);
    lstItems = new QTreeWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setRootIsDecorated(false);
    lstItems->setColumnCount(colCount);
    lstItems->setHeaderLabels({QStringLiteral("指标项"), QStringLiteral("清单数量"), QStringLiteral("清单总价"),
                               QStringLiteral("定额数量"), QStringLiteral("定额总价")});
    for (int c = colBillAmount; c < colCount; ++c)
        lstItems->setColumnHidden(c, FItems != nullptr);
    if (FTotals)
        lstItems->setColumnWidth(colName, 200);
    lstItems->setEditTriggers(FItems ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    layout->addWidget(lstItems, 1);

    mnuPopup = new QMenu(this);
    actAdd = mnuPopup->addAction(QStringLiteral("增加指标项"));
    actDelete = mnuPopup->addAction(QStringLiteral("删除指标项"));
    mnuPopup->addSeparator();
    actOpen = mnuPopup->addAction(QStringLiteral("打开..."));
    actSave = mnuPopup->addAction(QStringLiteral("保存..."));
    if (FItems) {
        lstItems->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(lstItems, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
            UpdateActions();
            mnuPopup->popup(lstItems->viewport()->mapToGlobal(p));
        });
    }
    connect(actAdd, &QAction::triggered, this, [this] { AddItem(); });
    connect(actDelete, &QAction::triggered, this, [this] { DeleteItem(); });
    connect(actOpen, &QAction::triggered, this, [this] { OpenFile(); });
    connect(actSave, &QAction::triggered, this, [this] { SaveFile(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstItems, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int c) { itemChanged(i, c); });
    connect(lstItems, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    resize(FTotals ? 680 : 360, 380);
    Fill();
}

void TSelectBudgetIndexItemDlg::Fill() {
    FFilling = true;
    lstItems->clear();
    auto addRow = [this](int i, const QString& name, std::initializer_list<double> values) {
        auto* row = new QTreeWidgetItem(lstItems);
        row->setData(0, Qt::UserRole, i);
        row->setText(colName, name);
        int c = colBillAmount;
        for (double v : values) {
            row->setText(c, rtl::FloatToStr(v));
            row->setTextAlignment(c++, Qt::AlignRight | Qt::AlignVCenter);
        }
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FItems)
            flags |= Qt::ItemIsEditable;
        row->setFlags(flags);
    };
    if (FItems)
        for (size_t i = 0; i < FItems->size(); ++i) {
            const auto& e = (*FItems)[i];
            addRow(int(i), e.Name, {e.Value1, e.Value2, 0.0, 0.0});
        }
    if (FTotals)
        for (size_t i = 0; i < FTotals->size(); ++i) {
            const auto& e = (*FTotals)[i];
            addRow(int(i), e.name, {e.BillAmount, e.BillTotal, e.RationAmount, e.RationTotal});
        }
    FFilling = false;
    UpdateActions();
}

void TSelectBudgetIndexItemDlg::itemChanged(QTreeWidgetItem* AItem, int) {
    if (FFilling || !AItem || !FItems)
        return;
    const int i = AItem->data(0, Qt::UserRole).toInt();
    if (i < 0 || i >= int(FItems->size()))
        return;
    documents::TBudgetIndexItem& e = (*FItems)[size_t(i)];
    e.Name = AItem->text(colName);
    // A text that is no number stores 0.
    e.Value1 = rtl::StrToFloatDef(AItem->text(colBillAmount), 0);
    e.Value2 = rtl::StrToFloatDef(AItem->text(colBillTotal), 0);
}

int TSelectBudgetIndexItemDlg::FocusedIndex() const {
    QTreeWidgetItem* row = lstItems->currentItem();
    if (!row)
        return -1;
    const int i = row->data(0, Qt::UserRole).toInt();
    const int n = FItems ? int(FItems->size()) : FTotals ? int(FTotals->size()) : 0;
    return i >= 0 && i < n ? i : -1;
}

void TSelectBudgetIndexItemDlg::UpdateActions() {
    const bool editable = FItems != nullptr;
    actAdd->setEnabled(editable);
    actDelete->setEnabled(editable && FocusedIndex() >= 0);
    actOpen->setEnabled(editable);
    actSave->setEnabled(editable);
}

void TSelectBudgetIndexItemDlg::AddItem() {
    if (!FItems)
        return;
    FItems->push_back(documents::TBudgetIndexItem{});
    Fill();
    lstItems->setCurrentItem(lstItems->topLevelItem(lstItems->topLevelItemCount() - 1));
}

void TSelectBudgetIndexItemDlg::DeleteItem() {
    const int i = FocusedIndex();
    if (!FItems || i < 0)
        return;
    FItems->erase(FItems->begin() + i);
    Fill();
}

void TSelectBudgetIndexItemDlg::OpenFile() {
    if (!FItems)
        return;
    const QString path = AskOpenIndexFile(QStringLiteral("zbx"), QString::fromUtf8(kZbxFilter));
    if (path.isEmpty())
        return;
    if (ReadIndexItemFile(path, *FItems) == TListFileRead::Failed) {
        app::ShowWarning(QString::fromUtf8(kImportFailed));
        return;
    }
    Fill();
}

void TSelectBudgetIndexItemDlg::SaveFile() {
    if (!FItems)
        return;
    const QString path = AskSaveIndexFile(QStringLiteral("zbx"), QString::fromUtf8(kZbxFilter), QString());
    if (!path.isEmpty() && !WriteIndexItemFile(path, *FItems))
        app::ShowWarning(QStringLiteral("保存文件失败：") + path);
}

bool SelectIndexItem(std::vector<documents::TBudgetIndexItem>& AItems, QString& AName) {
    TSelectBudgetIndexItemDlg dlg(AItems, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const int i = dlg.FocusedIndex();
    if (i < 0)
        return false;
    AName = AItems[size_t(i)].Name;
    return true;
}

void ShowIndexItemTotals(const std::vector<documents::TIndexTable::TBudgetIndexItem>& AItems) {
    TSelectBudgetIndexItemDlg dlg(AItems, QApplication::activeWindow());
    app::ExecDialog(&dlg);
}

}  // namespace qv::tools::pricing
