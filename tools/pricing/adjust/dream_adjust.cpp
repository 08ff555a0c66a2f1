#include "tools/pricing/adjust/dream_adjust.h"

#include "documents/files/project_file.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/adjust/lock_list.h"
#include "tools/pricing/adjust/resource_filter.h"

namespace qv::tools::pricing {

using model::FloatEquals;
using model::TBasicItem;

// ---- the project file as the site ---------------------------------------------------------

double TProjectDreamSite::RootTotal() {
    model::TStructRoot* root = FFile.StructRoot();
    return root ? root->GetTotalCost() : 0;
}

std::vector<TBasicItem*> TProjectDreamSite::Items() {
    std::vector<TBasicItem*> items;
    model::TBasicList* list = FFile.StructRoot() ? model::SummaryOf(FFile.StructRoot()) : nullptr;
    if (!list)
        return items;
    items.reserve(size_t(list->GetItemCount()));
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (TBasicItem* item = list->GetItems(i))
            items.push_back(item);
    return items;
}

const documents::TBasicListFilter* TProjectDreamSite::Filter() { return CurrentBasicListFilter(FFile); }

double TProjectDreamSite::CompositeSum() { return DreamCompositeSum(FFile.StructRoot()); }

void TProjectDreamSite::Recalculate() { FFile.Calculate(); }

void TProjectDreamSite::Progress(double ATotal) {
    if (OnProgress)
        OnProgress(ATotal);
}

// ---- the rules ----------------------------------------------------------------------------

double RoundTwo(double AValue) {
    double v = 0;
    rtl::TryStrToFloat(rtl::FormatFloat(QStringLiteral("0.##"), AValue), v);
    return v;
}

double DreamCompositeSum(model::TStructNode* ANode) {
    if (!ANode)
        return 0;
    if (ANode->Attrib == model::saPro) {
        double p1 = 0, p2 = 0;
        if (!ANode->GetValueByCode(QStringLiteral("P1.综合合价"), p1))
            p1 = 0;
        if (!ANode->GetValueByCode(QStringLiteral("P2.综合合价"), p2))
            p2 = 0;
        return FloatEquals(p1 + p2, 0) ? ANode->GetTotalCost() : p1 + p2;
    }
    double sum = 0;
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        sum += DreamCompositeSum(ANode->GetStructNodes(i));
    return sum;
}

double DreamEstimate(double T, double G, double ACompositeSum) {
    const double R = RoundTwo(T);
    const double base = G >= 2500000 ? ACompositeSum : T;
    if (FloatEquals(base, 0))
        return 0;
    return RoundTwo((G - R) * 100 / base);
}

QString DreamTargetRefusal(double ATarget, double ATotal) {
    if (FloatEquals(ATarget, 0))
        return QStringLiteral("请检查输入的合理期望造价是否正确.");
    // A total of 0 has no 30 % band: such a project is refused like a target outside it.
    if (FloatEquals(ATotal, 0) || std::abs(ATarget - ATotal) / ATotal > 0.3)
        return QStringLiteral("输入的合理期望造价值超出当前工程造价30%，不允许调整.");
    return {};
}

TDreamTolerance DreamToleranceFor(double AInitialTotal) {
    if (AInitialTotal > 100000000)
        return {1000, 100000};
    if (AInitialTotal > 1000000)
        return {100, 1000};
    return {10, -1};
}

// ---- the run ------------------------------------------------------------------------------

TDreamAdjuster::TDreamAdjuster(IDreamSite& ASite, double AInitialTotal, double ATradeSum)
    : FSite(ASite), FInitialTotal(AInitialTotal), FTradeSum(ATradeSum),
      FTolerance(DreamToleranceFor(AInitialTotal)) {}

void TDreamAdjuster::SetUp(double ATarget, const TDreamOptions& AOptions, const QStringList& ALockLines) {
    FTarget = ATarget;
    FOptions = AOptions;
    FLockLines = ALockLines;
    FLockKeys = LockKeys(ALockLines);
}

bool TDreamAdjuster::Visited(const TBasicItem& I) {
    return BasicItemHasConsumption(I) && BasicItemPassesFilter(I, FSite.Filter()) && !I.Split;
}

bool TDreamAdjuster::Adjustable(const TBasicItem& I) {
    if (!Visited(I))
        return false;
    const bool excluded = (FOptions.KeepProvisional && I.HasZanguItem) ||
                          (FOptions.KeepOwnerSupplied && !FloatEquals(I.JGAmount, 0)) ||
                          (FOptions.KeepPrimary && I.Primary) ||
                          (FOptions.KeepProvisional && I.Origin == model::OtTender);
    // A line without "," has an empty key, which names no item.
    return !excluded && (I.GLJGUID.isEmpty() || !FLockKeys.contains(I.GLJGUID));
}

void TDreamAdjuster::LimitPass() {
    S = 0;
    F = 0;
    const bool upper = FTarget > FTradeSum;
    for (TBasicItem* I : FSite.Items()) {
        if (!Visited(*I))
            continue;
        const int at = I->GLJGUID.isEmpty() ? -1 : FLockKeys.indexOf(I->GLJGUID);
        if (at >= 0) {
            const TLockLine line = ParseLockLine(FLockLines.at(at));
            const QString text = upper ? line.UpperText : line.LowerText;
            if (!text.isEmpty() && text != QStringLiteral("0")) {
                double price = I->NewPrice;
                if (!rtl::TryStrToFloat(text, price))
                    price = I->NewPrice;
                I->SetNewPrice(price);
            }
        }
        S += I->C_dj;
        const bool fixed = at >= 0 || (FOptions.KeepProvisional && I->HasZanguItem) ||
                           (FOptions.KeepOwnerSupplied && I->AllJG) ||
                           (FOptions.KeepProvisional && I->Origin == model::OtTender) ||
                           (FOptions.KeepPrimary && I->Primary);
        if (fixed)
            F += I->C_dj;
    }
}

double TDreamAdjuster::ScaledStep(double d) const {
    if (FloatEquals(S - F, 0))
        return 0;
    return RoundTwo(d * S / (S - F));
}

void TDreamAdjuster::ApplyStep(double d) {
    // The lines are taken first: a new price may move a line's consumption to a twin line,
    // which then must not take the step a second time.
    std::vector<TBasicItem*> step;
    for (TBasicItem* I : FSite.Items())
        if (Adjustable(*I))
            step.push_back(I);
    for (TBasicItem* I : step)
        I->SetFloatRate(I->FloatRate + d);
    FSite.Recalculate();
}

double TDreamAdjuster::estimate(double T) {
    const double composite = FTarget >= 2500000 ? FSite.CompositeSum() : 0;
    double d = DreamEstimate(T, FTarget, composite);
    if (!FLockLines.isEmpty()) {
        LimitPass();
        d = ScaledStep(d);
    }
    return d;
}

TDreamRunResult TDreamAdjuster::Run(double ATarget, const TDreamOptions& AOptions, const QStringList& ALockLines) {
    SetUp(ATarget, AOptions, ALockLines);
    TDreamRunResult r;
    double T = FSite.RootTotal();
    double d = estimate(T);
    for (int counter = 0;;) {
        FSite.Progress(T);
        ApplyStep(d);
        ++r.Passes;
        const double now = FSite.RootTotal();
        if (std::abs(now - T) < 1) {
            T = now;
            r.Converged = true;
            break;
        }
        T = now;
        FSite.Progress(T);
        if (std::abs(FTarget - T) <= 1000) {
            d = 0;
            if (!FLockLines.isEmpty())
                LimitPass();  // the limits are priced in every pass that has lock lines
        } else {
            d = estimate(T);
        }
        ++counter;
        if (WithinTolerance(T)) {
            r.Converged = true;
            break;
        }
        if (d == 0 || WithinCoarse(T) || counter > 20)
            break;
    }
    FT = T;
    if (!r.Converged && !WithinTolerance(T)) {
        r.FineTuned = FineTuneItem() != nullptr;
        FineTune();
    }
    r.Total = FSite.RootTotal();
    return r;
}

// ---- fine tuning --------------------------------------------------------------------------

TBasicItem* TDreamAdjuster::FineTuneItem() {
    TBasicItem* m = nullptr;
    for (TBasicItem* I : FSite.Items())
        if (I->Attrib == model::saCL && Adjustable(*I) && I->Amount > 0 && (!m || I->Amount > m->Amount))
            m = I;
    return m;
}

double TDreamAdjuster::tryRate(const QString& AKey, double ARate) {
    // The line is found again by its key: a try may have moved its consumption elsewhere.
    for (TBasicItem* I : FSite.Items())
        if (I->GLJGUID == AKey && I->Attrib == model::saCL && I->Amount > 0) {
            I->SetFloatRate(ARate);
            break;
        }
    FSite.Recalculate();
    FT = FSite.RootTotal();
    FSite.Progress(FT);
    return FT;
}

void TDreamAdjuster::FineTune() {
    TBasicItem* M = FineTuneItem();
    if (!M)
        return;
    const QString key = M->GLJGUID;
    const double r0 = M->FloatRate;
    const double G = FTarget;
    auto gap = [&] { return std::abs(G - FT); };
    double lo = 0, hi = 0, x = 0;
    bool stopOnEqual = false;
    if (G > FT && r0 < 0) {
        int k = 2;
        for (int tries = 0; G > FT;) {
            tryRate(key, r0 / k);
            ++k;
            if (WithinTolerance(FT) || gap() < 10 || ++tries >= 21)
                break;
        }
        if (WithinTolerance(FT))
            return;
        lo = r0;
        hi = r0 / (k - 1);
        x = RoundTwo((lo + hi) / 2);
        tryRate(key, x);
        stopOnEqual = true;
    } else if (G > FT) {
        int k = 2;
        tryRate(key, 2 * r0);
        bool within = false;
        for (int tries = 0; G > FT;) {
            ++k;
            tryRate(key, k * r0);
            within = WithinTolerance(FT);
            if (within || gap() < 10 || ++tries >= 21)
                break;
        }
        if (within)
            return;
        lo = (k - 1) * r0;
        hi = k * r0;
        x = RoundTwo((lo + hi) / 2);
        tryRate(key, x);
    } else {
        x = r0 / 2;
        tryRate(key, x);
        double a = x;
        if (WithinTolerance(FT))
            return;
        for (int tries = 0; G > FT;) {
            x = RoundTwo((x + r0) / 2);
            a = x;
            tryRate(key, x);
            if (gap() < 10 || ++tries >= 21)
                break;
        }
        if (r0 >= 0) {
            lo = a;
            hi = r0;
            x = RoundTwo((lo + hi) / 2);
            tryRate(key, x);
        } else {
            lo = r0;
            hi = a;
        }
        stopOnEqual = true;
    }
    for (int n = 0; !WithinTolerance(FT) && n < 51; ++n) {
        if (G > FT) {
            lo = x;
            x = RoundTwo((x + hi) / 2);
        } else {
            hi = x;
            x = RoundTwo((x + lo) / 2);
        }
        const double before = FT;
        tryRate(key, x);
        if (stopOnEqual && FT == before)
            break;
    }
}

}  // namespace qv::tools::pricing
