#pragma once
// "专业匹配组价" ("组价到其他专业工程"): every bill of the current trade project is the source for
// every bill of the ticked trade projects whose code begins alike; a matched target bill gets
// copies of the source bill's rows after its own.

#include <QString>
#include <vector>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// A row of the structure list: the root (level 0), unit projects (1) and trade projects (2);
// a trade project with no unit project above it sits under the root row.
struct TUnitBillRow {
    model::TStructNode* Node = nullptr;
    int Level = 0;
    int Parent = -1;  // index of the parent row, -1 for the root row
    bool Checked = false;
};

std::vector<TUnitBillRow> FillUnitBillRows(documents::TBaseFile* AFile);
// "应用到相同专业": exactly the trade rows of the current trade's kind (BidStr) ticked.
void TickSameTrade(std::vector<TUnitBillRow>& ARows, const model::TStructNode* ACurrent);
// The number of leading code characters compared: the text as an integer, 9 when it is none.
int CodePrefixLength(const QString& AText);
// Both bills, and the first N characters of their view codes equal (letter case ignored; a
// shorter code whole, N of 0 or less every pair); with AByCode off every pair of bills.
bool UnitBillsMatch(model::TObjectNode* ASource, model::TObjectNode* ATarget, int AN, bool AByCode);

// Copies the current trade's pricing to the bills of the other ticked trades; recalculates
// the file once when a target was visited and the automatic calculation was on. Target bills
// protected as tender lines stay. AChanged counts the target bills visited; false with AError
// when a model error ended the work.
bool ApplyGroupUnitBillPrice(documents::TBaseFile* AFile, model::TStructNode* ACurrent,
                             const std::vector<TUnitBillRow>& ARows, int AN, bool AByCode, int* AChanged = nullptr,
                             QString* AError = nullptr);

}  // namespace qv::tools::editing
