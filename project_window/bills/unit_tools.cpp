/*
 * Works out units, quantity expressions, lookup codes and name parts as plain text and numbers.
 * PlanLibraryUnit takes a library unit apart with splitUnits, and MaterialLineOf relies on
 * SplitNameSpec for rows that are not equipment.
 */
#include "project_window/bills/unit_tools.h"

#include "project_window/bills/column_sets.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window {

namespace {
// The leading run of decimal digits and the rest.
void splitUnits(const QString& units, QString& digits, QString& word) {
    int i = 0;
    while (i < units.size() && units.at(i).isDigit() && units.at(i).unicode() < 0x80)
        ++i;
    if (i == units.size()) {  // no non-digit character: the text is its own unit word
        digits.clear();
        word = units;
        return;
    }
    digits = units.left(i);
    word = units.mid(i);
}
}  // namespace

// "5" and "0.01" give "5*0.01"; "1+2" and "10" give "(1+2)*10", where the brackets keep the factor
// on the whole sum.
QString ScaledExpression(const QString& e, const QString& f) {
    double v = 0;
    if (rtl::TryStrToFloat(e.trimmed(), v))
        return e + u'*' + f;
    return u'(' + e + QStringLiteral(")*") + f;
}

TLibraryUnitStep PlanLibraryUnit(const QString& units, int multiple, const QString& library) {
    // Skip starts as true, so the early returns below mean no change.
    TLibraryUnitStep step;
    if (library.isEmpty() || library == units)
        return step;
    QString digits, word;
    splitUnits(library, digits, word);
    if (!units.contains(word))
        return step;
    // For units "m2" with multiple 1 and library "100m2", r is 100 and the factor 0.01. Digits too
    // long for an int also read as 0.
    const int r = digits.isEmpty() ? 1 : digits.toInt();
    // A library multiple of 0 ("0m2") would divide by zero: the item is left alone.
    if (r == 0)
        return step;
    step.Multiple = r;
    step.Factor = double(multiple) / double(r);
    step.Skip = step.Factor == 1;
    return step;
}

QString LibraryLookupCode(const QString& code, const QString& rationBid, const QString& defaultBid,
                          const QStringList& letters) {
    // The size test guarantees two letters to compare. With "AB" among the letters, "AB1-2"
    // becomes "1-2".
    if (rationBid == defaultBid || code.size() < 2)
        return code;
    const QString head = code.left(2);
    for (const QString& l : letters)
        if (!l.trimmed().isEmpty() && head == l.trimmed())
            return code.mid(2);
    return code;
}

void SplitNameSpec(const QString& AText, QString& name, QString& spec) {
    const QString text = AText.trimmed();
    // The trim above keeps the blank off the first place, so the name is not empty here: "Pipe
    // DN20 PVC" gives "Pipe" and "DN20 PVC".
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) {
        name = text;
        spec.clear();
        return;
    }
    name = text.left(blank).trimmed();
    spec = text.mid(blank + 1).trimmed();
}

TMaterialLine MaterialLineOf(const QString& rowName, const QString& rowUnits, bool equipment, bool beforeBlank,
                             double billAmount) {
    TMaterialLine line;
    if (equipment)
        line.Name = rowName;
    else
        SplitNameSpec(rowName, line.Name, line.Spec);
    const int n = UnitsMultiplier(rowUnits);
    line.Units = n == 1 ? rowUnits : StripUnitsNumber(rowUnits);
    line.Expression = beforeBlank ? rtl::FloatToStr(billAmount) : QString::number(n);
    return line;
}

}  // namespace qv::project_window
