#pragma once
// The GUI-free half of the resource library window: the 37-column set of the resource grid,
// its cells and edit rules (a new code, name, 规格型号 or unit gives a new resource
// key), where new items go, and the analysis grid.

#include <QString>
#include <QStringList>

namespace qv::model {
class TBudgetColumn;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

enum TBasicColumn {
    kcNumber = 0, kcKind = 1, kcIndStr = 2, kcPicture = 3, kcFastCode = 4, kcCode = 5, kcName = 6,
    kcSimpleName = 7, kcSpec = 8, kcUnits = 9, kcPrice = 10, kcBudgetPrice = 11, kcDcCode = 12,
    kcDcxs = 13, kcADj = 14, kcAWb = 19, kcMakeIn = 24, kcRemark = 25, kcGuid = 26, kcAXz = 27,
    kcMarketPrice = 30, kcCategory = 31, kcProTaxPrice = 32, kcTaxRate = 33, kcLossRate = 34,
    kcBusinessTaxRate = 35, kcIncTaxPrice = 36, kcBasicColumnCount = 37
};
constexpr int BasicColumnVersion = 9;

void DefineBasicColumns(model::TBudgetColumn& columns);

// "类型" cells draw the attribute's name.
QString BasicKindName(int attrib);
// rowNumber: the running number in tree order.
QStringList BasicRowTexts(model::TObjectNode* node, int rowNumber);
bool BasicCellEditable(const model::TObjectNode* node, int column, bool readOnly);
// Stores a typed cell; true when the node changed. Typed kinds other than 0, 1 and 9 to 14
// keep the old kind, since the others are structure kinds.
bool ApplyBasicEdit(model::TObjectNode* node, int column, const QString& text);

// "增加行" and its kinds: the focused division, else the page.
model::TObjectNode* BasicAddParent(model::TObjectNode* focused, model::TObjectNode* page);

// The analysis grid: the item's resource children that are analysis lines.
QStringList AnalysisCaptions();
QStringList AnalysisRowTexts(model::TObjectNode* line, int index);
bool ApplyAnalysisAmount(model::TObjectNode* line, const QString& text);

}  // namespace qv::libraries
