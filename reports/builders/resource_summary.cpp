// Kind 6: one row per item of the unit's resource summary.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"

namespace qv::reports {

using model::TBasicItem;

// Writes the unit's resource summary as a flat set, each row read straight from one TBasicItem
// with nothing added up here. The columns are first gathered in a TColumnTable, then the set is
// reset and declared, and only then are the items walked, so a column added after Declare would
// have no field to go to. Items that are null, have a zero amount or are of a type the filter does
// not accept get no row. Without a summary list the set still comes out with its columns, but
// empty.
void BuildResourceSummaryDataSet(TBuildContext& C) {
    TColumnTable<TBasicItem> t;
    using R = const TBasicItem&;
    t.Int(QStringLiteral("类型"), [](R i) { return i.Attrib; });
    // Taken from SelfIndentity, while Indentity goes to 项目特项 further down. The resource line set
    // differs: its 特项 is Indentity.
    t.Text(QStringLiteral("特项"), 100, [](R i) { return i.SelfIndentity; });
    t.Text(QStringLiteral("工料机唯一号"), 36, [](R i) { return i.GLJGUID; });
    t.Bool(QStringLiteral("是否分析"), [](R i) { return i.Split; });
    // Holds FastCode in this set. In the resource line set 代码 is Codeid and FastCode appears as
    // 代号, so the two columns cannot be matched by name.
    t.Text(QStringLiteral("代码"), 100, [](R i) { return i.FastCode; });
    t.Text(QStringLiteral("编号"), 100, [](R i) { return i.Code; });
    t.Text(QStringLiteral("名称"), 800, [](R i) { return i.Name; });
    t.Text(QStringLiteral("简称"), 100, [](R i) { return i.SimpleName; });
    t.Text(QStringLiteral("规格型号"), 800, [](R i) { return i.SpecName; });
    t.Text(QStringLiteral("单位"), 100, [](R i) { return i.Units; });
    t.Float(QStringLiteral("消耗量"), [](R i) { return i.Amount; });
    t.Float(QStringLiteral("定额价"), [](R i) { return i.Price; });
    t.Float(QStringLiteral("预算价"), [](R i) { return i.BudgetPrice; });
    t.Float(QStringLiteral("其他价"), [](R i) { return i.OtherPrice; });
    t.Float(QStringLiteral("市场价"), [](R i) { return i.NewPrice; });
    t.Float(QStringLiteral("实际价"), [](R i) { return i.RealPrice; });
    t.Float(QStringLiteral("浮动率"), [](R i) { return i.FloatRate; });
    t.Float(QStringLiteral("甲供量"), [](R i) { return i.JGAmount; });
    t.Bool(QStringLiteral("是否主材"), [](R i) { return i.MainBasic; });
    t.Bool(QStringLiteral("是否主要材料"), [](R i) { return i.Primary; });
    // True just for Origin 2; the 来源 column carries the same field as a raw number.
    t.Bool(QStringLiteral("是否响应材料"), [](R i) { return i.Origin == 2; });
    t.Int(QStringLiteral("招标材料类型"), [](R i) { return i.TenderMaterialType; });
    t.Text(QStringLiteral("项目特项"), 100, [](R i) { return i.Indentity; });
    t.Text(QStringLiteral("大材号"), 100, [](R i) { return i.dcCode; });
    t.Float(QStringLiteral("大材系数"), [](R i) { return i.dcxs; });
    t.Int(QStringLiteral("输价类型"), [](R i) { return i.InputType; });
    t.Int(QStringLiteral("来源"), [](R i) { return i.Origin; });
    t.Text(QStringLiteral("产地"), 200, [](R i) { return i.Makein; });
    t.Text(QStringLiteral("备注"), 400, [](R i) { return i.Remark; });
    t.Text(QStringLiteral("市场价计算式"), 400, [](R i) { return i.NewPriceExpression; });
    t.Text(QStringLiteral("品牌"), 400, [](R i) { return i.Brand; });
    t.Text(QStringLiteral("供应商"), 400, [](R i) { return i.Supplier; });
    t.Text(QStringLiteral("价格来源"), 400, [](R i) { return i.PriceSource; });
    const QString prices[] = {QStringLiteral("A单价"), QStringLiteral("B单价"), QStringLiteral("C单价"),
                              QStringLiteral("D单价"), QStringLiteral("E单价")};
    // Runs parallel to prices: entry k of both arrays must mean the same column, so k = 1 pairs
    // B单价 with B_dj. Reordering one array alone would put values under the wrong name.
    double model::TBasicItemValues::* priceFields[] = {&model::TBasicItemValues::A_dj, &model::TBasicItemValues::B_dj,
                                                &model::TBasicItemValues::C_dj, &model::TBasicItemValues::D_dj,
                                                &model::TBasicItemValues::E_dj};
    for (int k = 0; k < 5; ++k)
        t.Float(prices[k], [f = priceFields[k]](R i) { return i.*f; }, 1, GetFieldCaption(C.Node, prices[k], 3));
    // These texts take Text's default flag 0, whereas the resource line set passes 1 for the same
    // columns.
    t.Text(QStringLiteral("A文本"), 2000, [](R i) { return i.A_wb; });
    t.Text(QStringLiteral("B文本"), 2000, [](R i) { return i.B_wb; });
    t.Text(QStringLiteral("C文本"), 2000, [](R i) { return i.C_wb; });
    t.Text(QStringLiteral("D文本"), 2000, [](R i) { return i.D_wb; });
    t.Text(QStringLiteral("E文本"), 2000, [](R i) { return i.E_wb; });
    t.Bool(QStringLiteral("暂估材料"), [](R i) { return i.HasZanguItem; });
    t.Bool(QStringLiteral("A选择"), [](R i) { return i.A_XZ; });
    t.Bool(QStringLiteral("B选择"), [](R i) { return i.B_XZ; });
    t.Bool(QStringLiteral("C选择"), [](R i) { return i.C_XZ; });
    // Repeats the value of 特项 under a second name.
    t.Text(QStringLiteral("特材"), 100, [](R i) { return i.SelfIndentity; });
    t.Float(QStringLiteral("除税价"), [](R i) { return i.ProTaxPrice; });
    t.Float(QStringLiteral("税率"), [](R i) { return i.TaxRate; });
    t.Float(QStringLiteral("损耗率"), [](R i) { return i.LossRate; });
    t.Float(QStringLiteral("营业税率"), [](R i) { return i.BusinessTaxRate; });
    t.Float(QStringLiteral("含税价"), [](R i) { return i.IncTaxPrice; });
    // The choice has to be made before Declare, because the fields are fixed once the set is
    // created. Adding the pair last keeps the positions of the columns above the same with and
    // without it.
    if (C.Source->ExportVsData) {
        t.Float(QStringLiteral("送审实际价"), [](R i) { return i.VsRealPrice; });
        t.Float(QStringLiteral("送审消耗量"), [](R i) { return i.VsAmount; });
    }
    ResetDataSet(*C.Set);
    // The spare fields are added after the table's own columns, so column i of the table is field
    // i of the set, which Append counts on.
    t.Declare(C);
    const TTypeFilter filter(*C.Source);
    if (model::TBasicList* list = model::SummaryOf(C.Node))
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const TBasicItem* item = list->GetItems(i);
            // The null test has to come first, since the other two read the item.
            if (!item || model::FloatEquals(item->Amount, 0) || !filter.Accepts(item->Attrib))
                continue;
            t.Append(*C.Set, *item);
        }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
