// The resource page's price panel is made only when it first shows or is first asked for,
// in the real project window: its toggle "价", the price assistant's commands and the cloud
// uploads are on the page's toolbar and menu from the start and work before the panel
// exists; the panel made late is one real panel in the splitter under the grid, with the
// states the window set up at open and the unit changes since.

#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "project_window/cloud/nrv_search_sheet.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/price_assistant_peer/zuvk_peer.h"
#include "tools/pricing/assistant/zuvk_link.h"
#include "tests/tools/pricing/assistant/zuvk_test_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window {
namespace {

using qv::test::TZuvkPeer;

// The actions' names, separators as "|", in one line.
QString namesOf(const QList<QAction*>& AActions) {
    QStringList names;
    for (QAction* a : AActions)
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return names.join(u' ');
}

class PricePanelSlotTest : public test::ProjectWindowTest {
protected:
    void SetUp() override {
        tools::pricing::ZuvkEnvironment().StartWaitMs = 200;
        ProjectWindowTest::SetUp();
    }
    void TearDown() override {
        peer.reset();
        ProjectWindowTest::TearDown();
    }
    // The small project on its first unit's resource page.
    bool openOnPage() {
        w = open(makeProject(QStringLiteral("载价面板.yss")));
        if (!w || !showBasicList(w))
            return false;
        page = w->BasicListPage();
        return page && page->RowCount() > 0;
    }
    QToolBar* bar() const { return page->findChild<QToolBar*>(QStringLiteral("tbBasicList")); }
    QAction* toggle() const { return page->PriceSlot->Toggle(); }
    QAction* menuAction(const char* AName) const {
        for (QAction* a : page->tbxpmnBasicList->actions())
            if (a->objectName() == QLatin1String(AName))
                return a;
        return nullptr;
    }
    void focus(const QString& ACode) {
        page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(page, ACode)));
    }
    void clickToggle() {
        QWidget* button = bar()->widgetForAction(toggle());
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The sockets in the test's own folder; the link's environment set back after the test.
    tools::pricing::test::TZuvkSocketsScope sockets;
    std::unique_ptr<TZuvkPeer> peer;
    TProjectChildwin* w = nullptr;
    TBasicListPage* page = nullptr;
};

TEST_F(PricePanelSlotTest, OpensWithTheCommandsOnlyAndTheToggleBuildsThePanelOnce) {
    ASSERT_TRUE(openOnPage());
    EXPECT_EQ(page->MadePricePanel(), nullptr);
    EXPECT_TRUE(page->findChildren<TBasicPricePanel*>().isEmpty());
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tbxdckblpnlBasicfx")), nullptr);

    // The commands stand where the panel used to put them: the assistant's pair and "价" at
    // the toolbar's end, the assistant's three and the two uploads together on the menu.
    EXPECT_TRUE(namesOf(bar()->actions())
                    .endsWith(QStringLiteral("actBasicList_ZuvkBatchPrice actBasicList_ZuvkUnBatchPrice | tbxvsbltytgltm4")))
        << qPrintable(namesOf(bar()->actions()));
    EXPECT_EQ(toggle()->text(), QStringLiteral("价"));
    EXPECT_TRUE(toggle()->isCheckable());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_TRUE(namesOf(page->tbxpmnBasicList->actions())
                    .contains(QStringLiteral("| actZuvkClient_GetAllResource actZuvkClent_PriceExperience "
                                             "actZuvkClient_Download actBasicList_Nrvaddmateria "
                                             "actBasicList_CheckNrvaddmateria")))
        << qPrintable(namesOf(page->tbxpmnBasicList->actions()));

    // "价" makes the panel under the grid, shows it and searches for the focused line.
    focus(page->ItemOfRow(0)->Code);
    const model::TBasicItem* item = page->FocusedItem();
    ASSERT_TRUE(item);
    clickToggle();
    TBasicPricePanel* panel = page->MadePricePanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(toggle()->isChecked());
    EXPECT_TRUE(panel->isVisible());
    auto* split = qobject_cast<QSplitter*>(panel->parentWidget());
    ASSERT_TRUE(split);
    EXPECT_EQ(split->objectName(), QStringLiteral("splBasicfx"));
    ASSERT_EQ(split->count(), 2);
    EXPECT_EQ(split->widget(0), page->lstBasicList);
    EXPECT_EQ(split->widget(1), panel);
    EXPECT_GT(panel->height(), 0);
    EXPECT_EQ(panel->tbxvsbltytgltm4, toggle());
    EXPECT_EQ(panel->tbxdtmPricesearchkey->text(), item->SimpleName.isEmpty() ? item->Name : item->SimpleName);

    // Hidden and shown again: the same panel, one of it.
    clickToggle();
    EXPECT_FALSE(panel->isVisible());
    clickToggle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(page->MadePricePanel(), panel);
    EXPECT_EQ(page->PricePanel(), panel);
    EXPECT_EQ(page->findChildren<TBasicPricePanel*>().size(), 1);
    EXPECT_EQ(split->count(), 2);
}

TEST_F(PricePanelSlotTest, AskedForBeforeItShowsThePanelIsRealAndStaysHidden) {
    ASSERT_TRUE(openOnPage());
    TBasicPricePanel* panel = page->PricePanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_EQ(page->PricePanel(), panel);
    // Its sheets, in their order; without a signed-in user of the cloud search the pack sheet is
    // the current one (the assistant's sheet has no tab then).
    ASSERT_GE(panel->pgc1->count(), 3);
    EXPECT_EQ(panel->pgc1->tabText(0), QStringLiteral("信息价格包"));
    EXPECT_EQ(panel->pgc1->tabText(1), QStringLiteral("Ostrel助手"));
    EXPECT_EQ(panel->pgc1->tabText(2), QStringLiteral("Tesmor云查询"));
    EXPECT_EQ(panel->pgc1->currentWidget(), panel->tsPricePack);
    EXPECT_FALSE(panel->pgc1->isTabVisible(1));
    // The price kinds are there without a rules file.
    EXPECT_GT(panel->tvpriceselect->topLevelItemCount(), 0);
    // The link and the cloud sheet answer through the commands on the page's bars.
    EXPECT_EQ(panel->Zuvk->actZuvkClient_GetAllResource, menuAction("actZuvkClient_GetAllResource"));
    EXPECT_EQ(panel->Zuvk->actZuvkClient_Download, menuAction("actZuvkClient_Download"));
    EXPECT_EQ(panel->Zuvk->actBasicList_ZuvkBatchPrice, page->PriceSlot->ZuvkActions().BatchPrice);
    ASSERT_TRUE(panel->tsNrvSearch);
    EXPECT_EQ(panel->tsNrvSearch->actBasicList_Nrvaddmateria, menuAction("actBasicList_Nrvaddmateria"));
    // Shown later, it is the same panel.
    toggle()->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(page->MadePricePanel(), panel);
}

TEST_F(PricePanelSlotTest, TheAssistantsCommandWorksBeforeThePanelExists) {
    peer = std::make_unique<TZuvkPeer>();
    ASSERT_TRUE(peer->Listening());
    ASSERT_TRUE(openOnPage());
    focus(page->ItemOfRow(0)->Code);
    ASSERT_EQ(page->MadePricePanel(), nullptr);
    QAction* getAll = menuAction("actZuvkClient_GetAllResource");
    ASSERT_TRUE(getAll);
    EXPECT_TRUE(getAll->isEnabled());
    getAll->trigger();
    peer->WaitIdle(3000);
    // The link was made for it and spoke to the client; the panel stays hidden.
    ASSERT_TRUE(page->MadePricePanel());
    EXPECT_FALSE(page->MadePricePanel()->isVisible());
    EXPECT_EQ(peer->Identifiers(), (QStringList{"Inset", "Register"}));
}

TEST_F(PricePanelSlotTest, MadeLateTheBatchCommandsFollowTheSelectedNode) {
    ASSERT_TRUE(openOnPage());
    documents::TProjectFile* f = w->ProFile();
    QAction* batch = page->PriceSlot->ZuvkActions().BatchPrice;
    QAction* undo = page->PriceSlot->ZuvkActions().UnBatchPrice;
    // A unit: the batch pair is for the whole project only.
    focus(page->ItemOfRow(0)->Code);
    EXPECT_FALSE(batch->isVisible());
    // The whole project, before the panel exists: the pair shows, the undo has nothing yet.
    w->tvStructTree->setCurrentItem(w->StructItemOf(f->StructRoot()));
    ASSERT_TRUE(showBasicList(w));
    ASSERT_GT(page->RowCount(), 1);
    focus(page->ItemOfRow(1)->Code);
    ASSERT_EQ(page->MadePricePanel(), nullptr);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_TRUE(batch->isEnabled());
    EXPECT_TRUE(undo->isVisible());
    EXPECT_FALSE(undo->isEnabled());
    // The panel made now keeps those states, and the cloud sheet's tab follows the (absent)
    // signed-in user as it did at open.
    TBasicPricePanel* panel = page->PricePanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Zuvk->actBasicList_ZuvkBatchPrice->isVisible());
    EXPECT_FALSE(panel->Zuvk->actBasicList_ZuvkUnBatchPrice->isEnabled());
    ASSERT_TRUE(panel->tsNrvSearch);
    EXPECT_FALSE(panel->pgc1->isTabVisible(panel->pgc1->indexOf(panel->tsNrvSearch)));
}

TEST_F(PricePanelSlotTest, MadeLateItsGridsTakeTheWindowsFontSize) {
    system->FFontSizeIndex = 1;  // 15 points
    ASSERT_EQ(system->GetFontSize(), 15);
    ASSERT_TRUE(openOnPage());
    ASSERT_EQ(page->lstBasicList->font().pointSize(), 15);
    ASSERT_EQ(page->MadePricePanel(), nullptr);
    TBasicPricePanel* panel = page->PricePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->lstPricePack->font().pointSize(), 15);
    EXPECT_EQ(panel->lstPriceNode->font().pointSize(), 15);
    EXPECT_EQ(panel->tvpriceselect->font().pointSize(), 15);
}

}  // namespace
}  // namespace qv::project_window
