#pragma once
// The properties of a cost table as the "新建计算表" dialog edits them, as texts, and the rules
// by which they go back into a table: a depth that is no integer gives 5 to a new table and
// leaves an edited one alone, a node kind that is no number gives 0, a group that is no number
// keeps the old group, and fields the dialog hides from non-administrators are not written.

#include <QString>
#include <QStringList>

namespace qv::documents {
class TCostTable;
}

namespace qv::tools::pricing {

struct TCostTableProperties {
    QString Title = QStringLiteral("新建计算表");
    QString Code;
    QString IndStr;
    int TableType = 2;  // TCostTableType: cot_Title 0, cot_total 1, cot_calc 2
    QString XParam, YParam, ZParam;
    QStringList Remark;
    QString DepthText = QStringLiteral("4");
    bool TreeView = false;
    QStringList VsExp;  // "审定列=送审列" lines
    QString NodeKindText;
    QString GroupText;
};

// The controls' starting texts for a table that is edited.
TCostTableProperties ReadCostTableProperties(documents::TCostTable& ATable);
// AIsNew: the table comes from "新建..." (no audit definition; a bad depth gives 5).
// AAdmin: the administrator fields (depth, tree flag, node kind, group) were shown.
void WriteCostTableProperties(const TCostTableProperties& AValues, documents::TCostTable& ATable, bool AIsNew,
                              bool AAdmin);

}  // namespace qv::tools::pricing
