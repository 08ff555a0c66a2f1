#include "project_window/resources/tender/undo_response.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

#include <QSet>

namespace qv::project_window {

using model::TObjectNode;

std::vector<model::TBasicItem*> TenderResponseItems(const std::vector<model::TBasicItem*>& ARows) {
    std::vector<model::TBasicItem*> out;
    for (model::TBasicItem* I : ARows)
        if (I && I->Origin == model::OtTender)
            out.push_back(I);
    return out;
}

std::unique_ptr<TObjectNode> DetachedResponseCopy(const TObjectNode* ALine) {
    std::unique_ptr<TObjectNode> copy = ALine->Clone();
    copy->Origin = model::OtFile;
    if (auto* basic = dynamic_cast<model::TBasicNode*>(copy.get()))
        basic->TenderMaterialType = 0;
    copy->GLJGUID.clear();
    return copy;
}

bool UndoTenderResponse(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems) {
    model::TBasicList* list = ANode ? model::SummaryOf(ANode) : nullptr;
    if (!list)
        return false;
    bool handled = false;
    QSet<model::TSheetNode*> pages;
    for (const model::TBasicItem* item : AItems) {
        // Searched again for each item: the lines of the items before may have gone. Later
        // lines first, so that a line below another is handled before the one above it.
        const std::vector<TObjectNode*> lines = list->LocalObjectByBasicItem(item, false);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            TObjectNode* L = *it;
            TObjectNode* parent = L->ParentNode();
            if (!parent)
                continue;
            if (auto* page = dynamic_cast<model::TSheetNode*>(L->SheetNode()))
                pages.insert(page);
            const model::TExchangeModeType mode = L->ExchangeMode;
            if (L->IsAnalysis()) {
                if (mode == model::emtNew)
                    parent->ReplaceNode(L, DetachedResponseCopy(L));
                else
                    parent->ExUndo(L);
            } else if (mode == model::emtNew || mode == model::emtRepalce || mode == model::emtRepalceTong) {
                parent->DeleteChild(L);
            } else {
                parent->ReplaceNode(L, DetachedResponseCopy(L));
            }
            handled = true;
        }
    }
    // The undo records of those pages were taken before the lines went back; replaying one
    // would act on a line that is gone or restore a tender line without its tender identity.
    for (model::TSheetNode* page : std::as_const(pages))
        page->ClearUndo();
    return handled;
}

}  // namespace qv::project_window
