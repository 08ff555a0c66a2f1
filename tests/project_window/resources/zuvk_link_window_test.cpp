// The sheet "Ostrel助手" of the resource summary page in the real project window, with the
// peer double as the outside client: the region with its city sent once, the registration
// before any request, the batch's region question, its prices and their undo field by field,
// messages 1328 and 1329, "筛选" asking again and "UnInset" on close.

#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "platform/messages/messages.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/price_assistant_peer/zuvk_peer.h"
#include "tools/pricing/assistant/zuvk_link.h"
#include "tests/tools/pricing/assistant/zuvk_test_grid.h"

#include <QAction>
#include <QJsonArray>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using qv::test::TZuvkPeer;

class ZuvkLinkWindowTest : public test::ProjectWindowTest {
protected:
    void SetUp() override {
        tools::pricing::ZuvkEnvironment().StartWaitMs = 200;
        ProjectWindowTest::SetUp();
    }
    void TearDown() override {
        peer.reset();
        ProjectWindowTest::TearDown();
    }
    // The small project, its region code naming 杭州 (01), on its first unit's summary page,
    // the price panel shown on the assistant's sheet.
    TZuvkClientLink* openOnSheet() {
        peer = std::make_unique<TZuvkPeer>();
        EXPECT_TRUE(peer->Listening());
        w = open(makeProject(QStringLiteral("助手.yss"), true, [](documents::TProjectFile& f) {
            f.Version->ReservedText = QStringLiteral("ZJ-01-2018");
            f.StructRoot()->View->Name = QStringLiteral("助手工程");
        }));
        if (!w || !showBasicList(w))
            return nullptr;
        page = w->BasicListPage();
        TBasicPricePanel* panel = page->PricePanel();
        // The cloud sheet beside it has a visible tab, so the assistant's tab stays.
        auto* cloud = new QWidget(panel->pgc1);
        cloud->setObjectName(QStringLiteral("tsNrvSearch"));
        panel->pgc1->insertTab(2, cloud, QStringLiteral("Tesmor云查询"));
        focus(QStringLiteral("C0111"));
        panel->tbxvsbltytgltm4->trigger();
        panel->pgc1->setCurrentWidget(panel->Zuvk->tsZuvkClient);
        settle();
        return panel->Zuvk;
    }
    void focus(const QString& ACode) {
        page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, rowOfCode(page, ACode)));
    }
    void settle() { peer->WaitIdle(3000); }
    // The client reports its window embedded (WParam the window, LParam's low byte 1).
    void inset(TZuvkClientLink* z, bool AOn) {
        messages::SendMessage(z, messages::WM_PRICE_ASSISTANT_HANDLE, AOn ? 5 : 0, AOn ? 1 : 0);
    }
    QJsonObject lastOf(const char* AId) {
        const QList<QJsonObject> all = peer->MessagesOf(QString::fromLatin1(AId));
        return all.isEmpty() ? QJsonObject() : all.last();
    }

    // The sockets in the test's own folder; the link's environment set back after the test.
    tools::pricing::test::TZuvkSocketsScope sockets;
    std::unique_ptr<TZuvkPeer> peer;
    TProjectChildwin* w = nullptr;
    TBasicListPage* page = nullptr;
};

TEST_F(ZuvkLinkWindowTest, RegistersFirstThenAsksWithTheCityOnceAndTakesTheOnePrice) {
    TZuvkClientLink* z = openOnSheet();
    ASSERT_TRUE(z);
    EXPECT_EQ(page->PricePanel()->pgc1->indexOf(z->tsZuvkClient), 1);
    EXPECT_EQ(page->PricePanel()->pgc1->tabText(1), QStringLiteral("Ostrel助手"));
    EXPECT_EQ(z->FrontPanel(), z->pnlZuvkClient);  // the client answers
    EXPECT_TRUE(z->actZuvkClient_GetAllResource->isEnabled());
    EXPECT_FALSE(z->actBasicList_ZuvkBatchPrice->isVisible());  // a unit, not the whole project

    // Not inset yet: "工料机载价" asks for the page and registers, and asks for no line.
    peer->Clear();
    z->actZuvkClient_GetAllResource->trigger();
    settle();
    EXPECT_EQ(peer->Identifiers(), (QStringList{"Inset", "Register"}));
    EXPECT_EQ(lastOf("Register").value("ProjectName").toString(), QStringLiteral("助手工程"));
    EXPECT_EQ(lastOf("Inset").value("PageId").toInt(), 2);

    // Inset: the request for the focused line; the region carries the city the first time only.
    inset(z, true);
    EXPECT_TRUE(z->Inset());
    peer->Clear();
    z->actZuvkClient_GetAllResource->trigger();
    z->actZuvkClient_GetAllResource->trigger();
    settle();
    const QList<QJsonObject> asked = peer->MessagesOf(QStringLiteral("GetResource"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(peer->Identifiers(), (QStringList{"GetResource", "GetResource"}));
    EXPECT_EQ(asked[0].value("Region").toString(), QStringLiteral("浙江_杭州"));
    EXPECT_EQ(asked[1].value("Region").toString(), QStringLiteral("浙江"));
    EXPECT_EQ(asked[0].value("Action").toInt(), 4);
    const QJsonArray lines = asked[0].value("Materials").toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value("Code").toString(), QStringLiteral("C0111"));
    const int cementRow = rowOfCode(page, QStringLiteral("C0111"));
    EXPECT_EQ(lines[0].toObject().value("MaterialID").toInt(), cementRow);

    // The client's one price: written into the line, the window told (1329), the client closed.
    TBasicItem* cement = page->ItemOfRow(cementRow);
    peer->Clear();
    peer->Post(z->Handle(), TZuvkPeer::Text(QStringLiteral("InputAllResRate"), QStringLiteral("助手工程"),
                                            {{"Materials", QJsonArray{QJsonObject{{"MaterialID", cementRow},
                                                                                  {"Price", 512.5},
                                                                                  {"Brand", "海螺"},
                                                                                  {"PriceSource", "信息价"},
                                                                                  {"Company", "某公司"}}}}}));
    settle();
    EXPECT_DOUBLE_EQ(cement->NewPrice, 512.5);
    EXPECT_EQ(cement->Brand, QStringLiteral("海螺"));
    EXPECT_EQ(peer->Identifiers(), (QStringList{"CloseForm"}));
    EXPECT_TRUE(z->SavedItems().empty());  // one price keeps no copy

    // "筛选" asks again while the sheet shows.
    peer->Clear();
    page->SummaryTools->actBasicList_Split->trigger();
    settle();
    // The refilled grid's focus and the ask itself may each send; the last names the focused line.
    const QList<QJsonObject> again = peer->MessagesOf(QStringLiteral("GetResource"));
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(page->FocusedItem());
    EXPECT_EQ(again.last().value("Materials").toArray().at(0).toObject().value("Code").toString(),
              page->FocusedItem()->Code);

    // 1328 with zeros clears the inset flag: the next ask registers again.
    inset(z, false);
    EXPECT_FALSE(z->Inset());
    peer->Clear();
    z->actZuvkClient_GetAllResource->trigger();
    settle();
    EXPECT_EQ(peer->Identifiers(), (QStringList{"Inset", "Register"}));
}

TEST_F(ZuvkLinkWindowTest, BatchAsksTheRegionWithoutLinesAndItsUndoRestoresEachField) {
    TZuvkClientLink* z = openOnSheet();
    ASSERT_TRUE(z);
    documents::TProjectFile* f = w->ProFile();
    w->tvStructTree->setCurrentItem(w->StructItemOf(f->StructRoot()));
    ASSERT_TRUE(showBasicList(w));
    z->UpdateActions();
    ASSERT_TRUE(z->actBasicList_ZuvkBatchPrice->isVisible());
    EXPECT_FALSE(z->actBasicList_ZuvkUnBatchPrice->isEnabled());  // nothing saved yet
    inset(z, true);
    peer->Clear();
    z->actBasicList_ZuvkBatchPrice->trigger();
    settle();
    EXPECT_EQ(peer->Identifiers(), (QStringList{"GetCurProjectRegion"}));
    const QJsonObject region = lastOf("GetCurProjectRegion");
    EXPECT_EQ(region.value("Region").toString(), QStringLiteral("浙江_杭州"));
    EXPECT_TRUE(region.value("CanLoadPrice").toBool());
    EXPECT_EQ(region.value("Reason").toString(), QString());
    EXPECT_FALSE(region.contains("Materials"));
    EXPECT_TRUE(page->SelectedRows().empty());  // the selection is cleared again

    // The client's batch over two lines: copies kept first, then both prices in.
    const int a = rowOfCode(page, QStringLiteral("C0111"));
    const int b = rowOfCode(page, QStringLiteral("R00001"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    TBasicItem* cement = page->ItemOfRow(a);
    TBasicItem* labour = page->ItemOfRow(b);
    const double cementWas = cement->NewPrice, labourWas = labour->NewPrice, taxWas = cement->TaxRate;
    const QString sourceWas = cement->PriceSource;
    peer->Post(z->Handle(),
               TZuvkPeer::Text(QStringLiteral("InputAllResRate"), QStringLiteral("助手工程"),
                               {{"Materials", QJsonArray{QJsonObject{{"MaterialID", a}, {"Price", cementWas + 100},
                                                                     {"Brand", "海螺"}, {"PriceSource", "信息价"},
                                                                     {"Company", "甲"}},
                                                         QJsonObject{{"MaterialID", b}, {"Price", labourWas + 10},
                                                                     {"Brand", ""}, {"PriceSource", "市场价"},
                                                                     {"Company", "乙"}}}}}));
    settle();
    EXPECT_DOUBLE_EQ(cement->NewPrice, cementWas + 100);
    EXPECT_DOUBLE_EQ(labour->NewPrice, labourWas + 10);
    EXPECT_EQ(cement->Supplier, QStringLiteral("甲"));
    ASSERT_EQ(z->SavedItems().size(), 2u);
    z->UpdateActions();
    ASSERT_TRUE(z->actBasicList_ZuvkUnBatchPrice->isEnabled());
    cement->SetTaxRate(taxWas + 3);

    z->actBasicList_ZuvkUnBatchPrice->trigger();
    EXPECT_DOUBLE_EQ(cement->NewPrice, cementWas);
    EXPECT_DOUBLE_EQ(labour->NewPrice, labourWas);
    EXPECT_EQ(cement->PriceSource, sourceWas);
    EXPECT_EQ(cement->Brand, QString());
    EXPECT_EQ(cement->Supplier, QString());
    EXPECT_DOUBLE_EQ(cement->TaxRate, taxWas);
    EXPECT_EQ(z->SavedItems().size(), 2u);  // the copies stay
    EXPECT_TRUE(f->FileRule->HasAutoCalc);
}

TEST_F(ZuvkLinkWindowTest, ClosingTheWindowLetsTheInsetClientGo) {
    TZuvkClientLink* z = openOnSheet();
    ASSERT_TRUE(z);
    inset(z, true);
    peer->Clear();
    w->SetModified(false);
    ASSERT_TRUE(w->close());
    settle();
    EXPECT_EQ(peer->Identifiers(), (QStringList{"UnInset"}));
}

TEST_F(ZuvkLinkWindowTest, WithoutAClientTheSheetShowsTheDownloadHint) {
    // No peer listens; the sheet without the cloud sheet beside it loses its tab.
    peer = std::make_unique<TZuvkPeer>(QStringLiteral("SomeoneElse"));
    w = open(makeProject(QStringLiteral("无助手.yss")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(showBasicList(w));
    page = w->BasicListPage();
    TZuvkClientLink* z = page->PricePanel()->Zuvk;
    EXPECT_EQ(z->FrontPanel(), z->pnlDldZuvk);
    focus(QStringLiteral("C0111"));
    page->PricePanel()->tbxvsbltytgltm4->trigger();
    settle();
    EXPECT_FALSE(page->PricePanel()->pgc1->isTabVisible(page->PricePanel()->pgc1->indexOf(z->tsZuvkClient)));
    EXPECT_EQ(z->FrontPanel(), z->pnlDldZuvk);
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        page->PricePanel()->pgc1->setTabVisible(1, true);
        page->PricePanel()->pgc1->setCurrentIndex(1);
        area->window()->resize(1500, 950);
        area->window()->show();
        if (area->activeSubWindow())
            area->activeSubWindow()->showMaximized();
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    }
}

}  // namespace
}  // namespace qv::project_window
