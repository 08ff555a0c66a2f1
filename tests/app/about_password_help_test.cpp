// The about box's lines, the password dialog's checks on its real widgets, and the help
// commands of a real main window (files handed to the desktop, web pages to the browser).

#include "app/frame/action_list.h"
#include "app/frame/help_actions.h"
#include "app/frame/main_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/about_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/set_password_dlg.h"
#include "app/system/hooks.h"
#include "app/frame/open_save.h"
#include "app/frame/main_menus.h"
#include "app/frame/program.h"
#include "app/wiring/program_wiring.h"

#include "app/system/skin_source.h"

#include "tests/app/app_fixture.h"
#include "tests/app/url_sink.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMenu>
#include <QTest>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// Two processor blocks with different vendors and models, so that a parser taking the last block
// instead of the first would fail the test.
const char* const kCpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\n\n"
    "processor\t: 1\nvendor_id\t: Other\nmodel name\t: second\n";

// Gives the tests a client system with known values and catches what would leave the process:
// message boxes land in messages, opened addresses in sink. The installed globals point into this
// object, so TearDown takes them out again before the members go.
class FrameDialogsTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        // These four numbers make the version text the tests expect, 2.0.7-31: major, minor and
        // release joined by dots, the build after a dash.
        system->FMajor = 2;
        system->FMinor = 0;
        system->FRelease = 7;
        system->FBuild = 31;
        system->FGroupName = QStringLiteral("一组");
        system->FGroupId = 12;
        system->FWebAddress = QStringLiteral("http://127.0.0.1:8/site");
        system->FServerHost = QStringLiteral("10.0.0.9");
        system->FQQServiceUrl = QStringLiteral("https://127.0.0.1:9/qq");
        SetClientSystem(system.get());
        // The log takes its temporary folder from the system object, which therefore has to exist
        // first.
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        // Records a message as "caption|text" and answers false without showing a box, so a
        // warning cannot stall the run.
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages << caption + QLatin1Char('|') + text;
            return false;
        });
        // Qt now calls the sink's "open" by name for these schemes instead of starting a browser
        // or viewer. "file" is among them because local documents go out through the same desktop
        // service.
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    }
    void TearDown() override {
        // The window goes first, while the client system, the log and the URL handlers it may use
        // are still installed.
        main.reset();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        SetDialogAnswerer({});
        SetMessageAnswerer({});
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }

    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    // Stays null unless a test needs the main window; the dialog tests run without one.
    std::unique_ptr<TMainDlg> main;
    test::UrlSink sink;
    QStringList messages;
};

TEST_F(FrameDialogsTest, TheAboutBoxShowsVersionsAddressesAndTheComputer) {
    // The whole list is compared, so order and count matter too. The first four lines come from
    // the values set in SetUp; the last six are the program's own version numbers, and raising one
    // of them means changing it here.
    EXPECT_EQ(AboutProgramLines(*system),
              (QStringList{QStringLiteral("软件版本      :2.0.7-31"), QStringLiteral("组名(GID)     :一组(12)"),
                           QStringLiteral("资源下载地址    :http://127.0.0.1:8/site"),
                           QStringLiteral("服务器地址      :10.0.0.9"), QStringLiteral("换肤版本        :5"),
                           QStringLiteral("文件存储版本    :139"), QStringLiteral("脚本引擎版本    :1"),
                           QStringLiteral("支持中间库版本  :8"), QStringLiteral("插件接口版本    :56"),
                           QStringLiteral("Tesmor云工作命令版本:36")}));
    // The first block wins, and the vendor comes back with "Intel " in front of the raw
    // GenuineIntel.
    const TCpuFacts cpu = ParseCpuInfo(QString::fromLatin1(kCpuInfo));
    EXPECT_EQ(cpu.Brand, QStringLiteral("Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"));
    EXPECT_EQ(cpu.Vendor, QStringLiteral("Intel GenuineIntel"));
    EXPECT_TRUE(ParseCpuInfo(QString()).Brand.isEmpty());

    TAboutDlg dlg;
    // The processor text is passed in, so the result does not depend on the machine running the
    // test.
    dlg.Fill(*system, QString::fromLatin1(kCpuInfo));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(dlg.lbl2->text(), QStringLiteral("版本号 :2.0.7-31"));
    const QStringList os = dlg.mmoOS->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(os.size(), 3);
    // Just the label is checked here, since the rest of the line depends on the system the test
    // runs on.
    EXPECT_TRUE(os.at(0).startsWith(QStringLiteral("操作系统:")));
    EXPECT_EQ(os.at(1), QStringLiteral("CPU 频率:Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"));
    // "系统信息" switches both memos.
    dlg.show();
    // isVisible is true only for children of a shown window, hence the show before. The first
    // click hides both memos, the second brings them back.
    dlg.btnSystemInfo->click();
    EXPECT_FALSE(dlg.mmoFilever->isVisible());
    EXPECT_FALSE(dlg.mmoOS->isVisible());
    dlg.btnSystemInfo->click();
    EXPECT_TRUE(dlg.mmoOS->isVisible());
}

TEST_F(FrameDialogsTest, PasswordPairsAgreeWithoutRegardToCase) {
    struct Case {
        const char *open1, *open2, *edit1, *edit2;
        // The expected message; empty means both pairs agree, and then focusOpen is not looked at.
        const char* problem;
        bool focusOpen;
    };
    // The last row has both pairs wrong and expects the file password's message, so the open pair
    // is judged before the edit pair. The second row shows that empty pairs agree.
    const Case cases[] = {
        {"Abc", "aBC", "x", "X", "", false},
        {"", "", "", "", "", false},
        {"abc", "abd", "x", "x", "文件密码两次密码不一致", true},
        {"abc", "abc", "x", "", "编辑密码两次密码不一致", false},
        {"a", "b", "x", "y", "文件密码两次密码不一致", true},
    };
    for (const Case& c : cases) {
        // Fresh for each row: the third row sets it to true, and a value carried over would spoil
        // the fourth, which expects false.
        bool focusOpen = false;
        EXPECT_EQ(CheckPasswordPairs(QString::fromUtf8(c.open1), QString::fromUtf8(c.open2),
                                     QString::fromUtf8(c.edit1), QString::fromUtf8(c.edit2), &focusOpen),
                  QString::fromUtf8(c.problem));
        if (*c.problem)
            EXPECT_EQ(focusOpen, c.focusOpen);
    }
}

TEST_F(FrameDialogsTest, ThePasswordDialogStaysOnAMismatchAndTakesTheFirstRows) {
    TFilePasswordEdit edit;  // nothing set yet
    int round = 0;
    // Runs in place of the user, and what it returns becomes the dialog's answer. The cast holds
    // because the password dialog is the one dialog opened while this answerer is set.
    SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TSetPasswordDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置密码"));
        EXPECT_TRUE(dlg->edtPasswd->text().isEmpty());
        EXPECT_EQ(dlg->edtPasswd->echoMode(), QLineEdit::Password);
        dlg->edtPasswd->setText(QStringLiteral("Kai"));
        dlg->edtPasswd2->setText(QStringLiteral("kai1"));
        dlg->btnOk->click();
        ++round;
        EXPECT_FALSE(dlg->isHidden());  // still open after the warning
        // 0 is the result of a dialog that nobody has accepted yet; accepting would also have
        // hidden it.
        EXPECT_EQ(d->result(), 0);
        // "KAI" matches "Kai" when case is ignored, so this click passes. The two spellings differ
        // on purpose: the checks below can then tell that the first row is what gets stored.
        dlg->edtPasswd2->setText(QStringLiteral("KAI"));
        dlg->edteditpw2->setText(QStringLiteral("bian"));
        dlg->edteditpw->setText(QStringLiteral("Bian"));
        dlg->btnOk->click();
        return d->result();
    });
    ASSERT_TRUE(ShowSetPassword(edit));
    EXPECT_EQ(round, 1);
    // Exactly one warning: the mismatch gave it, and the second click added none.
    EXPECT_EQ(messages, QStringList{QStringLiteral("密码|文件密码两次密码不一致")});
    EXPECT_TRUE(edit.OpenChanged);
    EXPECT_TRUE(edit.EditChanged);
    EXPECT_EQ(edit.Open, QStringLiteral("Kai"));
    EXPECT_EQ(edit.Edit, QStringLiteral("Bian"));

    // Set passwords show as masks; clearing a group removes its password, the other stays.
    TFilePasswordEdit set;
    // The passwords count as set although no text is given; the dialog has the mask to show for
    // them, not the password.
    set.OpenSet = set.EditSet = true;
    SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TSetPasswordDlg*>(d);
        EXPECT_EQ(dlg->edteditpw->text(), TSetPasswordDlg::kMask);
        // Both rows are emptied, because a single empty row against the mask would be a mismatch.
        dlg->edtPasswd->clear();
        dlg->edtPasswd2->clear();
        dlg->btnOk->click();
        return d->result();
    });
    ASSERT_TRUE(ShowSetPassword(set));
    // Changed together with an empty text is how a removal is told from a password left alone. The
    // edit rows still held their masks, so that group reports no change.
    EXPECT_TRUE(set.OpenChanged);
    EXPECT_TRUE(set.Open.isEmpty());
    EXPECT_FALSE(set.EditChanged);
}

TEST_F(FrameDialogsTest, HelpCommandsOpenExistingFilesAndWebPages) {
    main = std::make_unique<TMainDlg>();
    InstallHelpActions(*main);
    TActionList& a = main->ActionList();
    // Missing files do nothing.
    for (const char* name : {"actHelp_chm", "actHelp_SoftVersion", "actHelp_DeDug"})
        EXPECT_TRUE(a.Execute(QString::fromLatin1(name))) << name;
    // Execute returned true although nothing was opened, so its result does not tell whether a
    // file was found; the sink does.
    EXPECT_TRUE(sink.urls.isEmpty());
    // Written after the actions were installed and had already run once, so the commands must look
    // for their files at each run and not remember the earlier miss.
    test::writeAll(path(QString::fromUtf8(kHelpManualFile)), "chm");
    test::writeAll(path(QString::fromUtf8(kVersionNotesFile)), "<html/>");
    a.Execute(QStringLiteral("actHelp_chm"));
    a.Execute(QStringLiteral("actHelp_SoftVersion"));
    a.Execute(QStringLiteral("actHelp_CompanyNet"));
    a.Execute(QStringLiteral("actHelp_QQ"));
    // An assertion that ends the test, since the indexed reads below need all four entries, in the
    // order of the calls.
    ASSERT_EQ(sink.urls.size(), 4);
    EXPECT_EQ(sink.urls.at(0), QUrl::fromLocalFile(path(QString::fromUtf8(kHelpManualFile))));
    EXPECT_EQ(sink.urls.at(1), QUrl::fromLocalFile(path(QString::fromUtf8(kVersionNotesFile))));
    EXPECT_EQ(sink.urls.at(2).toString(), QStringLiteral("http://127.0.0.1:8/site"));
    EXPECT_EQ(sink.urls.at(3).toString(), QStringLiteral("https://127.0.0.1:9/qq"));

    // The about box through its action.
    QString shown;
    // If no dialog came up, shown would stay empty and the comparison below would fail, so this
    // also proves that the action opens the box. The label is found by its object name.
    SetDialogAnswerer([&](QDialog* d) {
        shown = d->findChild<QLabel*>(QStringLiteral("lbl2"))->text();
        return 1;
    });
    EXPECT_TRUE(a.Execute(QStringLiteral("actHelp_About")));
    EXPECT_EQ(shown, QStringLiteral("版本号 :2.0.7-31"));
}

// The user guide ships beside the program: F1 and 帮助 > 帮助文档 of the main window as the
// program wires it hand it to the desktop; a manual in the program folder goes first.
TEST_F(FrameDialogsTest, F1AndTheHelpMenuOpenTheUserGuide) {
    const QString built = QStringLiteral(QV_BINARY_DIR "/bin/") + QString::fromUtf8(kHelpGuideFile);
    ASSERT_TRUE(QFileInfo(built).isFile()) << "the build puts the guide beside the program";
    QFile guide(built);
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    // A sample of topics the guide has to cover; dropping one of these words from the guide fails
    // the test.
    for (const char* step : {"新建", "计算", "检查", "打印", "项目特征"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(step))) << step;
    // The installed program: the guide in the program's own folder.
    const QString installed = system->GetExeDir() + QLatin1Char('/') + QString::fromUtf8(kHelpGuideFile);
    // QFile::copy does not overwrite, so this also fails if a guide is already in that folder.
    ASSERT_TRUE(QFile::copy(built, installed));

    // The hooks are shared by the whole process and InstallProgramHooks replaces them; these
    // copies let later tests find them as they were.
    const TMainDlgHooks savedHooks = MainDlgHooks();
    const TProgramHooks savedProgram = ProgramHooks();
    const TOpenSaveHooks savedOpenSave = OpenSaveHooks();
    InstallProgramHooks();
    main = std::make_unique<TMainDlg>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    // Not every desktop or headless platform grants activation, and a shortcut needs an active
    // window. Without it the action is triggered directly, while the binding to F1 is checked on
    // its own just below.
    const bool active = QTest::qWaitForWindowActive(main.get());
    QAction* help = main->ActionList().Action(QStringLiteral("actHelp_chm"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    if (active)
        QTest::keyClick(main.get(), Qt::Key_F1);
    else
        help->trigger();
    ASSERT_EQ(sink.urls.size(), 1);
    EXPECT_EQ(sink.urls.at(0), QUrl::fromLocalFile(installed));

    // 帮助(&H) > 帮助文档, the entry of the menu bar.
    QAction* entry = nullptr;
    // The top entry is matched by its beginning because its text goes on with the "(&H)" access
    // key; the inner entry must match in full.
    for (QAction* top : main->Menus().tbxtlbrMain->actions())
        if (top->menu() && top->text().startsWith(QStringLiteral("帮助")))
            for (QAction* a : top->menu()->actions())
                if (a->text() == QStringLiteral("帮助文档"))
                    entry = a;
    ASSERT_TRUE(entry) << "帮助 > 帮助文档";
    entry->trigger();
    ASSERT_EQ(sink.urls.size(), 2);
    EXPECT_EQ(sink.urls.at(1), QUrl::fromLocalFile(installed));

    // A manual of the program folder is what it opens.
    test::writeAll(path(QString::fromUtf8(kHelpManualFile)), "chm");
    // The same menu entry now opens another file while the guide is still there: the choice is
    // made when the command runs, and the manual takes precedence.
    entry->trigger();
    ASSERT_EQ(sink.urls.size(), 3);
    EXPECT_EQ(sink.urls.at(2), QUrl::fromLocalFile(path(QString::fromUtf8(kHelpManualFile))));
    // The window is destroyed before the hooks it was built with are put back.
    main.reset();
    MainDlgHooks() = savedHooks;
    ProgramHooks() = savedProgram;
    OpenSaveHooks() = savedOpenSave;
}

TEST_F(FrameDialogsTest, TheAboutBoxFromTheHelpMenuShowsTheEditionPictureAndLines) {
    system->FSkinAction = false;
    // The skin source is installed by address and stays a local of this test, so it has to be
    // taken out again before the test returns.
    TSkinSourceDlg skin(*system);
    SetSkinSource(&skin);
    main = std::make_unique<TMainDlg>();
    InstallHelpActions(*main);
    QAction* about = main->ActionList().Action(QStringLiteral("actHelp_About"));
    // Shows that the help menu holds this very action, so triggering it below stands for choosing
    // the menu entry.
    ASSERT_TRUE(main->Menus().tbxsbmntmHelp->actions().contains(about));
    struct TShown {
        QSize Picture;
        QStringList Lines;
    } shown;
    SetDialogAnswerer([&](QDialog* d) {
        const QPixmap picture = d->findChild<QLabel*>(QStringLiteral("img1"))->pixmap();
        shown.Picture = picture.size();
        // The answerer runs twice in this test; without the clear the second run would append, and
        // index 3 would still give the first hotline.
        shown.Lines.clear();
        for (const char* name : {"lblOwner", "lblRights", "lblWarning", "lblHotline"})
            shown.Lines << d->findChild<QLabel*>(QString::fromLatin1(name))->text();
        return 1;
    });
    // The program's own picture and texts.
    about->trigger();
    EXPECT_EQ(shown.Picture, QSize(420, 140));
    ASSERT_EQ(shown.Lines.size(), 4);
    EXPECT_TRUE(shown.Lines.at(0).startsWith(QStringLiteral("软件所有者：")));
    EXPECT_TRUE(shown.Lines.at(1).startsWith(QStringLiteral("Copyright")));
    EXPECT_TRUE(shown.Lines.at(2).startsWith(QStringLiteral("警告：")));
    EXPECT_EQ(shown.Lines.at(3), QStringLiteral("服务热线：400-000-0000"));

    // An edition beside the program brings its own picture and hotline.
    QImage edition(200, 60, QImage::Format_RGB32);
    edition.fill(Qt::darkRed);
    QDir().mkpath(path(QStringLiteral("resource")));
    ASSERT_TRUE(edition.save(path(QStringLiteral("resource/about4.jpg")), "JPEG"));
    // Entry 6 of the strings file replaces the hotline text, the fourth label read by the
    // answerer.
    test::writeAll(path(QStringLiteral("resource/strings.txt")), QStringLiteral("6=服务热线：800-123\n").toUtf8());
    TSkinSourceDlg editionSkin(*system);  // the bundle is read once per run
    SetSkinSource(&editionSkin);
    // The window and action are the same as before, so the about box must ask for the current skin
    // source each time it opens.
    about->trigger();
    EXPECT_EQ(shown.Picture, QSize(200, 60));
    // value gives an empty string when the list is too short, so a missing line fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(shown.Lines.value(3), QStringLiteral("服务热线：800-123"));
    // Both skin sources end with this scope, while the main window lives on until TearDown.
    SetSkinSource(nullptr);
}

}  // namespace
}  // namespace qv::app
