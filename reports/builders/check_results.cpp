// Kind 8: the document's file-check results as a row per check and a row per result line.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/files/base_file.h"
#include "documents/records/check_list.h"
#include "documents/records/data_source_list.h"
#include "model/structure/struct_node.h"

namespace qv::reports {

namespace {
struct TCheckRow {
    const documents::TCheckItem* Check = nullptr;
    const documents::TCheckItemResult* Result = nullptr;  // null in a check's own row
    int Number = 0, Parent = -1, Score = 0;
};
}  // namespace

void BuildCheckResultDataSet(TBuildContext& C) {
    TColumnTable<TCheckRow> t;
    using R = const TCheckRow&;
    auto result = [](auto f) {
        return [f](R r) -> QVariant { return r.Result ? QVariant(f(*r.Result)) : QVariant(); };
    };
    auto check = [](auto f) {
        return [f](R r) -> QVariant { return r.Result ? QVariant() : QVariant(f(*r.Check)); };
    };
    t.Int(QStringLiteral("OID"), result([](const documents::TCheckItemResult& x) { return x.fID; }));
    t.Text(QStringLiteral("编号"), 100, [](R r) { return r.Result ? r.Result->fCode : QString(); });
    t.Text(QStringLiteral("名称"), 800, [](R r) { return r.Result ? r.Result->fName : r.Check->Name; });
    t.Text(QStringLiteral("单位"), 100, result([](const documents::TCheckItemResult& x) { return x.fUnits; }));
    t.Text(QStringLiteral("备注"), 200, [](R r) -> QVariant {
        if (r.Result)
            return r.Result->fReMark;
        QString text;
        for (int i = 0; i < r.Check->Remark.Count(); ++i)
            text += r.Check->Remark.Strings(i) + QStringLiteral("\r\n");
        return text;
    });
    t.Int(QStringLiteral("类型"), [](R r) { return r.Result ? 1 : 0; });
    t.Int(QStringLiteral("主键"), [](R r) { return r.Number; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Parent; });
    t.Text(QStringLiteral("正确结果"), 100, result([](const documents::TCheckItemResult& x) { return x.fTrueResult; }));
    t.Int(QStringLiteral("得分"), [](R r) { return r.Score; });
    t.Int(QStringLiteral("检查类型"), [](R r) { return r.Result ? r.Result->fType : int(r.Check->CheckType); });
    t.Bool(QStringLiteral("是否检查通过"), check([](const documents::TCheckItem& x) { return x.ResultCount() > 0; }));
    t.Bool(QStringLiteral("是否栏标检查"), check([](const documents::TCheckItem& x) { return x.ExtFlag; }));
    t.Bool(QStringLiteral("是否选择"), check([](const documents::TCheckItem& x) { return x.Selected; }));
    ResetDataSet(*C.Set);
    t.Declare(C);
    auto* file = C.Node ? dynamic_cast<documents::TBaseFile*>(C.Node->BaseFile()) : nullptr;
    if (!file || !file->CheckList)
        return;
    const documents::TCheckList& list = *file->CheckList;
    int number = 1;
    for (int i = 0; i < list.ItemCount(); ++i) {
        const documents::TCheckItem* item = list.Items(i);
        if (!item)
            continue;
        const int parent = number++;
        t.Append(*C.Set, TCheckRow{item, nullptr, parent, -1, list.Score});
        for (int k = 0; k < item->ResultCount(); ++k)
            if (const documents::TCheckItemResult* r = item->Results(k))
                t.Append(*C.Set, TCheckRow{item, r, number++, parent, list.Score});
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
