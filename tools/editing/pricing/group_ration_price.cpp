/*
 * Finds the norm items that resemble a source item and puts copies of the source in their places.
 * FillGroupRationRows walks the structure nodes and returns node pointers, each with a tick;
 * ApplyGroupRationPrice takes such a list back and replaces the ticked rows. A replaced row's
 * pointer no longer stands for a node of the tree, so a list serves one apply and has to be filled
 * again after it.
 */
#include "tools/editing/pricing/group_ration_price.h"

#include "documents/files/base_file.h"
#include "model/content/ammount_expression.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/pricing/pricing_walk.h"

#include <exception>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

// At most one mark is cut from each side: "12-3换" equals "12-3", while "12-3换换" becomes "12-3换"
// and does not. Two empty codes are equal.
bool SameRationCode(const QString& A, const QString& B) {
    auto cut = [](QString s) {
        if (s.endsWith(model::ExchangeMarkText))
            s.chop(model::ExchangeMarkText.size());
        return s;
    };
    return cut(A).compare(cut(B), Qt::CaseInsensitive) == 0;
}

// The filters add up: a row must pass each one that is on. A null file or source gives an empty
// list, and the source itself is left out, so it cannot be replaced by its own copy.
std::vector<TGroupRationRow> FillGroupRationRows(documents::TBaseFile* AFile, TObjectNode* ASource,
                                                 const TGroupRationFilter& AFilter, bool AWithSerials) {
    std::vector<TGroupRationRow> out;
    if (!AFile || !ASource)
        return out;
    const model::TObjView& src = *ASource->View;
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        int counter = 0;
        WalkStructRows(s, [&](TObjectNode* row) {
            if (row->Attrib != model::saRation || row == ASource)
                return;
            const model::TObjView& v = *row->View;
            if (AFilter.SameRation && !SameRationCode(v.GetCode(), src.GetCode()))
                return;
            if (AFilter.SameBid && row->Bid.compare(ASource->Bid, Qt::CaseInsensitive) != 0)
                return;
            if (AFilter.SameNameUnit && (v.GetName().compare(src.GetName(), Qt::CaseInsensitive) != 0 ||
                                         v.GetUnits().compare(src.GetUnits(), Qt::CaseInsensitive) != 0))
                return;
            if (!AFilter.Keyword.isEmpty()) {
                bool found = false;
                // The keyword may stand in any one of these four texts. Letter case counts here,
                // unlike in the comparisons above: "c30" does not find "C30".
                for (const QString& f : {v.GetCode(), v.GetName(), v.SpecName, v.GetUnits()})
                    found = found || f.contains(AFilter.Keyword, Qt::CaseSensitive);
                if (!found)
                    return;
            }
            TGroupRationRow r;
            r.Node = row;
            r.Struct = s;
            r.ListedPrice = model::RoundFloat(3, v.Price);
            // The counter moves only for listed rows without a line number: the line numbers "7",
            // empty, empty give "7", "1", "2".
            if (AWithSerials)
                r.Serial = row->LineNo.isEmpty() ? QString::number(++counter) : row->LineNo;
            out.push_back(r);
        });
    }
    return out;
}

// Each ticked row gets a clone of its own, which takes over the row's quantity data before
// ReplaceNode puts it in. A null file or source returns true at once and writes neither output.
// After an error the remaining rows are not tried, but the recalculation and the count still
// follow.
bool ApplyGroupRationPrice(documents::TBaseFile* AFile, TObjectNode* ASource, const std::vector<TGroupRationRow>& ARows,
                           bool AKeepNames, int* AReplaced, QString* AError) {
    if (!AFile || !ASource)
        return true;
    int replaced = 0;
    bool ok = true;
    {
        // The inner braces end the batch before Calc runs below.
        const TPricingBatch batch(AFile);
        try {
            for (const TGroupRationRow& r : ARows) {
                TObjectNode* row = r.Node;
                // A row skipped by this or the next two tests is no error and is not counted, so
                // AReplaced can be lower than the number of ticks.
                if (!r.Checked || !row || row->Attrib != model::saRation)
                    continue;
                // A tender-protected norm item keeps its pricing.
                if (!row->GetCanEdit())
                    continue;
                TObjectNode* parent = row->ParentNode();
                if (!parent)
                    continue;
                // Copied before the swap, because the row leaves the tree together with its
                // expression.
                const QString expression = row->View->AmountExpression;
                std::unique_ptr<TObjectNode> copy = ASource->Clone();
                if (AKeepNames) {
                    model::TObjView& v = *copy->View;
                    const model::TObjView& old = *row->View;
                    v.SetName(old.GetName());
                    v.SetIndContent(old.IndContent);
                    v.SetUnits(old.GetUnits());
                    v.A_Wb = old.A_Wb;
                    v.B_Wb = old.B_Wb;
                    v.C_Wb = old.C_Wb;
                    v.D_Wb = old.D_Wb;
                }
                // The clone brings the source's quantity details along; they are overwritten with
                // those of the row it replaces.
                if (model::TAmmountExpression* details = copy->GetAmmountExpression())
                    details->Assign(row->GetAmmountExpression());
                // The move below empties copy, so this pointer is the way to reach the new node
                // once it is in the tree.
                TObjectNode* placed = copy.get();
                // The exception goes no further than the handler below: it ends the loop and
                // reaches the caller as false with this text.
                if (!parent->ReplaceNode(row, std::move(copy)))
                    throw model::TBudgetException(QStringLiteral("定额“%1”无法替换。").arg(row->View->GetCode()));
                placed->View->SetAmountExpression(expression);
                ++replaced;
            }
        } catch (const model::TBudgetException& e) {
            ok = false;
            if (AError)
                *AError = e.Message();
        } catch (const std::exception& e) {
            ok = false;
            if (AError)
                *AError = QString::fromUtf8(e.what());
        }
    }
    AFile->Calc();
    if (AReplaced)
        *AReplaced = replaced;
    return ok;
}

}  // namespace qv::tools::editing
