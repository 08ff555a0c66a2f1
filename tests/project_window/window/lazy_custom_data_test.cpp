// The library dock's tab "自定义" of the real project window is made the first time it is shown
// or its tree is needed: until then the tab holds an empty page, the dock keeps the size it has
// with the page, and what only reads the tree finds it empty. The page made late is filled,
// carries the window's commands on its tool bar and pop-up, the configured font size and the
// project's switch "显示关联".

#include "app/frame/action_list.h"
#include "app/system/client_system.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/library_dock.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window::test {
namespace {

using model::TObjectNode;

constexpr int kCustomTab = 5;

class LazyCustomDataTest : public SidePagesTest, public ::testing::WithParamInterface<bool> {
protected:
    // The fixture project whose first unit keeps two custom lines answering "{G1}" and "{G2}",
    // the switch "显示关联" stored as AOnlyShowAnswer.
    TProjectChildwin* openWithCustomData(bool AOnlyShowAnswer) {
        return openProject([AOnlyShowAnswer](documents::TProjectFile& AFile, test_support::TSmallProject& AProject) {
            AFile.FileCalcOption->OnlyShowAnswer = AOnlyShowAnswer;
            if (documents::TCheckOrName* entry = AFile.FileRule->GetCheckOrName(4))
                entry->Shown = true;
            model::TStructNode* unit = AProject.Units[0];
            unit->CustomData = model::CreateObjectNode(model::ntObject);
            for (const char* guid : {"{G1}", "{G2}"}) {
                std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
                line->Attrib = model::saCL;
                line->View->Code = QString::fromLatin1(guid).mid(1, 2);
                line->AnswerGuid = QString::fromLatin1(guid);
                unit->CustomData->AddNode(std::move(line));
            }
        });
    }
    static QStringList names(const QList<QAction*>& AActions) {
        QStringList out;
        for (QAction* a : AActions)
            if (!a->isSeparator())
                out << a->objectName();
        return out;
    }
};

TEST_P(LazyCustomDataTest, MadeByItsTabWithCommandsFontAndSwitchTheDockKeepingItsSize) {
    const bool onlyAnswers = GetParam();
    system->FFontSizeIndex = 2;  // 21 points
    TProjectChildwin* w = openWithCustomData(onlyAnswers);
    ASSERT_TRUE(w);
    TLibraryDock* dock = w->LibraryDock;
    QTabWidget* tabs = dock->sbxpgcDB;
    ASSERT_EQ(tabs->tabText(kCustomTab), QStringLiteral("自定义"));
    ASSERT_NE(tabs->currentIndex(), kCustomTab);
    EXPECT_EQ(dock->MadeCustomDataTree(), nullptr);
    const QSize hint = tabs->sizeHint();
    const QSize least = tabs->minimumSizeHint();
    const QSize shown = dock->tbxdckblpnlDB->size();
    // The commands are listed from the start and find no item to copy.
    QAction* add = w->actlst1->Action(QStringLiteral("actCustom_AddNode"));
    ASSERT_TRUE(add);
    w->actlst1->UpdateActions();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(dock->MadeCustomDataTree(), nullptr);

    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(kCustomTab).center());
    QApplication::processEvents();
    QTreeWidget* tree = dock->MadeCustomDataTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tabs->currentIndex(), kCustomTab);
    EXPECT_EQ(tabs->currentWidget(), tree->parentWidget());
    EXPECT_EQ(tabs->tabText(kCustomTab), QStringLiteral("自定义"));
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(dock->chkOnlyShowAnswer()->isChecked(), onlyAnswers);
    // Shown with the switch off, the tree holds the selected unit's custom data.
    EXPECT_EQ(tree->topLevelItemCount() > 0, !onlyAnswers);
    EXPECT_EQ(tree->font().pointSize(), 21);
    const QStringList commands{QStringLiteral("actCustom_AddNode"), QStringLiteral("actCustom_ReplaceNode"),
                               QStringLiteral("actCustom_AddfxNode"), QStringLiteral("actCustom_ReplacefxNode")};
    auto* bar = tree->parentWidget()->findChild<QToolBar*>(QStringLiteral("tbCustomData"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(names(bar->actions()), commands);
    EXPECT_EQ(names(tree->actions()), commands);
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The dock is as large as before, and asks to be.
    EXPECT_EQ(tabs->sizeHint(), hint);
    EXPECT_EQ(tabs->minimumSizeHint(), least);
    EXPECT_EQ(dock->tbxdckblpnlDB->size(), shown);

    // Away and back: one page, one tool bar.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(kCustomTab);
    EXPECT_EQ(dock->tvCustomData(), tree);
    EXPECT_EQ(tabs->findChildren<QToolBar*>(QStringLiteral("tbCustomData")).size(), 1);
    EXPECT_EQ(names(tree->actions()), commands);
}

INSTANTIATE_TEST_SUITE_P(Switch, LazyCustomDataTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                             return std::string(AInfo.param ? "OnlyAnswers" : "AllData");
                         });

// A tender bill focused makes the tree to locate its answer, as one made at open would; nodes
// leaving the project make nothing.
TEST_F(LazyCustomDataTest, ATenderBillsAnswerIsLocatedInATreeMadeForIt) {
    TProjectChildwin* w = openWithCustomData(false);
    ASSERT_TRUE(w);
    TLibraryDock* dock = w->LibraryDock;
    model::TSheetNode* page = w->ActiveSheetNode();
    ASSERT_TRUE(page && page->NodeCount() >= 2);
    dock->ForgetNodes([](const TObjectNode*) { return true; });
    EXPECT_EQ(dock->MadeCustomDataTree(), nullptr);
    // An ordinary bill asks for nothing.
    dock->LocateAnswer(page->Nodes(1));
    EXPECT_EQ(dock->MadeCustomDataTree(), nullptr);
    page->Nodes(1)->TenderGUID = QStringLiteral("{G2}");
    dock->LocateAnswer(page->Nodes(1));
    QTreeWidget* tree = dock->MadeCustomDataTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* item = tree->currentItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(reinterpret_cast<const TObjectNode*>(item->data(0, Qt::UserRole).value<quintptr>())->AnswerGuid,
              QStringLiteral("{G2}"));
    EXPECT_NE(dock->sbxpgcDB->currentIndex(), kCustomTab);
    EXPECT_TRUE(tree->parentWidget()->findChild<QToolBar*>(QStringLiteral("tbCustomData")));
}

}  // namespace
}  // namespace qv::project_window::test
