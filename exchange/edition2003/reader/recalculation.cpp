// The recalculation of a loaded budget: every computed value of every object rebuilt from
// the stored data, the coefficients and the children's views.
#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/object.h"

#include <cmath>

namespace qv::edition2003 {
namespace {

// The eight composite values in the order of the fee expressions 0-7.
constexpr int kCompositeSlots[8] = {16, 17, 18, 22, 23, 24, 21, 20};

Extended ratio(Extended part, Extended whole) { return whole == 0 ? 0 : part / whole; }

void add(TOrvikView& v, int index, Extended x) { v.SetValue(index, v.GetValue(index) + x); }
void addMeasure(TOrvikView& v, int index, Extended x) {
    v.SetMeasureValue(index, v.GetMeasureValue(index) + x);
}

}  // namespace

void TOrvikObject::ComputeAuditDifference() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    const int fs = budget->Rule->ffilestyle;
    const Extended h = (fs != 0 && fs != 2) ? View->GetPrice() : View->GetValue(15);
    const Extended d = h * View->GetAmount() - View->AudioPrice * View->AudioAmount;
    View->AuditIncrease = 0;
    View->AuditDecrease = 0;
    if (d > 0)
        View->AuditIncrease = RoundDigits(2, d);
    else
        View->AuditDecrease = std::fabs(RoundDigits(2, d));
}

void TOrvikObject::RollUpChild(TOrvikObject* context, TOrvikObject* parent, TOrvikObject* child) {
    TOrvikBudget* budget = context ? context->GetBudget() : nullptr;
    if (!budget) return;
    const TOrvikRule& rule = *budget->Rule;
    TOrvikView& pv = *parent->View;
    TOrvikView& cv = *child->View;
    const bool ration = IsRationKind(child->GetKind());
    const Extended c1 = ration ? parent->LabourCoef : 1;
    const Extended c2 = ration ? parent->MaterialCoef : 1;
    const Extended c3 = ration ? parent->MachineCoef : 1;
    const Extended c[3] = {c1, c2, c3};

    const bool billParent = parent->GetKind() == 36;
    Extended u = cv.GetUnitAmount();
    if (billParent) {
        const Extended pu = pv.GetUnitAmount();
        if (pu != 0) u = u / pu;
    }
    const Extended a = RoundDigits(billParent ? rule.Precision.QuantityDigits
                                              : rule.Precision.ConsumptionDigits, u);

    if (child->SeparateFee) {
        pv.SetSeparateFee(pv.GetSeparateFee() + cv.GetSeparateFee());
        return;
    }
    const TOrvikObject* division = parent->FindDivision();
    if ((child->IsMarkedA() && rule.ffilestyle == 1) ||
        (division && division->Data->fDirectoryId == QLatin1String("202") &&
         (rule.ffilestyle == 0 || rule.ffilestyle == 2))) {
        static const int direct[5] = {0, 1, 2, 4, 3};
        static const int ration6[6] = {8, 9, 10, 12, 11, 7};
        for (int i = 0; i < 5; ++i) cv.SetMeasureValue(i, cv.GetValue(direct[i]));
        cv.SetMeasureValue(5, cv.GetPrice());
        for (int i = 0; i < 6; ++i) cv.SetMeasureValue(6 + i, cv.GetValue(ration6[i]));
    }
    pv.Rgs += child->GetKind() == 4 ? cv.Rgs : a * cv.Rgs;
    for (int i = 0; i < 3; ++i) add(pv, i, c[i] * (a * cv.GetValue(i)));
    add(pv, 3, a * cv.GetValue(3));
    add(pv, 4, a * cv.GetValue(4));
    pv.SetValue(25, pv.GetValue(0) + pv.GetValue(1) + pv.GetValue(2) + pv.GetValue(4) + pv.GetValue(3));
    add(pv, 5, cv.GetValue(5));
    add(pv, 6, cv.GetValue(6));

    for (int i = 0; i < 3; ++i) addMeasure(pv, i, c[i] * (a * cv.GetMeasureValue(i)));
    addMeasure(pv, 3, a * cv.GetMeasureValue(3));
    addMeasure(pv, 4, a * cv.GetMeasureValue(4));
    pv.SetMeasureValue(5, pv.GetMeasureValue(0) + pv.GetMeasureValue(1) + pv.GetMeasureValue(2) +
                              pv.GetMeasureValue(3) + pv.GetMeasureValue(4));

    if (IsOwnPriceRationKind(parent->GetKind()) && !parent->HasConversion()) {
        const TOrvikData& d = *parent->Data;
        pv.SetValue(8, d.frgf);
        pv.SetValue(9, d.fclf);
        pv.SetValue(10, d.fjxf);
        pv.SetValue(11, d.fValue9);
        pv.SetValue(12, d.fValue7);
        pv.SetValue(7, d.fprice);
        pv.SetValue(13, 0);
        pv.SetValue(14, 0);
    } else {
        for (int i = 0; i < 3; ++i) add(pv, 8 + i, c[i] * (a * cv.GetValue(8 + i)));
        add(pv, 11, a * cv.GetValue(11));
        add(pv, 12, a * cv.GetValue(12));
        pv.SetValue(7, pv.GetValue(8) + pv.GetValue(9) + pv.GetValue(10));
        add(pv, 13, cv.GetValue(13));
        add(pv, 14, cv.GetValue(14));
    }
    for (int i = 0; i < 3; ++i) addMeasure(pv, 6 + i, c[i] * (a * cv.GetMeasureValue(6 + i)));
    addMeasure(pv, 9, a * cv.GetMeasureValue(9));
    addMeasure(pv, 10, a * cv.GetMeasureValue(10));
    pv.SetMeasureValue(11, pv.GetMeasureValue(6) + pv.GetMeasureValue(8) + pv.GetMeasureValue(7));

    pv.MaterialDiff += c2 * (a * cv.MaterialDiff);
    pv.LabourOuterDiff += c1 * (a * cv.LabourOuterDiff);
    pv.LabourInnerDiff += c1 * (a * cv.LabourInnerDiff);
    add(pv, 19, c1 * (a * cv.GetValue(19)));
    pv.SetSeparateFee(pv.GetSeparateFee() + cv.GetSeparateFee());
    parent->ComputeAuditDifference();
}

void TOrvikObject::CalcPercentItem(TOrvikObject* context, TOrvikObject* parent,
                                   TOrvikObject* item, int kind) {
    (void)context;
    if (kind == 6 || kind == 9) return;
    TOrvikView& v = *item->View;
    const TOrvikView& p = *parent->View;
    auto P = [&](int i) { return p.GetValue(i); };
    const Extended M = kind == 5 ? 1 : 0;
    const Extended N = kind == 8 ? 1 : 0;
    const bool resource = IsResourceKind(kind);
    const QString& id = item->GetIdentity();
    Extended e = 0, f = 0;
    if (resource && id.contains(QLatin1Char('A'))) {
        v.SetValue(5, (P(1) + P(4)) * M / 100);
        v.SetValue(6, (P(2) + P(3)) * N / 100);
        v.SetValue(13, M * (P(9) + P(12)) / 100);
        v.SetValue(14, N * (P(10) + P(11)) / 100);
    } else if (resource && id.contains(QLatin1Char('B'))) {
        v.SetValue(5, M * P(1) / 100);
        v.SetValue(6, N * P(2) / 100);
        v.SetValue(13, M * P(9) / 100);
        v.SetValue(14, N * P(10) / 100);
    } else if (resource && id.contains(QLatin1Char('R'))) {
        v.SetValue(5, M * P(0) / 100);
        v.SetValue(6, N * P(0) / 100);
        v.SetValue(13, M * P(8) / 100);
        v.SetValue(14, N * P(8) / 100);
        const Extended L = kind == 4 ? 1 : 0;
        f = L * P(8) / 100;
        e = P(0) * L / 100;
    }
    v.SetValue(0, e);
    v.SetValue(1, v.GetValue(5));
    v.SetValue(2, v.GetValue(6));
    // The item's price follows. Its parent is being aggregated at this moment and rolls the
    // item up right after, so the change re-enters nothing: the item's resources are
    // withdrawn and registered again at the new price, without a nested upward
    // recalculation that would add the item to its parent twice.
    const Extended price = e + v.GetValue(5) + v.GetValue(6);
    if (std::fabs(double(price - item->Data->fValue3)) >= 1e-7) {
        item->UnregisterResources();
        v.SetValue(25, price);
        item->Data->fValue3 = price;
        item->RegisterResources();
        if (TOrvikBudget* budget = item->GetBudget()) budget->DoUpdate(item);
    } else {
        v.SetValue(25, price);
    }
    v.SetValue(8, f);
    v.SetValue(9, v.GetValue(13));
    v.SetValue(10, v.GetValue(14));
    v.SetValue(7, f + v.GetValue(13) + v.GetValue(14));
}

void TOrvikObject::AggregateChildren() {
    // Pass 1: the children that are no percentage items; 2: the percentage items without
    // "R"; 3: every child with "R", computed from all that came before.
    for (const auto& c : children_) {
        if (c->IsPercentItem()) continue;
        c->Recalculate();
        RollUpChild(this, this, c.get());
    }
    for (const auto& c : children_) {
        if (!c->IsPercentItem() || c->GetIdentity().contains(QLatin1Char('R'))) continue;
        c->View->Reset();
        CalcPercentItem(this, this, c.get(), c->GetKind());
        RollUpChild(this, this, c.get());
    }
    for (const auto& c : children_) {
        if (!c->GetIdentity().contains(QLatin1Char('R'))) continue;
        c->View->Reset();
        CalcPercentItem(this, this, c.get(), c->GetKind());
        RollUpChild(this, this, c.get());
    }
}

void TOrvikObject::CalcCompositeFees() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    TOrvikView& v = *View;
    for (int i : kCompositeSlots) v.SetValue(i, 0);
    v.SetValue(15, 0);
    const int kind = GetKind();
    auto evaluateExpressions = [&]() {
        Extended sum = 0;
        for (int i = 0; i < 8; ++i) {
            bool error = false;
            const Extended x =
                budget->FieldControl->Evaluate(this, v.GetFeeExpression(i), QString(), error);
            v.SetValue(kCompositeSlots[i], x);
            sum += v.GetValue(kCompositeSlots[i]);
        }
        v.SetValue(15, sum);
    };
    if (kind == 36 && v.ExpressionsApplyBelow) {
        if (HasChildren()) {
            const Extended own = v.GetCollectAmount();
            Extended sum = 0;
            for (int k = 0; k < 8; ++k) {
                const int slot = kCompositeSlots[k];
                for (const auto& c : children_) {
                    if (c->SeparateFee) continue;
                    add(v, slot, c->View->GetValue(slot) * ratio(c->View->GetCollectAmount(), own));
                }
                sum += v.GetValue(slot);
            }
            v.SetValue(15, sum);
        } else if (Data->fFlag1 == 3) {
            evaluateExpressions();
        }
    } else if (kind != 0 && kind != 2) {
        const bool events = budget->EventsEnabled;
        TOrvikObject* previous = budget->CurrentObject;
        budget->DisableEvents();
        budget->SetCurrentObject(this);
        evaluateExpressions();
        budget->SetCurrentObject(previous);
        budget->EventsEnabled = events;
    } else {
        const Extended own = v.GetCollectAmount();
        for (const auto& c : children_) {
            const Extended r = ratio(c->View->GetCollectAmount(), own);
            for (int slot : kCompositeSlots) add(v, slot, c->View->GetValue(slot) * r);
            add(v, 15, c->View->GetCompositeTotal(0));
        }
    }
    ComputeAuditDifference();
}

void TOrvikObject::UpdateComposite() {
    CalcCompositeFees();
    if (TOrvikBudget* budget = GetBudget()) budget->DoUpdate(this);
}

void TOrvikObject::EvaluateQuantity() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    UnregisterResources();
    bool error = false;
    Extended q = budget->FieldControl->Evaluate(nullptr, View->famountexpression, QString(), error);
    if (GetKind() == 36 && budget->Rule->ConvertBillUnits) q = RoundByUnits(View->GetUnitsText(), q);
    View->fAmountValue = q;
    RegisterResources();
    Recalculate();
    budget->DoUpdate(this);
    if (Parent) RecalcUpward(this, Parent);
}

void TOrvikObject::SumTask() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    TOrvikView& v = *View;
    v.Reset();
    const Extended own = v.GetCollectAmount();
    for (const auto& c : children_) {
        RollUpChild(this, this, c.get());
        const Extended r = ratio(c->View->GetCollectAmount(), own);
        for (int slot : kCompositeSlots) add(v, slot, c->View->GetValue(slot) * r);
        add(v, 15, c->View->GetCompositeTotal(0));
    }
    ComputeAuditDifference();
    budget->DoFeeChanged();
}

void TOrvikObject::RecalcTask(bool billsOnly) {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    const bool events = budget->EventsEnabled;
    budget->DisableEvents();
    if (!billsOnly) {
        Recalculate();
    } else {
        for (TOrvikObject* o = FirstChild(); o; o = o->GetNext())
            if (o->GetKind() == 36) o->EvaluateQuantity();
    }
    RecalcUpward(this, this);
    budget->EnableEvents();
    budget->EventsEnabled = events;
    budget->DoRefresh();
}

void TOrvikObject::RecalcUpward(TOrvikObject* context, TOrvikObject* start) {
    TOrvikBudget* budget = context ? context->GetBudget() : nullptr;
    if (!budget || !budget->CalcEnabled || !start) return;
    budget->LandAreaList->DistributeSuperHigh();
    const int fs = budget->Rule->ffilestyle;
    const int startKind = start->GetKind();
    if ((startKind == 2 && fs == 1) ||
        ((fs == 0 || fs == 2) && budget->GetProjectStyle() == 0 && startKind == 36))
        budget->DoAzZhxsUpdate(start, false);
    for (TOrvikObject* o = start; o && o->Parent; o = o->Parent) {
        o->View->Reset();
        for (const auto& c : o->children_)
            if (!c->IsPercentItem()) RollUpChild(o, o, c.get());
        for (const auto& c : o->children_) {
            if (!c->IsPercentItem() || c->GetIdentity().contains(QLatin1Char('R'))) continue;
            c->View->Reset();
            CalcPercentItem(o, o, c.get(), c->GetKind());
            RollUpChild(o, o, c.get());
        }
        for (const auto& c : o->children_) {
            if (!c->GetIdentity().contains(QLatin1Char('R'))) continue;
            c->View->Reset();
            CalcPercentItem(o, o, c.get(), c->GetKind());
            RollUpChild(o, o, c.get());
        }
        o->CalcCompositeFees();
        budget->DoUpdate(o);
        if ((o->GetKind() == 2 && fs == 1) || o->GetKind() == 36) budget->DoAzZhxsUpdate(o, false);
    }
    budget->RecalcMeasureBook();
    context->GetRoot()->SumTask();
}

// ---- jobs and resources ---------------------------------------------------------------

void TOrvikJob::Recalculate() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    TOrvikView& v = *View;
    v.Reset();
    const int kind = GetKind();
    auto takeOwn = [&]() {
        const TOrvikData& d = *Data;
        v.SetValue(25, d.fprice);
        v.SetValue(0, d.frgf);
        v.SetValue(1, d.fclf);
        v.SetValue(2, d.fjxf);
        v.Rgs = d.fValue5;
        v.SetValue(7, d.fprice);
        v.SetValue(8, d.frgf);
        v.SetValue(9, d.fclf);
        v.SetValue(10, d.fjxf);
        if (SeparateFee) v.SetSeparateFee(v.GetCollectAmount() * d.fprice);
        ComputeAuditDifference();
    };
    if (Data->fFlag1 == 3 || kind == 16 || kind == 17 || kind == 18) {
        if (kind == 36 && HasChildren())
            AggregateChildren();
        else
            takeOwn();
    } else {
        AggregateChildren();
        if (IsOwnPriceRationKind(kind) && !HasConversion() && !IsPriceChanged()) {
            const TOrvikData& d = *Data;
            v.SetValue(25, d.fprice);
            v.SetValue(0, d.frgf);
            v.SetValue(1, d.fclf);
            v.SetValue(2, d.fjxf);
            v.SetValue(7, d.fprice);
            v.SetValue(8, d.frgf);
            v.SetValue(9, d.fclf);
            v.SetValue(10, d.fjxf);
        }
    }
    CalcCompositeFees();
}

void TOrvikJob::RegisterResources() {
    for (const auto& c : children_) c->RegisterResources();
}

void TOrvikJob::UnregisterResources() {
    for (const auto& c : children_) c->UnregisterResources();
}

void TOrvikBasic::RegisterResources() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    ResourceId = budget->BasicList->RegisterBasic(this);
    if (UseComponents)
        for (const auto& c : children_) c->RegisterResources();
}

void TOrvikBasic::UnregisterResources() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    budget->BasicList->RemoveAmount(this);
    if (UseComponents)
        for (const auto& c : children_) c->UnregisterResources();
}

Extended TOrvikBasic::GetQuotePrice() const {
    const TOrvikBudget* budget = GetBudget();
    const TOrvikBasicItem* line = budget ? budget->BasicList->FindById(ResourceId) : nullptr;
    return line ? line->GetQuotePrice() : Data->fprice;
}

Extended TOrvikBasic::GetBasePrice() const {
    const TOrvikBudget* budget = GetBudget();
    const TOrvikBasicItem* line = budget ? budget->BasicList->FindById(ResourceId) : nullptr;
    return line ? line->BasePrice : Data->fprice;
}

Extended TOrvikBasic::CalcPrice(Extended* materialDiffSum) {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return 0;
    TOrvikView& v = *View;
    const int kind = GetKind();
    std::vector<TOrvikBasic*> components;
    for (const auto& c : children_)
        if (IsResourceKind(c->GetKind()))
            if (auto* b = dynamic_cast<TOrvikBasic*>(c.get())) components.push_back(b);
    Extended p = 0;
    Extended diffSum = 0;
    if (kind == 8 || !UseComponents || components.empty()) {
        p = GetQuotePrice();
    } else {
        for (TOrvikBasic* c : components) {
            c->CalcPrice();
            const Extended u = c->View->GetUnitAmount();
            p += c->View->GetValue(25) * u;
            diffSum += c->View->MaterialDiff * u;
        }
    }
    if (materialDiffSum) *materialDiffSum = diffSum;
    p = RoundDigits(budget->Rule->Precision.PriceDigits, p);
    const TOrvikData& d = *Data;
    switch (kind & 0x7F) {
        case 4:
            v.Rgs = v.GetUnitAmount();
            v.SetValue(25, p);
            v.SetValue(0, p);
            v.SetValue(7, d.fprice);
            v.SetValue(8, d.fprice);
            v.LabourOuterDiff = GetQuotePrice() - GetBasePrice();
            v.LabourInnerDiff = GetBasePrice() - d.fprice;
            break;
        case 6:
            v.SetValue(25, p);
            v.SetValue(4, p);
            v.SetValue(7, 0);
            v.SetValue(12, d.fprice);
            Data->fValue3 = p;
            break;
        case 9:
            v.SetValue(25, p);
            v.SetValue(3, p);
            v.SetValue(7, 0);
            v.SetValue(11, d.fprice);
            Data->fValue3 = p;
            break;
        case 8:
            v.SetValue(25, p);
            v.SetValue(2, p);
            v.SetValue(7, d.fprice);
            v.SetValue(10, d.fprice);
            break;
        case 5:
        case 7:
        case 10:
            v.SetValue(25, p);
            v.SetValue(1, p);
            v.SetValue(7, d.fprice);
            v.SetValue(9, d.fprice);
            v.MaterialDiff = GetQuotePrice() - d.fprice;
            if (kind == 10 && diffSum != 0) v.MaterialDiff = diffSum;
            break;
        default:
            break;
    }
    return p;
}

void TOrvikBasic::Recalculate() {
    TOrvikBudget* budget = GetBudget();
    if (!budget) return;
    TOrvikView& v = *View;
    v.Reset();
    CalcPrice();
    const int kind = GetKind();
    if (HasChildren() && !HasConversion() && !IsPriceChanged()) {
        const TOrvikData& d = *Data;
        v.SetValue(25, d.fprice);
        v.SetValue(0, d.frgf);
        v.SetValue(1, d.fclf);
        v.SetValue(2, d.fjxf);
        if (kind == 4) v.SetValue(0, d.fprice);
        if (kind == 5 || kind == 7 || kind == 10) v.SetValue(1, d.fprice);
        if (kind == 8) v.SetValue(2, d.fprice);
        v.SetValue(7, d.fprice);
        v.SetValue(8, v.GetValue(0));
        v.SetValue(9, v.GetValue(1));
        v.SetValue(10, v.GetValue(2));
    }
    if ((Parent && Parent->GetKind() == 36) || budget->Rule->ffilestyle == 2) CalcCompositeFees();
}

// ---- the whole budget -------------------------------------------------------------------

void TOrvikBudget::Recalculate(bool rebuildResources, bool billsOnly) {
    if (rebuildResources) {
        for (int i = 0; i < BasicList->GetItemCount(); ++i) {
            TOrvikBasicItem* line = BasicList->GetItem(i);
            line->fCollectamount = line->fSelectedAmount = line->CompoundAmount = line->Amount4 = 0;
        }
        for (const auto& task : tasks_) task->RegisterResources();
    }
    for (const auto& task : tasks_) task->RecalcTask(billsOnly);
    DoAzZhxsUpdate(nullptr, true);
}

void TOrvikBudget::RecalcMeasureBook() {
    for (const auto& task : tasks_) {
        if (task->fFactoryType != 10 || task->GetDivisionCount() == 0) continue;
        TOrvikObject* d = task->GetDivision(0);
        for (int i = 0; i < d->GetChildCount(); ++i) {
            d->GetChild(i)->Recalculate();
            DoUpdate(d->GetChild(i));
        }
        d->Recalculate();
        DoUpdate(d);
        task->SumTask();
    }
}

}  // namespace qv::edition2003
