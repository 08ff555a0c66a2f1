#pragma once
// The quantity details ("统筹工程量") of a bill or norm item without widgets: the cells of a
// detail line, the total's label, which cells may be edited, what an edited cell stores, the
// copy and paste of chosen lines, clearing, the decimals and the text written back into the
// row's quantity expression.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TAmmountExpression;
struct TAmmountExpressionItem;
class TBudgetColumn;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window::details {

inline constexpr int AmountDetailColumns = 8;  // "序号" .. "类型"
inline constexpr int AmountExpressionColumn = 3;
inline constexpr int AmountValueColumn = 4;
inline constexpr int AmountNoSumColumn = 5;

// Column captions in list order.
QStringList AmountDetailCaptions();
// The eight cells of a line; the flag as "True"/"False".
QStringList AmountLineCells(const model::TAmmountExpressionItem& ALine);
// The total as the decimals show it: 0 to 4 places fixed, any other number the shortest form.
QString AmountTotalText(double ATotal, int ADecimals);
// " 汇总结果: " and the total.
QString AmountTotalCaption(double ATotal, int ADecimals);
// Each full-width parenthesis becomes a half-width one followed by a blank.
QString HalfWidthParentheses(const QString& AText);

// The bill grid's "工程量计算式" column (id 11) is set read-only in the project's column set.
bool ExpressionColumnReadOnly(const model::TBudgetColumn* AColumns);
// Number and value are never typed; expression and flag only while the grid's expression
// column may be edited; nothing in a read-only document.
bool AmountCellEditable(bool AReadOnly, bool AExpressionColumnReadOnly, int ACol);

// What an edited cell did to its line.
struct TAmountCommit {
    bool Changed = false;  // the line stored the text: the document is modified
    bool Recalc = false;   // the expression is calculated again and the list refreshed
};
// Column 1 content, 2 reference code, 3 expression, 5 flag ("True"/"False"), 6 remark,
// 7 type (an integer, 0 for other text). Texts that differ only in letter case store nothing.
TAmountCommit CommitAmountCell(model::TAmmountExpressionItem& ALine, int ACol, const QString& AText);

// The seven fields a copied line carries (not its number).
void CopyAmountLineFields(const model::TAmmountExpressionItem& ASource, model::TAmmountExpressionItem& ADest);
// The chosen lines (indices into ASource) in numeric order into ADest, numbered from 1.
void CopyAmountLines(const model::TAmmountExpression& ASource, std::vector<int> AIndices,
                     model::TAmmountExpression& ADest);
// The lines of APasted into ATarget before line ABefore (appended when it is no line); the
// pasted lines keep their order.
void PasteAmountLines(model::TAmmountExpression& ATarget, const model::TAmmountExpression& APasted, int ABefore);
// Every expression and value emptied; with ANames also every content and remark.
void ClearAmountLines(model::TAmmountExpression& AExpression, bool ANames);
// The decimals typed (invalid text counts as 0); true when the number changed.
bool SetAmountDecimals(model::TAmmountExpression& AExpression, const QString& AText);
// The quantity expression that takes the details' total: "[GCLMX]", or divided by the unit
// multiple when that is 2 or more.
QString AmountWriteBackExpression(int AUnitsRate);
// A line whose expression is not empty and whose value is 0 is shown red when the document's
// parser cannot evaluate it (the codes of the other lines put in).
bool AmountLineUnevaluable(model::TAmmountExpression& AExpression, int ALine);
// The details of a bill or norm item; null for every other row.
model::TAmmountExpression* AmountExpressionOf(model::TObjectNode* ANode);

}  // namespace qv::project_window::details
