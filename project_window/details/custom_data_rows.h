#pragma once
// The tree of the library dock's tab "自定义" without widgets: the custom data of a structure
// node and of its structure ancestors (materials kept for reuse), optionally only the items
// that answer one tender item.

#include <QString>

#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window::details {

struct TCustomDataRow {
    QString Label;
    model::TObjectNode* Node = nullptr;  // null for a structure node's heading
    std::vector<TCustomDataRow> Children;
};

// With one structure node holding custom data its items are the top rows; with several, each
// gets a heading row with its name, the farthest ancestor first. AAnswerGuid, when not empty,
// keeps only the items that answer it (letter case ignored).
std::vector<TCustomDataRow> CustomDataRows(model::TStructNode* ANode, const QString& AAnswerGuid);

}  // namespace qv::project_window::details
