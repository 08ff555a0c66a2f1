#include "tools/editing/resources/prices/find_and_replace_price_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/resources/prices/find_and_replace_price.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {
constexpr int kPriceColumn = 4;
}

TFindAndReplacePrice::TFindAndReplacePrice(model::TBasicList* AList, QWidget* AParent)
    : TBaseDlg(AParent), FList(AList) {
    setWindowTitle(QStringLiteral("查找改价"));
    setObjectName(QStringLiteral("TFindAndReplacePrice"));
    resize(640, 440);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找关键字: "), this));
    edtSearchKey = new QLineEdit(this);
    btnSearch = new QPushButton(QStringLiteral("搜索"), this);
    top->addWidget(edtSearchKey, 1);
    top->addWidget(btnSearch);
    layout->addLayout(top);
    lstGLJSearch = new QTreeWidget(this);
    lstGLJSearch->setRootIsDecorated(false);
    lstGLJSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstGLJSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstGLJSearch->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                                   QStringLiteral("定额价"), QStringLiteral("市场价")});
    lstGLJSearch->setColumnWidth(0, 100);
    lstGLJSearch->setColumnWidth(1, 240);
    layout->addWidget(lstGLJSearch, 1);
    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存价格"), this);
    btnSave->setAutoDefault(false);
    btnSearch->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    layout->addLayout(buttons);
    connect(btnSearch, &QPushButton::clicked, this, &TFindAndReplacePrice::btnSearchClick);
    connect(edtSearchKey, &QLineEdit::returnPressed, this, &TFindAndReplacePrice::btnSearchClick);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    // Only the market price is edited.
    connect(lstGLJSearch, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == kPriceColumn)
            lstGLJSearch->editItem(item, column);
    });
}

model::TBasicItem* TFindAndReplacePrice::RowItem(int ARow) const {
    QTreeWidgetItem* row = lstGLJSearch->topLevelItem(ARow);
    return row ? static_cast<model::TBasicItem*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TFindAndReplacePrice::btnSearchClick() {
    std::vector<model::TBasicItem*> items;
    if (!FindPriceItems(FList, edtSearchKey->text(), items))
        return;
    lstGLJSearch->setUpdatesEnabled(false);
    lstGLJSearch->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(items.size()));
    for (model::TBasicItem* I : items) {
        auto* row = new QTreeWidgetItem(QStringList{I->Code, FindPriceItemName(I), I->Units,
                                                    rtl::FloatToStr(I->Price), rtl::FloatToStr(I->NewPrice)});
        row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(I));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        rows << row;
    }
    lstGLJSearch->addTopLevelItems(rows);
    lstGLJSearch->setUpdatesEnabled(true);
}

void TFindAndReplacePrice::SavePrices() {
    std::vector<std::pair<model::TBasicItem*, QString>> rows;
    for (int i = 0; i < lstGLJSearch->topLevelItemCount(); ++i)
        rows.emplace_back(RowItem(i), lstGLJSearch->topLevelItem(i)->text(kPriceColumn));
    SaveFoundPrices(FList, rows);
}

bool ShowFindAndReplacePriceDlg(model::TBasicList* AList, model::TBasicItem* ACurrent) {
    if (!AList)
        return false;
    TFindAndReplacePrice dlg(AList, app::MainWindow());
    if (ACurrent)
        dlg.edtSearchKey->setText(ACurrent->Name);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.SavePrices();
    return true;
}

}  // namespace qv::tools::editing
