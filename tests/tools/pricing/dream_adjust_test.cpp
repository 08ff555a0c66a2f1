// The expected-total adjustment's rules, passes and lock lists: the rules as tables of cases,
// the passes over a small linear project whose totals are worked out by hand, and the lock
// list through a real project file's attachments.

#include "documents/files/project_file.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_item.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/adjust/dream_adjust.h"
#include "tools/pricing/adjust/lock_entries.h"
#include "tools/pricing/adjust/lock_list.h"
#include "tools/pricing/adjust/resource_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::tools::pricing::test {
namespace {

using model::TBasicItem;

// ---- the lock list ------------------------------------------------------------------------

TEST(LockList, LinesReadAsTheirReadersSeeThem) {
    // A line is key, price, upper limit, lower limit and lock flag, parted by commas. Bad fields
    // do not reject the line: a bad number reads as 0 and an unknown flag word as not locked, so
    // in K3 "abc" costs only the upper limit.
    const struct {
        const char* line;
        const char* key;
        double upper, lower;
        bool locked;
    } cases[] = {
        {"K1,12.5,15,10,-1", "K1", 15, 10, true},
        {"K2,3,0,0,True", "K2", 0, 0, true},   // written by hand
        {"K3,3,abc,2,0", "K3", 0, 2, false},   // a number that does not parse is 0
        {"K4,3,1,1,1", "K4", 1, 1, true},      // any non-zero number is true
        {"K5,3,1,1,yes", "K5", 1, 1, false},
        {"K6", "", 0, 0, false},               // no ",": no key, matches nothing
        {"材料A,3,4,2,-1", "材料A", 4, 2, true},
    };
    for (const auto& c : cases) {
        const TLockLine l = ParseLockLine(QString::fromUtf8(c.line));
        EXPECT_EQ(l.Key, QString::fromUtf8(c.key)) << c.line;
        EXPECT_EQ(l.Upper, c.upper) << c.line;
        EXPECT_EQ(l.Lower, c.lower) << c.line;
        EXPECT_EQ(l.Locked, c.locked) << c.line;
    }
    // The lock is written as -1 or 0, which the reader takes as a number. Values are rounded to
    // two decimals without padding: 3.456 becomes 3.46, 2.1 stays 2.1.
    EXPECT_EQ(FormatLockLine(QStringLiteral("K"), 12.5, 15, 0, true), QStringLiteral("K,12.5,15,0,-1"));
    EXPECT_EQ(FormatLockLine(QStringLiteral("K"), 3.456, 0, 2.1, false), QStringLiteral("K,3.46,0,2.1,0"));
}

TEST(LockList, RoundTripsThroughTheProjectsAttachmentInCodePage936) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    const QString name = QString::fromUtf8(kDreamLockList);
    EXPECT_TRUE(ReadLockList(file, name).isEmpty()) << "no attachment: an empty list";
    const QStringList first = {QStringLiteral("甲,1,2,0,-1"), QStringLiteral("乙,1,0,0,0")};
    ASSERT_TRUE(WriteLockList(file, name, first));
    // The second list is shorter than the first, so a line left over from the first save would be
    // seen.
    ASSERT_TRUE(WriteLockList(file, name, {QStringLiteral("丙,5,6,4,-1")}));
    EXPECT_EQ(ReadLockList(file, name), QStringList{QStringLiteral("丙,5,6,4,-1")}) << "a save replaces the list";
    // Reading the list back would not reveal a second attachment of the same name, so the entries
    // are counted as well.
    int count = 0;
    for (int i = 0; i < file.AttachFileList->GetCount(); ++i)
        count += file.AttachFileList->Items(i)->Name == name ? 1 : 0;
    EXPECT_EQ(count, 1);
    const std::optional<QByteArray> bytes = file.AttachFileList->GetFileStream(file.AttachFileList->GetIndexByFileName(name));
    ASSERT_TRUE(bytes);
    // The stored bytes are compared because a round trip alone would pass with any encoding that
    // reader and writer share. The character 丙 is B1 FB in this code page, and the last line is
    // ended too.
    EXPECT_EQ(*bytes, QByteArray("\xB1\xFB,5,6,4,-1\r\n")) << "code page 936, CR LF";
    EXPECT_TRUE(ReadLockList(file, QString::fromUtf8(kRateLockList)).isEmpty()) << "each adjustment has its own";
}

// ---- the filter ---------------------------------------------------------------------------

TEST(ResourceFilter, AnItemPassesWhenEverySetConditionHolds) {
    // One item serves all cases. Each property is set so that a condition clearly holds or fails
    // against it.
    TBasicItem item(nullptr);
    item.Attrib = model::saCL;
    item.Amount = 2;
    item.Primary = true;
    item.MaterialCategory = QStringLiteral("Steel");
    // Mixed case on purpose: "tc" is found inside "xTcy" only if both are brought to one case. The
    // category, by contrast, must match as a whole, so "Ste" does not find "Steel".
    item.SelfIndentity = QStringLiteral("xTcy");
    item.dcCode = QStringLiteral("D1");
    item.B_dj = 0;
    item.Split = false;
    using F = documents::TBasicListFilter;
    // Each case sets one condition on a fresh filter, so a failure points at that condition. The
    // first sets none and shows that the item passes on its kind alone.
    const struct {
        const char* what;
        std::function<void(F&)> set;
        bool passes;
    } cases[] = {
        {"materials", [](F&) {}, true},
        {"labour only", [](F& f) { f.Kinds = documents::bkRG; }, false},
        {"primary", [](F& f) { f.MainMaterial = true; }, true},
        {"provisional", [](F& f) { f.ProvisionalMaterial = true; }, false},
        {"owner-supplied", [](F& f) { f.OwnerSupplied = true; }, false},
        {"response material", [](F& f) { f.ResponseMaterial = true; }, false},
        {"analysed only", [](F& f) { f.OnlyWithAnalysis = true; }, false},
        {"A chosen", [](F& f) { f.ASelect = true; }, false},
        {"B price not 0", [](F& f) { f.PriceNotZero[1] = true; }, false},
        {"special text, upper-cased", [](F& f) { f.SpecialMaterial = QStringLiteral("tc"); }, true},
        {"special text missing", [](F& f) { f.SpecialMaterial = QStringLiteral("Q"); }, false},
        {"category ignoring case", [](F& f) { f.MaterialClass = QStringLiteral("STEEL"); }, true},
        {"category is whole", [](F& f) { f.MaterialClass = QStringLiteral("Ste"); }, false},
        {"bulk code", [](F& f) { f.BigMaterialNo = QStringLiteral("d1"); }, true},
    };
    for (const auto& c : cases) {
        F f;
        // The kind is set before the case runs, so that "labour only" can overwrite it; the other
        // way round its choice would be lost.
        f.Kinds = documents::bkCL;
        c.set(f);
        EXPECT_EQ(BasicItemPassesFilter(item, &f), c.passes) << c.what;
    }
    EXPECT_TRUE(BasicItemPassesFilter(item, nullptr)) << "no filter lets every item pass";
    item.JGAmount = 1;
    F owner;
    owner.Kinds = documents::bkCL;
    owner.OwnerSupplied = true;
    EXPECT_TRUE(BasicItemPassesFilter(item, &owner)) << "an owner-supplied quantity counts";
    EXPECT_TRUE(BasicItemHasConsumption(item));
    // JGAmount is still 1 at this point, so an owner-supplied quantity alone is not consumption.
    item.Amount = 0;
    EXPECT_FALSE(BasicItemHasConsumption(item));
    item.VsAmount = 0.5;
    EXPECT_TRUE(BasicItemHasConsumption(item)) << "the audit consumption counts too";
}

// ---- the rules ----------------------------------------------------------------------------

TEST(DreamRules, EstimateRefusalsAndTolerances) {
    // The estimate is (target − total) × 100 / base, rounded to two decimals: (2000 − 3000) × 100
    // / 3000 = -33.33. The base is the total itself while the target is below the threshold.
    EXPECT_DOUBLE_EQ(DreamEstimate(1000, 1100, 0), 10);
    EXPECT_DOUBLE_EQ(DreamEstimate(1000, 1000.004, 0), 0) << "equal to the cent";
    EXPECT_DOUBLE_EQ(DreamEstimate(3000, 2000, 0), -33.33);
    // From 2,500,000 on the base is the composite sum: 200,000 × 100 / 2,000,000.
    EXPECT_DOUBLE_EQ(DreamEstimate(2400000, 2600000, 2000000), 10);
    // The target decides which base is used, not the total: above, a total of 2,400,000 already
    // went with the composite sum. One unit below the threshold the total is the base; the
    // composite sum would give 10.
    EXPECT_DOUBLE_EQ(DreamEstimate(2300000, 2499999, 2000000), 8.7);  // 199,999 × 100 / 2,300,000

    const QString zero = QStringLiteral("请检查输入的合理期望造价是否正确.");
    const QString band = QStringLiteral("输入的合理期望造价值超出当前工程造价30%，不允许调整.");
    EXPECT_EQ(DreamTargetRefusal(130, 100), QString()) << "exactly 30 % passes";
    EXPECT_EQ(DreamTargetRefusal(70, 100), QString());
    EXPECT_EQ(DreamTargetRefusal(130.01, 100), band);
    EXPECT_EQ(DreamTargetRefusal(69.99, 100), band);
    // A target of 0 also lies outside the 30 % band, so it must be checked first to get its own
    // message.
    EXPECT_EQ(DreamTargetRefusal(0, 100), zero);
    EXPECT_EQ(DreamTargetRefusal(50, 0), band) << "a project without a total is refused";

    // The bounds are exclusive: 100,000,000 still belongs to the middle step and 1,000,000 to the
    // lowest, whose coarse value is -1.
    const struct {
        double initial, fine, coarse;
    } tolerances[] = {{100000001, 1000, 100000}, {100000000, 100, 1000}, {1000001, 100, 1000}, {1000000, 10, -1}};
    for (const auto& t : tolerances) {
        EXPECT_EQ(DreamToleranceFor(t.initial).Fine, t.fine) << t.initial;
        EXPECT_EQ(DreamToleranceFor(t.initial).Coarse, t.coarse) << t.initial;
    }
}

// ---- the passes over a linear project -----------------------------------------------------

// A project whose total is the sum of its items' real price × consumption.
class TLinearSite : public IDreamSite {
public:
    // The site owns the item through a pointer of its own, so the returned address stays valid
    // when later calls make the vector grow.
    TBasicItem* Add(const QString& AKey, double AAmount, double APrice) {
        auto item = std::make_unique<TBasicItem>(nullptr);
        item->GLJGUID = AKey;
        item->Attrib = model::saCL;
        item->Amount = AAmount;
        // All three prices start equal, so an item begins without any float and its first total is
        // amount × price.
        item->NewPrice = item->Price = item->RealPrice = APrice;
        // Adjustable refuses an item with Split set, so it is cleared here and a test that wants
        // an analysed item sets it afterwards.
        item->Split = false;
        item->RecomputeTotals();
        FItems.push_back(std::move(item));
        Recalculate();
        return FItems.back().get();
    }
    // This is the total of the last Recalculate. A price changed on an item does not show here
    // until that has run.
    double RootTotal() override { return FTotal; }
    std::vector<TBasicItem*> Items() override {
        std::vector<TBasicItem*> out;
        for (auto& i : FItems)
            out.push_back(i.get());
        return out;
    }
    // Null means no filter, and BasicItemPassesFilter then lets every item through.
    const documents::TBasicListFilter* Filter() override { return nullptr; }
    double CompositeSum() override { return FTotal; }
    void Recalculate() override {
        ++Calculations;
        FTotal = 0;
        // The sum takes the real price, so a float rate moves the total only by way of the item's
        // RealPrice.
        for (auto& i : FItems)
            FTotal += i->RealPrice * i->Amount;
    }
    int Calculations = 0;

private:
    std::vector<std::unique_ptr<TBasicItem>> FItems;
    double FTotal = 0;
};

TEST(DreamRun, OnePassReachesATargetThatEveryItemCanCarry) {
    TLinearSite site;
    TBasicItem* a = site.Add(QStringLiteral("A"), 10, 10);
    // The second argument is the starting total and the third the trade sum, which is compared
    // with the target to choose the upper or lower limit of locked items.
    TDreamAdjuster adjuster(site, 100, 0);
    const TDreamRunResult r = adjuster.Run(110, {}, {});
    // (110 − 100) × 100 / 100 = 10 %: the real price 11 gives 110 at once.
    EXPECT_TRUE(r.Converged);
    EXPECT_FALSE(r.FineTuned);
    EXPECT_EQ(r.Passes, 1);
    EXPECT_DOUBLE_EQ(a->FloatRate, 10);
    EXPECT_DOUBLE_EQ(r.Total, 110);
}

TEST(DreamRun, EdgeCasesEndAfterTheFirstPassWithoutChange) {
    {
        SCOPED_TRACE("target equal to the total");
        TLinearSite site;
        TBasicItem* a = site.Add(QStringLiteral("A"), 10, 10);
        TDreamAdjuster adjuster(site, 100, 0);
        // The step is 0, yet one pass is still run and counted, so Passes is never 0 in these
        // runs.
        const TDreamRunResult r = adjuster.Run(100, {}, {});
        EXPECT_TRUE(r.Converged);
        EXPECT_EQ(r.Passes, 1);
        EXPECT_DOUBLE_EQ(a->FloatRate, 0);
    }
    {
        SCOPED_TRACE("every visited item fixed: S = F, the step is 0");
        TLinearSite site;
        TBasicItem* a = site.Add(QStringLiteral("A"), 10, 10);
        TBasicItem* b = site.Add(QStringLiteral("B"), 10, 10);
        TDreamAdjuster adjuster(site, 200, 0);
        // S is the sum over the visited items and F the part of it that is fixed. With S = F
        // nothing is left to carry the change, so the step must be 0 instead of a division by S −
        // F = 0.
        const TDreamRunResult r = adjuster.Run(220, {}, {QStringLiteral("A,10,0,0,-1"), QStringLiteral("B,10,0,0,0")});
        EXPECT_DOUBLE_EQ(adjuster.S, 200);
        EXPECT_DOUBLE_EQ(adjuster.F, 200) << "a listed key is fixed also with the flag 0";
        // Converged does not mean that the target was met: the total stays at 200 while 220 was
        // asked for.
        EXPECT_TRUE(r.Converged);
        EXPECT_EQ(r.Passes, 1);
        EXPECT_DOUBLE_EQ(a->FloatRate + b->FloatRate, 0);
        EXPECT_DOUBLE_EQ(r.Total, 200);
    }
    {
        SCOPED_TRACE("no material to tune: consumption 0");
        TLinearSite site;
        TBasicItem* a = site.Add(QStringLiteral("A"), 0, 10);
        TDreamAdjuster adjuster(site, 100, 0);
        EXPECT_EQ(adjuster.FineTuneItem(), nullptr);
        a->VsAmount = 1;  // visited for its audit consumption, yet nothing to tune
        EXPECT_EQ(adjuster.FineTuneItem(), nullptr);
    }
}

// SetUp and LimitPass are called one by one instead of through Run, so that S, F and the step can
// be read before any float is applied. SetUp must come first, since it hands over the target, the
// options and the lock lines.
TEST(DreamRun, LimitPassPricesLockedItemsAndScalesTheStep) {
    TLinearSite site;
    TBasicItem* a = site.Add(QStringLiteral("A"), 10, 10);
    TBasicItem* b = site.Add(QStringLiteral("B"), 10, 10);
    // The target 220 is above the trade sum 0: the upper limit 12 prices A.
    TDreamAdjuster adjuster(site, 200, 0);
    adjuster.SetUp(220, {}, {QStringLiteral("A,10,12,8,-1")});
    adjuster.LimitPass();
    EXPECT_DOUBLE_EQ(a->NewPrice, 12);
    EXPECT_DOUBLE_EQ(adjuster.S, 220);  // 120 + 100
    EXPECT_DOUBLE_EQ(adjuster.F, 120);
    // The step is scaled by S / (S − F), so the free items carry the share of the fixed ones: 22 %
    // of B's 100 is 22, the same as 10 % of the whole 220.
    EXPECT_DOUBLE_EQ(adjuster.ScaledStep(10), 22);  // 10 × 220 / 100
    EXPECT_TRUE(adjuster.Adjustable(*b));
    EXPECT_FALSE(adjuster.Adjustable(*a)) << "locked";

    TLinearSite lower;
    TBasicItem* c = lower.Add(QStringLiteral("C"), 10, 10);
    // The second site mirrors the first: 90 lies below the trade sum 500, so C takes its lower
    // limit 8, not 12.
    TDreamAdjuster below(lower, 100, 500);  // the target is below the trade sum: the lower limit
    below.SetUp(90, {}, {QStringLiteral("C,10,12,8,-1")});
    below.LimitPass();
    EXPECT_DOUBLE_EQ(c->NewPrice, 8);
}

TEST(DreamRun, OptionsKeepItemsOutOfTheStepAndTheFineTuningFinishes) {
    TLinearSite site;
    TBasicItem* a = site.Add(QStringLiteral("A"), 10, 10);
    a->Primary = true;
    TBasicItem* b = site.Add(QStringLiteral("B"), 10, 10);
    TDreamOptions keepPrimary;
    // An item kept by an option is not made up for by the others: B gets 10 %, not the 20 % it
    // would get if A counted as fixed like a locked key.
    keepPrimary.KeepPrimary = true;
    TDreamAdjuster adjuster(site, 200, 0);
    const TDreamRunResult r = adjuster.Run(220, keepPrimary, {});
    // Pass 1: 10 % on B alone gives 210; the gap 10 is not below the tolerance 10 and the
    // next step is 0 (gap ≤ 1000). Fine tuning on B (r0 = 10, G > T): 2 × r0 = 20 gives 220,
    // then the bracket 10..20 and its middle 15 give 215, within tolerance.
    EXPECT_FALSE(r.Converged);
    // Converged stays false although 215 is within 10 of the target, because the passes did not
    // get there. Callers need FineTuned and Total as well to judge a run.
    EXPECT_TRUE(r.FineTuned);
    EXPECT_EQ(r.Passes, 1);
    EXPECT_DOUBLE_EQ(a->FloatRate, 0);
    EXPECT_DOUBLE_EQ(b->FloatRate, 15);
    EXPECT_DOUBLE_EQ(r.Total, 215);
}

TEST(DreamRun, ExcludedOptionsCoverProvisionalTenderAndOwnerSuppliedItems) {
    TLinearSite site;
    TBasicItem* prov = site.Add(QStringLiteral("P"), 1, 1);
    prov->HasZanguItem = true;
    TBasicItem* tender = site.Add(QStringLiteral("T"), 1, 1);
    tender->Origin = model::OtTender;
    TBasicItem* owner = site.Add(QStringLiteral("O"), 1, 1);
    // Half of the consumption is enough: a partly owner-supplied item is treated as
    // owner-supplied.
    owner->JGAmount = 0.5;
    TBasicItem* analysed = site.Add(QStringLiteral("S"), 1, 1);
    analysed->Split = true;
    TDreamAdjuster adjuster(site, 4, 0);
    // With default options all three special kinds may be adjusted; keeping them out is a choice
    // of the user. The analysed item is refused whatever the options are.
    adjuster.SetUp(4, {}, {});
    for (TBasicItem* i : {prov, tender, owner})
        EXPECT_TRUE(adjuster.Adjustable(*i)) << i->GLJGUID.toStdString();
    EXPECT_FALSE(adjuster.Adjustable(*analysed)) << "an analysed item is never adjusted";
    TDreamOptions all;
    // Two options cover three items, as the tender item has none of its own here. Setting up again
    // replaces the earlier options, so one adjuster can serve both checks.
    all.KeepProvisional = all.KeepOwnerSupplied = true;
    adjuster.SetUp(4, all, {});
    for (TBasicItem* i : {prov, tender, owner})
        EXPECT_FALSE(adjuster.Adjustable(*i)) << i->GLJGUID.toStdString();
}

// ---- the lock entries over a real project -------------------------------------------------

TEST(LockEntries, ReadMatchWriteAndUniformLimits) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    file.Calculate();
    TLockEntries limits(file, TLockMode::Limits);
    ASSERT_GE(limits.Entries().size(), 2u);
    std::vector<TLockEntry*> picked;
    // Items without a key are passed over, since a lock line finds its item by key alone.
    for (TLockEntry& e : limits.Entries())
        if (BasicItemHasConsumption(*e.Item) && !e.Item->GLJGUID.isEmpty()) {
            e.Item->SetNewPrice(10 + double(picked.size()));
            // The addresses point into the list held by limits, so they are good only while that
            // object lives and its entries are not rebuilt.
            picked.push_back(&e);
        }
    ASSERT_GE(picked.size(), 2u);
    TLockEntry* first = picked[0];
    TLockEntry* second = picked[1];
    // Read after the price was set above, because the refusals compare a limit with the item's
    // current real price. A limit equal to that price is allowed.
    const double p = first->Item->RealPrice;
    EXPECT_EQ(limits.UpperRefusal(*first, p - 0.01), QStringLiteral("单价调整上限不能小于实际单价"));
    EXPECT_EQ(limits.UpperRefusal(*first, 0), QString()) << "0 means no limit";
    EXPECT_EQ(limits.LowerRefusal(*first, p + 0.01), QStringLiteral("单价调整下限不能大于实际单价"));
    EXPECT_EQ(limits.LowerRefusal(*first, p), QString());

    // Uniform limits go to primary items with consumption, whatever the filter.
    first->Item->Primary = true;
    // The arguments are percentages above and below the real price: at a price of 10 the limits
    // become 11 and 8.
    limits.SetPrimaryLimits(10, 20);
    EXPECT_DOUBLE_EQ(first->Upper, RoundTwo(p * 1.1));
    EXPECT_DOUBLE_EQ(first->Lower, RoundTwo(p * 0.8));
    EXPECT_EQ(second->Upper, 0) << "not primary";
    second->Locked = true;
    ASSERT_TRUE(limits.Save());
    const QStringList lines = ReadLockList(file, QString::fromUtf8(kDreamLockList));
    // Only entries that hold a limit or a lock are written: the first for its limits, the second
    // for its lock alone.
    ASSERT_EQ(lines.size(), 2);
    for (const QString& l : lines) {
        const TLockLine line = ParseLockLine(l);
        EXPECT_TRUE(line.Key == first->Item->GLJGUID || line.Key == second->Item->GLJGUID);
    }
    // A new object reads the attachment afresh, so this checks what was stored, not what is in
    // memory. The limit comes back exactly because it was already rounded to the two decimals a
    // line keeps.
    TLockEntries again(file, TLockMode::Limits);
    EXPECT_DOUBLE_EQ(again.Find(first->Item->GLJGUID)->Upper, first->Upper);
    EXPECT_TRUE(again.Find(second->Item->GLJGUID)->Locked);

    // A lock-only list ignores a line with limits but no lock, and drops it at the next save.
    ASSERT_TRUE(WriteLockList(file, QString::fromUtf8(kRateLockList),
                              {first->Item->GLJGUID + QStringLiteral(",1,5,1,0"),
                               second->Item->GLJGUID + QStringLiteral(",1,0,0,True")}));
    // The mode selects both the attachment and the meaning of its lines: the same key that has
    // limits in the other list has none here.
    TLockEntries rate(file, TLockMode::Rate);
    EXPECT_FALSE(rate.Find(first->Item->GLJGUID)->Locked);
    EXPECT_EQ(rate.Find(first->Item->GLJGUID)->Upper, 0);
    EXPECT_TRUE(rate.Find(second->Item->GLJGUID)->Locked);
    EXPECT_EQ(rate.Lines().size(), 1);
}

}  // namespace
}  // namespace qv::tools::pricing::test
