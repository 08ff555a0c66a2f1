// The start page: the request body rule and its error statuses against a real HTTP server,
// the readers of the service's replies, and the real window inside a real main window
// (tiles, recent files, news, banner, tip, the version check, offline).

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/program.h"
#include "app/start/http_post_text.h"
#include "app/start/my_image.h"
#include "app/start/start_page.h"
#include "app/start/start_page_content.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "platform/messages/messages.h"

#include "tests/app/app_fixture.h"
#include "tests/app/url_sink.h"
#include "tests/support/http_server/http_test_server.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

using testing::HttpReply;
using testing::HttpServer;

// The element before the first item and the blanks around each title are there for the reader to
// skip and trim. Addresses are sent in base64, and item 3 gets the date 12-03.
QByteArray newsReply(int count) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><other>x</other>";
    for (int i = 1; i <= count; ++i)
        xml += "<news><news_title>  新闻" + QByteArray::number(i) + " </news_title><news_url>" +
               QByteArray("http://127.0.0.1/n/" + QByteArray::number(i)).toBase64() +
               "</news_url><news_date>12-0" + QByteArray::number(i % 10) + "</news_date></news>";
    return xml + "</root>";
}

// Five filler elements make appv_content the sixth child and appv_upgradever the seventh, so the
// reply can be read by position as well as by tag. The parameters come in the opposite order:
// version first, then its text.
QByteArray versionReply(const QByteArray& seventh, const QByteArray& sixth) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e><appv_content>" +
           sixth + "</appv_content><appv_upgradever>" + seventh + "</appv_upgradever></r>";
}

// No list and an empty list both give an empty body. A single line is trimmed and sent without a
// separator, while with several lines each one is followed by "&", the last one included.
TEST(HttpPostBodyTest, LinesAreJoinedByTheBodyRule) {
    const QStringList none, one{QStringLiteral("  a=1 ")},
        three{QStringLiteral("gid=3"), QStringLiteral("appv_id=1"), QStringLiteral("appv_ind=甲")};
    EXPECT_EQ(HttpPostBody(nullptr), QByteArray());
    EXPECT_EQ(HttpPostBody(&none), QByteArray());
    EXPECT_EQ(HttpPostBody(&one), QByteArray("a=1"));
    EXPECT_EQ(HttpPostBody(&three), QStringLiteral("gid=3&appv_id=1&appv_ind=甲&").toUtf8());
}

TEST(HttpPostTextTest, OnlyARepliedTransferBelowStatus400Counts) {
    HttpServer server;
    server.addRoute("POST", "/ok", [](const testing::HttpRequest&) { return HttpReply{200, "好的"}; });
    server.addRoute("POST", "/bad", [](const testing::HttpRequest&) { return HttpReply{400, "错误页"}; });
    const QString base = QStringLiteral("http://") + server.address();
    const QStringList fields{QStringLiteral("x=1"), QStringLiteral("y=2")};
    // The marker text shows whether the reply was written to. It has to survive every failed
    // transfer unchanged.
    QString reply = QStringLiteral("untouched");
    EXPECT_TRUE(HttpPostText(base + QStringLiteral("/ok"), &fields, reply, 5));
    EXPECT_EQ(reply, QStringLiteral("好的"));
    // An assertion rather than an expectation, because the next lines index into the list.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).method, QByteArray("POST"));
    EXPECT_EQ(server.requests().at(0).body, QByteArray("x=1&y=2&"));
    // Three kinds of failure: an error status whose page has a body, a path with no route, and a
    // port on which nobody listens.
    for (const QString& url : {base + QStringLiteral("/bad"), base + QStringLiteral("/missing"),
                               QStringLiteral("http://127.0.0.1:%1/ok").arg(HttpServer::closedPort())}) {
        // The marker is set again for each address, so that a reply written by one failed call
        // cannot be mistaken for another's.
        reply = QStringLiteral("untouched");
        EXPECT_FALSE(HttpPostText(url, &fields, reply, 5)) << url.toStdString();
        EXPECT_EQ(reply, QStringLiteral("untouched"));
    }
}

TEST(StartPageContentTest, NewsKeepsTheFirstSevenWithDecodedAddresses) {
    // Ten items are sent and seven kept, in the order they were sent, so index 6 is item 7. Titles
    // come back trimmed and addresses decoded.
    const QList<TNewsItem> news = ParseNewsReply(newsReply(10));
    ASSERT_EQ(news.size(), 7);
    EXPECT_EQ(news.at(0).Title, QStringLiteral("新闻1"));
    EXPECT_EQ(news.at(6).Url, QStringLiteral("http://127.0.0.1/n/7"));
    EXPECT_EQ(news.at(2).Date, QStringLiteral("12-03"));
    EXPECT_TRUE(ParseNewsReply("not xml").isEmpty());
    EXPECT_TRUE(ParseNewsReply("").isEmpty());
}

TEST(StartPageContentTest, VersionFromTheSeventhChildOrTheTags) {
    struct Case {
        QByteArray reply;
        int version;
        QString text;
    };
    // The seventh child is tried first. When it holds no usable version, the appv_ tags are
    // searched, and this works even on text that is not well-formed XML, as in the fourth case.
    // With neither source the version is 0, as for "abc" or a reply with a single child.
    const QList<Case> cases = {
        {versionReply("7", "新版本"), 7, QStringLiteral("新版本")},
        // The seventh child is 0: the tags give the version and its text.
        {"<r><a/><b/><c/><d/><e/><f>旧</f><g>0</g><appv_content>说明</appv_content>"
         "<appv_upgradever>5</appv_upgradever></r>",
         5, QStringLiteral("说明")},
        {"<r><a/><b/><c/><d/><e/><f>x</f><g>abc</g></r>", 0, {}},
        {"broken <appv_upgradever>9</appv_upgradever><appv_content>九</appv_content>", 9, QStringLiteral("九")},
        {"<r><a>1</a></r>", 0, {}},
    };
    for (const Case& c : cases) {
        const TVersionReply v = ParseVersionReply(c.reply);
        EXPECT_EQ(v.Version, c.version) << c.reply.toStdString();
        // A version of 0 means there is nothing to announce, so its text is left unchecked.
        if (c.version)
            EXPECT_EQ(v.Announcement, c.text) << c.reply.toStdString();
    }
}

TEST(StartPageContentTest, BannerScanToleratesSloppyHtml) {
    // The sample mixes upper-case names, a quoted address with blanks around it, an unquoted
    // address, nested markup and an anchor without an address. The address comes from the last
    // link that has one, while the text is that of the first link with its inner tags dropped; the
    // last link is never closed.
    const TBannerLink link = ParseBannerPage(
        "<html><body><A class=x HREF='  http://127.0.0.1/first '><b>限时</b>优惠</A>"
        "<p>text</p><a name=anchor>no link</a><a href=http://127.0.0.1/last>second");
    EXPECT_TRUE(link.Found);
    EXPECT_EQ(link.Href, QStringLiteral("http://127.0.0.1/last"));
    EXPECT_EQ(link.Text, QStringLiteral("限时优惠"));
    EXPECT_FALSE(ParseBannerPage("<html>no links</html>").Found);
}

// For n lines the draw is made among n - 1, so the last line can never come up. With three lines
// the draw gets 2, its highest answer is 1, and index 2 stays out of reach. No lines give -1.
TEST(StartPageContentTest, TipsNeverShowTheLastOfSeveralLines) {
    int asked = -1;
    auto random = [&](int n) {
        asked = n;
        return n - 1;
    };
    EXPECT_EQ(TipLineIndex(0, random), -1);
    EXPECT_EQ(TipLineIndex(1, random), 0);
    EXPECT_EQ(asked, -1);  // one line needs no draw
    EXPECT_EQ(TipLineIndex(3, random), 1);
    EXPECT_EQ(asked, 2);
}

// The arguments are the installed version and the offered one. An equal version or 0 does not use
// up the announcement, so 6 over 5 is still announced; after that even the newer 7 stays silent.
TEST(StartPageContentTest, ANewerVersionIsAnnouncedOncePerRun) {
    TVersionAnnouncer a;
    EXPECT_FALSE(a.ShouldAnnounce(5, 5));
    EXPECT_FALSE(a.ShouldAnnounce(5, 0));
    EXPECT_TRUE(a.ShouldAnnounce(5, 6));
    EXPECT_FALSE(a.ShouldAnnounce(5, 6));
    EXPECT_FALSE(a.ShouldAnnounce(5, 7));
}

// Sets up a client system, an error log, a local HTTP server and recorders for messages, notices
// and opened addresses, and installs them in the program's global places. Tests change the system
// object before they call open(), because the page sends its first requests while it is being
// created.
class StartPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        // These four parts are shown on the page as 3.1.4.15.
        system->FMajor = 3;
        system->FMinor = 1;
        system->FRelease = 4;
        system->FBuild = 15;
        // Sent to the service as gid, and the next value as appv_ind; both turn up in the requests
        // the tests compare.
        system->FSoftBackAdminId = 42;
        system->FAppVInd = QStringLiteral("gd");
        // One below the version 6 that the server offers, so the page has something to announce.
        system->FUpgradeVer = 5;
        SetClientSystem(system.get());
        // The log takes its folder from the system object, which therefore has to exist first.
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        // Messages are recorded as caption|text and answered with false, so no test waits for a
        // user.
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages << caption + QLatin1Char('|') + text;
            return false;
        });
        // Any http address opened through QDesktopServices now goes to the sink's open slot
        // instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
        ChildwinHooks().ShowNotice = [this](int kind, const QString& text) {
            notices << QString::number(kind) + QLatin1Char('|') + text;
        };
        server.addRoute("POST", "/quantiva/exe/exe_getnews.php",
                        [](const testing::HttpRequest&) { return HttpReply{200, newsReply(10)}; });
        // The banner page is asked for with POST like the other two, although it is plain HTML.
        server.addRoute("POST", "/download/guanggao.html", [](const testing::HttpRequest&) {
            return HttpReply{200, "<html><a href=\"http://127.0.0.1/ad\">春季优惠活动</a></html>"};
        });
        server.addRoute("POST", "/quantiva/exe/exe_getappver2.php",
                        [](const testing::HttpRequest&) { return HttpReply{200, versionReply("6", "有新版本6")}; });
        system->FWebAddress = QStringLiteral("http://") + server.address();
        InstallStartPage();
    }
    void TearDown() override {
        // The page is finished while its main window still exists; only then is the window
        // destroyed.
        if (StartPage())
            StartPage()->FinalizeWindow();
        main.reset();
        // The hooks capture this fixture and the global setters hold plain pointers to its
        // members, so all of them are cleared before the members go away. The main window has
        // already gone by then, so it could still use them while closing.
        ChildwinHooks().ShowNotice = {};
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        SetMessageAnswerer({});
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // The main window is made first because the start page opens inside it. The wait at the end
    // lets the replies to the page's first requests arrive, so callers can look at filled areas at
    // once.
    TStartChildwinDlgByCloseNet& open() {
        main = std::make_unique<TMainDlg>();
        ProgramHooks().CreateStartPage();
        TStartChildwinDlgByCloseNet* page = StartPage();
        EXPECT_NE(page, nullptr);
        page->WaitForRequests();
        return *page;
    }
    // Matches the path without its query, so the news request is found even though its target ends
    // in ?gid=42.
    QList<testing::HttpRequest> requestsTo(const QByteArray& path) {
        QList<testing::HttpRequest> out;
        for (const auto& r : server.requests())
            if (r.path() == path)
                out << r;
        return out;
    }
    static QStringList column(QTreeWidget* grid, int c) {
        QStringList out;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            out << grid->topLevelItem(i)->text(c);
        return out;
    }

    HttpServer server;
    test::UrlSink sink;
    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    std::unique_ptr<TMainDlg> main;
    // Entries have the form caption|text for messages and kind|text for notices.
    QStringList messages, notices;
};

TEST_F(StartPageTest, OnlineThePageFillsItsAreasFromTheService) {
    TStartChildwinDlgByCloseNet& page = open();
    EXPECT_EQ(page.GetFileKind(), 0);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("起始页"));
    EXPECT_EQ(main->ChildOf(main->MdiArea()->currentSubWindow())->GetFileKind(), 0);

    // News: ten sent, seven shown; a click opens its address in the browser.
    const auto newsAsked = requestsTo("/quantiva/exe/exe_getnews.php");
    ASSERT_EQ(newsAsked.size(), 1);
    // The news request carries its gid in the address and leaves the body empty, unlike the
    // version check, which sends its fields in the body.
    EXPECT_EQ(newsAsked.at(0).target, QByteArray("/quantiva/exe/exe_getnews.php?gid=42"));
    EXPECT_TRUE(newsAsked.at(0).body.isEmpty());
    ASSERT_EQ(page.lstNews->topLevelItemCount(), 7);
    EXPECT_EQ(page.lstNews->topLevelItem(0)->text(0), QStringLiteral("1  新闻1"));
    // Column 0 shows the running number and title, column 1 holds the address that a click opens.
    EXPECT_EQ(page.lstNews->topLevelItem(6)->text(1), QStringLiteral("http://127.0.0.1/n/7"));
    // The signal is emitted directly, so the test does not depend on where the row is drawn.
    emit page.lstNews->itemClicked(page.lstNews->topLevelItem(6), 0);
    ASSERT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(sink.urls.at(0).toString(), QStringLiteral("http://127.0.0.1/n/7"));

    // The banner: made from the page's link, it moves 3 pixels a tick; a click opens the link.
    ASSERT_NE(page.lblGuanggao, nullptr);
    EXPECT_EQ(page.lblGuanggao->text(), QStringLiteral("春季优惠活动"));
    EXPECT_TRUE(page.tmr1->isActive());
    const int x = page.lblGuanggao->x();
    // The handler is called by hand and no event loop runs between the two readings, so the label
    // moves by exactly one step.
    page.tmr1Timer();
    EXPECT_EQ(page.lblGuanggao->x(), x - 3);
    // Once it has left the strip it comes back at the right edge and grows again.
    page.lblGuanggao->move(-page.lblGuanggao->width(), page.lblGuanggao->y());
    // The label was just moved to x = -width, which puts its right edge at 0 and all of it outside
    // the strip.
    page.tmr1Timer();
    EXPECT_EQ(page.lblGuanggao->width(), 3);
    EXPECT_GT(page.lblGuanggao->x(), 0);
    // A click goes to the middle of the widget by default, so it lands even while the label is
    // only 3 pixels wide.
    QTest::mouseClick(page.lblGuanggao, Qt::LeftButton);
    ASSERT_EQ(sink.urls.size(), 2);
    EXPECT_EQ(sink.urls.at(1).toString(), QStringLiteral("http://127.0.0.1/ad"));

    EXPECT_TRUE(page.lblMore->isEnabled());
    EXPECT_TRUE(page.tmrCheckVer->isActive());
    // The interval is in milliseconds, so the check comes round every 20 seconds.
    EXPECT_EQ(page.tmrCheckVer->interval(), 20000);
    EXPECT_EQ(page.lblVersion->text(), page.FHotlineText + QStringLiteral("3.1.4.15"));
}

TEST_F(StartPageTest, ANewerVersionIsAnnouncedOnceAndStopsAfterWorkGroupInfo) {
    TStartChildwinDlgByCloseNet& page = open();
    // The ticks are made by hand instead of waiting for the timer. Waiting after each one lets its
    // reply take effect before the next tick decides whether to ask again.
    for (int tick = 0; tick < 3; ++tick) {
        page.tmrCheckVerTimer();
        page.WaitForRequests();
    }
    // The first reply announces version 6 over the installed 5; later ticks ask nothing.
    const auto asked = requestsTo("/quantiva/exe/exe_getappver2.php");
    ASSERT_EQ(asked.size(), 1);
    // Three fields follow the body rule for several lines, hence the "&" at the end.
    EXPECT_EQ(asked.at(0).body, QByteArray("gid=42&appv_id=1&appv_ind=gd&"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("1|有新版本6")});
    // The offered version is stored apart from the installed one.
    EXPECT_EQ(system->FOfferedUpgradeVer, 6);
    EXPECT_EQ(system->FUpgradeVer, 5);  // installed only by an upgrade
}

TEST_F(StartPageTest, TheVersionCheckWaitsOnlyWhileWorkGroupInfoIsMissing) {
    // Set before the page opens. With the group information already there, a tick sends no version
    // request, although the server would offer a newer version.
    system->FGroupInfoFetched = true;
    TStartChildwinDlgByCloseNet& page = open();
    page.tmrCheckVerTimer();
    page.WaitForRequests();
    EXPECT_TRUE(requestsTo("/quantiva/exe/exe_getappver2.php").isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(StartPageTest, ErrorRepliesLeaveTheirAreasEmpty) {
    // This server gives every request the same 404, with a page that contains a link. If the body
    // were read in spite of the status, a banner would appear.
    HttpServer failing([](const testing::HttpRequest&) { return HttpReply{404, "<html><a href=\"http://x/\">y</a></html>"}; });
    system->FWebAddress = QStringLiteral("http://") + failing.address();
    TStartChildwinDlgByCloseNet& page = open();
    page.tmrCheckVerTimer();
    page.WaitForRequests();
    // One request each for the news, the banner and the version check: all three were sent, and
    // all three were turned down.
    EXPECT_EQ(failing.requests().size(), 3);
    EXPECT_EQ(page.lstNews->topLevelItemCount(), 0);
    EXPECT_EQ(page.lblGuanggao, nullptr);
    EXPECT_TRUE(notices.isEmpty());
    // Still -1, the value that stands for no offer received.
    EXPECT_EQ(system->FOfferedUpgradeVer, -1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartPageTest, OfflineNothingIsAskedAndTilesAndRecentFilesWork) {
    system->FCloseNet = true;
    for (int i = 0; i < 10; ++i) {
        const QString file = path(QStringLiteral("projects/工程%1.yss").arg(i));
        // Files 2 and 5 stay in the recent list but are not created on disk, which leaves exactly
        // eight of the ten to show.
        if (i != 2 && i != 5)
            test::writeAll(file, "x");
        system->FRecentFiles << file;
    }
    TStartChildwinDlgByCloseNet& page = open();
    // The timer does not run offline, so the handler is called directly to show that it too sends
    // nothing.
    page.tmrCheckVerTimer();
    page.WaitForRequests();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(page.tmrCheckVer->isActive());
    EXPECT_FALSE(page.lblMore->isEnabled());
    EXPECT_EQ(page.lstNews->topLevelItemCount(), 0);

    // Ten recent files, two missing: the first eight that exist.
    EXPECT_EQ(column(page.lstRecentFiles, 1),
              (QStringList{path(QStringLiteral("projects/工程0.yss")), path(QStringLiteral("projects/工程1.yss")),
                           path(QStringLiteral("projects/工程3.yss")), path(QStringLiteral("projects/工程4.yss")),
                           path(QStringLiteral("projects/工程6.yss")), path(QStringLiteral("projects/工程7.yss")),
                           path(QStringLiteral("projects/工程8.yss")), path(QStringLiteral("projects/工程9.yss"))}));
    // The number counts the rows shown, not the places in the recent list: file 3 is fourth in the
    // list but third on the page. The folder and the suffix are left out of the text.
    EXPECT_EQ(page.lstRecentFiles->topLevelItem(2)->text(0), QStringLiteral("3  工程3"));
    EXPECT_TRUE(page.lstRecentFiles->isColumnHidden(1));

    // Message 1234 refills the list from the system object.
    system->FRecentFiles = {path(QStringLiteral("projects/工程9.yss"))};
    // The page does not follow the change to the list by itself; the message makes it read the
    // list again, and the numbering restarts at 1.
    messages::SendMessage(&page, messages::WM_REFRESH_RECENT_FILES);
    EXPECT_EQ(column(page.lstRecentFiles, 0), QStringList{QStringLiteral("1  工程9")});

    // Tiles run their main-window action by name; the last one runs none.
    ASSERT_EQ(page.Tiles().size(), 8);
    QStringList ran;
    // The name is captured by value because the loop variable is gone by the time the action runs;
    // the list of runs outlives the clicks and is captured by reference.
    for (const char* name : {"actfile_new", "act_FeedBack", "actfile_openbackupfile"})
        main->ActionList().SetExecute(QString::fromLatin1(name), [&ran, name](QAction*) { ran << QString::fromLatin1(name); });
    // These two actions are enabled by hand before their tiles are clicked.
    main->ActionList().Action(QStringLiteral("act_FeedBack"))->setEnabled(true);
    main->ActionList().Action(QStringLiteral("actfile_openbackupfile"))->setEnabled(true);
    // The order of the clicks shows which tile belongs to which action: 0 is actfile_new, 6
    // act_FeedBack and 5 actfile_openbackupfile. Tile 7 has an empty action name, so four clicks
    // give three runs.
    for (int i : {0, 6, 5, 7})
        QTest::mouseClick(page.Tiles().at(i), Qt::LeftButton);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("actfile_new"), QStringLiteral("act_FeedBack"),
                                QStringLiteral("actfile_openbackupfile")}));
    EXPECT_EQ(page.Tiles().at(0)->objectName(), QStringLiteral("img_NewprojectA"));
    EXPECT_TRUE(page.Tiles().at(7)->ActionName().isEmpty());
}

TEST_F(StartPageTest, ATipsFileOfOneLineAlwaysShowsIt) {
    system->FCloseNet = true;
    // Written before the page opens, since the tip is chosen while the page is set up. The line
    // break at the end neither appears in the tip nor counts as a second line.
    test::writeAll(path(QStringLiteral("小贴士.txt")), QStringLiteral("按F11回到起始页\r\n").toUtf8());
    EXPECT_EQ(open().memTips->toPlainText(), QStringLiteral("按F11回到起始页"));
}

TEST_F(StartPageTest, ATipsFileOfThreeLinesNeverShowsTheLast) {
    system->FCloseNet = true;
    test::writeAll(path(QStringLiteral("小贴士.txt")), QStringLiteral("一\n二\n三\n").toUtf8());
    main = std::make_unique<TMainDlg>();
    // The draw is made from 0 .. 1; the highest draw shows the second line.
    auto* page = new TStartChildwinDlgByCloseNet;
    // For three lines n is 2, so this returns 1, the index of the second line.
    page->FRandom = [](int n) { return n - 1; };
    main->AddChildWindow(page);
    page->InitAfterCreate();
    EXPECT_EQ(page->memTips->toPlainText(), QStringLiteral("二"));
}

}  // namespace
}  // namespace qv::app
