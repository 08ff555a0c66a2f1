// The library windows opened through the program's open routine on libraries made in code.

#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "documents/files/version.h"
#include "app/windows/message_boxes.h"
#include "app/system/model_classes.h"
#include "app/frame/open_save.h"
#include "app/find/find_and_replace_dlg.h"
#include "app/find/find_hit_model.h"
#include "documents/files/base_file.h"
#include "libraries/library_windows.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/basic_library.h"
#include "libraries/windows/bill_data_childwin.h"
#include "libraries/windows/bill_library.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/windows/ration_find_glj.h"
#include "libraries/windows/ration_library.h"
#include "libraries/windows/reference_libraries.h"
#include "model/nodes/basic_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

// Fixture for the library windows. The tests build a library file in a temporary folder, open it
// through the program's own routine and then drive the window that comes up. The inherited members
// in use are `routines`, `host`, `area`, `tmp`, the list of `messages` shown and `answer`, the
// reply given to questions.
class LibraryWindowsTest : public qv::test::LibraryWindowFixture {
protected:
    // Gives null when the active window is of another type than W, or when there is none, since a
    // dynamic_cast of null is null. Callers therefore assert the result before using it. A refused
    // open is recorded as a failure, but the test runs on to that assertion.
    template <class W>
    W* open(const QString& file) {
        // The messages shown so far are joined into the failure text, so a refused open tells what
        // the program reported.
        EXPECT_TRUE(routines->OpenDocumentFile(file, false, false)) << messages.join(u'|').toStdString();
        return dynamic_cast<W*>(host->ActiveDocumentWindow());
    }
    // The folder part of a name has to exist before a file is saved under it; this only builds the
    // path.
    QString file(const QString& name) const { return tmp.filePath(name); }

};

// A cell typed the way the grid's editor stores it.
bool typeCell(TNodeRows& rows, TObjectNode* node, int column, const QString& text) {
    // The row is looked up from the node on each call, so callers can keep node pointers while
    // inserts and deletes shift the rows. The result tells whether the text was stored: typing the
    // value a cell already holds gives false.
    rows.SetText(rows.FindRow(node), column, text);
    return rows.LastStored;
}

// Two pages: the first holds one division with two bill items, the second is empty and serves the
// renaming steps. The order matters, as tests reach the nodes by index: Nodes(0) of the division
// is 平整场地. Failures use EXPECT because a gtest ASSERT needs a function returning void.
QString billLibrary(const QString& path) {
    test::TLibraryBuilder lib(model::ftBill);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土石方工程"));
    page->Data()->Code = QStringLiteral("0101");
    TObjectNode* part = lib.AddLine(page, model::saPart, QStringLiteral("010101"), QStringLiteral("土方工程"));
    lib.AddLine(part, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2"));
    lib.AddLine(part, model::saBill, QStringLiteral("010101002"), QStringLiteral("挖一般土方"), QStringLiteral("m3"));
    lib.AddPage(lib.Root(), QStringLiteral("砌筑工程"));
    EXPECT_TRUE(lib.SaveDocument(path));
    return path;
}

// Two chapters, the second empty. The first has one division with rations 1-1 and 1-2; 1-1 carries
// seven composition lines and 1-2 none, which makes 1-2 a clean target for pasting. Tests count on
// these numbers and on the order of the lines.
QString rationLibrary(const QString& path) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章 土石方工程"));
    TObjectNode* part = lib.AddLine(page, model::saPart, QString(), QStringLiteral("人工土石方"));
    TObjectNode* ration = lib.AddLine(part, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"),
                                      QStringLiteral("100m3"), 1200);
    // Two labour lines, three saCL and one saZC line that are both counted as material, and one
    // machine line give the totals 2, 4 and 1. R002 and C002 have amount zero; C001 has 1e-7, so a
    // test for zero with a tolerance would wrongly take it too.
    const struct {
        model::TAttrib kind;
        const char* code;
        const char* name;
        double amount;
    } lines[] = {{model::saRG, "R001", "综合人工", 12.5}, {model::saRG, "R002", "技工", 0},
                 {model::saCL, "C001", "水", 1e-7},       {model::saCL, "C002", "砂", 0},
                 {model::saCL, "C003", "碎石", 2},        {model::saZC, "Z001", "钢筋", 1},
                 {model::saJX, "J001", "挖掘机", 0.5}};
    for (const auto& l : lines) {
        TObjectNode* n = lib.AddLine(ration, l.kind, QString::fromUtf8(l.code), QString::fromUtf8(l.name));
        // This position mode is what puts a child into the composition grid. A child added without
        // it counts as an ordinary row below its ration.
        n->PostionMode = model::pmtExchagnePage;
        n->Data()->Amount = l.amount;
    }
    lib.AddLine(part, model::saRation, QStringLiteral("1-2"), QStringLiteral("人工挖沟槽"), QStringLiteral("100m3"));
    lib.AddPage(lib.Root(), QStringLiteral("第二章 桩基工程"));
    EXPECT_TRUE(lib.SaveDocument(path));
    return path;
}

// Three pages: labour with R001, material with a division holding steel C001 and cement C002, and
// an empty machine page. Steel has one analysis line, C009. The window tests address the pages by
// tab index and the find tests rely on 水泥 occurring once.
QString basicLibrary(const QString& path) {
    test::TLibraryBuilder lib(model::ftBasic);
    model::TSheetNode* labour = lib.AddPage(lib.Root(), QStringLiteral("人工"));
    lib.AddLine(labour, model::saRG, QStringLiteral("R001"), QStringLiteral("综合人工"), QStringLiteral("工日"), 120);
    model::TSheetNode* material = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    TObjectNode* part = lib.AddLine(material, model::saPart, QString(), QStringLiteral("钢材"));
    TObjectNode* steel = lib.AddLine(part, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"),
                                     QStringLiteral("t"), 4200, QStringLiteral("Φ10"));
    // A known key from the start, so that a later edit can be seen to keep it or to replace it.
    steel->GLJGUID = QStringLiteral("00000000-0000-0000-0000-000000000001");
    TObjectNode* fx = lib.AddLine(steel, model::saCL, QStringLiteral("C009"), QStringLiteral("铁丝"));
    fx->PostionMode = model::pmtExchagnePage;
    lib.AddLine(part, model::saCL, QStringLiteral("C002"), QStringLiteral("水泥"), QStringLiteral("t"), 500);
    lib.AddPage(lib.Root(), QStringLiteral("机械"));
    EXPECT_TRUE(lib.SaveDocument(path));
    return path;
}

// One document is taken through edit, insert, copy, paste, rename, save and reopen. The steps
// build on each other: the row numbers expected at the end follow from the insert and the paste,
// so a step added in between shifts them.
TEST_F(LibraryWindowsTest, BillLibraryOpensEditsAndSaves) {
    const QString path = billLibrary(file(QStringLiteral("清单库.qds")));
    auto* w = open<TBillDataChildwin>(path);
    ASSERT_TRUE(w);
    // The single top item stands for the library and carries the file name without its extension;
    // the pages are its children.
    QTreeWidgetItem* top = w->tvSheetList->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("清单库"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("0101 土石方工程"));
    // The library item cannot be selected.
    w->tvSheetList->setCurrentItem(top);
    // Selecting the library item moves the selection on to its first page, so the grid keeps a
    // page to show.
    EXPECT_EQ(w->tvSheetList->currentItem(), top->child(0));
    // Row 0 as the parent means the top level of the grid. The two bill items lie below the
    // division, so one row is counted here.
    ASSERT_EQ(w->Rows().RowCount(0), 1);
    TObjectNode* part = w->ShownPage()->Nodes(0);
    TObjectNode* bill = part->Nodes(0);
    // The name equals the stored one, so nothing is written. The next line types a different name
    // and is stored.
    EXPECT_FALSE(typeCell(w->Rows(), bill, bcName, QStringLiteral("平整场地")));
    EXPECT_TRUE(typeCell(w->Rows(), bill, bcName, QStringLiteral("场地平整")));
    EXPECT_EQ(w->Rows().Text(w->Rows().FindRow(bill), bcName), QStringLiteral("场地平整"));
    EXPECT_TRUE(w->IsModified());

    // A bill item before a row inside a division goes into that division.
    w->lstBillList->SetFocusedNode(w->Rows().FindRow(bill));
    TObjectNode* inserted = w->InsertBill();
    ASSERT_TRUE(inserted);
    // The new item takes the place of the focused row: the division now reads new item, 场地平整,
    // 挖一般土方.
    EXPECT_EQ(inserted->ParentNode(), part);
    EXPECT_EQ(part->IndexOf(inserted), 0);

    // Copy A, B, C and paste before F: A, B, C, F.
    TObjectNode* a = part->Nodes(0);
    TObjectNode* b = part->Nodes(1);
    TObjectNode* c = part->Nodes(2);
    w->lstBillList->clearSelection();
    // Rows are selected through the selection model, column 0 with the Rows flag, which widens the
    // selection to the whole row as a user's click would.
    for (TObjectNode* n : {a, b, c})
        w->lstBillList->selectionModel()->select(w->lstBillList->IndexOf(w->Rows().FindRow(n), w->lstBillList->Column(0)),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The program's clipboard stands outside; a memory one takes its place.
    model::TMemoryClipboardBackend clipboard;
    // Set before the copy, so that both the copy and the paste go through memory and the desktop's
    // clipboard plays no part.
    w->File()->SetClipboardBackend(&clipboard);
    w->CopySelected();
    // The focused row, not the selection, decides where the paste goes. Focusing the first copied
    // row puts the copies in front of their own originals.
    w->lstBillList->SetFocusedNode(w->Rows().FindRow(a));
    w->PasteRows();
    // Three originals and three copies. Index 0 to 2 are the copies and 3 to 5 the originals, so
    // the renamed item stands at 1 and at 4.
    ASSERT_EQ(part->NodeCount(), 6);
    EXPECT_EQ(part->Nodes(0)->Data()->Code, a->Data()->Code);
    EXPECT_EQ(part->Nodes(1)->Data()->Name, QStringLiteral("场地平整"));
    EXPECT_EQ(part->Nodes(2)->Data()->Code, c->Data()->Code);
    EXPECT_EQ(part->Nodes(3), a);

    // Renaming: the title is code, a blank and name; an empty code gives the bare name.
    w->tvSheetList->setCurrentItem(top->child(1));
    // The code 0101 is already that of the first page; a duplicate code is accepted. The arguments
    // are name first, then code, the reverse of their order in the title.
    w->RenameSelectedSheet(QStringLiteral("N"), QStringLiteral("0101"));
    auto* second = static_cast<model::TSheetNode*>(w->Root()->Nodes(1));
    EXPECT_EQ(second->GetTitle(), QStringLiteral("0101 N"));
    w->RenameSelectedSheet(QStringLiteral("砌体"), QString());
    EXPECT_EQ(second->GetTitle(), QStringLiteral("砌体"));
    EXPECT_TRUE(second->Data()->Code.isEmpty());

    ASSERT_TRUE(w->SaveFile(path, model::CurrentFileVersion, false)) << w->LastError().toStdString();
    // The window is closed before the file is opened again, so that the checks below look at what
    // was written and not at the document still in memory.
    w->close();
    area->closeAllSubWindows();
    auto* again = open<TBillDataChildwin>(path);
    ASSERT_TRUE(again);
    model::TObjectNode* saved = again->Root()->Nodes(0)->Nodes(0);
    ASSERT_EQ(saved->NodeCount(), 6);
    // Index 4 is the original renamed item, behind the three copies and the inserted item: both
    // the edit and the paste order came through the file.
    EXPECT_EQ(saved->Nodes(4)->Data()->Name, QStringLiteral("场地平整"));
}

// A library without pages has nothing to add a division or bill item to: the calls add
// nothing and leave the document unmarked (they used to write through a null page).
TEST_F(LibraryWindowsTest, BillRowsNeedAPage) {
    test::TLibraryBuilder lib(model::ftBill);
    const QString path = file(QStringLiteral("空清单库.qds"));
    ASSERT_TRUE(lib.SaveDocument(path));
    auto* w = open<TBillDataChildwin>(path);
    ASSERT_TRUE(w);
    // The precondition of this test: with no page in the library, the window has no selected page
    // for the three calls below to work on.
    ASSERT_FALSE(w->SelectedPage());
    EXPECT_FALSE(w->AddPart());
    EXPECT_FALSE(w->AddBill());
    EXPECT_FALSE(w->InsertBill());
    EXPECT_EQ(w->Root()->NodeCount(), 0);
    EXPECT_FALSE(w->IsModified());
}

// Follows one ration through its composition, a change of chapter, cell edits and the removal of
// chapters. The composition grid and its totals depend on the focused row of the ration grid, so
// the focus is set before they are read.
TEST_F(LibraryWindowsTest, RationLibraryShowsCompositionAndDeletesZeroAmounts) {
    const QString path = rationLibrary(file(QStringLiteral("定额库.deks")));
    auto* w = open<TRationDataChildwin>(path);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lstRationList->ColumnCount(), rcRationColumnCount);
    // The stored set was older: the window's set of version 9 replaced it.
    EXPECT_EQ(w->Document()->ColumnSet()->ColumnVersion, RationColumnVersion);
    EXPECT_EQ(w->Document()->ColumnSet()->GetColumns(rcSpec)->fColIndex,
              w->Document()->ColumnSet()->GetColumns(rcSimpleName)->fColIndex);  // they share a place
    ASSERT_EQ(w->tvSheetList->topLevelItem(0)->childCount(), 2);
    // The first chapter is selected on opening; its first node is the division and the node inside
    // that is ration 1-1.
    TObjectNode* ration = w->SelectedChapter()->Nodes(0)->Nodes(0);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(ration));
    EXPECT_EQ(w->AnalysisRows().RowCount(0), 7);
    // Labour counts R001 and R002; material counts C001, C002, C003 and Z001; machine counts J001.
    // The panel shows the number of lines, not the sum of their amounts.
    EXPECT_EQ(w->pnlBasicTotal->text(), QStringLiteral("人工：2  材料：4  机械：1"));
    // Composition lines are no grid rows.
    EXPECT_EQ(w->Rows().RowCount(w->Rows().FindRow(ration)), 0);
    // Only lines whose amount is zero go; 1e-7 stays.
    w->lstRationfx->SetFocusedNode(w->AnalysisRows().Row(0, 0));
    // R002 and C002 go, which leaves 7 - 2 = 5 lines and lowers the labour and material counts by
    // one each.
    EXPECT_EQ(w->DeleteZeroAmountAnalysis(), 2);
    EXPECT_EQ(w->AnalysisRows().RowCount(0), 5);
    EXPECT_EQ(w->pnlBasicTotal->text(), QStringLiteral("人工：1  材料：3  机械：1"));

    // After switching chapters and back the same row is focused.
    QTreeWidgetItem* top = w->tvSheetList->topLevelItem(0);
    // The second chapter is empty, so the grid loses its rows here and the focus has to be
    // restored by the window on the way back.
    w->tvSheetList->setCurrentItem(top->child(1));
    EXPECT_EQ(w->Rows().RowCount(0), 0);
    w->tvSheetList->setCurrentItem(top->child(0));
    EXPECT_EQ(w->FocusedNode(), ration);
    EXPECT_EQ(w->Root()->CurrentSheetIndex, 0);

    EXPECT_TRUE(typeCell(w->Rows(), ration, rcAmount, QStringLiteral("3")));
    // Text that is no number is taken as zero. The call still reports a store because the amount
    // goes from 3 to 0; typed over an amount of zero it would be no proof of that.
    EXPECT_TRUE(typeCell(w->Rows(), ration, rcAmount, QStringLiteral("abc")));
    EXPECT_EQ(ration->Data()->Amount, 0);
    // The sort code column refuses the same text instead of turning it into zero, so the two
    // columns do not treat bad input alike.
    EXPECT_FALSE(typeCell(w->Rows(), ration, rcSortCode, QStringLiteral("abc")));
    TObjectNode* added = w->AddRation();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ParentNode(), ration->ParentNode());  // the division of the focused row
    // "增加主材" adds a child line that shows as a row.
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(ration));
    w->lstRationList->clearSelection();
    w->AddMainMaterial();
    // The composition lines of this ration are still there but are not counted, so the single row
    // is the new material.
    EXPECT_EQ(w->Rows().RowCount(w->Rows().FindRow(ration)), 1);

    // Deleting a middle chapter selects the previous one; the only chapter left empties the grid.
    ASSERT_TRUE(w->SaveFile(path, model::CurrentFileVersion, false));
    w->tvSheetList->setCurrentItem(w->tvSheetList->topLevelItem(0)->child(1));
    // Acts on the item selected in the tree, so the chapter is selected first. With two chapters
    // the second call takes the last one, after which there is no page left to show.
    w->DeleteSelectedChapter();
    EXPECT_EQ(w->tvSheetList->currentItem(), w->tvSheetList->topLevelItem(0)->child(0));
    w->DeleteSelectedChapter();
    EXPECT_EQ(w->Rows().RowCount(0), 0);
}

// Code lookup goes through the open reference libraries in the order they were opened. Two of them
// hold the same code 9-9 under different names, so the name that arrives in the row tells which
// library answered.
TEST_F(LibraryWindowsTest, TheFirstOpenedReferenceLibraryAnswersTheCodeLookup) {
    // Builds a library with one chapter and one ration, 9-9, whose name marks its source. It has
    // no composition lines, which the last part of this test depends on.
    auto reference = [this](const QString& folder, const QString& name, const QString& rationName) {
        // The temporary folder starts out without subfolders, and saving needs the folder to
        // exist. Separate folders also show that the label, not the path, decides whether a
        // library is open already.
        QDir().mkpath(file(folder));
        test::TLibraryBuilder lib(model::ftRation);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("章"));
        lib.AddLine(page, model::saRation, QStringLiteral("9-9"), rationName);
        const QString path = file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(lib.SaveDocument(path));
        return path;
    };
    const QString first = reference(QStringLiteral("a"), QStringLiteral("甲.2013.deks"), QStringLiteral("甲的定额"));
    const QString second = reference(QStringLiteral("b"), QStringLiteral("乙.deks"), QStringLiteral("乙的定额"));
    const QString twin = reference(QStringLiteral("c"), QStringLiteral("甲.deks"), QStringLiteral("同名"));
    auto* w = open<TRationDataChildwin>(rationLibrary(file(QStringLiteral("定额库.deks"))));
    ASSERT_TRUE(w);
    // The label is the file name up to its first dot: 甲.2013.deks gives 甲, which is also the label
    // of 甲.deks in another folder.
    ASSERT_TRUE(w->OpenReferenceLibrary(first));
    ASSERT_TRUE(w->OpenReferenceLibrary(second));
    EXPECT_FALSE(w->OpenReferenceLibrary(twin));  // the label "甲" is open already
    // The duplicate is turned down by the return value alone; no message is shown.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->tvRationData->topLevelItemCount(), 2);
    EXPECT_EQ(w->tvRationData->topLevelItem(0)->text(0), QStringLiteral("甲"));

    // Types the code into the ration at the given index and gives back what stands there
    // afterwards. The node is read again by index because the lookup may put another node in its
    // place, which would leave the old pointer dangling.
    auto typeCode = [w](int index) {
        TObjectNode* part = w->SelectedChapter()->Nodes(0);
        TObjectNode* ration = part->Nodes(index);
        EXPECT_TRUE(typeCell(w->Rows(), ration, rcCode, QStringLiteral("9-9")));
        // Lets queued events run before the result is read, so that work the edit has put off is
        // done.
        QCoreApplication::processEvents();
        return part->Nodes(index);
    };
    EXPECT_EQ(typeCode(0)->Data()->Name, QStringLiteral("甲的定额"));
    // With 甲 closed, 乙 moves up to be the first open library. The second ration is used for the
    // next lookup because the first one already has the code 9-9.
    w->CloseReferenceLibrary(w->References().Library(0));
    EXPECT_EQ(typeCode(1)->Data()->Name, QStringLiteral("乙的定额"));
    EXPECT_EQ(w->tvRationData->topLevelItemCount(), 1);

    // A resource from the opened resource library becomes a composition line by double click.
    ASSERT_TRUE(w->OpenBasicData(basicLibrary(file(QStringLiteral("材料库.cls")))));
    // This row was filled from 甲, whose ration has no composition. Its seven lines from the file
    // are gone, which is why one added resource gives a row count of exactly one below.
    TObjectNode* ration = w->SelectedChapter()->Nodes(0)->Nodes(0);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(ration));
    QTreeWidgetItem* labour = w->tvBasicData->topLevelItem(0)->child(0);
    w->tvBasicData->setCurrentItem(labour);
    // The signal is emitted directly instead of simulating mouse events. The item is made current
    // beforehand, as a real double click would do.
    emit w->tvBasicData->itemDoubleClicked(labour, 0);
    ASSERT_EQ(w->AnalysisRows().RowCount(0), 1);
    EXPECT_EQ(w->AnalysisRows().Text(w->AnalysisRows().Row(0, 0), 1), QStringLiteral("R001"));
    EXPECT_EQ(w->pnlBasicTotal->text(), QStringLiteral("人工：1  材料：0  机械：0"));
}

// Ration 1-2 starts without composition lines and takes in copies, then dropped and moved lines.
// The expected list of codes is carried along from step to step, so each check builds on the
// result of the one before.
TEST_F(LibraryWindowsTest, CompositionLinesCopyAndPasteInOrderAndTheFindWindowWalksTheResourceTree) {
    auto* w = open<TRationDataChildwin>(rationLibrary(file(QStringLiteral("定额库.deks"))));
    ASSERT_TRUE(w);
    TObjectNode* part = w->SelectedChapter()->Nodes(0);
    TObjectNode* first = part->Nodes(0);
    TObjectNode* second = part->Nodes(1);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(first));
    ASSERT_EQ(w->AnalysisRows().RowCount(0), 7);
    // Rows 4 and 0 selected: copied in row order.
    w->lstRationfx->clearSelection();
    // Row 4 is C003 and row 0 is R001. They are selected in reverse so that an order of selection
    // kept by mistake would show up as C003 before R001.
    for (int r : {4, 0})
        w->lstRationfx->selectionModel()->select(
            w->lstRationfx->IndexOf(w->AnalysisRows().Row(0, r), w->lstRationfx->Column(0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->lstRationfx->selectionModel()->selectedRows().size(), 2);
    // The program's clipboard stands outside; a memory one takes its place.
    model::TMemoryClipboardBackend clipboard;
    w->File()->SetClipboardBackend(&clipboard);
    EXPECT_EQ(w->CopyAnalysis(), 2);

    // Collects the codes in node order. Children that are not composition lines are skipped, since
    // NodeCount counts both kinds.
    auto codes = [w](TObjectNode* ration) {
        QStringList out;
        for (int i = 0; i < ration->NodeCount(); ++i)
            if (ration->Nodes(i)->IsAnalysis())
                out << ration->Nodes(i)->Data()->Code;
        return out;
    };
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(second));
    ASSERT_TRUE(w->PasteAnalysis());
    EXPECT_EQ(codes(second), (QStringList{QStringLiteral("R001"), QStringLiteral("C003")}));
    // With a line focused the copies land before it, in clipboard order.
    w->lstRationfx->SetFocusedNode(w->AnalysisRows().Row(0, 1));
    // The focused line is C003 at index 1. R001 and C003 go in before it: R001, then R001 and
    // C003, then the old C003. That gives two labour and two material lines.
    ASSERT_TRUE(w->PasteAnalysis());
    EXPECT_EQ(codes(second), (QStringList{QStringLiteral("R001"), QStringLiteral("R001"), QStringLiteral("C003"),
                                          QStringLiteral("C003")}));
    EXPECT_EQ(w->pnlBasicTotal->text(), QStringLiteral("人工：2  材料：2  机械：0"));
    EXPECT_TRUE(w->IsModified());

    // "人才机查找" over the resource tree.
    ASSERT_TRUE(w->OpenBasicData(basicLibrary(file(QStringLiteral("材料库.cls")))));
    // The search starts from the current item, so the tree is set to its first item to have the
    // cement below it.
    w->tvBasicData->setCurrentItem(w->tvBasicData->topLevelItem(0));
    w->ShowFindGLJ();
    ASSERT_TRUE(w->FindGLJ);
    EXPECT_EQ(w->FindGLJ->windowTitle(), QStringLiteral("人才机查找"));
    // The window opens with neither direction chosen, so the direction is set before the first
    // search.
    EXPECT_FALSE(w->FindGLJ->rbPrev->isChecked() || w->FindGLJ->rbNext->isChecked());
    w->FindGLJ->rbNext->setChecked(true);
    w->FindGLJ->edtKey->setText(QStringLiteral("水泥"));
    ASSERT_TRUE(w->FindGLJ->btnFindClick());
    EXPECT_TRUE(w->tvBasicData->currentItem()->text(0).contains(QStringLiteral("水泥")));
    // The current hit is not found again and the search does not wrap round to the top, so a
    // second click with the same key fails and says so.
    EXPECT_FALSE(w->FindGLJ->btnFindClick());  // nothing further down
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("没有找到!"));
    w->FindGLJ->rbPrev->setChecked(true);
    // Part of a name is enough for a hit. Labour stands above the cement in the tree, hence the
    // upward direction; this hit, R001, is also the item that the drops below take.
    w->FindGLJ->edtKey->setText(QStringLiteral("综合"));
    EXPECT_TRUE(w->FindGLJ->btnFindClick());
    EXPECT_TRUE(w->tvBasicData->currentItem()->text(0).contains(QStringLiteral("综合人工")));

    // The found item dropped onto the composition grid: before the row under the drop point,
    // at the end below the rows.
    const QStringList before = codes(second);
    const QModelIndex row1 = w->lstRationfx->IndexOf(w->AnalysisRows().Row(0, 1), w->lstRationfx->Column(1));
    // The dropped item is the tree's current one and the point is in viewport coordinates, the
    // same that visualRect returns. Row 1 lies under the point, so the new line becomes index 1.
    ASSERT_TRUE(w->DropOnComposition(w->tvBasicData, w->lstRationfx->visualRect(row1).center()));
    QStringList expected = before;
    expected.insert(1, QStringLiteral("R001"));
    EXPECT_EQ(codes(second), expected);
    // Two pixels above the lower edge of the viewport, which is below the last row here, so there
    // is no row to insert before and the line is appended.
    ASSERT_TRUE(w->DropOnComposition(w->tvBasicData, QPoint(5, w->lstRationfx->viewport()->height() - 2)));
    expected << QStringLiteral("R001");
    EXPECT_EQ(codes(second), expected);
    // The last line dragged onto the first row moves to its place; a row onto itself does not.
    const int lastRow = w->AnalysisRows().RowCount(0) - 1;
    ASSERT_TRUE(w->MoveCompositionLine(w->AnalysisRows().Row(0, lastRow), w->AnalysisRows().Row(0, 0)));
    // QList::move takes the last code to index 0 and shifts the others down by one, as the grid is
    // expected to do.
    expected.move(expected.size() - 1, 0);
    EXPECT_EQ(codes(second), expected);
    EXPECT_FALSE(w->CanMoveCompositionLine(w->AnalysisRows().Row(0, 0), w->AnalysisRows().Row(0, 0)));
    // A chapter or a library item of the tree is no line.
    w->tvBasicData->setCurrentItem(w->tvBasicData->topLevelItem(0));
    EXPECT_FALSE(w->DropOnComposition(w->tvBasicData, QPoint(5, 5)));
}

// Adding a line with related items normally changes the amounts of the linked lines in the same
// ration. Pasting must leave them alone. The test first shows the effect with a direct add, so
// that an unchanged amount after the paste means something.
TEST_F(LibraryWindowsTest, PastedCompositionLinesApplyNoRelatedItemsAndThePasteFlagIsRestored) {
    auto* w = open<TRationDataChildwin>(rationLibrary(file(QStringLiteral("定额库.deks"))));
    ASSERT_TRUE(w);
    TObjectNode* part = w->SelectedChapter()->Nodes(0);
    TObjectNode* first = part->Nodes(0);
    TObjectNode* second = part->Nodes(1);
    // A line of the second ration linked as item 7: a related item 7 of a line added to that
    // ration raises its quantity.
    auto linked = std::make_unique<model::TBasicNode>();
    linked->Attrib = model::saZC;
    linked->Unid = 7;
    // The raw pointer is taken before ownership moves into the ration; after the move the
    // unique_ptr is empty.
    TObjectNode* target = linked.get();
    second->AddNode(std::move(linked));
    // Gives the linked line an amount of 1, the base for the figures below.
    target->View->SetAmountExpression(QStringLiteral("1"));
    // A ration line of the first composition with related item 7, two per unit.
    auto line = std::make_unique<model::TRationNode>();
    line->OwnData()->Code = QStringLiteral("9-9");
    auto item = std::make_unique<model::TUnDataItem>();
    // The number ties this item to the line with Unid 7 in the ration that receives it.
    item->UnId = 7;
    item->Code = QStringLiteral("9-8");
    item->AmountExp = QStringLiteral("2");
    item->Coefficient = 1;
    item->Selected = true;
    line->UnData->AddItem(std::move(item));
    TObjectNode* source = line.get();
    first->AddfxNode(std::move(line));

    // Added outside a paste the related item applies: the fixture shows the fault.
    std::unique_ptr<TObjectNode> direct = source->Clone();
    TObjectNode* added = direct.get();
    second->AddfxNode(std::move(direct));
    // The amount of 1 is raised by the related item's 2 times coefficient 1, which gives 3.
    // Deleting the line takes the 2 back, so the paste starts from 1 again.
    EXPECT_DOUBLE_EQ(target->View->Amount, 3.0);
    second->DeleteChild(added);
    EXPECT_DOUBLE_EQ(target->View->Amount, 1.0);

    model::TMemoryClipboardBackend clipboard;
    w->File()->SetClipboardBackend(&clipboard);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(first));
    w->lstRationfx->clearSelection();
    // The selection is cleared first, so the focused line is the one copied and the count is 1.
    w->lstRationfx->SetFocusedNode(w->AnalysisRows().FindRow(source));
    ASSERT_EQ(w->CopyAnalysis(), 1);
    w->lstRationList->SetFocusedNode(w->Rows().FindRow(second));
    // No line is focused, so the paste has no line to go before.
    w->lstRationfx->SetFocusedNode(0);
    ASSERT_TRUE(w->PasteAnalysis());
    // A paste makes new nodes, so the pasted line is found by its code. The clone with the same
    // code was deleted above, so it cannot be mistaken for it.
    TObjectNode* pasted = nullptr;
    for (int i = 0; i < second->NodeCount(); ++i)
        if (second->Nodes(i)->OwnData()->Code == QStringLiteral("9-9"))
            pasted = second->Nodes(i);
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->UnData->GetItemCount(), 1);  // the related item came along, unapplied
    // Had the related item been applied as in the direct add, this would be 3.
    EXPECT_DOUBLE_EQ(target->View->Amount, 1.0);
    // The flag has to be down again after the paste, otherwise lines added later by hand would be
    // handled as pasted ones.
    EXPECT_FALSE(w->File()->Pasteing);
}

// Goes through the tabs, the analysis lines, the key of a resource, a vetoed delete, the locate
// message and the removal of pages. The page removals come last because they destroy the nodes
// used before.
TEST_F(LibraryWindowsTest, ResourceLibraryTabsEditsAndAnalysis) {
    const QString path = basicLibrary(file(QStringLiteral("材料库.cls")));
    auto* w = open<TBasicDataChildwin>(path);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->spbtsSheet->count(), 3);
    EXPECT_EQ(w->spbtsSheet->tabText(1), QStringLiteral("材料"));
    EXPECT_EQ(w->lstBasicList->ColumnCount(), kcBasicColumnCount);
    w->spbtsSheet->setCurrentIndex(1);
    TObjectNode* part = w->CurrentPage()->Nodes(0);
    TObjectNode* steel = part->Nodes(0);
    {
        // The row handle is kept inside this block, since the edits that follow can make it stale;
        // later steps look the row up again from the node.
        const app::TTreeListRow row = w->Rows().FindRow(steel);
        ASSERT_TRUE(row);
        EXPECT_EQ(w->Rows().Text(row, kcNumber), QStringLiteral("2"));
        EXPECT_EQ(w->Rows().RowCount(row), 0);  // the analysis line is no grid row
    }
    w->lstBasicList->SetFocusedNode(w->Rows().FindRow(steel));
    EXPECT_EQ(w->AnalysisRows().RowCount(0), 1);
    // A typed analysis code takes the library's item of that code; an unknown one is reported.
    TObjectNode* line = steel->Nodes(0);
    // An unknown code leaves the line as it is, so the same node can be used for the next call.
    EXPECT_FALSE(w->ReplaceAnalysisByCode(line, QStringLiteral("X999")));
    EXPECT_TRUE(messages.contains(QStringLiteral("查无 X999  的材料")));
    // The lower-case c002 finds C002, so the lookup ignores case. Afterwards the line is read
    // again through the grid and the parent, as the old node may have been replaced.
    ASSERT_TRUE(w->ReplaceAnalysisByCode(line, QStringLiteral("c002")));
    ASSERT_EQ(w->AnalysisRows().RowCount(0), 1);
    EXPECT_EQ(w->AnalysisRows().Text(w->AnalysisRows().Row(0, 0), 3), QStringLiteral("水泥"));
    EXPECT_TRUE(steel->Nodes(0)->IsAnalysis());

    const QString key = steel->GLJGUID;
    // Typing the same name stores nothing and keeps the key. A changed specification gives the
    // resource a new key.
    EXPECT_FALSE(typeCell(w->Rows(), steel, kcName, QStringLiteral("钢筋")));
    EXPECT_EQ(steel->GLJGUID, key);
    EXPECT_TRUE(typeCell(w->Rows(), steel, kcSpec, QStringLiteral("Φ12")));
    EXPECT_NE(steel->GLJGUID, key);
    EXPECT_TRUE(w->IsModified());

    // A vetoed delete keeps its row.
    auto* doc = w->File();
    // The hook is asked about a node before it is deleted and refuses by setting allow to false,
    // here for steel alone.
    doc->OnBeforeDeleteNode = [steel](model::TObjectNode* n, bool& allow) { allow = n != steel; };
    TObjectNode* cement = part->Nodes(1);
    w->lstBasicList->clearSelection();
    for (TObjectNode* n : {steel, cement})
        w->lstBasicList->selectionModel()->select(w->lstBasicList->IndexOf(w->Rows().FindRow(n), w->lstBasicList->Column(0)),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The result counts the rows really deleted: of steel and cement only cement goes, and the
    // refusal of one does not stop the other.
    EXPECT_EQ(w->DeleteSelected(), 1);
    EXPECT_TRUE(w->Rows().FindRow(steel));
    ASSERT_EQ(part->NodeCount(), 1);
    EXPECT_EQ(part->Nodes(0), steel);
    // Taken off before the pages are deleted below, so the veto on steel plays no part there.
    doc->OnBeforeDeleteNode = nullptr;

    // Message 1324 shows the page of a node and focuses its row.
    TObjectNode* labour = w->Root()->Nodes(0)->Nodes(0);
    TBasicDataChildwin::TLocateRecord record{labour, 0};
    // The event carries the address of a local record. That works because sendEvent handles it
    // before returning; a posted event could arrive after the record is gone.
    messages::TMessageEvent locate(messages::WM_LOCATE_OBJECT, 0, qintptr(&record));
    QCoreApplication::sendEvent(w, &locate);
    EXPECT_EQ(w->spbtsSheet->currentIndex(), 0);
    EXPECT_EQ(w->FocusedNode(), labour);

    // Deleting the last page is refused.
    answer = true;
    // Two of the three pages go. The assertion inside the loop also ends the test when a delete
    // fails, where the loop would otherwise run for ever.
    while (w->spbtsSheet->count() > 1)
        ASSERT_TRUE(w->DeleteCurrentPage());
    EXPECT_FALSE(w->DeleteCurrentPage());
    EXPECT_TRUE(messages.contains(QStringLiteral("不能删除。")));
}

// Covers rows selected together with the division that holds them, a paste without a focused row,
// and a cut that goes through without a question.
TEST_F(LibraryWindowsTest, RationRowsCopyADivisionOnceAndCutWithoutAsking) {
    auto* w = open<TRationDataChildwin>(rationLibrary(file(QStringLiteral("定额库.deks"))));
    ASSERT_TRUE(w);
    model::TMemoryClipboardBackend clipboard;
    w->File()->SetClipboardBackend(&clipboard);
    model::TSheetNode* chapter = w->SelectedChapter();
    TObjectNode* part = chapter->Nodes(0);
    auto select = [w](std::initializer_list<TObjectNode*> nodes) {
        w->lstRationList->clearSelection();
        for (TObjectNode* n : nodes)
            w->lstRationList->selectionModel()->select(
                w->lstRationList->IndexOf(w->Rows().FindRow(n), w->lstRationList->Column(0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // The ration is inside the selected division. Copied on its own as well, it would come out
    // twice when pasted.
    select({part, part->Nodes(0)});
    w->CopySelected();
    // Reads the clipboard into its holder, so the number of copied top nodes can be checked apart
    // from a paste into the document.
    w->File()->Clipboard()->PasteFromClipboard();
    EXPECT_EQ(w->File()->Clipboard()->Holder()->NodeCount(), 1);  // the division, its ration inside

    // With no focused row the copies go to the chapter's end.
    w->lstRationList->setCurrentIndex(QModelIndex());
    w->PasteRows(false);
    ASSERT_EQ(chapter->NodeCount(), 2);
    // The copied division has both rations inside, so the child counts agree.
    EXPECT_EQ(chapter->Nodes(1)->NodeCount(), part->NodeCount());

    select({part->Nodes(1)});
    // If the cut did ask, this reply would refuse it and the division would keep both rations.
    answer = false;  // "行剪切" asks nothing
    w->CutSelected();
    EXPECT_EQ(part->NodeCount(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w->IsModified());
}

// The numbers 3, 4 and 2 open a blank ration, resource and bill library. The casts check that each
// one comes up in its own window type.
TEST_F(LibraryWindowsTest, NewLibrariesOpenInTheirWindows) {
    auto* ration = dynamic_cast<TRationDataChildwin*>(routines->NewBlankDocument(3));
    ASSERT_TRUE(ration);
    EXPECT_EQ(ration->tvSheetList->topLevelItemCount(), 1);
    // The tree is compared with the document instead of a fixed number, so the check holds
    // whatever pages a blank library starts with.
    EXPECT_EQ(ration->tvSheetList->topLevelItem(0)->childCount(), ration->Root()->NodeCount());
    ASSERT_TRUE(ration->AddChapter(QStringLiteral("第一章"), false));
    EXPECT_EQ(ration->tvSheetList->currentItem()->text(0), QStringLiteral("第一章"));
    // The new chapter has become the selected one and holds no division, so the ration goes in as
    // its first row.
    ASSERT_TRUE(ration->AddRation());
    EXPECT_EQ(ration->Rows().RowCount(0), 1);

    auto* basic = dynamic_cast<TBasicDataChildwin*>(routines->NewBlankDocument(4));
    ASSERT_TRUE(basic);
    ASSERT_EQ(basic->spbtsSheet->count(), 3);
    EXPECT_EQ(basic->spbtsSheet->tabText(0), QStringLiteral("人工"));
    EXPECT_EQ(basic->spbtsSheet->tabText(2), QStringLiteral("机械"));
    EXPECT_EQ(basic->Rows().RowCount(0), 0);
    TObjectNode* item = basic->AddItem(model::saRG);
    ASSERT_TRUE(item);
    // The page is empty and has no division to take the item, so it hangs directly below the page.
    EXPECT_EQ(item->ParentNode(), basic->CurrentPage());

    auto* bill = dynamic_cast<TBillDataChildwin*>(routines->NewBlankDocument(2));
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->tvSheetList->topLevelItem(0)->childCount(), bill->Root()->NodeCount());
    EXPECT_EQ(bill->Rows().RowCount(0), 0);
}

// The status is set on the opened document, so the actions have to be updated by hand before their
// state is read.
TEST_F(LibraryWindowsTest, ReadOnlyLibraryRefusesEditsButCopies) {
    const QString path = basicLibrary(file(QStringLiteral("只读.cls")));
    auto* w = open<TBasicDataChildwin>(path);
    ASSERT_TRUE(w);
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    EXPECT_FALSE(w->Action(QStringLiteral("actBasic_Add"))->isEnabled());
    EXPECT_TRUE(w->Action(QStringLiteral("actBasic_RowCopy"))->isEnabled());
    bool allow = true;
    // The grid's editing hook is called directly. It starts with allow true and must turn it to
    // false, so the refusal comes from the window and not from the starting value.
    w->lstBasicList->OnEditing(w->lstBasicList, w->Rows().Row(0, 0), 1, allow);
    EXPECT_FALSE(allow);
}

// Follows one hit from the search to its row on another page, then tries a second opening and a
// hit whose node has been deleted.
TEST_F(LibraryWindowsTest, FindAndReplaceSearchesTheLibraryAndLocatesItsRowsOnce) {
    const QString path = basicLibrary(file(QStringLiteral("查找.cls")));
    auto* w = open<TBasicDataChildwin>(path);
    ASSERT_TRUE(w);
    QAction* find = w->Action(QStringLiteral("actBasic_FindAndReplace"));
    ASSERT_TRUE(find);
    w->UpdateActions();
    ASSERT_TRUE(find->isEnabled());
    find->trigger();
    app::TFindAndReplaceDlg* dlg = app::FindAndReplaceDlg();
    ASSERT_TRUE(dlg && dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("查找并替换"));

    // The cement of the second page is found from the library's root and shown in this window.
    w->spbtsSheet->setCurrentIndex(0);
    dlg->cbbFind->setEditText(QStringLiteral("水泥"));
    dlg->chkAll->setChecked(true);
    dlg->actFind_AllExecute();
    ASSERT_EQ(dlg->Hits()->Count(), 1);
    EXPECT_EQ(dlg->Hits()->Text(0, 3).trimmed(), QStringLiteral("水泥"));
    // The double click handler works on the focused hit, so the focus is set first.
    dlg->FocusHit(0);
    ASSERT_TRUE(dlg->lstFindListDblClick());
    ASSERT_TRUE(w->FocusedNode());
    EXPECT_EQ(w->FocusedNode()->View->GetName(), QStringLiteral("水泥"));
    EXPECT_EQ(w->spbtsSheet->tabText(w->spbtsSheet->currentIndex()), QStringLiteral("材料"));

    // A second opening while it shows is refused and leaves the search as it is.
    messages.clear();
    find->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("查找已打开，不能重复打开。")});
    EXPECT_EQ(dlg->Hits()->Count(), 1);

    // A hit deleted in the window is no longer located.
    w->lstBasicList->clearSelection();
    w->lstBasicList->selectionModel()->select(
        w->lstBasicList->IndexOf(w->Rows().FindRow(w->FocusedNode()), w->lstBasicList->Column(0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->DeleteSelected(), 1);
    dlg->FocusHit(0);
    EXPECT_FALSE(dlg->lstFindListDblClick());
    // The dialog is reached through a free function and not through this window, so it is closed
    // here and not left showing for the tests that follow.
    dlg->CloseFindAndReplaceDlg();
    EXPECT_FALSE(app::IsFindAndReplaceShowing());
}

}  // namespace
}  // namespace qv::libraries
