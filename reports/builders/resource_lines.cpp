// Kinds 2 and 4: the labour, material and machine lines each bill (or norm) consumes, with
// the prices of the matching resource summary item.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"

#include <QHash>
#include <memory>

namespace qv::reports {

using model::TBasicItem;
using model::TObjectNode;
using model::TStructNode;

namespace {

// Goes through the named pages, finds the owner nodes of the chosen kind and writes one row per
// distinct resource below each owner. lineColumns ties each column to a function of TLineRow, the
// short-lived bundle that carries a line, its owner and its summary item to the table.
// PassOverResourceLine decides which lines count, and appendOwner adds a repeated resource into
// the row already written. If types were chosen in the filter, an owner lacking a wanted class
// gets a placeholder row. The set must be reset and declared before the first row, and the exclude
// filter runs last.
struct TLineRow {
    const TBasicItem* Item = nullptr;
    TObjectNode* Line = nullptr;   // null in a placeholder row
    TObjectNode* Owner = nullptr;
    double Collected = 0;
    double OwnerAmount = 0;
    int Class = 0;                 // 10, 11, 12
    int Number = 0;
};

// Folds the line types into the three classes that have their own running number. Whatever is
// neither saRG nor saJX counts as saCL here, while the 类型 column still shows the line's own
// Attrib.
int lineClass(int AAttrib) {
    if (AAttrib == model::saRG)
        return model::saRG;
    if (AAttrib == model::saJX)
        return model::saJX;
    return model::saCL;  // material, main material, equipment (and norm lines)
}

TColumnTable<TLineRow> lineColumns(TBuildContext& C) {
    TColumnTable<TLineRow> t;
    using R = const TLineRow&;
    // Wraps a getter so that a row without an item yields an invalid QVariant, which Fill leaves
    // unset. Columns built this way stay empty in a placeholder row, and f may use the item
    // without a null check.
    auto item = [](auto f) {
        return [f](R r) -> QVariant { return r.Item ? QVariant(f(*r.Item)) : QVariant(); };
    };
    auto line = [](auto f) {
        return [f](R r) -> QVariant { return r.Line ? QVariant(f(*r.Line)) : QVariant(); };
    };
    t.Text(QStringLiteral("编号"), 100, item([](const TBasicItem& i) { return i.Code; }));
    t.Text(QStringLiteral("名称"), 800, item([](const TBasicItem& i) { return i.Name; }));
    t.Text(QStringLiteral("规格型号"), 800, item([](const TBasicItem& i) { return i.SpecName; }));
    t.Text(QStringLiteral("单位"), 100, item([](const TBasicItem& i) { return i.Units; }));
    t.Float(QStringLiteral("单位消耗量"), [](R r) -> QVariant {
        if (!r.Line)
            return QVariant();
        // A zero owner amount leaves the field empty instead of dividing by zero. With 12
        // collected for an owner amount of 8 the value is 1.5.
        return model::FloatEquals(r.OwnerAmount, 0) ? QVariant() : QVariant(r.Collected / r.OwnerAmount);
    });
    // A placeholder row shows a quantity of 1. For real lines this is just the starting value,
    // since appendOwner adds to the field when the same resource turns up again.
    t.Float(QStringLiteral("消耗量"), [](R r) { return r.Line ? r.Collected : 1.0; });
    t.Text(QStringLiteral("代码"), 50, item([](const TBasicItem& i) { return i.Codeid; }));
    t.Float(QStringLiteral("定额价"), item([](const TBasicItem& i) { return i.Price; }));
    t.Float(QStringLiteral("其他价"), item([](const TBasicItem& i) { return i.OtherPrice; }));
    t.Float(QStringLiteral("预算价"), item([](const TBasicItem& i) { return i.BudgetPrice; }));
    // Unlike the other prices, this one and 实际价 give 0 rather than an empty field when the row has
    // no item.
    t.Float(QStringLiteral("市场价"), [](R r) -> QVariant { return r.Item ? r.Item->NewPrice : 0.0; });
    t.Text(QStringLiteral("产地"), 200, item([](const TBasicItem& i) { return i.Makein; }));
    t.Text(QStringLiteral("备注"), 200, item([](const TBasicItem& i) { return i.Remark; }));
    // A placeholder row carries -1 here and in 主键, and its 类型 falls back to the class it stands
    // for.
    t.Int(QStringLiteral("层次"), [](R r) -> QVariant { return r.Line ? r.Line->Level : -1; });
    t.Int(QStringLiteral("类型"), [](R r) -> QVariant { return r.Line ? int(r.Line->Attrib) : r.Class; });
    t.Text(QStringLiteral("特项"), 100, item([](const TBasicItem& i) { return i.Indentity; }));
    t.Text(QStringLiteral("代号"), 100, item([](const TBasicItem& i) { return i.FastCode; }));
    t.Int(QStringLiteral("主键"), [](R r) -> QVariant { return r.Line ? r.Line->ID : -1; });
    // Owner is used without a null check, so every TLineRow needs one, placeholders included.
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Owner->ID; });
    // Just the number column of the row's own class is filled. The third material row of an owner
    // has 材料序号 3 and leaves 人工序号 and 机械序号 empty.
    t.Int(QStringLiteral("人工序号"), [](R r) -> QVariant { return r.Class == model::saRG ? QVariant(r.Number) : QVariant(); });
    t.Int(QStringLiteral("材料序号"), [](R r) -> QVariant { return r.Class == model::saCL ? QVariant(r.Number) : QVariant(); });
    t.Int(QStringLiteral("机械序号"), [](R r) -> QVariant { return r.Class == model::saJX ? QVariant(r.Number) : QVariant(); });
    t.Text(QStringLiteral("工料机唯一号"), 36, line([](const TObjectNode& n) { return n.GLJGUID; }));
    t.Text(QStringLiteral("简称"), 100, item([](const TBasicItem& i) { return i.SimpleName; }));
    t.Float(QStringLiteral("浮动率"), item([](const TBasicItem& i) { return i.FloatRate; }));
    t.Float(QStringLiteral("实际价"), [](R r) -> QVariant { return r.Item ? r.Item->RealPrice : 0.0; });
    t.Float(QStringLiteral("甲供量"), item([](const TBasicItem& i) { return i.JGAmount; }));
    t.Bool(QStringLiteral("完全甲供"), item([](const TBasicItem& i) { return i.AllJG; }));
    // The flag 1 is already Float's default; it is spelled out because the caption argument comes
    // after it.
    t.Float(QStringLiteral("A单价"), item([](const TBasicItem& i) { return i.A_dj; }), 1, GetFieldCaption(C.Node, QStringLiteral("A单价"), 3));
    t.Float(QStringLiteral("B单价"), item([](const TBasicItem& i) { return i.B_dj; }), 1, GetFieldCaption(C.Node, QStringLiteral("B单价"), 3));
    t.Float(QStringLiteral("C单价"), item([](const TBasicItem& i) { return i.C_dj; }), 1, GetFieldCaption(C.Node, QStringLiteral("C单价"), 3));
    t.Float(QStringLiteral("D单价"), item([](const TBasicItem& i) { return i.D_dj; }), 1, GetFieldCaption(C.Node, QStringLiteral("D单价"), 3));
    t.Float(QStringLiteral("E单价"), item([](const TBasicItem& i) { return i.E_dj; }), 1, GetFieldCaption(C.Node, QStringLiteral("E单价"), 3));
    // In this data set the texts are registered as value columns, as the templates expect.
    t.Text(QStringLiteral("A文本"), 2000, item([](const TBasicItem& i) { return i.A_wb; }), 1);
    t.Text(QStringLiteral("B文本"), 2000, item([](const TBasicItem& i) { return i.B_wb; }), 1);
    t.Text(QStringLiteral("C文本"), 2000, item([](const TBasicItem& i) { return i.C_wb; }), 1);
    t.Text(QStringLiteral("D文本"), 2000, item([](const TBasicItem& i) { return i.D_wb; }), 1);
    t.Text(QStringLiteral("E文本"), 2000, item([](const TBasicItem& i) { return i.E_wb; }), 1);
    t.Bool(QStringLiteral("暂估材料"), item([](const TBasicItem& i) { return i.HasZanguItem; }));
    t.Bool(QStringLiteral("A选择"), item([](const TBasicItem& i) { return i.A_XZ; }));
    t.Bool(QStringLiteral("B选择"), item([](const TBasicItem& i) { return i.B_XZ; }));
    t.Bool(QStringLiteral("C选择"), item([](const TBasicItem& i) { return i.C_XZ; }));
    t.Bool(QStringLiteral("主材"), item([](const TBasicItem& i) { return i.MainBasic; }));
    t.Bool(QStringLiteral("主要材料"), item([](const TBasicItem& i) { return i.Primary; }));
    t.Bool(QStringLiteral("响应材料"), item([](const TBasicItem& i) { return i.Origin == 2; }));
    t.Int(QStringLiteral("招标材料类型"), item([](const TBasicItem& i) { return i.TenderMaterialType; }));
    t.Text(QStringLiteral("大材号"), 50, item([](const TBasicItem& i) { return i.dcCode; }));
    t.Float(QStringLiteral("大材系数"), item([](const TBasicItem& i) { return i.dcxs; }));
    t.Text(QStringLiteral("材料分类"), 50, item([](const TBasicItem& i) { return i.MaterialCategory; }));
    // Only norm lines have an exchange text. Other lines give an empty string, and placeholder
    // rows leave the field unset.
    t.Text(QStringLiteral("换算结果记录"), 2000, line([](const TObjectNode& n) {
               auto* ration = dynamic_cast<const model::TRationNode*>(&n);
               return ration ? ration->GetExchangeText() : QString();
           }));
    t.Text(QStringLiteral("特材"), 100, item([](const TBasicItem& i) { return i.Indentity; }));
    t.Float(QStringLiteral("除税价"), item([](const TBasicItem& i) { return i.ProTaxPrice; }));
    t.Float(QStringLiteral("税率"), item([](const TBasicItem& i) { return i.TaxRate; }));
    t.Float(QStringLiteral("损耗率"), item([](const TBasicItem& i) { return i.LossRate; }));
    t.Float(QStringLiteral("营业税率"), item([](const TBasicItem& i) { return i.BusinessTaxRate; }));
    t.Float(QStringLiteral("含税价"), item([](const TBasicItem& i) { return i.IncTaxPrice; }));
    return t;
}

// Holds the state of a single build: filter, column table and field positions are set up once and
// shared by all owners. Running numbers and the map of rows already written are local to
// appendOwner, so they start afresh with each owner.
class TResourceLinesBuilder {
public:
    // OwnerBills selects bills as owners; any other kind selects norms.
    TResourceLinesBuilder(TBuildContext& C, int AOwnerKind)
        : C(C), filter(*C.Source), table(lineColumns(C)),
          ownerAttrib(AOwnerKind == OwnerBills ? model::saBill : model::saRation) {
        summary = model::SummaryOf(C.Node);
        // A column's position in the table is also its field index in the set, because Declare
        // adds the table's columns first and in order. Looking it up by name lets columns be moved
        // freely, but a renamed column would give -1 here.
        qtyField = table.IndexOf(QStringLiteral("消耗量"));
        unitField = table.IndexOf(QStringLiteral("单位消耗量"));
    }

    void Run() {
        ResetDataSet(*C.Set);
        table.Declare(C);
        // A false result ends the build at once: rows appended so far stay in the set and the
        // exclude filter is not applied.
        if (!ForEachNamedPage(C, [this](TObjectNode* start, TStructNode*) { AppendResourceLines(start); }))
            return;
        ApplyExcludeFilter(*C.Source, *C.Set);
    }

private:
    void AppendResourceLines(TObjectNode* AStart) {
        for (TObjectNode* owner = model::GetNofxNextWithin(AStart, AStart); owner;
             owner = model::GetNofxNextWithin(owner, AStart))
            if (owner->Attrib == ownerAttrib)
                appendOwner(owner);
    }

    bool skipped(TObjectNode* l) const { return PassOverResourceLine(l, filter, C.Source->NoSplitCLBasic); }

    // Writes the rows of one owner in the order of the walk. A resource met again below the same
    // owner is added to its first row, while the same resource below another owner gets a row of
    // its own.
    void appendOwner(TObjectNode* owner) {
        QHash<QString, int> seen;
        int numbers[3] = {1, 1, 1};
        bool hasRow[3] = {false, false, false};
        auto slot = [](int cls) { return cls == model::saRG ? 0 : cls == model::saJX ? 2 : 1; };
        const double ownerAmount = owner->View->GetAmount();
        for (TObjectNode* l = model::GetNextWithin(owner, owner); l; l = model::GetNextWithin(l, owner)) {
            if (skipped(l))
                continue;
            // Lives until the end of this pass of the loop. That is long enough, because
            // table.Append reads the values out of the row before it returns and the row is not
            // kept.
            std::unique_ptr<TBasicItem> temporary;
            const TBasicItem* item = nullptr;
            QString key;
            const QChar sep(0x1f);
            // Such a norm has no GLJGUID to look up in the summary, so an item is built from its
            // own view. It is keyed by node ID, so two of them with the same code still get
            // separate rows.
            if (l->Attrib == model::saRation && l->PostionMode == model::pmtExchagnePage && l->GLJGUID.isEmpty()) {
                temporary = std::make_unique<TBasicItem>(nullptr);
                temporary->Code = l->View->GetCode();
                temporary->Name = l->View->GetName();
                temporary->Units = l->View->GetUnits();
                temporary->Price = l->View->GetDePrice();
                temporary->NewPrice = l->View->Price;
                item = temporary.get();
                key = QString::number(l->ID) + sep + QString::number(owner->ID);
            } else {
                // A line whose id finds no summary item gets no row and uses up no number. It does
                // not set hasRow either, so its class can still receive a placeholder.
                item = summary ? summary->GetItemByGUID(l->GLJGUID) : nullptr;
                if (!item)
                    continue;
                key = l->GLJGUID + sep + QString::number(owner->ID);
            }
            const double collected = l->View->GetCollectAmountTo(owner);
            // Only the two quantity fields grow; 主键, 层次 and the prices remain those of the first
            // line. With an owner amount of 10, lines of 5 and 3 give 消耗量 5 and 单位消耗量 0.5 at
            // first, then 8 and 0.8.
            if (const auto at = seen.constFind(key); at != seen.cend()) {
                dataset::TClientDataSet& set = *C.Set;
                set.SetRecNo(*at);
                set.Edit();
                set.SetValue(qtyField, set.Value(qtyField).toDouble() + collected);
                if (!model::FloatEquals(ownerAmount, 0))
                    set.SetValue(unitField, set.Value(unitField).toDouble() + collected / ownerAmount);
                set.Post();
                // Returns to the newest row, so that editing an earlier one leaves the cursor
                // where an append would.
                set.Last();
                continue;
            }
            const int cls = lineClass(int(l->Attrib));
            // The number is taken only when a new row is written, so merged lines leave no gaps in
            // the sequence.
            TLineRow row{item, l, owner, collected, ownerAmount, cls, numbers[slot(cls)]++};
            hasRow[slot(cls)] = true;
            table.Append(*C.Set, row);
            // Must be read right after the append, while the new row is current. The stored record
            // numbers stay good because rows are only added at the end during the walk.
            seen.insert(key, C.Set->RecNo());
            C.Pump();
        }
        // Placeholders need an explicit choice of types; codes 11, 13 and 14 share one material
        // placeholder. If 10 and 12 are checked and a bill has labour lines only, it gets one more
        // row of class saJX with 消耗量 1, 机械序号 1 and 主键 -1.
        if (filter.HasChoices()) {
            const struct {
                int cls;
                bool wanted;
            } classes[] = {
                {model::saRG, filter.IsChecked(QStringLiteral("10"))},
                {model::saCL, filter.IsChecked(QStringLiteral("11")) || filter.IsChecked(QStringLiteral("13")) ||
                                  filter.IsChecked(QStringLiteral("14"))},
                {model::saJX, filter.IsChecked(QStringLiteral("12"))},
            };
            for (const auto& c : classes)
                if (c.wanted && !hasRow[slot(c.cls)])
                    table.Append(*C.Set, TLineRow{nullptr, nullptr, owner, 1, ownerAmount, c.cls, 1});
        }
        C.WaitTitle(owner->LineNo + QLatin1Char(' ') + owner->View->GetName());
    }

    TBuildContext& C;
    TTypeFilter filter;
    TColumnTable<TLineRow> table;
    model::TAttrib ownerAttrib;
    model::TBasicList* summary = nullptr;
    int qtyField = -1, unitField = -1;
};

}  // namespace

// Returns true for a line that must not get a row. The tests on the parent decide whether a
// compound resource or its component lines are listed, depending on HasSplic and ANoSplitMix.
bool PassOverResourceLine(const TObjectNode* l, const TTypeFilter& AFilter, bool ANoSplitMix) {
    const int a = int(l->Attrib);
    if (!AFilter.Accepts(a))
        return true;
    // Lines in these modes still sit in the tree, so without this test they would be added to the
    // quantities.
    if (l->ExchangeMode == model::emtDelete || l->ExchangeMode == model::emtByRepalce ||
        l->ExchangeMode == model::emtByRepalceTong)
        return true;
    const TObjectNode* p = l->ParentNode();
    const int pa = p ? int(p->Attrib) : 0;
    // Below a resource parent, components are listed only if the parent has HasSplic set, and
    // never below a saJX parent. The range test relies on the resource types being consecutive
    // from saBasic to saSB.
    if (p && pa >= model::saBasic && pa <= model::saSB && (!p->HasSplic || pa == model::saJX))
        return true;
    if (p && pa == model::saRation && !p->HasSplic && p->PostionMode == model::pmtExchagnePage)
        return true;
    // Works as a pair with the next test for a saCL node that has children and HasSplic set. With
    // ANoSplitMix false the node is dropped and its children may be listed; with it true the node
    // may be listed and its children are dropped.
    if (a == model::saCL && l->HasChild() && l->HasSplic && !ANoSplitMix)
        return true;
    if (ANoSplitMix && p && pa == model::saCL && p->HasSplic)
        return true;
    return false;
}

void BuildResourceLineDataSet(TBuildContext& AContext, int AOwnerKind) {
    TResourceLinesBuilder(AContext, AOwnerKind).Run();
}

}  // namespace qv::reports
