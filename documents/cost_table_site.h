#pragma once
// What cost tables and their parameter tables need of the document beyond TModelDocument:
// the expression parser, the steps of the calc list, the table recalculation, the file
// rule's tender lock and the two document events they fire. The document class derives from
// this class beside TModelDocument; a document that does not gets the defaults (a shared
// parser, no steps, no events, tender tables locked).

#include "model/model_interfaces.h"

#include <QString>

#include <memory>

namespace qv::model {
class TBaseNode;
class TCalcNode;
class TModelDocument;
class TObjectNode;
}  // namespace qv::model

namespace qv::documents {

class TCostTable;
class TMathParser;

// A step of the calc list as a calculating table or parameter table uses it.
class TCostTableStep {
public:
    virtual ~TCostTableStep() = default;
    virtual int Kind() const = 0;
    virtual void SetKind(int AKind) = 0;
    virtual void ClearValues() = 0;
    // The object the step is calculating at this moment; nullptr between calculations.
    virtual const model::TCalcNode* CurrentObject() const = 0;
    // The step as the evaluation context of the parser.
    virtual model::ICalcNode* CalcNode() = 0;
};

class TCostTableDocumentSite {
public:
    virtual ~TCostTableDocumentSite() = default;

    // The document's expression parser; nullptr lets the tables use a shared one.
    virtual TMathParser* CostTableParser() { return nullptr; }
    // The step of the document's calc list that the object's calc-item index names;
    // nullptr when the object is in no step.
    virtual TCostTableStep* FindCalcStep(model::TCalcNode* /*AObject*/) { return nullptr; }
    // A step without list, with a current object and a structure node, for its code lookup;
    // nullptr when the document makes none.
    virtual std::unique_ptr<TCostTableStep> CreateLooseStep(model::TCalcNode* /*ACurrent*/,
                                                            model::TObjectNode* /*AStructNode*/) {
        return nullptr;
    }
    // Builds the calc list for a changed table (the table, the tables after it, the units
    // above) and runs it.
    virtual void RecalcCostTable(TCostTable* /*ATable*/) {}
    // A table of a unit's list is about to be freed (deleted, replaced by a read or a copy):
    // pending calc steps forget it. A unit that leaves the tree takes its tables along
    // without this call; its removal covers them.
    virtual void CostTableRemoving(TCostTable* /*ATable*/) {}
    // The file rule's lock of content required by the tender issuer.
    virtual bool LockTenderProject() const { return true; }

    // ---- events (fired only while the document's HasActionEvent is set) -------------------
    // OnExecScript: false when no handler is assigned (no script ran).
    virtual bool ExecScript(model::TBaseNode* /*ANode*/, bool& /*ASuccessed*/) { return false; }
    // OnAfterUpdateCostTable with the table and the action (eat_Update = 2).
    virtual void AfterUpdateCostTable(TCostTable* /*ATable*/, int /*AActionType*/) {}
};

// The cost-table side of a document; nullptr without a document or when it has none.
TCostTableDocumentSite* CostTableSiteOf(model::TModelDocument* ADocument);
// The text an object gives for a code, read as a number (0 when it is not one); false when
// the object does not know the code.
bool NumberByCode(model::ICalcNode& AObject, const QString& ACode, double& AValue);

// The document's parser, else one shared by the documents that have none (evaluation keeps
// its state in the call, so sharing is safe).
const TMathParser& CostTableParserOf(model::TModelDocument* ADocument);

}  // namespace qv::documents
