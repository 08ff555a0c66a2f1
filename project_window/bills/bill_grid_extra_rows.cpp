// The extra rows of the bill grid: provisional items, script items, the template
// calculation and its project-wide recalculation, main-material and equipment lines.

#include "project_window/bills/bill_grid_tools.h"
#include "app/grid/row_kind.h"

#include "project_window/bills/batch_tools.h"
#include "project_window/bills/bill_dialogs.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/unit_tools.h"
#include "project_window/project_childwin.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/edit/node_editor.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "model/content/un_data_links.h"
#include "platform/rtl/rtl.h"

#include <QSet>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {
// A plain range test: it holds as long as the resource kinds stay numbered without a break from
// saBasic to saSB, and any kind numbered between the two counts as a resource.
bool isResource(int k) { return k >= model::saBasic && k <= model::saSB; }

// Joins what identifies a resource line. Price and quantity are not part of it, so AddTemp can
// change those without replacing the line.
QString keyOf(const TObjectNode* n) {
    const model::TObjView& v = *n->View;
    return v.GetCode() + v.GetName() + v.GetUnits() + v.SpecName;
}
}  // namespace

// ---- provisional items --------------------------------------------------------------------------

void TBillGridTools::AddTemp() {
    // The kind of the focused row chooses one of three ways: a blank row gets a new item, a
    // non-resource row is edited in place, and a resource line is edited through a copy.
    TObjectNode* n = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!n || !f || readOnly())
        return;
    IBillGridDialogs& dialogs = BillGridDialogs();
    const int kind = app::RowKind(n);
    if (kind == model::saBlank) {
        // The dialog hands over a node that belongs to this function until Insert takes it. A null
        // result means nothing was made, and the document stays as it was.
        std::unique_ptr<TObjectNode> made = dialogs.NewTempNode(n);
        if (!made)
            return;
        TObjectNode* parent = n->ParentNode();
        // The test needs the kind of the made node, which is known only after the dialog has run.
        // On refusal the node is still owned here and is freed on return.
        if (!parent || !f->CanAddChild(app::RowKind(parent), app::RowKind(made.get()))) {
            app::ShowWarning(QStringLiteral("不能在%1下增加%2")
                                 .arg(NodeKindName(app::RowKind(parent)), NodeKindName(app::RowKind(made.get()))));
            return;
        }
        // Ownership moves into the document, so the plain pointer it returns is the one to use
        // from here on. It can be null, hence the test before Calc.
        TObjectNode* raw = documents::TNodeEditor(f).Insert(parent, n, std::move(made));
        if (f->HasAutoCalc() && raw)
            raw->Calc();
        W.ProcessQueued();
        W.SetModified(true);
        return;
    }
    if (!isResource(kind)) {
        TObjectNode* edited = n;
        if (!dialogs.EditAddTempNode(edited, edited->HasChild()))
            return;
        W.Source().MarkChanged(edited);
        if (f->HasAutoCalc())
            if (TStructNode* u = unit())
                u->Calc();
        W.SetModified(true);
        return;
    }
    // A resource line is edited as a copy: a changed key replaces the line.
    std::unique_ptr<TObjectNode> clone = n->Clone();
    TObjectNode* copy = clone.get();
    if (!dialogs.EditAddTempNode(copy, copy->HasChild()))
        return;
    // The price is read before the copy is handed over or freed.
    const double price = clone->View->Price;
    // Read from the old line before Replace, after which n may be gone. It is the key that finds
    // the summary item further down.
    const QString guid = n->GLJGUID;
    TObjectNode* line = n;
    // The comparison ignores case: changing the code from "a1" to "A1" keeps the line and takes
    // the Assign branch, while changing it to "a2" replaces the line. If Replace returns null,
    // line still points at the old node.
    if (keyOf(n).compare(keyOf(clone.get()), Qt::CaseInsensitive) != 0) {
        if (TObjectNode* placed = documents::TNodeEditor(f).Replace(n, std::move(clone)))
            line = placed;
    } else {
        // With the same key the node keeps its identity and place in the tree, and just its
        // contents are overwritten. Own data is copied when both sides have it.
        n->View->Assign(*clone->View);
        if (n->OwnData() && clone->OwnData())
            n->OwnData()->Assign(*clone->OwnData());
    }
    // The unit's summary keeps prices per item, so the edited price is written there as well, to
    // both the price and the new price, before the line is calculated.
    if (TStructNode* u = unit())
        if (auto* list = model::SummaryOf(u))
            if (model::TBasicItem* item = list->GetItemByGUID(guid)) {
                item->SetPrice(price);
                item->SetNewPrice(price);
            }
    line->Calc();
    W.ProcessQueued();
    W.SetModified(true);
}

// ---- script items -----------------------------------------------------------------------------

void TBillGridTools::AddScriptNode() {
    // A row that already has a script calculation is edited in place. Otherwise the focused row
    // must be a blank row with a parent, and the new item goes in front of it.
    TObjectNode* n = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!n || !f || readOnly())
        return;
    W.lstBudgetNode->setFocus();
    IBillGridDialogs& dialogs = BillGridDialogs();
    if (n->HasScriptCalc()) {
        if (!dialogs.EditScriptNode(n))
            return;
        W.Source().MarkChanged(n);
        W.LoadExchangeTree(n);
        // The unit is calculated here whatever the automatic calculation setting is, unlike the
        // in-place edit in AddTemp.
        if (TStructNode* u = unit())
            u->Calc();
        W.SetModified(true);
        return;
    }
    if (app::RowKind(n) != model::saBlank || !n->ParentNode())
        return;
    std::unique_ptr<TObjectNode> made = dialogs.NewScriptNode(n);
    if (!made)
        return;
    documents::TNodeEditor(f).InsertBefore(n, std::move(made));
    W.ProcessQueued();
    W.SetModified(true);
}

// ---- template surcharges --------------------------------------------------------------------

void TBillGridTools::RunTemplate() {
    TObjectNode* n = W.FocusedNode();
    if (!n || !n->UnData || readOnly())
        return;
    std::vector<TObjectNode*> generated;
    bool ok = false;
    {
        // The flag is raised just while the dialog is open, which keeps handlers such as
        // SelectionChanged quiet. It has its old value again before the rows are deleted and
        // refreshed below.
        const model::TFlagGuard quiet(W.updating, true);
        ok = BillGridDialogs().ShowSetUnNode(n, page(), generated);
    }
    if (!ok)
        return;
    // Generated lines of no quantity are not kept.
    std::vector<int> ids;
    for (TObjectNode* g : generated)
        if (g && g->View && model::FloatEquals(g->View->GetAmount(), 0))
            ids.push_back(g->ID);
    documents::TNodeEditor editor(file());
    for (int id : ids)
        if (TObjectNode* g = page() ? page()->GetObjectByID(id) : nullptr)
            editor.Delete(g);
    afterRowsChanged();
    W.SetModified(true);
}

// Works in a fixed order: load all sheets, collect generated lines and template holders, clear the
// old results, apply the templates, calculate the units, and last remove parents left without
// content.
void TBillGridTools::RecalcTemplates() {
    documents::TProjectFile* f = file();
    if (!f || readOnly() || !app::ConfirmYesNo(QStringLiteral("模板重新计算?")))
        return;
    app::ShowWaitForm(QStringLiteral("计算中..."), 0);
    struct TEnd {
        // The destructor hides the wait form on every way out of the function, an exception
        // included.
        ~TEnd() { app::HideWaitForm(); }
    } end;
    // The blank-row state: no undo records and no dialogs from the model's events.
    const model::TFlagGuard blank(f->Undoing, true);
    // Has to come before the two collections below, which walk the tree and would miss lines on
    // sheets not loaded yet.
    f->StructRoot()->LoadAllSheetsByLazy();
    const std::vector<TObjectNode*> generated = GeneratedLines(f->StructRoot());
    const std::vector<TObjectNode*> holders = TemplateHolders(f->StructRoot());
    std::vector<TStructNode*> units;
    QSet<const TObjectNode*> seen;
    // Several holders can share a unit. The set keeps one entry per unit, so three holders in two
    // units lead to two calculations.
    for (TObjectNode* h : holders)
        if (auto* s = dynamic_cast<TStructNode*>(h->StructNode()); s && !seen.contains(s)) {
            seen.insert(s);
            units.push_back(s);
        }
    QSet<int> parents;
    documents::TNodeEditor editor(f);
    // For this tender type the generated lines stay in the tree and lose their quantity expression
    // before the templates are applied. For other types the lines are deleted first.
    if (f->FileRule->TenderType == 4) {
        model::TAutoCalcOff noCalc(f);
        for (TObjectNode* g : generated)
            g->View->SetAmountExpression(QString());
        for (TObjectNode* h : holders)
            model::ApplyUnDataItems(*h->UnData, h);
    } else {
        std::vector<int> ids;
        for (TObjectNode* g : generated)
            ids.push_back(g->ID);
        for (int id : ids)
            if (TObjectNode* g = f->StructRoot()->GetObjectByID(id)) {
                // The parent's ID is noted before the deletion, because g can't be asked for it
                // afterwards.
                if (TObjectNode* p = g->ParentNode())
                    parents.insert(p->ID);
                editor.Delete(g);
            }
        for (TObjectNode* h : holders)
            model::ApplyUnDataItems(*h->UnData, h);
    }
    for (TStructNode* s : units)
        s->Calc();
    // Runs after the templates were applied, so a parent that received new lines is kept.
    // Structure nodes and sheets stay however empty they are. The set is empty for tender type 4,
    // where nothing was deleted.
    for (int id : parents)
        if (TObjectNode* p = f->StructRoot()->GetObjectByID(id);
            p && p->NodeType != model::ntStruct && app::RowKind(p) != model::saSheet && HasOnlyBlankChildren(p))
            editor.Delete(p);
    afterRowsChanged();
    W.SetModified(true);
}

// ---- main material and equipment --------------------------------------------------------------

void TBillGridTools::InsertMainMaterial(bool equipment) {
    // There are two places for the line: below a focused bill or ration, or in front of a focused
    // blank row. Anything else ends in the warning at the bottom.
    TObjectNode* n = W.FocusedNode();
    documents::TProjectFile* f = file();
    if (!n || !f || readOnly())
        return;
    const int lineKind = equipment ? model::saSB : model::saZC;
    const QString code = equipment ? QStringLiteral("设备") : QStringLiteral("主材");
    const int kind = app::RowKind(n);
    // Builds a line that is not yet in the document, so its fields are set directly. View and
    // FData receive the same code, name, specification and units and must start out equal.
    auto make = [&](const TMaterialLine& l) {
        std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
        line->Attrib = model::TAttrib(lineKind);
        line->Origin = model::OtTemp;
        line->View->Code = line->FData->Code = code;
        line->View->Name = line->FData->Name = l.Name;
        line->View->SpecName = line->FData->Specname = l.Spec;
        line->View->Units = line->FData->Units = l.Units;
        line->View->AmountExpression = l.Expression;
        return line;
    };
    if ((kind == model::saBill || kind == model::saRation) && f->CanAddChild(kind, lineKind)) {
        TObjectNode* last = n->NodeCount() ? n->GetLastChild2() : nullptr;
        // The blank row of a bill stays last: children "ration, blank" become "ration, new line,
        // blank".
        const bool beforeBlank = kind == model::saBill && last && app::RowKind(last) == model::saBlank;
        const TMaterialLine l =
            MaterialLineOf(n->View->GetName(), n->View->GetUnits(), equipment, beforeBlank, n->View->GetAmount());
        documents::TNodeEditor editor(f);
        if (beforeBlank) {
            editor.Insert(n, last, make(l));
        } else {
            TObjectNode* reuse = nullptr;
            // The first child that has a VsView, is no analysis row and has neither code nor name
            // is filled in instead of adding another line. Equipment skips this search.
            if (!equipment && n->VsView)
                for (int i = 0; i < n->NodeCount() && !reuse; ++i)
                    if (TObjectNode* c = n->Nodes(i); !c->IsAnalysis() && c->VsView &&
                                                      c->View->GetCode().isEmpty() && c->View->GetName().isEmpty())
                        reuse = c;
            if (reuse) {
                reuse->View->SetCode(code);
                reuse->View->SetName(l.Name);
                reuse->View->SetUnits(l.Units);
                reuse->View->SetAmountExpression(l.Expression);
                W.Source().MarkChanged(reuse);
            } else {
                editor.Add(n, make(l));
            }
        }
        W.ProcessQueued();
        W.SetModified(true);
        return;
    }
    TObjectNode* parent = n->ParentNode();
    if (kind == model::saBlank && parent && f->CanAddChild(app::RowKind(parent), lineKind)) {
        TMaterialLine l;
        // The new line takes the parent's quantity as its expression: a parent amount of 12.5
        // gives "12.5".
        l.Expression = rtl::FloatToStr(parent->View->GetAmount());
        if (!equipment) {
            // Climbs to the nearest bill and stops at the sheet. Without a bill, or when the
            // dialog returns false, the line is still inserted, with an empty name.
            TObjectNode* bill = parent;
            while (bill && app::RowKind(bill) != model::saBill && app::RowKind(bill) != model::saSheet)
                bill = bill->ParentNode();
            QString text;
            if (bill && app::RowKind(bill) == model::saBill && BillGridDialogs().ShowChangeBasicNameByBillIndStr(bill, text)) {
                text = text.trimmed();
                // Because the text was trimmed, a space found here lies between two words. "Pipe "
                // therefore becomes a name as a whole, while "Pipe DN20" is handed to
                // SplitNameSpec when the option is on.
                if (f->FileCalcOption->BasicNameSplit && text.contains(u' '))
                    SplitNameSpec(text, l.Name, l.Spec);
                else
                    l.Name = text;
            }
        }
        documents::TNodeEditor(f).Insert(parent, n, make(l));
        W.ProcessQueued();
        W.SetModified(true);
        return;
    }
    app::ShowWarning(equipment ? QStringLiteral("不能在此处插入设备!") : QStringLiteral("不能在此处插入主材!"));
}

}  // namespace qv::project_window
