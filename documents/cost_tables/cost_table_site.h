#pragma once
// What cost tables need of their document beyond TModelDocument and INodeKindHost (whose
// FindCalcStep gives the step that is calculating a table): the table recalculation through
// the calc list, the word that a table is about to be freed, the file rule's tender lock and
// the two document events tables fire. The document class (TBaseFile) derives from this
// class beside TModelDocument; a document that does not gets the defaults (a table
// recalculates by itself, no script runs, no events, tender tables locked).

#include "model/interfaces/model_interfaces.h"

#include <QString>

namespace qv::model {
class TBaseNode;
class TModelDocument;
}  // namespace qv::model

namespace qv::documents {

class TCostTable;
class TMathParser;

class TCostTableDocumentSite {
public:
    virtual ~TCostTableDocumentSite() = default;

    // Builds the calc list for a changed table (BuildForCostTable: the table, the tables
    // after it, the units above) and runs it. False when the document keeps no calc list;
    // the table then calculates by itself.
    virtual bool RecalcCostTable(TCostTable* /*ATable*/) { return false; }
    // A table of a unit's list is about to be freed (deleted, replaced by a read or a copy):
    // pending calc steps forget it (TCalcList::ObjectRemoving). A unit that leaves the tree
    // takes its tables along without this call; its removal covers them.
    virtual void CostTableRemoving(TCostTable* /*ATable*/) {}
    // The file rule's lock of content required by the tender issuer.
    virtual bool LockTenderProject() const { return true; }

    // ---- events (the tables fire them only while the document's HasActionEvent is set) ----
    // OnExecScript: false when no handler is assigned (no script ran).
    virtual bool ExecScript(model::TBaseNode* /*ANode*/, bool& /*ASuccessed*/) { return false; }
    // OnAfterUpdateCostTable with the table and the action (eat_Update = 2).
    virtual void AfterUpdateCostTable(TCostTable* /*ATable*/, int /*AActionType*/) {}
};

// The cost-table side of a document; nullptr without a document or when it has none.
TCostTableDocumentSite* CostTableSiteOf(model::TModelDocument* ADocument);

// OnAfterUpdateCostTable (ATable, eat_Update) while the document's events are on.
void NotifyCostTableUpdate(model::TModelDocument* ADocument, TCostTable* ATable);
// The file rule's lock of tender content; locked without a site.
bool TenderContentLocked(model::TModelDocument* ADocument);

// The document's expression parser, else one shared by the documents that have none
// (evaluation keeps its state in the call, so sharing is safe).
const TMathParser& CostTableParserOf(model::TModelDocument* ADocument);

// The text an object gives for a code, read as a number (0 when it is not one); false when
// the object does not know the code.
bool NumberByCode(model::ICalcNode& AObject, const QString& ACode, double& AValue);

}  // namespace qv::documents
