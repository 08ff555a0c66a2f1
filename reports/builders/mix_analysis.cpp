// Kind 17: the components of each analysed item of the unit's resource summary, taken from
// the first line that uses the item, one row per component line (no merging).

#include "reports/builders/builders.h"
#include "reports/builders/component_columns.h"

#include "documents/records/data_source_list.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"

namespace qv::reports {

using model::TBasicItem;

namespace {

// Lists what each analysed item of AList is made of, read from the first line that uses it.
// BuildMixAnalysisDataSet goes from the item to that line, then over the line's children, and
// looks each child up in AList by GLJGUID to find the component. The component's key and OwnerKey
// together tie a record to its analysed item. TMixRow borrows Item from AList and getters read it
// unchecked, so a child without a match gets no record.
struct TMixRow {
    const TBasicItem* Item = nullptr;  // the component
    QString OwnerKey;                  // the analysed item's resource key
    double UnitAmount = 0;
};

// Null counts as skipped too, which lets the caller use the line without another check.
bool skippedLine(const model::TObjectNode* ALine) {
    return !ALine || ALine->ExchangeMode == model::emtDelete || ALine->ExchangeMode == model::emtByRepalce ||
           ALine->ExchangeMode == model::emtByRepalceTong;
}

}  // namespace

void BuildMixAnalysisDataSet(TBuildContext& C, model::TBasicList* AList) {
    TColumnTable<TMixRow> t;
    using R = const TMixRow&;
    t.Text(QStringLiteral("工料机唯一号"), 36, [](R r) { return r.Item->GLJGUID; });
    t.Text(QStringLiteral("上级工料机唯一号"), 36, [](R r) { return r.OwnerKey; });
    for (const char* name : {"代码", "编号", "名称", "简称", "规格型号", "单位"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 200);
    t.Float(QStringLiteral("单位消耗量"), [](R r) { return r.UnitAmount; });
    for (const char* name : {"定额价", "预算价", "其他价", "市场价", "实际价"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 200);
    // A unit amount of 0.333 at a price of 4 gives 1.332, stored as 1.33.
    t.Float(QStringLiteral("合价"), [](R r) { return model::RoundFloat(2, r.UnitAmount * r.Item->Price); });
    for (const char* name : {"产地", "备注", "类型", "特项", "浮动率", "甲供量", "项目特项", "来源", "是否分析",
                             "是否主材", "是否主要材料", "是否响应材料", "招标材料类型", "大材号", "大材系数", "输价类型"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 200);
    for (const QString& name : ComponentTail(C.Source->ExportVsData))
        AddComponentColumn(t, C, name, 200);
    ResetDataSet(*C.Set);
    t.Declare(C);
    for (int i = 0; AList && i < AList->GetItemCount(); ++i) {
        TBasicItem* analysed = AList->GetItems(i);
        // Items with an amount of zero, compared by FloatEquals, and items not marked Split yield
        // no rows.
        if (!analysed || model::FloatEquals(analysed->Amount, 0) || !analysed->Split)
            continue;
        const std::vector<model::TObjectNode*> users = AList->LocalObjectByBasicItem(analysed, false);
        if (users.empty() || !users.front())
            continue;
        model::TObjectNode* first = users.front();
        // Only direct children are read; what lies below them is not.
        for (int k = 0; k < first->NodeCount(); ++k) {
            model::TObjectNode* line = first->Nodes(k);
            if (skippedLine(line))
                continue;
            const TBasicItem* component = AList->GetItemByGUID(line->GLJGUID);
            if (!component)
                continue;
            C.Pump();
            // Two children with the same key give two records, each with its own amount. A line
            // without a View counts as 0.
            t.Append(*C.Set, TMixRow{component, analysed->GLJGUID, line->View ? line->View->Amount : 0});
        }
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
