/*
 * Merges the chosen months of up to four price packs into one new pack saved in the own directory.
 * ListMergePacks() fills FPacks and the tree, and ToggleRow() marks a pack through the text in
 * column 0. LayoutYearGroups() then gives the checked packs, in tree order, the year groups from
 * the first on. btnCreatePackClick() pairs them the same way, hands their months and weights to
 * MergePacks(), saves the result and lists the packs again. The tree rows hold addresses of packs
 * in FPacks, so the tree and the list have to be renewed together.
 */
#include "tools/pricing/packs/merger_pack_dlg.h"

#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "documents/records/price_pack.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/packs/pack_editor.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// Holds the address of the row's pack as a number, which packOf() turns back into a pointer.
constexpr int PackRole = Qt::UserRole + 1;
const char* const YearCaptions[4] = {"第一年", "第二年", "第三年", "第四年"};
// Parts of object names only: with the month they give names such as chkOne01 and edtFour12.
const char* const YearNames[4] = {"One", "Two", "Three", "Four"};
const char* const MonthCaptions[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                       "七月", "八月", "九月", "十月", "十一月", "十二月"};

}  // namespace

// The list is filled last, because ListMergePacks() also lays out the year groups and needs all
// four to exist.
TMergerPackDlg::TMergerPackDlg(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                               QWidget* AParent)
    : app::TBaseDlg(AParent), FOwnDir(AOwnDir), FAreaDir(AAreaDir), FPreferredArea(APreferredArea) {
    setObjectName(QStringLiteral("MergerPackDlg"));
    setWindowTitle(QStringLiteral("合并统计跨年价格包"));
    auto* layout = new QHBoxLayout(this);
    lstMergerPack = new QTreeWidget(this);
    lstMergerPack->setObjectName(QStringLiteral("lstMergerPack"));
    lstMergerPack->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("价格包名称")});
    lstMergerPack->setMinimumWidth(260);
    layout->addWidget(lstMergerPack);
    auto* right = new QVBoxLayout;
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(YearCaptions[g]), this);
        box->setObjectName(QStringLiteral("grp%1").arg(QLatin1String(YearNames[g])));
        auto* grid = new QGridLayout(box);
        for (int m = 0; m < 12; ++m) {
            auto* c = new QCheckBox(QString::fromUtf8(MonthCaptions[m]), box);
            c->setObjectName(QStringLiteral("chk%1%2").arg(QLatin1String(YearNames[g])).arg(m + 1, 2, 10, QChar(u'0')));
            auto* e = new QLineEdit(QStringLiteral("1"), box);
            e->setObjectName(QStringLiteral("edt%1%2").arg(QLatin1String(YearNames[g])).arg(m + 1, 2, 10, QChar(u'0')));
            e->setMaximumWidth(48);
            // Six months fit in a row, each a box followed by its weight. July, m = 6, starts row
            // 1 at column 0, and December, m = 11, takes columns 10 and 11.
            grid->addWidget(c, m / 6, (m % 6) * 2);
            grid->addWidget(e, m / 6, (m % 6) * 2 + 1);
            chkMonths[size_t(g)][size_t(m)] = c;
            edtWeights[size_t(g)][size_t(m)] = e;
        }
        grps[size_t(g)] = box;
        right->addWidget(box);
    }
    auto* match = new QGroupBox(QStringLiteral("匹配条件"), this);
    auto* matchRow = new QHBoxLayout(match);
    chkCode = new QCheckBox(QStringLiteral("编号"), match);
    chkName = new QCheckBox(QStringLiteral("名称"), match);
    chkSpace = new QCheckBox(QStringLiteral("规格型号"), match);
    chkUnits = new QCheckBox(QStringLiteral("单位"), match);
    for (QCheckBox* c : {chkCode, chkName, chkSpace, chkUnits})
        matchRow->addWidget(c);
    right->addWidget(match);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("价格包名称:"), this));
    edtPackName = new QLineEdit(QStringLiteral("跨年价格包"), this);
    edtPackName->setObjectName(QStringLiteral("edtPackName"));
    bottom->addWidget(edtPackName);
    bottom->addWidget(new QLabel(QStringLiteral("系数"), this));
    edtRate = new QLineEdit(QStringLiteral("1"), this);
    edtRate->setObjectName(QStringLiteral("edtRate"));
    edtRate->setMaximumWidth(60);
    bottom->addWidget(edtRate);
    btnCreatePack = new QPushButton(QStringLiteral("创建价格包"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    bottom->addWidget(btnCreatePack);
    bottom->addWidget(btnClose);
    right->addLayout(bottom);
    layout->addLayout(right, 1);
    connect(btnCreatePack, &QPushButton::clicked, this, [this] { btnCreatePackClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Only a click in the first column changes the choice, so a name can be selected without
    // checking its pack.
    connect(lstMergerPack, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem, int AColumn) {
        if (AColumn == 0)
            ToggleRow(AItem);
    });
    connect(lstMergerPack, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* AItem) {
        lstMergerPack->setToolTip(AItem ? AItem->text(1) : QString());
    });
    ListMergePacks();
}

TMergerPackDlg::~TMergerPackDlg() = default;

// Every check mark is lost here, as all rows are made anew and start as False. The tree is cleared
// before FPacks is filled again, so no row keeps the address of a pack from the former list.
void TMergerPackDlg::ListMergePacks() {
    lstMergerPack->clear();
    FPacks.Fill(FOwnDir, FAreaDir, FPreferredArea, TPackOrder::AreaAscending);
    for (TPricePackGroup& g : FPacks.Groups()) {
        auto* group = new QTreeWidgetItem(lstMergerPack, {QString(), g.Caption});
        for (TListedPricePack& p : g.Packs) {
            auto* row = new QTreeWidgetItem(group, {QStringLiteral("False"), p.Pack->Name});
            row->setData(0, PackRole, QVariant::fromValue(quintptr(p.Pack.get())));
        }
        group->setExpanded(true);
    }
    LayoutYearGroups();
}

// Area rows have no parent and give null. For a pack row the stored address is looked up in FPacks
// and not followed directly.
TListedPricePack* TMergerPackDlg::packOf(const QTreeWidgetItem* ARow) {
    if (!ARow || !ARow->parent())
        return nullptr;
    return FPacks.Find(reinterpret_cast<const documents::TPricePack*>(ARow->data(0, PackRole).value<quintptr>()));
}

// Names may repeat between areas, and the first match in tree order is returned. Area rows are
// passed over, and null means that no pack has the name.
QTreeWidgetItem* TMergerPackDlg::RowOf(const QString& APackName) const {
    for (QTreeWidgetItemIterator it(lstMergerPack); *it; ++it)
        if ((*it)->parent() && (*it)->text(1) == APackName)
            return *it;
    return nullptr;
}

// The rows come in tree order, not in the order of clicking. LayoutYearGroups() and
// btnCreatePackClick() both rely on it to give row k the year group k.
std::vector<QTreeWidgetItem*> TMergerPackDlg::checkedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(lstMergerPack); *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == u"True")
            rows.push_back(*it);
    return rows;
}

void TMergerPackDlg::ToggleRow(QTreeWidgetItem* ARow) {
    if (!packOf(ARow))
        return;
    // The limit matches the four year groups. A fifth check is ignored without a message, while a
    // checked pack can be unchecked at any time.
    const bool on = ARow->text(0) == u"True";
    // At most four packs are ever checked.
    if (!on && checkedRows().size() >= 4)
        return;
    ARow->setText(0, on ? QStringLiteral("False") : QStringLiteral("True"));
    LayoutYearGroups();
}

// With two packs checked, groups 0 and 1 take their names and groups 2 and 3 are disabled under
// their plain captions. Months and weights stay with the group, so checking a pack higher in the
// tree moves the later packs one group on.
void TMergerPackDlg::LayoutYearGroups() {
    const std::vector<QTreeWidgetItem*> rows = checkedRows();
    for (int g = 0; g < 4; ++g) {
        const bool used = g < int(rows.size());
        grps[size_t(g)]->setEnabled(used);
        grps[size_t(g)]->setTitle(used ? rows[size_t(g)]->text(1) : QString::fromUtf8(YearCaptions[g]));
    }
}

void TMergerPackDlg::btnCreatePackClick() {
    const std::vector<QTreeWidgetItem*> rows = checkedRows();
    if (rows.empty())
        return;
    const QString name = edtPackName->text();
    // The name becomes a file name in the own directory, so it is checked before the path is
    // built.
    if (!app::IsValidFileName(name) || name == u"." || name == u"..") {
        app::ShowError(QStringLiteral("文件名非法"));
        return;
    }
    const QString target = QDir(FOwnDir).filePath(name + u'.' + PackExtension);
    if (QFileInfo::exists(target) &&
        !app::ConfirmYesNo(QStringLiteral("文件 %1 已存在，是否要覆盖").arg(QDir::toNativeSeparators(target))))
        return;
    // Each pack takes the months of the group it was laid into.
    std::vector<TMergeSource> sources;
    // ToggleRow() lets no more than four rows be checked, which keeps k within the month and
    // weight arrays.
    for (size_t k = 0; k < rows.size(); ++k) {
        TMergeSource s;
        TListedPricePack* listed = packOf(rows[k]);
        s.Pack = listed ? listed->Pack.get() : nullptr;
        for (int m = 0; m < 12; ++m) {
            s.Months.Used[size_t(m)] = chkMonths[k][size_t(m)]->isChecked();
            // A weight that is empty or not a number counts as 0, and "1.5" as 1.5. Weights of
            // unticked months are passed as well, with Used telling them apart.
            s.Months.Weights[size_t(m)] = rtl::StrToFloatDef(edtWeights[k][size_t(m)]->text().trimmed(), 0);
        }
        sources.push_back(s);
    }
    const TMergeConditions c{chkCode->isChecked(), chkName->isChecked(), chkSpace->isChecked(), chkUnits->isChecked()};
    // The rate goes on as the typed text; no number is made of it here.
    std::unique_ptr<documents::TPricePack> pack = MergePacks(sources, c, name, target, edtRate->text());
    // The own directory may not exist yet, so it is made, with any missing parents, before the
    // save.
    QDir().mkpath(FOwnDir);
    if (!pack || !pack->Savetofile(target, PackDataVersion)) {
        app::ShowError(pack ? pack->LastError : QString());
        return;
    }
    // After this call the row pointers in rows are dead, and the new pack appears in the tree.
    ListMergePacks();
    FCreated = true;
    app::ShowInfo(QStringLiteral("创建成功"));
}

// The close button ends the dialog as rejected, so the answer is taken from Created() and not from
// the dialog result. The window stays open after a merge, and one saved pack is enough for true.
bool RunMergePackDialog(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                        QWidget* AParent) {
    TMergerPackDlg dlg(AOwnDir, AAreaDir, APreferredArea, AParent);
    dlg.ApplyFontSize(true);
    app::ExecDialog(&dlg);
    return dlg.Created();
}

}  // namespace qv::tools::pricing
