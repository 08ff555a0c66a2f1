#pragma once
// The arithmetic of the norm items' unit tools ("设置定额为一单位", "设置定额原单位") and of the
// main-material and equipment lines, without a window.

#include <QString>
#include <QStringList>

namespace qv::project_window {

// The quantity expression kept equal after a change of units by the factor: E*f for a plain
// number, (E)*f otherwise.
QString ScaledExpression(const QString& AExpression, const QString& AFactor);

// "设置定额原单位" for one norm item: its units and multiple, and its library's units.
struct TLibraryUnitStep {
    bool Skip = true;
    int Multiple = 1;   // the library's multiple
    double Factor = 1;  // current multiple / library multiple
};
TLibraryUnitStep PlanLibraryUnit(const QString& AUnits, int AMultiple, const QString& ALibraryUnits);

// The code a norm item is looked up by in its library: without its library's two-letter
// short cut when the item's library is not the unit's default one and the code begins with
// an open library's letters ("\\"-separated in ALetters).
QString LibraryLookupCode(const QString& ACode, const QString& ARationBid, const QString& ADefaultBid,
                          const QStringList& ALetters);

// A main-material or equipment line made from a bill or norm item row.
struct TMaterialLine {
    QString Name, Spec, Units, Expression;
};
// AEquipment: the whole name, no 规格型号. The units lose their leading multiple only
// ("100m2" gives "m2", "2m2" gives "m2", never "m"); the expression is the multiple's text,
// or the bill's quantity when the line goes before the bill's blank row.
TMaterialLine MaterialLineOf(const QString& ARowName, const QString& ARowUnits, bool AEquipment,
                             bool ABeforeBlank, double ABillAmount);
// A typed name split at its first blank into name and 规格型号 (both trimmed).
void SplitNameSpec(const QString& AText, QString& AName, QString& ASpec);

}  // namespace qv::project_window
