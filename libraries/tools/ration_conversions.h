#pragma once
// The ration library's tools over conversion items and scripts, without the window: remarks
// for conversion lines ("脚本添加备注"), clearing parameter names, copying a conversion item to
// other rations and switching rows between script and base calculation.

#include <QString>
#include <QStringList>

#include <vector>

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

}  // namespace qv::libraries
