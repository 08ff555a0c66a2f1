#pragma once
// The price, owner-supply, tax and bulk-material steps of the resource summary page without a
// window: the whole-project guard of the loading tools, the line that receives a price under
// the one-price rule, owner supply inverted on the chosen lines, the bulk-material code with
// its conversion factor, the tax rate with the tax-inclusive price it gives, and the next row
// whose price cell may be edited.

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace qv::app {
struct TUnitExchangeRate;
}
namespace qv::documents {
class TProjectFile;
struct TdcItem;
}  // namespace qv::documents
namespace qv::model {
class TBasicItem;
class TBasicList;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

struct TBasicEditContext;

// The warning of the loading tools when prices live on the whole project's summary only.
QString WholeProjectGuardText();  // "选择整体工料机汇总进行载价。"
// True when the one-price rule holds and the node is not the whole project: the loading
// tools then warn and change nothing.
bool WholeProjectGuardStops(const documents::TProjectFile* AFile, const model::TStructNode* ANode);

// The line that receives a price typed or loaded for AItem: AItem itself, or under the
// one-price rule outside the whole project the whole project's line of the same resource.
// Raises model::TBudgetException "整体工料机内无材料" when the whole project has none.
model::TBasicItem* GetPricedBasicItem(const TBasicEditContext& AContext, model::TBasicItem* AItem);

// "设置/取消甲供": inverts the owner-supply flag of every line; a line that loses it gets an
// owner-supplied quantity of 0, a line that gains it its whole consumption. Each line's
// settings reach the same resource in the other units. The number of lines changed.
int ToggleOwnerSupply(const std::vector<model::TBasicItem*>& AItems);

// The bulk-material factor of a line in AItemUnit against a table entry in AEntryUnit: the
// first fitting record of the conversion table (units compared without case) gives its
// factor from the line's unit to the entry's, or 1 / factor the other way; 1 when none fits.
double BulkMaterialFactor(const QList<app::TUnitExchangeRate>& ARates, const QString& AItemUnit,
                          const QString& AEntryUnit);

// "设置大材号(整体)" for the chosen lines: the entry's code, the factor from the entry's unit,
// the settings spread through ASummary (the selected node's). The number of lines set.
int SetBulkMaterialCode(const std::vector<model::TBasicItem*>& AItems, const documents::TdcItem& AEntry,
                        const QList<app::TUnitExchangeRate>& ARates, model::TBasicList* ASummary);

// A code typed or picked in the grid's "大材号" cell: when it differs from the line's code
// (without case) the factor restarts at 1 and, when the project's table has an entry of that
// code in another unit, takes the conversion factor. The code itself is stored by the
// cell's commit. True when the factor was looked at.
bool BulkMaterialCodeChange(model::TBasicItem& AItem, const QString& AText,
                            const std::vector<documents::TdcItem>& ATable,
                            const QList<app::TUnitExchangeRate>& ARates);

// "设置税率" over the chosen lines: the rate stored, the tax-inclusive price made market
// price * (1 + rate / 100) through the file's evaluator (kept when that fails or is equal),
// the settings spread through ASummary when given. AProgress hears each line's index.
// The number of lines processed.
int ApplyTaxRate(documents::TProjectFile& AFile, const std::vector<model::TBasicItem*>& AItems, double ARate,
                 model::TBasicList* ASummary, const std::function<void(int)>& AProgress = {});

// The first row after AFromRow whose cell of column id AId may be edited; -1 for ids other
// than 11, 14 and 15, or when no later row may.
int NextEditableRow(const TBasicEditContext& AContext, const std::vector<model::TBasicItem*>& ARows,
                    int AFromRow, int AId);

}  // namespace qv::project_window
