#include "project_window/dialogs/dialog_service.h"

#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "app/settings/set_column_dlg.h"
#include "project_window/dialogs/pickers.h"
#include "tools/editing/bills/add_temp_node_dlg.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

namespace qv::project_window {

bool IProjectDialogs::Available(TProjectDialog ADialog) const {
    return ADialog == TProjectDialog::PasteTarget || ADialog == TProjectDialog::UnitChoice ||
           ADialog == TProjectDialog::StructureSettings || ADialog == TProjectDialog::FactorQuestion ||
           ADialog == TProjectDialog::ProvisionalItem || ADialog == TProjectDialog::ColumnSwitch;
}

bool IProjectDialogs::ColumnSwitch(model::TBudgetColumn& AColumns, app::TColumnEntry AEntry, bool AFlag) {
    return app::ShowSetColumnAt(AColumns, AEntry, AFlag);
}

bool IProjectDialogs::StructureSettings(documents::TProjectFile* AFile, bool& AModelChanged) {
    return tools::editing::ShowProStructEditDlg(AFile, false, &AModelChanged);
}

bool IProjectDialogs::FactorQuestion(const QString& AOldName, const QString& AOldUnits, const QString& ANewName,
                                     const QString& ANewUnits, double& ARate) {
    return tools::editing::ShowExchangeTenderDlgForReplace(AOldName, AOldUnits, ANewName, ANewUnits, ARate);
}

model::TStructNode* IProjectDialogs::PasteTarget(documents::TProjectFile* AFile,
                                                 model::TStructNode* ANode) {
    return ShowProStructDlg(AFile, ANode);
}

bool IProjectDialogs::UnitChoice(model::TObjectNode* ABill) { return ShowExchangeBillNodeDlg(ABill); }

std::unique_ptr<model::TObjectNode> IProjectDialogs::ProvisionalItem(model::TObjectNode* ARow, const QString& ACode,
                                                                     int ARuleStyle) {
    return tools::editing::NewTempNodeEx(ARow, ACode, ARuleStyle);
}

std::unique_ptr<model::TObjectNode> IProjectDialogs::RationToBill(model::TObjectNode*) {
    return nullptr;
}

namespace {
std::unique_ptr<IProjectDialogs>& instance() {
    static std::unique_ptr<IProjectDialogs> dialogs = std::make_unique<IProjectDialogs>();
    return dialogs;
}
}  // namespace

IProjectDialogs& ProjectDialogs() { return *instance(); }

void SetProjectDialogs(std::unique_ptr<IProjectDialogs> ADialogs) {
    instance() = ADialogs ? std::move(ADialogs) : std::make_unique<IProjectDialogs>();
}

}  // namespace qv::project_window
