// Kind 17: the components of each analysed item of the unit's resource summary, taken from
// the first line that uses the item, one row per component line (no merging).

#include "reports/builders/builders.h"
#include "reports/column_table.h"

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

struct TMixRow {
    const TBasicItem* Item = nullptr;  // the component
    QString OwnerKey;                  // the analysed item's resource key
    double UnitAmount = 0;
};

bool skippedLine(const model::TObjectNode* ALine) {
    return !ALine || ALine->ExchangeMode == model::emtDelete || ALine->ExchangeMode == model::emtByRepalce ||
           ALine->ExchangeMode == model::emtByRepalceTong;
}

}  // namespace

void BuildMixAnalysisDataSet(TBuildContext& C, model::TBasicList* AList) {
    TColumnTable<TMixRow> t;
    using R = const TMixRow&;
    using I = const TBasicItem&;
    auto item = [](auto f) { return [f](R r) -> QVariant { return QVariant(f(*r.Item)); }; };
    t.Text(QStringLiteral("工料机唯一号"), 36, item([](I i) { return i.GLJGUID; }));
    t.Text(QStringLiteral("上级工料机唯一号"), 36, [](R r) { return r.OwnerKey; });
    t.Text(QStringLiteral("代码"), 100, item([](I i) { return i.FastCode; }));
    t.Text(QStringLiteral("编号"), 100, item([](I i) { return i.Code; }));
    t.Text(QStringLiteral("名称"), 800, item([](I i) { return i.Name; }));
    t.Text(QStringLiteral("简称"), 100, item([](I i) { return i.SimpleName; }));
    t.Text(QStringLiteral("规格型号"), 200, item([](I i) { return i.SpecName; }));
    t.Text(QStringLiteral("单位"), 100, item([](I i) { return i.Units; }));
    t.Float(QStringLiteral("单位消耗量"), [](R r) { return r.UnitAmount; });
    t.Float(QStringLiteral("定额价"), item([](I i) { return i.Price; }));
    t.Float(QStringLiteral("预算价"), item([](I i) { return i.BudgetPrice; }));
    t.Float(QStringLiteral("其他价"), item([](I i) { return i.OtherPrice; }));
    t.Float(QStringLiteral("市场价"), item([](I i) { return i.NewPrice; }));
    t.Float(QStringLiteral("实际价"), item([](I i) { return i.RealPrice; }));
    t.Float(QStringLiteral("合价"), [](R r) { return model::RoundFloat(2, r.UnitAmount * r.Item->Price); });
    t.Text(QStringLiteral("产地"), 200, item([](I i) { return i.Makein; }));
    t.Text(QStringLiteral("备注"), 400, item([](I i) { return i.Remark; }));
    t.Int(QStringLiteral("类型"), item([](I i) { return i.Attrib; }));
    t.Text(QStringLiteral("特项"), 100, item([](I i) { return i.SelfIndentity; }));
    t.Float(QStringLiteral("浮动率"), item([](I i) { return i.FloatRate; }));
    t.Float(QStringLiteral("甲供量"), item([](I i) { return i.JGAmount; }));
    t.Text(QStringLiteral("项目特项"), 100, item([](I i) { return i.Indentity; }));
    t.Int(QStringLiteral("来源"), item([](I i) { return i.Origin; }));
    t.Bool(QStringLiteral("是否分析"), item([](I i) { return i.Split; }));
    t.Bool(QStringLiteral("是否主材"), item([](I i) { return i.MainBasic; }));
    t.Bool(QStringLiteral("是否主要材料"), item([](I i) { return i.Primary; }));
    t.Bool(QStringLiteral("是否响应材料"), item([](I i) { return i.Origin == 2; }));
    t.Int(QStringLiteral("招标材料类型"), item([](I i) { return i.TenderMaterialType; }));
    t.Text(QStringLiteral("大材号"), 100, item([](I i) { return i.dcCode; }));
    t.Float(QStringLiteral("大材系数"), item([](I i) { return i.dcxs; }));
    t.Int(QStringLiteral("输价类型"), item([](I i) { return i.InputType; }));
    const char* const letters[] = {"A", "B", "C", "D", "E"};
    double TBasicItem::*const prices[] = {&TBasicItem::A_dj, &TBasicItem::B_dj, &TBasicItem::C_dj, &TBasicItem::D_dj,
                                          &TBasicItem::E_dj};
    QString TBasicItem::*const texts[] = {&TBasicItem::A_wb, &TBasicItem::B_wb, &TBasicItem::C_wb, &TBasicItem::D_wb,
                                          &TBasicItem::E_wb};
    for (int k = 0; k < 5; ++k) {
        const QString name = QString::fromLatin1(letters[k]) + QStringLiteral("单价");
        t.Float(name, [f = prices[k]](R r) { return r.Item->*f; }, 1, GetFieldCaption(C.Node, name, 3));
    }
    for (int k = 0; k < 5; ++k)
        t.Text(QString::fromLatin1(letters[k]) + QStringLiteral("文本"), 2000,
               [f = texts[k]](R r) { return r.Item->*f; });
    t.Bool(QStringLiteral("暂估材料"), item([](I i) { return i.HasZanguItem; }));
    t.Bool(QStringLiteral("A选择"), item([](I i) { return i.A_XZ; }));
    t.Bool(QStringLiteral("B选择"), item([](I i) { return i.B_XZ; }));
    t.Bool(QStringLiteral("C选择"), item([](I i) { return i.C_XZ; }));
    t.Text(QStringLiteral("特材"), 100, item([](I i) { return i.SelfIndentity; }));
    t.Float(QStringLiteral("除税价"), item([](I i) { return i.ProTaxPrice; }));
    t.Float(QStringLiteral("税率"), item([](I i) { return i.TaxRate; }));
    t.Float(QStringLiteral("损耗率"), item([](I i) { return i.LossRate; }));
    t.Float(QStringLiteral("营业税率"), item([](I i) { return i.BusinessTaxRate; }));
    t.Float(QStringLiteral("含税价"), item([](I i) { return i.IncTaxPrice; }));
    if (C.Source->ExportVsData) {
        t.Float(QStringLiteral("送审实际价"), item([](I i) { return i.VsRealPrice; }));
        t.Float(QStringLiteral("送审消耗量"), item([](I i) { return i.VsAmount; }));
    }
    ResetDataSet(*C.Set);
    t.Declare(C);
    for (int i = 0; AList && i < AList->GetItemCount(); ++i) {
        TBasicItem* analysed = AList->GetItems(i);
        if (!analysed || model::FloatEquals(analysed->Amount, 0) || !analysed->Split)
            continue;
        const std::vector<model::TObjectNode*> users = AList->LocalObjectByBasicItem(analysed, false);
        if (users.empty() || !users.front())
            continue;
        model::TObjectNode* first = users.front();
        for (int k = 0; k < first->NodeCount(); ++k) {
            model::TObjectNode* line = first->Nodes(k);
            if (skippedLine(line))
                continue;
            const TBasicItem* component = AList->GetItemByGUID(line->GLJGUID);
            if (!component)
                continue;
            C.Pump();
            t.Append(*C.Set, TMixRow{component, analysed->GLJGUID, line->View ? line->View->Amount : 0});
        }
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
