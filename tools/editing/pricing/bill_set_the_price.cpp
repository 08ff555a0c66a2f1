/*
 * Prices a bill by copying the norm items of a similar bill elsewhere in the project.
 * IsQuickPriceCandidate decides similarity from switchable conditions. TryAutoBillSetThePrice acts
 * by itself when the candidates agree on one price, while QuickPriceCandidates lists one bill per
 * price and TakeOverBillPrice copies from a chosen one. Both copying paths end in
 * ScaleQuickExpressions, which fits the copied quantities to the target bill's own.
 */
#include "tools/editing/pricing/bill_set_the_price.h"

#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/pricing/pricing_walk.h"

#include <QHash>

namespace qv::tools::editing {

using model::TObjectNode;
using model::TStructNode;

// Only "0" and "false" in any case, blanks around them ignored, switch a condition off. A missing
// entry, an empty one or "-1" leaves it on.
bool MatchingConditionOn(const QStringList& AConditions, int AIndex) {
    if (AIndex < 0 || AIndex >= AConditions.size())
        return true;
    const QString t = AConditions[AIndex].trimmed();
    return !(t == QStringLiteral("0") || t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0);
}

// Padding with "-1" changes no meaning, as a missing entry already counts as on. AIndex has to be
// a valid condition index.
void SetMatchingCondition(QStringList& AConditions, int AIndex, bool AOn) {
    while (AConditions.size() < mcCount)
        AConditions << QStringLiteral("-1");
    AConditions[AIndex] = AOn ? QStringLiteral("-1") : QStringLiteral("0");
}

bool IsQuickPriceCandidate(TObjectNode* ABill, TObjectNode* ATarget, const QStringList& c) {
    if (!ABill || !ATarget || ABill == ATarget || ABill->Attrib != model::saBill)
        return false;
    const model::TObjView& a = *ABill->View;
    const model::TObjView& b = *ATarget->View;
    // Only the first nine characters count: "010101001001" and "010101001002" match on
    // "010101001".
    if (MatchingConditionOn(c, mcCode) && a.GetCode().left(9) != b.GetCode().left(9))
        return false;
    if (MatchingConditionOn(c, mcName) && a.GetName() != b.GetName())
        return false;
    if (MatchingConditionOn(c, mcFeatures) && QString(a.IndContent) != QString(b.IndContent))
        return false;
    if (MatchingConditionOn(c, mcUnits) && a.GetUnits() != b.GetUnits())
        return false;
    // A bill without a direct norm item has nothing to take over.
    for (int i = 0; i < ABill->NodeCount(); ++i)
        if (ABill->Nodes(i)->Attrib == model::saRation && !ABill->Nodes(i)->IsAnalysis())
            return true;
    return false;
}

namespace {
// The quantity expression is compared too, so a copy is recognised only while it still has its
// source's expression.
bool sameRation(const TObjectNode* R, const TObjectNode* r) {
    const model::TObjView& a = *R->View;
    const model::TObjView& b = *r->View;
    return a.GetCode() == b.GetCode() && a.GetName() == b.GetName() && a.GetUnits() == b.GetUnits() &&
           a.AmountExpression == b.AmountExpression && QString(a.IndContent) == QString(b.IndContent);
}
std::vector<TObjectNode*> directRations(TObjectNode* ABill) {
    std::vector<TObjectNode*> out;
    for (int i = 0; i < ABill->NodeCount(); ++i)
        if (ABill->Nodes(i)->Attrib == model::saRation && !ABill->Nodes(i)->IsAnalysis())
            out.push_back(ABill->Nodes(i));
    return out;
}
}  // namespace

void ScaleQuickExpressions(TObjectNode* T, TObjectNode* S) {
    if (!T || !S)
        return;
    const double qt = T->View->GetAmount();
    const double qs = S->View->GetAmount();
    // No ratio without both quantities: the copies keep their expressions.
    if (model::FloatEquals(qt, 0) || model::FloatEquals(qs, 0))
        return;
    // Dividing by source over target scales by target over source. With 100 in the source and 50
    // in the target the ratio is 2: "30" becomes "30/2", and "10+20" becomes "(10+20)/2".
    const QString ratio = rtl::FloatToStr(qs / qt);
    const std::vector<TObjectNode*> sources = directRations(S);
    for (TObjectNode* R : directRations(T)) {
        for (TObjectNode* r : sources) {
            if (!sameRation(R, r))
                continue;
            // An expression holding the letter q, in either case, is left as copied, and the
            // search for this row ends.
            if (r->View->AmountExpression.contains(QLatin1Char('q'), Qt::CaseInsensitive))
                break;
            const QString e = R->View->AmountExpression.trimmed();
            if (!e.isEmpty())
                R->View->SetAmountExpression((rtl::IsFloatStr(e) ? e : QLatin1Char('(') + e + QLatin1Char(')')) +
                                             QLatin1Char('/') + ratio);
            // The first match settles the row; going on could divide it again for a second equal
            // source row.
            break;
        }
    }
}

// The walk only collects, so a false result leaves the target's rows as they were.
bool TryAutoBillSetThePrice(documents::TProjectFile* AFile, TStructNode* AUnit, TObjectNode* ATarget,
                            const QStringList& AConditions) {
    if (!AFile || !ATarget)
        return false;
    const TPricingBatch batch(AFile, TPricingBatchMode::ExchangeDlgOnly);
    std::vector<TObjectNode*> oldRations, takeOver;
    TObjectNode* source = nullptr;
    int n = 0;
    bool onePrice = true;
    double first = 0;
    // Every structure node with pages (the trades, and units that hold pages themselves).
    for (TStructNode* s : StructNodesInOrder(AFile)) {
        WalkStructRows(s, [&](TObjectNode* row) {
            if (row->Attrib == model::saRation && row->ParentNode() == ATarget)
                oldRations.push_back(row);
            if (IsQuickPriceCandidate(row, ATarget, AConditions)) {
                const double p = row->View->GetOsPrice();
                if (n == 0) {
                    source = row;
                    first = p;
                } else if (!model::FloatEquals(p, first)) {
                    onePrice = false;
                }
                ++n;
            }
            // This relies on the walk reaching a bill before its norm items: source is set at the
            // bill's row, and its children are gathered afterwards.
            if (source && row->Attrib == model::saRation && row->ParentNode() == source)
                takeOver.push_back(row);
        });
    }
    // Only one candidate, or all at one price, leave no choice.
    if (n == 0 || !onePrice)
        return false;
    for (TObjectNode* r : takeOver)
        ATarget->AddNode(r->Clone());
    for (TObjectNode* r : oldRations)
        ATarget->DeleteChild(r);
    // Scaling comes after the old norm items are gone, so only the copies can match the source's
    // rows.
    ScaleQuickExpressions(ATarget, source);
    if (AUnit)
        AUnit->Calc();
    return true;
}

std::vector<TObjectNode*> QuickPriceCandidates(documents::TProjectFile* AFile, TObjectNode* ATarget,
                                               const QStringList& AConditions) {
    std::vector<TObjectNode*> found;
    for (TStructNode* s : StructNodesInOrder(AFile))
        WalkStructRows(s, [&](TObjectNode* row) {
            if (IsQuickPriceCandidate(row, ATarget, AConditions))
                found.push_back(row);
        });
    // A later bill overwrites an earlier one with the same two-decimal price, so the last one
    // stands for it. Prices 10, 12, 10 keep the second and third bill, in walk order.
    QHash<QString, size_t> last;
    for (size_t i = 0; i < found.size(); ++i)
        last[rtl::FormatFloat(QStringLiteral("0.##"), found[i]->View->GetOsPrice())] = i;
    std::vector<TObjectNode*> out;
    for (size_t i = 0; i < found.size(); ++i)
        if (last.value(rtl::FormatFloat(QStringLiteral("0.##"), found[i]->View->GetOsPrice())) == i)
            out.push_back(found[i]);
    return out;
}

// AChosen must be another bill than ATarget, whose norm items are deleted before the copying
// starts. The unit is not recalculated here, unlike in TryAutoBillSetThePrice.
void TakeOverBillPrice(documents::TProjectFile* AFile, TObjectNode* ATarget, TObjectNode* AChosen) {
    if (!ATarget || !AChosen)
        return;
    const TPricingBatch batch(AFile, TPricingBatchMode::ExchangeDlgOnly);
    // Backwards, because a deletion shifts the indices of the rows after it.
    for (int i = ATarget->NodeCount() - 1; i >= 0; --i) {
        TObjectNode* n = ATarget->Nodes(i);
        if (n->Attrib == model::saRation && !n->IsAnalysis())
            n->DeleteSelf();
    }
    for (int i = 0; i < AChosen->NodeCount(); ++i) {
        TObjectNode* n = AChosen->Nodes(i);
        // More than norm items is copied: any child that is neither blank nor an analysis line
        // comes along.
        if (n->Attrib != model::saBlank && !n->IsAnalysis())
            ATarget->AddNode(n->Clone());
    }
    ScaleQuickExpressions(ATarget, AChosen);
}

}  // namespace qv::tools::editing
