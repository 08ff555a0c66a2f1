#pragma once
// The node picker without its dialog: the text of a picked entry, the key text of the picked
// nodes, the nodes a key text names, the rows of a page by the filter and the relation test.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// Program-wide, they outlive the dialog.
struct TPickMemory {
    int LastPickSheetIndex = 1;
    int LastPickFilter = 2;  // 0 "全部", 1 "分部", 2 "分部与清单"
    int LastPickRowIndex = 0;
};
TPickMemory& PickMemory();

// "line code name unit".
QString PickNodeText(model::TObjectNode* ANode);
// The keys joined by "\", bracketed when there is more than one.
QString PickKeyText(const std::vector<model::TObjectNode*>& ANodes);
// The nodes a key text names inside the structure node; keys not found are dropped.
std::vector<model::TObjectNode*> PickKeysToNodes(model::TStructNode* AStructNode, const QString& AText);
// A picked node, page, ancestor or descendant of ANode is listed already.
bool IsPickedOrRelated(const std::vector<model::TObjectNode*>& APicked, model::TObjectNode* APage,
                       model::TObjectNode* ANode);
// A node without a key gets the first free one of its kind; true when one was assigned.
bool AssignPickKey(model::TStructNode* AStructNode, model::TObjectNode* ANode);
// A page without a key gets the first "P%d" no node of the structure node contains.
bool AssignPageKey(model::TStructNode* AStructNode, model::TObjectNode* APage);

struct TPickRow {
    model::TObjectNode* Node = nullptr;
    int Depth = 0;
};
// The rows of a page by the filter, parents before their children.
std::vector<TPickRow> PickRows(model::TObjectNode* APage, int AFilter);

}  // namespace qv::tools::editing
