// The background jobs: the six-step cycle of the job timer, the work-group fetch against a
// real HTTP server on 127.0.0.1, and "网络校验" in the main window.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/program.h"
#include "app/start/group_info_fetch.h"
#include "app/start/job_timer.h"
#include "app/start/timer_do_list.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "platform/text/codepage.h"
#include "tests/app/app_fixture.h"
#include "tests/support/http_server/http_test_server.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

// Each table row holds the state after one more tick. The first tick runs step 0 and moves on to
// 1, and the sixth runs step 5 and wraps the current step back to 0.
TEST(TimerDoList, SixTicksRunEachStepOnceThenOnlyTwoAndFourComeUpAgain) {
    int fetches = 0;
    TTimerDoList jobs([&fetches] { ++fetches; });
    struct Step {
        int currentAfter;
        // This list is cumulative, not the step of the latest tick, so comparing it checks the
        // order of the steps as well as their number.
        QList<int> runAfter;
    } firstCycle[] = {{1, {0}}, {2, {0, 1}}, {3, {0, 1, 2}}, {4, {0, 1, 2, 3}}, {5, {0, 1, 2, 3, 4}},
                      {0, {0, 1, 2, 3, 4, 5}}};
    for (const Step& s : firstCycle) {
        jobs.Tick();
        EXPECT_EQ(jobs.CurrentStep(), s.currentAfter);
        EXPECT_EQ(jobs.StepsRun(), s.runAfter);
    }
    EXPECT_EQ(fetches, 1);
    // A second cycle still takes six ticks, and fetches nothing.
    for (int i = 1; i <= 6; ++i) {
        // With i % 6 the expected step goes 1, 2, 3, 4, 5 and, at the sixth tick, back to 0. Step
        // 0 still uses up a tick although its fetch is not repeated.
        jobs.Tick();
        EXPECT_EQ(jobs.CurrentStep(), i % 6);
    }
    EXPECT_EQ(fetches, 1);
    // A step that runs again is not entered a second time: after twelve ticks the record still has
    // six entries.
    EXPECT_EQ(jobs.StepsRun().size(), 6);
}

// RunGroupInfoNow fetches on every call, whether or not step 0 has run. Each call also completes
// the step that is current, so two calls take the cycle from 0 over 1 to 2 and record both steps.
TEST(TimerDoList, CheckingNowFetchesEachTimeAndFinishesTheCurrentStep) {
    int fetches = 0;
    TTimerDoList jobs([&fetches] { ++fetches; });
    jobs.RunGroupInfoNow();
    jobs.RunGroupInfoNow();
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(jobs.StepsRun(), (QList<int>{0, 1}));
    EXPECT_EQ(jobs.CurrentStep(), 2);
    jobs.Tick();  // step 2 runs every cycle: no fetch
    EXPECT_EQ(fetches, 2);
    // The tick before left the cycle at 3, so three more take it through 4 and 5 to 0.
    for (int i = 0; i < 3; ++i)
        jobs.Tick();
    EXPECT_EQ(jobs.CurrentStep(), 0);
    jobs.Tick();  // step 0 ran already (by the check): the tick only advances
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(jobs.CurrentStep(), 1);
}

class GroupInfoTest : public AppTest {
protected:
    // The order matters: the system object has to exist before the log, which takes its temp
    // folder. The host and port come last and point every request at the local server.
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        CreateUserClass(QStringLiteral("李四"), programDir());
        // The route reads answerGroup at each request, so a test can change the answer between two
        // requests without registering the route again.
        server.addRoute("GET", inet::kGroupInfoPath, [this](const testing::HttpRequest& r) {
            const QUrlQuery q(QUrl(QString::fromUtf8(r.target)).query());
            // Full decoding turns a percent-encoded name back into plain text, so it can be
            // compared with the name the user object was made with.
            users << q.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
            if (!answerGroup)
                return testing::HttpReply{404, "no"};
            // The username in the answer differs from the one sent in the query, so a test can
            // tell the returned display name from the account that asked.
            QJsonObject o{{"groupid", 12},
                          {"groupname", QStringLiteral("第一组")},
                          {"webaddress", QStringLiteral("http://web.example/")},
                          {"pricehost", QStringLiteral("price.example")},
                          {"username", QStringLiteral("李四显示")}};
            return testing::HttpReply{200, QJsonDocument(o).toJson()};
        });
        system->FServerHost = QStringLiteral("127.0.0.1");
        system->FServerPort = server.port();
    }
    void TearDown() override {
        // The threads must end before the globals they may use are cleared. The events they have
        // queued are then handled while the system object, the log and the user object are still
        // registered.
        TGetGrupInfoThread::WaitForAll();
        QCoreApplication::processEvents();
        FreeUserClass();
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // The log file is in code page 936, so it is decoded before Chinese text can be searched in
    // it.
    QString debugLog() const { return text::fromCp936(readAll(path(QStringLiteral("debug.log")))); }

    testing::HttpServer server;
    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    QStringList users;
    bool answerGroup = true;
};

TEST_F(GroupInfoTest, TheThreadsRecordReachesTheSystemObject) {
    TGetGrupInfoThread::Start();
    QElapsedTimer clock;
    clock.start();
    // The wait keeps the event loop turning and ends as soon as the flag is set; 20 seconds is the
    // limit for a run in which it never is.
    while (!system->FGroupInfoFetched && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(system->FGroupInfoFetched);
    EXPECT_EQ(users, QStringList{QStringLiteral("李四")});
    EXPECT_EQ(system->FGroupId, 12);
    EXPECT_EQ(system->FGroupName, QStringLiteral("第一组"));
    EXPECT_EQ(system->FWebAddress, QStringLiteral("http://web.example/"));
    EXPECT_EQ(system->FPriceHost, QStringLiteral("price.example"));
    EXPECT_EQ(system->FGroupUserName, QStringLiteral("李四显示"));
    const QString lines = debugLog();
    EXPECT_TRUE(lines.contains(QStringLiteral("GrupInfo开始获取下载地址")));
    EXPECT_TRUE(lines.contains(QStringLiteral("GrupInfo取回下载地址")));
    EXPECT_TRUE(lines.contains(QStringLiteral("GrupInfo结束获取下载地址")));
}

TEST_F(GroupInfoTest, AFailedRequestKeepsTheOldRecordAndProbesTheServers) {
    answerGroup = false;
    system->FGroupName = QStringLiteral("旧组");
    TGroupInfoRequest request = GroupInfoRequestOf(*system);
    // The request itself still goes to the test server and gets a 404. The probe list begins with
    // a closed port, so the probe has to go on to the second entry to find a server.
    request.Endpoints = {{QStringLiteral("127.0.0.1"), testing::HttpServer::closedPort()},
                         {QStringLiteral("127.0.0.1"), server.port()}};
    const TGroupInfoResult result = FetchGroupInfo(request);
    EXPECT_TRUE(result.Asked);
    EXPECT_FALSE(result.Fetched);
    ASSERT_TRUE(result.ServerFound);
    EXPECT_EQ(result.Server.port, server.port());
    // The port is spoiled after the fetch, so the real port found below can have come only from
    // ApplyGroupInfo taking over the probed server.
    system->FServerPort = 1;
    ApplyGroupInfo(*system, result);
    EXPECT_FALSE(system->FGroupInfoFetched);
    EXPECT_EQ(system->FGroupName, QStringLiteral("旧组"));
    EXPECT_EQ(system->FServerPort, server.port());
    EXPECT_FALSE(debugLog().contains(QStringLiteral("取回")));
}

TEST_F(GroupInfoTest, OfflineAsksNothing) {
    // An empty host stands for being offline: the fetch returns with Asked false and the server
    // sees no request, and applying such a result leaves the fetched flag unset.
    system->FServerHost.clear();
    const TGroupInfoResult result = FetchGroupInfo(GroupInfoRequestOf(*system));
    EXPECT_FALSE(result.Asked);
    EXPECT_TRUE(server.requests().isEmpty());
    ApplyGroupInfo(*system, result);
    EXPECT_FALSE(system->FGroupInfoFetched);
}

TEST_F(GroupInfoTest, NetworkCheckInTheMainWindow) {
    MainDlgHooks() = {};
    // The hooks are copied before InstallJobTimer, because they are global and are put back at the
    // end for the tests that follow.
    const TProgramHooks programHooks = ProgramHooks();
    InstallJobTimer();
    auto main = std::make_unique<TMainDlg>();
    TActionList& a = main->ActionList();
    auto enabled = [&a] {
        // The enabled state is worked out in UpdateActions, so reading the action without this
        // call could give an outdated answer.
        a.UpdateActions();
        return a.Action(QStringLiteral("actnet_Checkgroup"))->isEnabled();
    };
    system->FCloseNet = true;
    EXPECT_FALSE(enabled());
    system->FCloseNet = false;
    ASSERT_TRUE(enabled());
    // Twice: each asks the service again and finishes a step of the cycle.
    answerGroup = false;
    // The first check gets the 404, so the addresses stay unknown and the action can be executed
    // again. Waiting for the thread keeps answerGroup from changing under a request that is still
    // running.
    ASSERT_TRUE(a.Execute(QStringLiteral("actnet_Checkgroup")));
    TGetGrupInfoThread::WaitForAll();
    answerGroup = true;
    ASSERT_TRUE(a.Execute(QStringLiteral("actnet_Checkgroup")));
    TGetGrupInfoThread::WaitForAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(users.size(), 2);
    EXPECT_EQ(JobScheduler()->StepsRun(), (QList<int>{0, 1}));
    EXPECT_TRUE(system->FGroupInfoFetched);
    EXPECT_FALSE(enabled());  // the addresses are known
    // The job timer's tick is the scheduler's.
    MainDlgHooks().RunJobs();
    // The two checks completed steps 0 and 1, so this tick runs step 2 and leaves 3 as the current
    // one.
    EXPECT_EQ(JobScheduler()->CurrentStep(), 3);
    main.reset();
    MainDlgHooks() = {};
    ProgramHooks() = programHooks;
}

}  // namespace
}  // namespace qv::app::test
