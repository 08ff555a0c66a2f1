/*
 * Turns the nodes of a price pack into grid rows and cell texts, takes edited text back into the
 * nodes, and computes the figures for a month chart. Rows come from a walk of two levels below the
 * root, and SearchPackRows runs the same walk but filters it by the text of the top-level nodes.
 * Reading, editing and charting all rest on one distinction, made by IsPackCategory: a category
 * has no prices here, even when its node is a price node. The column numbers from the header tie
 * the captions, the cell texts and the month array together, so they must change as one.
 */
#include "tools/pricing/packs/pack_rows.h"

#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::pricing {

using model::TObjectNode;
using model::TPriceNode;

namespace {

const QString NumberFormat = QStringLiteral("#.###");

const TPriceNode* asPrice(const TObjectNode& n) {
    // The category test comes first, so a price node marked saPart yields null here although the
    // cast would succeed.
    return IsPackCategory(&n) ? nullptr : dynamic_cast<const TPriceNode*>(&n);
}

// Gives the address of the field behind a price column, so that reading and storing share one
// mapping. Month columns run from 10 to 21: column 13 is MonthPrices[3], the April price. Null for
// a column that holds no price.
double* priceField(TPriceNode& p, int AColumn) {
    if (AColumn == pcSupplyPrice)
        return &p.SupplyPrice;
    if (AColumn == pcInfoPrice)
        return &p.InfoPrice;
    if (AColumn >= pcMonth1 && AColumn < pcMonth1 + 12)
        return &p.MonthPrices[size_t(AColumn - pcMonth1)];
    return nullptr;
}

QString textOf(const TObjectNode& n, int AColumn) {
    // A node may lack a view; the texts kept there then read as empty, while origin and remark
    // come from the node itself.
    const model::TObjView* v = n.View.get();
    switch (AColumn) {
    case pcFastCode: return v ? v->GetFastCode() : QString();
    case pcCode: return v ? v->GetCode() : QString();
    case pcName: return v ? v->GetName() : QString();
    case pcSimpleName: return v ? v->GetSimpleName() : QString();
    case pcSpecName: return v ? v->SpecName : QString();
    case pcUnits: return v ? v->GetUnits() : QString();
    case pcMakeIn:
        if (auto* p = dynamic_cast<const TPriceNode*>(&n))
            return p->MakeIn;
        return {};
    case pcRemark: return n.Remark;
    default: return {};
    }
}

void pushWithChildren(std::vector<TPackRow>& out, TObjectNode* n) {
    out.push_back({n, 0});
    // Only one level is opened: children of a category get level 1, and anything below them gives
    // no row.
    if (IsPackCategory(n))
        for (int j = 0; j < n->NodeCount(); ++j)
            out.push_back({n->Nodes(j), 1});
}

}  // namespace

QStringList PackColumnCaptions() {
    QStringList c{QStringLiteral("序号"), QStringLiteral("16位编号"), QStringLiteral("编号"), QStringLiteral("名称"),
                  QStringLiteral("简称"), QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("产地"),
                  QStringLiteral("供应价"), QStringLiteral("信息价")};
    // Captions are matched to columns by position: ten precede the months, so month 1 falls on
    // column 10 and the remark on column 22.
    for (int m = 1; m <= 12; ++m)
        c << QStringLiteral("%1月份价").arg(m);
    c << QStringLiteral("备注");
    return c;
}

bool IsPackCategory(const TObjectNode* ANode) {
    // Either sign is enough: the saPart mark on a node of some other type, or the division node
    // type whatever its mark. Null is no category.
    return ANode && (ANode->Attrib == model::saPart || dynamic_cast<const model::TPartNode*>(ANode));
}

std::vector<TPackRow> PackRows(const TPriceNode* ARoot) {
    std::vector<TPackRow> out;
    if (!ARoot)
        return out;
    for (int i = 0; i < ARoot->NodeCount(); ++i)
        pushWithChildren(out, ARoot->Nodes(i));
    return out;
}

std::vector<TPackRow> SearchPackRows(const TPriceNode* ARoot, const QString& AKey) {
    if (AKey.isEmpty())
        return PackRows(ARoot);
    std::vector<TPackRow> out;
    if (!ARoot)
        return out;
    for (int i = 0; i < ARoot->NodeCount(); ++i) {
        TObjectNode* n = ARoot->Nodes(i);
        // A key found only in a child of a category does not bring up that category, as children's
        // texts are not looked at.
        for (int col : {pcCode, pcFastCode, pcName, pcSpecName, pcSimpleName, pcUnits})
            if (textOf(*n, col).contains(AKey, Qt::CaseSensitive)) {
                pushWithChildren(out, n);
                // Without this exit a node whose code and name both hold the key would be listed
                // twice.
                break;
            }
    }
    return out;
}

QString PackCellText(const TObjectNode& ANode, int AColumn, int AIndex) {
    if (AColumn == pcIndex)
        return QString::number(AIndex + 1);
    // Columns 7 to 21, which only a price node fills; a category shows them blank.
    if (AColumn >= pcMakeIn && AColumn < pcRemark) {
        const TPriceNode* p = asPrice(ANode);
        if (!p)
            return {};
        if (AColumn == pcMakeIn)
            return p->MakeIn;
        // The cast only lets the shared mapping be used; the value is read, not changed. Columns 8
        // to 21 all have a field, so the pointer is not null here.
        return rtl::FormatFloat(NumberFormat, *priceField(const_cast<TPriceNode&>(*p), AColumn));
    }
    return textOf(ANode, AColumn);
}

bool PackCellEditable(const TObjectNode& ANode, int AColumn, bool AInformationPack) {
    if (AInformationPack || AColumn <= pcIndex || AColumn >= PackColumnCount)
        return false;
    // A price node can be edited in columns 1 to 22. Other nodes accept just 2 to 6, so their fast
    // code, origin, prices and remark are locked.
    if (asPrice(ANode))
        return true;
    return AColumn >= pcCode && AColumn <= pcUnits;
}

bool SetPackCell(TObjectNode& ANode, int AColumn, const QString& AText) {
    // This check also carries the casts below: for the origin and price columns it passes only
    // when the node is a price node. The information pack lock is not tested here, as false is
    // passed for it.
    if (!PackCellEditable(ANode, AColumn, false))
        return false;
    if (AColumn >= pcSupplyPrice && AColumn < pcRemark) {
        double* field = priceField(static_cast<TPriceNode&>(ANode), AColumn);
        // The old value is the fallback, so unreadable text compares as equal and changes nothing:
        // with 12.5 stored, "abc" gives 12.5 and the answer false.
        const double value = rtl::StrToFloatDef(AText.trimmed(), *field);
        if (model::FloatEquals(value, *field))
            return false;
        *field = value;
        return true;
    }
    // A change of letter case alone is not stored.
    if (textOf(ANode, AColumn).compare(AText, Qt::CaseInsensitive) == 0)
        return false;
    // Remark and origin are handled before the view is fetched, because they can be stored on a
    // node without one.
    if (AColumn == pcRemark) {
        ANode.Remark = AText;
        return true;
    }
    if (AColumn == pcMakeIn) {
        static_cast<TPriceNode&>(ANode).MakeIn = AText;
        return true;
    }
    model::TObjView* v = ANode.View.get();
    if (!v)
        return false;
    switch (AColumn) {
    case pcFastCode: v->SetFastCode(AText); break;
    case pcCode: v->SetCode(AText); break;
    case pcName: v->SetName(AText); break;
    case pcSimpleName: v->SetSimpleName(AText); break;
    case pcSpecName: v->SetSpecName(AText); break;
    case pcUnits: v->SetUnits(AText); break;
    default: return false;
    }
    return true;
}

std::unique_ptr<TObjectNode> NewPackEntry(bool ACategory) {
    if (ACategory) {
        auto part = std::make_unique<model::TPartNode>();
        // Marks the division as well as giving it the type, so code that looks at either sign sees
        // a category.
        part->Attrib = model::saPart;
        return part;
    }
    return std::make_unique<TPriceNode>();
}

// Months without a price count for the axis and the sum as 0 but not for the average. With 10 and
// 20 in two months and 0 in the rest, the average is 30 / 2 = 15, the axis ends at 24 and the
// title gains "(平均价格=15.000)". A category returns early with just its title.
TPackChart PackChart(const TObjectNode& ANode) {
    TPackChart c;
    c.Title = textOf(ANode, pcName);
    const TPriceNode* p = asPrice(ANode);
    if (!p)
        return c;
    c.IsPrice = true;
    c.Months = p->MonthPrices;
    double sum = 0, most = 0;
    int priced = 0;
    for (double v : c.Months) {
        most = std::max(most, v);
        sum += v;
        if (v > 0)
            ++priced;
    }
    c.AxisMax = most * 1.2;
    // Guards the division: with no month above 0 there is no average and the title stays the bare
    // name.
    if (priced > 0) {
        c.HasAverage = true;
        c.Average = sum / priced;
        c.Title += QStringLiteral("(平均价格=") + rtl::FormatFloat(QStringLiteral("0.000"), c.Average) + u')';
    }
    return c;
}

}  // namespace qv::tools::pricing
