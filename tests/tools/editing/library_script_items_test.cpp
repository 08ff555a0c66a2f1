// The script items of the ration and resource library windows as the program wires them: the
// script-item dialog adds and edits composition lines and item scripts; without the program's
// hook the three actions stay disabled.

#include "app/grid/budget_tree_list.h"
#include "documents/files/version.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/windows/tools/script_node_tool.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/program_road_fixture.h"
#include "tools/editing/bills/add_script_node_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Each test writes a small library to disk, opens it through the program's own routines and works
// the window's actions, so the hooks are those the program installs.
class LibraryScriptItemsTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        road = std::make_unique<TProgramRoad>();
    }
    void TearDown() override {
        road.reset();
        // Both hooks are reached without a window and would last into the next test, so they are
        // emptied once the program is gone.
        libraries::ScriptNodeTool() = {};
        libraries::TBasicDataChildwin::BatchPriceTool() = {};
        EditingTest::TearDown();
    }
    template <class W>
    W* open(const QString& name, const std::function<void(qv::test::TLibraryBuilder&)>& build, model::TFileType kind) {
        // Saves the library that build fills, opens it and returns its window. The result is null
        // when the active window is not a W, so callers assert on it before use.
        const QString path = tmp.filePath(name);
        {
            // The builder is gone before the file is opened, so tests take their nodes from the
            // window.
            qv::test::TLibraryBuilder lib(kind);
            build(lib);
            // EXPECT is used because a gtest ASSERT needs a function returning void. A failure
            // here is recorded and the function still goes on.
            EXPECT_TRUE(lib.SaveDocument(path));
        }
        EXPECT_TRUE(road->routines->OpenDocumentFile(path, false, false)) << messages.join(u'|').toStdString();
        return dynamic_cast<W*>(road->host->ActiveDocumentWindow());
    }
    // Answers the script-item dialog with a code, a name and script lines.
    void answerScriptDialog(const QString& code, const QString& script) {
        // Code and script are captured by value: the lambda runs at a later trigger, when the
        // references passed to this function may no longer be valid.
        answerDialogs({[code, script](QDialog* d) {
            auto* dlg = qobject_cast<TAddScriptNodeDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtCode->setText(code);
            dlg->edtName->setText(QStringLiteral("脚本材料"));
            dlg->mmoScript->setPlainText(script);
            return int(QDialog::Accepted);
        }});
    }
    std::unique_ptr<TProgramRoad> road;
};

TEST_F(LibraryScriptItemsTest, ARationGetsAndEditsAScriptLineThroughTheDialog) {
    auto* w = open<libraries::TRationDataChildwin>(QStringLiteral("定额库.deks"), [](qv::test::TLibraryBuilder& lib) {
        model::TSheetNode* c = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        lib.AddLine(c, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"), QStringLiteral("m3"));
    }, model::ftRation);
    ASSERT_TRUE(w);
    TObjectNode* ration = w->SelectedChapter()->Nodes(0);
    // Adding depends on the norm item focused in the upper list. The focus is set first and the
    // actions are then refreshed to follow it.
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(ration));
    w->UpdateActions();
    QAction* add = w->Action(QStringLiteral("actfx_AddScript"));
    QAction* edit = w->Action(QStringLiteral("actfx_EdtScript"));
    ASSERT_TRUE(add->isEnabled());
    EXPECT_FALSE(edit->isEnabled());  // no script line focused
    answerScriptDialog(QStringLiteral("JB1"), QStringLiteral("X=1"));
    add->trigger();
    // The norm item was made without composition lines, so the single child is the one the dialog
    // added.
    ASSERT_EQ(ration->NodeCount(), 1);
    TObjectNode* line = ration->Nodes(0);
    EXPECT_TRUE(line->IsAnalysis());
    EXPECT_TRUE(line->HasScriptCalc());
    EXPECT_EQ(line->ScriptCode.ToStringList(), QStringList{QStringLiteral("X=1")});
    EXPECT_EQ(w->AnalysisRows().RowCount(0), 1);
    EXPECT_TRUE(w->IsModified());
    // Editing looks at the composition list, which has its own focus and row numbering, so the row
    // is looked up in AnalysisRows.
    w->lstRationfx->SetFocusedNode(w->AnalysisRows().FindRow(line));
    w->UpdateActions();
    ASSERT_TRUE(edit->isEnabled());
    answerScriptDialog(QStringLiteral("JB2"), QStringLiteral("Y=2"));
    edit->trigger();
    // The same node pointer is read again: the edit changes the line in place, from JB1 to JB2 and
    // from X=1 to Y=2.
    EXPECT_EQ(line->View->GetCode(), QStringLiteral("JB2"));
    EXPECT_EQ(line->ScriptCode.ToStringList(), QStringList{QStringLiteral("Y=2")});

    // Without the program's hook the actions stay disabled.
    libraries::ScriptNodeTool() = {};
    w->UpdateActions();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(LibraryScriptItemsTest, AResourceItemSwitchesToScriptAndEditsIt) {
    auto* w = open<libraries::TBasicDataChildwin>(QStringLiteral("材料库.cls"), [](qv::test::TLibraryBuilder& lib) {
        model::TSheetNode* p = lib.AddPage(lib.Root(), QStringLiteral("材料"));
        lib.AddLine(p, model::saPart, QString(), QStringLiteral("分部"));
        lib.AddLine(p, model::saCL, QStringLiteral("C1"), QStringLiteral("水泥"), QStringLiteral("t"), 500);
    }, model::ftBasic);
    ASSERT_TRUE(w);
    TObjectNode* part = w->CurrentPage()->Nodes(0);
    // The two rows stand side by side on the page, one that cannot take a script and one that can.
    TObjectNode* cement = w->CurrentPage()->Nodes(1);
    QAction* toggle = w->Action(QStringLiteral("actBasic_SetScriptCalc"));
    QAction* edit = w->Action(QStringLiteral("actBasic_EditCalcScript"));
    w->lstBasicList->SetFocusedNode(w->Rows().FindRow(part));
    w->UpdateActions();
    EXPECT_FALSE(toggle->isEnabled());  // a division has no script
    w->lstBasicList->SetFocusedNode(w->Rows().FindRow(cement));
    w->UpdateActions();
    ASSERT_TRUE(toggle->isEnabled());
    // The item still has its base calculation, so there is no script to edit until the toggle has
    // switched it.
    EXPECT_FALSE(edit->isEnabled());
    toggle->trigger();
    EXPECT_EQ(cement->CalcType, model::cat_Script);
    // The switch alone is not relied on to enable editing; the actions are refreshed before the
    // check.
    w->UpdateActions();
    ASSERT_TRUE(edit->isEnabled());
    answerScriptDialog(QStringLiteral("C1"), QStringLiteral("单价=1"));
    edit->trigger();
    EXPECT_EQ(cement->ScriptCode.ToStringList(), QStringList{QStringLiteral("单价=1")});
    // The same action switches back, so triggering it twice returns the item to cat_Base.
    toggle->trigger();
    EXPECT_EQ(cement->CalcType, model::cat_Base);
    libraries::ScriptNodeTool() = {};
    // Switches the item to script again before the check. On base calculation editing would be
    // disabled anyway, as at the start, and the check would say nothing about the hook.
    toggle->trigger();
    w->UpdateActions();
    EXPECT_FALSE(edit->isEnabled());
    // The status is set straight on the open document, and the refresh that follows lets the
    // actions take it up.
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    EXPECT_FALSE(toggle->isEnabled());
}

}  // namespace
}  // namespace qv::tools::editing::test
