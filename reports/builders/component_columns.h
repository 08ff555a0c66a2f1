#pragma once
// The component columns that kinds 15 and 17 share: each read from the summary item of a
// component resource. A builder declares them by name in its own order.

#include "reports/column_table.h"

#include "model/summary/basic_item.h"

#include <QStringList>

namespace qv::reports {

// Adds the component column AName to t (TRow has a `const model::TBasicItem* Item`); false for
// a name that is no component column. ASpecSize is the size of "规格型号".
template <class TRow>
bool AddComponentColumn(TColumnTable<TRow>& t, TBuildContext& C, const QString& AName, int ASpecSize) {
    using model::TBasicItem;
    using R = const TRow&;
    auto text = [&](int ASize, auto f) {
        t.Text(AName, ASize, [f](R r) -> QVariant { return QVariant(f(*r.Item)); });
        return true;
    };
    auto number = [&](auto f) {
        t.Float(AName, [f](R r) -> QVariant { return QVariant(double(f(*r.Item))); });
        return true;
    };
    auto whole = [&](auto f) {
        t.Int(AName, [f](R r) -> QVariant { return QVariant(int(f(*r.Item))); });
        return true;
    };
    auto flag = [&](auto f) {
        t.Bool(AName, [f](R r) -> QVariant { return QVariant(bool(f(*r.Item))); });
        return true;
    };
    using I = const TBasicItem&;
    const QString n = AName;
    if (n == QStringLiteral("代码")) return text(100, [](I i) { return i.FastCode; });
    if (n == QStringLiteral("编号")) return text(100, [](I i) { return i.Code; });
    if (n == QStringLiteral("名称")) return text(800, [](I i) { return i.Name; });
    if (n == QStringLiteral("简称")) return text(100, [](I i) { return i.SimpleName; });
    if (n == QStringLiteral("规格型号")) return text(ASpecSize, [](I i) { return i.SpecName; });
    if (n == QStringLiteral("单位")) return text(100, [](I i) { return i.Units; });
    if (n == QStringLiteral("定额价")) return number([](I i) { return i.Price; });
    if (n == QStringLiteral("预算价")) return number([](I i) { return i.BudgetPrice; });
    if (n == QStringLiteral("其他价")) return number([](I i) { return i.OtherPrice; });
    if (n == QStringLiteral("市场价")) return number([](I i) { return i.NewPrice; });
    if (n == QStringLiteral("实际价")) return number([](I i) { return i.RealPrice; });
    if (n == QStringLiteral("产地")) return text(200, [](I i) { return i.Makein; });
    if (n == QStringLiteral("备注")) return text(400, [](I i) { return i.Remark; });
    if (n == QStringLiteral("类型")) return whole([](I i) { return i.Attrib; });
    if (n == QStringLiteral("特项") || n == QStringLiteral("特材")) return text(100, [](I i) { return i.SelfIndentity; });
    if (n == QStringLiteral("浮动率")) return number([](I i) { return i.FloatRate; });
    if (n == QStringLiteral("甲供量")) return number([](I i) { return i.JGAmount; });
    if (n == QStringLiteral("项目特项")) return text(100, [](I i) { return i.Indentity; });
    if (n == QStringLiteral("来源")) return whole([](I i) { return i.Origin; });
    if (n == QStringLiteral("是否分析")) return flag([](I i) { return i.Split; });
    if (n == QStringLiteral("是否主材")) return flag([](I i) { return i.MainBasic; });
    if (n == QStringLiteral("是否主要材料")) return flag([](I i) { return i.Primary; });
    if (n == QStringLiteral("是否响应材料")) return flag([](I i) { return i.Origin == 2; });
    if (n == QStringLiteral("招标材料类型")) return whole([](I i) { return i.TenderMaterialType; });
    if (n == QStringLiteral("大材号")) return text(100, [](I i) { return i.dcCode; });
    if (n == QStringLiteral("大材系数")) return number([](I i) { return i.dcxs; });
    if (n == QStringLiteral("输价类型")) return whole([](I i) { return i.InputType; });
    if (n == QStringLiteral("暂估材料")) return flag([](I i) { return i.HasZanguItem; });
    if (n == QStringLiteral("A选择")) return flag([](I i) { return i.A_XZ; });
    if (n == QStringLiteral("B选择")) return flag([](I i) { return i.B_XZ; });
    if (n == QStringLiteral("C选择")) return flag([](I i) { return i.C_XZ; });
    if (n == QStringLiteral("除税价")) return number([](I i) { return i.ProTaxPrice; });
    if (n == QStringLiteral("税率")) return number([](I i) { return i.TaxRate; });
    if (n == QStringLiteral("损耗率")) return number([](I i) { return i.LossRate; });
    if (n == QStringLiteral("营业税率")) return number([](I i) { return i.BusinessTaxRate; });
    if (n == QStringLiteral("含税价")) return number([](I i) { return i.IncTaxPrice; });
    if (n == QStringLiteral("送审实际价")) return number([](I i) { return i.VsRealPrice; });
    if (n == QStringLiteral("送审消耗量")) return number([](I i) { return i.VsAmount; });
    double TBasicItem::*const prices[] = {&TBasicItem::A_dj, &TBasicItem::B_dj, &TBasicItem::C_dj, &TBasicItem::D_dj,
                                          &TBasicItem::E_dj};
    QString TBasicItem::*const texts[] = {&TBasicItem::A_wb, &TBasicItem::B_wb, &TBasicItem::C_wb, &TBasicItem::D_wb,
                                          &TBasicItem::E_wb};
    for (int k = 0; k < 5; ++k) {
        const QString letter(QChar(u'A' + k));
        if (n == letter + QStringLiteral("单价")) {
            t.Float(AName, [f = prices[k]](R r) { return r.Item->*f; }, 1, GetFieldCaption(C.Node, AName, 3));
            return true;
        }
        if (n == letter + QStringLiteral("文本")) {
            t.Text(AName, 2000, [f = texts[k]](R r) { return r.Item->*f; });
            return true;
        }
    }
    return false;
}

// "A单价" .. "E单价", "A文本" .. "E文本", "暂估材料", "A选择" .. "C选择", "特材", "除税价", "税率",
// "损耗率", "营业税率", "含税价": the tail both kinds share, then the audit columns when asked.
inline QStringList ComponentTail(bool AExportVsData) {
    QStringList names = {"A单价", "B单价", "C单价", "D单价", "E单价", "A文本", "B文本", "C文本", "D文本", "E文本",
                         "暂估材料", "A选择", "B选择", "C选择", "特材", "除税价", "税率", "损耗率", "营业税率", "含税价"};
    if (AExportVsData)
        names << QStringLiteral("送审实际价") << QStringLiteral("送审消耗量");
    return names;
}

}  // namespace qv::reports
