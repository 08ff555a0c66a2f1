/*
 * Edits the resource lines of the node tree on behalf of the list. Adding, replacing, renaming and
 * pasting all end in ExInsert, ExReplace or ExAdd on the receiving node, which is handed the new
 * node by move. Whatever is still needed of a node afterwards, such as its quantity, identity or
 * index, is therefore read before that call. Replacing and pasting also hold flags through
 * TAutoCalcGuard while they run, and copying and pasting work on the clipboard object that the
 * project file supplies.
 */
#include "project_window/resources/lines/resource_lines.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "model/nodes/basic_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/fees/exchange_rules.h"

#include <algorithm>
#include <exception>
#include <cmath>

namespace qv::project_window::lines {

using model::TObjectNode;

namespace {

// Relies on saRG to saSB being consecutive values; both ends count as resource kinds.
bool isResourceKind(int kind) { return kind >= model::saRG && kind <= model::saSB; }

// Separates lines that an exchange put in from the other modes. ReplaceLine picks its further
// lines by it, RenameLine the row to focus.
bool newOrReplacing(model::TExchangeModeType m) {
    return m == model::emtNew || m == model::emtRepalce || m == model::emtRepalceTong;
}

// The node takes a quantity as its expression and its data amount.
void takeQuantity(TObjectNode& ANode, double AAmount, const QString& AExpression) {
    ANode.View->SetAmountExpression(AExpression);
    ANode.View->Amount = AAmount;
    // A node without a data record keeps the quantity in its view alone.
    if (ANode.FData)
        ANode.FData->Amount = AAmount;
}

}  // namespace

// A null line, or one without a view, gives the default identity: kind 0, empty texts, price 0.
TLineIdentity TLineIdentity::Of(const TObjectNode* ALine) {
    TLineIdentity id;
    if (!ALine || !ALine->View)
        return id;
    id.Kind = ALine->Attrib;
    id.Code = ALine->View->GetCode();
    id.Name = ALine->View->GetName();
    id.Spec = ALine->View->SpecName;
    id.Units = ALine->View->GetUnits();
    id.NormPrice = ALine->View->GetDePrice();
    // For a node that is not a basic node the category stays empty, and the comparison still
    // includes it.
    if (const auto* basic = dynamic_cast<const model::TBasicNode*>(ALine))
        id.Category = basic->MaterialCategory;
    return id;
}

// The texts must match exactly, while the price has a tolerance: 12.5 and 12.500000001 are the
// same price, 12.5 and 12.5000001 are not.
bool TLineIdentity::operator==(const TLineIdentity& o) const {
    return Kind == o.Kind && Code == o.Code && Name == o.Name && Spec == o.Spec && Units == o.Units &&
           std::fabs(NormPrice - o.NormPrice) < 1e-8 && Category == o.Category;
}

// The null tests come first because two null lines would both give the default identity and so
// compare equal.
bool SameResourceLine(const TObjectNode* A, const TObjectNode* B) {
    return A && B && TLineIdentity::Of(A) == TLineIdentity::Of(B);
}

bool AddNewLine(const TLineScope& AScope, TObjectNode* AReference, std::unique_ptr<TObjectNode> ANode) {
    if (!ANode)
        return false;
    // Set before the insertion, since ANode is empty once it has been moved.
    takeQuantity(*ANode, 1, QStringLiteral("1"));
    // A reference that has no parent counts as no reference, and the node then goes to TreeNode.
    if (AReference && AReference->ParentNode()) {
        AReference->ParentNode()->ExInsert(AReference, std::move(ANode), model::emtNew);
        return true;
    }
    if (!AScope.TreeNode)
        return false;
    AScope.TreeNode->ExAdd(std::move(ANode), model::emtNew);
    return true;
}

// For example, the old line has quantity 2.5 and the next norm item holds the same line with 4.
// The first replacement gets 2.5, the copy in the next norm item gets 4 with the expression "4",
// and the result is 2.
int ReplaceLine(const TLineScope& AScope, TObjectNode* AOld, std::unique_ptr<TObjectNode> ANew) {
    TObjectNode* parent = AOld ? AOld->ParentNode() : nullptr;
    if (!parent || !ANew)
        return 0;
    // Held for the whole action: the window's before-replace handler then leaves the new
    // line's prices unscaled. Cleared again however the action ends.
    documents::TAutoCalcGuard flags(AScope.File, false);
    if (AScope.Replacing)
        flags.Hold(*AScope.Replacing, true);

    const double amount = AOld->View->Amount;
    takeQuantity(*ANew, amount, rtl::FloatToStr(amount));
    // The old line is gone for us after the call: its identity and the new node's pattern are
    // kept as copies.
    const TLineIdentity old = TLineIdentity::Of(AOld);
    const bool underRation = parent->Attrib == model::saRation;
    // Cloned while ANew still owns the node; the later replacements and the identity test work
    // from this copy.
    std::unique_ptr<TObjectNode> pattern = ANew->Clone();
    parent->ExReplace(AOld, std::move(ANew), model::emtRepalce);
    int replaced = 1;

    TObjectNode* ration = AScope.GridNode;
    // A line replaced by the same resource has nothing to pass on.
    if (underRation && !(TLineIdentity::Of(pattern.get()) == old))
        for (TObjectNode* r = ration; r; r = r->GetNextSibling2()) {
            // Another kind of sibling is passed over without ending the walk, so norm items behind
            // it are still reached.
            if (r->Attrib != model::saRation)
                continue;
            // From the last to the first: a replacement is inserted after its line, so the
            // indexes still to visit stay where they were.
            for (int i = r->NodeCount() - 1; i >= 0; --i) {
                TObjectNode* child = r->Nodes(i);
                // The mode test leaves out lines in any other exchange mode, even when their
                // identity matches.
                if (child->NodeType != model::ntBasic || !newOrReplacing(child->ExchangeMode) ||
                    !(TLineIdentity::Of(child) == old))
                    continue;
                std::unique_ptr<TObjectNode> copy = pattern->Clone();
                // Read before ExReplace, after which child must not be used.
                const double own = child->View->Amount;
                takeQuantity(*copy, own, rtl::FloatToStr(own));
                r->ExReplace(child, std::move(copy), model::emtRepalce);
                ++replaced;
            }
        }
    // Runs even when the loop above was skipped, but only if the bill grid's focused node is
    // itself a norm item.
    if (ration && ration->Attrib == model::saRation)
        fees::MortarLabourAdjust(ration, AScope.MortarCodes);
    return replaced;
}

bool AddLineOfKind(const TLineScope& AScope, int AKind) {
    TObjectNode* holder = AScope.GridNode;
    if (!holder || !isResourceKind(AKind))
        return false;
    // Only the kind is set here; code, name and quantity stay as CreateObjectNode leaves them.
    std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
    line->Attrib = model::TAttrib(AKind);
    holder->ExAdd(std::move(line), model::emtNew);
    return true;
}

// The name and specification are changed on a clone, so the tree sees the rename as a replacement
// and ALine itself is not edited. Equal texts return early, which avoids a replacement that
// changes nothing.
int RenameLine(TObjectNode* ALine, const QString& AName, const QString& ASpec) {
    TObjectNode* parent = ALine ? ALine->ParentNode() : nullptr;
    if (!parent || (ALine->View->GetName() == AName && ALine->View->SpecName == ASpec))
        return -1;
    std::unique_ptr<TObjectNode> copy = ALine->Clone();
    copy->View->SetName(AName);
    copy->View->SetSpecName(ASpec);
    // The data record holds its own name and specification, so both places are set to keep them in
    // step.
    if (copy->FData) {
        copy->FData->SetName(AName);
        copy->FData->SetSpecname(ASpec);
    }
    // Worked out before ExReplace, while ALine can still be asked. A line at index 3 gives 3 if it
    // is new or a replacement, otherwise 4.
    const int focus = ALine->IndexInParent() + (newOrReplacing(ALine->ExchangeMode) ? 0 : 1);
    parent->ExReplace(ALine, std::move(copy), model::emtRepalce);
    return focus;
}

bool SendNameToRation(const TObjectNode* ALine, TObjectNode* ARation) {
    if (!ALine || !ALine->View || !ARation || !ARation->View)
        return false;
    // A norm item named "A" and a line "B" with specification "C" give "A B C"; without a
    // specification the result is "A B". Each further call appends again.
    QString text = ALine->View->GetName();
    if (!ALine->View->SpecName.isEmpty())
        text += u' ' + ALine->View->SpecName;
    ARation->View->SetName(ARation->View->GetName() + u' ' + text);
    return true;
}

// Sorts by row index alone, and entries with the same row keep their given order. Rows (5, a), (2,
// null), (3, b) give b, a.
std::vector<TObjectNode*> LinesInListOrder(std::vector<std::pair<int, TObjectNode*>> ARows) {
    std::stable_sort(ARows.begin(), ARows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TObjectNode*> out;
    for (const auto& [row, line] : ARows)
        if (line)
            out.push_back(line);
    return out;
}

bool CopyLines(documents::TProjectFile& AFile, const std::vector<TObjectNode*>& ALines) {
    model::TBudgetClipboard* clipboard = AFile.Clipboard();
    if (!clipboard || ALines.empty())
        return false;
    // Emptied first so that nodes from an earlier copy do not go out with these lines.
    clipboard->ClearNodes();
    for (TObjectNode* l : ALines)
        clipboard->AddNode(l);
    return clipboard->CopyAnalyseToClipboard();
}

TPasteOutcome PasteLines(const TLineScope& AScope, TObjectNode* AFocusedLine) {
    TPasteOutcome out;
    model::TBudgetClipboard* clipboard = AScope.File ? AScope.File->Clipboard() : nullptr;
    // The bytes come from another process: whatever cannot be read changes nothing.
    bool read = false;
    // A missing clipboard object, a failed read, a null holder and a standard exception all end as
    // Malformed, before the tree is touched.
    try {
        read = clipboard && clipboard->PasteAnalyseFromClipboard() && clipboard->Holder();
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        out.Result = TPasteResult::Malformed;
        return out;
    }
    // A focused line without a parent gives NothingPasted; it does not fall back to the bill
    // grid's node.
    TObjectNode* parent = AFocusedLine ? AFocusedLine->ParentNode() : nullptr;
    if (AFocusedLine && !parent)
        return out;
    if (parent) {
        const int kind = AFocusedLine->Attrib;
        if (kind != model::saBlank && kind != model::saRation && !isResourceKind(kind))
            return out;
    } else if (!AScope.GridNode) {
        return out;
    }
    // The clipboard's holder keeps its own nodes and the tree receives clones. Only the holder's
    // direct children are looked at, and those of other kinds are skipped.
    std::vector<std::unique_ptr<TObjectNode>> clones;
    const TObjectNode* holder = clipboard->Holder();
    for (int i = 0; i < holder->NodeCount(); ++i) {
        const TObjectNode* n = holder->Nodes(i);
        if (n->Attrib == model::saRation || isResourceKind(n->Attrib))
            clones.push_back(n->Clone());
    }
    bool withQuantity = false;
    bool wasOn = false;
    {
        // The inner block ends the guard before Calc below, so the recalculation runs with the
        // flags restored. WasOn is copied out because the guard no longer exists by then.
        documents::TAutoCalcGuard guard(AScope.File);
        guard.Pasteing();
        wasOn = guard.WasOn();
        if (parent) {
            // Each goes right after the focused line: the last first keeps the clipboard's order.
            for (auto it = clones.rbegin(); it != clones.rend(); ++it) {
                // Tested before the move, which empties the pointer. With A, B, C on the clipboard
                // and F focused, C goes in first, then B, then A, giving F, A, B, C.
                withQuantity = withQuantity || std::fabs((*it)->View->Amount) > 1e-8;
                parent->ExInsert(AFocusedLine, std::move(*it), model::emtNew);
                ++out.Count;
            }
        } else {
            for (auto& c : clones) {
                withQuantity = withQuantity || std::fabs(c->View->Amount) > 1e-8;
                AScope.GridNode->ExAdd(std::move(c), model::emtNew);
                ++out.Count;
            }
        }
    }
    out.Result = TPasteResult::Pasted;
    // The quantity test ignores amounts up to 1e-8 either way, so lines without a real quantity
    // cause no recalculation.
    if (withQuantity && wasOn && AScope.Unit)
        AScope.Unit->Calc();
    return out;
}

}  // namespace qv::project_window::lines
