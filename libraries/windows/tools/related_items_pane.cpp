#include "libraries/windows/tools/related_items_pane.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "libraries/tools/related_items.h"
#include "model/content/un_data.h"
#include "model/nodes/object_node.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::libraries {

using model::TUnDataItem;

namespace {

struct TFilling {
    explicit TFilling(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TFilling() { Flag = Was; }
    bool& Flag;
    bool Was;
};

const QString kFilter = QStringLiteral("关联子目(*.%1)|*.%1").arg(QStringLiteral("glzm"));

}  // namespace

TRelatedItemsPane::TRelatedItemsPane(TRationPaneSite site, QWidget* parent) : QWidget(parent), FSite(std::move(site)) {
    setObjectName(QStringLiteral("tsUnData"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    lstUnDataList = new QTreeWidget(this);
    lstUnDataList->setObjectName(QStringLiteral("lstUnDataList"));
    lstUnDataList->setRootIsDecorated(false);
    lstUnDataList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstUnDataList->setColumnCount(RelatedColumnCount);
    lstUnDataList->setHeaderLabels(RelatedItemCaptions());
    lstUnDataList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    layout->addWidget(lstUnDataList, 3);
    mmoUnExScript = new QPlainTextEdit(this);
    mmoUnExScript->setObjectName(QStringLiteral("mmoUnExScript"));
    layout->addWidget(mmoUnExScript, 1);

    auto writable = [this] { return !FSite.ReadOnly() && FSite.FocusedNode(); };
    auto itemFocused = [this] { return FNode && FocusedRow() >= 0 && FocusedRow() < FNode->UnData->GetItemCount(); };
    actUn_Add = FSite.MakeAction(QStringLiteral("actUn_Add"), QStringLiteral("增加子目"), writable, [this] {
        const int row = InsertRelatedItem(*FNode->UnData, -1);
        FillUnDataList(FNode);
        lstUnDataList->setCurrentItem(lstUnDataList->topLevelItem(row));
        FSite.Modified();
    });
    actUn_ins = FSite.MakeAction(QStringLiteral("actUn_ins"), QStringLiteral("插入子目"),
                                 [=] { return writable() && itemFocused(); }, [this] {
                                     const int row = InsertRelatedItem(*FNode->UnData, FocusedRow());
                                     FillUnDataList(FNode);
                                     lstUnDataList->setCurrentItem(lstUnDataList->topLevelItem(row));
                                     FSite.Modified();
                                 });
    actUn_del = FSite.MakeAction(QStringLiteral("actUn_del"), QStringLiteral("删除子目"),
                                 [=] { return writable() && itemFocused(); }, [this] {
                                     if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                                                           QStringLiteral("是否删除?")))
                                         return;
                                     std::vector<int> rows;
                                     for (QTreeWidgetItem* i : lstUnDataList->selectedItems())
                                         rows.push_back(lstUnDataList->indexOfTopLevelItem(i));
                                     if (rows.empty())
                                         rows.push_back(FocusedRow());
                                     std::sort(rows.rbegin(), rows.rend());
                                     for (int r : rows)
                                         DeleteRelatedItem(*FNode->UnData, r);
                                     FillUnDataList(FNode);
                                     FSite.Modified();
                                 });
    actUn_Open = FSite.MakeAction(QStringLiteral("actUn_Open"), QStringLiteral("打开..."), writable, [this] {
        app::TShareData* data = app::ShareData();
        const QString path = data ? data->AskOpenFileName(QStringLiteral("glzm"), kFilter, QString()) : QString();
        if (path.isEmpty())
            return;
        QFile f(path);
        QString error;
        if (!f.open(QIODevice::ReadOnly)) {
            app::ShowError(QStringLiteral("无法打开文件：") + path);
            return;
        }
        if (!ReadRelatedItems(*FNode->UnData, f.readAll(), error)) {
            app::ShowError(error);
            return;
        }
        FillUnDataList(FNode);
        FSite.Modified();
    });
    actUn_Saveto = FSite.MakeAction(QStringLiteral("actUn_Saveto"), QStringLiteral("另存为..."),
                                    [=, this] { return FSite.FocusedNode() && itemFocused(); }, [this] {
                                        app::TShareData* data = app::ShareData();
                                        const QString path = data ? data->AskSaveOtherFileName(
                                                                        QStringLiteral("glzm"), kFilter, QString())
                                                                  : QString();
                                        if (path.isEmpty())
                                            return;
                                        QSaveFile f(path);
                                        if (!f.open(QIODevice::WriteOnly) || f.write(WriteRelatedItems(*FNode->UnData)) < 0 ||
                                            !f.commit())
                                            app::ShowError(QStringLiteral("无法保存文件：") + path);
                                    });
    FSite.MakeMenu(lstUnDataList, {actUn_Add, actUn_ins, actUn_del, actUn_Open, actUn_Saveto});

    connect(lstUnDataList, &QTreeWidget::itemChanged, this, &TRelatedItemsPane::cellChanged);
    connect(lstUnDataList, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FUpdating)
            showScript();
    });
    connect(mmoUnExScript, &QPlainTextEdit::textChanged, this, [this] {
        const int row = FocusedRow();
        if (FUpdating || !FNode || FSite.ReadOnly() || row < 0 || row >= FNode->UnData->GetItemCount())
            return;
        FNode->UnData->GetItem(row)->ExchangeScript.Assign(mmoUnExScript->toPlainText().split(u'\n'));
        FSite.Modified();
    });
}

int TRelatedItemsPane::FocusedRow() const {
    QTreeWidgetItem* item = lstUnDataList->currentItem();
    return item ? lstUnDataList->indexOfTopLevelItem(item) : -1;
}

void TRelatedItemsPane::FillUnDataList(model::TObjectNode* node) {
    FNode = node;
    {
        TFilling f(FUpdating);
        lstUnDataList->clear();
        const model::TUnData* data = node ? node->UnData.Peek() : nullptr;
        for (int i = 0; data && i < data->GetItemCount(); ++i) {
            auto* item = new QTreeWidgetItem(lstUnDataList);
            item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            fillRow(i);
        }
        if (QTreeWidgetItem* first = lstUnDataList->topLevelItem(0))
            lstUnDataList->setCurrentItem(first);
    }
    showScript();
    setEnabled(node != nullptr);
}

void TRelatedItemsPane::fillRow(int row) {
    QTreeWidgetItem* item = lstUnDataList->topLevelItem(row);
    if (!item || !FNode || row >= FNode->UnData->GetItemCount())
        return;
    TFilling f(FUpdating);
    const TUnDataItem& data = *FNode->UnData->GetItem(row);
    const QStringList texts = RelatedItemRowTexts(data);
    for (int c = 0; c < RelatedColumnCount; ++c) {
        const bool check = c == ucSelected || c == ucHasExchange;
        item->setText(c, check ? QString() : texts[c]);
        if (check)
            item->setCheckState(c, texts[c] == QStringLiteral("True") ? Qt::Checked : Qt::Unchecked);
    }
}

void TRelatedItemsPane::showScript() {
    TFilling f(FUpdating);
    const int row = FocusedRow();
    const bool has = FNode && row >= 0 && row < FNode->UnData->GetItemCount();
    mmoUnExScript->setPlainText(has ? FNode->UnData->GetItem(row)->ExchangeScript.ToStringList().join(u'\n') : QString());
    mmoUnExScript->setReadOnly(FSite.ReadOnly());
}

void TRelatedItemsPane::EditCell(int row, int column, const QString& text) {
    QTreeWidgetItem* item = lstUnDataList->topLevelItem(row);
    if (!item)
        return;
    if (column == ucSelected || column == ucHasExchange)
        item->setCheckState(column, text == QStringLiteral("True") ? Qt::Checked : Qt::Unchecked);
    else
        item->setText(column, text);
}

void TRelatedItemsPane::cellChanged(QTreeWidgetItem* item, int column) {
    if (FUpdating || !FNode)
        return;
    const int row = lstUnDataList->indexOfTopLevelItem(item);
    if (row < 0 || row >= FNode->UnData->GetItemCount())
        return;
    if (!FSite.ReadOnly()) {
        const bool check = column == ucSelected || column == ucHasExchange;
        const QString text = check ? (item->checkState(column) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"))
                                   : item->text(column);
        if (ApplyRelatedItemCell(*FNode->UnData->GetItem(row), column, text))
            FSite.Modified();
    }
    fillRow(row);
}

}  // namespace qv::libraries
