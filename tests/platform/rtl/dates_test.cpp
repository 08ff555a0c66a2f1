/*
 * Dates are held as a double: whole days counted from 1899-12-30, with the time of day as the
 * fraction. Tables of known pairs go through encoding, formatting and parsing, and some results
 * are fed back the other way to see that nothing is lost. Impossible dates and times raise
 * EConvertError when encoded, while text that cannot be read makes TryStrToDateTime return false.
 */
#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

using namespace qv::rtl;

TEST(RtlDates, EncodeDecodeRoundTrips) {
    // 1900 has no leap day: 1900-02-28 is day 60 and 1900-03-01 day 61. 2000 has one, day 36585.
    // The years 1 and 9999 mark the ends of the range.
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1899, 12, 29, -1}, {1900, 1, 1, 2},
        {1900, 3, 1, 61}, {2000, 1, 1, 36526}, {2000, 2, 29, 36585}, {2024, 12, 31, 45657},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        int y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    const int bad[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1},
                          {10000, 1, 1}};
    for (const auto& b : bad) EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);

    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    int h, n, s, z;
    // This time is no exact binary fraction of a day, so decoding has to round to the millisecond;
    // cutting off could lose one.
    DecodeTime(EncodeTime(23, 59, 58, 999), h, n, s, z);
    EXPECT_EQ(std::vector<int>({h, n, s, z}), std::vector<int>({23, 59, 58, 999}));
    // Before the epoch the fraction still counts forward: -1.25 is 1899-12-29 06:00.
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(DateTimeToStr(-1.25), QStringLiteral("1899-12-29 06:00:00"));
    // A value a hair below midnight is midnight of the next day, not 24:00.
    EXPECT_EQ(DateTimeToStr(1.0 - 1e-12), QStringLiteral("1899-12-31 00:00:00"));
    // The two near values lie one day outside the range. NaN compares false with any number, so a
    // check that looks for too small or too large would let it through.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 2958466.0, -693594.0, 1e300})
        EXPECT_THROW(DateToStr(bad), EConvertError) << bad;
    // 1e-8 of a day is about 0.86 ms, too far from midnight to be rounded up to it; that would
    // lead into year 10000, which is out of range.
    EXPECT_EQ(DateTimeToStr(2958465.99999999), QStringLiteral("9999-12-31 23:59:59"));
}

TEST(RtlDates, QDateTimeBothWays) {
    const QDateTime when(QDate(2024, 3, 15), QTime(18, 30, 15, 250));
    const double serial = DateTimeToDouble(when);
    EXPECT_DOUBLE_EQ(serial, EncodeDate(2024, 3, 15) + EncodeTime(18, 30, 15, 250));
    EXPECT_EQ(DoubleToDateTime(serial), when);
    EXPECT_EQ(DoubleToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_NEAR(Date(), std::floor(Now()), 1.0);  // a midnight may pass between the calls
}

TEST(RtlDates, FormatDateTime) {
    // Friday 2024-03-08 14:05:09.007
    const double v = EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 7);
    // m means minutes after an hour and months otherwise: hh:mm gives 14:05, mm alone 03. An am/pm
    // mark switches the hour before it to twelve-hour counting, quoted text is copied, and letters
    // may be in either case.
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy-mm-dd", "2024-03-08"}, {"yy/m/d", "24-3-8"}, {"yyyy/mm/dd", "2024-03-08"},
        {"hh:nn:ss", "14:05:09"}, {"h:n:s", "14:5:9"}, {"hh:mm", "14:05"}, {"h:m:s", "14:5:9"},
        {"mm", "03"}, {"hh mm", "14 05"}, {"z", "7"}, {"zzz", "007"},
        {"hh:nn:ss.zzz", "14:05:09.007"}, {"h am/pm", "2 pm"}, {"h AM/PM", "2 PM"},
        {"hh a/p", "02 p"}, {"hh ampm", "02 下午"}, {"mmm", "3月"}, {"mmmm", "三月"},
        {"ddd", "周五"}, {"dddd", "星期五"}, {"ddddd", "2024-03-08"},
        {"dddddd", "2024年3月8日"}, {"c", "2024-03-08 14:05:09"}, {"t", "14:05"},
        {"tt", "14:05:09"}, {"'yyyy' yyyy", "yyyy 2024"}, {"\"at\" h", "at 14"},
        {"YYYY-MM-DD", "2024-03-08"}, {"yyyy年m月d日", "2024年3月8日"},
        {"", "2024-03-08 14:05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.text));
    }
    // At exactly midnight c leaves the time out.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 3, 8)), QStringLiteral("2024-03-08"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), EncodeTime(0, 30, 0, 0)), QStringLiteral("12 am"));
    EXPECT_EQ(DateToStr(v), QStringLiteral("2024-03-08"));
    EXPECT_EQ(DateTimeToStr(v), QStringLiteral("2024-03-08 14:05:09"));
}

TEST(RtlDates, TextToDateTime) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2024-03-08", true, 45359},
        {"2024/3/8", true, 45359},
        {"2024-03-08 12:00", true, 45359.5},
        {"2024-03-08 06:00:00", true, 45359.25},
        {" 2024-03-08T18:00:00.5 ", true, 45359.75 + 0.5 / 86400},
        {"12:00", true, 0.5},
        {"1899-12-29 06:00:00", true, -1.25},
        {"2024-02-30", false, 0}, {"2024-03-08 25:00", false, 0}, {"", false, 0},
        {"08.03.2024", false, 0}, {"2024-03-08x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A marker no row expects. The value is compared for readable text alone, so what a failed
        // call leaves in it is not laid down.
        double value = -7;
        EXPECT_EQ(TryStrToDateTime(QString::fromUtf8(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // What the writers give reads back.
    const double v = EncodeDate(2001, 9, 30) + EncodeTime(7, 8, 9, 0);
    double back = 0;
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(v), back));
    EXPECT_DOUBLE_EQ(back, v);
}
