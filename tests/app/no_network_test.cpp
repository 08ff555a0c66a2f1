// A rule of the test suite: the program as it ships, started with the settings of a new
// installation, connects to no host the user did not configure, neither at start nor around
// the first save nor at the close. The watch refuses every attempt, so nothing leaves the
// machine even when the rule breaks.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/start/http_post_text.h"
#include "app/start/start_page.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/wiring/program_wiring.h"
#include "cloud/budget_tcp_client.h"
#include "model/core/shared_tables.h"

#include "app_fixture.h"
#include "connect_watch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QTest>

namespace qv::app::test {
namespace {

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
}

class NoNetworkTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        FHome = qgetenv("QUANTIVA_HOME");
        qputenv("QUANTIVA_HOME", programDir().toUtf8());
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages << caption + QLatin1Char('|') + text;
            return false;
        });
        SetDialogAnswerer([this](QDialog* d) {
            dialogs << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        SetMessageAnswerer({});
        SetDialogAnswerer({});
        ProgramHooks() = FProgram;
        MainDlgHooks() = FMainDlg;
        OpenSaveHooks() = FOpenSave;
        ProjectWindowFactory() = {};
        LibraryWindowFactory() = {};
        model::SetInternetServerList(model::DefaultInternetServerList());
        if (FHome.isNull())
            qunsetenv("QUANTIVA_HOME");
        else
            qputenv("QUANTIVA_HOME", FHome);
        AppTest::TearDown();
    }

    QStringList messages, dialogs;

private:
    QByteArray FHome;
    TProgramHooks FProgram = ProgramHooks();
    TMainDlgHooks FMainDlg = MainDlgHooks();
    TOpenSaveHooks FOpenSave = OpenSaveHooks();
};

// The watch itself: the program's HTTP road (libcurl) by address and by name, and the
// cloud's own sockets, are each seen and refused.
TEST_F(NoNetworkTest, TheWatchSeesEveryRoadOut) {
    TConnectWatch watch;
    QByteArray reply;
    EXPECT_FALSE(HttpPostBytes(QStringLiteral("http://192.0.2.10/x"), nullptr, reply, 2));
    EXPECT_FALSE(HttpPostBytes(QStringLiteral("http://service.example.com/x"), nullptr, reply, 2));
    cloud::TBudgetTcpClient client;
    client.SetRemoteHost(QStringLiteral("192.0.2.10"));
    client.SetRemotePort(QStringLiteral("5940"));
    client.SetConnectTimeout(500);
    try {
        client.Connect();
    } catch (const std::exception&) {
        // refused, as the watch answers
    }
    const QStringList seen = watch.Attempts();
    EXPECT_TRUE(seen.contains(QStringLiteral("connect 192.0.2.10:80"))) << seen.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("resolve service.example.com"))) << seen.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("connect 192.0.2.10:5940"))) << seen.join(QLatin1Char(',')).toStdString();
}

TEST_F(NoNetworkTest, ADefaultStartAFirstSaveAndACloseConnectNowhere) {
    InstallProgramHooks();
    OpenSaveHooks().AskOpenFileName = {};
    QString saveAnswer;
    OpenSaveHooks().AskSaveFileName = [&](const QString&, const QString&, const QString&, const QString&) {
        return saveAnswer;
    };
    TConnectWatch watch;
    {
        // The program beside its shipped samples, as installed.
        const QString exeDir = QStringLiteral(QV_BINARY_DIR "/bin");
        TProgram program(DefaultProgramDir(), exeDir, exeDir + QStringLiteral("/quantiva"));
        ASSERT_EQ(DefaultProgramDir(), programDir());
        ASSERT_TRUE(program.Start({QStringLiteral("quantiva")}));
        auto* main = qobject_cast<TMainDlg*>(program.MainWindow());
        ASSERT_TRUE(main);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        // The start page's timers and the start-up fetches run their first round; the timers
        // that come later (the version check, the minute's jobs, 网络校验) are run at once.
        settle(2500);
        ASSERT_TRUE(StartPage());
        StartPage()->tmrCheckVerTimer();
        ASSERT_TRUE(MainDlgHooks().RunJobs);
        for (int i = 0; i < 3; ++i)
            MainDlgHooks().RunJobs();
        QAction* check = main->ActionList().Action(QStringLiteral("actnet_Checkgroup"));
        ASSERT_TRUE(check);
        check->trigger();
        settle(1500);
        ASSERT_TRUE(ClientSystem());
        EXPECT_TRUE(ClientSystem()->GetServerAddress().isEmpty());

        // A first project from the sample template, saved twice (the second save makes the
        // history copy and runs the cloud follow-up), then closed.
        QString sampleTemplate;
        for (QDirIterator it(ClientSystem()->GetTemplatesDir(), {QStringLiteral("*.yss")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext() && sampleTemplate.isEmpty();)
            sampleTemplate = it.next();
        ASSERT_FALSE(sampleTemplate.isEmpty());
        ASSERT_TRUE(main->Routines().NewFromTemplate(sampleTemplate));
        settle(300);
        saveAnswer = programDir() + QStringLiteral("/第一个工程.yss");
        QAction* save = main->ActionList().Action(QStringLiteral("actfile_save"));
        ASSERT_TRUE(save);
        save->trigger();
        settle(300);
        ASSERT_TRUE(QFileInfo(saveAnswer).isFile()) << messages.join(QLatin1Char('\n')).toStdString();
        save->trigger();
        settle(1500);
        main->MdiArea()->closeAllSubWindows();
        settle(300);
        main->close();
        settle(300);
        program.Finish();
    }
    EXPECT_EQ(watch.Attempts(), QStringList()) << "dialogs: " << dialogs.join(QLatin1Char(',')).toStdString();
}

// A server the user names is the one the program uses, and the setting survives a restart.
TEST_F(NoNetworkTest, AConfiguredServerIsTheOneUsed) {
    {
        TClientSystem s(programDir(), programDir());
        EXPECT_TRUE(s.GetServerAddress().isEmpty());
        EXPECT_TRUE(BuiltInServerEndpoints().isEmpty());
        model::SetInternetServerList(ParseServerSetting(QStringLiteral("127.0.0.1:8080; http://127.0.0.2")));
        s.FWebAddress = QStringLiteral("http://127.0.0.1:8081");
        s.SaveSetting();
    }
    model::SetInternetServerList({});
    TClientSystem s(programDir(), programDir());
    s.LoadSetting();
    EXPECT_EQ(s.GetServerAddress(), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(s.FWebAddress, QStringLiteral("http://127.0.0.1:8081"));
    ASSERT_EQ(BuiltInServerEndpoints().size(), 2);
    EXPECT_EQ(BuiltInServerEndpoints().at(1).host, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(ParseServerSetting(QStringLiteral("a:x;b:70000;c")).size(), 1);
}

}  // namespace
}  // namespace qv::app::test
