// The options of "工程参数(&R)" on a real project window through the main window's actions:
// enabled and checked by the document, toggled with or without marking it modified, and the
// steps that follow some of them.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/project_options.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// Message boxes are answered by the fixture: the text goes into asked and the reply is the current
// value of answer, so a test plays Yes or No by setting a flag and then checks what was put to the
// user.
class ProjectOptionsTest : public test::MainWindowFlowTest {
protected:
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        // Needs main, so it comes after the base set-up.
        app::InstallProjectOptionActions(*main);
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            asked << text;
            // Read when the box comes up, not when the answerer is installed, so a test may change
            // its answer between two runs.
            return answer;
        });
    }
    void TearDown() override {
        // The answerer captures this fixture, so it is taken out before the fixture goes.
        app::SetMessageAnswerer({});
        MainWindowFlowTest::TearDown();
    }
    // Saves a small project and opens it through the main window. What shape changes is written to
    // the file first, so the window gets those settings by loading them. Returns null if the
    // active document is not a project window. The checks are EXPECT because ASSERT needs a
    // function returning void.
    TProjectChildwin* open(const std::function<void(documents::TProjectFile&)>& shape = {}) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        if (shape)
            shape(file);
        const QString path = docPath(QStringLiteral("选项.yss"));
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
        EXPECT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        // Points at the window's own project, not at the local file above, which ends with this
        // call. It is usable only while that window's document lives.
        project = w ? dynamic_cast<documents::TProjectFile*>(w->Document()->BaseFile()) : nullptr;
        return w;
    }
    QAction* action(const char* name) const { return main->ActionList().Action(QString::fromLatin1(name)); }

    documents::TProjectFile* project = nullptr;
    QStringList asked;
    // No by default, so a step that asks is declined unless the test says otherwise.
    bool answer = false;
};

TEST_F(ProjectOptionsTest, EveryOptionIsDisabledAndUncheckedWithoutAProjectWindow) {
    int count = 0;
    const app::TProjectOption* options = app::ProjectOptions(&count);
    // A fixed count: adding or removing an option fails here until the number is changed.
    ASSERT_EQ(count, 21);
    main->ActionList().UpdateActions();
    for (int i = 0; i < count; ++i) {
        QAction* a = action(options[i].Action);
        ASSERT_TRUE(a) << options[i].Action;
        EXPECT_FALSE(a->isEnabled()) << options[i].Action;
        EXPECT_FALSE(a->isChecked()) << options[i].Action;
    }
    EXPECT_FALSE(action("act_Project_ShowParamMenu")->isVisible());
    // By kind: automatic calculation for projects and ration and resource libraries only.
    const app::TProjectOption* autoCalc = app::FindProjectOption(QStringLiteral("actProject_AutoCalc"));
    const app::TProjectOption* lockBill = app::FindProjectOption(QStringLiteral("actProject_LockBill"));
    // Kinds 3 and 4 tell the two rules apart: automatic calculation is enabled there, locking
    // bills is not. Kind 1 enables both; 0, 2 and 6 neither.
    for (int kind : {0, 1, 2, 3, 4, 6}) {
        EXPECT_EQ(app::ProjectOptionEnabled(*autoCalc, kind), kind == 1 || kind == 3 || kind == 4) << kind;
        EXPECT_EQ(app::ProjectOptionEnabled(*lockBill, kind), kind == 1) << kind;
    }
}

TEST_F(ProjectOptionsTest, EachOptionShowsTogglesAndMarksByItsRule) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w && project);
    int count = 0;
    const app::TProjectOption* options = app::ProjectOptions(&count);
    EXPECT_TRUE(enabled("act_Project_ShowParamMenu"));
    EXPECT_TRUE(action("act_Project_ShowParamMenu")->isVisible());
    for (int i = 0; i < count; ++i) {
        const app::TProjectOption& o = options[i];
        // The steps with questions and refusals have tests of their own.
        if (o.Step == app::TOptionStep::LockTender || o.Step == app::TOptionStep::AmountVar ||
            o.Step == app::TOptionStep::AutoCalc)
            continue;
        // Cleared in each round, so the mark checked at the end comes from this option and not
        // from the one before.
        w->SetModified(false);
        // A pointer into the open project: the same address gives the value before and after the
        // run, hence the copy in before.
        bool* field = o.Field(*project);
        ASSERT_TRUE(field) << o.Action;
        const bool before = *field;
        ASSERT_TRUE(enabled(o.Action)) << o.Action;
        EXPECT_EQ(action(o.Action)->isChecked(), before) << o.Action;
        answer = false;
        ASSERT_TRUE(run(o.Action)) << o.Action;
        EXPECT_EQ(*field, !before) << o.Action;
        main->ActionList().UpdateActions();
        EXPECT_EQ(action(o.Action)->isChecked(), !before) << o.Action;
        // These two options change their field but leave the document unmodified. The std::string
        // makes the comparison go by text rather than by pointer.
        const bool marks = std::string(o.Action) != "actProject_LockLineNo" &&
                           std::string(o.Action) != "actProject_AllowChangeRationPrice";
        EXPECT_EQ(w->IsModified(), marks) << o.Action;
    }
}

// The check mark is the inverse of the field: LockTenderProject true shows unchecked, false shows
// checked.
TEST_F(ProjectOptionsTest, CheckedMeansTheTenderIsUnlockedAndUnlockingAsksFirst) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) { f.FileRule->LockTenderProject = true; });
    ASSERT_TRUE(w);
    w->SetModified(false);
    EXPECT_TRUE(enabled("actProject_LockTenderProject"));
    EXPECT_FALSE(action("actProject_LockTenderProject")->isChecked());
    answer = false;  // No: stays locked
    run("actProject_LockTenderProject");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).startsWith(QStringLiteral("注意：\n\r招标人要求内容是不能修改，\r\n")));
    EXPECT_TRUE(project->FileRule->LockTenderProject);
    EXPECT_FALSE(w->IsModified());
    answer = true;
    run("actProject_LockTenderProject");
    EXPECT_FALSE(project->FileRule->LockTenderProject);
    EXPECT_FALSE(project->FileCalcOption->LockBill);
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(action("actProject_LockTenderProject")->isChecked());
    // Locking again asks nothing and locks the bills too.
    asked.clear();
    // answer is still true here, so only the empty list proves that no question was put.
    run("actProject_LockTenderProject");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(project->FileRule->LockTenderProject);
    EXPECT_TRUE(project->FileCalcOption->LockBill);
}

TEST_F(ProjectOptionsTest, ALockedTenderRefusesTheNumberingCommands) {
    open([](documents::TProjectFile& f) {
        f.FileRule->LockTenderProject = true;
        f.StructRoot()->IsTender = true;
    });
    ASSERT_TRUE(project);
    const bool before = project->FileCalcOption->ShowBillLineNo;
    // Both commands stop at the refusal: two runs give exactly two equal messages, so the refresh
    // never reaches its own question.
    run("actProject_ShowBillLineNO");
    run("actProject_UpdateLineNo");
    EXPECT_EQ(project->FileCalcOption->ShowBillLineNo, before);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("需要解锁招标文件才能进行此操作"),
                                  QStringLiteral("需要解锁招标文件才能进行此操作")}));
}

TEST_F(ProjectOptionsTest, RefreshingNumbersIgnoresTheLockAndMarksModifiedWhateverTheAnswer) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) { f.FileCalcOption->LockLineNo = true; });
    ASSERT_TRUE(w);
    w->SetModified(false);
    answer = false;
    run("actProject_UpdateLineNo");
    EXPECT_EQ(asked, QStringList{QStringLiteral("是否刷新分部分项序号？")});
    EXPECT_TRUE(w->IsModified());
    // Yes: the rows are numbered although the numbers are locked; the lock stays.
    project->StructRoot()->LoadAllSheetsByLazy();
    model::TSheetNode* page = project->StructRoot()->GetStructNodes(1)->GetSheetNodes(0);
    ASSERT_TRUE(page && page->NodeCount() >= 2);
    // Both rows start at 7, so the expected 1 and 2 can only come from the renumbering.
    page->Nodes(0)->SetLineNoStr(QStringLiteral("7"));
    page->Nodes(1)->SetLineNoStr(QStringLiteral("7"));
    answer = true;
    run("actProject_UpdateLineNo");
    EXPECT_EQ(page->Nodes(0)->LineNo, QStringLiteral("1"));
    EXPECT_EQ(page->Nodes(1)->LineNo, QStringLiteral("2"));
    EXPECT_TRUE(project->FileCalcOption->LockLineNo);
}

TEST_F(ProjectOptionsTest, VariablesCanBeSwitchedOnOnlyInASavedProject) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    w->SetModified(true);
    run("actProject_IsUseBudgetAmountvarCode");
    EXPECT_EQ(asked, QStringList{QStringLiteral("必须先保存工程文件才能设置参数选项。")});
    EXPECT_FALSE(project->FileRule->IsUseBudgetAmountvarCode);
    // Clearing the flag is enough to pass as saved; no file is written between the two runs.
    w->SetModified(false);
    run("actProject_IsUseBudgetAmountvarCode");
    EXPECT_TRUE(project->FileRule->IsUseBudgetAmountvarCode);
    EXPECT_TRUE(w->IsModified());
    // Switching off is never refused.
    run("actProject_IsUseBudgetAmountvarCode");
    // The window was modified by switching on, the state that refused it at first, yet switching
    // off goes through and asked keeps its single entry.
    EXPECT_FALSE(project->FileRule->IsUseBudgetAmountvarCode);
    EXPECT_EQ(asked.size(), 1);
}

}  // namespace
}  // namespace qv::project_window
