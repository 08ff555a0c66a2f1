#include "app/budget_error.h"
#include "app/client_system.h"
#include "app/message_boxes.h"
#include "app/program.h"
#include "app/skin_source.h"
#include "app/user_class.h"
#include "documents/version.h"
#include "platform/registry/registry.h"
#include "platform/text/codepage.h"

#include "app_fixture.h"

#include <QFileInfo>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <archive.h>
#include <archive_entry.h>

namespace qv::app::test {
namespace {

class ProgramTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ProgramHooks() = {};
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages << caption + QLatin1Char('|') + text;
            return false;
        });
    }
    void TearDown() override {
        SetMessageAnswerer({});
        ProgramHooks() = {};
        AppTest::TearDown();
    }
    // The program folder doubles as the folder of the program file: its name is the
    // installation's edition tag.
    std::unique_ptr<TProgram> program() {
        return std::make_unique<TProgram>(programDir(), programDir(), path(QStringLiteral("quantiva")));
    }
    QString log() const { return text::fromCp936(readAll(path(QStringLiteral("debug.log")))); }
    QString document(const QString& tag) {
        const QString file = path(QStringLiteral("工程-%1.yss").arg(tag.isEmpty() ? QStringLiteral("none") : tag));
        documents::TVersion v(model::ftPro);
        v.InstallDirName = tag;
        EXPECT_TRUE(v.SavetoStroageFile(file));
        return file;
    }
    void writeSettings(const std::function<void(TClientSystem&)>& change) {
        TClientSystem s(programDir(), programDir());
        change(s);
        s.SaveSetting();
    }
    QStringList messages;
};

TEST_F(ProgramTest, StartsInOrderKeepsTheSplashUpAndEndsCleanly) {
    QStringList steps;
    auto& h = ProgramHooks();
    h.CreatePluginList = [&](const QString& dir) { steps << QStringLiteral("plugins:") + QFileInfo(dir).fileName(); };
    h.CreateMainWindow = [&](const QString& doc) -> QWidget* {
        steps << QStringLiteral("main:") + doc;
        EXPECT_EQ(UserClass(), nullptr);  // the profile comes after the main window
        return nullptr;
    };
    h.CreateHelpWindow = [&] { steps << QStringLiteral("help"); };
    h.CreateShareData = [&] {
        steps << QStringLiteral("share");
        EXPECT_NE(UserClass(), nullptr);
        EXPECT_NE(SkinSource(), nullptr);
    };
    h.CreateStartPage = [&] {
        steps << QStringLiteral("start");
        throw std::runtime_error("start page failed");  // dropped
    };
    h.LoadPlugins = [&] { steps << QStringLiteral("load plugins"); };
    h.LoadLibraryIndex = [&] { steps << QStringLiteral("index"); };
    h.SetJobTimerEnabled = [&](bool on) { steps << QStringLiteral("timer:%1").arg(on); };
    h.FinalizeStartPage = [&] { steps << QStringLiteral("finalize start"); };
    h.DestroyForms = [&] {
        steps << QStringLiteral("destroy");
        EXPECT_NE(ClientSystem(), nullptr);  // the system object outlives the forms
    };
    h.FreePluginList = [&] { steps << QStringLiteral("free plugins"); };

    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), path(QStringLiteral("no such file.yss"))}));
    EXPECT_TRUE(p->CommandLineDocument().isEmpty());
    EXPECT_GE(p->SplashLifetimeMs(), TProgram::kMinSplashMs);
    EXPECT_EQ(p->SplashStatusLog(),
              (QStringList{"校验网络状态...", "初始化应用...", "初始化应用... 换肤", "起始页面...",
                           "附加工具...", "加载数据库..."}));
    ASSERT_NE(ClientSystem(), nullptr);
    EXPECT_NE(BudgetError(), nullptr);
    EXPECT_NE(p->Inet(), nullptr);
    EXPECT_TRUE(SkinSource()->IsSkinActive());  // our default package, written at the first start
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("换肤文件/默认皮肤.nrvface"))));
    EXPECT_TRUE(log().contains(QStringLiteral("home file ") + path(QStringLiteral("home.rar"))));
    EXPECT_TRUE(log().contains(QStringLiteral("B2-") + path(QStringLiteral("home.rar"))));

    p->WaitForRegistryThread();
    registry::TRegistry machine(registry::TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyReadOnly(QStringLiteral("Software\\nrvsoft\\quantiva\\sheel")));
    EXPECT_EQ(machine.ReadString(QStringLiteral("计价软件")), path(QStringLiteral("quantiva")));
    registry::TRegistry classes(registry::TRootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.OpenKeyReadOnly(QStringLiteral("yss file\\Shell\\打开TesmorPelvan云计价软件预算文件(&R)\\command")));
    EXPECT_EQ(classes.ReadString(QString()), path(QStringLiteral("quantiva")) + QStringLiteral(" \"%1\""));
    ASSERT_TRUE(classes.OpenKeyReadOnly(QStringLiteral("\\.yss\\DefaultIcon")));
    EXPECT_EQ(classes.ReadString(QString()), path(QStringLiteral("quantiva,2")));

    writeAll(path(QStringLiteral("baks")), "backup list");
    const QString temp = ClientSystem()->NewTempFileName();
    writeAll(temp, "t");
    EXPECT_EQ(p->Finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("baks"))));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(ClientSystem(), nullptr);
    EXPECT_EQ(UserClass(), nullptr);
    EXPECT_EQ(steps, (QStringList{"plugins:工具", "main:", "help", "share", "start", "load plugins",
                                  "index", "timer:1", "finalize start", "destroy", "free plugins"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ProgramTest, StandInMainWindowRunsTheLoopUntilItCloses) {
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    ASSERT_NE(p->MainWindow(), nullptr);
    EXPECT_EQ(p->MainWindow()->windowTitle(), QStringLiteral("quantiva"));
    QTimer::singleShot(50, p->MainWindow(), [&] {
        EXPECT_TRUE(p->MainWindow()->isVisible());
        p->MainWindow()->close();
    });
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(p->Run(*app), 0);
    EXPECT_EQ(p->Finish(), 0);
    EXPECT_EQ(ClientSystem(), nullptr);
}

TEST_F(ProgramTest, OfflineStartDoesNotConfigureTheNetwork) {
    writeSettings([](TClientSystem& s) { s.FCloseNet = true; });
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    EXPECT_FALSE(p->SplashStatusLog().contains(QStringLiteral("校验网络状态...")));
    EXPECT_EQ(p->SplashStatusLog().first(), QStringLiteral("初始化应用..."));
}

TEST_F(ProgramTest, HomeArchiveIsUnpackedOrLogged) {
    {
        struct archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path(QStringLiteral("home.rar"))).constData()), ARCHIVE_OK);
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, "index.htm");
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_size(e, 6);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, "<html>", 6);
        archive_entry_free(e);
        archive_write_close(a);
        archive_write_free(a);
    }
    {
        auto p = program();
        ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
        EXPECT_EQ(readAll(path(QStringLiteral("临时文件/home/index.htm"))), QByteArray("<html>"));
    }
    writeAll(path(QStringLiteral("home.rar")), "no archive");
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    EXPECT_TRUE(log().contains(QStringLiteral("B1-") + path(QStringLiteral("home.rar"))));
}

TEST_F(ProgramTest, DocumentOfThisInstallationOpensHere) {
    QString opened;
    ProgramHooks().CreateMainWindow = [&](const QString& doc) -> QWidget* {
        opened = doc;
        return nullptr;
    };
    const QString file = document(QStringLiteral("计价软件").toUpper());
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), file}));
    EXPECT_EQ(opened, file);
    EXPECT_EQ(p->CommandLineDocument(), file);
}

TEST_F(ProgramTest, DocumentsThatEndTheStartEarly) {
    const QString junk = path(QStringLiteral("坏.yss"));
    writeAll(junk, "not a compound file");
    const QString untagged = document(QString());
    struct Case {
        QString file;
        QString message;
        QString logLine;
    } cases[] = {
        {junk, QStringLiteral("打开|文件格式不正确，无法打开-") + junk, QStringLiteral("A1-") + junk},
        {untagged, QString(), QStringLiteral("A2-") + untagged},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto p = program();
        EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), c.file}));
        EXPECT_FALSE(p->SplashCreated());
        EXPECT_EQ(p->MainWindow(), nullptr);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(log().contains(c.logLine));
        p->Finish();
    }
}

TEST_F(ProgramTest, DocumentOfAnotherEditionIsHandedToItsRegisteredProgram) {
    const QString file = document(QStringLiteral("另一版本"));
    // Key missing: the program ends without a message.
    {
        auto p = program();
        EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), file}));
        EXPECT_TRUE(messages.isEmpty());
    }
    // Registered, but the program is gone.
    {
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\nrvsoft\\quantiva\\sheel"), true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("另一版本"), path(QStringLiteral("gone/quantiva"))));
        auto p = program();
        EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), file}));
        EXPECT_EQ(messages, QStringList{QStringLiteral("警告|无法找到软件主程序，请先打开软件，选择打开文件！")});
    }
    // Registered and present: started with the document; no window here.
    const QString marker = path(QStringLiteral("handed.txt"));
    const QString other = path(QStringLiteral("other/quantiva"));
    writeAll(other, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(marker) + "'\n"));
    QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\nrvsoft\\quantiva\\sheel"), true));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("另一版本"), other));
    auto p = program();
    EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), file}));
    EXPECT_FALSE(p->SplashCreated());
    for (int i = 0; i < 100 && readAll(marker).isEmpty(); ++i)
        QThread::msleep(20);
    EXPECT_EQ(QString::fromUtf8(readAll(marker)), file);
}

}  // namespace
}  // namespace qv::app::test
