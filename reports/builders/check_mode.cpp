// The report-check mode: kinds 1 to 4 get fixed column lists and are filled together in one
// walk over the pages of the report node, each row appended as its node is met.

#include "reports/builders/check_mode.h"
#include "reports/builders/builders.h"
#include "reports/builders/line_columns.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/content/ammount_expression.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"

#include <QHash>
#include <memory>
#include <optional>

namespace qv::reports {

using model::TBasicItem;
using model::TObjectNode;

namespace {

// ---- kind 1 ----------------------------------------------------------------------------------

struct TItemRow {
    // The column getters use Node without a null test, so a row must be made with one. The numbers
    // follow the walk's per-page counters, with 0 for a kind the node does not have.
    TObjectNode* Node = nullptr;
    int BillNo = 0, PartNo = 0, RationNo = 0, RowNo = 0;
};

TColumnTable<TItemRow>::TValue view(const QString& AName) { return ViewColumn<TItemRow>(AName); }

// Builds the column list twice in the life of a data set: once to declare the fields and once to
// fill them. Both calls must yield the same columns in the same order, so the context's options,
// ExportVsData above all, must not change between them.
TColumnTable<TItemRow> itemColumns(TBuildContext& C) {
    TColumnTable<TItemRow> t;
    using R = const TItemRow&;
    t.Text(QStringLiteral("特项"), 20, [](R r) { return r.Node->View->GetIndStr(); });
    AddLineColumns(t);
    // A bill's content lines are put together here, each with a break after it, the last one
    // included. A norm gives its own text and other rows an empty one.
    t.Text(QStringLiteral("工程内容"), 400, [](R r) -> QVariant {
        if (auto* bill = dynamic_cast<model::TBillNode*>(r.Node)) {
            QString text;
            for (int i = 0; i < bill->Content.Count(); ++i)
                text += bill->Content.Strings(i) + QStringLiteral("\r\n");
            return text;
        }
        if (auto* ration = dynamic_cast<model::TRationNode*>(r.Node))
            return ration->JobContent;
        return QString();
    });
    const QStringList parts = {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"),
                               QStringLiteral("主材费"), QStringLiteral("设备费"), QStringLiteral("其他费")};
    for (const QString& p : parts)
        t.Float(p + QStringLiteral("合价"), view(p + QStringLiteral("合价")));
    for (const QString& p : parts)
        t.Float(QStringLiteral("定额") + p, view(QStringLiteral("定额") + p));
    t.Float(QStringLiteral("定额合价"), view(QStringLiteral("定额合价")), 0);
    for (const QString& p : parts)
        t.Float(QStringLiteral("定额") + p + QStringLiteral("合价"),
                view(QStringLiteral("定额") + p + QStringLiteral("合价")));
    // As with the other built names, the column and the dynamic value share one string. Just A to
    // C have a caption looked up; the other letters pass an empty one.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString name = QChar(c) + QStringLiteral("金额");
        const QString caption = c <= 'C' ? GetFieldCaption(C.Node, name, 2) : QString();
        t.Float(name, [name](R r) { return TextNumber(r.Node->View->GetDynamicValue(name)); }, 1, caption);
    }
    t.Bool(QStringLiteral("A选择"), [](R r) { return r.Node->View->A_XZ; });
    t.Bool(QStringLiteral("B选择"), [](R r) { return r.Node->View->B_XZ; });
    t.Bool(QStringLiteral("C选择"), [](R r) { return r.Node->View->C_XZ; });
    t.Int(QStringLiteral("清单序号"), [](R r) { return OrEmpty(r.BillNo); });
    t.Int(QStringLiteral("分部序号"), [](R r) { return OrEmpty(r.PartNo); });
    t.Int(QStringLiteral("定额序号"), [](R r) { return OrEmpty(r.RationNo); });
    t.Int(QStringLiteral("层次"), [](R r) { return r.Node->Level; });
    t.Int(QStringLiteral("类型"), [](R r) { return int(r.Node->Attrib); });
    t.Text(QStringLiteral("代码"), 20, [](R r) { return r.Node->View->GetFastCode(); });
    t.Text(QStringLiteral("分部名称"), 1000, [](R r) -> QVariant {
        TObjectNode* part = r.Node->GetPartNode();
        return part ? part->View->GetName() : QString();
    });
    t.Bool(QStringLiteral("是否换算"), [](R r) { return r.Node->GetHasExchange(); });
    t.Int(QStringLiteral("主键"), [](R r) { return r.Node->ID; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Node->ParentNode() ? r.Node->ParentNode()->ID : -1; });
    t.Int(QStringLiteral("上级类型"),
          [](R r) { return r.Node->ParentNode() ? int(r.Node->ParentNode()->Attrib) : -1; });
    t.Text(QStringLiteral("指标项"), 100, [](R r) -> QVariant {
        auto* bill = dynamic_cast<model::TBillNode*>(r.Node);
        return bill ? bill->IndexItem : QString();
    });
    t.Int(QStringLiteral("定额量"), [](R r) { return r.Node->View->UnitsRate; });
    t.Int(QStringLiteral("排号"), [](R r) { return r.RowNo; });
    // A node that has nothing below it but blank input rows counts as having no children.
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
    // These columns are present or absent as a block. A node without a comparison view leaves them
    // empty, so an empty field can be told from a submitted value of 0.
    if (C.Source->ExportVsData) {
        using V = model::TObjVsView;
        // The getters passed in capture nothing and therefore convert to plain function pointers.
        // The lettered amounts further down need a captured name, so they test the view
        // themselves.
        auto vsText = [](QString (*f)(V*)) {
            return [f](R r) -> QVariant { return r.Node->VsView ? QVariant(f(r.Node->VsView.get())) : QVariant(); };
        };
        auto vsNum = [](double (*f)(V*)) {
            return [f](R r) -> QVariant { return r.Node->VsView ? QVariant(f(r.Node->VsView.get())) : QVariant(); };
        };
        t.Text(QStringLiteral("送审编号"), 50, vsText([](V* v) { return v->GetCode(); }));
        t.Text(QStringLiteral("送审名称"), 800, vsText([](V* v) { return v->GetName(); }));
        t.Text(QStringLiteral("送审规格型号"), 200, vsText([](V* v) { return v->SpecName; }));
        t.Memo(QStringLiteral("送审项目特征"), vsText([](V* v) { return v->IndContent.Text(); }));
        t.Text(QStringLiteral("送审单位"), 20, vsText([](V* v) { return v->GetUnits(); }));
        t.Text(QStringLiteral("送审工程量计算式"), 200, vsText([](V* v) { return v->AmountExpression; }));
        t.Float(QStringLiteral("送审工程量"), vsNum([](V* v) { return v->Amount; }));
        t.Float(QStringLiteral("送审单价"), vsNum([](V* v) { return v->Price; }));
        t.Float(QStringLiteral("送审人工费"), vsNum([](V* v) { return v->Rgf; }));
        t.Float(QStringLiteral("送审材料费"), vsNum([](V* v) { return v->Clf; }));
        t.Float(QStringLiteral("送审机械费"), vsNum([](V* v) { return v->Jxf; }));
        t.Float(QStringLiteral("送审主材费"), vsNum([](V* v) { return v->Zcf; }));
        t.Float(QStringLiteral("送审设备费"), vsNum([](V* v) { return v->Sbf; }));
        t.Float(QStringLiteral("送审其他费"), vsNum([](V* v) { return v->Qtf; }));
        t.Float(QStringLiteral("送审暂估费"), {});
        t.Float(QStringLiteral("送审综合单价"),
                vsNum([](V* v) { return TextNumber(v->GetDynamicValue(QStringLiteral("综合单价"))); }));
        t.Float(QStringLiteral("送审综合合价"),
                vsNum([](V* v) { return TextNumber(v->GetDynamicValue(QStringLiteral("综合合价"))); }));
        t.Text(QStringLiteral("送审说明"), 100, vsText([](V* v) { return v->AuditMark; }));
        t.Float(QStringLiteral("核增"), vsNum([](V* v) { return v->GetIncValue(); }));
        t.Float(QStringLiteral("核减"), vsNum([](V* v) { return v->GetDecValue(); }));
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString name = QChar(c) + QStringLiteral("金额");
            t.Float(QStringLiteral("送审") + name, [name](R r) -> QVariant {
                return r.Node->VsView ? QVariant(TextNumber(r.Node->VsView->GetDynamicValue(name))) : QVariant();
            });
        }
    }
    return t;
}

// ---- kinds 2 and 4 ---------------------------------------------------------------------------

struct TResourceRow {
    const TBasicItem* Item = nullptr;  // null in a placeholder row
    TObjectNode* Line = nullptr;       // null in a placeholder row
    // Set in placeholder rows too, so 上级主键 can be read without a test while Item and Line cannot.
    TObjectNode* Owner = nullptr;
    // The line's amount carried up to the owner; a placeholder is given 1.
    double Collected = 0;
    // Kept in the row as the divisor of the per-unit amount, which is why it has to be tested for
    // zero there.
    double OwnerAmount = 0;
    int Class = 0;   // 10, 11, 12 or 0 for a row that none of the three counters numbers
    // Position within the class under one owner, counted from 1; it stays 0 when Class is 0.
    int Number = 0;
};

// Takes no context, so the list used for declaring and the one used for filling cannot differ. A
// row comes in two shapes, a real line or a placeholder, and each getter has to cope with both.
TColumnTable<TResourceRow> resourceColumns() {
    TColumnTable<TResourceRow> t;
    using R = const TResourceRow&;
    using I = const TBasicItem&;
    // Wraps a getter that needs the summary item; a placeholder has none and gets an empty value.
    auto item = [](auto f) {
        return [f](R r) -> QVariant { return r.Item ? QVariant(f(*r.Item)) : QVariant(); };
    };
    // Three columns share the one Number field, and the one whose class matches shows it. A row of
    // class 11 with number 3 has 3 in 材料序号 and nothing in the labour and machine columns.
    auto numberOf = [](int AClass) {
        return [AClass](R r) -> QVariant { return r.Class == AClass ? QVariant(r.Number) : QVariant(); };
    };
    t.Text(QStringLiteral("编号"), 100, item([](I i) { return i.Code; }));
    t.Text(QStringLiteral("名称"), 800, item([](I i) { return i.Name; }));
    t.Text(QStringLiteral("规格型号"), 800, item([](I i) { return i.SpecName; }));
    t.Text(QStringLiteral("单位"), 100, item([](I i) { return i.Units; }));
    // Collected amount per unit of the owner: 12 collected for an owner amount of 4 gives 3. A
    // zero owner amount leaves the field empty instead of dividing by it, and so does a
    // placeholder.
    t.Float(QStringLiteral("单位消耗量"), [](R r) -> QVariant {
        if (!r.Line || model::FloatEquals(r.OwnerAmount, 0))
            return QVariant();
        return r.Collected / r.OwnerAmount;
    });
    t.Float(QStringLiteral("消耗量"), [](R r) { return r.Line ? r.Collected : 1.0; });
    t.Float(QStringLiteral("定额价"), item([](I i) { return i.Price; }));
    t.Float(QStringLiteral("其他价"), item([](I i) { return i.OtherPrice; }));
    t.Float(QStringLiteral("预算价"), item([](I i) { return i.BudgetPrice; }));
    // Here and in 实际价 a placeholder gives 0, while the prices that go through item() stay empty
    // for it.
    t.Float(QStringLiteral("市场价"), [](R r) -> QVariant { return r.Item ? r.Item->NewPrice : 0.0; });
    t.Int(QStringLiteral("层次"), [](R r) -> QVariant { return r.Line ? r.Line->Level : -1; });
    // A placeholder has no node to take a kind from, so it shows the class it stands in for.
    t.Int(QStringLiteral("类型"), [](R r) -> QVariant { return r.Line ? int(r.Line->Attrib) : r.Class; });
    t.Int(QStringLiteral("主键"), [](R r) -> QVariant { return r.Line ? r.Line->ID : -1; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Owner->ID; });
    t.Int(QStringLiteral("人工序号"), numberOf(model::saRG));
    t.Int(QStringLiteral("材料序号"), numberOf(model::saCL));
    t.Int(QStringLiteral("机械序号"), numberOf(model::saJX));
    t.Text(QStringLiteral("工料机唯一号"), 36, [](R r) -> QVariant { return r.Line ? QVariant(r.Line->GLJGUID) : QVariant(); });
    t.Float(QStringLiteral("浮动率"), item([](I i) { return i.FloatRate; }));
    t.Float(QStringLiteral("实际价"), [](R r) -> QVariant { return r.Item ? r.Item->RealPrice : 0.0; });
    t.Float(QStringLiteral("甲供量"), item([](I i) { return i.JGAmount; }));
    t.Bool(QStringLiteral("完全甲供"), item([](I i) { return i.AllJG; }));
    t.Bool(QStringLiteral("暂估材料"), item([](I i) { return i.HasZanguItem; }));
    t.Bool(QStringLiteral("A选择"), item([](I i) { return i.A_XZ; }));
    t.Bool(QStringLiteral("B选择"), item([](I i) { return i.B_XZ; }));
    t.Bool(QStringLiteral("C选择"), item([](I i) { return i.C_XZ; }));
    t.Bool(QStringLiteral("主材"), item([](I i) { return i.MainBasic; }));
    t.Bool(QStringLiteral("主要材料"), item([](I i) { return i.Primary; }));
    t.Bool(QStringLiteral("响应材料"), item([](I i) { return i.Origin == 2; }));
    t.Int(QStringLiteral("招标材料类型"), item([](I i) { return i.TenderMaterialType; }));
    t.Text(QStringLiteral("大材号"), 50, item([](I i) { return i.dcCode; }));
    t.Float(QStringLiteral("大材系数"), item([](I i) { return i.dcxs; }));
    t.Text(QStringLiteral("材料分类"), 50, item([](I i) { return i.MaterialCategory; }));
    // Line may be null here: dynamic_cast of a null pointer gives null, so a placeholder takes the
    // same path as a line that is not a norm.
    t.Text(QStringLiteral("换算结果记录"), 2000, [](R r) -> QVariant {
        auto* ration = dynamic_cast<const model::TRationNode*>(r.Line);
        return ration ? ration->GetExchangeText() : QString();
    });
    t.Float(QStringLiteral("除税价"), item([](I i) { return i.ProTaxPrice; }));
    t.Float(QStringLiteral("税率"), item([](I i) { return i.TaxRate; }));
    t.Float(QStringLiteral("损耗率"), item([](I i) { return i.LossRate; }));
    t.Float(QStringLiteral("营业税率"), item([](I i) { return i.BusinessTaxRate; }));
    t.Float(QStringLiteral("含税价"), item([](I i) { return i.IncTaxPrice; }));
    return t;
}

// ---- kind 3 ----------------------------------------------------------------------------------

struct TExpressionRow {
    // Both pointers are borrowed from the model and read while the row is appended; the getters
    // test neither, so appendExpressions skips null lines before making a row.
    const model::TAmmountExpressionItem* Line = nullptr;
    const TObjectNode* Owner = nullptr;
};

TColumnTable<TExpressionRow> expressionColumns() {
    TColumnTable<TExpressionRow> t;
    using R = const TExpressionRow&;
    t.Text(QStringLiteral("名称"), 1000, [](R r) { return r.Line->Content; });
    t.Int(QStringLiteral("序号"), [](R r) { return r.Line->Index; });
    t.Int(QStringLiteral("类型"), [](R r) { return r.Line->ItemType; });
    t.Text(QStringLiteral("计算式"), 1000, [](R r) { return r.Line->Expression; });
    t.Float(QStringLiteral("数值"), [](R r) { return r.Line->Value; });
    t.Text(QStringLiteral("备注"), 400, [](R r) { return r.Line->Remark; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Owner->ID; });
    t.Text(QStringLiteral("变量"), 100, [](R r) { return r.Line->Code; });
    t.Bool(QStringLiteral("排除"), [](R r) { return r.Line->NoSum; });
    return t;
}

// The range test rests on the resource kinds from saRG to saSB being consecutive values; a new
// kind placed between them would be accepted as a row here.
bool isItemKind(int AAttrib) {
    return AAttrib == model::saPart || AAttrib == model::saBill || AAttrib == model::saRation ||
           (AAttrib >= model::saRG && AAttrib <= model::saSB);
}

// One (data set, data source) pair of the walk with what it needs on every node.
struct TPair {
    // The pair's own copy of the context, with the set and source still shared through its
    // pointers, so rows appended here land in the caller's data set.
    TBuildContext Context;
    TTypeFilter Filter;
    TExcludeFilterFrom Exclude;
    QStringList Pages;
    // One of these three is filled, according to the source's kind, by FillCheckModeDataSets. The
    // append methods use theirs without a test, so visit() and that function must agree on which
    // kind uses which table.
    std::optional<TColumnTable<TItemRow>> Items;
    std::optional<TColumnTable<TResourceRow>> Resources;
    std::optional<TColumnTable<TExpressionRow>> Expressions;
    // Positions of 消耗量 and 单位消耗量, set for kinds 2 and 4, where repeated resources are added to an
    // existing row.
    int QtyField = -1, UnitField = -1;

    // Reads the source at once to build the filters and the page list, so the caller must have
    // ruled out a null Source.
    TPair(const TBuildContext& C)
        : Context(C), Filter(*C.Source), Exclude(*C.Source), Pages(CheckModePageCodes(C.Source->Code)) {}
    // Page codes match without regard to letter case. An empty list takes no page.
    bool Takes(const QString& APage) const {
        for (const QString& code : Pages)
            if (code.compare(APage, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// Fills several data sets in a single pass: for each page it picks the pairs that name it, then
// shows every node of the page to each of those pairs. The pair list is held by reference and must
// live as long as the walk.
class TCheckModeWalk {
public:
    TCheckModeWalk(model::TStructNode* ANode, std::vector<std::unique_ptr<TPair>>& APairs)
        : fNode(ANode), fPairs(APairs), fSummary(model::SummaryOf(ANode)) {}

    void Run() {
        // The node stays null when no data set was accepted, and there is nothing to do.
        if (!fNode)
            return;
        fNode->LoadAllSheetsByLazy();
        for (int s = 0; s < fNode->GetSheetCount(); ++s) {
            TObjectNode* page = fNode->GetSheetNodes(s);
            std::vector<TPair*> taking;
            for (const auto& p : fPairs)
                if (p->Takes(page->Codeid))
                    taking.push_back(p.get());
            // A page that no pair names is left before its nodes are walked.
            if (taking.empty())
                continue;
            // Numbers start again at 1 on each page that is walked, unlike the kind 1 builder
            // outside check mode, whose counters run on through its pages.
            fRowNo = fBillNo = fPartNo = fRationNo = 1;
            // Continues from n, so what visit() decides about a node does not keep the walk from
            // its children.
            for (TObjectNode* n = model::GetNofxNextWithin(page, page); n; n = model::GetNofxNextWithin(n, page)) {
                for (TPair* p : taking)
                    visit(*p, n);
                if (!taking.empty())
                    taking.front()->Context.Pump();
            }
        }
    }

private:
    // Decides by kind whether the node concerns this pair. The early returns also bypass the
    // exclusion at the end, which is needed just when an append method has run.
    void visit(TPair& p, TObjectNode* n) {
        if (!p.Filter.HasChoices())
            return;
        // The filter's choices are kept as texts, so the node's kind is turned into its decimal
        // number before it is looked up.
        const int a = int(n->Attrib);
        const bool checked = p.Filter.IsChecked(QString::number(a));
        switch (p.Context.Source->Kind) {
        case 1:
            if (!checked || !isItemKind(a))
                return;
            appendItem(p, n);
            break;
        case 2:
        case 4:
            // For these kinds the filter speaks about the resource lines, not about the owner, so
            // checked is not consulted here. appendResources passes the filter on to
            // PassOverResourceLine for each line.
            if (a != (p.Context.Source->Kind == 2 ? model::saBill : model::saRation))
                return;
            appendResources(p, n);
            break;
        case 3:
            // The expression test also covers appendExpressions, which uses the pointer unchecked.
            if (!checked || !n->GetAmmountExpression())
                return;
            appendExpressions(p, n);
            break;
        default:
            return;
        }
        // Runs after each node that was handled, not once at the end. That does not upset the
        // merging of resources, because the record numbers kept in appendResources last for one
        // owner and are dropped before this call.
        p.Exclude.Apply(*p.Context.Set);
    }

    // Numbers the node and appends its row. RowNo advances for each row, the other counters for
    // their own kind, so a resource line gets a 排号 and leaves the rest at 0.
    void appendItem(TPair& p, TObjectNode* n) {
        TItemRow row{n};
        if (n->Attrib == model::saBill)
            row.BillNo = fBillNo++;
        else if (n->Attrib == model::saPart)
            row.PartNo = fPartNo++;
        else if (n->Attrib == model::saRation)
            row.RationNo = fRationNo++;
        row.RowNo = fRowNo++;
        p.Items->Append(*p.Context.Set, row);
    }

    // Writes one row per distinct resource below the owner, adding repeats to the first row, and
    // then a placeholder for each wanted class that had no line. All the bookkeeping is local, so
    // every owner starts afresh and a resource used by two owners has a row under each.
    void appendResources(TPair& p, TObjectNode* owner) {
        dataset::TClientDataSet& set = *p.Context.Set;
        // Keys keep a separator between their parts, so that ids 1 and 23 never meet 12 and 3.
        const QChar sep(0x1f);
        QHash<QString, int> seen;  // row key -> record number
        // The next number of each class, at the index that slot() gives: labour, material,
        // machine.
        int numbers[3] = {1, 1, 1};
        bool hasRow[3] = {false, false, false};
        // Turns a class into an index for the two arrays above; -1 stands for a class without a
        // counter and must be tested before it is used as an index.
        auto slot = [](int cls) { return cls == model::saRG ? 0 : cls == model::saCL ? 1 : cls == model::saJX ? 2 : -1; };
        const double ownerAmount = owner->View->GetAmount();
        for (TObjectNode* l = model::GetNextWithin(owner, owner); l; l = model::GetNextWithin(l, owner)) {
            // Passing over a line does not leave out what is below it: the walk goes on from l,
            // and its children are tested in their turn.
            if (PassOverResourceLine(l, p.Filter, p.Context.Source->NoSplitCLBasic))
                continue;
            // The item made for an analysis norm lives for its row only.
            std::unique_ptr<TBasicItem> made;
            const TBasicItem* item = nullptr;
            QString key;
            // A norm on an exchange page with no GLJGUID cannot be looked up in the summary, so an
            // item is made from its view. The key uses the node's own ID, which keeps two such
            // norms apart even when code and name are equal.
            if (l->Attrib == model::saRation && l->PostionMode == model::pmtExchagnePage && l->GLJGUID.isEmpty()) {
                made = std::make_unique<TBasicItem>(nullptr);
                made->Code = l->View->GetCode();
                made->Name = l->View->GetName();
                made->Units = l->View->GetUnits();
                made->Price = l->View->GetDePrice();
                made->NewPrice = l->View->Price;
                item = made.get();
                key = QString::number(l->ID) + sep + QString::number(owner->ID);
            } else {
                // A line that has no entry in the summary, or any looked-up line when there is no
                // summary at all, is left out, since the row's columns are read from that item.
                item = fSummary ? fSummary->GetItemByGUID(l->GLJGUID) : nullptr;
                if (!item)
                    continue;
                // The same GLJGUID met again below this owner gives the same key, and that is what
                // leads to the merge.
                key = l->GLJGUID + sep + QString::number(owner->ID);
            }
            // The amount is taken as collected up to the owner, not the line's own, so lines at
            // different depths can be added together.
            const double collected = l->View->GetCollectAmountTo(owner);
            // A repeat changes the two amounts of the existing row and draws no number. With an
            // owner amount of 4, a first line of 8 and a second of 4 give 12 in 消耗量 and 2 + 1 = 3
            // in 单位消耗量.
            if (const auto at = seen.constFind(key); at != seen.cend()) {
                set.SetRecNo(*at);
                set.Edit();
                set.SetValue(p.QtyField, set.Value(p.QtyField).toDouble() + collected);
                // The same zero test as in the column getter: the field was left empty at the
                // first append and stays so.
                if (!model::FloatEquals(ownerAmount, 0))
                    set.SetValue(p.UnitField, set.Value(p.UnitField).toDouble() + collected / ownerAmount);
                set.Post();
                // Returns from the edited record to the end of the set, so that the next append
                // follows the last row.
                set.Last();
                continue;
            }
            const int a = int(l->Attrib);
            // Folds the line's kind into one of three numbered classes: saZC and saSB count as
            // saCL, so a saCL line followed by a saZC line get 材料序号 1 and 2. Other kinds, such as
            // a norm, fall to 0 and are not numbered.
            const int cls = a == model::saRG ? model::saRG
                            : a == model::saJX ? model::saJX
                            : (a == model::saCL || a == model::saZC || a == model::saSB) ? model::saCL
                                                                                            : 0;
            const int s = slot(cls);
            // The counter moves on as the row is built, and just for rows that are really
            // appended, so the numbers of a class have no gaps at this point.
            TResourceRow row{item, l, owner, collected, ownerAmount, cls, s >= 0 ? numbers[s]++ : 0};
            if (s >= 0)
                hasRow[s] = true;
            p.Resources->Append(set, row);
            // Read straight after the append, while the new row is the current record.
            seen.insert(key, set.RecNo());
            p.Context.Pump();
        }
        const TTypeFilter& f = p.Filter;
        // What the filter asks for, by class. 13 and 14 ask for the same group as 11, matching the
        // fold of kinds into saCL above.
        const struct {
            int cls;
            bool wanted;
        } groups[] = {
            {model::saRG, f.IsChecked(QStringLiteral("10"))},
            {model::saCL, f.IsChecked(QStringLiteral("11")) || f.IsChecked(QStringLiteral("13")) ||
                              f.IsChecked(QStringLiteral("14"))},
            {model::saJX, f.IsChecked(QStringLiteral("12"))},
        };
        for (const auto& g : groups)
            if (g.wanted && !hasRow[slot(g.cls)])
                p.Resources->Append(set, TResourceRow{nullptr, nullptr, owner, 1, ownerAmount, g.cls, 1});
    }

    // One row per expression line, each carrying the node so that 上级主键 can point back to it. Null
    // lines are skipped.
    void appendExpressions(TPair& p, TObjectNode* n) {
        model::TAmmountExpression* expr = n->GetAmmountExpression();
        for (int i = 0; i < expr->GetItemCount(); ++i)
            if (const model::TAmmountExpressionItem* line = expr->GetItems(i)) {
                p.Expressions->Append(*p.Context.Set, TExpressionRow{line, n});
                p.Context.Pump();
            }
    }

    model::TStructNode* fNode;
    std::vector<std::unique_ptr<TPair>>& fPairs;
    // May be null; appendResources then has no items to look up and keeps the exchange-page norms
    // it builds items for.
    model::TBasicList* fSummary;
    int fRowNo = 1, fBillNo = 1, fPartNo = 1, fRationNo = 1;
};

}  // namespace

// Keeps what follows the first dot of each code, so "3.A" gives "A", "A" stays "A", and "x.y.z"
// gives "y.z". A code that ends at its first dot leaves nothing and is dropped.
QStringList CheckModePageCodes(const QString& ACode) {
    QStringList pages;
    for (const QString& part : SplitCodes(ACode)) {
        const int dot = part.indexOf(u'.');
        const QString page = dot >= 0 ? part.mid(dot + 1) : part;
        if (!page.isEmpty())
            pages << page;
    }
    return pages;
}

// This and the two functions below declare the fields from a temporary table; filling builds a
// second table from the same function, so a column added there reaches both steps.
void DefineCheckModeItemFields(TBuildContext& C) { itemColumns(C).Declare(C); }
void DefineCheckModeResourceFields(TBuildContext& C) { resourceColumns().Declare(C); }
void DefineCheckModeExpressionFields(TBuildContext& C) { expressionColumns().Declare(C); }

// Has to run before FillCheckModeDataSets, which declares no fields itself and passes over a set
// that is not active. A kind other than 1 to 4 leaves the set merely reset.
void DefineCheckModeFields(TBuildContext& C) {
    ResetDataSet(*C.Set);
    switch (C.Source->Kind) {
    case 1:
        DefineCheckModeItemFields(C);
        break;
    case 2:
    case 4:
        DefineCheckModeResourceFields(C);
        break;
    case 3:
        DefineCheckModeExpressionFields(C);
        break;
    default:
        break;
    }
}

// Prepares one pair for each usable context, runs the shared walk and rewinds the sets. Rows are
// added to whatever the sets hold, as nothing is cleared here.
void FillCheckModeDataSets(const QList<TBuildContext>& ASets) {
    std::vector<std::unique_ptr<TPair>> pairs;
    model::TStructNode* node = nullptr;
    for (const TBuildContext& c : ASets) {
        // The null tests come first because the later ones, and the TPair constructor, use both
        // pointers. An empty code names no page, so such a source is left out early.
        if (!c.Set || !c.Source || !c.Set->Active() || c.Source->Code.isEmpty())
            continue;
        auto p = std::make_unique<TPair>(c);
        switch (c.Source->Kind) {
        case 1:
            // Built from the pair's own context, which has the same source as the one used to
            // declare the fields.
            p->Items.emplace(itemColumns(p->Context));
            break;
        case 2:
        case 4:
            p->Resources.emplace(resourceColumns());
            p->QtyField = p->Resources->IndexOf(QStringLiteral("消耗量"));
            p->UnitField = p->Resources->IndexOf(QStringLiteral("单位消耗量"));
            break;
        case 3:
            p->Expressions.emplace(expressionColumns());
            break;
        default:
            // Continues the outer loop, so the pair just made is discarded and its node is not
            // taken.
            continue;
        }
        // One walk covers one node, so the accepted contexts are expected to share it; the last
        // one accepted sets it.
        node = c.Node;
        pairs.push_back(std::move(p));
    }
    TCheckModeWalk(node, pairs).Run();
    // Appending leaves the cursor at the end, so each set is moved back to its first record for
    // whoever reads it next.
    for (const auto& p : pairs)
        if (p->Context.Set->Active())
            p->Context.Set->First();
}

}  // namespace qv::reports
