// The page-script object, called as a page's script would call it (no browser).

#include "app/start/group_info_fetch.h"
#include "app/start/my_external.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "documents/records/price_pack.h"
#include "tests/app/app_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

// Exercises the page-script object against a live TClientSystem that the fixture installs as the
// current one through SetClientSystem. Tests write the system's fields directly and read them back
// through the script object's calls, or go the other way, so both sides must work on the same
// instance. A group fetch can run on its own thread, which is why teardown has a fixed order.
// Files go under programDir(), which also serves as both directories of the system.
class MyExternalTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        CreateUserClass(QStringLiteral("王五"), programDir());
    }
    void TearDown() override {
        // A fetch begun by a test may still be running, so it is waited for and its pending events
        // are delivered while the user and the system still exist. Only then are they taken away.
        TGetGrupInfoThread::WaitForAll();
        QCoreApplication::processEvents();
        FreeUserClass();
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // SetClientSystem gets a plain pointer, so ownership stays here. The object outlives TearDown,
    // which clears that pointer before the fixture's members are destroyed.
    std::unique_ptr<TClientSystem> system;
    TMyExternal external;
};

TEST_F(MyExternalTest, RecentFilesVersionAndPlainAnswers) {
    system->FRecentFiles = {QStringLiteral("a.yss"), QStringLiteral("b.yss")};
    system->FMajor = 9;
    system->FMinor = 1;
    system->FRelease = 0;
    system->FBuild = 12;
    EXPECT_EQ(external.GetRecentFileCount(), 2);
    EXPECT_EQ(external.GetRecentFileName(1), QStringLiteral("b.yss"));
    // Indexes start at 0. With two entries, -1 and 2 are the nearest values outside the range, and
    // both give an empty string.
    EXPECT_EQ(external.GetRecentFileName(-1), QString());
    EXPECT_EQ(external.GetRecentFileName(2), QString());
    EXPECT_EQ(external.GetExeVersion(), QStringLiteral("9.1.0.12"));
    EXPECT_EQ(external.DoSeaarchData(QStringLiteral("select 1")), QStringLiteral("select 1"));
    system->FServerHost = QStringLiteral("host.example");
    system->FServerPort = 8080;
    EXPECT_EQ(external.GetWebHost(), QStringLiteral("host.example:8080"));
    // The expected text is one NUL character, length 1, which is not equal to an empty QString.
    EXPECT_EQ(external.GetPriceArea(), QString(QChar(0)));
    EXPECT_EQ(external.GetSkinColor(22), 0x1FFFFFFF);  // no skin: the default table
    external.SetShareMem(QStringLiteral("共享"));
    EXPECT_EQ(TMyExternal().GetShareMen(), QStringLiteral("共享"));  // one text for every page
    system->FWebAddress = QStringLiteral("http://res.example/");
    EXPECT_EQ(external.GetResHost(), QStringLiteral("http://res.example/"));
}

TEST_F(MyExternalTest, LicenseAndSettingNames) {
    system->FGroupId = 7;
    system->FSoftBackAdminId = 3;
    system->FAppVInd = QStringLiteral("SC");
    // Names match whatever their case. A known name without a value, passwd, gives an empty
    // string, while an unknown one gives an invalid QVariant.
    struct Case {
        const char* name;
        QVariant license;
    } licenses[] = {
        {"gid", 7}, {"CODE", QStringLiteral("王五")}, {"passwd", QString()}, {"username", QStringLiteral("王五")},
        {"other", QVariant()},
    };
    for (const Case& c : licenses)
        EXPECT_EQ(external.GetLicense(QLatin1String(c.name)), c.license) << c.name;
    // Until this field is set, username falls back to the name given to CreateUserClass, as the
    // table above expects.
    system->FGroupUserName = QStringLiteral("王五的名字");
    EXPECT_EQ(external.GetLicense(QStringLiteral("UserName")), QStringLiteral("王五的名字"));

    // Case matters for Softbackadminid, whose lower-case spelling finds nothing, but not for
    // APPVIND or hasdownload.
    struct Setting {
        const char* code;
        QVariant value;
    } settings[] = {
        {"Softbackadminid", 3}, {"softbackadminid", QVariant()}, {"APPVIND", QStringLiteral("SC")},
        {"hasdownload", 0},     {"nothing", QVariant()},
    };
    for (const Setting& s : settings)
        EXPECT_EQ(external.GetClientSystem(QLatin1String(s.code)), s.value) << s.code;

    external.SetClientSystem(QStringLiteral("PricePackAreaName"), QStringLiteral("成都"));
    external.SetClientSystem(QStringLiteral("upgradewebver"), 42);
    EXPECT_TRUE(external.LastError().isEmpty()) << external.LastError().toStdString();
    EXPECT_EQ(system->FOfferedUpgradeVer, 42);
    // A second system over the same directories sees the area name only if SetClientSystem already
    // wrote it to storage, as the test itself never saves.
    TClientSystem reread(programDir(), programDir());
    reread.LoadSetting();
    EXPECT_EQ(reread.FPricePackAreaName, QStringLiteral("成都"));
    // Text that is no number sets LastError and leaves the earlier 42 in place.
    external.SetClientSystem(QStringLiteral("upgradewebver"), QStringLiteral("x"));
    EXPECT_FALSE(external.LastError().isEmpty());
    EXPECT_EQ(system->FOfferedUpgradeVer, 42);
}

TEST_F(MyExternalTest, PublishedPacksOfTheFolderAreListed) {
    system->FMarketSetting = programDir() + QStringLiteral("/价格包");
    QDir().mkpath(system->FMarketSetting);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Packs 0 and 2 are published and pack 1 is not, so the list holds G0 and G2. Index 1
    // therefore means G2 with version 10 + 2 = 12, and its name comes from the file, since no name
    // is set here.
    for (int i = 0; i < 3; ++i) {
        documents::TPricePack pack;
        pack.Guid = QStringLiteral("G%1").arg(i);
        pack.Version = 10 + i;
        pack.Published = i != 1;
        pack.Date = when;
        pack.AreaGuid = QStringLiteral("A%1").arg(i);
        ASSERT_TRUE(pack.Savetofile(system->FMarketSetting + QStringLiteral("/包%1.nrvj").arg(i), 139));
    }
    ASSERT_EQ(external.GetPricePackCount(), 2);
    EXPECT_EQ(external.GetPricePack(1, QStringLiteral("GUID")), QStringLiteral("G2"));
    EXPECT_EQ(external.GetPricePack(1, QStringLiteral("name")), QStringLiteral("包2"));
    EXPECT_EQ(external.GetPricePack(1, QStringLiteral("version")), 12);
    EXPECT_EQ(external.GetPricePack(0, QStringLiteral("date")).toDateTime(), when);
    EXPECT_EQ(external.GetPricePack(0, QStringLiteral("filename")),
              system->FMarketSetting + QStringLiteral("/包0.nrvj"));
    // Three files exist but only two are listed, so index 2 is already past the end.
    EXPECT_EQ(external.GetPricePack(2, QStringLiteral("guid")), QVariant());
    EXPECT_EQ(external.GetPricePack(0, QStringLiteral("other")), QVariant());
}

TEST_F(MyExternalTest, CheckNetUserGroupNeverWaits) {
    system->FCloseNet = true;
    EXPECT_FALSE(external.CheckNetUserGroup());
    EXPECT_FALSE(TGetGrupInfoThread::Running());
    EXPECT_FALSE(external.GetOnLine());
    system->FCloseNet = false;
    system->FServerHost.clear();  // no server: the fetch ends at once
    EXPECT_FALSE(external.CheckNetUserGroup());
    // The fetch must be over before the flag is set by hand, or its thread could still be working
    // on the same system.
    TGetGrupInfoThread::WaitForAll();
    system->FGroupInfoFetched = true;
    EXPECT_TRUE(external.CheckNetUserGroup());
    EXPECT_TRUE(external.GetHasDownLoad());
    EXPECT_EQ(external.GetClientSystem(QStringLiteral("hasDownLoad")), 1);
}

}  // namespace
}  // namespace qv::app::test
