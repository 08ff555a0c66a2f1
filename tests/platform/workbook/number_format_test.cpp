/*
 * Checks, table by table, the functions that deal with number and date display, date serials, cell
 * references and sheet names. Rows and columns come out counted from zero, while the reference
 * text counts rows from one. Dates are day numbers on the scale of qv::rtl::EncodeDate with the
 * time of day as the fraction, so the expected dates are computed with that function.
 */
#include "platform/rtl/rtl.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/sheet_names.h"
#include "platform/workbook/workbook_reader.h"

#include <gtest/gtest.h>

using namespace qv::workbook;

TEST(WorkbookNumberFormat, DisplayTextFollowsTheCode) {
    struct Case { const char* code; double value; const char* shown; };
    // 2.5 shown as 3 means that a half is not rounded to the even digit. A second section brings
    // its own sign, so -3.5 under "0.00;(0.00)" is "(3.50)" without a minus, and a zero takes the
    // third section.
    const Case cases[] = {
        {"General", 12.5, "12.5"},
        {"General", 0.1, "0.1"},
        {"0", 2.5, "3"},
        {"0.00", 12.5, "12.50"},
        {"#,##0.00", 1234.5678, "1,234.57"},
        {"0%", 0.256, "26%"},
        {"0.0%", 0.256, "25.6%"},
        {"0.00;[Red]-0.00", -3.5, "-3.50"},
        {"0.00;(0.00)", -3.5, "(3.50)"},
        {"0.00;-0.00;\"零\"", 0, "零"},
        {"#,##0.00\"元\"", 1000, "1,000.00元"},
        {"0.00_ ", 1, "1.00 "},
        {"\\¥#,##0", 1500, "¥1,500"},
        {"@", 42, "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberForDisplay(QString::fromUtf8(c.code), c.value), QString::fromUtf8(c.shown))
            << c.code;
}

TEST(WorkbookNumberFormat, DateCodesAreToldApartAndShown) {
    const double when = qv::rtl::EncodeDate(2024, 3, 5) + (13 * 3600 + 4 * 60 + 30) / 86400.0;
    struct Case { const char* code; bool date; const char* shown; };
    // m is a month beside y or d and minutes after h. A letter that is quoted, escaped or part of
    // a colour does not make a date, but the bracketed [h] does.
    const Case cases[] = {
        {"yyyy-mm-dd", true, "2024-03-05"},
        {"yyyy/m/d", true, "2024/3/5"},
        {"yyyy\"年\"m\"月\"d\"日\"", true, "2024年3月5日"},
        {"hh:mm:ss", true, "13:04:30"},
        {"h:mm AM/PM", true, "1:04 PM"},
        {"mm-dd-yy", true, "03-05-24"},
        {"[h]:mm", true, nullptr},
        {"0.00", false, nullptr},
        {"\"d\"0", false, nullptr},
        {"[Red]0", false, nullptr},
        {"#,##0\\m", false, nullptr},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(IsDateFormat(code), c.date) << c.code;
        if (c.shown) {
            EXPECT_EQ(FormatDateForDisplay(code, when), QString::fromUtf8(c.shown)) << c.code;
        }
    }
}

TEST(WorkbookNumberFormat, SerialsOfBothDateSystemsBecomeDayNumbers) {
    using qv::rtl::EncodeDate;
    // The 1900 system counts a 29 February 1900 that never existed as serial 60, so from 61 on the
    // serials are one ahead of the true day count. The 1904 system starts at 0 and its serials are
    // 1462 lower: 45366 - 43904.
    EXPECT_EQ(SerialToDateTime(1, false), EncodeDate(1900, 1, 1));
    EXPECT_EQ(SerialToDateTime(59, false), EncodeDate(1900, 2, 28));
    EXPECT_EQ(SerialToDateTime(61, false), EncodeDate(1900, 3, 1));
    EXPECT_EQ(SerialToDateTime(45366, false), EncodeDate(2024, 3, 15));
    EXPECT_EQ(SerialToDateTime(0, true), EncodeDate(1904, 1, 1));
    EXPECT_EQ(SerialToDateTime(43904, true), EncodeDate(2024, 3, 15));
}

TEST(WorkbookReferences, CellsAndRangesParseWithinTheGrid) {
    struct Case { const char* ref; bool ok; int row; int column; };
    // AB is 1 * 26 + 2 = 28, so index 27. XFD1048576 is the last cell of the grid, and one step
    // further in either direction is refused.
    const Case cases[] = {
        {"A1", true, 0, 0},      {"$B$3", true, 2, 1},   {"AB12", true, 11, 27},
        {"XFD1048576", true, 1048575, 16383},
        {"XFE1", false, 0, 0},   {"A1048577", false, 0, 0}, {"A0", false, 0, 0},
        {"1A", false, 0, 0},     {"A", false, 0, 0},     {"", false, 0, 0}, {"A1B", false, 0, 0},
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(ParseCellReference(QString::fromLatin1(c.ref), &row, &column), c.ok) << c.ref;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.ref;
            EXPECT_EQ(column, c.column) << c.ref;
        }
    }
    TRange range;
    // The corners come reversed and are sorted: rows 6 and 5 become 4 to 5.
    ASSERT_TRUE(ParseRangeReference(QStringLiteral("C6:A5"), &range));
    EXPECT_EQ(range.firstRow, 4);
    EXPECT_EQ(range.lastRow, 5);
    EXPECT_EQ(range.firstColumn, 0);
    EXPECT_EQ(range.lastColumn, 2);
    EXPECT_EQ(ColumnName(0), QStringLiteral("A"));
    EXPECT_EQ(ColumnName(27), QStringLiteral("AB"));
    EXPECT_EQ(ColumnName(16383), QStringLiteral("XFD"));
}

TEST(WorkbookSheetNames, NamesAreMadeValidAndUnique) {
    struct Case { const char* wanted; QStringList taken; const char* result; };
    // Names are limited to 31 characters with the suffix included, so "(2)" leaves 28 for the
    // base. Taken names are compared without regard to case: cost blocks Cost.
    const Case cases[] = {
        {"分部分项工程量清单", {}, "分部分项工程量清单"},
        {"a/b:c?d*e[f]g\\h", {}, "a_b_c_d_e_f_g_h"},
        {"'引号'", {}, "引号"},
        {"", {}, "Sheet"},
        {"1234567890123456789012345678901234567890", {}, "1234567890123456789012345678901"},
        {"Cost", {QStringLiteral("cost")}, "Cost(2)"},
        {"Cost", {QStringLiteral("Cost"), QStringLiteral("Cost(2)")}, "Cost(3)"},
        {"1234567890123456789012345678901", {QStringLiteral("1234567890123456789012345678901")},
         "1234567890123456789012345678(2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidSheetName(QString::fromUtf8(c.wanted), c.taken), QString::fromUtf8(c.result))
            << c.wanted;
}
