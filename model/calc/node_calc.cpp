// The price build-up of a node, its calculation step, the need-calculation marks and the
// fee-record and value accessors around them. The fee values are in node_calc_fees.cpp, the
// lookup by code and the quantity variables in node_calc_lookup.cpp.

#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/content/price_parts.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <cstdint>
#include <iterator>
#include <typeinfo>

namespace qv::model {

namespace {

// In these two file types prices are worked out on the node's own record (TObjData); in all others
// on its view.
bool IsLibraryMode(const TModelDocument* ADoc) {
    return ADoc->FileType == ftRation || ADoc->FileType == ftBasic;
}

// A structure node whose pages are still in the work copy: its lines are not in memory, so
// its stored parts stay as they are.
bool IsLazyUnit(const TObjectNode* ANode) {
    // One page still to be loaded is enough to make the whole unit lazy. Its child list is then
    // incomplete, and a sum over it would overwrite good totals with partial ones.
    if (ANode->NodeType != ntStruct)
        return false;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (const auto* page = dynamic_cast<const TSheetNode*>(ANode->Nodes(i));
            page && !page->GetIsReLoad())
            return true;
    return false;
}

bool HasFeeValues(TNodeType AType) {
    return AType == ntStruct || AType == ntSheet || AType == ntPart || AType == ntBill ||
           AType == ntRation;
}

// The kinds whose price values are cleared before they are rebuilt.
bool ClearsPrices(const TObjectNode* ANode) {
    // Consulted only when the node's price is not built from children. A saBill node of origin
    // OtTemp keeps its values there.
    return ANode->Attrib == saPart || ANode->Attrib == saSheet ||
           (ANode->Attrib == saBill && ANode->Origin != OtTemp);
}

void ClearPriceValues(TObjectNode* ANode, bool ALibrary) {
    if (ALibrary)
        ANode->OwnData()->ClearPrices();
    else
        ANode->View->InitView();
}

void ClearNeedCalc(TObjectNode* ANode) {
    if (auto* bill = dynamic_cast<TBillNode*>(ANode))
        bill->NeedCalc = false;
    else if (auto* part = dynamic_cast<TPartNode*>(ANode))
        part->NeedCalc = false;
}

}  // namespace

bool TObjectNode::IsPricedAwayLine() const { return IsPricedAway(ExchangeMode); }

// ---- the price build-up ----------------------------------------------------------------------

void TObjectNode::Calculate() {
    // Script nodes get their values from RunScriptCalc, so building a price from parts here would
    // overwrite them.
    if (CalcType == cat_Script || CalcType == cat_None)
        return;
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    const bool library = IsLibraryMode(doc);
    INodeKindHost& host = KindHost(doc);
    FireCalcEvent(doc, &INodeKindHost::OnBeforeCalcNode, this);
    const bool lazy = IsLazyUnit(this);
    // The mode decides where rounding happens: 1 rounds the product of each child, 2 rounds only
    // the finished price, 0 rounds neither. With any other value no child is counted, so the parts
    // built from children come out as 0.
    const int carry = host.CarryMode();
    const int priceDigits = host.PricePos(Attrib);
    auto priced = [&](long double ASum) {
        return carry == 2 ? RoundFloat(priceDigits, double(ASum)) : double(ASum);
    };
    TObjView& v = *View;
    // Only a library node works on its record: a project node makes none by calculating.
    TObjData* const d = library ? OwnData() : nullptr;

    // Without usable children the price is just the sum of the parts already stored on the node.
    // Nodes with HasSplic off take this path even if they have children.
    if (!HasChild() || !HasSplic || lazy) {
        if (ClearsPrices(this))
            ClearPriceValues(this, library);
        if (library) {
            long double s = 0;
            for (auto part : DataParts)
                s += d->*part;
            d->Price = priced(s);
        } else {
            // DePrice is the sum of the norm parts plus Glf, Lrf and Fxf, whereas Price sums the
            // ordinary parts alone. The cast makes the whole addition run in long double, so
            // rounding to double happens once at the end.
            long double s = 0, ns = (long double)v.Glf + v.Lrf + v.Fxf;
            for (int k = 0; k < PartCount; ++k) {
                s += v.*ViewParts[k];
                ns += v.*ViewNormParts[k];
            }
            v.Price = priced(s);
            v.DePrice = priced(ns);
        }
    } else {
        // In a project file, OtTemp nodes and bills skip the reset. The parts are overwritten
        // below anyway, but whatever else the view holds survives, including Glf, Lrf and Fxf,
        // which go into DePrice again.
        if (library || !(Origin == OtTemp || Attrib == saBill))
            ClearPriceValues(this, library);
        long double acc[PartCount] = {}, normAcc[PartCount] = {}, zgf = 0;
        // Script children count only while BatchCalc is set. Recalc sets it after entering, so the
        // script children it has just run are included in the sum.
        const bool batch = doc->BatchCalc;
        const bool counts = carry == 0 || carry == 1 || carry == 2;
        // In mode 1, a quantity of 3 at 0.333 gives 0.999, which enters the sum as 1.00 if the
        // kind's totals have two decimals. In the other modes 0.999 is added unrounded.
        auto carried = [&](double AProduct, int ADigitsKind, bool ARound) {
            return carry == 1 && ARound ? RoundFloat(host.TotalPos(ADigitsKind), AProduct)
                                        : AProduct;
        };
        for (int i = 0; i < NodeCount(); ++i) {
            TObjectNode* child = Nodes(i);
            if (!child || child->Attrib == saBlank || child->IsPricedAwayLine() ||
                (child->CalcType == cat_Script && !batch))
                continue;
            const int kind = child->Attrib;
            TObjView& cv = *child->View;
            const double w = cv.UnitAmount(kind);
            if (!counts)
                continue;
            if (library) {
                // A library child is added part by part from its record. The product for OtherPart
                // is exempt from rounding, even in mode 1.
                const TObjData& cd = *child->Data();
                for (int k = 0; k < PartCount; ++k)
                    acc[k] += carried(w * (cd.*DataParts[k]), kind, k != OtherPart);
            } else if (IsResourceKind(kind)) {
                // A resource line belongs to a single part, so its whole price goes there and the
                // other parts get nothing from it. Products of saBasic lines stay unrounded.
                const int k = PartOfKind(kind);
                const bool round = kind != saBasic;
                acc[k] += carried(w * cv.Price, kind, round);
                normAcc[k] += carried(w * cv.DePrice, kind, round);
            } else {
                // A composite child passes its parts up separately, so the split survives through
                // the levels. Its rounded Price is not read, which keeps that rounding out of the
                // parent's sum.
                for (int k = 0; k < PartCount; ++k) {
                    acc[k] += carried(w * (cv.*ViewParts[k]), kind, true);
                    normAcc[k] += carried(w * (cv.*ViewNormParts[k]), kind, true);
                }
            }
            if (!library)
                zgf += w * cv.Zgf;
        }
        // The sums are totals for the node's full amount and must be brought back to one unit.
        // Children of 2 × 30 and 1 × 40 in one part give 100; with an amount of 4 the part becomes
        // 25. An amount of 0 counts as 1, which avoids the division by zero and leaves 100.
        double q = library ? d->Amount : v.GetAmount();
        if (q == 0)
            q = 1;
        if (library) {
            long double s = 0;
            for (int k = 0; k < PartCount; ++k)
                s += (d->*DataParts[k] = double(acc[k] / q));
            d->Price = priced(s);
        } else {
            long double s = 0, ns = 0;
            // Adding up the values as stored, not the accumulators, keeps Price equal to the sum
            // of the visible parts, apart from the final rounding in mode 2.
            for (int k = 0; k < PartCount; ++k) {
                s += (v.*ViewParts[k] = double(acc[k] / q));
                ns += (v.*ViewNormParts[k] = double(normAcc[k] / q));
            }
            ns += (long double)v.Glf + v.Lrf + v.Fxf;
            v.Price = priced(s);
            v.DePrice = priced(ns);
            v.Zgf = double(zgf / q);
        }
    }

    // Kinds without fee values end here: they have fired OnBeforeCalcNode but do not fire
    // OnAfterCalcNode, so the two events are not always paired.
    if (!HasFeeValues(NodeType))
        return;
    if (!lazy)
        host.CalcFeeValues(this);
    // Must follow the fee values, because it reads one of their columns back from the view. It
    // replaces the Zgf summed from the children; a missing or non-numeric text gives 0.
    if (HasZanguNode)
        v.Zgf = rtl::StrToFloatDef(v.GetDynamicValue(QStringLiteral("综合单价")), 0);
    ClearNeedCalc(this);
    FireCalcEvent(doc, &INodeKindHost::OnAfterCalcNode, this);
}

void TObjectNode::Recalc() {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    TFlagGuard batch(doc->BatchCalc, true);
    INodeKindHost& host = KindHost(doc);
    bool anyScript = false;
    for (int i = 0; i < NodeCount(); ++i)
        if (TObjectNode* child = Nodes(i); child->CalcType == cat_Script) {
            host.RunScriptCalc(child);
            anyScript = true;
        }
    if (anyScript) {
        Calculate();
        return;
    }
    // With no script child the price parts stay as they are and only the fee values are refreshed.
    host.CalcFeeValues(this);
    if (auto* bill = dynamic_cast<TBillNode*>(this))
        bill->NeedCalc = false;
    FireCalcEvent(doc, &INodeKindHost::OnAfterCalcNode, this);
}

void TObjectNode::CalcByType() {
    if (CalcType == cat_Base)
        Calculate();
    else if (CalcType == cat_Script)
        Recalc();
}

// Children come first because Calculate reads their finished prices. Calculate leaves script nodes
// alone, but the nodes below them are still recalculated.
void TObjectNode::RecalcSubtree(TObjectNode* ANode) {
    for (const auto& child : ANode->fChildren)
        RecalcSubtree(child.get());
    ANode->Calculate();
}

bool TObjectNode::EvalExpression(const QString& AText, double& AValue) {
    TModelDocument* doc = BaseFile();
    return doc && KindHost(doc).EvalInContext(AText, this, AValue);
}

// Multiplies the unit amounts from ANode upward, leaving out this node's own. A line of 2 under a
// norm item of 3 gives 6, and ANode equal to this gives 1. ANode has to lie below this node,
// otherwise the product runs on to the root.
double TObjectNode::GetAmountFactorTo(TObjectNode* ANode) {
    double r = 1;
    for (TObjectNode* n = ANode; n && n != this; n = n->ParentNode())
        r *= n->View->UnitAmount(n->Attrib);
    return r;
}

ICalcNode* TObjectNode::GetParentCalcObject() {
    return fParent ? static_cast<ICalcNode*>(fParent) : nullptr;
}

// Only nodes of origin OtTender can be locked, and only inside a unit flagged as tender.
bool TObjectNode::GetCanEdit() {
    if (Origin != OtTender)
        return true;
    const auto* unit = dynamic_cast<const TStructNode*>(StructNode());
    return !(unit && unit->IsTender);
}

// ---- need-calculation marks ------------------------------------------------------------------

namespace {
// The classes that carry need-calculation marks. Which one a node is (by the casts the marks
// were set through, in their order) depends on its class alone: it is worked out for a class
// and remembered, as a line deleted or moved marks every node up to its page, and a failed cast
// costs a walk through the class's bases.
enum class TMarkKind : uint8_t { None, Ration, Bill, Basic, Part };

TMarkKind markKindOf(TObjectNode* ANode) {
    struct TKnown {
        const std::type_info* Type;
        TMarkKind Kind;
    };
    // Kept by the class's type address: a line's mark walks up through several classes in
    // turn, each found at its own place without a search.
    thread_local TKnown known[32];
    const std::type_info* type = &typeid(*ANode);
    TKnown& slot = known[(reinterpret_cast<uintptr_t>(type) >> 4) % std::size(known)];
    // The full type address is compared because two classes can share a slot. A collision merely
    // overwrites the entry and costs the casts again. The table is per thread, so it needs no
    // lock.
    if (slot.Type == type)
        return slot.Kind;
    // The first cast that succeeds wins, so the order matters if one of these classes derives from
    // another. The static_casts in MarkChanged rely on this result.
    const TMarkKind kind = dynamic_cast<TRationNode*>(ANode)  ? TMarkKind::Ration
                           : dynamic_cast<TBillNode*>(ANode)  ? TMarkKind::Bill
                           : dynamic_cast<TBasicNode*>(ANode) ? TMarkKind::Basic
                           : dynamic_cast<TPartNode*>(ANode)  ? TMarkKind::Part
                                                              : TMarkKind::None;
    slot = {type, kind};
    return kind;
}
}  // namespace

// The node's own earlier mark is not consulted, so its parents are visited even when it was
// already marked.
void TObjectNode::MarkChanged(TObjectNode* ANode) {
    switch (markKindOf(ANode)) {
    case TMarkKind::Ration: {
        auto* ration = static_cast<TRationNode*>(ANode);
        ration->NeedCalc = ration->NeedCalc2 = true;
        break;
    }
    case TMarkKind::Bill: static_cast<TBillNode*>(ANode)->NeedCalc = true; break;
    case TMarkKind::Basic: static_cast<TBasicNode*>(ANode)->NeedCalc = true; break;
    case TMarkKind::Part: static_cast<TPartNode*>(ANode)->NeedCalc = true; break;
    case TMarkKind::None: break;
    }
    TObjectNode* stop = nullptr;
    for (TObjectNode* p = ANode->ParentNode(); p; p = p->ParentNode()) {
        bool marked = false;  // a bill or division marked before ends the walk
        switch (markKindOf(p)) {
        case TMarkKind::Ration: {
            auto* ration = static_cast<TRationNode*>(p);
            ration->NeedCalc = ration->NeedCalc2 = true;
            break;
        }
        case TMarkKind::Bill: {
            auto* bill = static_cast<TBillNode*>(p);
            // The old mark has to be read before it is set, or each walk would end at the first
            // bill. The same goes for the part below.
            marked = bill->NeedCalc;
            bill->NeedCalc = true;
            break;
        }
        case TMarkKind::Basic: static_cast<TBasicNode*>(p)->NeedCalc = true; break;
        case TMarkKind::Part: {
            auto* part = static_cast<TPartNode*>(p);
            marked = part->NeedCalc;
            part->NeedCalc = true;
            break;
        }
        case TMarkKind::None: break;
        }
        // A bill or part that was already marked stands for a path marked earlier, which keeps
        // repeated marking cheap. Kinds from saRoot to saSheet end the walk in any case.
        if (marked || (p->Attrib >= saRoot && p->Attrib <= saSheet)) {
            stop = p;
            break;
        }
    }
    // The unit is marked even when the walk ended early. If the walk ran out of parents without a
    // stop, no unit is touched, but the document is still told.
    if (stop)
        if (auto* unit = AsStructNode(stop->StructNode())) {
            unit->NeedCalc = true;
            unit->Modified = true;
        }
    if (TModelDocument* doc = ANode->BaseFile())
        doc->MarkChanged(ANode);
}

// ---- fee records -----------------------------------------------------------------------------

TNodeFee* TObjectNode::GetEffectiveFee() {
    // The nearest record wins: the node's own, then that of the closest ancestor having one, up to
    // the first structure node, whose record comes from the host.
    if (Fee)
        return Fee.get();
    INodeKindHost& host = KindHost(BaseFile());
    if (NodeType == ntStruct)
        return host.StructFee(this);
    for (TObjectNode* p = fParent; p; p = p->fParent) {
        if (p->Fee)
            return p->Fee.get();
        if (p->NodeType == ntStruct)
            return host.StructFee(p);
    }
    return nullptr;
}

void TObjectNode::CreateOwnFee(TObjectNode* AStructNode) {
    // Dropped before the source is looked up, so without a source the node ends with no record of
    // its own and inherits again through GetEffectiveFee.
    Fee.reset();
    TNodeFee* source = AStructNode ? KindHost(BaseFile()).StructFee(AStructNode) : nullptr;
    if (!source)
        return;
    Fee = CreateNodeFee();
    if (Fee)
        Fee->CloneItemsFrom(*source);
    else
        Fee = source->Clone();
}

// Codes differing only in case count as equal, so the old spelling stays and nothing is marked.
void TObjectNode::SetFeeCode(const QString& AValue) {
    if (FeeCode.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    FeeCode = AValue;
    MarkChanged(this);
    auto markBelow = [this](auto& self, TObjectNode* ANode) -> void {
        for (int i = 0; i < ANode->NodeCount(); ++i) {
            TObjectNode* child = ANode->Nodes(i);
            // Analysis nodes are not marked themselves, but the walk still goes on below them.
            if (!child->IsAnalysis())
                MarkChanged(child);
            self(self, child);
        }
    };
    markBelow(markBelow, this);
}

void TObjectNode::SetHasZanguNode(bool AValue) {
    if (HasZanguNode == AValue)
        return;
    HasZanguNode = AValue;
    // Calculate takes Zgf from a different source depending on this flag, so the price has to be
    // rebuilt.
    MarkChanged(this);
}

double TObjectNode::GetDynamicValueByName(const QString& AName) const {
    return rtl::StrToFloatDef(View->GetDynamicValue(AName), 0);
}

int TObjectNode::GetVsDynamicValuesCount() const {
    return VsView ? VsView->DynamicValues.Count() : 0;
}

QString TObjectNode::GetVsDynamicValues(int AIndex) const {
    return VsView ? VsView->DynamicValues.Strings(AIndex) : QString();
}

void TObjectNode::SumVsViewChanges() {
    // Kinds outside this range keep their own values, which CalcFeeValues sets by comparison with
    // the audit value.
    if (!VsView || Attrib < saRoot || Attrib > saPart)
        return;
    double inc = 0, dec = 0;
    // Only direct children are summed, so deeper levels must be brought up to date first, from the
    // bottom up. Without any child carrying a VsView both totals become 0.
    for (const auto& child : fChildren)
        if (child->VsView) {
            inc += child->VsView->IncValue;
            dec += child->VsView->DecValue;
        }
    VsView->IncValue = inc;
    VsView->DecValue = dec;
}

}  // namespace qv::model
