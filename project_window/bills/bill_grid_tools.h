#pragma once
// The bill grid's display and tools inside the project window: cell painting from the row
// facts, serial numbers, folding, the footer and the selection totals, the local-cost view,
// label colours, and the row, batch, audit and unit tools. The decisions live in the plain
// functions beside this file; this class registers the actions, reads the window's state and
// applies the answers through the model, whose events bring the rows.

#include "project_window/bills/row_paint.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QStyleOptionViewItem;
class QToolButton;

namespace qv::app {
class TBudgetTreeListColumn;
}
namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::project_window {

class TProjectChildwin;
class TBillDragData;

class TBillGridTools : public QObject {
    Q_OBJECT
public:
    explicit TBillGridTools(TProjectChildwin& AWindow);
    ~TBillGridTools() override;

    // ---- display ------------------------------------------------------------------------
    // Rereads the colours and picture lists of the settings.
    void ReloadPaintSettings();
    const TPaintSettings& PaintSettings() const { return FSettings; }
    // The row facts and decisions of one cell as the grid would paint it.
    TCellPaint CellPaint(model::TObjectNode* ANode, int AColumn, const QString& ADisplay,
                         bool ASelected, int ALeft = 0, int ATop = 0, int ARight = 0, int ABottom = 0);
    void RefreshSerialNumbers();
    // With the numbers locked, a new row whose kind is numbered continues after the highest
    // number of its page; otherwise the page is numbered again.
    void NumberInsertedRow(model::TObjectNode* ANode);
    int HighestSerialNo() const { return FHighestSerialNo; }
    // "刷新序号": every page but the shown one numbered from its nodes, the shown one from
    // its rows.
    void RenumberAllPages();
    // "全部展开" .. "展开三层" (0 to 3) on the grid, the conversion grid or the structure tree,
    // whichever has the focus.
    void ExpandLevel(int ALevel);
    // "展开到": saPart, saBill, saRation; 0 for "全部".
    void ExpandToLevel(int ALevel);
    // Footer cells of the shown page, and the status text of the selection.
    void RefreshFooter();
    void SelectionChanged();
    // "清单定额局部汇总": the totals of the selected rows, shown and returned.
    QString CollectSelectedTotals();
    // "局部造价" of the page, and the click into a row's local-cost cell.
    void ToggleLocalCostMode();
    void ToggleRowLocalCost(model::TObjectNode* ANode);
    // Label colours: the selected rows' colour (0x1FFFFFFF none), the current colour.
    void ApplyRowColor(qint32 AColor);
    qint32 CurrentRowColor = 0x1FFFFFFF;
    void SetPaletteColor(qint32 AColor);
    qint32 PaletteColor() const { return FPaletteColor; }

    // ---- row tools ----------------------------------------------------------------------
    void RowCut();
    void DeleteSameCodeNodes();
    void DivisionDown();
    void DivisionUp();
    void AddSubPart();
    void GotoFirst();
    void GotoLast();
    void SelectAll();
    // The text clipboard commands of the open cell editor: 0 cut, 1 copy, 2 paste.
    void EditorClipboard(int ACommand);
    bool CellEditorOpen() const;
    // The document is about to delete a node: a shown structure node hands the view to
    // another one of its kind (or the deletion is refused).
    void BeforeDeleteNode(model::TObjectNode* ANode, bool& AAllow);

    // ---- batch tools --------------------------------------------------------------------
    void ClearBillPrice();
    void ClearBillRationAmount();
    void ClearBillAmount();
    void ClearSameCodeRationAmounts();
    void ToggleProvisional();
    void BatchSetTemplatePosition();
    void ReorderBills();
    bool FocusedDivisionHasBill() const;

    // ---- audit and unit tools -----------------------------------------------------------
    void CopySheetToAudit();
    void CopySelectedToAudit();
    void AuditDecrease();
    void RecalcAmountExpressions(int AKind);
    void BranchOneUnit();
    void BranchLibraryUnit();
    QString LibraryUnitsOfRation(model::TObjectNode* ARation) const;
    void SetBuildingCount();

    // ---- extra rows -------------------------------------------------------------------
    void InsertMainMaterial(bool AEquipment);
    void AddTemp();
    void AddScriptNode();
    void RunTemplate();
    void RecalcTemplates();

    // ---- drag and drop ------------------------------------------------------------------
    // Set while a drag hovers over the grid: the cell editors and row reactions stay idle.
    bool Dragging = false;
    bool AcceptsDrag(const TBillDragData& AData, model::TObjectNode* ATarget) const;
    // The drop of AData on the row ATarget (the grid's drop event lands here).
    void DropOn(const TBillDragData& AData, model::TObjectNode* ATarget);

    // ---- call sites of later parts ------------------------------------------------------
    // The fee-code menu of column 14 ("取费号") at a screen position (the window gives the
    // bottom pages' "修改取费号").
    std::function<void(model::TObjectNode*, const QPoint&)> FeeCodeMenu;
    // The fee-tracking summary shown in the status bar while one row is selected.
    std::function<QString()> FeeTrackStatusText;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void buildActions();
    void installDragDrop();
    model::TObjectNode* rowAt(const QPoint& AAt) const;
    void addAction(const char* AName, const char* ACaption, const QString& ACategory, const QKeySequence& AKey,
                   std::function<void()> ARun, std::function<bool()> AEnabled);
    bool drawCell(QPainter* APainter, QStyleOptionViewItem& AOption, model::TObjectNode* ANode,
                  const app::TBudgetTreeListColumn* AColumn);
    const QPixmap& picture(const QString& APath);
    void gridClicked(const QModelIndex& AIndex);
    bool readOnly() const;
    documents::TProjectFile* file() const;
    model::TSheetNode* page() const;
    model::TStructNode* unit() const;
    std::vector<model::TObjectNode*> selected() const;
    // Runs AWork with auto-calculation off; the shown unit is calculated afterwards when it
    // was on and ACalc says so; the flag comes back on every path.
    void batch(const std::function<bool()>& AWork, bool AUpdating = false);
    void afterRowsChanged();
    void divisionMoved(int AId);
    // The page's rows in display order.
    std::vector<model::TObjectNode*> rowsInOrder() const;
    // Deletes the nodes in order inside the batch frame and marks the document modified.
    void deleteNodes(const std::vector<model::TObjectNode*>& ANodes, bool AHoldUpdating);
    void unitToolDone(bool ACalc);

    TProjectChildwin& W;
    TPaintSettings FSettings;
    QHash<QString, QPixmap> FPictures;
    int FHighestSerialNo = 0;
    qint32 FPaletteColor = 0x1FFFFFFF;
    QToolButton* FColorButton = nullptr;
    QPoint FPressAt{-1, -1};
};

}  // namespace qv::project_window
