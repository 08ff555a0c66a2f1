#pragma once
// The decisions of the fee page, the fee-scheme dock and the unit-price composition list,
// without widgets: the rate lookup of a line's fee rows, the inherited fee code, the value
// list index of the fee grid, the picker's preselection, the group-list shifts, the copy of
// another fee number's rates, the fee-item edit rule and commit, and the fee-code click.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TDynamicData;
class TFee;
class TFeeItem;
struct TGroupFeeList;
}  // namespace qv::documents

namespace qv::project_window::fees {

// ---- unit-price composition (lstFee) -----------------------------------------------------
inline constexpr int FeeGridColumns = 19;  // "序号" .. "送审值"

// A row of lstFee: its cells by list position and the fee item it shows.
struct TFeeRow {
    documents::TFeeItem* Item = nullptr;
    QStringList Cells;  // FeeGridColumns texts
};

// The cells of one fee item (cell 6 is left to FeeItemValues).
QStringList FeeItemCells(documents::TFeeItem& AItem, int ARowNumber);
// The rows of a scheme: every item, or only the shown ones.
std::vector<TFeeRow> FeeItemRows(documents::TFee* AFee, bool AShownOnly);

// The line's fee code, else the nearest ancestor's; empty when none has one.
QString GetInheritedFeeCode(const model::TObjectNode* ANode);

// Values, rates and submitted columns of the rows for line ANode (dynamic data may be null).
// Rows with fewer than FeeGridColumns cells are left alone; AShowAudit tells whether the
// submitted columns are shown.
void FillFeeItemValues(const model::TObjectNode* ANode, documents::TDynamicData* AData,
                       std::vector<TFeeRow>& ARows, bool& AShowAudit);

// The rate text's key part and suffix: "[@T3]%" -> ("T3", "%"); without "]" an empty name
// and the whole text as suffix.
void SplitRateText(const QString& ARate, QString& AName, QString& ASuffix);

// ---- the dynamic fee grid ------------------------------------------------------------------
// The select items of the first scheme that offer values, by fee item key and fee number
// (letter case folded); built once per fill.
class TValueListIndex {
public:
    void Build(const documents::TDynamicData& AData);
    // Whether cell (row, column) of the grid offers a value list.
    bool Offers(const documents::TDynamicData& AData, int ARow, int ACol) const;
    // The values offered for a fee item key and fee number; empty when none.
    QStringList Values(const QString& AColKey, const QString& AFeeNumber) const;

private:
    QHash<QString, QStringList> fValues;
};

// The (fee item key, fee number) of a grid cell by the data's orientation.
void CellKeys(const documents::TDynamicData& AData, int ARow, int ACol, QString& AColKey, QString& AFeeNumber);

// The entry a picker preselects: the one equal to the current text, else the first that
// contains it, else the first; -1 for an empty list.
int PickerPreselect(const QStringList& AValues, const QString& ACurrent);
// What a chosen entry writes: the text before the first "|", trimmed.
QString PickedValue(const QString& AEntry);

// ---- group fee list ------------------------------------------------------------------------
// A cleared entry at AIndex, the later entries one place on; false outside the list.
bool InsertGroupEntry(std::vector<documents::TGroupFeeList>& AList, int AIndex);
// The entry at AIndex removed; false outside the list.
bool DeleteGroupEntry(std::vector<documents::TGroupFeeList>& AList, int AIndex);

// ---- "引用其他列费率" ----------------------------------------------------------------------
struct TCopiedCell {
    int Row = 0;
    int Col = 0;
    QString Text;
};
// Copies the rates of fee number ASource into the fee number of the focused cell; nothing
// when the cell lies in the key rows or columns. The data recalculates nothing meanwhile.
std::vector<TCopiedCell> CopyFeeNumberRates(documents::TDynamicData& AData, const QString& ASource,
                                            int AFocusedRow, int AFocusedCol);

// ---- fee items (lstFeeExp) -------------------------------------------------------------------
bool FeeItemEditable(documents::TFeeItem* AItem, int ACol);

struct TFeeItemCommit {
    bool Changed = false;
    bool RecalcDocument = false;  // "小数位" changed
    QString Refusal;              // "%s-变量已存在" for a code taken
};
// Writes a cell into the item. AOtherSchemes: schemes that must not already have a new code
// (the selected unit's scheme and the edited one).
TFeeItemCommit CommitFeeItemCell(documents::TFeeItem& AItem, int ACol, const QString& AText, bool AChecked,
                                 const std::vector<documents::TFee*>& ACodeSchemes);

// ---- fee-code menu -------------------------------------------------------------------------
// The captions of the fee-code menu: one per non-empty fee-code line, then "清空" (with an
// empty caption standing for the separator when there were lines).
QStringList FeeCodeMenuCaptions(const documents::TDynamicData* AData);
// The code of a caption: up to its first "|".
QString FeeCodeOfCaption(const QString& ACaption);

}  // namespace qv::project_window::fees
