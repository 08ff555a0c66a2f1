#include "tools/pricing/index/select_dc_item_dlg.h"

#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/index/index_file_dialogs.h"
#include "tools/pricing/index/index_list_files.h"
#include "tools/pricing/index/index_tools.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TSelectdcItemDlg::TSelectdcItemDlg(std::vector<documents::TdcItem>& AItems, TMode AMode, QWidget* parent)
    : app::TBaseDlg(parent), FItems(AItems), FMode(AMode) {
    setObjectName(QStringLiteral("SelectdcItemDlg"));
    setWindowTitle(QStringLiteral("选择大材号"));
    auto* layout = new QVBoxLayout(this);
    lstItems = new QTreeWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setRootIsDecorated(false);
    lstItems->setColumnCount(colCount);
    lstItems->setHeaderLabels({QStringLiteral("大材号"), QStringLiteral("单位"), QStringLiteral("数量"),
                               QStringLiteral("横单")});
    lstItems->setColumnHidden(colQuantity, FMode == dmSelect);
    lstItems->setColumnHidden(colCross, FMode == dmQuantities);
    lstItems->setEditTriggers(FMode == dmSelect ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    layout->addWidget(lstItems, 1);

    mnuPopup = new QMenu(this);
    actAdd = mnuPopup->addAction(QStringLiteral("增加大材"));
    actDelete = mnuPopup->addAction(QStringLiteral("删除大材"));
    mnuPopup->addSeparator();
    actOpen = mnuPopup->addAction(QStringLiteral("打开..."));
    actSave = mnuPopup->addAction(QStringLiteral("保存..."));
    if (FMode == dmSelect) {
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
    resize(460, 380);
    Fill();
}

void TSelectdcItemDlg::Fill() {
    FFilling = true;
    lstItems->clear();
    for (size_t i = 0; i < FItems.size(); ++i) {
        const documents::TdcItem& e = FItems[i];
        auto* row = new QTreeWidgetItem(lstItems);
        row->setData(0, Qt::UserRole, int(i));
        row->setText(colCode, e.Number);
        row->setText(colUnit, e.Unit);
        row->setText(colQuantity, rtl::FormatFloat(QStringLiteral("0.###"), e.Quantity));
        row->setTextAlignment(colQuantity, Qt::AlignRight | Qt::AlignVCenter);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FMode == dmSelect)
            flags |= Qt::ItemIsEditable;
        if (FMode != dmQuantities)
            flags |= Qt::ItemIsUserCheckable;
        row->setFlags(flags);
        row->setCheckState(colCross, e.Cross ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
    UpdateActions();
}

void TSelectdcItemDlg::itemChanged(QTreeWidgetItem* AItem, int) {
    if (FFilling || !AItem)
        return;
    const int i = AItem->data(0, Qt::UserRole).toInt();
    if (i < 0 || i >= int(FItems.size()))
        return;
    documents::TdcItem& e = FItems[size_t(i)];
    if (FMode == dmSelect) {
        e.Number = AItem->text(colCode);
        e.Unit = AItem->text(colUnit);
    }
    e.Cross = AItem->checkState(colCross) == Qt::Checked;
}

int TSelectdcItemDlg::FocusedIndex() const {
    QTreeWidgetItem* row = lstItems->currentItem();
    if (!row)
        return -1;
    const int i = row->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < int(FItems.size()) ? i : -1;
}

void TSelectdcItemDlg::UpdateActions() {
    const bool editable = FMode == dmSelect;
    actAdd->setEnabled(editable);
    actDelete->setEnabled(editable && FocusedIndex() >= 0);
    actOpen->setEnabled(editable);
    actSave->setEnabled(editable);
}

void TSelectdcItemDlg::AddItem() {
    if (FMode != dmSelect)
        return;
    FItems.push_back(documents::TdcItem{});
    Fill();
    lstItems->setCurrentItem(lstItems->topLevelItem(lstItems->topLevelItemCount() - 1));
}

void TSelectdcItemDlg::DeleteItem() {
    const int i = FocusedIndex();
    if (FMode != dmSelect || i < 0)
        return;
    FItems.erase(FItems.begin() + i);
    Fill();
}

void TSelectdcItemDlg::OpenFile() {
    if (FMode != dmSelect)
        return;
    const QString path = AskOpenIndexFile(QStringLiteral("dcb"), QString::fromUtf8(kDcFilter));
    if (path.isEmpty())
        return;
    const TListFileRead read = ReadDcFile(path, FItems);
    if (read == TListFileRead::Failed) {
        app::ShowWarning(QString::fromUtf8(kImportFailed));
        return;
    }
    Fill();
}

void TSelectdcItemDlg::SaveFile() {
    if (FMode != dmSelect)
        return;
    const QString path = AskSaveIndexFile(QStringLiteral("dcb"), QString::fromUtf8(kDcFilter), QString());
    if (!path.isEmpty() && !WriteDcFile(path, FItems))
        app::ShowWarning(QStringLiteral("保存文件失败：") + path);
}

// ---- entries ---------------------------------------------------------------------------------

namespace {

std::vector<documents::TdcItem> fromTable(const std::vector<documents::TIndexTable::TdcItem>& AItems) {
    std::vector<documents::TdcItem> list;
    list.reserve(AItems.size());
    for (const auto& e : AItems)
        list.push_back(documents::TdcItem{e.dcCode, e.units, e.quantity, e.flag});
    return list;
}

}  // namespace

bool SelectBulkMaterial(std::vector<documents::TdcItem>& AItems, QString& ACode, QString& AUnit) {
    TSelectdcItemDlg dlg(AItems, TSelectdcItemDlg::dmSelect, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const int i = dlg.FocusedIndex();
    if (i < 0)
        return false;
    ACode = AItems[size_t(i)].Number;
    AUnit = AItems[size_t(i)].Unit;
    return true;
}

bool EditBulkMaterialFlags(std::vector<documents::TIndexTable::TdcItem>& AItems) {
    std::vector<documents::TdcItem> list = fromTable(AItems);
    TSelectdcItemDlg dlg(list, TSelectdcItemDlg::dmFlags, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    for (size_t i = 0; i < list.size() && i < AItems.size(); ++i)
        AItems[i].flag = list[i].Cross;
    return true;
}

void ShowBulkMaterialQuantities(const std::vector<documents::TIndexTable::TdcItem>& AItems) {
    std::vector<documents::TdcItem> list = fromTable(AItems);
    TSelectdcItemDlg dlg(list, TSelectdcItemDlg::dmQuantities, QApplication::activeWindow());
    app::ExecDialog(&dlg);
}

void CopyAcrossFlagsByPosition(const std::vector<documents::TIndexTable::TdcItem>& AFrom,
                               std::vector<documents::TdcItem>& ATo) {
    for (size_t i = 0; i < AFrom.size() && i < ATo.size(); ++i)
        ATo[i].Cross = AFrom[i].flag;
}

}  // namespace qv::tools::pricing
