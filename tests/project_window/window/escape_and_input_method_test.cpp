// The project window's Escape key and the input-method setting, through the real window.

#include "app/find/find_and_replace_dlg.h"
#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

// Escape typed in the bill grid hides the program's find-and-replace window, which was opened
// with the stored input method on its two edits.
TEST_F(ProjectWindowTest, EscapeInTheGridHidesTheFindWindowThatTookTheInputMethod) {
    system->FImeName = QStringLiteral("中文(简体) - 拼音");
    TProjectChildwin* w = open(makeProject(QStringLiteral("退出.yss")));
    ASSERT_TRUE(w);
    w->show();
    QAction* find = w->actlst1->Action(QStringLiteral("actBudget_FindandReplace"));
    ASSERT_TRUE(find);
    w->actlst1->UpdateActions();
    ASSERT_TRUE(find->isEnabled());
    find->trigger();
    app::TFindAndReplaceDlg* dlg = app::FindAndReplaceDlg();
    ASSERT_TRUE(app::IsFindAndReplaceShowing());
    for (QWidget* edit : {static_cast<QWidget*>(dlg->cbbFind), static_cast<QWidget*>(dlg->edtReplace)}) {
        EXPECT_EQ(edit->property("qvInputMethod").toString(), system->FImeName);
        EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(edit->inputMethodHints() & Qt::ImhLatinOnly);
    }
    w->activateWindow();
    w->lstBudgetNode->setFocus();
    QTest::keyClick(w->lstBudgetNode, Qt::Key_Escape);
    EXPECT_FALSE(app::IsFindAndReplaceShowing());
    // The resource page's filter edit takes it as well.
    ASSERT_TRUE(showBasicList(w));
    EXPECT_EQ(w->BasicListPage()->edtsplit->property("qvInputMethod").toString(), system->FImeName);
    dlg->CloseFindAndReplaceDlg();
    w->hide();
}

// Only edits and combo boxes take an input method, and only a named one.
TEST(ControlInputMethod, OnlyEditsAndComboBoxesTakeANamedInputMethod) {
    QLineEdit edit;
    edit.setInputMethodHints(Qt::ImhPreferLatin);
    app::SetControlIme(&edit, QStringLiteral("  "));
    EXPECT_TRUE(edit.inputMethodHints() & Qt::ImhPreferLatin) << "no name: left alone";
    app::SetControlIme(&edit, QStringLiteral(" 拼音 "));
    EXPECT_FALSE(edit.inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_EQ(edit.property("qvInputMethod").toString(), QStringLiteral("拼音"));
    QPushButton button;
    app::SetControlIme(&button, QStringLiteral("拼音"));
    EXPECT_FALSE(button.property("qvInputMethod").isValid());
    QComboBox box;
    box.setEditable(true);
    box.lineEdit()->setInputMethodHints(Qt::ImhLatinOnly);
    app::SetControlIme(&box, QStringLiteral("拼音"));
    EXPECT_FALSE(box.lineEdit()->inputMethodHints() & Qt::ImhLatinOnly);
}

}  // namespace
}  // namespace qv::project_window::test
