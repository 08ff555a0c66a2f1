#include "tools/editing/bills/add_temp_node.h"

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

namespace qv::tools::editing {

using model::TObjectNode;

int TempKindAttrib(int k) {
    static const int attribs[tkKindCount] = {model::saBill, model::saRation, model::saCL,
                                             model::saZC,   model::saRG,     model::saJX};
    return k >= 0 && k < tkKindCount ? attribs[k] : model::saCL;
}

int TempKindOf(int attrib) {
    for (int k = 0; k < tkKindCount; ++k)
        if (TempKindAttrib(k) == attrib)
            return k;
    return tkMaterial;
}

double TempUnitPrice(int k, const TTempFields& f) {
    const double rg = NumberOr(f.Rgf, 0), cl = NumberOr(f.Clf, 0), jx = NumberOr(f.Jxf, 0), zc = NumberOr(f.Zcf, 0);
    switch (k) {
    case tkBill:
    case tkRation: return rg + cl + jx;
    case tkLabour: return rg;
    case tkMachine: return jx;
    case tkMainMaterial: return zc;
    default: return cl;
    }
}

std::array<bool, 4> TempWritableFees(int k) {
    switch (k) {
    case tkBill:
    case tkRation: return {true, true, true, true};
    case tkLabour: return {true, false, false, false};
    case tkMachine: return {false, false, true, false};
    case tkMainMaterial: return {false, false, false, true};
    default: return {false, true, false, false};
    }
}

std::array<bool, tkKindCount> TempAvailableKinds(const documents::TProjectFile* f, TObjectNode* parent) {
    std::array<bool, tkKindCount> k{};
    k.fill(true);
    const int p = parent ? int(parent->Attrib) : model::saNone;
    if (f) {
        k[tkRation] = f->CanAddChild(p, model::saRation);
        k[tkMaterial] = f->CanAddChild(p, model::saCL);
        k[tkMainMaterial] = f->CanAddChild(p, model::saZC);
        k[tkBill] = f->CanAddChild(p, model::saBill);
    }
    if (parent && parent->Attrib == model::saPart)
        for (int i = 0; i < parent->NodeCount(); ++i)
            if (parent->Nodes(i)->Attrib == model::saBill) {
                k[tkMainMaterial] = k[tkLabour] = k[tkMachine] = false;
                break;
            }
    return k;
}

int TempDefaultKind(const std::array<bool, tkKindCount>& k, int style, TObjectNode* parent) {
    const int p = parent ? int(parent->Attrib) : model::saNone;
    int wanted = -1;
    if (style == documents::bcrs_ZHDJ)
        wanted = p == model::saPart ? tkBill : p == model::saBill ? tkRation : -1;
    else if (style == documents::bcrs_GLDJ || style == documents::bcrs_FeiGB)
        wanted = p == model::saPart || p == model::saBill ? tkRation : -1;
    if (wanted >= 0 && k[wanted])
        return wanted;
    for (int i : {tkBill, tkRation, tkMaterial, tkMainMaterial})
        if (k[i])
            return i;
    return -1;
}

std::unique_ptr<TObjectNode> CreateTempNode(int k) {
    const int attrib = TempKindAttrib(k);
    const int type = attrib == model::saBill ? model::ntBill : attrib == model::saRation ? model::ntRation : model::ntBasic;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    if (!n)
        return nullptr;
    n->Attrib = model::TAttrib(attrib);
    n->Origin = model::OtTemp;
    return n;
}

namespace {

void setViewPrices(model::TObjView* v, double rg, double cl, double jx, double zc, double price) {
    v->Rgf = v->DeRgf = rg;
    v->Clf = v->DeClf = cl;
    v->Jxf = v->DeJxf = jx;
    v->Zcf = v->DeZcf = zc;
    v->Price = v->DePrice = price;
}

void setDataPrices(model::TObjData* d, double rg, double cl, double jx, double zc, double price) {
    d->Rgf = rg;
    d->Clf = cl;
    d->Jxf = jx;
    d->Zcf = zc;
    d->Price = price;
}

// One resource row of a provisional ration.
std::unique_ptr<TObjectNode> resourceRow(int attrib, const QString& code, const QString& name, const QString& units,
                                         double price, const QString& expression, double dataAmount) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = model::TAttrib(attrib);
    n->Origin = model::OtTemp;
    model::TObjView* v = n->View.get();
    v->Code = code;
    v->Name = name;
    v->Units = units;
    const double rg = attrib == model::saRG ? price : 0, cl = attrib == model::saCL ? price : 0,
                 jx = attrib == model::saJX ? price : 0, zc = attrib == model::saZC ? price : 0;
    setViewPrices(v, rg, cl, jx, zc, price);
    v->AmountExpression = expression;
    v->Amount = NumberOr(expression, 1);
    model::TObjData* d = n->OwnData();
    d->Code = code;
    d->Name = name;
    d->Units = units;
    setDataPrices(d, rg, cl, jx, zc, price);
    d->Amount = dataAmount;
    return n;
}

}  // namespace

TObjectNode* ApplyTempFields(TObjectNode* N, const TTempFields& f, bool autoAdd, bool editing) {
    if (!N)
        return nullptr;
    if (N->Attrib == model::saRation && N->HasChild() && N->ParentNode()) {
        std::unique_ptr<TObjectNode> copy = N->Clone();
        copy->DeleteChildNodes();
        TObjectNode* raw = copy.get();
        if (N->ParentNode()->ReplaceNode(N, std::move(copy)))
            N = raw;
    } else if (N->Attrib == model::saRation && N->HasChild()) {
        N->DeleteChildNodes();
    }
    const int kind = TempKindOf(N->Attrib);
    const double rg = NumberOr(f.Rgf, 0), cl = NumberOr(f.Clf, 0), jx = NumberOr(f.Jxf, 0), zc = NumberOr(f.Zcf, 0);
    const double price = TempUnitPrice(kind, f);
    model::TObjView* v = N->View.get();
    v->SetCode(f.Code);
    v->SetName(f.Name);
    v->SetUnits(f.Units);
    setViewPrices(v, rg, cl, jx, zc, price);
    model::TObjData* d = N->OwnData();
    d->Code = f.Code;
    d->Name = f.Name;
    d->Units = f.Units;
    setDataPrices(d, rg, cl, jx, zc, price);
    d->Amount = NumberOr(f.Amount, 1);
    if (N->BaseFile())
        v->SetAmountExpression(f.Amount);
    else {
        v->AmountExpression = f.Amount;
        v->Amount = NumberOr(f.Amount, 1);
    }
    if (autoAdd && N->Attrib == model::saRation) {
        struct TRow {
            double fee;
            int attrib;
            QString code, name, units;
            bool perFee;
        };
        const TRow rows[] = {
            {cl, model::saCL, QStringLiteral("材料"), f.Name, f.Units, false},
            {zc, model::saZC, QStringLiteral("主材"), f.Name, f.Units, false},
            {rg, model::saRG, QStringLiteral("人工"), QStringLiteral("人工费"), QStringLiteral("元"), true},
            {jx, model::saJX, QStringLiteral("机械"), QStringLiteral("其它机械费"), QStringLiteral("元"), true},
        };
        for (const TRow& r : rows) {
            if (r.fee <= 0)
                continue;
            // Labour and machine rows are money lines: price 1, the fee as quantity.
            const double unitPrice = r.perFee ? 1 : r.fee;
            const QString expression = r.perFee ? rtl::FloatToStr(r.fee) : QStringLiteral("1");
            std::unique_ptr<TObjectNode> row =
                resourceRow(r.attrib, r.code, r.name, r.units, unitPrice, expression, r.perFee ? r.fee : 1);
            TObjectNode* raw = row.get();
            N->AddfxNode(std::move(row));
            if (editing && !r.perFee)
                if (model::TBasicList* list = model::SummaryOf(N->StructNode())) {
                    const int index = list->FindItemByObjectNode(raw);
                    if (model::TBasicItem* item = index >= 0 ? list->GetItems(index) : nullptr) {
                        item->SetPrice(r.fee);
                        item->SetFloatRateAndNewPrice(0, r.fee);
                        item->SetRealPrice(r.fee);
                    }
                }
        }
    }
    return N;
}

}  // namespace qv::tools::editing
