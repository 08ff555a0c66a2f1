#pragma once
// The GUI-free half of the ration library window: the 43-column set of the ration grid, its
// cells and edit rules, where new rows go, and the composition grid with its counts.

#include <QString>
#include <QStringList>

namespace qv::model {
class TBudgetColumn;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

enum TRationColumn {
    rcNumber = 0, rcPicture = 1, rcKind = 2, rcIndStr = 3, rcFastCode = 4, rcCode = 5, rcName = 6,
    rcSimpleName = 7, rcSpec = 8, rcUnits = 9, rcUnitsRate = 10, rcAmount = 11, rcPrice = 12,
    rcRgf = 13, rcClf = 14, rcJxf = 15, rcZcf = 16, rcSbf = 17, rcQtf = 18, rcSortCode = 19,
    rcADj = 20, rcAWb = 25, rcPartID = 30, rcRemark = 31, rcAXz = 32, rcFeeCode = 35,
    rcIndexItem = 36, rcIndexRate = 37, rcDcCode = 38, rcDcxs = 39, rcGlf = 40, rcLrf = 41,
    rcFxf = 42, rcRationColumnCount = 43
};
constexpr int RationColumnVersion = 9;

// Defines the whole set (columns a stored set lacks are added) at version 9.
void DefineRationColumns(model::TBudgetColumn& columns);

// Grid rows: every child but analysis lines.
bool IsRationGridChild(const model::TObjectNode* node);
QStringList RationRowTexts(model::TObjectNode* node);
bool RationCellEditable(const model::TObjectNode* node, int column, bool readOnly);
bool ApplyRationEdit(model::TObjectNode* node, int column, const QString& text);

// "增加定额": the focused division, the division holding the focused row, else the chapter.
model::TObjectNode* RationAddParent(model::TObjectNode* focused, model::TObjectNode* chapter);
// "增加分部": the division holding the focused row, else the chapter.
model::TObjectNode* RationPartParent(model::TObjectNode* focused, model::TObjectNode* chapter);
// "插入定额": the focused node's parent when a chapter, division or ration; else null.
model::TObjectNode* RationInsertParent(model::TObjectNode* focused);
// "插入分部": the focused node's parent when a chapter or division; else null.
model::TObjectNode* RationInsertPartParent(model::TObjectNode* focused);

// Composition grid.
QStringList CompositionCaptions();
QString CompositionKindName(int attrib);
QStringList CompositionRowTexts(model::TObjectNode* line);
struct TResourceCounts {
    int Labour = 0, Material = 0, Machine = 0;
};
TResourceCounts CountComposition(const model::TObjectNode* ration);
QString ResourceCountText(const TResourceCounts& counts);
// Only "编号" (1) and "用量" (6) are edited; "用量" stores here, "编号" needs the resource
// library (the window's).
bool ApplyCompositionAmount(model::TObjectNode* line, const QString& text);

}  // namespace qv::libraries
