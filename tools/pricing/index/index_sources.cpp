#include "tools/pricing/index/index_sources.h"

#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <functional>

namespace qv::tools::pricing {

namespace {

bool names(model::TObjectNode* ANode, const QString& AName) {
    if (auto* b = dynamic_cast<model::TBillNode*>(ANode); b && b->Attrib == model::saBill)
        return rtl::SameText(b->IndexItem, AName);
    if (auto* r = dynamic_cast<model::TRationNode*>(ANode); r && r->Attrib == model::saRation)
        return rtl::SameText(r->IndexItem, AName);
    return false;
}

std::unique_ptr<TIndexSourceRow> rowOf(model::TObjectNode* ANode) {
    auto row = std::make_unique<TIndexSourceRow>();
    row->Node = ANode;
    row->LineNo = ANode->LineNo;
    if (const model::TObjView* v = ANode->View.get()) {
        row->Code = v->Code;
        row->Name = v->Name;
        row->Features = v->IndContent.Text();
        row->Units = v->GetUnits();
        row->Quantity = rtl::FloatToStr(const_cast<model::TObjView*>(v)->GetAmount());
    }
    return row;
}

// A parent's quantity is the sum of its children's, from the bottom up.
double sumUp(TIndexSourceRow& ARow) {
    if (ARow.Children.empty())
        return rtl::StrToFloatDef(ARow.Quantity, 0);
    double total = 0;
    for (auto& c : ARow.Children)
        total += sumUp(*c);
    ARow.Quantity = rtl::FloatToStr(total);
    return total;
}

}  // namespace

TIndexSourceRows BuildIndexItemSource(model::TStructNode* ANode, const QString& AName) {
    TIndexSourceRows roots;
    if (!ANode)
        return roots;
    QHash<model::TObjectNode*, TIndexSourceRow*> shown;
    std::function<void(model::TObjectNode*)> walk = [&](model::TObjectNode* AParent) {
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            model::TObjectNode* n = AParent->Nodes(i);
            if (!n)
                continue;
            if (names(n, AName)) {
                // The chain of ancestors up to, not including, the given node, from the top.
                std::vector<model::TObjectNode*> chain;
                for (model::TObjectNode* p = n->ParentNode(); p && p != ANode; p = p->ParentNode())
                    chain.insert(chain.begin(), p);
                chain.push_back(n);
                TIndexSourceRow* parent = nullptr;
                for (model::TObjectNode* link : chain) {
                    if (TIndexSourceRow* existing = shown.value(link)) {
                        parent = existing;
                        continue;
                    }
                    std::unique_ptr<TIndexSourceRow> row = rowOf(link);
                    row->Parent = parent;
                    TIndexSourceRow* raw = row.get();
                    (parent ? parent->Children : roots).push_back(std::move(row));
                    shown.insert(link, raw);
                    parent = raw;
                }
            }
            walk(n);
        }
    };
    walk(ANode);
    for (auto& r : roots)
        if (!r->Children.empty())
            sumUp(*r);
    return roots;
}

std::vector<TBulkMaterialSourceRow> BuildBulkMaterialSource(model::TStructNode* ANode, const QString& ACode) {
    std::vector<TBulkMaterialSourceRow> rows;
    model::TBasicList* summary = ANode ? model::SummaryOf(ANode) : nullptr;
    for (int i = 0; summary && i < summary->GetItemCount(); ++i)
        if (model::TBasicItem* item = summary->GetItems(i); item && rtl::SameText(item->dcCode, ACode))
            rows.push_back({i + 1, item});
    return rows;
}

}  // namespace qv::tools::pricing
