#include "documents/calc/calc_item.h"

#include "documents/calc/calc_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/calc/node_calc_text.h"
#include "model/nodes/node_kind_host.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <typeinfo>

namespace qv::documents {

using model::TCalcNode;
using model::TModelDocument;
using model::TObjectNode;

namespace {

bool IsInSubtree(TObjectNode* ANode, const TObjectNode* ARoot) {
    for (TObjectNode* n = ANode; n; n = n->ParentNode())
        if (n == ARoot)
            return true;
    return false;
}

bool PricesNothing(const TObjectNode* ANode) {
    return ANode->ExchangeMode == model::emtDelete || ANode->ExchangeMode == model::emtByRepalce ||
           ANode->ExchangeMode == model::emtByRepalceTong;
}

// The node classes whose GetStrByCode asks TObjectNode's first: their view numbers may be
// read without the text. Other classes (one that answers names its own way) take the text.
// The classes are told by their type alone: a cast through the interfaces' virtual bases
// costs far more, and this runs for every object calculated.
TObjectNode* ViewNumbersDirect(TCalcNode* AObject) {
    if (!AObject)
        return nullptr;
    static const std::type_info* const known[] = {
        &typeid(model::TBasicNode),  &typeid(model::TRationNode), &typeid(model::TBillNode),
        &typeid(model::TSheetNode),  &typeid(model::TPartNode),   &typeid(model::TStructNode),
        &typeid(TObjectNode),        &typeid(model::TPriceNode),  &typeid(model::TStructRoot)};
    const std::type_info& type = typeid(*AObject);
    for (const std::type_info* k : known)
        if (type == *k)
            return static_cast<TObjectNode*>(AObject);
    return nullptr;
}

}  // namespace

TCalcItem::TCalcItem() = default;

TCalcItem::TCalcItem(TCalcNode* ACurrent, TObjectNode* AStructNode)
    : Current(ACurrent), StructNode(AStructNode) {}

TCalcItem::~TCalcItem() {
    if (Owner)
        Owner->Unindex(this);
}

TCalcNode* TCalcItem::Objects(int AIndex) const {
    return AIndex >= 0 && AIndex < ObjectCount() ? fObjects[size_t(AIndex)].Object : nullptr;
}

void TCalcItem::AddObject(TCalcNode* AObject) {
    if (!AObject)
        return;
    for (const TEntry& e : fObjects)
        if (e.Object == AObject)
            return;
    Append(AObject);
}

void TCalcItem::Append(TCalcNode* AObject) {
    TObjectNode* node = ViewNumbersDirect(AObject);
    fObjects.push_back({AObject, node ? node : dynamic_cast<TObjectNode*>(AObject)});
}

TModelDocument* TCalcItem::Document() const {
    if (Owner)
        return Owner->Document;
    return StructNode ? StructNode->BaseFile() : nullptr;
}

TObjectNode* TCalcItem::ContextUnit() const {
    if (StructNode)
        return StructNode;
    return Owner ? Owner->CurrentNode : nullptr;
}

// ---- run ---------------------------------------------------------------------------------

void TCalcItem::Run() {
    TModelDocument* doc = Document();
    if (!doc)
        return;
    model::TFlagGuard batch(doc->BatchCalc, doc->BatchCalc);
    // A step of a norm item's lines notes whether each line read its own values alone.
    const quint64 changesAtStart = Owner ? Owner->fChanges : 0;
    bool fresh = fLinesOf && Owner && Owner->MayKeepLines();
    fFreshAt = 0;
    // Entries are read by index each time: an object that leaves the document meanwhile is
    // forgotten in place (its entry, and its place in fLines, become empty).
    for (size_t i = 0; i < fObjects.size(); ++i) {
        TCalcNode* object = fObjects[i].Object;
        TObjectNode* node = fObjects[i].Node;
        if (!object) {
            fresh = false;
            continue;
        }
        auto* ration = node && node->NodeType == model::ntRation && node->HasChild() &&
                               node->HasSplic
                           ? dynamic_cast<model::TRationNode*>(node)
                           : nullptr;
        if (!ration) {
            CalcObject(object);
            if (fresh) {
                TObjectNode* now = fObjects[i].Node;  // nullptr when it left the document
                auto* line = now && typeid(*now) == typeid(model::TBasicNode)
                                 ? static_cast<model::TBasicNode*>(now)
                                 : nullptr;
                fresh = line && !fOutsideRead && !line->HasChild() &&
                        line->CalcType == model::cat_Base && !line->HasJxDetail();
            }
            continue;
        }
        fresh = false;
        auto alive = [&] { return fObjects[i].Object != nullptr; };
        // The item is built up without its script lines first; when it has some, they are
        // calculated with the calculation pass on and the item once more with them.
        fLines.clear();
        doc->BatchCalc = false;
        CollectLines(ration, alive);
        if (!alive())
            continue;
        ration->NeedCalc2 = false;
        CalcObject(ration);
        if (fLines.empty() || !alive())
            continue;
        doc->BatchCalc = true;
        for (size_t k = 0; k < fLines.size(); ++k)
            if (TObjectNode* line = fLines[k])
                RecalcObject(line);
        if (alive())
            CalcObject(ration);
    }
    fLines.clear();
    // An empty store gives its room back: the next step makes it again from memory still in
    // the cache, where every step of a large project keeping its own would hold much.
    if (fValues.empty() && fAsideDepth == 0) {
        fValueIndex.release();
        std::vector<TStored>().swap(fValues);
        std::vector<TValueStore>().swap(fAside);
    }
    if (fresh && Owner->fChanges == changesAtStart) {
        fFreshAt = changesAtStart;
        Owner->NoteLinesFresh(this);
    }
}

template <class F>
void TCalcItem::CollectLines(TObjectNode* AItem, F& AAlive) {
    const bool calcLines = static_cast<model::TRationNode*>(AItem)->NeedCalc2;
    // The step that calculated the item's lines just before, while a repeat changes nothing.
    const TCalcItem* linesStep = calcLines && Owner ? Owner->FreshLinesStep(AItem) : nullptr;
    size_t cursor = 0;
    for (int k = 0; k < AItem->NodeCount() && AAlive(); ++k) {
        TObjectNode* child = AItem->Nodes(k);
        if (PricesNothing(child))
            continue;
        if (child->CalcType == model::cat_Script) {
            fLines.push_back(child);
            continue;
        }
        if (child->NodeType == model::ntRation && child->HasChild() &&
            dynamic_cast<model::TRationNode*>(child))
            CollectLines(child, AAlive);
        if (calcLines && AAlive()) {
            if (linesStep && linesStep->KeepsLine(child, cursor))
                KeepObject(child);
            else
                CalcObject(child);
        }
    }
}

// The object is the step's current one, its calc-item index the step's id, until the scope
// ends (the index goes back unless the object left the document meanwhile).
struct TCalcItem::TCurrentScope {
    TCalcItem& Step;
    TCalcNode* Object;
    int OldIndex;
    TCurrentScope(TCalcItem& AStep, TCalcNode* AObject)
        : Step(AStep), Object(AObject), OldIndex(AObject->CalcItemIndex) {
        Step.Current = AObject;
        Step.fCurrentGone = false;
        AObject->CalcItemIndex = Step.Id();
    }
    ~TCurrentScope() {
        if (!Step.fCurrentGone)
            Object->CalcItemIndex = OldIndex;
        Step.fCurrentGone = false;
        Step.Current = nullptr;
        Step.fCurrentNode = nullptr;
    }
    TCurrentScope(const TCurrentScope&) = delete;
    TCurrentScope& operator=(const TCurrentScope&) = delete;
};

bool TCalcItem::KeepsLine(TObjectNode* AChild, size_t& ACursor) const {
    // The step's objects are the item's lines in their order, some children left out.
    size_t at = ACursor;
    while (at < fObjects.size() && fObjects[at].Node != AChild)
        ++at;
    if (at == fObjects.size())
        return false;
    ACursor = at + 1;
    if (!Owner || Owner->fChanges != fFreshAt || typeid(*AChild) != typeid(model::TBasicNode))
        return false;
    auto* line = static_cast<model::TBasicNode*>(AChild);
    model::TSummaryLinePrices prices;
    return !line->HasChild() && line->CalcType == model::cat_Base && !line->HasJxDetail() &&
           !line->NeedCalc && line->FindBasicItem(prices);
}

void TCalcItem::KeepObject(TCalcNode* AObject) {
    if (!AObject || (!Owner && !StructNode))
        return;
    if (Owner)
        ++Owner->fKeptLines;
    TModelDocument* doc = Document();
    if (!doc || !doc->CanWriteCalcLog())
        return;
    TCurrentScope current(*this, AObject);
    doc->FireWriteCalcLog(AObject, QString());
}

void TCalcItem::CalcObject(TCalcNode* AObject) { CalcOne(AObject, false); }

void TCalcItem::RecalcObject(TCalcNode* AObject) { CalcOne(AObject, true); }

void TCalcItem::CalcOne(TCalcNode* AObject, bool ARecalc) {
    if (!AObject || (!Owner && !StructNode))
        return;
    TCurrentScope current(*this, AObject);
    fCurrentNode = ViewNumbersDirect(AObject);
    fOutsideRead = false;
    if (Owner)
        Owner->NoteCalculated(fCurrentNode, ARecalc);
    TModelDocument* doc = Document();
    if (doc && doc->CanWriteCalcLog())
        doc->FireWriteCalcLog(AObject, QString());
    if (fCurrentGone)
        return;
    if (ARecalc)
        AObject->Recalc();
    else
        AObject->Calculate();
}

void TCalcItem::Forget(TObjectNode* ARemoved) {
    const bool wholeStep = StructNode && IsInSubtree(StructNode, ARemoved);
    if (wholeStep)
        StructNode = nullptr;
    for (TEntry& e : fObjects) {
        if (!e.Object)
            continue;
        if (wholeStep || (e.Node && IsInSubtree(e.Node, ARemoved))) {
            if (e.Object == Current)
                fCurrentGone = true;
            e = {nullptr, nullptr};
        }
    }
    if (auto* node = dynamic_cast<TObjectNode*>(Current); node && IsInSubtree(node, ARemoved))
        fCurrentGone = true;
    if (fCurrentGone)
        Current = nullptr;
    for (TObjectNode*& line : fLines)
        if (line && IsInSubtree(line, ARemoved))
            line = nullptr;
}

void TCalcItem::ForgetObject(TCalcNode* AObject) {
    for (TEntry& e : fObjects)
        if (e.Object == AObject)
            e = {nullptr, nullptr};
    if (Current == AObject) {
        fCurrentGone = true;
        Current = nullptr;
    }
}

// ---- value store -----------------------------------------------------------------------------

uint32_t TCalcItem::TValueIndex::Key(const QString& ACode) {
    // The length, the first two and the last character: codes of one step differ there.
    const qsizetype n = ACode.size();
    if (n == 0)
        return 0;
    const QChar* c = ACode.constData();
    return ((uint32_t(n) * 31 + c[0].unicode()) * 31 + c[n > 1].unicode()) * 31 +
           c[n - 1].unicode();
}

int TCalcItem::TValueIndex::Find(const QString& ACode) const {
    if (fHash.isEmpty()) {
        if (fShort.empty())
            return -1;
        const uint32_t key = Key(ACode);
        for (const TShortEntry& e : fShort)
            if (e.Key == key && e.Code == ACode)
                return e.Index;
        return -1;
    }
    return fHash.value(ACode, -1);
}

void TCalcItem::TValueIndex::Insert(const QString& ACode, int AIndex) {
    if (fShort.capacity() == 0)
        fShort.reserve(ShortCount);
    if (fHash.isEmpty() && fShort.size() < ShortCount) {
        fShort.push_back({Key(ACode), AIndex, ACode});
        return;
    }
    if (fHash.isEmpty())
        for (const TShortEntry& e : fShort)
            fHash.insert(e.Code, e.Index);
    fHash.insert(ACode, AIndex);
}

int TCalcItem::TValueIndex::FindOrInsert(const QString& ACode, int ANew) {
    // Every node calculated in the step refills the list: its room is made once.
    if (fShort.capacity() == 0)
        fShort.reserve(ShortCount);
    if (fHash.isEmpty() && fShort.size() < ShortCount) {
        const uint32_t key = Key(ACode);
        for (const TShortEntry& e : fShort)
            if (e.Key == key && e.Code == ACode)
                return e.Index;
        fShort.push_back({key, ANew, ACode});
        return -1;
    }
    const int at = Find(ACode);
    if (at < 0)
        Insert(ACode, ANew);
    return at;
}

void TCalcItem::TValueIndex::clear() {
    fShort.clear();
    fHash.clear();
}

void TCalcItem::TValueIndex::release() {
    std::vector<TShortEntry>().swap(fShort);
    fHash = {};
}

void TCalcItem::StoreValue(const QString& ACode, const QString& AValue) {
    // The lookup answers "!" codes from the current object and never from the store: kept,
    // they would only be written (a node publishes each fee value under one).
    if (ACode.startsWith(u'!'))
        return;
    const int at = fValueIndex.FindOrInsert(ACode, int(fValues.size()));
    if (at < 0) {
        if (fValues.capacity() == 0)
            fValues.reserve(16);
        fValues.push_back({AValue, 0, false});
    } else if (Kind == ckCollect) {
        fValues[size_t(at)] = {AValue, 0, false};
    }
}

void TCalcItem::StoreNumber(const QString& ACode, double ANumber) {
    const int at = fValueIndex.FindOrInsert(ACode, int(fValues.size()));
    if (at < 0) {
        if (fValues.capacity() == 0)
            fValues.reserve(16);
        fValues.push_back({QString(), ANumber, true});
    } else if (Kind == ckCollect) {
        fValues[size_t(at)] = {QString(), ANumber, true};
    }
}

void TCalcItem::ClearValues() {
    if (fValues.empty())
        return;
    fValueIndex.clear();
    fValues.clear();
}

void TCalcItem::CopyValuesFrom(const TCalcItem& AStep) {
    if (&AStep == this)
        return;
    fValueIndex = AStep.fValueIndex;
    fValues = AStep.fValues;
}

std::unique_ptr<model::ICalcStep> TCalcItem::CopyOfValues() {
    auto copy = std::make_unique<TCalcItem>();
    copy->CopyValuesFrom(*this);
    return copy;
}

void TCalcItem::CopyValuesFrom(model::ICalcStep* ASource) {
    if (auto* step = dynamic_cast<TCalcItem*>(ASource))
        CopyValuesFrom(*step);
}

bool TCalcItem::SetValuesAside() {
    if (fAsideDepth == fAside.size())
        fAside.emplace_back();
    TValueStore& slot = fAside[fAsideDepth++];
    std::swap(slot.Index, fValueIndex);
    std::swap(slot.Values, fValues);
    return true;
}

void TCalcItem::RestoreValuesAside() {
    if (fAsideDepth == 0)
        return;
    TValueStore& slot = fAside[--fAsideDepth];
    std::swap(slot.Index, fValueIndex);
    std::swap(slot.Values, fValues);
    slot.Index.clear();
    slot.Values.clear();
}

bool TCalcItem::StoredValue(const QString& ACode, QString& AValue) const {
    const int at = fValueIndex.Find(ACode);
    if (at < 0)
        return false;
    const TStored& stored = fValues[size_t(at)];
    AValue = stored.IsNumber ? model::CalcValueText(stored.Number) : stored.Text;
    return true;
}

bool TCalcItem::StoredNumber(const QString& ACode, double& AValue) const {
    const int at = fValueIndex.Find(ACode);
    if (at < 0)
        return false;
    const TStored& stored = fValues[size_t(at)];
    if (stored.IsNumber) {
        AValue = model::CalcValueThroughText(stored.Number);
    } else {
        AValue = model::CalcTextValue(stored.Text);
    }
    return true;
}

}  // namespace qv::documents
