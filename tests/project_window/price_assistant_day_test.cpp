// The price assistant on the sample project through the real main window and project window,
// with the peer double as the outside client: "工料机载价" on 乳胶漆 takes the client's market
// price; the decoration unit's 材料费 moves by the price change times 乳胶漆's summed quantity and
// 工程造价 by that change carried through the cost table's rates and 税金, worked out by hand and
// the same after calculating twice; "Ostrel批量载价" on the whole project over 调和漆 and 腻子粉,
// then "撤销批量载价", gives back the figures from before the batch.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/budget_error.h"
#include "app/system/system_clipboard.h"
#include "app/system/user_class.h"
#include "app/windows/child_document.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/sample_hand_prices.h"
#include "tests/support/price_assistant_peer/zuvk_peer.h"
#include "tools/pricing/assistant/zuvk_link.h"
#include "tests/tools/pricing/assistant/zuvk_test_grid.h"
#include "tests/app/close_main_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using qv::test::TZuvkPeer;
using namespace test_support::sample;

// The sample's 水泥 is only a part of its mortars, never a line of its own on the summary, and
// 面砖 is provisional (never offered): the single price goes to 乳胶漆, the batch to 调和漆 and
// 腻子粉.
const QString kSingle = QStringLiteral("13050001");  // 乳胶漆
const QString kPaint = QStringLiteral("13010001");   // 调和漆
const QString kPutty = QStringLiteral("13330001");    // 腻子粉

// Each test runs the real main window and talks to the peer over sockets, so the helpers below
// never read a result straight after an action: they go through settle or waitForCalculation
// first. Most helpers act on whichever struct node and page are showing at that moment, and leave
// them changed for the next call.
class PriceAssistantDayTest : public app::test::ChildwinTest {
protected:
    // Everything the main window may reach through a global (error log, clipboard, samples, shared
    // data, hooks, project window factory, peer) is put in place before the window is built at the
    // end. A new global belongs above that point, with its reset in TearDown.
    void SetUp() override {
        // TearDown has no line for this value; the sockets member restores it.
        tools::pricing::ZuvkEnvironment().StartWaitMs = 200;
        ChildwinTest::SetUp();
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        app::SetBudgetError(log.get());
        // Must be read before the next call installs another default backend, otherwise TearDown
        // would have nothing to put back.
        savedClipboard = model::TModelDocument::DefaultClipboardBackend();
        app::InstallSystemClipboard();
        sample = app::InstallSamples(*system, QStringLiteral(QV_BINARY_DIR "/bin/samples"));
        share = std::make_unique<app::TShareData>(*system);
        // The global takes a plain pointer while the fixture keeps ownership, so TearDown clears
        // the global before it frees the object.
        app::SetShareData(share.get());
        share->LoadLibraryIndex(false);
        app::MainDlgHooks() = {};
        InstallProjectWindow();
        peer = std::make_unique<TZuvkPeer>();
        main = std::make_unique<app::TMainDlg>();
        main->resize(1600, 1000);
    }
    // The main window goes first, while the peer, the shared data and the error log still exist.
    // After that the process-wide hooks, factories and pointers are emptied, so that a later test
    // in the same process does not inherit them.
    void TearDown() override {
        app::test::CloseMainWindow(main);
        peer.reset();
        TMyCalcThread::SetWork({});
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        app::MainDlgHooks() = {};
        app::ProjectWindowFactory() = {};
        app::SetShareData(nullptr);
        share.reset();
        model::TModelDocument::SetDefaultClipboardBackend(savedClipboard);
        app::FreeUserClass();
        // The log itself is freed only when the fixture is destroyed, after this pointer to it is
        // gone.
        app::SetBudgetError(nullptr);
        ChildwinTest::TearDown();
    }
    // Brings both sides to rest: first the peer, for up to 5 seconds, then the Qt queue, then the
    // work the project window has queued for itself. It also works while no project window is
    // open.
    void settle() {
        peer->WaitIdle(5000);
        // Three rounds, because handling one event can post another. Deferred deletes are sent
        // explicitly, since processEvents leaves them pending when called outside an event loop.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (TProjectChildwin* w = window())
            w->ProcessQueued();
    }
    // Null when the active document is not a project window. select and showPage use the result
    // unchecked, so a test has to assert the window before calling them.
    TProjectChildwin* window() const { return qobject_cast<TProjectChildwin*>(main->ActiveDocWidget()); }
    QAction* mainAction(const char* AName) {
        // Refreshes the enabled states before the action is handed out, so isEnabled on the result
        // reflects the project as it is now.
        main->ActionList().UpdateActions();
        return main->ActionList().Action(QString::fromLatin1(AName));
    }
    // Pumps events while waiting, in slices of at most 50 ms, so that the window keeps working
    // during the calculation. After 60 seconds it gives up and returns false if the calculation is
    // still running.
    bool waitForCalculation() {
        QElapsedTimer clock;
        clock.start();
        while (CalculationRunning() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
        return !CalculationRunning();
    }
    bool select(model::TStructNode* ANode) {
        QTreeWidgetItem* item = window()->StructItemOf(ANode);
        if (!item)
            return false;
        window()->tvStructTree->setCurrentItem(item);
        settle();
        // Reads the selection back after the events have run, so true means that the window really
        // ended up on this node.
        return window()->SelectedStructNode() == ANode;
    }
    // Finds a page by its kind, not its position, because the tabs depend on the selected node.
    // The first value in a tab's data is an index into that node's TabSets, and the Kind found
    // there is compared. Returns false when nothing is selected or no tab matches.
    bool showPage(int AKind) {
        TProjectChildwin* w = window();
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == AKind) {
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
                settle();
                return true;
            }
        }
        return false;
    }
    // Depth first, parent before children, and the first match wins. A node without a View cannot
    // match, but its children are still searched.
    static model::TStructNode* structNamed(model::TStructNode* ANode, const QString& AName) {
        if (ANode->View && ANode->View->Name == AName)
            return ANode;
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            if (model::TStructNode* hit = structNamed(ANode->GetStructNodes(i), AName))
                return hit;
        return nullptr;
    }
    // 工程造价 of the selected unit on its page "费用列表" (table FF, column "G金额").
    double projectCost() {
        // Every failure on the way gives -1, which no expected total equals, so a missing page,
        // table, column or row shows up as a failed comparison in the caller.
        if (!showPage(16))
            return -1;
        cost_tables::TCostTablePage* page = window()->pgCostTable();
        // Without the recursive flag this searches only the top-level items, by the exact text in
        // column 2.
        const QList<QTreeWidgetItem*> tables = page->lstCostTableList->findItems(QStringLiteral("FF"), Qt::MatchExactly, 2);
        if (tables.isEmpty())
            return -1;
        page->lstCostTableList->setCurrentItem(tables.first());
        settle();
        // The columns are found by header text, so their order does not matter. If either is
        // missing, the row loop below does not start.
        int name = -1, amount = -1;
        for (int c = 0; c < page->lstCostTable->columnCount(); ++c) {
            if (page->lstCostTable->headerItem()->text(c) == QStringLiteral("B名称"))
                name = c;
            if (page->lstCostTable->headerItem()->text(c) == QStringLiteral("G金额"))
                amount = c;
        }
        for (QTreeWidgetItemIterator it(page->lstCostTable); *it && name >= 0 && amount >= 0; ++it)
            if ((*it)->text(name) == QStringLiteral("工程造价"))
                return (*it)->text(amount).toDouble();
        return -1;
    }
    // The unit's 材料费: each bill's material part of its unit price times its quantity.
    static double materialCost(model::TStructNode* AUnit) {
        // Only bills on the unit's own sheets count, not those of child struct nodes. A bill with
        // Clf 12.5 and Amount 4 adds 50. The values are whatever the last calculation left, so
        // call this after calculateTwice.
        double sum = 0;
        for (int s = 0; s < AUnit->GetSheetCount(); ++s)
            for (model::TObjectNode* n = AUnit->GetSheetNodes(s)->GetNext2(); n; n = n->GetNext2())
                if (n->View && n->Attrib == model::saBill)
                    sum += n->View->Clf * n->View->Amount;
        return sum;
    }
    // "计算" twice (with "编辑" between when it leaves the project read-only); the unit's
    // 工程造价, the same both times.
    double calculateTwice(model::TStructNode* AUnit) {
        // Two rounds that both read -1 would agree with each other; it is the caller's comparison
        // with the hand-worked total that catches this. On return the unit is selected on its cost
        // page, so the test has to select its node and page again after each call.
        double first = -1;
        for (int round = 0; round < 2; ++round) {
            if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
                mainAction("actFlow_Edit")->trigger();
            EXPECT_TRUE(mainAction("actFlow_Calc")->isEnabled());
            mainAction("actFlow_Calc")->trigger();
            EXPECT_TRUE(waitForCalculation());
            // projectCost reads the selected node, so the unit is selected again after each
            // calculation.
            EXPECT_TRUE(select(AUnit));
            const double total = projectCost();
            if (round == 0)
                first = total;
            else
                EXPECT_DOUBLE_EQ(total, first) << "a second 计算";
        }
        // Leaves the project editable, because the next stage changes prices.
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        return first;
    }
    // First row with this code, or -1. A row number holds only for the node being shown, so it is
    // looked up again after switching between the unit and the whole project.
    int rowOf(TBasicListPage* APage, const QString& ACode) {
        for (int i = 0; i < APage->RowCount(); ++i)
            if (APage->ItemOfRow(i)->Code == ACode)
                return i;
        return -1;
    }
    // The client's answer: one InputAllResRate of the project with those prices by row.
    static QByteArray prices(const QString& AProject, const std::vector<std::pair<int, double>>& ARows) {
        // The row number travels as MaterialID, which ties a price to its line: the pair {3, 12.5}
        // becomes MaterialID 3 with Price 12.5. Brand and supplier are fixed texts that the test
        // looks for afterwards.
        QJsonArray materials;
        for (const auto& [row, price] : ARows)
            materials.append(QJsonObject{{"MaterialID", row}, {"Price", price}, {"Brand", "助手品牌"},
                                         {"PriceSource", "Ostrel市场价"}, {"Company", "助手供应商"}});
        return TZuvkPeer::Text(QStringLiteral("InputAllResRate"), AProject, {{"Materials", materials}});
    }

    // The sockets in the test's own folder; the link's environment set back after the test.
    tools::pricing::test::TZuvkSocketsScope sockets;
    std::unique_ptr<TZuvkPeer> peer;
    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
    // Borrowed, not owned: it is only handed back in TearDown.
    model::IClipboardBackend* savedClipboard = nullptr;
    QString sample;
};

// The stages build on one another: opened holds the figures at the start, one those after the
// single price, batch those after the batch. The undo has to land on one, not on opened.
TEST_F(PriceAssistantDayTest, OnePriceFromTheAssistantThenABatchAndItsUndo) {
    const TLibrary lib = TLibrary::Read();
    ASSERT_FALSE(sample.isEmpty()) << "the samples are made at build time into bin/samples";
    ASSERT_TRUE(peer->Listening());
    const TRates rates;
    const std::vector<TBillPlan> bills = sampleBillPlans(lib);

    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w) << "the first start opens the sample";
    documents::TProjectFile* f = w->ProFile();
    const QString project = f->StructRoot()->View->GetName();
    model::TStructNode* unit = structNamed(f->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit);
    ASSERT_TRUE(select(unit));
    const TUnitPrice opened = priceByHand(lib, bills, rates);
    // Calculated before materialsOpened is read, so that the baseline and the later material costs
    // both come from a finished calculation.
    EXPECT_NEAR(calculateTwice(unit), opened.Total, 0.001);
    const double materialsOpened = materialCost(unit);

    // ---- "工料机载价" on 乳胶漆: the client, once it embedded its page (1328), asks for the line
    // and answers with its market price.
    ASSERT_TRUE(select(unit));
    ASSERT_TRUE(showPage(8));
    TBasicListPage* page = w->BasicListPage();
    TZuvkClientLink* zuvk = page->PricePanel()->Zuvk;
    EXPECT_EQ(zuvk->FrontPanel(), zuvk->pnlZuvkClient);
    const int singleRow = rowOf(page, kSingle);
    ASSERT_GE(singleRow, 0) << "乳胶漆 is on the unit's summary";
    const double singleWas = page->ItemOfRow(singleRow)->NewPrice;
    // Set relative to the current price, so the change is 37.5 whatever the sample holds.
    const double singleNew = singleWas + 37.5;
    // Answers only a request whose first material is the focused line, echoing the MaterialID it
    // was sent; any other message gets no reply. The lambda captures locals by reference, so it
    // must not outlive this test body.
    peer->SetScript([&](const QJsonObject& m) -> QList<QByteArray> {
        if (m.value("Identifier") == "GetResource" && m.value("Action").toInt() == 4) {
            const QJsonObject line = m.value("Materials").toArray().at(0).toObject();
            if (line.value("Code").toString() == kSingle)
                return {prices(project, {{line.value("MaterialID").toInt(), singleNew}})};
        }
        return {};
    });
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, singleRow));
    // Cleared so that the identifiers checked below come from this trigger alone.
    peer->Clear();
    zuvk->actZuvkClient_GetAllResource->trigger();  // registers first
    settle();
    EXPECT_EQ(peer->Identifiers(), (QStringList{"Inset", "Register"}));
    // Until this message arrives the link is not inset, and the trigger above brought only the
    // registration. The second trigger below is the one that fetches the price.
    messages::SendMessage(zuvk, messages::WM_PRICE_ASSISTANT_HANDLE, 5, 1);
    ASSERT_TRUE(zuvk->Inset());
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, singleRow));
    zuvk->actZuvkClient_GetAllResource->trigger();
    settle();
    // CloseForm marks the end of the exchange, so the item is read only after it has arrived. On
    // failure the output lists what the peer received.
    EXPECT_TRUE(peer->WaitIdle(5000, [&] { return !peer->MessagesOf(QStringLiteral("CloseForm")).isEmpty(); }))
        << peer->Identifiers().join(u' ').toStdString() << " / " << project.toStdString() << " / "
        << QString::fromUtf8(peer->Received().value(peer->Received().size() - 1).Text).toStdString();
    TBasicItem* single = page->ItemOfRow(singleRow);
    EXPECT_DOUBLE_EQ(single->NewPrice, singleNew);
    EXPECT_EQ(single->Brand, QStringLiteral("助手品牌"));
    EXPECT_EQ(single->Supplier, QStringLiteral("助手供应商"));

    const TUnitPrice one = priceByHand(lib, bills, rates, {{kSingle, singleNew}});
    // A zero quantity would let the material cost check pass without proving anything, so it is
    // ruled out first.
    ASSERT_GT(one.Quantities.at(kSingle), 0);
    EXPECT_NEAR(calculateTwice(unit), one.Total, 0.001);
    // With a quantity of 10, for example, the material cost would have to rise by 37.5 times 10,
    // which is 375.
    EXPECT_NEAR(materialCost(unit) - materialsOpened, (singleNew - singleWas) * one.Quantities.at(kSingle), 0.005);
    EXPECT_GT(one.Total - opened.Total, (singleNew - singleWas) * one.Quantities.at(kSingle));  // rates and 税金 on top

    // ---- "Ostrel批量载价" on the whole project: the region question, then two prices at once.
    ASSERT_TRUE(select(f->StructRoot()));
    ASSERT_TRUE(showPage(8));
    zuvk->UpdateActions();
    ASSERT_TRUE(zuvk->actBasicList_ZuvkBatchPrice->isVisible());
    ASSERT_TRUE(zuvk->actBasicList_ZuvkBatchPrice->isEnabled());
    // Looked up on the whole project's list; singleRow belongs to the unit's list and is not
    // reused here.
    const int wholePutty = rowOf(page, kPutty), wholePaint = rowOf(page, kPaint);
    ASSERT_GE(wholePutty, 0);
    ASSERT_GE(wholePaint, 0);
    // Kept for the undo check at the end, so these must be read before the batch is triggered.
    const double paintWas = page->ItemOfRow(wholePaint)->NewPrice, puttyWas = page->ItemOfRow(wholePutty)->NewPrice;
    const double batchPutty = puttyWas + 6, batchPaint = paintWas + 4;
    peer->Clear();
    // Prices go out only when the message says CanLoadPrice is true; a message without that key
    // reads as false and gets no answer.
    peer->SetScript([&](const QJsonObject& m) -> QList<QByteArray> {
        if (m.value("Identifier") == "GetCurProjectRegion" && m.value("CanLoadPrice").toBool())
            return {prices(project, {{wholePutty, batchPutty}, {wholePaint, batchPaint}})};
        return {};
    });
    zuvk->actBasicList_ZuvkBatchPrice->trigger();
    settle();
    EXPECT_TRUE(peer->WaitIdle(5000, [&] { return !peer->MessagesOf(QStringLiteral("CloseForm")).isEmpty(); }));
    // One saved item for each price the batch replaced. The earlier single price is not among
    // them, so the undo leaves it alone.
    EXPECT_EQ(zuvk->SavedItems().size(), 2u);
    const TUnitPrice batch =
        priceByHand(lib, bills, rates, {{kSingle, singleNew}, {kPutty, batchPutty}, {kPaint, batchPaint}});
    EXPECT_NEAR(calculateTwice(unit), batch.Total, 0.001);

    // ---- "撤销批量载价": the prices from before the batch, and their figures.
    ASSERT_TRUE(select(f->StructRoot()));
    ASSERT_TRUE(showPage(8));
    zuvk->UpdateActions();
    ASSERT_TRUE(zuvk->actBasicList_ZuvkUnBatchPrice->isEnabled());
    zuvk->actBasicList_ZuvkUnBatchPrice->trigger();
    settle();
    // The rows are looked up again, since the project was calculated and other nodes were shown in
    // between.
    EXPECT_DOUBLE_EQ(page->ItemOfRow(rowOf(page, kPutty))->NewPrice, puttyWas);
    EXPECT_DOUBLE_EQ(page->ItemOfRow(rowOf(page, kPaint))->NewPrice, paintWas);
    // Back to the total with the single price still in force, which shows that the undo reverts
    // the batch and nothing earlier.
    EXPECT_NEAR(calculateTwice(unit), one.Total, 0.001);
    EXPECT_NEAR(materialCost(unit) - materialsOpened, (singleNew - singleWas) * one.Quantities.at(kSingle), 0.005);
}

}  // namespace
}  // namespace qv::project_window
