#pragma once
// "清单快速引用组价": prices a bill from a matching priced bill of the project, the norm item
// quantities scaled by the ratio of the two bills' quantities; "设置匹配条件" says what matches.

#include <QStringList>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// The four conditions: code (first nine characters), name, features, unit.
enum TMatchingCondition { mcCode, mcName, mcFeatures, mcUnits, mcCount };
// Entry AIndex as a Boolean text ("-1"/"0"); a missing entry or one that is no Boolean text
// counts as true.
bool MatchingConditionOn(const QStringList& AConditions, int AIndex);
void SetMatchingCondition(QStringList& AConditions, int AIndex, bool AOn);

// A bill other than the target that passes every condition on and has a norm item among
// its direct children.
bool IsQuickPriceCandidate(model::TObjectNode* ABill, model::TObjectNode* ATarget, const QStringList& AConditions);

// The automatic take-over: when the candidates of the trade projects leave no choice (one,
// or all at one composite unit price) the first one's norm items replace the target's, their
// quantities scaled, and the unit is recalculated. True when it took over.
bool TryAutoBillSetThePrice(documents::TProjectFile* AFile, model::TStructNode* AUnit, model::TObjectNode* ATarget,
                            const QStringList& AConditions);
// The list of the dialog: the candidates of the whole project, one per shown price ("0.##"),
// the last found of each, in walk order.
std::vector<model::TObjectNode*> QuickPriceCandidates(documents::TProjectFile* AFile, model::TObjectNode* ATarget,
                                                      const QStringList& AConditions);
// "确定": the target's norm items replaced by copies of the chosen bill's non-blank rows,
// their quantities scaled.
void TakeOverBillPrice(documents::TProjectFile* AFile, model::TObjectNode* ATarget, model::TObjectNode* AChosen);
// Every norm item of the target with an equal twin under the source (code, name, unit,
// expression, features) whose expression holds no "q"/"Q" gets "/" and the quantity ratio
// source ÷ target; once, however many twins. A bill of quantity 0 leaves them unscaled.
void ScaleQuickExpressions(model::TObjectNode* ATarget, model::TObjectNode* ASource);

}  // namespace qv::tools::editing
