#pragma once
// The expected-total adjustment: float rates of the project's resources move in passes until
// the project total reaches the amount the user entered, then one material fine-tunes the
// rest. The project is reached through a site, so that the passes can be followed in tests.

#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

namespace qv::model {
class TBasicItem;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
struct TBasicListFilter;
class TProjectFile;
}  // namespace qv::documents

namespace qv::tools::pricing {

// What the adjustment needs of a project.
class IDreamSite {
public:
    virtual ~IDreamSite() = default;
    virtual double RootTotal() = 0;
    // The items of the whole project's summary, in list order.
    virtual std::vector<model::TBasicItem*> Items() = 0;
    virtual const documents::TBasicListFilter* Filter() = 0;
    // The sum of the trade projects' composite prices (see DreamCompositeSum).
    virtual double CompositeSum() = 0;
    // Calculates the whole project.
    virtual void Recalculate() = 0;
    // Once per pass or try: lets queued window work run and shows the total reached.
    virtual void Progress(double /*ATotal*/) {}
};

// The project file as the site: its root's summary, current filter and calculation.
class TProjectDreamSite : public IDreamSite {
public:
    explicit TProjectDreamSite(documents::TProjectFile& AFile) : FFile(AFile) {}
    double RootTotal() override;
    std::vector<model::TBasicItem*> Items() override;
    const documents::TBasicListFilter* Filter() override;
    double CompositeSum() override;
    void Recalculate() override;
    void Progress(double ATotal) override;
    std::function<void(double)> OnProgress;

private:
    documents::TProjectFile& FFile;
};

// "0.##" and read back, as the passes round.
double RoundTwo(double AValue);
// The composite sum of a node: a trade project's "P1.综合合价" + "P2.综合合价" (its total when
// they add up to 0), any other node the sum over its structure children.
double DreamCompositeSum(model::TStructNode* ANode);
// The step (percent) for total T and target G; ABase is the composite sum used from 2,500,000 on.
double DreamEstimate(double T, double G, double ACompositeSum);
// The refusal of a target for the current total, empty when the run may go on.
QString DreamTargetRefusal(double ATarget, double ATotal);

struct TDreamTolerance {
    double Fine = 10;     // within tolerance: gap below
    double Coarse = -1;   // within coarse tolerance: gap below; negative: never
};
TDreamTolerance DreamToleranceFor(double AInitialTotal);

struct TDreamOptions {
    bool KeepProvisional = false;    // "暂定、指定单价材料不调整"
    bool KeepOwnerSupplied = false;  // "甲供材料不调整 "
    bool KeepPrimary = false;        // "主要材料不调整 "
};

struct TDreamRunResult {
    bool Converged = false;
    bool FineTuned = false;
    int Passes = 0;
    double Total = 0;
};

class TDreamAdjuster {
public:
    // AInitialTotal chooses the tolerances; ATradeSum decides between upper and lower limits.
    TDreamAdjuster(IDreamSite& ASite, double AInitialTotal, double ATradeSum);

    // One run towards ATarget with the lock list's lines; the caller has refused bad targets.
    TDreamRunResult Run(double ATarget, const TDreamOptions& AOptions, const QStringList& ALockLines);

    // ---- the steps of a run ----------------------------------------------------------------
    void SetUp(double ATarget, const TDreamOptions& AOptions, const QStringList& ALockLines);
    // Prices locked items at their limit and sums S and F over the visited items.
    void LimitPass();
    double ScaledStep(double d) const;
    bool Visited(const model::TBasicItem& AItem);
    bool Adjustable(const model::TBasicItem& AItem);
    // Moves every adjustable item's float rate by d and calculates once.
    void ApplyStep(double d);
    // The material with the greatest consumption among the adjustable ones; null for none.
    model::TBasicItem* FineTuneItem();
    void FineTune();
    bool WithinTolerance(double T) const { return std::abs(FTarget - T) < FTolerance.Fine; }
    bool WithinCoarse(double T) const {
        return FTolerance.Coarse >= 0 && std::abs(FTarget - T) < FTolerance.Coarse;
    }

    double S = 0;
    double F = 0;

private:
    double estimate(double T);
    double tryRate(const QString& AKey, double ARate);

    IDreamSite& FSite;
    double FInitialTotal;
    double FTradeSum;
    TDreamTolerance FTolerance;
    double FTarget = 0;
    TDreamOptions FOptions;
    QStringList FLockLines;
    QStringList FLockKeys;
    double FT = 0;
};

}  // namespace qv::tools::pricing
