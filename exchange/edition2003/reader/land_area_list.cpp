/*
 * Turns a table of floor areas per height band into amounts for rations of the owning budget.
 * DistributeSuperHigh walks the tasks, puts rations whose identity contains 1, 0 or 6 into
 * receiving lists and sums the costs of flagged ones; applySuperHighShares then gives each
 * receiver an amount expression made from the sum and the share of its band. Bands are found by
 * row name, so the rows must exist first.
 */
#include "exchange/edition2003/reader/land_area_list.h"

#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/object.h"

#include "platform/rtl/rtl.h"

namespace qv::edition2003 {

TOrvikLandAreaList::TOrvikLandAreaList(TOrvikFieldFactory* owner, const QString& name,
                                       qint32 feeStyle)
    : TOrvikCustomFeeList(owner, name, feeStyle) {
    // Columns come before rows because InitRows writes column 0 of every new row.
    InitColumns();
    NotifyEnabled = true;
    InitRows();
}

void TOrvikLandAreaList::InitColumns() {
    ClearColumns();
    fFeeType = 0;
    AddColumn("Name", "高度", 2, true, false, 280, 0, {}, false, false, false, 2);
    AddColumn("Area", "面积", 1, true, true, 80, 1, {}, false, true, true, 0);
}

void TOrvikLandAreaList::InitRows() {
    const bool notify = NotifyEnabled;
    NotifyEnabled = false;
    ClearItems();
    for (int h = 30; h <= 200; h += 10) {
        QString name = QString::number(h) + QStringLiteral("m内");
        // The space tells 30 from 130: a ration name with 130m内 contains 30m内, but not the same
        // text with a space in front, and applySuperHighShares searches with contains. Two-digit
        // bands therefore match only names that have a space before the height.
        if (h < 100) name.prepend(QLatin1Char(' '));
        AddItem()->SetValue(0, TFeeValue::ofText(name));
    }
    NotifyEnabled = notify;
}

Extended TOrvikLandAreaList::AreaShare(int row) const {
    const Extended total = GetListTotal();
    const TOrvikFeeItem* item = Item(row);
    if (total == 0 || !item) return 0;
    const TOrvikBudget* budget = dynamic_cast<const TOrvikBudget*>(Owner);
    const Extended extra = budget ? budget->Rule->RuleValue : 0;
    Extended area = 0;
    item->GetValueByName(QStringLiteral("Area")).toNumber(area);
    // With a total of 1000, a rule value of 250 and an area of 250 the share is 250/1250 = 0.2. A
    // negative rule value can cancel the total, hence the second test for 0.
    const Extended divisor = total + extra;
    return divisor == 0 ? 0 : area / divisor;
}

bool TOrvikLandAreaList::HasAnyShare() const {
    for (int i = 0; i < ItemCount(); ++i)
        if (AreaShare(i) != 0) return true;
    return false;
}

void TOrvikLandAreaList::collectSuperHighCost(TOrvikObject* o, bool labour, Extended& sum) const {
    // An object with data flag 3 supplies its own value, and only a positive one; nothing below it
    // is visited.
    if (o->GetDataFlag() == 3) {
        const Extended v = o->View->GetValue(labour ? 0 : 2);
        if (v > 0) sum += v * o->View->GetCollectAmount();
        return;
    }
    // Every descendant in tree order; after a matching resource the walk goes on with its
    // next sibling.
    TOrvikObject* d = o->FirstChild();
    // The walk with GetNext can run on past the subtree, so each object is checked to lie under o;
    // otherwise costs of unrelated objects would be added.
    auto inside = [o](const TOrvikObject* x) {
        for (const TOrvikObject* p = x; p; p = p->Parent)
            if (p == o) return true;
        return false;
    };
    while (d && inside(d) && d != o) {
        const int kind = d->GetKind();
        if ((labour && kind == 4) || (!labour && kind == 8)) {
            sum += d->View->GetValue(labour ? 0 : 2) * d->View->GetCollectAmount();
            TOrvikObject* next = d->GetNextSibling();
            d = next ? next : d->GetNext();
        } else {
            d = d->GetNext();
        }
    }
}

void TOrvikLandAreaList::applySuperHighShares(const std::vector<TOrvikObject*>& list, Extended sum,
                                              const QString& code) {
    const bool notify = NotifyEnabled;
    NotifyEnabled = false;
    for (TOrvikObject* o : list) {
        for (int k = 1; k <= 4; ++k) o->SetCoefficient(k, 1);
        o->SetCoefficient(0, 0);
        const QString p = GetListValue(code, o->GetIdentity());
        Extended v = 0;
        // The first band whose name occurs in the ration's name decides: a share of 0.2 and a sum
        // of 5000 give 1000. Without a matching band v stays 0.
        for (int i = 0; i < ItemCount(); ++i) {
            const QString band = Item(i)->GetValueByName(QStringLiteral("Name")).toText();
            if (!band.isEmpty() && o->Data->fName.contains(band)) {
                v = AreaShare(i) * sum;
                break;
            }
        }
        o->View->SetAmountExpression(
            rtl::Format(QStringLiteral("%f*%s"), {QVariant::fromValue(rtl::TExtended{v}), p}));
    }
    NotifyEnabled = notify;
}

void TOrvikLandAreaList::DistributeSuperHigh() {
    if (!DistributionIdle || !DistributionOn || !HasAnyShare()) return;
    TOrvikBudget* budget = dynamic_cast<TOrvikBudget*>(Owner);
    // Tested before DistributionIdle is cleared, so that this return cannot leave later
    // distributions blocked.
    if (!budget) return;
    DistributionIdle = false;
    std::vector<TOrvikObject*> l1, l2, l3;
    Extended a = 0, b = 0;
    const bool notify = NotifyEnabled;
    NotifyEnabled = false;
    for (int t = 0; t < budget->GetTaskCount(); ++t) {
        TOrvikTasks* task = budget->GetTask(t);
        TOrvikObject* o = task->FirstChild();
        while (o) {
            bool joined = false, collected = false;
            if (IsRationKind(o->GetKind())) {
                const QString& id = o->GetIdentity();
                if (id.contains(QLatin1Char('1'))) { l1.push_back(o); joined = true; }
                if (id.contains(QLatin1Char('0'))) { l2.push_back(o); joined = true; }
                if (id.contains(QLatin1Char('6'))) { l3.push_back(o); joined = true; }
                // The super-high flag of a ration.
                if (!joined && o->Flag3) {
                    collectSuperHighCost(o, true, a);
                    collectSuperHighCost(o, false, b);
                    collected = true;
                }
            }
            if (joined || collected) {
                TOrvikObject* next = o->GetNextSibling();
                o = next ? next : o->GetNext();
            } else {
                o = o->GetNext();
            }
        }
        // Lists and sums run on over the tasks: with labour of 100 in the first and 50 in the
        // second, receivers of the first are written from 100 and then again from 150.
        applySuperHighShares(l1, a, QStringLiteral("1"));
        applySuperHighShares(l2, b, QStringLiteral("0"));
        applySuperHighShares(l3, a + b, QStringLiteral("6"));
    }
    NotifyEnabled = notify;
    for (auto* list : {&l1, &l2})
        for (TOrvikObject* o : *list) {
            budget->DoUpdate(o);
            if (o->Parent) TOrvikObject::RecalcUpward(o, o->Parent);
        }
    // Set back only after the updates, so that a distribution started from within them returns at
    // the first test.
    DistributionIdle = true;
}

}  // namespace qv::edition2003
