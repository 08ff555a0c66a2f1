/*
 * Builds one pack out of several by keeping a running weighted mean for each entry. The first
 * source lays down all categories and entries; each later source is matched by MergeMatchKey and
 * either extends the mean of an entry or appends a new one. Between sources an entry holds its
 * mean in InfoPrice and its weight sum in SupplyPrice, so SupplyPrice is no real price until the
 * last loop clears it.
 */
#include "tools/pricing/packs/pack_merge.h"

#include "documents/records/price_pack.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/packs/pack_rows.h"

#include <QRegularExpression>

namespace qv::tools::pricing {

using model::TObjectNode;
using model::TPriceNode;

namespace {

QString noBlanks(QString AText) {
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return AText.remove(blanks);
}

void copyTexts(TPriceNode& N, const TObjectNode& c) {
    if (N.View && c.View) {
        N.View->Name = c.View->GetName();
        N.View->Code = c.View->GetCode();
        N.View->SetFastCode(c.View->GetFastCode());
        N.View->SpecName = c.View->SpecName;
        N.View->SetSimpleName(c.View->GetSimpleName());
        N.View->Units = c.View->GetUnits();
    }
    N.Remark = c.Remark;
    if (auto* p = dynamic_cast<const TPriceNode*>(&c))
        N.MakeIn = p->MakeIn;
}

// Adds the used months of c to S and W.
void addMonths(const TObjectNode& c, const TMergeMonths& AMonths, double& S, double& W) {
    auto* p = dynamic_cast<const TPriceNode*>(&c);
    if (!p)
        return;
    for (int m = 0; m < 12; ++m) {
        const double price = p->MonthPrices[size_t(m)];
        // A month without a positive price adds neither price nor weight, so gaps do not pull the
        // mean down.
        if (AMonths.Used[size_t(m)] && price > 0) {
            S += price * AMonths.Weights[size_t(m)];
            W += AMonths.Weights[size_t(m)];
        }
    }
}

// Without any weight the node stays untouched, which also avoids dividing by zero.
void setMean(TPriceNode& N, double S, double W) {
    if (W > 0) {
        N.InfoPrice = S / W;
        N.SupplyPrice = W;  // carries the sum of weights while the pack is built
    }
}

// A pack that already has entries in memory is used as it stands, unsaved edits included;
// otherwise its file is read.
bool ensureEntries(documents::TPricePack& APack) {
    if (APack.GetRoot2() && APack.GetRoot2()->NodeCount() > 0)
        return true;
    APack.RootNode();
    return APack.Loadfromfile(APack.FileName, false);
}

}  // namespace

// With code and name chosen, " A01 " and "Steel bar" give "a01||steelbar||". The separators keep
// code "A" with name "BC" apart from code "AB" with name "C". An empty code or name still leaves
// its "||", so only units alone, when blank, give an empty key despite a chosen condition.
QString MergeMatchKey(const TObjectNode& n, const TMergeConditions& c) {
    const model::TObjView* v = n.View.get();
    if (!v)
        return {};
    QString key;
    if (c.Code)
        key += v->GetCode().trimmed() + QStringLiteral("||");
    if (c.Name)
        key += noBlanks(v->GetName()) + QStringLiteral("||");
    if (c.Spec)
        key += noBlanks(v->SpecName) + QStringLiteral("||");
    if (c.Units)
        key += v->GetUnits().trimmed() + (key.isEmpty() ? QString() : QStringLiteral("||"));
    return key.toCaseFolded();
}

std::unique_ptr<documents::TPricePack> MergePacks(const std::vector<TMergeSource>& ASources,
                                                  const TMergeConditions& AConditions, const QString& AName,
                                                  const QString& APath, const QString& ARate) {
    if (ASources.empty())
        return nullptr;
    auto out = std::make_unique<documents::TPricePack>();
    out->Name = AName;
    out->FileName = APath;
    TPriceNode* root = out->RootNode();
    // A pack that cannot be read gives no entries; the merge goes on.
    const TMergeSource& first = ASources.front();
    if (first.Pack && ensureEntries(*first.Pack) && first.Pack->GetRoot2()) {
        const TPriceNode* from = first.Pack->GetRoot2();
        for (int i = 0; i < from->NodeCount(); ++i) {
            const TObjectNode* c = from->Nodes(i);
            auto N = std::make_unique<TPriceNode>();
            if (IsPackCategory(c)) {
                N->Attrib = model::saPart;
                if (N->View && c->View)
                    N->View->Name = c->View->GetName();
            } else {
                double S = 0, W = 0;
                addMonths(*c, first.Months, S, W);
                setMean(*N, S, W);
                copyTexts(*N, *c);
            }
            root->AddNode(std::move(N));
        }
    }
    for (size_t q = 1; q < ASources.size(); ++q) {
        const TMergeSource& src = ASources[q];
        if (!src.Pack || !ensureEntries(*src.Pack) || !src.Pack->GetRoot2())
            continue;
        // The keys of the entries so far; entries this pack adds are not matched again.
        std::vector<QString> keys;
        // Position i in keys is child i of root. New nodes are appended behind them, so the
        // positions stay right while this source is merged.
        for (int i = 0; i < root->NodeCount(); ++i)
            keys.push_back(MergeMatchKey(*root->Nodes(i), AConditions));
        const TPriceNode* from = src.Pack->GetRoot2();
        for (int i = 0; i < from->NodeCount(); ++i) {
            const TObjectNode* c = from->Nodes(i);
            const QString key = MergeMatchKey(*c, AConditions);
            // Categories of later sources are dropped, and so are entries with an empty key, which
            // means that without conditions only the first source counts.
            if (IsPackCategory(c) || key.isEmpty())
                continue;
            const auto at = std::find(keys.begin(), keys.end(), key);
            TPriceNode* N = nullptr;
            double S = 0, W = 0;
            if (at == keys.end()) {
                auto made = std::make_unique<TPriceNode>();
                copyTexts(*made, *c);
                N = made.get();
                root->AddNode(std::move(made));
            } else {
                N = dynamic_cast<TPriceNode*>(root->Nodes(int(at - keys.begin())));
                if (!N)
                    continue;
                // Turns the stored mean back into a sum. Prices 100 and 120 with weights 1 and 3
                // left mean 115 and weight 4; a further 130 with weight 1 gives (460 + 130) / 5 =
                // 118.
                S = N->InfoPrice * N->SupplyPrice;
                W = N->SupplyPrice;
            }
            addMonths(*c, src.Months, S, W);
            setMean(*N, S, W);
        }
    }
    // The rate is applied once, after all sources, because the running sums need unscaled means. A
    // rate of 1.1 turns 118 into 129.8.
    const double rate = rtl::StrToFloatDef(ARate.trimmed(), 1);
    for (int i = 0; i < root->NodeCount(); ++i) {
        auto* N = dynamic_cast<TPriceNode*>(root->Nodes(i));
        if (!N || IsPackCategory(N))
            continue;
        N->InfoPrice *= rate;
        for (double& m : N->MonthPrices)
            m *= rate;
        N->SupplyPrice = 0;
    }
    return out;
}

}  // namespace qv::tools::pricing
