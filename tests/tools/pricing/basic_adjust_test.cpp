// The resource adjustments by kind: the coefficient walk over a trade's lines and the
// float-rate pass over the project's summary, on the small project built in code.

#include "documents/files/project_file.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/adjust/basic_adjust.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::tools::pricing::test {
namespace {

using model::TObjectNode;

// The factor is appended as text, so the user's expression stays readable and editable. Brackets
// go round a text holding + or /, since the factor must apply to the whole of it, while a plain
// number or a product takes it directly: 10*1.05 with 1.1 becomes 10*1.05*1.1.
TEST(BasicAdjustRules, FactorTextsAndTheEditKeys) {
    EXPECT_EQ(AppendAmountFactor(QStringLiteral("2+3"), 1.05), QStringLiteral("(2+3) * 1.05"));
    EXPECT_EQ(AppendAmountFactor(QStringLiteral("10"), 1.05), QStringLiteral("10*1.05"));
    EXPECT_EQ(AppendAmountFactor(QStringLiteral("8/2"), 2), QStringLiteral("(8/2) * 2"));
    EXPECT_EQ(AppendAmountFactor(QStringLiteral("10*1.05"), 1.1), QStringLiteral("10*1.05*1.1"));
    // The caret matters for the minus sign alone in these cases: "5" takes it at caret 0 but not
    // at 1, and "-5" refuses a second one even at 0. Backspace, return and 127 must pass, or the
    // field could not be edited.
    const struct {
        const char* text;
        int caret;
        char key;
        bool accepted;
    } keys[] = {
        {"", 0, '5', true},    {"1.", 2, '.', false}, {"1", 1, '.', true},  {"", 0, '-', true},
        {"5", 1, '-', false},  {"-5", 0, '-', false}, {"5", 0, '-', true},  {"5", 1, 'a', false},
        {"5", 1, '\b', true},  {"5", 1, '\r', true},  {"5", 1, 127, true},  {"5", 1, ' ', false},
    };
    for (const auto& k : keys)
        EXPECT_EQ(AdjustEditKeyAccepted(QString::fromLatin1(k.text), k.caret, QChar(k.key)), k.accepted)
            << '"' << k.text << "\" + " << int(k.key);
    // Text that is blank or no number gives the second argument, so the caller decides what an
    // unfilled field means: -1 leaves a kind alone in ApplyPriceFloat, while 0 leaves it alone in
    // AdjustTradeCoefficients.
    EXPECT_EQ(AdjustEditValue(QStringLiteral(" "), -1), -1);
    EXPECT_EQ(AdjustEditValue(QStringLiteral("x"), 0), 0);
    EXPECT_EQ(AdjustEditValue(QStringLiteral("0.05"), -1), 0.05);
}

class BasicAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        project = test_support::BuildSmallProject(file);
        file.Calculate();
        unit = project.Units[0];
        // The lines under the norm items stand in their composition.
        for (int s = 0; s < unit->GetSheetCount(); ++s)
            for (TObjectNode* n = unit->GetSheetNodes(s)->GetNext2(); n; n = n->GetNext2())
                if (n->NodeType == model::ntBasic) {
                    // The mode decides how a line is adjusted: here its coefficient moves, while
                    // with pmtSheetPage a factor goes into its amount expression.
                    n->PostionMode = model::pmtExchagnePage;
                    lines.push_back(n);
                }
    }
    // Gives null when the node has no item in the unit's summary, so tests assert the result
    // before they read its key.
    model::TBasicItem* itemOf(TObjectNode* ANode) {
        model::TBasicList* list = model::SummaryOf(unit);
        const int at = list->FindItemByObjectNode(ANode);
        return at >= 0 ? list->GetItems(at) : nullptr;
    }
    static double rate(TObjectNode* n) { return n->ExData->GetAmountRate(); }

    documents::TProjectFile file;
    test_support::TSmallProject project;
    model::TStructNode* unit = nullptr;
    std::vector<TObjectNode*> lines;
};

// The factors are indexed by kind: index 1 moves saCL lines, 3 saZC lines and 4 equipment. A
// factor of 0 changes nothing.
TEST_F(BasicAdjustTest, OnlyTheMaterialCoefficientMovesMaterialLines) {
    ASSERT_FALSE(lines.empty());
    TObjectNode* material = nullptr;
    TObjectNode* deleted = nullptr;
    TObjectNode* locked = nullptr;
    for (TObjectNode* n : lines)
        if (n->Attrib == model::saCL) {
            if (!material)
                material = n;
            else if (!deleted)
                deleted = n;
            else if (!locked)
                locked = n;
        }
    ASSERT_TRUE(material && deleted && locked);
    ASSERT_TRUE(itemOf(material) && itemOf(locked));
    deleted->ExchangeMode = model::emtDelete;
    // Starting from 1.2 instead of 1 tells multiplying (1.32) from replacing (1.1).
    material->ExData->SetAmountRate(1.2);
    TRateAdjustOptions accumulate;
    accumulate.Accumulate = true;
    // Locks are keys of summary items, not nodes, which is why the line's item is looked up first.
    AdjustTradeCoefficients(unit, {0, 1.1, 0, 0, 0}, accumulate, {itemOf(locked)->GLJGUID});
    EXPECT_NEAR(rate(material), 1.32, 1e-12) << "累加乘: 1.2 × 1.1";
    EXPECT_EQ(rate(deleted), 1) << "a line deleted in a conversion keeps its coefficient";
    for (TObjectNode* n : lines)
        if (n->Attrib == model::saRG)
            EXPECT_EQ(rate(n), 1) << "labour has no coefficient here";
    if (itemOf(locked)->GLJGUID != itemOf(material)->GLJGUID)
        EXPECT_EQ(rate(locked), 1) << "a locked resource keeps its coefficient";

    // Replacing gives 1.1, where accumulating again would give 1.32 × 1.1 = 1.452. The locked line
    // now moves too, so a lock lasts only for the call it is passed to.
    AdjustTradeCoefficients(unit, {0, 1.1, 0, 0, 0}, {}, {});
    EXPECT_NEAR(rate(material), 1.1, 1e-12) << "without 累加乘 the coefficient is replaced";
    EXPECT_NEAR(rate(locked), 1.1, 1e-12);
}

TEST_F(BasicAdjustTest, LinesOnAPageGetAFactorInTheirExpression) {
    ASSERT_GE(lines.size(), 2u);
    TObjectNode* page = lines[0];
    page->PostionMode = model::pmtSheetPage;
    page->Attrib = model::saZC;
    page->View->AmountExpression = QStringLiteral("2+3");
    ASSERT_TRUE(itemOf(page));
    // Only index 3 holds 1.05, so taking the factor of another kind would show up in the text as
    // 1.5 or as no change.
    AdjustTradeCoefficients(unit, {1.5, 1.5, 1.5, 1.05, 0}, {}, {});
    EXPECT_EQ(page->View->AmountExpression, QStringLiteral("(2+3) * 1.05"));
    EXPECT_EQ(rate(page), 1) << "a page line's coefficient is not touched";
    AdjustTradeCoefficients(unit, {0, 0, 0, 0, 2}, {}, {});
    EXPECT_EQ(page->View->AmountExpression, QStringLiteral("(2+3) * 1.05")) << "the equipment factor is not a main material's";
}

TEST_F(BasicAdjustTest, FloatRatesByKindOnTheProjectsSummary) {
    model::TBasicList* list = model::SummaryOf(file.StructRoot());
    ASSERT_TRUE(list);
    // Anything that is not saCL lands in labour, so the checks on labour[0] need the first such
    // item to be of the kind at index 0.
    std::vector<model::TBasicItem*> materials, labour;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        model::TBasicItem* item = list->GetItems(i);
        if (model::FloatEquals(item->Amount, 0))
            continue;
        // Each price is non-zero and differs by index: item 3 costs 13, and a rate of 5 makes its
        // real price 13.65.
        item->SetNewPrice(10 + i);
        (item->Attrib == model::saCL ? materials : labour).push_back(item);
    }
    ASSERT_GE(materials.size(), 2u);
    ASSERT_FALSE(labour.empty());
    labour[0]->SetFloatRate(7);
    // The argument is a ratio but FloatRate is a percentage, so 0.05 is stored as 5.
    ApplyPriceFloat(file, {-1, 0.05, -1, -1, -1}, {}, {});
    for (model::TBasicItem* m : materials) {
        EXPECT_DOUBLE_EQ(m->FloatRate, 5);
        EXPECT_NEAR(m->RealPrice, 1.05 * m->NewPrice, 1e-9);
    }
    EXPECT_DOUBLE_EQ(labour[0]->FloatRate, 7) << "-1 leaves labour as it is";

    materials[0]->SetFloatRate(3);
    TPriceFloatOptions add;
    add.Accumulate = true;
    // Accumulating adds percentages: 3 + 2 = 5, where compounding 1.03 × 1.02 would give 5.06.
    // Unlocked, materials[1] would reach 7.
    ApplyPriceFloat(file, {0, 0.02, -1, -1, -1}, add, {materials[1]->GLJGUID});
    EXPECT_DOUBLE_EQ(materials[0]->FloatRate, 5) << "累加乘: 3 + 2";
    EXPECT_DOUBLE_EQ(materials[1]->FloatRate, 5) << "locked";
    EXPECT_DOUBLE_EQ(labour[0]->FloatRate, 7) << "a ratio 0 added is no change";
    ApplyPriceFloat(file, {0, -1, -1, -1, -1}, {}, {});
    EXPECT_DOUBLE_EQ(labour[0]->FloatRate, 0) << "a ratio 0 resets";

    // Floated items skipped: a second run changes nothing.
    TPriceFloatOptions skip;
    skip.SkipFloated = true;
    // An item counts as floated when its rate is not 0. labour[0] qualifies for the new rate only
    // because the call before reset it.
    ApplyPriceFloat(file, {0.1, 0.1, -1, -1, -1}, skip, {});
    EXPECT_DOUBLE_EQ(materials[0]->FloatRate, 5);
    EXPECT_DOUBLE_EQ(labour[0]->FloatRate, 10) << "its rate was 0";
}

}  // namespace
}  // namespace qv::tools::pricing::test
