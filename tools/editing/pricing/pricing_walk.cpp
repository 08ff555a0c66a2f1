/*
 * Gathers structure nodes, visits their rows for the pricing tools and holds calculation flags
 * while such a tool runs. StructNodesInOrder flattens the tree from the root, and
 * LoadAllTradePages filters that list to read the pages of the trade nodes. WalkStructRows steps
 * through rows page by page, while BillOfRow maps one row to the bill to work on. TPricingBatch
 * keeps its guard for its own lifetime, so the object has to live exactly as long as the flags are
 * to be held.
 */
#include "tools/editing/pricing/pricing_walk.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <optional>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

namespace {
void collect(TStructNode* ANode, std::vector<TStructNode*>& AOut) {
    AOut.push_back(ANode);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        collect(ANode->GetStructNodes(i), AOut);
}
}  // namespace

std::vector<TStructNode*> StructNodesInOrder(documents::TBaseFile* AFile) {
    std::vector<TStructNode*> out;
    if (AFile && AFile->StructRoot())
        collect(AFile->StructRoot(), out);
    return out;
}

void WalkStructRows(TStructNode* AStruct, const std::function<void(TObjectNode*)>& AVisit) {
    if (!AStruct)
        return;
    // Has to precede the counts, which decide whether the node has anything to visit.
    AStruct->LoadAllSheetsByLazy();
    if (AStruct->GetSheetCount() == 0 || AStruct->GetSheetNodes(0)->NodeCount() == 0)
        return;
    for (int p = 0; p < AStruct->GetSheetCount(); ++p) {
        model::TSheetNode* page = AStruct->GetSheetNodes(p);
        TObjectNode* row = page->NodeCount() > 0 ? page->Nodes(0) : nullptr;
        // A page's first row may itself be an analysis line only in damaged files.
        while (row && row->IsAnalysis())
            row = model::GetNofxNextWithin(row, page);
        for (; row; row = model::GetNofxNextWithin(row, page))
            AVisit(row);
    }
}

void LoadAllTradePages(documents::TBaseFile* AFile) {
    for (TStructNode* s : StructNodesInOrder(AFile))
        if (s->Attrib == model::saPro)
            s->LoadAllSheetsByLazy();
}

TObjectNode* BillOfRow(TObjectNode* ANode) {
    if (!ANode)
        return nullptr;
    if (ANode->Attrib == model::saBill)
        return ANode;
    // Looks at the direct parent alone, so a norm item nested deeper below a bill gives nullptr.
    if (ANode->Attrib == model::saRation && ANode->ParentNode() && ANode->ParentNode()->Attrib == model::saBill)
        return ANode->ParentNode();
    return nullptr;
}

struct TPricingBatch::TImpl {
    std::optional<documents::TAutoCalcGuard> Guard;
};

TPricingBatch::TPricingBatch(documents::TBaseFile* AFile, TPricingBatchMode AMode) : fImpl(new TImpl) {
    const bool off = AMode == TPricingBatchMode::SwitchOff;
    // Read before the guard is set up, because SwitchOff may turn the flag off and WasAutoCalc has
    // to report the earlier state.
    fWasAutoCalc = AFile && AFile->HasAutoCalc();
    fImpl->Guard.emplace(AFile, off);
    // Holding a flag at its present value changes nothing now, but lets the guard undo a change
    // made during the batch.
    if (AMode == TPricingBatchMode::KeepOnly && AFile && AFile->FileRule)
        fImpl->Guard->Hold(AFile->FileRule->HasAutoCalc, AFile->FileRule->HasAutoCalc);
    if (auto* p = dynamic_cast<documents::TProjectFile*>(AFile); p && p->FileCalcOption) {
        documents::TFileCalcOption& o = *p->FileCalcOption;
        // The second argument is the value during the batch: KeepOnly passes the flag's own value,
        // the other two modes pass false.
        fImpl->Guard->Hold(o.ShowExchangeDlg, AMode == TPricingBatchMode::KeepOnly && o.ShowExchangeDlg);
        if (AMode != TPricingBatchMode::ExchangeDlgOnly)
            fImpl->Guard->Hold(o.UnData, AMode == TPricingBatchMode::KeepOnly && o.UnData);
    }
}

TPricingBatch::~TPricingBatch() { delete fImpl; }

}  // namespace qv::tools::editing
