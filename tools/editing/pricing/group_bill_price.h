#pragma once
// "清单匹配组价": the bills of the project (or of the source bill's trade) that match the
// source bill by library code, features, name or keywords, and the copy of the source bill's
// pricing into every ticked one.

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

struct TGroupBillFilter {
    bool WholeProject = true;  // "整个项目", else "当前专业"
    bool SameBill = true;      // "相同9位编号清单"
    bool SameFeatures = false; // "相同清单特征"
    bool SameName = false;     // "相同清单名称"
};

// One listed row: the node (a bill, or in the whole-project scope without the code filter
// also a division or norm item, which the apply passes by) under its structure node.
struct TGroupBillRow {
    model::TObjectNode* Node = nullptr;
    model::TStructNode* Struct = nullptr;
    bool Checked = true;
    double ListedPrice = 0;  // the composite unit price rounded to three decimals, as shown
    bool IsBill() const;
};

// The whole-project or current-trade fill.
std::vector<TGroupBillRow> FillGroupBillRows(documents::TBaseFile* AFile, model::TObjectNode* ASource,
                                             const TGroupBillFilter& AFilter);
// Up to three keywords: the first blank splits off the first, the next the second, and the
// trimmed rest (blanks and all) is the third.
QStringList SplitGroupKeywords(const QString& AMemo);
// "查找": bills of the whole project holding every keyword in code, name, 规格, unit
// or features; only the code filter applies.
std::vector<TGroupBillRow> SearchGroupBillRows(documents::TBaseFile* AFile, model::TObjectNode* ASource,
                                               bool ASameBill, const QString& AMemo);

// Gives every ticked bill row (with AOnlyZeroPriced only those listed at 0) a copy of the
// source bill's rows in place of its own, under one batch, then recalculates the file once
// when a bill changed and the automatic calculation was on. Tender-protected provisional
// bills of a tender-locked project stay. False with AError when a model error ended the
// loop; bills changed until then stay changed. AChanged counts the bills given the pricing.
bool ApplyGroupBillPrice(documents::TBaseFile* AFile, model::TObjectNode* ASource,
                         const std::vector<TGroupBillRow>& ARows, bool AOnlyZeroPriced, int* AChanged = nullptr,
                         QString* AError = nullptr);

}  // namespace qv::tools::editing
