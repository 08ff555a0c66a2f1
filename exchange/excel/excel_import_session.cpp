/*
 * Wraps page imports in a session that decides where the rows land. Rows for the target page go
 * into a detached replacement, rows for another page straight into the project. Finish moves the
 * replacement's content into the target and only then evaluates its quantities, because they need
 * the document. Until Finish the target keeps its old content, and a session that ends without it
 * drops the replacement.
 */
#include "exchange/excel/excel_import_session.h"

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"

#include <functional>
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

namespace qv::exchange {

void ReevaluateAmounts(model::TObjectNode* ARoot) {
    // A null root, or one that belongs to no document, is left as it is.
    model::TModelDocument* doc = ARoot ? ARoot->BaseFile() : nullptr;
    if (!doc)
        return;
    // Parents first: a norm item's expression may refer to its bill's quantity.
    std::function<void(model::TObjectNode*)> walk = [&](model::TObjectNode* n) {
        // Only the nodes below ARoot are evaluated, not an expression of ARoot itself.
        for (int i = 0; i < n->NodeCount(); ++i) {
            model::TObjectNode* c = n->Nodes(i);
            if (!c->View->AmountExpression.isEmpty())
                doc->ReevaluateAmount(c);
            walk(c);
        }
    };
    walk(ARoot);
}

TExcelImportSession::TExcelImportSession(documents::TProjectFile& AFile, model::TSheetNode* ATarget)
    : fFile(AFile), fTarget(ATarget), fGuard(&AFile) {
    if (documents::TFileCalcOption* o = AFile.FileCalcOption.get())
        fGuard.Hold(o->BillZyDlg, false).Hold(o->ExchangeBill, false).Hold(o->BillAutoincIdx, false);
}

TExcelImportSession::~TExcelImportSession() = default;

bool TExcelImportSession::ImportPage(model::TSheetNode* ASelected, documents::TBudgetDataBase* ADataBase,
                                     const TExcelRowTable& ATable, const TExcelColumnMap& AMap,
                                     const TPageImportOptions& AOptions, QString* AError,
                                     const std::function<void(int, int)>& AOnRow) {
    if (!AOptions.Recognize.ByDivisionBill && !AOptions.Recognize.ByRationMaterial) {
        if (AError)
            *AError = QStringLiteral("请在【行类型】框中选择【识别部分清单】或者【识别定额主材】");
        return false;
    }
    // Set before the page checks and whatever the run's result; Finish also asks for a
    // replacement, so this flag alone changes no page.
    fImported = true;
    fQuantityWarnings.clear();
    if (!ASelected || !fTarget)
        return false;
    auto* unit = dynamic_cast<model::TStructNode*>(ASelected->StructNode());
    if (!unit)
        return false;
    model::TSheetNode* page = ASelected;
    if (ASelected == fTarget) {
        // The replacement is made once and kept for later imports of the session. The target's
        // content is therefore cloned at most once, when the first import appends; a later
        // appending import adds to the replacement as it stands.
        if (!fReplacement) {
            fReplacement = std::make_unique<model::TSheetNode>();
            if (AOptions.Append)
                for (int i = 0; i < fTarget->NodeCount(); ++i)
                    fReplacement->AddNode(fTarget->Nodes(i)->Clone());
        }
        fReplacement->Bid = fTarget->Bid.isEmpty() ? unit->BidStr : fTarget->Bid;
        page = fReplacement.get();
    }
    if (page->Bid.isEmpty())
        page->Bid = unit->BidStr;
    TExcelPageImport run(fFile, ADataBase, ATable, AMap, AOptions);
    run.OnRow = AOnRow;
    // A failed run keeps the nodes placed before the failure, which is why the amounts below are
    // evaluated whatever the result.
    const bool ok = run.Run(page, unit);
    fQuantityWarnings = run.QuantityWarnings();
    // A page of the project is changed in place: its quantities count at once.
    if (page != fReplacement.get())
        ReevaluateAmounts(page);
    if (!ok && AError)
        *AError = run.Error();
    return ok;
}

bool TExcelImportSession::Finish() {
    if (!fImported || !fReplacement || !fTarget)
        return false;
    // Holds for the swap only, on top of the session's own guard.
    documents::TAutoCalcGuard quiet(&fFile, false);
    if (documents::TFileCalcOption* o = fFile.FileCalcOption.get())
        quiet.Hold(o->OneUnitExchange, false);
    // The target page stays the page the windows and undo lists know; it takes the built
    // content in place of its own.
    while (fTarget->NodeCount() > 0)
        fTarget->DeleteNode(fTarget->NodeCount() - 1);
    // Taking the first node each time keeps the order, and only one top-level node exists twice at
    // any moment.
    while (fReplacement->NodeCount() > 0) {
        std::unique_ptr<model::TObjectNode> copy = fReplacement->Nodes(0)->Clone();
        fReplacement->DeleteNode(0);
        fTarget->AddNode(std::move(copy));
    }
    fTarget->Bid = fReplacement->Bid;
    fReplacement.reset();
    // Has to follow the move: the expressions are evaluated through the document that the nodes
    // belong to only now.
    ReevaluateAmounts(fTarget);
    return true;
}

}  // namespace qv::exchange
