// Calculating a project again and again through the main window: by "计算" on the thread,
// by the F5 key on the main thread and by the automatic calculation of an edit. The figures
// of every resource summary stay what the lines give, however often.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/frame/main_dlg.h"
#include "app/windows/animate.h"
#include "app/windows/progress_form.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;
using test::MainWindowFlowTest;

model::TObjectNode* addLine(TObjectNode* AParent, model::TNodeType AType, model::TAttrib AAttrib, const QString& ACode,
                            const QString& AName, const QString& AUnit, double AAmount) {
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(AType);
    node->Attrib = AAttrib;
    node->View->Code = node->FData->Code = ACode;
    node->View->Name = node->FData->Name = AName;
    node->View->Units = node->FData->Units = AUnit;
    node->View->Amount = AAmount;
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

class CalcFlowTest : public MainWindowFlowTest {
protected:
    // The small project with a trade "安装工程" under the first unit: one bill, one norm item
    // of quantity 2 holding 12.5 of the labour every unit uses and 0.4 of a cement of its own.
    TProjectChildwin* openProjectWithTrade(bool AAutoCalc) {
        documents::TProjectFile file;
        test_support::TSmallProject small = test_support::BuildSmallProject(file);
        file.FileRule->HasAutoCalc = AAutoCalc;
        model::TStructNode* trade = small.Units[0]->AddStructNode(model::saPro);
        trade->View->Name = QStringLiteral("安装工程");
        model::TSheetNode* page = trade->GetSheetNodes(0);
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        TObjectNode* bill = addLine(page, model::ntBill, model::saBill, QStringLiteral("030101001001"),
                                    QStringLiteral("配电箱"), QStringLiteral("台"), 2);
        TObjectNode* ration = addLine(bill, model::ntRation, model::saRation, QStringLiteral("B1-1"),
                                      QStringLiteral("配电箱安装"), QStringLiteral("台"), 2);
        addLine(ration, model::ntBasic, model::saRG, QStringLiteral("R00001"), QStringLiteral("综合工日"),
                QStringLiteral("工日"), 12.5);
        addLine(ration, model::ntBasic, model::saCL, QStringLiteral("C900"), QStringLiteral("水泥 42.5"),
                QStringLiteral("t"), 0.4);
        const QString path = docPath(QStringLiteral("安装.yss"));
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        if (!main->Routines().OpenDocumentFile(path, false, false))
            return nullptr;
        main->show();
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (w)
            w->ProcessQueued();
        return w;
    }
    static model::TStructNode* structNamed(TProjectChildwin* w, const QString& AName) {
        for (TObjectNode* n = w->ProFile()->StructRoot(); n; n = n->GetStructNext2())
            if (auto* s = model::AsStructNode(n); s && s->View->GetName() == AName)
                return s;
        return nullptr;
    }
    static double consumption(model::TStructNode* ANode, const QString& ACode) {
        model::TBasicItem* line = test_support::SummaryLineOf(model::SummaryOf(ANode), ACode);
        return line ? line->Amount : 0;
    }
    void waitForCalculation() {
        QElapsedTimer clock;
        clock.start();
        while (CalculationRunning() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(CalculationRunning());
    }

    // The figures computed by hand from the fixture: a line consumes its content times its
    // norm item's quantity; a summary adds its own lines and its trades' summaries.
    struct TFigures {
        double TradeLabour, TradeCement, UnitLabour, UnitCement, WholeLabour, WholeCement;
    };
    static TFigures expected() {
        // Each unit: two pages of two norm items of quantities 1 and 2, 12.5 of labour each.
        const double unitOwnLabour = 2 * (12.5 * 1 + 12.5 * 2);
        const double tradeLabour = 12.5 * 2, tradeCement = 0.4 * 2;
        const double unit1 = unitOwnLabour + tradeLabour;
        return {tradeLabour, tradeCement, unit1, tradeCement, unit1 + unitOwnLabour, tradeCement};
    }
    void expectFigures(TProjectChildwin* w, const char* AWhen) {
        SCOPED_TRACE(AWhen);
        const TFigures f = expected();
        model::TStructNode* trade = structNamed(w, QStringLiteral("安装工程"));
        model::TStructNode* unit = structNamed(w, QStringLiteral("单位工程1"));
        ASSERT_TRUE(trade && unit);
        EXPECT_DOUBLE_EQ(consumption(trade, QStringLiteral("R00001")), f.TradeLabour);
        EXPECT_DOUBLE_EQ(consumption(trade, QStringLiteral("C900")), f.TradeCement);
        EXPECT_DOUBLE_EQ(consumption(unit, QStringLiteral("R00001")), f.UnitLabour);
        EXPECT_DOUBLE_EQ(consumption(unit, QStringLiteral("C900")), f.UnitCement);
        EXPECT_DOUBLE_EQ(consumption(w->ProFile()->StructRoot(), QStringLiteral("R00001")), f.WholeLabour);
        EXPECT_DOUBLE_EQ(consumption(w->ProFile()->StructRoot(), QStringLiteral("C900")), f.WholeCement);
    }
    // The consumption the resource summary page shows for a code on the selected node.
    static double shownConsumption(TProjectChildwin* w, const QString& ACode) {
        TBasicListPage* p = w->BasicListPage();
        for (int i = 0; i < p->RowCount(); ++i)
            if (p->ItemOfRow(i)->Code == ACode && !model::FloatEquals(p->ItemOfRow(i)->Amount, 0))
                return p->ItemOfRow(i)->Amount;
        return 0;
    }
};

TEST_F(CalcFlowTest, EveryCalculationGivesTheSameSummaryFigures) {
    TProjectChildwin* w = openProjectWithTrade(true);
    ASSERT_TRUE(w);
    expectFigures(w, "as opened");
    // "计算" on the thread, three times: each rebuilds the summaries from the lines.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(run("actFlow_Calc")) << round;
        waitForCalculation();
        expectFigures(w, "after 计算");
    }
    // The window shows the trade's figures on its resource summary.
    w->SelectStructNode(structNamed(w, QStringLiteral("安装工程")));
    ASSERT_EQ(w->SelectedStructNode(), structNamed(w, QStringLiteral("安装工程")));
    w->FillBasicList(w->SelectedStructNode());
    EXPECT_DOUBLE_EQ(shownConsumption(w, QStringLiteral("R00001")), expected().TradeLabour);
    // F5 from the keyboard, twice.
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    w->lstBudgetNode->setFocus();
    // A figure put out of step by hand shows that the key calculated the document.
    TObjectNode* tradeRation = structNamed(w, QStringLiteral("安装工程"))->GetSheetNodes(0)->Nodes(0)->Nodes(0);
    const double labourCost = tradeRation->View->Rgf;
    for (int round = 1; round <= 2; ++round) {
        tradeRation->View->Rgf = labourCost + 999;
        // The key acts once the window is active and the idle update has enabled the action;
        // a loaded machine may not have come to either yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        ASSERT_TRUE(enabled("actFlow_F5"));
        QTest::keyClick(w->lstBudgetNode, Qt::Key_F5);
        EXPECT_DOUBLE_EQ(tradeRation->View->Rgf, labourCost) << "F5 calculated";
        expectFigures(w, "after F5");
    }
    // The automatic calculation of an edit: a quantity changed and put back.
    model::TStructNode* trade = structNamed(w, QStringLiteral("安装工程"));
    TObjectNode* ration = trade->GetSheetNodes(0)->Nodes(0)->Nodes(0);
    ration->View->SetAmountExpression(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(consumption(trade, QStringLiteral("C900")), 0.4 * 3);
    ration->View->SetAmountExpression(QStringLiteral("2"));
    expectFigures(w, "after an edit and its reverse");
    ASSERT_TRUE(run("actFlow_Calc"));
    waitForCalculation();
    expectFigures(w, "after 计算 once more");

    // What is saved is what the lines give.
    const QString path = w->FileName;
    ASSERT_TRUE(w->ProFile()->SavetofileEx(path, documents::gcfileVersion, false, 0));
    documents::TProjectFile back;
    ASSERT_TRUE(back.Loadfromfile(path)) << back.LastError.toStdString();
    back.StructRoot()->LoadAllSheetsByLazy();
    model::TStructNode* savedTrade = nullptr;
    for (TObjectNode* n = back.StructRoot(); n; n = n->GetStructNext2())
        if (auto* s = model::AsStructNode(n); s && s->View->GetName() == QStringLiteral("安装工程"))
            savedTrade = s;
    ASSERT_TRUE(savedTrade);
    EXPECT_DOUBLE_EQ(consumption(savedTrade, QStringLiteral("R00001")), expected().TradeLabour);
    EXPECT_DOUBLE_EQ(consumption(back.StructRoot(), QStringLiteral("R00001")), expected().WholeLabour);
}

// "重新统计工料机(整体)" on the whole project's resource summary rebuilds the same way.
TEST_F(CalcFlowTest, RebuildingTheSummaryFromItsPageGivesTheSameFigures) {
    TProjectChildwin* w = openProjectWithTrade(false);
    ASSERT_TRUE(w);
    w->SelectStructNode(w->ProFile()->StructRoot());
    ASSERT_EQ(w->SelectedStructNode(), w->ProFile()->StructRoot());
    w->FillBasicList(w->SelectedStructNode());
    QAction* rebuild = w->BasicListPage()->SummaryTools->actBasicList_ReLoadBasic;
    for (int round = 1; round <= 3; ++round) {
        answers = {true};
        w->BasicListPage()->SummaryTools->UpdateActions();
        ASSERT_TRUE(rebuild->isEnabled());
        rebuild->trigger();
        expectFigures(w, "after 重新统计工料机");
        EXPECT_DOUBLE_EQ(shownConsumption(w, QStringLiteral("R00001")), expected().WholeLabour);
        EXPECT_DOUBLE_EQ(shownConsumption(w, QStringLiteral("C900")), expected().WholeCement);
    }
    EXPECT_TRUE(messages.contains(QStringLiteral("重新统计工料机?")));
}


// A calculation the user asks for on the main thread shows the wait window "计算分析数据..."
// and the status bar's running picture while it runs, and marks the document modified; the
// automatic calculation after an edit shows no wait window.
TEST_F(CalcFlowTest, AnAskedCalculationShowsTheWaitWindowAndTheStatusPicture) {
    TProjectChildwin* w = openProjectWithTrade(false);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->aniStatusCalc);
    documents::TProjectFile* f = w->ProFile();
    int befores = 0;
    QString title;
    bool pictureRuns = false;
    auto window = std::move(f->OnBeforeCalc);
    f->OnBeforeCalc = [&](void* ASender, bool AAutoCalc) {
        window(ASender, AAutoCalc);
        if (befores++ > 0)
            return;
        const app::TProgressForm* form = app::ProgressForm();
        title = form && form->isVisible() ? form->lbl1->text() : QString();
        pictureRuns = w->aniStatusCalc->isVisibleTo(w) && w->aniStatusCalc->Active();
    };
    w->SetModified(false);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(enabled("actFlow_F5"));
    ASSERT_TRUE(run("actFlow_F5"));
    EXPECT_GT(befores, 0);
    EXPECT_EQ(title, QStringLiteral("计算分析数据..."));
    EXPECT_TRUE(pictureRuns);
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());
    EXPECT_FALSE(w->aniStatusCalc->isVisibleTo(w));
    EXPECT_TRUE(w->IsModified());

    // The automatic calculation of an edit.
    f->FileRule->HasAutoCalc = true;
    befores = 0;
    title = QStringLiteral("-");
    ASSERT_TRUE(f->StructRoot()->LoadAllSheetsByLazy());
    model::TSheetNode* tradePage = structNamed(w, QStringLiteral("安装工程"))->GetSheetNodes(0);
    ASSERT_TRUE(tradePage && tradePage->NodeCount() > 0 && tradePage->Nodes(0)->NodeCount() > 0);
    TObjectNode* ration = tradePage->Nodes(0)->Nodes(0);
    ration->View->SetAmountExpression(QStringLiteral("3"));
    EXPECT_GT(befores, 0);
    EXPECT_TRUE(title.isEmpty()) << title.toStdString();
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());
    EXPECT_FALSE(w->aniStatusCalc->isVisibleTo(w));
}

}  // namespace
}  // namespace qv::project_window
