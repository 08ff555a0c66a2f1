#pragma once
// The structure tree filled from the model: the whole project, its unit and trade projects and
// optionally their pages, and a node's analysis children as a subtree. The routines keep no
// state and never change the model; the window decides when to call them.

#include <Qt>
#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TBudgetTabSetGroup;
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::app {

// Where an item keeps its model node (a void* to the TObjectNode) and its two image indexes.
constexpr int kStructNodeRole = Qt::UserRole + 1;
constexpr int kStructImageRole = Qt::UserRole + 2;
constexpr int kStructSelectedImageRole = Qt::UserRole + 3;

// The set of node kinds (TAttrib values) a fill lists, as a bit per kind.
struct TNodeKindSet {
    unsigned Bits = 0;
    TNodeKindSet(std::initializer_list<int> AKinds) {
        for (int k : AKinds)
            Bits |= 1u << k;
    }
    bool Has(int AKind) const { return AKind >= 0 && AKind < 32 && (Bits >> AKind & 1u); }
};

model::TObjectNode* TreeItemNode(const QTreeWidgetItem* AItem);

// Rebuilds the tree with the root, unit and trade projects.
void FillStructTree(QTreeWidget* ATree, model::TStructNode* ARoot);
// As FillStructTree for the document's root, with the pages whose bill tab is shown.
void FillStructTreeWithSheets(documents::TProjectFile* AFile, QTreeWidget* ATree);
// One item's text, node and images. Text: the code cut or padded to 4 characters, the
// building count and "×" when above 1, then the name.
void SetStructTreeNode(QTreeWidgetItem* AItem, model::TObjectNode* ANode);
// Rebuilds one item's subtree: its pages of the listed kinds first, then its child structure
// nodes of the listed kinds.
void FillStructChildren(QTreeWidget* ATree, QTreeWidgetItem* AItem, model::TStructNode* ANode,
                        TNodeKindSet AKinds);
// Whether the bill tab of a page number is shown in a structure node's tab group.
bool IsSheetTabShown(const model::TBudgetTabSetGroup& AGroup, int APageNumber);
int GetNodeImageIndex(int AKind);
int GetNodeSelectedIndex(int AKind);
// Selects the item of a page (its first child when it has children).
void SelectSheetInTree(model::TSheetNode* ASheet, QTreeWidget* ATree);
// Lists the analysis children of a node that have children themselves, as a subtree of AItem.
void FillAnalysisTree(model::TObjectNode* ANode, QTreeWidgetItem* AItem, QTreeWidget* ATree);

}  // namespace qv::app
