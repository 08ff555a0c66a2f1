/*
 * Default column tables feed two upgrade functions that grow a stored set to the current version,
 * and two planners that turn a set into band plans for the grids. A column's position in the set
 * is its identity and its table row, while fColIndex decides only band and order, so the planners
 * sort positions or descriptors and leave the set unchanged. Both planners pass each column
 * through one helper that settles class, caption, visibility and number format. Fee columns are
 * appended behind the set's own, and their tag makes that helper give them a name. The last
 * functions work on units texts and quantity decimals, apart from any column set.
 */
#include "project_window/bills/column_sets.h"

#include "app/system/client_utils.h"
#include "model/structure/budget_column.h"
#include "model/core/model_types.h"
#include "platform/rtl/rtl.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv::project_window {

using model::TColumn;
using model::TColumnStyle;

namespace {

// A row describes the column whose position equals the row's place in its table. DisplayIndex is a
// separate number: the kBill row at position 64 has display index 101, which puts that column in
// the left band though it was added late.
struct TDefault {
    int DisplayIndex;
    const char* Code;
    const char* Caption;
    int Style;
    int Width;
    bool Visible;
    int Decimals;
    bool Centred;
};

// Positions are fixed forever: a later version only appends.
constexpr TDefault kBill[kBillColumnCount] = {
    {0, "No", "序号", 0, 6, true, 2, false},
    {1, "", "特符", 0, 3, true, 2, false},
    {2, "", "图示", 0, 4, true, 2, false},
    {3, "dh", "代号", 0, 6, false, 2, false},
    {4, "bh", "编号", 0, 7, true, 2, false},
    {5, "mc", "名称", 6, 10, true, 2, false},
    {6, "jc", "简称", 0, 6, false, 2, false},
    {7, "xmtz", "项目特征", 5, 25, true, 2, false},
    {8, "", "规格型号", 0, 6, false, 2, false},
    {9, "dw", "单位", 0, 6, true, 2, true},
    {10, "del", "定额量", 1, 6, false, 2, false},
    {11, "gds", "工程量计算式", 3, 8, true, 2, false},
    {12, "工程量", "工程量", 1, 5, true, 3, false},
    {13, "", "代码", 0, 4, false, 2, false},
    {14, "取费号", "取费号", 0, 4, false, 2, false},
    {15, "单价", "单价", 1, 6, true, 2, false},
    {16, "人工费", "人工费", 1, 6, false, 2, false},
    {17, "材料费", "材料费", 1, 6, false, 2, false},
    {18, "机械费", "机械费", 1, 6, false, 2, false},
    {19, "主材费", "主材费", 1, 6, false, 2, false},
    {20, "设备费", "设备费", 1, 6, false, 2, false},
    {21, "其他费", "其他费", 1, 6, false, 2, false},
    {22, "暂估费", "暂估费", 1, 6, false, 2, false},
    {23, "定额单价", "定额价", 1, 6, false, 2, false},
    {24, "定额人工费", "定额人工费", 1, 6, false, 2, false},
    {25, "定额材料费", "定额材料费", 1, 6, false, 2, false},
    {26, "定额机械费", "定额机械费", 1, 6, false, 2, false},
    {27, "定额主材费", "定额主材费", 1, 6, false, 2, false},
    {28, "定额设备费", "定额设备费", 1, 6, false, 2, false},
    {29, "定额其他费", "定额其他费", 1, 6, false, 2, false},
    {30, "", "分部", 4, 6, false, 2, false},
    {31, "A单价", "A单价", 1, 6, false, 2, false},
    {32, "B单价", "B单价", 1, 6, false, 2, false},
    {33, "C单价", "C单价", 1, 6, false, 2, false},
    {34, "D单价", "D单价", 1, 6, false, 2, false},
    {35, "E单价", "E单价", 1, 6, false, 2, false},
    {36, "A文本", "A文本", 0, 6, false, 2, false},
    {37, "B文本", "B文本", 0, 6, false, 2, false},
    {38, "C文本", "C文本", 0, 6, false, 2, false},
    {39, "D文本", "D文本", 0, 6, false, 2, false},
    {40, "E文本", "E文本", 0, 6, false, 2, false},
    {41, "A选择", "A选择", 2, 6, false, 2, false},
    {42, "B选择", "B选择", 2, 6, false, 2, false},
    {43, "C选择", "C选择", 2, 6, false, 2, false},
    {44, "备注", "备注", 0, 6, false, 2, false},
    {200, "", "送审编号", 0, 7, false, 2, false},
    {201, "", "送审名称", 6, 10, false, 2, false},
    {202, "", "送审项目特征", 5, 25, false, 2, false},
    {203, "", "送审规格型号", 0, 6, false, 2, false},
    {204, "", "送审单位", 0, 6, false, 2, true},
    {206, "", "送审工程量计算式", 3, 8, false, 2, false},
    {207, "", "送审工程量", 1, 5, false, 3, false},
    {208, "送审单价", "送审单价", 1, 6, false, 2, false},
    {209, "送审人工费", "送审人工费", 1, 6, false, 2, false},
    {210, "送审材料费", "送审材料费", 1, 6, false, 2, false},
    {211, "送审机械费", "送审机械费", 1, 6, false, 2, false},
    {212, "送审主材费", "送审主材费", 1, 6, false, 2, false},
    {213, "送审设备费", "送审设备费", 1, 6, false, 2, false},
    {214, "送审其他费", "送审其他费", 1, 6, false, 2, false},
    {215, "送审暂估费", "送审暂估费", 1, 6, false, 2, false},
    {216, "送审综合单价", "送审综合单价", 1, 6, false, 2, false},
    {217, "送审综合合价", "送审综合合价", 1, 6, false, 2, false},
    {218, "", "核审说明", 0, 6, false, 2, false},
    {219, "", "变量", 0, 5, false, 2, false},
    {101, "", "类型", 0, 5, false, 2, false},
    {220, "", "核增", 1, 5, false, 2, false},
    {221, "", "核减", 1, 5, false, 2, false},
    {45, "", "指标项", 10, 5, false, 2, false},
    {46, "", "指标系数", 1, 5, false, 2, false},
    {102, "", "批注建议", 6, 6, false, 2, false},
    {103, "", "局部造价", 2, 6, false, 2, false},
};

// Here each display index equals the row's position and stays below 100, unlike the later rows of
// kBill.
constexpr TDefault kBasic[kBasicColumnCount] = {
    {0, "", "序号", 0, 3, true, 2, false},
    {1, "", "类型", 0, 3, true, 2, false},
    {2, "", "特材", 0, 3, true, 2, false},
    {3, "", "代码", 0, 2, false, 2, false},
    {4, "bh", "编号", 0, 6, true, 2, false},
    {5, "mc", "名称", 0, 15, true, 2, false},
    {6, "", "简称", 0, 8, false, 2, false},
    {7, "", "规格型号", 0, 8, true, 2, false},
    {8, "dw", "单位", 0, 3, true, 2, true},
    {9, "消耗量", "消耗量", 1, 4, true, 2, false},
    {10, "", "代码", 0, 4, false, 2, false},
    {11, "定额价", "定额价", 1, 5, true, 2, false},
    {12, "其他价", "其他价", 1, 5, false, 2, false},
    {13, "预算价", "预算价", 1, 5, false, 2, false},
    {14, "市场价", "市场价", 1, 5, true, 2, false},
    {15, "", "浮动率", 1, 5, true, 2, false},
    {16, "实际价", "实际价", 1, 5, true, 2, false},
    {17, "甲供量", "甲供量", 1, 4, true, 2, false},
    {18, "", "主材", 2, 3, false, 2, false},
    {19, "", "主要材料", 2, 5, true, 2, false},
    {20, "", "暂估", 2, 3, false, 2, false},
    {21, "", "大材号", 10, 6, false, 2, false},
    {22, "", "大材系数", 1, 6, false, 2, false},
    {23, "A单价", "A单价", 1, 4, false, 2, false},
    {24, "B单价", "B单价", 1, 4, false, 2, false},
    {25, "C单价", "C单价", 1, 4, false, 2, false},
    {26, "D单价", "D单价", 1, 4, false, 2, false},
    {27, "E单价", "E单价", 1, 4, false, 2, false},
    {28, "", "A文本", 0, 4, false, 2, false},
    {29, "", "B文本", 0, 4, false, 2, false},
    {30, "", "C文本", 0, 4, false, 2, false},
    {31, "", "D文本", 0, 4, false, 2, false},
    {32, "", "E文本", 0, 4, false, 2, false},
    {33, "", "产地", 0, 6, true, 2, false},
    {34, "", "备注", 0, 6, true, 2, false},
    {35, "", "信息价来源", 0, 6, true, 2, false},
    {36, "", "A选择", 2, 4, false, 2, false},
    {37, "", "B选择", 2, 4, false, 2, false},
    {38, "", "C选择", 2, 4, false, 2, false},
    {39, "送审实际价", "送审实际价", 1, 4, false, 2, false},
    {40, "送审消耗量", "送审数据", 1, 4, false, 2, false},
    {41, "", "分类", 0, 6, false, 2, false},
    {42, "", "完全甲供", 2, 6, false, 2, false},
    {43, "", "市场价计算式", 0, 8, false, 2, false},
    {44, "", "品牌", 0, 8, false, 2, false},
    {45, "", "供应商", 0, 8, false, 2, false},
    {46, "", "除税价", 1, 4, false, 2, false},
    {47, "", "税率", 1, 4, false, 2, false},
    {48, "", "损耗系数", 1, 4, false, 2, false},
    {49, "", "营业税率", 1, 4, false, 2, false},
    {50, "", "含税价", 1, 4, false, 2, false},
};

// Overwrites the column's settings from the table row, so running it on an existing column
// discards edits to those fields, including its hide keys in fBidNoShow. The upgrade functions
// therefore call it just for positions the stored version did not have yet.
void define(TColumn& c, const TDefault& d) {
    c.fCode = QString::fromUtf8(d.Code);
    c.fCaption = QString::fromUtf8(d.Caption);
    c.fColumnStyle = TColumnStyle(d.Style);
    c.fColIndex = d.DisplayIndex;
    c.fVisible = d.Visible;
    c.fColumnSize = d.Width;
    c.fPoint = d.Decimals;
    c.fColor = kClWindow;
    c.fHasTotal = false;
    c.fValueCol = 0;
    c.fOnlyRead = false;
    c.fTabStop = true;
    c.fTag = 0;
    c.fBidNoShow.clear();
    c.fEnableAttrib.clear();
    // Centred is tested first because it must win over the style: the unit columns are text and
    // would otherwise end up left-justified.
    if (d.Centred)
        c.fAlignment = model::taCenter;
    else if (d.Style == model::csFloat || d.Style == model::csinteger)
        c.fAlignment = model::taRightJustify;
    else if (d.Style == model::csBoolean)
        c.fAlignment = model::taCenter;
    else
        c.fAlignment = model::taLeftJustify;
}

// Both ends are included, and one index serves the set and the table. The set must already hold at
// least last + 1 columns, so callers set the column count first.
void defineRange(model::TBudgetColumn& s, const TDefault* table, int first, int last) {
    for (int p = first; p <= last; ++p)
        define(*s.GetColumns(p), table[p]);
}

// One rung of an upgrade ladder: the positions First to Last that were added by version Below. The
// ranges of a ladder join without gaps, the first starting where the rebuilt base set ends.
struct TStep {
    int Below;  // applies when the stored version is below this
    int First;
    int Last;
};

}  // namespace

// The stored version alone decides what is added. A set of version 10 holds positions 0 to 64, so
// the steps for 11 to 15 append 65 to 70 and the user's settings for the first 65 columns stay as
// they were.
void UpgradeBillColumnSet(model::TBudgetColumn& s) {
    const int v = s.ColumnVersion;
    if (v >= kBillColumnVersion)
        return;
    // A rebuild yields just the base of 45 columns. Since v keeps its old value, each step below
    // then applies too and brings the set to 71.
    if (v < 7) {
        s.ClearColumns();
        s.SetColumnCount(45);
        defineRange(s, kBill, 0, 44);
    }
    // The last step must end at kBillColumnCount - 1 and carry kBillColumnVersion. A new column
    // needs a row at the end of kBill, a step here, and both constants raised together.
    static constexpr TStep steps[] = {{8, 45, 62},  {9, 63, 63},  {10, 64, 64}, {11, 65, 66},
                                      {12, 67, 67}, {13, 68, 68}, {14, 69, 69}, {15, 70, 70}};
    for (const TStep& step : steps)
        if (v < step.Below) {
            // The count grows before the definitions are written, because defineRange dereferences
            // the columns at the new positions.
            s.SetColumnCount(step.Last + 1);
            defineRange(s, kBill, step.First, step.Last);
        }
    // Stored last, once the columns match it; a second call then returns at the version check.
    s.SetColumnVersion(kBillColumnVersion);
}

// Works like the bill ladder with its own base: versions 1 to 4 share the 39 base columns. A set
// of version 9 holds positions 0 to 45 and gains 46 to 50.
void UpgradeBasicColumnSet(model::TBudgetColumn& s) {
    const int v = s.ColumnVersion;
    if (v >= kBasicColumnVersion)
        return;
    if (v < 1) {
        s.ClearColumns();
        s.SetColumnCount(39);
        defineRange(s, kBasic, 0, 38);
    }
    // Some version numbers have no step of their own because no column came with them: versions 5
    // and 6 both have 41 columns.
    static constexpr TStep steps[] = {{5, 39, 40},  {7, 41, 41},  {8, 42, 42},
                                      {9, 43, 45},  {10, 46, 48}, {11, 49, 49}, {12, 50, 50}};
    for (const TStep& step : steps)
        if (v < step.Below) {
            s.SetColumnCount(step.Last + 1);
            defineRange(s, kBasic, step.First, step.Last);
        }
    s.SetColumnVersion(kBasicColumnVersion);
}

QString DisplayFormatForPoint(int APoint) {
    if (APoint == 0)
        return QStringLiteral("0");
    // This check also keeps a negative count away from the QString fill constructor below. With
    // APoint 3 that line gives "0.###".
    if (APoint < 1 || APoint > 6)
        return QStringLiteral("0.#");
    return QStringLiteral("0.") + QString(APoint, u'#');
}

// Matching whole entries keeps short keys from hitting longer ones: "A1" hides a column keyed "A1,
// B2" but not one keyed "A12". The comparison is case-sensitive, and a hide key with a separator
// inside it matches nothing, since no entry can contain one.
bool HideKeyMatches(const QString& AHideKey, const QString& AColumnKey) {
    const QString key = AHideKey.trimmed();
    if (key.isEmpty() || AColumnKey.isEmpty())
        return false;
    // After C++ unescaping the class holds both commas, the semicolon, the backslash and \s. The
    // plus sign takes a run such as ", " as one separator.
    static const QRegularExpression separators(QStringLiteral("[,，;\\\\\\s]+"));
    const QStringList entries = AColumnKey.split(separators, Qt::SkipEmptyParts);
    return entries.contains(key);
}

// With show codes on, code "dw" and caption "单位" give "dw单位"; a column without a code shows its
// caption either way.
QString ColumnCaption(const TColumn& c, bool AShowCodes) {
    if (c.fCaption.isEmpty())
        return c.fCode;
    return AShowCodes ? c.fCode + c.fCaption : c.fCaption;
}

// The switch runs on int so that the styles written as plain numbers, 7 to 10, can stand beside
// the named ones. Styles without a case become text columns.
TColumnClass ColumnClassFor(const TColumn& c, int APosition, bool AThreeBand) {
    switch (int(c.fColumnStyle)) {
    case model::csString:
        // APosition is the place in the set, not the display index, so the button stays with the
        // same column when the user reorders the grid.
        return AThreeBand && APosition == 4 ? TColumnClass::Button : TColumnClass::Text;
    case model::csFloat:
    case model::csinteger: return TColumnClass::Currency;
    case model::csBoolean:
    case 7:
    case 8:
    case 9: return TColumnClass::Check;
    case model::csExpression: return TColumnClass::Button;
    case model::csBudgetIndStr:
    case model::csBudgetName: return TColumnClass::Character;
    case 10: return TColumnClass::Pick;
    default: return TColumnClass::Text;
    }
}

namespace {

// Shared by both planners. It assigns the three-band class, which the tree list planner replaces,
// and leaves Band at its default for the caller to set.
TColumnDescriptor describe(const TColumn& c, int position, const QString& hideKey, bool showCodes) {
    TColumnDescriptor d;
    d.Position = position;
    d.Style = c.fColumnStyle;
    d.Class = ColumnClassFor(c, position, true);
    d.Caption = ColumnCaption(c, showCodes);
    d.WidthUnits = c.fColumnSize;
    // The stored flag and the hide key must both allow the column. The key affects just this plan;
    // fVisible in the set is not changed.
    d.Visible = c.fVisible && !HideKeyMatches(hideKey, c.fBidNoShow);
    d.TabStop = c.fVisible;
    if (c.fColumnStyle == model::csFloat) {
        d.DisplayFormat = DisplayFormatForPoint(c.fPoint);
        d.Decimals = c.fPoint;
    } else if (c.fColumnStyle == model::csinteger) {
        // Whole numbers ignore fPoint: their format is fixed and Decimals stays 0.
        d.DisplayFormat = QStringLiteral("0");
    }
    // A stored alignment above taCenter falls back to left.
    d.Alignment = c.fAlignment <= model::taCenter ? c.fAlignment : model::taLeftJustify;
    d.ReadOnly = c.fOnlyRead;
    d.Tag = c.fTag;
    d.Color = c.fColor;
    // Fee-item columns are found by name (a code without double-byte characters).
    if (c.fTag == kFeeItemTag) {
        // One character of 0x80 or above leaves Name empty. The code tested here is the one
        // AppendFeeItemColumns built with FeeItemColumnName.
        bool ascii = true;
        for (QChar ch : c.fCode)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            d.Name = c.fCode;
    }
    return d;
}

}  // namespace

// Works on positions in three lists and creates descriptors only at the end, when the bands are
// final.
TBandPlan BuildBandedColumns(const model::TBudgetColumn& s, const QString& AHideKey,
                             bool AShowCodes) {
    std::vector<int> left, middle, right;
    for (int p = 0; p < s.GetColumnCount(); ++p) {
        const int ci = s.GetColumns(p)->fColIndex;
        if (ci >= 100 && ci <= 199)
            left.push_back(p);
        else if (ci >= 200 && ci <= 299)
            right.push_back(p);
        else
            middle.push_back(p);
    }
    auto byIndex = [&s](int a, int b) {
        return s.GetColumns(a)->fColIndex < s.GetColumns(b)->fColIndex;
    };
    // The sort must come before the fixed count is applied, because that count keeps the lowest
    // display indexes. Being stable, it leaves columns with equal indexes in set order.
    std::stable_sort(left.begin(), left.end(), byIndex);
    std::stable_sort(middle.begin(), middle.end(), byIndex);
    std::stable_sort(right.begin(), right.end(), byIndex);
    // A negative fixed count is treated as 0, which empties the left band.
    const int k = std::max(0, s.FixedColumns);
    if (int(left.size()) > k) {
        // The surplus goes in front of the sorted middle list, which is not sorted again, or
        // indexes above 100 would move to its end. With a fixed count of 1 and left indexes 101,
        // 102 and 103, the left band keeps 101 and the middle begins 102, 103, 0, 1. Hidden
        // columns use up the count as well.
        middle.insert(middle.begin(), left.begin() + k, left.end());
        left.resize(k);
    }
    TBandPlan plan;
    const std::vector<int>* lists[3] = {&left, &middle, &right};
    for (int b = 0; b < 3; ++b) {
        // A band whose columns are all hidden still exists here, but its width stays 0 and
        // BandVisible answers false.
        plan.HasBand[b] = !lists[b]->empty();
        for (int p : *lists[b]) {
            TColumnDescriptor d = describe(*s.GetColumns(p), p, AHideKey, AShowCodes);
            d.Band = TBand(b);
            if (d.Visible)
                plan.BandWidthUnits[b] += d.WidthUnits;
            plan.Columns.push_back(std::move(d));
        }
    }
    return plan;
}

// Unlike the three-band plan, the left band is filled in set order and only afterwards sorted by
// display index. Hidden columns do not use up the count: with a count of 2 and position 1 hidden,
// positions 0 and 2 form the left band.
TBandPlan BuildTreeListColumns(const model::TBudgetColumn& s, const QString& AHideKey,
                               bool AShowCodes) {
    std::vector<TColumnDescriptor> left, middle;
    const int k = std::max(0, s.FixedColumns);
    TBandPlan plan;
    for (int p = 0; p < s.GetColumnCount(); ++p) {
        TColumnDescriptor d = describe(*s.GetColumns(p), p, AHideKey, AShowCodes);
        d.Class = ColumnClassFor(*s.GetColumns(p), p, false);
        if (d.Visible && k > 0 && int(left.size()) < k) {
            d.Band = TBand::Left;
            left.push_back(std::move(d));
        } else {
            d.Band = TBand::Middle;
            middle.push_back(std::move(d));
        }
    }
    // Descriptors carry no display index, so it is looked up in the set through Position.
    auto byIndex = [&s](const TColumnDescriptor& a, const TColumnDescriptor& b) {
        return s.GetColumns(a.Position)->fColIndex < s.GetColumns(b.Position)->fColIndex;
    };
    std::stable_sort(left.begin(), left.end(), byIndex);
    std::stable_sort(middle.begin(), middle.end(), byIndex);
    plan.HasBand[0] = true;  // band 0 always exists; it is fixed only with a fixed count
    plan.HasBand[1] = true;
    for (auto* list : {&left, &middle})
        for (TColumnDescriptor& d : *list) {
            if (d.Visible)
                plan.BandWidthUnits[int(d.Band)] += d.WidthUnits;
            plan.Columns.push_back(std::move(d));
        }
    return plan;
}

// AppendFeeItemColumns stores this as the column's code, from which describe takes the component
// name.
QString FeeItemColumnName(const QString& ACode) {
    return QStringLiteral("feeitem_") + app::TextToFirstLetters(ACode);
}

// The k-th item must land at old count + k, because SwitchBillColumns finds each fee column again
// by that offset.
void AppendFeeItemColumns(model::TBudgetColumn& s, const std::vector<TFeeColumnSource>& AItems) {
    const int n = s.GetColumnCount();
    s.SetColumnCount(n + int(AItems.size()));
    for (size_t k = 0; k < AItems.size(); ++k) {
        const TFeeColumnSource& item = AItems[k];
        TColumn& c = *s.GetColumns(n + int(k));
        // Starts from a fresh definition, so fields not set below have their defaults.
        c = TColumn();
        c.fCode = FeeItemColumnName(item.Code);
        c.fCaption = item.Caption;
        c.fColumnSize = item.Width;
        c.fColIndex = item.ColIndex;
        c.fVisible = true;
        c.fColumnStyle = model::csFloat;
        c.fPoint = item.Decimals;
        c.fColor = item.Color;
        // Tests the item's own code, since fCode already holds the converted name.
        c.fOnlyRead = item.Code != QStringLiteral("综合单价");
        c.fTag = kFeeItemTag;
        c.fAlignment = model::taRightJustify;
        c.fTabStop = true;
    }
}

// The prefix grows one character at a time while it still reads as a nonzero number. For "100m3"
// it passes "1", "10" and "100", fails at "100m" and drops the "m". The last character is never
// taken, so a non-blank text does not become empty.
QString StripUnitsNumber(const QString& AUnits) {
    const QString t = AUnits.trimmed();
    QString k;
    for (int i = 0; i + 1 < t.size(); ++i) {
        k.append(t.at(i));
        double v = 0;
        // A zero value also ends the prefix, so "0.5m" stops at its first character and comes back
        // unchanged.
        if (!rtl::TryStrToFloat(k, v) || v == 0) {
            k.chop(1);
            break;  // only the leading number counts
        }
    }
    if (k.isEmpty() || !t.startsWith(k))
        return AUnits;
    return t.mid(k.size());
}

// "100m3" gives 100. The text is not trimmed, so a leading blank gives 1, as does a number too
// large for int, for which toInt returns 0.
int UnitsMultiplier(const QString& AUnits) {
    int i = 0;
    // isDigit also accepts digits of other scripts; the 0x80 test limits the run to 0 to 9.
    while (i < AUnits.size() && AUnits.at(i).isDigit() && AUnits.at(i).unicode() < 0x80)
        ++i;
    const int value = AUnits.left(i).toInt();
    // A multiple of 0 would divide by zero where it is used.
    return value > 0 ? value : 1;
}

// ADecimals is written only when the answer is true, so the caller's value survives a false. For a
// saRation node in "100m3" with the national rule on, rate 100 and the line "m3=3", the result is
// 3 + 3 - 1 = 5.
bool BillAmountDecimals(int AKind, const QString& AUnits, int AUnitsRate, bool ANationalRule,
                        const QStringList& AUnitDecimals, int& ADecimals) {
    if (AKind != model::saBill && AKind != model::saRation)
        return false;
    const QString units = AKind == model::saRation && ANationalRule ? StripUnitsNumber(AUnits) : AUnits;
    for (const QString& line : AUnitDecimals) {
        const qsizetype eq = line.indexOf(u'=');
        // The part before "=" must equal the units exactly, blanks included; only the number after
        // it is trimmed.
        if (eq < 0 || line.left(eq) != units)
            continue;
        bool ok = false;
        const int listed = line.mid(eq + 1).trimmed().toInt(&ok);
        // The first line for the units decides, so an unreadable number ends the search instead of
        // trying later lines.
        if (!ok)
            return false;
        // The digit count stands in for a power of ten: rate 1 adds nothing, 10 adds one and 100
        // adds two. A rate below 1 counts as 1.
        ADecimals = listed + int(QString::number(std::max(AUnitsRate, 1)).size()) - 1;
        return true;
    }
    return false;
}

}  // namespace qv::project_window
