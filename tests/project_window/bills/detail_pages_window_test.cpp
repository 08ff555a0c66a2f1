// The detail tabs below the bill grid in the real window on the fixture project: quantity
// details typed, copied, pasted and written back; the texts and features of a row; own fee
// edits of the unit-price composition; the library dock's viewer, switch and message 1238.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "app/system/system_clipboard.h"
#include "documents/records/fee.h"
#include "documents/library/library_database.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "documents/library/data_index.h"
#include "model/content/ammount_expression.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/nodes/object_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/core/name_values.h"
#include "model/nodes/ration_node.h"
#include "platform/storage/compound_file.h"
#include "project_window/details/amount_detail_page.h"
#include "project_window/details/detail_pages.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "documents/records/bill_features.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "tests/project_window/side_pages_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace qv::project_window::test {
namespace {

using details::TAmountDetailPage;
using details::TDetailPages;
using model::TObjectNode;

// The tests drive the real window through its actions and through texts set on tree items, then
// read the nodes behind them. The helpers go from the window to the detail tabs, the first bill
// and its first row, and look these up anew on each call. Copying and pasting go through the
// default clipboard backend, which is shared by all documents of the process and therefore
// exchanged in SetUp and put back in TearDown. Yes-or-no questions take their answers in order
// from the answers list, and their texts are collected in messages.
class DetailPagesWindowTest : public SidePagesTest {
protected:
    void SetUp() override {
        SidePagesTest::SetUp();
        // Details travel through the system clipboard, as the program installs it.
        savedClipboard = model::TModelDocument::DefaultClipboardBackend();
        // The previous backend has to be saved before this call; afterwards the default would
        // already be the system clipboard and TearDown would restore the wrong one.
        app::InstallSystemClipboard();
        // The directory is moved below the test's document path, so whatever is stored there stays
        // out of the user's own folders.
        system->FEnterpriseQuotaDir = docPath(QStringLiteral("企业定额"));
        QDir().mkpath(system->FEnterpriseQuotaDir);
    }
    void TearDown() override {
        model::TModelDocument::SetDefaultClipboardBackend(savedClipboard);
        SidePagesTest::TearDown();
    }
    // A borrowed pointer: the fixture only remembers it and never deletes it.
    model::IClipboardBackend* savedClipboard = nullptr;
    TDetailPages* details(TProjectChildwin* w) { return w->pgcBudgetBottom->Details; }
    QAction* action(TProjectChildwin* w, const char* name) {
        // The enabled state depends on the row, the selected line and the clipboard, so it is
        // refreshed on each lookup. An action kept from an earlier call could show an outdated
        // state.
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
    // There is no null check, so an active sheet with at least one bill is required.
    TObjectNode* bill(TProjectChildwin* w) { return w->ActiveSheetNode()->Nodes(0); }
    TObjectNode* ration(TProjectChildwin* w) { return bill(w)->Nodes(0); }
    QStringList column(QTreeWidget* list, int col) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(col);
        return out;
    }
};

TEST_F(DetailPagesWindowTest, QuantityDetailsAreTypedCopiedPastedAndWrittenBack) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TObjectNode* r = ration(w);
    w->FocusNode(r);
    TAmountDetailPage* page = details(w)->pgAmountExp();
    EXPECT_EQ(w->pgcBudgetBottom->tabText(w->pgcBudgetBottom->indexOf(page)), QStringLiteral("统筹工程量"));
    // Without any lines the total is shown with four decimal places, the setting before the test
    // changes it.
    EXPECT_EQ(page->LabelAmountexptotal->text(), QStringLiteral(" 汇总结果: 0.0000"));
    ASSERT_TRUE(action(w, "actBudget_ManpowerAdd")->isEnabled());
    // There is no line to delete yet, while adding needs just a row with focus.
    EXPECT_FALSE(action(w, "actBudget_ManpowerDelete")->isEnabled());
    action(w, "actBudget_ManpowerAdd")->trigger();
    action(w, "actBudget_ManpowerAdd")->trigger();
    ASSERT_EQ(page->lstAmountExp->topLevelItemCount(), 2);
    EXPECT_TRUE(w->IsModified());
    page->lstAmountExp->topLevelItem(0)->setText(1, QStringLiteral("基础"));
    page->lstAmountExp->topLevelItem(0)->setText(3, QStringLiteral("（2+1）*2"));
    page->lstAmountExp->topLevelItem(1)->setText(3, QStringLiteral("4"));
    model::TAmmountExpression* e = r->GetAmmountExpression();
    // The full-width brackets are stored as half-width ones with a space behind each, so the
    // comparison uses the converted text and not the typed one.
    EXPECT_EQ(e->GetItems(0)->Expression, QStringLiteral("( 2+1) *2"));
    // Column 4 holds the results: (2+1)*2 = 6 and 4. The total below is 6 + 4 = 10.
    EXPECT_EQ(column(page->lstAmountExp, 4), (QStringList{"6", "4"}));
    EXPECT_EQ(page->LabelAmountexptotal->text(), QStringLiteral(" 汇总结果: 10.0000"));
    // Line 2 copied and pasted before line 1.
    page->lstAmountExp->setCurrentItem(page->lstAmountExp->topLevelItem(1));
    action(w, "actBudget_ManpowerCopyOne")->trigger();
    page->lstAmountExp->setCurrentItem(page->lstAmountExp->topLevelItem(0));
    // Checked only after the copy, because pasting needs a line on the clipboard.
    ASSERT_TRUE(action(w, "actBudget_ManpowerPasteOne")->isEnabled());
    action(w, "actBudget_ManpowerPasteOne")->trigger();
    // The copy goes in front of the current line and does not replace it.
    EXPECT_EQ(column(page->lstAmountExp, 3), (QStringList{"4", "( 2+1) *2", "4"}));
    // The numbers are given anew from the top, so the pasted line becomes 1 and the others move
    // up.
    EXPECT_EQ(column(page->lstAmountExp, 0), (QStringList{"1", "2", "3"}));
    // The decimals: two places.
    page->tbxdtmAmountExpPos->setText(QStringLiteral("2"));
    // Setting the text alone does not apply it; this call plays the Enter key.
    page->tbxdtmAmountExpPosAcceptText();
    EXPECT_EQ(e->Decimals, 2);
    // Three lines now add up to 4 + 6 + 4 = 14, shown with two places.
    EXPECT_EQ(page->LabelAmountexptotal->text(), QStringLiteral(" 汇总结果: 14.00"));
    // "回填到预算书": a norm item of unit multiple 10 divides by 10.
    r->View->UnitsRate = 10;
    page->lstAmountExp->setCurrentItem(page->lstAmountExp->topLevelItem(0));
    ASSERT_TRUE(action(w, "actBudget_ManpowerWrite")->isEnabled());
    action(w, "actBudget_ManpowerWrite")->trigger();
    // The formula refers to the total of the details by the name GCLMX instead of copying the
    // number. With a unit multiple of 10 the quantity becomes 14 / 10 = 1.4.
    EXPECT_EQ(r->View->AmountExpression, QStringLiteral("([GCLMX])/10"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 1.4);
    // A clipboard of another process that does not read leaves everything as it was.
    w->SetModified(false);
    // The length is passed explicitly because the data contains zero bytes, at which a plain
    // string would end: 5 bytes of header and 7 of text make 12.
    ASSERT_TRUE(w->ProFile()->ClipboardBackend()->SetData(model::AmountExpressionClipboardFormat,
                                                          QByteArray("\x04\x07\x00\x00\x00garbage", 12)));
    // Both ways of pasting are tried, since each has to reject the data before it changes the
    // lines or the modified flag.
    action(w, "actBudget_ManpowerPaste")->trigger();
    action(w, "actBudget_ManpowerPasteOne")->trigger();
    EXPECT_EQ(e->GetItemCount(), 3);
    EXPECT_EQ(column(page->lstAmountExp, 3), (QStringList{"4", "( 2+1) *2", "4"}));
    EXPECT_FALSE(w->IsModified());
    // Clearing: "否" keeps the names, Cancel does nothing.
    int asked = 0;
    app::SetDialogAnswerer([&](QDialog* dlg) {
        ++asked;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("询问"));
        // The first question is cancelled and the second answered with No, so one answerer covers
        // both rounds. The count of 2 checked below shows that each round asked exactly once.
        return asked == 1 ? int(QMessageBox::Cancel) : int(QMessageBox::No);
    });
    action(w, "actBudget_ManpowerClear")->trigger();
    EXPECT_EQ(e->GetItems(0)->Expression, QStringLiteral("4"));
    action(w, "actBudget_ManpowerClear")->trigger();
    app::SetDialogAnswerer({});
    EXPECT_EQ(asked, 2);
    // No empties the expressions but leaves the texts: 基础, typed into the first line, is now in
    // the second because of the pasted one.
    EXPECT_TRUE(e->GetItems(0)->Expression.isEmpty());
    EXPECT_EQ(e->GetItems(1)->Content, QStringLiteral("基础"));
    // An empty total is shown as a bare 0, without the two decimal places set before.
    EXPECT_EQ(page->LabelAmountexptotal->text(), QStringLiteral(" 汇总结果: 0"));
    // Deleting asks first.
    answers = {true};
    page->lstAmountExp->setCurrentItem(page->lstAmountExp->topLevelItem(0));
    action(w, "actBudget_ManpowerDelete")->trigger();
    // Three lines less the current one leave two.
    EXPECT_EQ(e->GetItemCount(), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("删除?")));
}

TEST_F(DetailPagesWindowTest, TextsFeaturesAndTheTabOfEachKindOfRow) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TDetailPages* d = details(w);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    TObjectNode* b = bill(w);
    TObjectNode* r = ration(w);
    const int texts = pages->indexOf(d->tsWorkContent());
    // The page has no accessor used here, so it is found as the parent of the list it contains.
    const int features = pages->indexOf(pages->lstBillNameValues()->parentWidget());
    EXPECT_EQ(pages->tabText(texts), QStringLiteral("工作内容、附注"));
    w->FocusNode(r);
    // The tab is chosen while a norm item has the focus. The window remembers one tab for norm
    // items and another for bills, which the changes of focus below bring back.
    pages->setCurrentIndex(texts);
    d->mmoWorkCentext()->setPlainText(QStringLiteral("挖土、装车"));
    d->mmoCalcRule()->setPlainText(QStringLiteral("按天然密实体积计算"));
    // The cast is needed because these two texts belong to the norm item class and not to the
    // general node.
    EXPECT_EQ(dynamic_cast<model::TRationNode*>(r)->JobContent, QStringLiteral("挖土、装车"));
    EXPECT_EQ(dynamic_cast<model::TRationNode*>(r)->AnNote, QStringLiteral("按天然密实体积计算"));
    EXPECT_TRUE(w->IsModified());
    w->FocusNode(b);
    pages->setCurrentIndex(features);
    // The bill must show an empty text. If the memo kept the previous row's words, they could be
    // written into the wrong row.
    EXPECT_TRUE(d->mmoWorkCentext()->toPlainText().isEmpty());
    w->FocusNode(r);
    EXPECT_EQ(pages->currentIndex(), texts);
    EXPECT_EQ(d->mmoWorkCentext()->toPlainText(), QStringLiteral("挖土、装车"));
    w->FocusNode(b);
    EXPECT_EQ(pages->currentIndex(), features);
    // "采用定额名称" writes the names of the bill's rows as its features.
    ASSERT_TRUE(action(w, "actBillInd_GetRationName")->isEnabled());
    action(w, "actBillInd_GetRationName")->trigger();
    // A single name is written as it is, without the number that ticked pairs get in front.
    EXPECT_EQ(b->View->IndContent, r->View->Name);
    // A typed value selects its feature and is remembered in the store.
    const QString store = TDetailPages::FeatureStoreFile();
    ASSERT_FALSE(store.isEmpty());
    // The folder may not exist yet, and the store cannot be written without it.
    QDir().mkpath(QFileInfo(store).path());
    pages->actBillInd_AddExecute();
    QTreeWidgetItem* pair = pages->lstBillNameValues()->topLevelItem(0);
    ASSERT_TRUE(pair);
    pair->setText(1, QStringLiteral("土壤类别"));
    // The item is fetched again after every edit, because an edit may rebuild the list and leave
    // the old pointer dangling.
    pair = pages->lstBillNameValues()->topLevelItem(0);
    pair->setText(2, QStringLiteral("三类土"));
    pair = pages->lstBillNameValues()->topLevelItem(0);
    // The test never ticks this pair itself; the typed value alone has done it.
    EXPECT_EQ(pair->checkState(3), Qt::Checked);
    EXPECT_EQ(documents::ReadFeatureValueLibrary(store, QStringLiteral("土壤类别")), QStringList{QStringLiteral("三类土")});
    // The default-value option is stored with the project and marks it modified.
    w->SetModified(false);
    pages->chkBillIndOnlyValue()->click();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->BillIndOnlyValue);
    EXPECT_TRUE(w->IsModified());
    // Enter in the feature memo opens the bill's row.
    app::TBudgetTreeList* grid = w->lstBudgetNode;
    // A tree view keeps the open or closed state with column 0, while the current cell may be in
    // any column.
    const QModelIndex at = grid->currentIndex().siblingAtColumn(0);
    // Collapsed first, so that the open row afterwards can only come from the key press.
    grid->collapse(at);
    QTest::keyClick(pages->mmoBillIndStrValue(), Qt::Key_Return);
    EXPECT_TRUE(grid->isExpanded(at));
}

TEST_F(DetailPagesWindowTest, TheFirstFeeEditMakesTheRowsOwnFeeWhichCanBeDropped) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TObjectNode* r = ration(w);
    w->FocusNode(r);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    // The list is filled directly, so the test does not depend on the fee tab being the visible
    // one.
    pages->FillFeeList(r);
    ASSERT_GT(pages->lstFee()->topLevelItemCount(), 1);
    EXPECT_FALSE(action(w, "actBudget_fee_Clear")->isEnabled());
    // Only the expression and the rate open an editor.
    QStyleOptionViewItem option;
    QAbstractItemDelegate* look = pages->lstFee()->itemDelegate();
    QAbstractItemModel* model = pages->lstFee()->model();
    for (int col : {0, 3, 6, 16}) {
        // The delegate is asked directly, without opening an editor in the view. A null pointer
        // means the cell cannot be edited, and deleting it does nothing.
        QWidget* editor = look->createEditor(pages->lstFee()->viewport(), option, model->index(0, col));
        EXPECT_EQ(editor, nullptr) << col;
        delete editor;
    }
    QWidget* editor = look->createEditor(pages->lstFee()->viewport(), option, model->index(0, 4));
    EXPECT_NE(editor, nullptr);
    delete editor;
    w->SetModified(false);
    // Setting the text goes around the delegate, so the handler has to ignore the name by itself:
    // no own fee may arise from it.
    pages->lstFee()->topLevelItem(0)->setText(3, QStringLiteral("改名"));
    // The event loop must run once before the checks, as the reaction to an edit may still be
    // queued.
    QTest::qWait(1);
    EXPECT_FALSE(r->HasOwnFee());
    EXPECT_FALSE(w->IsModified());
    pages->lstFee()->topLevelItem(0)->setText(4, QStringLiteral("A*3"));
    QTest::qWait(1);
    ASSERT_TRUE(r->HasOwnFee());
    // The edited expression is read from the row's own fee object, which did not exist before this
    // edit.
    EXPECT_EQ(dynamic_cast<documents::TFee*>(r->Fee.get())->GetItems(0)->GetExpression(), QStringLiteral("A*3"));
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(pages->lstFee()->topLevelItem(0)->text(4), QStringLiteral("A*3"));
    ASSERT_TRUE(action(w, "actBudget_fee_Clear")->isEnabled());
    // The answers are used up in order: the first question is declined and changes nothing, the
    // second is confirmed and drops the fee.
    answers = {false, true};
    action(w, "actBudget_fee_Clear")->trigger();
    EXPECT_TRUE(r->HasOwnFee());
    action(w, "actBudget_fee_Clear")->trigger();
    EXPECT_FALSE(r->HasOwnFee());
    EXPECT_TRUE(messages.contains(QStringLiteral("是否清空自己的子目取费，引用上级的项目的取费?")));
    // The list shows the inherited expression again, so dropping the fee also refills the page.
    EXPECT_NE(pages->lstFee()->topLevelItem(0)->text(4), QStringLiteral("A*3"));
    w->SetModified(false);
    ASSERT_TRUE(action(w, "actBudget_CalcNode")->isEnabled());
    action(w, "actBudget_CalcNode")->trigger();
    // Calculating a row in which nothing was changed must not mark the project as modified.
    EXPECT_FALSE(w->IsModified());
    // The popup's "取费号" gives the row a fee code.
    QMenu* codes = nullptr;
    // The submenu is recognised by the fact that its action carries a menu; the ASSERT below
    // covers the case of none.
    for (QAction* a : pages->lstFee()->actions())
        if (a->menu())
            codes = a->menu();
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->title(), QStringLiteral("取费号"));
    pages->BuildFeeCodeMenu();
    // The signals are emitted by hand because the popup is never really opened: first the one sent
    // before showing, later the one for the chosen entry.
    emit codes->aboutToShow();
    QAction* two = nullptr;
    for (QAction* a : codes->actions())
        if (a->data().toString() == QStringLiteral("2"))
            two = a;
    ASSERT_TRUE(two);
    // Without the fee-code pop-up ("取费定额设置" has its own test).
    w->ProFile()->FileRule->ShowFeeCodeDlg = false;
    emit codes->triggered(two);
    EXPECT_EQ(r->FeeCode, QStringLiteral("2"));
}

TEST_F(DetailPagesWindowTest, LibraryViewerSwitchAndMessage1238) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TLibraryDock* dock = w->LibraryDock;
    const QString lib = file(QStringLiteral("总说明.deks"));
    {
        // The inner block closes the compound file and releases it before the dock opens the same
        // path for reading.
        documents::TFileRule rule;
        rule.LibraryRemark.Assign(QStringList{QStringLiteral("<b>第一章</b> 说明")});
        std::unique_ptr<cfb::CompoundFile> f = cfb::CompoundFile::create(lib);
        ASSERT_TRUE(f && rule.SavetoStroage(f->root(), QStringLiteral("r"), model::CurrentFileVersion));
        ASSERT_TRUE(f->commit());
    }
    // The description passed on below holds only pointers, so this item has to live until the last
    // use of it.
    documents::TDataBaseItem item;
    item.LocalFileName = lib;
    item.Name = QStringLiteral("土建");
    // With the viewer closed nothing is read or made.
    app::FreeDataBaseIntroDlg();
    dock->ShowLibraryIntro(libraries::TLibraryDescription{&item, nullptr});
    EXPECT_EQ(app::ExistingDataBaseIntroDlg(), nullptr);
    // This call makes the viewer on demand, whereas ExistingDataBaseIntroDlg only reports one that
    // is already there.
    app::TShowDataBaseIntroDlg* viewer = app::DataBaseIntroDlg();
    viewer->show();
    dock->ShowLibraryIntro(libraries::TLibraryDescription{&item, nullptr});
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("章节说明 - 土建"));
    // The tags appear literally, so the text is shown as plain text and not read as markup.
    EXPECT_EQ(viewer->wb1->toPlainText(), QStringLiteral("<b>第一章</b> 说明"));
    // An entry of another kind: "无内容" and an empty page.
    documents::TDataIndexItem other;
    other.Attrib = model::saBill;
    dock->ShowLibraryIntro(libraries::TLibraryDescription{nullptr, &other});
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("无内容"));
    EXPECT_TRUE(viewer->wb1->toPlainText().isEmpty());
    app::FreeDataBaseIntroDlg();
    // "显示关联": on stores the flag only; off refills the tree, neither marks modified.
    new QTreeWidgetItem(dock->tvCustomData(), {QStringLiteral("旧")});
    w->SetModified(false);
    dock->chkOnlyShowAnswer()->click();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->OnlyShowAnswer);
    // The row 旧 was put in by hand and is still there, which proves that switching on did not
    // refill the tree.
    EXPECT_EQ(dock->tvCustomData()->topLevelItemCount(), 1);
    dock->chkOnlyShowAnswer()->click();
    EXPECT_FALSE(w->ProFile()->FileCalcOption->OnlyShowAnswer);
    // Switching off clears the tree before filling it, and there is nothing to fill in here, so 旧
    // is gone.
    EXPECT_EQ(dock->tvCustomData()->topLevelItemCount(), 0);
    EXPECT_FALSE(w->IsModified());
    // Message 1238 empties the five frames.
    for (libraries::TDataBaseViewDlg* f : dock->Frames) {
        // Each frame first gets a group and a chapter, otherwise the zeros checked below would
        // hold even if the message did nothing.
        f->cbbSpecialtyName->addItem(QStringLiteral("组"));
        new QTreeWidgetItem(f->tvDBRation, {QStringLiteral("章")});
    }
    // The checks follow without running the event loop, so the frames must be empty when the call
    // returns.
    messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    for (libraries::TDataBaseViewDlg* f : dock->Frames) {
        EXPECT_EQ(f->cbbSpecialtyName->count(), 0);
        EXPECT_EQ(f->tvDBRation->topLevelItemCount(), 0);
        EXPECT_EQ(f->ListRowCount(), 0);
    }
}

TEST_F(DetailPagesWindowTest, DetailsTextsAndOwnFeeAreSavedWithTheProject) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TObjectNode* r = ration(w);
    // The number is kept because the nodes die with the window; after reopening, the row can be
    // found only by it.
    const int id = r->ID;
    w->FocusNode(r);
    TDetailPages* d = details(w);
    action(w, "actBudget_ManpowerAdd")->trigger();
    d->pgAmountExp()->lstAmountExp->topLevelItem(0)->setText(1, QStringLiteral("垫层"));
    d->pgAmountExp()->lstAmountExp->topLevelItem(0)->setText(3, QStringLiteral("1.5*2"));
    // Writes the total 1.5 * 2 = 3 into the row, so both the details and the quantity taken from
    // them are saved.
    action(w, "actBudget_ManpowerWrite")->trigger();
    d->mmoWorkCentext()->setPlainText(QStringLiteral("挖土"));
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    pages->FillFeeList(r);
    pages->lstFee()->topLevelItem(1)->setText(4, QStringLiteral("B*2"));
    // Lets the queued reaction to the fee edit finish; saving earlier could miss the row's own
    // fee.
    QTest::qWait(1);
    ASSERT_TRUE(r->HasOwnFee());
    ASSERT_TRUE(routines->SaveDocument(w)) << messages.join(u'|').toStdString();
    // With the flag cleared there is nothing left to ask about on closing.
    w->SetModified(false);
    w->close();
    QApplication::processEvents();
    // Set before the open action, which takes this path in place of a choice in the file dialog.
    openAnswer = file(QStringLiteral("侧页.yss"));
    routines->actfile_openExecute();
    auto* again = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(again);
    // Work queued during opening is finished here, before the sheet is searched.
    again->ProcessQueued();
    TObjectNode* reread = again->ActiveSheetNode()->GetObjectByID(id);
    ASSERT_TRUE(reread);
    model::TAmmountExpression* e = reread->GetAmmountExpression();
    ASSERT_EQ(e->GetItemCount(), 1);
    EXPECT_EQ(e->GetItems(0)->Content, QStringLiteral("垫层"));
    // The total is the same 3 as before saving, and the formula is the plain name because this row
    // needs no division.
    EXPECT_DOUBLE_EQ(e->Total, 3);
    EXPECT_EQ(reread->View->AmountExpression, QStringLiteral("[GCLMX]"));
    EXPECT_DOUBLE_EQ(reread->View->Amount, 3);
    EXPECT_EQ(dynamic_cast<model::TRationNode*>(reread)->JobContent, QStringLiteral("挖土"));
    ASSERT_TRUE(reread->HasOwnFee());
    EXPECT_EQ(dynamic_cast<documents::TFee*>(reread->Fee.get())->GetItems(1)->GetExpression(), QStringLiteral("B*2"));
    // The reopened window shows the details of the row.
    again->FocusNode(reread);
    // The focus alone has to fill the pages; the test loads nothing by hand.
    EXPECT_EQ(again->pgcBudgetBottom->Details->pgAmountExp()->lstAmountExp->topLevelItemCount(), 1);
    EXPECT_EQ(again->pgcBudgetBottom->Details->mmoWorkCentext()->toPlainText(), QStringLiteral("挖土"));
}

}  // namespace
}  // namespace qv::project_window::test
