// The document that the main window opens when first shown (the sample on a new user's first
// start) may be built ahead, while the splash waits: what the user then sees is what the
// window shows when it opens the document itself, and a sample that cannot be opened is
// reported as before, once the main window is on the screen. While no project is open, a
// project window waits built ahead for the next open or new project: what that shows is what
// a window built for it shows.

#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "app/system/user_class.h"
#include "documents/files/version.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/shown_document.h"
#include "tests/app/close_main_window.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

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
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Closes every document window, its document taken as saved; a new project's window,
    // whose close asks where to save it, is taken away.
    void closeDocuments() {
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<app::TBaseChildwin*>(sub->widget()))
                w->SetModified(false);
        main->MdiArea()->closeAllSubWindows();
        qDeleteAll(main->MdiArea()->subWindowList());
        settle();
        ASSERT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    }
    // What the active window shows once 计算 has run and the window has followed.
    QStringList shownCalculated() {
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (!w || !StartDocumentCalculation(w, true))
            return {QStringLiteral("not calculated")};
        while (CalculationRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        settle();
        w->ProcessQueued();
        return test::ShownDocument(*main);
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
            // The kept text, then the file and the project file's own cause.
            ASSERT_EQ(shownMessages.size(), 1) << prepared;
            EXPECT_TRUE(shownMessages.at(0).startsWith(QStringLiteral("shown|") + QString::fromUtf8(c.message) +
                                                       QStringLiteral("\n文件：") + QDir::toNativeSeparators(sample) +
                                                       QStringLiteral("\n原因：")))
                << prepared << shownMessages.at(0).toStdString();
            EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
        }
    }
}

TEST_F(StartDocumentTest, ASpareWindowWaitsWhileNoProjectIsOpenAndOpensAsABuiltOne) {
    ASSERT_FALSE(sample.isEmpty());
    start(false);
    app::TDocumentRoutines& routines = main->Routines();
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr) << "none while a project is open";
    const QStringList built = test::ShownDocument(*main);
    ASSERT_GT(built.size(), 10);
    const QStringList builtCalculated = shownCalculated();
    // The user leaves the docks at widths of their own, which the next open shows.
    auto* first = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(first);
    first->FFrame->resizeDocks({first->tbxdckblpnlProStruct, first->LibraryDock->tbxdckblpnlDB}, {300, 380},
                               Qt::Horizontal);
    settle();
    closeDocuments();

    const app::TBaseChildwin* spare = routines.SpareProjectWindow();
    ASSERT_TRUE(spare) << "made once the last project window has gone";
    EXPECT_FALSE(spare->isVisible());
    // Laid out ahead off the screen, it keeps no window of the platform's and nothing of it
    // has been on the screen.
    EXPECT_TRUE(spare->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(spare->windowHandle(), nullptr);
    EXPECT_FALSE(spare->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_FALSE(spare->tmrautosave->isActive()) << "its blank document is no backup's business";
    ASSERT_TRUE(routines.OpenDocumentFile(sample, false, false));
    EXPECT_EQ(main->ActiveDocWidget(), spare);
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
    settle();
    EXPECT_TRUE(spare->isVisible() && spare->pnlBaseClient->isVisible());
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr) << "none while a project is open";
    EXPECT_TRUE(spare->tmrautosave->isActive());
    EXPECT_EQ(test::ShownDocument(*main), built);
    auto* opened = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->tbxdckblpnlProStruct->width(), 300);
    EXPECT_EQ(opened->LibraryDock->tbxdckblpnlDB->width(), 380);
    const QStringList spareLayout = test::ShownLayout(*main);
    EXPECT_EQ(shownCalculated(), builtCalculated);

    // An open that fails in the spare leaves no window, and another spare follows.
    closeDocuments();
    documents::TVersion versionOnly(model::ftPro);
    const QString bare = programDir() + QStringLiteral("/bare.yss");
    ASSERT_TRUE(versionOnly.SavetoStroageFile(bare));
    ASSERT_TRUE(routines.SpareProjectWindow());
    EXPECT_FALSE(routines.OpenDocumentFile(bare, false, false));
    ASSERT_EQ(shownMessages.size(), 1);
    EXPECT_TRUE(shownMessages.at(0).startsWith(QStringLiteral("shown|打开文件出错，请在文件菜单下尝试恢复备份文件\n文件：") +
                                               QDir::toNativeSeparators(bare) + QStringLiteral("\n原因：")))
        << shownMessages.at(0).toStdString();
    shownMessages.clear();
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
    settle();
    ASSERT_TRUE(routines.SpareProjectWindow());
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());

    // Turned off, the window waiting goes and the next open builds its own.
    routines.KeepSpareProjectWindow(false);
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
    ASSERT_TRUE(routines.OpenDocumentFile(sample, false, false));
    settle();
    EXPECT_EQ(test::ShownDocument(*main), built);
    // The window laid out ahead placed everything where a window built for the open does.
    EXPECT_EQ(test::ShownLayout(*main).join(QLatin1Char('\n')).toStdString(),
              spareLayout.join(QLatin1Char('\n')).toStdString());
    closeDocuments();
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
    EXPECT_TRUE(shownMessages.isEmpty()) << shownMessages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StartDocumentTest, ANewProjectFromATemplateTakesTheSpareWindow) {
    const QString tpl =
        QStringLiteral(QV_BINARY_DIR "/bin/samples/工程模板/清单计价/房屋建筑与装饰工程/示例清单计价模板.yss");
    ASSERT_TRUE(QFileInfo::exists(tpl));
    start(false);
    app::TDocumentRoutines& routines = main->Routines();
    closeDocuments();
    const app::TBaseChildwin* spare = routines.SpareProjectWindow();
    ASSERT_TRUE(spare);
    app::TBaseChildwin* made = routines.NewFromTemplate(tpl);
    EXPECT_EQ(made, spare);
    settle();
    EXPECT_TRUE(made && made->pnlBaseClient->isVisible());
    const QStringList fromSpare = test::ShownDocument(*main);
    EXPECT_EQ(fromSpare.value(2), QStringLiteral("未命名.yss"));
    closeDocuments();
    routines.KeepSpareProjectWindow(false);
    ASSERT_TRUE(routines.NewFromTemplate(tpl));
    settle();
    EXPECT_EQ(test::ShownDocument(*main), fromSpare);
}

// A spare is not made under a question or a wait of another road: it follows once they are
// over.
TEST_F(StartDocumentTest, TheSpareWindowWaitsForAQuestionToEnd) {
    start(false);
    app::TDocumentRoutines& routines = main->Routines();
    QDialog question(main.get());
    QTimer::singleShot(0, [&] {
        closeDocuments();
        EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
        question.reject();
    });
    question.exec();
    EXPECT_EQ(routines.SpareProjectWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return routines.SpareProjectWindow() != nullptr; }, 3000));
}

}  // namespace
}  // namespace qv::project_window
