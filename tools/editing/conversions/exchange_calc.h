#pragma once
// The two conversion windows without their widgets: the material notation list and its
// groups, the material rows of a ration, the quantity expression and coefficients that OK
// writes, the replacement lines, the replacement candidate of the second window and its
// main-material edits, and the caller's step that applies a conversion or restores the
// ration's conversion data.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

// ---- the material notation list ("T1234567=名称 规格\替换的强度粒径等等") ------------------------
bool IsGroupLine(const QString& ALine);
// "code name spec": the line's name, a blank and its value cut before the backslash.
QString MaterialEntry(const QString& ALine);
// The lines of the group of line AIndex: after the nearest group line at or above it (or from
// the second line when there is none) up to the next group line.
QStringList MaterialGroup(const QStringList& AList, int AIndex);
// The index of the line whose name is ACode (letter case ignored); -1 when none.
int MaterialIndexOf(const QStringList& AList, const QString& ACode);
// The pick list of a row whose material has ACode: the empty entry, then its group's entries
// (only the empty entry for a material on the first line or one the list does not name).
QStringList MaterialPickList(const QStringList& AList, const QString& ACode);
// The text before the first blank.
QString CodePart(const QString& AText);

// ---- the first window ----------------------------------------------------------------------
struct TExchangeMaterialRow {
    model::TObjectNode* Node = nullptr;
    QString Current;  // "当前材料": code, name and 规格型号 of the library record
    QString Choice;   // "换算材料": the chosen entry, empty for none
};
// One row per listed resource of the ration, duplicates (code, name, spec, unit, norm price)
// once; a replacement already made shows as the row's choice.
std::vector<TExchangeMaterialRow> ExchangeMaterialRows(model::TObjectNode* ARation, const QStringList& AList);
// "//%s替换成%s" and "T={%s}\{%s}" for each row whose choice names another material.
QStringList ExchangeReplacementLines(const std::vector<TExchangeMaterialRow>& ARows);
// The expression OK stores: T unchanged, or "(T)/N" when the unit conversion option is on
// and T is not already written per unit.
QString ExchangeExpressionFor(const QString& AText, const QString& AStored, int AUnitsRate, bool AUnitExchange);
// Writes the expression (when it changed) and the coefficients: labour, material, machine (a
// text that is no number keeps the present one), then the overall one when it is not 1.
void ApplyExchangeRates(model::TObjectNode* ARation, const QString& ARg, const QString& ACl, const QString& AJx,
                        const QString& AOverall);
// The changed flag of the expression and coefficient edits.
bool ExchangeEditsChanged(model::TObjectNode* ARation, const QString& AExpression, const QString& AOverall,
                          const QString& ARg, const QString& ACl, const QString& AJx);
QString RateText(double ARate);

// ---- the second window ---------------------------------------------------------------------
// The listed resource with the largest quantity above 0 (the first on ties); null when none.
model::TObjectNode* ExchangeCandidate(model::TObjectNode* ARation, const QStringList& AList);
// "(T)/N" whenever T differs from the stored expression (letter case ignored); empty when it
// does not.
QString Exchange2ExpressionFor(const QString& AText, const QString& AStored, int AUnitsRate);
// The two replacement lines of the candidate and the chosen code; none when they are equal.
QStringList Exchange2ReplacementLines(const QString& ACandidateCode, const QString& AChosenCode);

struct TMainMaterialRow {
    model::TObjectNode* Node = nullptr;
    bool Changed = false;
    QString Code, Name, Units, Price, Content, Amount;
};
std::vector<TMainMaterialRow> MainMaterialRows(model::TObjectNode* ARation);
// The row's cells against its node: a difference marks it changed.
bool MainMaterialRowDiffers(const TMainMaterialRow& ARow);
// Applies a changed row: a copy with new texts in the node's place, the summary price, the
// quantity (or the content) as the node's expression.
void ApplyMainMaterialRow(model::TObjectNode* ARation, TMainMaterialRow& ARow);

// ---- the caller's step -----------------------------------------------------------------------
QByteArray SaveExchangeData(model::TObjectNode* ARation);
void RestoreExchangeData(model::TObjectNode* ARation, const QByteArray& ASaved);
// The conversions applied before the window are taken back with the saved data, the selected
// items applied anew and the replacement lines run as a temporary item, with auto-calculation
// off; then the ration's unit is calculated.
void ApplyExchangeResult(model::TObjectNode* ARation, const QByteArray& ASaved, const QStringList& ALines);

}  // namespace qv::tools::editing
