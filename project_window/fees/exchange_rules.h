#pragma once
// The conversion panel ("人材机明细") and the unit-price panel without widgets: the cells of a
// resource line, which cells may be edited, what an edit does (always through the node's
// exchange operations, a line whose identity changes being replaced by a changed clone), the
// price-composition rows, and the ready-mixed mortar follow-up of a conversion.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window::fees {

inline constexpr int ExchangeGridColumns = 13;  // 类型 .. 合价

// The kind caption of a resource kind (10 人工 .. 14 设备); empty otherwise.
QString ResourceKindCaption(int AKind);
int ResourceKindOfCaption(const QString& ACaption);  // 0 when none

// The lines the grid shows for a node: its children.
std::vector<model::TObjectNode*> ExchangeLines(model::TObjectNode* ANode);
QStringList ExchangeLineCells(model::TObjectNode* ALine);

struct TExchangeEditContext {
    bool ReadOnly = false;
    bool FocusedRowIsBlankOrMissing = false;  // the bill grid's focused row
    bool TreeNodeIsBill = false;              // the node selected in the analysis tree
    bool IsLastRow = false;                   // the empty input row is the last row
};
bool ExchangeCellEditable(const TExchangeEditContext& AContext, model::TObjectNode* ALine, int ACol);

struct TExchangeCommit {
    bool Changed = false;
    int FocusIndex = -1;  // the row to focus afterwards, -1 the same
    QString Warning;      // shown, nothing changed
};
struct TExchangeCommitContext {
    // The summary item of a line's identity; null when the summary has none.
    std::function<model::TBasicItem*(model::TObjectNode*)> SummaryItem;
    // "换材料名 将换算后的材料名称添加至定额名称后".
    bool AppendMaterialName = false;
};
// Commits an edited cell of line ALine at row AIndex.
TExchangeCommit CommitExchangeCell(model::TObjectNode* ALine, int AIndex, int ACol, const QString& AText,
                                   const TExchangeCommitContext& AContext);
// Copies a line's consumption coefficient to the matching lines of the later norm-item
// siblings of its parent; the count of lines changed.
int CopyCoefficientToLaterSiblings(model::TObjectNode* ALine);

// A line typed into the empty row: the library hit, or a material of origin OtTemp with the
// text in the column's field; consumption 1.
std::unique_ptr<model::TObjectNode> NewExchangeLine(std::unique_ptr<model::TObjectNode> ALibraryHit, int ACol,
                                                    const QString& AText);

// Switches the file rule's automatic calculation off for a batch and restores it on every
// path.
class TAutoCalcSuspend {
public:
    explicit TAutoCalcSuspend(documents::TProjectFile& AFile, bool ASuspend = true);
    ~TAutoCalcSuspend();
    TAutoCalcSuspend(const TAutoCalcSuspend&) = delete;
    TAutoCalcSuspend& operator=(const TAutoCalcSuspend&) = delete;

private:
    documents::TProjectFile& fFile;
    bool fSaved;
};

// ---- drops onto the conversion grid -----------------------------------------------------------
enum class TExchangeDropSource { ResourceNode, IndexEntry, LibraryGrid, FastGroupPrice, Other };
struct TExchangeDrop {
    TExchangeDropSource Source = TExchangeDropSource::Other;
    model::TObjectNode* Node = nullptr;  // a dragged resource node
    int EntryKind = 0;                   // an index entry's kind (8 norm item) or a grid entry's kind
    int LibraryFileKind = 0;             // the library file kind of an index entry
    bool TreeHasSelection = true;        // a library grid's tree has a selected node
};
struct TExchangeDropTarget {
    bool ReadOnly = false;
    bool HasFocusedRow = false;
    bool TreeNodeIsBill = false;
    model::TObjectNode* Line = nullptr;  // the line under the drop; null over the empty row
};
bool ExchangeDropAccepted(const TExchangeDropTarget& ATarget, const TExchangeDrop& ADrop);
// Drops a resource node: a clone replaces the line (consumption 1), or is added to AHolder
// without a line; a tender material takes the old line's prices. The new line.
model::TObjectNode* DropResourceNode(model::TObjectNode* AHolder, model::TObjectNode* ALine,
                                     const model::TObjectNode* ASource);

// "撤消换算": every node takes all its conversions back with the file rule's automatic
// calculation suspended (restored on every path), then the unit is recalculated once when it
// calculates automatically. True when any node had conversions.
bool UndoAllConversions(documents::TProjectFile& AFile, const std::vector<model::TObjectNode*>& ANodes,
                        model::TStructNode* AUnit);

// "定额换算" of a norm item: its conversion items are kept in their stream form in memory
// before the conversion window (AWindow: edits them, may return content lines, false on
// Cancel) opens; Cancel puts the kept items back; OK applies the result as the editing tools
// do, runs the mortar follow-up and recalculates the norm item. True on OK.
using TExchangeWindow = std::function<bool(model::TObjectNode* ARation, QStringList& ALines)>;
bool RunRationExchange(documents::TProjectFile& AFile, model::TObjectNode* ARation, const TExchangeWindow& AWindow,
                       const QStringList& ACodes);

// ---- unit-price panel (lstBudgetBaseFee) -----------------------------------------------------
inline constexpr int BasePriceRows = 7;
struct TBasePriceRow {
    QString Caption;
    double Norm = 0, Adjusted = 0;
    QString Rate;  // empty for the unit-price row with differing coefficients
};
std::vector<TBasePriceRow> BasePriceRows_(model::TObjectNode* ANode);
// Commits a cell (column 1 norm, 2 adjusted, 3 coefficient) of a row; true on a change.
bool CommitBasePriceCell(model::TObjectNode* ANode, int ARow, int ACol, const QString& AText);

// ---- ready-mixed mortar follow-up ------------------------------------------------------------
// Runs after the conversion window of a norm item and after a resource replacement. ACodes:
// the names of the project's conversion code list.
void MortarLabourAdjust(model::TObjectNode* ARation, const QStringList& ACodes);

}  // namespace qv::project_window::fees
