/*
 * Copies unit and trade subtrees from one open project into another and saves the result under a
 * new path. MergeNode handles one chosen pair, ReplaceByMatch scans both trees; each loads the
 * source sheets, makes a detached copy, hands it to the base tree and records the new node. That
 * record lets IsMerged keep a filled node from being matched again and gives UndoLastMerge its
 * newest entry. AppendMode is read at the merge and again at the undo, so it must not change
 * between them.
 */
#include "exchange/project_tools/merge/project_merge.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <algorithm>
#include <cmath>

namespace qv::exchange {

namespace {

// Parent first, then every structure child, so the lazily loaded sheets are in memory at all
// depths before copyOf runs. The source itself changes: each node's GLJ GUIDs are cleared.
void loadSubtree(model::TStructNode* ANode) {
    ANode->LoadAllSheetsByLazy();
    ANode->ClearGLJGUIDs();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        loadSubtree(ANode->GetStructNodes(i));
}

// A node without a View counts as unpriced, and so does rounding dust such as 1e-10. A negative
// price counts as priced.
bool hasPrice(const model::TStructNode* ANode) {
    return ANode->View && std::abs(ANode->View->GetPriceOrDataPrice()) > 1e-9;
}

bool sameText(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

TProjectMerge::TProjectMerge(documents::TProjectFile& ABase, documents::TProjectFile& AMerged)
    : FBase(ABase), FMerged(AMerged) {}
TProjectMerge::~TProjectMerge() = default;

// The same four pairs MergeNode accepts: (2, 3) and (3, 4) put the copy under the target, (3, 3)
// and (4, 4) beside it.
bool TProjectMerge::CanAppend(int ABase, int AMerged) {
    return (ABase == 2 && AMerged == 3) || (ABase == 3 && AMerged == 3) || (ABase == 3 && AMerged == 4) ||
           (ABase == 4 && AMerged == 4);
}
bool TProjectMerge::CanReplace(int ABase, int AMerged) { return ABase == AMerged && (ABase == 3 || ABase == 4); }
// Narrower than CanAppend: the pair (2, 3) is refused for a drop.
bool TProjectMerge::CanDrop(int ABase, int AMerged) {
    return (ABase == 4 && AMerged == 4) || (ABase == 3 && AMerged == 3) || (ABase == 3 && AMerged == 4);
}

bool TProjectMerge::BaseIsTender() const { return FBase.StructRoot() && FBase.StructRoot()->IsTender; }
bool TProjectMerge::MergedIsTender() const { return FMerged.StructRoot() && FMerged.StructRoot()->IsTender; }

// The copy has no parent yet and belongs to the caller until it is moved into a tree.
std::unique_ptr<model::TStructNode> TProjectMerge::copyOf(model::TStructNode* ASource, bool AKeepTender) const {
    auto n = std::make_unique<model::TStructNode>();
    n->Copyfrom(ASource, false, false, AKeepTender);
    return n;
}

// The list holds bare pointers to nodes the base tree owns, in merge order without duplicates, so
// the last entry is the newest merge.
void TProjectMerge::record(model::TStructNode* ANode) {
    if (std::find(MergedNodes.begin(), MergedNodes.end(), ANode) == MergedNodes.end())
        MergedNodes.push_back(ANode);
    Merged = true;
}

bool TProjectMerge::IsMerged(const model::TStructNode* ANode) const {
    return std::find(MergedNodes.begin(), MergedNodes.end(), ANode) != MergedNodes.end();
}

QString TProjectMerge::MergeNode(model::TStructNode* ATarget, model::TStructNode* ASource, model::TStructNode** ANew) {
    if (ANew)
        *ANew = nullptr;
    // A missing node gives an empty text, which is neither the success message nor a refusal.
    if (!ATarget || !ASource)
        return {};
    // The base's numbering and quantity-taking options would act on every copied line.
    documents::TAutoCalcGuard guard(&FBase, false);
    if (FBase.FileCalcOption) {
        guard.Hold(FBase.FileCalcOption->BillAutoincIdx, false);
        guard.Hold(FBase.FileCalcOption->AddRationAmountQ, false);
        guard.Hold(FBase.FileCalcOption->OneUnitExchange, false);
    }
    const int t = ATarget->Attrib;
    const int s = ASource->Attrib;
    auto* parent = dynamic_cast<model::TStructNode*>(ATarget->ParentNode());
    loadSubtree(ASource);
    ATarget->LoadAllSheetsByLazy();
    std::unique_ptr<model::TStructNode> n = copyOf(ASource, keepTender());
    // Taken while the target is still intact, because a replacement removes it from the tree;
    // UndoLastMerge rebuilds the old node from this copy.
    FReplacedCopy = copyOf(ATarget, keepTender());
    // The plain pointer is kept because n is empty once it has been moved into the tree.
    model::TStructNode* made = n.get();
    if ((t == 4 && s == 4) || (t == 3 && s == 3)) {
        if (!parent)
            return QStringLiteral("不能合并,节点类型不一样");
        n->Attrib = static_cast<model::TAttrib>(t);
        if (AppendMode) {
            // With three children, a target at index 2 gives 3, past the end, so the copy is added
            // last; a target at index 0 gives an insert at 1.
            const int after = ATarget->IndexInParent() + 1;
            if (after >= parent->NodeCount())
                parent->AddNode(std::move(n));
            else
                parent->InsertNode(after, std::move(n));
        } else {
            // The replacement takes over the code of the node it displaces, read before that node
            // goes.
            n->View->Code = ATarget->View->Code;
            if (!parent->ReplaceStructNode(ATarget, std::move(n)))
                return QStringLiteral("不能合并,节点类型不一样");
        }
    } else if (t == 3 && s == 4) {
        n->Attrib = model::saPro;
        ATarget->AppendStructNode(std::move(n), false);
    } else if (t == 2 && s == 3) {
        n->Attrib = model::saUnit;
        ATarget->AddNode(std::move(n));
    } else {
        return QStringLiteral("不能合并,节点类型不一样");
    }
    // Every refusal has returned by now, so a refused copy never enters the list.
    record(made);
    if (ANew)
        *ANew = made;
    return QStringLiteral("合并成功");
}

int TProjectMerge::ReplaceByMatch() {
    std::vector<model::TStructNode*> trades;
    for (model::TObjectNode* n = FMerged.StructRoot(); n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<model::TStructNode*>(n); s && s->Attrib == model::saPro)
            trades.push_back(s);
    // -1 tells "no trades at all" apart from 0, "trades but no match".
    if (trades.empty())
        return -1;
    // Tender GUIDs decide only when both projects are tenders; otherwise kind, BidStr, code and
    // name must all agree.
    const bool byGuid = BaseIsTender() && MergedIsTender();
    int replaced = 0;
    for (model::TStructNode* s : trades) {
        // The second test turns away negative prices: -5 passes hasPrice but is not above zero.
        if (!hasPrice(s) || (s->View && s->View->GetPriceOrDataPrice() <= 0))
            continue;
        for (model::TObjectNode* n = FBase.StructRoot(); n; n = n->GetStructNext2()) {
            auto* b = dynamic_cast<model::TStructNode*>(n);
            // Skipping merged nodes lets two trades with equal keys fill two base nodes, the
            // second moving on to the next match.
            if (!b || b == FBase.StructRoot() || IsMerged(b))
                continue;
            const bool match = byGuid ? sameText(b->TenderGUID, s->TenderGUID)
                                      : b->Attrib == s->Attrib && sameText(b->BidStr, s->BidStr) &&
                                            sameText(b->View->Code, s->View->Code) &&
                                            sameText(b->View->Name, s->View->Name);
            // A base node that already has a price is left alone and the search goes on.
            if (!match || hasPrice(b))
                continue;
            documents::TAutoCalcGuard guard(&FBase, false);
            if (FBase.FileCalcOption) {
                guard.Hold(FBase.FileCalcOption->BillAutoincIdx, false);
                guard.Hold(FBase.FileCalcOption->AddRationAmountQ, false);
            }
            loadSubtree(s);
            std::unique_ptr<model::TStructNode> copy = copyOf(s, keepTender());
            // Kind and code come from the base node, so they must be read before it is replaced.
            copy->Attrib = b->Attrib;
            copy->View->Code = b->View->Code;
            auto* parent = dynamic_cast<model::TStructNode*>(b->ParentNode());
            model::TStructNode* made = copy.get();
            if (parent && parent->ReplaceStructNode(b, std::move(copy))) {
                record(made);
                ++replaced;
            }
            // The walk must stop here, since n may point to the node just replaced. A refused
            // replacement also ends the search for this trade.
            break;
        }
    }
    return replaced;
}

bool TProjectMerge::UndoLastMerge() {
    if (MergedNodes.empty() || !UndoAvailable)
        return false;
    model::TStructNode* last = MergedNodes.back();
    bool found = false;
    // The recorded pointer is only compared, not read, until the walk proves the node is still in
    // the tree.
    for (model::TObjectNode* n = FBase.StructRoot(); n && !found; n = n->GetStructNext2())
        found = n == last;
    // Cleared before the outcome is known, so a failed attempt uses up the undo too.
    UndoAvailable = false;
    if (!found)
        return false;
    auto* parent = dynamic_cast<model::TStructNode*>(last->ParentNode());
    if (!parent)
        return false;
    MergedNodes.pop_back();
    if (AppendMode)
        return parent->DeleteChild(last);
    if (!FReplacedCopy)
        return false;
    // A fresh copy goes into the tree, and FReplacedCopy stays with this object.
    std::unique_ptr<model::TStructNode> back = copyOf(FReplacedCopy.get(), false);
    back->Attrib = FReplacedCopy->Attrib;
    return parent->ReplaceNode(last, std::move(back));
}

// Both counters run through the whole tree and trades do not restart in each unit: unit, trade,
// trade, unit, trade become U1, Z1, Z2, U2, Z3. The root keeps its code, and a null root does
// nothing.
void TProjectMerge::RenumberStructCodes(model::TStructNode* ARoot) {
    int units = 0;
    int trades = 0;
    for (model::TObjectNode* n = ARoot ? ARoot->GetStructNext2() : nullptr; n; n = n->GetStructNext2()) {
        auto* s = dynamic_cast<model::TStructNode*>(n);
        if (!s || !s->View)
            continue;
        if (s->Attrib == model::saUnit)
            s->View->Code = QStringLiteral("U%1").arg(++units);
        else if (s->Attrib == model::saPro)
            s->View->Code = QStringLiteral("Z%1").arg(++trades);
    }
}

// Without a structure root this returns false and leaves AError as it was.
bool TProjectMerge::WriteMergedFile(const QString& APath, QString& AError) {
    model::TStructRoot* root = FBase.StructRoot();
    if (!root)
        return false;
    root->LoadAllSheetsByLazy();
    // A tender base keeps its structure codes.
    if (!BaseIsTender())
        RenumberStructCodes(root);
    // The lists are rebuilt before the calculation, and both come before the save so that the file
    // holds their results.
    root->RebuildBasicLists();
    FBase.Calc();
    if (!FBase.SavetofileEx(APath, 139, false, 0)) {
        AError = FBase.LastError;
        return false;
    }
    FBase.DropSavedFile();
    return true;
}

}  // namespace qv::exchange
