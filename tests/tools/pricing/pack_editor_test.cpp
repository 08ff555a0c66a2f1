// The pack editor: its listing, rows, cells, search, chart data, the pack and row actions of
// TPackEditor over real pack files, and the window driven offscreen.

#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/calc_price_weighted_dlg.h"
#include "tools/pricing/packs/edit_price_pack_dlg.h"
#include "tools/pricing/packs/pack_editor.h"
#include "tools/pricing/packs/pack_rows.h"
#include "tools/pricing/packs/price_weighting.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace qv::tools::pricing::test {
namespace {

using model::TObjectNode;

// Keeps the order of the group, so a comparison checks sorting as well as content.
QStringList names(const TPricePackGroup& g) {
    QStringList out;
    for (const TListedPricePack& p : g.Packs)
        out << p.Pack->Name;
    return out;
}

// Returns the first pack of that name in any group, or null. The pointer leads into the editor's
// list, so it has to be looked up again after ListPricePacks.
TListedPricePack* listed(TPackEditor& e, const QString& AName) {
    for (TPricePackGroup& g : e.Packs().Groups())
        for (TListedPricePack& p : g.Packs)
            if (p.Pack->Name == AName)
                return &p;
    return nullptr;
}

// ---- listing -------------------------------------------------------------------------------

TEST_F(PricingTest, ListingGroupsOwnAndAreaPacks) {
    writePack(own(QStringLiteral("自己的")), false, QString());
    writePack(own(QStringLiteral("放错的信息包")), true, QStringLiteral("杭州"));       // dropped
    writePack(area(QStringLiteral("包目录里的自己包")), false, QString());              // under 我的价格包
    writePack(area(QStringLiteral("2023年05月")), true, QStringLiteral("杭州"));
    writePack(area(QStringLiteral("2023年06月")), true, QStringLiteral("杭州"));
    writePack(area(QStringLiteral("2022年12月")), true, QStringLiteral("宁波"));
    writePack(area(QStringLiteral("2024年01月")), true, QStringLiteral("宁波"));

    TPricePackList list;
    list.Fill(ownDir(), areaDir(), QStringLiteral("宁波"));
    ASSERT_EQ(list.Groups().size(), 3u);
    EXPECT_EQ(list.Groups()[0].Caption, QStringLiteral("我的价格包"));
    // The published flag decides the group, not the folder: the plain pack from the area folder is
    // listed here, and the published one from the own folder appears nowhere.
    EXPECT_EQ(names(list.Groups()[0]), QStringList({QStringLiteral("自己的"), QStringLiteral("包目录里的自己包")}));
    // The setting's area first, then the areas as they first occur among the packs by name,
    // latest names first.
    EXPECT_EQ(list.Groups()[1].Caption, QStringLiteral("宁波"));
    EXPECT_EQ(names(list.Groups()[1]), QStringList({QStringLiteral("2024年01月"), QStringLiteral("2022年12月")}));
    EXPECT_EQ(list.Groups()[2].Caption, QStringLiteral("杭州"));
    EXPECT_EQ(names(list.Groups()[2]), QStringList({QStringLiteral("2023年06月"), QStringLiteral("2023年05月")}));
    // Headers only.
    EXPECT_FALSE(list.Groups()[2].Packs[0].EntriesRead);
    EXPECT_EQ(list.Groups()[2].Packs[0].Pack->GetRoot2(), nullptr);

    // The merge list sorts by area before grouping.
    list.Fill(ownDir(), areaDir(), QString(), TPackOrder::AreaAscending);
    ASSERT_EQ(list.Groups().size(), 3u);
    // The order follows the character codes: 宁 (U+5B81) comes before 杭 (U+676D). Sorting by pinyin
    // would turn the two groups round.
    EXPECT_EQ(list.Groups()[1].Caption, QStringLiteral("宁波"));
    EXPECT_EQ(list.Groups()[2].Caption, QStringLiteral("杭州"));
}

// ---- rows, cells, search, chart ------------------------------------------------------------

struct PackRowsTest : ::testing::Test {
    // Top level by index: 0 the price 钢筋, 1 the category 钢材, 2 the category 材料, 3 the price 水泥.
    // The tests fetch nodes by these numbers, so a new entry belongs at the end.
    void SetUp() override {
        addEntry(&root, {"G1", "钢筋", "HRB400", "t", 4000, 3900, {4000, 4100}});
        model::TPartNode* steel = addCategory(&root, QStringLiteral("钢材"));
        addEntry(steel, {"G2", "型钢", "", "t", 4200});
        model::TPartNode* materials = addCategory(&root, QStringLiteral("材料"));
        addEntry(materials, {"G3", "螺纹钢", "", "t", 4300});
        addEntry(&root, {"S1", "水泥", "P.O42.5", "t", 420});
    }
    QStringList shownNames(const std::vector<TPackRow>& ARows) {
        QStringList out;
        for (const TPackRow& r : ARows)
            out << PackCellText(*r.Node, pcName, 0);
        return out;
    }
    // GoogleTest builds a new fixture for each test, so edits made in one do not reach the next.
    TPriceNode root;
};

TEST_F(PackRowsTest, CategoriesBringTheirChildrenAndTheSearchTestsTopLevelOnly) {
    // Four top-level nodes give six rows, because each category is followed at once by its child.
    EXPECT_EQ(shownNames(PackRows(&root)), QStringList({QStringLiteral("钢筋"), QStringLiteral("钢材"), QStringLiteral("型钢"),
                                                        QStringLiteral("材料"), QStringLiteral("螺纹钢"), QStringLiteral("水泥")}));
    // 钢: the price 钢筋 and the category 钢材 with its child, not 螺纹钢 inside 材料.
    EXPECT_EQ(shownNames(SearchPackRows(&root, QStringLiteral("钢"))),
              QStringList({QStringLiteral("钢筋"), QStringLiteral("钢材"), QStringLiteral("型钢")}));
    // Letter case counts; codes and specs are searched too.
    EXPECT_EQ(shownNames(SearchPackRows(&root, QStringLiteral("p.o"))), QStringList());
    EXPECT_EQ(shownNames(SearchPackRows(&root, QStringLiteral("P.O"))), QStringList({QStringLiteral("水泥")}));
    // An empty search text filters nothing and returns the same six rows as PackRows.
    EXPECT_EQ(SearchPackRows(&root, QString()).size(), 6u);
}

TEST_F(PackRowsTest, EditsStoreOnlyRealChanges) {
    auto* rebar = static_cast<TPriceNode*>(root.Nodes(0));
    TObjectNode* steel = root.Nodes(1);
    EXPECT_EQ(PackCellText(*rebar, pcInfoPrice, 0), QStringLiteral("4000"));
    // The last argument is the zero-based row, shown counting from one: row 4 reads 5. Other
    // columns ignore it here.
    EXPECT_EQ(PackCellText(*rebar, pcIndex, 4), QStringLiteral("5"));
    // Categories show no prices and edit only their texts; information packs edit nothing.
    EXPECT_EQ(PackCellText(*steel, pcInfoPrice, 1), QString());
    EXPECT_TRUE(PackCellEditable(*steel, pcName, false));
    EXPECT_FALSE(PackCellEditable(*steel, pcInfoPrice, false));
    EXPECT_FALSE(PackCellEditable(*steel, pcRemark, false));
    EXPECT_TRUE(PackCellEditable(*rebar, pcRemark, false));
    // The last argument marks an information pack; it locks even the name, which is editable in an
    // own pack.
    EXPECT_FALSE(PackCellEditable(*rebar, pcName, true));
    // The index is worked out from the row and has no stored value to edit.
    EXPECT_FALSE(PackCellEditable(*rebar, pcIndex, false));

    // The cases run in order on one node, and each starts from what the earlier ones stored. The
    // three refused prices expect 4000, so they must stay before 4050.5, and "g1" must come before
    // "G1-A".
    const struct {
        int column;
        const char* text;
        bool stored;
        const char* shown;
    } cases[] = {
        {pcInfoPrice, "abc", false, "4000"},           // no number: the old value stays
        {pcInfoPrice, "4000.0000000001", false, "4000"},  // equal within the tolerance
        {pcInfoPrice, "4,5", false, "4000"},
        {pcInfoPrice, "4050.5", true, "4050.5"},
        {pcMonth1 + 1, "1.23456", true, "1.235"},      // shown as #.###
        {pcCode, "g1", false, "G1"},                   // letter case alone is no change
        {pcCode, "G1-A", true, "G1-A"},
        {pcName, "钢筋", false, "钢筋"},
        {pcMakeIn, "杭州", true, "杭州"},
        {pcRemark, "备注一", true, "备注一"},
    };
    for (const auto& c : cases) {
        // Adds the typed text to a failure message, since all cases share the same two checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SetPackCell(*rebar, c.column, QString::fromUtf8(c.text)), c.stored);
        EXPECT_EQ(PackCellText(*rebar, c.column, 0), QString::fromUtf8(c.shown));
    }
    // Rounding happens in the display only: the cell shows 1.235 while the node keeps 1.23456.
    // Months count from 1, so pcMonth1 + 1 is month 2.
    EXPECT_DOUBLE_EQ(rebar->GetMonthPrice(2), 1.23456);
    // The setter itself refuses a price on a category; it does not rely on the caller asking
    // PackCellEditable first.
    EXPECT_FALSE(SetPackCell(*steel, pcInfoPrice, QStringLiteral("1")));
}

TEST_F(PackRowsTest, ChartAveragesThePricedMonths) {
    auto* rebar = static_cast<TPriceNode*>(root.Nodes(0));
    TPackChart c = PackChart(*rebar);
    EXPECT_TRUE(c.IsPrice);
    ASSERT_TRUE(c.HasAverage);
    // Only the two months with a price count: 8100 / 2 = 4050. Dividing by all twelve would give
    // 675.
    EXPECT_DOUBLE_EQ(c.Average, (4000.0 + 4100.0) / 2);
    // The axis leaves a fifth of headroom above the highest month: 4100 * 1.2 = 4920.
    EXPECT_DOUBLE_EQ(c.AxisMax, 4100 * 1.2);
    EXPECT_EQ(c.Title, QStringLiteral("钢筋(平均价格=4050.000)"));
    // All months 0: no average, the plain name.
    c = PackChart(*static_cast<TPriceNode*>(root.Nodes(3)));
    // 水泥 has an information price of 420, but that does not stand in for month prices.
    EXPECT_FALSE(c.HasAverage);
    EXPECT_EQ(c.Title, QStringLiteral("水泥"));
    // A category still gets a chart title, but is reported as no price.
    c = PackChart(*root.Nodes(1));
    EXPECT_FALSE(c.IsPrice);
    EXPECT_EQ(c.Title, QStringLiteral("钢材"));
}

// ---- weighting -----------------------------------------------------------------------------

TEST(PriceWeighting, ChecksAndSums) {
    // A new choice has no mode, and the checks stop at the first problem. The steps below fix one
    // thing at a time, so the order of the messages is tested too.
    TWeightChoice c;
    EXPECT_EQ(CheckWeightChoice(c), QStringLiteral("请选择内容。"));
    c.Mode = TWeightMode::Copy;
    EXPECT_EQ(CheckWeightChoice(c), QStringLiteral("请选择数据来源，并不能一致。"));
    // The same message covers a missing side and equal sides: copying a column onto itself is
    // refused.
    c.From = c.To = 2;
    EXPECT_EQ(CheckWeightChoice(c), QStringLiteral("请选择数据来源，并不能一致。"));
    c.To = 0;  // the blank item counts as a choice
    EXPECT_EQ(CheckWeightChoice(c), QString());
    // Calc does not look at From and To, which are still set from the copy. It asks for the target
    // first and then for at least one source.
    c.Mode = TWeightMode::Calc;
    EXPECT_EQ(CheckWeightChoice(c), QStringLiteral("结果保存于哪个位置。"));
    c.ValueTo = 1;
    EXPECT_EQ(CheckWeightChoice(c), QStringLiteral("请选择数据来源。"));

    // The numbers used as columns are 1 for 供应价, 2 for 信息价 and 3 for month 1, so month m is m + 2.
    TPriceNode a, b;
    a.InfoPrice = 100;
    a.SetMonthPrice(1, 80);
    b.InfoPrice = 10;
    // 信息价 x 0.5 + 1月份价 x 0.5 into 供应价: the plain weighted sum, not divided.
    c.Sources = {2, 3, 0, 0, 0, 0};
    c.Weights = {QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1"),
                 QStringLiteral("1"), QStringLiteral("1")};
    // ValueTo is still 1 from above. For a the sum is 50 + 40 = 90; b has no price in month 1 and
    // gets 5. The four sources left at 0 add nothing, although their weight is 1.
    ASSERT_TRUE(ApplyWeighting({&a, &b}, c));
    EXPECT_DOUBLE_EQ(a.SupplyPrice, 0.5 * 100 + 0.5 * 80);
    EXPECT_DOUBLE_EQ(b.SupplyPrice, 0.5 * 10);
    // A weight that is no number counts 0.
    c.Weights[1] = QStringLiteral("x");
    // 0.5 * 100 + 0 = 50 replaces the earlier 90; results do not add up over repeated calls.
    ASSERT_TRUE(ApplyWeighting({&a}, c));
    EXPECT_DOUBLE_EQ(a.SupplyPrice, 50);
    // Copy: 信息价 into 12月份价.
    TWeightChoice copy;
    copy.Mode = TWeightMode::Copy;
    // Column 2 is the information price, and 14 is month 12 by the m + 2 rule.
    copy.From = 2;
    copy.To = 14;
    ASSERT_TRUE(ApplyWeighting({&a}, copy));
    EXPECT_DOUBLE_EQ(a.GetMonthPrice(12), 100);
    // The choice is valid, but with no rows there is nothing to apply and the result is false.
    EXPECT_FALSE(ApplyWeighting({}, copy));
}

TEST_F(PricingTest, WeightingDialogRefusesUntilTheChoiceIsComplete) {
    TPriceNode a;
    a.InfoPrice = 7;
    // The handler is queued before the dialog is run, because RunCalcPriceWeightedDlg returns only
    // once the dialog has closed.
    dialogs.push_back([this](QDialog* d) {
        // Any other dialog is rejected, so a wrong window fails the test instead of being clicked
        // blindly.
        auto* w = qobject_cast<TCalcPriceWeightedDlg*>(d);
        if (!w)
            return int(QDialog::Rejected);
        holdForPicture(w);
        w->BtnOK->click();  // no mode
        w->rbCopyPrice->setChecked(true);
        w->BtnOK->click();  // no source
        // The combo box indexes are the column numbers of the choice: 2 is 信息价 and 1 is 供应价.
        w->cbbfromPrice->setCurrentIndex(2);
        w->cbbtoPrice->setCurrentIndex(1);
        w->BtnOK->click();
        return w->result();
    });
    EXPECT_TRUE(RunCalcPriceWeightedDlg(nullptr, {}, {&a}));
    // Exactly two messages: the first two clicks are refused and leave the dialog open, the third
    // is accepted without a word.
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择内容。"), QStringLiteral("请选择数据来源，并不能一致。")}));
    // The accepted copy has reached the node itself: 7 went from the information price to the
    // supply price.
    EXPECT_DOUBLE_EQ(a.SupplyPrice, 7);
}

// ---- pack and row actions over files -------------------------------------------------------

TEST_F(PricingTest, PackActionsOverFiles) {
    writePack(own(QStringLiteral("甲")), false, QString(), [](TPriceNode* r) {
        addEntry(r, {"A1", "砂", "", "m3", 90});
        addEntry(r, {"A2", "石", "", "m3", 80});
    });
    TPackEditor e(ownDir(), areaDir(), QString());
    e.ListPricePacks();
    TListedPricePack* a = listed(e, QStringLiteral("甲"));
    ASSERT_TRUE(a);
    QString error;
    ASSERT_TRUE(e.EnsureLoaded(*a, &error)) << error.toStdString();

    // Bad names are refused before any file is touched.
    EXPECT_TRUE(e.OwnPackPath(QStringLiteral("a/b"), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("文件名非法"));
    EXPECT_TRUE(e.OwnPackPath(QStringLiteral(".."), &error).isEmpty());
    // Renaming applies the same name check, and the backslash is refused as well as the slash.
    EXPECT_FALSE(e.RenamePack(*a, QStringLiteral("..\\x"), &error));
    EXPECT_EQ(error, QStringLiteral("文件名非法"));

    // Copies are taken at copy time: deleting the rows leaves them, paste appends deep copies.
    model::TPriceNode* root = a->Pack->RootNode();
    e.CopyRows({root->Nodes(0), root->Nodes(1)});
    // Index 0 twice: after the first delete the second row has moved up to 0.
    root->DeleteNode(0);
    root->DeleteNode(0);
    ASSERT_EQ(e.PasteRows(*a).size(), 2u);
    ASSERT_EQ(root->NodeCount(), 2);
    // The copies keep the order in which they were taken, so 石 is second again.
    EXPECT_EQ(PackCellText(*root->Nodes(1), pcName, 1), QStringLiteral("石"));
    EXPECT_TRUE(a->Modified);

    // A rebuild writes the modified pack first: the pasted rows survive it.
    SetPackCell(*root->Nodes(0), pcInfoPrice, QStringLiteral("95"));
    e.ListPricePacks();
    // The rebuild replaced the listed packs, so the old a and root must not be used any more.
    a = listed(e, QStringLiteral("甲"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(e.EnsureLoaded(*a, &error));
    // The new listing holds headers only, so these two rows come from the file that the rebuild
    // wrote.
    ASSERT_EQ(a->Pack->GetRoot2()->NodeCount(), 2);
    EXPECT_DOUBLE_EQ(static_cast<TPriceNode*>(a->Pack->GetRoot2()->Nodes(0))->InfoPrice, 95);
    // Once written, the pack starts again as unmodified.
    EXPECT_FALSE(a->Modified);

    // Rename: an existing name is refused, a free one moves the file.
    writePack(own(QStringLiteral("乙")), false, QString());
    EXPECT_FALSE(e.RenamePack(*a, QStringLiteral("乙"), &error));
    EXPECT_EQ(error, QStringLiteral("文件名已存在！"));
    ASSERT_TRUE(e.RenamePack(*a, QStringLiteral("丙"), &error));
    EXPECT_TRUE(QFileInfo::exists(own(QStringLiteral("丙"))));
    EXPECT_FALSE(QFileInfo::exists(own(QStringLiteral("甲"))));

    // A template over an own pack: the listed pack of that file gets the new content.
    e.ListPricePacks();
    TListedPricePack* b = listed(e, QStringLiteral("乙"));
    TListedPricePack* c = listed(e, QStringLiteral("丙"));
    ASSERT_TRUE(b && c);
    // The template is the root of c, which is null until the pack is loaded.
    ASSERT_TRUE(e.EnsureLoaded(*c, &error));
    TListedPricePack* made = e.CreateOwnPack(QStringLiteral("乙"), own(QStringLiteral("乙")), c->Pack->GetRoot2(), &error);
    // The same object is returned, so the list gains no second entry for one file and pointers to
    // b stay good.
    EXPECT_EQ(made, b);
    EXPECT_EQ(made->Pack->GetRoot2()->NodeCount(), 2);
    // Reads the file again, because the count above only shows the pack in memory.
    TPricePack reread;
    ASSERT_TRUE(reread.Loadfromfile(own(QStringLiteral("乙")), false));
    EXPECT_EQ(reread.GetRoot2()->NodeCount(), 2);

    // Save as an own pack: a plain pack with a copy of the entries, the list unchanged.
    const QString copyPath = tmp.filePath(QStringLiteral("另存.nrvj"));
    ASSERT_TRUE(e.SaveAsUserPack(*c, copyPath, &error)) << error.toStdString();
    TPricePack saved;
    ASSERT_TRUE(saved.Loadfromfile(copyPath, false));
    EXPECT_FALSE(saved.Published);
    EXPECT_EQ(saved.GetRoot2()->NodeCount(), 2);

    // Deleting frees the pack and removes its file.
    e.DeletePack(c->Pack.get());
    EXPECT_FALSE(listed(e, QStringLiteral("丙")));
    EXPECT_FALSE(QFileInfo::exists(own(QStringLiteral("丙"))));
}

TEST_F(PricingTest, OpeningAPackFileCopiesItUnderAFreeName) {
    // Same file name as the pack in the area folder below, so the copy cannot keep it.
    const QString outside = tmp.filePath(QStringLiteral("外来/2024年02月.nrvj"));
    writePack(outside, true, QStringLiteral("温州"), [](TPriceNode* r) { addEntry(r, {"A1", "砂", "", "m3", 90}); });
    writePack(area(QStringLiteral("2024年02月")), true, QStringLiteral("温州"));
    TPackEditor e(ownDir(), areaDir(), QString());
    e.ListPricePacks();
    QString error;
    TListedPricePack* p = e.OpenPackFile(outside, &error);
    ASSERT_TRUE(p) << error.toStdString();
    // The listed name follows the new file name, with the number added.
    EXPECT_EQ(p->Pack->Name, QStringLiteral("2024年02月(1)"));
    EXPECT_TRUE(QFileInfo::exists(area(QStringLiteral("2024年02月(1)"))));
    // The opened pack comes back with its entries read; no EnsureLoaded is called here.
    EXPECT_EQ(p->Pack->GetRoot2()->NodeCount(), 1);
    // Both the plain name and "(1)" are now taken, so the next free one is "(2)".
    EXPECT_EQ(UniquePackPath(areaDir(), QStringLiteral("2024年02月")), area(QStringLiteral("2024年02月(2)")));
    // An unreadable choice stops without a word.
    const QString junk = tmp.filePath(QStringLiteral("坏.nrvj"));
    app::test::writeAll(junk, "not a pack");
    EXPECT_FALSE(e.OpenPackFile(junk, &error));
}

// ---- the window ----------------------------------------------------------------------------

class EditorWindowTest : public PricingTest {
protected:
    // The iterator visits nested rows too, so prices inside a category are found. Returns null
    // when no row has the name.
    QTreeWidgetItem* rowOf(TEditPricePackDlg& d, const QString& AName) {
        for (QTreeWidgetItemIterator it(d.lstPrice); *it; ++it)
            if ((*it)->text(pcName) == AName)
                return *it;
        return nullptr;
    }
    // Edits a cell as the grid's editor does when it ends.
    void edit(TEditPricePackDlg& d, QTreeWidgetItem* AItem, int AColumn, const QString& AText) {
        d.lstPrice->setCurrentItem(AItem);
        AItem->setText(AColumn, AText);
    }
};

TEST_F(EditorWindowTest, NewPackEditedRowByRowAndWrittenOnClose) {
    writePack(area(QStringLiteral("2024年03月")), true, QStringLiteral("杭州"),
              [](TPriceNode* r) { addEntry(r, {"S1", "水泥", "P.O42.5", "t", 420}); });
    system->FPricePackAreaName = QStringLiteral("杭州");
    auto d = std::make_unique<TEditPricePackDlg>(ownDir(), areaDir(), system->FPricePackAreaName,
                                                 QDir(system->GetEnterpriseQuotaDir()).filePath(QStringLiteral("SearchKey.txt")));
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("信息价格包"));
    // The group for own packs is there even while it is empty, so 杭州 is item 1.
    ASSERT_EQ(d->lstPack->topLevelItemCount(), 2);
    EXPECT_EQ(d->lstPack->topLevelItem(1)->text(0), QStringLiteral("杭州"));
    // Called by hand so the states are up to date before they are read. With no pack focused, one
    // can be created but none deleted.
    d->UpdateActions();
    EXPECT_TRUE(d->actPack_New->isEnabled());
    EXPECT_FALSE(d->actPack_Del->isEnabled());

    // An information pack: shown, nothing to edit or add.
    ASSERT_TRUE(d->FocusPack(QStringLiteral("2024年03月")));
    EXPECT_EQ(d->PriceRowCount(), 1);
    // Searching changes nothing, so it stays available for an information pack.
    EXPECT_TRUE(d->actPrice_search->isEnabled());
    EXPECT_FALSE(d->actPrice_Add->isEnabled());

    // A bad name, then a good one.
    typeIntoInputBox(QStringLiteral("a:b"));
    d->actPack_New->trigger();
    EXPECT_EQ(messages.value(0), QStringLiteral("文件名非法"));
    typeIntoInputBox(QStringLiteral("我的包"));
    d->actPack_New->trigger();
    const QString path = own(QStringLiteral("我的包"));
    // The file is created at once, still without rows; the later edits stay in memory until the
    // window closes.
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(d->FocusedPack());
    EXPECT_EQ(d->FocusedPack()->Pack->Name, QStringLiteral("我的包"));
    EXPECT_TRUE(d->actPrice_Add->isEnabled());
    // Inserting needs a focused row to go before, and the new pack has none. Adding needs only an
    // own pack.
    EXPECT_FALSE(d->actPrice_Ins->isEnabled());

    d->actPrice_AddClass->trigger();
    QTreeWidgetItem* category = d->lstPrice->currentItem();
    ASSERT_TRUE(category);
    edit(*d, category, pcName, QStringLiteral("钢材"));
    // Naming the category in the grid renames its node in the class tree as well; that node sits
    // under the single root item.
    EXPECT_EQ(d->tvclass->topLevelItem(0)->child(0)->text(0), QStringLiteral("钢材"));
    // "增加价格" on a category: its last child.
    d->actPrice_Add->trigger();
    QTreeWidgetItem* price = d->lstPrice->currentItem();
    ASSERT_TRUE(price && price->parent());
    edit(*d, price, pcName, QStringLiteral("钢筋"));
    edit(*d, price, pcInfoPrice, QStringLiteral("4100"));
    edit(*d, price, pcInfoPrice, QStringLiteral("abc"));
    // The refused text does not stay in the cell: the grid goes back to the stored 4100.
    EXPECT_EQ(price->text(pcInfoPrice), QStringLiteral("4100"));
    // "插入价格" before the focused row, in its parent.
    d->actPrice_Ins->trigger();
    QTreeWidgetItem* inserted = d->lstPrice->currentItem();
    ASSERT_TRUE(inserted && inserted->parent() == category);
    // The new row takes index 0 and moves 钢筋 to 1.
    EXPECT_EQ(category->indexOfChild(inserted), 0);
    edit(*d, inserted, pcName, QStringLiteral("型钢"));
    EXPECT_TRUE(d->FocusedPack()->Modified);

    // Search: 钢 finds the category with its children; it is remembered.
    d->cbbsearch->setCurrentText(QStringLiteral("钢"));
    d->actPrice_search->trigger();
    // The category matches and brings both of its prices: 钢材, 型钢 and 钢筋.
    EXPECT_EQ(d->PriceRowCount(), 3);
    EXPECT_EQ(d->cbbsearch->itemText(0), QStringLiteral("钢"));
    // The search text is written to the file at once, one term to a line, in UTF-8.
    EXPECT_EQ(fileBytes(QDir(system->GetEnterpriseQuotaDir()).filePath(QStringLiteral("SearchKey.txt"))),
              QStringLiteral("钢\n").toUtf8());
    // Ends the search, so the delete below works on the full list.
    d->actPrice_ShowAll->trigger();

    // Delete the inserted row after the question.
    d->lstPrice->clearSelection();
    d->lstPrice->setCurrentItem(rowOf(*d, QStringLiteral("型钢")));
    rowOf(*d, QStringLiteral("型钢"))->setSelected(true);
    // The yes is queued before trigger, because the question is asked inside that call.
    answers = {true};
    d->actPrice_Del->trigger();
    EXPECT_EQ(messages.last(), QStringLiteral("删除选中行?"));
    EXPECT_FALSE(rowOf(*d, QStringLiteral("型钢")));
    // The category and 钢筋 are left.
    EXPECT_EQ(d->PriceRowCount(), 2);

    holdForPicture(d.get());
    // The file still has no rows; closing writes the pack without a question.
    TPricePack before;
    ASSERT_TRUE(before.Loadfromfile(path, false));
    EXPECT_EQ(before.GetRoot2()->NodeCount(), 0);
    // Counting the messages before and after reject shows that closing asks nothing.
    const int questions = messages.size();
    d->reject();
    EXPECT_EQ(messages.size(), questions);
    TPricePack after;
    ASSERT_TRUE(after.Loadfromfile(path, false));
    ASSERT_EQ(after.GetRoot2()->NodeCount(), 1);
    // The node belongs to after and is valid only as long as that pack.
    TObjectNode* steel = after.GetRoot2()->Nodes(0);
    EXPECT_TRUE(IsPackCategory(steel));
    // One child: the deleted 型钢 was not written.
    ASSERT_EQ(steel->NodeCount(), 1);
    EXPECT_EQ(PackCellText(*steel->Nodes(0), pcName, 0), QStringLiteral("钢筋"));
    EXPECT_EQ(PackCellText(*steel->Nodes(0), pcInfoPrice, 0), QStringLiteral("4100"));
}

TEST_F(EditorWindowTest, MissingOrBrokenPackFilesAreReported) {
    writePack(own(QStringLiteral("会消失")), false, QString());
    TEditPricePackDlg d(ownDir(), areaDir(), QString(), QString());
    // Removed after the constructor has listed the pack but before its entries are read, so the
    // loss comes to light only on focus.
    QFile::remove(own(QStringLiteral("会消失")));
    // Focusing succeeds because the pack is still in the list; the failed load is reported by
    // message, not by the return value.
    ASSERT_TRUE(d.FocusPack(QStringLiteral("会消失")));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("文件 -%1 不存在。").arg(QDir::toNativeSeparators(own(QStringLiteral("会消失")))));
    EXPECT_EQ(d.PriceRowCount(), 0);
}

}  // namespace
}  // namespace qv::tools::pricing::test
