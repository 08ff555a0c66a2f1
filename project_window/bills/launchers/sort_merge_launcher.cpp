// "排序合并...": the sort-and-merge dialog over the active page. While it runs the document
// takes no interactive follow-ups (paste state), the grid takes no events and bills are not
// renumbered by the three-digit serial option; all of it is put back on every way out.

#include "app/frame/action_list.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/core/budget_utils.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "tools/editing/sort_merge/order_unite_dlg.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window {

void TProjectChildwin::buildSortMergeActions() {
    QAction* a = actlst1->Add(QStringLiteral("actBudget_OrderUnite"), QStringLiteral("排序合并..."),
                              QStringLiteral("3、工程量项目"));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    actlst1->SetExecute(a->objectName(), [this](QAction*) { actBudget_OrderUniteExecute(); });
    actlst1->SetUpdate(a->objectName(), [this](QAction* act) {
        if (!FCalcThread)
            act->setEnabled(Document() && !IsReadOnly() && FocusedNode());
    });
    if (auto* tools = findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions")))
        tools->addAction(a);
}

void TProjectChildwin::actBudget_OrderUniteExecute() {
    model::TSheetNode* page = ActiveSheetNode();
    documents::TProjectFile* file = ProFile();
    if (!page || !file || IsReadOnly())
        return;
    bool changed = false;
    {
        documents::TAutoCalcGuard batch(file, false);
        batch.Pasteing().Hold(updating).Hold(file->FileCalcOption->BillAutoincIdx, false).Hold(file->Undoing);
        changed = tools::editing::ShowOrderUniteDlg(page, file);
    }
    if (!changed)
        return;
    // Every line of the page was replaced by its copy: undo records would name lines that
    // are gone.
    page->ClearUndo();
    if (model::TStructNode* unit = SelectedStructNode(); unit && file->HasAutoCalc())
        unit->Calc();
    LoadSheetNodeToTreeList(page);
    RefreshSerialNumbers();
    SetModified(true);
}

}  // namespace qv::project_window
