// The structure node's index tables taken from the project's template tree or from an
// index-table file (the index table itself is the document layer's record "z").

#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"

#include <vector>

namespace qv::model {

namespace {

// The node and the structure nodes below it, in tree order.
void StructNodesFrom(TStructNode* ANode, std::vector<TStructNode*>& ANodes) {
    ANodes.push_back(ANode);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        StructNodesFrom(ANode->GetStructNodes(i), ANodes);
}

}  // namespace

void TStructNode::ApplyTemplateIndexTable(bool AOnlySelf) {
    TModelDocument* doc = BaseFile();
    TStructDocumentSite* site = Site();
    if (!doc || !doc->IsProject() || !site)
        return;
    if (site->TemplateMode()) {
        if (Attrib == saRoot && !HasIndexTable())
            CreateIndexTable();
        return;
    }
    site->LoadTemplateTree();
    TStructNode* templateRoot = site->TemplateNodeRoot();
    TStructRecord* source = templateRoot ? templateRoot->GetIndexTable() : nullptr;
    if (!source)
        return;
    std::vector<TStructNode*> nodes;
    if (AOnlySelf)
        nodes.push_back(this);
    else
        StructNodesFrom(this, nodes);
    for (TStructNode* node : nodes) {
        node->CreateIndexTable();
        node->GetIndexTable()->Assign(*source);
        node->GetIndexTable()->RemoveForeignCostTables();
    }
    if (AOnlySelf)
        SetModified(true);
}

bool TStructNode::LoadIndexTableFromFile(const QString& AFileName, bool AOnlySelf) {
    TModelDocument* doc = BaseFile();
    TStructDocumentSite* site = Site();
    if (!doc || !doc->IsProject())
        return false;
    if (site && site->TemplateMode()) {
        if (Attrib != saRoot)
            return false;
        CreateIndexTable();
        return GetIndexTable()->LoadRecordFile(AFileName);
    }
    if (AOnlySelf) {
        CreateIndexTable();
        const bool loaded = GetIndexTable()->LoadRecordFile(AFileName);
        GetIndexTable()->RemoveForeignCostTables();
        SetModified(true);
        return loaded;
    }
    std::vector<TStructNode*> nodes;
    StructNodesFrom(this, nodes);
    bool loaded = false;
    for (TStructNode* node : nodes) {
        node->CreateIndexTable();
        loaded = node->GetIndexTable()->LoadRecordFile(AFileName);
        if (!loaded)
            break;
        node->GetIndexTable()->RemoveForeignCostTables();
    }
    return loaded;
}

}  // namespace qv::model
