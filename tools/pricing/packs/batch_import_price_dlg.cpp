/*
 * Runs the batch import of market prices: the user picks a pack and a price kind, searches,
 * unticks unwanted rows and confirms. ListImportPacks fills FPacks, FRead and cbbPack in step, so
 * one index serves all three. btnImportClick reads the chosen pack when first needed and keeps the
 * result in FRows, shown row for row in lstPriceList. btn1Click carries the ticks back into FRows
 * and has WriteBatchPrices change the resources, which stay untouched until then.
 */
#include "tools/pricing/packs/batch_import_price_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/records/price_pack.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/packs/price_pack_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

QCheckBox* check(QWidget* AParent, const char* AName, const QString& ACaption, bool AOn) {
    auto* c = new QCheckBox(ACaption, AParent);
    c->setObjectName(QString::fromLatin1(AName));
    c->setChecked(AOn);
    return c;
}

}  // namespace

TBatchImportPriceDlg::TBatchImportPriceDlg(const std::vector<model::TBasicItem*>& AItems,
                                           const TNewPriceRuleArray& ARules, QWidget* AParent)
    : app::TBaseDlg(AParent), FItems(AItems), FRules(ARules) {
    setObjectName(QStringLiteral("BatchImportPriceDlg"));
    setWindowTitle(QStringLiteral("批量导价"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("价格包:"), this));
    cbbPack = new QComboBox(this);
    cbbPack->setObjectName(QStringLiteral("cbbPack"));
    cbbPack->setMinimumWidth(220);
    top->addWidget(cbbPack, 1);
    top->addWidget(new QLabel(QStringLiteral("价格:"), this));
    cbbMonth = new QComboBox(this);
    cbbMonth->setObjectName(QStringLiteral("cbbMonth"));
    for (const QString& k : PriceKindCaptions(ARules))
        cbbMonth->addItem(k);
    top->addWidget(cbbMonth);
    layout->addLayout(top);

    auto* options = new QHBoxLayout;
    auto* match = new QGroupBox(QStringLiteral("匹配关系"), this);
    auto* matchRow = new QHBoxLayout(match);
    chkCode = check(match, "chkCode", QStringLiteral("编码"), false);
    chkName = check(match, "chkName", QStringLiteral("名称"), true);
    chkspace = check(match, "chkspace", QStringLiteral("规格型号"), true);
    chkUnits = check(match, "chkUnits", QStringLiteral("单位"), true);
    for (QCheckBox* c : {chkCode, chkName, chkspace, chkUnits})
        matchRow->addWidget(c);
    auto* keep = new QGroupBox(QStringLiteral("不覆盖选项"), this);
    auto* keepRow = new QHBoxLayout(keep);
    chkHand = check(keep, "chkHand", QStringLiteral("手改单价"), true);
    chkTender = check(keep, "chkTender", QStringLiteral("招标要求材料"), true);
    chkMarke = check(keep, "chkMarke", QStringLiteral("已有市场价"), false);
    for (QCheckBox* c : {chkHand, chkTender, chkMarke})
        keepRow->addWidget(c);
    options->addWidget(match);
    options->addWidget(keep);
    layout->addLayout(options);

    lstPriceList = new QTreeWidget(this);
    lstPriceList->setObjectName(QStringLiteral("lstPriceList"));
    lstPriceList->setRootIsDecorated(false);
    lstPriceList->setHeaderLabels({QStringLiteral("选取"), QStringLiteral("编号"), QStringLiteral("名称"),
                                   QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("市场价")});
    layout->addWidget(lstPriceList, 1);
    auto* bottom = new QHBoxLayout;
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    progress = new QProgressBar(this);
    progress->setVisible(false);
    btnImport = new QPushButton(QStringLiteral("搜索价格"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btn1 = new QPushButton(QStringLiteral("确定载价"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btnCancel = new QPushButton(QStringLiteral("取消载价"), this);
    bottom->addWidget(lblMsg, 1);
    bottom->addWidget(progress);
    bottom->addWidget(btnImport);
    bottom->addWidget(btn1);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TBatchImportPriceDlg::~TBatchImportPriceDlg() = default;

// Lists the packs of the user's own directory first, then those of the area directory. The full
// contents are left to the first search in a pack, which is why FRead starts as false for each.
void TBatchImportPriceDlg::ListImportPacks(const QString& AOwnDir, const QString& AAreaDir) {
    cbbPack->clear();
    FPacks.clear();
    FRead.clear();
    for (const QString& dir : {AOwnDir, AAreaDir})
        for (const QString& path : ListPackFiles(dir)) {
            FPacks.push_back(ReadPackHeader(path));
            FRead.push_back(false);
            cbbPack->addItem(FPacks.back()->Name);
        }
    // QComboBox selects the first item added to an empty box by itself. Clearing that makes the
    // user choose a pack, since btnImportClick refuses an index of -1.
    cbbPack->setCurrentIndex(-1);
}

void TBatchImportPriceDlg::SelectPack(const QString& AFileName) {
    // File names are compared without letter case; when none matches, the selection stays as it
    // was.
    for (size_t i = 0; i < FPacks.size(); ++i)
        if (FPacks[i]->FileName.compare(AFileName, Qt::CaseInsensitive) == 0) {
            cbbPack->setCurrentIndex(int(i));
            return;
        }
}

// Kinds count from 1 and combo rows from 0: kind 3 selects row 2, and btnImportClick turns row 2
// back into 3. Kind 0 selects nothing, so a search then ends in the warning.
void TBatchImportPriceDlg::SelectKind(int AKind) { cbbMonth->setCurrentIndex(AKind - 1); }

void TBatchImportPriceDlg::btnImportClick() {
    const int at = cbbPack->currentIndex(), kind = cbbMonth->currentIndex() + 1;
    if (at < 0 || kind <= 0) {
        app::ShowWarning(QStringLiteral("请选择价格包与载几月份的价格"));
        return;
    }
    documents::TPricePack& pack = *FPacks[size_t(at)];
    // A pack is read once per listing, and later searches with other conditions reuse its nodes.
    // After a failed read the flag stays false, so the next click tries again.
    if (!FRead[size_t(at)]) {
        pack.RootNode();
        if (!pack.Loadfromfile(pack.FileName, false)) {
            lblMsg->setText(QStringLiteral("价格包加载出错"));
            return;
        }
        FRead[size_t(at)] = true;
    }
    TBatchConditions c;
    c.Code = chkCode->isChecked();
    c.Name = chkName->isChecked();
    c.Spec = chkspace->isChecked();
    c.Units = chkUnits->isChecked();
    FRows = SearchBatchPrices(FItems, pack.GetRoot2(), kind, FRules, c);
    // Remembered because the user may change both combo boxes between this search and the import.
    FSearchedPack = at;
    FSearchedKind = kind;
    lstPriceList->clear();
    // Rows are added in the order of FRows, and btn1Click pairs them by index, so sorting the list
    // would put the ticks on the wrong prices. Item needs no null check, as SearchBatchPrices
    // skips null resources.
    for (const TBatchPriceRow& r : FRows) {
        auto* row = new QTreeWidgetItem(lstPriceList, {QString(), r.Item->Code, r.Item->Name, r.Item->SpecName,
                                                       r.Item->Units, rtl::FloatToStr(r.Price)});
        row->setCheckState(0, Qt::Checked);
    }
    lblMsg->setText(QStringLiteral("共搜索到 %1 条价格").arg(FRows.size()));
}

void TBatchImportPriceDlg::btn1Click() {
    // No search has been made, so there is nothing to write and the dialog just closes with OK.
    if (FSearchedPack < 0) {
        accept();
        return;
    }
    for (int i = 0; i < lstPriceList->topLevelItemCount() && i < int(FRows.size()); ++i)
        FRows[size_t(i)].Checked = lstPriceList->topLevelItem(i)->checkState(0) == Qt::Checked;
    // The keep options are read now and not at the search, so changing them needs no new search;
    // rows they protect stay listed but are not written.
    TBatchKeep keep;
    keep.Hand = chkHand->isChecked();
    keep.Tender = chkTender->isChecked();
    keep.Marked = chkMarke->isChecked();
    // The price source must name the pack and kind the rows came from, hence the remembered
    // indices. After a search in pack A with kind 2, choosing pack B still writes A's name and the
    // text of combo row 1.
    WriteBatchPrices(FRows, keep, FPacks[size_t(FSearchedPack)]->Name, cbbMonth->itemText(FSearchedKind - 1));
    accept();
}

bool RunBatchImportPrice(const std::vector<model::TBasicItem*>& AItems, const documents::TPricePack* APack, int AKind,
                         const TNewPriceRuleArray& ARules, QWidget* AParent) {
    TBatchImportPriceDlg dlg(AItems, ARules, AParent);
    // The packs must be listed before SelectPack, which searches FPacks. Without a client system
    // the box stays empty and a search gives the warning.
    if (const app::TClientSystem* system = app::ClientSystem())
        dlg.ListImportPacks(system->GetMyPricePackDir(), system->GetPricePackDir());
    dlg.ApplyFontSize(true);
    dlg.SelectKind(AKind);
    // Just the file name of APack is used; the search works on the dialog's own pack object.
    if (APack)
        dlg.SelectPack(APack->FileName);
    // True means the dialog was confirmed, which can happen without any price written.
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::tools::pricing
