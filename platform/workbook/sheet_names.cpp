/*
 * Cleans a wanted name step by step, then tries numbered suffixes until the result matches no
 * taken name.
 */
#include "platform/workbook/sheet_names.h"

namespace qv::workbook {

namespace {

bool isTaken(const QString& name, const QStringList& taken) {
    for (const QString& t : taken)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString ValidSheetName(const QString& wanted, const QStringList& taken) {
    QString name;
    name.reserve(wanted.size());
    for (QChar c : wanted) {
        if (QStringLiteral(":\\/?*[]").contains(c) || c.unicode() < 0x20) name += QLatin1Char('_');
        else name += c;
    }
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    name = name.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Sheet");
    // Runs after the clean-up and the "Sheet" fallback, so the suffix loop starts from a name
    // already within the limit.
    name = name.left(kMaxSheetNameLength);
    if (name.endsWith(QLatin1Char('\''))) name.chop(1);
    if (!isTaken(name, taken)) return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        // The base gives up as many characters as the suffix takes: a 31-character name keeps 28
        // before "(2)" and 27 before "(10)".
        const QString candidate = name.left(kMaxSheetNameLength - suffix.size()) + suffix;
        if (!isTaken(candidate, taken)) return candidate;
    }
}

}  // namespace qv::workbook
