/*
 * Finds the bills comparable to a source bill and replaces their pricing with a copy of the
 * source's. Both listings walk the structure nodes in order and turn each accepted node into a row
 * that freezes its rounded price; the ticked rows then go to ApplyGroupBillPrice. Rows hold bare
 * node pointers, so they are valid only while those nodes exist. The apply changes bill after bill
 * within a batch and leaves the recalculation until the batch has ended.
 */
#include "tools/editing/pricing/group_bill_price.h"

#include "documents/files/base_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/pricing/pricing_walk.h"

#include <exception>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

bool TGroupBillRow::IsBill() const { return Node && Node->Attrib == model::saBill; }

namespace {

QString libraryCode(TObjectNode* ANode) { return ANode->DataValues().Code; }

TGroupBillRow rowOf(TObjectNode* ANode, TStructNode* AStruct) {
    TGroupBillRow r;
    r.Node = ANode;
    r.Struct = AStruct;
    // The rounded price later decides whether the bill counts as unpriced: 0.0004 is listed as 0
    // and passes the zero-price choice, 0.001 does not.
    r.ListedPrice = model::RoundFloat(3, ANode->View->GetOsPrice());
    return r;
}

}  // namespace

std::vector<TGroupBillRow> FillGroupBillRows(documents::TBaseFile* AFile, TObjectNode* ASource,
                                             const TGroupBillFilter& AFilter) {
    std::vector<TGroupBillRow> out;
    if (!AFile || !ASource)
        return out;
    const QString code = libraryCode(ASource);
    const QString features = ASource->View->IndContent;
    const QString name = ASource->View->GetName();
    std::vector<TStructNode*> scope;
    // In the trade scope, a source whose structure node is no TStructNode leaves the scope empty,
    // and so the result.
    if (AFilter.WholeProject)
        scope = StructNodesInOrder(AFile);
    else if (auto* s = dynamic_cast<TStructNode*>(ASource->StructNode()))
        scope.push_back(s);
    for (TStructNode* s : scope)
        WalkStructRows(s, [&](TObjectNode* row) {
            // The current trade lists bills only; the whole project lists every kind that
            // passes the filters (the apply passes non-bills by).
            if (!AFilter.WholeProject && row->Attrib != model::saBill)
                return;
            if (AFilter.SameBill) {
                const QString other = libraryCode(row);
                // Case counts in the whole project but not within the trade: with the source at
                // "ab1", a bill "AB1" passes only in the second scope.
                const bool same = AFilter.WholeProject ? other == code
                                                       : other.compare(code, Qt::CaseInsensitive) == 0;
                if (!same)
                    return;
            }
            if (AFilter.SameFeatures &&
                QString(row->View->IndContent).compare(features, Qt::CaseInsensitive) != 0)
                return;
            if (AFilter.SameName && row->View->GetName().compare(name, Qt::CaseInsensitive) != 0)
                return;
            // The apply empties a bill before it copies, so a listed source would lose the rows it
            // is meant to give.
            if (row == ASource)
                return;
            out.push_back(rowOf(row, s));
        });
    return out;
}

// For example " a b  c d " is trimmed and gives "a", then "b" from the rest "b  c d", then "c d".
// Trimming each rest keeps a double blank from yielding an empty keyword. Only the blank splits; a
// line break between two words stays inside the keyword.
QStringList SplitGroupKeywords(const QString& AMemo) {
    const QString text = AMemo.trimmed();
    if (text.isEmpty())
        return {};
    const int first = text.indexOf(QLatin1Char(' '));
    if (first < 0)
        return {text};
    QStringList out{text.left(first)};
    const QString rest = text.mid(first + 1).trimmed();
    const int second = rest.indexOf(QLatin1Char(' '));
    if (second < 0) {
        out << rest;
        return out;
    }
    out << rest.left(second) << rest.mid(second + 1).trimmed();
    return out;
}

std::vector<TGroupBillRow> SearchGroupBillRows(documents::TBaseFile* AFile, TObjectNode* ASource, bool ASameBill,
                                               const QString& AMemo) {
    std::vector<TGroupBillRow> out;
    if (!AFile || !ASource || AMemo.isEmpty())
        return out;
    const QStringList keys = SplitGroupKeywords(AMemo);
    // A text of blanks passes the test above but yields no keyword; without this return every
    // other bill would pass the empty keyword loop below.
    if (keys.isEmpty())
        return out;
    const QString code = libraryCode(ASource);
    for (TStructNode* s : StructNodesInOrder(AFile))
        WalkStructRows(s, [&](TObjectNode* row) {
            if (row->Attrib != model::saBill || row == ASource)
                return;
            if (ASameBill && libraryCode(row).compare(code, Qt::CaseInsensitive) != 0)
                return;
            const model::TObjView& v = *row->View;
            const QString fields[] = {v.GetCode(), v.GetName(), v.SpecName, v.GetUnits(), QString(v.IndContent)};
            // Each keyword may be found in a different field: "C30 m3" accepts a bill with C30 in
            // its name and m3 as its unit. Case counts, so "c30" does not find "C30".
            for (const QString& key : keys) {
                // An empty keyword matches nothing.
                bool found = false;
                for (const QString& f : fields)
                    found = found || (!key.isEmpty() && f.contains(key, Qt::CaseSensitive));
                if (!found)
                    return;
            }
            out.push_back(rowOf(row, s));
        });
    return out;
}

bool ApplyGroupBillPrice(documents::TBaseFile* AFile, TObjectNode* ASource, const std::vector<TGroupBillRow>& ARows,
                         bool AOnlyZeroPriced, int* AChanged, QString* AError) {
    int changed = 0;
    bool ok = true;
    bool wasOn = false;
    // Nothing to do is no error. AChanged and AError are not written here, so a caller that reads
    // them has to initialise them.
    if (!AFile || !ASource)
        return true;
    auto* root = AFile->StructRoot();
    const bool tenderLocked = root && root->IsTender;
    {
        // The inner braces end the batch before the recalculation; wasOn carries its automatic
        // calculation state out of them.
        const TPricingBatch batch(AFile);
        wasOn = batch.WasAutoCalc();
        try {
            for (const TGroupBillRow& r : ARows) {
                if (!r.IsBill() || !r.Checked)
                    continue;
                if (AOnlyZeroPriced && r.ListedPrice != 0)
                    continue;
                TObjectNode* bill = r.Node;
                if (tenderLocked && bill->Origin == model::OtTender && bill->GetHasZanguNode())
                    continue;
                // The first child is deleted until none is left, as the others move up. A refused
                // deletion has to throw, or the loop might never end.
                while (bill->NodeCount() > 0)
                    if (!bill->DeleteNode(0))
                        throw model::TBudgetException(QStringLiteral("清单“%1”的组价无法删除。").arg(bill->View->GetCode()));
                model::CopyChildNodesFrom(bill, ASource, true, false);
                ++changed;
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
    // Runs after an error too, since the bills done before it keep their new rows.
    if (changed > 0 && wasOn)
        AFile->Calc();
    if (AChanged)
        *AChanged = changed;
    return ok;
}

}  // namespace qv::tools::editing
