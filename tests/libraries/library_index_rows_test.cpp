// The rows of the library index editor over a real library database: what a typed cell, the
// file choice and the row commands do to the entries.

#include "documents/library/library_database.h"
#include "libraries/browser/library_index_rows.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using documents::TDataBaseItem;
using Rows = TLibraryIndexRows;

// Runs the index editor's row rules on a database in a temporary folder, with no grid involved.
// SetUp saves one real ration library there and registers a group as row 0 and that library as row
// 1. TLibraryIndexRows works on the database it is given, so the tests type through it and read
// the entries back directly; its Modified flag tells whether a command changed anything. The name
// "ABC" is in Latin letters because the rules on letter case could not be seen with a Chinese
// name.
class LibraryIndexRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The application folder and the database folder name are set first, since GetDataBaseDir
        // is used right after for making the folder and saving the library.
        db.SetAppDir(tmp.path());
        db.SetDataBaseDir(QStringLiteral("数据库"));
        QDir().mkpath(db.GetDataBaseDir());
        test::TLibraryBuilder lib(model::ftRation);
        lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        // The file has to exist on disk: the test for broken rows expects row 1 to be in order
        // until an error or another file is set.
        ASSERT_TRUE(lib.Save(db.GetDataBaseDir() + QStringLiteral("/定额库.deks")));
        add(0, "建筑定额", "");
        add(4, "ABC", "定额库.deks");
    }
    TDataBaseItem* add(int style, const char* name, const char* file) {
        auto item = std::make_unique<TDataBaseItem>(&db);
        item->Style = documents::TDataBaseitemType(style);
        item->Name = QString::fromUtf8(name);
        // The setter is used here, while other tests read the stored LocalFileName back to check
        // that it is relative.
        item->SetLocalFileName(QString::fromUtf8(file));
        return db.AddItem(std::move(item));
    }

    test::TLibraryClasses classes;
    QTemporaryDir tmp;
    documents::TBudgetDataBase db;
};

// Letters A to D give the styles 0 to 3, and "dx" counts as D. Other text, including an empty one,
// makes the row a library line of style 4, which shows no letter.
TEST_F(LibraryIndexRowsTest, TheLetterIsTheFirstCharacterAToDInEitherCase) {
    const struct {
        const char* typed;
        int style;
        const char* shown;
    } cases[] = {{"b", 1, "B"}, {"A", 0, "A"}, {"dx", 3, "D"}, {"E", 4, ""}, {"", 4, ""}, {"1", 4, ""}};
    Rows rows(db);
    for (const auto& c : cases) {
        // The answer is not checked, because "" and "1" follow "E" and find style 4 already set.
        rows.SetText(1, Rows::colStyle, QString::fromUtf8(c.typed));
        EXPECT_EQ(db.GetItems(1)->Style, c.style) << c.typed;
        EXPECT_EQ(rows.Text(1, Rows::colStyle), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// SetText returns false and leaves Modified alone when the new text equals the old one apart from
// letter case, so "abc" does not replace "ABC".
TEST_F(LibraryIndexRowsTest, OnlyADifferenceBeyondLetterCaseChangesAnEntry) {
    Rows rows(db);
    EXPECT_FALSE(rows.SetText(1, Rows::colName, QStringLiteral("abc")));
    EXPECT_EQ(db.GetItems(1)->Name, QStringLiteral("ABC"));
    EXPECT_FALSE(rows.Modified);
    // The row number and the error text are shown only.
    db.GetItems(1)->ErrorStr = QStringLiteral("文件不存在");
    EXPECT_FALSE(rows.SetText(1, Rows::colNo, QStringLiteral("7")));
    EXPECT_FALSE(rows.SetText(1, Rows::colError, QString()));
    EXPECT_EQ(db.GetItems(1)->ErrorStr, QStringLiteral("文件不存在"));
    // A file retyped in another case is no change and keeps its error text; another file
    // clears it.
    EXPECT_FALSE(rows.SetText(1, Rows::colFile, QStringLiteral("定额库.DEKS")));
    EXPECT_EQ(db.GetItems(1)->ErrorStr, QStringLiteral("文件不存在"));
    EXPECT_FALSE(rows.Modified);
    EXPECT_TRUE(rows.SetText(1, Rows::colFile, QStringLiteral("其他.deks")));
    EXPECT_TRUE(db.GetItems(1)->ErrorStr.isEmpty());
    EXPECT_TRUE(rows.Modified);
    EXPECT_TRUE(rows.SetText(1, Rows::colName, QStringLiteral("ABD")));
    EXPECT_TRUE(rows.SetText(1, Rows::colLoadClass, QStringLiteral("ab")));
    EXPECT_TRUE(rows.SetText(1, Rows::colBeforeChar, QStringLiteral("T")));
    // The text is kept as typed: ignoring letter case applies to the comparison and not to what is
    // stored.
    EXPECT_EQ(db.GetItems(1)->LoadClass, QStringLiteral("ab"));
    EXPECT_EQ(db.GetItems(1)->ShortCutBeforeChar, QStringLiteral("T"));
}

// Text that is no number is stored as 0, and 0 is shown as an empty cell, so "x" and "" look alike
// afterwards. Blanks around a number are ignored, as " 5 " shows.
TEST_F(LibraryIndexRowsTest, TheDivisionIsAnIntegerShownWithoutAZero) {
    Rows rows(db);
    const struct {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"12", 12, "12"}, {"x", 0, ""}, {"3", 3, "3"}, {"", 0, ""}, {" 5 ", 5, "5"}};
    for (const auto& c : cases) {
        rows.SetText(1, Rows::colPartid, QString::fromUtf8(c.typed));
        EXPECT_EQ(db.GetItems(1)->Partid, c.stored) << c.typed;
        EXPECT_EQ(rows.Text(1, Rows::colPartid), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// ChooseFile takes a full path and stores the part below the database folder. The name comes from
// the file name without its last extension only, so "建筑定额.2024.deks" keeps its ".2024". The folder
// 土建 is never made here: choosing does not depend on the file being there.
TEST_F(LibraryIndexRowsTest, AChosenFileNamesAnUnnamedOrFailedEntryAndIsKeptRelative) {
    Rows rows(db);
    const QString dir = db.GetDataBaseDir();
    const int blank = rows.AddRow();
    EXPECT_TRUE(rows.IsBroken(blank));  // no file yet
    ASSERT_TRUE(rows.ChooseFile(blank, dir + QStringLiteral("/土建/建筑定额.2024.deks")));
    EXPECT_EQ(db.GetItems(blank)->Name, QStringLiteral("建筑定额.2024"));
    EXPECT_EQ(db.GetItems(blank)->LocalFileName, QStringLiteral("土建/建筑定额.2024.deks"));
    // A named entry keeps its name, unless the last load failed.
    ASSERT_TRUE(rows.ChooseFile(1, dir + QStringLiteral("/乙.deks")));
    EXPECT_EQ(db.GetItems(1)->Name, QStringLiteral("ABC"));
    // An error text stands for a failed load. It lets the next choice replace the name "ABC", and
    // that choice clears the text as well.
    db.GetItems(1)->ErrorStr = QStringLiteral("文件格式损坏,无法打开");
    ASSERT_TRUE(rows.ChooseFile(1, dir + QStringLiteral("/定额库.deks")));
    EXPECT_EQ(db.GetItems(1)->Name, QStringLiteral("定额库"));
    EXPECT_TRUE(db.GetItems(1)->ErrorStr.isEmpty());
    EXPECT_EQ(db.GetItems(1)->LocalFileName, QStringLiteral("定额库.deks"));
    // A row beyond the list is refused; there are three entries at this point.
    EXPECT_FALSE(rows.ChooseFile(9, dir + QStringLiteral("/定额库.deks")));
}

TEST_F(LibraryIndexRowsTest, LibraryRowsWithAMissingFileOrAnErrorAreBrokenGroupRowsNever) {
    Rows rows(db);
    EXPECT_TRUE(rows.IsGroupRow(0));
    EXPECT_FALSE(rows.IsBroken(0));
    EXPECT_FALSE(rows.IsBroken(1));
    db.GetItems(1)->ErrorStr = QStringLiteral("文件格式损坏,无法打开");
    EXPECT_TRUE(rows.IsBroken(1));
    // Typing another file clears the error text, so the row is broken from here on because the
    // file is missing and no longer because of the error.
    rows.SetText(1, Rows::colFile, QStringLiteral("没有.deks"));
    EXPECT_TRUE(rows.IsBroken(1));
}

// InsertRow(1) pushes "ABC" from 1 to 2, and InsertRow(-1) appends as entry 3, whose shown number
// is 4 because numbering starts at 1. Deleting row 0 then brings "ABC" back to 1, and deleting the
// missing row 5 changes nothing.
TEST_F(LibraryIndexRowsTest, RowsAreInsertedBeforeTheFocusedEntryOrAppended) {
    Rows rows(db);
    EXPECT_EQ(rows.InsertRow(1), 1);
    EXPECT_EQ(db.GetItemCount(), 3);
    EXPECT_TRUE(db.GetItems(1)->Name.isEmpty());
    EXPECT_EQ(db.GetItems(1)->Style, documents::LibraryLineStyle);
    EXPECT_EQ(db.GetItems(2)->Name, QStringLiteral("ABC"));
    EXPECT_EQ(rows.InsertRow(-1), 3);
    EXPECT_EQ(rows.Text(3, Rows::colNo), QStringLiteral("4"));
    EXPECT_TRUE(rows.DeleteRow(0));
    EXPECT_FALSE(rows.DeleteRow(5));
    EXPECT_EQ(db.GetItemCount(), 3);
    EXPECT_EQ(db.GetItems(1)->Name, QStringLiteral("ABC"));
    EXPECT_TRUE(rows.Modified);
}

}  // namespace
}  // namespace qv::libraries
