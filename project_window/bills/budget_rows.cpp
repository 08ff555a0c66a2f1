/*
 * Turns the node tree of one page into grid rows and cell texts, and switches the quantity
 * expressions of a page's lines when its local-cost flag changes. A row's children are indexed in
 * FChildren the first time they are asked for; NodeLeaving and NodeArrived then keep those indexes
 * in step with the tree and tell the listener. Cell text comes from the pending edit first, then
 * from the fee columns, then from BudgetCellText. Value changes are only marked, and Flush reports
 * them as one change of the whole grid.
 */
#include "project_window/bills/budget_rows.h"

#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/undo_list.h"
#include "platform/rtl/prefetch.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <optional>

namespace qv::project_window {

using model::TObjectNode;

QString CellNumber(double AValue) { return rtl::FloatToStr(AValue); }

namespace {
QString flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// An unknown name gives "0", a value that converts to a number takes the common number format, and
// other values keep their own text.
QString viewValue(model::TObjView* v, const QString& name) {
    QVariant value;
    if (!v->GetValueByName(name, value))
        return CellNumber(0);
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? CellNumber(d) : value.toString();
}
}  // namespace

// The index is the kind number, so the order of the list matters: 7 gives "清单", 8 gives "定额".
// Kinds 9 and 11 share a name, so the text can't be turned back into a kind. Numbers outside 0 to
// 14 give an empty string.
QString NodeKindName(int AKind) {
    static const char* const names[] = {"无",   " ",    "整体", "单位", "专业", "页面", "分部", "清单",
                                        "定额", "材料", "人工", "材料", "机械", "主材", "设备"};
    return AKind >= 0 && AKind < 15 ? QString::fromUtf8(names[AKind]) : QString();
}

// The slot number p is the contract with the grid's columns. A node without a View gives empty
// text in every slot, even those read from the node itself.
QString BudgetCellText(TObjectNode* n, int p) {
    if (!n || !n->View)
        return {};
    model::TObjView* v = n->View.get();
    // The remainder drops whatever Attrib holds above the kind: 135 and 7 both count as kind 7.
    const int kind = int(n->Attrib) % 128;
    switch (p) {
    case 0: return n->LineNo;
    case 1: return v->GetIndStr();
    case 2: return {};
    case 3: return v->GetFastCode();
    case 4: return v->GetCode();
    case 5:
        // For these two kinds the specification follows the name after a space; with an empty
        // SpecName the plain name is used, so no trailing space appears.
        if ((kind == model::saZC || kind == model::saSB) && !v->SpecName.isEmpty())
            return v->GetName() + u' ' + v->SpecName;
        return v->GetName();
    case 6: return v->GetSimpleName();
    case 7: return v->IndContent.Text();
    case 8: return v->SpecName;
    case 9: return v->GetUnits();
    case 10: return QString::number(v->UnitsRate);
    case 11: return v->AmountExpression;
    case 12: return CellNumber(v->GetAmount());
    case 13: return n->Codeid;
    case 14: return n->GetFeeCode();
    case 15: return CellNumber(v->Price);
    case 16: return CellNumber(v->Rgf);
    case 17: return CellNumber(v->Clf);
    case 18: return CellNumber(v->Jxf);
    case 19: return CellNumber(v->Zcf);
    case 20: return CellNumber(v->Sbf);
    case 21: return CellNumber(v->Qtf);
    case 22: return CellNumber(v->Zgf);
    case 23: return CellNumber(v->GetDePrice());
    case 24: return CellNumber(v->DeRgf);
    case 25: return CellNumber(v->DeClf);
    case 26: return CellNumber(v->DeJxf);
    case 27: return CellNumber(v->DeZcf);
    case 28: return CellNumber(v->DeSbf);
    case 29: return CellNumber(v->DeQtf);
    case 30: return QString::number(n->PartID);
    case 31: return CellNumber(v->A_dj);
    case 32: return CellNumber(v->B_dj);
    case 33: return CellNumber(v->C_dj);
    case 34: return CellNumber(v->D_dj);
    case 35: return CellNumber(v->E_dj);
    case 36: return v->A_Wb.Text();
    case 37: return v->B_Wb.Text();
    case 38: return v->C_Wb.Text();
    case 39: return v->D_Wb.Text();
    case 40: return v->E_Wb.Text();
    case 41: return flag(v->A_XZ);
    case 42: return flag(v->B_XZ);
    case 43: return flag(v->C_XZ);
    case 44: return n->Remark;
    case 63: return n->VarCode.Text();
    case 64: return NodeKindName(kind);
    case 69: return n->ExtText.Text();
    case 70: return flag(n->GetLocalCost());
    default: break;
    }
    // These two slots depend on the node's class, not on VsView, so they are answered before the
    // VsView check below, which would blank them.
    if (p == 67 || p == 68) {
        if (auto* bill = dynamic_cast<model::TBillNode*>(n))
            return p == 67 ? bill->IndexItem : CellNumber(bill->BillFactor);
        if (auto* ration = dynamic_cast<model::TRationNode*>(n))
            return p == 67 ? ration->IndexItem : CellNumber(ration->RationFactor);
        return {};
    }
    // The remaining slots read the node's VsView and stay empty without one. Slots 63 and 64 lie
    // in this range but have already returned from the first switch.
    model::TObjVsView* a = n->VsView.get();
    if (!a || p < 45 || p > 66)
        return {};
    switch (p) {
    case 45: return a->GetCode();
    case 46: return a->GetName();
    case 47: return a->IndContent.Text();
    case 48: return a->SpecName;
    case 49: return a->GetUnits();
    case 50: return a->AmountExpression;
    case 51: return CellNumber(a->GetAmount());
    case 52: return CellNumber(a->Price);
    case 53: return CellNumber(a->Rgf);
    case 54: return CellNumber(a->Clf);
    case 55: return CellNumber(a->Jxf);
    case 56: return CellNumber(a->Zcf);
    case 57: return CellNumber(a->Sbf);
    case 58: return CellNumber(a->Qtf);
    case 59: return CellNumber(a->Zgf);
    case 60: return viewValue(a, QStringLiteral("综合单价"));
    case 61: return viewValue(a, QStringLiteral("综合合价"));
    case 62: return a->AuditMark;
    case 65: return CellNumber(a->GetIncValue());
    case 66: return CellNumber(a->GetDecValue());
    default: return {};
    }
}

// Also true for a null node and for a node without children.
bool HasOnlyBlankChildren(const TObjectNode* n) {
    for (int i = 0; n && i < n->NodeCount(); ++i)
        if (int(n->Nodes(i)->Attrib) % 128 != model::saBlank)
            return false;
    return true;
}

namespace {
// The lines the switch changes under one child of the page, in pre-order, with a stack of its
// own: a sibling step that searches the parent's children would make a page of many bills
// quadratic.
void SwitchedLines(TObjectNode* ATop, std::vector<TObjectNode*>& ALines,
                   std::vector<TObjectNode*>& AStack) {
    ALines.clear();
    // assign drops anything left from an earlier call, so both vectors can be reused for each
    // child of the page without a new allocation each time.
    AStack.assign(1, ATop);
    while (!AStack.empty()) {
        TObjectNode* n = AStack.back();
        AStack.pop_back();
        // Skipping here leaves out the analysis node's whole subtree, since its children are never
        // pushed.
        if (n->IsAnalysis())
            continue;
        // Pushed last to first, so that the first child is popped first and the lines come out in
        // display order.
        for (int i = n->NodeCount() - 1; i >= 0; --i)
            AStack.push_back(n->Nodes(i));
        // A node inside the local cost is not collected, but its children were pushed above and
        // are still judged on their own flags.
        if (!n->GetLocalCost() && n->View)
            ALines.push_back(n);
    }
}

// The switch reads each line's view (its expression, quantity, price and rates) and its key
// soon after the walk, a bill's whole subtree at the bill's step: asked for a few dozen lines
// ahead, the memory of a bill's lines arrives at once instead of one line after another.
constexpr size_t kFetchedAhead = 48;

// Expects a node collected by SwitchedLines, which guarantees a View. The calls only ask for
// memory early and change no data.
void FetchSoon(const TObjectNode* ANode) {
    rtl::PrefetchBlock(ANode, sizeof(TObjectNode));
    rtl::PrefetchBlock(ANode->View.get(), sizeof(model::TObjView));
    rtl::Prefetch(ANode->GLJGUID.constData());
}
}  // namespace

// Follows the page's flag, which must already have its new value. Switching on stores each line's
// expression in LocalCostText and puts "0" in its place; switching off puts the stored text back.
// Run it once per change of the flag: a second run while on would store "0" over the saved
// expression.
void ApplyLocalCost(TObjectNode* page) {
    if (!page)
        return;
    const bool on = page->GetLocalCost();
    const QString zero = QStringLiteral("0");
    std::vector<TObjectNode*> lines;
    std::vector<TObjectNode*> stack;
    // Each changed expression leaves one record on the page's bounded undo stack: only the
    // last lines' records can stay on it, so the lines before them change without making the
    // deep copy that would be dropped again (the stack ends as it would have). The lines are
    // counted from the page's end until the stack is full.
    model::TModelDocument* doc = page->BaseFile();
    TObjectNode* firstRecorded = nullptr;  // the lines before it change quietly
    int recorded = 0;
    for (int c = page->NodeCount() - 1; c >= 0 && !firstRecorded; --c) {
        SwitchedLines(page->Nodes(c), lines, stack);
        for (size_t i = lines.size(); i-- > 0;) {
            const QString& to = on ? zero : lines[i]->LocalCostText;
            // A line whose expression already equals the new text is not counted as a record. If
            // five more lines change than MaxRecords, the count stops at the sixth changing line,
            // and the five before it run quietly.
            if (!model::SameLatinText(lines[i]->View->AmountExpression, to) &&
                ++recorded == model::TUndoList::MaxRecords) {
                firstRecorded = lines[i];
                break;
            }
        }
    }
    // When the count never reaches MaxRecords, firstRecorded stays null and every line is changed
    // with recording on.
    bool quietPhase = firstRecorded != nullptr;
    // The page is taken child by child, so that a child's nodes are changed while its walk
    // has them at hand: a walk of the whole page first would have them all fetched twice.
    for (int c = 0; c < page->NodeCount(); ++c) {
        SwitchedLines(page->Nodes(c), lines, stack);
        size_t fetched = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            for (; fetched < std::min(lines.size(), i + kFetchedAhead); ++fetched)
                FetchSoon(lines[fetched]);
            TObjectNode* n = lines[i];
            // Tested before the guard is made, because this line's own record must be kept. Both
            // passes collect lines by the same conditions, so the pointer found in the first pass
            // turns up again here.
            if (n == firstRecorded)
                quietPhase = false;
            // Lives for one iteration, so Undoing is held only while this line's expression is
            // set.
            std::optional<model::TFlagGuard> quiet;
            if (doc && quietPhase)
                quiet.emplace(doc->Undoing, true);
            if (on) {
                // The expression must be saved before the next statement overwrites it.
                n->LocalCostText = n->View->AmountExpression;
                n->View->SetAmountExpression(zero);
            } else {
                n->View->SetAmountExpression(n->LocalCostText);
            }
        }
    }
}

// ---- TBudgetNodeSource ---------------------------------------------------------------------

void InheritLocalCost(TObjectNode* ANode) {
    // A null node gets kind 0 here, so that the check below can reject it without reading it.
    const int kind = ANode ? int(ANode->Attrib) % 128 : 0;
    // A node without a parent has no flag to take over; analysis nodes and kinds outside the
    // listed range keep the flag they have.
    if (!ANode || !ANode->ParentNode() || ANode->IsAnalysis() ||
        !(kind == model::saBlank || (kind >= model::saPart && kind <= model::saSB)))
        return;
    const bool flag = ANode->ParentNode()->GetLocalCost();
    std::vector<TObjectNode*> stack{ANode};
    while (!stack.empty()) {
        TObjectNode* n = stack.back();
        stack.pop_back();
        if (n->IsAnalysis())
            continue;
        // The whole subtree takes the flag of ANode's parent, replacing whatever the descendants
        // had, except for analysis nodes and what lies below them.
        n->SetLocalCost(flag);
        for (int i = 0; i < n->NodeCount(); ++i)
            stack.push_back(n->Nodes(i));
    }
}

TBudgetNodeSource::TBudgetNodeSource() = default;
TBudgetNodeSource::~TBudgetNodeSource() = default;

// Everything cached belongs to the old page, so indexes, pending edit and dirty mark are dropped
// between the listener's begin and end calls. A flush requested earlier then finds nothing to do.
// A null sheet leaves the source without rows.
void TBudgetNodeSource::SetSheet(model::TSheetNode* ASheet) {
    if (Listener())
        Listener()->SourceBeginReset();
    FSheet = ASheet;
    FChildren.clear();
    ClearPending();
    FDirty = false;
    if (Listener())
        Listener()->SourceEndReset();
}

// Setting the same page again discards the indexes, which are then rebuilt on demand, for instance
// after the local-cost flags have changed which nodes are rows.
void TBudgetNodeSource::Reset() { SetSheet(FSheet); }

void TBudgetNodeSource::SetFeeColumns(int AFirstSlot, const QStringList& ACodes) {
    FFeeSlot = AFirstSlot;
    FFeeCodes = ACodes;
}

// Builds the index on first use and returns the stored one afterwards. The IsRowNode filter is
// applied only while building, so later flag changes don't alter an existing index. Use the
// returned reference only until FChildren next changes, since an insertion may move the hash's
// entries.
const TBudgetNodeSource::TChildIndex& TBudgetNodeSource::children(const TObjectNode* AParent) const {
    auto it = FChildren.find(AParent);
    if (it != FChildren.end())
        return it.value();
    TChildIndex index;
    if (AParent) {
        const int n = AParent->NodeCount();
        index.Rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            TObjectNode* child = AParent->Nodes(i);
            if (!child || !IsRowNode(child))
                continue;
            index.Rows.push_back(child);
        }
        index.Reindex(0);
    }
    return FChildren.insert(AParent, std::move(index)).value();
}

const TObjectNode* TBudgetNodeSource::parentOf(const TObjectNode* ANode) const {
    return ANode ? ANode->ParentNode() : nullptr;
}

// Direct children of the page have parent row 0, because the page itself is not a row.
app::TTreeListRow TBudgetNodeSource::parentRow(const TObjectNode* ANode) const {
    const TObjectNode* parent = parentOf(ANode);
    return parent == FSheet ? 0 : RowOf(parent);
}

bool TBudgetNodeSource::IsRowNode(const TObjectNode* ANode) const {
    // A page in the local-cost view shows only the lines inside the local cost.
    return !ANode->IsAnalysis() && (!FSheet || !FSheet->GetLocalCost() || ANode->GetLocalCost());
}

// True when the node and each ancestor below the page pass IsRowNode and the chain reaches the
// page. One hidden ancestor hides the whole branch; whether rows are folded plays no part.
bool TBudgetNodeSource::IsShown(const TObjectNode* ANode) const {
    if (!FSheet || !ANode || ANode == FSheet)
        return false;
    for (const TObjectNode* n = ANode; n; n = n->ParentNode()) {
        if (!IsRowNode(n))
            return false;
        if (n->ParentNode() == FSheet)
            return true;
    }
    return false;
}

int TBudgetNodeSource::RowCount(app::TTreeListRow parent) const {
    if (!FSheet)
        return 0;
    return int(children(parent ? NodeOf(parent) : FSheet).Rows.size());
}

// Uses an index if there is one, but doesn't build one: the scan stops at the first child that is
// a row, which keeps the question cheap for rows that are never opened.
bool TBudgetNodeSource::HasRows(app::TTreeListRow parent) const {
    if (!FSheet)
        return false;
    const TObjectNode* node = parent ? NodeOf(parent) : FSheet;
    if (auto it = FChildren.constFind(node); it != FChildren.cend())
        return !it->Rows.empty();
    for (int i = 0; i < node->NodeCount(); ++i)
        if (const TObjectNode* child = node->Nodes(i); child && IsRowNode(child))
            return true;
    return false;
}

app::TTreeListRow TBudgetNodeSource::Row(app::TTreeListRow parent, int index) const {
    if (!FSheet)
        return 0;
    const TChildIndex& c = children(parent ? NodeOf(parent) : FSheet);
    return index >= 0 && index < int(c.Rows.size()) ? RowOf(c.Rows[index]) : 0;
}

app::TTreeListRow TBudgetNodeSource::Parent(app::TTreeListRow row) const {
    return row ? parentRow(NodeOf(row)) : 0;
}

int TBudgetNodeSource::IndexOf(app::TTreeListRow row) const {
    const TObjectNode* node = NodeOf(row);
    const TObjectNode* parent = parentOf(node);
    if (!node || !parent)
        return -1;
    const TChildIndex& c = children(parent);
    return c.PositionOf(node);
}

// Short lists keep no hash and are searched directly; above kHashedRows, Positions maps each node
// to its place. Call it after every change of Rows, with the first place that moved. It doesn't
// delete entries of removed rows, so the caller does that first.
void TBudgetNodeSource::TChildIndex::Reindex(size_t AFrom) {
    if (Rows.size() <= kHashedRows) {
        Positions.clear();
        return;
    }
    // A list that has just grown past the limit has no positions yet, so even an insertion at
    // place 20 must index the rows before it too.
    if (Positions.isEmpty()) {
        AFrom = 0;
        Positions.reserve(qsizetype(Rows.size()));
    }
    for (size_t i = AFrom; i < Rows.size(); ++i)
        Positions.insert(Rows[i], int(i));
}

// Must test the same limit as Reindex, which leaves Positions empty for short lists. Returns -1
// for an unknown node.
int TBudgetNodeSource::TChildIndex::PositionOf(const TObjectNode* ANode) const {
    if (Rows.size() > kHashedRows)
        return Positions.value(ANode, -1);
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i] == ANode)
            return int(i);
    return -1;
}

QString TBudgetNodeSource::Text(app::TTreeListRow row, int slot) const {
    // The pending text hides the node's own value in that one cell until ClearPending, NodeLeaving
    // for that node, or a new SetSheet.
    if (FPendingRow && row == FPendingRow && slot == FPendingSlot)
        return FPendingText;
    TObjectNode* node = NodeOf(row);
    if (!node)
        return {};
    // Slots from FFeeSlot on belong to the fee codes in list order: with FFeeSlot at 71, slot 73
    // shows the third code. Slots past the list are empty, and a negative FFeeSlot turns the fee
    // columns off.
    if (FFeeSlot >= 0 && slot >= FFeeSlot) {
        const int k = slot - FFeeSlot;
        return k < FFeeCodes.size() ? CellNumber(node->GetDynamicValueByName(FFeeCodes.at(k)))
                                    : QString();
    }
    return BudgetCellText(node, slot);
}

// Only parks the text; the node isn't written here. There is one pending cell, so a second call
// replaces the first.
bool TBudgetNodeSource::SetText(app::TTreeListRow row, int slot, const QString& text) {
    if (!row)
        return false;
    FPendingRow = row;
    FPendingSlot = slot;
    FPendingText = text;
    return true;
}

void TBudgetNodeSource::ClearPending() {
    FPendingRow = 0;
    FPendingSlot = -1;
    FPendingText.clear();
}

void TBudgetNodeSource::forget(const TObjectNode* ANode) {
    if (!ANode)
        return;
    // Freed nodes' addresses may come back for new nodes: no index may outlive its node.
    if (FChildren.isEmpty())
        return;
    FChildren.remove(ANode);
    // Recurses through the node's present children, so it has to run while the subtree is still
    // attached.
    for (int i = 0; i < ANode->NodeCount(); ++i)
        forget(ANode->Nodes(i));
}

// Call it before the node is detached, since the parent, the position and the subtree are all read
// from the live tree.
void TBudgetNodeSource::NodeLeaving(TObjectNode* ANode) {
    if (!ANode || !FSheet)
        return;
    if (FPendingRow == RowOf(ANode))
        ClearPending();
    // Climbs from the page to the root, because deleting any node above the page takes the page
    // along.
    for (const TObjectNode* up = FSheet; up; up = up->ParentNode())
        if (up == ANode) {
            // The page itself (or its structure node) goes.
            SetSheet(nullptr);
            return;
        }
    const TObjectNode* parent = ANode->ParentNode();
    auto it = FChildren.find(parent);
    // Without an index for the parent, or for a hidden node, the view has no row to remove; only
    // the cached indexes of the subtree are dropped.
    const int pos = it != FChildren.end() && IsShown(ANode) ? it->PositionOf(ANode) : -1;
    if (pos < 0) {
        forget(ANode);
        return;
    }
    // Announced while the index still holds the row, so the listener sees the old row count until
    // the removal is done.
    if (Listener())
        Listener()->SourceBeginRemove(parentRow(ANode), pos, pos);
    forget(ANode);
    // The parent's index follows in place, so that a replacement row finds it.
    TChildIndex& index = FChildren[parent];
    index.Rows.erase(index.Rows.begin() + pos);
    // Has to go separately, as Reindex only rewrites the rows that remain.
    index.Positions.remove(ANode);
    index.Reindex(size_t(pos));
    if (Listener())
        Listener()->SourceEndRemove();
}

// Call it once the node is in its parent's list, as its position is read from there. Nodes that
// are not shown are ignored.
void TBudgetNodeSource::NodeArrived(TObjectNode* ANode) {
    if (!ANode || !IsShown(ANode))
        return;
    const TObjectNode* parent = ANode->ParentNode();
    auto it = FChildren.find(parent);
    if (it == FChildren.end() || it->PositionOf(ANode) >= 0)
        return;  // the view never asked for these rows, or knows this one
    // The position the new row takes among the rows the view knows.
    int pos = 0;
    // Counts only earlier siblings that are in the index. With children A, a hidden X, B and then
    // the new node, the new row goes to position 2, not 3.
    for (int i = 0; i < parent->NodeCount(); ++i) {
        const TObjectNode* child = parent->Nodes(i);
        if (child == ANode)
            break;
        if (child && it->PositionOf(child) >= 0)
            ++pos;
    }
    if (Listener())
        Listener()->SourceBeginInsert(parentRow(ANode), pos, pos);
    // Drops any index stored under this address or its descendants, so the children of the new row
    // are read afresh when asked for.
    forget(ANode);
    TChildIndex& index = FChildren[parent];
    index.Rows.insert(index.Rows.begin() + pos, ANode);
    index.Reindex(size_t(pos));
    if (Listener())
        Listener()->SourceEndInsert();
}

// The node is only checked for null: the later refresh covers all rows. OnNeedFlush fires on the
// first mark alone, so a run of changes leads to one request until Flush or SetSheet clears the
// mark.
void TBudgetNodeSource::MarkChanged(TObjectNode* ANode) {
    if (!ANode || FDirty)
        return;
    FDirty = true;
    if (OnNeedFlush)
        OnNeedFlush();
}

void TBudgetNodeSource::MarkAllChanged() {
    if (FDirty)
        return;
    FDirty = true;
    if (OnNeedFlush)
        OnNeedFlush();
}

void TBudgetNodeSource::Flush() {
    if (!FDirty)
        return;
    // Cleared before the listener is told, so that a change marked during the notification
    // requests another flush instead of being lost.
    FDirty = false;
    if (Listener())
        Listener()->SourceChangedAll();
}

}  // namespace qv::project_window
