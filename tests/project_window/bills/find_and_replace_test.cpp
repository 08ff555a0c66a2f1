// "查找替换" over the real project window: the grid's action opens the find window on the
// page, a search lists the lines, the history keeps new texts once, a replace changes the
// focused or the chosen rows, and "替换全部" after a hit was deleted leaves the deleted line
// alone and shows the new texts.

#include "app/find/find_and_replace_dlg.h"
#include "app/find/find_hit_model.h"
#include "app/frame/action_list.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/project_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

TEST(FindHistory, NewTextsOnTopOnceWrittenInCodePage936) {
    QStringList items{QStringLiteral("土方"), QStringLiteral("Abc")};
    EXPECT_FALSE(app::AddToFindHistory(items, QStringLiteral("ABC")));  // its case twin is there
    EXPECT_FALSE(app::AddToFindHistory(items, QStringLiteral("   ")));
    EXPECT_TRUE(app::AddToFindHistory(items, QStringLiteral(" 水泥 ")));
    EXPECT_EQ(items, (QStringList{"水泥", "土方", "Abc"}));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("FindKey.txt"));
    ASSERT_TRUE(app::WriteFindHistory(name, items));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xcb\xae\xc4\xe0\r\n\xcd\xc1\xb7\xbd\r\nAbc\r\n"));
    EXPECT_EQ(app::ReadFindHistory(name), items);
}

TEST_F(ProjectWindowTest, FindAndReplaceOverThePage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("查找.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    QAction* find = w->actlst1->Action(QStringLiteral("actBudget_FindandReplace"));
    ASSERT_TRUE(find);
    w->actlst1->UpdateActions();
    ASSERT_TRUE(find->isEnabled());
    // The history starts empty: the window and its file outlive earlier tests.
    app::TFindAndReplaceDlg* dlg = app::FindAndReplaceDlg();
    QFile::remove(dlg->HistoryFile());
    dlg->cbbFind->clear();
    find->trigger();
    ASSERT_TRUE(app::IsFindAndReplaceShowing());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("查找并替换"));

    // Bills only: the page's two bills named "挖一般土方".
    dlg->chkAll->setChecked(false);
    dlg->chkBill->setChecked(true);
    dlg->cbbFind->setCurrentText(QStringLiteral("土方"));
    dlg->btnFind->click();
    ASSERT_EQ(dlg->Hits()->Count(), 2);
    EXPECT_EQ(dlg->Hits()->Text(0, 3), QStringLiteral("挖一般土方"));
    EXPECT_EQ(dlg->cbbFind->itemText(0), QStringLiteral("土方"));
    // No kind at all finds nothing; norm items are found by their name too.
    dlg->chkBill->setChecked(false);
    dlg->btnFind->click();
    EXPECT_EQ(dlg->Hits()->Count(), 0);
    dlg->chkBill->setChecked(true);
    dlg->chkRation->setChecked(true);
    dlg->btnFind->click();
    ASSERT_EQ(dlg->Hits()->Count(), 4);
    EXPECT_EQ(dlg->cbbFind->count(), 1) << "the same text is kept once";

    // The focused row only, when no row is chosen.
    dlg->tabs->setCurrentIndex(1);
    EXPECT_TRUE(dlg->btnReplace->isVisible());
    dlg->edtReplace->setText(QStringLiteral("石方"));
    dlg->FocusHit(0);
    auto* first = static_cast<model::TObjectNode*>(dlg->Hits()->Hit(0));
    answers = {true, true, true};
    dlg->btnReplace->click();
    EXPECT_EQ(first->View->GetName(), QStringLiteral("挖一般石方"));
    EXPECT_EQ(dlg->Hits()->Text(0, 3), QStringLiteral("挖一般石方")) << "the row shows the new text";

    // Delete the second bill (a hit), then replace all: the rest change, nothing touches the
    // deleted line, and its row goes.
    dlg->btnFind->click();  // "土方" again: the other bill and the two norm items
    ASSERT_EQ(dlg->Hits()->Count(), 3);
    model::TObjectNode* second = nullptr;
    for (int i = 0; i < sheet->NodeCount(); ++i)
        if (sheet->Nodes(i)->Attrib == model::saBill && sheet->Nodes(i) != first)
            second = sheet->Nodes(i);
    ASSERT_TRUE(second);
    const int secondId = second->ID;
    w->FocusNode(second);
    answers = {true};
    w->actBudget_DelNodeExecute();
    w->ProcessQueued();
    ASSERT_EQ(sheet->GetObjectByID(secondId), nullptr);
    // The list reads its lines when drawn: the deleted bill and its norm item left it at once.
    EXPECT_EQ(dlg->Hits()->Count(), 1);
    dlg->lstFindList->grab();
    answers = {true, true};
    dlg->btnReplaceAll->click();
    ASSERT_EQ(dlg->Hits()->Count(), 1) << "the deleted bill and its norm item left the list";
    EXPECT_EQ(dlg->Hits()->Text(0, 3), QStringLiteral("人工挖石方"));
    dlg->CloseFindAndReplaceDlg();
    EXPECT_FALSE(app::IsFindAndReplaceShowing());
}


// Bills and their norm items are found together, but their quantities are in different units
// and a bill's total already holds its norm items': the footer adds up the rows of the
// focused row's kind and names it.
TEST_F(ProjectWindowTest, FindFooterAddsRowsOfOneKind) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("查找合计.yss")));
    ASSERT_TRUE(w);
    // The page's bills get 100 and 200 m3; each keeps its norm item of 1 and 2 (100m3).
    int n = 0;
    for (int i = 0; i < w->ActiveSheetNode()->NodeCount(); ++i)
        if (model::TObjectNode* bill = w->ActiveSheetNode()->Nodes(i); bill->Attrib == model::saBill)
            bill->View->SetAmountExpression(QString::number(100 * ++n));
    ASSERT_EQ(n, 2);
    QAction* find = w->actlst1->Action(QStringLiteral("actBudget_FindandReplace"));
    w->actlst1->UpdateActions();
    ASSERT_TRUE(find && find->isEnabled());
    app::TFindAndReplaceDlg* dlg = app::FindAndReplaceDlg();
    find->trigger();
    dlg->chkAll->setChecked(false);
    dlg->chkBill->setChecked(true);
    dlg->chkRation->setChecked(true);
    dlg->cbbFind->setCurrentText(QStringLiteral("土方"));
    dlg->btnFind->click();
    ASSERT_EQ(dlg->Hits()->Count(), 4);
    auto sumOfKind = [&](model::TAttrib AKind) {
        double sum = 0;
        for (int i = 0; i < dlg->Hits()->Count(); ++i)
            if (static_cast<model::TObjectNode*>(dlg->Hits()->Hit(i))->Attrib == AKind)
                sum += dlg->Hits()->Text(i, app::TFindHitModel::colTotal).toDouble();
        return sum;
    };
    const double bills = sumOfKind(model::saBill), rations = sumOfKind(model::saRation);

    const QString billFooter = QStringLiteral("清单 数量合计：300    合价合计：%1").arg(rtl::FormatFloat(QStringLiteral("0.##"), bills));
    EXPECT_EQ(dlg->lblFooter->text(), billFooter);
    int ration = -1;
    for (int i = 0; i < dlg->Hits()->Count() && ration < 0; ++i)
        if (static_cast<model::TObjectNode*>(dlg->Hits()->Hit(i))->Attrib == model::saRation)
            ration = i;
    ASSERT_GE(ration, 0);
    dlg->lstFindList->setCurrentIndex(dlg->Hits()->index(ration, app::TFindHitModel::colName));
    EXPECT_EQ(dlg->lblFooter->text(),
              QStringLiteral("定额 数量合计：3    合价合计：%1").arg(rtl::FormatFloat(QStringLiteral("0.##"), rations)));
    dlg->CloseFindAndReplaceDlg();
}

}  // namespace
// A project of several units shows "查找" on the structure tree's toolbar; it searches under
// the chosen node.
TEST_F(ProjectWindowTest, TheStructureToolbarsFindOpensTheSearchForAMultiProjectFile) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("多项目.yss"), true,
                                           [](documents::TProjectFile& f) { f.FileRule->MultiProject = true; }));
    ASSERT_TRUE(w);
    w->actlst1->UpdateActions();
    QAction* entry = nullptr;
    for (QAction* a : w->tbStruct->actions())
        if (a->text() == QStringLiteral("查找"))
            entry = a;
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->toolTip(), QStringLiteral("查找替换"));
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(app::IsFindAndReplaceShowing());
    app::FindAndReplaceDlg()->CloseFindAndReplaceDlg();
}

}  // namespace qv::project_window::test
