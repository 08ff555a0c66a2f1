#pragma once
// The row tools of the bill grid without a window: what a cut takes (and in which order),
// which rows share a code with the selection, where a division goes one level down or up,
// where a sub-division lands, and whether a row may be cut.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

// A bill under the "锁清单" option.
bool IsLockedBill(const model::TObjectNode* ANode, bool ALockBill);
// "行剪切" enabled for the focused row's node.
bool CanCutRow(model::TObjectNode* ANode, bool AReadOnly, bool ALockBill, bool ATenderFileLocked);
// "删除行" enabled for the focused row's node: not a bill under 锁清单; under the
// tender lock not a tender row (a tender GUID) that may not be edited, unless it is a resource
// line; not a provisional row of a tender-locked unit; under 锁清单 not a division that holds a
// bill among its rows (ADivisionHoldsBill answers that for the node).
struct TDeleteFacts {
    bool ReadOnly = false;
    bool LockBill = false;
    bool LockTender = false;
    bool UnitTenderLocked = false;
    bool DivisionHoldsBill = false;
};
bool CanDeleteRow(model::TObjectNode* ANode, const TDeleteFacts& AFacts);

// The rows of a page in display order (pre-order without analysis lines, AShown leaving out
// rows the page does not show): each node's position.
QHash<const model::TObjectNode*, int> RowPositions(const model::TObjectNode* APage,
                                                   const std::function<bool(const model::TObjectNode*)>& AShown = {});

struct TCutPlan {
    QString Warning;                          // nothing may change
    std::vector<model::TObjectNode*> Clipboard;  // top rows in grid order
    std::vector<model::TObjectNode*> Delete;     // top rows in selection order
};
TCutPlan PlanCut(const std::vector<model::TObjectNode*>& ASelected,
                 const QHash<const model::TObjectNode*, int>& APositions, bool ALockBill);

// The delete list of "删除相同编号项" and of the same-code quantity clearing: the top selected
// nodes, then every row (in ARows order) whose code is not empty and equals, letter case
// included, the code of a node already listed.
std::vector<model::TObjectNode*> SameCodeClosure(const std::vector<model::TObjectNode*>& AStart,
                                                 const std::vector<model::TObjectNode*>& ARows);
// The nodes of AList that do not lie inside the subtree of another listed node.
std::vector<model::TObjectNode*> WithoutNested(const std::vector<model::TObjectNode*>& AList);

// "分部降级": the nearest previous sibling that is a division; null when there is none.
model::TObjectNode* DivisionDownTarget(model::TObjectNode* ADivision);
// "分部升级": the parent P (a division that has a parent) and where the division goes in P's
// parent: before P's next sibling, or at the end (ABefore null). False when it cannot go up.
bool DivisionUpPlace(model::TObjectNode* ADivision, model::TObjectNode*& ANewParent,
                     model::TObjectNode*& ABefore);
// "插入子分部": the blank row the new division goes before, null to append.
model::TObjectNode* SubDivisionBefore(model::TObjectNode* ADivision);
// A division row with sub-rows of which one, at any depth, is a bill.
bool DivisionHoldsBill(const model::TObjectNode* ANode,
                       const std::function<bool(const model::TObjectNode*)>& AShown = {});

}  // namespace qv::project_window
