/*
 * Owns and edits the tree of nodes: a node holds its children by unique_ptr and points back to its
 * parent. The main edits (add, insert, delete, replace, move to another parent) link a node
 * through InitChildNode and keep the resource summary, undo records, change marks and document
 * events in step with the tree. Summary and undo work needs the document, structure node and page,
 * which are reached through the parent, so a node is linked before it is filed. Flags on the
 * document (ReentryGuard, SurchargeGuard, Pasteing, Undoing, ExactCopy) switch parts of this work
 * off while an outer operation runs.
 */
#include "model/nodes/object_node.h"
#include "model/nodes/basic_node.h"
#include "model/content/quantity_evaluation.h"

#include "model/content/ammount_expression.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "model/content/un_data.h"
#include "model/structure/undo_list.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <optional>
#include <unordered_map>

namespace qv::model {

// ---- fee tables and the factory ---------------------------------------------------------------

namespace {
std::function<std::unique_ptr<TNodeFee>()>& FeeCreator() {
    // A function-local static is built on first use, so a registration made during static
    // initialization would still find it ready.
    static std::function<std::unique_ptr<TNodeFee>()> creator;
    return creator;
}

// Both range tests rest on the order of the enum values: a new line attribute has to lie between
// these bounds to count as a line.
bool IsLine(int AAttrib) { return AAttrib >= saRation && AAttrib <= saSB; }
bool IsResourceLine(int AAttrib) { return AAttrib >= saBasic && AAttrib <= saSB; }
bool IsConvertedAway(TExchangeModeType AMode) {
    return AMode == emtDelete || AMode == emtByRepalce || AMode == emtByRepalceTong;
}
// A quick test for the letter alone: it is also true for SQR or QTY. RecalcQExpressions looks at
// whole names afterwards.
bool ContainsQ(const QString& AText) { return AText.contains(u'Q', Qt::CaseInsensitive); }

// Puts back a document's bill sequence option on every exit.
class TBillAutoincOff {
public:
    // Without a project document fDoc stays null and both constructor and destructor do nothing.
    explicit TBillAutoincOff(TModelDocument* ADoc) : fDoc(ADoc && ADoc->IsProject() ? ADoc : nullptr) {
        if (fDoc) {
            fOld = fDoc->BillAutoincIdx();
            fDoc->SetBillAutoincIdx(false);
        }
    }
    ~TBillAutoincOff() {
        if (fDoc)
            fDoc->SetBillAutoincIdx(fOld);
    }
    TBillAutoincOff(const TBillAutoincOff&) = delete;
    TBillAutoincOff& operator=(const TBillAutoincOff&) = delete;

private:
    TModelDocument* fDoc;
    bool fOld = false;
};
}  // namespace

void RegisterNodeFeeClass(std::function<std::unique_ptr<TNodeFee>()> ACreator) {
    FeeCreator() = std::move(ACreator);
}

// Gives nullptr until a creator has been registered; calling an empty std::function would throw.
std::unique_ptr<TNodeFee> CreateNodeFee() {
    return FeeCreator() ? FeeCreator()() : nullptr;
}

void RegisterObjectNodeClass() {
    RegisterFallbackNodeClass([] { return std::make_unique<TObjectNode>(); });
}

// Never returns nullptr: when the factory yields no node for the kind, a plain TObjectNode stands
// in, and callers use the result unchecked.
std::unique_ptr<TObjectNode> CreateObjectNode(int ANodeType) {
    std::unique_ptr<TObjectNode> node = CreateNodeOfKindAs<TObjectNode>(ANodeType);
    return node ? std::move(node) : std::make_unique<TObjectNode>();
}

// ---- life ---------------------------------------------------------------------------------------

// ---- records made on first use ------------------------------------------------------------------

namespace {
// The records name their back link differently (Owner or Node). These overload pairs hide that
// from the TNodePart template, so a further record type needs one of each.
void LinkOwner(TObjData& APart, TObjectNode* AOwner) { APart.Owner = AOwner; }
void LinkOwner(TObjExData& APart, TObjectNode* AOwner) { APart.Owner = AOwner; }
void LinkOwner(TUnData& APart, TObjectNode* AOwner) { APart.Node = AOwner; }
void LinkOwner(TAmmountExpression& APart, TObjectNode* AOwner) { APart.Node = AOwner; }
TObjectNode* OwnerOf(const TObjData& APart) { return APart.Owner; }
TObjectNode* OwnerOf(const TObjExData& APart) { return APart.Owner; }
TObjectNode* OwnerOf(const TUnData& APart) { return APart.Node; }
TObjectNode* OwnerOf(const TAmmountExpression& APart) { return APart.Node; }

// What a node without its own library record reads.
const TObjData& FreshData() {
    // One constant record shared by all nodes that have none of their own, so it must never be
    // handed out for writing.
    static const TObjData fresh;
    return fresh;
}
}  // namespace

// Called when Peek found nothing. The word then holds the owner's address with the low bit set,
// which works because the node's address is even. The owner is recovered by clearing that bit.
template <class T>
T* TNodePart<T>::Make() const {
    uintptr_t word = fWord.load(std::memory_order_acquire);
    if (!(word & Absent))
        return reinterpret_cast<T*>(word);
    auto* part = new T();
    // Linked before it is published: another thread may use the record as soon as the exchange
    // below succeeds.
    LinkOwner(*part, reinterpret_cast<TObjectNode*>(word & ~Absent));
    if (fWord.compare_exchange_strong(word, reinterpret_cast<uintptr_t>(part),
                                      std::memory_order_acq_rel, std::memory_order_acquire))
        return part;
    delete part;  // another thread made it first
    // The failed exchange has loaded the winner's address into word, so both threads return the
    // same record.
    return reinterpret_cast<T*>(word);
}

template <class T>
void TNodePart<T>::Destroy(T* APart) {
    delete APart;
}

template <class T>
void TNodePart<T>::Reset() {
    T* part = Peek();
    if (!part)
        return;
    // The owner is read out of the record while it still exists, because the word itself held only
    // the record's address. The word is changed before the record is freed, so it never names
    // freed memory.
    fWord.store(reinterpret_cast<uintptr_t>(OwnerOf(*part)) | Absent, std::memory_order_release);
    Destroy(part);
}

template <class T>
TNodePart<T>& TNodePart<T>::operator=(std::unique_ptr<T> APart) {
    if (!APart) {
        Reset();
        return *this;
    }
    T* old = Peek();
    // The new record keeps the owner link it came with, and a later Reset takes the owner from
    // there.
    fWord.store(reinterpret_cast<uintptr_t>(APart.release()), std::memory_order_release);
    if (old)
        Destroy(old);
    return *this;
}

// The member bodies are visible only here, so each record type needs its instantiation in this
// list, matching the extern template lines of the header.
template class TNodePart<TObjData>;
template class TNodePart<TObjExData>;
template class TNodePart<TUnData>;
template class TNodePart<TAmmountExpression>;

// The view is made with the node, not on first use, so code here follows View without a null test.
TObjectNode::TObjectNode() : View(std::make_unique<TObjView>()) { View->Owner = this; }

TObjectNode::~TObjectNode() {
    // Children go first: their destructors may still look at this node's records.
    fChildren.clear();
}

TObjData* TObjectNode::Data() const {
    const TObjData* own = FData.Peek();
    // A missing record or a negative Dataid means the node uses its own record, which get() makes
    // if needed.
    if (!own || own->Dataid < 0)
        return FData.get();
    TModelDocument* doc = const_cast<TObjectNode*>(this)->BaseFile();
    // A Dataid of zero or more names a record in the document's pool, which several nodes may
    // share: writing through the result can change other nodes too. If the pool has no such
    // record, the node's own one is used.
    if (doc && doc->HasDataPool())
        if (TObjData* shared = doc->DataPoolRecord(own->Dataid))
            return shared;
    return FData.get();
}

// Reads what Data() would give but does not make a record for a node without one, which suits
// walks over many nodes.
const TObjData& TObjectNode::DataValues() const {
    const TObjData* own = FData.Peek();
    return own ? *Data() : FreshData();
}

// Unlike DataValues this stays with the node's own record even when its Dataid points into the
// pool. Copies rely on the same distinction for the quantity.
const TObjData& TObjectNode::OwnDataValues() const {
    const TObjData* own = FData.Peek();
    return own ? *own : FreshData();
}

// ---- links ---------------------------------------------------------------------------------------

TModelDocument* TObjectNode::FindBaseFile() {
    // With a parent, the answer is fetched from it and the stored link refreshed. Without one, the
    // link last stored is returned, so a root or detached node answers from its own field. The
    // next two methods work the same way.
    if (fParent)
        fDocument = fParent->BaseFile();
    return fDocument;
}

TObjectNode* TObjectNode::FindStructNode() {
    if (fParent)
        fStructNode = fParent->StructNode();
    return fStructNode;
}

TObjectNode* TObjectNode::FindSheetNode() {
    // A parent that is a page is the answer itself; otherwise the question passes upwards.
    if (fParent)
        fSheetNode = fParent->NodeType == ntSheet ? fParent : fParent->SheetNode();
    return fSheetNode;
}

// ---- children and navigation -----------------------------------------------------------------

TObjectNode* TObjectNode::Nodes(int AIndex) const {
    // An index outside the list gives nullptr. The sibling and child steps below depend on this
    // and ask for i + 1 without checking the end.
    return AIndex >= 0 && AIndex < NodeCount() ? fChildren[size_t(AIndex)].get() : nullptr;
}

int TObjectNode::IndexOf(const TObjectNode* ANode) const {
    for (int i = 0; i < NodeCount(); ++i)
        if (fChildren[size_t(i)].get() == ANode)
            return i;
    return -1;
}

bool TObjectNode::GetIsLastNode() const {
    return fParent && fParent->GetLastChild2() == this;
}

int TObjectNode::NodefxCount() const {
    int n = 0;
    for (const auto& child : fChildren)
        n += child->IsAnalysis() ? 1 : 0;
    return n;
}

TObjectNode* TObjectNode::Nodefxs(int AIndex) const {
    // AIndex counts down only on analysis lines, because the second test runs only after the first
    // holds. With children P, F, P, F and index 1, the first F lowers it to 0 and the second F is
    // returned.
    for (const auto& child : fChildren)
        if (child->IsAnalysis() && AIndex-- == 0)
            return child.get();
    return nullptr;
}

TObjectNode* TObjectNode::GetObjectByID(int AID) {
    if (ID == AID)
        return this;
    // All direct children are compared before any of them is entered, so with a duplicate ID the
    // nearer node wins.
    for (const auto& child : fChildren)
        if (child->ID == AID)
            return child.get();
    for (const auto& child : fChildren)
        if (child->HasChild())
            if (TObjectNode* found = child->GetObjectByID(AID))
                return found;
    return nullptr;
}

TObjectNode* TObjectNode::GetObjectByTreeID(int ATreeID) {
    if (TreeId == ATreeID)
        return this;
    for (const auto& child : fChildren) {
        if (child->TreeId == ATreeID)
            return child.get();
        // Relies on the nodes of a subtree having larger TreeIds than its top. Looking for 7 among
        // children 2, 5 and 9, it enters 2 and 5 but not 9.
        if (child->TreeId < ATreeID && child->HasChild())
            if (TObjectNode* found = child->GetObjectByTreeID(ATreeID))
                return found;
    }
    return nullptr;
}

QString TObjectNode::NodeText() const {
    const TObjView& v = *View;
    QString text = v.GetCode() + u' ' + v.GetName() + u' ' + v.GetUnits();
    // Attributes from saRoot to saPart show no price. For the others a view price of zero falls
    // back to the price in the data record, and reaching that record may make it.
    if (!(Attrib >= saRoot && Attrib <= saPart)) {
        const double price = v.Price != 0 ? v.Price : Data()->Price;
        text += u' ' + rtl::FloatToStrFixed(price, 2);
    }
    return rtl::Trim(text);
}

int TObjectNode::GetDynamicValuesCount() const { return View->DynamicValues.Count(); }

QString TObjectNode::GetDynamicValues(int AIndex) const {
    return View->DynamicValues.Strings(AIndex);
}

TObjectNode* TObjectNode::GetNextSibling2() const {
    return fParent ? fParent->Nodes(IndexInParent() + 1) : nullptr;
}

TObjectNode* TObjectNode::GetPrevSibling2() const {
    if (!fParent)
        return nullptr;
    const int i = IndexInParent();
    return i > 0 ? fParent->Nodes(i - 1) : nullptr;
}

TObjectNode* TObjectNode::GetNextChild2(const TObjectNode* AChild) const {
    if (!AChild)
        return nullptr;
    const int i = IndexOf(AChild);
    // A node that is no child here starts the walk at the first child, whereas GetPrevChild2 gives
    // nullptr for it.
    return i < 0 ? Nodes(0) : Nodes(i + 1);
}

TObjectNode* TObjectNode::GetPrevChild2(const TObjectNode* AChild) const {
    const int i = AChild ? IndexOf(AChild) : -1;
    return i > 0 ? Nodes(i - 1) : nullptr;
}

// Pre-order step: down to the first child, else to the next sibling of the nearest node on the way
// up that has one.
TObjectNode* TObjectNode::GetNext2() const {
    if (HasChild())
        return Nodes(0);
    for (const TObjectNode* n = this; n; n = n->fParent)
        if (TObjectNode* next = n->GetNextSibling2())
            return next;
    return nullptr;
}

TObjectNode* TObjectNode::GetPrev2() const {
    TObjectNode* prev = GetPrevSibling2();
    if (!prev)
        return fParent;
    // The pre-order predecessor is the deepest last node of the previous sibling's subtree, not
    // that sibling itself.
    while (prev->HasChild())
        prev = prev->GetLastChild2();
    return prev;
}

TObjectNode* TObjectNode::GetNofxNext2() const {
    TObjectNode* n = GetNext2();
    if (!n || !n->IsAnalysis())
        return n;
    // The analysis line and any siblings passed over are skipped together with their subtrees:
    // only siblings are looked at, never their children.
    for (TObjectNode* s = n->GetNextSibling2(); s; s = s->GetNextSibling2())
        if (s->PostionMode == pmtSheetPage)
            return s;
    // No page line follows among the siblings, so the walk goes on after the nearest ancestor that
    // has a next sibling.
    for (TObjectNode* a = n->fParent; a; a = a->fParent)
        if (TObjectNode* next = a->GetNextSibling2())
            return next;
    return nullptr;
}

TObjectNode* TObjectNode::GetStructNext2() const {
    TObjectNode* n = GetNext2();
    if (!n || n->NodeType == ntStruct)
        return n;
    // From here the search moves only sideways and upwards. Sheets standing between the node and
    // the next structure node are stepped over without being entered.
    TObjectNode* s = n->GetNextSibling2();
    while (s && s->NodeType == ntSheet)
        s = s->GetNextSibling2();
    if (s && s->NodeType == ntStruct)
        return s;
    for (TObjectNode* a = n->fParent; a; a = a->fParent)
        for (TObjectNode* t = a->GetNextSibling2(); t; t = t->GetNextSibling2())
            if (t->NodeType == ntStruct)
                return t;
    return nullptr;
}

bool TObjectNode::IsAncestorOf(const TObjectNode* ANode) const {
    // The walk starts at ANode itself, so a node counts as its own ancestor. MoveToParent uses
    // this to refuse a move into the node itself as well as into its subtree.
    for (const TObjectNode* n = ANode; n; n = n->fParent)
        if (n == this)
            return true;
    return false;
}

// ---- linking -------------------------------------------------------------------------------------

void TObjectNode::InitChildNode(TObjectNode* AChild) {
    TModelDocument* doc = BaseFile();
    // The links are set before anything else, because the steps below ask the child for its page,
    // its document and its structure node.
    AChild->fParent = this;
    AChild->fDocument = doc;
    AChild->Level = Level + 1;
    AChild->fStructNode = StructNode();
    AChild->fSheetNode = SheetNode();
    if (AChild->Bid.isEmpty())
        AChild->Bid = Bid;
    // A node without an attribute takes the one its page prescribes; one that already has an
    // attribute keeps it.
    if (AChild->Attrib == saNone)
        if (TObjectNode* page = AChild->SheetNode(); page && page != AChild)
            AChild->Attrib = page->PageOption();
    AChild->AfterLinked();
    // An ID of -1 marks a node new to the document. Everything in this block happens once per
    // node; linking the same node again keeps its ID and skips the defaults. Without a document
    // the ID stays -1, so the block can still run at a later linking.
    if (AChild->ID == -1 && doc) {
        AChild->ID = doc->NewNodeId();
        AChild->View->Viewid = -1;
        if (doc->IsLibrary() && (AChild->NodeType == ntBill || AChild->NodeType == ntRation ||
                                 AChild->NodeType == ntBasic || AChild->NodeType == ntPrice)) {
            AChild->View->Viewid = 9;
            // A negative Dataid makes Data() return the node's own record.
            AChild->FData->Dataid = -1;
        }
        if (doc->HasDataPool() && AChild->SortCode > 0)
            doc->DataPoolTakeOver(AChild);
        // Under ExactCopy the values of the copy must stay as they are, so no defaults are
        // applied.
        if (!doc->ExactCopy && doc->IsProject())
            ApplyFreshDefaults(AChild, doc);
    }
    // Goes down the whole subtree, because a node attached with children brings them along
    // unnumbered or with links to another document.
    for (const auto& grandchild : AChild->fChildren)
        AChild->InitChildNode(grandchild.get());
}

void TObjectNode::ReevaluateGuarded(TObjectNode* ANode, TModelDocument* ADoc) {
    // While the guard is set, ApplyFreshDefaults and SummaryWalk return at once, so nodes attached
    // during the evaluation get no defaults and are not filed here.
    TFlagGuard guard(ADoc->ReentryGuard, true);
    ADoc->ReevaluateAmount(ANode);
}

void TObjectNode::ApplyFreshDefaults(TObjectNode* c, TModelDocument* doc) {
    // Defaults never nest: a re-evaluation below may attach nodes of its own.
    if (doc->ReentryGuard)
        return;
    TObjView& v = *c->View;
    // Here this is the parent and c the node being attached.
    const bool underBill = Attrib == saBill;
    if (c->Attrib == saRation && !doc->Pasteing && doc->OneUnitExchange())
        if (auto* ration = dynamic_cast<TRationNode*>(c)) {
            // Not yet in the summary and its links not yet applied: the attaching operation
            // does both afterwards, so the restatement must do neither.
            TFlagGuard reentry(doc->ReentryGuard, true);
            TFlagGuard surcharge(doc->SurchargeGuard, true);
            ration->BranchOneUnit();
        }
    // Page bills only: the sequence is given when the document's option is on, which
    // TBillAutoincOff turns off during a move.
    if (c->Attrib == saBill && c->PostionMode == pmtSheetPage) {
        if (doc->BillAutoincIdx())
            doc->AssignBillSequence(c);
        if (v.Amount != 0 && v.Amount != 1 && doc->BillAmountPos())
            doc->ReevaluateAmount(c);
    }
    if (IsLine(c->Attrib) && underBill && doc->AddRationAmountQ()) {
        // Leading digits are cut off so that the unit itself is compared: 10m3 becomes m3 and
        // matches a bill measured in m3. With UnitExchange on and a UnitsRate of 10 the expression
        // becomes (Q)/10, otherwise plain Q. A line that already has a quantity is left alone.
        QString units = v.GetUnits();
        qsizetype digits = 0;
        while (digits < units.size() && units[digits].isDigit())
            ++digits;
        units = units.mid(digits);
        if (v.Amount == 0 && rtl::SameText(units, View->GetUnits()))
            v.AmountExpression = doc->UnitExchange() && v.UnitsRate > 1
                                     ? rtl::Format(QStringLiteral("(%s)/%d"),
                                                   {QStringLiteral("Q"), v.UnitsRate})
                                     : QStringLiteral("Q");
    }
    // Comes after the default expression is set, so that a Q just written is evaluated too. While
    // pasting, a norm item under a bill is evaluated for any non-empty expression.
    if (IsLine(c->Attrib) && underBill && ContainsQ(v.AmountExpression) && doc->AddRationAmountQ())
        ReevaluateGuarded(c, doc);
    else if (c->Attrib == saRation && underBill && !v.AmountExpression.isEmpty() && doc->Pasteing)
        ReevaluateGuarded(c, doc);
    // Quantities 0 and 1 are left out, as for bills above.
    if (c->Attrib == saRation && underBill && v.Amount != 0 && v.Amount != 1 &&
        doc->RecalcRationExpressionOnInsert())
        ReevaluateGuarded(c, doc);
    if (!c->IsAnalysis()) {
        const QString& e = v.AmountExpression;
        // Any occurrence of these letters is enough, also inside a longer name. The worst a chance
        // match costs is one more evaluation.
        if (e.contains(u'X', Qt::CaseInsensitive) || e.contains(u'Y', Qt::CaseInsensitive) ||
            e.contains(u'Z', Qt::CaseInsensitive))
            ReevaluateGuarded(c, doc);
    }
    // The child gets a comparison view when its parent has one, so VsView can be tested on either.
    if (VsView && !c->VsView)
        c->VsView = std::make_unique<TObjVsView>(c);
}

// ---- resource summary ------------------------------------------------------------------------------

void TObjectNode::SummaryWalk(bool AAdd) {
    TModelDocument* doc = BaseFile();
    // A line converted away is not filed, and nothing is filed while a guarded evaluation runs.
    // Adding and removing share these tests, so ExchangeMode should not change between the two
    // without a removal first, or the entry stays in the summary.
    if (!doc || doc->ReentryGuard || IsConvertedAway(ExchangeMode))
        return;
    TObjectNode* structNode = StructNode();
    if (!structNode || !doc->IsProject())
        return;
    // A node without HasSplic is filed itself. With HasSplic its children are filed instead, so
    // the same consumption is not counted twice.
    if (!HasSplic) {
        if (AAdd)
            doc->RegisterInSummary(structNode, this);
        else
            doc->UnregisterFromSummary(structNode, this);
        return;
    }
    // The children stand for this node's resources: the plain lines among them are filed
    // together.
    TOwnerLineFiling filing(*this, *doc, structNode);
    for (const auto& child : fChildren) {
        // True means the filing object has dealt with this child; the others go through their own
        // walk, which may descend further.
        if (filing.File(child.get(), AAdd))
            continue;
        if (AAdd) {
            child->AddToBasicList();
            // Pasteing holds back only the applying. Revoking below depends on SurchargeGuard
            // alone.
            if (!doc->SurchargeGuard && !doc->Pasteing)
                child->ApplyUnData();
        } else {
            child->RemoveFromBasicList();
            if (!doc->SurchargeGuard)
                child->RevokeUnData();
        }
    }
}

void TObjectNode::AddToBasicList() { SummaryWalk(true); }

void TObjectNode::RemoveFromBasicList() { SummaryWalk(false); }

void TObjectNode::SetTenderGUID(const QString& AValue) {
    // The node's own field is set for every kind of node; only resource lines pass the value on to
    // the summary, where GLJGUID finds the entry.
    TenderGUID = AValue;
    if (!IsResourceLine(Attrib))
        return;
    TModelDocument* doc = BaseFile();
    if (TObjectNode* structNode = StructNode(); doc && structNode)
        doc->SetSummaryTenderGUID(structNode, GLJGUID, AValue);
}

// ---- calculation hooks ---------------------------------------------------------------------------

void TObjectNode::RunAutoCalc(TModelDocument* ADoc) {
    TObjectNode* structNode = StructNode();
    // The Calcing test keeps a change made by a running calculation from starting another one.
    if (ADoc && ADoc->HasAutoCalc() && structNode && !ADoc->Calcing)
        ADoc->RunCalcList(structNode);
}

// ---- undo ------------------------------------------------------------------------------------------

TUndoList* TObjectNode::UndoStackFor(TObjectNode* APage, const TObjectNode* ANode) {
    // One gate for all structural undo records: analysis lines get none, and while an undo is
    // being carried out its own edits are not recorded.
    if (!APage || ANode->IsAnalysis())
        return nullptr;
    TModelDocument* doc = APage->BaseFile();
    if (!doc || doc->Undoing)
        return nullptr;
    return APage->GetUndoList();
}

void TObjectNode::PushUndo(TObjectNode* APage, TObjectNode* AParent, TObjectNode* ANode,
                           TUndoAction AAction) {
    // AddItem may give no record. BaseFile() needs no test here, since UndoStackFor returns a list
    // only for a page with a document. The group ties together records that belong to one user
    // step.
    if (TUndoList* list = UndoStackFor(APage, ANode))
        if (PUndoitem record = list->AddItem(AParent, ANode, AAction))
            record->Group = APage->BaseFile()->UndoGroup;
}

void TObjectNode::PurgeRedo(TObjectNode* APage, int AID) {
    // A redo record naming a node that is now deleted would refer to something no longer in the
    // tree.
    if (TUndoList* redo = APage ? APage->GetRedoList() : nullptr)
        redo->RemoveNodeRecords(AID);
}

void TObjectNode::BeginEdit(TObjectNode* ANode) {
    // Call it before the change, with EndEdit after it: the edit record is made from the node as
    // it is now. Without a document neither does anything.
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    // The page's stack is looked up only when a record can be made: a page-wide change makes
    // most of its edits without one.
    TObjectNode* page = doc->Undoing ? nullptr : SheetNode();
    TUndoList* list = page ? page->GetUndoList() : nullptr;
    if (list && doc->IsProject())
        list->NewEditRecord(*ANode)->Group = doc->UndoGroup;
    if (doc->CanFire(doc->OnBeforeEditedNode))
        doc->OnBeforeEditedNode(ANode);
}

void TObjectNode::EndEdit(TObjectNode* ANode) {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    // Loading sets values too, but must not mark the structure as modified.
    if (!doc->Loading)
        if (auto* structNode = AsStructNode(StructNode()))
            structNode->SetModified(true);
    if (doc->CanFire(doc->OnAfterEditedNode))
        doc->OnAfterEditedNode(ANode);
}

// ---- editing -----------------------------------------------------------------------------------------

void TObjectNode::AppendChildDirect(std::unique_ptr<TObjectNode> ANode) {
    // Sets the parent link and nothing else: no level, ID, summary, undo or event. A caller that
    // needs those has to see to them itself.
    ANode->fParent = this;
    fChildren.push_back(std::move(ANode));
}

std::unique_ptr<TObjectNode> TObjectNode::TakeChild(int AIndex) {
    // AIndex must be valid, it is not checked. The child leaves with fParent still set, so it can
    // still reach the document and structure node until the caller clears the link or frees it.
    std::unique_ptr<TObjectNode> child = std::move(fChildren[size_t(AIndex)]);
    fChildren.erase(fChildren.begin() + AIndex);
    return child;
}

void TObjectNode::AddNode(std::unique_ptr<TObjectNode> ANode) {
    // A null node is ignored, without any event.
    if (!ANode)
        return;
    TModelDocument* doc = BaseFile();
    if (doc && doc->CanFire(doc->OnBeforeAddNode))
        doc->OnBeforeAddNode(ANode.get());
    // Kept as a plain pointer because ANode is empty after the move into the list.
    TObjectNode* node = ANode.get();
    fChildren.push_back(std::move(ANode));
    // Linking comes before filing: AddToBasicList needs the document and structure node.
    InitChildNode(node);
    node->AddToBasicList();
    if (!doc || (!doc->SurchargeGuard && !doc->Pasteing))
        node->ApplyUnData();
    PushUndo(SheetNode(), this, node, acAdd);
    // A node without a script is recalculated directly. A scripted one waits until it is marked
    // changed and then starts the document's calculation list.
    if (!node->HasScriptCalc())
        RecalcSubtree(node);
    MarkChanged(node);
    if (node->HasScriptCalc())
        RunAutoCalc(doc);
    if (doc && doc->CanFire(doc->OnAfterAddNode))
        doc->OnAfterAddNode(node);
}

void TObjectNode::AddfxNode(std::unique_ptr<TObjectNode> ANode) {
    if (!ANode)
        return;
    // Set before AddNode, because the linking and the defaults look at PostionMode.
    ANode->PostionMode = pmtExchagnePage;
    AddNode(std::move(ANode));
}

void TObjectNode::InsertNode(int AIndex, std::unique_ptr<TObjectNode> ANode) {
    // The index must name an existing child, so the end of the list is not a valid place:
    // appending is done by AddNode. A refused node is freed on return.
    if (!ANode || AIndex < 0 || AIndex >= NodeCount())
        return;
    TModelDocument* doc = BaseFile();
    // The child now at AIndex; it moves one place back and is passed to both events.
    TObjectNode* before = Nodes(AIndex);
    if (doc && doc->CanFire(doc->OnBeforeInsertNode))
        doc->OnBeforeInsertNode(before, ANode.get());
    TObjectNode* node = ANode.get();
    fChildren.insert(fChildren.begin() + AIndex, std::move(ANode));
    InitChildNode(node);
    MarkChanged(node);
    node->AddToBasicList();
    if (!doc || (!doc->SurchargeGuard && !doc->Pasteing))
        node->ApplyUnData();
    PushUndo(SheetNode(), this, node, acInsert);
    if (!node->HasScriptCalc())
        RecalcSubtree(node);
    else
        RunAutoCalc(doc);
    if (doc && doc->CanFire(doc->OnAfterInsertNode))
        doc->OnAfterInsertNode(before, node);
}

void TObjectNode::InsertfxNode(int AIndex, std::unique_ptr<TObjectNode> ANode) {
    if (!ANode)
        return;
    ANode->PostionMode = pmtExchagnePage;
    InsertNode(AIndex, std::move(ANode));
}

void TObjectNode::InsertNodeBefore(const TObjectNode* ARefNode, std::unique_ptr<TObjectNode> ANode) {
    const int index = IndexOf(ARefNode);
    // When ARefNode is no child here, nothing is inserted and ANode is freed on return.
    if (index >= 0)
        InsertNode(index, std::move(ANode));
}

bool TObjectNode::DeleteNode(int AIndex) { return RemoveChild(AIndex, nullptr); }

bool TObjectNode::DeleteNodeInto(int AIndex, std::vector<std::unique_ptr<TObjectNode>>& AKept) {
    // The removed child goes to AKept instead of being freed, so pointers to it stay valid as long
    // as the caller holds the list.
    return RemoveChild(AIndex, &AKept);
}

bool TObjectNode::RemoveChild(int AIndex, std::vector<std::unique_ptr<TObjectNode>>* AKept) {
    TObjectNode* child = Nodes(AIndex);
    if (!child)
        return false;
    TModelDocument* doc = BaseFile();
    // The handler can veto the deletion. Nothing has been changed up to here, so returning false
    // leaves the tree as it was.
    if (doc && doc->CanFire(doc->OnBeforeDeleteNode)) {
        bool allow = true;
        doc->OnBeforeDeleteNode(child, allow);
        if (!allow)
            return false;
    }
    // Recorded while the child is still in its place, so that its parent and position can be read.
    if (UndoStackFor(SheetNode(), child)) {
        PushUndo(SheetNode(), this, child, acDelete);
        PurgeRedo(SheetNode(), child->ID);
    }
    // Read now, because the child may be freed by the time the answer is needed.
    const bool wasScript = child->HasScriptCalc();
    // The child's consumption and surcharge are taken back while it is still linked; after that
    // its structure node might not be found.
    child->RemoveFromBasicList();
    if (!doc || !doc->SurchargeGuard)
        child->RevokeUnData();
    if (doc)
        doc->NotifyNodeRemoving(child);
    // Unlinked first, freed afterwards: nothing met while freeing finds it in the tree.
    std::unique_ptr<TObjectNode> taken = TakeChild(AIndex);
    if (AKept) {
        // Kept lines stand alone: freeing them later must not reach this node.
        taken->fParent = nullptr;
        AKept->push_back(std::move(taken));
    }
    // Frees the child unless it went to AKept, in which case taken is already empty.
    taken.reset();
    MarkChanged(this);
    if (wasScript)
        RunAutoCalc(doc);
    if (doc && doc->CanFire(doc->OnAfterDeleteNode))
        doc->OnAfterDeleteNode(this);
    return true;
}

bool TObjectNode::DeleteSelf() {
    // On success the node has been freed: the caller must not touch it, or any member, afterwards.
    return fParent ? fParent->DeleteNode(IndexInParent()) : false;
}

bool TObjectNode::ReplaceNode(TObjectNode* AOldNode, std::unique_ptr<TObjectNode> ANewNode) {
    if (!ANewNode)
        return false;
    // Compared at the start because the old node is gone when the result is used. A null AOldNode
    // ends at the index test below, since no child is null.
    const bool codesDiffer = !rtl::SameText(AOldNode ? AOldNode->View->GetCode() : QString(),
                                            ANewNode->View->GetCode());
    const int index = IndexOf(AOldNode);
    if (index < 0)
        return false;
    TModelDocument* doc = BaseFile();
    TObjectNode* newNode = ANewNode.get();
    if (doc && doc->CanFire(doc->OnBeforeReplaceNode))
        doc->OnBeforeReplaceNode(AOldNode, newNode);
    // The comparison data moves to the new node. For two norm items it also moves line by line,
    // paired by position among the lines that are no analysis lines.
    if (AOldNode->VsView) {
        if (!newNode->VsView)
            newNode->VsView = std::make_unique<TObjVsView>(newNode);
        newNode->VsView->Assign(*AOldNode->VsView);
        if (AOldNode->Attrib == saRation && newNode->Attrib == saRation) {
            std::vector<TObjectNode*> oldLines, newLines;
            for (const auto& c : AOldNode->fChildren)
                if (!c->IsAnalysis())
                    oldLines.push_back(c.get());
            for (const auto& c : newNode->fChildren)
                if (!c->IsAnalysis())
                    newLines.push_back(c.get());
            for (size_t k = 0; k < oldLines.size(); ++k) {
                TObjectNode* old = oldLines[k];
                // With three old lines and two new ones the third has no partner: a temporary line
                // of the same kind is added to carry its comparison data.
                TObjectNode* line = k < newLines.size() ? newLines[k] : nullptr;
                std::unique_ptr<TObjectNode> added;
                if (!line) {
                    added = CreateObjectNode(old->NodeType);
                    added->Origin = OtTemp;
                    added->Attrib = old->Attrib;
                    added->PostionMode = pmtSheetPage;
                    line = added.get();
                }
                if (old->VsView) {
                    if (!line->VsView)
                        line->VsView = std::make_unique<TObjVsView>(line);
                    line->VsView->Assign(*old->VsView);
                }
                if (added)
                    newNode->AddNode(std::move(added));
            }
        }
    }
    // The replacement takes the old node's place and page mode, whatever mode it came with.
    newNode->PostionMode = AOldNode->PostionMode;
    // Both nodes are children for a while, the new one at index and the old one at index + 1, so
    // both undo records are made with their node in the tree.
    fChildren.insert(fChildren.begin() + index, std::move(ANewNode));
    InitChildNode(newNode);
    if (UndoStackFor(SheetNode(), AOldNode)) {
        // Insert is recorded before delete. A list undone from its end therefore brings the old
        // node back first and then takes the new one out.
        PushUndo(SheetNode(), this, newNode, acInsert);
        PushUndo(SheetNode(), this, AOldNode, acDelete);
        PurgeRedo(SheetNode(), AOldNode->ID);
    }
    const bool scripted = AOldNode->HasScriptCalc() || newNode->HasScriptCalc();
    if (doc)
        doc->NotifyNodeRemoving(AOldNode);
    std::unique_ptr<TObjectNode> old = TakeChild(index + 1);
    // The old node is out of the list but still has its parent link, so its entries can be
    // withdrawn before it is freed. The new node is filed only afterwards.
    old->RemoveFromBasicList();
    if (!doc || !doc->SurchargeGuard)
        old->RevokeUnData();
    old.reset();
    newNode->AddToBasicList();
    if (!doc || !doc->SurchargeGuard)
        newNode->ApplyUnData();
    // With equal codes and no script on either side, the recalculation is spared.
    if (codesDiffer || scripted)
        RecalcSubtree(newNode);
    MarkChanged(newNode);
    if (codesDiffer || scripted)
        RunAutoCalc(doc);
    if (doc && doc->CanFire(doc->OnAfterReplaceNode))
        doc->OnAfterReplaceNode(newNode);
    return true;
}

bool TObjectNode::ReplacefxNode(TObjectNode* AOldNode, std::unique_ptr<TObjectNode> ANewNode) {
    if (!ANewNode)
        return false;
    ANewNode->PostionMode = pmtExchagnePage;
    return ReplaceNode(AOldNode, std::move(ANewNode));
}

bool TObjectNode::ReplaceSelf(std::unique_ptr<TObjectNode> ANewNode) {
    // On success this node has been freed. Without a parent the call fails and ANewNode is freed.
    return fParent ? fParent->ReplaceNode(this, std::move(ANewNode)) : false;
}

bool TObjectNode::Move(int ACurIndex, int ANewIndex) {
    // Both indexes refer to the list before the move.
    if (!Nodes(ACurIndex) || !Nodes(ANewIndex) || ACurIndex == ANewIndex)
        return false;
    std::unique_ptr<TObjectNode> node = TakeChild(ACurIndex);
    // No correction is needed after taking the node out: in A, B, C, D moving 1 to 3 leaves A, C,
    // D and inserts at 3, giving A, C, D, B. The node ends at ANewIndex in either direction. Only
    // the order changes: no undo record, event or change mark is made here.
    fChildren.insert(fChildren.begin() + ANewIndex, std::move(node));
    return true;
}

bool TObjectNode::MoveTo(int ANewIndex) {
    return fParent ? fParent->Move(IndexInParent(), ANewIndex) : false;
}

void TObjectNode::PutChildrenFirst(const std::vector<TObjectNode*>& AFirst) {
    // Already in front in that order (a sorted container): nothing moves.
    size_t inPlace = 0;
    while (inPlace < AFirst.size() && inPlace < fChildren.size() && fChildren[inPlace].get() == AFirst[inPlace])
        ++inPlace;
    if (inPlace == AFirst.size())
        return;
    // Maps each named child to its target place, so that the reordering takes one pass and not a
    // search and a shift for each child.
    std::unordered_map<const TObjectNode*, size_t> slot;
    slot.reserve(AFirst.size());
    for (size_t k = 0; k < AFirst.size(); ++k)
        slot.emplace(AFirst[k], k);
    size_t found = 0;
    for (const auto& child : fChildren)
        found += slot.count(child.get());
    // A line named twice or no child here: each MoveTo in turn, as the callers did before.
    if (slot.size() != AFirst.size() || found != AFirst.size()) {
        for (size_t k = 0; k < AFirst.size(); ++k)
            AFirst[k]->MoveTo(int(k));
        return;
    }
    // Named children go to their slots and the rest follow in their old order: A, B, C, D with D,
    // B in front becomes D, B, A, C.
    std::vector<std::unique_ptr<TObjectNode>> ordered(AFirst.size());
    ordered.reserve(fChildren.size());
    for (auto& child : fChildren) {
        const auto at = slot.find(child.get());
        if (at != slot.end())
            ordered[at->second] = std::move(child);
    }
    for (auto& child : fChildren)
        if (child)
            ordered.push_back(std::move(child));
    // Each child was placed exactly once, so both lists have the same length. The list itself
    // stays; only its pointers are exchanged.
    for (size_t i = 0; i < ordered.size(); ++i)
        fChildren[i] = std::move(ordered[i]);
}

bool TObjectNode::MoveToParent(TObjectNode* AParent, int AIndex) {
    // The root stays; a node cannot go below itself; a node that no parent owns has no
    // place to be moved from.
    if (Attrib == saRoot || !AParent || IsAncestorOf(AParent) || !fParent)
        return false;
    TModelDocument* doc = SheetNode() ? SheetNode()->BaseFile() : AParent->BaseFile();
    // Moving inserts at an index as a new node, which would otherwise give a moved bill a new
    // sequence.
    TBillAutoincOff autoincOff(doc);
    TObjectNode* oldParent = fParent;
    // Lines that change structure node take their consumption along to the new summary.
    const bool otherSummary = AParent->StructNode() != StructNode();
    if (otherSummary)
        RemoveFromBasicList();
    // Goes to the old page's undo stack. The matching add or insert below is pushed after
    // relinking.
    PushUndo(SheetNode(), oldParent, this, acDelete);
    const int oldIndex = IndexInParent();
    // From here self keeps this node alive until the new parent's list takes it.
    std::unique_ptr<TObjectNode> self = oldParent->TakeChild(oldIndex);
    MarkChanged(oldParent);
    // AIndex counts with the node still in place. Moving B before D in A, B, C, D means index 3;
    // once B is out D stands at 2, so 2 is used and the result is A, C, B, D.
    if (oldParent == AParent && oldIndex < AIndex)
        --AIndex;
    // An index outside the list appends the node, and then it keeps its ID.
    if (AIndex < 0 || AIndex >= AParent->NodeCount()) {
        AParent->InitChildNode(this);
        AParent->fChildren.push_back(std::move(self));
        MarkChanged(AParent);
        PushUndo(SheetNode(), AParent, this, acAdd);
    } else {
        // An ID of -1 makes InitChildNode treat the node as new: it gets another number and, in a
        // project, the defaults. The delete record above was made under the old ID.
        ID = -1;
        AParent->InitChildNode(this);
        AParent->fChildren.insert(AParent->fChildren.begin() + AIndex, std::move(self));
        MarkChanged(AParent);
        PushUndo(SheetNode(), AParent, this, acInsert);
    }
    if (otherSummary)
        AddToBasicList();
    // Q stands for the bill above the line, so under a new bill the quantity has to be worked out
    // again.
    if (IsLine(Attrib) && AParent->Attrib == saBill && ContainsQ(View->AmountExpression) &&
        doc && doc->IsProject() && doc->AddRationAmountQ())
        ReevaluateGuarded(this, doc);
    return true;
}

void TObjectNode::ClearChildNodes() {
    // Each child leaves the list before it is freed.
    TModelDocument* doc = fChildren.empty() ? nullptr : BaseFile();
    while (!fChildren.empty()) {
        if (doc)
            doc->NotifyNodeRemoving(fChildren.back().get());
        TakeChild(NodeCount() - 1).reset();
    }
}

// ---- copies ---------------------------------------------------------------------------------------

void TObjectNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                           bool AKeepTenderGuid) {
    if (!ASource || ASource == this)
        return;
    if (IsAncestorOf(ASource)) {
        // The source lies below this node and would be freed with the old children: copy it
        // aside first, exactly.
        std::unique_ptr<TObjectNode> aside = CreateObjectNode(ASource->NodeType);
        // The template form is used for the copy aside because it also carries over Codeid,
        // GroupID, Level, Origin and the GUIDs.
        aside->Copyfrom(ASource, AOnlySelf, true, true);
        Copyfrom(aside.get(), AOnlySelf, Afromtemplate, AKeepTenderGuid);
        return;
    }
    // Tested against this node's own kind, before NodeType is taken from the source below. For
    // other kinds a plain copy leaves Codeid as it is.
    if (Afromtemplate || NodeType == ntSheet || NodeType == ntStruct || NodeType == ntPart ||
        NodeType == ntBill)
        Codeid = ASource->Codeid;
    if (Afromtemplate) {
        GroupID = ASource->GroupID;
        Level = ASource->Level;
    }
    NodeType = ASource->NodeType;
    LineNo = ASource->LineNo;
    Selected = ASource->Selected;
    PostionMode = ASource->PostionMode;
    SortCode = ASource->SortCode;
    TempStr = ASource->TempStr;
    Remark = ASource->Remark;
    Expanded = ASource->Expanded;
    Attrib = ASource->Attrib;
    FeeCode = ASource->FeeCode;
    ExchangeMode = ASource->ExchangeMode;
    Unid = ASource->Unid;
    HasSplic = ASource->HasSplic;
    ScriptCode.Assign(ASource->ScriptCode);
    // Records that neither node has made stay unmade: both read as fresh ones.
    if (UnData.Peek() || ASource->UnData.Peek())
        UnData->Assign(*ASource->UnData);
    CalcType = ASource->CalcType;
    Bid = ASource->Bid;
    PartID = ASource->PartID;
    HasZanguNode = ASource->HasZanguNode;
    if (ExData.Peek() || ASource->ExData.Peek())
        ExData->Assign(*ASource->ExData);
    if (FData.Peek() || ASource->FData.Peek()) {
        // The record the source really reads, which may be one from the document's pool.
        const TObjData* effective = ASource->Data();
        FData->Assign(*effective);
        if (effective != ASource->FData.get()) {
            // A shared record becomes the copy's own; the quantity stays the node's own one.
            FData->Amount = ASource->FData->Amount;
            // With a negative Dataid Data() reads this copy's own record, so later edits no longer
            // reach the shared one.
            FData->Dataid = -1;
        }
    }
    View->Assign(*ASource->View);
    NodeColor = ASource->NodeColor;
    VarCode = ASource->VarCode;
    ExtText = ASource->ExtText;
    // The quantity expression parked while the line's own cost is on: an undo restores a copy,
    // and without it switching the own cost off again would leave the line without a quantity.
    LocalCostText = ASource->LocalCostText;
    if (ASource->VsView) {
        if (!VsView)
            VsView = std::make_unique<TObjVsView>(this);
        VsView->Assign(*ASource->VsView);
    } else {
        // A source without comparison data clears what this node had, so nothing of its former
        // content stays.
        VsView.reset();
    }
    // The fee table is cloned, as each node owns its own.
    Fee = ASource->Fee ? ASource->Fee->Clone() : nullptr;
    if (Afromtemplate) {
        Origin = ASource->Origin;
        GLJGUID = ASource->GLJGUID;
        if (AKeepTenderGuid) {
            TenderGUID = ASource->TenderGUID;
            AnswerGuid = ASource->AnswerGuid;
        }
    } else if (IsResourceLine(ASource->Attrib) && ASource->Origin == OtTender) {
        // A plain copy of a tender resource line becomes a temporary line without a GLJGUID, so it
        // is not taken for the tender's own entry.
        Origin = OtTemp;
        GLJGUID.clear();
    } else {
        Origin = ASource->Origin;
        GLJGUID = ASource->GLJGUID;
    }
    // The old children go only now. The source cannot be among them, since that case was handled
    // at the top.
    ClearChildNodes();
    if (AOnlySelf)
        return;
    TModelDocument* doc = BaseFile();
    for (const auto& child : ASource->fChildren) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(child->NodeType);
        // Linked before its content is copied, so that the levels below can find the document
        // through it. The ID is not copied.
        node->fDocument = doc;
        node->fParent = this;
        // Held for one child at a time and only for template copies: it keeps InitChildNode from
        // applying defaults over copied values.
        std::optional<TFlagGuard> exact;
        if (doc && Afromtemplate)
            exact.emplace(doc->ExactCopy, true);
        node->Copyfrom(child.get(), AOnlySelf, Afromtemplate, AKeepTenderGuid);
        InitChildNode(node.get());
        // Copyfrom has set the field already. This call also passes the value to the summary,
        // which needs the links just made.
        if (Afromtemplate && AKeepTenderGuid && !child->TenderGUID.isEmpty())
            node->SetTenderGUID(child->TenderGUID);
        fChildren.push_back(std::move(node));
    }
}

std::unique_ptr<TObjectNode> TObjectNode::Clone() const {
    // The clone is a whole subtree with no parent; the caller owns it and links it by adding it
    // somewhere.
    std::unique_ptr<TObjectNode> node = CreateObjectNode(NodeType);
    node->Copyfrom(this, false, false, true);
    return node;
}

void TObjectNode::RecalcQExpressions(TObjectNode* ABill) {
    TModelDocument* doc = ABill ? ABill->BaseFile() : nullptr;
    // Anything but a bill ends the recursion, so Q is taken only from the bill directly above a
    // line.
    if (!doc || ABill->Attrib != saBill)
        return;
    // Keeps these derived changes out of the undo list: only the change of the bill's quantity
    // itself is a user step.
    TFlagGuard undoing(doc->Undoing, true);
    const QString quantity = rtl::FloatToStr(ABill->View->GetAmount());
    for (const auto& child : ABill->fChildren) {
        if (child->IsAnalysis())
            continue;
        if (ContainsQ(child->View->AmountExpression)) {
            // On name tokens: SQR, XSQZ or a variable QTY keep their letters.
            const QString text = ReplaceNameTokens(
                child->View->AmountExpression, [&](const QString& AName, QString& AText) {
                    if (AName.compare(QStringLiteral("Q"), Qt::CaseInsensitive) != 0)
                        return false;
                    AText = quantity;
                    return true;
                });
            double value = 0;
            // When the evaluation fails, the line keeps its former quantity and is not marked
            // changed.
            if (doc->EvalExpression(text, child.get(), value)) {
                child->View->Amount = value;
                MarkChanged(child.get());
            }
        }
        // A child that is itself a bill passes its own quantity on, after it has been updated
        // above.
        if (child->HasChild())
            RecalcQExpressions(child.get());
    }
}

}  // namespace qv::model
