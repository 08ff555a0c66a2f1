// The cross-year merge over packs written by the real pack writer, and its dialog.

#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/merger_pack_dlg.h"
#include "tools/pricing/packs/pack_merge.h"
#include "tools/pricing/packs/pack_rows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <numeric>

namespace qv::tools::pricing::test {
namespace {

std::vector<double> months(double AFrom) {
    std::vector<double> m(12);
    std::iota(m.begin(), m.end(), AFrom);  // AFrom, AFrom + 1, ...
    return m;
}

TMergeMonths firstMonths(int ACount, double AWeight = 1) {
    TMergeMonths m;
    for (int i = 0; i < ACount; ++i) {
        m.Used[size_t(i)] = true;
        m.Weights[size_t(i)] = AWeight;
    }
    return m;
}

struct PackMergeTest : PricingTest {
    void SetUp() override {
        PricingTest::SetUp();
        writePack(area(QStringLiteral("2023")), true, QStringLiteral("杭州"), [](TPriceNode* r) {
            addCategory(r, QStringLiteral("黑色金属"));
            addEntry(r, {"G1", "钢 筋", "HRB400", "t", 1, 5, months(100)});
            addEntry(r, {"S1", "水泥", "", "t", 1, 5, {0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
        });
        writePack(area(QStringLiteral("2024")), true, QStringLiteral("杭州"), [](TPriceNode* r) {
            addCategory(r, QStringLiteral("另一分类"));
            addEntry(r, {"X", "钢筋", "HRB 400", "T", 1, 5, months(200)});
            addEntry(r, {"Y", "砂", "", "m3", 1, 5, months(50)});
            addEntry(r, {"Z", "砂", "", "m3", 1, 5, months(60)});
        });
        for (const char* n : {"2023", "2024"}) {
            packs.push_back(std::make_unique<TPricePack>());
            packs.back()->FileName = area(QString::fromLatin1(n));
        }
    }
    TPriceNode* entry(TPricePack& APack, const QString& AName) {
        for (int i = 0; i < APack.GetRoot2()->NodeCount(); ++i)
            if (PackCellText(*APack.GetRoot2()->Nodes(i), pcName, i) == AName)
                return dynamic_cast<TPriceNode*>(APack.GetRoot2()->Nodes(i));
        return nullptr;
    }
    std::vector<std::unique_ptr<TPricePack>> packs;
};

TEST_F(PackMergeTest, WeightedMeansAcrossYears) {
    const TMergeConditions byName{false, true, false, false};
    auto merged = MergePacks({{packs[0].get(), firstMonths(12)}, {packs[1].get(), firstMonths(6)}}, byName,
                             QStringLiteral("跨年价格包"), own(QStringLiteral("跨年价格包")), QStringLiteral("1"));
    ASSERT_TRUE(merged);
    TPriceNode* root = merged->GetRoot2();
    // Categories from the first pack only; the second's entries matched by name without blanks,
    // each of its unmatched entries added (砂 twice: added keys are not matched again).
    ASSERT_EQ(root->NodeCount(), 5);
    EXPECT_TRUE(IsPackCategory(root->Nodes(0)));
    EXPECT_EQ(PackCellText(*root->Nodes(0), pcName, 0), QStringLiteral("黑色金属"));
    // In both: (100 + .. + 111 + 200 + .. + 205) / 18.
    double sum = 0;
    for (int m = 0; m < 12; ++m)
        sum += 100 + m;
    for (int m = 0; m < 6; ++m)
        sum += 200 + m;
    TPriceNode* rebar = entry(*merged, QStringLiteral("钢 筋"));
    ASSERT_TRUE(rebar);
    EXPECT_NEAR(rebar->InfoPrice, sum / 18, 1e-9);
    EXPECT_EQ(PackCellText(*rebar, pcCode, 0), QStringLiteral("G1"));
    // Month prices of 0 never count: 水泥 is its one priced month.
    EXPECT_DOUBLE_EQ(entry(*merged, QStringLiteral("水泥"))->InfoPrice, 300);
    // Only in the second pack: the mean of its chosen months.
    EXPECT_DOUBLE_EQ(dynamic_cast<TPriceNode*>(root->Nodes(3))->InfoPrice, (50.0 + 55) * 6 / 2 / 6);
    EXPECT_DOUBLE_EQ(dynamic_cast<TPriceNode*>(root->Nodes(4))->InfoPrice, (60.0 + 65) / 2);
    // Supply and month prices of the generated entries are 0.
    for (int i = 1; i < root->NodeCount(); ++i) {
        auto* n = dynamic_cast<TPriceNode*>(root->Nodes(i));
        EXPECT_DOUBLE_EQ(n->SupplyPrice, 0);
        for (double m : n->MonthPrices)
            EXPECT_DOUBLE_EQ(m, 0);
    }

    // No month chosen: the first pack's entries with information price 0; no condition: later
    // packs add nothing. The coefficient scales each generated information price.
    merged = MergePacks({{packs[0].get(), TMergeMonths{}}, {packs[1].get(), firstMonths(12)}}, TMergeConditions{},
                        QStringLiteral("x"), own(QStringLiteral("x")), QStringLiteral("abc"));
    ASSERT_EQ(merged->GetRoot2()->NodeCount(), 3);
    EXPECT_DOUBLE_EQ(entry(*merged, QStringLiteral("水泥"))->InfoPrice, 0);
    merged = MergePacks({{packs[0].get(), firstMonths(3, 2)}}, byName, QStringLiteral("x"), own(QStringLiteral("x")),
                        QStringLiteral("1.1"));
    EXPECT_NEAR(entry(*merged, QStringLiteral("钢 筋"))->InfoPrice, 1.1 * (100 + 101 + 102) / 3.0, 1e-9);

    // Keys: parts in order, "||" after each but a units-only key; letter case folded.
    TPriceNode n;
    n.View->Code = QStringLiteral(" G1 ");
    n.View->Name = QStringLiteral("钢 筋");
    n.View->SpecName = QStringLiteral("HRB 400");
    n.View->Units = QStringLiteral(" T ");
    EXPECT_EQ(MergeMatchKey(n, {true, true, true, true}), QStringLiteral("g1||钢筋||hrb400||t||"));
    EXPECT_EQ(MergeMatchKey(n, {false, false, false, true}), QStringLiteral("t"));
    EXPECT_EQ(MergeMatchKey(n, {}), QString());
}

TEST_F(PackMergeTest, DialogLaysCheckedPacksIntoTheirOwnGroups) {
    // Two packs of one name (an own one and an area one) each keep the months of their group.
    writePack(own(QStringLiteral("2023")), false, QString(), [](TPriceNode* r) {
        addEntry(r, {"G1", "钢筋", "", "t", 1, 0, months(1000)});
    });
    TMergerPackDlg d(ownDir(), areaDir(), QString());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("合并统计跨年价格包"));
    EXPECT_FALSE(d.grps[0]->isEnabled());
    QTreeWidgetItem* mine = d.lstMergerPack->topLevelItem(0)->child(0);
    QTreeWidgetItem* area2023 = d.RowOf(QStringLiteral("2023")) == mine ? d.lstMergerPack->topLevelItem(1)->child(0)
                                                                         : d.RowOf(QStringLiteral("2023"));
    ASSERT_TRUE(mine && area2023);
    d.ToggleRow(mine);
    d.ToggleRow(area2023);
    d.ToggleRow(d.lstMergerPack->topLevelItem(0));  // a group row holds no pack
    EXPECT_TRUE(d.grps[0]->isEnabled());
    EXPECT_EQ(d.grps[0]->title(), QStringLiteral("2023"));
    EXPECT_EQ(d.grps[1]->title(), QStringLiteral("2023"));
    EXPECT_FALSE(d.grps[2]->isEnabled());
    EXPECT_EQ(d.grps[2]->title(), QStringLiteral("第三年"));
    d.chkMonths[0][0]->setChecked(true);  // own pack: January 1000
    d.chkMonths[1][1]->setChecked(true);  // area pack: February 101
    d.edtWeights[1][1]->setText(QStringLiteral("3"));
    d.chkName->setChecked(true);
    holdForPicture(&d);
    d.edtPackName->setText(QStringLiteral("a/b"));
    d.btnCreatePack->click();
    EXPECT_EQ(messages.value(0), QStringLiteral("文件名非法"));
    d.edtPackName->setText(QStringLiteral("跨年"));
    d.btnCreatePack->click();
    EXPECT_EQ(messages.value(1), QStringLiteral("创建成功"));
    EXPECT_TRUE(d.Created());
    TPricePack made;
    ASSERT_TRUE(made.Loadfromfile(own(QStringLiteral("跨年")), false));
    ASSERT_EQ(made.GetRoot2()->NodeCount(), 2);  // 钢筋 matched; the area pack's category skipped, 水泥 added
    EXPECT_NEAR(entry(made, QStringLiteral("钢筋"))->InfoPrice, (1000 * 1 + 101 * 3) / 4.0, 1e-9);
    // The list was rebuilt: no pack is checked, the groups are back.
    EXPECT_FALSE(d.grps[0]->isEnabled());
    // At most four checked.
    writePack(area(QStringLiteral("2025")), true, QStringLiteral("杭州"));
    writePack(area(QStringLiteral("2026")), true, QStringLiteral("杭州"));
    TMergerPackDlg e(ownDir(), areaDir(), QString());
    int checked = 0;
    for (QTreeWidgetItemIterator it(e.lstMergerPack); *it; ++it)
        if ((*it)->parent()) {
            e.ToggleRow(*it);
            checked += (*it)->text(0) == u"True";
        }
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace qv::tools::pricing::test
