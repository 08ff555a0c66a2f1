// The editor's month chart and its embedded price page: the chart drawn from a focused entry,
// the page's `window.external` answered from the program's snapshot, and the page's pack
// commands downloading from a real HTTP service on 127.0.0.1.

#include "tests/support/http_server/http_test_server.h"
#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/edit_price_pack_dlg.h"
#include "tools/pricing/packs/pack_chart_view.h"
#include "tools/pricing/packs/pack_rows.h"
#include "platform/inet/price_pack_download.h"
#include "app/start/my_external.h"
#include "tools/pricing/packs/external_snapshot.h"

#include <QJsonArray>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qv::tools::pricing::test {
namespace {

// A command is recognised by its name anywhere in the address, in path, query or after a bare
// scheme, whatever the letter case. The whole name is needed: "actpack_download" without its
// ending is an ordinary navigation.
TEST(PackCommandTest, NavigationsNamingACommand) {
    struct Case {
        const char* url;
        bool command;
        TPackCommand kind;
    };
    const Case cases[] = {
        {"file:///home/x/actPack_DownloadPack", true, TPackCommand::Download},
        {"http://host/run?ACTPACK_UPDATEPACK", true, TPackCommand::Update},
        {"about:actpack_downloadpack#1", true, TPackCommand::Download},
        {"http://host/actpack_download", false, TPackCommand::Download},
        {"file:///home/x/netprice.html", false, TPackCommand::Download},
    };
    for (const Case& c : cases) {
        // Starts as Download, so the Update case is the one that shows the kind being written. For
        // addresses that are no command the kind is not checked, and the value in the table only
        // fills the field.
        TPackCommand kind = TPackCommand::Download;
        EXPECT_EQ(PackCommandOf(QUrl(QString::fromLatin1(c.url)), &kind), c.command) << c.url;
        if (c.command)
            EXPECT_EQ(kind, c.kind) << c.url;
    }
}

class PriceChartTest : public PricingTest {};

TEST_F(PriceChartTest, FocusedEntryDrawsItsMonthsAndTheirAverage) {
    writePack(own(QStringLiteral("走势")), false, QString(), [](TPriceNode* r) {
        // Priced in March, April and September: average (30 + 36 + 48) / 3 = 38.
        addEntry(r, {"S1", "水泥", "P.O42.5", "t", 420, 0, {0, 0, 30, 36, 0, 0, 0, 0, 48, 0, 0, 0}});
        addEntry(r, {"S2", "砂", "", "m3", 80});
        addCategory(r, QStringLiteral("钢材"));
    });
    TEditPricePackDlg d(ownDir(), areaDir(), QString(), QString());
    // Focusing the pack fills the price list but selects no entry for the chart yet, so the title
    // is still the general one.
    ASSERT_TRUE(d.FocusPack(QStringLiteral("走势")));
    ASSERT_EQ(d.PriceRowCount(), 3);
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("信息价走势图"));

    d.lstPrice->setCurrentItem(d.lstPrice->topLevelItem(0));
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("水泥(平均价格=38.000)"));
    // All twelve months are points, those priced 0 included; index 0 is January, so 2 is March and
    // 8 September.
    ASSERT_EQ(d.chtprice->MonthSeries()->count(), 12);
    EXPECT_DOUBLE_EQ(d.chtprice->MonthSeries()->at(2).y(), 30);
    EXPECT_DOUBLE_EQ(d.chtprice->MonthSeries()->at(8).y(), 48);
    // The average is a level line across the twelve months, so its last point shows the same 38 as
    // the title. Months without a price are left out of the mean: 114 / 3, not 114 / 12.
    ASSERT_EQ(d.chtprice->AverageSeries()->count(), 12);
    EXPECT_DOUBLE_EQ(d.chtprice->AverageSeries()->at(11).y(), 38);
    // The axis ends a fifth above the highest month: 48 * 1.2 = 57.6.
    EXPECT_DOUBLE_EQ(d.chtprice->ValueAxis()->max(), 48 * 1.2);

    // No priced month: the plain name and no average line.
    d.lstPrice->setCurrentItem(d.lstPrice->topLevelItem(1));
    // The 80 of this entry is not a month price, so it gives neither an average in the title nor a
    // line.
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("砂"));
    EXPECT_EQ(d.chtprice->AverageSeries()->count(), 0);
    // A category: its name, both lines cleared.
    d.lstPrice->setCurrentItem(d.lstPrice->topLevelItem(2));
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("钢材"));
    EXPECT_EQ(d.chtprice->MonthSeries()->count(), 0);

    // Hidden, the chart is not redrawn; shown again it follows the focused row.
    d.tbxvsbltytgltmchtPrice->setChecked(false);
    d.lstPrice->setCurrentItem(d.lstPrice->topLevelItem(0));
    // The focus has moved to 水泥, but the title still shows the category drawn last. Ticking the
    // box then catches up without another change of focus.
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("钢材"));
    d.tbxvsbltytgltmchtPrice->setChecked(true);
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("水泥(平均价格=38.000)"));

    // An edited month redraws: April 36 -> 54 makes the average (30 + 54 + 48) / 3 = 44.
    d.lstPrice->topLevelItem(0)->setText(pcMonth1 + 3, QStringLiteral("54"));
    EXPECT_EQ(d.chtprice->Title(), QStringLiteral("水泥(平均价格=44.000)"));
    EXPECT_DOUBLE_EQ(d.chtprice->ValueAxis()->max(), 54 * 1.2);
    holdForPicture(&d);
}

// ---- the embedded page ---------------------------------------------------------------------

const char* const GuidA = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

class PricePageTest : public PricingTest {
protected:
    void SetUp() override {
        // The tests run as root, where the browser's sandbox cannot start.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        PricingTest::SetUp();
        server = std::make_unique<testing::HttpServer>([](const testing::HttpRequest& r) {
            testing::HttpReply reply;
            // The guid's braces travel percent-encoded in the address, so the path is decoded
            // before the comparison. Any other guid gets a 404.
            const QByteArray guid = QByteArray::fromPercentEncoding(r.path().mid(QByteArray("/pack/").size()));
            if (guid == GuidA)
                reply.body = QStringLiteral("<data><pack name=\"2024年07月\" guid=\"%1\" areaname=\"杭州\">"
                                            "<p name=\"水泥\" units=\"t\" price=\"455\"/></pack></data>")
                                 .arg(QString::fromLatin1(GuidA))
                                 .toUtf8();
            else
                reply.status = 404;
            return reply;
        });
        // The downloader puts the wanted guid in place of {guid}. The address is asked from the
        // running server instead of being fixed here.
        url = QStringLiteral("http://%1/pack/{guid}").arg(server->address());
        page = tmp.filePath(QStringLiteral("netprice.html"));
        // Asks for an index past the end, an empty value and one key in two letter cases, so that
        // a single title covers the edge cases as well.
        writeText(page, QStringLiteral(
            "<html><head><script>function go(){ var e = window.external; document.title = "
            "'v=' + e.GetExeVersion() + ';n=' + e.GetRecentFileCount() + ';f=' + e.GetRecentFileName(5) + "
            "';p=' + e.GetLicense('passwd') + ';g=' + e.GetLicense('gid') + ';s=' + e.GetClientSystem('softbackadminid') + "
            "';S=' + e.GetClientSystem('Softbackadminid') + ';c=' + e.GetPricePackCount(); }</script></head>"
            "<body onload='go()'>价格下载</body></html>"));
        other = tmp.filePath(QStringLiteral("other.html"));
        writeText(other, QStringLiteral("<html><body onload=\"document.title = 'x=' + (typeof window.external.GetExeVersion)\">"
                                        "</body></html>"));
    }
    // Returns void because ASSERT_TRUE requires it. The file is closed when QFile goes out of
    // scope, so the text is on disk before a browser loads it.
    static void writeText(const QString& APath, const QString& AText) {
        QFile f(APath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AText.toUtf8());
    }
    // A host with fixed answers, independent of the program's state. SetShareMem writes into the
    // fixture, so the fixture must outlive the dialog that holds this host.
    TExternalHost host() {
        TExternalHost h;
        h.Snapshot = [] {
            return QJsonObject{{"recent", QJsonArray{"a.qvj", "b.qvj"}},
                               {"version", "9.1.0.7"},
                               {"online", true},
                               {"license", QJsonObject{{"gid", 12}, {"code", "zhang"}, {"passwd", ""}, {"username", "张"}}},
                               {"packs", QJsonArray{}},
                               {"skin", QJsonArray{}},
                               {"system", QJsonObject{{"Softbackadminid", 5}}}};
        };
        h.SetShareMem = [this](const QString& AText) { shared = AText; };
        return h;
    }
    // Keeps the event loop running for up to 20 seconds, which the page needs to load. It waits
    // for a prefix because the view may show another title until the page's script has run.
    bool waitForTitle(QWebEngineView* AView, const QString& APrefix) {
        return QTest::qWaitFor([&] { return AView->title().startsWith(APrefix); }, 20000);
    }
    std::unique_ptr<testing::HttpServer> server;
    QString url, page, other, shared;
};

TEST_F(PricePageTest, LocalPageReadsTheSnapshotAndDownloadsThroughItsCommand) {
    TEditPricePackDlg d(ownDir(), areaDir(), QString(), QString());
    // The page, its host and the downloader are set before the dialog is shown. The downloader is
    // the real one, pointed at the local server.
    d.SetPricePage(QUrl::fromLocalFile(page), host(), [this](const QString& AGuid, QString* AXml) {
        return inet::DownloadPricePack(url, AGuid, AXml);
    });
    d.show();
    ASSERT_EQ(d.sbxpgc1->tabText(0), QStringLiteral("价格下载更新"));
    EXPECT_EQ(d.sbxpgc1->currentIndex(), 0);
    QWebEngineView* view = d.PriceContainer()->View();
    ASSERT_TRUE(waitForTitle(view, QStringLiteral("v="))) << view->title().toStdString();
    // Two recent files, but none at index 5, so f is empty; passwd is empty in the snapshot
    // itself. System keys respect letter case: the lower-case one is undefined while the
    // capitalised one gives 5.
    EXPECT_EQ(view->title(), QStringLiteral("v=9.1.0.7;n=2;f=;p=;g=12;s=undefined;S=5;c=0"));
    holdForPicture(&d);

    // The page lists what to download and names the command; the program reads the list back.
    view->page()->runJavaScript(QStringLiteral("window.external.SetShareMem('%1|%1'); "
                                               "location.href = 'http://host/actPack_DownloadPack';")
                                    .arg(QString::fromLatin1(GuidA)));
    const QString first = area(QStringLiteral("2024年07月"));
    const QString second = QDir(areaDir()).filePath(QStringLiteral("2024年07月(1).nrvj"));
    // Waits for the later of the two files; once it exists the first must be there too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(second); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(shared, QStringLiteral("%1|%1").arg(QString::fromLatin1(GuidA)));
    // The refused navigation left the page where it was, and the list shows the new packs.
    EXPECT_EQ(view->url(), QUrl::fromLocalFile(page));
    // Polled as well, because the list may be refreshed only after the file has appeared on disk.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.FocusPack(QStringLiteral("2024年07月(1)")); }, 5000));
    holdForPicture(&d);

    // Any other page gets no object of the program.
    view->load(QUrl::fromLocalFile(other));
    ASSERT_TRUE(waitForTitle(view, QStringLiteral("x="))) << view->title().toStdString();
    // Only the presence of the function is ruled out; what else the browser offers under
    // window.external does not matter here.
    EXPECT_NE(view->title(), QStringLiteral("x=function"));
}

// The program's own road: "价格包编辑" from the program opens the page "netprice.html" of the
// home folder over the real page-script object, and the page's download command goes to the
// price service's address of the settings.
TEST_F(PricePageTest, TheProgramsDialogServesThePageFromThePageScriptObject) {
    system->FMajor = 9;
    system->FMinor = 2;
    system->FRelease = 0;
    system->FBuild = 31;
    system->FPricePackUrl = url;
    // QFile::copy creates no folders, so the home folder has to exist first.
    QDir().mkpath(system->GetHomeDir());
    ASSERT_TRUE(QFile::copy(page, QDir(system->GetHomeDir()).filePath(QStringLiteral("netprice.html"))));
    // The object itself answers the snapshot the page reads.
    app::TMyExternal object;
    const QJsonObject snapshot = ExternalSnapshot(object);
    // The four version fields are joined by dots in the order major, minor, release, build.
    EXPECT_EQ(snapshot.value(QStringLiteral("version")).toString(), QStringLiteral("9.2.0.31"));
    EXPECT_EQ(snapshot.value(QStringLiteral("packs")).toArray().size(), object.GetPricePackCount());
    QString title;
    bool downloaded = false;
    // Queued before the dialog is opened below, as that call returns only when the dialog is done.
    // The early exits leave "title" empty and "downloaded" false, so a wrong dialog or a page that
    // never loads shows up in the checks at the end.
    dialogs.push_back([&](QDialog* d) {
        auto* dlg = qobject_cast<TEditPricePackDlg*>(d);
        if (!dlg || !dlg->PriceContainer())
            return int(QDialog::Rejected);
        dlg->show();
        QWebEngineView* view = dlg->PriceContainer()->View();
        if (!waitForTitle(view, QStringLiteral("v=")))
            return int(QDialog::Rejected);
        title = view->title();
        view->page()->runJavaScript(QStringLiteral("window.external.SetShareMem('%1'); "
                                                   "location.href = 'http://host/actPack_DownloadPack';")
                                        .arg(QString::fromLatin1(GuidA)));
        // The wait is inside the handler because returning ends the dialog, and the page and its
        // download need it alive.
        downloaded = QTest::qWaitFor([&] { return QFileInfo::exists(area(QStringLiteral("2024年07月"))); }, 20000);
        return int(QDialog::Rejected);
    });
    ShowEditPricePackDlg(nullptr);
    // Only the version is compared, since the rest of the title depends on the state of the real
    // object.
    EXPECT_TRUE(title.startsWith(QStringLiteral("v=9.2.0.31;"))) << title.toStdString();
    EXPECT_TRUE(downloaded) << "the page's command downloads through the settings' address";
}

}  // namespace
}  // namespace qv::tools::pricing::test
