#include "project_window/bills/grid_popups.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "project_window/project_childwin.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace qv::project_window {

namespace {

// The named actions of the window with separators ("-") between their groups; names the
// window does not have are left out.
QList<QAction*> entries(TProjectChildwin& W, std::initializer_list<const char*> ANames) {
    QList<QAction*> out;
    for (const char* name : ANames) {
        if (QLatin1String(name) == QLatin1String("-")) {
            if (!out.isEmpty() && !out.last()->isSeparator()) {
                auto* separator = new QAction(&W);
                separator->setSeparator(true);
                out << separator;
            }
            continue;
        }
        if (QAction* a = W.actlst1->Action(QString::fromLatin1(name)))
            out << a;
    }
    return out;
}

// AEntries go first in AWidget's pop-up, a separator between them and what is there already.
void putFirst(QWidget* AWidget, QList<QAction*> AEntries, TProjectChildwin& W) {
    const QList<QAction*> present = AWidget->actions();
    if (!present.isEmpty() && !AEntries.isEmpty() && !AEntries.last()->isSeparator()) {
        auto* separator = new QAction(&W);
        separator->setSeparator(true);
        AEntries << separator;
    }
    AWidget->insertActions(present.isEmpty() ? nullptr : present.first(), AEntries);
    // The menu is the widget's actions, each with the state its update rule gives at the
    // moment of the right-click (the idle update may not have run since the row changed).
    AWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    AWidget->setProperty("qvActionsPopup", true);  // its pop-up is its actions
    QObject::connect(AWidget, &QWidget::customContextMenuRequested, &W, [&W, AWidget](const QPoint& AAt) {
        W.actlst1->UpdateActions();
        QMenu menu(AWidget);
        menu.setObjectName(AWidget == W.lstBudgetNode ? QStringLiteral("TBXpmButget") : QStringLiteral("tbxpmnStructTree"));
        menu.addActions(AWidget->actions());
        // The pop-up opens where the user clicked: AAt is in the widget's or in its
        // viewport's coordinates, whichever sent the request.
        const auto* area = qobject_cast<QAbstractScrollArea*>(AWidget);
        menu.exec((area ? area->viewport() : AWidget)->mapToGlobal(AAt));
    });
}

}  // namespace

void BuildGridPopups(TProjectChildwin& W) {
    // The bill grid: the row commands (add, insert, divisions, delete, cut, copy, paste,
    // undo, redo, selection and moves), then the row imports and rearrangements, the division
    // index, the column switch and the Excel export of the grid; the conversion, fee-code,
    // cloud and extension entries follow as their builders put them.
    putFirst(W.lstBudgetNode,
             entries(W, {"actBudget_InsNode", "actBudget_AddNode", "actBudget_AddSubNode", "-",
                         "actBudget_AddPart", "actBudget_InsertPart", "actBudget_AddSubPart", "actBudget_DownGrade",
                         "actBudget_UpGrade", "-", "actBudget_DelNode", "actBudget_DelSameNode", "-",
                         "actBudget_RowCut", "actBudget_Copy", "actBudget_Paste", "-", "actBudget_Undo",
                         "actBudget_Redo", "-", "actBudget_selectALL", "actBudget_GotoFirst", "actBudget_GotoLast",
                         "-", "actBudget_ImportExcel", "actBudget_ImportFromProject", "actBudget_OrderUnite",
                         "actBudget_ExportJSON", "-", "actBudget_FBSY", "actBudget_Column", "actBudget_ExporttoExcel"}),
             W);
    // The structure tree: its structure commands (the structure settings hold
    // the insertion and deletion of units and trades); the cloud panel adds "协同更新" and
    // "提交到协同服务器" after them.
    putFirst(W.tvStructTree,
             entries(W, {"actStructTree_Manage", "-", "actStructTree_CopyPaste", "actStructTree_Rename", "-",
                         "actStructTree_Save", "actStructTree_Open", "-", "actStructTree_ShowTemplateNode"}),
             W);
}

}  // namespace qv::project_window
