// The project window's launchers of the editing tools: the conversion window, block
// coefficients, provisional items and script items. Each picks its subject, prepares the
// document, opens the tool and marks the document modified afterwards.

#include "app/windows/message_boxes.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/core/budget_utils.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "project_window/bills/bill_dialogs.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/bills/add_temp_node_dlg.h"
#include "tools/editing/bills/block_exchange_dlg.h"
#include "tools/editing/conversions/exchange_calc.h"
#include "tools/editing/conversions/exchange_calc_dlg.h"
#include "tools/editing/bills/pick_object_node_dlg.h"
#include "tools/editing/bills/reorder_serial_number_dlg.h"
#include "tools/editing/bills/set_un_node_dlg.h"
#include "tools/editing/resources/summary/change_basic_name.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"

namespace qv::project_window {

using model::TObjectNode;

namespace {

// A null row answers saNone, so the result can be compared without a null test.
int kindOfNode(const TObjectNode* n) { return n ? int(n->Attrib) : model::saNone; }

}  // namespace

bool TProjectChildwin::ShowExchangeCalcDlg(TObjectNode* ARation, QStringList& AReplacements) {
    return tools::editing::ShowExchangeCalcDlg(ARation, AReplacements);
}

// Lets the user convert a ration row; other rows, a missing document and a read-only window are
// turned away. The row is saved first, because cancelling puts that saved state back, while OK
// hands it to ApplyExchangeResult together with the replacement lines.
void TProjectChildwin::ShowExchangeWindow(TObjectNode* ANode) {
    documents::TProjectFile* f = ProFile();
    if (!f || !ANode || kindOfNode(ANode) != model::saRation || IsReadOnly())
        return;
    const QByteArray saved = tools::editing::SaveExchangeData(ANode);
    QStringList lines;
    if (ShowExchangeCalcDlg(ANode, lines)) {
        tools::editing::ApplyExchangeResult(ANode, saved, lines);
        RefillAfterCalc();
        SetModified(true);
    } else {
        // Cancelling only marks the row as changed for the grid; nothing is refilled and the
        // document is not marked modified.
        tools::editing::RestoreExchangeData(ANode, saved);
        FSource.MarkChanged(ANode);
    }
    // Reached after OK and cancel alike.
    ProcessQueued();
}

// Runs the block coefficient dialog on the selected rows, the focused row's division and the
// selected unit. What is calculated afterwards depends on the answer: the whole document when the
// dialog sets wholeProject, otherwise the selected unit. With neither, the rows are still refilled
// and the document marked modified.
void TProjectChildwin::actBudget_BlockExchangeExecute() {
    documents::TProjectFile* f = ProFile();
    TObjectNode* focused = FocusedNode();
    if (!f || !focused || IsReadOnly())
        return;
    // Null entries of the selection are dropped here, so the dialog gets real rows only; the list
    // may be empty.
    std::vector<TObjectNode*> selected;
    for (TObjectNode* n : SelectedNodes())
        if (n)
            selected.push_back(n);
    TObjectNode* division = focused->GetPartNode();
    model::TStructNode* unit = SelectedStructNode();
    bool wholeProject = false;
    bool applied = false;
    {
        // Both guards end with this block, before the calculation and refill below. While FBulk is
        // set, the window's document events add no trailing blank rows, move no focus and open no
        // follow-up dialogs, which would otherwise happen for each row the dialog touches.
        const model::TAutoCalcOff off(f);
        const model::TFlagGuard bulk(FBulk, true);
        applied = tools::editing::ShowBlockExchangeDlg(selected, division, unit, &wholeProject);
    }
    if (!applied)
        return;
    // The whole project's rows changed: the document is calculated, not only the shown unit.
    if (wholeProject)
        f->Calc();
    else if (unit)
        unit->Calc();
    RefillAfterCalc();
    SetModified(true);
}

// The bill grid's extra rows open the editing tools' dialogs.
class TEditingBillDialogs : public IBillGridDialogs {
public:
    // This list has to agree with the overrides below: a dialog kind that gets an override must
    // also be named here, since any kind not listed answers false.
    bool Available(TBillDialog ADialog) const override {
        switch (ADialog) {
        case TBillDialog::NewTempNode:
        case TBillDialog::EditAddTempNode:
        case TBillDialog::NewScriptNode:
        case TBillDialog::EditScriptNode:
        case TBillDialog::PickNodePosition:
        case TBillDialog::MainMaterialName:
        case TBillDialog::ReorderSerialNumber:
        case TBillDialog::SetUnNode:
            return true;
        default:
            return false;
        }
    }
    std::unique_ptr<TObjectNode> NewTempNode(TObjectNode* ARow) override {
        return tools::editing::NewTempNode(ARow);
    }
    bool EditAddTempNode(TObjectNode*& ANode, bool) override { return tools::editing::EditTempNode(ANode); }
    // The row is not used: a new script node is made with the kind saRation whatever row it is
    // asked for.
    std::unique_ptr<TObjectNode> NewScriptNode(TObjectNode*) override {
        return tools::editing::NewScriptNode(model::saRation);
    }
    bool EditScriptNode(TObjectNode* ANode) override { return tools::editing::EditScriptNode(ANode); }
    // The incoming text goes into the dialog whole as the name, with an empty specification. OK
    // joins the two edited parts back into AText; cancel leaves AText untouched. A null bill, or
    // one whose base file is not a project file, counts as having the BasicNameSplit option off.
    bool ShowChangeBasicNameByBillIndStr(TObjectNode* ABill, QString& AText) override {
        auto* f = ABill ? dynamic_cast<documents::TProjectFile*>(ABill->BaseFile()) : nullptr;
        QString name = AText, spec;
        if (!tools::editing::EditNameAndSpecByBillDlg(ABill, name, spec, f && f->FileCalcOption->BasicNameSplit))
            return false;
        AText = tools::editing::NameWithSpec(name, spec);
        return true;
    }
    bool ShowPickSingleObjectNodeDlg(model::TStructNode* AUnit, QString& APosition) override {
        return tools::editing::ShowPickSingleObjectNodeDlg(AUnit, APosition);
    }
    bool ShowSetUnNode(TObjectNode* ANode, model::TSheetNode* APage, std::vector<TObjectNode*>& AEmptied) override {
        return tools::editing::ShowSetUnNodeDlg(ANode, APage, AEmptied);
    }
    bool ShowReorderSerialNumberDlg(documents::TProjectFile* AFile, model::TStructNode* AUnit) override {
        return tools::editing::ShowReorderSerialNumberDlg(AFile, AUnit);
    }
};

// The caller owns the result; the class has no state, so separate instances behave alike.
std::unique_ptr<IBillGridDialogs> MakeEditingBillDialogs() { return std::make_unique<TEditingBillDialogs>(); }

}  // namespace qv::project_window
