// Template replacement on the sample project, priced by hand: the decoration unit's bills and
// its 工程造价 as the chosen fee data prices them (the template's new rates, the old rates kept
// by "保留费率", the old fee data when "取费设置" is not chosen), the same after a second
// calculation; and the tax conversion with a typed market price made tax-excluded.

#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/template/template_change.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/project_window/sample_hand_prices.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using namespace test_support::sample;
using model::TObjectNode;
using model::TStructNode;

const QString kSamples = QStringLiteral(QV_BINARY_DIR "/bin/samples/");

// Searches in tree order from ARoot itself, so the root can match too. The first node of that name
// wins, and null means there is none.
TStructNode* structNamed(TStructNode* ARoot, const QString& AName) {
    for (TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n); s && s->View->GetName() == AName)
            return s;
    return nullptr;
}

// A bill's code carries the project's three-digit sequence after the library's nine.
TObjectNode* billOf(TStructNode* AUnit, const QString& ACode) {
    // Goes through the unit's sheets one by one, starting behind each sheet node. Comparing by
    // prefix lets "010801001" find a bill coded "010801001001"; the first hit is returned.
    for (int p = 0; p < AUnit->GetSheetCount(); ++p)
        for (TObjectNode* n = AUnit->GetSheetNodes(p)->GetNext2(); n; n = n->GetNext2())
            if (n->Attrib == model::saBill && n->View->GetCode().startsWith(ACode))
                return n;
    return nullptr;
}

// Compares the program with a calculation made apart from it: bills and lib feed priceByHand,
// openSample and changedTemplate supply the project and the template, and expectPriced holds the
// two results against each other.
class TemplateChangeSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(kSamples + QStringLiteral("示例工程.yss"))) << "the samples are made at build time";
        lib = TLibrary::Read();
        // Checked before the bills are planned, because each plan looks up its norm's unit rate in
        // this library.
        ASSERT_FALSE(lib.Lines.empty());
        // The decoration unit of the sample as it is built.
        auto plan = [this](const char* ACode, double AQuantity, const char* ANorm) {
            // The bill is in single units and the norm in multiples of its unit rate, so the
            // quantity is divided: with a rate of 100, a bill of 420 needs 4.2 of the norm.
            return TBillPlan{QString::fromLatin1(ACode), AQuantity,
                             {{QString::fromLatin1(ANorm), AQuantity / lib.UnitRate.at(QString::fromLatin1(ANorm))}}};
        };
        // One norm per bill. These codes and quantities have to agree with the built sample: a
        // change there without one here shows up as a wrong price or total.
        bills = {plan("010801001", 86.4, "8-1"),  plan("010807001", 142.6, "8-2"), plan("011101001", 420, "11-1"),
                 plan("011102003", 1180, "11-2"), plan("011105001", 96.5, "11-3"), plan("011201001", 2360, "12-1"),
                 plan("011204003", 310, "12-2"),  plan("011301001", 980, "13-1"),  plan("011302001", 620, "13-2"),
                 plan("011406001", 180, "14-1"),  plan("011407001", 2050, "14-2"), plan("011407002", 980, "14-3")};
    }

    // A copy of the sample, so that the built one is never locked or written.
    void openSample(documents::TProjectFile& AFile) {
        // The copy is made once per test and reused if the sample is opened again.
        const QString copy = dir.filePath(QStringLiteral("示例工程.yss"));
        if (!QFile::exists(copy))
            ASSERT_TRUE(QFile::copy(kSamples + QStringLiteral("示例工程.yss"), copy));
        ASSERT_TRUE(AFile.Loadfromfile(copy)) << AFile.LastError.toStdString();
        // The sheets are loaded before the calculation; billOf later walks their nodes to find the
        // bills.
        AFile.StructRoot()->LoadAllSheetsByLazy();
        AFile.Calc();
    }

    // The sample template with the decoration trade's management fee and profit rates changed
    // (in its project part and in its template part) and the tax method given.
    QString changedTemplate(double AManagement, double AProfit, int ATaxMethod = 0) {
        // The function returns a path, and the ASSERT macros work only in functions returning
        // void, so failures here are reported with EXPECT.
        documents::TProjectFile t;
        const QString source = kSamples + QStringLiteral("工程模板/清单计价/房屋建筑与装饰工程/示例清单计价模板.yss");
        EXPECT_TRUE(t.Loadfromfile(source)) << t.LastError.toStdString();
        t.SetTemplateLoaded(true);
        int changed = 0;
        // Both roots are changed alike. A root that is null, has no fee data or lacks the row is
        // passed over, and the count below makes sure that at least one was changed.
        for (TStructNode* root : {static_cast<TStructNode*>(t.StructRoot()), static_cast<TStructNode*>(t.TemplateNodeRoot())})
            if (root && root->HasDynamicData()) {
                auto& d = dynamic_cast<documents::TDynamicData&>(*root->GetDynamicData());
                const int row = d.RowOfKey(QStringLiteral("ZS"));
                if (row < 0)
                    continue;
                // Cells hold text, so a rate of 0.4 is stored as "0.4". Row and columns are found
                // by key, not by position.
                d.SetCell(row, d.ColumnOfKey(QStringLiteral("TGLF")), QString::number(AManagement));
                d.SetCell(row, d.ColumnOfKey(QStringLiteral("TLR")), QString::number(AProfit));
                ++changed;
            }
        EXPECT_GT(changed, 0) << "the template's fee data has the decoration row";
        t.FileRule->TaxMethod = ATaxMethod;
        // The counter gives each template its own file, 模板1.yss, then 模板2.yss. The folder belongs
        // to the fixture, so the returned path stays valid for the whole test.
        const QString path = dir.filePath(QStringLiteral("模板%1.yss").arg(++templates));
        EXPECT_TRUE(t.Savetofile(path)) << t.LastError.toStdString();
        t.DropSavedFile();
        t.ReleaseFile();
        return path;
    }

    // Checks each planned bill's unit price first and the unit's total after, so a wrong total can
    // be traced to a bill. AWhen names the case in the failure text.
    void expectPriced(documents::TProjectFile& AFile, const TUnitPrice& AHand, const char* AWhen) {
        TStructNode* unit = structNamed(AFile.StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(unit) << AWhen;
        for (const TBillPlan& b : bills) {
            TObjectNode* bill = billOf(unit, b.Code);
            ASSERT_TRUE(bill) << AWhen << ' ' << b.Code.toStdString();
            EXPECT_NEAR(bill->View->GetOsPrice(), AHand.Bills.at(b.Code).UnitPrice, 0.001)
                << AWhen << ' ' << b.Code.toStdString();
        }
        // The total is compared to within half of 0.01, wider than the 0.001 allowed for a single
        // unit price.
        EXPECT_NEAR(unit->GetTotalCost(), AHand.Total, 0.005) << AWhen;
    }

    QTemporaryDir dir;
    TLibrary lib;
    std::vector<TBillPlan> bills;
    int templates = 0;
};

// Runs the replacement four times from the same old project, each time with other options, and
// expects one of three totals worked out by hand.
TEST_F(TemplateChangeSampleTest, TheChosenFeeDataPricesTheNewProject) {
    documents::TProjectFile old;
    openSample(old);
    const TRates sampleRates;
    const TUnitPrice asBuilt = priceByHand(lib, bills, sampleRates);
    // Pins the hand calculation itself to a fixed figure before anything is compared with it.
    EXPECT_NEAR(asBuilt.Total, 731308.54, 0.001);
    expectPriced(old, asBuilt, "the sample");
    TRates newRates;
    newRates.Management = 0.4;
    newRates.Profit = 0.25;
    const TUnitPrice changed = priceByHand(lib, bills, newRates);
    // If the new rates hardly moved the total, a case could pass with the wrong rates in use, so a
    // difference of more than 1000 is required first.
    ASSERT_GT(changed.Total, asBuilt.Total + 1000) << "the fixture changes the figures";
    // The template's cost tables carry no typed other items: with "费用表" chosen the unit's
    // 暂列金额 and 专业工程暂估价 (and so 总承包服务费) are the template's, 0.
    TRates newRatesNoOthers = newRates;
    newRatesNoOthers.Provisional = newRatesNoOthers.Specialty = 0;
    const TUnitPrice changedNoOthers = priceByHand(lib, bills, newRatesNoOthers);
    const QString templ = changedTemplate(newRates.Management, newRates.Profit);
    struct TCase {
        const char* Name;
        bool Fee, Keep, CostTable;
        // A reference, so the three hand results must outlive the table; they are locals declared
        // above it.
        const TUnitPrice& Hand;
    };
    // Cases one and two differ only in the cost tables, one and three only in keeping the rates.
    // Keeping them gives the old figures although the template's fee data is chosen, and so does
    // leaving the fee data out.
    const TCase cases[] = {
        {"取费设置: the template's rates", true, false, false, changed},
        {"取费设置 and 费用表: the template's rates and tables", true, false, true, changedNoOthers},
        {"保留费率: the old rates where the keys match", true, true, false, asBuilt},
        {"取费设置 not chosen: the old fee data", false, false, false, asBuilt},
    };
    for (const TCase& c : cases) {
        // A new target project and a new change object for each case, so no options, errors or
        // nodes carry over from the one before.
        documents::TProjectFile made;
        TTemplateChange change(old, made);
        TTemplateChangeOptions o;
        o.Fee = c.Fee;
        o.KeepRates = c.Keep;
        o.CostTable = c.CostTable;
        ASSERT_TRUE(change.Run(templ, o)) << c.Name;
        EXPECT_TRUE(change.Errors.isEmpty()) << c.Name << ' ' << change.Errors.join(u'|').toStdString();
        expectPriced(made, c.Hand, c.Name);
        // The first comparison sees the prices that Run left. Calculating again must not move
        // them, which shows that the stored rates and the shown figures belong together.
        made.Calc();
        expectPriced(made, c.Hand, c.Name);
    }
    expectPriced(old, asBuilt, "the old project is only read");
}

// Follows one material through the conversion: a typed price with tax in it must come out without
// tax, and the bills must be priced from the new figure.
TEST_F(TemplateChangeSampleTest, TheConversionMakesATypedPriceTaxExcluded) {
    documents::TProjectFile old;
    openSample(old);
    TStructNode* unit = structNamed(old.StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit);
    // A market price typed for latex paint: 33.9 with 13 % tax in it.
    model::TBasicItem* latex = test_support::SummaryLineOf(model::SummaryOf(unit), QStringLiteral("13050001"));
    ASSERT_TRUE(latex);
    latex->SetNewPrice(33.9);
    // The typed price reaches the bills only through a calculation, so it has to run before they
    // are compared.
    old.Calc();
    const TRates rates;
    // The last argument replaces the library price of the given code in the hand calculation.
    expectPriced(old, priceByHand(lib, bills, rates, {{QStringLiteral("13050001"), 33.9}}), "typed");
    // A resource library that gives the paint 13 %: 33.9 / 1.13 = 30 is its tax-excluded price.
    const QString libraryPath = dir.filePath(QStringLiteral("人材机库.cls"));
    {
        test::TLibraryClasses classes;
        test::TLibraryBuilder b(model::ftBasic);
        model::TSheetNode* p = b.AddPage(b.Root(), QStringLiteral("材料"));
        auto* paint = dynamic_cast<model::TBasicNode*>(
            b.AddLine(p, model::saCL, QStringLiteral("13050001"), QStringLiteral("乳胶漆"), QStringLiteral("kg"), 25));
        ASSERT_TRUE(paint);
        // The rate is a percentage, 13 and not 0.13. The paint's own price in this library is 25,
        // and the 30 expected below shows that only the rate is taken from here.
        paint->BusinessTaxRate = 13;
        ASSERT_TRUE(b.SaveDocument(libraryPath));
    }
    documents::TProjectFile made;
    TTemplateChange change(old, made);
    // The library has to be named before Run, which needs its tax rate for the conversion.
    change.LibraryFile = libraryPath;
    TTemplateChangeOptions o;
    o.Conversion = true;
    o.CostTable = false;  // the typed other items stay
    // The template keeps the sample's management and profit rates and changes the tax method to 1,
    // so a moved bill price comes from the converted material and not from new fee rates.
    ASSERT_TRUE(change.Run(changedTemplate(rates.Management, rates.Profit, 1), o));
    // Looked up in the new project; the pointer taken earlier belongs to the old one.
    model::TBasicItem* converted = test_support::SummaryLineOf(
        model::SummaryOf(structNamed(made.StructRoot(), QStringLiteral("装饰工程"))), QStringLiteral("13050001"));
    ASSERT_TRUE(converted);
    // 33.9 / 1.13 = 30, compared with a small tolerance because the division is not exact in
    // binary. The typed 33.9 is not lost: it moves to IncTaxPrice.
    EXPECT_NEAR(converted->NewPrice, 30, 1e-9);
    EXPECT_DOUBLE_EQ(converted->TaxRate, 13);
    EXPECT_DOUBLE_EQ(converted->IncTaxPrice, 33.9);
    const TUnitPrice hand = priceByHand(lib, bills, rates, {{QStringLiteral("13050001"), 30}});
    expectPriced(made, hand, "converted");
    // A second calculation must not take the tax out again; that would turn 30 into about 26.55.
    made.Calc();
    expectPriced(made, hand, "converted, calculated again");
}

}  // namespace
}  // namespace qv::exchange
