// The real project window, opened through the program's open road over a real project file.

#include "tests/support/paint_count.h"
#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "app/system/system_clipboard.h"

#include <QFileDialog>
#include <QFileInfo>
#include "model/core/model_document.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/frame/open_save.h"
#include "app/windows/progress_form.h"
#include "app/windows/base_dlg.h"
#include "documents/records/file_rule.h"
#include "platform/messages/messages.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "platform/storage/compound_file.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTest>
#include <QAbstractItemModelTester>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

using test::ProjectWindowTest;

// The checks run from the outside in: document kind and dock title, the structure tree with one
// root over two units, then the page tabs and the grid. ASSERT stands where later lines need the
// value, such as a pointer they follow; EXPECT stands where the test can go on after a miss.
TEST_F(ProjectWindowTest, OpensOnTheRememberedUnitWithItsPagesAndGrid) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("教学楼.yss")));
    ASSERT_TRUE(w);
    EXPECT_EQ(app::DocumentKindName(w->DocumentKind), QStringLiteral("工程项目"));
    EXPECT_EQ(w->tbxdckblpnlProStruct->windowTitle(), QStringLiteral("项目结构"));
    ASSERT_EQ(w->tvStructTree->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvStructTree->topLevelItem(0)->childCount(), 2);
    ASSERT_TRUE(w->SelectedStructNode());
    EXPECT_EQ(w->SelectedStructNode()->View->GetName(), QStringLiteral("单位工程1"));
    EXPECT_GT(w->sptbxtbstBudgetPage->count(), 0);
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("BudgetNode"));
    ASSERT_EQ(w->tsSheetPage->count(), 2);
    EXPECT_TRUE(w->tsSheetPage->isVisibleTo(w));
    EXPECT_GT(w->tsSheetPage->height(), 10);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    // The grid shows the page's rows: two bills, each with its trailing blank row after
    // the window's reaction, its norm item below.
    EXPECT_EQ(w->Source().RowCount(0), sheet->NodeCount());
    TObjectNode* bill = sheet->Nodes(0);
    // cell() is addressed by column id, not by the position on screen: 4 shows the row's code, 64
    // its kind in words.
    EXPECT_EQ(cell(w, bill, 4), bill->View->GetCode());
    EXPECT_EQ(cell(w, bill, 64), QStringLiteral("清单"));
    EXPECT_TRUE(cell(w, bill, 51).isEmpty());  // no audit view: no audit cells
    // The columns come from the column set: identity and value slot are the set position.
    app::TBudgetTreeListColumn* quantity = w->ColumnById(12);
    ASSERT_TRUE(quantity);
    EXPECT_EQ(quantity->DataIndex(), 12);
    EXPECT_EQ(quantity->Caption(), QStringLiteral("工程量"));
    EXPECT_EQ(w->lblStatusFileStatus->text(), QStringLiteral("清单编制"));
    EXPECT_EQ(w->lblStatusTemplate->text(), QStringLiteral("房屋建筑"));
}

TEST_F(ProjectWindowTest, PagesOfAnotherEntryShowOnlyToAnAdministrator) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    // The group number is changed before the save, so the window meets it as stored data. The unit
    // has two pages, so leaving this one out gives the count of 1 expected below, and 2 once the
    // administrator tools are on.
    p.Units[0]->GetSheetNodes(1)->GroupNo = 1;  // belongs to another page entry
    const QString path = docPath(QStringLiteral("分组.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tsSheetPage->count(), 1);
    // A hidden tab keeps its index, so the one taken here while the debug sheet is hidden still
    // fits after the administrator tools are shown.
    const int debug = w->pgcBudgetBottom->indexOf(w->pgcBudgetBottom->mmoDebug());
    EXPECT_FALSE(w->pgcBudgetBottom->isTabVisible(debug));
    w->HasAdminAccount = true;
    w->ShowAdminTools();
    EXPECT_EQ(w->tsSheetPage->count(), 2);
    // The debug sheet shows, and the focused row's fields go into its memo.
    ASSERT_TRUE(w->pgcBudgetBottom->isTabVisible(debug));
    model::TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    ASSERT_GT(bill->NodeCount(), 0);
    // The focus goes to the child first and then back, so that focusing the bill is a real change
    // of row even if it already had the focus when the page opened.
    w->FocusNode(bill->Nodes(0));
    w->FocusNode(bill);
    EXPECT_TRUE(w->pgcBudgetBottom->mmoDebug()->toPlainText().contains(bill->View->GetCode()));
}

TEST_F(ProjectWindowTest, FileNewShowsAnEmptyProjectInTheEditingWindow) {
    app::TBaseChildwin* created = routines->NewBlankDocument(1);
    auto* w = qobject_cast<TProjectChildwin*>(created);
    ASSERT_TRUE(w);
    // Work the window has put off is run here, so that the tree and the selection are settled
    // before they are read. The other tests do the same after each edit, undo or redo.
    w->ProcessQueued();
    EXPECT_EQ(w->tvStructTree->topLevelItemCount(), 1);
    ASSERT_TRUE(w->SelectedStructNode());
    // A new project has no unit yet, so the selection rests on the root itself.
    EXPECT_EQ(w->SelectedStructNode()->Attrib, model::saRoot);
    // Without rows a division can still be added to a shown page.
    if (model::TSheetNode* sheet = w->ActiveSheetNode()) {
        // The count is compared with the one before because a new page need not be empty. If the
        // root shows no page, this part is passed over.
        const int before = sheet->NodeCount();
        w->actBudget_AddPartExecute();
        EXPECT_EQ(sheet->NodeCount(), before + 1);
    }
}

TEST_F(ProjectWindowTest, WithoutARememberedNodeTheFirstTradeProjectOpens) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    // The trade project hangs under the second unit, so finding it selected cannot come from
    // simply taking the first unit. It has to be looked for through the whole structure.
    model::TStructNode* trade = p.Units[1]->AddStructNode(model::saPro);
    trade->View->Name = QStringLiteral("装饰工程");
    // With -1 there is no remembered node to go back to, and the window has to choose one itself.
    file.CurrentStructNodeid = -1;
    const QString path = docPath(QStringLiteral("专业.yss"));
    ASSERT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->SelectedStructNode());
    EXPECT_EQ(w->SelectedStructNode()->View->GetName(), QStringLiteral("装饰工程"));
    // The template name is changed from the status bar.
    app::SetDialogAnswerer([](QDialog* dlg) {
        // The answerer stands in for the user in every dialog that comes up. A dialog other than
        // the input query is cancelled, so an unexpected one cannot be accepted with an answer not
        // meant for it.
        auto* q = qobject_cast<app::TInputQuery*>(dlg);
        if (!q)
            return int(QDialog::Rejected);
        q->edValue->setText(QStringLiteral("市政工程"));
        return int(QDialog::Accepted);
    });
    w->actOther_ChangeTemplateNameExecute();
    // An empty function takes the answerer away again, so the answer counts for this step only.
    app::SetDialogAnswerer({});
    EXPECT_EQ(w->ProFile()->TemplateName, QStringLiteral("市政工程"));
    EXPECT_EQ(w->lblStatusTemplate->text(), QStringLiteral("市政工程"));
}

TEST_F(ProjectWindowTest, AQuantityTypedRecalculatesTheUnitAndUndoRedoFollow) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("量.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    // The expression is typed into column 11 and its result is read from column 12. The full-width
    // brackets are there on purpose, as they come from a Chinese input method.
    ASSERT_TRUE(w->EditCell(bill, 11, QStringLiteral("（2+3）*4")));
    w->ProcessQueued();
    // Each full-width bracket is stored as an ASCII bracket followed by a space, so （2+3）*4
    // becomes "( 2+3) *4". The spaces do not disturb the calculation: (2+3)*4 gives 20.
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("( 2+3) *4"));
    EXPECT_EQ(cell(w, bill, 12), QStringLiteral("20"));
    EXPECT_TRUE(w->IsModified());
    // A bad number keeps the value.
    const QString price = cell(w, bill, 31);
    // The result of the edit is not checked, only that the cell still reads as it did before.
    w->EditCell(bill, 31, QStringLiteral("十二"));
    EXPECT_EQ(cell(w, bill, 31), price);

    ASSERT_TRUE(sheet->CanUndo());
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    // The row is fetched again by its position, because undo may put another node object in its
    // place. A pointer taken before an undo or redo should not be used after it.
    bill = sheet->Nodes(0);
    EXPECT_NE(bill->View->AmountExpression, QStringLiteral("( 2+3) *4"));
    EXPECT_EQ(w->Source().RowCount(0), sheet->NodeCount());
    w->actBudget_RedoExecute();
    w->ProcessQueued();
    EXPECT_EQ(sheet->Nodes(0)->View->AmountExpression, QStringLiteral("( 2+3) *4"));
}

// Every row the grid shows, opened or not, as "depth kind code", in order.
QStringList gridRows(TProjectChildwin* w) {
    QStringList out;
    // The walk goes depth first and writes a parent before its children, which is the order of the
    // rows in a fully opened grid. It is a std::function because the lambda has to call itself by
    // name. The captures by reference hold, since the walk ends before the function returns.
    std::function<void(app::TTreeListRow, int)> walk = [&](app::TTreeListRow parent, int depth) {
        for (int i = 0; i < w->Source().RowCount(parent); ++i) {
            const app::TTreeListRow r = w->Source().Row(parent, i);
            const TObjectNode* n = TBudgetNodeSource::NodeOf(r);
            out << QStringLiteral("%1 %2 %3").arg(depth).arg(n->Attrib).arg(n->View->GetCode());
            walk(r, depth + 1);
        }
    };
    // Row 0 is the parent of the top-level rows, so the walk starts there at depth 0.
    walk(0, 0);
    return out;
}

TEST_F(ProjectWindowTest, UndoingADeletedBillBringsBackItsRowsAndNoMore) {
    // Bills without a trailing blank row, as a project read from a file has them.
    TProjectChildwin* w = open(makeProject(QStringLiteral("撤消删除.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    ASSERT_EQ(bill->Attrib, model::saBill);
    ASSERT_NE(bill->GetLastChild2()->Attrib, model::saBlank);
    // The id is kept because the node pointer must not be followed once the bill is deleted. The
    // id also tells whether the same bill came back after the undo.
    const int id = bill->ID;
    const QStringList before = gridRows(w);
    w->FocusNode(bill);
    // The delete asks for confirmation, and the fixture answers the question from this list.
    answers = {true};
    w->actBudget_DelNodeExecute();
    w->ProcessQueued();
    ASSERT_EQ(sheet->GetObjectByID(id), nullptr);
    const QStringList deleted = gridRows(w);
    // The first bill's rows go: the bill, its norm item and the norm item's two lines.
    ASSERT_EQ(deleted, before.mid(4));
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    // The whole list is compared, not just the count, so a lost child, a changed order or an extra
    // trailing blank row would all show up here.
    EXPECT_EQ(gridRows(w), before);
    ASSERT_TRUE(sheet->GetObjectByID(id));
    w->actBudget_RedoExecute();
    w->ProcessQueued();
    EXPECT_EQ(gridRows(w), deleted);
    // A second undo after the redo shows that the redo left a step that can be taken back, and
    // that the cycle does not add or lose rows on its way round.
    w->actBudget_UndoExecute();
    w->ProcessQueued();
    EXPECT_EQ(gridRows(w), before);
}

TEST_F(ProjectWindowTest, TypingIntoTheGridsEditorCommitsByTheColumnsRule) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("键入.yss")));
    ASSERT_TRUE(w);
    TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    app::TBudgetTreeListColumn* expression = w->ColumnById(11);
    ASSERT_TRUE(expression && expression->Visible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The cell is addressed by row handle and column, and the view is asked for by column as well.
    // The index has to be used with the view that shows this column.
    const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(bill), expression);
    ASSERT_TRUE(at.isValid());
    QTreeView* view = w->lstBudgetNode->ViewOf(expression);
    view->setCurrentIndex(at);
    view->edit(at);
    auto* editor = view->findChild<QLineEdit*>(QStringLiteral("InplaceEditor"));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("6*7"));
    // Setting the text only fills the editor. The Return key is what ends the typing and hands the
    // text to the column's rule.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // A plain processEvents may leave objects marked with deleteLater alive, so their deletion is
    // forced here. Otherwise the search by name further down could find this finished editor and
    // take it for a newly opened one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->ProcessQueued();
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("6*7"));
    EXPECT_EQ(cell(w, bill, 12), QStringLiteral("42"));
    // A computed cell does not open for typing.
    const QModelIndex quantity = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(bill), w->ColumnById(12));
    view->setCurrentIndex(quantity);
    view->edit(quantity);
    // The quantity is calculated from the expression (6*7 gave 42), so asking for an editor on it
    // must leave the view without one.
    EXPECT_FALSE(view->findChild<QLineEdit*>(QStringLiteral("InplaceEditor")));

    // Moving to another row with the keyboard opens its cell for typing.
    main->activateWindow();
    // The remaining steps depend on real keyboard focus, which needs an active window. Where the
    // platform gives none, only this last part is skipped; the checks above have already run.
    if (!QTest::qWaitForWindowActive(main.get()))
        GTEST_SKIP() << "no active window on this platform";
    view->setFocus();
    view->setCurrentIndex(w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(bill), w->ColumnById(5)));
    QApplication::processEvents();
    // Editors already marked for deletion are cleared out before the key press, so that a leftover
    // is not mistaken for the one the key opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(view, Qt::Key_Down);
    QApplication::processEvents();
    // The bill is open, so the row below it is its first child, the norm item, and not the next
    // bill.
    EXPECT_EQ(w->FocusedNode(), bill->Nodes(0));
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("InplaceEditor")));
}

// The user's answers in the dialogs of other parts.
class TAnsweringDialogs : public IProjectDialogs {
public:
    // Every dialog is reported as present, so the window does not hold back the expression button
    // for want of one.
    bool Available(TProjectDialog) const override { return true; }
    // The text passed in is overwritten without being looked at, and true stands for a dialog
    // closed with OK. The window therefore receives exactly what the test has put into Expression.
    bool ExpressionEditor(QString& text, TObjectNode*) override {
        text = Expression;
        return true;
    }
    // Set by the test before each click of the button, and read at the moment the window asks.
    QString Expression;
};

TEST_F(ProjectWindowTest, TheExpressionButtonStoresByTheQuantityRule) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("表达式.yss")));
    ASSERT_TRUE(w);
    auto dialogs = std::make_unique<TAnsweringDialogs>();
    // Ownership moves to the dialog service in the next statement, so a plain pointer is kept for
    // changing the answer. It may be used only until SetProjectDialogs is called again at the end.
    // The name hides the fixture's own answers within this test.
    TAnsweringDialogs* answers = dialogs.get();
    SetProjectDialogs(std::move(dialogs));
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    // Both settings are needed for the division: a unit rate other than 1 on the row, and unit
    // exchange switched on in the project. With a rate of 100, the entered 2*3 is stored as
    // (2*3)/100.
    ration->View->UnitsRate = 100;
    w->ProFile()->FileCalcOption->UnitExchange = true;
    w->FocusNode(ration);
    answers->Expression = QStringLiteral("2*3");
    w->BudgetExpressionButtonClick();
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("(2*3)/100"));
    // The user confirms the stored text unchanged. The divisor must be recognised as already
    // there; otherwise each visit to the dialog would divide once more, giving ((2*3)/100)/100.
    answers->Expression = QStringLiteral("(2*3)/100");
    w->BudgetExpressionButtonClick();
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("(2*3)/100"));
    // A locked bill keeps its expression, and the document is still marked modified.
    TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    w->ProFile()->FileCalcOption->LockBill = true;
    // The mark is cleared first, so that finding it set below can only come from the click on the
    // locked bill.
    w->SetModified(false);
    w->FocusNode(bill);
    answers->Expression = QStringLiteral("99");
    w->BudgetExpressionButtonClick();
    EXPECT_NE(bill->View->AmountExpression, QStringLiteral("99"));
    EXPECT_TRUE(w->IsModified());
    // The service holds the answering object beyond this test, so it is taken out here and other
    // tests do not get its answers.
    SetProjectDialogs(nullptr);
}

TEST_F(ProjectWindowTest, AReplacedLineTakesItsRowAndTheGridStaysInStep) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("替换.yss")));
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    TObjectNode* line = ration->Nodes(1);
    // The count is taken before the edit, to show that the replacement neither adds a row nor
    // drops one.
    const int rows = w->Source().RowCount(TBudgetNodeSource::RowOf(ration));
    // Changing the specification in column 8 does not alter the line in place: a new node takes
    // its position. After the edit the old pointer serves only for comparison and must not be
    // followed.
    ASSERT_TRUE(w->EditCell(line, 8, QStringLiteral("P.O 42.5")));
    w->ProcessQueued();
    TObjectNode* clone = ration->Nodes(1);
    EXPECT_NE(clone, line);
    EXPECT_EQ(clone->View->SpecName, QStringLiteral("P.O 42.5"));
    EXPECT_EQ(w->Source().RowCount(TBudgetNodeSource::RowOf(ration)), rows);
    // The row source is checked in both directions, from position to row here and from row to
    // position below. A handle left over from the replaced node would break one of them.
    EXPECT_EQ(w->Source().Row(TBudgetNodeSource::RowOf(ration), 1), TBudgetNodeSource::RowOf(clone));
    EXPECT_EQ(cell(w, clone, 8), QStringLiteral("P.O 42.5"));
    EXPECT_EQ(w->Source().IndexOf(TBudgetNodeSource::RowOf(clone)), 1);
}

TEST_F(ProjectWindowTest, DeleteKeepsADivisionsContentInTheDivisionAbove) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("删.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    // The focus, the selection and the current index are all cleared, since a row still current
    // could decide where the new divisions go.
    w->FocusNode(nullptr);
    w->lstBudgetNode->clearSelection();
    w->lstBudgetNode->setCurrentIndex({});
    w->actBudget_AddPartExecute();  // no focused row: a division appended to the page
    w->actBudget_AddPartExecute();
    w->ProcessQueued();
    // The count is taken after both divisions were appended, so they are the last two nodes of the
    // page: with n nodes, the upper one is at n - 2 and the lower at n - 1.
    const int n = sheet->NodeCount();
    TObjectNode* upper = sheet->Nodes(n - 2);
    TObjectNode* lower = sheet->Nodes(n - 1);
    ASSERT_EQ(lower->Attrib, model::saPart);
    // The lower division gets a bill by moving the page's first bill into it.
    lower->InsertNode(0, sheet->Nodes(0)->Clone());
    // The bill was put straight into the model, past the window's own editing actions, so the row
    // source has not heard of it. It is reset before the row is focused and deleted.
    w->Source().Reset();
    w->FocusNode(lower);
    answers = {true, true};  // delete? yes; keep the content? yes
    w->actBudget_DelNodeExecute();
    w->ProcessQueued();
    EXPECT_EQ(sheet->IndexOf(lower), -1) << messages.join(u'|').toStdString();
    // The bill is looked for by kind among all the children, because the upper division may hold
    // other rows too and the position of the moved one is not what matters here.
    bool moved = false;
    for (int i = 0; i < upper->NodeCount(); ++i)
        moved = moved || upper->Nodes(i)->Attrib == model::saBill;
    EXPECT_TRUE(moved);
    EXPECT_EQ(w->Source().RowCount(0), sheet->NodeCount());
}

TEST_F(ProjectWindowTest, TheBillGridExportsToAWorkbookUnderThePagesName) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("导出.yss")));
    ASSERT_TRUE(w);
    app::TShareData share(*system);
    // The program keeps a pointer to this local object, so it is set back to null before the test
    // ends.
    app::SetShareData(&share);
    const QString target = docPath(QStringLiteral("清单.xlsx"));
    QString proposed;
    // The lambda stands in for the user in the file dialog. It reads the proposed name before it
    // selects the target, because the selection replaces the proposal.
    app::SetDialogAnswerer([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files) return int(QDialog::Rejected);
        proposed = files->selectedFiles().value(0);
        files->selectFile(target);
        return int(QDialog::Accepted);
    });
    // The enabled states are refreshed by hand, so that the checks do not depend on when the event
    // loop would get round to it.
    w->actlst1->UpdateActions();
    ASSERT_TRUE(w->actlst1->Action(QStringLiteral("actBudget_ExporttoExcel"))->isEnabled());
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actBudget_FindandReplace"))->isEnabled());  // the find window works
    w->actlst1->Action(QStringLiteral("actBudget_ExporttoExcel"))->trigger();
    app::SetDialogAnswerer({});
    app::SetShareData(nullptr);
    model::TSheetNode* page = w->ActiveSheetNode();
    // Only the start of the name is fixed, the page's code, a hyphen and the page's name; whatever
    // follows is left open.
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(page->GetCodeid() + QLatin1Char('-') + page->View->GetName()))
        << proposed.toStdString();
    // Proposed in the project's folder, not in the process's working folder.
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(w->GetFileName()).absolutePath());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and such an archive starts with the letters PK.
    EXPECT_TRUE(written.read(2) == "PK") << "an xlsx workbook";
}

TEST_F(ProjectWindowTest, RowsCopiedInOneWindowPasteInAnother) {
    TProjectChildwin* a = open(makeProject(QStringLiteral("甲.yss")));
    ASSERT_TRUE(a);
    model::TSheetNode* from = a->ActiveSheetNode();
    a->FocusNode(from->Nodes(0));
    // The rows are copied before the second window exists, so what is pasted has to survive the
    // opening of another project and the change of the active window.
    a->actBudget_CopyExecute();
    TProjectChildwin* b = open(makeProject(QStringLiteral("乙.yss")));
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);
    model::TSheetNode* to = b->ActiveSheetNode();
    const int before = to->NodeCount();
    // With no row focused the paste goes to the end of the page, which is why the new bill is
    // looked for as the last child below.
    b->FocusNode(nullptr);
    b->lstBudgetNode->setCurrentIndex({});
    b->actBudget_PasteExecute();
    b->ProcessQueued();
    ASSERT_EQ(to->NodeCount(), before + 1);
    // The pasted bill takes the next serial of its library code.
    EXPECT_EQ(to->GetLastChild2()->View->GetCode().left(9), from->Nodes(0)->View->GetCode().left(9));
    // The code is compared only in its first nine characters, as the serial behind them changes.
    // The name and the number of children must agree in full, which shows that the bill came with
    // its content.
    EXPECT_EQ(to->GetLastChild2()->View->GetName(), from->Nodes(0)->View->GetName());
    EXPECT_EQ(to->GetLastChild2()->NodeCount(), from->Nodes(0)->NodeCount());
    EXPECT_EQ(b->Source().RowCount(0), to->NodeCount());
}

TEST_F(ProjectWindowTest, CalculationRunsBehindTheWaitWindowAndAFailureLeavesTheStatus) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("算.yss"), false));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    QStringList titles;
    // The call returns while the thread is still at work. The status is already the calculated one
    // at that point, and the autosave timer is stopped for as long as the thread has the document.
    ASSERT_TRUE(StartDocumentCalculation(w, true));
    EXPECT_TRUE(w->CalcThreadRunning());
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCalc);
    EXPECT_FALSE(w->tmrautosave->isActive());
    QElapsedTimer clock;
    clock.start();
    // The event loop is turned by hand, because the end of the calculation reaches the window
    // through it; a plain wait would never see it. The limit of 20 seconds keeps a hanging
    // calculation from blocking the whole run.
    while (CalculationRunning() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(CalculationRunning());
    EXPECT_FALSE(w->CalcThreadRunning());
    EXPECT_FALSE(w->calculating);
    EXPECT_TRUE(w->tmrautosave->isActive());
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCalc);
    EXPECT_TRUE(w->IsReadOnly());  // calculated without auto-calculation: read-only
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());

    // Back to editing, then a calculation that fails.
    w->SetFileStatusMod(documents::fstEdit);
    // The thread's work is replaced by a function that sets one caption and then throws. The
    // exception has to be caught on the thread and come back to the user as a message with its
    // text.
    TMyCalcThread::SetWork([](documents::TBaseFile*, bool, const std::function<void(const QString&)>& title) {
        title(QStringLiteral("计算中..."));
        throw std::runtime_error("测试失败");
    });
    messages.clear();
    ASSERT_TRUE(StartDocumentCalculation(w, true));
    clock.restart();
    // The loop also waits for the message, which may arrive after the thread has already stopped
    // counting as running.
    while ((CalculationRunning() || messages.isEmpty()) && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Success kept the calculated status; a failure has to give back the one from before the
    // start, so the document can still be edited.
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    EXPECT_FALSE(w->calculating);
    EXPECT_TRUE(w->tmrautosave->isActive());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("测试失败")));
}

// The wait window of a save comes up once and stays through every caption of the document
// (each page, each summary), even though its titles serve the event loop; it goes when the
// save is done. The same holds when the project is opened again.
TEST_F(ProjectWindowTest, TheWaitWindowStaysUpThroughASaveAndAnOpenAndGoesAfter) {
    const QString path = makeProject(QStringLiteral("等.yss"));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    documents::TProjectFile* f = w->ProFile();
    int captions = 0, hidden = 0;
    auto watch = [&](auto& AEvent) {
        // The window's own handler is copied before the event is overwritten, and the new function
        // holds that copy. Calling the event itself from inside would run the new function again
        // without end.
        auto windowHandler = AEvent;
        AEvent = [&, windowHandler](auto... AArgs) {
            // The window's handler goes first, since it is what shows the wait window; the
            // visibility is looked at only afterwards. The counters are captured by reference, so
            // they must outlive the event's use.
            windowHandler(AArgs...);
            ++captions;
            if (!(app::ProgressForm() && app::ProgressForm()->isVisible()))
                ++hidden;
        };
    };
    watch(f->OnSavefileing);
    w->SetModified(true);
    ASSERT_TRUE(routines->SaveDocument(w));
    // This count gives the next check its meaning: with no captions at all, hidden would be 0 as
    // well.
    EXPECT_GT(captions, 4);
    EXPECT_EQ(hidden, 0);
    QApplication::processEvents();
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());

    // Reading the file again in the same window: the captions of the open.
    captions = hidden = 0;
    // Loading has its own event, so it is wrapped separately and the counters start again from
    // zero.
    watch(f->OnLoadfileing);
    ASSERT_TRUE(f->Loadfromfile(path));
    EXPECT_GT(captions, 4);
    EXPECT_EQ(hidden, 0);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());
}

TEST_F(ProjectWindowTest, ReopeningShowsTheNodePageSheetAndExpansionOfLastTime) {
    const QString path = makeProject(QStringLiteral("复.yss"));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    // The second unit, its second sheet, the first bill collapsed.
    QTreeWidgetItem* second = w->tvStructTree->topLevelItem(0)->child(1);
    w->tvStructTree->setCurrentItem(second);
    ASSERT_EQ(w->SelectedStructNode()->View->GetName(), QStringLiteral("单位工程2"));
    w->tsSheetPage->setCurrentIndex(1);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_EQ(sheet, w->SelectedStructNode()->GetSheetNodes(1));
    TObjectNode* bill = sheet->Nodes(0);
    // The row is collapsed through the grid, and the node's own flag has to follow, because the
    // node is what goes into the file.
    w->lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(bill), false);
    EXPECT_FALSE(bill->Expanded);
    TObjectNode* row = sheet->Nodes(1)->Nodes(0);
    w->FocusNode(row);
    // Opening the file again builds new nodes, so the row can be recognised only by its id, not by
    // its pointer.
    const int rowId = row->ID;
    ASSERT_TRUE(routines->SaveDocument(w)) << messages.join(u'|').toStdString();
    // Nothing is left to save, so closing the window has no reason to ask. The events are then
    // processed to let it go before the same file is opened again.
    w->SetModified(false);
    w->close();
    QApplication::processEvents();

    TProjectChildwin* again = open(path);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->SelectedStructNode());
    EXPECT_EQ(again->SelectedStructNode()->View->GetName(), QStringLiteral("单位工程2"));
    EXPECT_EQ(again->tsSheetPage->currentIndex(), 1);
    model::TSheetNode* shown = again->ActiveSheetNode();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, again->SelectedStructNode()->GetSheetNodes(1));
    // The first bill stays collapsed while the second, which holds the focused row, is open. The
    // expansion is therefore kept for each row and not as one setting for the grid.
    EXPECT_FALSE(again->lstBudgetNode->IsNodeExpanded(TBudgetNodeSource::RowOf(shown->Nodes(0))));
    ASSERT_TRUE(again->FocusedNode());
    EXPECT_EQ(again->FocusedNode()->ID, rowId);
    EXPECT_TRUE(again->lstBudgetNode->IsNodeExpanded(TBudgetNodeSource::RowOf(shown->Nodes(1))));
}

TEST_F(ProjectWindowTest, AWrongKindOrDamagedNodFileWarnsAndChangesNothing) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("节点.yss")));
    ASSERT_TRUE(w);
    documents::TProjectFile* file = w->ProFile();
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_EQ(unit->Attrib, model::saUnit);
    // A unit saved and loaded again goes beside it.
    const QString nod = docPath(QStringLiteral("单位.nod"));
    ASSERT_TRUE(unit->Savetofile(nod));
    // The new unit is added at the end, so the old count is also its index: with 2 units before,
    // it is found at index 2. It must have a code id of its own, different from the unit it was
    // saved from.
    const int units = file->StructRoot()->GetStructCount();
    EXPECT_TRUE(w->LoadNodeFile(nod));
    EXPECT_EQ(file->StructRoot()->GetStructCount(), units + 1);
    EXPECT_NE(file->StructRoot()->GetStructNodes(units)->Codeid, unit->Codeid);

    // The whole project as a node file is refused.
    const QString rootNod = docPath(QStringLiteral("整体.nod"));
    ASSERT_TRUE(file->StructRoot()->Savetofile(rootNod));
    messages.clear();
    EXPECT_FALSE(w->LoadNodeFile(rootNod));
    EXPECT_EQ(messages, QStringList{QStringLiteral("不能打开整体工程")});
    // A damaged file: the version record reads, the node does not.
    QFile f(nod);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The second half of the file is overwritten and its length stays the same; in a file of 1000
    // bytes these are bytes 500 to 999.
    for (int i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = char(0x5A);
    // Reading left the position at the end of the file, so without this step the bytes would be
    // appended instead of replacing the old ones.
    f.seek(0);
    f.write(bytes);
    f.close();
    messages.clear();
    EXPECT_FALSE(w->LoadNodeFile(nod));
    // The count still includes the unit loaded successfully above, and nothing of the damaged one
    // has been left in the structure.
    EXPECT_EQ(file->StructRoot()->GetStructCount(), units + 1);
    ASSERT_EQ(messages.size(), 1);
}

TEST_F(ProjectWindowTest, LocatingANodeSelectsItsUnitSheetAndRow) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("定位.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* second = w->ProFile()->StructRoot()->GetStructNodes(1);
    // Sheets are loaded only on demand, and this unit has not been shown yet. Its rows have to be
    // read in before a node can be picked from them.
    second->LoadAllSheetsByLazy();
    // The target lies in the second unit, on its second sheet and below its second bill, so the
    // unit, the sheet and the row all have to change to reach it.
    TObjectNode* target = second->GetSheetNodes(1)->Nodes(1)->Nodes(0);
    TLocateObjectRecord record{target, 0};
    // The record travels as an address inside an integer parameter. It may be a local variable,
    // because SendMessage returns only after the message has been handled; the result is 1 when
    // the node was located.
    EXPECT_EQ(messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record)), 1);
    EXPECT_EQ(w->SelectedStructNode(), second);
    EXPECT_EQ(w->ActiveSheetNode(), second->GetSheetNodes(1));
    EXPECT_EQ(w->FocusedNode(), target);
    // A record without object does nothing.
    TLocateObjectRecord empty;
    EXPECT_EQ(messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&empty)), 0);
    EXPECT_EQ(w->FocusedNode(), target);
}

TEST_F(ProjectWindowTest, SheetsInsertAndMoveAndTheBillLockToggles) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("页面.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->SelectedStructNode();
    model::TSheetNode* first = w->ActiveSheetNode();
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* q = qobject_cast<app::TInputQuery*>(dlg);
        if (!q)
            return int(QDialog::Rejected);
        q->edValue->setText(QStringLiteral("插入的页面"));
        return int(QDialog::Accepted);
    });
    w->actSheet_InsExecute();
    app::SetDialogAnswerer({});
    ASSERT_EQ(w->tsSheetPage->count(), 3);
    EXPECT_EQ(w->tsSheetPage->currentIndex(), 0);
    EXPECT_EQ(w->ActiveSheetNode()->GetTitle(), QStringLiteral("插入的页面"));
    // The new sheet goes in front of the current one, so in the unit its index is one less than
    // that of the sheet that was active.
    EXPECT_EQ(unit->IndexOf(w->ActiveSheetNode()) + 1, unit->IndexOf(first));
    // Moving by 1 swaps the new sheet with its right neighbour. The order in the unit and the
    // order of the tabs are both checked, because they are kept separately and have to change
    // together.
    w->actSheet_MoveExecute(1);
    EXPECT_EQ(w->tsSheetPage->currentIndex(), 1);
    EXPECT_EQ(unit->IndexOf(first) + 1, unit->IndexOf(w->ActiveSheetNode()));
    EXPECT_EQ(w->tsSheetPage->tabText(0), first->GetFullTitle());

    answers = {true};
    w->imgStatusFileStautsClick();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->LockBill);
    EXPECT_EQ(w->lblStatusFileStatus->text(), QStringLiteral("锁清单"));
    EXPECT_EQ(messages.last(), QStringLiteral("是否要切换为锁清单"));
    // The question is answered with no this time, so the lock set by the first click has to stay.
    answers = {false};
    w->imgStatusFileStautsClick();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->LockBill);
}

// Writes a sample project for looking at the window (QV_SAMPLE_YSS names the file).
TEST(SampleProject, WrittenOnRequest) {
    // Without the variable the test is skipped, so an ordinary run writes no file.
    const QByteArray target = qgetenv("QV_SAMPLE_YSS");
    if (target.isEmpty())
        GTEST_SKIP();
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    file.FileRule->HasAutoCalc = true;
    // QV_SAMPLE_BILLS more bills on the first page, for a calculation one can watch.
    const int more = qEnvironmentVariableIntValue("QV_SAMPLE_BILLS");
    for (int i = 0; i < more; ++i)
        p.FirstBill->ParentNode()->AddNode(p.FirstBill->Clone());
    // The installation that saved it, so that the program opens it from its command line.
    file.Version->InstallDirName = QString::fromLocal8Bit(qgetenv("QV_SAMPLE_TAG"));
    ASSERT_TRUE(file.SavetofileEx(QString::fromLocal8Bit(target), documents::gcfileVersion, false, 0));
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

// Every page stream "s1" of the file, by its path.
void collectFirstPages(cfb::Storage* AStorage, const QString& APath, QMap<QString, cfb::Storage*>& AOut) {
    // The walk goes down through every storage and notes the one that holds the stream, not the
    // stream itself, so a caller can read it or write it. The pointers belong to the open compound
    // file and are good only while it is open.
    for (const cfb::ElementInfo& e : AStorage->elements()) {
        if (e.kind == cfb::ElementKind::Storage)
            collectFirstPages(AStorage->openStorage(e.name), APath + u'/' + e.name, AOut);
        else if (e.name == QStringLiteral("s1"))
            AOut.insert(APath, AStorage);
    }
}

// The bytes are copied out, because the storages go with the file at the end of this function. A
// file that does not open gives an empty map, and a stream that does not read is kept under its
// path with empty bytes.
QMap<QString, QByteArray> firstPagesOf(const QString& AFile) {
    QMap<QString, QByteArray> bytes;
    auto file = cfb::CompoundFile::open(AFile, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (!file)
        return bytes;
    QMap<QString, cfb::Storage*> pages;
    collectFirstPages(file->root(), QString(), pages);
    for (auto it = pages.begin(); it != pages.end(); ++it)
        bytes.insert(it.key(), it.value()->readStream(QStringLiteral("s1")).value_or(QByteArray()));
    return bytes;
}

// A page whose stream does not read used to open as an empty page with no word to the user;
// it is named, and a save writes its stored bytes back as they were.
TEST_F(ProjectWindowTest, APageThatDoesNotReadIsNamedAndKeptAsStored) {
    const QString path = makeProject(QStringLiteral("坏页.yss"));
    {
        // The file is opened for exclusive writing inside a block of its own, so that it is closed
        // again before the window opens the same path.
        auto file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        ASSERT_TRUE(file);
        QMap<QString, cfb::Storage*> pages;
        collectFirstPages(file->root(), QString(), pages);
        ASSERT_FALSE(pages.isEmpty());
        for (cfb::Storage* s : pages)
            ASSERT_TRUE(s->writeStream(QStringLiteral("s1"), QByteArray("\x78\x9c damaged page", 15)));
        // The changed streams reach the file only with the commit.
        ASSERT_TRUE(file->commit());
    }
    // The reference is taken after the damage was done, as these are the bytes the save has to
    // write back.
    const QMap<QString, QByteArray> stored = firstPagesOf(path);
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    const QString unit = w->SelectedStructNode()->View->GetName();
    const QString page = w->SelectedStructNode()->GetSheetNodes(0)->GetFullTitle();
    bool named = false;
    // A single message has to name the unit, the page and the failure together. There may be other
    // messages, since the first page of every storage was damaged and not just this one.
    for (const QString& m : messages)
        named = named || (m.contains(unit) && m.contains(page) && m.contains(QStringLiteral("读取失败")));
    EXPECT_TRUE(named) << messages.join(QLatin1Char('|')).toStdString();
    // The document is marked as changed so that the save really writes the file and the comparison
    // below is not made with an untouched one.
    w->SetModified(true);
    ASSERT_TRUE(routines->SaveDocument(w)) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(firstPagesOf(path), stored);
}

using test_support::TPaintCount;

// A project opened while the main window shows is painted in the loop's first pass after the
// open, and what that pass placed is not painted again in the next ones: the structure tree
// (whose hidden header sizes its column, and whose rows set its scroll bars, once the tree has
// its width) and the status bar's lamp (a caption in rich text laid out for its size).
TEST_F(ProjectWindowTest, AnOpenedProjectPaintsItsStructureTreeAndStatusLampOnce) {
    const QString path = saveSmallProject(QStringLiteral("一次.yss"), false);
    main->show();
    // The main window's own first paints are done before the counting starts, so that they are not
    // charged to the opened project.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    TPaintCount count;
    qApp->installEventFilter(&count);
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    w->ProcessQueued();
    // The first pass does the painting; the two after it are there to bring out a repeat.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    qApp->removeEventFilter(&count);

    ASSERT_TRUE(w->tvStructTree->isVisible());
    ASSERT_TRUE(w->lblStatusLamp->isVisible());
    // A tree paints its rows on its viewport, so that is the widget to count. Exactly 1 also rules
    // out that it was not painted at all. For the tree itself and its parts at most 1 is asked, as
    // value() gives 0 for a widget that was never painted.
    EXPECT_EQ(count.Paints.value(w->tvStructTree->viewport()), 1);
    EXPECT_EQ(count.Paints.value(w->lblStatusLamp), 1);
    EXPECT_LE(count.Paints.value(w->tvStructTree), 1);
    // The window's frame, laid out with the title held back, has it again.
    EXPECT_EQ(w->parentWidget()->windowTitle(), path);
    for (QWidget* part : w->tvStructTree->findChildren<QWidget*>())
        EXPECT_LE(count.Paints.value(part), 1) << part->metaObject()->className() << " "
                                               << part->objectName().toStdString();
}

}  // namespace
}  // namespace qv::project_window
