/*
 * Pins down how TActionList stores, finds, runs, updates and orders QAction objects, on small
 * lists built in the tests and on the main window's set from CreateMainActions. Lookup goes by an
 * action's current object name, so some tests rename actions through Qt and ask the list again. A
 * run passes an optional hook before the handler, and update rules run on request or from a timer
 * that lists share. The hotkey test carries captions, shortcuts, hints and visibility through
 * TClientSystem to disk and into a fresh list.
 */
#include "app/frame/action_list.h"
#include "app/system/client_system.h"
#include "app/frame/main_actions.h"

#include "tests/app/app_fixture.h"

#include <QAction>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qv::app {
namespace {

class ActionListTest : public test::AppTest {};

TEST_F(ActionListTest, MainActionsByNameWithCaptionCategoryShortcutAndTag) {
    TActionList list;
    CreateMainActions(list);

    // Names go in lowercased, so two actions called actA and ACTA would collapse into one entry
    // and leave the set smaller than Count().
    QSet<QString> names;
    for (QAction* a : list.Actions()) {
        names.insert(a->objectName().toLower());
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
        EXPECT_FALSE(list.Category(a).isEmpty()) << a->objectName().toStdString();
    }
    EXPECT_EQ(names.size(), list.Count());  // one action per name
    EXPECT_EQ(list.Count(), 104);  // with "数据浏览", the library dock's way back

    struct Row {
        const char* name;
        const char* caption;
        const char* category;
        QKeySequence keys;
        int tag;
    };
    // An empty QKeySequence means the action must have no shortcut, not that the column goes
    // unchecked.
    const Row rows[] = {
        {"actfile_new", "新建", "1、文件", QKeySequence(Qt::CTRL | Qt::Key_N), 0},
        {"actfile_saveto", "另存为", "1、文件", QKeySequence(Qt::Key_F12), 0},
        {"actfile_exit", "退出", "1、文件", QKeySequence(Qt::ALT | Qt::Key_F4), 0},
        {"actwin_Close", "关闭", "--7、窗口", QKeySequence(Qt::ALT | Qt::Key_Q), 0},
        {"actWindow_StartWin", "起始页", "--7、窗口", QKeySequence(Qt::Key_F11), 0},
        {"actWindow_RuleFile", "政策法规", "--7、窗口", QKeySequence(), 1},
        {"actPro_ShowStructTree", "结构", "11、工具栏", QKeySequence(Qt::Key_F2), 0},
        {"actPro_ShowDataBrowser", "数据浏览", "11、工具栏", QKeySequence(), 0},
        {"actFlow_F5", "F5计算", "8、工具栏", QKeySequence(Qt::Key_F5), -1},
        {"actFlow_Check_view", "检查结果", "8、工具栏", QKeySequence(Qt::CTRL | Qt::Key_F5), 0},
        {"actHelp_chm", "帮助文档", "6、帮助", QKeySequence(Qt::Key_F1), 0},
        {"actxt_nrvsearch", "云搜索", "10.Tesmor云", QKeySequence(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* a = list.Action(QLatin1String(r.name));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(list.Category(a), QString::fromUtf8(r.category));
        EXPECT_EQ(a->shortcut(), r.keys);
        EXPECT_EQ(list.Tag(a), r.tag);
    }
    EXPECT_EQ(list.Hint(list.Action(QStringLiteral("actTool_DataBase"))),
              QStringLiteral("挂接数据库文件..."));
    EXPECT_TRUE(list[QStringLiteral("actPro_ShowStructTree")]->isChecked());
    EXPECT_FALSE(list[QStringLiteral("WindowTileHorizontal1")]->isEnabled());
    EXPECT_FALSE(list[QStringLiteral("actfile_savetocommonproject")]->isVisible());
    // Every action that waits for its update rule is there, disabled.
    const QStringList pending = PendingMainActions();
    EXPECT_FALSE(pending.isEmpty());
    for (const QString& n : pending) {
        ASSERT_TRUE(list.Action(n)) << n.toStdString();
        EXPECT_FALSE(list.Action(n)->isEnabled()) << n.toStdString();
    }
    // The counterexample to the loop above: actfile_open is not pending, so it must start enabled.
    // Without this pair a list with everything disabled would pass.
    EXPECT_FALSE(pending.contains(QStringLiteral("actfile_open")));
    EXPECT_TRUE(list[QStringLiteral("actfile_open")]->isEnabled());
}

TEST_F(ActionListTest, NamesAreFoundWithoutRegardToCaseAndAreUnique) {
    TActionList list;
    QAction* a = list.Add(QStringLiteral("actfile_open"), QStringLiteral("打开"), QStringLiteral("1、文件"));
    EXPECT_EQ(list.Action(QStringLiteral("ACTFILE_OPEN")), a);
    EXPECT_EQ(list.Action(QStringLiteral("actfile_close")), nullptr);
    // The spelling differs from the first in case alone, so it counts as a duplicate. Both refused
    // calls must leave the list as it was, with one action.
    EXPECT_THROW(list.Add(QStringLiteral("ActFile_Open"), QStringLiteral("x"), QString()),
                 std::invalid_argument);
    EXPECT_THROW(list.Add(QString(), QStringLiteral("x"), QString()), std::invalid_argument);
    EXPECT_EQ(list.Count(), 1);
}

// Names match as their case foldings do, whatever their characters: the letters at the edges
// of A-Z, the signs beside them, letters outside ASCII and their full-width forms.
TEST_F(ActionListTest, NamesMatchAsTheirCaseFoldingsDo) {
    // The rows carry no verdict; the expected answer is computed from toCaseFolded, so matching
    // and differing pairs stand side by side. In the second row the signs 0x40 and 0x60 differ in
    // the same bit as a capital and its small letter, yet neither has a case, so they must not
    // match.
    const struct {
        const char* Added;
        const char* Asked;
    } cases[] = {
        {"actAZ_az", "ACTaz_AZ"}, {"act@[", "act`{"},     {"act`{", "ACT@["},      {"actÄrger", "ACTärger"},
        {"actΣ图", "ACTσ图"},     {"act中文", "ACT中文"}, {"actA", "actＡ"},        {"actＡ", "ACTａ"},
        {"actfoo", "actföo"},     {"act_9", "ACT_9"},     {"actStraße", "ACTSTRASSE"}, {"actİ", "acti"},
    };
    for (const auto& c : cases) {
        const QString added = QString::fromUtf8(c.Added);
        const QString asked = QString::fromUtf8(c.Asked);
        SCOPED_TRACE(asked.toStdString());
        TActionList list;
        QAction* a = list.Add(added, QStringLiteral("x"), QString());
        EXPECT_EQ(list.Action(asked) == a, added.toCaseFolded() == asked.toCaseFolded());
        EXPECT_EQ(list.Action(added), a);
        // Once renamed, the names are found again from the actions themselves.
        a->setObjectName(added);
        EXPECT_EQ(list.Action(asked) == a, added.toCaseFolded() == asked.toCaseFolded());
    }
}

// A name is the action's object name as it is now: renamed actions are found by their new
// name only, and of two equal names the one added first.
TEST_F(ActionListTest, RenamedActionsAreFoundByTheirNewName) {
    TActionList list;
    QAction* a = list.Add(QStringLiteral("actA"), QStringLiteral("A"), QString());
    QAction* b = list.Add(QStringLiteral("actB"), QStringLiteral("B"), QString());
    a->setObjectName(QStringLiteral("actRenamed"));
    EXPECT_EQ(list.Action(QStringLiteral("ACTRENAMED")), a);
    EXPECT_EQ(list.Action(QStringLiteral("actA")), nullptr);
    QAction* c = list.Add(QStringLiteral("actA"), QStringLiteral("A2"), QString());
    EXPECT_EQ(list.Action(QStringLiteral("acta")), c);
    b->setObjectName(QStringLiteral("actC"));
    // Renaming goes straight to QAction and meets no check for duplicates, so b and c end up with
    // names that differ only in case. The lookup then has to give b, which was added before c.
    c->setObjectName(QStringLiteral("actc"));
    EXPECT_EQ(list.Action(QStringLiteral("ACTC")), b);
    // Add compares with the current names: a is now actRenamed, which equals actRENAMED but for
    // case.
    EXPECT_THROW(list.Add(QStringLiteral("actRENAMED"), QStringLiteral("x"), QString()), std::invalid_argument);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ActionListTest, ExecuteRunsTheHandlerUnlessTheHookTakesItOver) {
    TActionList list;
    list.Add(QStringLiteral("actA"), QStringLiteral("A"), QStringLiteral("1"));
    QAction* b = list.Add(QStringLiteral("actB"), QStringLiteral("B"), QStringLiteral("1"));
    QStringList ran;
    list.SetExecute(QStringLiteral("actA"), [&](QAction* a) { ran << a->objectName(); });
    list.SetExecute(QStringLiteral("actB"), [&](QAction* a) { ran << a->objectName(); });

    list.Action(QStringLiteral("actA"))->trigger();  // a click is an Execute
    EXPECT_EQ(ran, QStringList{QStringLiteral("actA")});

    QStringList hooked;
    // Returning true claims the action and keeps its handler from running; false lets the handler
    // go ahead. Here actA is claimed and actB is not, so ran grows by actB alone, while Execute
    // reports true for both.
    list.SetExecuteHook([&](QAction* a) {
        hooked << a->objectName();
        return a->objectName().compare(QLatin1String("acta"), Qt::CaseInsensitive) == 0;
    });
    EXPECT_TRUE(list.Execute(QStringLiteral("ACTA")));
    EXPECT_TRUE(list.Execute(QStringLiteral("actB")));
    EXPECT_EQ(hooked, (QStringList{QStringLiteral("actA"), QStringLiteral("actB")}));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("actA"), QStringLiteral("actB")}));  // A taken over

    // Execute reports false both for a disabled action and for an unknown name, and ran keeps its
    // two earlier entries: actA from the trigger and actB from the hooked run.
    b->setEnabled(false);
    EXPECT_FALSE(list.Execute(QStringLiteral("actB")));
    EXPECT_FALSE(list.Execute(QStringLiteral("nothing")));
    EXPECT_EQ(ran.size(), 2);
}

TEST_F(ActionListTest, OneUpdatePassFromTheIdleTimer) {
    TActionList list;
    QAction* a = list.Add(QStringLiteral("actA"), QStringLiteral("A"), QStringLiteral("1"));
    list.Add(QStringLiteral("actB"), QStringLiteral("B"), QStringLiteral("1"));  // no update rule
    bool documentOpen = false;
    int passes = 0;
    list.SetUpdate(QStringLiteral("actA"), [&](QAction* act) {
        ++passes;
        act->setEnabled(documentOpen);
    });
    list.UpdateActions();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(a->isEnabled());

    documentOpen = true;
    list.SetAutoUpdate(true, 5);
    EXPECT_TRUE(list.AutoUpdate());
    // qWaitFor keeps the event loop turning so that the timer can fire, and returns as soon as the
    // condition holds; 2000 ms is the limit, not the usual duration.
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->isEnabled(); }, 2000));
    // A second list shares the timer; a list freed while registered is left out.
    int otherPasses = 0;
    {
        TActionList other;
        other.Add(QStringLiteral("actC"), QStringLiteral("C"), QStringLiteral("1"));
        other.SetUpdate(QStringLiteral("actC"), [&](QAction*) { ++otherPasses; });
        other.SetAutoUpdate(true, 5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return otherPasses > 0; }, 2000));
    }
    // By now other is destroyed while still registered. A further pass on list shows that the
    // shared timer goes on for the list that remains.
    const int before = passes;
    EXPECT_TRUE(QTest::qWaitFor([&] { return passes > before; }, 2000));
    list.SetAutoUpdate(false);
    EXPECT_FALSE(list.AutoUpdate());
    // Taken after switching off, so earlier passes do not count. qWait handles events for 30 ms,
    // in which a timer still running could raise the number.
    const int stopped = passes;
    QTest::qWait(30);
    EXPECT_EQ(passes, stopped);
}

// Places kept for parts made later, filled in any order: the list ends in the order it would
// have had with every part added at once.
TEST_F(ActionListTest, KeptPlacesTakeTheirActionsWhereThePartsStoodInAnyOrder) {
    struct TCase {
        const char* Name;
        std::vector<int> Fill;  // the places in the order their parts come
    };
    const TCase cases[] = {{"in order", {0, 1, 2}}, {"backwards", {2, 1, 0}}, {"middle first", {1, 2, 0}}, {"one never", {2, 0}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TActionList list;
        auto add = [&list](const QString& AName) { list.Add(AName, AName, QStringLiteral("1")); };
        add(QStringLiteral("first"));
        // Places 0 and 1 are reserved with no action between them, so their order can come only
        // from the order of the ReservePlace calls. The layout is first, [0], [1], between, [2],
        // last.
        int places[3];
        places[0] = list.ReservePlace();
        places[1] = list.ReservePlace();
        add(QStringLiteral("between"));
        places[2] = list.ReservePlace();
        add(QStringLiteral("last"));
        for (int p : c.Fill) {
            // OpenPlace directs the following Add calls into the given place and returns the place
            // open before, -1 when there was none. Handing that value back ends the filling, so
            // that "after" lands at the end of the list.
            const int was = list.OpenPlace(places[p]);
            EXPECT_EQ(was, -1);
            add(QStringLiteral("p%1a").arg(p));
            add(QStringLiteral("p%1b").arg(p));
            list.OpenPlace(was);
        }
        add(QStringLiteral("after"));
        QStringList expected{QStringLiteral("first")};
        // A place contributes its two names only when its part came. For Fill {2, 0} the expected
        // order is first, p0a, p0b, between, p2a, p2b, last, after: eight actions, although place
        // 2 was filled before place 0.
        auto part = [&](int p) {
            if (std::find(c.Fill.begin(), c.Fill.end(), p) != c.Fill.end())
                expected << QStringLiteral("p%1a").arg(p) << QStringLiteral("p%1b").arg(p);
        };
        part(0);
        part(1);
        expected << QStringLiteral("between");
        part(2);
        expected << QStringLiteral("last") << QStringLiteral("after");
        QStringList names;
        for (QAction* a : list.Actions())
            names << a->objectName();
        EXPECT_EQ(names, expected);
        EXPECT_EQ(list.Count(), expected.size());
        for (const QString& n : expected)
            EXPECT_TRUE(list.Action(n));
    }
}

TEST_F(ActionListTest, ShortcutDialogOffersNeitherHiddenCategoriesNorTagMinusOne) {
    TActionList list;
    CreateMainActions(list);
    EXPECT_TRUE(list.IsUserEditable(list[QStringLiteral("actfile_open")]));
    EXPECT_FALSE(list.IsUserEditable(list[QStringLiteral("actwin_Close")]));  // "--7、窗口"
    EXPECT_FALSE(list.IsUserEditable(list[QStringLiteral("actFlow_F5")]));    // tag -1
    // The order is by character code, not by number: "10." and "11、" come before "1、" because the
    // digits 0 and 1 have smaller codes than the sign 、 after the single 1.
    EXPECT_EQ(list.UserCategories(),
              (QStringList{QStringLiteral("10.Tesmor云"), QStringLiteral("11、工具栏"),
                           QStringLiteral("1、文件"), QStringLiteral("2、工程参数"),
                           QStringLiteral("3、招标投标"), QStringLiteral("5、工具"),
                           QStringLiteral("6、帮助"), QStringLiteral("8、工具栏")}));
}

TEST_F(ActionListTest, HotkeyFileAppliedByNameToTheMainWindowKind) {
    test::writeAll(path(QStringLiteral("hotkey.xml")), test::fixture("hotkey.xml"));
    TClientSystem system(programDir(), programDir());
    TActionList list;
    CreateMainActions(list);
    list.LoadHotkeys(system, hkMainWin);

    QAction* save = list[QStringLiteral("actfile_save")];
    EXPECT_EQ(save->text(), QStringLiteral("保存工程"));  // not the project window's entry
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(list.Hint(save), QStringLiteral("保存当前文件"));
    // CreateMainActions gave this action Ctrl+N. A stored 0 is a setting of its own that removes
    // the shortcut, unlike a missing entry, which leaves it alone.
    EXPECT_EQ(list[QStringLiteral("actfile_new")]->shortcut(), QKeySequence());  // stored as 0
    QAction* qq = list[QStringLiteral("actHelp_QQ")];
    EXPECT_FALSE(qq->isVisible());
    EXPECT_EQ(qq->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    // Actions without an entry keep their own settings.
    EXPECT_EQ(list[QStringLiteral("actfile_open")]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

    // What the shortcut dialog changed survives a save and a fresh list.
    list[QStringLiteral("actfile_open")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    list.SaveHotkeys(system, hkMainWin);
    // The new list starts with the built-in Ctrl+O for actfile_open, so finding Ctrl+P there
    // proves that it came through the file.
    TActionList again;
    CreateMainActions(again);
    again.LoadHotkeys(system, hkMainWin);
    EXPECT_EQ(again[QStringLiteral("actfile_open")]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(again[QStringLiteral("actfile_save")]->text(), QStringLiteral("保存工程"));
    EXPECT_FALSE(again[QStringLiteral("actHelp_QQ")]->isVisible());
    EXPECT_EQ(again.Hint(again[QStringLiteral("actfile_exit")]), QString());

    // The project window's kind is untouched by the main window's save.
    QAction projectSave(QStringLiteral("保存"));
    projectSave.setObjectName(QStringLiteral("actfile_save"));
    // The caption turns from 保存 into 工程保存, the entry kept under hkProjectFile, although hkMainWin
    // holds 保存工程 for the same name.
    system.LoadHotkeys(hkProjectFile, {&projectSave});
    EXPECT_EQ(projectSave.text(), QStringLiteral("工程保存"));
}

}  // namespace
}  // namespace qv::app
