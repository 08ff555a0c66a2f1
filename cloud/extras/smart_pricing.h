#pragma once
// Smart pricing ("智能组价") without a window: the bills to price, the copy of a priced bill's
// composition, the counters and the step machine that prices one bill per step, so that a
// timer can drive it and a pause stops before the next bill.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::cloud {

struct TPricingBill {
    QString Code;
    model::TObjectNode* Bill = nullptr;
};

// Every bill without a norm item among its children, in tree order over the pages of ASelected
// (AWholeProject false) or of every structure node from the root; pages kept lazily are loaded
// first. Analysis lines are not walked into.
QList<TPricingBill> CollectBillsInScope(documents::TProjectFile& AFile, model::TStructNode* ASelected,
                                        bool AWholeProject);

// The text of a quantity taken over from AAnswer's line into ATarget: the line's share of the
// answer bill's quantity times ATarget's quantity, "0.###", followed by ASuffix; empty when the
// answer bill's quantity is 0 (the line keeps its own expression).
QString ScaledAmountExpression(double ALineAmount, double AAnswerAmount, double ATargetAmount,
                               const QString& ASuffix = QString());

// Appends clones of AAnswer's lines (attribute above blank) to ATarget, each through the node's
// own add (undo, events) with its quantity scaled to ATarget's quantity (or, with AFollowQ, to
// a share of Q); the project's "UnitExchange" is off meanwhile. The number of lines added.
int CopyPricedContent(model::TObjectNode& ATarget, model::TObjectNode& AAnswer, bool AFollowQ = false);

// "50 %" for progress 10 and 5 failures; "0 %" before the first bill.
QString PricingRateText(int AProgress, int AFailures);

// The ids of the cached work groups joined by "," (double quotes as apostrophes); empty
// without the enterprise source.
QString BuildGroupIdList(bool AUseEnterprise);

// The run over the collected bills. Each Step prices the bill at Progress: one without
// features counts as a failure without a request; otherwise Request fills the answer bill.
class TSmartPricingRun {
public:
    enum TState { psNotStarted = 0, psRunning = 1, psPaused = 2, psFinished = 3 };
    // Fills the answer bill for a request text; true when it was loaded.
    using TRequest = std::function<bool(const QString& ARequest, model::TObjectNode& AAnswer)>;

    TSmartPricingRun();
    ~TSmartPricingRun();

    void Start(QList<TPricingBill> ABills, bool AFuzzy, TRequest ARequest);
    // Prices the next bill when running; false once nothing is left (the state is then 3).
    bool Step();
    void Pause();
    void Resume();

    TState State() const { return FState; }
    int Total() const { return int(FBills.size()); }
    int Progress() const { return FProgress; }
    int Failures() const { return FFailures; }
    int Successes() const { return FSuccesses; }
    QString RateText() const { return PricingRateText(FProgress, FFailures); }
    const QList<TPricingBill>& Bills() const { return FBills; }
    // The structure nodes whose bills took a composition: calculated when the run is over.
    const QSet<model::TObjectNode*>& TouchedUnits() const { return FTouched; }

private:
    QList<TPricingBill> FBills;
    TRequest FRequest;
    bool FFuzzy = true;
    TState FState = psNotStarted;
    int FProgress = 0, FFailures = 0, FSuccesses = 0;
    QSet<model::TObjectNode*> FTouched;
    std::unique_ptr<model::TObjectNode> FAnswer;  // receives each server answer
};

}  // namespace qv::cloud
