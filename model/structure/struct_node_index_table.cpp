// The structure node's index tables taken from the project's template tree or from an
// index-table file (the index table itself is the document layer's record "z"). A file is
// read once into a scratch table and copied into every node, so that a file that does not
// read changes no node.

#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

#include <vector>

namespace qv::model {

namespace {

// The node and the structure nodes below it, in tree order.
void StructNodesFrom(TStructNode* ANode, std::vector<TStructNode*>& ANodes) {
    ANodes.push_back(ANode);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        StructNodesFrom(ANode->GetStructNodes(i), ANodes);
}

// Everything the file form carries (tables, pages, big materials, index items), through the
// node-stream form at the current version.
bool CopyIndexTable(TStructRecord& ASource, TStructRecord& ATarget) {
    TtheMemoryStream memory;
    try {
        filer::TWriter w(&memory);
        if (!ASource.SavetoWriter(w, CurrentFileVersion))
            return false;
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    memory.seek(0);
    filer::TReader r(&memory);
    try {
        return ATarget.LoadfromReader(r, CurrentFileVersion);
    } catch (const filer::EReadError&) {
        return false;
    }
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
    const bool templateMode = site && site->TemplateMode();
    if (templateMode && Attrib != saRoot)
        return false;
    // The file is outside input: it is read once into a scratch table, and the nodes change
    // only after that read succeeded (a too new file raises before anything changed).
    std::unique_ptr<TStructRecord> scratch = CreateStructRecord(TStructRecordKind::IndexTable, this);
    if (!scratch || !scratch->LoadRecordFile(AFileName))
        return false;
    std::vector<TStructNode*> nodes;
    if (AOnlySelf || templateMode)
        nodes.push_back(this);
    else
        StructNodesFrom(this, nodes);
    for (TStructNode* node : nodes) {
        node->CreateIndexTable();
        if (!CopyIndexTable(*scratch, *node->GetIndexTable()))
            return false;
        if (!templateMode)
            node->GetIndexTable()->RemoveForeignCostTables();
    }
    if (AOnlySelf && !templateMode)
        SetModified(true);
    return true;
}

}  // namespace qv::model
