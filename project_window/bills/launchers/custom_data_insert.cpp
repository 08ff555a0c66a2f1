/*
 * Builds deep copies of an item and places them in the project in four ways: inserted, replacing a
 * row, added under an analysis node, or replacing an analysis line. Each way first checks that its
 * place accepts the copy, then has CustomDataCopy clone the item and fills in prices and kind
 * before the copy moves into the tree. The tender and answer keys are written last, on the node
 * that now sits in the tree. A null result means that nothing was placed.
 */
#include "project_window/bills/launchers/custom_data_insert.h"

#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

namespace qv::project_window {

using model::TObjectNode;

namespace {
// The remainder keeps the kind below 128: an Attrib of 130 counts as kind 2. A null node has kind
// 0, so callers may pass a missing child.
int kindOf(const TObjectNode* n) { return n ? int(n->Attrib) % 128 : 0; }
bool isResource(const TObjectNode* n) { return kindOf(n) >= model::saBasic && kindOf(n) <= model::saSB; }
bool isTender(const TObjectNode& AItem) { return !AItem.TenderGUID.isEmpty(); }

void copyKeys(TObjectNode& ACopy, const TObjectNode& AItem) {
    ACopy.SetTenderGUID(AItem.TenderGUID);
    ACopy.AnswerGuid = AItem.AnswerGuid;
}
}  // namespace

// An item without a tender key is cloned as it is, with neither origin nor price touched. With a
// null AAt a tender copy may keep a price of 0.
std::unique_ptr<TObjectNode> CustomDataCopy(const TObjectNode& AItem, const TObjectNode* AAt) {
    std::unique_ptr<TObjectNode> copy = AItem.Clone();
    if (copy && isTender(AItem)) {
        copy->Origin = model::OtTender;
        if (AAt && copy->View->GetPriceOrDataPrice() == 0)
            copy->View->Price = AAt->View->GetPriceOrDataPrice();
    }
    return copy;
}

TObjectNode* CustomAddTarget(TObjectNode* AFocused) {
    if (!AFocused)
        return nullptr;
    const int k = kindOf(AFocused);
    // A resource, blank or norm row without a parent falls through to the bill test below.
    if ((isResource(AFocused) || k == model::saBlank || k == model::saRation) && AFocused->ParentNode())
        return AFocused->ParentNode();
    return k == model::saBill ? AFocused : nullptr;
}

// The price goes to the copy's own data and to its view, so both tell the same; without own data
// the view alone is written. A labour line at 120 gives budget price 120, norm price 120 and
// labour fee 120, with the other two fees left alone.
void TakeTenderPrices(TObjectNode& ACopy, const TObjectNode& AFrom) {
    const double price = AFrom.View->GetDePrice();
    model::TObjData* data = ACopy.OwnData();
    if (data)
        data->BudgetPrice = price;
    ACopy.View->DePrice = price;
    switch (kindOf(&AFrom)) {
    case model::saRG:
        if (data)
            data->Rgf = price;
        ACopy.View->DeRgf = price;
        break;
    case model::saJX:
        if (data)
            data->Jxf = price;
        ACopy.View->DeJxf = price;
        break;
    default:
        if (data)
            data->Clf = price;
        ACopy.View->DeClf = price;
        break;
    }
}

TObjectNode* AddCustomNode(TObjectNode* AFocused, const TObjectNode& AItem) {
    TObjectNode* target = CustomAddTarget(AFocused);
    if (!target)
        return nullptr;
    std::unique_ptr<TObjectNode> copy = CustomDataCopy(AItem, AFocused);
    if (!copy)
        return nullptr;
    if (isTender(AItem))
        copy->Attrib = model::saZC;
    // A trailing blank row is handed over as the reference node, otherwise null. An empty target
    // has a null last child, which also ends up as null.
    TObjectNode* last = target->GetLastChild2();
    TObjectNode* placed = documents::TNodeEditor::For(target).Insert(
        target, kindOf(last) == model::saBlank ? last : nullptr, std::move(copy));
    if (!placed)
        return nullptr;
    copyKeys(*placed, AItem);
    return placed;
}

TObjectNode* ReplaceCustomNode(TObjectNode* AFocused, const TObjectNode& AItem) {
    TObjectNode* parent = AFocused ? AFocused->ParentNode() : nullptr;
    if (!parent || !isResource(AFocused))
        return nullptr;
    std::unique_ptr<TObjectNode> copy = CustomDataCopy(AItem, AFocused);
    if (!copy)
        return nullptr;
    if (isTender(AItem)) {
        // The fee part of the replaced line's kind: a labour line hands on labour fees.
        TakeTenderPrices(*copy, *AFocused);
        copy->Attrib = model::saZC;
        copy->View->AmountExpression = AFocused->View->AmountExpression;
    }
    TObjectNode* placed = documents::TNodeEditor::For(parent).Replace(AFocused, std::move(copy));
    if (!placed)
        return nullptr;
    copyKeys(*placed, AItem);
    return placed;
}

TObjectNode* AddCustomAnalysisLine(TObjectNode* ATreeNode, const TObjectNode& AItem,
                                   const documents::TProjectFile& AFile, bool& ANotAllowed) {
    // Cleared first, so a null result with the flag still false means a missing node or a failed
    // clone, not a refusal.
    ANotAllowed = false;
    if (!ATreeNode)
        return nullptr;
    if (!AFile.CanAddChild(kindOf(ATreeNode), kindOf(&AItem))) {
        ANotAllowed = true;
        return nullptr;
    }
    std::unique_ptr<TObjectNode> copy = CustomDataCopy(AItem, ATreeNode);
    if (!copy)
        return nullptr;
    // The raw pointer is taken before the move empties the unique_ptr; the keys are written
    // through it afterwards.
    TObjectNode* placed = copy.get();
    ATreeNode->ExAdd(std::move(copy), model::emtNew);
    copyKeys(*placed, AItem);
    return placed;
}

TObjectNode* ReplaceCustomAnalysisLine(TObjectNode* ALine, const TObjectNode& AItem) {
    TObjectNode* parent = ALine ? ALine->ParentNode() : nullptr;
    if (!parent)
        return nullptr;
    std::unique_ptr<TObjectNode> copy = CustomDataCopy(AItem, ALine);
    if (!copy)
        return nullptr;
    if (isTender(AItem))
        TakeTenderPrices(*copy, *ALine);
    // CustomDataCopy filled in the price for tender items only; here an ordinary item without a
    // price gets the replaced line's too.
    if (copy->View->GetPriceOrDataPrice() == 0)
        copy->View->Price = ALine->View->GetPriceOrDataPrice();
    if (model::TObjData* data = copy->OwnData(); data && data->Price == 0 && ALine->Data())
        data->Price = ALine->Data()->Price;
    TObjectNode* placed = copy.get();
    parent->ExReplace(ALine, std::move(copy), model::emtRepalce);
    copyKeys(*placed, AItem);
    return placed;
}

}  // namespace qv::project_window
