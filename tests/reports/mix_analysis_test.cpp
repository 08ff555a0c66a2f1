// Kinds 15 and 17 over the fixture project: the cement of the first norm made an analysed item with
// component lines below it.

#include "tests/reports/reports_fixture.h"

#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "reports/builders/builders.h"

namespace qv::reports::test {
namespace {

using model::TObjectNode;

// Turns the cement of the fixture project into an analysed resource and checks the two data sets
// made from its component lines. Setup finds the labour and cement items in the unit's summary
// through the GUIDs of their lines, then hangs three clones of the labour line under one cement
// node. Kind 17 gives a row for each line, while kind 15 sums the lines of a component into one
// row. The tests change the source or the items and rebuild into the same set.
class MixAnalysisTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        list = model::SummaryOf(small.Units[0]);
        ASSERT_TRUE(list);
        TObjectNode* labourLine = small.FirstRation->Nodes(0);
        TObjectNode* cementLine = small.FirstRation->Nodes(1);
        labour = list->GetItemByGUID(labourLine->GLJGUID);
        cement = list->GetItemByGUID(cementLine->GLJGUID);
        ASSERT_TRUE(labour && cement);
        // Both amounts must differ from zero before the tests start, since a component with zero
        // consumption yields no row in kind 15.
        for (model::TBasicItem* i : {labour, cement})
            ASSERT_FALSE(model::FloatEquals(i->Amount, 0));
        // Only the cement is analysed here.
        for (int i = 0; i < list->GetItemCount(); ++i)
            list->GetItems(i)->Split = list->GetItems(i) == cement;
        // A price of 10 keeps the totals easy to follow: 0.333 gives 3.33 and 2 gives 20.
        labour->Price = 10;
        // The component lines go under the first of the cement's nodes, the one whose children the
        // composition test expects to be summed.
        TObjectNode* first = list->LocalObjectByBasicItem(cement, false).front();
        auto line = [&](double AAmount, model::TExchangeModeType AMode) {
            // Cloning the labour line keeps its GUID, so every added line stands for the same
            // component and differs in amount and exchange mode.
            std::unique_ptr<TObjectNode> c = labourLine->Clone();
            c->View->Amount = AAmount;
            c->ExchangeMode = AMode;
            first->AddNode(std::move(c));
        };
        line(0.333, model::emtNone);
        line(5, model::emtDelete);  // taken out by a conversion
        line(2, model::emtNone);    // the same component again: a row of its own
        source->Kind = 17;
    }
    model::TBasicList* list = nullptr;
    model::TBasicItem* labour = nullptr;
    model::TBasicItem* cement = nullptr;
};

TEST_F(MixAnalysisTest, OneRowPerComponentLineWithItsRoundedTotal) {
    TBuildContext ctx = context(small.Units[0]);
    BuildMixAnalysisDataSet(ctx, list);
    // Three lines were added, but the one marked as deleted gives no row.
    ASSERT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(column(QStringLiteral("工料机唯一号")), QStringList(2, labour->GLJGUID));
    EXPECT_EQ(column(QStringLiteral("上级工料机唯一号")), QStringList(2, cement->GLJGUID));
    set.First();
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("单位消耗量")), 0.333);
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("合价")), 3.33);  // 0.333 × 10
    set.Next();
    EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("合价")), 20);
    EXPECT_EQ(fieldNames().mid(0, 9), (QStringList{"工料机唯一号", "上级工料机唯一号", "代码", "编号", "名称", "简称",
                                                   "规格型号", "单位", "单位消耗量"}));
    EXPECT_EQ(field(QStringLiteral("规格型号"))->Size, 200);
    EXPECT_FALSE(set.HasField(QStringLiteral("送审实际价")));
    EXPECT_EQ(fieldNames().last(), QStringLiteral("备用数据5"));

    source->ExportVsData = true;
    BuildMixAnalysisDataSet(ctx, list);
    const int at = fieldNames().indexOf(QStringLiteral("含税价"));
    // The export option inserts two columns right after 含税价; without it the set lacks them, as
    // checked above.
    EXPECT_EQ(fieldNames().mid(at + 1, 2), (QStringList{"送审实际价", "送审消耗量"}));

    // Not analysed: nothing.
    cement->Split = false;
    // The Split flag is read again on each build, so the same context now gives an empty set.
    BuildMixAnalysisDataSet(ctx, list);
    EXPECT_EQ(set.RecordCount(), 0);
}

TEST_F(MixAnalysisTest, CompositionSumsAComponentsLinesBelowTheFirstCompositionNode) {
    source->Kind = 15;
    struct TCase {
        QStringList Checked;
        int Rows;
    };
    // The cement is a material (11): expanded with 11 or nothing checked, not with 12 alone.
    for (const TCase& c : {TCase{{}, 1}, TCase{{QStringLiteral("11|材料")}, 1}, TCase{{QStringLiteral("12|机械")}, 0}}) {
        SCOPED_TRACE(c.Checked.join(u',').toStdString());
        // An empty list puts no limit on the kinds, whereas in the library kind 10 nothing checked
        // takes nothing.
        source->IndStrs.Assign(c.Checked);
        TBuildContext ctx = context(small.Units[0]);
        BuildResourceCompositionDataSet(ctx, list);
        ASSERT_EQ(set.RecordCount(), c.Rows);
        if (!c.Rows)
            continue;
        set.First();
        EXPECT_EQ(set.AsString(QStringLiteral("主键")), labour->GLJGUID);
        EXPECT_EQ(set.AsString(QStringLiteral("上级主键")), cement->GLJGUID);
        // Two lines remain after the deleted 5 is skipped, so the sum is 2.333; a tolerance allows
        // for rounding in the addition.
        EXPECT_NEAR(set.AsFloat(QStringLiteral("单位消耗量")), 0.333 + 2, 1e-9);  // the taken-out line adds nothing
        // This column is the labour's whole amount in the unit, not the share used by the cement.
        EXPECT_DOUBLE_EQ(set.AsFloat(QStringLiteral("消耗量")), labour->Amount);
    }
    // The last case above had no rows, so the columns are defined even when nothing is found.
    EXPECT_EQ(fieldNames().mid(0, 8), (QStringList{"代码", "编号", "名称", "简称", "规格型号", "单位", "消耗量", "单位消耗量"}));
    // Here the column holds 800 characters, against 200 in kind 17.
    EXPECT_EQ(field(QStringLiteral("规格型号"))->Size, 800);
    EXPECT_EQ(fieldNames().indexOf(QStringLiteral("上级主键")), fieldNames().indexOf(QStringLiteral("来源")) + 3);
    // A component of consumption 0 is no component.
    source->IndStrs.Assign(QStringList());
    // The component lines keep their own amounts; clearing the summary item's amount is enough to
    // drop the row.
    labour->Amount = 0;
    TBuildContext ctx = context(small.Units[0]);
    BuildResourceCompositionDataSet(ctx, list);
    EXPECT_EQ(set.RecordCount(), 0);
}

}  // namespace
}  // namespace qv::reports::test
