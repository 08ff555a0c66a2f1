// A percentage resource in the resource summary: 其他材料费 at 1.5% of its norm item's materials
// is priced by its script after it joined the summary; its line is in money (元), so after a
// calculation the line holds the money the norm item spends on it and its 合价 counts it.
//
// The norm item by hand: 3.65 (10m3) of 混凝土垫层 under a bill of 36.5 m3, with 10.1 m3 of
// concrete at 300 and 3.9 m3 of water at 5: materials 10.1 x 300 + 3.9 x 5 = 3049.5 a unit;
// 其他材料费 1.5 (%) of it: price 3049.5 / 100 = 30.495, collected quantity 1.5 x 3.65 =
// 5.475, money 5.475 x 30.495 = 166.960125 (the line: consumption 166.960125 元 at price 1).

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using model::TBasicItem;
using model::TBasicList;
using model::TObjectNode;

constexpr double kMoney = 5.475 * 30.495;  // 166.960125

TObjectNode* addNode(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AKind, const QString& ACode,
                     const QString& AName, const QString& AUnit, double AAmount, double APrice = 0) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(AType);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = AName;
    n->View->Units = n->FData->Units = AUnit;
    n->View->Amount = n->FData->Amount = AAmount;
    n->View->Price = n->View->DePrice = n->FData->Price = APrice;
    TObjectNode* raw = n.get();
    AParent->AddNode(std::move(n));
    return raw;
}

// The lines of a summary with a unit in money and consumption.
TBasicItem* moneyLine(TBasicList* AList) {
    for (int i = 0; i < AList->GetItemCount(); ++i)
        if (TBasicItem* item = AList->GetItems(i); item->Code == QStringLiteral("99000001"))
            return item;
    return nullptr;
}

class PercentMoneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        model::TSheetNode* page = unit->GetSheetNodes(0);
        bill = addNode(page, model::ntBill, model::saBill, QStringLiteral("010501001001"), QStringLiteral("垫层"),
                       QStringLiteral("m3"), 36.5);
        ration = addNode(bill, model::ntRation, model::saRation, QStringLiteral("5-1"), QStringLiteral("混凝土垫层"),
                         QStringLiteral("10m3"), 3.65);
        addNode(ration, model::ntBasic, model::saCL, QStringLiteral("80210001"), QStringLiteral("现浇混凝土"),
                QStringLiteral("m3"), 10.1, 300);
        addNode(ration, model::ntBasic, model::saCL, QStringLiteral("34110001"), QStringLiteral("水"),
                QStringLiteral("m3"), 3.9, 5);
        // As the library import makes a percentage material: priced by its four script lines.
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = model::saCL;
        n->View->Code = n->FData->Code = QStringLiteral("99000001");
        n->View->Name = n->FData->Name = QStringLiteral("其他材料费");
        n->View->Units = n->FData->Units = QStringLiteral("%");
        n->View->Amount = n->FData->Amount = 1.5;
        n->CalcType = model::cat_Script;
        n->ScriptCode.Assign(QStringList{QStringLiteral("材料费=[^材料费]/100"), QStringLiteral("定额材料费=[^定额材料费]/100"),
                                         QStringLiteral("单价=[!材料费]"), QStringLiteral("定额单价=[^定额材料费]")});
        other = n.get();
        ration->AddNode(std::move(n));
        list = model::SummaryOf(unit);
        whole = model::SummaryOf(file.StructRoot());
        ASSERT_TRUE(list && whole);
    }

    // The line in money and the whole project's line of the same resource.
    void expectMoney(double AMoney, const char* AWhen) {
        SCOPED_TRACE(AWhen);
        TBasicItem* line = moneyLine(list);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Units, QStringLiteral("元"));
        EXPECT_NEAR(line->Amount, AMoney, 1e-9);
        EXPECT_EQ(line->RealPrice, 1);
        EXPECT_EQ(line->NewPrice, 1);
        EXPECT_EQ(line->Price, 1);
        EXPECT_NEAR(line->C_dj, AMoney, 1e-9);
        EXPECT_NEAR(line->A_dj, 0, 1e-9);
        TBasicItem* up = moneyLine(whole);
        ASSERT_TRUE(up);
        double upAmount = 0;  // the lines of the key at any price: none is left behind
        for (TBasicItem* i : whole->ItemsOfKey(line->GLJGUID))
            upAmount += i->Amount;
        EXPECT_NEAR(upAmount, AMoney, 1e-9);
        EXPECT_NEAR(whole->GetItemByGUID(line->GLJGUID)->C_dj, AMoney, 1e-9);
        // The node keeps its unit and its script's price.
        EXPECT_EQ(other->View->GetUnits(), QStringLiteral("%"));
        EXPECT_NEAR(other->View->Price, AMoney / (1.5 * ration->View->Amount), 1e-9);
    }

    TProjectFile file;
    test_support::TSmallProject small;
    model::TStructNode* unit = nullptr;
    TObjectNode* bill = nullptr;
    TObjectNode* ration = nullptr;
    TObjectNode* other = nullptr;
    TBasicList* list = nullptr;
    TBasicList* whole = nullptr;
};

TEST_F(PercentMoneyTest, TheLineHoldsTheMoneyAfterEveryCalculation) {
    file.Calculate();
    expectMoney(kMoney, "the first 计算");
    // The norm item's materials: its two materials and, priced, the 1.5% line.
    const double materials = ration->View->Clf;
    file.Calculate();
    expectMoney(kMoney, "计算 again");
    EXPECT_NEAR(ration->View->Clf, materials, 1e-9) << "a second calculation changes no figure";
    unit->Calc();
    expectMoney(kMoney, "the unit's own calculation");
    EXPECT_NEAR(ration->View->Clf, materials, 1e-9);
    // The line's sources are its nodes, whatever their price (the source view lists them).
    TBasicItem* line = moneyLine(list);
    EXPECT_EQ(list->NodesOfItem(line, false), std::vector<TObjectNode*>{other});
    EXPECT_EQ(list->NodesOfLine(line, line->RealPrice), std::vector<TObjectNode*>{other});
}

TEST_F(PercentMoneyTest, TheMoneyFollowsTheNormItemsQuantityAndItsRemoval) {
    file.Calculate();
    // Twice the norm item: twice the collected quantity at the same price.
    ration->View->SetAmountExpression(QStringLiteral("7.3"));
    unit->Calc();
    expectMoney(2 * kMoney, "after the quantity doubled");
    file.Calculate();
    expectMoney(2 * kMoney, "计算 after the quantity doubled");
    // The bill taken out takes its money with it.
    const QString key = moneyLine(list)->GLJGUID;
    bill->ParentNode()->DeleteNode(bill->ParentNode()->IndexOf(bill));
    file.Calculate();
    for (TBasicItem* i : list->ItemsOfKey(key))
        EXPECT_NEAR(i->Amount, 0, 1e-9);
    for (TBasicItem* i : whole->ItemsOfKey(key))
        EXPECT_NEAR(i->Amount, 0, 1e-9);
}

}  // namespace
}  // namespace qv::documents

namespace qv::documents {
namespace {

TEST_F(PercentMoneyTest, TheMoneyIsStoredAndReadBack) {
    file.Calculate();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("percent.yss"));
    ASSERT_TRUE(file.Savetofile(path)) << file.LastError.toStdString();
    TProjectFile read;
    ASSERT_TRUE(read.Loadfromfile(path));
    TBasicItem* line = moneyLine(model::SummaryOf(read.StructRoot()->GetStructNodes(0)));
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->Amount, kMoney, 1e-9);
    EXPECT_NEAR(line->C_dj, kMoney, 1e-9);
}

}  // namespace
}  // namespace qv::documents
