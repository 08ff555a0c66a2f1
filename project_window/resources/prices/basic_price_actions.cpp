/*
 * Adds the pricing commands to the resource page's menu and runs them on the selected rows, on all
 * grid rows or through a price loader. Each command first brings the action states up to date and
 * stops if its own action is then disabled, so the checks in UpdateActions also serve as the
 * commands' preconditions. The two loaders share one link object and set the file's automatic
 * calculation for as long as they run. The other commands mark the window modified and renew the
 * grid once their tool reports a change.
 */
#include "project_window/resources/prices/basic_price_actions.h"

#include "app/system/client_system.h"
#include "app/windows/progress_form.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/prices/basic_price_rules.h"
#include "project_window/resources/prices/price_load_link.h"
#include "tools/pricing/adjust/set_material_tax_dlg.h"
#include "tools/pricing/adjust/set_tax_rate_dlg.h"
#include "tools/pricing/adjust/tax_rate_adjust_dlg.h"
#include "tools/pricing/index/index_tools.h"
#include "tools/pricing/packs/load_price_by_excel_dlg.h"
#include "app/windows/message_boxes.h"
#include "tools/editing/resources/summary/batch_check_flags_dlg.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window {

using model::TBasicItem;

namespace {

// Without a client system the list is empty, so the bulk material code is set with no unit rates
// to draw on.
QList<app::TUnitExchangeRate> unitRates() {
    const app::TClientSystem* s = app::ClientSystem();
    return s ? s->FUnitExchangeRates : QList<app::TUnitExchangeRate>{};
}

}  // namespace

// The menu owns the actions and the page owns this object, so the action pointers are usable only
// while the menu lives.
TBasicPriceActions::TBasicPriceActions(TBasicListPage* APage, TProjectChildwin* AWindow, QMenu* AMenu)
    : QObject(APage), FPage(APage), FWindow(AWindow), FLoadLink(std::make_unique<TPriceLoadLink>(APage, AWindow)) {
    const auto action = [AMenu](const char* name, const char* caption) {
        QAction* a = AMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    AMenu->addSeparator();
    actBasicList_Afor = action("actBasicList_Afor", "设置/取消甲供");
    actBasicList_Afor->setCheckable(true);
    actBasicList_Relevance = action("actBasicList_Relevance", "批量设置打勾项");
    AMenu->addSeparator();
    actBasicList_LoadfromExcel = action("actBasicList_LoadfromExcel", "从Excel载价");
    actBasicList_LoadfromProject = action("actBasicList_LoadfromProject", "从工程文件载价");
    actBasic_SelectdcItem = action("actBasic_SelectdcItem", "设置大材号(整体)");
    actBasicList_SetTaxRate = action("actBasicList_SetTaxRate", "设置税率");
    actBasicList_SetMaterialTax = action("actBasicList_SetMaterialTax", "辅材除税(整体)");
    actBasicList_UnMaterialTax = action("actBasicList_UnMaterialTax", "撤销辅材除税");
    actBasicList_TaxRateAndCoefficientAdjustment =
        action("actBasicList_TaxRateAndCoefficientAdjustment", "税率及计价系数调整");
    // Connected to triggered, not toggled: UpdateActions sets the check mark itself, and
    // setChecked does not emit triggered, so a refresh never runs the command.
    connect(actBasicList_Afor, &QAction::triggered, this, [this] { actBasicList_AforExecute(); });
    connect(actBasicList_LoadfromExcel, &QAction::triggered, this, [this] { actBasicList_LoadfromExcelExecute(); });
    connect(actBasicList_LoadfromProject, &QAction::triggered, this, [this] { actBasicList_LoadfromProjectExecute(); });
    connect(actBasicList_Relevance, &QAction::triggered, this, [this] { actBasicList_RelevanceExecute(); });
    connect(actBasic_SelectdcItem, &QAction::triggered, this, [this] { actBasic_SelectdcItemExecute(); });
    connect(actBasicList_SetTaxRate, &QAction::triggered, this, [this] { actBasicList_SetTaxRateExecute(); });
    connect(actBasicList_SetMaterialTax, &QAction::triggered, this, [this] { actBasicList_SetMaterialTaxExecute(); });
    connect(actBasicList_UnMaterialTax, &QAction::triggered, this, [this] { actBasicList_UnMaterialTaxExecute(); });
    connect(actBasicList_TaxRateAndCoefficientAdjustment, &QAction::triggered, this,
            [this] { actBasicList_TaxRateAndCoefficientAdjustmentExecute(); });
    // Comes last because it dereferences all the actions created above.
    UpdateActions();
}

void TBasicPriceActions::UpdateActions() {
    documents::TProjectFile* f = FWindow->ProFile();
    // A window without a file counts as read-only, which disables every command here.
    const bool ro = !f || FWindow->IsReadOnly();
    const TBasicItem* focused = FPage->FocusedItem();
    actBasicList_Afor->setEnabled(!ro && focused);
    // A click has already flipped the check mark of a checkable action, so this puts it back to
    // what the focused line says. The command itself works on all selected rows, not just the
    // focused one.
    actBasicList_Afor->setChecked(focused && focused->AllJG);
    actBasicList_Relevance->setEnabled(!ro && focused);
    actBasicList_LoadfromExcel->setEnabled(!ro && focused);
    actBasicList_LoadfromProject->setEnabled(!ro && focused);
    actBasic_SelectdcItem->setEnabled(!ro && IsWholeProject(FWindow->SelectedStructNode()));
    // The tax rate command disappears from the menu unless TaxMethod is 1. The three whole-project
    // tax commands below stay visible and are only disabled.
    const bool vat = f && f->FileRule->TaxMethod == 1;
    actBasicList_SetTaxRate->setEnabled(!ro);
    actBasicList_SetTaxRate->setVisible(vat);
    const bool whole = !ro && vat && IsWholeProject(FWindow->SelectedStructNode());
    for (QAction* a : {actBasicList_SetMaterialTax, actBasicList_UnMaterialTax,
                       actBasicList_TaxRateAndCoefficientAdjustment})
        a->setEnabled(whole);
}

// Defined here, where TPriceLoadLink is a complete type, as unique_ptr needs that to delete it.
TBasicPriceActions::~TBasicPriceActions() = default;

void TBasicPriceActions::actBasicList_LoadfromExcelExecute() {
    UpdateActions();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !actBasicList_LoadfromExcel->isEnabled())
        return;
    // The action stays enabled on a unit under the one-price rule, so the user gets an explanation
    // when choosing it instead of a greyed entry.
    if (f->FileRule->SameBasicSamePrice && !IsWholeProject(FWindow->SelectedStructNode())) {
        app::ShowWarning(QStringLiteral("选择整体工料机汇总进行载价。"));
        return;
    }
    // The loader's closing puts back the value remembered here.
    const bool was = f->FileRule->HasAutoCalc;
    // Automatic calculation is on for this loader, the reverse of the project loader below, and no
    // Calc follows here. The earlier value is handed to the loader as well, since the flag no
    // longer shows it.
    f->FileRule->HasAutoCalc = true;
    tools::pricing::ShowExcelPriceLoad(FLoadLink.get(), was);
    f->FileRule->HasAutoCalc = was;
}

void TBasicPriceActions::actBasicList_LoadfromProjectExecute() {
    UpdateActions();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !actBasicList_LoadfromProject->isEnabled())
        return;
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (f->FileRule->SameBasicSamePrice && !IsWholeProject(node)) {
        app::ShowWarning(QStringLiteral("选择整体工料机汇总进行载价。"));
        return;
    }
    const bool was = f->FileRule->HasAutoCalc;
    // Off while the prices are loaded, so the calculation can be done once at the end.
    f->FileRule->HasAutoCalc = false;
    tools::pricing::ShowProjectPriceLoad(FLoadLink.get(), was);
    f->FileRule->HasAutoCalc = was;
    // Runs after the flag is restored, on the node selected before the loader opened, and also
    // when nothing was loaded, because the loader's outcome is not looked at here.
    if (node)
        node->Calc();
}

void TBasicPriceActions::actBasicList_AforExecute() {
    UpdateActions();
    if (!actBasicList_Afor->isEnabled())
        return;
    std::vector<TBasicItem*> items;
    for (int r : FPage->SelectedRows())
        items.push_back(FPage->ItemOfRow(r));
    // Zero means no line was changed, so the document is not marked as modified.
    if (ToggleOwnerSupply(items) == 0)
        return;
    FWindow->SetModified(true);
    FPage->RefreshRows();
    // Run again because the toggle may have changed the focused line's AllJG, which the check mark
    // shows.
    UpdateActions();
}

void TBasicPriceActions::actBasicList_RelevanceExecute() {
    UpdateActions();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !actBasicList_Relevance->isEnabled())
        return;
    std::vector<TBasicItem*> items;
    for (int r : FPage->SelectedRows())
        items.push_back(FPage->ItemOfRow(r));
    QStringList captions;
    // One caption for each flag id, in the order of the ids. A missing column adds an empty
    // caption instead of being skipped, so the later captions keep their positions.
    for (int id : tools::editing::kGLJCheckFlagIds) {
        const model::TColumn* c = f->SummaryColumns ? f->SummaryColumns->GetColumns(id) : nullptr;
        captions << (c ? c->fCaption : QString());
    }
    if (!tools::editing::ShowBatchSetGLJChecksDlg(items, captions))
        return;
    FWindow->SetModified(true);
    FPage->RefreshRows();
}

void TBasicPriceActions::actBasic_SelectdcItemExecute() {
    UpdateActions();
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || !actBasic_SelectdcItem->isEnabled())
        return;
    // A cell editor still open commits when the menu takes the focus away.
    documents::TdcItem entry;
    // Fills the number and unit of the entry. A cancelled choice ends the command before any line
    // is touched.
    if (!tools::pricing::SelectBulkMaterial(f->DcItems, entry.Number, entry.Unit))
        return;
    SetBulkMaterialCodeOfSelection(entry);
}

// Tests read-only and whole project itself, so it does not depend on the state of the menu action.
// Only the selected rows are passed on, together with the summary of the whole project.
void TBasicPriceActions::SetBulkMaterialCodeOfSelection(const documents::TdcItem& AEntry) {
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (FWindow->IsReadOnly() || !IsWholeProject(node))
        return;
    std::vector<TBasicItem*> items;
    for (int r : FPage->SelectedRows())
        items.push_back(FPage->ItemOfRow(r));
    if (SetBulkMaterialCode(items, AEntry, unitRates(), model::SummaryOf(node)) == 0)
        return;
    FPage->RefreshRows();
    FWindow->SetModified(true);
}

// All rows in grid order, whatever is selected. The whole-project tax commands work on this list,
// while the tax rate command takes the selection.
std::vector<TBasicItem*> TBasicPriceActions::gridItems() const {
    std::vector<TBasicItem*> items;
    for (int r = 0; r < FPage->RowCount(); ++r)
        items.push_back(FPage->ItemOfRow(r));
    return items;
}

void TBasicPriceActions::actBasicList_SetTaxRateExecute() {
    UpdateActions();
    double rate = 0;
    // The enabled test stands first so that a disabled action never opens the dialog. The rate is
    // used only when the dialog returns true.
    if (actBasicList_SetTaxRate->isEnabled() && tools::pricing::ShowSetTaxRateDlg(rate))
        SetTaxRateOfSelection(rate);
}

void TBasicPriceActions::actBasicList_SetMaterialTaxExecute() {
    UpdateActions();
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (!actBasicList_SetMaterialTax->isEnabled() || !node)
        return;
    if (!tools::pricing::ShowSetMaterialTaxDlg(gridItems(), FWindow->ProFile(), node))
        return;
    FWindow->SetModified(true);
    // The grid is filled again from the node here, whereas the undo command only refreshes the
    // rows already there.
    FPage->FillBasicList(node);
}

// The lines are reset in place; the document is marked so that the reset is saved.
void TBasicPriceActions::actBasicList_UnMaterialTaxExecute() {
    UpdateActions();
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (!actBasicList_UnMaterialTax->isEnabled() || !node)
        return;
    // With no line reset, the document stays unmarked and the grid is left alone.
    if (tools::pricing::UndoMaterialTax(gridItems(), FWindow->ProFile(), node) == 0)
        return;
    FWindow->SetModified(true);
    FPage->RefreshRows();
}

void TBasicPriceActions::actBasicList_TaxRateAndCoefficientAdjustmentExecute() {
    UpdateActions();
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (!actBasicList_TaxRateAndCoefficientAdjustment->isEnabled() || !node)
        return;
    bool changed = false;
    // The dialog can be accepted without changing anything, so both its result and the flag must
    // be true. The flag is tested second because the call is what sets it.
    if (!tools::pricing::ShowTaxRateAndCoefficientAdjustmentDlg(gridItems(), FWindow->ProFile(), node, &changed) ||
        !changed)
        return;
    FWindow->SetModified(true);
    FPage->FillBasicList(node);
}

// Applies a rate to the selected rows without asking for it. It checks only for a file and write
// access, so the tax method is not tested here. Without a selected node the rate is still applied,
// with a null summary.
void TBasicPriceActions::SetTaxRateOfSelection(double ARate) {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || FWindow->IsReadOnly())
        return;
    std::vector<TBasicItem*> items;
    for (int r : FPage->SelectedRows())
        items.push_back(FPage->ItemOfRow(r));
    model::TStructNode* node = FWindow->SelectedStructNode();
    app::ShowWaitForm(QStringLiteral("修改税率中..."), 0);
    int done = 0;
    // The wait form must also be taken down when applying the rate throws. The exception is then
    // passed on, and the rows are not refreshed and the document is not marked.
    try {
        done = ApplyTaxRate(*f, items, ARate, node ? model::SummaryOf(node) : nullptr,
                            [](int k) { app::SetWaitFormPosition(k); });
    } catch (...) {
        app::HideWaitForm();
        throw;
    }
    app::HideWaitForm();
    // The rows are refreshed even when no line took the rate, but only a count above 0 marks the
    // document.
    FPage->RefreshRows();
    if (done > 0)
        FWindow->SetModified(true);
}

}  // namespace qv::project_window
