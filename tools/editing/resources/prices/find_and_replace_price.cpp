#include "tools/editing/resources/prices/find_and_replace_price.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::editing {

using model::TBasicItem;

bool FindPriceItems(const model::TBasicList* L, const QString& AKey, std::vector<TBasicItem*>& AItems) {
    const QString key = AKey.trimmed();
    if (key.isEmpty() || !L)
        return false;
    AItems.clear();
    for (int i = 0; i < L->GetItemCount(); ++i) {
        TBasicItem* I = L->GetItems(i);
        if (model::FloatEquals(I->Amount, 0))
            continue;
        if (I->Code.contains(key) || I->Name.contains(key) || I->SpecName.contains(key) || I->Units.contains(key))
            AItems.push_back(I);
    }
    return true;
}

QString FindPriceItemName(const TBasicItem* I) { return I ? I->Name + u' ' + I->SpecName : QString(); }

void SaveFoundPrices(model::TBasicList* L, const std::vector<std::pair<TBasicItem*, QString>>& ARows) {
    auto* file = L && L->StructNode() ? dynamic_cast<documents::TBaseFile*>(L->StructNode()->BaseFile()) : nullptr;
    documents::TAutoCalcGuard guard(file);
    for (const auto& [I, text] : ARows) {
        if (!I)
            continue;
        const double price = rtl::StrToFloatDef(text.trimmed(), I->NewPrice);
        if (!model::FloatEquals(price, I->NewPrice))
            I->SetNewPrice(price);
    }
    if (file)
        file->Calc();
}

}  // namespace qv::tools::editing
