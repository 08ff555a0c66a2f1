// A day of work on the sample project shared through the cloud, in the real main window and
// project windows against the cloud-project service double: a kind-2 user uploads the sample
// from window 1; "下载打开" opens it in window 2 with window 1's 工程造价; a bill quantity
// changed there is saved and goes to the server per node, and window 2 shows the 工程造价 computed
// by hand, twice the same; "协同更新" in window 1 then takes the newer project as a whole, opens
// it anew and shows the same 工程造价; a unit added in window 2 goes as a structure submit, and
// window 1 then updates as a whole project with it.

#include "app/frame/action_list.h"
#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/grid/budget_tree_list.h"
#include "app/grid/struct_tree_fill.h"
#include "app/windows/share_data.h"
#include "app/wiring/program_wiring.h"
#include "cloud/projects/coop_cloud_project_info_dlg.h"
#include "cloud/projects/coop_open_file_dlg.h"
#include "cloud/projects/coop_submit_dlg.h"
#include "cloud/projects/coop_update_dlg.h"
#include "cloud/projects/coop_upload_project_dlg.h"
#include "cloud/coop_protocol.h"
#include "cloud/extras/bill_price_exchange.h"
#include "cloud/extras/coop_bill_group_setting_dlg.h"
#include "project_window/cloud/bill_price_panel.h"
#include "project_window/cloud/cloud_comments_panel.h"
#include "project_window/library_dock.h"
#include "model/nodes/node_services.h"
#include "project_window/cloud/smart_pricing_panel.h"
#include "cloud_project_fixture.h"
#include "documents/files/project_file.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"
#include "tests/project_window/sample_hand_prices.h"
#include "tests/app/close_main_window.h"

#include <QApplication>
#include <QBuffer>
#include <mutex>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using namespace qv::test_support::sample;
using project_window::TProjectChildwin;

namespace {

class CloudDayOfWorkTest : public CloudProjectTest {
protected:
    void SetUp() override {
        CloudProjectTest::SetUp();
        savedMain = app::MainDlgHooks();
        savedOpenSave = app::OpenSaveHooks();
        system->FAutoSaveTime = 600;
        sample = app::InstallSamples(*system, QStringLiteral(QV_BINARY_DIR "/bin/samples"));
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        share->LoadLibraryIndex(false);
        InstallProgramHooks();
        app::MainDlgHooks().AutoLogin = [] { return false; };
        signIn(2);
        service.setKindTwo(true);
        main = std::make_unique<app::TMainDlg>();
        main->resize(1600, 1000);
    }
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::test::CloseMainWindow(main);
        app::SetShareData(nullptr);
        share.reset();
        app::MainDlgHooks() = savedMain;
        app::OpenSaveHooks() = savedOpenSave;
        CloudProjectTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (TProjectChildwin* w = window())
            w->ProcessQueued();
    }
    TProjectChildwin* window() const { return qobject_cast<TProjectChildwin*>(main->ActiveDocWidget()); }
    // "上传工程" answered: the project information confirmed, the upload started at once.
    static void answerUploadDialogs() {
        app::SetDialogAnswerer([](QDialog* dialog) {
            if (auto* info = qobject_cast<TCoopCloudProjectInfoDlg*>(dialog)) {
                QTest::mouseClick(info->btnOK, Qt::LeftButton);
                return info->result();
            }
            if (auto* up = qobject_cast<TCoopUploadProjectDlg*>(dialog)) {
                up->tmr1Timer();
                return up->result();
            }
            ADD_FAILURE() << "unexpected dialog";
            return int(QDialog::Rejected);
        });
    }
    // The sample opened in the main window and uploaded as a cloud project by "上传工程";
    // the window it ends in (the caller checks that it is a cloud project).
    TProjectChildwin* uploadSample() {
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()) || !main->Routines().OpenDocumentFile(sample, false, false))
            return nullptr;
        settle();
        answerUploadDialogs();
        action("actxtfile_New")->trigger();
        settle();
        return window();
    }
    QAction* action(const char* AName) {
        main->ActionList().UpdateActions();
        return main->ActionList()[QString::fromLatin1(AName)];
    }
    void activate(TProjectChildwin* w) {
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (sub->widget() == w)
                main->MdiArea()->setActiveSubWindow(sub);
        settle();
    }
    bool waitForCalculation() {
        QElapsedTimer clock;
        clock.start();
        while (project_window::CalculationRunning() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
        return !project_window::CalculationRunning();
    }
    static model::TStructNode* structNamed(model::TStructNode* ANode, const QString& AName) {
        if (ANode->View && ANode->View->Name == AName)
            return ANode;
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            if (model::TStructNode* hit = structNamed(ANode->GetStructNodes(i), AName))
                return hit;
        return nullptr;
    }
    static model::TObjectNode* rowWithCode(model::TSheetNode* ASheet, const QString& ACode) {
        for (model::TObjectNode* n = ASheet->GetNext2(); n; n = n->GetNext2())
            if (n->View && n->Attrib == model::saBill && n->View->GetCode().startsWith(ACode))
                return n;
        return nullptr;
    }
    // Shows the page of the selected node whose entry is of AKind.
    void showPage(TProjectChildwin* w, int AKind) {
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == AKind)
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
        }
        settle();
    }
    // The decoration unit of window w selected on its bill page.
    model::TStructNode* showUnit(TProjectChildwin* w) {
        model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        if (!unit)
            return nullptr;
        w->tvStructTree->setCurrentItem(w->StructItemOf(unit));
        settle();
        if (w->SelectedStructNode() != unit)
            return nullptr;
        showPage(w, 4);
        return w->CurrentNotebookPage() == QStringLiteral("BudgetNode") && w->ActiveSheetNode() ? unit : nullptr;
    }
    // "计算" twice on the active window; its unit's 工程造价 as the cost table page shows it,
    // the same both times.
    double calculateTwice() {
        double first = -1;
        for (int round = 0; round < 2; ++round) {
            if (!action("actFlow_Calc")->isEnabled() && action("actFlow_Edit")->isEnabled())
                action("actFlow_Edit")->trigger();
            EXPECT_TRUE(action("actFlow_Calc")->isEnabled());
            action("actFlow_Calc")->trigger();
            EXPECT_TRUE(waitForCalculation());
            const double total = projectCost();
            if (round == 0)
                first = total;
            else
                EXPECT_DOUBLE_EQ(total, first) << "a second 计算";
        }
        if (action("actFlow_Edit")->isEnabled())
            action("actFlow_Edit")->trigger();
        settle();
        return first;
    }
    // 工程造价 of the decoration unit on its page "费用列表" (table FF, column "G金额").
    double projectCost() {
        TProjectChildwin* w = window();
        if (!w || !showUnit(w))
            return -1;
        showPage(w, 16);
        project_window::cost_tables::TCostTablePage* page = w->pgCostTable();
        const QList<QTreeWidgetItem*> tables = page->lstCostTableList->findItems(QStringLiteral("FF"), Qt::MatchExactly, 2);
        if (tables.isEmpty())
            return -1;
        page->lstCostTableList->setCurrentItem(tables.first());
        settle();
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
    // Types AText into the quantity expression cell of ANode's row with the grid's own editor.
    bool typeQuantity(TProjectChildwin* w, model::TObjectNode* ANode, const QString& AText) {
        app::TBudgetTreeListColumn* column = w->ColumnById(11);
        if (!column)
            return false;
        const QModelIndex at = w->lstBudgetNode->IndexOf(project_window::TBudgetNodeSource::RowOf(ANode), column);
        QTreeView* view = w->lstBudgetNode->ViewOf(column);
        view->scrollTo(at);
        view->setCurrentIndex(at);
        view->edit(at);
        QWidget* editor = nullptr;
        for (QWidget* e : view->findChildren<QWidget*>(QStringLiteral("InplaceEditor")))
            if (e->isVisible())
                editor = e;
        if (!editor)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->selectAll();
        QTest::keyClicks(editor, AText);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        return true;
    }

    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
    app::TMainDlgHooks savedMain;
    app::TOpenSaveHooks savedOpenSave;
    QString sample;
};

TEST_F(CloudDayOfWorkTest, TwoWindowsShareTheSampleThroughTheCloud) {
    ASSERT_FALSE(sample.isEmpty()) << "the samples are made at build time into bin/samples";
    const TLibrary lib = TLibrary::Read();
    const TRates rates;
    auto plan = [&lib](const char* ACode, double AQuantity, std::initializer_list<const char*> ANorms) {
        return planOf(lib, ACode, AQuantity, ANorms);
    };
    std::vector<TBillPlan> bills = sampleBillPlans(lib);
    const double opened = priceByHand(lib, bills, rates).Total;
    ASSERT_NEAR(opened, 731308.54, 0.001);

    // ---- window 1: the sample, uploaded as a cloud project
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(main->Routines().OpenDocumentFile(sample, false, false));
    settle();
    TProjectChildwin* w1 = window();
    ASSERT_TRUE(w1);
    ASSERT_NEAR(calculateTwice(), opened, 0.001);
    answerUploadDialogs();
    ASSERT_TRUE(action("actxtfile_New")->isEnabled());
    action("actxtfile_New")->trigger();
    settle();
    ASSERT_EQ(service.projects().size(), 1) << messageTexts().join('\n').toStdString();
    w1 = window();
    ASSERT_TRUE(w1 && w1->ProFile()->Version->IsCloudProject);

    // ---- window 2: "下载打开" shows the same project and the same 工程造价
    app::SetDialogAnswerer([](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopOpenFileDlg*>(dialog);
        if (!dlg || dlg->lst_ProjectList->topLevelItemCount() != 1)
            return int(QDialog::Rejected);
        emit dlg->lst_ProjectList->itemDoubleClicked(dlg->lst_ProjectList->topLevelItem(0), 1);
        return dlg->result();
    });
    messages.clear();
    action("actxtfile_Open")->trigger();
    settle();
    TProjectChildwin* w2 = window();
    ASSERT_TRUE(w2 && w2 != w1) << messageTexts().join('\n').toStdString();
    ASSERT_NEAR(calculateTwice(), opened, 0.001);

    // ---- window 2: the wall paint bill to 2100, saved: its unit goes to the server
    model::TStructNode* unit2 = showUnit(w2);
    ASSERT_TRUE(unit2);
    model::TObjectNode* paint = rowWithCode(w2->ActiveSheetNode(), QStringLiteral("011407001"));
    ASSERT_TRUE(paint);
    ASSERT_TRUE(typeQuantity(w2, paint, QStringLiteral("2100")));
    ASSERT_EQ(paint->View->AmountExpression, QStringLiteral("2100"));
    for (TBillPlan& b : bills)
        if (b.Code == QLatin1String("011407001"))
            b = plan("011407001", 2100, {"14-2"});
    const double changed = priceByHand(lib, bills, rates).Total;
    EXPECT_NEAR(calculateTwice(), changed, 0.001);
    int submits = 0;
    app::SetDialogAnswerer([&submits](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopSubmitfromSrvDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++submits;
        QTest::mouseClick(dlg->btnSubmit, Qt::LeftButton);
        return dlg->result();
    });
    messages.clear();
    action("actfile_save")->trigger();
    settle();
    EXPECT_EQ(submits, 1) << service.commands().join(' ').toStdString();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    ASSERT_FALSE(service.projects().last().submits.isEmpty());

    const qv::testing::SubmittedNode& submitted = service.projects().last().submits.last();
    EXPECT_EQ(submitted.nodeId, unit2->GetJointClass()->NodeGUID);
    EXPECT_FALSE(submitted.elements.isEmpty());

    // ---- window 1: "协同更新" finds a newer server version and takes the whole project, the
    // submitted unit in it; the window opens anew on the downloaded file and, calculated, shows
    // the 工程造价 of the change
    activate(w1);
    ASSERT_EQ(window(), w1);
    const QString file1 = w1->FileName;
    int updates = 0;
    app::SetDialogAnswerer([&updates](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopUpdatetoSrvfDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++updates;
        dlg->btnupdate->click();
        return dlg->result();
    });
    messages.clear();
    ASSERT_TRUE(action("acttxt_UpdatetoSrv")->isEnabled());
    action("acttxt_UpdatetoSrv")->trigger();
    settle();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(service.commands().contains(QStringLiteral("[openproject]")));
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2) << "window 1 replaced, not added";
    w1 = window();
    ASSERT_TRUE(w1 && w1 != w2);
    EXPECT_EQ(w1->FileName, file1);
    EXPECT_TRUE(w1->ProFile()->Version->IsCloudProject);
    EXPECT_EQ(w1->ProFile()->Version->CloudVersion, service.projects().last().version);
    model::TStructNode* unit1 = showUnit(w1);
    ASSERT_TRUE(unit1);
    model::TObjectNode* paint1 = rowWithCode(w1->ActiveSheetNode(), QStringLiteral("011407001"));
    ASSERT_TRUE(paint1);
    EXPECT_EQ(paint1->View->AmountExpression, QStringLiteral("2100"));
    EXPECT_NEAR(calculateTwice(), changed, 0.001);

    // ---- window 2 still holds its change; a unit added there through 项目管理 goes, when
    // saved, as a structure submit
    activate(w2);
    ASSERT_EQ(window(), w2);
    EXPECT_NEAR(calculateTwice(), changed, 0.001);
    const int units = w2->ProFile()->StructRoot()->GetStructCount();
    app::SetDialogAnswerer([](QDialog* dialog) {
        auto* dlg = qobject_cast<tools::editing::TProStructEditDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->FocusNode(dlg->Edit().Root());
        dlg->actNewDW->trigger();
        dlg->btnOK->click();
        return dlg->result();
    });
    w2->actlst1->UpdateActions();
    QAction* manage = w2->actlst1->Action(QStringLiteral("actStructTree_Manage"));
    ASSERT_TRUE(manage && manage->isEnabled());
    manage->trigger();
    settle();
    ASSERT_EQ(w2->ProFile()->StructRoot()->GetStructCount(), units + 1);
    EXPECT_TRUE(w2->ProFile()->CloudStructureChanged);
    EXPECT_NEAR(calculateTwice(), changed, 0.001) << "a unit added leaves the figures of the others";
    submits = 0;
    app::SetDialogAnswerer([&submits](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopSubmitfromSrvDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++submits;
        QTest::mouseClick(dlg->btnSubmit, Qt::LeftButton);
        return dlg->result();
    });
    messages.clear();
    action("actfile_save")->trigger();
    settle();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(service.projects().last().structureSubmits, 1) << messageTexts().join('\n').toStdString();
    EXPECT_FALSE(w2->ProFile()->CloudStructureChanged);

    // ---- window 1: "协同更新" takes the new structure as a whole project, the change still in it
    activate(w1);
    ASSERT_EQ(window(), w1);
    updates = 0;
    app::SetDialogAnswerer([&updates](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopUpdatetoSrvfDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++updates;
        dlg->btnupdate->click();
        return dlg->result();
    });
    messages.clear();
    ASSERT_TRUE(action("acttxt_UpdatetoSrv")->isEnabled());
    action("acttxt_UpdatetoSrv")->trigger();
    settle();
    EXPECT_EQ(updates, 1) << messageTexts().join('\n').toStdString();
    w1 = window();
    ASSERT_TRUE(w1 && w1 != w2);
    EXPECT_EQ(w1->ProFile()->StructRoot()->GetStructCount(), units + 1);
    EXPECT_NEAR(calculateTwice(), changed, 0.001);
}

// "智能组价" on the sample shared as a cloud project: two bills lose their norm items in the
// window, the smart-pricing run takes the server's compositions for them (each the composition
// of another bill of the sample, scaled to the bill's quantity), and the bills' 综合单价 and the
// unit's 工程造价 match the hand computation, twice the same.
TEST_F(CloudDayOfWorkTest, SmartPricingTakesTheServersCompositions) {
    ASSERT_FALSE(sample.isEmpty());
    const TLibrary lib = TLibrary::Read();
    const TRates rates;
    auto plan = [&lib](const char* ACode, double AQuantity, std::initializer_list<const char*> ANorms) {
        return planOf(lib, ACode, AQuantity, ANorms);
    };
    std::vector<TBillPlan> bills = sampleBillPlans(lib);

    TProjectChildwin* w = uploadSample();
    ASSERT_TRUE(w && w->ProFile()->Version->IsCloudProject) << messageTexts().join('\n').toStdString();
    ASSERT_TRUE(w->SmartPricing);
    EXPECT_TRUE(w->SmartPricing->TabShown()) << "a kind-2 user's cloud project has the page 智能组价";
    model::TStructNode* unit = showUnit(w);
    ASSERT_TRUE(unit);

    // The server's answers: the compositions of 010807001 and 011102003 as they are in the sample.
    auto streamOf = [&](const char* ACode) {
        model::TObjectNode* n = rowWithCode(w->ActiveSheetNode(), QString::fromLatin1(ACode));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        if (n)
            n->SaveToStream(&b, model::CurrentFileVersion);
        return bytes;
    };
    const QByteArray doors = streamOf("010807001");
    const QByteArray tiles = streamOf("011102003");
    ASSERT_FALSE(doors.isEmpty());
    ASSERT_FALSE(tiles.isEmpty());
    std::mutex mutex;
    QStringList asked;
    service.BatchBillGroupPrice = [&](qv::testing::CoopPeer& peer) {
        QStringList lines;
        for (int i = 0; i < 7 && peer.ok(); ++i)
            lines << peer.readLine();
        const QString json = lines.value(4);
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked << json;
        }
        const QByteArray& bytes = json.contains(QStringLiteral("010801001")) ? doors
                                  : json.contains(QStringLiteral("011101001")) ? tiles
                                                                                : QByteArray();
        if (bytes.isEmpty()) {
            peer.sendLines({QStringLiteral("1")});
            return;
        }
        peer.sendLines({QStringLiteral("0"), QString::number(bytes.size()), CoopMD5(bytes)});
        peer.sendRaw(bytes);
    };

    // Two bills lose their norm items through the window's own delete.
    for (const char* code : {"010801001", "011101001"}) {
        model::TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), QString::fromLatin1(code));
        ASSERT_TRUE(bill);
        // The search goes by the features: typed into the bill's feature editor.
        w->FocusNode(bill);
        settle();
        w->pgcBudgetBottom->mmoBillIndStrValue()->setPlainText(QStringLiteral("1.类型:%1").arg(QString::fromLatin1(code)));
        w->pgcBudgetBottom->CommitFeatureText();
        ASSERT_FALSE(bill->View->IndContent.Text().trimmed().isEmpty()) << code;
        for (int i = bill->NodeCount() - 1; i >= 0; --i)
            if (bill->Nodes(i)->Attrib == model::saRation) {
                w->FocusNode(bill->Nodes(i));
                settle();
                w->actBudget_DelNodeExecute();
                settle();
            }
        for (int i = 0; i < bill->NodeCount(); ++i)
            ASSERT_NE(bill->Nodes(i)->Attrib, model::saRation) << code;
    }

    int runs = 0;
    app::SetDialogAnswerer([&runs](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopBillGroupSettingDlg*>(dialog);
        if (!dlg)
            return int(QDialog::Rejected);
        ++runs;
        QTest::mouseClick(dlg->imgFill, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        while (dlg->Run().State() == TSmartPricingRun::psRunning && clock.elapsed() < 30000)
            QApplication::processEvents();
        EXPECT_EQ(dlg->Run().Total(), 2);
        EXPECT_EQ(dlg->lblPercent->text(), QStringLiteral("100 %"));
        QTest::mouseClick(dlg->img1, Qt::LeftButton);
        return dlg->result();
    });
    messages.clear();
    ASSERT_TRUE(action("actxt_BillGroup")->isVisible());
    ASSERT_TRUE(action("actxt_BillGroup")->isEnabled());
    action("actxt_BillGroup")->trigger();
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(asked.size(), 2);

    for (const char* code : {"010801001", "011101001"}) {
        model::TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), QString::fromLatin1(code));
        ASSERT_TRUE(bill);
        EXPECT_TRUE(dynamic_cast<model::TBillNode*>(bill)->HasGroupPrice) << code;
    }
    for (TBillPlan& b : bills) {
        if (b.Code == QLatin1String("010801001"))
            b = plan("010801001", 86.4, {"8-2"});
        if (b.Code == QLatin1String("011101001"))
            b = plan("011101001", 420, {"11-2"});
    }
    const TUnitPrice hand = priceByHand(lib, bills, rates);
    EXPECT_NEAR(calculateTwice(), hand.Total, 0.001);
    ASSERT_TRUE(showUnit(window()));
    w = window();
    auto shown = [&](const QString& ACaption, const char* ABill) {
        model::TObjectNode* n = rowWithCode(w->ActiveSheetNode(), QString::fromLatin1(ABill));
        for (int i = 0; n && i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->Caption() == ACaption && w->lstBudgetNode->Column(i)->Visible())
                return w->Source().Text(project_window::TBudgetNodeSource::RowOf(n), w->lstBudgetNode->Column(i)->AbsoluteIndex).toDouble();
        ADD_FAILURE() << "no " << ACaption.toStdString() << " of " << ABill;
        return -1.0;
    };
    for (const char* code : {"010801001", "011101001"})
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), code), hand.Bills.at(QString::fromLatin1(code)).UnitPrice, 0.001)
            << code;

    // On request, a picture of the window with the cloud pages in front (to look at them).
    if (const QString dir = qEnvironmentVariable("QV_SHOT_DIR"); !dir.isEmpty()) {
        w->pgcBudgetBottom->setCurrentWidget(w->SmartPricing);
        if (auto* tab = w->findChild<QWidget*>(QStringLiteral("tsBillPrice")))
            if (auto* pages = qobject_cast<QTabWidget*>(tab->parentWidget()->parentWidget()))
                pages->setCurrentWidget(tab);
        if (auto* dock = w->findChild<QDockWidget*>(QStringLiteral("tbxdckblpnlNrvProjectComments")))
            dock->show();
        main->resize(1500, 950);
        settle();
        main->grab().save(dir + QStringLiteral("/cloud_pages.png"));
    }
}

}  // namespace

namespace {

// "组价库" on the sample as a cloud project: a bill uploaded per unit (the upload's own bill)
// lies in the library; the dock tab lists it for the unit, and a double click inserts it
// before the focused bill with quantity 1 and its lines following Q. Its 综合单价 is the
// hand-computed one of the bill it came from, twice the same.
TEST_F(CloudDayOfWorkTest, TheBillPriceLibraryInsertsAnEntryBeforeTheFocusedBill) {
    ASSERT_FALSE(sample.isEmpty());
    const TLibrary lib = TLibrary::Read();
    TProjectChildwin* w = uploadSample();
    ASSERT_TRUE(w && w->ProFile()->Version->IsCloudProject) << messageTexts().join('\n').toStdString();
    ASSERT_TRUE(w->BillPricePanel);
    model::TStructNode* unit = showUnit(w);
    ASSERT_TRUE(unit);
    ASSERT_GE(calculateTwice(), 0);
    unit = showUnit(window());
    w = window();

    // The library's entry: the per-unit bill that an upload of 010807001 sends.
    model::TObjectNode* source = rowWithCode(w->ActiveSheetNode(), QStringLiteral("010807001"));
    ASSERT_TRUE(source);
    const cloud::TBillPriceUpload upload = cloud::BuildBillPriceUpload(*source, QStringLiteral("G"));
    auto node = std::make_shared<model::TBillNode>();
    QByteArray bytes = upload.Stream;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    ASSERT_TRUE(node->LoadfromStream(&b));
    cloud::TBillPriceDataBase& library = cloud::BillPriceLibrary();
    while (library.GetGroupCount() > 0)
        library.RemoveGroup(library.GetGroup(0));
    cloud::TWGGroup* group = library.AddGroup();
    group->GUID = QStringLiteral("G");
    auto price = std::make_unique<qv::cloud::TBillPrice>(upload.Price);
    price->Node = node;
    group->AddPrice(std::move(price));

    w->BillPricePanel->ShowBillPriceForStructNode(unit);
    QTreeWidgetItem* entry = nullptr;
    for (QTreeWidgetItemIterator it(w->BillPricePanel->lstBillPrice); *it && !entry; ++it)
        if (w->BillPricePanel->EntryOf(*it))
            entry = *it;
    ASSERT_TRUE(entry) << "the entry is listed for the unit";
    EXPECT_TRUE(entry->text(0).startsWith(QStringLiteral("010807001")));

    model::TObjectNode* before = rowWithCode(w->ActiveSheetNode(), QStringLiteral("010801001"));
    ASSERT_TRUE(before);
    model::TObjectNode* page = before->ParentNode();
    const int at = page->IndexOf(before);
    w->FocusNode(before);
    settle();
    QTreeWidget* list = w->BillPricePanel->lstBillPrice;
    w->LibraryDock->tbxdckblpnlDB->show();
    w->LibraryDock->sbxpgcDB->setCurrentWidget(w->BillPricePanel);
    settle();
    list->expandAll();
    list->scrollToItem(entry);
    list->setCurrentItem(entry);
    // The list's double click (what the mouse's double click on the row emits).
    emit list->itemDoubleClicked(entry, 0);
    settle();
    ASSERT_EQ(page->Nodes(at + 1), before) << "the entry went before the focused bill";
    model::TObjectNode* added = page->Nodes(at);
    EXPECT_EQ(added->View->AmountExpression, "1");
    EXPECT_TRUE(w->IsModified());

    calculateTwice();
    w = window();
    ASSERT_TRUE(showUnit(w));
    added = nullptr;
    for (model::TObjectNode* n = model::GetNofxNextWithin(w->ActiveSheetNode(), w->ActiveSheetNode()); n;
         n = model::GetNofxNextWithin(n, w->ActiveSheetNode()))
        if (n->Attrib == model::saBill && n->View->GetCode().startsWith(QLatin1String("010807001")) && !added &&
            n->View->AmountExpression == QLatin1String("1"))
            added = n;
    ASSERT_TRUE(added);
    const TRates rates;
    const TUnitPrice hand = priceByHand(lib, {{QStringLiteral("010807001"), 142.6, {{QStringLiteral("8-2"), 142.6 / lib.UnitRate.at(QStringLiteral("8-2"))}}}}, rates);
    double shownPrice = -1;
    for (int i = 0; i < w->lstBudgetNode->ColumnCount(); ++i)
        if (w->lstBudgetNode->Column(i)->Caption() == QStringLiteral("综合单价") && w->lstBudgetNode->Column(i)->Visible())
            shownPrice = w->Source().Text(project_window::TBudgetNodeSource::RowOf(added), w->lstBudgetNode->Column(i)->AbsoluteIndex).toDouble();
    EXPECT_NEAR(shownPrice, hand.Bills.at(QStringLiteral("010807001")).UnitPrice, 0.01);
    while (library.GetGroupCount() > 0)
        library.RemoveGroup(library.GetGroup(0));
}

}  // namespace

namespace {

// "云平台工程批注" on the sample as a cloud project: the refresh lists the unit's comments, the
// commented bill shows the picture, and a double click on the comment locates the bill.
TEST_F(CloudDayOfWorkTest, ACommentIsListedMarkedAndLocated) {
    ASSERT_FALSE(sample.isEmpty());
    TProjectChildwin* w = uploadSample();
    ASSERT_TRUE(w && w->ProFile()->Version->IsCloudProject) << messageTexts().join('\n').toStdString();
    model::TStructNode* unit = showUnit(w);
    ASSERT_TRUE(unit && unit->GetJointClass());
    model::TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), QStringLiteral("011102003"));
    model::TObjectNode* other = rowWithCode(w->ActiveSheetNode(), QStringLiteral("010801001"));
    ASSERT_TRUE(bill && other);
    service.CommentsXml = QStringLiteral(
                              "<comments><structnode id=\"%1\"><Item buco_guid=\"C1\" buf_guid=\"F\" bfn_nodeguid=\"N\" "
                              "buco_type=\"1\" buco_localkey=\"%2\" buco_note=\"单价偏高\" buco_state=\"1\"/>"
                              "</structnode></comments>")
                              .arg(unit->GetJointClass()->NodeGUID)
                              .arg(bill->TreeId);
    ASSERT_TRUE(w->CommentsPanel);
    w->CommentsPanel->actJoint_BudgetComments->trigger();
    settle();
    QTreeWidget* list = w->CommentsPanel->List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("清单"));
    EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("单价偏高"));
    EXPECT_EQ(w->lblCommentsCount->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->CommentsPanel->HasComment(bill));
    EXPECT_FALSE(w->CommentsPanel->HasComment(other));

    w->FocusNode(other);
    settle();
    list->setCurrentItem(list->topLevelItem(0));
    emit list->itemDoubleClicked(list->topLevelItem(0), 5);
    settle();
    EXPECT_EQ(w->FocusedNode(), bill);

    // A click on the status panel shows the dock, which then holds the panel; a second click
    // hides it and the panel goes back under the structure tree.
    QDockWidget* dock = w->CommentsPanel->Dock();
    QWidget* home = w->pnlNrvyunInfo->parentWidget();
    dock->hide();
    settle();
    QTest::mouseClick(w->pnlNrvyunInfo, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(dock->isAncestorOf(w->pnlNrvyunInfo));
    // Its label leaves the click to the panel.
    QTest::mouseClick(w->lblCommentsCount, Qt::LeftButton);
    settle();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(w->pnlNrvyunInfo->parentWidget(), home);
    service.CommentsXml.clear();
}

}  // namespace

namespace {

// "从平台工程导入..." on the sample as a cloud project: a user of kind 1 picks the platform's copy
// of the sample in the cloud open dialog, and the import window shows its decoration unit's
// bills beside the window.
TEST_F(CloudDayOfWorkTest, APlatformProjectOpensInTheImportWindow) {
    ASSERT_FALSE(sample.isEmpty());
    TProjectChildwin* w = uploadSample();
    ASSERT_TRUE(w && w->ProFile()->Version->IsCloudProject) << messageTexts().join('\n').toStdString();
    // The platform's users of kind 1 import from its projects.
    signIn(1);
    service.setKindTwo(false);
    ASSERT_TRUE(showUnit(w));
    model::TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), QStringLiteral("011102003"));
    ASSERT_TRUE(bill);
    w->FocusNode(bill);
    settle();
    w->actlst1->UpdateActions();
    QAction* import = w->actlst1->Action(QStringLiteral("actBudget_ImportFromPTProject"));
    ASSERT_TRUE(import && import->isVisible() && import->isEnabled());
    app::SetDialogAnswerer([](QDialog* dialog) {
        auto* dlg = qobject_cast<TCoopOpenFileDlg*>(dialog);
        if (!dlg || dlg->lst_ProjectList->topLevelItemCount() != 1)
            return int(QDialog::Rejected);
        emit dlg->lst_ProjectList->itemDoubleClicked(dlg->lst_ProjectList->topLevelItem(0), 1);
        return dlg->result();
    });
    import->trigger();
    settle();
    ASSERT_TRUE(exchange::IsImportProjectFileShowing()) << messageTexts().join('\n').toStdString();
    exchange::TImportProjectFileDlg* d = exchange::ImportProjectFileDlg();
    EXPECT_EQ(d->SelectedTarget(), w->ActiveSheetNode());
    // The import window's tree of the platform's copy holds the decoration unit's bill page,
    // which lists the sample's bills.
    bool listed = false;
    for (QTreeWidgetItemIterator it(d->tvLoadProject); *it && !listed; ++it) {
        model::TObjectNode* n = app::TreeItemNode(*it);
        model::TObjectNode* parent = n ? n->ParentNode() : nullptr;
        if (!n || n->NodeType != model::ntSheet || !parent || !parent->View ||
            parent->View->Name != QStringLiteral("装饰工程"))
            continue;
        d->tvLoadProject->setCurrentItem(*it);
        settle();
        for (QTreeWidgetItemIterator row(d->lstLoadInfo); *row; ++row)
            for (int c = 0; c < d->lstLoadInfo->columnCount(); ++c)
                listed = listed || (*row)->text(c).startsWith(QStringLiteral("011102003"));
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(w->IsModified());
    d->close();
}

}  // namespace
