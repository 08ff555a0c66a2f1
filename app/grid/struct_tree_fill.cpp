/*
 * Fills a tree widget from the model's structure nodes. A fill clears the widget, makes the root
 * item and recurses downwards, and each item stores a bare pointer to its node in a data role next
 * to two image indexes. The lookups read that pointer back, so the items own nothing and need a
 * refill before a node they show goes away and is asked for again.
 */
#include "app/grid/struct_tree_fill.h"
#include "app/grid/row_kind.h"

#include "app/system/client_utils.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_tab_set.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::app {

namespace {


// The tree's items are rebuilt in one go: it paints once at the end, also after a throw.
struct TTreeUpdateBlock {
    QTreeWidget* Tree;
    bool Was;
    explicit TTreeUpdateBlock(QTreeWidget* t) : Tree(t), Was(t->updatesEnabled()) { t->setUpdatesEnabled(false); }
    ~TTreeUpdateBlock() { Tree->setUpdatesEnabled(Was); }
};

// The kind set filters only what lies below the root: the root item is made whatever its kind. A
// null root leaves the tree empty.
void fillTree(QTreeWidget* tree, model::TStructNode* root, TNodeKindSet kinds) {
    const TTreeUpdateBlock block(tree);
    tree->clear();
    if (!root)
        return;
    auto* top = new QTreeWidgetItem(tree);
    FillStructChildren(tree, top, root, kinds);
}

}  // namespace

// The void* must have been stored from a TObjectNode*, because the cast back adjusts no address.
// An item without the role reads as null.
model::TObjectNode* TreeItemNode(const QTreeWidgetItem* item) {
    return item ? static_cast<model::TObjectNode*>(item->data(0, kStructNodeRole).value<void*>()) : nullptr;
}

void FillStructTree(QTreeWidget* tree, model::TStructNode* root) {
    fillTree(tree, root, {model::saUnit, model::saPro});
}

void FillStructTreeWithSheets(documents::TProjectFile* file, QTreeWidget* tree) {
    fillTree(tree, file ? file->StructRoot() : nullptr, {model::saUnit, model::saPro, model::saSheet});
}

void SetStructTreeNode(QTreeWidgetItem* item, model::TObjectNode* n) {
    QString text = app::FixedWidthText(n->Codeid, 4);
    // The cast to TStructNode holds only behind this type test. A count of 3 puts "3×" between
    // code and name; a count of 1 adds nothing.
    if (n->NodeType == model::ntStruct)
        if (const int count = static_cast<model::TStructNode*>(n)->BuildingCount; count > 1)
            text += QString::number(count) + QStringLiteral("×");
    item->setText(0, text + n->View->GetName());
    item->setData(0, kStructNodeRole, QVariant::fromValue(static_cast<void*>(n)));
    item->setData(0, kStructImageRole, GetNodeImageIndex(RowKind(n)));
    item->setData(0, kStructSelectedImageRole, GetNodeSelectedIndex(RowKind(n)));
}

void FillStructChildren(QTreeWidget* tree, QTreeWidgetItem* item, model::TStructNode* s, TNodeKindSet kinds) {
    SetStructTreeNode(item, s);
    // The old children go first, so filling the same item again lists nothing twice.
    qDeleteAll(item->takeChildren());
    // A unit that keeps no tab layout yet (its pages never opened in a window) shows every
    // page: no tab of it is hidden.
    const bool noLayout = s->TabSets.GetItemCount() == 0;
    for (int i = 0; i < s->GetSheetCount(); ++i) {
        model::TSheetNode* page = s->GetSheetNodes(i);
        if (!page || !(noLayout || IsSheetTabShown(s->TabSets, page->GroupNo)) || !kinds.Has(RowKind(page)))
            continue;
        SetStructTreeNode(new QTreeWidgetItem(item), page);
    }
    for (int i = 0; i < s->GetStructCount(); ++i) {
        model::TStructNode* c = s->GetStructNodes(i);
        // A node of an unlisted kind is dropped with everything below it, even where a deeper
        // node's kind is listed.
        if (!c || !kinds.Has(RowKind(c)))
            continue;
        auto* child = new QTreeWidgetItem(item);
        SetStructTreeNode(child, c);
        // A child without nodes is complete after the call above; otherwise the recursion sets its
        // text again and adds its rows.
        if (c->NodeCount() > 0)
            FillStructChildren(tree, child, c, kinds);
    }
    // Only true is applied: a false flag does not close an item that is already open.
    if (s->Expanded)
        item->setExpanded(true);
}

// The first entry that matches decides. A page without an entry counts as hidden, which is why
// FillStructChildren handles an empty group apart.
bool IsSheetTabShown(const model::TBudgetTabSetGroup& group, int number) {
    for (int i = 0; i < group.GetItemCount(); ++i)
        if (const model::TBudgetTabSetItem* t = group.GetItems(i); t && t->Kind == 4 && t->Tag == number)
            return t->Visible;
    return false;
}

int GetNodeImageIndex(int kind) {
    switch (kind) {
    case model::saRoot: return 0;
    case model::saUnit: return 2;
    case model::saPro: return 4;
    case model::saSheet: return 6;
    case model::saPart: return 8;
    case model::saBill: return 10;
    case model::saRation: return 12;
    case model::saRG: return 14;
    case model::saCL: return 16;
    case model::saJX: return 18;
    case model::saZC: return 20;
    case model::saSB: return 22;
    default: return -1;
    }
}

// Images come in pairs, the selected one right after the plain one: a bill has 10 and 11. An
// unknown kind must stay -1, since adding 1 would give 0, the root's image.
int GetNodeSelectedIndex(int kind) {
    const int image = GetNodeImageIndex(kind);
    return image < 0 ? -1 : image + 1;
}

void SelectSheetInTree(model::TSheetNode* sheet, QTreeWidget* tree) {
    QTreeWidgetItem* first = tree->topLevelItem(0);
    if (!first || !TreeItemNode(first))
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TreeItemNode(*it) == sheet) {
            tree->setCurrentItem((*it)->childCount() > 0 ? (*it)->child(0) : *it);
            return;
        }
}

// NodeCount decides whether a node is listed, but the recursion walks its Nodefxs, so a listed
// item may end up without children. The given item keeps its own text and node.
void FillAnalysisTree(model::TObjectNode* n, QTreeWidgetItem* item, QTreeWidget* tree) {
    qDeleteAll(item->takeChildren());
    for (int i = 0; i < n->NodefxCount(); ++i) {
        model::TObjectNode* a = n->Nodefxs(i);
        if (!a || a->NodeCount() == 0)
            continue;
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, a->View->GetTreeName());
        child->setData(0, kStructNodeRole, QVariant::fromValue(static_cast<void*>(a)));
        child->setData(0, kStructImageRole, GetNodeImageIndex(RowKind(a)));
        child->setData(0, kStructSelectedImageRole, GetNodeSelectedIndex(RowKind(a)));
        FillAnalysisTree(a, child, tree);
    }
    if (item->childCount() > 0)
        item->setExpanded(true);
}

}  // namespace qv::app
