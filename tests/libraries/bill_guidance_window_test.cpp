// The tab "清单指引" of the real bill library window over a ration library of the program's
// real library database: lookups, menus, read-only and the text import.

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/base_dlg.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/share_data.h"
#include "documents/files/version.h"
#include "libraries/windows/bill_data_childwin.h"
#include "libraries/windows/tools/bill_guidance_pane.h"
#include "model/content/obj_data.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/text/codepage.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TBillNode;

// Works the guidance tab of an opened bill library, with a ration library on disk in which the tab
// looks codes up. SetUp creates a program folder with the ration library, lists it in the library
// database, then saves and opens a bill library whose first bill already has one heading. Changes
// go through EditCell or the actions, and the tests compare the records of the bill with the texts
// the tab shows. UpdateActions decides which actions are enabled and so comes before a trigger;
// answerDialogs installs the replies to the dialogs that the commands open.
class BillGuidanceWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        const QString program = tmp.filePath(QStringLiteral("程序"));
        QDir().mkpath(program + QStringLiteral("/数据库"));
        system = std::make_unique<app::TClientSystem>(program, program);
        // Names the folder created above, in which the ration library r.deks is saved further
        // down.
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<app::TShareData>(*system);
        test::TLibraryBuilder rations(model::ftRation);
        rations.Version().ProductNo = 1;
        model::TSheetNode* page = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
        // There is no 1-2 in this library, so the range 1-1~3 yields two rations and not three.
        rations.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"), QStringLiteral("10m3"), 250);
        rations.AddLine(page, model::saRation, QStringLiteral("1-3"), QStringLiteral("人工运土"), QStringLiteral("m3"), 12);
        ASSERT_TRUE(rations.Save(program + QStringLiteral("/数据库/r.deks")));
        // The second row connects the index R1 with the file r.deks and with the short-cut J,
        // which the tests type to choose this library.
        ASSERT_TRUE(test::ListLibraries(*data, {{1, "建筑定额", "R1", ""}, {4, "定额库", "R1", "r.deks", "J"}}));

        test::TLibraryBuilder bills(model::ftBill);
        model::TSheetNode* bpage = bills.AddPage(bills.Root(), QStringLiteral("土石方工程"));
        auto* bill = static_cast<TBillNode*>(bills.AddLine(bpage, model::saBill, QStringLiteral("010101001"),
                                                           QStringLiteral("平整场地"), QStringLiteral("m2")));
        auto head = std::make_unique<model::TBillZYItemRec>();
        head->fCode = QStringLiteral("*");
        head->fName = QStringLiteral("挖土");
        head->Price = 5;  // a stray price of an older file
        bill->AddZY(std::move(head));
        path = tmp.filePath(QStringLiteral("清单库.qds"));
        ASSERT_TRUE(bills.SaveDocument(path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
        w = dynamic_cast<TBillDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        pane = w->Guidance;
    }
    void TearDown() override {
        // The base class is torn down first, while the share data still exists; the data then goes
        // before the system it was built on.
        LibraryWindowFixture::TearDown();
        app::SetShareData(nullptr);
        data.reset();
        system.reset();
    }
    TBillNode* firstBill() const { return static_cast<TBillNode*>(w->Root()->Nodes(0)->Nodes(0)); }
    QStringList codes() const {
        QStringList out;
        // Reads the texts shown in the tab and not the records, so a change that did not reach the
        // display would be noticed.
        for (int i = 0; i < pane->lstBillZY->topLevelItemCount(); ++i)
            out << pane->lstBillZY->topLevelItem(i)->text(gcCode);
        return out;
    }
    static bool inMenu(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return true;
        return false;
    }
    // The pop-up menu of a control holds the action.
    static bool inMenuOf(QWidget* owner, const char* name) {
        for (QMenu* m : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (inMenu(m, name))
                return true;
        return false;
    }
    // Answers the text box with the text and the open dialog with openPath.
    void answerDialogs(const QString& typed) {
        // typed is captured by value because the function runs long after this call has returned.
        // openPath is read through this when the dialog opens, so a test can change it later
        // without calling again.
        app::SetDialogAnswerer([this, typed](QDialog* shown) -> int {
            if (auto* open = qobject_cast<app::TBudgetOpenDialog*>(shown)) {
                if (openPath.isEmpty())
                    return QDialog::Rejected;
                open->selectFile(openPath);
                return QDialog::Accepted;
            }
            if (auto* query = qobject_cast<app::TInputQuery*>(shown)) {
                query->edValue->setText(typed);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
    }

    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> data;
    QString path;
    QString openPath;
    TBillDataChildwin* w = nullptr;
    TBillGuidancePane* pane = nullptr;
};

TEST_F(BillGuidanceWindowTest, TheTabShowsTheFocusedBillAndLooksRangesUpInTheLibraries) {
    // A QTabWidget keeps its pages in an inner stacked widget, so the tab control is two parents
    // above the pane.
    auto* details = qobject_cast<QTabWidget*>(pane->parentWidget()->parentWidget());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->tabText(details->indexOf(pane)), QStringLiteral("清单指引"));
    // The first bill has the focus as soon as the library is open, without any selection by the
    // test.
    ASSERT_EQ(pane->ShownBill(), firstBill());
    // The heading's stray price is shown as none and the library is modified by showing it.
    EXPECT_EQ(codes(), QStringList{QStringLiteral("*")});
    EXPECT_EQ(firstBill()->ZyItems(0)->Price, 0);
    EXPECT_TRUE(w->IsModified());
    // The yellow background marks the row as a heading.
    EXPECT_EQ(pane->lstBillZY->topLevelItem(0)->background(gcCode).color(), QColor(Qt::yellow));

    w->UpdateActions();
    // The new record is appended below the heading, in row 1.
    pane->actZy_Add->trigger();
    ASSERT_EQ(firstBill()->ZyItemCount(), 2);
    pane->edtBidStr->setText(QStringLiteral("J"));
    // 1-1 and 1-3 are inserted before the edited record, which is emptied and moves from row 1 to
    // row 3.
    pane->EditCell(1, gcCode, QStringLiteral("1-1~3"));
    EXPECT_EQ(codes(), (QStringList{"*", "1-1", "1-3", ""}));
    EXPECT_EQ(firstBill()->ZyItems(2)->fName, QStringLiteral("人工运土"));
    EXPECT_EQ(firstBill()->ZyItems(2)->Price, 12);
    // A short-cut of no library finds nothing.
    pane->edtBidStr->setText(QStringLiteral("Q"));
    pane->EditCell(3, gcCode, QStringLiteral("1-1"));
    EXPECT_EQ(firstBill()->ZyItems(3)->fName, QString());
    // The typed code is stored even so; only the name, unit and price of a ration are missing.
    EXPECT_EQ(firstBill()->ZyItems(3)->fCode, QStringLiteral("1-1"));
    pane->EditCell(1, gcSelected, QStringLiteral("True"));
    EXPECT_TRUE(firstBill()->ZyItems(1)->fSelected);

    pane->EditCell(3, gcCode, QStringLiteral("1-1~1-20"));
    EXPECT_TRUE(messages.contains(QStringLiteral("格式出错，你可以这样写 1-1~20 表示1-1 到1-20的定额")));
    // A refused text does not stay in the cell, which again shows the code the record still holds.
    EXPECT_EQ(pane->lstBillZY->topLevelItem(3)->text(gcCode), QStringLiteral("1-1"));
}

TEST_F(BillGuidanceWindowTest, TheMenusOfferTheCommandsAndReadOnlyStopsEveryChange) {
    EXPECT_TRUE(inMenu(pane->pmZy, "actZy_Paste"));
    EXPECT_TRUE(inMenu(pane->pmZy, "actZy_SJtext"));
    EXPECT_TRUE(inMenuOf(w->lstBillList, "actBill_ReLoadAllZy"));
    EXPECT_TRUE(inMenuOf(w->tvSheetList, "actBill_UpdateZyDataBaseInStr"));
    const char* changing[] = {"actZy_Add", "actZy_Insert", "actZy_Del", "actZy_Clear", "actZy_Paste",
                              "actZy_reLoad", "actZy_SJtext", "actBill_ReLoadAllZy", "actBill_UpdateZyDataBaseInStr"};
    w->UpdateActions();
    // Checked first while changes are allowed, since actions that were disabled all along would
    // also pass the second loop.
    for (const char* name : changing)
        EXPECT_TRUE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(pane->actZy_Copy->isEnabled());
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (const char* name : changing)
        EXPECT_FALSE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
    // Copying changes nothing in the library, so it stays available in a read-only one.
    EXPECT_TRUE(pane->actZy_Copy->isEnabled());
    // Calls the edit directly, past the actions, so the pane itself has to refuse it.
    pane->EditCell(0, gcName, QStringLiteral("改名"));
    EXPECT_EQ(firstBill()->ZyItems(0)->fName, QStringLiteral("挖土"));
}

TEST_F(BillGuidanceWindowTest, TheLibraryCommandsAskTheirTextsAndTheImportKeepsGuidanceItCannotRead) {
    // The plain pointer is kept to watch the record after the bill has taken it over. It must not
    // be used after the import below, which replaces the records of the bill.
    auto* rec = new model::TBillZYItemRec;
    rec->fCode = QStringLiteral("1-3");
    firstBill()->AddZY(std::unique_ptr<model::TBillZYItemRec>(rec));
    // Both commands ask with the same kind of text box: this one for the short-cut of the library
    // to look in, the next one for the index to store.
    answerDialogs(QStringLiteral("J"));
    w->Action(QStringLiteral("actBill_ReLoadAllZy"))->trigger();
    EXPECT_EQ(rec->fName, QStringLiteral("人工运土"));
    answerDialogs(QStringLiteral("R1"));
    w->Action(QStringLiteral("actBill_UpdateZyDataBaseInStr"))->trigger();
    EXPECT_EQ(rec->LibIndex, QStringLiteral("R1"));
    // The bill is the one on display, so the command has to refresh the tab as well as change the
    // record.
    EXPECT_EQ(pane->lstBillZY->topLevelItem(1)->text(gcLibIndex), QStringLiteral("R1"));

    // There is no such file, so the import must give up before it removes anything: both records
    // stay.
    openPath = tmp.filePath(QStringLiteral("没有.txt"));
    w->UpdateActions();
    pane->actZy_SJtext->trigger();
    EXPECT_EQ(firstBill()->ZyItemCount(), 2);
    openPath = tmp.filePath(QStringLiteral("分析.txt"));
    QFile f(openPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A heading line loses its first character, here the 1, which leaves 挖土方 as the name.
    f.write(text::toCp936(QStringLiteral("1挖土方\r\n{1-1}人工挖土方/10m3/250\r\n")));
    f.close();
    pane->actZy_SJtext->trigger();
    // A successful import replaces the old guidance instead of adding to it: the record 1-3 is
    // gone.
    EXPECT_EQ(codes(), (QStringList{"*", "1-1"}));
    EXPECT_EQ(firstBill()->ZyItems(0)->fName, QStringLiteral("挖土方"));

    // Copy both rows, paste them into the same bill: four records.
    pane->lstBillZY->selectAll();
    pane->actZy_Copy->trigger();
    pane->actZy_Paste->trigger();
    EXPECT_EQ(codes(), (QStringList{"*", "1-1", "*", "1-1"}));
    // The pasted ration arrives without the price of 250 that the import gave the copied one.
    EXPECT_EQ(firstBill()->ZyItems(3)->Price, 0);
}

}  // namespace
}  // namespace qv::libraries
