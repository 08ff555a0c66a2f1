// Exchange operations: lines added, inserted, deleted and replaced by a conversion stay in the
// tree as analysis lines that carry their exchange mode, and are taken back by ExUndo and
// ExUndoAll. Also the move of a node under another parent through the tree's linking step.

#include "model/nodes/object_node.h"

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::model {

namespace {

// These modes mark lines that a conversion put into the tree. Taking the conversion back removes
// them, since there is no earlier state to return to.
bool IsExchangeAdded(TExchangeModeType AMode) {
    return AMode == emtNew || AMode == emtRepalce || AMode == emtRepalceTong;
}

// These modes mark lines taken out of use. They stay in the tree, so that ExUndo and ClearExchange
// can bring them back.
bool IsExchangeRemoved(TExchangeModeType AMode) {
    return AMode == emtDelete || AMode == emtByRepalce || AMode == emtByRepalceTong;
}

// A norm item whose selected conversion has a parameter: its name keeps the parameter text.
bool IsParametric(const TObjectNode& ANode) {
    for (int i = 0; i < ANode.ExData->ItemCount(); ++i) {
        const TExchangeItem* item = ANode.ExData->Items(i);
        if (item->Selected &&
            (!item->XParam.isEmpty() || !item->YParam.isEmpty() || !item->ZParam.isEmpty()))
            return true;
    }
    return false;
}

// A specification set in the view wins; an empty one falls back to that of the library data.
QString SpecOf(const TObjectNode& ALine) {
    return ALine.View->SpecName.isEmpty() ? ALine.Data()->Specname : ALine.View->SpecName;
}

void RunAutoCalcOf(TObjectNode* ANode) {
    TModelDocument* doc = ANode->BaseFile();
    TObjectNode* structNode = ANode->StructNode();
    if (doc && structNode && doc->HasAutoCalc())
        doc->RunCalcList(structNode);
}

}  // namespace

// True for conversion items of the node's own or for a direct child of kind saZC or saSB; deeper
// descendants are not looked at.
bool TObjectNode::GetNeedExchangeDlg() const {
    if (ExData->ItemCount() > 0)
        return true;
    for (const auto& child : fChildren)
        if (child->Attrib == saZC || child->Attrib == saSB)
            return true;
    return false;
}

void TObjectNode::FireAfterExchange(TObjectNode* ASender, TExChangeType AType) {
    TModelDocument* doc = BaseFile();
    if (doc && doc->CanFire(doc->OnAfterExchange))
        doc->OnAfterExchange(ASender, int(AType));
}

// ---- names --------------------------------------------------------------------------------------

void TObjectNode::RenameOnExchangeAdd(TObjectNode* AItem) {
    TModelDocument* doc = BaseFile();
    if (!AItem || Attrib != saRation || !doc || !doc->IsChangeNameByExchange())
        return;
    const QString p = View->GetName();
    const QString l = Data()->Name;
    QString n = AItem->View->GetName();
    const QString spec = SpecOf(*AItem);
    const bool parametric = IsParametric(*this);
    const bool hasTilde = p.contains(u'~');
    const QString itemName = AItem->Data()->Name;
    // The shown name is still the library name, or it contains the library name of the added line.
    // Without parameters the suffix is rebuilt from the library name, so suffixes do not pile up:
    // with library name "Wall C20", shown name "Wall C20~C25" and a line "C30" whose library name
    // is "C20", the result is "Wall C20~C30".
    if (rtl::SameText(p, l) || (!itemName.isEmpty() && p.contains(itemName))) {
        if (!spec.isEmpty())
            n += spec;
        // The parameter text is part of the shown name, so that name is the base here; starting
        // from the library name would lose it. A suffix already present stays as it is.
        if (parametric) {
            if (!hasTilde)
                View->SetName(p + u'~' + n);
        } else {
            View->SetName(l + u'~' + n);
        }
    } else if (parametric && !hasTilde) {
        View->SetName(p + u'~' + n + rtl::Trim(spec));
    }
}

void TObjectNode::RenameOnExchangeRemove(TObjectNode* AItem) {
    TModelDocument* doc = BaseFile();
    if (!AItem || Attrib != saRation || !doc || !doc->IsChangeNameByExchange())
        return;
    const QString p = View->GetName();
    const QString l = Data()->Name;
    if (rtl::SameText(p, l))
        return;
    const QString spec = SpecOf(*AItem);
    // The suffix is rebuilt from AItem's name and specification, so AItem must still be alive
    // here. If the shown name does not contain it, the name stays unchanged.
    const QString t = u'~' + AItem->View->GetName() + rtl::Trim(spec);
    const qsizetype at = p.indexOf(t);
    if (at < 0)
        return;
    // A parametric name loses just this suffix, "Wall h=3~C30" going back to "Wall h=3"; any other
    // name returns to the library name.
    if (IsParametric(*this))
        View->SetName(p.left(at) + p.mid(at + t.size()));
    else
        View->SetName(l);
}

// ---- adding, inserting, deleting, replacing --------------------------------------------------

void TObjectNode::ExAdd(std::unique_ptr<TObjectNode> AItem, TExchangeModeType ecMode) {
    if (!AItem)
        return;
    if (!IsExchangeAdded(ecMode)) {
        // Only a child can be marked; a node that is none is not taken.
        return;
    }
    // Kept because AItem is empty once AddNode has taken ownership.
    TObjectNode* item = AItem.get();
    item->PostionMode = pmtExchagnePage;
    item->ExchangeMode = ecMode;
    AddNode(std::move(AItem));
    RenameOnExchangeAdd(item);
    MarkChanged(this);
    if (BaseFile()) {
        RunAutoCalcOf(this);
        FireAfterExchange(this, reAdd);
    }
}

void TObjectNode::ExAdd(TObjectNode* AChild, TExchangeModeType ecMode) {
    if (!AChild || AChild->ParentNode() != this)
        return;
    AChild->PostionMode = pmtExchagnePage;
    AChild->ExchangeMode = ecMode;
    RenameOnExchangeAdd(AChild);
    MarkChanged(this);
    if (BaseFile()) {
        RunAutoCalcOf(this);
        FireAfterExchange(this, reAdd);
    }
}

void TObjectNode::ExInsert(const TObjectNode* referItem, std::unique_ptr<TObjectNode> item,
                           TExchangeModeType ecMode) {
    if (!item || !IsExchangeAdded(ecMode))
        return;
    TObjectNode* node = item.get();
    node->PostionMode = pmtExchagnePage;
    node->ExchangeMode = ecMode;
    // After referItem; a referItem that is no child counts as index -1 (the front).
    const int next = IndexOf(referItem) + 1;
    // With referItem at index 1 of four children the line goes to index 2. Behind the last child
    // there is no index to insert at, so AddNode appends it.
    if (referItem == GetLastChild2() || next >= NodeCount())
        AddNode(std::move(item));
    else
        InsertNode(next, std::move(item));
    RenameOnExchangeAdd(node);
    MarkChanged(this);
    TModelDocument* doc = BaseFile();
    if (doc) {
        // ExReplace keeps Calcing set while it inserts, so no calculation runs on a tree that
        // still holds the old line as a valid one.
        if (!doc->Calcing)
            RunAutoCalcOf(this);
        FireAfterExchange(this, reInsert);
    }
}

void TObjectNode::ExInsert(const TObjectNode*, TObjectNode* AChild, TExchangeModeType ecMode) {
    // A line that is a child already stays where it is.
    ExAdd(AChild, ecMode);
}

// What happens depends on the mode the line has now. A line that a conversion added is deleted for
// good; any other stays in place, marked with ecMode, and ExUndo can bring it back. ecMode must be
// one of the modes for removed lines.
void TObjectNode::ExDelete(TObjectNode* Item, TExchangeModeType ecMode) {
    if (!Item || Item->ParentNode() != this || !IsExchangeRemoved(ecMode))
        return;
    TModelDocument* doc = BaseFile();
    if (IsExchangeAdded(Item->ExchangeMode)) {
        // The rename reads the line's name and specification, so it has to come before the
        // deletion. Item is not used after that.
        RenameOnExchangeRemove(Item);
        DeleteChild(Item);
    } else {
        Item->RemoveFromBasicList();
        if (!doc || !doc->SurchargeGuard)
            Item->RevokeUnData();
        Item->ExchangeMode = ecMode;
    }
    MarkChanged(this);
    if (doc && !doc->Calcing)
        RunAutoCalcOf(this);
    FireAfterExchange(this, reDelete);
}

void TObjectNode::ExReplace(TObjectNode* Destination, std::unique_ptr<TObjectNode> Source,
                            TExchangeModeType ecMode) {
    if (!Destination || !Source || Destination->ParentNode() != this)
        return;
    // With emtRepalce the old line is marked emtByRepalce and stands directly before its
    // replacement, which is where ExUndo looks for it.
    const TExchangeModeType deleteMode = ecMode == emtRepalce ? emtByRepalce : emtDelete;
    const TExchangeModeType oldMode = ecMode == emtRepalce ? Destination->ExchangeMode : emtNone;
    TObjectNode* source = Source.get();
    source->OwnData()->Amount = Destination->OwnData()->Amount;
    source->View->Amount = Destination->View->Amount;
    source->View->AmountRate = Destination->View->AmountRate;
    MarkChanged(this);
    TModelDocument* doc = BaseFile();
    bool oldCalcing = false, events = false;
    // A before-replace handler or an insertion that raises leaves the document's flags as they
    // were, so later calculations and events still run.
    struct TRestore {
        TModelDocument* Doc;
        // References, because the struct is built before the document's flags are read below;
        // copies would restore the initial false values.
        const bool& Calcing;
        const bool& Events;
        bool Done = false;
        ~TRestore() {
            if (Doc && !Done) {
                Doc->Calcing = Calcing;
                Doc->HasActionEvent = Events;
            }
        }
    } restore{doc, oldCalcing, events};
    if (doc) {
        oldCalcing = doc->Calcing;
        doc->Calcing = true;
        events = doc->HasActionEvent;
        if (doc->CanFire(doc->OnBeforeReplaceNode))
            doc->OnBeforeReplaceNode(Destination, source);
        doc->HasActionEvent = false;
    }
    const bool attached = IsExchangeAdded(ecMode);
    ExInsert(Destination, std::move(Source), ecMode);
    if (doc)
        doc->Calcing = oldCalcing;
    // A tender line that replaces an earlier replacement keeps that one in the tree too. With
    // ecMode emtRepalce the run becomes emtByRepalce, emtByRepalce, emtRepalce, which ExUndo takes
    // back one step at a time and ClearExchange all at once.
    if (source->Origin == OtTender && Destination->Origin != OtTender &&
        Destination->ExchangeMode == emtRepalce) {
        Destination->ExchangeMode = emtByRepalce;
    } else {
        if (doc && events)
            doc->HasActionEvent = true;
        ExDelete(Destination, deleteMode);
    }
    // A replaced emtNew line was deleted by ExDelete, so no original stands before its
    // replacement. Marked emtNew as well, the replacement is simply removed by ExUndo.
    if (attached && oldMode == emtNew)
        source->ExchangeMode = emtNew;
    restore.Done = true;
    if (doc) {
        doc->HasActionEvent = events;
        if (attached && doc->CanFire(doc->OnAfterReplaceNode))
            doc->OnAfterReplaceNode(source);
    }
}

// ---- taking conversions back --------------------------------------------------------------------

void TObjectNode::ClearExchange() {
    TObjView& v = *View;
    v.RgRate = v.ClRate = v.JxRate = v.ZcRate = v.SbRate = 1;
    v.AmountRate = 1;
    ExchangeMode = emtNone;
    // The items stay offered (they come with the library line); none is applied any more.
    ExData->ClearSelected();
    v.Name = OwnData()->Name;
    v.Units.clear();
    if (IsAnalysis())
        v.Amount = 0;
    TModelDocument* doc = BaseFile();
    v.InitViewByData(doc ? doc->TaxMethod() : -1);
    // Runs backwards, because taking out child i shifts the indexes of later children, which are
    // already done. For the modes emtByRepalce, emtByRepalce, emtRepalce the last line is taken
    // out, the middle one turns into emtRepalce and is taken out next, and the first is cleared
    // and stays.
    for (int i = NodeCount() - 1; i >= 0; --i) {
        // Of two replaced lines in a row the later one becomes a replacing line again.
        for (int k = i; k > 0 && Nodes(k)->ExchangeMode == emtByRepalce &&
                        Nodes(k - 1)->ExchangeMode == emtByRepalce;
             --k)
            Nodes(k)->ExchangeMode = emtRepalce;
        TObjectNode* child = Nodes(i);
        if (IsExchangeAdded(child->ExchangeMode)) {
            if (doc)
                doc->NotifyNodeRemoving(child);
            TakeChild(i).reset();
        } else {
            child->ClearExchange();
        }
    }
}

void TObjectNode::ExUndo(TObjectNode* AItem) {
    if (!AItem || AItem->ParentNode() != this || AItem->HasScriptCalc())
        return;
    TModelDocument* doc = BaseFile();
    const int i = IndexOf(AItem);
    // The node's list entries and linked data are withdrawn while the old lines still stand and
    // entered again after the switch, so each case below runs between the two halves.
    RemoveFromBasicList();
    RevokeUnData();
    auto freeLine = [&](int AIndex) {
        if (doc)
            doc->NotifyNodeRemoving(Nodes(AIndex));
        TakeChild(AIndex).reset();
    };
    switch (AItem->ExchangeMode) {
    case emtExchange:
    case emtDelete:
        AItem->ClearExchange();
        break;
    case emtNew:
        RenameOnExchangeRemove(AItem);
        freeLine(i);
        break;
    case emtRepalce: {
        // If another emtByRepalce line stands before the replaced one, that line was itself a
        // replacement. It returns to emtRepalce, so a second undo can reach the original.
        TObjectNode* replaced = Nodes(i - 1);
        if (replaced && replaced->ExchangeMode == emtByRepalce) {
            RenameOnExchangeRemove(AItem);
            TObjectNode* before = Nodes(i - 2);
            if (before && before->ExchangeMode == emtByRepalce)
                replaced->ExchangeMode = emtRepalce;
            else
                replaced->ClearExchange();
            TObjView& rv = *replaced->View;
            const TObjView& av = *AItem->View;
            if (FloatEquals(rv.Amount, av.Amount) || FloatEquals(rv.Price, av.Price)) {
                rv.Amount = av.Amount;
                rv.AmountRate = av.AmountRate;
            }
            // A line that differs from its replacement just in the units keeps its own rate.
            // Otherwise a replacement's rate of 1.05 overwrites a cleared rate of 1.
            const bool sameLineOtherUnit = rtl::SameText(rv.GetCode(), av.GetCode()) &&
                                           rtl::SameText(rv.GetName(), av.GetName()) &&
                                           !rtl::SameText(rv.GetUnits(), av.GetUnits());
            if (!FloatEquals(rv.AmountRate, av.AmountRate) && !sameLineOtherUnit)
                rv.AmountRate = av.AmountRate;
        }
        // Has to come last: av and the rename above read the line that is freed here.
        freeLine(i);
        break;
    }
    case emtByRepalce: {
        AItem->ClearExchange();
        TObjectNode* next = Nodes(i + 1);
        if (next && next->ExchangeMode == emtRepalce) {
            RenameOnExchangeRemove(next);
            // Copied after ClearExchange, which resets the rate to 1, and before the replacement
            // that holds the values is freed.
            AItem->View->Amount = next->View->Amount;
            AItem->View->AmountRate = next->View->AmountRate;
            freeLine(i + 1);
        }
        break;
    }
    default:
        break;
    }
    AddToBasicList();
    ApplyUnData();
    MarkChanged(this);
    FireAfterExchange(this, reUndo);
}

void TObjectNode::ExUndoAll() {
    if (HasScriptCalc())
        return;
    RemoveFromBasicList();
    RevokeUnData();
    ClearExchange();
    AddToBasicList();
    ApplyUnData();
    MarkChanged(this);
    FireAfterExchange(this, reUndoall);
}

// ---- moving under another parent --------------------------------------------------------------

bool TObjectNode::AttachToParent(TObjectNode* AParent, const TObjectNode* ABefore) {
    // All checks come before the first change, so a refused move leaves the tree as it was. Moving
    // a node below its own descendant would close a cycle.
    if (!AParent || !fParent || IsAncestorOf(AParent))
        return false;
    TModelDocument* doc = AParent->BaseFile();
    if (!doc || !doc->IsProject() || !KindHost(doc).CanAddChild(AParent->Attrib, Attrib))
        return false;
    // Lines that change structure node take their consumption to the new summary.
    const bool otherSummary = AParent->StructNode() != StructNode();
    // Done while the node still hangs under the old structure node; after the move its entries
    // would be looked for under the new one.
    if (otherSummary)
        RemoveFromBasicList();
    TObjectNode* oldParent = fParent;
    std::unique_ptr<TObjectNode> self = oldParent->TakeChild(oldParent->IndexOf(this));
    // Looked up after the node was taken out, since that shifts the indexes. Moving A before C
    // among A, B, C leaves B, C, where C has index 1, and gives B, A, C; the earlier index 2 would
    // put A last.
    const int at = ABefore && ABefore != this ? AParent->IndexOf(ABefore) : -1;
    if (at < 0)
        AParent->fChildren.push_back(std::move(self));
    else
        AParent->fChildren.insert(AParent->fChildren.begin() + at, std::move(self));
    // The linking step sets the levels and the cached document, structure-node and page links
    // of the node and its whole subtree.
    fStructNode = nullptr;
    fSheetNode = nullptr;
    AParent->InitChildNode(this);
    if (otherSummary)
        AddToBasicList();
    return true;
}

// ---- node services -----------------------------------------------------------------------------

void TObjectNode::DeleteChildNodes() {
    TModelDocument* doc = BaseFile();
    RemoveFromBasicList();
    if (!doc || !doc->SurchargeGuard)
        RevokeUnData();
    ClearChildNodes();
    MarkChanged(this);
}

TObjectNode* TObjectNode::GetPartNode() {
    // The search starts at the node itself, so a part returns itself. Null means that there is no
    // part up to the root.
    for (TObjectNode* n = this; n; n = n->fParent)
        if (n->Attrib == saPart)
            return n;
    return nullptr;
}

void TObjectNode::AssignScriptCode(const TtheStringList& AStrings) {
    ScriptCode.Assign(AStrings);
    if (NodeType == ntBasic)
        MarkChanged(this);
}

void TObjectNode::AddPlainNode(std::unique_ptr<TObjectNode> ANode) {
    if (!ANode)
        return;
    ANode->PostionMode = pmtSheetPage;
    AddNode(std::move(ANode));
}

void TObjectNode::UpdateVsViews() {
    // An analysis line ends the walk: neither it nor anything below it gets a submitted view.
    if (IsAnalysis())
        return;
    if (!VsView)
        VsView = std::make_unique<TObjVsView>(this);
    VsView->AssignFromView(*View);
    if (auto* ration = dynamic_cast<TRationNode*>(this)) {
        std::unique_ptr<TObjectNode> copy = Clone();
        auto* submitted = static_cast<TRationNode*>(copy.release());
        submitted->VsNodes.clear();  // the copy is of the item, not of its earlier copies
        // The former copy is dropped before the new one goes in, so the node holds one copy
        // however often this runs.
        ration->VsNodes.clear();
        ration->VsNodes.emplace_back(submitted);
    }
    for (const auto& child : fChildren)
        child->UpdateVsViews();
}

QString TStructNode::GetDataBaseIndexTail() const {
    // "12;345" gives "345" and "a;b;c" gives "b;c". Without a semicolon, or with nothing behind
    // it, the whole string comes back.
    const qsizetype semicolon = DataBaseIndexStr.indexOf(u';');
    if (semicolon < 0 || semicolon + 1 >= DataBaseIndexStr.size())
        return DataBaseIndexStr;
    return DataBaseIndexStr.mid(semicolon + 1);
}

}  // namespace qv::model
