// Where a resource summary's line comes from, over a real project: the live lines that use
// it (NodesOfItem) and the same resource in the units and trades below (SameItemsBelow); and
// a line whose quantity is given after it joined its norm item counting in the summary.

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using model::TBasicItem;
using model::TBasicList;
using model::TObjectNode;

TBasicItem* lineOf(TBasicList* AList, const QString& ACode) { return test_support::SummaryLineOf(AList, ACode); }

std::unique_ptr<TObjectNode> resource(model::TAttrib AKind, const QString& ACode, double AAmount) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = QStringLiteral("钢筋");
    n->View->Units = n->FData->Units = QStringLiteral("t");
    n->View->Price = 4000;
    n->FData->Amount = AAmount;
    n->View->Amount = AAmount;
    return n;
}

class BasicListSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        list = model::SummaryOf(unit);
        ASSERT_TRUE(list);
    }
    TProjectFile file;
    test_support::TSmallProject small;
    model::TStructNode* unit = nullptr;
    TBasicList* list = nullptr;
};

TEST_F(BasicListSourcesTest, NodesOfItemAreTheLiveLinesAtTheLinePrice) {
    TBasicItem* labour = lineOf(list, QStringLiteral("R00001"));
    ASSERT_TRUE(labour);
    // Four norm items of the unit's two pages use the labour.
    std::vector<TObjectNode*> uses = list->NodesOfItem(labour, false);
    ASSERT_EQ(uses.size(), 4u);
    EXPECT_EQ(uses.front(), small.FirstResource);
    for (TObjectNode* n : uses)
        EXPECT_EQ(n->ParentNode()->Attrib, model::saRation);
    // The key is compared without case; a line at another price is another line's.
    small.FirstResource->GLJGUID = small.FirstResource->GLJGUID.toLower();
    EXPECT_EQ(list->NodesOfItem(labour, false).size(), 4u);
    const double price = uses[1]->View->Price;
    uses[1]->View->Price = price + 1;
    EXPECT_EQ(list->NodesOfItem(labour, false).size(), 3u);
    uses[1]->View->Price = price;
    // A line deleted or replaced by a conversion, and what lies below it, is no use.
    uses[2]->ExchangeMode = model::emtDelete;
    uses[3]->ExchangeMode = model::emtByRepalce;
    const std::vector<TObjectNode*> live{uses[0], uses[1]};
    EXPECT_EQ(list->NodesOfItem(labour, false), live);
    // The node's own pages only, or its whole subtree: the same for a unit without trades.
    EXPECT_EQ(list->NodesOfItem(labour, true), list->NodesOfItem(labour, false));
    // The whole project's line finds the uses of both units (but the two taken away above).
    TBasicList* whole = model::SummaryOf(file.StructRoot());
    TBasicItem* wholeLabour = whole->GetItemByGUID(labour->GLJGUID);
    ASSERT_TRUE(wholeLabour);
    EXPECT_EQ(whole->NodesOfItem(wholeLabour, false).size(), 6u);
    EXPECT_TRUE(whole->NodesOfItem(wholeLabour, true).empty());
}

TEST_F(BasicListSourcesTest, SameItemsBelowFollowsUnitsAndTrades) {
    // A trade under the first unit with a norm item of its own using the labour.
    model::TStructNode* trade = unit->AddStructNode(model::saPro);
    trade->View->Name = QStringLiteral("安装");
    model::TSheetNode* page = trade->GetSheetNodes(0);
    ASSERT_TRUE(page);
    std::unique_ptr<TObjectNode> bill = model::CreateObjectNode(model::ntBill);
    bill->Attrib = model::saBill;
    bill->View->Amount = 10;
    TObjectNode* b = bill.get();
    page->AddNode(std::move(bill));
    std::unique_ptr<TObjectNode> ration = model::CreateObjectNode(model::ntRation);
    ration->Attrib = model::saRation;
    ration->View->Amount = 1;
    TObjectNode* r = ration.get();
    b->AddNode(std::move(ration));
    std::unique_ptr<TObjectNode> labour = model::CreateObjectNode(model::ntBasic);
    labour->Attrib = model::saRG;
    labour->View->Code = labour->FData->Code = QStringLiteral("R00001");
    labour->View->Name = labour->FData->Name = QStringLiteral("综合工日");
    labour->View->Units = labour->FData->Units = QStringLiteral("工日");
    labour->View->Amount = 3;
    labour->View->Price = small.FirstResource->View->Price;
    r->AddNode(std::move(labour));

    TBasicList* whole = model::SummaryOf(file.StructRoot());
    TBasicItem* wholeLabour = whole->GetItemByGUID(small.FirstResource->GLJGUID);
    ASSERT_TRUE(wholeLabour);
    const std::vector<TBasicItem*> all = whole->SameItemsBelow(wholeLabour, false);
    // Both units and the trade below the first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->Owner(), list);
    EXPECT_EQ(all[1]->Owner(), model::SummaryOf(trade));
    EXPECT_EQ(all[2]->Owner(), model::SummaryOf(small.Units[1]));
    EXPECT_EQ(whole->SameItemsBelow(wholeLabour, true).size(), 2u);
    // Another real price is another line.
    TBasicItem* tradeLabour = all[1];
    tradeLabour->RealPrice += 1;
    EXPECT_EQ(whole->SameItemsBelow(wholeLabour, false).size(), 2u);
}

// A resource line that joined its norm item without a quantity and got it afterwards through
// the model (its quantity expression, its coefficient) counts with that quantity.
TEST_F(BasicListSourcesTest, QuantityGivenAfterJoiningCounts) {
    file.FileRule->HasAutoCalc = true;
    TObjectNode* ration = small.FirstRation;
    const double rationAmount = ration->View->GetAmount();
    ASSERT_GT(rationAmount, 0);
    const struct {
        const char* code;
        bool analysis;  // a resource line of the norm item, or an ordinary child line
    } cases[] = {{"G001", false}, {"G002", true}};
    for (const auto& c : cases) {
        std::unique_ptr<TObjectNode> n = resource(model::saCL, QString::fromLatin1(c.code), 0);
        TObjectNode* raw = n.get();
        if (c.analysis)
            ration->AddfxNode(std::move(n));
        else
            ration->AddNode(std::move(n));
        raw->View->SetAmountExpression(QStringLiteral("2"));
        file.Calc();
        TBasicItem* item = lineOf(list, QString::fromLatin1(c.code));
        ASSERT_TRUE(item) << c.code;
        EXPECT_NEAR(item->Amount, 2 * rationAmount, 1e-9) << c.code;
        EXPECT_NEAR(raw->View->GetCollectAmount(), 2 * rationAmount, 1e-9) << c.code;
    }
    // A library consumption of 0.5 joined without quantity, then a coefficient of 3.
    std::unique_ptr<TObjectNode> n = resource(model::saCL, QStringLiteral("G003"), 0.5);
    n->View->Amount = 0;
    TObjectNode* raw = n.get();
    ration->AddfxNode(std::move(n));
    EXPECT_FALSE(lineOf(list, QStringLiteral("G003")));
    raw->ExData->SetAmountRate(3);
    file.Calc();
    TBasicItem* item = lineOf(list, QStringLiteral("G003"));
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->Amount, 1.5 * rationAmount, 1e-9);
}

}  // namespace
}  // namespace qv::documents
