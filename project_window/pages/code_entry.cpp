/*
 * Takes a typed code through three stages: find a library node for it, carry texts and quantity
 * over from the row, then place the node where the parent's rules allow. The found node is owned
 * by one unique_ptr until the editor or a picked bill takes it, while a raw pointer keeps track of
 * the node to return. CanAddChild decides each placement, and all tree changes go through one
 * TNodeEditor. Early returns leave the row in place.
 */
#include "project_window/pages/code_entry.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/parser/code_parser.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/column_sets.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/project_childwin.h"
#include "app/grid/row_kind.h"

#include <memory>

namespace qv::project_window {

using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

TObjectNode* ReplaceRowByCode(TProjectChildwin& W, TObjectNode* row, const QString& typed) {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !row || !row->ParentNode())
        return nullptr;
    QString code = typed.trimmed();
    const int rowKind = app::RowKind(row);
    // "12." typed on a filled row sets that row's own code to "12" with no lookup. A blank row has
    // no content to keep, so there the stop is dropped further down and "12" is looked up; a lone
    // "." ends up empty and gives null.
    if (code.endsWith(u'.') && code.size() > 1 && rowKind != model::saBlank) {
        // A code typed with a full stop is kept as typed.
        code.chop(1);
        row->View->SetCode(code);
        if (row->Origin == model::OtTemp && row->OwnData())
            row->OwnData()->SetCode(code);
        return row;
    }
    // A norm item taking the row's units turns the one-unit conversion off for this entry only.
    const model::TFlagGuard restoreOneUnit(f->FileCalcOption->OneUnitExchange, f->FileCalcOption->OneUnitExchange);
    while (code.endsWith(u'.'))
        code.chop(1);
    if (code.isEmpty())
        return nullptr;
    // "12+" looks up "12" and keeps the row's texts; a bare "+" is not such a request and stays
    // the lookup text itself.
    const bool keepTexts = code.endsWith(u'+') && code != QStringLiteral("+");
    const QString lookup = keepTexts ? code.left(code.size() - 1) : code;
    TStructNode* unit = W.SelectedStructNode();
    TSheetNode* sheet = W.ActiveSheetNode();
    const QString pageLetter = sheet ? sheet->DefShutChar : QString();
    std::unique_ptr<TObjectNode> found;
    if (app::TShareData* data = app::ShareData()) {
        const documents::TFileTypeSet kinds{model::ftBill, model::ftRation, model::ftBasic};
        const QString letters = unit ? unit->DataBaseIndexStr : QString();
        // True when the unit's backslash-separated letters include the page's letter, or when that
        // letter is not exactly one character. With letters "A\B", page "B" gives true and page
        // "C" gives false.
        const bool pageIsUnits = letters.split(u'\\').contains(pageLetter) || pageLetter.size() != 1;
        found = data->FindLibraryNode(lookup, kinds, letters, pageLetter, f->FileRule->BudgetDataBaseIndstr,
                                      !pageIsUnits, f->FileRule.get());
        // Second try: the first character is read as the library letter and the rest as the code,
        // so "B12" becomes letter "B" and code "12". Codes with "*" or "+" are left to the parser,
        // and the length test keeps the remainder from being empty.
        if (!found && !lookup.contains(u'*') && !lookup.contains(u'+') && lookup.size() > 1) {
            const QString letter = lookup.left(1);
            found = data->FindLibraryNode(lookup.mid(1), kinds, QString(), letter,
                                          f->FileRule->BudgetDataBaseIndstr,
                                          !letters.split(u'\\').contains(letter), f->FileRule.get());
        }
    }
    // Runs even when a plain lookup succeeded: a parsed composite replaces that result, and a
    // failed parse leaves it standing.
    if (documents::TCodeParser::HasOperators(lookup))
        if (app::TShareData* data = app::ShareData()) {
            // A composite code: the main norm item with its coefficients and added lines.
            documents::TCodeParser parser(data->BudgetDataBase.get());
            parser.FilterBids = unit ? unit->DataBaseIndexStr : QString();
            parser.Rule = f->FileRule.get();
            if (std::unique_ptr<TObjectNode> composite =
                    parser.Parse(lookup, pageLetter, f->FileRule->BudgetDataBaseIndstr))
                found = std::move(composite);
        }
    documents::TNodeEditor editor(f);
    // The user may describe an item instead. It goes in before the row, which itself stays, so the
    // result is null even after a successful insert.
    if (!found) {
        std::unique_ptr<TObjectNode> provisional =
            ProjectDialogs().ProvisionalItem(row, code, int(f->FileRule->BudgetCalcRuleStyle));
        if (provisional && f->CanAddChild(app::RowKind(row->ParentNode()), app::RowKind(provisional.get()))) {
            editor.InsertBefore(row, std::move(provisional));
            W.SetModified(true);
        }
        return nullptr;
    }
    // Stays valid after the unique_ptr is moved on, because the move passes ownership and leaves
    // the object where it is. inBill points it at the bill instead.
    TObjectNode* node = found.get();
    const int kind = app::RowKind(node);
    if (keepTexts || ((rowKind == model::saBill || rowKind == model::saRation) &&
                      f->FileCalcOption->SaveNameIndUnits)) {
        node->View->Name = row->View->GetName();
        node->View->IndContent = row->View->IndContent;
        node->View->A_Wb = row->View->A_Wb;
        node->View->B_Wb = row->View->B_Wb;
        node->View->C_Wb = row->View->C_Wb;
        node->View->D_Wb = row->View->D_Wb;
        node->View->SpecName = row->View->SpecName;
        node->Remark = row->Remark;
        // Both multipliers have to be read before the row's units overwrite the node's below. With
        // 1 for the new item and 10 for the row the factor is 0.1; dividing as integers would give
        // 0.
        const int fNew = UnitsMultiplier(node->View->GetUnits());
        const int hRow = UnitsMultiplier(row->View->GetUnits());
        if (kind == model::saRation && f->FileCalcOption->OneUnitExchange) {
            // Switched off before the node is placed, so it is still off during the insert or
            // replace; the guard at the top puts it back on return.
            f->FileCalcOption->OneUnitExchange = false;
            if (auto* ration = dynamic_cast<model::TRationNode*>(node); ration && fNew != hRow)
                ration->SetOneUnitBy(double(fNew) / double(hRow));
        }
        node->View->Units = row->View->GetUnits();
    }
    // The quantity expression passes to the new node in every case, not only when the texts are
    // kept.
    node->View->AmountExpression = row->View->AmountExpression;
    TObjectNode* parent = row->ParentNode();
    // Null when the parent is the top node, so each use below tests it first.
    TObjectNode* grand = parent->ParentNode();
    const int parentKind = app::RowKind(parent);
    auto warn = [&](int p, int c) {
        app::ShowWarning(QStringLiteral("不能在当前%1节点下增加%2内容").arg(NodeKindName(p), NodeKindName(c)));
    };
    auto afterParent = [&](std::unique_ptr<TObjectNode> n) {
        editor.Insert(grand, parent->GetNextSibling2(), std::move(n));
    };
    // A norm item where the parent takes no norm items: inside the bill the user picks for it
    // (with the given quantity expression), the bill standing for the row; null when no bill
    // was picked or the parent may not hold it either.
    auto inBill = [&](const QString& expression) -> std::unique_ptr<TObjectNode> {
        // The dialog only looks at the norm item, which the outer unique_ptr still owns; on either
        // null return it is freed when the function ends.
        std::unique_ptr<TObjectNode> bill = ProjectDialogs().RationToBill(node);
        if (!bill)
            return nullptr;
        if (!f->CanAddChild(parentKind, app::RowKind(bill.get()))) {
            warn(parentKind, app::RowKind(bill.get()));
            return nullptr;
        }
        // The bill is checked before it receives the norm item, so a refusal leaves nothing half
        // moved. From here the bill owns the norm item and is the node returned to the caller.
        bill->View->AmountExpression = expression;
        bill->InsertNode(0, std::move(found));
        node = bill.get();
        return bill;
    };
    // The closing blank row is the place for new entries: nodes go in before it and it stays. A
    // blank row elsewhere is treated like a filled one.
    const bool lastBlank = rowKind == model::saBlank && row->GetIsLastNode();
    if (lastBlank) {
        if (f->CanAddChild(parentKind, kind)) {
            editor.Insert(parent, row, std::move(found));
        } else if (kind == model::saBill && grand && f->CanAddChild(app::RowKind(grand), model::saBill)) {
            afterParent(std::move(found));
        } else if (kind == model::saRation) {
            // Unless bills are locked, a norm item goes under the preceding sibling if that one
            // takes norm items, ahead of its closing blank row if it has one. Otherwise it needs a
            // picked bill, with quantity "1".
            TObjectNode* prev = row->GetPrevSibling2();
            if (!f->FileCalcOption->RationLockBill && prev && f->CanAddChild(app::RowKind(prev), model::saRation)) {
                TObjectNode* last = prev->NodeCount() ? prev->GetLastChild2() : nullptr;
                editor.Insert(prev, last && app::RowKind(last) == model::saBlank ? last : nullptr,
                              std::move(found));
            } else {
                std::unique_ptr<TObjectNode> bill = inBill(QStringLiteral("1"));
                if (!bill)
                    return nullptr;
                editor.Insert(parent, row, std::move(bill));
            }
        } else {
            warn(parentKind, kind);
            return nullptr;
        }
    } else if (f->CanAddChild(parentKind, kind)) {
        // A bill typed inside a bill becomes the parent's next sibling when the grandparent takes
        // bills; the typed row is then not replaced.
        if (kind == model::saBill && grand && f->CanAddChild(app::RowKind(grand), model::saBill) &&
            parentKind == model::saBill)
            afterParent(std::move(found));
        else
            editor.Replace(row, std::move(found));
    } else if (kind == model::saRation) {
        std::unique_ptr<TObjectNode> bill = inBill(row->View->AmountExpression);
        if (!bill)
            return nullptr;
        editor.Replace(row, std::move(bill));
    } else {
        warn(parentKind, kind);
        return nullptr;
    }
    W.SetModified(true);
    return node;
}

}  // namespace qv::project_window
