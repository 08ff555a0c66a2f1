/*
 * Lists the candidates of a replacement as a tree and runs the replacement on OK. The constructor
 * fills the list once and keeps it as fSnapshot; Search fills it anew from the filter boxes and
 * the keyword, Reset goes back to the snapshot, and both end in fillList. That method sets fRows
 * and the tree together, since each candidate item holds an index into fRows. The user's ticks
 * live in the items until Rows copies them out for ApplyGroupRationPrice.
 */
#include "tools/editing/pricing/group_ration_price_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/pricing/pricing_wait.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace qv::tools::editing {

using model::TObjectNode;

// ASource is read at once for the heading, so it must not be null; ShowGroupRationPriceDlg checks
// this first. The filter boxes get their defaults before the first fill reads them.
TGroupRationPriceDlg::TGroupRationPriceDlg(documents::TBaseFile* AFile, TObjectNode* ASource, QWidget* AParent)
    : TBaseDlg(AParent), fFile(AFile), fSource(ASource) {
    setObjectName(QStringLiteral("TGroupRationPriceDlg"));
    setWindowTitle(QStringLiteral("定额匹配替换"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("原定额："), this), 0, 0);
    const model::TObjView& v = *ASource->View;
    lblCurRation = new QLabel(rtl::Format(QStringLiteral("%s %s %s %g"),
                                          {v.GetCode(), v.GetName(), v.GetUnits(), rtl::RoundToDigits(3, v.Price)}),
                              this);
    head->addWidget(lblCurRation, 0, 1, 1, 4);
    head->addWidget(new QLabel(QStringLiteral("将原定额定额分析替换现在选择的定额的分析。"), this), 1, 0, 1, 5);
    head->addWidget(new QLabel(QStringLiteral("关键字:  "), this), 2, 0);
    edtsearchkey = new QLineEdit(this);
    head->addWidget(edtsearchkey, 2, 1, 1, 2);
    btnsearch = new QPushButton(QStringLiteral("查找"), this);
    btn3 = new QPushButton(QStringLiteral("重置"), this);
    head->addWidget(btnsearch, 2, 3);
    head->addWidget(btn3, 2, 4);
    chkSameRation = new QCheckBox(QStringLiteral("相同定额编号"), this);
    chkSameRation->setChecked(true);
    chkSameBid = new QCheckBox(QStringLiteral("同工程专业"), this);
    chkSameBid->setToolTip(QStringLiteral("相同的土建或安装定额..."));
    chkSameBid->setChecked(true);
    chkSameNameUnit = new QCheckBox(QStringLiteral("相同名称与单位"), this);
    chksavename = new QCheckBox(QStringLiteral("保名特单"), this);
    // Only a project file with calculation options presets this box; otherwise it starts unticked.
    if (auto* p = dynamic_cast<documents::TProjectFile*>(AFile); p && p->FileCalcOption)
        chksavename->setChecked(p->FileCalcOption->SaveNameIndUnits);
    head->addWidget(chkSameRation, 3, 0);
    head->addWidget(chkSameBid, 3, 1);
    head->addWidget(chkSameNameUnit, 3, 2);
    head->addWidget(chksavename, 3, 3);
    layout->addLayout(head);
    lstGroup = new QTreeWidget(this);
    lstGroup->setObjectName(QStringLiteral("lstGroup"));
    lstGroup->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("序号"), QStringLiteral("编号"),
                               QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                               QStringLiteral("单价")});
    lstGroup->setMinimumSize(640, 340);
    layout->addWidget(lstGroup, 1);
    auto* bottom = new QHBoxLayout;
    chkSelectAll = new QCheckBox(QStringLiteral("全选/全不选"), this);
    bottom->addWidget(chkSelectAll);
    bottom->addLayout(OkCancelRow(this, btn1, btn2), 1);
    layout->addLayout(bottom);

    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    // setChecked does not emit clicked, so a box set by code starts no search. chksavename is not
    // among these because it affects the replacement, not which rows are listed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{btnsearch, chkSameRation, chkSameNameUnit, chkSameBid})
        connect(b, &QAbstractButton::clicked, this, [this] { Search(); });
    connect(btn3, &QPushButton::clicked, this, [this] { Reset(); });
    // Every row, the group rows included, takes the box's state; only ration rows count.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool on) {
        for (QTreeWidgetItemIterator it(lstGroup); *it; ++it)
            if ((*it)->flags() & Qt::ItemIsUserCheckable)
                (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    ApplyFontSize(true);
    // The snapshot is written here and nowhere else. Its rows carry the default tick, so Reset
    // ticks every candidate again.
    fSnapshot = FillGroupRationRows(fFile, fSource, filter(), true);
    fillList(fSnapshot);
}

// Keyword stays empty here, so the opening list is narrowed by the boxes alone; Search adds the
// text itself.
TGroupRationFilter TGroupRationPriceDlg::filter() const {
    TGroupRationFilter f;
    f.SameRation = chkSameRation->isChecked();
    f.SameBid = chkSameBid->isChecked();
    f.SameNameUnit = chkSameNameUnit->isChecked();
    return f;
}

// The keyword is used as typed, so a trailing space has to match too. The rows are new and start
// ticked: a tick the user had cleared is back after a search.
void TGroupRationPriceDlg::Search() {
    TGroupRationFilter f = filter();
    f.Keyword = edtsearchkey->text();
    fillList(FillGroupRationRows(fFile, fSource, f, false));
}

// Only the list goes back. The filter boxes and the keyword text stay as they are and count again
// at the next search.
void TGroupRationPriceDlg::Reset() { fillList(fSnapshot); }

// A group line is made when the first row of its structure node comes up, so the groups follow the
// order of the rows and a structure node without candidates has no line.
void TGroupRationPriceDlg::fillList(const std::vector<TGroupRationRow>& ARows) {
    lstGroup->setUpdatesEnabled(false);
    lstGroup->clear();
    fRows = ARows;
    std::map<const model::TStructNode*, QTreeWidgetItem*> groups;
    for (size_t i = 0; i < fRows.size(); ++i) {
        const TGroupRationRow& r = fRows[i];
        // A reference to the map's own slot, nullptr at first sight of a structure node. The item
        // assigned through it is what later rows of that node find as their group.
        QTreeWidgetItem*& group = groups[r.Struct];
        if (!group) {
            group = new QTreeWidgetItem(lstGroup);
            group->setText(2, r.Struct ? r.Struct->Codeid : QString());
            group->setText(3, r.Struct ? r.Struct->View->GetName() : QString());
            // A group line has no user-checkable flag and stores no index, so the select-all box,
            // Rows and ItemOf all pass over it.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group);
        model::TObjView& v = *r.Node->View;
        item->setText(1, r.Serial);
        item->setText(2, v.GetCode());
        item->setText(3, v.GetName());
        item->setText(4, v.GetUnits());
        item->setText(5, rtl::FloatToStr(v.GetAmount()));
        item->setText(6, rtl::FloatToStr(r.ListedPrice));
        // The index runs on across the groups: when the first structure node has two rows, the
        // first row of the second one stores 2.
        item->setData(0, Qt::UserRole, int(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, r.Checked ? Qt::Checked : Qt::Unchecked);
    }
    lstGroup->expandAll();
    lstGroup->setUpdatesEnabled(true);
}

// The ticks are set in a copy; fRows keeps those it was filled with.
std::vector<TGroupRationRow> TGroupRationPriceDlg::Rows() const {
    std::vector<TGroupRationRow> out = fRows;
    for (QTreeWidgetItemIterator it(lstGroup); *it; ++it) {
        const QVariant k = (*it)->data(0, Qt::UserRole);
        // Without this test the invalid value of a group line would turn into 0, and its check
        // state would overwrite the tick of the first row.
        if (k.isValid())
            out[size_t(k.toInt())].Checked = (*it)->checkState(0) == Qt::Checked;
    }
    return out;
}

// Gives nullptr also for the source and for nodes the current filters left out.
QTreeWidgetItem* TGroupRationPriceDlg::ItemOf(const TObjectNode* ANode) const {
    for (QTreeWidgetItemIterator it(lstGroup); *it; ++it) {
        const QVariant k = (*it)->data(0, Qt::UserRole);
        if (k.isValid() && fRows[size_t(k.toInt())].Node == ANode)
            return *it;
    }
    return nullptr;
}

// False means that nothing was done: an argument was null or the dialog was cancelled. True means
// that OK was pressed, even when an error was shown, as replacements made before the error stay.
bool ShowGroupRationPriceDlg(documents::TBaseFile* AFile, TObjectNode* ASource, QWidget* AParent) {
    if (!AFile || !ASource)
        return false;
    TGroupRationPriceDlg dlg(AFile, ASource, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    QString error;
    bool ok = true;
    {
        // The scope takes the wait window away before an error message may come up. The dialog is
        // closed by now, but its widgets live as long as dlg, so the ticks can still be read.
        const TPricingWait wait(QStringLiteral("定额匹配替换..."));
        ok = ApplyGroupRationPrice(AFile, ASource, dlg.Rows(), dlg.chksavename->isChecked(), nullptr, &error);
    }
    if (!ok)
        app::ShowError(QStringLiteral("定额匹配替换未能完成：") + error);
    return true;
}

}  // namespace qv::tools::editing
