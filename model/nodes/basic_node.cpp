#include "model/nodes/basic_node.h"

#include "model/summary/basic_list.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/core/budget_utils.h"
#include "model/nodes/jx_detail_item.h"
#include "model/storage/json_fields.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/price_parts.h"
#include "model/core/shared_texts.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QJsonObject>
#include <typeinfo>

namespace qv::model {

bool& BasicRegistering() {
    static bool flag = false;
    return flag;
}

bool HasExchangeBelow(const TObjectNode& ANode) {
    const TObjView& v = *ANode.View;
    if (!FloatEquals(v.AmountRate * v.RgRate * v.ClRate * v.JxRate * v.ZcRate * v.SbRate, 1))
        return true;
    for (int i = 0; i < ANode.NodeCount(); ++i) {
        const TObjectNode* child = ANode.Nodes(i);
        if (child->ExchangeMode != emtNone || child->GetHasExchange())
            return true;
    }
    return false;
}

TBasicNode::TBasicNode() { NodeType = ntBasic; }

TBasicNode::~TBasicNode() = default;

bool TBasicNode::FindBasicItem(TSummaryLinePrices& ALine) {
    TObjectNode* structNode = StructNode();
    TModelDocument* doc = BaseFile();
    if (GLJGUID.isEmpty() || !structNode || !doc)
        return false;
    return KindHost(doc).FindSummaryLine(structNode, GLJGUID, ALine);
}

void TBasicNode::CreateJxDetail() {
    if (JxDetail)
        return;
    JxDetail = std::make_unique<TJXDetailItem>();
    JxDetail->Owner = this;
}

void TBasicNode::FreeJxDetail() { JxDetail.reset(); }

void TBasicNode::SetMaterialCategory(const QString& AValue) {
    if (rtl::SameText(AValue, MaterialCategory))
        return;
    RemoveFromBasicList();
    GLJGUID.clear();
    MaterialCategory = AValue;
    AddToBasicList();
}

bool TBasicNode::GetStrByCode(const QString& ACode, QString& AValue) {
    if (TObjectNode::GetStrByCode(ACode, AValue))
        return true;
    if (!rtl::SameText(ACode, QStringLiteral("dcxs")))
        return false;
    AValue = rtl::FloatToStr(dcxs);
    return true;
}

bool TBasicNode::GetHasExchange() const { return HasExchangeBelow(*this); }

// ---- resource summary -------------------------------------------------------------------------

bool TBasicNode::SummaryAllowed(TModelDocument*& ADoc, TObjectNode*& AStructNode) {
    TModelDocument* doc = ADoc = BaseFile();
    if (!doc || doc->ReentryGuard || IsPricedAway(ExchangeMode))
        return false;
    TObjectNode* structNode = AStructNode = StructNode();
    if (!structNode || !doc->IsProject())
        return false;
    // The materials a tender requires lie under the structure node's hidden node: they are no
    // lines of the project, and a summary line must not impose its price on them.
    const TStructNode* owner = AsStructNode(structNode);
    if (!owner)
        return true;
    // The child of the structure node above a line is nearly always its page, which the line
    // knows without walking up.
    if (const TObjectNode* page = SheetNode();
        page && page->ParentNode() == structNode)
        return page != owner->TenderMaterialNode();
    for (const TObjectNode* n = this; n->ParentNode(); n = n->ParentNode())
        if (n->ParentNode() == structNode)
            return n != owner->TenderMaterialNode();
    return true;
}

void TBasicNode::AddToBasicList() {
    TModelDocument* doc = nullptr;
    TObjectNode* structNode = nullptr;
    if (!SummaryAllowed(doc, structNode))
        return;
    if (HasSplic && HasChild()) {
        INodeKindHost& host = KindHost(doc);
        if (Attrib == saJX)
            HasSplic = host.HasJxSplit(structNode);
        else if (Attrib == saCL)
            HasSplic = host.HasTongSplit(structNode);
    }
    TFlagGuard registering(BasicRegistering(), true);
    doc->RegisterInSummary(structNode, this);
    if (HasSplic && HasChild())
        for (int i = 0; i < NodeCount(); ++i) {
            Nodes(i)->AddToBasicList();
            Nodes(i)->ApplyUnData();
        }
}

// Script-calculated lines come out as they went in: a test that kept them in the summary
// made totals grow with every add and delete.
void TBasicNode::RemoveFromBasicList() {
    TModelDocument* doc = nullptr;
    TObjectNode* structNode = nullptr;
    if (!SummaryAllowed(doc, structNode))
        return;
    doc->UnregisterFromSummary(structNode, this);
    if (HasSplic && HasChild())
        for (int i = 0; i < NodeCount(); ++i) {
            Nodes(i)->RemoveFromBasicList();
            Nodes(i)->RevokeUnData();
        }
}

TOwnerLineFiling::TOwnerLineFiling(TObjectNode& AOwner, TModelDocument& ADoc,
                                   TObjectNode* AStructNode)
    : fOwner(AOwner), fDoc(ADoc), fStructNode(AStructNode) {
    // A line's walk up to its unit in SummaryAllowed passes through its owner; from there on
    // it is the same walk for every line, done here once. An owner that is the unit itself
    // leaves its lines to the general way.
    fUsable = AStructNode && &AOwner != AStructNode;
    if (!fUsable)
        return;
    for (const TObjectNode* n = &AOwner; n->ParentNode(); n = n->ParentNode())
        if (n->ParentNode() == AStructNode)
            if (const TStructNode* unit = AsStructNode(AStructNode)) {
                fOutsideTender = n != unit->TenderMaterialNode();
                break;
            }
}

bool TOwnerLineFiling::File(TObjectNode* ALine, bool AAdd) {
    // Only the exact class: a derived line may file itself otherwise.
    if (!fUsable || typeid(*ALine) != typeid(TBasicNode) || ALine->HasChild() ||
        ALine->ParentNode() != &fOwner)
        return false;
    auto* line = static_cast<TBasicNode*>(ALine);
    TModelDocument* doc = line->BaseFile();
    if (doc != &fDoc)
        return false;
    // SummaryAllowed, test by test.
    if (doc->ReentryGuard || IsPricedAway(line->ExchangeMode))
        return true;
    if (line->StructNode() != fStructNode)
        return false;
    if (!doc->IsProject() || !fOutsideTender)
        return true;
    if (!fListFound) {
        fList = SummaryOf(fStructNode);
        fListFound = true;
    }
    if (!fList)
        return true;
    if (AAdd) {
        TFlagGuard registering(BasicRegistering(), true);
        fList->AddObjectNode(line);
    } else {
        fList->RemoveObjectNode(line);
    }
    // A plain line links no records of its own (ApplyUnData and RevokeUnData do nothing).
    return true;
}

// ---- price build-up ---------------------------------------------------------------------------

namespace {

double SumParts(double* const AParts[PartCount]) {
    double s = 0;
    for (int k = 0; k < PartCount; ++k)
        s += *AParts[k];
    return s;
}

// The price of parts under a carry mode: 2 rounds the sum, 1 sums the rounded parts.
double CarriedTotal(int ACarry, int ADigits, const double* AValues, int ACount) {
    double s = 0;
    for (int k = 0; k < ACount; ++k)
        s += ACarry == 1 ? RoundFloat(ADigits, AValues[k]) : AValues[k];
    return ACarry == 2 ? RoundFloat(ADigits, s) : s;
}

}  // namespace

void TBasicNode::Calculate() {
    if (CalcType == cat_Script || CalcType == cat_None)
        return;
    TModelDocument* doc = BaseFile();
    bool library = false;
    if (!LineCalculates(doc, library))
        return;
    INodeKindHost& host = KindHost(doc);
    FireCalcEvent(doc, &INodeKindHost::OnBeforeCalcNode, this);
    TObjView& v = *View;
    // Only a library line works on its record: a project line makes none by calculating.
    TObjData* const d = library ? Data() : nullptr;
    double* parts[PartCount];
    double* norm[PartCount];
    for (int k = 0; k < PartCount; ++k) {
        parts[k] = library ? &(d->*DataParts[k]) : &(v.*ViewParts[k]);
        norm[k] = &(v.*ViewNormParts[k]);
    }
    const int carry = host.CarryMode();
    const int digits = host.PricePos(Attrib);
    const bool composed = HasChild() && HasSplic;
    double zgfSum = 0;
    double ownPrice = 0;  // a single line's own price, as it went into its part
    if (composed) {
        if (library)
            d->ClearPrices();
        else
            v.InitView();
        for (int i = 0; i < NodeCount(); ++i) {
            TObjectNode* child = Nodes(i);
            if (!child || IsPricedAway(child->ExchangeMode) ||
                (child->CalcType == cat_Script && !doc->BatchCalc))
                continue;
            if (NeedCalc)
                child->Calculate();
            const int kind = child->Attrib;
            const double f = library ? child->Data()->UnitAmount(kind) : child->View->UnitAmount(kind);
            if (carry != 0 && carry != 1 && carry != 2)
                continue;
            for (int k = 0; k < PartCount; ++k) {
                const double part =
                    f * (library ? (*child->Data()).*DataParts[k] : (*child->View).*ViewParts[k]);
                const double normPart = f * ((*child->View).*ViewNormParts[k]);
                const bool round = carry == 1 && k != OtherPart;
                const int digits = host.TotalPos(kind);
                *parts[k] += round ? RoundFloat(digits, part) : part;
                if (!library)
                    *norm[k] += round ? RoundFloat(digits, normPart) : normPart;
            }
            if (!library)
                zgfSum += child->View->Amount * child->View->Zgf;
            if (auto* basic = dynamic_cast<TBasicNode*>(child); basic && basic->JxDetail) {
                if (library)
                    basic->JxDetail->Calculate();
                *parts[MachinePart] += basic->JxDetail->GetTotal();
            }
        }
    } else {
        double p = 0, q = 0;
        if (!library) {
            TSummaryLinePrices line;
            // A percentage resource's line is in money (price 1): the node keeps its own price.
            if (!IsSummedInMoney(this) && FindBasicItem(line)) {
                p = line.RealPrice;
                q = line.NormPrice;
                HasZanguNode = line.HasZanguNode;
                FloatRate = line.FloatRate;
                v.InitView();
            } else {
                // The node's price holds what the last calculation added to its own price
                // (the machine detail); it comes out again, so that it is added once.
                p = v.GetPriceOrDataPrice() - fDetailInPrice;
                q = v.DePrice;
            }
        } else {
            p = q = d->Price - fDetailInPrice;
            d->ClearPrices();
        }
        // A single line's own price is read back from the price the last calculation
        // wrote; where that price is rounded, the part takes the rounded price at once, so
        // that one calculation gives what any further one gives.
        if (carry == 1 || carry == 2) {
            p = RoundFloat(digits, p);
            q = RoundFloat(digits, q);
        }
        *parts[PartOfKind(Attrib)] = ownPrice = p;
        if (!library)
            *norm[PartOfKind(Attrib)] = q;
    }
    if (JxDetail) {
        if (library)
            JxDetail->Calculate();
        *parts[MachinePart] += JxDetail->GetTotal();
    }
    double values[PartCount + 3];
    for (int k = 0; k < PartCount; ++k)
        values[k] = *parts[k];
    const double price = CarriedTotal(carry, digits, values, PartCount);
    // What the price holds beyond the line's own price (the machine detail, and the rounding
    // of the two together) comes out again at the next calculation: the own price then reads
    // back exactly, where taking out the bare detail total would shift it by the rounding.
    fDetailInPrice = composed ? 0 : price - ownPrice;
    if (library) {
        d->Price = price;
    } else {
        for (int k = 0; k < PartCount; ++k)
            values[k] = *norm[k];
        values[6] = v.Glf, values[7] = v.Lrf, values[8] = v.Fxf;
        v.Price = price;
        v.DePrice = CarriedTotal(carry, digits, values, PartCount + 3);
        v.Zgf = HasZanguNode ? v.Price : zgfSum;
        if (PostionMode == pmtSheetPage)
            host.CalcFeeValues(this);
        TSummaryLinePrices line;
        if (composed && !GLJGUID.isEmpty() && FindBasicItem(line)) {
            TAutoCalcOff calcOff(doc);
            TObjectNode* structNode = StructNode();
            if (!FloatEquals(line.NormPrice, v.DePrice))
                host.SetSummaryLinePrice(structNode, GLJGUID, v.DePrice);
            if (const double sum = SumParts(parts); !FloatEquals(v.Price, sum))
                v.Price = sum;
            if (!FloatEquals(v.Price, line.MarketPrice))
                host.SetSummaryLineNewPrice(structNode, GLJGUID, v.Price);
        }
    }
    NeedCalc = false;
    FireCalcEvent(doc, &INodeKindHost::OnAfterCalcNode, this);
}

void TBasicNode::Recalc() {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    TFlagGuard batch(doc->BatchCalc, true);
    INodeKindHost& host = KindHost(doc);
    if (HasChild() && HasSplic) {
        bool any = false;
        for (int i = 0; i < NodeCount(); ++i)
            if (Nodes(i)->CalcType == cat_Script) {
                host.RunScriptCalc(Nodes(i));
                any = true;
            }
        if (any)
            Calculate();
    } else if (CalcType == cat_Script) {
        View->InitView();
        View->DynamicValues.Clear();
        host.RunScriptCalc(this);
    }
}

// ---- copies and stored forms ------------------------------------------------------------------

void TBasicNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                          bool AKeepTenderGuid) {
    TObjectNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    const auto* s = dynamic_cast<const TBasicNode*>(ASource);
    if (!s || s == this)
        return;
    MainBasic = s->MainBasic;
    MakeIn = s->MakeIn;
    Primary = s->Primary;
    dcCode = s->dcCode;
    dcxs = s->dcxs;
    MaterialCategory = s->MaterialCategory;
    TenderMaterialType = s->TenderMaterialType;
    FloatRate = s->FloatRate;
    ProTaxPrice = s->ProTaxPrice;
    TaxRate = s->TaxRate;
    LossRate = s->LossRate;
    BusinessTaxRate = s->BusinessTaxRate;
    IncTaxPrice = s->IncTaxPrice;
    if (s->JxDetail) {
        CreateJxDetail();
        JxDetail->Assign(*s->JxDetail);
    } else {
        FreeJxDetail();
    }
}

bool TBasicNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TObjectNode::SaveSelfToWriter(w, v))
        return false;
    w.WriteInteger(v);
    w.WriteBoolean(MainBasic);
    w.WriteString(MakeIn);
    w.WriteBoolean(Primary);
    w.WriteString(dcCode);
    w.WriteFloat(dcxs);
    // Records before version 10 have no detail; a flag written there would shift every later
    // value for the reader.
    if (v > 9) {
        w.WriteBoolean(bool(JxDetail));
        if (JxDetail)
            JxDetail->SavetoWriter(w, v);
    }
    if (v >= 48)
        w.WriteInteger(TenderMaterialType);
    if (v > 85)
        w.WriteString(MaterialCategory);
    if (v > 133)
        w.WriteFloat(FloatRate);
    if (v > 134)
        for (double f : {ProTaxPrice, TaxRate, LossRate})
            w.WriteFloat(f);
    if (v > 135)
        w.WriteFloat(BusinessTaxRate);
    if (v > 136)
        w.WriteFloat(IncTaxPrice);
    return true;
}

bool TBasicNode::LoadSelfFromReader(filer::TReader& r, int AVer) {
    if (!TObjectNode::LoadSelfFromReader(r, AVer))
        return false;
    try {
        const int v = r.ReadInteger();
        CheckStreamVersion(v);
        MainBasic = r.ReadBoolean();
        MakeIn = SharedText(r.ReadString());
        Primary = r.ReadBoolean();
        dcCode = SharedText(r.ReadString());
        dcxs = r.ReadFloat();
        if (v > 9 && r.ReadBoolean()) {
            CreateJxDetail();
            if (!JxDetail->LoadfromReader(r, v))
                return false;
        }
        if (v >= 48)
            TenderMaterialType = r.ReadInteger();
        if (v > 85)
            MaterialCategory = SharedText(r.ReadString());
        if (v > 133)
            FloatRate = r.ReadFloat();
        if (v > 134)
            for (double* f : {&ProTaxPrice, &TaxRate, &LossRate})
                *f = r.ReadFloat();
        if (v > 135)
            BusinessTaxRate = r.ReadFloat();
        if (v > 136)
            IncTaxPrice = r.ReadFloat();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TBasicNode::SavetoJSONObject(QJsonObject& o, int AVer) {
    if (!TObjectNode::SavetoJSONObject(o, AVer))
        return false;
    o.insert(QStringLiteral("mainbasic"), MainBasic);
    o.insert(QStringLiteral("makein"), MakeIn.Text());
    o.insert(QStringLiteral("primary"), Primary);
    o.insert(QStringLiteral("dccode"), dcCode.Text());
    o.insert(QStringLiteral("dcxs"), dcxs);
    return true;
}

bool TBasicNode::LoadfromJSONObject(const QJsonObject& o, int AVer) {
    if (!TObjectNode::LoadfromJSONObject(o, AVer))
        return false;
    TJsonFieldReader r(o);
    return r.Bool("mainbasic", MainBasic) && r.Text("makein", MakeIn) &&
           r.Bool("primary", Primary) && r.Text("dccode", dcCode) && r.Number("dcxs", dcxs);
}

}  // namespace qv::model
