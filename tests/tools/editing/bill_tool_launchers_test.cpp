// The bill grid's tools of this family as the real project window runs them: "排序合并...",
// "设置打勾项", "设置/取消重点清单", "设置/取消定额换字", "重刷清单顺序号" and "模板计算".

#include "app/grid/budget_tree_list.h"
#include "app/system/hooks.h"
#include "platform/messages/messages.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "documents/records/file_rule.h"
#include "model/content/un_data.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/ration_node.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/editing/bills/batch_ind_str_dlg.h"
#include "tools/editing/bills/batch_set_abc_dlg.h"
#include "tools/editing/bills/reorder_serial_number_dlg.h"
#include "tools/editing/bills/set_un_node_dlg.h"
#include "tools/editing/sort_merge/order_unite_dlg.h"

#include <QMenu>
#include <QCheckBox>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QMdiArea>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using BillToolLaunchersTest = ProjectWindowTest;

// Opens a project in a real project window for each test, triggers a tool through its named action
// and checks the nodes, the file's options and the modified flag. Dialogs are answered by lambdas
// handed over before the trigger, and yes-or-no questions by the answers list. The grid tools work
// on the focused or selected rows, so the tests set these first. The last tests swap the main
// window for a recorder to see which message a command sends.
TEST_F(BillToolLaunchersTest, SortAndMergeMergesTwoEqualBillsAndRestoresTheSerialOption) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) {
        // Two bills of one stem, name, unit and price on the first page of unit 1.
        model::TSheetNode* page = f.StructRoot()->GetStructNodes(0)->GetSheetNodes(0);
        // Copying the name makes the first two bills equal for the merge; it is done before the
        // window shows the file.
        page->Nodes(1)->View->SetName(page->Nodes(0)->View->GetName());
    });
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    const int before = page->NodeCount();
    const double first = page->Nodes(0)->View->GetAmount();
    const double second = page->Nodes(1)->View->GetAmount();
    // The option must be on at the start, or the check that it is restored would prove nothing.
    ASSERT_TRUE(w->ProFile()->FileCalcOption->BillAutoincIdx);
    w->FocusNode(page->Nodes(0));
    bool seenOff = false;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TOrderUniteDlg*>(d);
        // Read while the dialog is open: automatic numbering is off and Pasteing is set, and both
        // must be back to normal once the action returns.
        seenOff = !w->ProFile()->FileCalcOption->BillAutoincIdx && w->ProFile()->Pasteing;
        dlg->chkInnerPart->setChecked(false);
        dlg->act_BillUite->trigger();
        return int(QDialog::Accepted);
    }});
    QAction* a = action(w, "actBudget_OrderUnite");
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    EXPECT_TRUE(seenOff);
    EXPECT_TRUE(w->ProFile()->FileCalcOption->BillAutoincIdx);
    EXPECT_FALSE(w->ProFile()->Pasteing);
    // One of the two bills is gone, and the one that stays at the top carries the sum of both
    // amounts.
    ASSERT_EQ(page->NodeCount(), before - 1);
    EXPECT_DOUBLE_EQ(page->Nodes(0)->View->GetAmount(), first + second);
    EXPECT_TRUE(w->IsModified());
    // Cancel changes nothing and leaves the option as it was.
    w->SetModified(false);
    answerDialogs({[](QDialog* d) {
        // The rations are reordered inside the dialog and the dialog is then rejected, so this
        // work must not reach the document.
        static_cast<TOrderUniteDlg*>(d)->act_RationOrder->trigger();
        return int(QDialog::Rejected);
    }});
    a->trigger();
    EXPECT_FALSE(w->IsModified());
    EXPECT_TRUE(w->ProFile()->FileCalcOption->BillAutoincIdx);
}

TEST_F(BillToolLaunchersTest, CheckItemsWarnWithoutRowsAndRecalculateEvenWhenCancelled) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    w->lstBudgetNode->selectionModel()->clear();
    // Qt keeps the current row apart from the selection, so both are cleared to leave the tool
    // without a row.
    w->lstBudgetNode->setCurrentIndex(QModelIndex());
    QAction* a = action(w, "actBudget_BatchSetABCXz");
    ASSERT_TRUE(a && a->isEnabled());
    if (w->SelectedNodes().empty()) {
        a->trigger();
        EXPECT_TRUE(messages.contains(QStringLiteral("请选择要设置的行。")));
    }
    w->FocusNode(page->Nodes(0));
    // Focusing a row and selecting it are separate steps here; the size check below makes sure
    // exactly one row will be handed to the tool.
    w->lstBudgetNode->selectionModel()->select(w->lstBudgetNode->currentIndex(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->SelectedNodes().size(), 1u);
    // A price changed behind the document's back comes out of the calculation again.
    const double price = page->Nodes(0)->View->Price;
    // The price is written straight into the view, past the calculation, so that only a
    // recalculation can bring the old value back.
    page->Nodes(0)->View->Price = price + 1000;
    ASSERT_NEAR(page->Nodes(0)->View->Price, price + 1000, 1e-6);
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    a->trigger();
    // The dialog was cancelled, yet the price is back: the tool recalculates whatever the dialog
    // returns.
    EXPECT_NEAR(page->Nodes(0)->View->Price, price, 1e-6);
    // Cancel sets nothing, but the whole calculation that follows is one the window asked
    // for, not an automatic one, and marks the document modified as every such calculation does.
    EXPECT_TRUE(w->IsModified());
    // Focus and selection are set again, so that the second run has its row after the
    // recalculation.
    w->FocusNode(page->Nodes(0));
    w->lstBudgetNode->selectionModel()->select(w->lstBudgetNode->currentIndex(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answerDialogs({[](QDialog* d) {
        static_cast<TBatchSetABCXZDlg*>(d)->rbSelectLocalCost->click();
        return int(QDialog::Accepted);
    }});
    a->trigger();
    EXPECT_TRUE(page->Nodes(0)->GetLocalCost());
    EXPECT_TRUE(w->IsModified());
}

TEST_F(BillToolLaunchersTest, KeyBillsMixedBecomeAllThenNoneAndConversionMarksInvert) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    auto* b0 = dynamic_cast<model::TBillNode*>(page->Nodes(0));
    auto* b1 = dynamic_cast<model::TBillNode*>(page->Nodes(1));
    ASSERT_TRUE(b0 && b1);
    // Only the first bill is marked, which gives the selection a mixed state.
    b0->IsKeyBill = true;
    w->FocusNode(b0);
    w->lstBudgetNode->selectAll();
    ASSERT_GE(w->SelectedNodes().size(), 2u);
    QAction* key = action(w, "actBudget_BatchImportantBillNode");
    ASSERT_TRUE(key && key->isEnabled());
    // A mixed selection becomes fully marked. The second trigger finds all bills marked and clears
    // them all.
    key->trigger();
    EXPECT_TRUE(b0->IsKeyBill);
    EXPECT_TRUE(b1->IsKeyBill);
    key->trigger();
    EXPECT_FALSE(b0->IsKeyBill);
    EXPECT_FALSE(b1->IsKeyBill);
    EXPECT_TRUE(w->IsModified());

    auto* r = dynamic_cast<model::TRationNode*>(b0->Nodes(0));
    ASSERT_TRUE(r);
    const bool mark = r->ShowExchangeMark;
    QAction* marks = action(w, "actBudget_BatchClearExChangeChar");
    // The first answer declines the question, so the mark must keep its value; the second accepts
    // and inverts it.
    answers = {false};
    marks->trigger();
    EXPECT_EQ(r->ShowExchangeMark, mark);
    answers = {true};
    marks->trigger();
    // The mark is compared with its own earlier value, because the action inverts it and does not
    // set a fixed state.
    EXPECT_EQ(r->ShowExchangeMark, !mark);
    EXPECT_TRUE(messages.contains(QStringLiteral("确定要设置或取消定额编号后面的换字吗")));
}

TEST_F(BillToolLaunchersTest, RenumberingAndTemplateCalculationAreReachable) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    w->FocusNode(page->Nodes(0));
    QAction* renumber = action(w, "actBudget_ReOrder");
    ASSERT_TRUE(renumber && renumber->isEnabled());
    // The tender lock is switched off beforehand, so that it cannot stand in the way of the
    // renumbering.
    w->ProFile()->FileRule->LockTenderProject = false;
    answerDialogs({[](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("刷新清单流水号"));
        return int(QDialog::Accepted);
    }});
    renumber->trigger();
    // The first bill of the page gets the first serial number, so its code ends in 001.
    EXPECT_TRUE(page->Nodes(0)->View->GetCode().endsWith(QStringLiteral("001")));
    EXPECT_TRUE(w->IsModified());

    TObjectNode* ration = page->Nodes(0)->Nodes(0);
    auto item = std::make_unique<model::TUnDataItem>();
    item->UnId = 5;
    item->AmountExp = QStringLiteral("1");
    // Ownership passes to the ration's UnData here; item is empty afterwards and must not be used
    // again.
    ration->UnData->AddItem(std::move(item));
    w->FocusNode(ration);
    QAction* templ = action(w, "actBudget_UnNode");
    ASSERT_TRUE(templ && templ->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TSetUnNodeDlg*>(d);
        // The single item added above must appear as one row, which shows that the dialog was
        // opened for the focused ration.
        EXPECT_EQ(dlg->lstUnDataList->rowCount(), 1);
        return int(QDialog::Rejected);
    }});
    // Renumbering has left the window modified, so the flag is reset before the cancelled template
    // calculation is judged.
    w->SetModified(false);
    templ->trigger();
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(ration->UnData->GetItemCount(), 1);
}

TEST_F(BillToolLaunchersTest, SpecialMarksRemoveTheFirstOccurrenceAndKeepTheListOnOkOnly) {
    TProjectChildwin* w = open([](documents::TProjectFile& f) { f.FileRule->IndStrList.Assign({QStringLiteral("※|重点")}); });
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    // The mark △ occurs twice, so the test can tell removing the first one from removing them all.
    page->Nodes(0)->View->SetIndStr(QStringLiteral("△※△"));
    page->Nodes(1)->View->SetIndStr(QStringLiteral("※"));
    w->FocusNode(page->Nodes(0));
    w->lstBudgetNode->selectAll();
    QAction* a = action(w, "actBudget_BatcSetIndStr");
    ASSERT_TRUE(a && a->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TSetBatchIndStrDlg*>(d);
        EXPECT_EQ(dlg->lstIndStr->count(), 1);
        // A line is added to the list and the dialog then rejected: neither the marks on the bills
        // nor the list kept in the file may change.
        dlg->lstIndStr->addItem(QStringLiteral("△|暂定"));
        dlg->edtIndStr->setText(QStringLiteral("△"));
        dlg->rbRemove->setChecked(true);
        return int(QDialog::Rejected);
    }});
    a->trigger();
    EXPECT_EQ(page->Nodes(0)->View->GetIndStr(), QStringLiteral("△※△"));
    EXPECT_EQ(w->ProFile()->FileRule->IndStrList.Count(), 1);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TSetBatchIndStrDlg*>(d);
        dlg->lstIndStr->addItem(QStringLiteral("△|暂定"));
        dlg->edtIndStr->setText(QStringLiteral("△"));
        dlg->rbRemove->setChecked(true);
        return int(QDialog::Accepted);
    }});
    // All rows are selected again, so that the second run works on the same bills as the first.
    w->lstBudgetNode->selectAll();
    a->trigger();
    // △※△ loses only its leading △ and becomes ※△. The second bill has no △ and stays ※.
    EXPECT_EQ(page->Nodes(0)->View->GetIndStr(), QStringLiteral("※△"));
    EXPECT_EQ(page->Nodes(1)->View->GetIndStr(), QStringLiteral("※"));
    // After OK the added line is kept in the file behind the old one, ready for the next time the
    // dialog opens.
    EXPECT_EQ(w->ProFile()->FileRule->IndStrList.ToStringList(),
              (QStringList{QStringLiteral("※|重点"), QStringLiteral("△|暂定")}));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(BillToolLaunchersTest, LibraryAndExchangeTogglesAreKeptWithTheFile) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    QAction* library = action(w, "tbxvsbltytgltm2");
    QAction* exchange = action(w, "tbxvsbltytgltm3");
    ASSERT_TRUE(library && exchange);
    // Both toggles must start checked, because a trigger only flips them and the test needs them
    // to end up off.
    EXPECT_TRUE(library->isChecked());
    EXPECT_TRUE(exchange->isChecked());
    library->trigger();
    exchange->trigger();
    // isHidden asks whether the panel itself was hidden, so the result does not depend on whether
    // the window around it is on screen.
    EXPECT_TRUE(w->LibraryDock->tbxdckblpnlDB->isHidden());
    EXPECT_TRUE(w->pgcBudgetBottom->isHidden());
    EXPECT_FALSE(w->ProFile()->ShowDataBrowser);
    EXPECT_FALSE(w->ProFile()->ShowExchangePanel);
    // Saved and opened again: both stay hidden.
    const QString path = w->GetFileName();
    w->SetModified(true);
    ASSERT_TRUE(routines->actfile_saveExecute()) << messages.join(u'|').toStdString();
    area->closeActiveSubWindow();
    // Closing is finished through the event loop, so pending events are run before checking that
    // no document window is left. From here on w must not be used.
    QCoreApplication::processEvents();
    ASSERT_FALSE(host->ActiveDocumentWindow());
    // A new window reads the saved file, so the hidden panels and unchecked actions below can only
    // come from what was stored.
    TProjectChildwin* again = openByFileMenu(path);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->ProFile()->ShowDataBrowser);
    EXPECT_TRUE(again->LibraryDock->tbxdckblpnlDB->isHidden());
    EXPECT_TRUE(again->pgcBudgetBottom->isHidden());
    EXPECT_FALSE(action(again, "tbxvsbltytgltm2")->isChecked());
    EXPECT_FALSE(action(again, "tbxvsbltytgltm3")->isChecked());
}

TEST_F(BillToolLaunchersTest, AssociationsLocateOrFilterTheAnswersOfTheFocusedTenderBill) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    auto* unit = dynamic_cast<TStructNode*>(page->StructNode());
    ASSERT_TRUE(unit);
    // The entry may be null, so it is switched on only if the rule has one.
    if (documents::TCheckOrName* entry = w->ProFile()->FileRule->GetCheckOrName(4))
        entry->Shown = true;
    // The unit gets its own small answer tree, so the test knows exactly which two answers the
    // dock can show.
    unit->CustomData = model::CreateObjectNode(model::ntObject);
    for (const char* guid : {"{G1}", "{G2}"}) {
        std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
        line->Attrib = model::saCL;
        // Takes two characters after the brace: {G1} gives the code G1.
        line->View->Code = QString::fromLatin1(guid).mid(1, 2);
        line->AnswerGuid = QString::fromLatin1(guid);
        unit->CustomData->AddNode(std::move(line));
    }
    // A bill and its answer are linked by equal text: the bill's TenderGUID against the answer's
    // AnswerGuid.
    page->Nodes(0)->TenderGUID = QStringLiteral("{G1}");
    page->Nodes(1)->TenderGUID = QStringLiteral("{G2}");
    QTreeWidget* tree = w->LibraryDock->tvCustomData();
    // Tree items carry the address of their node as a number, which is turned back into a pointer
    // here. It holds only while the node exists; without a current item the result is an empty
    // string.
    auto currentGuid = [&] {
        QTreeWidgetItem* item = tree->currentItem();
        const auto* n = item ? reinterpret_cast<const TObjectNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
        return n ? n->AnswerGuid : QString();
    };
    w->LibraryDock->LocateAnswer(page->Nodes(1)->Nodes(0));  // a norm item: its bill counts
    // Locating only moves the current item, so both answers are still listed.
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(currentGuid(), QStringLiteral("{G2}"));
    w->LibraryDock->chkOnlyShowAnswer()->setChecked(true);
    // Changing the state in code does not send the clicked signal, so the handler is called by
    // hand, both here and when the filter is switched off.
    w->LibraryDock->chkOnlyShowAnswerClick();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->OnlyShowAnswer);
    // The grid's row change locates it.
    w->FocusNode(page->Nodes(1));
    QCoreApplication::processEvents();
    w->FocusNode(page->Nodes(0));
    QCoreApplication::processEvents();
    // With the filter on, only the answer of the focused bill is left, which is {G1}.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(currentGuid(), QStringLiteral("{G1}"));
    w->LibraryDock->chkOnlyShowAnswer()->setChecked(false);
    w->LibraryDock->chkOnlyShowAnswerClick();
    // Switching the filter off brings the second answer back.
    EXPECT_EQ(tree->topLevelItemCount(), 2);
}

// Stands in for the main window: records the numbered messages it receives.
class TMessageSink : public QWidget {
public:
    // Message numbers in order of arrival, so a message sent twice would also show.
    QList<quint32> Received;

protected:
    bool event(QEvent* e) override {
        if (e->type() == messages::TMessageEvent::eventType()) {
            // The cast is valid because the event type has just been compared.
            Received << static_cast<messages::TMessageEvent*>(e)->Msg;
            // Returning true marks the message as handled; other events go on to QWidget.
            return true;
        }
        return QWidget::event(e);
    }
};

TEST_F(BillToolLaunchersTest, FeatureCharactersAskTheMainWindow) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TMessageSink sink;
    const auto previous = app::hooks::MainWindow;
    // The hook refers to a local object, so the previous one must be put back before the test
    // ends, or later calls would reach a destroyed widget.
    app::hooks::MainWindow = [&sink] { return &sink; };
    QAction* a = action(w, "actBudget_CalcAndChar");
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    app::hooks::MainWindow = previous;
    // The list is compared as a whole: exactly one message, and it must have arrived by the time
    // the trigger returns.
    EXPECT_EQ(sink.Received, QList<quint32>{messages::WM_SPECIAL_CHARACTERS});
}

TEST_F(BillToolLaunchersTest, TheFunctionMenuAsksTheMainWindowForTheScriptReference) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TMessageSink sink;
    const auto previous = app::hooks::MainWindow;
    app::hooks::MainWindow = [&sink] { return &sink; };
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    ASSERT_TRUE(tools);
    QAction* entry = nullptr;
    // The entry is looked up by its visible text, so renaming it in the menu makes the assertion
    // below fail.
    for (QAction* a : tools->actions())
        if (a->text() == QStringLiteral("脚本说明"))
            entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    // The hook is restored before the check, so a failing comparison cannot leave the recorder in
    // place.
    app::hooks::MainWindow = previous;
    EXPECT_EQ(sink.Received, QList<quint32>{messages::WM_SHOW_SCRIPT_HELP});
}

}  // namespace
}  // namespace qv::tools::editing::test
