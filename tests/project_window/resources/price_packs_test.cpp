// Prices from information price packs on the resource page: the user's price rules and the
// price kinds they add, the pack list's groups, the search of a pack, the take-over of a
// found price into the resource summary of a real project, the batch import step, and the
// price panel in the real window.

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "documents/records/price_pack.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/price_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/text/codepage.h"
#include "project_window/bills/row_commands.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/pack_batch_import.h"
#include "tools/pricing/packs/price_pack_list.h"
#include "project_window/resources/packs/price_pack_search.h"
#include "tools/pricing/packs/price_rules.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using namespace tools::pricing;

using documents::TPricePack;
using model::TBasicItem;
using model::TPriceNode;

// A short write counts as a failure just like a file that can't be opened, so callers can wrap the
// call in ASSERT_TRUE. Opening with WriteOnly truncates, which lets the window test put a second
// rules file in place of the first.
bool writeBytes(const QString& APath, const QByteArray& ABytes) {
    QFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size();
}

// Plain aggregate, so a test can list entries in braces or copy one and change a single field, as
// PackTakeOver::entry does with the unit. The texts are UTF-8 literals. A price of 0 means the
// entry has no price of that kind and a search for that kind passes over it.
struct TEntry {
    const char* code;
    const char* name;
    const char* simple;
    const char* specName;
    const char* units;
    double info;     // information price
    double month1;   // price of month 1
    double supply;
};

// Appends a new price node under ARoot and fills it from e. Nothing looks for an existing code, so
// repeated calls with the same entry give several nodes. Only month 1 gets a price here; a test
// that needs further months sets them itself.
TPriceNode* addEntry(TPriceNode* ARoot, const TEntry& e) {
    TPriceNode* p = ARoot->AddPriceNode();
    p->View->Code = QString::fromUtf8(e.code);
    p->View->Name = QString::fromUtf8(e.name);
    p->View->SimpleName = QString::fromUtf8(e.simple);
    p->View->SpecName = QString::fromUtf8(e.specName);
    p->View->Units = QString::fromUtf8(e.units);
    // Code and name are held twice, in View and in FData. The search tests read and rename View,
    // so a helper that fills nodes has to keep both in step.
    p->FData->Code = p->View->Code;
    p->FData->Name = p->View->Name;
    p->InfoPrice = e.info;
    p->SetMonthPrice(1, e.month1);
    p->SupplyPrice = e.supply;
    // The same place of origin for all entries; PackRows expects it in the cell after the price.
    p->MakeIn = QStringLiteral("杭州");
    return p;
}

// A pack file: header fields and entries.
void writePack(const QString& APath, bool APublished, const QString& AArea, const std::vector<TEntry>& AEntries = {}) {
    // The pack's Name is not set here, though the list tests expect it to equal the file's base
    // name. Renaming a file in a test therefore changes the expected lists too.
    TPricePack pack;
    pack.Published = APublished;
    pack.GroupName = AArea;
    // The base name makes the Guid, so packs written under different names in one test get
    // different ones.
    pack.Guid = QStringLiteral("{%1}").arg(QFileInfo(APath).completeBaseName());
    TPriceNode* root = pack.RootNode();
    // A part node stands ahead of the entries, so a written pack has a child that is no price
    // entry even when AEntries is empty. Entry indexes in a written pack are thus shifted by one
    // against PackSearch, which fills its pack without this node.
    root->AddPartNode()->View->Name = QStringLiteral("黑色金属");
    for (const TEntry& e : AEntries)
        addEntry(root, e);
    // A failing ASSERT leaves only this helper, not the calling test, which goes on without the
    // file. That is also why the function has to return void.
    ASSERT_TRUE(pack.Savetofile(APath, 139)) << pack.LastError.toStdString();
}

// Tests rely on positions as well as codes: entry 0 is the model for PackRows and PackTakeOver,
// and entry 3 is renamed in PackSearch. Append new entries at the end, and check the expected
// lists of the search, since a new text may match their keys.
const std::vector<TEntry> CementEntries = {
    {"C0111", "水泥 32.5", "水泥", "P.O", "t", 420, 410, 400},
    {"C0900", "白水泥", "", "", "kg", 0.9, 0, 0.8},
    {"C0901", "水泥砂浆", "砂浆", "M5", "m3", 300, 0, 0},
    {"X0001", "钢筋", "C0111", "", "t", 0, 0, 4000},  // its short name is the other's code
    {"C0903", "水泥 32.5", "", "", "t", 0, 0, 0},     // no price at all
};

// ---- rules and kinds ---------------------------------------------------------------------------

TEST(PriceRules, ThreeElementsGiveKindsFifteenToSeventeenInFileOrder) {
    QTemporaryDir dir;
    const QString path = PriceRulePath(dir.path());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("pricerule.xml"));
    // Written as GB2312 with its declaration, as the rule dialog writes it; the element
    // names do not matter.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<!--非专业人员，不要随意更改。-->\n<data>"
        "<rule calcname=\"一季度均价\" calcstr=\"m3*1+m4*1+m5*1\" count=\"3\"/>"
        "<anything calcname=\"供应价与一月\" calcstr=\"m1*1+m3*1\"/>"
        "<rule calcname=\"关闭\" calcstr=\"m2*1\" count=\"0\"><child calcname=\"不是规则\"/></rule>"
        "</data>");
    // The bytes must really be in the encoding the declaration names, otherwise the Chinese
    // captions compared below would not come back.
    ASSERT_TRUE(writeBytes(path, text::toGb2312(xml)));
    QString error;
    const TNewPriceRuleArray rules = LoadPriceRules(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The XML comment and the nested child element are not counted: the three direct children of
    // the root element give three rules.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].calcname, QStringLiteral("一季度均价"));
    EXPECT_EQ(rules[0].count, 3);
    EXPECT_EQ(rules[1].calcname, QStringLiteral("供应价与一月"));
    EXPECT_EQ(rules[1].count, 1);  // no count attribute
    EXPECT_EQ(rules[2].count, 0);
    const QStringList kinds = PriceKindCaptions(rules);
    ASSERT_EQ(kinds.size(), 17);
    EXPECT_EQ(kinds[0], QStringLiteral("供应价"));
    EXPECT_EQ(kinds[1], QStringLiteral("信息价"));
    EXPECT_EQ(kinds[2], QStringLiteral("1月份价"));
    EXPECT_EQ(kinds[13], QStringLiteral("12月份价"));
    // Rule names follow the fourteen fixed captions. Kinds are numbered from 1 and this list from
    // 0, so the caption at index 14 belongs to kind 15.
    EXPECT_EQ(kinds.mid(14), (QStringList{"一季度均价", "供应价与一月", "关闭"}));

    TPriceNode p;
    p.SupplyPrice = 100;
    p.InfoPrice = 120;
    p.SetMonthPrice(1, 90);
    p.SetMonthPrice(2, 93);
    p.SetMonthPrice(3, 96);
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 1, rules), 100);
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 2, rules), 120);
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 3, rules), 90);
    // Terms m3, m4 and m5 are months 1, 2 and 3, all with weight 1: (90 + 93 + 96) / 3 = 93.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 15, rules), 93);   // months 1 to 3
    // m1 is the supply price and m3 month 1: (100 + 90) / 2 = 95.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 16, rules), 95);   // supply price and month 1
    // The rule's own term would give the information price of 120; a count of 0 switches it off,
    // so the price is 0.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 17, rules), 0);    // count 0
    // With three rules the last kind is 17. Numbers past it, and 0 below the first kind, give 0
    // instead of reading outside the rule array.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 18, rules), 0);
    EXPECT_DOUBLE_EQ(GetPeriodPrice(p, 0, rules), 0);
}

TEST(PriceRules, MissingMalformedAndOddRuleFiles) {
    QTemporaryDir dir;
    // Filled beforehand, so that the empty text after the first call shows the loader clears it. A
    // missing rules file is a normal state and reports nothing.
    QString error = QStringLiteral("x");
    EXPECT_TRUE(LoadPriceRules(dir.filePath(QStringLiteral("pricerule.xml")), &error).empty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(PriceKindCaptions({}).size(), 14);
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    // The first rule element is complete and the second is cut off. The whole file is rejected
    // with a message; the rule already read is not kept.
    ASSERT_TRUE(writeBytes(broken, "<?xml version=\"1.0\"?><data><rule calcname=\"a\"/><rule"));
    EXPECT_TRUE(LoadPriceRules(broken, &error).empty());
    EXPECT_FALSE(error.isEmpty());
    const QString odd = dir.filePath(QStringLiteral("odd.xml"));
    // A number that can't be read falls back to a count of 1, the same as an absent attribute. The
    // element still makes a rule although it has neither a name nor terms.
    ASSERT_TRUE(writeBytes(odd, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data><r count=\"abc\"/></data>"));
    const TNewPriceRuleArray rules = LoadPriceRules(odd, &error);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_TRUE(rules[0].calcname.isEmpty());
    EXPECT_TRUE(rules[0].calcstr.isEmpty());
    EXPECT_EQ(rules[0].count, 1);
}

// The price is the sum of value times weight divided by the sum of the weights. In the case "m2*3
// + m14*1" that is (20 * 3 + 50 * 1) / 4 = 27.5, and in the quoted case (30 * 2 + 10 * 2) / 4 =
// 20. Where the weights sum to 0 the result is 0, not a division by zero.
TEST(PriceRules, WeightedPriceTerms) {
    TPriceNode p;
    p.SupplyPrice = 10;
    p.InfoPrice = 20;
    p.SetMonthPrice(1, 30);
    p.SetMonthPrice(12, 50);
    const struct {
        const char* terms;
        bool on;
        double price;
    } cases[] = {
        {"m1*1+m3*1", true, 20},        // supply price and month 1
        {"m1*1+m3*1", false, 0},        // switched off
        {"m2*3 + m14*1", true, 27.5},   // blanks separate too
        {"\"m3*2\"+m1*2", true, 20},    // a quoted term whole
        {"m15*1+m0*2", true, 0},        // no price fields
        {"m3*0+m1*0", true, 0},         // weights sum to 0
        {"m3*x+m1*1", true, 10},        // a weight that is no number weighs nothing
        {"m3+m1*1", true, 10},          // a term without "*" counts for nothing
        {"", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetWeightedPrice(p, QString::fromUtf8(c.terms), c.on), c.price) << c.terms;
    // Field numbers are taken modulo 128.
    EXPECT_DOUBLE_EQ(GetPriceNodeValue(p, 129), 10);
    // Field 1 is the supply price, field 2 the information price, and fields 3 to 14 are months 1
    // to 12. So 14 writes month 12, which held 50 until here, while 15 lies past the last month.
    SetPriceNodeValue(p, 15, 99);
    SetPriceNodeValue(p, 14, 51);
    EXPECT_DOUBLE_EQ(p.GetMonthPrice(12), 51);
}

// ---- pack list ---------------------------------------------------------------------------------

struct PackFolders : ::testing::Test {
    // Class registration is done in the constructor, ahead of SetUp and of the pack files the
    // tests write and read.
    PackFolders() { test_support::RegisterClassesOnce(); }
    QTemporaryDir Dir;
    QString Own() const { return Dir.filePath(QStringLiteral("我的价格包")); }
    QString Area() const { return Dir.filePath(QStringLiteral("价格包")); }
    // Both folders exist but are empty when a test starts; the tests write the packs they need,
    // and one of them checks the empty state itself.
    void SetUp() override {
        QDir().mkpath(Own());
        QDir().mkpath(Area());
    }
    // Reads the name through the Pack pointer of all listed packs, so a damaged file must be
    // listed with a Pack object too.
    static QStringList names(const TPricePackGroup& g) {
        QStringList out;
        for (const TListedPricePack& p : g.Packs)
            out << p.Pack->Name;
        return out;
    }
};

// Published decides the group, not the folder alone. An unpublished pack in the area folder (企业价)
// joins the own group after the own folder's packs, a published one in the own folder (放错的信息价) is
// dropped, and published packs of the area folder are grouped by their GroupName. Files with
// another extension are ignored.
TEST_F(PackFolders, GroupsOwnPacksPreferredAreaAndFurtherAreas) {
    writePack(QDir(Own()).filePath(QStringLiteral("自用.nrvj")), false, QString());
    writePack(QDir(Own()).filePath(QStringLiteral("放错的信息价.nrvj")), true, QStringLiteral("杭州"));
    writePack(QDir(Area()).filePath(QStringLiteral("2024年01月.nrvj")), true, QStringLiteral("杭州"));
    writePack(QDir(Area()).filePath(QStringLiteral("2024年03月.nrvj")), true, QStringLiteral("杭州"));
    writePack(QDir(Area()).filePath(QStringLiteral("2023年12月.nrvj")), true, QStringLiteral("宁波"));
    writePack(QDir(Area()).filePath(QStringLiteral("企业价.nrvj")), false, QString());
    ASSERT_TRUE(writeBytes(QDir(Own()).filePath(QStringLiteral("坏.nrvj")), "no pack"));
    ASSERT_TRUE(writeBytes(QDir(Area()).filePath(QStringLiteral("说明.txt")), "not a pack"));

    TPricePackList list;
    // The third argument is the preferred area. Its group moves up right behind the own group and
    // starts expanded, although its only pack has an older name than those of 杭州.
    list.Fill(Own(), Area(), QStringLiteral("宁波"));
    const auto& g = list.Groups();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].Caption, QStringLiteral("我的价格包"));
    // The damaged pack keeps its place by name; the area pack of the own folder is left out.
    EXPECT_EQ(names(g[0]), (QStringList{"坏", "自用", "企业价"}));
    EXPECT_EQ(g[1].Caption, QStringLiteral("宁波"));
    EXPECT_EQ(names(g[1]), (QStringList{"2023年12月"}));
    EXPECT_EQ(g[2].Caption, QStringLiteral("杭州"));
    EXPECT_EQ(names(g[2]), (QStringList{"2024年03月", "2024年01月"}));  // later names first
    EXPECT_TRUE(g[0].Expanded);
    EXPECT_TRUE(g[1].Expanded);
    EXPECT_FALSE(g[2].Expanded);
    // Absolute paths are compared, so a difference in how the two paths are written does not
    // matter.
    EXPECT_EQ(QFileInfo(g[2].Packs[0].Pack->FileName).absoluteFilePath(),
              QFileInfo(QDir(Area()).filePath(QStringLiteral("2024年03月.nrvj"))).absoluteFilePath());
    // Headers only until a search needs the entries.
    EXPECT_FALSE(g[2].Packs[0].EntriesRead);
    EXPECT_EQ(g[2].Packs[0].Pack->Root, nullptr);
    // The damaged file was set aside.
    EXPECT_TRUE(QFileInfo::exists(QDir(Own()).filePath(QStringLiteral("坏.损坏"))));
    QString error;
    // Listed takes the group index and then the pack's index in that group; 0, 0 is the damaged
    // pack, which sorts first in the own group.
    TListedPricePack* damaged = list.Listed(0, 0);
    ASSERT_TRUE(damaged);
    // Filling the list does not fail on a damaged file; the error comes when its entries are
    // wanted. The message ends with the original file name, although the file on disk has been
    // renamed by then.
    EXPECT_FALSE(EnsurePackEntries(*damaged, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("价格包加载出错")));
    EXPECT_TRUE(error.endsWith(QStringLiteral("坏.nrvj")));
    // The first successful call reads the entries and sets Root, which was null after Fill. Code
    // that walks a listed pack has to call EnsurePackEntries first and check its result.
    EXPECT_TRUE(EnsurePackEntries(*list.Listed(2, 0), &error));
    EXPECT_NE(list.Listed(2, 0)->Pack->Root, nullptr);

    // Without the setting the areas come in the order of their first sorted pack.
    list.Fill(Own(), Area(), QString());
    // Later names sort first, so 2024年03月 of 杭州 comes before 2023年12月 of 宁波, and 杭州 now leads.
    // Fill replaces the earlier groups: there are three again, not six.
    ASSERT_EQ(list.Groups().size(), 3u);
    EXPECT_EQ(list.Groups()[1].Caption, QStringLiteral("杭州"));
    EXPECT_EQ(list.Groups()[2].Caption, QStringLiteral("宁波"));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

// The own group is present even with nothing in it, so callers can count on a first group after
// Fill. A preferred area without packs gets no group.
TEST_F(PackFolders, FoldersWithoutPacksGiveOnlyTheOwnGroup) {
    TPricePackList list;
    list.Fill(Own(), Area(), QStringLiteral("宁波"));
    ASSERT_EQ(list.Groups().size(), 1u);
    EXPECT_EQ(list.Groups()[0].Caption, QStringLiteral("我的价格包"));
    EXPECT_TRUE(list.Groups()[0].Packs.empty());
    // A folder that does not exist and an empty path are treated like empty folders.
    list.Fill(Dir.filePath(QStringLiteral("无此目录")), QString(), QString());
    EXPECT_EQ(list.Groups().size(), 1u);
}

// ---- search ------------------------------------------------------------------------------------

struct PackSearch : ::testing::Test {
    // The pack is filled in memory and never saved. Its entries start at child 0, so Nodes(3)
    // further down is X0001.
    PackSearch() {
        test_support::RegisterClassesOnce();
        for (const TEntry& e : CementEntries)
            addEntry(Pack.RootNode(), e);
    }
    // Runs one search and returns the codes of the hits in result order, so a comparison checks
    // the order as well as the selection. Kind 2 is the information price; AExact may be left out
    // where the test does not look at that flag.
    QStringList codes(const QString& AKey, TPriceSearchMode AMode, bool ALike, int AKind = 2,
                      bool* AExact = nullptr) {
        TPriceSearch s;
        s.Key = AKey;
        s.Mode = AMode;
        s.Like = ALike;
        s.Kind = AKind;
        const TPriceSearchResult r = SearchPricePack(Pack, s, {});
        if (AExact)
            *AExact = r.HasExactHits;
        QStringList out;
        for (TPriceNode* n : r.Rows)
            out << n->View->Code;
        return out;
    }
    TPricePack Pack;
};

TEST_F(PackSearch, KeysModesAndOrder) {
    using M = TPriceSearchMode;
    // A text match is not enough, the entry also needs a price of the selected kind. C0903 has the
    // same name as C0111 but no price, so it is in none of the results. Kind 1 is the supply
    // price, 2 the information price and 3 month 1: for the partial key 水泥 kind 2 finds three
    // entries, kind 3 only C0111 with 410.
    const struct {
        const char* key;
        M mode;
        bool like;
        int kind;
        QStringList found;
        bool exact;
    } cases[] = {
        // Exact keys match short name, name, 规格型号 or code, in either mode; priced only.
        {"水泥 32.5", M::ByName, false, 2, {"C0111"}, true},
        {"水泥 32.5", M::ByCode, false, 2, {"C0111"}, true},
        {"c0111", M::ByName, false, 2, {"C0111"}, true},
        {"p.o", M::ByName, false, 2, {"C0111"}, false},  // by its 规格型号: no exact hit
        // The short name "C0111" is an exact hit as well.
        {"C0111", M::ByName, false, 1, {"C0111", "X0001"}, true},
        // Partial keys: names and 规格型号, or codes.
        {"水泥", M::ByName, true, 2, {"C0111", "C0900", "C0901"}, true},
        {"砂浆", M::ByName, true, 2, {"C0901"}, true},
        {"C09", M::ByCode, true, 2, {"C0900", "C0901"}, false},
        {"C09", M::ByName, true, 2, {}, false},
        // The month price of 白水泥 is 0: it does not appear for month 1.
        {"水泥", M::ByName, true, 3, {"C0111"}, true},
        // An exact hit goes above the partial ones.
        {"白水泥", M::ByName, true, 2, {"C0900"}, true},
        {"水", M::ByName, true, 2, {"C0111", "C0900", "C0901"}, false},
        // No kind selected: nothing.
        {"水泥", M::ByName, true, 0, {}, false},
    };
    for (const auto& c : cases) {
        bool exact = false;
        EXPECT_EQ(codes(QString::fromUtf8(c.key), c.mode, c.like, c.kind, &exact), c.found) << c.key;
        EXPECT_EQ(exact, c.exact) << c.key;
    }
    // Exact hits first, the rest in pack order.
    Pack.RootNode()->Nodes(3)->View->Name = QStringLiteral("水泥");
    // C0111 matches by its short name and the renamed X0001 by its name, both exactly. C0900
    // matches only in part and comes last although it stands before X0001 in the pack. C0901
    // contains the key too, but has no supply price.
    EXPECT_EQ(codes(QStringLiteral("水泥"), M::ByName, true, 1), (QStringList{"C0111", "X0001", "C0900"}));
    // An empty key that finds nothing lists every priced entry.
    EXPECT_EQ(codes(QString(), M::ByCode, false, 3), (QStringList{"C0111"}));
    // With the supply price the empty key finds the entries that have an empty text.
    EXPECT_EQ(codes(QString(), M::ByCode, false, 1), (QStringList{"C0900", "X0001"}));
}

// Checks the two conversions around a search: a found entry into the cells of a result row, and a
// resource into the key to search for.
TEST(PackRows, CellsAndSearchKeys) {
    test_support::RegisterClassesOnce();
    TPriceNode root;
    TPriceNode* p = addEntry(&root, CementEntries[0]);
    p->Remark = QStringLiteral("含税");
    // The price cell shows the value passed in, 420.5, and not the entry's own 420, because the
    // caller has already worked out the price of the selected kind. The first cell is likewise the
    // number passed in.
    EXPECT_EQ(FillPriceNodeRow(*p, 2, 420.5),
              (QStringList{"2", "C0111", "水泥 32.5", "水泥", "P.O", "t", "420.5", "杭州", "含税"}));
    TBasicItem item(nullptr);
    item.Code = QStringLiteral("C1");
    item.Name = QStringLiteral("主材名称");
    item.Attrib = model::saCL;
    // The short name is still empty here, so the key falls back to the full name; once it is set,
    // the short name wins.
    EXPECT_EQ(PriceSearchKey(item, TPriceSearchMode::ByName, true), QStringLiteral("主材名称"));
    item.SimpleName = QStringLiteral("简");
    EXPECT_EQ(PriceSearchKey(item, TPriceSearchMode::ByName, true), QStringLiteral("简"));
    EXPECT_EQ(PriceSearchKey(item, TPriceSearchMode::ByCode, true), QStringLiteral("C1"));
    item.Attrib = model::saZC;
    // For this kind of resource the last argument decides: with true the full name is the key even
    // though a short name is present, with false the short name is used.
    EXPECT_EQ(PriceSearchKey(item, TPriceSearchMode::ByName, true), QStringLiteral("主材名称"));
    EXPECT_EQ(PriceSearchKey(item, TPriceSearchMode::ByName, false), QStringLiteral("简"));
}

// ---- take-over into a real project ------------------------------------------------------------

TBasicItem* lineOf(model::TBasicList* AList, const QString& ACode) {
    // Finds the first line with the code whose amount is not 0; lines with a zero amount are
    // passed over even if the code fits. A null list gives null, the same as no match, so one
    // check on the result covers both.
    for (int i = 0; AList && i < AList->GetItemCount(); ++i)
        if (AList->GetItems(i)->Code == ACode && !model::FloatEquals(AList->GetItems(i)->Amount, 0))
            return AList->GetItems(i);
    return nullptr;
}

// Base for taking pack prices into a small calculated project. The entries hang under a price node
// of their own, outside any pack, because TakePackPrice is handed the entry and its price
// directly.
struct PackTakeOver : ::testing::Test {
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        // The summary must be calculated before a test looks up its lines, since lineOf passes
        // over lines with an amount of 0.
        ASSERT_TRUE(file.StructRoot()->Calc());
        root.InfoPrice = 0;
    }
    // Builds a new context on each call, so a test can set ReadOnly on its copy without affecting
    // later calls.
    TBasicEditContext context(model::TStructNode* AUnit) {
        TBasicEditContext c;
        c.File = &file;
        c.Unit = AUnit;
        return c;
    }
    // The cement entry with another unit. Units decide which road the take-over goes, while the
    // entry's code stays C0111 even when it is used to price labour.
    TPriceNode* entry(const char* AUnits) {
        TEntry e = CementEntries[0];
        e.units = AUnits;
        return addEntry(&root, e);
    }
    documents::TProjectFile file;
    test_support::TSmallProject small;
    model::TStructNode* unit = nullptr;
    TPriceNode root;
    // Counts the coefficient questions over the whole test and is not reset in between, so the
    // expected numbers are running totals.
    int asked = 0;
    // The user's answer to the coefficient question: 2 units of the entry make one resource.
    TAskPackCoefficient answer(bool AOk) {
        // The callback sets the price on the item itself, and its return value only tells whether
        // the user agreed. AOk is captured by value because the returned function outlives this
        // call; the fixture is captured by pointer and has to outlive the function.
        return [this, AOk](TBasicItem* AItem, TPriceNode*, double APrice) {
            ++asked;
            if (AOk)
                AItem->SetNewPrice(2 * APrice);
            return AOk;
        };
    }
};

TEST_F(PackTakeOver, PriceTakenByUnitAndTheSummaryRecalculated) {
    model::TBasicList* list = model::SummaryOf(unit);
    TBasicItem* cement = lineOf(list, QStringLiteral("C0111"));
    ASSERT_TRUE(cement);
    const double amount = cement->Amount;
    ASSERT_GT(amount, 0);
    model::TObjectNode* ration = small.FirstRation;
    // Kept before the take-over, as the check further down compares the difference between the two
    // unit prices.
    const double rationPrice = ration->View->Price;

    // Entry and resource are both per t, so 420 is taken as it is, with no rate and no question.
    TPackPriceResult r =
        TakePackPrice(context(unit), cement, entry("t"), 420, {}, answer(true), QStringLiteral("2024年03月-信息价"));
    ASSERT_TRUE(r.Changed);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(r.Target, cement);
    EXPECT_EQ(asked, 0);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 420);
    EXPECT_EQ(cement->InputType, model::int_MarkPack);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("2024年03月-信息价"));
    // The line's total already follows the new price here, before the unit is calculated again.
    EXPECT_DOUBLE_EQ(cement->C_dj, 420 * amount);
    ASSERT_TRUE(unit->Calc());
    // The norm item's unit price now holds the cement at the pack's price.
    EXPECT_NEAR(ration->View->Price - rationPrice, 420 * 0.25 - cement->Price * 0.25, 1e-6);

    // Per t in the pack, per kg in the project: {t, kg, 1000} divides.
    const struct {
        // Rates work in both directions: {t, kg, 1000} gives 420 / 1000 and {kg, t, 0.001} gives
        // 420 * 0.001, both 0.42. In the third case the rate of 0 is passed over and the next one
        // for the same units is used; dividing by it would give no usable price.
        const char* entryUnits;
        std::vector<TUnitRate> rates;
        double price;
    } cases[] = {
        {"t", {{"t", "kg", 1000}}, 0.42},
        {"t", {{"kg", "t", 0.001}}, 0.42},
        {"t", {{"t", "kg", 0}, {"t", "kg", 1000}}, 0.42},  // a rate of 0 converts nothing
    };
    cement->Units = QStringLiteral("kg");
    for (const auto& c : cases) {
        // Reset in each round, so that 0.42 left from the round before can't make a failed
        // conversion pass.
        cement->SetNewPrice(1);
        r = TakePackPrice(context(unit), cement, entry(c.entryUnits), 420, c.rates, answer(true), QString());
        EXPECT_TRUE(r.Changed);
        EXPECT_NEAR(cement->NewPrice, c.price, 1e-12);
    }
    EXPECT_EQ(asked, 0);
    // No rate: the user's coefficient, a pack price like the other roads.
    cement->InputType = model::int_Hand;
    // The rate list is not empty but holds nothing for m3 and kg, so the question is asked and the
    // answer sets 2 * 420 = 840.
    r = TakePackPrice(context(unit), cement, entry("m3"), 420, {{"t", "kg", 1000}}, answer(true), QStringLiteral("包-1月份价"));
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 840);
    EXPECT_EQ(cement->InputType, model::int_MarkPack);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("包-1月份价"));
    // Cancelled: neither price nor source.
    r = TakePackPrice(context(unit), cement, entry("m3"), 500, {}, answer(false), QStringLiteral("别的包-信息价"));
    EXPECT_FALSE(r.Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 840);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("包-1月份价"));
    // Read-only: nothing.
    TBasicEditContext ro = context(unit);
    ro.ReadOnly = true;
    // The entry is per kg like the resource now, so the price 1 would go in without a question.
    // ReadOnly alone keeps it out.
    EXPECT_FALSE(TakePackPrice(ro, cement, entry("kg"), 1, {}, answer(true), QString()).Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 840);
}

TEST_F(PackTakeOver, OnePriceRuleGoesToTheWholeProjectsItem) {
    // With this rule on, a price given to a unit's line is written to the matching line of the
    // whole project, and the units take it over from there.
    file.FileRule->SameBasicSamePrice = true;
    TBasicItem* labour = lineOf(model::SummaryOf(unit), QStringLiteral("R00001"));
    ASSERT_TRUE(labour);
    TPriceNode* day = entry("工日");
    TPackPriceResult r = TakePackPrice(context(unit), labour, day, 135, {}, answer(true), QStringLiteral("包-信息价"));
    ASSERT_TRUE(r.Changed);
    // The two lines are matched by GLJGUID, not by code; the last part of this test depends on
    // that.
    TBasicItem* rootLabour = model::SummaryOf(file.StructRoot())->GetItemByGUID(labour->GLJGUID);
    ASSERT_TRUE(rootLabour);
    // Target is the line that was really priced, which is not the one passed in. A caller that
    // goes on working with the result has to use Target.
    EXPECT_EQ(r.Target, rootLabour);
    EXPECT_DOUBLE_EQ(rootLabour->NewPrice, 135);
    EXPECT_EQ(rootLabour->InputType, model::int_MarkPack);
    EXPECT_EQ(rootLabour->PriceSource, QStringLiteral("包-信息价"));
    // Every unit follows the whole project's line.
    EXPECT_DOUBLE_EQ(lineOf(model::SummaryOf(unit), QStringLiteral("R00001"))->NewPrice, 135);
    // This unit was never passed to the call and gets the price only through the whole project's
    // line.
    EXPECT_DOUBLE_EQ(lineOf(model::SummaryOf(small.Units[1]), QStringLiteral("R00001"))->NewPrice, 135);

    // The coefficient road prices the whole project's line too (2 x 140), not the unit's.
    rootLabour->InputType = model::int_Hand;
    // The entry is per m3, the labour per 工日, and no rates are given, so the question is asked.
    // The callback receives the whole project's line and sets 2 * 140 = 280 on it.
    r = TakePackPrice(context(unit), labour, entry("m3"), 140, {}, answer(true), QStringLiteral("包-2月份价"));
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.Target, rootLabour);
    EXPECT_DOUBLE_EQ(rootLabour->NewPrice, 280);
    EXPECT_EQ(rootLabour->InputType, model::int_MarkPack);
    EXPECT_EQ(rootLabour->PriceSource, QStringLiteral("包-2月份价"));
    EXPECT_DOUBLE_EQ(lineOf(model::SummaryOf(small.Units[1]), QStringLiteral("R00001"))->NewPrice, 280);

    // A line the whole project does not list: the message, nothing changed.
    TBasicItem* cement = lineOf(model::SummaryOf(unit), QStringLiteral("C0111"));
    // The code is unchanged, but without a matching GLJGUID the whole project's line can't be
    // found.
    cement->GLJGUID = QStringLiteral("{only-here}");
    const double before = cement->NewPrice;
    r = TakePackPrice(context(unit), cement, entry("t"), 420, {}, answer(true), QStringLiteral("包-信息价"));
    EXPECT_EQ(r.Error, QStringLiteral("整体工料机内无材料"));
    EXPECT_FALSE(r.Changed);
    EXPECT_DOUBLE_EQ(cement->NewPrice, before);
    EXPECT_TRUE(cement->PriceSource.isEmpty());
    // Still the one question from the labour line: the missing line is reported without asking the
    // user.
    EXPECT_EQ(asked, 1);
}

TEST_F(PackTakeOver, BatchImportSwitchesTheCalculationOffAndRecalculatesOnce) {
    // Has to be on beforehand, otherwise the later check that it is on again would prove nothing.
    file.FileRule->HasAutoCalc = true;
    // An empty pack is enough, as the callback standing for the dialog sets the price itself and
    // the import only looks at whether there is a pack.
    TPricePack pack;
    TBasicItem* cement = lineOf(model::SummaryOf(unit), QStringLiteral("C0111"));
    model::TObjectNode* ration = small.FirstRation;
    const double before = ration->View->Price;
    TBatchImportRequest request;
    request.Items = {cement};
    request.Pack = &pack;
    request.Kind = 2;
    // Starts as true, so the false expected below shows both that the callback ran and that the
    // calculation was off while it did.
    bool autoCalcInDialog = true;
    const TBatchImportResult r = BatchImportPrices(file, unit, request, [&](const TBatchImportRequest& ARequest) {
        autoCalcInDialog = file.FileRule->HasAutoCalc;
        EXPECT_EQ(ARequest.Items.size(), 1u);
        ARequest.Items[0]->SetNewPrice(500);
        return true;
    });
    EXPECT_TRUE(r.Changed);
    EXPECT_FALSE(autoCalcInDialog);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    // The callback changed only the resource's price. The higher unit price of the norm item shows
    // that the import recalculated after the dialog had closed.
    EXPECT_GT(ration->View->Price, before);
    // Without a pack under the one-price rule: the whole project only.
    file.FileRule->SameBasicSamePrice = true;
    request.Pack = nullptr;
    bool shown = false;
    // Notes that it was called and answers true, the value of the assignment, as if the user had
    // pressed OK.
    const auto dialog = [&](const TBatchImportRequest&) { return shown = true; };
    // A unit with no pack under the one-price rule is turned away with a warning before the dialog
    // opens; the same request for the whole project goes through.
    EXPECT_EQ(BatchImportPrices(file, unit, request, dialog).Warning, QStringLiteral("选择整体工料机汇总进行载价。"));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(BatchImportPrices(file, file.StructRoot(), request, dialog).Changed);
    // A dialog that raises still gives the calculation back.
    EXPECT_THROW(BatchImportPrices(file, file.StructRoot(), request,
                                   [](const TBatchImportRequest&) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // The exception reaches the caller, and the switch is restored on the way out. Without that, a
    // failed dialog would leave the project with its calculation turned off.
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
}

// ---- the panel in the real window ---------------------------------------------------------------

class PricePanelWindowTest : public test::ProjectWindowTest {
protected:
    // The base class goes first, since it provides system and the temporary folder. Folders, area
    // and rates are set before a test opens a window, because the panel reads its settings and the
    // rules file from there.
    void SetUp() override {
        ProjectWindowTest::SetUp();
        system->FMyPricePackDir = tmp.filePath(QStringLiteral("我的价格包"));
        QDir().mkpath(system->GetMyPricePackDir());
        QDir().mkpath(system->GetPricePackDir());
        system->FPricePackAreaName = QStringLiteral("杭州");
        system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 2, 2}};
    }
};

TEST_F(PricePanelWindowTest, PricesTakenFromAPackByDoubleClickAndSaved) {
    // The three entries steer the steps below: C0111 is per t like the project's cement, C0112 has
    // the same name but is per kg and has no supply price, and R00001 is the labour day. The
    // published area equals the preferred one set in SetUp.
    writePack(QDir(system->GetPricePackDir()).filePath(QStringLiteral("2024年03月.nrvj")), true, QStringLiteral("杭州"),
              {{"C0111", "水泥 32.5", "水泥", "", "t", 420, 410, 400},
               {"R00001", "综合工日", "", "", "工日", 135, 130, 0},
               {"C0112", "水泥 32.5", "", "袋装", "kg", 0.45, 0, 0}});
    ASSERT_TRUE(writeBytes(PriceRulePath(system->GetPricePackDir()),
                           text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><data>"
                                                         "<rule calcname=\"甲\" calcstr=\"m2*1\"/>"
                                                         "<rule calcname=\"乙\" calcstr=\"m3*1\"/>"
                                                         "<rule calcname=\"丙\" calcstr=\"m2*1+m3*1\"/></data>"))));
    const QString path = makeProject(QStringLiteral("载价.yss"), true);
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    TBasicPricePanel* panel = page->PricePanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->tbxvsbltytgltm4);
    EXPECT_EQ(panel->tbxvsbltytgltm4->text(), QStringLiteral("价"));
    EXPECT_TRUE(panel->isHidden());
    // The rules file's three rules follow the fourteen kinds.
    ASSERT_EQ(panel->tvpriceselect->topLevelItemCount(), 17);
    EXPECT_EQ(panel->tvpriceselect->topLevelItem(16)->text(0), QStringLiteral("丙"));
    EXPECT_EQ(panel->PriceKind(), 1);
    // The rule dialog's answer: a cancel keeps the tree, OK reads the file again.
    ASSERT_TRUE(writeBytes(PriceRulePath(system->GetPricePackDir()),
                           "<?xml version=\"1.0\"?><data><rule calcname=\"A\" calcstr=\"m2*1\"/>"
                           "<rule calcname=\"B\" calcstr=\"m2*1\"/><rule calcname=\"C\" calcstr=\"m2*1\"/>"
                           "<rule calcname=\"D\" calcstr=\"m3*1\"/></data>"));
    // The file already holds four rules. The tree keeps its 17 rows because an answer of 0 does
    // not read it again.
    panel->PriceRulesChanged(0);
    EXPECT_EQ(panel->tvpriceselect->topLevelItemCount(), 17);
    panel->PriceRulesChanged(18);
    // Read again, the tree has 14 + 4 = 18 rows, with the new rule D last.
    ASSERT_EQ(panel->tvpriceselect->topLevelItemCount(), 18);
    EXPECT_EQ(panel->tvpriceselect->topLevelItem(17)->text(0), QStringLiteral("D"));
    // The pack editor and the rule editor open from the panel; batch import wants a pack.
    EXPECT_TRUE(panel->btnBtnPricePack->isEnabled());
    EXPECT_TRUE(panel->btnEditPriceRule->isEnabled());
    EXPECT_FALSE(panel->actPricePack_batchImportPrice->isEnabled());
    EXPECT_FALSE(panel->actBasicList_btachImportPrice->isVisible());

    const int cementRow = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_GE(cementRow, 0);
    // The resource is focused before the panel opens, so that the panel takes its search key from
    // this row.
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, cementRow));
    // "价" shows the panel, which lists the packs the first time.
    panel->tbxvsbltytgltm4->trigger();
    EXPECT_FALSE(panel->isHidden());
    // The own group, empty here, and the group of 杭州.
    EXPECT_EQ(panel->Packs().Groups().size(), 2u);
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), QStringLiteral("水泥 32.5"));
    EXPECT_FALSE(panel->actBasicList_LoadPriceByBasicItem->isEnabled());  // no pack focused
    ASSERT_TRUE(panel->FocusPack(QStringLiteral("2024年03月")));
    EXPECT_TRUE(panel->actBasicList_LoadPriceByBasicItem->isEnabled());
    // Focusing the pack searched: the entries named 水泥 32.5 that have an information price
    // (the supply price is selected: only the first has one).
    ASSERT_EQ(panel->PriceNodeCount(), 1);
    // Changing the kind searches again by itself. C0111 has 420 and C0112 has 0.45 as information
    // price, so both entries of this name appear now.
    panel->tvpriceselect->setCurrentItem(panel->tvpriceselect->topLevelItem(1));  // 信息价
    ASSERT_EQ(panel->PriceNodeCount(), 2);
    EXPECT_EQ(panel->lstPriceNode->Source()->Text(panel->lstPriceNode->Source()->Row(0, 0), 6), QStringLiteral("420"));

    // The second entry is per kg: 0.45 per kg is 450 per t.
    panel->FocusPriceNode(1);
    const int nextRow = cementRow + 1;
    // The grid's double-click on the focused result row.
    emit panel->lstPriceNode->doubleClicked(panel->lstPriceNode->currentIndex());
    TBasicItem* cement = page->ItemOfRow(cementRow);
    ASSERT_TRUE(cement);
    // The project's cement is per t and the entry per kg. The rate {t, kg, 1000} is used in the
    // direction that multiplies: 0.45 * 1000 = 450.
    EXPECT_DOUBLE_EQ(cement->NewPrice, 450);
    EXPECT_EQ(cement->InputType, model::int_MarkPack);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("2024年03月-信息价"));
    // Column 35 of the resource grid shows the price source, made of the pack's name and the
    // caption of the selected kind.
    EXPECT_EQ(page->lstBasicList->Source()->Text(page->lstBasicList->Source()->Row(0, cementRow), 35),
              QStringLiteral("2024年03月-信息价"));
    EXPECT_TRUE(w->IsModified());
    // The focus moved on to the next resource and searched for it.
    EXPECT_EQ(page->RowOfItem(page->FocusedItem()), nextRow);
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), page->FocusedItem()->Name);

    // By code, up to the previous row and back.
    panel->rbPriceCode->click();
    // Switching the mode replaces the key at once with the code of the focused resource; the row
    // does not have to be focused again.
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), page->FocusedItem()->Code);
    ASSERT_TRUE(panel->actPricePack_PrveBasicItem->isEnabled());
    panel->actPricePack_PrveBasicItem->trigger();
    EXPECT_EQ(page->RowOfItem(page->FocusedItem()), cementRow);
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), QStringLiteral("C0111"));
    ASSERT_EQ(panel->PriceNodeCount(), 1);
    // A key accepted unchanged does not search again; a changed one does.
    panel->tbxdtmPricesearchkey->setFocus();
    QTest::keyClick(panel->tbxdtmPricesearchkey, Qt::Key_Return);
    EXPECT_EQ(panel->PriceNodeCount(), 1);
    panel->tbxdtmPricesearchkey->setText(QStringLiteral("R00001"));
    QTest::keyClick(panel->tbxdtmPricesearchkey, Qt::Key_Return);
    ASSERT_EQ(panel->PriceNodeCount(), 1);
    // The count is 1 before and after the new key, so only the code shows that the result list was
    // really replaced.
    EXPECT_EQ(panel->PriceNodeOfRow(0)->View->Code, QStringLiteral("R00001"));

    // The labour day from the pack into its row.
    const int labourRow = rowOfCode(page, QStringLiteral("R00001"));
    ASSERT_GE(labourRow, 0);
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, labourRow));
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), QStringLiteral("R00001"));
    panel->tbxchckbxAutofind->setChecked(true);
    panel->FocusPriceNode(0);
    // Calls the handler directly, while the cement step above went through the grid's signal. Both
    // the entry and the resource are per 工日, so 135 is taken unconverted.
    panel->lstPriceNodeDblClick();
    EXPECT_DOUBLE_EQ(page->ItemOfRow(labourRow)->NewPrice, 135);

    // Skipped in a normal run. With QV_SHOT_WAIT set, the window is maximized and the test waits
    // that many milliseconds so the panel can be looked at; a value that is no number waits 0.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        if (area->activeSubWindow())
            area->activeSubWindow()->showMaximized();
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    }
    ASSERT_TRUE(routines->actfile_saveExecute());
    // A second project object reads the saved file, so the values checked come from disk and not
    // from the open window.
    documents::TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(path)) << reopened.LastError.toStdString();
    // The sheets are loaded explicitly before the summary lines are looked up in the reopened
    // file.
    ASSERT_TRUE(reopened.StructRoot()->LoadAllSheetsByLazy());
    TBasicItem* saved = lineOf(model::SummaryOf(reopened.StructRoot()->GetStructNodes(0)), QStringLiteral("C0111"));
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->NewPrice, 450);
    EXPECT_EQ(saved->PriceSource, QStringLiteral("2024年03月-信息价"));
    EXPECT_DOUBLE_EQ(lineOf(model::SummaryOf(reopened.StructRoot()->GetStructNodes(0)), QStringLiteral("R00001"))->NewPrice,
                     135);
}

TEST_F(PricePanelWindowTest, CoefficientAskedWithoutARateAndThePanelHidesAgain) {
    // The entry is per m3 and SetUp knows only a rate between t and kg, so the cement's t can't be
    // converted and the question has to come.
    writePack(QDir(system->GetPricePackDir()).filePath(QStringLiteral("2024年01月.nrvj")), false, QString(),
              {{"C0111", "水泥 32.5", "", "", "m3", 300, 0, 0}});
    TProjectChildwin* w = open(makeProject(QStringLiteral("系数.yss"), true));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    TBasicPricePanel* panel = page->PricePanel();
    const int cementRow = rowOfCode(page, QStringLiteral("C0111"));
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, cementRow));
    panel->tbxvsbltytgltm4->trigger();
    ASSERT_TRUE(panel->FocusPack(QStringLiteral("2024年01月")));
    // The entry has no supply price, so it is found only after the information price is selected.
    panel->tvpriceselect->setCurrentItem(panel->tvpriceselect->topLevelItem(1));
    ASSERT_EQ(panel->PriceNodeCount(), 1);
    QStringList asked;
    // Answers dialogs in place of a user and must be installed before the double-click, which
    // opens one. Dialogs of another class are cancelled, so an unexpected one can't hang the test.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TExchangeTenderDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        asked << dlg->edtOldUnit->text() << dlg->edtNewUnit->text();
        dlg->edtExchangeAmount->setText(QStringLiteral("0.4"));
        return int(QDialog::Accepted);
    });
    panel->FocusPriceNode(0);
    panel->lstPriceNodeDblClick();
    // The answerer refers to the local list asked, so it is removed before that goes out of scope.
    app::SetDialogAnswerer({});
    EXPECT_EQ(asked, (QStringList{"t", "m3"}));
    // The coefficient multiplies the pack's price: 300 * 0.4 = 120.
    EXPECT_DOUBLE_EQ(page->ItemOfRow(cementRow)->NewPrice, 120);
    // The same action that showed the panel hides it again.
    panel->tbxvsbltytgltm4->trigger();
    EXPECT_TRUE(panel->isHidden());
    // Hidden, the panel leaves the key as it is.
    const QString key = panel->tbxdtmPricesearchkey->text();
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, 0));
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), key);
}

}  // namespace
}  // namespace qv::project_window
