// Kind 1: one row per division, bill, norm and resource line below the named pages.

#include "reports/builders/builders.h"
#include "reports/builders/line_columns.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/nodes/bill_node.h"
#include "model/content/fee_item_values.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"

#include <QHash>

namespace qv::reports {

using model::TObjectNode;
using model::TStructNode;

namespace {

// What one appended row is built from. A counter left at 0 means the node is not of that kind; the
// builder counts from 1, so 0 cannot be a real number, and OrEmpty is applied to the three kind
// counters for that reason.
struct TBillRow {
    TObjectNode* Node = nullptr;
    TStructNode* Struct = nullptr;
    int BillNo = 0, PartNo = 0, RationNo = 0, RowNo = 0;
};

// Looks the value up by name when the row is appended, and converts the text it gets to a number.
// The letter amounts and the fee item columns go through here.
QVariant dyn(const TBillRow& r, const QString& AName) { return TextNumber(r.Node->View->GetDynamicValue(AName)); }
TColumnTable<TBillRow>::TValue view(const QString& AName) { return ViewColumn<TBillRow>(AName); }

TColumnTable<TBillRow> billColumns(TBuildContext& C) {
    TColumnTable<TBillRow> t;
    using R = const TBillRow&;
    AddLineColumns(t);
    // The node's class decides the source: a bill composes its content, a norm holds it as a
    // field, and other rows get an empty text.
    t.Text(QStringLiteral("工程内容"), 400, [](R r) -> QVariant {
        if (auto* bill = dynamic_cast<model::TBillNode*>(r.Node))
            return bill->GetContent();
        if (auto* ration = dynamic_cast<model::TRationNode*>(r.Node))
            return ration->JobContent;
        return QString();
    });
    const QStringList parts = {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"),
                               QStringLiteral("主材费"), QStringLiteral("设备费"), QStringLiteral("其他费")};
    // The column name and the name of the value read are the same string, so a part such as 人工费
    // gives the column 人工费合价 filled from the view's 人工费合价. The two loops after this follow the
    // same pattern with the 定额 prefix.
    for (const QString& p : parts)
        t.Float(p + QStringLiteral("合价"), view(p + QStringLiteral("合价")));
    for (const QString& p : parts)
        t.Float(QStringLiteral("定额") + p, view(QStringLiteral("定额") + p));
    t.Float(QStringLiteral("定额合价"), view(QStringLiteral("定额合价")), 0);
    for (const QString& p : parts)
        t.Float(QStringLiteral("定额") + p + QStringLiteral("合价"), view(QStringLiteral("定额") + p + QStringLiteral("合价")));
    t.Text(QStringLiteral("换算结果记录"), 2000, [](R r) -> QVariant {
        auto* ration = dynamic_cast<model::TRationNode*>(r.Node);
        return ration ? ration->GetExchangeText() : QString();
    });
    t.Text(QStringLiteral("变量"), 100, [](R r) { return r.Node->VarCode.Text(); });
    // Adds the 26 columns A金额 to Z金额. A caption is looked up for A, B and C; from D on it stays
    // empty.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString name = QChar(c) + QStringLiteral("金额");
        const QString caption = c <= 'C' ? GetFieldCaption(C.Node, name, 2) : QString();
        // The name is captured by value because the getter runs when rows are appended, long after
        // this loop's variable is gone.
        t.Float(name, [name](R r) { return dyn(r, name); }, 1, caption);
    }
    for (char c = 'A'; c <= 'E'; ++c) {
        const QString name = QChar(c) + QStringLiteral("单价");
        t.Float(name, view(name), 1, GetFieldCaption(C.Node, name, 1));
    }
    t.Text(QStringLiteral("A文本"), 2000, [](R r) { return r.Node->View->A_Wb.Text(); });
    t.Text(QStringLiteral("B文本"), 2000, [](R r) { return r.Node->View->B_Wb.Text(); });
    t.Text(QStringLiteral("C文本"), 2000, [](R r) { return r.Node->View->C_Wb.Text(); });
    t.Text(QStringLiteral("D文本"), 2000, [](R r) { return r.Node->View->D_Wb.Text(); });
    t.Text(QStringLiteral("E文本"), 2000, [](R r) { return r.Node->View->E_Wb.Text(); });
    t.Bool(QStringLiteral("A选择"), [](R r) { return r.Node->View->A_XZ; });
    t.Bool(QStringLiteral("B选择"), [](R r) { return r.Node->View->B_XZ; });
    t.Bool(QStringLiteral("C选择"), [](R r) { return r.Node->View->C_XZ; });
    t.Int(QStringLiteral("清单序号"), [](R r) { return OrEmpty(r.BillNo); });
    t.Int(QStringLiteral("分部序号"), [](R r) { return OrEmpty(r.PartNo); });
    t.Int(QStringLiteral("定额序号"), [](R r) { return OrEmpty(r.RationNo); });
    t.Text(QStringLiteral("原编号"), 50, [](R r) -> QVariant {
        model::TObjData* data = r.Node->Data();
        return data ? data->Code : QString();
    });
    t.Text(QStringLiteral("简称"), 50, [](R r) { return r.Node->View->GetSimpleName(); });
    t.Int(QStringLiteral("分部ID"), [](R r) { return r.Node->PartID; });
    t.Int(QStringLiteral("层次"), [](R r) { return r.Node->Level; });
    t.Int(QStringLiteral("类型"), [](R r) { return int(r.Node->Attrib); });
    t.Text(QStringLiteral("特项"), 20, [](R r) { return r.Node->View->GetIndStr(); });
    t.Text(QStringLiteral("代码"), 20, [](R r) { return r.Node->View->GetFastCode(); });
    t.Text(QStringLiteral("分部名称"), 1000, [](R r) -> QVariant {
        TObjectNode* part = r.Node->GetPartNode();
        return part ? part->View->GetName() : QString();
    });
    t.Bool(QStringLiteral("是否换算"), [](R r) { return r.Node->GetHasExchange(); });
    // References to other records use -1 for "none", here and in the parent columns below, so a
    // missing link differs from an empty field.
    t.Int(QStringLiteral("结构ID"), [](R r) { return r.Struct ? r.Struct->ID : -1; });
    t.Int(QStringLiteral("主键"), [](R r) { return r.Node->ID; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Node->ParentNode() ? r.Node->ParentNode()->ID : -1; });
    t.Int(QStringLiteral("上级类型"),
          [](R r) { return r.Node->ParentNode() ? int(r.Node->ParentNode()->Attrib) : -1; });
    t.Text(QStringLiteral("指标项"), 100, [](R r) -> QVariant {
        auto* bill = dynamic_cast<model::TBillNode*>(r.Node);
        return bill ? bill->IndexItem : QString();
    });
    t.Int(QStringLiteral("定额量"), [](R r) { return r.Node->View->UnitsRate; });
    t.Text(QStringLiteral("工料机唯一号"), 36, [](R r) { return r.Node->GLJGUID; });
    t.Int(QStringLiteral("排号"), [](R r) { return r.RowNo; });
    // Blank input rows do not count as children, in line with AppendBillRows, which gives them no
    // row. A bill whose children are all blank therefore reports false.
    t.Bool(QStringLiteral("是否有子项"), [](R r) {
        for (int i = 0; i < r.Node->NodeCount(); ++i)
            if (r.Node->Nodes(i)->Attrib != model::saBlank)
                return true;
        return false;
    });
    t.Bool(QStringLiteral("是否暂估"), [](R r) { return r.Node->GetHasZanguNode(); });
    t.Bool(QStringLiteral("重点清单"), [](R r) {
        auto* bill = dynamic_cast<model::TBillNode*>(r.Node);
        return bill && bill->IsKeyBill;
    });
    t.Float(QStringLiteral("单价"), view(QStringLiteral("单价")));
    t.Float(QStringLiteral("合价"), view(QStringLiteral("合价")));
    t.Text(QStringLiteral("特符"), 20, [](R r) { return r.Node->View->GetIndStr(); });
    // The model keeps no review comments of lines yet; the column binds templates that name it.
    t.Text(QStringLiteral("批注建议"), 8000, {});
    // Adds a column for each fee item alias that is not taken yet. This has to come after the
    // fixed columns: an alias equal to one of their names is skipped and the fixed column keeps
    // its getter. Of two items with the same alias the first one makes the column.
    if (model::TNodeFee* fee = C.Node ? C.Node->GetFee2() : nullptr)
        for (int i = 0; i < fee->CalcItemCount(); ++i) {
            const model::TFeeItemValues* item = fee->CalcItem(i);
            if (!item || item->Alias.isEmpty() || t.Has(item->Alias))
                continue;
            t.HiddenFloat(item->Alias, [name = item->Alias](R r) { return dyn(r, name); });
        }
    // The submitted-version columns exist when the source asks for them, so the column list
    // depends on this flag and code should find columns by name, not by a fixed position.
    if (C.Source->ExportVsData) {
        // Hands out a borrowed pointer; the node keeps ownership. It is null for a node without a
        // comparison view, and the wrappers below then give an empty value, not 0.
        auto vs = [](R r) { return r.Node->VsView.get(); };
        // Takes a plain function pointer, which works because the lambdas passed to it capture
        // nothing. A getter that needs a captured value cannot go through here or through vsNum.
        auto vsText = [vs](QString (*f)(model::TObjVsView*)) {
            return [vs, f](R r) -> QVariant { return vs(r) ? f(vs(r)) : QVariant(); };
        };
        auto vsNum = [vs](double (*f)(model::TObjVsView*)) {
            return [vs, f](R r) -> QVariant { return vs(r) ? f(vs(r)) : QVariant(); };
        };
        t.Text(QStringLiteral("送审编号"), 50, vsText([](model::TObjVsView* v) { return v->GetCode(); }));
        t.Text(QStringLiteral("送审名称"), 800, vsText([](model::TObjVsView* v) { return v->GetName(); }));
        t.Text(QStringLiteral("送审规格型号"), 200, vsText([](model::TObjVsView* v) { return v->SpecName; }));
        t.Memo(QStringLiteral("送审项目特征"), vsText([](model::TObjVsView* v) { return v->IndContent.Text(); }));
        t.Text(QStringLiteral("送审单位"), 20, vsText([](model::TObjVsView* v) { return v->GetUnits(); }));
        t.Text(QStringLiteral("送审工程量计算式"), 200,
               vsText([](model::TObjVsView* v) { return v->AmountExpression; }));
        t.Float(QStringLiteral("送审工程量"), vsNum([](model::TObjVsView* v) { return v->Amount; }));
        t.Float(QStringLiteral("送审单价"), vsNum([](model::TObjVsView* v) { return v->Price; }));
        t.Float(QStringLiteral("送审人工费"), vsNum([](model::TObjVsView* v) { return v->Rgf; }));
        t.Float(QStringLiteral("送审材料费"), vsNum([](model::TObjVsView* v) { return v->Clf; }));
        t.Float(QStringLiteral("送审机械费"), vsNum([](model::TObjVsView* v) { return v->Jxf; }));
        t.Float(QStringLiteral("送审主材费"), vsNum([](model::TObjVsView* v) { return v->Zcf; }));
        t.Float(QStringLiteral("送审设备费"), vsNum([](model::TObjVsView* v) { return v->Sbf; }));
        t.Float(QStringLiteral("送审其他费"), vsNum([](model::TObjVsView* v) { return v->Qtf; }));
        // Declared with no getter, so the column is there for templates that name it but no value
        // is read for it.
        t.Float(QStringLiteral("送审暂估费"), {});
        t.Float(QStringLiteral("送审综合单价"), vsNum([](model::TObjVsView* v) {
                    return TextNumber(v->GetDynamicValue(QStringLiteral("综合单价")));
                }));
        t.Float(QStringLiteral("送审综合合价"), vsNum([](model::TObjVsView* v) {
                    return TextNumber(v->GetDynamicValue(QStringLiteral("综合合价")));
                }));
        t.Text(QStringLiteral("送审说明"), 100, vsText([](model::TObjVsView* v) { return v->AuditMark; }));
        t.Float(QStringLiteral("核增"), vsNum([](model::TObjVsView* v) { return v->GetIncValue(); }));
        t.Float(QStringLiteral("核减"), vsNum([](model::TObjVsView* v) { return v->GetDecValue(); }));
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString name = QChar(c) + QStringLiteral("金额");
            // This lambda captures the column name and so cannot become the function pointer vsNum
            // expects; the null test is written out instead.
            t.Float(QStringLiteral("送审") + name, [vs, name](R r) -> QVariant {
                return vs(r) ? QVariant(TextNumber(vs(r)->GetDynamicValue(name))) : QVariant();
            });
        }
    }
    return t;
}

// Walks the named pages once and appends a row per accepted node, or adds a norm to an earlier
// equal row when merging is on. The counters and the merge map are not reset anywhere, so one
// object serves one Run, and it must not outlive the context it refers to.
class TBillRowsBuilder {
public:
    TBillRowsBuilder(TBuildContext& C) : C(C), filter(*C.Source), table(billColumns(C)) {
        // These column positions are used by merge() as field positions in the data set, so the
        // set has to be declared from this same table. billColumns does not name the two columns
        // itself; they are expected from AddLineColumns.
        qtyField = table.IndexOf(QStringLiteral("工程量"));
        totalField = table.IndexOf(QStringLiteral("综合合价"));
    }

    void Run() {
        // The order matters: the old contents go first, then the fields are declared, and rows can
        // be appended after that.
        ResetDataSet(*C.Set);
        table.Declare(C);
        // When this returns false the set keeps its declared fields, and neither the exclusion nor
        // the index is applied.
        if (!ForEachNamedPage(C, [this](TObjectNode* start, TStructNode* node) { AppendBillRows(start, node); }))
            return;
        // Comes after the whole walk because merge() finds rows by stored record number; dropping
        // records in between would make those numbers point to other rows. The numbers in 排号 and
        // the other counters are already given by now and are not reassigned here.
        ApplyExcludeFilter(*C.Source, *C.Set);
        // An index named idx in whatever letter case is left as it is, and the function ends
        // without adding or selecting one.
        if (!C.Set->IndexDefs().isEmpty())
            for (const dataset::TIndexDef& d : C.Set->IndexDefs())
                if (d.Name.compare(QStringLiteral("idx"), Qt::CaseInsensitive) == 0)
                    return;
        // 排号 grows by one with each appended row, so this index puts the rows in the order of the
        // walk.
        C.Set->AddIndex(QStringLiteral("idx"), QStringLiteral("排号"));
        C.Set->SetIndexName(QStringLiteral("idx"));
    }

private:
    void AppendBillRows(TObjectNode* AStart, TStructNode* AStruct) {
        // Each step goes on from n itself, so a node skipped by one of the continue statements
        // does not stop the walk, and the nodes below it are still reached.
        for (TObjectNode* n = model::GetNofxNextWithin(AStart, AStart); n; n = model::GetNofxNextWithin(n, AStart)) {
            if (!filter.Accepts(int(n->Attrib)))
                continue;
            // The grid's input rows, and the division an empty page starts with until the user
            // names it (添加行, the library dock), are no lines of a form: their rows follow.
            if (n->Attrib == model::saBlank ||
                (n->Attrib == model::saPart && n->View->GetCode().trimmed().isEmpty() &&
                 n->View->GetName().trimmed().isEmpty()))
                continue;
            // Merging is tried before any number is drawn, so a merged norm uses up neither a 定额序号
            // nor a 排号. For norms X, Y, X under one bill, X gets 1, Y gets 2, the second X is
            // added to the first row, and the next new norm gets 3. The parent test also protects
            // mergeKey, which reads the parent's ID.
            if (C.Source->MergeRation && n->Attrib == model::saRation && n->ParentNode() && merge(n))
                continue;
            TBillRow row{n, AStruct};
            // At most one of the three counters advances for a node. They are members, so
            // numbering runs on from one named page to the next.
            if (n->Attrib == model::saBill)
                row.BillNo = billNo++;
            else if (n->Attrib == model::saPart)
                row.PartNo = partNo++;
            else if (n->Attrib == model::saRation)
                row.RationNo = rationNo++;
            row.RowNo = rowNo++;
            table.Append(*C.Set, row);
            // Registers the row just appended under the same condition that merge() is tried with,
            // so that later equal norms can find it by record number.
            if (C.Source->MergeRation && n->Attrib == model::saRation && n->ParentNode())
                merged.insert(mergeKey(n), C.Set->RecNo());
            C.Pump();
        }
    }
    // Equal norms under one parent are one row: the key holds every compared value exactly,
    // with separators, so "A1" never merges into "A12".
    QString mergeKey(TObjectNode* n) const {
        const QChar sep(0x1f);
        // Starting with the parent's ID keeps equal norms under different bills apart. The unit
        // price is written with 17 significant digits, enough to tell two different doubles apart,
        // so prices that merely look equal after rounding do not merge.
        return QString::number(n->ParentNode()->ID) + sep + n->View->GetCode() + sep + n->View->GetName() + sep +
               n->View->GetUnits() + sep + QString::number(unitPrice(*n->View), 'g', 17);
    }
    // Adds the norm's quantity and total to the row of an equal norm, or returns false when there
    // is none yet and the caller must append. With 2 units totalling 20 in the row and 3 units
    // totalling 30 coming in, the row becomes 5 and 50; the unit price needs no change because it
    // is part of the key.
    bool merge(TObjectNode* n) {
        const auto at = merged.constFind(mergeKey(n));
        if (at == merged.cend())
            return false;
        dataset::TClientDataSet& set = *C.Set;
        set.SetRecNo(*at);
        set.Edit();
        set.SetValue(qtyField, set.Value(qtyField).toDouble() + n->View->GetAmount());
        set.SetValue(totalField,
                     set.Value(totalField).toDouble() + totalPrice(*n->View));
        set.Post();
        // Brings the cursor back from the earlier record to the end, where the next row is to
        // follow.
        set.Last();
        return true;
    }

    TBuildContext& C;
    TTypeFilter filter;
    TColumnTable<TBillRow> table;
    TViewValue unitPrice{QStringLiteral("综合单价")};
    TViewValue totalPrice{QStringLiteral("综合合价")};
    // Maps a merge key to the record number of its row. It stays empty unless the source asks for
    // merging.
    QHash<QString, int> merged;
    // Set in the constructor body, once the table they are looked up in has been built.
    int qtyField = -1, totalField = -1;
    int billNo = 1, partNo = 1, rationNo = 1, rowNo = 1;
};

}  // namespace

void BuildBillDataSet(TBuildContext& AContext) { TBillRowsBuilder(AContext).Run(); }

}  // namespace qv::reports
