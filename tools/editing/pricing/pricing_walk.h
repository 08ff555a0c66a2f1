#pragma once
// The walks the matching tools share: structure nodes in tree order from the project root,
// and the rows of a structure node's pages in tree order, analysis lines passed by, every step
// bounded by its page.

#include <functional>
#include <vector>

namespace qv::documents {
class TBaseFile;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// The structure nodes of the file, the root first, in pre-order.
std::vector<model::TStructNode*> StructNodesInOrder(documents::TBaseFile* AFile);
// Every row of every page of the node; a node without pages, or whose first page has no
// rows, gives none (lazily stored pages are read first).
void WalkStructRows(model::TStructNode* AStruct, const std::function<void(model::TObjectNode*)>& AVisit);
// Reads the lazily stored pages of every trade project (the matching tools see every row).
void LoadAllTradePages(documents::TBaseFile* AFile);
// The bill a tool works on: the node when it is a bill, its parent when the node is a norm
// item under a bill, else nullptr.
model::TObjectNode* BillOfRow(model::TObjectNode* ANode);

// What a batch of the matching tools holds.
enum class TPricingBatchMode {
    SwitchOff,        // automatic calculation, conversion pop-up and template pop-up off
    KeepOnly,         // the three left as they are, put back as they were at the end
    ExchangeDlgOnly,  // only the conversion pop-up off
};

// A batch of the matching tools: the held flags back in reverse order on every way out, an
// exception included.
class TPricingBatch {
public:
    explicit TPricingBatch(documents::TBaseFile* AFile, TPricingBatchMode AMode = TPricingBatchMode::SwitchOff);
    ~TPricingBatch();
    TPricingBatch(const TPricingBatch&) = delete;
    TPricingBatch& operator=(const TPricingBatch&) = delete;
    bool WasAutoCalc() const { return fWasAutoCalc; }

private:
    struct TImpl;
    TImpl* fImpl;
    bool fWasAutoCalc = false;
};

}  // namespace qv::tools::editing
