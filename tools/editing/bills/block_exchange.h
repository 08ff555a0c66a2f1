#pragma once
// Block coefficients without the dialog: the rows of the chosen scope and the adjustment of
// each row: bill quantities, quantities of norm items and of main materials beside them, or
// their labour, material and machine coefficients.

#include <QString>

#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

enum class TBlockMode { Amount, Coefficients, BillAmount };
enum class TBlockScope { SelectedRows, Division, StructNode, Project };

struct TBlockExchangeOptions {
    TBlockMode Mode = TBlockMode::Coefficients;
    TBlockScope Scope = TBlockScope::SelectedRows;
    // Factor texts as typed; a text that is no number counts as 1.
    QString Amount = QStringLiteral("1"), Rg = QStringLiteral("1"), Cl = QStringLiteral("1"),
            Jx = QStringLiteral("1"), Bill = QStringLiteral("1");
    bool Cumulative = true;      // "累加乘"
    bool SkipProvisional = true; // "暂估项目不调整"
};

// Lines a conversion added are never adjusted.
bool AddedByConversion(const model::TObjectNode* ANode);
// Adjusts one node; false when it was left alone.
bool BlockExchangeNode(model::TObjectNode* ANode, const TBlockExchangeOptions& AOptions);
// Walks the scope and adjusts each node; the number of adjusted nodes.
int ApplyBlockExchange(const std::vector<model::TObjectNode*>& ASelected, model::TObjectNode* ADivision,
                       model::TStructNode* AStructNode, const TBlockExchangeOptions& AOptions);

}  // namespace qv::tools::editing
