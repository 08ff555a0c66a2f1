#pragma once
// A synthetic project for calculation benchmarks: one unit with pages of bills, each bill
// over norm items with their labour, material and machine lines, priced through a fee record
// of direct cost, management fee, profit, unit price and total, evaluated by the document's
// expression parser. The resource lines register in the unit's summary as in a real project.

#include "documents/fee_list.h"
#include "documents/math_parser.h"
#include "model/model_document.h"
#include "model/node_kind_host.h"

#include <memory>

namespace qv::model {
class TStructNode;
}

namespace qv::bench {

class TCalcBenchDocument : public model::TModelDocument, public model::INodeKindHost {
public:
    TCalcBenchDocument();
    ~TCalcBenchDocument() override;

    documents::TMathParser Parser;
    documents::TFeeList Fees{this};

    int CarryMode() const override { return 1; }
    bool EvalInContext(const QString& AText, model::ICalcNode* AContext, double& AValue) override;
    bool EvalExpression(const QString& AText, model::TObjectNode* AContext, double& AValue) override;
    model::TNodeFee* StructFee(model::TObjectNode* AStructNode) override;
};

struct TSyntheticProject {
    // ResourceLines resource lines in bills of NormsPerBill norm items of
    // ResourcesPerNorm lines each, BillsPerPage bills to a page.
    explicit TSyntheticProject(int AResourceLines, int ANormsPerBill = 2,
                               int AResourcesPerNorm = 5, int ABillsPerPage = 500);
    ~TSyntheticProject();

    TCalcBenchDocument Doc;
    std::unique_ptr<model::TStructNode> Unit;
    int ResourceLines = 0;
    int Nodes = 0;
};

}  // namespace qv::bench
