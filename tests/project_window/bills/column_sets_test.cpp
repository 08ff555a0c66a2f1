/*
 * Checks how column sets are brought up to date and laid out for the grid. An upgrade rebuilds a
 * stored set or appends to it, depending on its version; the band builders then turn a set into
 * ordered descriptors with band, format and class. The tests also use the upgrades to obtain a
 * full default set, since an empty set at version 0 is filled by them. The smaller rules for
 * captions, hide keys, units and decimals are checked directly.
 */
#include "model/structure/budget_column.h"
#include "model/core/model_types.h"
#include "project_window/bills/column_sets.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBudgetColumn;
using model::TColumn;

// A set as it would have been stored at a version, with its user's changes on column 3.
TBudgetColumn storedBill(int version) {
    TBudgetColumn s;
    // Version 0 makes the upgrade fill the whole set, which is then cut back to the length wanted.
    s.ColumnVersion = 0;
    UpgradeBillColumnSet(s);
    // Indexed by version: 0 to 7 held 45 columns, 8 held 63, and 14 held 70. The check on the next
    // line keeps a version above 15 from reading past the table.
    const int counts[] = {45, 45, 45, 45, 45, 45, 45, 45, 63, 64, 65, 67, 68, 69, 70, 71};
    s.SetColumnCount(version < 16 ? counts[version] : 71);
    s.GetColumns(3)->fVisible = true;
    s.GetColumns(3)->fColumnSize = 99;
    // Stamped last, because the upgrade above leaves its own version number in the set.
    s.ColumnVersion = version;
    return s;
}

TEST(ColumnSetTest, BillLadderRebuildsOldSetsAndAppendsToNewerOnes) {
    struct Case {
        int version;
        bool keepsUserColumn;
    } cases[] = {{0, false}, {6, false}, {7, true}, {14, true}};
    // Versions 6 and 7 lie on either side of the limit. A set at 6 is rebuilt and loses the width
    // 99; one at 7 keeps its 45 columns and gains 26, and one at 14 gains a single column.
    for (const Case& c : cases) {
        TBudgetColumn s = storedBill(c.version);
        UpgradeBillColumnSet(s);
        EXPECT_EQ(s.ColumnVersion, 15) << c.version;
        ASSERT_EQ(s.GetColumnCount(), 71) << c.version;
        EXPECT_EQ(s.GetColumns(3)->fColumnSize == 99, c.keepsUserColumn) << c.version;
        EXPECT_EQ(s.GetColumns(70)->fCaption, QStringLiteral("局部造价"));
        // Position 45 is the first that a 45-column set lacks. Its index 200 places it at the
        // start of the right band.
        EXPECT_EQ(s.GetColumns(45)->fColIndex, 200);
    }
    // A current set keeps whatever it holds.
    TBudgetColumn current;
    // The version alone decides: a set at 15 with just 3 columns is not filled up to 71.
    current.ColumnVersion = 15;
    current.SetColumnCount(3);
    UpgradeBillColumnSet(current);
    EXPECT_EQ(current.GetColumnCount(), 3);
}

TEST(ColumnSetTest, ResourceLadderRebuildsVersionZeroAndExtendsFourAndEleven) {
    struct Case {
        int version;
        int storedCount;
        bool kept;
    } cases[] = {{0, 39, false}, {4, 39, true}, {11, 50, true}};
    for (const Case& c : cases) {
        TBudgetColumn s;
        UpgradeBasicColumnSet(s);
        // Cuts the full set to its stored length, so the upgrade has to add 12 columns to a set of
        // 39 and one to a set of 50 to reach 51.
        s.SetColumnCount(c.storedCount);
        s.GetColumns(5)->fColumnSize = 77;
        s.ColumnVersion = c.version;
        UpgradeBasicColumnSet(s);
        EXPECT_EQ(s.ColumnVersion, 12);
        ASSERT_EQ(s.GetColumnCount(), 51) << c.version;
        EXPECT_EQ(s.GetColumns(5)->fColumnSize == 77, c.kept) << c.version;
        // Position 40 lies beyond the 39 columns stored at version 4, so there it must come from
        // the appended part.
        EXPECT_EQ(s.GetColumns(40)->fCode, QStringLiteral("送审消耗量"));
        EXPECT_EQ(s.GetColumns(40)->fCaption, QStringLiteral("送审数据"));
        EXPECT_EQ(s.GetColumns(50)->fCaption, QStringLiteral("含税价"));
    }
}

TEST(ColumnSetTest, DefaultsCentreUnitsAndNameThePriceColumnAsStored) {
    TBudgetColumn bill, basic;
    UpgradeBillColumnSet(bill);
    UpgradeBasicColumnSet(basic);
    EXPECT_EQ(bill.GetColumns(9)->fAlignment, model::taCenter);
    EXPECT_EQ(bill.GetColumns(49)->fAlignment, model::taCenter);
    EXPECT_EQ(basic.GetColumns(8)->fAlignment, model::taCenter);
    EXPECT_EQ(bill.GetColumns(15)->fAlignment, model::taRightJustify);
    // Code and caption of this column differ, so one cannot be used in place of the other.
    EXPECT_EQ(bill.GetColumns(23)->fCode, QStringLiteral("定额单价"));
    EXPECT_EQ(bill.GetColumns(23)->fCaption, QStringLiteral("定额价"));
    EXPECT_EQ(bill.GetColumns(12)->fPoint, 3);
    EXPECT_EQ(bill.GetColumns(0)->fColor, kClWindow);
}

// A set of definitions with the given display indexes.
TBudgetColumn withIndexes(std::initializer_list<int> indexes, int fixed) {
    TBudgetColumn s;
    // The count is set before the loop because the references taken below point into the set.
    // Position follows the order of the list, -1 means hidden, and each column is 2 units wide, so
    // a band's width is twice its number of shown columns.
    s.SetColumnCount(int(indexes.size()));
    int p = 0;
    for (int ci : indexes) {
        TColumn& c = *s.GetColumns(p);
        c.fCaption = QStringLiteral("c%1").arg(p);
        c.fColIndex = ci;
        c.fVisible = ci != -1;
        c.fColumnSize = 2;
        ++p;
    }
    s.FixedColumns = fixed;
    return s;
}

// Reduces a plan to position and band in plan order, so one comparison checks both the sequence
// and the placing.
std::vector<std::pair<int, TBand>> layout(const TBandPlan& plan) {
    std::vector<std::pair<int, TBand>> out;
    for (const TColumnDescriptor& d : plan.Columns)
        out.push_back({d.Position, d.Band});
    return out;
}

TEST(ColumnSetTest, BandsFollowDisplayIndexesAndTheFixedCount) {
    using P = std::vector<std::pair<int, TBand>>;
    // Fixed count 0: the 100s lead the middle band, no left band.
    TBandPlan a = BuildBandedColumns(withIndexes({5, 101, 102}, 0), {}, false);
    EXPECT_EQ(layout(a), (P{{1, TBand::Middle}, {2, TBand::Middle}, {0, TBand::Middle}}));
    EXPECT_FALSE(a.HasBand[0]);
    // Fixed count 1: only 101 stays left; 102 and 103 come first in the middle.
    TBandPlan b = BuildBandedColumns(withIndexes({103, 101, 102, 3}, 1), {}, false);
    // Position 1 holds index 101 and fills the one fixed place. The rest follow by index: 102 at
    // position 2, 103 at position 0, then 3 at position 3.
    EXPECT_EQ(layout(b), (P{{1, TBand::Left}, {2, TBand::Middle}, {0, TBand::Middle}, {3, TBand::Middle}}));
    // 200s go right in display order; -1 goes middle and does not count toward its width.
    TBandPlan c = BuildBandedColumns(withIndexes({218, 200, -1, 4}, 0), {}, false);
    EXPECT_EQ(layout(c), (P{{2, TBand::Middle}, {3, TBand::Middle}, {1, TBand::Right}, {0, TBand::Right}}));
    // The middle band holds positions 2 and 3, but position 2 is hidden, so just one column of 2
    // units counts.
    EXPECT_EQ(c.BandWidthUnits[int(TBand::Middle)], 2);
    EXPECT_TRUE(c.BandVisible(TBand::Right));
}

TEST(ColumnSetTest, TwoBandsTakeTheFirstShownColumnsLeft) {
    using P = std::vector<std::pair<int, TBand>>;
    // Fixed count 2: the first two shown definitions (positions 0 and 2) stay left, each band
    // ordered by display index.
    TBudgetColumn s = withIndexes({3, -1, 1, 0, 2}, 2);
    TBandPlan plan = BuildTreeListColumns(s, {}, false);
    // Positions 0 and 2 are picked in definition order and then sorted by index: position 2 with
    // index 1 comes before position 0 with index 3. The middle band sorts -1, 0, 2 into positions
    // 1, 3, 4.
    EXPECT_EQ(layout(plan), (P{{2, TBand::Left}, {0, TBand::Left}, {1, TBand::Middle}, {3, TBand::Middle},
                               {4, TBand::Middle}}));
    EXPECT_EQ(plan.BandWidthUnits[0], 4);
    EXPECT_EQ(plan.BandWidthUnits[1], 4);  // the hidden definition counts toward no width
    // Without a fixed count the left band stays empty.
    plan = BuildTreeListColumns(withIndexes({1, 0}, 0), {}, false);
    EXPECT_FALSE(plan.BandVisible(TBand::Left));
    // Position 4 is no button column here.
    TBudgetColumn bill;
    UpgradeBillColumnSet(bill);
    plan = BuildTreeListColumns(bill, {}, false);
    for (const TColumnDescriptor& d : plan.Columns) {
        if (d.Position == 4) {
            EXPECT_EQ(d.Class, TColumnClass::Text);
        }
    }
}

TEST(ColumnSetTest, CaptionsFormatsClassesAndHideKeys) {
    TColumn c;
    c.fCode = QStringLiteral("dh");
    c.fCaption = QStringLiteral("代号");
    EXPECT_EQ(ColumnCaption(c, false), QStringLiteral("代号"));
    EXPECT_EQ(ColumnCaption(c, true), QStringLiteral("dh代号"));
    // Without a caption the code is shown instead, so a column does not end up with an empty
    // heading.
    c.fCaption.clear();
    EXPECT_EQ(ColumnCaption(c, false), QStringLiteral("dh"));

    // 0 to 6 give that many optional decimals. 7 and -1 fall outside the range and both fall back
    // to one decimal.
    const char* formats[] = {"0", "0.#", "0.##", "0.###", "0.####", "0.#####", "0.######", "0.#"};
    for (int p = 0; p <= 7; ++p)
        EXPECT_EQ(DisplayFormatForPoint(p), QString::fromLatin1(formats[p])) << p;
    EXPECT_EQ(DisplayFormatForPoint(-1), QStringLiteral("0.#"));

    c.fColumnStyle = model::csString;
    // The last argument permits the button at position 4; with false, the same text column stays
    // plain, as in the two-band layout.
    EXPECT_EQ(ColumnClassFor(c, 4, true), TColumnClass::Button);
    EXPECT_EQ(ColumnClassFor(c, 4, false), TColumnClass::Text);
    c.fColumnStyle = model::TColumnStyle(8);
    EXPECT_EQ(ColumnClassFor(c, 42, true), TColumnClass::Check);
    c.fColumnStyle = model::TColumnStyle(10);
    EXPECT_EQ(ColumnClassFor(c, 67, true), TColumnClass::Pick);
    c.fColumnStyle = model::TColumnStyle(12);
    EXPECT_EQ(ColumnClassFor(c, 9, true), TColumnClass::Text);

    EXPECT_TRUE(HideKeyMatches(QStringLiteral("B2"), QStringLiteral("B1,B2")));
    // A full-width comma and a semicolon separate entries just as the ASCII comma does. An empty
    // key or an empty list matches nothing.
    EXPECT_TRUE(HideKeyMatches(QStringLiteral("B2"), QStringLiteral("B1，B2;B3")));
    EXPECT_FALSE(HideKeyMatches(QStringLiteral("B2"), QString()));
    EXPECT_FALSE(HideKeyMatches(QString(), QStringLiteral("B1,B2")));
    // Whole entries only: "s" does not hide a column keyed "zs".
    EXPECT_FALSE(HideKeyMatches(QStringLiteral("s"), QStringLiteral("zs")));
}

TEST(ColumnSetTest, FeeItemColumnsFollowTheSetAndOnlyTheUnitPriceIsEditable) {
    TBudgetColumn s;
    UpgradeBillColumnSet(s);
    // The upgraded set ends at position 70, so the two items land at 71 and 72 in the order given.
    AppendFeeItemColumns(s, {{QStringLiteral("A金额"), QStringLiteral("A金额"), 6, 50, 2, kClWindow},
                             {QStringLiteral("综合单价"), QStringLiteral("综合单价"), 6, 51, 3, kClWindow}});
    ASSERT_EQ(s.GetColumnCount(), 73);
    EXPECT_EQ(s.GetColumns(71)->fTag, kFeeItemTag);
    EXPECT_TRUE(s.GetColumns(71)->fOnlyRead);
    EXPECT_FALSE(s.GetColumns(72)->fOnlyRead);
    EXPECT_EQ(s.GetColumns(72)->fCode, FeeItemColumnName(QStringLiteral("综合单价")));
    const TBandPlan plan = BuildBandedColumns(s, {}, false);
    // The checks in the loop run just when position 72 turns up, so the flag makes a plan without
    // that column fail.
    bool found = false;
    for (const TColumnDescriptor& d : plan.Columns)
        if (d.Position == 72) {
            found = true;
            EXPECT_EQ(d.Name, s.GetColumns(72)->fCode);
            // The 3 given as the item's decimals becomes three optional places.
            EXPECT_EQ(d.DisplayFormat, QStringLiteral("0.###"));
        }
    EXPECT_TRUE(found);
}

TEST(ColumnSetTest, UnitsNumbersAndMultiples) {
    struct Case {
        const char* units;
        const char* stripped;
        int multiple;
    } cases[] = {{"100m3", "m3", 100}, {"10m", "m", 10}, {"m3", "m3", 1},
                 {"2m2", "m2", 2},     {"0m3", "0m3", 1}, {"", "", 1}};
    // 100m3 splits into 100 and m3, while the digit at the end of m3 belongs to the unit. A
    // leading 0 is not a multiple: 0m3 stays whole and yields 1, so the multiple can be divided
    // by.
    for (const Case& c : cases) {
        EXPECT_EQ(StripUnitsNumber(QString::fromUtf8(c.units)), QString::fromUtf8(c.stripped)) << c.units;
        EXPECT_EQ(UnitsMultiplier(QString::fromUtf8(c.units)), c.multiple) << c.units;
    }
}

TEST(ColumnSetTest, QuantityDecimalsComeFromTheUnitPrecisionList) {
    const QStringList list{QStringLiteral("m3=2"), QStringLiteral("t=3"), QStringLiteral("x=abc")};
    int pos = -1;
    EXPECT_TRUE(BillAmountDecimals(model::saRation, QStringLiteral("100m3"), 100, true, list, pos));
    // The list gives m3 two decimals, and a ration measured in hundreds needs two more to express
    // the same quantity, hence 4. The bill with multiple 1 keeps 2.
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(BillAmountDecimals(model::saBill, QStringLiteral("m3"), 1, true, list, pos));
    EXPECT_EQ(pos, 2);
    // Each refusal has its own cause: the switch is off, the unit is not listed, the kind is a
    // division, or the listed precision is not a number.
    EXPECT_FALSE(BillAmountDecimals(model::saRation, QStringLiteral("100m3"), 100, false, list, pos));
    EXPECT_FALSE(BillAmountDecimals(model::saBill, QStringLiteral("km"), 1, true, list, pos));
    EXPECT_FALSE(BillAmountDecimals(model::saPart, QStringLiteral("m3"), 1, true, list, pos));
    EXPECT_FALSE(BillAmountDecimals(model::saBill, QStringLiteral("x"), 1, true, list, pos));
}

}  // namespace
}  // namespace qv::project_window
