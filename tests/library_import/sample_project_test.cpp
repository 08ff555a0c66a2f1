// The sample project made at build time from the sample template, opened and calculated
// through the real project document: bills' all-in unit prices and totals and the units' and
// projects' tender prices equal the figures worked out here by hand from the template's rates
// and the library's consumptions and prices, and a second calculation changes nothing.

#include "app/system/model_classes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "resources/samples/sample_builder.h"
#include "resources/samples/sample_template.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace qv::samples {
namespace {

// Rounding to two places as the calculation rounds (half away from zero, with the 1e-10 the
// rounding adds against representation error).
double round2(double x) {
    const double a = std::floor((std::fabs(x) + 1e-10) * 100 + 0.5) / 100;
    return x < 0 ? -a : a;
}

// One resource of a norm item: its kind, its consumption per norm unit and its price.
enum TKind { Labour, Material, Machine, Main };
struct TUse {
    TKind Kind;
    double Amount;
    double Price;
};
// A bill whose one norm item takes the bill's quantity in the norm's unit multiple.
struct TBillCase {
    const char* Code;
    double Quantity;
    double UnitRate;  // the norm's unit multiple (100 for 100m2)
    std::vector<TUse> Uses;
};

struct TParts {
    double R = 0, C = 0, J = 0, Z = 0;
};

// The bill's parts per unit: the norm's parts per norm unit, times the norm quantity
// Q / UnitRate, divided by the bill quantity Q.
TParts partsOf(const TBillCase& ABill) {
    TParts norm;
    for (const TUse& u : ABill.Uses) {
        const double v = u.Amount * u.Price;
        (u.Kind == Labour ? norm.R : u.Kind == Material ? norm.C : u.Kind == Machine ? norm.J : norm.Z) += v;
    }
    const double w = ABill.Quantity / ABill.UnitRate / ABill.Quantity;
    return {norm.R * w, norm.C * w, norm.J * w, norm.Z * w};
}

// 管理费 and 利润 on 人工费 + 机械费, each to two places; 综合单价 the sum of the parts and
// both fees, to two places; 综合合价 = 综合单价 × 工程量, to two places.
double unitPrice(const TParts& p, const TTradeRates& r) {
    const double management = round2((p.R + p.J) * r.Management);
    const double profit = round2((p.R + p.J) * r.Profit);
    return round2(p.R + p.C + p.J + p.Z + management + profit);
}
double total(const TBillCase& ABill, const TTradeRates& r) { return round2(unitPrice(partsOf(ABill), r) * ABill.Quantity); }

// Labour 150 per 工日 (装饰综合工日) and 120 (综合工日); the library's prices.
const std::vector<TBillCase> DecorationCases = {
    {"010801001", 86.4, 100, {{Labour, 18.5, 150}, {Material, 100, 450}}},
    {"010807001", 142.6, 100, {{Labour, 22.4, 150}, {Material, 100, 380}}},
    {"011101001", 420, 100, {{Labour, 10.2, 150}, {Material, 2.02, 320}, {Material, 3.8, 5}, {Machine, 0.34, 200}}},
    {"011102003", 1180, 100,
     {{Labour, 24.5, 150}, {Main, 102, 65}, {Material, 2.02, 280}, {Material, 2.6, 5}, {Machine, 0.34, 200}}},
    {"011105001", 96.5, 100, {{Labour, 36.8, 150}, {Material, 1.82, 320}, {Machine, 0.3, 200}}},
    {"011201001", 2360, 100, {{Labour, 14.6, 150}, {Material, 2.32, 280}, {Material, 0.7, 5}, {Machine, 0.39, 200}}},
    {"011204003", 310, 100, {{Labour, 38.1, 150}, {Material, 104, 45}, {Material, 1.68, 280}, {Machine, 0.28, 200}}},
    {"011301001", 980, 100, {{Labour, 16.4, 150}, {Material, 1.62, 320}, {Machine, 0.27, 200}}},
    {"011302001", 620, 100, {{Labour, 21.5, 150}, {Material, 102, 28}, {Material, 105, 18}}},
    {"011406001", 180, 100, {{Labour, 9.8, 150}, {Material, 25, 18}}},
    {"011407001", 2050, 100, {{Labour, 8.2, 150}, {Material, 28, 25}, {Material, 205, 2.5}}},
    {"011407002", 980, 100, {{Labour, 9.1, 150}, {Material, 28, 25}, {Material, 205, 2.5}}},
};
// 平整场地 (1-1: 5.4 工日 per 100m2) and 独立基础 (5-2 per 10m3: 6.6 工日, C30 10.1 m3 of
// 0.41 t cement at 450, 0.45 m3 sand at 80, 0.83 m3 stone at 90 and 0.18 m3 water at 5,
// formwork 14 m2 at 40, water 2.8 m3, vibrator 0.77 台班 at 12).
const TBillCase SiteLevelling{"010101001", 620, 100, {{Labour, 5.4, 120}}};
const TBillCase PadFooting{"010501003", 58.6, 10,
                           {{Labour, 6.6, 120},
                            {Material, 10.1, 0.41 * 450 + 0.45 * 80 + 0.83 * 90 + 0.18 * 5},
                            {Material, 14.0, 40},
                            {Material, 2.8, 5},
                            {Machine, 0.77, 12}}};

class SampleProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterModelClasses();
        ASSERT_TRUE(File.Loadfromfile(QDir(QStringLiteral(QV_BINARY_DIR "/bin/samples")).filePath(QString::fromUtf8(ProjectName))));
        File.StructRoot()->LoadAllSheetsByLazy();
        Single = File.StructRoot()->GetStructNodes(0);
        ASSERT_TRUE(Single);
        for (int i = 0; i < Single->GetStructCount(); ++i) {
            model::TStructNode* u = Single->GetStructNodes(i);
            (u->BidStr == QString::fromUtf8(BuildingRates.Code) ? Building : Decoration) = u;
        }
        ASSERT_TRUE(Building && Decoration);
        File.Calculate();
    }

    model::TObjectNode* bill(model::TStructNode* AUnit, const char* ACode) {
        model::TSheetNode* page = AUnit->GetSheetNodes(0);
        for (int i = 0; page && i < page->NodeCount(); ++i)
            if (page->Nodes(i)->View->Code.startsWith(QString::fromUtf8(ACode)))
                return page->Nodes(i);
        return nullptr;
    }
    static double value(model::TObjectNode* ANode, const char* ACode) {
        double v = 0;
        EXPECT_TRUE(ANode && ANode->GetValueByCode(QString::fromUtf8(ACode), v)) << ACode;
        return v;
    }
    static documents::TCostTable* table(model::TStructNode* ANode, const char* ACode) {
        auto* list = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
        return list ? list->GetCostTableByCodeid2(QString::fromUtf8(ACode)) : nullptr;
    }
    static double amount(documents::TCostTable* ATable, int ARow) {
        return rtl::StrToFloatDef(ATable->Cells(AmountColumn - 'A', ARow - 1), -1);
    }

    // Every figure the calculation writes into bills, tables and the summaries.
    QStringList Snapshot() {
        QStringList out;
        std::function<void(model::TObjectNode*)> walk = [&](model::TObjectNode* n) {
            out << n->View->Code + u'|' + rtl::FloatToStr(n->View->Price) + u'|' + n->View->DynamicValues.Text();
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(File.StructRoot());
        for (model::TStructNode* s : {static_cast<model::TStructNode*>(File.StructRoot()), Single, Building, Decoration}) {
            auto* list = dynamic_cast<documents::TCostTableList*>(s->CostTableList.get());
            for (int t = 0; list && t < list->ItemCount(); ++t)
                for (int r = 0; r < list->Items(t)->RowCount(); ++r)
                    out << list->Items(t)->Cells(AmountColumn - 'A', r);
            if (model::TBasicList* summary = model::SummaryOf(s))
                for (int i = 0; i < summary->GetItemCount(); ++i)
                    out << summary->GetItems(i)->Code + u'=' + rtl::FloatToStr(summary->GetItems(i)->Amount) + u'/' +
                               rtl::FloatToStr(summary->GetItems(i)->C_dj);
        }
        return out;
    }

    documents::TProjectFile File;
    model::TStructNode* Single = nullptr;
    model::TStructNode* Building = nullptr;
    model::TStructNode* Decoration = nullptr;
};

TEST_F(SampleProjectTest, BillsPriceAsTheRatesSay) {
    // 平整场地: 人工费 5.4 × 120 / 100 = 6.48; 管理费 6.48 × 0.25 = 1.62; 利润 6.48 × 0.15 = 0.972
    // -> 0.97; 综合单价 9.07; × 620 = 5623.40.
    EXPECT_DOUBLE_EQ(unitPrice(partsOf(SiteLevelling), BuildingRates), 9.07);
    EXPECT_DOUBLE_EQ(value(bill(Building, SiteLevelling.Code), "综合单价"), 9.07);
    EXPECT_DOUBLE_EQ(value(bill(Building, SiteLevelling.Code), "综合合价"), 5623.4);
    // 独立基础 per m3: 人工费 79.2, 材料费 (10.1 × 296.1 + 560 + 14) / 10 = 356.461, 机械费
    // 0.924; 管理费 80.124 × 0.25 = 20.031 -> 20.03, 利润 × 0.15 = 12.0186 -> 12.02.
    const TParts pad = partsOf(PadFooting);
    EXPECT_NEAR(pad.C, 356.461, 1e-9);
    const double padPrice = unitPrice(pad, BuildingRates);
    EXPECT_DOUBLE_EQ(value(bill(Building, PadFooting.Code), "综合单价"), padPrice);
    EXPECT_DOUBLE_EQ(value(bill(Building, PadFooting.Code), "综合合价"), round2(padPrice * 58.6));
    // 墙面喷刷涂料 (装饰 rates): 人工费 8.2 × 150 / 100 = 12.3, 材料费 (28 × 25 + 205 × 2.5) /
    // 100 = 12.125; 管理费 12.3 × 0.30 = 3.69, 利润 12.3 × 0.20 = 2.46.
    const TBillCase& paint = DecorationCases[10];
    EXPECT_DOUBLE_EQ(value(bill(Decoration, paint.Code), "综合单价"), unitPrice(partsOf(paint), DecorationRates));
    for (const TBillCase& c : DecorationCases)
        EXPECT_DOUBLE_EQ(value(bill(Decoration, c.Code), "综合合价"), total(c, DecorationRates)) << c.Code;
}

TEST_F(SampleProjectTest, TheDecorationUnitsTenderPriceFollowsItsCostTables) {
    double partItems = 0;
    for (const TBillCase& c : DecorationCases)
        partItems += total(c, DecorationRates);
    partItems = round2(partItems);
    const double safety = round2(partItems * DecorationRates.Safety / 100);
    // 暂列金额 10000, 专业工程暂估价 8000, 计日工 0, 总承包服务费 8000 × 1.5 % = 120.
    const double others = 10000 + 8000 + 0 + round2(8000 * DecorationRates.Contracting / 100);
    const double fees = round2((partItems + safety + others) * DecorationRates.Fees / 100);
    const double tax = round2((partItems + safety + others + fees) * TaxRate / 100);
    const double price = partItems + safety + others + fees + tax;

    documents::TCostTable* summary = table(Decoration, "FF");
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(amount(summary, RowPartItems), partItems);
    EXPECT_DOUBLE_EQ(amount(summary, RowMeasures), safety);
    EXPECT_DOUBLE_EQ(amount(summary, RowSafety), safety);
    EXPECT_DOUBLE_EQ(amount(summary, RowOthers), others);
    EXPECT_DOUBLE_EQ(amount(summary, RowFees), fees);
    EXPECT_DOUBLE_EQ(amount(summary, RowTax), tax);
    EXPECT_NEAR(amount(summary, RowTotal), price, 1e-6);
    EXPECT_NEAR(Decoration->GetTotalCost(), price, 1e-6);
    EXPECT_NEAR(value(Decoration->GetSheetNodes(0), "综合合价"), partItems, 1e-6);
}

TEST_F(SampleProjectTest, TheSingleAndTheWholeProjectSumTheirUnits) {
    const double units = Building->GetTotalCost() + Decoration->GetTotalCost();
    EXPECT_GT(Building->GetTotalCost(), 0);
    EXPECT_NEAR(Single->GetTotalCost(), units, 1e-6);
    EXPECT_NEAR(File.StructRoot()->GetTotalCost(), units, 1e-6);
    for (int row : {RowPartItems, RowMeasures, RowOthers, RowFees, RowTax})
        EXPECT_NEAR(amount(table(File.StructRoot(), "FF"), row),
                    amount(table(Building, "FF"), row) + amount(table(Decoration, "FF"), row), 1e-6)
            << row;
}

TEST_F(SampleProjectTest, TheSummaryShowsQuantityPriceAndTotal) {
    // 地砖 of 块料楼地面: 102 m2 per 100 m2 × 1180 m2 = 1203.6 m2 at 65.
    model::TBasicList* summary = model::SummaryOf(Decoration);
    ASSERT_TRUE(summary);
    const model::TBasicItem* tile = nullptr;
    const model::TBasicItem* wallTile = nullptr;
    for (int i = 0; i < summary->GetItemCount(); ++i) {
        if (summary->GetItems(i)->Code == QStringLiteral("07050001"))
            tile = summary->GetItems(i);
        if (summary->GetItems(i)->Code == QStringLiteral("07010001"))
            wallTile = summary->GetItems(i);
    }
    ASSERT_TRUE(tile && wallTile);
    EXPECT_NEAR(tile->Amount, 1203.6, 1e-6);
    EXPECT_NEAR(tile->C_dj, 1203.6 * 65, 1e-6);
    EXPECT_EQ(tile->Attrib, model::saZC);  // the main material
    EXPECT_TRUE(wallTile->HasZanguItem);   // the provisional material
}

TEST_F(SampleProjectTest, TheSampleHoldsAConversionAndAQuantityExpression) {
    // 挖一般土方's 1-3 with "挖湿土" (labour × 1.18): 26.3 工日 × 120 × 1.18 per 100 m3.
    model::TObjectNode* dig = bill(Building, "010101002");
    ASSERT_TRUE(dig);
    model::TObjectNode* wet = nullptr;
    for (int i = 0; i < dig->NodeCount(); ++i)
        if (dig->Nodes(i)->View->Code.startsWith(QStringLiteral("1-3")))
            wet = dig->Nodes(i);
    ASSERT_TRUE(wet);
    EXPECT_NEAR(wet->View->Rgf, 26.3 * 120 * 1.18, 1e-6);
    EXPECT_NEAR(wet->View->Amount, 8.6, 1e-9);  // 860 m3 in 100 m3
    // 余方弃置 = 860 + 126.5 + 210 − 420.
    model::TObjectNode* spoil = bill(Building, "010103002");
    ASSERT_TRUE(spoil);
    EXPECT_EQ(spoil->View->AmountExpression, QStringLiteral("860+126.5+210-420"));
    EXPECT_NEAR(spoil->View->Amount, 776.5, 1e-9);
}

TEST_F(SampleProjectTest, CalculatingAgainChangesNoFigure) {
    const QStringList first = Snapshot();
    File.Calculate();
    EXPECT_EQ(Snapshot(), first);
}

}  // namespace
}  // namespace qv::samples
