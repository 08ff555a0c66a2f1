// The import windows opened from the bill page: "从Excel导入项目..." in the window's action
// list and in the bill grid's "功能菜单".

#include "app/frame/action_list.h"
#include "exchange/excel/import_data_from_excel_dlg.h"
#include "model/nodes/sheet_node.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window {

void TProjectChildwin::buildImportActions() {
    const QString rows = QStringLiteral("3、工程量项目");
    QAction* excel = actlst1->Add(QStringLiteral("actBudget_ImportExcel"), QStringLiteral("从Excel导入项目..."), rows);
    excel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(excel);
    actlst1->SetExecute(excel->objectName(), [this](QAction*) { actBudget_ImportFromExcelExecute(); });
    actlst1->SetUpdate(excel->objectName(), [this](QAction* a) {
        if (!FCalcThread)
            a->setEnabled(Document() && !IsReadOnly() && ActiveSheetNode());
    });
    if (auto* tools = findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"))) {
        tools->addSeparator();
        tools->addAction(excel);
    }
}

void TProjectChildwin::actBudget_ImportFromExcelExecute() {
    model::TSheetNode* page = ActiveSheetNode();
    if (!page || IsReadOnly())
        return;
    bool audit = false;
    exchange::ShowImportDataFromExcel(*this, page, &audit);
}

void TProjectChildwin::ImportReloadPage() {
    if (model::TSheetNode* page = ActiveSheetNode())
        LoadSheetNodeToTreeList(page);
}

}  // namespace qv::project_window
