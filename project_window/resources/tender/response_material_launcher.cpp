#include "project_window/resources/tender/response_material_launcher.h"

#include "app/grid/budget_tree_list.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/project_childwin.h"
#include "tools/editing/resources/tender/response_material_dlg.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace qv::project_window {

using model::TObjectNode;

bool RespondBillMaterial(TProjectChildwin& W, TObjectNode* ABill) {
    model::TStructNode* unit = W.SelectedStructNode();
    if (W.IsReadOnly() || !unit || !ABill || ABill->Attrib != model::saBill || ABill->AnswerGuid.isEmpty())
        return false;
    std::unique_ptr<TObjectNode> line = tools::editing::ShowResponseBasicByBillNodeDlg(ABill, unit);
    if (!line)
        return false;
    TObjectNode* added = line.get();
    line->View->AmountExpression = QStringLiteral("Q");
    line->ExchangeMode = model::emtNew;
    TObjectNode* last = ABill->NodeCount() > 0 ? ABill->GetLastChild2() : nullptr;
    if (last && last->Attrib == model::saBlank)
        ABill->InsertNodeBefore(last, std::move(line));
    else
        ABill->AddNode(std::move(line));
    // The quantity follows the bill's from now on.
    if (model::TModelDocument* doc = added->BaseFile())
        doc->ReevaluateAmount(added);
    W.lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(ABill), true);
    W.SetModified(true);
    return true;
}

void InstallResponseMaterialDoubleClick(TProjectChildwin& W) {
    QPointer<TProjectChildwin> window(&W);
    auto onDoubleClick = [window](const QModelIndex&) {
        if (!window)
            return;
        app::TBudgetTreeList* grid = window->lstBudgetNode;
        // Not while a cell editor of the grid is open.
        const QWidget* focus = QApplication::focusWidget();
        if ((focus && grid->isAncestorOf(focus) && focus->objectName() == QStringLiteral("InplaceEditor")) ||
            grid->AbsFocusedColumn() != BillPictureColumnId)
            return;
        TObjectNode* bill = window->FocusedNode();
        if (!bill || bill->Attrib != model::saBill || bill->AnswerGuid.isEmpty())
            return;
        // After the grid has finished with the click (its own expansion toggle included).
        QTimer::singleShot(0, window, [window, id = bill->ID, sheet = window->ActiveSheetNode()] {
            if (!window || !sheet || sheet != window->ActiveSheetNode())
                return;
            if (TObjectNode* again = sheet->GetObjectByID(id))
                RespondBillMaterial(*window, again);
        });
    };
    QObject::connect(W.lstBudgetNode, &QAbstractItemView::doubleClicked, &W, onDoubleClick);
    if (QTreeView* left = W.lstBudgetNode->BandView(app::TColumnBand::Left))
        QObject::connect(left, &QAbstractItemView::doubleClicked, &W, onDoubleClick);
}

}  // namespace qv::project_window
