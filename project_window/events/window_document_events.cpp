#include "project_window/events/window_document_events.h"

#include "app/system/client_system.h"
#include "app/windows/progress_form.h"
#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/content/obj_ex_data.h"
#include "model/content/un_data.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/bills/column_sets.h"
#include "project_window/bills/row_commands.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/events/document_events.h"
#include "project_window/node_leaving.h"
#include "project_window/pages/row_actions.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "app/grid/row_kind.h"
#include "app/grid/struct_tree_fill.h"

#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;

namespace {
bool inGuiThread(const QObject* o) { return QThread::currentThread() == o->thread(); }
}  // namespace

void TWindowDocumentEvents::hideWaitWhenDocumentIdle() {
    if (!FWaitShown)
        return;
    // The wait window's titles serve the event loop while the document is still at work:
    // it stays until the document is done (its after-load or after-save hides it) or has
    // given up.
    if (const documents::TProjectFile* f = W.ProFile(); f && (f->Loading || f->Saving)) {
        QTimer::singleShot(0, &W, [this] { hideWaitWhenDocumentIdle(); });
        return;
    }
    FWaitShown = false;
    app::HideWaitForm();
}

void TWindowDocumentEvents::addTrailingBlank(TObjectNode* n) {
    documents::TProjectFile* file = W.ProFile();
    const int kind = app::RowKind(n);
    // An undo or redo puts back the node as it was: a blank row it never had would be a row
    // more than before.
    if (!file || W.FBulk || W.FReplaying || file->Pasteing || (kind != model::saPart && kind != model::saBill))
        return;
    TObjectNode* last = nullptr;
    for (int i = n->NodeCount() - 1; i >= 0 && !last; --i)
        if (!n->Nodes(i)->IsAnalysis())
            last = n->Nodes(i);
    if (last && app::RowKind(last) == model::saBlank)
        return;
    const model::TFlagGuard noUndo(file->Undoing, true);
    documents::TNodeEditor(file).Add(n, NewGridRow(false));
}

void TWindowDocumentEvents::rowArrived(TObjectNode* n, bool inherit) {
    if (!n->IsAnalysis()) {
        addTrailingBlank(n);
        if (inherit)
            InheritLocalCost(n);
    }
    W.FSource.NodeArrived(n);
    W.FSource.MarkChanged(n);
    if (W.FSource.IsShown(n))
        W.queue([this] { W.RefreshSerialNumbers(); });
}

void TWindowDocumentEvents::figuresChanged(TObjectNode* n) {
    documents::TProjectFile* file = W.ProFile();
    if (!n || !file || file->Loading || W.FCalcThread || !inGuiThread(&W))
        return;
    const int kind = app::RowKind(n);
    // An input row holds no figures; a script row was calculated by the model itself.
    if (kind == model::saBlank || kind == model::saNone || n->NodeType == model::ntStruct || n->HasScriptCalc())
        return;
    TObjectNode* unit = n->StructNode();
    if (!unit)
        return;
    if (!FUnitsToCalc.contains(unit->ID))
        FUnitsToCalc.append(unit->ID);
    if (FCalcQueued)
        return;
    FCalcQueued = true;
    W.queue([this] { calculateChanged(); });
}

void TWindowDocumentEvents::calculateChanged() {
    FCalcQueued = false;
    const QList<int> units = FUnitsToCalc;
    FUnitsToCalc.clear();
    documents::TProjectFile* file = W.ProFile();
    if (units.isEmpty() || !file || W.FCalcThread)
        return;
    if (!file->HasAutoCalc()) {
        W.MarkFiguresStale(true);
        return;
    }
    for (int id : units)
        if (auto* unit = dynamic_cast<model::TStructNode*>(file->StructRoot()->GetObjectByID(id)))
            unit->Calc();
}

void TWindowDocumentEvents::Wire(documents::TProjectFile& file) {
    documents::TProjectFile* f = &file;
    W.FNodeLeaving->Attach(f);
    TProjectDocumentEvents& e = *W.FDocumentEvents;
    e.HasAdminRights = [this] { return W.HasAdminAccount; };
    e.SelectedStructNode = [this] { return W.SelectedStructNode(); };
    e.ReleaseViews = [this] {
        const model::TFlagGuard guard(W.updating, true);
        W.FSource.SetSheet(nullptr);
        while (W.tsSheetPage->count() > 0)
            W.tsSheetPage->removeTab(0);
        W.lstReference->clear();
    };
    e.ShowStructNode = [this](TObjectNode* n) { W.LoadStructNode(static_cast<model::TStructNode*>(n)); };
    e.FreshResourceView = [this] { W.FillBasicList(W.SelectedStructNode()); };
    if (const app::TClientSystem* system = app::ClientSystem())
        e.CalcLogPath = system->GetProgramDir() + QStringLiteral("/calc.log");
    e.Bind(*f);
    auto arrived = [this](TObjectNode* n) {
        if (!inGuiThread(&W) || !n)
            return;
        rowArrived(n, true);
        figuresChanged(n);
        documents::TProjectFile* file = W.ProFile();
        // The conversion window and the template calculation open after the model call.
        if (W.FSource.IsShown(n) && !W.FBulk && file && !file->Pasteing && !file->Undoing) {
            if (n->ExData && n->ExData->ItemCount() > 0 && file->FileCalcOption->ShowExchangeDlg)
                W.queueForRow(n, [this](TObjectNode* row) { W.ShowExchangeWindow(row); });
            if (n->UnData && n->UnData->GetItemCount() > 0 && file->FileCalcOption->UnData)
                W.queueForRow(n, [this](TObjectNode* row) { W.RunTemplateCalculation(row); });
        }
        if (W.FSource.IsShown(n) && !W.FBulk)
            W.queueForRow(n, [this](TObjectNode* added) {
                if (added)
                    W.FocusNode(added);
            });
    };
    f->OnAfterAddNode = arrived;
    // The bill guidance opens after a bill entered on a page (inserted, or typed over a blank
    // row) when the options ask for it.
    auto billEntered = [this](TObjectNode* n) {
        documents::TProjectFile* file = W.ProFile();
        if (n && app::RowKind(n) == model::saBill && !W.FBulk && file && !file->Pasteing && !file->Undoing &&
            file->FileCalcOption->BillZyDlg)
            W.queueForRow(n, [this, mode = file->FileCalcOption->BillIndOnlyValue ? 2 : 1](TObjectNode* bill) {
                if (bill && ProjectDialogs().BillGuidance(bill, mode))
                    W.SetModified(true);
            });
    };
    f->OnAfterInsertNode = [this, arrived, billEntered](TObjectNode*, TObjectNode* n) {
        arrived(n);
        if (n && inGuiThread(&W) && W.FSource.IsShown(n))
            W.queueForRow(n, [this](TObjectNode* row) { W.FBillTools->NumberInsertedRow(row); });
        documents::TProjectFile* file = W.ProFile();
        // A bill with several units asks which one, once the model call has returned, when the
        // option "清单换算 清单单位选择。" (AskBillUnit) says so.
        if (n && app::RowKind(n) == model::saBill && !W.FBulk && file && !file->Pasteing &&
            file->FileCalcOption->ExchangeBill && n->View->GetUnits().contains(u'/'))
            W.queueForRow(n, [this](TObjectNode* bill) {
                if (bill && ProjectDialogs().UnitChoice(bill))
                    W.SetModified(true);
            });
        billEntered(n);
    };
    f->OnBeforeDeleteNode = [this](TObjectNode* n, bool& allow) {
        if (!inGuiThread(&W))
            return;
        // The row and what the panels show of it go when the document frees the node (a
        // vetoed deletion keeps them): see the window's nodeLeaving.
        W.FBillTools->BeforeDeleteNode(n, allow);
        if (allow)
            figuresChanged(n);
    };
    f->OnAfterDeleteNode = [this](TObjectNode* parent) {
        if (!inGuiThread(&W))
            return;
        W.FSource.MarkChanged(parent);
        if (W.FSource.IsShown(parent) || parent == W.ActiveSheetNode())
            W.queue([this] { W.RefreshSerialNumbers(); });
    };
    f->OnBeforeReplaceNode = [this](TObjectNode* old, TObjectNode* replacement) {
        if (!inGuiThread(&W))
            return;
        convertReplacementUnits(old, replacement);
        // Marked before: a replacement that changed the code calculates its unit itself.
        figuresChanged(old);
    };
    f->OnAfterReplaceNode = [this, billEntered](TObjectNode* n) {
        if (!inGuiThread(&W) || !n)
            return;
        if (app::RowKind(n) == model::saSheet) {
            if (n == W.ActiveSheetNode())
                W.LoadSheetNodeToTreeList(W.ActiveSheetNode());
            return;
        }
        // A row typed into a bill or a division gets its input row and its serial number at once.
        rowArrived(n, false);
        if (inGuiThread(&W) && W.FSource.IsShown(n))
            billEntered(n);
    };
    f->OnAfterEditedNode = [this](TObjectNode* n) {
        if (!inGuiThread(&W) || !n)
            return;
        W.FSource.MarkChanged(n);
        // Without auto-calculation an edit leaves the figures for 计算.
        if (documents::TProjectFile* file = W.ProFile(); file && !file->Loading && !file->HasAutoCalc() && !W.FCalcThread)
            W.MarkFiguresStale(true);
        if (n->NodeType == model::ntStruct)
            if (QTreeWidgetItem* item = W.StructItemOf(n))
                app::SetStructTreeNode(item, n);
    };
    f->OnAfterUndo = [this](TObjectNode*, TObjectNode*, int) {
        if (!inGuiThread(&W))
            return;
        W.FSource.Reset();
        W.restoreExpansion();
    };
    W.wireSidePages(f);
    // The side pages' own step comes first: typed text is stored before the run.
    f->OnBeforeCalc = [this, pages = std::move(f->OnBeforeCalc)](void* ASender, bool AAutoCalc) {
        if (pages)
            pages(ASender, AAutoCalc);
        if (inGuiThread(&W) && !W.FCalcThread)
            FCalcProgress.BeforeCalc(AAutoCalc);
    };
    f->OnAfterCalcNode = [this](TObjectNode*) {
        if (inGuiThread(&W) && !W.FCalcThread)
            W.FSource.MarkAllChanged();
    };
    f->OnBasicItemChanged = [this](model::TBasicItem* item, int action) {
        if (TBasicListPage* page = W.MadeBasicListPage(); page && inGuiThread(&W) && !W.FCalcThread)
            page->SummaryTools->BasicItemChanged(item, action);
    };
    f->OnRefreshNodeCell = [this](TObjectNode* n, int) {
        if (inGuiThread(&W))
            W.FSource.MarkChanged(n);
    };
    f->OnAfterCalc = [this](void*, bool AAutoCalc) {
        if (!inGuiThread(&W) || W.FCalcThread)
            return;
        FCalcProgress.AfterCalc(AAutoCalc);
        // Whatever calculation ran takes the place of the one the changed rows asked for.
        FUnitsToCalc.clear();
        W.MarkFiguresStale(false);
        QTimer::singleShot(0, &W, [this] {
                W.tvStructTree->viewport()->update();
                W.FBillTools->RefreshFooter();
                W.RefreshStatusBar();
            });
    };
    // Loading and saving show the wait window with the document's captions (not for the
    // automatic backup); it goes when the document is done, and at the latest when control
    // returns to the event loop once the document is neither loading nor saving, so no road
    // of the document can leave it up. Each caption only retitles it: showing it again for
    // every page would enable and disable every window and repaint them all.
    auto done = [this] {
        if (FWaitShown && inGuiThread(&W)) {
            FWaitShown = false;
            app::HideWaitForm();
        }
    };
    auto show = [this](const QString& caption) {
        if (!inGuiThread(&W))
            return;
        if (FWaitShown) {
            app::SetWaitFormTitle(caption);
            return;
        }
        FWaitShown = true;
        app::ShowWaitForm(caption, 0);
        QTimer::singleShot(0, &W, [this] { hideWaitWhenDocumentIdle(); });
    };
    f->OnLoadfileing = [show](void*, const QString& caption) { show(caption); };
    f->OnSavefileing = [show](void*, const QString& caption, bool automatic) {
        if (!automatic)
            show(caption);
    };
    f->OnAfterLoad = [done](void*, const QString&, bool) { done(); };
    f->OnAfterSave = [done](void*, bool) { done(); };
    // Answered on the calling thread from a copy of the settings, never from a widget.
    const QStringList unitDecimals = app::ClientSystem() ? app::ClientSystem()->FUnitDecimals : QStringList();
    f->OnGetBillAmountPos = [unitDecimals, f](TObjectNode* n, bool& allow, int& decimals) {
        int pos = decimals;
        allow = n && n->View &&
                BillAmountDecimals(app::RowKind(n), n->View->GetUnits(), n->View->UnitsRate,
                                   f->FileCalcOption->RationAmountPos, unitDecimals, pos);
        if (allow)
            decimals = pos;
    };
}

void TWindowDocumentEvents::convertReplacementUnits(TObjectNode* old, TObjectNode* n) {
    const int kind = app::RowKind(n);
    if (!old || !n || kind < model::saBasic || kind > model::saSB || n->Origin == model::OtTender ||
        app::RowKind(old) < model::saBasic || app::RowKind(old) > model::saSB)
        return;
    const QString oldUnits = old->View->GetUnits(), newUnits = n->View->GetUnits();
    if (oldUnits == newUnits ||
        (old->IsAnalysis() && oldUnits.isEmpty() && old->Origin == model::OtTemp && n->Origin == model::OtTemp))
        return;
    std::vector<TUnitRate> rates;
    if (const app::TClientSystem* system = app::ClientSystem())
        for (const app::TUnitExchangeRate& r : system->FUnitExchangeRates)
            rates.push_back({r.unita, r.unitb, r.rate});
    double factor = 1;
    if (ReplacementFactor(oldUnits, newUnits, rates, factor)) {
        ApplyReplacementFactor(n, factor, W.ReplacingInResourceList);
        return;
    }
    if (!old->IsAnalysis() && oldUnits.isEmpty())
        return;
    // No rate: the factor is asked once the model call has returned; by then the replacement
    // flag is cleared, so its value now goes with the question. The new line has no id yet:
    // it is found after the call beside the old line (which stays as replaced or is gone).
    TObjectNode* parent = old->ParentNode();
    if (!parent)
        return;
    W.queue([this, names = QStringList{old->View->GetName(), oldUnits, n->View->GetName(), newUnits},
             parentId = parent->ID, oldId = old->ID, oldIndex = old->IndexInParent(), sheet = W.ActiveSheetNode(),
             replacing = W.ReplacingInResourceList] {
        double answer = 1;
        if (!sheet || sheet != W.ActiveSheetNode() ||
            !ProjectDialogs().FactorQuestion(names[0], names[1], names[2], names[3], answer))
            return;
        TObjectNode* holder = sheet->GetObjectByID(parentId);
        TObjectNode* at = holder ? holder->Nodes(oldIndex) : nullptr;
        TObjectNode* line = at && at->ID == oldId ? holder->Nodes(oldIndex + 1) : at;
        if (line && line->View->GetUnits() == names[3]) {
            ApplyReplacementFactor(line, answer, replacing);
            W.FSource.MarkChanged(line);
            W.SetModified(true);
        }
    });
}

}  // namespace qv::project_window
