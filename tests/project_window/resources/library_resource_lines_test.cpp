// The library dock reaching the resource lines of the focused norm item in the real project
// window: a double-click on a library resource adds it to the lines (or replaces the focused
// line), "替换" replaces the focused line, and a norm item taken on a main-material row goes
// beside that row's norm item.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/share_data.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/bills/drop_rules.h"
#include "project_window/resources/lines/line_drop.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/library_dock_fixture.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using libraries::TDataBaseViewDlg;
using model::TObjectNode;

class LibraryResourceLinesTest : public qv::test::TLibraryDockFixture {
protected:
    // Group B: a ration library; group C: a resource library.
    void buildLibraries() override {
        const QString dir = libraryFolder();
        test::TLibraryBuilder rations(model::ftRation);
        rations.Version().ProductNo = 1;
        model::TSheetNode* rpage = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-3"), QStringLiteral("人工运土"), QStringLiteral("m3"), 12);
        ASSERT_TRUE(rations.Save(dir + QStringLiteral("/r.deks")));
        test::TLibraryBuilder basics(model::ftBasic);
        basics.Version().ProductNo = 1;
        model::TSheetNode* bpage = basics.AddPage(basics.Root(), QStringLiteral("材料"));
        basics.AddLine(bpage, model::saCL, QStringLiteral("C001"), QStringLiteral("中砂"), QStringLiteral("m3"), 60);
        basics.AddLine(bpage, model::saCL, QStringLiteral("C002"), QStringLiteral("水泥 42.5"), QStringLiteral("t"), 450);
        basics.AddLine(bpage, model::saRG, QStringLiteral("R002"), QStringLiteral("普工"), QStringLiteral("工日"), 120);
        ASSERT_TRUE(basics.Save(dir + QStringLiteral("/c.cls")));
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{1, "建筑定额", "R1", ""},
                                                    {4, "定额库", "R1", "r.deks"},
                                                    {2, "人材机", "R1", ""},
                                                    {4, "材料库", "R1", "c.cls"}}));
    }
    // The small project with frames A..C for bills, norm items and resources; the first norm
    // item gets a main material shown as a row of the bill grid.
    TProjectChildwin* open() {
        const QString file = saveSmallProject(QStringLiteral("人材机明细.yss"), true,
                                              [this](documents::TProjectFile& f, test_support::TSmallProject& p) {
                                                  project = p;
                                                  for (int i = 0; i < 3; ++i)
                                                      f.FileRule->PageNames[size_t(i)].Kind =
                                                          uint8_t(model::saBill + i);
                                                  for (model::TStructNode* u : project.Units)
                                                      u->DataBaseIndexStr = QStringLiteral("R1;B1");
                                                  std::unique_ptr<TObjectNode> zc =
                                                      model::CreateObjectNode(model::ntBasic);
                                                  zc->Attrib = model::saZC;
                                                  zc->View->Code = zc->FData->Code = QStringLiteral("Z001");
                                                  zc->View->Name = zc->FData->Name = QStringLiteral("钢管");
                                                  zc->View->Units = zc->FData->Units = QStringLiteral("m");
                                                  zc->View->Amount = 1.02;
                                                  zc->PostionMode = model::pmtSheetPage;
                                                  project.FirstRation->AddNode(std::move(zc));
                                              });
        EXPECT_TRUE(routines->OpenDocumentFile(file, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w) {
            main->show();
            w->ProcessQueued();
        }
        return w;
    }
    // Opens the frame's first library and its first chapter.
    static void openFirstChapter(TDataBaseViewDlg* f) {
        QTreeWidgetItem* lib = f->tvDBRation->topLevelItem(0);
        ASSERT_TRUE(lib);
        f->OpenTreeNode(lib);
        ASSERT_TRUE(lib->child(0));
        f->OpenTreeNode(lib->child(0));
    }
    // A real double-click on the list row of a code.
    static void doubleClickRow(TDataBaseViewDlg* f, const QString& code) {
        // The frame's tab is the one shown, as when the user works in it.
        if (auto* tabs = qobject_cast<QTabWidget*>(f->parentWidget() ? f->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(f);
        ASSERT_TRUE(f->lstDBBasicList->isVisible());
        const quintptr row = rowOf(f, code);
        ASSERT_NE(row, 0u) << code.toStdString();
        f->lstDBBasicList->SetFocusedNode(row);
        const QModelIndex at = f->lstDBBasicList->IndexOf(row, f->lstDBBasicList->Column(1));
        ASSERT_TRUE(at.isValid());
        f->lstDBBasicList->scrollTo(at);
        const QPoint p = f->lstDBBasicList->visualRect(at).center();
        QWidget* viewport = f->lstDBBasicList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // The row of the resource-line grid that shows a line (the blank row for null).
    static QTreeWidgetItem* lineRow(TProjectChildwin* w, TObjectNode* ALine) {
        QTreeWidget* grid = w->pgcBudgetBottom->lstBudgetExChange;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = grid->topLevelItem(i);
            if (ALine ? row->text(1) == ALine->View->GetCode() : row->text(1).isEmpty())
                return row;
        }
        return nullptr;
    }
    static TObjectNode* childWithCode(TObjectNode* AParent, const QString& ACode) {
        for (int i = 0; i < AParent->NodeCount(); ++i)
            if (AParent->Nodes(i)->View->GetCode() == ACode)
                return AParent->Nodes(i);
        return nullptr;
    }

};

TEST_F(LibraryResourceLinesTest, ADoubleClickAddsOrReplacesALineAndReplaceReplacesTheFocusedOne) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* c = w->LibraryDock->Frames[2];
    ASSERT_EQ(c->LibraryKind, model::saBasic);
    openFirstChapter(c);
    ASSERT_NE(rowOf(c, QStringLiteral("C001")), 0u);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    TObjectNode* labour = ration->Nodes(0);
    TObjectNode* cement = ration->Nodes(1);
    const double cementContent = cement->View->Amount;
    const int lines = ration->NodeCount();
    w->FocusNode(ration);
    ASSERT_EQ(w->FocusedNode(), ration);
    QTreeWidget* grid = w->pgcBudgetBottom->lstBudgetExChange;
    ASSERT_EQ(grid->topLevelItemCount(), lines + 1);  // the lines and the blank row

    // The blank row: the resource is added to the norm item's lines with quantity 1.
    grid->setCurrentItem(lineRow(w, nullptr));
    doubleClickRow(c, QStringLiteral("C001"));

    ASSERT_EQ(ration->NodeCount(), lines + 1);
    TObjectNode* sand = childWithCode(ration, QStringLiteral("C001"));
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->ExchangeMode, model::emtNew);
    EXPECT_DOUBLE_EQ(sand->View->Amount, 1);
    EXPECT_TRUE(w->IsModified());
    // The grid shows the new line.
    EXPECT_TRUE(lineRow(w, sand));

    // "替换" on the cement row: the cement is replaced by the library's, its content kept.
    QTreeWidgetItem* cementRow = lineRow(w, cement);
    ASSERT_TRUE(cementRow);
    grid->setCurrentItem(cementRow);
    c->lstDBBasicList->SetFocusedNode(rowOf(c, QStringLiteral("C002")));
    QApplication::processEvents();
    ASSERT_TRUE(c->BtnRepBasic->isEnabled());
    QTest::mouseClick(c->BtnRepBasic, Qt::LeftButton);
    EXPECT_EQ(cement->ExchangeMode, model::emtByRepalce);
    TObjectNode* replacement = childWithCode(ration, QStringLiteral("C002"));
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->ExchangeMode, model::emtRepalce);
    EXPECT_DOUBLE_EQ(replacement->View->Amount, cementContent);

    // A double-click on the labour row replaces the labour in the same way.
    QTreeWidgetItem* labourRow = lineRow(w, labour);
    ASSERT_TRUE(labourRow);
    grid->setCurrentItem(labourRow);
    const double labourContent = labour->View->Amount;
    doubleClickRow(c, QStringLiteral("R002"));
    EXPECT_EQ(labour->ExchangeMode, model::emtByRepalce);
    TObjectNode* worker = childWithCode(ration, QStringLiteral("R002"));
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->ExchangeMode, model::emtRepalce);
    EXPECT_DOUBLE_EQ(worker->View->Amount, labourContent);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // On a bill row the grid shows the bill's summary: nothing is added or replaced.
    TObjectNode* bill = ration->ParentNode();
    const int billChildren = bill->NodeCount();
    const int rationChildren = ration->NodeCount();
    w->FocusNode(bill);
    ASSERT_EQ(w->FocusedNode(), bill);
    if (grid->topLevelItemCount() > 0)
        grid->setCurrentItem(grid->topLevelItem(0));
    doubleClickRow(c, QStringLiteral("C002"));
    c->lstDBBasicList->SetFocusedNode(rowOf(c, QStringLiteral("C002")));
    c->actRepBasicExecute();
    EXPECT_EQ(bill->NodeCount(), billChildren);
    EXPECT_EQ(ration->NodeCount(), rationChildren);
}

TEST_F(LibraryResourceLinesTest, ANormItemTakenOnAMainMaterialRowGoesBesideItsNormItem) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* b = w->LibraryDock->Frames[1];
    openFirstChapter(b);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    TObjectNode* bill = ration->ParentNode();
    TObjectNode* zc = childWithCode(ration, QStringLiteral("Z001"));
    ASSERT_TRUE(zc);
    const int rationChildren = ration->NodeCount();
    const int at = bill->IndexOf(ration);
    w->FocusNode(zc);
    ASSERT_EQ(w->FocusedNode(), zc);
    doubleClickRow(b, QStringLiteral("1-3"));
    // Not inside the norm item whose row it is shown under, but right after that norm item.
    EXPECT_EQ(ration->NodeCount(), rationChildren);
    ASSERT_GT(bill->NodeCount(), at + 1);
    EXPECT_EQ(bill->Nodes(at), ration);
    EXPECT_EQ(bill->Nodes(at + 1)->View->GetCode(), QStringLiteral("1-3"));

}

// A library list row dropped onto the lines: over the cement line it replaces it, over the
// blank row it joins the norm item with the expression "1"; a row number without the drag's
// source widget (a drop from another program) or of a row the list no longer shows is nothing.
TEST_F(LibraryResourceLinesTest, ALibraryRowDroppedOnTheLinesReplacesOrJoins) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* c = w->LibraryDock->Frames[2];
    openFirstChapter(c);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    TObjectNode* cement = ration->Nodes(1);
    const int lines = ration->NodeCount();
    w->FocusNode(ration);
    QTreeWidget* grid = w->pgcBudgetBottom->lstBudgetExChange;
    auto* actions = w->findChild<lines::TResourceLineActions*>(QStringLiteral("ResourceLineActions"));
    ASSERT_TRUE(actions);
    const QString format = QStringLiteral("application/x-quantiva-library-row");
    auto rowDrag = [&](const QString& code) {
        auto* mime = new QMimeData;
        mime->setData(format, QByteArray::number(quintptr(rowOf(c, code))));
        return std::unique_ptr<QMimeData>(mime);
    };
    TBillDragData read;
    const std::unique_ptr<QMimeData> cementDrag = rowDrag(QStringLiteral("C002"));
    EXPECT_FALSE(lines::LibraryRowDrag(cementDrag.get(), nullptr, read));
    QMimeData stale;
    stale.setData(format, QByteArray::number(quintptr(0x7fff0000)));
    EXPECT_FALSE(lines::LibraryRowDrag(&stale, c->lstDBBasicList, read));
    ASSERT_TRUE(lines::LibraryRowDrag(cementDrag.get(), c->lstDBBasicList, read));
    EXPECT_EQ(read.Source, TDragSource::ListEntry);
    EXPECT_EQ(read.EntryKind, model::saCL);
    EXPECT_EQ(read.Entry->Code, QStringLiteral("C002"));

    // A synthetic drop has no source widget: refused.
    grid->setCurrentItem(lineRow(w, cement));
    const QPoint at = grid->visualItemRect(grid->currentItem()).center();
    QDragEnterEvent enter(at, Qt::CopyAction, cementDrag.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    ASSERT_TRUE(actions->DropOnList(read));
    EXPECT_EQ(cement->ExchangeMode, model::emtByRepalce);
    TObjectNode* replacement = childWithCode(ration, QStringLiteral("C002"));
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->ExchangeMode, model::emtRepalce);
    EXPECT_EQ(replacement->View->GetName(), QStringLiteral("水泥 42.5"));
    EXPECT_TRUE(w->IsModified());

    grid->setCurrentItem(lineRow(w, nullptr));
    const std::unique_ptr<QMimeData> labourDrag = rowDrag(QStringLiteral("R002"));
    TBillDragData labour;
    ASSERT_TRUE(lines::LibraryRowDrag(labourDrag.get(), c->lstDBBasicList, labour));
    ASSERT_TRUE(actions->DropOnList(labour));
    TObjectNode* worker = childWithCode(ration, QStringLiteral("R002"));
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->ExchangeMode, model::emtNew);
    EXPECT_EQ(worker->View->AmountExpression, QStringLiteral("1"));
    EXPECT_EQ(ration->NodeCount(), lines + 2);
    // The new line before the blank row is focused.
    EXPECT_EQ(grid->indexOfTopLevelItem(grid->currentItem()), grid->topLevelItemCount() - 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

}  // namespace
}  // namespace qv::project_window

namespace qv::project_window {
namespace {

// "查找并定位" on the line list: the resource library's frame comes to the front on the line's
// entry; a line that a replacement took away offers nothing to find.
TEST_F(LibraryResourceLinesTest, FindAndLocateShowsTheLineInTheResourceLibrary) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* c = w->LibraryDock->Frames[2];
    ASSERT_EQ(c->LibraryKind, model::saBasic);
    openFirstChapter(c);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    w->FocusNode(ration);
    QTreeWidget* grid = w->pgcBudgetBottom->lstBudgetExChange;
    grid->setCurrentItem(lineRow(w, nullptr));
    doubleClickRow(c, QStringLiteral("C001"));
    TObjectNode* sand = childWithCode(ration, QStringLiteral("C001"));
    ASSERT_TRUE(sand);
    // Another tab is in front and another row focused before the command.
    w->LibraryDock->sbxpgcDB->setCurrentIndex(0);
    c->lstDBBasicList->SetFocusedNode(rowOf(c, QStringLiteral("R002")));
    grid->setCurrentItem(lineRow(w, sand));
    w->actlst1->UpdateActions();
    QAction* locate = w->actlst1->Action(QStringLiteral("actExChange_LocalBasic"));
    ASSERT_TRUE(locate);
    EXPECT_TRUE(grid->actions().contains(locate));  // on the list's pop-up menu
    ASSERT_TRUE(locate->isEnabled());
    ASSERT_EQ(w->pgcBudgetBottom->FocusedLine(), sand);
    locate->trigger();
    EXPECT_EQ(w->LibraryDock->sbxpgcDB->currentWidget(), c);
    EXPECT_EQ(c->lstDBBasicList->FocusedNode(), rowOf(c, QStringLiteral("C001")));

    // The first cement line replaced by the library's: its row stays, marked as taken away.
    TObjectNode* cement = ration->Nodes(1);
    ASSERT_NE(cement, sand);
    grid->setCurrentItem(lineRow(w, cement));
    c->lstDBBasicList->SetFocusedNode(rowOf(c, QStringLiteral("C002")));
    QApplication::processEvents();
    ASSERT_TRUE(c->BtnRepBasic->isEnabled());
    QTest::mouseClick(c->BtnRepBasic, Qt::LeftButton);
    ASSERT_EQ(cement->ExchangeMode, model::emtByRepalce);
    grid->setCurrentItem(lineRow(w, cement));
    w->actlst1->UpdateActions();
    EXPECT_FALSE(locate->isEnabled());
}

}  // namespace
}  // namespace qv::project_window
