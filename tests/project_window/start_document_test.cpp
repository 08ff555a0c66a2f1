// The document that the main window opens when first shown (the sample on a new user's first
// start) may be built ahead, while the splash waits: what the user then sees is what the
// window shows when it opens the document itself, and a sample that cannot be opened is
// reported as before, once the main window is on the screen.

#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "app/system/user_class.h"
#include "documents/files/version.h"
#include "project_window/calc/calc_thread.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/shown_document.h"
#include "tests/app/close_main_window.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace qv::project_window {
namespace {

class StartDocumentTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        app::SetBudgetError(log.get());
        sample = app::InstallSamples(*system, QStringLiteral(QV_BINARY_DIR "/bin/samples"));
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        share->LoadLibraryIndex(false);
        app::MainDlgHooks() = {};
        InstallProjectWindow();
        // Each message with whether the main window was on the screen when it came.
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            shownMessages << QStringLiteral("%1|%2").arg(main && main->isVisible() ? "shown" : "hidden", text);
            return false;
        });
    }
    void TearDown() override {
        closeMain();
        TMyCalcThread::SetWork({});
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        app::MainDlgHooks() = {};
        app::ProjectWindowFactory() = {};
        app::SetShareData(nullptr);
        share.reset();
        app::FreeUserClass();
        app::SetBudgetError(nullptr);
        ChildwinTest::TearDown();
    }
    void closeMain() {
        app::test::CloseMainWindow(main);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A main window as the program makes it; prepared, it builds its start document before it
    // shows, as the program does while the splash waits.
    void start(bool prepared) {
        closeMain();
        shownMessages.clear();
        main = std::make_unique<app::TMainDlg>();
        main->resize(1400, 900);
        if (prepared)
            main->PrepareStartDocument();
        // Nothing of the document shows before the main window does.
        EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(shownMessages.isEmpty());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
    QString sample;
    QStringList shownMessages;
};

TEST_F(StartDocumentTest, APreparedSampleShowsAsTheSampleOpenedByTheShow) {
    ASSERT_FALSE(sample.isEmpty()) << "the samples are made at build time into bin/samples";
    start(false);
    const QStringList usual = test::ShownDocument(*main);
    ASSERT_GT(usual.size(), 10) << usual.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(usual.value(2), sample);
    start(true);
    EXPECT_EQ(test::ShownDocument(*main), usual);
    EXPECT_TRUE(shownMessages.isEmpty()) << shownMessages.join(QLatin1Char('\n')).toStdString();
    // A prepared window that no show takes goes with the main window and lets its file go.
    closeMain();
    main = std::make_unique<app::TMainDlg>();
    main->PrepareStartDocument();
    main.reset();
    documents::TVersion version;
    EXPECT_TRUE(version.LoadfromStroageFile(sample));
    QFile file(sample);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
}

TEST_F(StartDocumentTest, ASampleThatCannotBeOpenedIsReportedOnceTheMainWindowShows) {
    ASSERT_FALSE(sample.isEmpty());
    // Not a compound file; a compound file with the version record and nothing of a project.
    documents::TVersion versionOnly(model::ftPro);
    const QString bare = programDir() + QStringLiteral("/bare.yss");
    ASSERT_TRUE(versionOnly.SavetoStroageFile(bare));
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"no compound file", "文件格式损坏，无法打开。"},
        {app::test::readAll(bare), "打开文件出错，请在文件菜单下尝试恢复备份文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        app::test::writeAll(sample, c.bytes);
        for (bool prepared : {false, true}) {
            start(prepared);
            EXPECT_EQ(shownMessages, QStringList{QStringLiteral("shown|") + QString::fromUtf8(c.message)}) << prepared;
            EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
        }
    }
}

}  // namespace
}  // namespace qv::project_window
