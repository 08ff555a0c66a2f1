// "保存到企业定额" over real library files: the enterprise libraries that take a row, rows
// copied into a page and read back from the saved file, a failed save reported with the file
// left as it was, and the dialog worked through its widgets.

#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "documents/files/ration_file.h"
#include "documents/files/bill_file.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/resources/lines/save_node_to_user_data.h"
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Saves project rows into enterprise library files and checks what reaches the disk. SetUp
// calculates a small project as the source, writes one ration and one bill library with a page
// each, and registers them in a database. The tests build a library tree from that database, save
// nodes through it, and load the file again into a fresh object, so that a change held only in
// memory would not pass. The last test takes the same path through the dialog, which finds its
// database in the shared data instead.
class SaveToUserDataTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        // The amounts must be calculated first, because saved resource rows are compared with
        // them.
        file.Calc();
        dbDir = tmp.filePath(QStringLiteral("db"));
        QDir().mkpath(dbDir);
        db.SetDataBaseDir(dbDir);
        {
            // The builders live in a scope of their own and are gone before the libraries are
            // opened by a test.
            qv::test::TLibraryBuilder ration(model::ftRation);
            ration.AddPage(ration.Root(), QStringLiteral("土方"));
            ASSERT_TRUE(ration.SaveDocument(dbDir + QStringLiteral("/企业定额.qd")));
            qv::test::TLibraryBuilder bill(model::ftBill);
            bill.AddPage(bill.Root(), QStringLiteral("清单"));
            ASSERT_TRUE(bill.SaveDocument(dbDir + QStringLiteral("/企业清单.qd")));
        }
        // One library is registered by bare name and the next by full path, so both ways of
        // finding a file are used. The shortcut "u" marks an enterprise library; the third entry
        // names the same ration file but is filtered out by its "A".
        add(QStringLiteral("企业定额.qd"), QStringLiteral("我的定额"), QStringLiteral("u"));
        add(dbDir + QStringLiteral("/企业清单.qd"), QStringLiteral("我的清单"), QStringLiteral("u"));
        add(QStringLiteral("企业定额.qd"), QStringLiteral("别的库"), QStringLiteral("A"));  // not enterprise
        file.DataBase = &db;
    }
    void add(const QString& name, const QString& caption, const QString& shortCut) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->SetLocalFileName(name);
        item->Name = caption;
        item->ShortCut = shortCut;
        // The database takes ownership of the entry.
        db.AddItem(std::move(item));
    }
    QByteArray bytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The returned page belongs to the tree of AFile, so the caller supplies the file object and
    // must keep it alive while using the page.
    model::TSheetNode* reopenedPage(documents::TBaseFile& AFile, const QString& APath) {
        AFile.DataBase = &db;
        EXPECT_TRUE(AFile.Loadfromfile(APath));
        return AFile.StructRoot()->GetSheetNodes(0);
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    documents::TBudgetDataBase db;
    QString dbDir;
};

TEST_F(SaveToUserDataTest, LibrariesByKind) {
    TUserLibraryTree tree;
    tree.Build(&db, model::saRation);
    ASSERT_EQ(tree.Libraries.size(), 1u);
    EXPECT_EQ(tree.Libraries[0].Caption, QStringLiteral("我的定额"));
    EXPECT_EQ(tree.Libraries[0].Path, dbDir + QStringLiteral("/企业定额.qd"));
    // Building again replaces the previous list, so one tree can be used for several kinds.
    tree.Build(&db, model::saBill);
    ASSERT_EQ(tree.Libraries.size(), 1u);
    EXPECT_EQ(tree.Libraries[0].Caption, QStringLiteral("我的清单"));
    // A kind of -1 lifts the restriction by row kind, but the entry that is not an enterprise
    // library still stays out.
    tree.Build(&db, -1);
    EXPECT_EQ(tree.Libraries.size(), 2u);
    tree.Build(&db, model::saCL);  // no resource library
    EXPECT_TRUE(tree.Libraries.empty());
    EXPECT_TRUE(tree.Errors.isEmpty());
}

TEST_F(SaveToUserDataTest, OneRationWithAndWithoutItsResources) {
    TUserLibraryTree tree;
    tree.Build(&db, model::saRation);
    ASSERT_EQ(tree.Libraries.size(), 1u);
    TUserLibrary& lib = tree.Libraries[0];
    model::TSheetNode* page = lib.File->StructRoot()->GetSheetNodes(0);
    TObjectNode* ration = project.FirstRation;
    ration->View->Price = 123.5;
    QString error;
    // The last field set to true saves the ration without its resources; false, as in the second
    // call, takes them along.
    ASSERT_TRUE(SaveOneNode(lib, page, ration, {QStringLiteral("Q-1"), QStringLiteral("100m2"), QStringLiteral("挖土"), true},
                            &error))
        << error.toStdString();
    ASSERT_TRUE(SaveOneNode(lib, page, ration, {QStringLiteral("Q-1"), QStringLiteral("m3"), QStringLiteral("挖土"), false},
                            &error));
    documents::TRationFile reopened;
    model::TSheetNode* saved = reopenedPage(reopened, lib.Path);
    ASSERT_EQ(saved->NodeCount(), 2);  // the same code twice, in turn
    TObjectNode* alone = saved->Nodes(0);
    TObjectNode* full = saved->Nodes(1);
    EXPECT_EQ(alone->NodeCount(), 0);
    EXPECT_EQ(alone->Data()->Code, QStringLiteral("Q-1"));
    // The unit text is split: "100m2" gives a rate of 100, while plain "m3" gives 1.
    EXPECT_EQ(alone->Data()->UnitsRate, 100);
    EXPECT_DOUBLE_EQ(alone->Data()->Price, 123.5);
    EXPECT_EQ(alone->Origin, model::OtTemp);
    EXPECT_EQ(full->Data()->UnitsRate, 1);
    // The sort code is the position within the page, counted from 0.
    EXPECT_EQ(full->SortCode, 1);
    ASSERT_EQ(full->NodeCount(), ration->NodeCount());
    EXPECT_EQ(full->Nodes(0)->Data()->Code, QStringLiteral("R00001"));
    EXPECT_DOUBLE_EQ(full->Nodes(0)->Data()->Amount, ration->Nodes(0)->View->Amount);
    // Copied resources are marked in the same way as the ration above them.
    EXPECT_EQ(full->Nodes(0)->Origin, model::OtTemp);
}

TEST_F(SaveToUserDataTest, BillCodeCutAndListsByLibraryKind) {
    TUserLibraryTree tree;
    tree.Build(&db, -1);
    ASSERT_EQ(tree.Libraries.size(), 2u);
    // The libraries appear in the order in which they were registered, rations first.
    TUserLibrary& rations = tree.Libraries[0];
    TUserLibrary& bills = tree.Libraries[1];
    model::TSheetNode* billPage = bills.File->StructRoot()->GetSheetNodes(0);
    QString error;
    ASSERT_TRUE(SaveOneNode(bills, billPage, project.FirstBill,
                            {QStringLiteral("010101001001"), QStringLiteral("m3"), QStringLiteral("土方"), true}, &error));
    // A list of bills into the ration library adds nothing and leaves the file.
    const QByteArray before = bytes(rations.Path);
    std::vector<TObjectNode*> list = {project.FirstBill, project.FirstBill->ParentNode()->Nodes(1)};
    // The result is the number of rows added. Both bills are of the wrong kind for this library,
    // so it is 0 and the bytes on disk stay the same.
    EXPECT_EQ(SaveNodeList(rations, rations.File->StructRoot()->GetSheetNodes(0), list, false, &error), 0);
    EXPECT_EQ(bytes(rations.Path), before);
    EXPECT_EQ(SaveNodeList(bills, billPage, list, true, &error), 2);

    documents::TBillFile reopened;
    model::TSheetNode* saved = reopenedPage(reopened, bills.Path);
    ASSERT_EQ(saved->NodeCount(), 3);
    // The stored code is cut to its first nine digits, while the view keeps all twelve.
    EXPECT_EQ(saved->Nodes(0)->Data()->Code, QStringLiteral("010101001"));
    EXPECT_EQ(saved->Nodes(0)->View->Code, QStringLiteral("010101001001"));
    // Rows from the list continue the numbering after the bill saved singly: one row plus two
    // gives positions 0 to 2.
    EXPECT_EQ(saved->Nodes(2)->SortCode, 2);
    EXPECT_EQ(saved->Nodes(2)->NodeCount(), 0);  // "不保存清单组价"
}

TEST_F(SaveToUserDataTest, FailedSaveIsReportedAndTheFileKept) {
    TUserLibraryTree tree;
    tree.Build(&db, model::saRation);
    ASSERT_EQ(tree.Libraries.size(), 1u);
    TUserLibrary& lib = tree.Libraries[0];
    const QByteArray before = bytes(lib.Path);
    // The folder goes away under the open library: no file can be written there.
    const QString moved = dbDir + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(dbDir, moved));
    // A plain file under the folder's name also prevents the folder from being created again
    // during the save.
    QFile blocker(dbDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(SaveOneNode(lib, lib.File->StructRoot()->GetSheetNodes(0), project.FirstRation,
                             {QStringLiteral("Q-1"), QStringLiteral("m3"), QStringLiteral("挖土"), false}, &error));
    EXPECT_TRUE(error.contains(lib.Path)) << error.toStdString();
    // The blocker has to go first, because the rename needs the name to be free.
    QFile::remove(dbDir);
    ASSERT_TRUE(QDir().rename(moved, dbDir));
    EXPECT_EQ(bytes(lib.Path), before);
    // A library that does not load is named, and left out.
    QFile broken(dbDir + QStringLiteral("/企业定额.qd"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no library");
    broken.close();
    // Two enterprise entries now point to the unreadable file. Both drop out and the bill library
    // remains, so one bad file does not stop the others from loading.
    add(QStringLiteral("企业定额.qd"), QStringLiteral("坏库"), QStringLiteral("u"));
    tree.Build(&db, -1);
    ASSERT_EQ(tree.Libraries.size(), 1u);
    EXPECT_EQ(tree.Libraries[0].Caption, QStringLiteral("我的清单"));
    EXPECT_FALSE(tree.Errors.isEmpty());
}

TEST_F(SaveToUserDataTest, DialogAsksForAPageThenSaves) {
    app::TShareData share(*system);
    // The shared data is a local object registered globally, so it must be unregistered before the
    // test ends.
    app::SetShareData(&share);
    share.BudgetDataBase = std::make_unique<documents::TBudgetDataBase>();
    share.BudgetDataBase->SetDataBaseDir(dbDir);
    auto item = std::make_unique<documents::TDataBaseItem>(share.BudgetDataBase.get());
    item->SetLocalFileName(QStringLiteral("企业定额.qd"));
    item->Name = QStringLiteral("我的定额");
    item->ShortCut = QStringLiteral("u");
    share.BudgetDataBase->AddItem(std::move(item));
    QStringList messages;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        messages << text;
        return true;
    });
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TSaveDENodeToUserData*>(d);
        EXPECT_EQ(dlg->edtCode->text(), QStringLiteral("A1-111"));
        EXPECT_EQ(dlg->cbbUnit->currentText(), QStringLiteral("100m3"));
        EXPECT_EQ(dlg->tv1->topLevelItemCount(), 1);
        dlg->buttonOk->click();  // the library root is selected: no page yet
        // The result is still 0 after the click, so the refusal left the dialog open for a second
        // try.
        EXPECT_EQ(d->result(), 0);
        // The child of the library root is its page, which is a valid target.
        dlg->tv1->setCurrentItem(dlg->tv1->topLevelItem(0)->child(0));
        dlg->mmoName->setPlainText(QStringLiteral("企业挖土"));
        dlg->buttonOk->click();
        return d->result();
    }});
    EXPECT_TRUE(SaveNodeToUserData(project.FirstRation));
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择一个分部")});
    documents::TRationFile reopened;
    model::TSheetNode* saved = reopenedPage(reopened, dbDir + QStringLiteral("/企业定额.qd"));
    ASSERT_EQ(saved->NodeCount(), 1);
    EXPECT_EQ(saved->Nodes(0)->Data()->Name, QStringLiteral("企业挖土"));
    // The answerer refers to the local message list, so it is removed before that list goes out of
    // scope.
    app::SetMessageAnswerer({});
    app::SetShareData(nullptr);
}

}  // namespace
}  // namespace qv::tools::editing::test
