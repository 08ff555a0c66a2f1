// The workbook import's rules without a window: column names and selectors, the kind a code
// stands for, the recognition of row types and the text normalisers.

#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_rows.h"
#include "exchange/excel/excel_text.h"
#include "model/core/model_types.h"

#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

TEST(ExcelColumns, LettersAndSelectorsFollowTheSpreadsheet) {
    const std::pair<int, const char*> names[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {703, "AAA"}};
    for (const auto& [n, text] : names) {
        EXPECT_EQ(ColumnLetters(n), QString::fromLatin1(text)) << n;
        EXPECT_EQ(ColumnOfLetters(QString::fromLatin1(text)), n) << text;
    }
    TExcelColumnMap m;
    EXPECT_EQ(m.Column(TExcelContent::Code), 2);
    EXPECT_EQ(m.Column(TExcelContent::ZhTotal), 8);
    // "W" as the code column: X, Y, Z follow and the quantity has no letter left.
    m.CodeChanged(ColumnOfLetters(QStringLiteral("W")));
    EXPECT_EQ(ColumnLetters(m.Column(TExcelContent::Name)), QStringLiteral("X"));
    EXPECT_EQ(ColumnLetters(m.Column(TExcelContent::Features)), QStringLiteral("Y"));
    EXPECT_EQ(ColumnLetters(m.Column(TExcelContent::Unit)), QStringLiteral("Z"));
    EXPECT_FALSE(m.IsMapped(TExcelContent::Quantity));
    // The composite price and total follow the quantity: with code C they take H and I, so
    // the price never reads the quantity's column.
    TExcelColumnMap c;
    c.CodeChanged(ColumnOfLetters(QStringLiteral("C")));
    EXPECT_EQ(ColumnLetters(c.Column(TExcelContent::Quantity)), QStringLiteral("G"));
    EXPECT_EQ(ColumnLetters(c.Column(TExcelContent::ZhPrice)), QStringLiteral("H"));
    EXPECT_EQ(ColumnLetters(c.Column(TExcelContent::ZhTotal)), QStringLiteral("I"));
    EXPECT_FALSE(m.IsMapped(TExcelContent::ZhPrice)) << "past Z: none";
    // No features column while the name is C: unit D and quantity E.
    TExcelColumnMap f;
    f.FeaturesChanged(0);
    EXPECT_EQ(ColumnLetters(f.Column(TExcelContent::Unit)), QStringLiteral("D"));
    EXPECT_EQ(ColumnLetters(f.Column(TExcelContent::Quantity)), QStringLiteral("E"));
    f.Clear();
    for (int i = 0; i < ExcelSelectorCount; ++i)
        EXPECT_FALSE(f.IsMapped(TExcelContent(i)));
}

TEST(ExcelText, NumbersWithGroupSeparatorsAndFeatureLines) {
    const std::pair<const char*, const char*> numbers[] = {
        {"1,245.60", "1245.60"}, {"1 245.6", "1245.6"}, {"12,345,678", "12345678"}, {"-1,234.5", "-1234.5"},
        {" 388.055 ", "388.055"}, {"12,34", "12,34"}, {"1,2345.6", "1,2345.6"}, {"暂定", "暂定"}};
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(NumberCellText(QString::fromUtf8(text)), QString::fromUtf8(number)) << text;
    bool isNumber = true;
    NumberCellText(QStringLiteral("12,34"), &isNumber);
    EXPECT_FALSE(isNumber);
    for (const char* line : {"1.名称:机柜", "2、规格", "(3)其他", "4）接地", "名称：机柜"})
        EXPECT_TRUE(LooksLikeFeatureLine(QString::fromUtf8(line))) << line;
    for (const char* line : {"砌筑工程", "1.5厚防水", "0105 砌筑工程"})
        EXPECT_FALSE(LooksLikeFeatureLine(QString::fromUtf8(line))) << line;
    for (const char* name : {"分部小计", "本页合计", "小计"})
        EXPECT_TRUE(IsSubtotalVariant(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(IsSubtotalVariant(QStringLiteral("小计费")));
}

TEST(ExcelColumns, FurtherContentsListUserColumnsBetweenTheFixedOnes) {
    TExcelColumnMap m;
    m.MoreColumns = TExcelColumnMap::DefaultMoreColumns({QStringLiteral("甲价")});
    EXPECT_EQ(m.MoreColumns.value(0), QStringLiteral("单价="));
    EXPECT_EQ(m.MoreColumns.value(3), QStringLiteral("甲价="));
    EXPECT_EQ(m.MoreColumns.value(4), QStringLiteral("市场人工费="));
    EXPECT_EQ(m.MoreColumns.size(), 3 + 1 + 8 + 26);
    EXPECT_EQ(m.MoreColumns.last(), QStringLiteral("Z金额="));
    m.MoreColumns[1] = QStringLiteral("备注=J");
    EXPECT_EQ(m.MoreColumn(QStringLiteral("备注")), 10);
    EXPECT_EQ(m.MoreColumn(QStringLiteral("单价")), 0);
}

TEST(ExcelRows, CodesClassifyByTheFirstRuleThatApplies) {
    TRecognizeOptions both;
    TRecognizeOptions billsOnly{true, false, 7};
    TRecognizeOptions rationsOnly{false, true, 7};
    TRecognizeOptions byRation{true, true, 8};
    const struct {
        const char* code;
        const TRecognizeOptions& options;
        int kind;
    } cases[] = {
        {"010101001001", both, model::saBill},  // twelve digits
        {"1-1", both, model::saRation},
        {"1-1换", both, model::saRation},
        {"", both, model::saPart},
        {"   ", both, model::saPart},
        {"ZC001", both, model::saBasic},
        {"A1", both, model::saBasic},
        {"补12", both, model::saBill},
        {"地面补", both, model::saBill},  // six bytes, its only "补" last
        {"补", both, model::saBill},
        {"010101001", both, model::saBill},
        {"010101001", byRation, model::saRation},
        {"010101001", billsOnly, model::saBill},
        {"010101001", rationsOnly, model::saRation},
        {"1-2*r1.1", both, model::saRation},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyRowCode(QString::fromUtf8(c.code), c.options), c.kind) << c.code;
}

TExcelRowTable tableOf(std::initializer_list<QStringList> ARows) {
    TExcelRowTable t;
    for (const QStringList& r : ARows) {
        t.Rows.push_back({r, {}, false});
        t.ColumnCount = std::max(t.ColumnCount, int(r.size()));
    }
    return t;
}

TEST(ExcelRows, RecognitionExcludesTotalsHeadersAndNamelessRows) {
    TExcelRowTable t = tableOf({
        {"序号", "编码", "项目名称", "特征", "计量单位", "工程量"},
        {"", "", "土石方工程", "", "", ""},
        {"1", "010101001001", "平整场地", "", "m2", "100"},
        {"", "1-1", "人工平整", "", "100m2", "1"},
        {"", "ZC001", "钢管", "", "m", "2"},
        {"", "", "合 计", "", "", ""},
        {"", "1-2", "", "", "", ""},
    });
    TExcelColumnMap m;
    ASSERT_TRUE(RecognizeRowTypes(t, m, {}));
    const struct {
        const char* type;
        bool excluded;
    } expected[] = {{"", true}, {"分部", false}, {"清单", false}, {"定额", false}, {"主材", false}, {"", true}, {"", true}};
    for (int r = 0; r < t.RowCount(); ++r) {
        EXPECT_EQ(t.Rows[size_t(r)].RowType, QString::fromUtf8(expected[r].type)) << r;
        EXPECT_EQ(t.Rows[size_t(r)].Excluded, expected[r].excluded) << r;
    }
    // Divisions and bills only: every other kind reads as a bill.
    ASSERT_TRUE(RecognizeRowTypes(t, m, {true, false, 7}));
    EXPECT_EQ(t.Rows[3].RowType, RowTypeBill);
    EXPECT_EQ(t.Rows[1].RowType, RowTypePart);
    // Both boxes off: types and exclusions cleared.
    ASSERT_TRUE(RecognizeRowTypes(t, m, {false, false, 7}));
    for (const TExcelRow& r : t.Rows) {
        EXPECT_TRUE(r.RowType.isEmpty());
        EXPECT_FALSE(r.Excluded);
    }
    // Without a code column nothing changes.
    t.Rows[0].RowType = RowTypeBill;
    m.SetColumn(TExcelContent::Code, 0);
    EXPECT_FALSE(RecognizeRowTypes(t, m, {}));
    EXPECT_EQ(t.Rows[0].RowType, RowTypeBill);
}

TEST(ExcelRows, HandToolsSetTypesAndExclusions) {
    TExcelRowTable t = tableOf({{"a", "x"}, {"b", "x"}, {"c", "y"}});
    t.Rows[1].Excluded = true;
    SetAllRowTypes(t, RowTypeBill);
    EXPECT_EQ(t.Rows[1].RowType, RowTypeBill);
    EXPECT_TRUE(t.Rows[1].Excluded);
    t.Rows[0].RowType = RowTypeRation;
    UseSameType(t, 0, 2);
    EXPECT_EQ(t.Rows[1].RowType, RowTypeRation);
    EXPECT_EQ(t.Rows[2].RowType, RowTypeBill);
    ClearAllExcluded(t);
    ExcludeSame(t, 2, 2);
    EXPECT_FALSE(t.Rows[0].Excluded);
    EXPECT_TRUE(t.Rows[2].Excluded);
}

TEST(ExcelText, Normalisers) {
    const std::pair<const char*, const char*> bills[] = {
        {"010101001001", "010101001"}, {"AB010101001002", "AB010101001"}, {"AB0101", "AB"},
        {"平整", "平整"}, {"0101", "0101"}};
    for (const auto& [in, out] : bills)
        EXPECT_EQ(NormalizeBillCode(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    const std::pair<const char*, const char*> rations[] = {
        {"1-1换", "1-1"}, {"H1-1h", "1-1"}, {"土1-1", "t1-1"}, {"安2-3换换", "a2-3换"}, {"市园1", "sy1"}};
    for (const auto& [in, out] : rations)
        EXPECT_EQ(NormalizeRationCode(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(UnitNumber(QStringLiteral("100m3")), 100);
    EXPECT_EQ(UnitNumber(QStringLiteral("m3")), 1);
    EXPECT_EQ(StripLeadingDigits(QStringLiteral("10kg")), QStringLiteral("kg"));
    EXPECT_EQ(StripLeadingDigits(QStringLiteral("10")), QStringLiteral("10"));
    EXPECT_EQ(CleanText(QStringLiteral(" 平整 \r\n场地")), QStringLiteral("平整场地"));
}

}  // namespace
}  // namespace qv::exchange
