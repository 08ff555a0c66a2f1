#pragma once
// A synthetic project for calculation benchmarks: a real project document with one unit of
// pages of bills, each bill over norm items with their labour, material and machine lines,
// priced through the unit's fee record of direct cost, management fee, profit, unit price and
// total. The resource lines register in the unit's summary as in a real project.
//
// Two kinds of content: bare nodes (codes and numbers, a few hundred resources), and nodes that
// carry what a user's project carries: a name, a 规格 (specs) and a remark on every node, a
// feature text and features on every bill, a quantity expression on some bills, stored
// conversions on some norm items and resources drawn from a few thousand codes.

#include "documents/files/project_file.h"

#include <vector>

namespace qv::model {
class TStructNode;
}

namespace qv::bench {

// The document's record classes are registered before it makes its root.
struct TDocumentClassesRegistered {
    TDocumentClassesRegistered();
};

enum class TSyntheticContent { Bare, Real };

struct TSyntheticProject : TDocumentClassesRegistered {
    // ResourceLines resource lines in bills of NormsPerBill norm items of
    // ResourcesPerNorm lines each, BillsPerPage bills to a page. With AIndexTables the whole
    // project and the unit have index tables, bills and norm items name one of a few dozen
    // index items and the summary's resources one of a few big materials. ALinesPerUnit
    // starts a new unit once a unit holds that many lines (one unit unless told). AContent
    // chooses bare nodes or nodes with a user's texts (see above).
    explicit TSyntheticProject(int AResourceLines, int ANormsPerBill = 2,
                               int AResourcesPerNorm = 5, int ABillsPerPage = 500,
                               bool AIndexTables = false, int ALinesPerUnit = 0,
                               TSyntheticContent AContent = TSyntheticContent::Bare);
    ~TSyntheticProject();

    documents::TProjectFile File;
    model::TStructNode* Unit = nullptr;  // the first unit, owned by the document's tree
    std::vector<model::TStructNode*> Units;
    int ResourceLines = 0;
    int Nodes = 0;
    int Bills = 0, Norms = 0;  // over all units
};

}  // namespace qv::bench
