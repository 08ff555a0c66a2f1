#pragma once
// The lock lists of the resource adjustments: a text attachment of the project naming the
// locked resources and their price limits, one line per resource:
//   key,real price,upper limit,lower limit,lock flag      ("0.##" numbers, "-1"/"0" flag)
// in code page 936 with CR LF line ends.

#include <QString>
#include <QStringList>

namespace qv::documents {
class TBaseFile;
}

namespace qv::tools::pricing {

// The attachments of the three adjustments.
extern const char* const kDreamLockList;      // the expected-total adjustment
extern const char* const kRateLockList;       // the coefficient adjustment
extern const char* const kPriceLockList;      // the unit-price float adjustment

// One line as its readers see it.
struct TLockLine {
    QString Key;        // the text before the first ","; empty for a line without one
    QString UpperText;  // the raw fields, for the passes that look at the text itself
    QString LowerText;
    double Upper = 0;   // 0 when the field does not parse
    double Lower = 0;
    bool Locked = false;
};

TLockLine ParseLockLine(const QString& ALine);
// A non-zero number or "True" is true, anything else false.
bool LockFlagOf(const QString& AText);
// The field's number, 0 when it does not parse.
double LockNumberOf(const QString& AText);
QString FormatLockLine(const QString& AKey, double ARealPrice, double AUpper, double ALower, bool ALocked);

// The lines of the attachment AName; none without it.
QStringList ReadLockList(documents::TBaseFile& AFile, const QString& AName);
// Replaces the attachment AName by the lines (kept by the program itself, so flagged).
bool WriteLockList(documents::TBaseFile& AFile, const QString& AName, const QStringList& ALines);
// The keys of the lines, in order.
QStringList LockKeys(const QStringList& ALines);

}  // namespace qv::tools::pricing
