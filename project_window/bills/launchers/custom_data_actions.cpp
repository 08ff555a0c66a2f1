// The tab "自定义" of the library dock: "增加", "替换", "增加分析材料" and "替换分析材料" copy the
// chosen item's node into the project (buttons on the tab and the tree's pop-up menu).

#include "project_window/bills/launchers/guidance_launchers.h"

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "project_window/bills/launchers/custom_data_insert.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;

namespace {

// The tree item stores its node's address as an integer under Qt::UserRole. The item does not own
// the node, so the node has to live as long as the item can be chosen. The result is null without
// a dock, a tree or a current item, and callers must test for that.
TObjectNode* itemNode(TProjectChildwin& W) {
    // A tree not made yet has no item.
    QTreeWidget* tree = W.LibraryDock ? W.LibraryDock->MadeCustomDataTree() : nullptr;
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    return item ? reinterpret_cast<TObjectNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}
// The remainder drops multiples of 128 from Attrib, so 130 gives kind 2; a null node gives 0.
int kindOf(const TObjectNode* n) { return n ? int(n->Attrib) % 128 : 0; }

// Last step of all four commands. A null node means nothing was placed, and the document is then
// not marked as modified.
void placed(TProjectChildwin& W, TObjectNode* ANode) {
    if (!ANode)
        return;
    // The parent is reported because its list of children is what changed.
    if (TObjectNode* parent = ANode->ParentNode())
        W.Source().MarkChanged(parent);
    W.SetModified(true);
}

}  // namespace

// Without a library dock no action is created, so the dock must be there before this call. The
// actions are made at once, while the toolbar and the pop-up wait until the tab's tree is built.
void InstallCustomDataActions(TProjectChildwin& W) {
    if (!W.LibraryDock)
        return;
    const QString category = QStringLiteral("--自定义数据");
    // These helpers ask the window afresh on every call, since focus and current item change. They
    // hold the window by reference, so it must outlive the actions. The entries below copy the
    // helpers, which are locals of this function.
    auto editable = [&W] { return W.Document() && !W.IsReadOnly() && itemNode(W); };
    auto fxLine = [&W] { return W.pgcBudgetBottom ? W.pgcBudgetBottom->FocusedLine() : nullptr; };
    auto fxTree = [&W] { return W.pgcBudgetBottom ? W.pgcBudgetBottom->TreeNode() : nullptr; };
    struct TEntry {
        const char* Name;
        const char* Caption;
        std::function<bool()> Enabled;
        std::function<void()> Run;
    };
    const TEntry entries[] = {
        {"actCustom_AddNode", "增加", [=, &W] { return editable() && W.FocusedNode(); },
         [&W] {
             if (TObjectNode* item = itemNode(W))
                 placed(W, AddCustomNode(W.FocusedNode(), *item));
         }},
        {"actCustom_ReplaceNode", "替换",
         [=, &W] {
             const int k = kindOf(W.FocusedNode());
             // Both ends of the range belong to it, and the test relies on the order of the kind
             // constants between saBasic and saSB.
             return editable() && W.FocusedNode() && k >= model::saBasic && k <= model::saSB;
         },
         [&W] {
             TObjectNode* item = itemNode(W);
             // The question appears only when there is an item to put in; declining leaves the
             // project as it was.
             if (item && app::ConfirmOkCancel(QStringLiteral("替换材料吗?")))
                 placed(W, ReplaceCustomNode(W.FocusedNode(), *item));
         }},
        {"actCustom_AddfxNode", "增加分析材料",
         [=, &W] { return editable() && fxTree() && W.FocusedNode() && kindOf(W.FocusedNode()) != model::saBill; },
         [=, &W] {
             TObjectNode* item = itemNode(W);
             documents::TProjectFile* f = W.ProFile();
             if (!item || !f)
                 return;
             // Reports a refusal separately from the returned node, so that the user gets a
             // message for it.
             bool refused = false;
             TObjectNode* made = AddCustomAnalysisLine(fxTree(), *item, *f, refused);
             if (refused)
                 app::ShowWarning(QStringLiteral("不能增加项目"));
             placed(W, made);
         }},
        {"actCustom_ReplacefxNode", "替换分析材料",
         [=, &W] { return editable() && fxLine() && W.FocusedNode() && kindOf(W.FocusedNode()) != model::saBill; },
         [=, &W] {
             if (TObjectNode* item = itemNode(W))
                 placed(W, ReplaceCustomAnalysisLine(fxLine(), *item));
         }},
    };
    QList<QAction*> actions;
    for (const TEntry& e : entries) {
        QAction* a = W.actlst1->Add(QString::fromLatin1(e.Name), QString::fromUtf8(e.Caption), category);
        // The function is copied out of the table, which no longer exists when the action is
        // triggered.
        W.actlst1->SetExecute(a->objectName(), [run = e.Run](QAction*) { run(); });
        W.actlst1->SetUpdate(a->objectName(), [enabled = e.Enabled](QAction* act) { act->setEnabled(enabled()); });
        actions << a;
    }
    // The tab's buttons and the tree's pop-up come with the tab's page.
    W.LibraryDock->OnCustomDataMade([&W, actions](QTreeWidget* tree) {
        // The bar is a child of the tree's parent, so Qt destroys it together with the page.
        auto* bar = new QToolBar(tree->parentWidget());
        bar->setObjectName(QStringLiteral("tbCustomData"));
        if (auto* box = qobject_cast<QBoxLayout*>(tree->parentWidget()->layout()))
            box->insertWidget(1, bar);
        // With this policy Qt builds the pop-up from the tree's own actions, which are added in
        // the loop below. Button and menu entry are the same QAction, so they share one enabled
        // state.
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        // A template administrator reads a kept node's fields in the debug sheet by clicking it.
        QObject::connect(tree, &QTreeWidget::itemClicked, tree, [&W](QTreeWidgetItem* item) {
            // The connection has the tree as its context and ends with it.
            if (W.IsAdminMode() && W.pgcBudgetBottom && item)
                W.pgcBudgetBottom->ShowNodeProperties(
                    reinterpret_cast<TObjectNode*>(item->data(0, Qt::UserRole).value<quintptr>()));
        });
        for (QAction* a : actions) {
            bar->addAction(a);
            tree->addAction(a);
        }
    });
}

}  // namespace qv::project_window
