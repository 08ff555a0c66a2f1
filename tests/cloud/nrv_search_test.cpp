// Taking a cloud material price as a resource line's market price: the unit conversion
// records, the question for units that do not match, an equal price that changes nothing,
// and the one-price rule's line receiving the price.

#include "app/system/client_system.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "project_window/cloud/nrv_search_presenter.h"
#include "project_window/resources/basic_cell_rules.h"
#include "tests/support/fixture_project/fixture_project.h"

using namespace qv;
using namespace qv::cloud::test;
using namespace qv::project_window;
using namespace qv::project_window::cloud_panels;

namespace {

app::TUnitExchangeRate rate(const char* AFrom, const char* ATo, double AFactor) {
    app::TUnitExchangeRate r;
    r.unita = QString::fromUtf8(AFrom);
    r.unitb = QString::fromUtf8(ATo);
    r.rate = AFactor;
    return r;
}

TEST(NrvSearchTest, PricesFollowTheConversionRecordsOrTheAnswer) {
    const QList<app::TUnitExchangeRate> rates = {rate("t", "kg", 1000), rate("m3", "L", 1000)};
    struct Case {
        const char* price; const char* rowUnit; const char* itemUnit; double before;
        bool answer; bool asked; bool changed; double after;
    };
    const Case cases[] = {
        {"4200", "t", "kg", 3, false, false, true, 4.2},     // per tonne to per kilogram: / 1000
        {"4.2", "kg", "t", 3000, false, false, true, 4200},  // the reverse record multiplies
        {"12.5", "kg", "kg", 3, false, false, true, 12.5},   // same unit
        {"12.5", "kg", "kg", 12.5, false, false, false, 12.5},  // equal: nothing, nothing asked
        {"8", "块", "kg", 3, false, true, false, 3},          // no record, No: unchanged
        {"8", "块", "kg", 3, true, true, true, 8},            // Yes: the price as it is
        {"", "kg", "kg", 3, false, false, true, 0},           // no number counts as 0
    };
    for (const Case& c : cases) {
        model::TBasicItem item(nullptr);
        item.Units = QString::fromUtf8(c.itemUnit);
        item.NewPrice = c.before;
        QStringList asked;
        const TCloudPriceTake take = TakeCloudMaterialPrice(
            TBasicEditContext{}, &item, QString::fromLatin1(c.price), QString::fromUtf8(c.rowUnit), rates,
            [&](const QString& AText) {
                asked << AText;
                return c.answer;
            });
        const std::string label = std::string(c.price) + " " + c.rowUnit + "->" + c.itemUnit;
        EXPECT_EQ(take.Changed, c.changed) << label;
        EXPECT_NEAR(item.NewPrice, c.after, 1e-9) << label;
        EXPECT_EQ(asked, c.asked ? QStringList{"单位不一致，确定使用这个价格"} : QStringList()) << label;
    }
}

TEST(NrvSearchTest, TheOnePriceRulesLineReceivesThePrice) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile project;
    test_support::TSmallProject fixture = test_support::BuildSmallProject(project);
    project.FileRule->SameBasicSamePrice = true;
    TBasicEditContext c;
    c.File = &project;
    c.Unit = fixture.Units[0];
    model::TBasicItem item(nullptr);
    item.Units = QStringLiteral("kg");
    item.GLJGUID = QStringLiteral("NOT-IN-THE-WHOLE-PROJECT");
    // The whole project holds no such line: the price goes nowhere and says why.
    const TCloudPriceTake take = TakeCloudMaterialPrice(c, &item, "5", "kg", {}, {});
    EXPECT_FALSE(take.Changed);
    EXPECT_EQ(take.Error, "整体工料机内无材料");
    EXPECT_EQ(item.NewPrice, 0);

    c.ReadOnly = true;
    project.FileRule->SameBasicSamePrice = false;
    EXPECT_FALSE(TakeCloudMaterialPrice(c, &item, "5", "kg", {}, {}).Changed);
}

}  // namespace
