// Kind 10: a resource library three entries to a row, and the analysis lines of the three
// merged into one detail row per line with a quantity column per entry.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"

#include <QHash>

namespace qv::reports {

using dataset::TClientDataSet;
using model::TObjectNode;

namespace {

// Lays library entries out three to a master record and lists their analysis lines in ADetail.
// walk hands nodes to a lambda in BuildResourceLibraryPages, which keeps the slot, the page and
// the open master record between calls. An accepted entry fills its slot's fields, then its
// analysis lines are found or added in ADetail by detailKey, with the quantity put in that slot's
// column. The page number joins the two sets, as 主键 in the master and 上级主键 in the detail.
struct TEntry {
    const TObjectNode* Node = nullptr;
    int Page = 0;
};

// The master's columns of slot n, filled from one entry; TColumnTable keeps declaration and
// fill order together.
void slotColumns(TColumnTable<TEntry>& t, int n) {
    using R = const TEntry&;
    // The slot number ends each field name, giving 名称1, 名称2 and 名称3, so the three slots can share
    // one record.
    const QString s = QString::number(n);
    auto data = [](auto f) { return [f](R e) -> QVariant { return QVariant(f(e.Node->DataValues())); }; };
    // An entry without a View leaves these fields empty rather than zero.
    auto view = [](auto f) {
        return [f](R e) -> QVariant { return e.Node->View ? QVariant(f(*e.Node->View)) : QVariant(); };
    };
    // The cast fails for a node that is no TBasicNode, and its 大材号 and 系数 stay empty.
    auto basic = [](auto f) {
        return [f](R e) -> QVariant {
            auto* b = dynamic_cast<const model::TBasicNode*>(e.Node);
            return b ? QVariant(f(*b)) : QVariant();
        };
    };
    using D = const model::TObjData&;
    using V = const model::TObjView&;
    t.Text(QStringLiteral("代码") + s, 100, data([](D d) { return d.FastCode; }));
    t.Text(QStringLiteral("编号") + s, 100, data([](D d) { return d.Code; }));
    t.Text(QStringLiteral("名称") + s, 800, data([](D d) { return d.Name; }));
    t.Text(QStringLiteral("简称") + s, 100, data([](D d) { return d.SimpleName; }));
    t.Text(QStringLiteral("规格型号") + s, 800, data([](D d) { return d.Specname; }));
    t.Text(QStringLiteral("单位") + s, 100, data([](D d) { return d.Units; }));
    t.Float(QStringLiteral("工程量") + s, data([](D d) { return d.Amount; }));
    t.Text(QStringLiteral("大材号") + s, 100, basic([](const model::TBasicNode& b) { return QString(b.dcCode); }));
    t.Float(QStringLiteral("系数") + s, basic([](const model::TBasicNode& b) { return b.dcxs; }));
    t.Float(QStringLiteral("人工费") + s, data([](D d) { return d.Rgf; }));
    t.Float(QStringLiteral("材料费") + s, data([](D d) { return d.Clf; }));
    t.Float(QStringLiteral("机械费") + s, data([](D d) { return d.Jxf; }));
    t.Float(QStringLiteral("主材费") + s, data([](D d) { return d.Zcf; }));
    t.Float(QStringLiteral("设备费") + s, data([](D d) { return d.Sbf; }));
    t.Float(QStringLiteral("其他费") + s, data([](D d) { return d.Qtf; }));
    t.Float(QStringLiteral("单价") + s, data([](D d) { return d.Price; }));
    t.Float(QStringLiteral("A单价") + s, view([](V v) { return v.A_dj; }));
    t.Float(QStringLiteral("B单价") + s, view([](V v) { return v.B_dj; }));
    t.Float(QStringLiteral("C单价") + s, view([](V v) { return v.C_dj; }));
    t.Float(QStringLiteral("D单价") + s, view([](V v) { return v.D_dj; }));
    t.Float(QStringLiteral("E单价") + s, view([](V v) { return v.E_dj; }));
    t.Text(QStringLiteral("A文本") + s, 2000, view([](V v) { return QString(v.A_Wb); }));
    t.Text(QStringLiteral("B文本") + s, 2000, view([](V v) { return QString(v.B_Wb); }));
    t.Text(QStringLiteral("C文本") + s, 2000, view([](V v) { return QString(v.C_Wb); }));
    t.Text(QStringLiteral("D文本") + s, 2000, view([](V v) { return QString(v.D_Wb); }));
    t.Text(QStringLiteral("E文本") + s, 2000, view([](V v) { return QString(v.E_Wb); }));
    t.Bool(QStringLiteral("A选择") + s, view([](V v) { return v.A_XZ; }));
    t.Bool(QStringLiteral("B选择") + s, view([](V v) { return v.B_XZ; }));
    t.Bool(QStringLiteral("C选择") + s, view([](V v) { return v.C_XZ; }));
}

// The detail's own columns: each with its field type and size, in declaration order.
struct TDetailColumn {
    const char* Name;
    dataset::TFieldType Type;
    int Size;
    int Flag;
};
// The names are repeated as literals where the detail is filled, so a renamed column must be
// changed there too. 工程量1 to 工程量3 belong to the three slots of a page.
const TDetailColumn kDetailColumns[] = {
    {"上级主键", dataset::ftInteger, 0, 1}, {"代码", dataset::ftString, 100, 0},
    {"编号", dataset::ftString, 100, 0},    {"名称", dataset::ftString, 800, 0},
    {"简称", dataset::ftString, 100, 0},    {"规格型号", dataset::ftString, 200, 0},
    {"单位", dataset::ftString, 100, 0},    {"单价", dataset::ftFloat, 0, 1},
    {"类型", dataset::ftInteger, 0, 1},     {"工程量1", dataset::ftFloat, 0, 1},
    {"工程量2", dataset::ftFloat, 0, 1},    {"工程量3", dataset::ftFloat, 0, 1},
};

// The exact key of a detail row: page and the line's code, name, 规格 (SpecName), unit and kind, each
// part kept apart so that no two different keys run together.
QString detailKey(int APage, const model::TObjData& AData, int AAttrib) {
    // Without the separator, code "A1" with name "2" would equal code "A" with name "12". FastCode
    // and SimpleName are not part of the key, so a merged row keeps those of the line that created
    // it.
    return QStringList{QString::number(APage), AData.Code, AData.Name, AData.Specname, AData.Units,
                       QString::number(AAttrib)}
        .join(QChar(0x1F));
}

// Structure nodes and sheets take up no slot, but walk still goes down into them.
bool isContentLine(const TObjectNode* ANode) {
    return ANode->NodeType != model::ntStruct && ANode->NodeType != model::ntSheet;
}

// An analysis child is passed over together with all below it, so it cannot become an entry. ANode
// itself is not visited.
void walk(const TObjectNode* ANode, const std::function<void(const TObjectNode*)>& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* child = ANode->Nodes(i);
        if (!child || child->IsAnalysis())
            continue;
        AVisit(child);
        walk(child, AVisit);
    }
}

}  // namespace

void BuildResourceLibraryPages(TBuildContext& C, TClientDataSet& ADetail) {
    TColumnTable<TEntry> slotTables[3];
    TColumnTable<TEntry> head;
    head.Int(QStringLiteral("页面"), [](const TEntry& e) { return e.Page; });
    head.Int(QStringLiteral("主键"), [](const TEntry& e) { return e.Page; });
    for (int n = 0; n < 3; ++n)
        slotColumns(slotTables[n], n + 1);

    TClientDataSet& master = *C.Set;
    ResetDataSet(master);
    // The four tables make up one set, so each adds just its columns here. The spare fields and
    // CreateDataSet must follow once, after the last table.
    const auto declare = [&C](const TColumnTable<TEntry>& t) { t.DeclareColumns(C); };
    declare(head);
    for (const auto& t : slotTables)
        declare(t);
    AddSpareFields(C);
    master.CreateDataSet();

    // The detail's own columns are labelled under the master's engine index, its spare
    // columns under its own.
    ResetDataSet(ADetail);
    // A second context aims the column helpers at ADetail; only its Engine and Set are filled in.
    TBuildContext d;
    d.Engine = C.Engine;
    d.Set = &ADetail;
    const int detailTag = 4;
    ADetail.Tag = master.Tag;
    for (const TDetailColumn& col : kDetailColumns)
        AddColumn(d, QString::fromUtf8(col.Name), col.Type, col.Size, col.Flag);
    ADetail.Tag = detailTag;
    AddSpareFields(d);
    ADetail.CreateDataSet();

    // Both sets have been created by this point, so without a node they are returned empty but
    // with their fields.
    if (!C.Node)
        return;
    C.Node->LoadAllSheetsByLazy();
    const TTypeFilter filter(*C.Source);
    // The slot the next entry goes into; 4 means that the record is full.
    int slot = 1;
    int page = 1;
    bool inserting = false;
    QHash<QString, int> detailRows;  // key -> record number
    // The head has 2 fields and each slot 29, so the slots begin at fields 2, 31 and 60.
    const int base = head.Count();
    walk(C.Node, [&](const TObjectNode* node) {
        if (!isContentLine(node) || !filter.Accepts(int(node->Attrib)))
            return;
        C.Pump();
        // A full record is closed when a fourth entry arrives, not after the third, so exactly
        // three entries leave no empty second record. Seven entries give pages 1 and 2 full and
        // page 3 with one slot used.
        if (slot == 4) {
            slot = 1;
            ++page;
            if (inserting)
                master.Post();
            inserting = false;
        }
        if (slot == 1) {
            master.Append();
            inserting = true;
            // Fields 0 and 1 are the head's 页面 and 主键, written by position.
            master.SetValue(0, page);
            master.SetValue(1, page);
        }
        const TEntry entry{node, page};
        // Only this slot's fields are written; the slots filled earlier in the open record keep
        // their values.
        slotTables[slot - 1].Fill(master, entry, base + (slot - 1) * slotTables[0].Count());
        const QString amount = QStringLiteral("工程量%1").arg(slot);
        for (int i = 0; i < node->NodefxCount(); ++i) {
            const TObjectNode* line = node->Nodefxs(i);
            const model::TObjData& data = line->DataValues();
            const QString key = detailKey(page, data, int(line->Attrib));
            // A line shared by the entries in slots 1 and 3 becomes one record with 工程量1 and 工程量3
            // set. The page is part of the key, so the same line on the next page starts a new
            // record.
            if (const auto it = detailRows.constFind(key); it != detailRows.constEnd()) {
                // The master row stays in insert state while its detail is written; the
                // detail set is a separate set, so moving in it leaves the master alone.
                ADetail.SetRecNo(*it);
                ADetail.Edit();
            } else {
                ADetail.Append();
                ADetail.SetValue(QStringLiteral("上级主键"), page);
                ADetail.SetValue(QStringLiteral("代码"), data.FastCode);
                ADetail.SetValue(QStringLiteral("编号"), data.Code);
                ADetail.SetValue(QStringLiteral("名称"), data.Name);
                ADetail.SetValue(QStringLiteral("简称"), data.SimpleName);
                ADetail.SetValue(QStringLiteral("规格型号"), data.Specname);
                ADetail.SetValue(QStringLiteral("单位"), data.Units);
                ADetail.SetValue(QStringLiteral("类型"), int(line->Attrib));
            }
            ADetail.SetValue(amount, data.Amount);
            ADetail.Post();
            // The number is read after Post, with the written record current; for a known key this
            // stores its number again.
            detailRows.insert(key, ADetail.RecNo());
        }
        ++slot;
    });
    // Inside the walk a record is posted only when a further entry arrives, so the last one, full
    // or not, is posted here. With no accepted entry nothing is open and Post is not called.
    if (inserting)
        master.Post();
}

}  // namespace qv::reports
