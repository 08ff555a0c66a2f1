#pragma once
// The rows of the bill and ration grid, answered from the page's nodes: a row is a node, its
// sub-rows its children that are no analysis lines, and a cell's text is computed from the
// node when the view asks (FillBudgetNodeRow's table). Nothing copies the tree: each parent
// keeps an index of its shown children, built when first asked and dropped when those
// children change, so Parent and IndexOf answer in constant time. Rows hold non-owning node
// pointers: the window tells the source before a node leaves the tree.

#include "app/grid/tree_list_source.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::project_window {

// The text of a cell of the bill grid: by column-set position (0 to 70) as the bill grid
// shows it; empty for a cell the node lacks (audit cells without an audit view, index cells
// on other kinds than bills and rations) and for position 2, which is painted.
QString BudgetCellText(model::TObjectNode* ANode, int APosition);
// The kind names of the "类型" cell, indexed by node kind.
QString NodeKindName(int AKind);
// Numbers as their shortest decimal text, Booleans "True"/"False".
QString CellNumber(double AValue);

// True when every child is a blank row (also without children).
bool HasOnlyBlankChildren(const model::TObjectNode* ANode);
// "局部造价": with the page's own flag set, every line outside the local cost (analysis lines
// skipped) parks its quantity expression and takes "0"; with the flag clear they take the
// parked text back. Lines inside the local cost are never touched.
void ApplyLocalCost(model::TObjectNode* APage);
// A row that came into the tree (blank row, division, bill, norm item or resource line) takes
// its parent's local-cost flag, down through its descendants that are no analysis lines.
void InheritLocalCost(model::TObjectNode* ANode);

class TBudgetNodeSource : public app::ITreeListSource {
public:
    TBudgetNodeSource();
    ~TBudgetNodeSource() override;

    // Shows a page (null shows nothing): one reset.
    void SetSheet(model::TSheetNode* ASheet);
    model::TSheetNode* Sheet() const { return FSheet; }
    // Drops every index and tells the view to start again (a page went, the node changed).
    void Reset();

    // Fee-item columns: the value slot of the k-th is AFirstSlot + k and shows the node's
    // dynamic value of the k-th code.
    void SetFeeColumns(int AFirstSlot, const QStringList& ACodes);

    static model::TObjectNode* NodeOf(app::TTreeListRow ARow) {
        return reinterpret_cast<model::TObjectNode*>(ARow);
    }
    static app::TTreeListRow RowOf(const model::TObjectNode* ANode) {
        return reinterpret_cast<app::TTreeListRow>(ANode);
    }
    // Whether the node is shown as a row of this page (under the page, no analysis line).
    bool IsShown(const model::TObjectNode* ANode) const;
    // Whether a child node is a row of its parent's rows: no analysis line, and inside the
    // local cost while the page is in the local-cost view (the others are no rows then).
    bool IsRowNode(const model::TObjectNode* ANode) const;

    // ---- model events ------------------------------------------------------------------
    // Before a node leaves the tree (deleted or replaced): its row goes.
    void NodeLeaving(model::TObjectNode* ANode);
    // After a node came into the tree (added, inserted, the new node of a replace).
    void NodeArrived(model::TObjectNode* ANode);
    // A node's values changed: marks it; the view hears of it once, at Flush.
    void MarkChanged(model::TObjectNode* ANode);
    void MarkAllChanged();
    bool HasPendingChanges() const { return FDirty; }
    // Sends one change notice for the shown range when something was marked.
    void Flush();
    // Asked when the first change is marked, so that the window schedules Flush.
    std::function<void()> OnNeedFlush;

    // ---- the typed text of the cell being committed -------------------------------------
    bool HasPending() const { return FPendingRow != 0; }
    QString PendingText() const { return FPendingText; }
    int PendingSlot() const { return FPendingSlot; }
    void ClearPending();

    // ---- ITreeListSource ------------------------------------------------------------------
    int RowCount(app::TTreeListRow parent) const override;
    // Answered from the node's children without building their index.
    bool HasRows(app::TTreeListRow parent) const override;
    app::TTreeListRow Row(app::TTreeListRow parent, int index) const override;
    app::TTreeListRow Parent(app::TTreeListRow row) const override;
    int IndexOf(app::TTreeListRow row) const override;
    QString Text(app::TTreeListRow row, int slot) const override;
    bool SetText(app::TTreeListRow row, int slot, const QString& text) override;
    void* Data(app::TTreeListRow row) const override { return NodeOf(row); }

    // How many parents keep an index (tests: nothing is built that the view did not ask).
    int IndexedParents() const { return FChildren.size(); }

private:
    struct TChildIndex {
        std::vector<model::TObjectNode*> Rows;
        // Kept only for long lists: a few rows are searched faster than hashed, and a page
        // of many bills would otherwise build one hash per bill.
        QHash<const model::TObjectNode*, int> Positions;
        int PositionOf(const model::TObjectNode* ANode) const;
        // After Rows changed from position AFrom on.
        void Reindex(size_t AFrom);
    };
    static constexpr size_t kHashedRows = 16;
    const TChildIndex& children(const model::TObjectNode* AParent) const;
    const model::TObjectNode* parentOf(const model::TObjectNode* ANode) const;
    app::TTreeListRow parentRow(const model::TObjectNode* ANode) const;
    void forget(const model::TObjectNode* ANode);

    model::TSheetNode* FSheet = nullptr;
    mutable QHash<const model::TObjectNode*, TChildIndex> FChildren;
    int FFeeSlot = -1;
    QStringList FFeeCodes;
    bool FDirty = false;
    app::TTreeListRow FPendingRow = 0;
    int FPendingSlot = -1;
    QString FPendingText;
};

}  // namespace qv::project_window
