#pragma once
// The columns the line reports share: a view value column, the empty cell of a missing
// number, and the run from "序号" to "备注" over rows that hold their line as Node.

#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "reports/build_context.h"
#include "reports/column_table.h"

#include <QVariant>

namespace qv::reports {

// A view value column: the caption resolved once for all rows.
template <class TRow>
typename TColumnTable<TRow>::TValue ViewColumn(const QString& AName) {
    return [value = TViewValue(AName)](const TRow& r) -> QVariant { return value(*r.Node->View); };
}

inline QVariant OrEmpty(int AValue) { return AValue > 0 ? QVariant(AValue) : QVariant(); }

template <class TRow>
void AddLineColumns(TColumnTable<TRow>& t) {
    using R = const TRow&;
    t.Int(QStringLiteral("序号"), [](R r) {
        bool ok = false;
        const int n = r.Node->LineNo.trimmed().toInt(&ok);
        return ok ? n : 0;
    });
    t.Text(QStringLiteral("编号"), 50, [](R r) { return r.Node->View->GetCode(); });
    t.Text(QStringLiteral("名称"), 1000, [](R r) { return r.Node->View->GetName(); });
    t.Text(QStringLiteral("规格型号"), 2000, [](R r) { return r.Node->View->SpecName; });
    t.Memo(QStringLiteral("项目特征"), [](R r) { return r.Node->View->IndContent.Text(); });
    t.Text(QStringLiteral("单位"), 20, [](R r) { return r.Node->View->GetUnits(); });
    t.Text(QStringLiteral("工程量计算式"), 1000, [](R r) { return r.Node->View->AmountExpression; });
    t.Float(QStringLiteral("工程量"), [](R r) { return r.Node->View->GetAmount(); });
    for (const char* name : {"人工费", "材料费", "机械费", "主材费", "设备费", "其他费", "管理费", "利润费", "风险费"})
        t.Float(QString::fromUtf8(name), ViewColumn<TRow>(QString::fromUtf8(name)));
    t.Float(QStringLiteral("暂估价"), [](R r) { return r.Node->View->Zgf; });
    for (const char* name : {"综合单价", "综合合价"})
        t.Float(QString::fromUtf8(name), ViewColumn<TRow>(QString::fromUtf8(name)));
    t.Text(QStringLiteral("备注"), 400, [](R r) { return r.Node->Remark.Text(); });
}

}  // namespace qv::reports
