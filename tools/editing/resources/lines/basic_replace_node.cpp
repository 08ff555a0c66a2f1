/*
 * Finds the candidates for replacing a resource line, builds the new node from the chosen one and
 * remembers the choice. Candidates come either from the node's resource summary or from the tender
 * materials tied to the bill that BillAboveLine finds. NodeOfSummaryItem and NodeOfTenderMaterial
 * turn a chosen row into a node the caller owns. RememberBasicReplacement then files a copy under
 * the key of the replaced line, where a later IndexOf with the same key finds it.
 */
#include "tools/editing/resources/lines/basic_replace_node.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "tools/editing/resources/tender/tender_response.h"

namespace qv::tools::editing {

using model::TObjectNode;

struct TBasicReplaceHistory::TEntry {
    QString Key;
    std::unique_ptr<TObjectNode> Node;
};

// Defined here, where TEntry is complete: the vector of entries cannot be destroyed with the
// forward declaration in the header alone.
TBasicReplaceHistory::TBasicReplaceHistory() = default;
TBasicReplaceHistory::~TBasicReplaceHistory() = default;

int TBasicReplaceHistory::Count() const { return int(fEntries.size()); }

int TBasicReplaceHistory::IndexOf(const QString& AKey) const {
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].Key == AKey)
            return int(i);
    return -1;
}

// An index out of range throws from at(), here and in Node; Delete does no such check and needs a
// valid index.
QString TBasicReplaceHistory::Key(int AIndex) const { return fEntries.at(size_t(AIndex)).Key; }
const TObjectNode* TBasicReplaceHistory::Node(int AIndex) const { return fEntries.at(size_t(AIndex)).Node.get(); }
void TBasicReplaceHistory::Delete(int AIndex) { fEntries.erase(fEntries.begin() + AIndex); }
// Does not look for an existing entry of the key; RememberBasicReplacement removes that one first.
void TBasicReplaceHistory::Append(const QString& AKey, std::unique_ptr<TObjectNode> ANode) {
    fEntries.push_back({AKey, std::move(ANode)});
}

// Empty fields keep their blank, so code A1, name Sand, no specification and unit t give "A1 Sand
// t" with two blanks before the t. Both sides of a history look-up have to build the key here to
// match.
QString BasicReplaceKey(const TObjectNode* N) {
    if (!N || !N->View)
        return QString();
    return N->View->GetCode() + u' ' + N->View->GetName() + u' ' + N->View->SpecName + u' ' + N->View->GetUnits();
}

TObjectNode* BillAboveLine(const TObjectNode* ALine) {
    // Starts at the parent, so a line that is itself a bill does not find itself.
    for (TObjectNode* n = ALine ? ALine->ParentNode() : nullptr; n; n = n->ParentNode()) {
        if (n->Attrib == model::saBill)
            return n;
        if (n->Attrib == model::saSheet)
            return nullptr;
    }
    return nullptr;
}

namespace {

bool holdsKey(const QString& code, const QString& name, const QString& spec, const QString& units,
              const QString& key) {
    return code.contains(key) || name.contains(key) || spec.contains(key) || units.contains(key);
}

}  // namespace

std::vector<model::TBasicItem*> BasicReplaceSummaryRows(model::TStructNode* ANode, int AKind, const QString& AKey) {
    std::vector<model::TBasicItem*> rows;
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        model::TBasicItem* I = list->GetItems(i);
        // A key replaces the kind filter instead of narrowing it: with a key, AKind has no effect.
        const bool listed = AKey.isEmpty() ? (AKind == 0 || I->Attrib == AKind)
                                           : holdsKey(I->Code, I->Name, I->SpecName, I->Units, AKey);
        if (listed)
            rows.push_back(I);
    }
    return rows;
}

std::vector<TObjectNode*> BasicReplaceTenderRows(model::TStructNode* ANode, const TObjectNode* ABill, int AKind,
                                                  const QString& AKey) {
    std::vector<TObjectNode*> rows;
    TObjectNode* materials = ANode && ABill ? TenderMaterialsOf(ANode) : nullptr;
    for (int i = 0; materials && i < materials->NodeCount(); ++i) {
        TObjectNode* m = materials->Nodes(i);
        // Materials without a View are left out because the filter, and later the dialog's
        // columns, read their texts from it.
        if (m->AnswerGuid != ABill->TenderGUID || !m->View)
            continue;
        const bool listed = AKey.isEmpty() ? (AKind == 0 || int(m->Attrib) == AKind)
                                           : holdsKey(m->View->GetCode(), m->View->GetName(), m->View->SpecName,
                                                      m->View->GetUnits(), AKey);
        if (listed)
            rows.push_back(m);
    }
    return rows;
}

std::unique_ptr<TObjectNode> NodeOfSummaryItem(model::TStructNode* ANode, const model::TBasicItem* AItem) {
    model::TBasicList* list = ANode && AItem ? model::SummaryOf(ANode) : nullptr;
    if (!list)
        return nullptr;
    // A summary item is no node, so a line that uses it serves as the pattern; the clone leaves
    // that line untouched.
    const std::vector<TObjectNode*> users = list->LocalObjectByBasicItem(AItem, true);
    return users.empty() ? nullptr : users.front()->Clone();
}

std::unique_ptr<TObjectNode> NodeOfTenderMaterial(const TObjectNode* AMaterial, const TObjectNode* AOld) {
    if (!AMaterial)
        return nullptr;
    std::unique_ptr<TObjectNode> copy = AMaterial->Clone();
    if (AOld && AOld->View && AOld->FData && copy->View && copy->FData) {
        const double budget = AOld->FData->BudgetPrice;
        const double norm = AOld->View->GetDePrice();
        // The copy's kind, not the old line's, picks the fee field. With an old budget price of 12
        // and norm price of 10, a labour copy gets Rgf 12 and DeRgf 10, and any kind other than
        // labour or machine gets them in Clf and DeClf.
        switch (copy->Attrib) {
        case model::saRG:
            copy->FData->Rgf = budget;
            copy->View->DeRgf = norm;
            break;
        case model::saJX:
            copy->FData->Jxf = budget;
            copy->View->DeJxf = norm;
            break;
        default:
            copy->FData->Clf = budget;
            copy->View->DeClf = norm;
            break;
        }
        copy->FData->BudgetPrice = budget;
        copy->View->DePrice = norm;
        // A price the tender material already has is kept; the old line's price fills in for 0
        // alone.
        if (copy->View->Price == 0)
            copy->View->Price = AOld->View->Price;
    }
    // Set with or without an old line, so the copy stays tied to its tender material and to the
    // bill that material answers.
    copy->Origin = model::OtTender;
    copy->TenderGUID = AMaterial->TenderGUID;
    copy->AnswerGuid = AMaterial->AnswerGuid;
    return copy;
}

void RememberBasicReplacement(TBasicReplaceHistory& H, const TObjectNode* AOld, const TObjectNode* AChosen) {
    if (!AOld || !AChosen)
        return;
    const QString key = BasicReplaceKey(AOld);
    // Deleting before appending keeps one entry per key and moves it to the end, so indexes taken
    // earlier may no longer fit.
    if (const int index = H.IndexOf(key); index >= 0)
        H.Delete(index);
    // The history stores its own clone, so the caller remains free to move or destroy AChosen.
    H.Append(key, AChosen->Clone());
}

}  // namespace qv::tools::editing
