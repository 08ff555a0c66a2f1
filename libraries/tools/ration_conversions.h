#pragma once
// The ration library's tools over conversion items and scripts, without the window: remarks
// for conversion lines ("脚本添加备注"), clearing parameter names, copying a conversion item to
// other rations and switching rows between script and base calculation.

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/workbook/sheet_texts.h"

namespace qv::model {
class TExchangeItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

// The conversion lines with their remark lines: "r=1", "c=1", "j=1" and lines holding "//"
// go; every other line stays in place; the remarks follow.
QStringList AddScriptRemarks(const QStringList& ALines);
// AddScriptRemarks on every conversion item of the rations and resource lines; the number of
// items rewritten.
int ApplyScriptRemarks(const std::vector<model::TObjectNode*>& ANodes);

// The parameter names of the rations' conversion items that occur in the "\"-separated
// answer (letter case ignored) become empty; the number of names cleared.
int ClearParamNames(const std::vector<model::TObjectNode*>& ANodes, const QString& AAnswer);

// The item's fields into each ration's item of the same title (letter case ignored), or into
// a new item; ASource's own ration is left out. The number of rations reached.
int CopyExchangeItemTo(const model::TExchangeItem& ASource, const std::vector<model::TObjectNode*>& ARations,
                       const model::TObjectNode* AOwner);

// "采用脚本计算": base rows become script rows and script rows base rows; divisions and main
// materials always end as base rows.
void ToggleScriptCalc(const std::vector<model::TObjectNode*>& ANodes);

// The worksheet columns of a conversion import, counted from 0; -1: not read.
struct TExchangeColumns {
    int Code = -1, Exchange = -1, XParam = -1, YParam = -1, ZParam = -1, Name = -1, XName = -1, YName = -1,
        ZName = -1;
};
// The column of a chooser's letter "A".."Z"; -1 for the empty choice.
int ExchangeColumnOf(const QString& ALetter);
// Conversion items from worksheet rows: each row with a code gives a new item to the first
// ration of that code (letter case ignored), whose old items go the first time the import
// meets it. step runs after every row read. The codes the library lacks, in row order.
QStringList LoadRationExchanges(model::TObjectNode& ARoot, const std::vector<workbook::TTextRow>& ARows,
                                const TExchangeColumns& AColumns, const std::function<void()>& AStep = {});

}  // namespace qv::libraries
