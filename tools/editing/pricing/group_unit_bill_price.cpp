/*
 * Carries the pricing of one trade project's bills to the bills of other trade projects.
 * FillUnitBillRows flattens the structure into rows that name their parent by index, TickSameTrade
 * sets the ticks, and ApplyGroupUnitBillPrice gathers source and target bills, then pairs them by
 * the key from keyOf. UnitBillsMatch answers the same question for a single pair; the apply does
 * not call it, so a change to the matching rule has to be made in both.
 */
#include "tools/editing/pricing/group_unit_bill_price.h"

#include "documents/files/base_file.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/pricing/pricing_walk.h"

#include <QHash>
#include <exception>
#include <set>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

// A parent is always pushed before its children, so Parent is lower than the row's own index; the
// dialog relies on this when it builds its items. Trade rows start ticked, the others do not.
std::vector<TUnitBillRow> FillUnitBillRows(documents::TBaseFile* AFile) {
    std::vector<TUnitBillRow> out;
    int root = -1, unit = -1;
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        if (!s->ParentNode()) {
            out.push_back({s, 0, -1, false});
            root = int(out.size()) - 1;
            // A unit of an earlier root must not take in the trades that follow.
            unit = -1;
        } else if (s->Attrib == model::saUnit) {
            out.push_back({s, 1, root, false});
            unit = int(out.size()) - 1;
        } else if (s->Attrib == model::saPro) {
            // A trade with no unit above it in tree order is listed under the root row.
            const bool underUnit = unit >= 0 && IsAncestorNode(out[size_t(unit)].Node, s);
            // With the root at index 0 and a unit at 1, a trade inside the unit gets level 2 and
            // parent 1; a later trade outside it gets level 1 and parent 0.
            out.push_back({s, underUnit ? 2 : 1, underUnit ? unit : root, true});
        }
    }
    return out;
}

// Every tick is set anew, so earlier choices are lost, and a null ACurrent clears them all. The
// current trade's own row is ticked too, which has no effect on the apply.
void TickSameTrade(std::vector<TUnitBillRow>& ARows, const TStructNode* ACurrent) {
    for (TUnitBillRow& r : ARows)
        r.Checked = ACurrent && r.Node->Attrib == model::saPro && r.Node->BidStr == ACurrent->BidStr;
}

// "10" gives 10; "abc" or an empty text gives 9. Zero and negative numbers are passed on and make
// every code match.
int CodePrefixLength(const QString& AText) {
    qint32 n = 9;
    if (!rtl::TryStrToInt(AText, n))
        n = 9;
    return n;
}

namespace {
// With 9 characters "010101001002" gives "010101001", while "01010100" stays whole and matches
// only an equally short key. The test for 0 or less is needed because QString::left returns the
// whole text for a negative length.
QString keyOf(TObjectNode* ABill, int AN) {
    const QString code = ABill->View->GetCode();
    return (AN <= 0 ? QString() : code.left(AN)).toCaseFolded();
}
std::vector<TObjectNode*> billsOf(TStructNode* ATrade) {
    std::vector<TObjectNode*> out;
    WalkStructRows(ATrade, [&](TObjectNode* row) {
        if (row->Attrib == model::saBill)
            out.push_back(row);
    });
    return out;
}
}  // namespace

bool UnitBillsMatch(TObjectNode* S, TObjectNode* T, int AN, bool AByCode) {
    if (!S || !T || S->Attrib != model::saBill || T->Attrib != model::saBill)
        return false;
    return !AByCode || keyOf(S, AN) == keyOf(T, AN);
}

// All bills are gathered before the first copy is made, so rows added by the copying are not
// walked. With ACurrent null or without bills there is no source, and nothing is changed.
bool ApplyGroupUnitBillPrice(documents::TBaseFile* AFile, TStructNode* ACurrent, const std::vector<TUnitBillRow>& ARows,
                             int AN, bool AByCode, int* AChanged, QString* AError) {
    std::set<const TStructNode*> ticked;
    for (const TUnitBillRow& r : ARows)
        if (r.Checked)
            ticked.insert(r.Node);
    std::vector<TObjectNode*> sources, targets;
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        if (s->Attrib != model::saPro || !s->ParentNode())
            continue;
        // Tested before the ticks, so the current trade is never a target of itself, ticked or
        // not.
        if (s == ACurrent) {
            const auto b = billsOf(s);
            sources.insert(sources.end(), b.begin(), b.end());
        } else if (ticked.count(s)) {
            const auto b = billsOf(s);
            targets.insert(targets.end(), b.begin(), b.end());
        }
    }
    int changed = 0;
    bool ok = true, wasOn = false;
    {
        const TPricingBatch batch(AFile);
        // Kept outside the scope because the batch is gone when the recalculation below needs the
        // answer.
        wasOn = batch.WasAutoCalc();
        try {
            if (!sources.empty()) {
                // Targets grouped by their compared key, each group in list order: a target
                // receives its sources in source order.
                QHash<QString, std::vector<TObjectNode*>> byKey;
                for (TObjectNode* t : targets)
                    byKey[AByCode ? keyOf(t, AN) : QString()].push_back(t);
                for (TObjectNode* s : sources) {
                    // With AByCode off, all targets share the empty key, so each source reaches
                    // every one of them.
                    const auto it = byKey.constFind(AByCode ? keyOf(s, AN) : QString());
                    if (it == byKey.constEnd())
                        continue;
                    for (TObjectNode* t : *it)
                        if (t->GetCanEdit())
                            model::CopyChildNodesFrom(t, s, true, false);
                }
                // Counts every bill of the ticked trades, matched or not: five bills of which two
                // match give 5.
                changed = int(targets.size());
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
    if (changed > 0 && wasOn)
        AFile->Calc();
    if (AChanged)
        *AChanged = changed;
    return ok;
}

}  // namespace qv::tools::editing
