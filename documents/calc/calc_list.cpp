#include "documents/calc/calc_list.h"

#include "documents/calc/calc_list_sources.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/nodes/basic_node.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/node_kind_host.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"

#include <algorithm>
#include <typeinfo>

namespace qv::documents {

using model::TCalcNode;
using model::TModelDocument;
using model::TObjectNode;
using model::TStructNode;

namespace {

bool IsBlank(const TObjectNode* ANode) { return ANode->Attrib == model::saBlank; }

// Blank lines and analysis lines that are not split are never calculated.
bool Qualifies(const TObjectNode* ANode) {
    return !IsBlank(ANode) && (ANode->PostionMode != model::pmtExchagnePage || ANode->HasSplic);
}

bool IsScript(const TObjectNode* ANode) { return ANode->CalcType == model::cat_Script; }

bool NeedCalcOf(TObjectNode* ANode) {
    switch (ANode->NodeType) {
    case model::ntRation:
        if (auto* r = dynamic_cast<model::TRationNode*>(ANode))
            return r->NeedCalc;
        break;
    case model::ntBill:
        if (auto* b = dynamic_cast<model::TBillNode*>(ANode))
            return b->NeedCalc;
        break;
    case model::ntPart:
        if (auto* p = dynamic_cast<model::TPartNode*>(ANode))
            return p->NeedCalc;
        break;
    case model::ntStruct:
        if (auto* s = dynamic_cast<TStructNode*>(ANode))
            return s->NeedCalc;
        break;
    default:
        break;
    }
    return false;
}

// A script-calculated line anywhere below the node (analysis lines skipped).
bool HasScriptBelow(const TObjectNode* ANode) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* child = ANode->Nodes(i);
        if (child->IsAnalysis())
            continue;
        if (IsScript(child) || HasScriptBelow(child))
            return true;
    }
    return false;
}

bool SheetsLoaded(TObjectNode* ANode) {
    auto* s = dynamic_cast<TStructNode*>(ANode);
    return s && s->SheetsLoaded;
}

void StructNodesPreOrder(TObjectNode* ANode, std::vector<TObjectNode*>& AList) {
    AList.push_back(ANode);
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* child = ANode->Nodes(i); child->NodeType == model::ntStruct)
            StructNodesPreOrder(child, AList);
}

// Pre-order, analysis lines skipped, the node included.
template <class F>
void WalkNoAnalysis(TObjectNode* ANode, F&& AVisit) {
    AVisit(ANode);
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* child = ANode->Nodes(i); !child->IsAnalysis())
            WalkNoAnalysis(child, AVisit);
}

// Puts a pointer back to nullptr on every exit of a scope.
template <class T>
struct TResetOnExit {
    T*& Pointer;
    ~TResetOnExit() { Pointer = nullptr; }
};
// Spelled out: clang 14 does not deduce an aggregate's template arguments by itself.
template <class T>
TResetOnExit(T*&) -> TResetOnExit<T>;


}  // namespace

// A part of the whole-file schedule in build order: a step built with the schedule, or a
// node whose steps are built when the part runs; with the script nodes its build took.
struct TCalcList::TPart {
    int Step = -1;  // the step's place among the run's pending steps; -1 for none
    TObjectNode* Node = nullptr;
    TObjectNode* Struct = nullptr;
    std::vector<TObjectNode*> Scripts;
};

// The steps a run holds while it executes; the removal listener reaches them here.
struct TCalcList::TRunState {
    std::vector<std::unique_ptr<TCalcItem>> Steps;
    // A whole-file run's schedule: its parts, the steps built with it (the tree's, then the
    // cost tables') until their turn comes, and how many of them are the tree's.
    std::vector<TPart> Parts;
    std::vector<std::unique_ptr<TCalcItem>> Pending;
    size_t TreeSteps = 0;
    TCalcItem* Carrier = nullptr;
    TCalcItem* FeeStep = nullptr;
    // Split norm item -> the step of this run that calculated its lines from their own
    // values alone (see NoteLinesFresh).
    TStepsByNode FreshLines;
};

TCalcList::TCalcList(TModelDocument* ADocument) : Document(ADocument) {
    if (Document && !Document->NodeRemovalListener)
        Document->NodeRemovalListener = this;
}

TCalcList::~TCalcList() {
    Clear();
    if (Document && Document->NodeRemovalListener == this)
        Document->NodeRemovalListener = nullptr;
}

TCalcItem* TCalcList::Steps(int AIndex) const {
    return AIndex >= 0 && AIndex < StepCount() ? fSteps[size_t(AIndex)].get() : nullptr;
}

TObjectNode* TCalcList::ScriptNodes(int AIndex) const {
    return AIndex >= 0 && AIndex < ScriptNodeCount() ? fScriptNodes[size_t(AIndex)] : nullptr;
}

void TCalcList::Clear() {
    // Each step leaves the index as it is freed; steps of a run in progress stay findable.
    std::vector<std::unique_ptr<TCalcItem>> steps;
    steps.swap(fSteps);
}

void TCalcList::Calculate() {
    TResetOnExit<TObjectNode> forget{CurrentNode};
    Run();
}

TCalcItem* TCalcList::FindStep(int AId) const { return fStepIndex.Find(AId); }

std::unique_ptr<TCalcItem> TCalcList::NewStep() {
    auto step = std::make_unique<TCalcItem>();
    step->CalcItemIndex = NextStepId++;
    return step;
}

void TCalcList::Register(std::unique_ptr<TCalcItem> AStep) {
    AStep->Owner = this;
    fStepIndex.Insert(AStep->Id(), AStep.get());
    fSteps.push_back(std::move(AStep));
}

void TCalcList::Unindex(TCalcItem* AStep) {
    fStepIndex.Remove(AStep->Id(), AStep);
}

void TCalcList::ReverseSteps() { std::reverse(fSteps.begin(), fSteps.end()); }

bool TCalcList::TakeScriptChild(TObjectNode* AChild) {
    if (!IsScript(AChild) || AChild->PostionMode != model::pmtSheetPage)
        return false;
    fScriptSink->push_back(AChild);
    return true;
}

// ---- whole-file build --------------------------------------------------------------------------

void TCalcList::BuildFromRoot(TObjectNode* ARoot) {
    if (!ARoot)
        return;
    CurrentNode = ARoot;
    auto first = NewStep();
    first->Append(ARoot);
    Register(std::move(first));
    Collect(ARoot, ARoot, false);
    if (fSteps.empty())
        return;
    ReverseSteps();
    AddAllTableSteps(ARoot);
}

// The whole-file build takes every qualifying child and goes into every split child; the
// incremental build takes only the changed norm items, bills and divisions and does not go
// into norm items (their lines are calculated by the item's own step).
void TCalcList::Collect(TObjectNode* ANode, TObjectNode* AStruct, bool AChangedOnly) {
    if (!ANode || IsScript(ANode))
        return;
    AddChildStep(ANode, AStruct, AChangedOnly);
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!Qualifies(child) || !child->HasChild())
            continue;
        const bool descend = AChangedOnly
                                 ? child->NodeType != model::ntRation || IsScript(child)
                                 : child->HasSplic;
        if (descend)
            Collect(child, child->NodeType == model::ntStruct ? child : AStruct, AChangedOnly);
    }
}

void TCalcList::AddChildStep(TObjectNode* ANode, TObjectNode* AStruct, bool AChangedOnly) {
    auto step = NewStep();
    // Every step lives for the whole run: its list is made once, at most one entry a child.
    step->fObjects.reserve(size_t(ANode->NodeCount()));
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!Qualifies(child))
            continue;
        bool take = true;
        if (AChangedOnly && child->Attrib == model::saRation)
            take = IsScript(child) || NeedCalcOf(child);
        else if (AChangedOnly && (child->NodeType == model::ntBill || child->NodeType == model::ntPart))
            take = IsScript(child) || NeedCalcOf(child) || HasScriptBelow(child);
        if (take && !TakeScriptChild(child))
            step->Append(child);
    }
    if (step->ObjectCount() > 0) {
        step->StructNode = AStruct;
        if (!AChangedOnly && ANode->NodeType == model::ntRation)
            step->fLinesOf = ANode;
        Register(std::move(step));
    }
}

// ---- whole-file calculation part by part -----------------------------------------------------
//
// BuildFromRoot's schedule is the tree's steps in pre-order, reversed, then the cost tables'.
// Here the steps of the root and of the structure nodes are built first, as there, and each
// child below them that the build would go into stands for the steps of its subtree. The
// parts run from the last to the first: a subtree's steps are built in pre-order and run
// reversed when its turn comes, which is the order in which they stand in that schedule.

void TCalcList::CalculateWholeFile(TObjectNode* ARoot) {
    if (!ARoot)
        return;
    TResetOnExit<TObjectNode> forget{CurrentNode};
    CurrentNode = ARoot;
    TRunState state;
    auto first = NewStep();
    first->Append(ARoot);
    Register(std::move(first));
    state.Parts.push_back({0, nullptr, nullptr, {}});
    PlanPart(ARoot, ARoot, state.Parts);
    state.TreeSteps = fSteps.size();
    AddAllTableSteps(ARoot);
    Run(state);
}

void TCalcList::PlanPart(TObjectNode* ANode, TObjectNode* AStruct, std::vector<TPart>& AParts) {
    if (IsScript(ANode))
        return;
    TPart own;
    const size_t before = fSteps.size();
    {
        model::TValueGuard sink(fScriptSink, &own.Scripts);
        AddChildStep(ANode, AStruct, false);
    }
    if (fSteps.size() > before)
        own.Step = int(before);
    AParts.push_back(std::move(own));
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!Qualifies(child) || !child->HasChild() || !child->HasSplic)
            continue;
        if (child->NodeType == model::ntStruct)
            PlanPart(child, child, AParts);
        else if (!IsScript(child))
            AParts.push_back({-1, child, AStruct, {}});
    }
}

void TCalcList::RunPlannedPass(TRunState& AState) {
    AState.Pending.swap(fSteps);
    const quint64 clears = fScriptClears;
    for (size_t k = AState.Parts.size(); k-- > 0;) {
        TPart& part = AState.Parts[k];
        const size_t from = AState.Steps.size();
        if (part.Step >= 0) {
            AState.Steps.push_back(std::move(AState.Pending[size_t(part.Step)]));
        } else if (part.Node) {
            model::TValueGuard sink(fScriptSink, &part.Scripts);
            Collect(part.Node, part.Struct, false);
            for (auto it = fSteps.rbegin(); it != fSteps.rend(); ++it)
                AState.Steps.push_back(std::move(*it));
            fSteps.clear();
        }
        for (size_t i = from; i < AState.Steps.size(); ++i)
            AState.Steps[i]->Run();
        Clear();  // steps a build added while the part ran do not run
    }
    for (size_t i = AState.TreeSteps; i < AState.Pending.size(); ++i) {
        AState.Steps.push_back(std::move(AState.Pending[i]));
        AState.Steps.back()->Run();
        Clear();
    }
    AState.Pending.clear();
    // The script nodes in tree order, as one build takes them, before those that builds took
    // while the steps ran; a run that let go of them meanwhile let go of these as well.
    if (fScriptClears == clears) {
        std::vector<TObjectNode*> ordered;
        for (TPart& part : AState.Parts)
            ordered.insert(ordered.end(), part.Scripts.begin(), part.Scripts.end());
        ordered.insert(ordered.end(), fScriptNodes.begin(), fScriptNodes.end());
        fScriptNodes.swap(ordered);
    }
    AState.Parts.clear();
}

// ---- incremental build ---------------------------------------------------------------------------

void TCalcList::BuildByNode(TObjectNode* ANode) {
    if (!ANode)
        return;
    CurrentNode = ANode;
    auto first = NewStep();
    first->Append(ANode);
    Register(std::move(first));
    Collect(ANode, ANode, true);
    if (fSteps.empty())
        return;
    ReverseSteps();
    AddTableStepsUpward(ANode);
}

// ---- cost-table steps --------------------------------------------------------------------------

void TCalcList::RegisterTableStep(TObjectNode* AUnit) {
    auto step = NewStep();
    step->StructNode = AUnit;
    std::vector<TCalcNode*> ordered, indexBefore, indexAfter;
    UnitCalcTables(dynamic_cast<TStructNode*>(AUnit), ordered);
    UnitIndexTableObjects(dynamic_cast<TStructNode*>(AUnit), indexBefore, indexAfter);
    for (TCalcNode* object : indexBefore)
        step->Append(object);
    for (TCalcNode* table : ordered)
        step->Append(table);
    for (TCalcNode* object : indexAfter)
        step->Append(object);
    step->Append(AUnit);
    Register(std::move(step));
}

void TCalcList::AddAllTableSteps(TObjectNode* ARoot) {
    if (!ARoot)
        return;
    std::vector<TObjectNode*> units;
    StructNodesPreOrder(ARoot, units);
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        if (SheetsLoaded(*it))
            RegisterTableStep(*it);
}

void TCalcList::AddTableStepsUpward(TObjectNode* ANode) {
    if (!ANode)
        return;
    auto subtree = [this](auto& self, TObjectNode* AUnit) -> void {
        for (int i = 0; i < AUnit->NodeCount(); ++i)
            if (TObjectNode* child = AUnit->Nodes(i);
                child->NodeType == model::ntStruct && NeedCalcOf(child))
                self(self, child);
        RegisterTableStep(AUnit);
    };
    subtree(subtree, ANode);
    for (TObjectNode* p = ANode->ParentNode(); p; p = p->ParentNode())
        if (p->NodeType == model::ntStruct && SheetsLoaded(p))
            RegisterTableStep(p);
}

void TCalcList::BuildForCostTable(TCalcNode* ATable, TObjectNode* AUnit) {
    if (!ATable || !AUnit)
        return;
    CurrentNode = AUnit;
    auto step = NewStep();
    step->StructNode = AUnit;
    step->Append(ATable);
    std::vector<TCalcNode*> ordered;
    UnitCalcTables(dynamic_cast<TStructNode*>(AUnit), ordered);
    const auto at = std::find(ordered.begin(), ordered.end(), ATable);
    // A table outside the order: every table after the first follows.
    for (auto it = (at == ordered.end() ? ordered.begin() : at) + (ordered.empty() ? 0 : 1);
         it < ordered.end(); ++it)
        step->Append(*it);
    Register(std::move(step));
    if (TObjectNode* parent = AUnit->ParentNode(); parent && parent->NodeType == model::ntStruct)
        AddTableStepsUpward(parent);
}

// ---- build for a dynamic fee code ------------------------------------------------------------

void TCalcList::BuildForCostTable(TCostTable* ATable) {
    TCostTableList* list = ATable ? ATable->Owner() : nullptr;
    BuildForCostTable(ATable, list ? list->Owner() : nullptr);
}

void TCalcList::BuildForFeeCode(TObjectNode* AUnit, const QString& AKey) {
    auto* unit = dynamic_cast<TStructNode*>(AUnit);
    if (!unit || !unit->LoadAllSheetsByLazy())
        return;
    std::vector<TObjectNode*> units;
    StructNodesPreOrder(unit, units);
    auto occurs = [&AKey](const QString& ACode) { return !ACode.isEmpty() && AKey.contains(ACode); };
    for (TObjectNode* m : units) {
        QString inForce = m->FeeCode;
        WalkNoAnalysis(m, [&](TObjectNode* n) {
            if (!n->FeeCode.isEmpty()) {
                if (occurs(n->FeeCode)) {
                    n->MarkChanged(n);
                    inForce = n->FeeCode;
                }
            } else if (occurs(inForce)) {
                n->MarkChanged(n);
            }
        });
    }
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        BuildByNode(*it);
}

// ---- script steps ------------------------------------------------------------------------------

void TCalcList::AddScriptStep(TObjectNode* ANode) {
    if (!ANode)
        return;
    auto step = NewStep();
    step->Kind = TCalcItem::ckScript;
    step->Append(ANode);
    for (TObjectNode* p = ANode->ParentNode(); p; p = p->ParentNode()) {
        if (p->Attrib >= model::saRoot && p->Attrib <= model::saBill)
            break;
        step->Append(p);
    }
    step->StructNode = ANode->StructNode();
    Register(std::move(step));
}

// ---- run -----------------------------------------------------------------------------------------

void TCalcList::Run() {
    TRunState state;
    Run(state);
}

void TCalcList::Run(TRunState& AState) {
    TModelDocument* doc = Document;
    if (!doc || fSteps.empty())
        return;
    const bool wasCalcing = doc->Calcing;
    doc->Calcing = true;
    const bool autoCalc = doc->HasAutoCalc();
    fRuns.push_back(&AState);
    auto leave = [&] {
        fRuns.erase(std::find(fRuns.begin(), fRuns.end(), &AState));
        doc->Calcing = wasCalcing;
    };
    try {
        doc->FireBeforeCalc(this, autoCalc);
        RunPasses(doc, AState);
    } catch (...) {
        // A failed run leaves no schedule behind: the next calculation starts afresh.
        AState.Steps.clear();
        AState.Pending.clear();
        AState.Parts.clear();
        Clear();
        fScriptNodes.clear();
        fMoneyUnits.clear();
        ++fScriptClears;
        leave();
        doc->FireAfterCalc(this, autoCalc);
        throw;
    }
    leave();
    doc->FireAfterCalc(this, autoCalc);
}

void TCalcList::RunPasses(TModelDocument* ADoc, TRunState& AState) {
    // Pass 1: the steps leave the schedule (they stay findable) and run in order.
    if (!AState.Parts.empty()) {
        RunPlannedPass(AState);
    } else {
        AState.Steps.swap(fSteps);
        for (size_t i = 0; i < AState.Steps.size(); ++i)
            AState.Steps[i]->Run();
    }
    Clear();  // steps a build added while pass 1 ran do not run
    {
        model::TFlagGuard batch(ADoc->BatchCalc, true);
        int scriptSteps = 0;
        for (size_t i = 0; i < fScriptNodes.size(); ++i)
            if (TObjectNode* node = fScriptNodes[i]) {
                AddScriptStep(node);
                ++scriptSteps;
            }
        for (auto& step : AState.Steps)
            fSteps.push_back(std::move(step));
        AState.Steps.clear();
        if (scriptSteps > 0) {
            // Pass 2: the script steps, then every pass-1 step again; script steps of one
            // unit carry their values on to the next.
            AState.Steps.swap(fSteps);
            TCalcItem carrier;
            carrier.Kind = TCalcItem::ckScript;
            AState.Carrier = &carrier;
            TResetOnExit forgetCarrier{AState.Carrier};
            TObjectNode* lastUnit = nullptr;
            for (size_t i = 0; i < AState.Steps.size(); ++i) {
                TCalcItem* step = AState.Steps[i].get();
                TObjectNode* unit = step->ContextUnit();
                if (i == 0 || unit != lastUnit)
                    carrier.ClearValues();
                lastUnit = unit;
                if (step->Kind != TCalcItem::ckPlain)
                    step->CopyValuesFrom(carrier);
                step->Run();
                if (step->Kind != TCalcItem::ckPlain)
                    carrier.CopyValuesFrom(*step);
            }
        }
        AState.Steps.clear();
        Clear();
    }
    SumMoneyLines();
    RunFeeTracking(ADoc, AState);
    fScriptNodes.clear();
    ++fScriptClears;
}

void TCalcList::RunFeeTracking(TModelDocument* ADoc, TRunState& AState) {
    if (ADoc->FileType != model::ftPro)
        return;
    TCalcNode* track = ADoc->FeeTrackCalcNode();
    if (!track)
        return;
    TObjectNode* root = nullptr;
    if (model::TStructDocumentSite* site = model::StructSiteOf(ADoc))
        root = site->StructRoot();
    if (!root)
        for (TObjectNode* n = CurrentNode; n; n = n->ParentNode())
            root = n;
    std::unique_ptr<TCalcItem> step = NewStep();
    step->StructNode = root;
    step->Append(track);
    step->Owner = this;
    fStepIndex.Insert(step->Id(), step.get());
    AState.FeeStep = step.get();
    TResetOnExit forgetStep{AState.FeeStep};
    step->Run();
}

// ---- repeat calculations of lines ----------------------------------------------------------------
//
// A whole-file build gives a split norm item's lines a step of their own, and the item's
// step calculates them once more before the item while its need-calculation mark is set
// (the first whole calculation after a load or an edit). The repeat is left out for a line
// when it cannot change anything:
// - the line is a plain resource line (no lines below it, no script, no machine detail),
//   its last calculation was in that step and read nothing but its own view, its step's
//   store and its summary line (TCalcItem notes any other read: another code route, a
//   parent, a marked fee or a sum over children);
// - since that step began, no calculation ran that may change what another object reads:
//   only norm items and plain lines ran, which write their own values alone (a line with
//   lines below it writes summary prices, a script may rewrite anything, a removed node
//   changes the tree; each of these counts as a change, see NoteCalculated);
// - its summary line is found, so that its prices are the summary line's and not what the
//   last calculation left in it (a line without one reads back its own price);
// - no calculation event is bound (a handler may see or change anything); the calculation
//   log still gets its line for the line.
// The repeat would then read exactly what the first calculation read and write what the
// line holds.

void TCalcList::NoteCalculated(TObjectNode* ANode, bool ARecalc) {
    TObjectNode* node = ANode;
    // A percentage resource's script prices it after it joined the summary: its unit's lines
    // in money are summed again once the run is through.
    if (node && node->CalcType == model::cat_Script && model::IsSummedInMoney(node))
        if (TObjectNode* unit = node->StructNode();
            unit && std::find(fMoneyUnits.begin(), fMoneyUnits.end(), unit) == fMoneyUnits.end())
            fMoneyUnits.push_back(unit);
    const bool ownValuesOnly =
        !ARecalc && node && node->CalcType != model::cat_Script &&
        ((typeid(*node) == typeid(model::TBasicNode) && !node->HasChild()) ||
         typeid(*node) == typeid(model::TRationNode));
    if (!ownValuesOnly)
        ++fChanges;
}

void TCalcList::SumMoneyLines() {
    // Taken first: summing may calculate again (column formulas) and note units anew.
    std::vector<TObjectNode*> units;
    units.swap(fMoneyUnits);
    for (TObjectNode* unit : units)
        if (model::TBasicList* list = model::SummaryOf(unit))
            list->SumMoneyLines();
}

void TCalcList::NoteLinesFresh(TCalcItem* AStep) {
    if (!fRuns.empty() && AStep->fLinesOf)
        fRuns.back()->FreshLines.Insert(AStep->fLinesOf, AStep);
}

TCalcItem* TCalcList::FreshLinesStep(TObjectNode* AItem) const {
    if (fRuns.empty())
        return nullptr;
    TCalcItem* step = fRuns.back()->FreshLines.Find(AItem);
    return step && step->fFreshAt == fChanges && MayKeepLines() ? step : nullptr;
}

bool TCalcList::MayKeepLines() const {
    TModelDocument* doc = Document;
    if (!doc || doc->FileType == model::ftRation || doc->FileType == model::ftBasic)
        return false;
    if (!doc->HasActionEvent)
        return true;
    const model::INodeKindHost& host = model::KindHost(doc);
    return !host.OnBeforeCalcNode && !host.OnAfterCalcNode;
}

// ---- objects leaving the document ------------------------------------------------------------

void TCalcList::NodeRemoving(TObjectNode* ANode) {
    if (!ANode)
        return;
    ++fChanges;
    auto inside = [ANode](TObjectNode* n) {
        for (; n; n = n->ParentNode())
            if (n == ANode)
                return true;
        return false;
    };
    if (CurrentNode && inside(CurrentNode))
        CurrentNode = nullptr;
    auto forgetScripts = [&inside](std::vector<TObjectNode*>& ANodes) {
        for (TObjectNode*& node : ANodes)
            if (node && inside(node))
                node = nullptr;
    };
    forgetScripts(fScriptNodes);
    if (fRuns.empty()) {
        // Between a build and its run: the schedule is dropped. The edit that removes the
        // node marks its parents, so the next build takes the branch again.
        Clear();
        return;
    }
    for (auto& step : fSteps)
        step->Forget(ANode);
    for (TRunState* run : fRuns) {
        for (auto& step : run->Steps)
            step->Forget(ANode);
        for (auto& step : run->Pending)
            if (step)
                step->Forget(ANode);
        for (TPart& part : run->Parts) {
            if (part.Node && inside(part.Node))
                part.Node = nullptr;
            forgetScripts(part.Scripts);
        }
        if (run->Carrier)
            run->Carrier->Forget(ANode);
        if (run->FeeStep)
            run->FeeStep->Forget(ANode);
    }
}

void TCalcList::ObjectRemoving(TCalcNode* AObject) {
    if (!AObject)
        return;
    for (auto& step : fSteps)
        step->ForgetObject(AObject);
    for (TRunState* run : fRuns) {
        for (auto& step : run->Steps)
            step->ForgetObject(AObject);
        for (auto& step : run->Pending)
            if (step)
                step->ForgetObject(AObject);
        if (run->FeeStep)
            run->FeeStep->ForgetObject(AObject);
    }
}

}  // namespace qv::documents
