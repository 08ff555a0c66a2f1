// The tender-material actions of the resource summary page and the bill grid's response
// material picker, in the real window over a project locked by its tender file.

#include "app/windows/message_boxes.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/tender/response_material_launcher.h"
#include "project_window/resources/tender/tender_response_actions.h"
#include "project_window/resources/tender/undo_response.h"
#include "tests/project_window/project_window_fixture.h"
#include "tools/editing/resources/tender/response_material_dlg.h"
#include "tools/editing/resources/tender/tender_response_dlg.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using model::TBasicItem;

// Drives the tender-response actions through a real project window, with message boxes and dialogs
// answered by callbacks instead of a user. makeTenderProject gives the first unit one required
// material. Responding adds a line of origin OtTender, either beside the replaced cement of a norm
// item or directly under a bill, and undoing removes it again. lineOf then checks the result in
// the unit's resource summary, so both the node tree and the summary are covered. The callbacks
// capture locals of the tests, which is why TearDown drops them before the base class closes down.
class TenderWindowTest : public ProjectWindowTest {
protected:
    // By the time this runs the test body has returned and the locals its lambdas captured by
    // reference are gone. Clearing both answerers first keeps a box raised during the base
    // teardown from calling into them.
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        ProjectWindowTest::TearDown();
    }
    // The first unit's first bill answers the tender; the tender asks for the price of its
    // cement (the first norm item's second line).
    QString makeTenderProject(const QString& AName) {
        return makeProject(AName, true, [](documents::TProjectFile& f) {
            f.StructRoot()->IsTender = true;
            model::TStructNode* unit = f.StructRoot()->GetStructNodes(0);
            TObjectNode* bill = unit->GetSheetNodes(0)->Nodes(0);
            // {B1} is the link: the material below carries the same AnswerGuid, and so does the
            // line that a response adds.
            bill->TenderGUID = bill->AnswerGuid = QStringLiteral("{B1}");
            std::unique_ptr<TObjectNode> m = model::CreateObjectNode(model::ntBasic);
            m->Attrib = model::saCL;
            // Same code as the second line of the first norm item, the one that the first test
            // expects to be replaced.
            m->View->Code = QStringLiteral("C0111");
            m->View->Name = QStringLiteral("水泥 32.5");
            m->View->Units = QStringLiteral("t");
            m->TenderGUID = QStringLiteral("{T1}");
            m->AnswerGuid = QStringLiteral("{B1}");
            // CreateObjectNode hands back the base type. The cast holds because ntBasic was asked
            // for above; another node type here would make it invalid.
            static_cast<model::TBasicNode*>(m.get())->TenderMaterialType = 3;
            // Ownership passes to the tender list, so m is empty afterwards and every field has to
            // be set before this call.
            unit->TenderMaterialNode()->AddNode(std::move(m));
        });
    }
    // Returns the first summary line with this code and origin whose amount is not zero, or null
    // when there is no list or no match. A line that is still listed with amount 0 therefore
    // counts as gone, which the checks after an undo rely on.
    static TBasicItem* lineOf(model::TStructNode* AUnit, const QString& ACode, model::TOriginType AOrigin) {
        model::TBasicList* list = model::SummaryOf(AUnit);
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            if (TBasicItem* I = list->GetItems(i);
                I->Code == ACode && I->Origin == AOrigin && !model::FloatEquals(I->Amount, 0))
                return I;
        return nullptr;
    }
};

TEST_F(TenderWindowTest, RespondAndUndoFromTheSummaryPage) {
    TProjectChildwin* w = open(makeTenderProject(QStringLiteral("招标.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->ProFile()->StructRoot()->GetStructNodes(0);
    w->SelectStructNode(unit);
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    auto* actions = page->findChild<TTenderResponseActions*>();
    ASSERT_TRUE(actions);
    actions->Update();
    ASSERT_TRUE(actions->actBasicList_Response->isVisible());
    ASSERT_TRUE(actions->actBasicList_Response->isEnabled());
    // QV_SHOT_WAIT=<ms> holds the page with its pop-up menu on screen for a picture.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
        // Runs only when the environment variable is set, so an ordinary run neither opens the
        // menu nor waits.
        if (area->activeSubWindow())
            area->activeSubWindow()->showMaximized();
        page->tbxpmnBasicList->popup(page->lstBasicList->mapToGlobal(QPoint(300, 120)));
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
        page->tbxpmnBasicList->hide();
    }
    TObjectNode* ration = unit->GetSheetNodes(0)->Nodes(0)->Nodes(0);
    TObjectNode* cement = ration->Nodes(1);
    // Guards the fixed index: if the sample project changes its line order, the test stops here
    // instead of checking the wrong node.
    ASSERT_EQ(cement->View->GetCode(), QStringLiteral("C0111"));
    const int linesBefore = ration->NodeCount();

    std::vector<QString> boxes;
    // Returning true is the "yes" to the undo question further down; the same callback stays in
    // place for the whole test.
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        boxes.push_back(text);
        return true;
    });
    // The button does the work while the dialog is open. Returning Rejected afterwards does not
    // take the response back, as the checks below show. Any other dialog is turned away.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TTenderResponseDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->sptTab->setCurrentIndex(2);
        EXPECT_EQ(dlg->lstRspBasicList->topLevelItemCount(), 1);
        dlg->btnResponseAll->click();
        return int(QDialog::Rejected);
    });
    actions->actBasicList_Response->trigger();
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("关联结束,共关联1个响应材料")}));
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->ProFile()->HasAutoCalc());
    // The replaced cement is not deleted. It stays at index 1, marked as replaced, and the tender
    // line is inserted right after it at index 2, hence one more line than before.
    ASSERT_EQ(ration->NodeCount(), linesBefore + 1);
    EXPECT_EQ(cement->ExchangeMode, model::emtByRepalce);
    TObjectNode* tenderLine = ration->Nodes(2);
    EXPECT_EQ(tenderLine->Origin, model::OtTender);
    EXPECT_EQ(tenderLine->AnswerGuid, QStringLiteral("{B1}"));
    // The page shows the tender line.
    TBasicItem* tender = lineOf(unit, QStringLiteral("C0111"), model::OtTender);
    ASSERT_TRUE(tender);
    EXPECT_GE(page->RowOfItem(tender), 0);

    // Undo response: the line answering the tender goes, the bid's line is back.
    w->SetModified(false);
    // With the modified flag and the boxes reset, what is checked next can come only from the
    // undo.
    boxes.clear();
    actions->actBasicList_UndoResponse->trigger();
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("是否撤消响应材料?")}));
    EXPECT_EQ(ration->NodeCount(), linesBefore);
    EXPECT_EQ(cement->ExchangeMode, model::emtNone);
    // No Calc is called in between: the undo itself has to leave the summary up to date.
    EXPECT_FALSE(lineOf(unit, QStringLiteral("C0111"), model::OtTender));
    EXPECT_TRUE(lineOf(unit, QStringLiteral("C0111"), model::OtFile));
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->ProFile()->HasAutoCalc());

    // Nothing left to undo: the warning, and nothing changes.
    w->SetModified(false);
    boxes.clear();
    actions->actBasicList_UndoResponse->trigger();
    // The confirmation comes before the search for something to undo, so an empty undo shows two
    // boxes.
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("是否撤消响应材料?"), QStringLiteral("无招标要求响应的材料?")}));
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(ration->NodeCount(), linesBefore);
}

TEST_F(TenderWindowTest, ActionsHiddenOutsideATenderProject) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("普通.yss")));
    ASSERT_TRUE(w);
    auto* actions = w->BasicListPage()->findChild<TTenderResponseActions*>();
    ASSERT_TRUE(actions);
    actions->Update();
    EXPECT_FALSE(actions->actBasicList_Response->isVisible());
    EXPECT_FALSE(actions->actBasicList_UndoResponse->isVisible());
}

TEST_F(TenderWindowTest, BillDoubleClickAddsTheResponseMaterial) {
    TProjectChildwin* w = open(makeTenderProject(QStringLiteral("响应.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->ProFile()->StructRoot()->GetStructNodes(0);
    w->SelectStructNode(unit);
    TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    ASSERT_EQ(bill->TenderGUID, QStringLiteral("{B1}"));
    // The added line takes its amount from the bill, so the bill needs a known, non-zero one
    // first.
    bill->View->SetAmountExpression(QStringLiteral("120"));
    ASSERT_DOUBLE_EQ(bill->View->Amount, 120);
    const int children = bill->NodeCount();
    bool picked = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TResponseBasicByBillNodeDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        picked = true;
        EXPECT_EQ(dlg->lstZc->topLevelItemCount(), 1);
        dlg->lstZc->setCurrentItem(dlg->lstZc->topLevelItem(0));
        dlg->btnOK->click();
        // Here the dialog's own result is passed on, because the line is added only after the
        // picker has closed with OK.
        return d->result();
    });
    // A double-click on another column opens nothing.
    w->FocusNode(bill, 5);
    emit w->lstBudgetNode->doubleClicked(w->lstBudgetNode->currentIndex());
    // The picker may open from the event loop rather than inside the signal, so pending events are
    // run before claiming that nothing opened.
    QCoreApplication::processEvents();
    EXPECT_FALSE(picked);
    w->FocusNode(bill, BillPictureColumnId);
    ASSERT_EQ(w->lstBudgetNode->AbsFocusedColumn(), BillPictureColumnId);
    emit w->lstBudgetNode->doubleClicked(w->lstBudgetNode->currentIndex());
    // Waits up to two seconds for the same reason: the dialog need not have opened when emit
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }, 2000));
    ASSERT_EQ(bill->NodeCount(), children + 1);
    TObjectNode* added = bill->GetLastChild2();
    EXPECT_EQ(added->Origin, model::OtTender);
    EXPECT_EQ(added->ExchangeMode, model::emtNew);
    // Q stands for the bill's own amount, so the new line evaluates to 120 without a number being
    // stored in its expression.
    EXPECT_EQ(added->View->AmountExpression, QStringLiteral("Q"));
    EXPECT_DOUBLE_EQ(added->View->Amount, 120);
    EXPECT_TRUE(w->IsModified());
    // The summary line is looked up only after a calculation, which carries the new node's 120
    // into it.
    w->ProFile()->Calc();
    TBasicItem* tender = lineOf(unit, QStringLiteral("C0111"), model::OtTender);
    ASSERT_TRUE(tender);
    EXPECT_DOUBLE_EQ(tender->Amount, 120);

    // Undo response deletes the page line and empties the page's undo list: no undo step is
    // left that would act on the line that went. Pages it did not touch keep theirs.
    model::TSheetNode* sheet = w->ActiveSheetNode();
    model::TStructNode* second = w->ProFile()->StructRoot()->GetStructNodes(1);
    // The second unit's sheets are loaded on demand, so this must succeed before one of them is
    // fetched.
    ASSERT_TRUE(second->LoadAllSheetsByLazy());
    model::TSheetNode* other = second->GetSheetNodes(0);
    // Gives a sheet of the other unit an undo step of its own, to show later that its list
    // survives.
    other->Nodes(0)->View->SetAmountExpression(QStringLiteral("7"));
    ASSERT_TRUE(other->CanUndo());
    ASSERT_TRUE(sheet->CanUndo());
    EXPECT_TRUE(UndoTenderResponse(unit, {tender}));
    EXPECT_EQ(bill->NodeCount(), children);
    EXPECT_FALSE(sheet->CanUndo());
    EXPECT_FALSE(lineOf(unit, QStringLiteral("C0111"), model::OtTender));
    EXPECT_TRUE(other->CanUndo());
}

}  // namespace
}  // namespace qv::project_window::test
