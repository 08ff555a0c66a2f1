/*
 * Prices bills one at a time by copying the composition of a similar bill into each.
 * CollectBillsInScope gathers the bills that hold no norm item yet, TSmartPricingRun::Start takes
 * that list, and each Step sends one request and hands the answer to CopyPricedContent. The list
 * holds plain pointers to the project's nodes, so the nodes have to outlive the run. State and
 * counters change only between or within steps, which lets a caller pause, resume or show progress
 * at any point.
 */
#include "cloud/extras/smart_pricing.h"

#include "cloud/coop_session.h"
#include "cloud/extras/similar_bills.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <cmath>
#include <functional>

namespace qv::cloud {

namespace {

// Looks at direct children only; a norm item further down does not count as pricing this bill.
bool hasRation(const model::TObjectNode* ABill) {
    for (int i = 0; i < ABill->NodeCount(); ++i)
        if (ABill->Nodes(i)->Attrib == model::saRation)
            return true;
    return false;
}

void collectPages(model::TStructNode* ANode, QList<TPricingBill>& AOut) {
    ANode->LoadAllSheetsByLazy();
    for (int s = 0; s < ANode->GetSheetCount(); ++s) {
        model::TSheetNode* sheet = ANode->GetSheetNodes(s);
        if (!sheet)
            continue;
        // One walk per page; analysis lines (the norm items' resources) are stepped over.
        for (model::TObjectNode* n = model::GetNofxNextWithin(sheet, sheet); n; n = model::GetNofxNextWithin(n, sheet))
            if (n->Attrib == model::saBill && !hasRation(n))
                AOut.append({n->View ? n->View->GetCode() : QString(), n});
    }
}

// The node's own pages come before those of its children, which gives the list its tree order.
void collectTree(model::TStructNode* ANode, QList<TPricingBill>& AOut) {
    collectPages(ANode, AOut);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        collectTree(ANode->GetStructNodes(i), AOut);
}

}  // namespace

QList<TPricingBill> CollectBillsInScope(documents::TProjectFile& AFile, model::TStructNode* ASelected,
                                        bool AWholeProject) {
    QList<TPricingBill> out;
    if (AWholeProject) {
        if (model::TStructNode* root = AFile.StructRoot())
            collectTree(root, out);
    } else if (ASelected) {
        // Only the pages of the selected node itself are read; its structure children are not
        // entered.
        collectPages(ASelected, out);
    }
    return out;
}

QString ScaledAmountExpression(double ALineAmount, double AAnswerAmount, double ATargetAmount,
                               const QString& ASuffix) {
    if (std::abs(AAnswerAmount) < 1e-8)
        return QString();
    // A line of 5 in an answer bill of 10, taken into a target of 30, gives 5 / 10 * 30 = "15".
    // With a target of 1 and the suffix "*Q" the same line gives "0.5*Q".
    return rtl::FormatFloat(QStringLiteral("0.###"), ALineAmount / AAnswerAmount * ATargetAmount) + ASuffix;
}

int CopyPricedContent(model::TObjectNode& ATarget, model::TObjectNode& AAnswer, bool AFollowQ) {
    auto* file = dynamic_cast<documents::TProjectFile*>(ATarget.BaseFile());
    bool spare = false;
    // The reference binds to the project's switch or, when the target has no project file or
    // options, to the local spare, so the code below can set and restore it without asking which.
    bool& unitExchange = file && file->FileCalcOption ? file->FileCalcOption->UnitExchange : spare;
    const bool was = unitExchange;
    unitExchange = false;
    const double answerAmount = AAnswer.View ? AAnswer.View->GetAmount() : 0;
    // With AFollowQ the quantity is taken as 1, so the expression holds the share for one unit of
    // Q.
    const double targetAmount = AFollowQ ? 1.0 : (ATarget.View ? ATarget.View->GetAmount() : 0);
    int added = 0;
    try {
        for (int i = 0; i < AAnswer.NodeCount(); ++i) {
            model::TObjectNode* line = AAnswer.Nodes(i);
            if (line->Attrib <= model::saBlank)
                continue;
            const QString expression =
                line->View ? ScaledAmountExpression(line->View->GetAmount(), answerAmount, targetAmount,
                                                    AFollowQ ? QStringLiteral("*Q") : QString())
                           : QString();
            std::unique_ptr<model::TObjectNode> clone = line->Clone();
            // The plain pointer is taken before the move, because the clone itself is empty once
            // AddNode has it.
            model::TObjectNode* node = clone.get();
            ATarget.AddNode(std::move(clone));
            // Set once the line is in the project, so that the project evaluates it (and Q
            // refers to the target bill).
            if (!expression.isEmpty() && node->View) {
                node->View->AmountExpression.clear();
                node->View->SetAmountExpression(expression);
            }
            ++added;
        }
    } catch (...) {
        // A failed copy must not leave the project's switch off. Lines added before the exception
        // stay in the target.
        unitExchange = was;
        throw;
    }
    unitExchange = was;
    return added;
}

QString PricingRateText(int AProgress, int AFailures) {
    if (AProgress <= 0)
        return QStringLiteral("0 %");
    // Progress 3 with 1 failure gives (3 - 1) / 3 * 100, shown as "66.67 %".
    return rtl::FormatFloat(QStringLiteral("0.##"), double(AProgress - AFailures) / AProgress * 100) +
           QStringLiteral(" %");
}

QString BuildGroupIdList(bool AUseEnterprise) {
    if (!AUseEnterprise)
        return QString();
    QStringList ids;
    for (const TWorkGroupInfo& g : CoopWorkGroups())
        ids << g.ID;
    return ids.join(QLatin1Char(',')).replace(QLatin1Char('"'), QLatin1Char('\''));
}

TSmartPricingRun::TSmartPricingRun() = default;
TSmartPricingRun::~TSmartPricingRun() = default;

void TSmartPricingRun::Start(QList<TPricingBill> ABills, bool AFuzzy, TRequest ARequest) {
    FBills = std::move(ABills);
    FFuzzy = AFuzzy;
    FRequest = std::move(ARequest);
    FProgress = FFailures = FSuccesses = 0;
    FTouched.clear();
    FState = FBills.isEmpty() ? psFinished : psRunning;
}

bool TSmartPricingRun::Step() {
    if (FState != psRunning)
        return false;
    if (FProgress >= FBills.size()) {
        FState = psFinished;
        return false;
    }
    model::TObjectNode* bill = FBills[FProgress].Bill;
    QString request;
    BuildSimilarBillRequest(bill, 1, FFuzzy, request);
    // Counted before the outcome is known, so a failed bill is passed over and not tried again.
    ++FProgress;
    if (!bill || !bill->View || bill->View->IndContent.Text().trimmed().isEmpty()) {
        ++FFailures;
    } else {
        // A fresh node for each answer: a load replaces what the last one left.
        FAnswer = std::make_unique<model::TBillNode>();
        if (FRequest && FRequest(request, *FAnswer)) {
            ++FSuccesses;
            // Success rests on the request alone: an answer without usable lines still counts,
            // since the number of added lines is not looked at.
            CopyPricedContent(*bill, *FAnswer);
            if (model::TObjectNode* unit = bill->StructNode())
                FTouched.insert(unit);
            if (auto* b = dynamic_cast<model::TBillNode*>(bill))
                b->SetHasGroupPrice(true);
        } else {
            ++FFailures;
        }
    }
    // The step that handles the last bill finishes the run and returns false, so false does not
    // mean that nothing was priced.
    if (FProgress >= FBills.size())
        FState = psFinished;
    return FState == psRunning;
}

// A pause arriving while a step's request is under way lets that bill complete; the step then
// returns false.
void TSmartPricingRun::Pause() {
    if (FState == psRunning)
        FState = psPaused;
}

void TSmartPricingRun::Resume() {
    if (FState == psPaused)
        FState = FProgress >= FBills.size() ? psFinished : psRunning;
}

}  // namespace qv::cloud
