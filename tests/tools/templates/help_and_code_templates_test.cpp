// The code templates and their picker, and the script reference window reached from the
// main window's "变量说明" and message 1231.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/main_menus.h"
#include "app/frame/program.h"
#include "app/windows/message_boxes.h"
#include "platform/messages/messages.h"
#include "tests/scripting/script_test_util.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/templates/code_templates.h"
#include "tools/templates/help_dlg.h"
#include "tools/templates/script_code_template_dlg.h"
#include "tools/templates/template_wiring.h"
#include "tools/templates/script_forms.h"
#include "scripting/script_host_hooks.h"
#include "platform/pascal/script_engine.h"
#include <QApplication>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::tools::templates {
namespace {

// Checks the script templates first as plain text by index, then by running them in a project's
// script host, and then through the picker, whose answerer acts as the user. The help window tests
// go through the program hooks: CreateHelpWindow makes one hidden window, and the main window's
// action, a message and a menu item show that same window. Dialog answerers and hooks are global
// state, so the fixtures put them back after each test.
TEST(CodeTemplates, TheCommentHeaderCarriesTheDateAndNothingElseChanges) {
    ASSERT_EQ(ScriptCodeTemplates().size(), 5);
    const QString a = ScriptCodeTemplateText(0, QStringLiteral("2026-12-17"));
    const QString b = ScriptCodeTemplateText(0, QStringLiteral("2026-12-18"));
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    ASSERT_EQ(la.size(), 8);
    EXPECT_EQ(la.first(), QString(60, QLatin1Char('/')));
    EXPECT_EQ(la.last(), QString(61, QLatin1Char('/')));
    EXPECT_EQ(la[3], QStringLiteral("// 作者：         创建时间:2026-12-17"));
    for (int i = 0; i < la.size(); ++i)
        if (i != 3)
            EXPECT_EQ(la[i], lb[i]);
    EXPECT_NE(la[3], lb[3]);
    // Valid indexes run from 0 to 4; the first one past the end gives an empty text and no
    // failure.
    EXPECT_TRUE(ScriptCodeTemplateText(5, QStringLiteral("x")).isEmpty());
}

// The templates a script writer takes must compile and run in a document window's host.
TEST(CodeTemplates, TheProgramTemplatesCompileAndRun) {
    test_support::RegisterClassesOnce();
    scripting::test::TProjectHost p;
    // The plug-in template looks its plug-in up by caption, so the site has to offer this one. It
    // stands at index 0, the value expected in PluginsRun at the end.
    p.Site.Plugins = {QStringLiteral("导入工程文件")};
    // Template 0 is the comment header, and template 2 needs the form classes, which the next test
    // registers.
    for (int i : {1, 3, 4}) {
        bool compiled = false;
        p.Host->RunScriptLines({ScriptCodeTemplateText(i, TodayShortDate())}, &compiled);
        EXPECT_TRUE(compiled) << i << ": " << p.Host->LastMessages().join('\n').toStdString();
        // A clean compile is not enough: a message without the "Compiler:" prefix, such as one
        // from a runtime error, fails the case too.
        for (const QString& m : p.Host->LastMessages())
            EXPECT_TRUE(m.startsWith(QLatin1String("Compiler:"))) << i << ": " << m.toStdString();
    }
    // "运行插件" runs the plug-in of its caption.
    EXPECT_EQ(p.Site.PluginsRun, QList<int>{0});
}

// "创建新窗口": the script's form is shown while it processes messages and is freed after.
TEST(CodeTemplates, TheFormTemplateShowsItsFormAndFreesIt) {
    test_support::RegisterClassesOnce();
    // The hook has to be set before the host is made, as the host takes the form classes in while
    // it is built. It is cleared straight afterwards so that later tests do not inherit it.
    scripting::ScriptHostHooks().RegisterForms = [](pascal::TScriptEngine& e) { RegisterScriptForms(e); };
    scripting::test::TProjectHost p;
    scripting::ScriptHostHooks() = {};
    // The form exists only while the script runs, so its title and memo text have to be caught at
    // the moment it is shown. Returning false lets the event go on to the widget.
    struct TShown : QObject {
        QStringList Titles, Memo;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) {
                    Titles << w->windowTitle();
                    for (auto* m : w->findChildren<QPlainTextEdit*>())
                        Memo << m->toPlainText();
                }
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    bool compiled = false;
    p.Host->RunScriptLines({ScriptCodeTemplateText(2, QString())}, &compiled);
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(compiled) << p.Host->LastMessages().join('\n').toStdString();
    for (const QString& m : p.Host->LastMessages())
        EXPECT_TRUE(m.startsWith(QLatin1String("Compiler:"))) << m.toStdString();
    EXPECT_TRUE(shown.Titles.contains(QStringLiteral("Name")));
    EXPECT_EQ(shown.Memo.value(0), QStringLiteral("Welcome to Form Test.\nPlease wait..."));
    // A form that was merely hidden would still be among the top-level widgets, so this tells
    // freeing from hiding.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), QStringLiteral("Name")) << "the form is freed after the run";
}

class CodeTemplatePickerTest : public ::testing::Test {
protected:
    void TearDown() override { app::SetDialogAnswerer({}); }
};

TEST_F(CodeTemplatePickerTest, AClickedEntryFillsTheMemoAndOkHandsItOver) {
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TScriptCodeTemplateDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("代码模板"));
        EXPECT_EQ(dlg->List()->count(), 5);
        EXPECT_TRUE(dlg->Memo()->toPlainText().isEmpty());
        // The list needs a layout before visualItemRect gives a usable place, so the dialog is
        // shown first. The click goes to the viewport, whose coordinates that rectangle uses.
        dlg->show();
        QListWidgetItem* item = dlg->List()->item(1);
        QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {}, dlg->List()->visualItemRect(item).center());
        EXPECT_EQ(dlg->Memo()->toPlainText(), ScriptCodeTemplateText(1, QString()));
        // An edit after the choice shows that OK returns the memo's text and not the template's.
        dlg->Memo()->appendPlainText(QStringLiteral("// 我的"));
        dlg->OkButton()->click();
        return d->result();
    });
    QString text;
    ASSERT_TRUE(SelectScriptCodeTemplate(text));
    EXPECT_EQ(text, ScriptCodeTemplateText(1, QString()) + QStringLiteral("\n// 我的"));
}

TEST_F(CodeTemplatePickerTest, OkWithoutAnEntryGivesAnEmptyTextCancelGivesNothing) {
    app::SetDialogAnswerer([](QDialog* d) {
        static_cast<TScriptCodeTemplateDlg*>(d)->OkButton()->click();
        return d->result();
    });
    // The preset text tells the two outcomes apart: OK overwrites it even with nothing chosen,
    // while Cancel leaves it as it was.
    QString text = QStringLiteral("stays");
    EXPECT_TRUE(SelectScriptCodeTemplate(text));
    EXPECT_TRUE(text.isEmpty());
    app::SetDialogAnswerer([](QDialog* d) {
        static_cast<TScriptCodeTemplateDlg*>(d)->CancelButton()->click();
        return d->result();
    });
    text = QStringLiteral("stays");
    EXPECT_FALSE(SelectScriptCodeTemplate(text));
    EXPECT_EQ(text, QStringLiteral("stays"));
}

class HelpWindowTest : public editing::test::EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        savedProgram = app::ProgramHooks();
        savedMain = app::MainDlgHooks();
        // Both hook sets are emptied after being saved, so that what the tests see comes from
        // InstallTemplateTools alone.
        app::ProgramHooks() = {};
        app::MainDlgHooks() = {};
        InstallTemplateTools();
    }
    // The order matters: the main window goes first, then DestroyForms runs while the installed
    // hooks are still in place. Restoring the saved hooks earlier would call another DestroyForms,
    // or none, and the help window could outlive the test.
    void TearDown() override {
        main.reset();
        if (app::ProgramHooks().DestroyForms)
            app::ProgramHooks().DestroyForms();
        app::ProgramHooks() = savedProgram;
        app::MainDlgHooks() = savedMain;
        EditingTest::TearDown();
    }
    app::TProgramHooks savedProgram;
    app::TMainDlgHooks savedMain;
    std::unique_ptr<app::TMainDlg> main;
};

TEST_F(HelpWindowTest, OneStayOnTopWindowShownByTheActionAndTheMessageHiddenByEsc) {
    ASSERT_TRUE(app::ProgramHooks().CreateHelpWindow);
    app::ProgramHooks().CreateHelpWindow();
    THelpDlg* help = HelpWindow();
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("脚本说明"));
    EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(help->Tabs()->tabText(0), QStringLiteral("代码变量"));
    EXPECT_EQ(help->Tabs()->tabText(1), QStringLiteral("换算脚本"));
    EXPECT_TRUE(help->CodeVariables()->toPlainText().contains(QStringLiteral("5 = 分部分项或技术措施(页面)")));
    EXPECT_TRUE(help->ConversionScript()->toPlainText().contains(QStringLiteral("T={查找条件}\\{查找条件}")));

    main = std::make_unique<app::TMainDlg>();
    QAction* action = main->ActionList()[QStringLiteral("acthelp_Script")];
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(main->ActionList().Execute(QStringLiteral("acthelp_Script")));
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    // The second tab is chosen so that showing the window again can prove it kept its state; a
    // newly made window would open on its own default tab.
    help->Tabs()->setCurrentIndex(1);
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    // Message 1231 shows the same window again, on the tab it had.
    messages::SendMessage(main.get(), messages::WM_SHOW_SCRIPT_HELP);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(HelpWindow(), help);
    EXPECT_EQ(help->Tabs()->currentIndex(), 1);
}

TEST_F(HelpWindowTest, TheHelpMenuOffersTheReference) {
    app::ProgramHooks().CreateHelpWindow();
    THelpDlg* help = HelpWindow();
    ASSERT_TRUE(help);
    // Makes sure the window is hidden, so that its being visible at the end can be credited to the
    // menu item.
    help->hide();
    main = std::make_unique<app::TMainDlg>();
    QAction* item = nullptr;
    for (QAction* a : main->Menus().tbxsbmntmHelp->actions())
        if (a->text() == QStringLiteral("变量说明"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(help->isVisible());
}

}  // namespace
}  // namespace qv::tools::templates
