// TDateTime: days since 1899-12-30, the fraction being the time of day. Before that day the
// integer part is negative and the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00).

#include "platform/rtl/rtl.h"

#include <QRegularExpression>

#include <cmath>

namespace qv::rtl {

namespace {

constexpr qint64 kMsPerDay = 86400000;

// Day 0 of the serial number. Every conversion below counts whole days from here, so 1900-01-01 is
// day 2.
const QDate& epoch() {
    static const QDate day(1899, 12, 30);
    return day;
}

// Whole days and milliseconds of the day, rounded to the millisecond as a whole so that
// 0.99999999999 is the next midnight rather than 23:59:59.1000.
void split(double value, qint64& days, qint64& ms) {
    // 0001-01-01 to 9999-12-31, the years a date of this system can have.
    if (!std::isfinite(value) || value <= -693594.0 || value >= 2958466.0)
        throw EConvertError("Invalid floating point date value");
    const qint64 total = std::llround(value * double(kMsPerDay));
    // Division truncates toward zero and the remainder takes the sign of the total. For -1.25 the
    // total is -108000000 ms, which gives day -1 and remainder -21600000; its magnitude is 06:00.
    // Without llabs, times before the epoch would come out negative.
    days = total / kMsPerDay;
    ms = std::llabs(total % kMsPerDay);
    // Rounding can carry the last fraction of a millisecond of 9999-12-31 into day 2958466 after
    // the first test has passed, so the upper limit is tested again.
    if (days >= 2958466) throw EConvertError("Invalid floating point date value");
}

// The inverse of split. Before the epoch the fraction is subtracted: day -1 with 21600000 ms gives
// -1.25. Adding it would give -0.75, which split reads as day 0 at 18:00.
double compose(qint64 days, qint64 ms) {
    const double fraction = double(ms) / double(kMsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Chinese names, as the system's users read them; no locale is consulted.
const char* const kShortMonth[] = {"1月", "2月", "3月", "4月", "5月", "6月",
                                   "7月", "8月", "9月", "10月", "11月", "12月"};
const char* const kLongMonth[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "十一月", "十二月"};
// Indexed by TParts::dayOfWeek, so Sunday has to come first here and in the long names.
const char* const kShortDay[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
const char* const kLongDay[] = {"星期日", "星期一", "星期二", "星期三",
                                "星期四", "星期五", "星期六"};
// These four formats are run through formatInto again for the c, t, ddddd and dddddd specifiers.
// They must not use those specifiers themselves, because nested writes nothing below the first
// level.
const char* const kShortDateFormat = "yyyy-mm-dd";
const char* const kLongDateFormat = "yyyy'年'm'月'd'日'";
const char* const kShortTimeFormat = "hh:nn";
const char* const kLongTimeFormat = "hh:nn:ss";

// The calendar fields of one value, filled from a single split so that date and time agree.
struct TParts {
    int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
    int hour, minute, second, msec;
    bool hasTime;
};

// Date and time move together when the value rounds up to midnight: 0.99999999999 gives 1899-12-31
// with 00:00:00.000, not the old day with a new time.
TParts partsOf(double value) {
    qint64 days = 0;
    qint64 ms = 0;
    split(value, days, ms);
    const QDate date = epoch().addDays(days);
    TParts p{};
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    // Qt numbers the days 1 for Monday to 7 for Sunday; the remainder turns Sunday into 0 and
    // leaves the others as they are.
    p.dayOfWeek = date.dayOfWeek() % 7;
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    // Taken from the rounded milliseconds, so a fraction that rounds away does not count as a
    // time.
    p.hasTime = ms != 0;
    return p;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool startsWithNoCase(const QString& s, qsizetype at, const char* what) {
    return QStringView(s).mid(at).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// The am/pm marker that follows the hours decides whether they count to 12.
bool hasAmPmAfter(const QString& format, qsizetype from) {
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A marker inside quotes is literal text and must not switch the hours to a 12-hour count.
        // An unclosed quote runs to the end of the format, so no marker can follow it.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(c, i + 1);
            if (close < 0) return false;
            i = close;
            continue;
        }
        if (startsWithNoCase(format, i, "am/pm") || startsWithNoCase(format, i, "a/p")
            || startsWithNoCase(format, i, "ampm"))
            return true;
    }
    return false;
}

// Walks the format once, taking a quoted literal, an am/pm marker or a run of one specifier letter
// at each step and appending its text to out. Letters are matched without regard to case. depth is
// 0 for the caller's format and 1 for a built-in format that it refers to.
void formatInto(QString& out, const QString& format, const TParts& p, int depth) {
    char16_t lastLetter = 0;  // "m" right after an hour specifier means minutes
    qsizetype i = 0;
    auto runOf = [&](char16_t upper) {
        qsizetype n = 0;
        while (i + n < format.size() && format.at(i + n).toUpper().unicode() == upper) ++n;
        return n;
    };
    // A nested format gets its own lastLetter, so the "mm" of the short date is a month even
    // directly after an hour in the outer format. The depth test bounds the recursion to one
    // level.
    auto nested = [&](const QString& inner) {
        if (depth == 0) formatInto(out, inner, p, depth + 1);
    };
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype close = format.indexOf(c, i + 1);
            // Without a closing quote the rest of the format is literal, and i then passes the end
            // and stops the loop.
            if (close < 0) close = format.size();
            out += QStringView(format).mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        char16_t token = c.toUpper().unicode();
        // The letter as written is kept for runOf: when M is taken as N, the run in the text still
        // consists of M.
        const char16_t upper = token;
        if (token >= 'A' && token <= 'Z') {
            // Separators and quoted text leave lastLetter alone, so "hh:mm" gives minutes while
            // "yyyy-mm" gives the month. N is then stored as the last letter, so in "hh:mm mm" the
            // second run is the month again.
            if (token == 'M' && lastLetter == 'H') token = 'N';
            lastLetter = token;
        }
        if (startsWithNoCase(format, i, "am/pm")) {
            // The case of the marker's first letter decides the case of the output. The markers
            // are tested before the switch, which has no case for A and would copy the letter.
            const bool up = c.isUpper();
            out += QLatin1String(p.hour < 12 ? (up ? "AM" : "am") : (up ? "PM" : "pm"));
            i += 5;
            continue;
        }
        if (startsWithNoCase(format, i, "a/p")) {
            const bool up = c.isUpper();
            out += QLatin1String(p.hour < 12 ? (up ? "A" : "a") : (up ? "P" : "p"));
            i += 3;
            continue;
        }
        if (startsWithNoCase(format, i, "ampm")) {
            out += QString::fromUtf8(p.hour < 12 ? "上午" : "下午");
            i += 4;
            continue;
        }
        const qsizetype n = (token >= 'A' && token <= 'Z') ? runOf(upper) : 1;
        switch (token) {
            case 'Y':
                // For 2024, "y" and "yy" give 24, while three or more letters give 2024. The whole
                // run is consumed here, unlike the specifiers below, which take a limited number
                // of letters.
                out += n <= 2 ? padded(p.year % 100, 2) : padded(p.year, 4);
                i += n;
                break;
            case 'M': {
                // Letters beyond the fourth stay in the format and start a new specifier: "mmmmm"
                // writes the long month name and then the month number.
                const qsizetype k = std::min<qsizetype>(n, 4);
                if (k == 1) out += QString::number(p.month);
                else if (k == 2) out += padded(p.month, 2);
                else if (k == 3) out += QString::fromUtf8(kShortMonth[p.month - 1]);
                else out += QString::fromUtf8(kLongMonth[p.month - 1]);
                i += k;
                break;
            }
            case 'D': {
                // One to four letters give the day number, the padded number, the short name and
                // the long name; five and six stand for the short and long date formats.
                const qsizetype k = std::min<qsizetype>(n, 6);
                if (k == 1) out += QString::number(p.day);
                else if (k == 2) out += padded(p.day, 2);
                else if (k == 3) out += QString::fromUtf8(kShortDay[p.dayOfWeek]);
                else if (k == 4) out += QString::fromUtf8(kLongDay[p.dayOfWeek]);
                else nested(QString::fromUtf8(k == 5 ? kShortDateFormat : kLongDateFormat));
                i += k;
                break;
            }
            case 'H': {
                const qsizetype k = std::min<qsizetype>(n, 2);
                int hour = p.hour;
                // The rest of the format is searched because the marker comes after the hours.
                // With a marker, hour 0 shows as 12 and hour 13 as 1.
                if (hasAmPmAfter(format, i + k)) {
                    hour %= 12;
                    if (hour == 0) hour = 12;
                }
                out += k == 1 ? QString::number(hour) : padded(hour, 2);
                i += k;
                break;
            }
            case 'N': {
                const qsizetype k = std::min<qsizetype>(n, 2);
                out += k == 1 ? QString::number(p.minute) : padded(p.minute, 2);
                i += k;
                break;
            }
            case 'S': {
                const qsizetype k = std::min<qsizetype>(n, 2);
                out += k == 1 ? QString::number(p.second) : padded(p.second, 2);
                i += k;
                break;
            }
            case 'Z': {
                const qsizetype k = std::min<qsizetype>(n, 3);
                // One or two letters give the bare number and three pad it: 7 ms is "7" for "z"
                // and "007" for "zzz".
                out += k < 3 ? QString::number(p.msec) : padded(p.msec, 3);
                i += k;
                break;
            }
            case 'T': {
                const qsizetype k = std::min<qsizetype>(n, 2);
                nested(QLatin1String(k == 1 ? kShortTimeFormat : kLongTimeFormat));
                i += k;
                break;
            }
            case 'C':
                nested(QLatin1String(kShortDateFormat));
                // The time is left out at exactly midnight. The depth test keeps the blank from
                // being written where nested would add no time after it.
                if (p.hasTime && depth == 0) {
                    out += QLatin1Char(' ');
                    nested(QLatin1String(kLongTimeFormat));
                }
                ++i;
                break;
            case '/':
                // The slash stands for the date separator, which is "-" here; a literal slash has
                // to be quoted.
                out += QLatin1Char('-');
                ++i;
                break;
            default:
                // Whatever is no specifier is copied in its original case, one character at a
                // time.
                out += c;
                ++i;
                break;
        }
    }
}

}  // namespace

// The value is brought to local time first, since the number carries no time zone.
double DateTimeToDouble(const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    return compose(epoch().daysTo(local.date()), local.time().msecsSinceStartOfDay());
}

// Gives a local time, rounded to the millisecond by split, which throws for a value outside the
// years 1 to 9999.
QDateTime DoubleToDateTime(double value) {
    qint64 days = 0;
    qint64 ms = 0;
    split(value, days, ms);
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double Now() { return DateTimeToDouble(QDateTime::currentDateTime()); }

double Date() { return double(epoch().daysTo(QDate::currentDate())); }

double EncodeDate(int year, int month, int day) {
    // The year is tested separately because QDate also accepts years outside 1 to 9999.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw EConvertError("Invalid argument to date encode");
    return double(epoch().daysTo(QDate(year, month, day)));
}

double EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || msec < 0 || msec > 999)
        throw EConvertError("Invalid argument to time encode");
    // The largest sum, 23:59:59.999, is 86399999 and fits an int. The result stays below 1, for
    // example 0.25 for 06:00.
    return double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
}

void DecodeDate(double value, int& year, int& month, int& day) {
    const TParts p = partsOf(value);
    year = p.year;
    month = p.month;
    day = p.day;
}

void DecodeTime(double value, int& hour, int& minute, int& second, int& msec) {
    const TParts p = partsOf(value);
    hour = p.hour;
    minute = p.minute;
    second = p.second;
    msec = p.msec;
}

// An empty format means "c": the short date, followed by the long time unless it is midnight.
QString FormatDateTime(const QString& format, double value) {
    const TParts p = partsOf(value);
    QString out;
    formatInto(out, format.isEmpty() ? QStringLiteral("c") : format, p, 0);
    return out;
}

QString DateTimeToStr(double value) {
    // Written out instead of using "c", so that midnight still shows as 00:00:00.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value);
}

QString DateToStr(double value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), value); }

bool TryStrToDateTime(const QString& text, double& value) {
    // yyyy-mm-dd or yyyy/mm/dd, then optionally hh:nn[:ss[.zzz]]; or a time alone.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(?:(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2}))?"
        "(?:(?:^|\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    // Both parts of the pattern are optional, so empty or blank text matches too and has to be
    // turned away here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(4).isEmpty())) return false;
    double result = 0;
    try {
        if (!m.captured(1).isEmpty())
            result = EncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!m.captured(4).isEmpty()) {
            // The digits after the point are a decimal fraction, so they are padded on the right:
            // ".5" is 500 ms and ".05" is 50 ms. Missing seconds are an empty capture, which toInt
            // reads as 0.
            const QString ms = m.captured(7);
            const double time = EncodeTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                           m.captured(6).toInt(),
                                           ms.isEmpty() ? 0 : ms.leftJustified(3, QLatin1Char('0')).toInt());
            // The same rule as in compose: on a day before the epoch the time is subtracted, so
            // 1899-12-29 06:00 gives -1.25.
            result = result >= 0 ? result + time : result - time;
        }
    } catch (const EConvertError&) {
        return false;
    }
    // Assigned last, so the caller's value is untouched when the text does not match or a field is
    // out of range.
    value = result;
    return true;
}

}  // namespace qv::rtl
