// The library dock "数据浏览" of the real project window over libraries listed in the program's
// library database: groups by letter, lazy chapters, guidance, insertion, replacement, the
// queries with their history, locating a line and an index reload the panels did not hear of.

#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "libraries/browser/fast_group_price.h"
#include "libraries/browser/fast_group_price_dlg.h"
#include "libraries/browser/library_browser.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "tests/app/childwin_fixture.h"
#include "tests/project_window/library_dock_fixture.h"
#include "tests/project_window/project_window_harness.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QFileInfo>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using libraries::TDataBaseViewDlg;
using model::TObjectNode;

class LibraryDockTest : public qv::test::TLibraryDockFixture {
protected:

    // Group A: a bill library; group B: a ration library; group D: none. The bill library's
    // key is the ration library's after its leading digits, as for "定额反查清单".
    void buildLibraries() override {
        const QString dir = libraryFolder();
        test::TLibraryBuilder bills(model::ftBill);
        bills.Version().ProductNo = 1;
        model::TSheetNode* bpage = bills.AddPage(bills.Root(), QStringLiteral("土石方工程"));
        TObjectNode* part = bills.AddLine(bpage, model::saPart, QStringLiteral("0101"), QStringLiteral("土方工程"));
        auto* bill = static_cast<model::TBillNode*>(bills.AddLine(
            part, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2")));
        for (const char* code : {"*", "1-1", "1-2"}) {
            auto rec = std::make_unique<model::TBillZYItemRec>();
            rec->fCode = QString::fromUtf8(code);
            rec->fName = rec->fCode == QStringLiteral("*") ? QStringLiteral("挖土") : QStringLiteral("指引");
            rec->fSelected = rec->fCode == QStringLiteral("1-1");
            bill->AddZY(std::move(rec));
        }
        ASSERT_TRUE(bills.Save(dir + QStringLiteral("/b.qds")));
        test::TLibraryBuilder rations(model::ftRation);
        rations.Version().ProductNo = 1;
        model::TSheetNode* rpage = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"),
                        QStringLiteral("10m3"), 250);
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-2"), QStringLiteral("机械挖土方"),
                        QStringLiteral("100m3"), 800);
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-3"), QStringLiteral("人工运土"),
                        QStringLiteral("m3"), 12);
        ASSERT_TRUE(rations.Save(dir + QStringLiteral("/r.deks")));
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{0, "建筑清单", "B1", ""}, {4, "清单库", "1R1", "b.qds"},
                                                    {1, "建筑定额", "R1", ""}, {4, "定额库", "R1", "r.deks"}}));
    }

    TProjectChildwin* open() {
        const QString path = saveSmallProject(QStringLiteral("数据浏览.yss"), false,
                                              [this](documents::TProjectFile& file, test_support::TSmallProject& p) {
                                                  project = p;
                                                  for (int i = 0; i < 3; ++i)
                                                      file.FileRule->PageNames[size_t(i)].Kind =
                                                          uint8_t(model::saBill + i);
                                                  for (model::TStructNode* u : project.Units)
                                                      u->DataBaseIndexStr = QStringLiteral("R1;B1");
                                              });
        EXPECT_TRUE(routines->OpenDocumentFile(path, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w)
            w->ProcessQueued();
        return w;
    }

    // Opens the frame's first library and its first chapter.
    QTreeWidgetItem* openFirstChapter(TDataBaseViewDlg* f) {
        QTreeWidgetItem* lib = f->tvDBRation->topLevelItem(0);
        if (!lib)
            return nullptr;
        f->OpenTreeNode(lib);
        QTreeWidgetItem* chapter = lib->child(0);
        if (chapter)
            f->OpenTreeNode(chapter);
        return chapter;
    }
};

TEST_F(LibraryDockTest, FramesOfferTheGroupsOfTheirLetterAndOpenChaptersLazily) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->LibraryDock);
    EXPECT_EQ(w->LibraryDock->tbxdckblpnlDB->windowTitle(), QStringLiteral("数据浏览"));
    // The five frames, the custom data, then the cloud's bill-price library.
    EXPECT_EQ(w->LibraryDock->sbxpgcDB->count(), 7);
    EXPECT_EQ(w->LibraryDock->sbxpgcDB->tabText(4), QStringLiteral("搜索"));
    EXPECT_EQ(w->LibraryDock->sbxpgcDB->tabText(5), QStringLiteral("自定义"));
    EXPECT_EQ(w->LibraryDock->sbxpgcDB->tabText(6), QStringLiteral("组价库"));
    TDataBaseViewDlg* a = w->LibraryDock->Frames[0];
    TDataBaseViewDlg* b = w->LibraryDock->Frames[1];
    TDataBaseViewDlg* e = w->LibraryDock->Frames[4];
    EXPECT_EQ(a->LibraryKind, model::saBill);
    EXPECT_EQ(b->LibraryKind, model::saRation);
    ASSERT_EQ(a->cbbSpecialtyName->count(), 1);
    EXPECT_EQ(a->cbbSpecialtyName->itemText(0), QStringLiteral("建筑清单"));
    EXPECT_EQ(b->cbbSpecialtyName->itemText(0), QStringLiteral("建筑定额"));
    // No group of letter D: the search frame's combo box stays empty, frame D is empty.
    EXPECT_EQ(e->cbbSpecialtyName->count(), 0);
    EXPECT_EQ(w->LibraryDock->Frames[3]->tvDBRation->topLevelItemCount(), 0);
    EXPECT_TRUE(e->SearchMode);
    EXPECT_FALSE(e->edtNewSearch->isVisibleTo(e));

    // A single library is opened at once: its chapters with placeholders where sections or
    // bills lie below.
    ASSERT_EQ(a->tvDBRation->topLevelItemCount(), 1);
    QTreeWidgetItem* lib = a->tvDBRation->topLevelItem(0);
    EXPECT_EQ(lib->text(0), QStringLiteral("清单库"));
    ASSERT_EQ(lib->childCount(), 1);
    QTreeWidgetItem* chapter = lib->child(0);
    ASSERT_EQ(chapter->childCount(), 1);  // the placeholder
    a->OpenTreeNode(chapter);
    ASSERT_EQ(chapter->childCount(), 1);
    QTreeWidgetItem* section = chapter->child(0);
    EXPECT_TRUE(section->text(0).startsWith(QStringLiteral("0101 土方工程")));
    a->OpenTreeNode(section);
    ASSERT_EQ(section->childCount(), 1);
    QTreeWidgetItem* billNode = section->child(0);
    EXPECT_EQ(billNode->text(0), QStringLiteral("010101001 平整场地"));

    // A bill's guidance: the "*" record heads the others, check cells start empty.
    a->OpenTreeNode(billNode);
    EXPECT_EQ(a->GuidanceBillCode, QStringLiteral("010101001"));
    const QList<quintptr> rows = a->ListRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(a->RowText(rows[0], 1), QStringLiteral("*"));
    EXPECT_EQ(a->RowEntry(rows[1])->Code, QStringLiteral("1-1"));
    EXPECT_TRUE(a->RowEntry(rows[1])->Selected);
    EXPECT_EQ(a->RowText(rows[1], 0), QStringLiteral("False"));
    EXPECT_TRUE(a->RowText(rows[0], 0).isEmpty());  // a sub-heading takes no check

    // The ration frame lists the chapter's rations.
    openFirstChapter(b);
    EXPECT_EQ(b->ListRowCount(), 3);
    EXPECT_EQ(b->RowText(rowOf(b, QStringLiteral("1-2")), 2), QStringLiteral("机械挖土方"));
}

TEST_F(LibraryDockTest, DoubleClickInsertsBeforeTheRationAndReplaceCarriesTheQuantity) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* b = w->LibraryDock->Frames[1];
    openFirstChapter(b);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    TObjectNode* bill = ration->ParentNode();
    const int count = bill->NodeCount();
    const int at = bill->IndexOf(ration);
    w->FocusNode(ration);

    b->lstDBBasicList->SetFocusedNode(rowOf(b, QStringLiteral("1-3")));
    b->actDClickOfTreeListExecute();
    ASSERT_EQ(bill->NodeCount(), count + 1);
    TObjectNode* added = bill->Nodes(at);
    EXPECT_EQ(added->View->GetCode(), QStringLiteral("1-3"));
    EXPECT_EQ(bill->Nodes(at + 1), ration);
    EXPECT_TRUE(w->IsModified());

    // On the bill row: appended to the bill, before its trailing blank line when it has one.
    w->FocusNode(bill);
    b->lstDBBasicList->SetFocusedNode(rowOf(b, QStringLiteral("1-2")));
    b->actDClickOfTreeListExecute();
    ASSERT_EQ(bill->NodeCount(), count + 2);
    TObjectNode* last = bill->GetLastChild2();
    TObjectNode* appended = last->Attrib == model::saBlank ? bill->Nodes(bill->NodeCount() - 2) : last;
    EXPECT_EQ(appended->View->GetCode(), QStringLiteral("1-2"));
    ASSERT_TRUE(appended->DeleteSelf());
    w->Source().Flush();

    // A read-only project takes nothing.
    w->SetFileStatusMod(1);
    ASSERT_TRUE(w->IsReadOnly());
    w->FocusNode(ration);
    b->actDClickOfTreeListExecute();
    b->actRepBasicExecute();
    b->actAddInfoExecute();
    EXPECT_EQ(bill->NodeCount(), count + 1);
    w->SetFileStatusMod(0);
    ASSERT_FALSE(w->IsReadOnly());

    // "替换" with the unit-division option: Q/10 -> Q/100 -> Q, and Q*2 is kept.
    w->ProFile()->FileCalcOption->UnitExchange = true;
    b->lstDBBasicList->SetFocusedNode(rowOf(b, QStringLiteral("1-1")));
    w->FocusNode(added);
    b->actRepBasicExecute();  // m3 -> 10m3: a one-character old multiple divides
    TObjectNode* n = bill->Nodes(at);
    EXPECT_EQ(n->View->GetCode(), QStringLiteral("1-1"));
    n->View->SetAmountExpression(QStringLiteral("Q/10"));
    const struct {
        const char* code;
        const char* before;
        const char* after;
    } steps[] = {{"1-2", "Q/10", "Q/100"}, {"1-1", "Q/100", "Q/10"}, {"1-3", "Q/10", "Q"}};
    for (const auto& s : steps) {
        n = bill->Nodes(at);
        w->Source().Flush();
        w->FocusNode(n);
        ASSERT_EQ(w->FocusedNode(), n);
        EXPECT_EQ(n->View->AmountExpression, QString::fromUtf8(s.before));
        b->lstDBBasicList->SetFocusedNode(rowOf(b, QString::fromUtf8(s.code)));
        b->actRepBasicExecute();
        EXPECT_EQ(bill->Nodes(at)->View->GetCode(), QString::fromUtf8(s.code));
        EXPECT_EQ(bill->Nodes(at)->View->AmountExpression, QString::fromUtf8(s.after)) << s.code;
    }
    // From a multiple of one character the expression is divided; an expression that does
    // not end with the old multiple is carried unchanged.
    const struct {
        const char* code;
        const char* before;
        const char* after;
    } more[] = {{"1-1", "Q", "(Q)/10"}, {"1-2", "Q*2", "Q*2"}};
    for (const auto& s : more) {
        n = bill->Nodes(at);
        n->View->SetAmountExpression(QString::fromUtf8(s.before));
        w->Source().Flush();
        w->FocusNode(n);
        b->lstDBBasicList->SetFocusedNode(rowOf(b, QString::fromUtf8(s.code)));
        b->actRepBasicExecute();
        EXPECT_EQ(bill->Nodes(at)->View->AmountExpression, QString::fromUtf8(s.after)) << s.code;
    }
    EXPECT_EQ(bill->NodeCount(), count + 1);
}

TEST_F(LibraryDockTest, AddingABillBringsItsCheckedGuidanceRations) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* a = w->LibraryDock->Frames[0];
    QTreeWidgetItem* chapter = openFirstChapter(a);
    ASSERT_TRUE(chapter && chapter->child(0));
    a->OpenTreeNode(chapter->child(0));
    QTreeWidgetItem* billNode = chapter->child(0)->child(0);
    a->tvDBRation->setCurrentItem(billNode);
    a->OpenTreeNode(billNode);
    ASSERT_EQ(a->ListRowCount(), 3);
    // 1-2 checked by the user as well.
    a->SetRowChecked(a->ListRows()[2], true);

    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* first = sheet->Nodes(0);
    ASSERT_EQ(first->Attrib, model::saBill);
    w->FocusNode(first);
    const int count = sheet->NodeCount();
    a->actAddInfoExecute();
    ASSERT_EQ(sheet->NodeCount(), count + 1);
    TObjectNode* added = sheet->Nodes(0);
    EXPECT_EQ(added->View->GetCode().left(9), QStringLiteral("010101001"));
    QStringList codes;
    for (int i = 0; i < added->NodeCount(); ++i)
        if (added->Nodes(i)->Attrib != model::saBlank)
            codes << added->Nodes(i)->View->GetCode();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1-1"), QStringLiteral("1-2")}));
    EXPECT_EQ(sheet->Nodes(1), first);

    // The edited bill's guidance shows in the bill frame.
    a->ShowBillGuidance(added->Nodes(0));
    EXPECT_EQ(a->GuidanceBillCode, QStringLiteral("010101001"));
    EXPECT_EQ(a->ListRowCount(), 3);
}

TEST_F(LibraryDockTest, QueriesReportTheirCountAndKeepAHistory) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* e = w->LibraryDock->Frames[4];
    e->cbbOfQuery->setEditText(QStringLiteral("挖土"));
    e->QueryLibraries(model::ftRation);
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("搜索结束,共搜索到2条记录"));
    ASSERT_EQ(e->tvDBRation->topLevelItemCount(), 1);
    EXPECT_EQ(e->tvDBRation->topLevelItem(0)->childCount(), 2);
    // The search frame has no library kind: "替换" stays off whatever is focused.
    e->tvDBRation->setCurrentItem(e->tvDBRation->topLevelItem(0)->child(0));
    EXPECT_EQ(e->LibraryKind, 0);
    EXPECT_FALSE(e->BtnRepBasic->isEnabled());
    e->cbbOfQuery->setEditText(QStringLiteral("c15"));
    e->QueryLibraries(model::ftBasic);
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("搜索结束,共搜索到0条记录"));
    e->cbbOfQuery->setEditText(QStringLiteral("挖土"));
    e->QueryLibraries(model::ftBill);
    EXPECT_EQ(e->QueryHistory(), (QStringList{QStringLiteral("C15"), QStringLiteral("挖土")}));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("企业定额/GlobSearchKey.txt"))));

    // "定额反查清单": the bill whose guidance names a found ration.
    e->cbbOfQuery->setEditText(QStringLiteral("1-2"));
    e->QueryBillsByRation();
    EXPECT_EQ(e->LastHitCount, 1);
    ASSERT_EQ(e->tvDBRation->topLevelItemCount(), 1);
    EXPECT_EQ(e->tvDBRation->topLevelItem(0)->child(0)->text(0), QStringLiteral("010101001 平整场地"));
    EXPECT_TRUE(e->BtnOfQuery->isEnabled());
}

TEST_F(LibraryDockTest, LocateFindsTheLineAndAReloadWithoutClearingLeavesHarmlessRows) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TDataBaseViewDlg* b = w->LibraryDock->Frames[1];
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration);
    ration->OwnData()->Code = QStringLiteral("1-2");
    ration->View->Code = QStringLiteral("1-2");
    ration->View->Name = QStringLiteral("机械挖土方");
    ration->View->Units = QStringLiteral("100m3");
    ration->OwnData()->Specname.clear();
    ASSERT_TRUE(b->LocateNode(ration));
    ASSERT_TRUE(b->FocusedListEntry());
    EXPECT_EQ(b->FocusedListEntry()->Code, QStringLiteral("1-2"));

    // The index is read again without message 1238: the rows stay but name nothing.
    const int rows = b->ListRowCount();
    data->LoadLibraryIndex(false);
    EXPECT_EQ(b->ListRowCount(), rows);
    EXPECT_EQ(b->FocusedListEntry(), nullptr);
    TObjectNode* bill = ration->ParentNode();
    const int count = bill->NodeCount();
    w->FocusNode(ration);
    b->actDClickOfTreeListExecute();
    b->actRepBasicExecute();
    b->OpenTreeNode(b->tvDBRation->topLevelItem(0));
    EXPECT_EQ(bill->NodeCount(), count);

    // 1238 then 1233: the frames let go and fill again.
    messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    EXPECT_EQ(b->tvDBRation->topLevelItemCount(), 0);
    messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
    ASSERT_EQ(b->tvDBRation->topLevelItemCount(), 1);
    openFirstChapter(b);
    EXPECT_EQ(b->ListRowCount(), 3);
    ASSERT_TRUE(b->RowEntry(b->ListRows()[0]));
}

TEST_F(LibraryDockTest, QuickCompositionComposesTheBillFromSearchAndGuidance) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    w->ProFile()->FileCalcOption->UnitExchange = true;
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    ASSERT_EQ(bill->Attrib, model::saBill);
    w->FocusNode(bill->Nodes(0));  // a ration row: its bill is composed
    w->actBudget_FastPriceExecute();
    libraries::TFastGroupPriceDlg* dlg = w->LibraryDock->FastPriceDlg;
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->CurrentBill, bill);
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("快速组价  序号 ")));
    // Escape in the project window hides its tool windows; the action shows it again.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    w->actBudget_FastPriceExecute();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->ab1->currentIndex(), 1);
    // The project bill has no guidance: the library bill of its first nine characters lends its.
    EXPECT_EQ(dlg->GuidanceRowCount(), 3);
    const int existing = dlg->CompositionRowCount();

    dlg->edtkey->setText(QStringLiteral("挖土"));
    dlg->act_SearchByKeyExecute();
    EXPECT_EQ(dlg->ab1->currentIndex(), 0);
    ASSERT_EQ(dlg->SearchRowCount(), 2);
    EXPECT_TRUE(dlg->TakeSearchRow());  // the first row is focused after a search
    const QString searched = dlg->SearchRowText(0, 0);
    // The guidance row 1-2 (a child of the "*" row).
    app::TBudgetTreeList* zy = dlg->lstZY;
    zy->ExpandNode(zy->Source()->Row(0, 0), true);
    zy->SetFocusedNode(zy->Source()->Row(zy->Source()->Row(0, 0), 1));
    EXPECT_TRUE(dlg->TakeGuidanceRow());
    ASSERT_EQ(dlg->CompositionRowCount(), existing + 2);
    // Rows dragged onto the composition list are taken the same way; a "*" row is not.
    {
        QMimeData heading;
        heading.setData(QStringLiteral("application/x-quantiva-fastprice-guidance"),
                        QByteArray::number(quintptr(zy->Source()->Row(0, 0))));
        EXPECT_FALSE(dlg->DropRow(&heading));
        QMimeData hit;
        hit.setData(QStringLiteral("application/x-quantiva-fastprice-search"),
                    QByteArray::number(quintptr(dlg->lstSearch->Source()->Row(0, 1))));
        ASSERT_TRUE(dlg->DropRow(&hit));
        ASSERT_EQ(dlg->CompositionRowCount(), existing + 3);
        dlg->lstDe->SetFocusedNode(dlg->lstDe->Source()->Row(0, existing + 2));
        dlg->DeleteFocusedRow();
        ASSERT_EQ(dlg->CompositionRowCount(), existing + 2);
    }
    dlg->SetRowExpression(existing, QStringLiteral("Q"));
    dlg->SetRowExpression(existing + 1, QStringLiteral("Q*2"));

    const int count = bill->NodeCount();
    dlg->actSavetoBillExecute();
    ASSERT_EQ(bill->NodeCount(), count + 2);
    TObjectNode* fromSearch = nullptr;
    TObjectNode* fromGuide = nullptr;
    for (int i = 0; i < bill->NodeCount(); ++i) {
        TObjectNode* n = bill->Nodes(i);
        if (n->View->GetCode() == searched && n->View->AmountExpression.startsWith(u'('))
            fromSearch = n;
        if (n->View->GetCode() == QStringLiteral("1-2") && n->View->AmountExpression == QStringLiteral("Q*2"))
            fromGuide = n;
    }
    ASSERT_TRUE(fromSearch);
    EXPECT_EQ(fromSearch->View->AmountExpression,
              searched == QStringLiteral("1-1") ? QStringLiteral("(Q)/10") : QStringLiteral("(Q)/100"));
    EXPECT_TRUE(fromGuide);
    EXPECT_EQ(dlg->CompositionRowCount(), existing + 2);  // refilled: the new rations show
    EXPECT_TRUE(w->IsModified());

    // A row whose code no library holds is reported after the save.
    libraries::TCompositionRow missing;
    missing.Source = libraries::TCompositionRow::Guide;
    missing.Code = missing.Record.fCode = QStringLiteral("9-99");
    const libraries::TFastPriceSaveResult result =
        libraries::SaveComposition(*w->LibraryDock, *data->BudgetDataBase, bill, {missing});
    EXPECT_EQ(result.Inserted, 0);
    EXPECT_EQ(result.NotFound, QStringList{QStringLiteral("9-99")});

    // The next bill, and the grid follows it.
    dlg->GoBill(true);
    ASSERT_NE(dlg->CurrentBill, bill);
    EXPECT_EQ(dlg->CurrentBill->Attrib, model::saBill);
    EXPECT_EQ(w->FocusedNode(), dlg->CurrentBill);
    dlg->GoBill(false);
    EXPECT_EQ(dlg->CurrentBill, bill);
    messages.clear();
    dlg->GoBill(false);
    EXPECT_EQ(dlg->CurrentBill, bill);
    EXPECT_EQ(messages.value(0), QStringLiteral("当前是第一条清单!"));

    // The bill deleted while the window is closed (so it follows no grid row): it lets go of
    // the bill and saves nothing.
    dlg->hide();
    ASSERT_TRUE(bill->DeleteSelf());
    w->Source().Flush();
    dlg->actSavetoBillExecute();
    EXPECT_EQ(dlg->CurrentBill, nullptr);
    EXPECT_EQ(dlg->CompositionRowCount(), 0);
}

// Run by hand under a real X server to look at the dock and the quick composition window:
// QV_SHOT_DIR names where "import" writes the screenshots.
TEST_F(LibraryDockTest, HiddenFramesAreMadeOnceWhenFirstAskedOrShown) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TLibraryDock* dock = w->LibraryDock;
    QTabWidget* tabs = dock->sbxpgcDB;
    auto framesMade = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tabs->findChildren<TDataBaseViewDlg*>().size();
    };
    // Only the frame on the tab that shows is made at open.
    ASSERT_EQ(tabs->currentIndex(), 0);
    ASSERT_TRUE(dock->MadeFrame(0));
    EXPECT_EQ(tabs->widget(0), dock->MadeFrame(0));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(dock->MadeFrame(i), nullptr) << i;
    EXPECT_EQ(framesMade(), 1);
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);

    // Asked for by kind before its tab shows: a real, set-up frame on its own tab, and the
    // dock stays on the tab it showed.
    QSignalSpy changes(tabs, &QTabWidget::currentChanged);
    TDataBaseViewDlg* b = dock->FrameOfKind(model::saRation);
    ASSERT_TRUE(b);
    EXPECT_EQ(dock->MadeFrame(1), b);
    EXPECT_EQ(tabs->widget(1), b);
    EXPECT_EQ(b->objectName(), QStringLiteral("dbvDataBaseViewB"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(b->LibraryKind, model::saRation);
    EXPECT_EQ(b->HostWindow, dock);
    ASSERT_EQ(b->cbbSpecialtyName->count(), 1);
    EXPECT_EQ(b->cbbSpecialtyName->itemText(0), QStringLiteral("建筑定额"));
    openFirstChapter(b);
    EXPECT_EQ(b->ListRowCount(), 3);
    EXPECT_EQ(dock->Frames[1], b);

    // Shown through the tab bar: made then, once, and it is the page that shows.
    tabs->tabBar()->setCurrentIndex(2);
    TDataBaseViewDlg* c = dock->MadeFrame(2);
    ASSERT_TRUE(c);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(tabs->currentWidget(), c);
    EXPECT_EQ(c->LibraryKind, model::saBasic);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(tabs->currentWidget(), c);
    EXPECT_EQ(dock->Frames[2], c);
    EXPECT_EQ(framesMade(), 3);
    // The search frame keeps its caption and mode.
    TDataBaseViewDlg* e = dock->Frames[4];
    EXPECT_TRUE(e->SearchMode);
    EXPECT_EQ(tabs->widget(4), e);
    QStringList after;
    for (int i = 0; i < tabs->count(); ++i)
        after << tabs->tabText(i);
    EXPECT_EQ(after, texts);
    EXPECT_EQ(tabs->count(), 7);
}

TEST_F(LibraryDockTest, AFrameMadeWhileTheLibrariesAreLetGoOfIsEmptyUntilTheyAreBack) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->LibraryDock->MadeFrame(1), nullptr);
    messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    TDataBaseViewDlg* b = w->LibraryDock->Frames[1];
    EXPECT_EQ(b->tvDBRation->topLevelItemCount(), 0);
    EXPECT_EQ(b->cbbSpecialtyName->count(), 0);
    messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
    ASSERT_EQ(b->cbbSpecialtyName->count(), 1);
    ASSERT_EQ(b->tvDBRation->topLevelItemCount(), 1);
    openFirstChapter(b);
    EXPECT_EQ(b->ListRowCount(), 3);
}

TEST_F(LibraryDockTest, DISABLED_ScreenShots) {
    const QString dir = qEnvironmentVariable("QV_SHOT_DIR");
    ASSERT_FALSE(dir.isEmpty());
    main->resize(1580, 960);
    main->show();
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    w->showMaximized();
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1500)
            QCoreApplication::processEvents();
    };
    TDataBaseViewDlg* a = w->LibraryDock->Frames[0];
    QTreeWidgetItem* chapter = openFirstChapter(a);
    a->OpenTreeNode(chapter->child(0));
    a->tvDBRation->setCurrentItem(chapter->child(0)->child(0));
    a->OpenTreeNode(chapter->child(0)->child(0));
    settle();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/dock_a.png")});
    w->LibraryDock->sbxpgcDB->setCurrentIndex(1);
    openFirstChapter(w->LibraryDock->Frames[1]);
    settle();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/dock_b.png")});
    w->LibraryDock->sbxpgcDB->setCurrentIndex(4);
    TDataBaseViewDlg* e = w->LibraryDock->Frames[4];
    e->cbbOfQuery->setEditText(QStringLiteral("挖土"));
    e->QueryLibraries(model::ftRation);
    settle();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/dock_e.png")});
    w->FocusNode(w->ActiveSheetNode()->Nodes(0));
    w->actBudget_FastPriceExecute();
    libraries::TFastGroupPriceDlg* dlg = w->LibraryDock->FastPriceDlg;
    dlg->edtkey->setText(QStringLiteral("土方"));
    dlg->act_SearchByKeyExecute();
    dlg->TakeSearchRow();
    dlg->ab1->setCurrentIndex(1);
    settle();
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/fast_price.png")});
}

}  // namespace
}  // namespace qv::project_window
