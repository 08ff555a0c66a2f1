/*
 * Adds up what a bill consumes, one row per summary item. BillResourceRows walks the bill's
 * children: resource lines count directly, norm items through their own lines, and the collect
 * lambda merges quantities under the item's GLJGUID. The entries are then sorted by kind and
 * turned into texts. ASubmitted switches the lookup, the price and the nodes walked together, so
 * the three have to be kept in step.
 */
#include "project_window/resources/bill_resources.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/bills/budget_rows.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace qv::project_window {

using model::TBasicItem;
using model::TObjectNode;

namespace {

bool takenOut(const TObjectNode* D) {
    return D->ExchangeMode == model::emtDelete || D->ExchangeMode == model::emtByRepalce ||
           D->ExchangeMode == model::emtByRepalceTong;
}

struct TCollected {
    TBasicItem* Item = nullptr;
    TObjectNode* Line = nullptr;
    double Quantity = 0;
};

}  // namespace

std::vector<TBillResourceRow> BillResourceRows(model::TBasicList* L, TObjectNode* B, bool ASubmitted) {
    std::vector<TBillResourceRow> rows;
    if (!L || !B || !B->View)
        return rows;
    std::vector<TCollected> collected;
    // Holds positions instead of pointers, because collected may move its entries as it grows.
    QHash<QString, int> byKey;  // key -> first collected entry
    // Owns the stand-alone items made below. TCollected keeps bare pointers to them, so this has
    // to live until the rows are built; growth of the vector moves the owners, not the items.
    std::vector<std::unique_ptr<TBasicItem>> temporary;
    auto lookup = [&](const QString& key) {
        return ASubmitted ? L->GetVsItemByGUID(key) : L->GetItemByGUID(key);
    };
    // The first line met for a key stays the row's Line; later ones only add to the quantity.
    // Quantities 4 and 6 under one key make a single row of 10.
    auto collect = [&](TBasicItem* I, TObjectNode* line, double q) {
        const QString key = I->GLJGUID;
        if (auto it = byKey.constFind(key); it != byKey.constEnd()) {
            collected[size_t(*it)].Quantity += q;
            return;
        }
        byKey.insert(key, int(collected.size()));
        collected.push_back({I, line, q});
    };
    for (int i = 0; i < B->NodeCount(); ++i) {
        TObjectNode* C = B->Nodes(i);
        if (!C || !C->View)
            continue;
        if (C->NodeType == model::ntBasic) {
            if (ASubmitted)
                continue;
            if (TBasicItem* I = lookup(C->GLJGUID))
                collect(I, C, C->View->GetAmount());
            continue;
        }
        if (C->NodeType != model::ntRation || C->PostionMode == model::pmtExchagnePage)
            continue;
        // The submitted values are read from the norm item's submitted copy.
        TObjectNode* owner = C;
        // From here on the lines come from the copy, so the Line of a submitted row is a node of
        // that copy and not of the working tree.
        if (ASubmitted) {
            auto* ration = dynamic_cast<model::TRationNode*>(C);
            owner = ration ? ration->GetVsNode() : nullptr;
            if (!owner || !owner->View)
                continue;
        }
        for (int k = 0; k < owner->NodeCount(); ++k) {
            TObjectNode* D = owner->Nodes(k);
            // A sheet-page line counts only if it is a basic node.
            if (!D || !D->View || (D->PostionMode == model::pmtSheetPage && D->NodeType != model::ntBasic) ||
                takenOut(D))
                continue;
            TBasicItem* I = nullptr;
            // Such a line has no key to look up, so its values are copied into an item of its own.
            // RealPrice and VsRealPrice get the same price, so either mode finds one.
            if (D->PostionMode == model::pmtExchagnePage && D->Attrib == model::saRation && D->GLJGUID.isEmpty()) {
                auto temp = std::make_unique<TBasicItem>(nullptr);
                temp->Code = D->View->GetCode();
                temp->Name = D->View->GetName();
                temp->Units = D->View->GetUnits();
                temp->Price = D->View->GetDePrice();
                temp->NewPrice = temp->RealPrice = D->View->Price;
                temp->VsRealPrice = D->View->Price;
                I = temp.get();
                temporary.push_back(std::move(temp));
            } else {
                I = lookup(D->GLJGUID);
            }
            if (!I)
                continue;
            // The line's amount is relative to its owner: 2 from GetCollectAmountTo under an owner
            // amount of 10 adds 20.
            collect(I, D, D->View->GetCollectAmountTo(owner) * owner->View->GetAmount());
        }
    }
    // Stable, so items of one kind stay in the order in which they were first met.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const TCollected& a, const TCollected& b) { return a.Item->Attrib < b.Item->Attrib; });
    const double billAmount = B->View->GetAmount();
    rows.reserve(collected.size());
    for (const TCollected& c : collected) {
        const TBasicItem& I = *c.Item;
        const double price = ASubmitted ? I.VsRealPrice : I.RealPrice;
        // A bill amount of zero would divide by zero and shows "0" instead. Otherwise quantity 15
        // over amount 6 gives "2.5", with six decimals at most.
        const QString perUnit = model::FloatEquals(billAmount, 0)
                                    ? QStringLiteral("0")
                                    : rtl::FormatFloat(QStringLiteral("0.######"), c.Quantity / billAmount);
        rows.push_back({c.Line,
                        {NodeKindName(I.Attrib), I.Code, I.Name, I.SpecName, I.Units, CellNumber(I.Price),
                         CellNumber(price), perUnit, perUnit, QStringLiteral("1"), I.MaterialCategory,
                         CellNumber(c.Quantity), CellNumber(price * c.Quantity)}});
    }
    return rows;
}

}  // namespace qv::project_window
