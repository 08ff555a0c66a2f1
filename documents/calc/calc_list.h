#pragma once
// A document's calculation schedule. A calculation never walks the tree by itself: a build
// adds steps (whole file bottom-up, one changed structure node, one cost table, one dynamic
// fee code) and Calculate runs them: the steps in order, then the script-calculated nodes
// and every step again, then the project's fee tracking.
//
// A document owns one list (`CalcList`) and answers for it: FindCalcStep with FindStep,
// RunCalcList (the automatic recalculation of a structure node) with BuildByNode and
// Calculate unless Calcing is set, the whole-file calculation with Clear and
// CalculateWholeFile, and the calc-list hooks of TModelDocument (calculation events, fee tracking).
// The list listens to its document for nodes leaving the tree, so no pending step ever
// touches a freed node.

#include "documents/calc/calc_item.h"
#include "documents/calc/step_index.h"
#include "model/core/model_document.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::documents {

class TCostTable;

class TCalcList : public model::TCalcNode, private model::TModelDocument::INodeRemovalListener {
public:
    explicit TCalcList(model::TModelDocument* ADocument);
    ~TCalcList() override;

    model::TModelDocument* const Document;  // the owning document; never changes
    int NextStepId = 1;                     // only grows
    // The node the last build started from; the context of steps without structure node.
    model::TObjectNode* CurrentNode = nullptr;

    int StepCount() const { return int(fSteps.size()); }
    TCalcItem* Steps(int AIndex) const;
    int ScriptNodeCount() const { return int(fScriptNodes.size()); }
    model::TObjectNode* ScriptNodes(int AIndex) const;

    // Frees the pending steps (ScriptNodes and NextStepId stay).
    void Clear();
    // Run, then CurrentNode := nil.
    void Calculate() override;
    void Run();
    // The step with that id (pending or running); nullptr when none.
    TCalcItem* FindStep(int AId) const;

    // BuildFromRoot and Calculate, with each part of the tree below its units built just
    // before it runs rather than all of it first: the same steps run in the same order, and
    // a large project's steps and nodes are still in the cache when they run. A part built
    // late meets the tree its build would have met at the start, as a calculation writes
    // values and never the tree's shape, and what leaves the tree meanwhile is forgotten
    // (NodeRemoving) as the pending steps forget it.
    void CalculateWholeFile(model::TObjectNode* ARoot);

    // ---- builds (none of them runs the list) -------------------------------------------
    void BuildFromRoot(model::TObjectNode* ARoot);
    // After an edit: the changed branches of a structure node (need-calculation marks).
    void BuildByNode(model::TObjectNode* ANode);
    // A changed cost table of AUnit: the table, the unit's tables after it, then the tables
    // of the units above.
    void BuildForCostTable(model::TCalcNode* ATable, model::TObjectNode* AUnit);
    // The same for a table of a unit's cost-table list.
    void BuildForCostTable(TCostTable* ATable);
    // A changed cell of the dynamic fee data of AUnit, AKey the changed row's key.
    void BuildForFeeCode(model::TObjectNode* AUnit, const QString& AKey);

    void AddScriptStep(model::TObjectNode* ANode);
    void AddAllTableSteps(model::TObjectNode* ARoot);
    void AddTableStepsUpward(model::TObjectNode* ANode);

    // An object other than a node (a cost table) is about to be freed: the pending and
    // running steps forget it.
    void ObjectRemoving(model::TCalcNode* AObject);

    // How many repeat calculations of resource lines the runs of this list have left out:
    // a split norm item calculates its lines again before itself, and after a whole-file
    // build they were calculated just before by a step of their own; where nothing they
    // read can have changed since, the repeat would give what they hold.
    qint64 KeptLineCount() const { return fKeptLines; }

private:
    friend class TCalcItem;
    struct TRunState;
    struct TPart;

    void Run(TRunState& AState);
    // The steps of ANode's children, registered when they have any; script children go to
    // the script nodes instead.
    void AddChildStep(model::TObjectNode* ANode, model::TObjectNode* AStruct, bool AChangedOnly);
    // The whole-file schedule down to the units' children, the parts below them left to be
    // built when they run.
    void PlanPart(model::TObjectNode* ANode, model::TObjectNode* AStruct, std::vector<TPart>& AParts);
    void RunPlannedPass(TRunState& AState);

    // A new step with the next id (registered or not, the id is used up).
    std::unique_ptr<TCalcItem> NewStep();
    void Register(std::unique_ptr<TCalcItem> AStep);
    void Unindex(TCalcItem* AStep);
    void ReverseSteps();
    void RegisterTableStep(model::TObjectNode* AUnit);
    void Collect(model::TObjectNode* ANode, model::TObjectNode* AStruct, bool AChangedOnly);
    // The child goes to ScriptNodes instead of the step.
    bool TakeScriptChild(model::TObjectNode* AChild);
    void RunPasses(model::TModelDocument* ADoc, TRunState& AState);
    void RunFeeTracking(model::TModelDocument* ADoc, TRunState& AState);
    void NodeRemoving(model::TObjectNode* ANode) override;

    // ---- leaving out repeat calculations of lines
    // Counts every calculation that may change what another object's calculation reads;
    // ANode is the object as a node of one of the tree's own classes, else nullptr.
    void NoteCalculated(model::TObjectNode* ANode, bool ARecalc);
    // The summaries of the units whose percentage resources this run priced take their
    // money (a line in money sums its nodes' quantity times price).
    void SumMoneyLines();
    // The step of AStep->fLinesOf's lines calculated each of them from its own values.
    void NoteLinesFresh(TCalcItem* AStep);
    // That step while nothing has changed since; nullptr otherwise.
    TCalcItem* FreshLinesStep(model::TObjectNode* AItem) const;
    // No calculation event that could see or change a calculation is bound.
    bool MayKeepLines() const;

    std::vector<std::unique_ptr<TCalcItem>> fSteps;
    // Step id -> step, for every step alive: pending, or held by a run in progress.
    TStepIndex fStepIndex;
    std::vector<model::TObjectNode*> fScriptNodes;
    // Where the builds put the script nodes they take (fScriptNodes unless a part of the
    // whole-file schedule is being built).
    std::vector<model::TObjectNode*>* fScriptSink = &fScriptNodes;
    quint64 fScriptClears = 0;  // how often a run has let go of the script nodes
    std::vector<model::TObjectNode*> fMoneyUnits;  // units of the percentage resources calculated
    std::vector<TRunState*> fRuns;  // runs in progress, innermost last
    quint64 fChanges = 1;           // only grows
    qint64 fKeptLines = 0;
};

}  // namespace qv::documents
