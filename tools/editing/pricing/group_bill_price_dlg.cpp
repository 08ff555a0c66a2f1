/*
 * Shows the matching bills grouped by structure node, lets the user tick them and starts the price
 * copy. Scope and filter boxes rebuild the list at once, while the keyword search waits for its
 * button; both end in fillList, which ties the tree to the rows by storing each row's index in its
 * item. Ticks live in the tree until Rows merges them into a copy of the rows.
 * ShowGroupBillPriceDlg reads that copy after acceptance and starts the change itself, so
 * cancelling leaves the bills alone.
 */
#include "tools/editing/pricing/group_bill_price_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/pricing/pricing_wait.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace qv::tools::editing {

using model::TObjectNode;

// Restores the saved column widths and saves them again on each later resize. Without a client
// system it does nothing, and no saving is set up either.
void KeepRationPriceColumnWidths(QTreeWidget* AList) {
    app::TClientSystem* system = app::ClientSystem();
    if (!system)
        return;
    for (int i = 0; i < AList->columnCount(); ++i)
        if (system->GetRationPriceColWidth(i) > 0)
            AList->setColumnWidth(i, system->GetRationPriceColWidth(i));
    // Connected after the widths are set, as setColumnWidth would otherwise trigger a save of a
    // half-restored set. The list is the context object, so the connection ends with it and the
    // captured AList stays valid.
    QObject::connect(AList->header(), &QHeaderView::sectionResized, AList, [AList](int, int, int) {
        app::TClientSystem* s = app::ClientSystem();
        if (!s)
            return;
        for (int i = 0; i < AList->columnCount(); ++i)
            s->SetRationPriceColWidth(i, AList->columnWidth(i));
        s->SaveSettingOrReport();
    });
}

TGroupBillPriceDlg::TGroupBillPriceDlg(documents::TBaseFile* AFile, TObjectNode* ASource, QWidget* AParent)
    : TBaseDlg(AParent), fFile(AFile), fSource(ASource) {
    setObjectName(QStringLiteral("TGroupBillPriceDlg"));
    const model::TObjView& v = *ASource->View;
    setWindowTitle(rtl::Format(QStringLiteral("%s %s %s %s %g"),
                               {QStringLiteral("清单匹配组价"), v.GetCode(), v.GetName(), v.GetUnits(),
                                v.GetOsPrice()}));
    auto* layout = new QHBoxLayout(this);
    lstGroup = new QTreeWidget(this);
    lstGroup->setObjectName(QStringLiteral("lstGroup"));
    lstGroup->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("序号"), QStringLiteral("编号"),
                               QStringLiteral("名称"), QStringLiteral("项目特征"), QStringLiteral("单位"),
                               QStringLiteral("工程量"), QStringLiteral("综合单价")});
    lstGroup->setMinimumSize(860, 380);
    layout->addWidget(lstGroup, 1);

    auto* side = new QVBoxLayout;
    auto* scope = new QGroupBox(QStringLiteral("范围："), this);
    auto* sl = new QVBoxLayout(scope);
    // Radio buttons exclude each other within one parent, so the two group boxes keep the scope
    // choice and the price choice below independent.
    rbZT = new QRadioButton(QStringLiteral("整个项目"), scope);
    rbspec = new QRadioButton(QStringLiteral("当前专业"), scope);
    rbZT->setChecked(true);
    sl->addWidget(rbZT);
    sl->addWidget(rbspec);
    side->addWidget(scope);
    chkSameBill = new QCheckBox(QStringLiteral("相同9位编号清单"), this);
    chkSameBill->setToolTip(QStringLiteral("前9位编码一样的清单"));
    chkSameBill->setChecked(true);
    chkBillSeamIndStr = new QCheckBox(QStringLiteral("相同清单特征"), this);
    chkBillName = new QCheckBox(QStringLiteral("相同清单名称"), this);
    for (QCheckBox* c : {chkSameBill, chkBillSeamIndStr, chkBillName})
        side->addWidget(c);
    auto* way = new QGroupBox(QStringLiteral("匹配方式："), this);
    auto* wl = new QVBoxLayout(way);
    rb1 = new QRadioButton(QStringLiteral("匹配所有清单"), way);
    rbBillNoPrice = new QRadioButton(QStringLiteral("匹配零单价清单"), way);
    rb1->setChecked(true);
    wl->addWidget(rb1);
    wl->addWidget(rbBillNoPrice);
    side->addWidget(way);
    side->addWidget(new QLabel(QStringLiteral("关键字:  "), this));
    mmoSearchkey = new QPlainTextEdit(this);
    mmoSearchkey->setMaximumHeight(70);
    side->addWidget(mmoSearchkey);
    side->addWidget(new QLabel(QStringLiteral("说明：多个关键字请用空格分开   "), this));
    btnsearch = new QPushButton(QStringLiteral("查找"), this);
    side->addWidget(btnsearch);
    chkSelectAll = new QCheckBox(QStringLiteral("全选/全不选"), this);
    chkSelectAll->setChecked(true);
    side->addWidget(chkSelectAll);
    side->addStretch(1);
    side->addLayout(OkCancelRow(this, btn1, btn2));
    layout->addLayout(side);

    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires once per user action, whereas toggled would refill twice when the radio choice
    // moves. The two price choices are left out because they count only at the apply.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbZT, rbspec, chkSameBill, chkBillSeamIndStr,
                                                                       chkBillName})
        connect(b, &QAbstractButton::clicked, this, [this] { Refill(); });
    connect(btnsearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int g = 0; g < lstGroup->topLevelItemCount(); ++g)
            for (int i = 0; i < lstGroup->topLevelItem(g)->childCount(); ++i) {
                QTreeWidgetItem* item = lstGroup->topLevelItem(g)->child(i);
                // Setting a check state on a row that is no bill would give it a box, so such rows
                // are passed by.
                if (item->flags() & Qt::ItemIsUserCheckable)
                    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            }
    });
    ApplyFontSize(true);
    // The defaults set above emit no clicked, so the first fill has to be called here.
    Refill();
    KeepRationPriceColumnWidths(lstGroup);
}

void TGroupBillPriceDlg::Refill() {
    TGroupBillFilter f;
    f.WholeProject = rbZT->isChecked();
    f.SameBill = chkSameBill->isChecked();
    f.SameFeatures = chkBillSeamIndStr->isChecked();
    f.SameName = chkBillName->isChecked();
    fillList(FillGroupBillRows(fFile, fSource, f));
}

// An empty search text clears the list; it does not bring the filtered one back.
void TGroupBillPriceDlg::Search() {
    fillList(SearchGroupBillRows(fFile, fSource, chkSameBill->isChecked(), mmoSearchkey->toPlainText()));
}

void TGroupBillPriceDlg::fillList(const std::vector<TGroupBillRow>& ARows) {
    lstGroup->setUpdatesEnabled(false);
    lstGroup->clear();
    // Replaced together with the items: each item keeps an index into this vector, and Rows and
    // ItemOf rely on it.
    fRows = ARows;
    std::map<const model::TStructNode*, QTreeWidgetItem*> groups;
    for (size_t i = 0; i < fRows.size(); ++i) {
        const TGroupBillRow& r = fRows[i];
        // A reference into the map: the first row of a node finds null there, and the new group is
        // stored through it. Groups appear in the order of their first row, not in map order.
        QTreeWidgetItem*& group = groups[r.Struct];
        if (!group) {
            group = new QTreeWidgetItem(lstGroup);
            group->setText(2, r.Struct ? r.Struct->Codeid : QString());
            group->setText(3, r.Struct ? r.Struct->View->GetName() : QString());
            // Without the selectable and checkable flags a heading can be neither selected nor
            // ticked.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group);
        model::TObjView& v = *r.Node->View;
        item->setText(1, r.Node->LineNo);
        item->setText(2, v.GetCode());
        item->setText(3, v.GetName());
        item->setText(4, v.IndContent);
        item->setText(5, v.GetUnits());
        item->setText(6, rtl::FloatToStr(v.GetAmount()));
        item->setText(7, rtl::FloatToStr(r.ListedPrice));
        item->setData(0, Qt::UserRole, int(i));
        // Only a bill's check cell is editable; other rows show no box.
        if (r.IsBill()) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Each fill starts with its bills ticked; earlier choices are not carried over.
            item->setCheckState(0, Qt::Checked);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    lstGroup->expandAll();
    lstGroup->setUpdatesEnabled(true);
}

// Returns a copy, so the kept rows stay as listed. Checked is true by default even in a row
// without a box; the test for a bill clears it there. If the item holding index 2 is unticked,
// out[2].Checked becomes false.
std::vector<TGroupBillRow> TGroupBillPriceDlg::Rows() const {
    std::vector<TGroupBillRow> out = fRows;
    for (int g = 0; g < lstGroup->topLevelItemCount(); ++g)
        for (int i = 0; i < lstGroup->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = lstGroup->topLevelItem(g)->child(i);
            const int k = item->data(0, Qt::UserRole).toInt();
            out[size_t(k)].Checked = out[size_t(k)].IsBill() && item->checkState(0) == Qt::Checked;
        }
    return out;
}

QTreeWidgetItem* TGroupBillPriceDlg::ItemOf(const TObjectNode* ANode) const {
    for (int g = 0; g < lstGroup->topLevelItemCount(); ++g)
        for (int i = 0; i < lstGroup->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = lstGroup->topLevelItem(g)->child(i);
            if (fRows[size_t(item->data(0, Qt::UserRole).toInt())].Node == ANode)
                return item;
        }
    return nullptr;
}

bool ShowGroupBillPriceDlg(documents::TBaseFile* AFile, TObjectNode* ASource, QWidget* AParent) {
    if (!AFile || !ASource)
        return false;
    TGroupBillPriceDlg dlg(AFile, ASource, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const std::vector<TGroupBillRow> rows = dlg.Rows();
    const bool zeroOnly = dlg.rbBillNoPrice->isChecked();
    QString error;
    bool ok = true;
    {
        // The braces end the wait object before an error box can open.
        const TPricingWait wait(QStringLiteral("清单匹配组价..."));
        ok = ApplyGroupBillPrice(AFile, ASource, rows, zeroOnly, nullptr, &error);
    }
    if (!ok)
        app::ShowError(QStringLiteral("清单匹配组价未能完成：") + error);
    // True after an error too, for bills may have changed before it; it tells that the apply was
    // run, not that a bill was altered.
    return true;
}

}  // namespace qv::tools::editing
