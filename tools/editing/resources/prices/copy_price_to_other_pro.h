#pragma once
// "专业价格拷贝" without its widgets: the structure rows of the project (the whole project,
// its unit projects and trade projects, the trades of the source's kind ticked) and the copy
// of market prices from the source trade's resource summary into the ticked trades', matching
// resources on the checked fields with letter case ignored.

#include <QString>

#include <vector>

namespace qv::model {
class TBasicList;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

struct TCopyPriceRow {
    int Level = 0;  // 0 the whole project, 1 below it, 2 the trades of a unit project
    QString Name;
    QString KindText;                     // "整体工程", "单位工程" or the trade's type
    model::TStructNode* Node = nullptr;   // the trade project; null on group rows
    bool Checked = false;
};

std::vector<TCopyPriceRow> CopyPriceRows(model::TStructNode* ASource, model::TStructNode* ARoot);

struct TCopyPriceConditions {
    bool Code = true, Name = true, SpecName = true, Units = true;
    bool Any() const { return Code || Name || SpecName || Units; }
};

// Copies the market prices of ASource's items into the matching items of ATarget; when several
// source items match one target item, the last one's price holds. The number of items set.
int CopyPricesToList(const model::TBasicList* ASource, model::TBasicList* ATarget, const TCopyPriceConditions& AConditions);

// Copies into every ticked trade other than the source, with the automatic calculation off,
// then calculates the file once. False when no condition is checked (nothing to match on).
bool ApplyCopyPriceToOtherPro(model::TStructNode* ASource, const std::vector<TCopyPriceRow>& ARows,
                              const TCopyPriceConditions& AConditions);

}  // namespace qv::tools::editing
