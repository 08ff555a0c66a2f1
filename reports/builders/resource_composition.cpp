// Kind 15: the components of every analysed item of the unit's resource summary, found below
// the item's first composition node in the unit, a component's lines summed into one row.

#include "reports/builders/builders.h"
#include "reports/builders/component_columns.h"

#include "documents/records/data_source_list.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_list.h"

#include <QHash>

namespace qv::reports {

using model::TBasicItem;
using model::TObjectNode;

namespace {

// Breaks the analysed items of AList down into components, with the lines of one component added
// up. firstNodes first maps each resource key to its first node under C.Node; for each analysed
// item that passes the checks, below then visits the descendants of the mapped node. Each
// descendant is looked up in AList, and either starts a record or adds its unit amount to the one
// it already has. TCompositionRow only borrows Item, so AList must outlive the appends.
struct TCompositionRow {
    const TBasicItem* Item = nullptr;  // the component
    QString OwnerKey;                  // the composition node's resource key
    double UnitAmount = 0;
};

// ANode must not be null; firstNodes checks the child before asking.
bool takenOut(const TObjectNode* ANode) {
    return ANode->ExchangeMode == model::emtDelete || ANode->ExchangeMode == model::emtByRepalce ||
           ANode->ExchangeMode == model::emtByRepalceTong;
}

// The first node of each resource key below ANode in pre-order; lines taken out by a
// conversion are passed over (their own children are still visited).
void firstNodes(const TObjectNode* ANode, QHash<QString, TObjectNode*>& AFirst) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!child)
            continue;
        if (!takenOut(child) && !child->GLJGUID.isEmpty()) {
            // The key is upper-cased here and again at the lookup, so letter case cannot keep an
            // item from its node.
            const QString key = child->GLJGUID.toUpper();
            // QHash::insert would replace the stored node, so without this test the last node
            // would win instead of the first.
            if (!AFirst.contains(key))
                AFirst.insert(key, child);
        }
        firstNodes(child, AFirst);
    }
}

// Visits the descendants at every depth, a parent before its children. ANode itself is not
// visited, so a composition node is not listed as its own component.
void below(TObjectNode* ANode, const std::function<void(TObjectNode*)>& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* child = ANode->Nodes(i)) {
            AVisit(child);
            below(child, AVisit);
        }
}

}  // namespace

void BuildResourceCompositionDataSet(TBuildContext& C, model::TBasicList* AList) {
    TColumnTable<TCompositionRow> t;
    using R = const TCompositionRow&;
    for (const char* name : {"代码", "编号", "名称", "简称", "规格型号", "单位"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 800);
    t.Float(QStringLiteral("消耗量"), [](R r) { return r.Item->Amount; });
    t.Float(QStringLiteral("单位消耗量"), [](R r) { return r.UnitAmount; });
    for (const char* name : {"定额价", "预算价", "其他价", "市场价", "实际价", "产地", "备注", "类型", "特项", "浮动率",
                             "甲供量", "项目特项", "来源"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 800);
    t.Text(QStringLiteral("工料机唯一号"), 36, [](R r) { return r.Item->GLJGUID; });
    t.Text(QStringLiteral("主键"), 36, [](R r) { return r.Item->GLJGUID; });
    t.Text(QStringLiteral("上级主键"), 36, [](R r) { return r.OwnerKey; });
    for (const char* name : {"是否分析", "是否主材", "是否主要材料", "是否响应材料", "招标材料类型", "大材号", "大材系数",
                             "输价类型"})
        AddComponentColumn(t, C, QString::fromUtf8(name), 800);
    for (const QString& name : ComponentTail(C.Source->ExportVsData))
        AddComponentColumn(t, C, name, 800);
    ResetDataSet(*C.Set);
    t.Declare(C);
    // This return comes after Declare, so the set has its columns even when there is nothing to
    // list.
    if (!AList || !C.Node)
        return;
    C.Node->LoadAllSheetsByLazy();
    QStringList checked;
    // The part before the first bar is kept: "12|text" gives "12", and an entry without a bar is
    // taken whole. If the list has no entries, no kind is ruled out below.
    for (int i = 0; i < C.Source->IndStrs.Count(); ++i)
        checked << C.Source->IndStrs.Strings(i).section(u'|', 0, 0).trimmed();
    // One walk gives every key's first composition node.
    QHash<QString, TObjectNode*> firstOfKey;
    firstNodes(C.Node, firstOfKey);
    // The position in the table serves as the field position in the set, which lets the summing
    // below address the field by number.
    const int amountField = t.IndexOf(QStringLiteral("单位消耗量"));
    for (int i = 0; i < AList->GetItemCount(); ++i) {
        const TBasicItem* analysed = AList->GetItems(i);
        if (!analysed || model::FloatEquals(analysed->Amount, 0))
            continue;
        if (!checked.isEmpty() && !checked.contains(QString::number(analysed->Attrib)))
            continue;
        if (!analysed->Split)
            continue;
        TObjectNode* composition = firstOfKey.value(analysed->GLJGUID.toUpper());
        if (!composition)
            continue;
        // Record of (composition key, component key) -> its record number.
        QHash<QString, int> rows;
        below(composition, [&](TObjectNode* n) {
            const TBasicItem* component = AList->GetItemByGUID(n->GLJGUID);
            if (!component)
                return;
            C.Pump();
            const double amount = n->View ? n->View->UnitAmount(int(n->Attrib)) : 0;
            // The separator keeps the two keys from running together. Since rows starts empty for
            // each analysed item, amounts are not summed across items.
            const QString key = composition->GLJGUID + QChar(0x1F) + component->GLJGUID;
            if (const auto it = rows.constFind(key); it != rows.constEnd()) {
                // A component met with 0.5 and then 0.25 ends as one record with 0.75. The return
                // below leaves only this visit; the walk goes on with the next node.
                C.Set->SetRecNo(*it);
                C.Set->Edit();
                C.Set->SetValue(amountField, C.Set->Value(amountField).toDouble() + amount);
                C.Set->Post();
                return;
            }
            t.Append(*C.Set, TCompositionRow{component, composition->GLJGUID, amount});
            // RecNo is read straight after the append, while the new record is current. The stored
            // numbers stay usable because nothing is removed until the exclude filter runs at the
            // end.
            rows.insert(key, C.Set->RecNo());
        });
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
