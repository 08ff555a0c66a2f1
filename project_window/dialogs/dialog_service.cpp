/*
 * Implements the default dialog service: most entries forward to one dialog function, and the two
 * library searches first collect what their dialog needs from the node's project file, its
 * structure node and the shared library database. Callers reach the service through one
 * process-wide instance, which can be replaced at run time. Nodes made by a dialog are handed to
 * the caller as owning pointers, and this code inserts nothing into the project.
 */
#include "project_window/dialogs/dialog_service.h"

#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "app/settings/set_column_dlg.h"
#include "project_window/dialogs/pickers.h"
#include "tools/editing/bills/add_temp_node_dlg.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"
#include "tools/editing/guidance/bill_point_to_ration_dlg.h"
#include "tools/editing/guidance/guidance_lookup.h"
#include "tools/editing/guidance/ration_negative_bill_dlg.h"
#include "tools/pricing/fees/edit_expression_dlg.h"
#include "tools/pricing/fees/expression_vars.h"
#include "documents/cost_tables/cost_table.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/nodes/bill_node.h"

#include <QApplication>

namespace qv::project_window {

// The default service answers true for each value of the enum. A value added there must be added
// here too, or actions that ask first will find its dialog unavailable.
bool IProjectDialogs::Available(TProjectDialog ADialog) const {
    return ADialog == TProjectDialog::PasteTarget || ADialog == TProjectDialog::UnitChoice ||
           ADialog == TProjectDialog::StructureSettings || ADialog == TProjectDialog::FactorQuestion ||
           ADialog == TProjectDialog::ProvisionalItem || ADialog == TProjectDialog::ColumnSwitch ||
           ADialog == TProjectDialog::BillGuidance || ADialog == TProjectDialog::RationToBill ||
           ADialog == TProjectDialog::ExpressionEditor;
}

bool IProjectDialogs::ExpressionEditor(QString& AText, model::TObjectNode* ANode) {
    // Without a node, or with one whose base file is not a project file, the editor opens with a
    // null file. The mode passed last separates this entry from the cost table's.
    auto* file = ANode ? dynamic_cast<documents::TProjectFile*>(ANode->BaseFile()) : nullptr;
    return tools::pricing::ShowEditExpressionDlg(AText, ANode, file, tools::pricing::emLine);
}

bool IProjectDialogs::CostTableExpression(QString& AText, documents::TCostTable* ATable,
                                          documents::TProjectFile* AFile) {
    return tools::pricing::ShowEditExpressionDlg(AText, ATable, AFile, tools::pricing::emCostTable);
}

bool IProjectDialogs::ColumnSwitch(model::TBudgetColumn& AColumns, app::TColumnEntry AEntry, bool AFlag) {
    return app::ShowSetColumnAt(AColumns, AEntry, AFlag);
}

bool IProjectDialogs::StructureSettings(documents::TProjectFile* AFile, bool& AModelChanged) {
    // The two results are independent: the return value tells how the dialog was closed, the flag
    // whether the model was touched, so a caller has to look at the flag after Cancel too.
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

bool IProjectDialogs::BillGuidance(model::TObjectNode* ABill, int AMode) {
    auto* bill = dynamic_cast<model::TBillNode*>(ABill);
    app::TShareData* share = app::ShareData();
    // A missing library database gives the same answer as a cancelled dialog, and nothing is shown
    // to the user.
    if (!bill || !share || !share->BudgetDataBase)
        return false;
    auto* file = dynamic_cast<documents::TProjectFile*>(bill->BaseFile());
    auto* unit = dynamic_cast<model::TStructNode*>(bill->StructNode());
    // The library index and load class stay the same for the whole dialog, so they are worked out
    // once and only the code varies per lookup. Without a structure node the index is derived from
    // an empty string.
    tools::editing::TRationSearch base;
    base.Index = tools::editing::GuidanceLibraryIndex(unit ? unit->DataBaseIndexStr : QString());
    base.LoadClass = file ? file->FileRule->BudgetDataBaseIndstr : QString();
    documents::TBudgetDataBase& db = *share->BudgetDataBase;
    const documents::TFileRule* rule = file ? file->FileRule.get() : nullptr;
    // Each call copies the base search, so one code never leaks into the next lookup. The captures
    // are references to locals of this method, so the dialog must not keep the function after it
    // returns.
    auto lookup = [&](const QString& code) {
        tools::editing::TRationSearch s = base;
        s.Code = code;
        return tools::editing::FetchGuidanceRation(db, rule, s);
    };
    bool changed = false;
    const bool ok = tools::editing::ShowBillPointToRationDlg(bill, AMode == tools::editing::gtmOnlyValue, lookup,
                                                             QApplication::activeWindow(), &changed);
    // Edits made before Cancel stay in the bill, so they count as a change although the dialog
    // itself answered false.
    return ok || changed;
}

std::unique_ptr<model::TObjectNode> IProjectDialogs::RationToBill(model::TObjectNode* ARation) {
    app::TShareData* share = app::ShareData();
    // These checks come before the shared database is dereferenced below; the null returned looks
    // like Cancel to the caller.
    if (!ARation || !share || !share->BudgetDataBase)
        return nullptr;
    auto* file = dynamic_cast<documents::TProjectFile*>(ARation->BaseFile());
    auto* unit = dynamic_cast<model::TStructNode*>(ARation->StructNode());
    // The search is narrowed by the structure node's BidStr and the file rule's library string;
    // each is empty when its owner is missing.
    return tools::editing::ShowRationNegativeBillDlg(*share->BudgetDataBase, file ? file->FileRule.get() : nullptr,
                                                     ARation, unit ? unit->BidStr : QString(),
                                                     file ? file->FileRule->BudgetDataBaseIndstr : QString(),
                                                     QApplication::activeWindow());
}

namespace {
// Built on first use, so it is ready even for a caller that runs during static initialisation. It
// returns the pointer by reference so that the setter can replace the object.
std::unique_ptr<IProjectDialogs>& instance() {
    static std::unique_ptr<IProjectDialogs> dialogs = std::make_unique<IProjectDialogs>();
    return dialogs;
}
}  // namespace

IProjectDialogs& ProjectDialogs() { return *instance(); }

void SetProjectDialogs(std::unique_ptr<IProjectDialogs> ADialogs) {
    // Passing null restores the default service, so the instance is never empty. The old object is
    // destroyed here, which leaves references taken earlier from ProjectDialogs dangling; fetch
    // the service anew for each use.
    instance() = ADialogs ? std::move(ADialogs) : std::make_unique<IProjectDialogs>();
}

}  // namespace qv::project_window
