// The library browser's GUI-free rules: groups of the library index, the group of a trade
// project, the chapter scan, the query history, the quantity rule of "替换" and stale
// positions after an index reload.

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "libraries/browser/library_browser.h"
#include "libraries/browser/library_queries.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using documents::TBudgetDataBase;
using documents::TDataBaseItem;

// Fills library index databases by hand and passes them to the browser's free functions, so the
// rules run without a window. The scan tests go further: they save a small bill library to a
// temporary folder, register it as entry 1 below group entry 0 and load its data index, from which
// chapters, queries and kept positions are then read. addItem serves both kinds of test. The order
// of its calls fixes the entry numbers that the tests expect, and the database owns each entry, so
// the returned pointer is only borrowed.
TDataBaseItem* addItem(TBudgetDataBase& db, int style, const QString& name, const QString& bid = {},
                       const QString& mark = {}, const QString& file = {}) {
    auto item = std::make_unique<TDataBaseItem>(&db);
    item->Style = documents::TDataBaseitemType(style);
    item->Name = name;
    item->Bid = bid;
    item->LoadClass = mark;
    item->LocalFileName = file;
    return db.AddItem(std::move(item));
}

// The style number picks the letter, 0 for A and 1 for B, while style 4 marks a library line.
// Entries 2 and 5 are therefore the two B groups, and the lines after them are their libraries.
TEST(LibraryBrowserRules, GroupsFollowTheLetterAndTheLibrarySelector) {
    TBudgetDataBase db;
    addItem(db, 0, QStringLiteral("建筑清单"), QStringLiteral("B1"));      // 0: A
    addItem(db, 4, QStringLiteral("清单库"), QStringLiteral("B1"));        // 1
    addItem(db, 1, QStringLiteral("建筑定额"), QStringLiteral("R1"), QStringLiteral("X"));  // 2: B
    addItem(db, 4, QStringLiteral("定额库一"), QStringLiteral("R1"));      // 3
    addItem(db, 4, QStringLiteral("定额库二"), QStringLiteral("R1"));      // 4
    addItem(db, 1, QStringLiteral("安装定额"), QStringLiteral("R2"), QStringLiteral("Y"));  // 5: B
    addItem(db, 4, QStringLiteral("安装库"), QStringLiteral("R2"));        // 6
    // No library file is loaded here, so the kind that GroupKind must report is written straight
    // into the group's index.
    db.GetItems(0)->DataIndex->fileType = model::ftBill;

    EXPECT_EQ(LibraryGroups(db, 0, {}), (QList<int>{0}));
    EXPECT_EQ(LibraryGroups(db, 1, {}), (QList<int>{2, 5}));
    // A selector keeps groups whose mark holds it, and groups without a mark.
    EXPECT_EQ(LibraryGroups(db, 1, QStringLiteral("Y")), (QList<int>{5}));
    EXPECT_TRUE(LibraryGroups(db, 3, {}).isEmpty());
    // Entry 6 carries Bid R2 and stands after group 5, so it must not show up among the libraries
    // of group 2.
    EXPECT_EQ(GroupLibraries(db, 2), (QList<int>{3, 4}));
    EXPECT_EQ(GroupKind(db, 0), model::ftBill);

    // SelectGroupForUnit answers with a position in this list, not with an entry number: a match
    // on entry 5 gives 1.
    const QList<int> groups = LibraryGroups(db, 1, {});
    const struct {
        const char* keys;
        int group;
    } cases[] = {{"R2;B1", 1}, {"R1\\R2;B9", 0}, {"R9", -1}, {"R2;", 1}, {"X;R1", -1}};
    // The part before the semicolon holds the keys for these groups, with a backslash between
    // several, and is compared with Bid. "R1\R2;B9" gives 0, the position of R1. "X;R1" gives -1:
    // X is the mark of a group and not its Bid, and R1 stands in the bill part.
    for (const auto& c : cases)
        EXPECT_EQ(SelectGroupForUnit(db, groups, QString::fromUtf8(c.keys)), c.group) << c.keys;
    // A bill group is chosen by the bill part.
    EXPECT_EQ(SelectGroupForUnit(db, {0}, QStringLiteral("R1;B1")), 0);
    // With the parts swapped, B1 is no longer in the bill part and nothing is chosen, although the
    // key occurs in the text.
    EXPECT_EQ(SelectGroupForUnit(db, {0}, QStringLiteral("B1;R1")), -1);

    // A prefix is wanted when the library's key is missing from the first part of the project's
    // keys. R1 is the second key of "R2\R1", which is enough to do without one.
    EXPECT_FALSE(WantsPrefix(QStringLiteral("R1"), QStringLiteral("R2\\R1;B1")));
    EXPECT_TRUE(WantsPrefix(QStringLiteral("R1"), QStringLiteral("R2;B1")));
}

// The rule works on the text. A trailing "/old" is cut off and "/new" put in its place, where a
// multiple of 1 adds no division, so "Q/10" from 10 to 1 becomes "Q". From 1 to 10 the whole
// expression is put in parentheses first, which keeps a sum such as Q+3 together under the
// division.
TEST(LibraryBrowserRules, ReplacingKeepsOrAdjustsTheQuantityExpression) {
    const struct {
        const char* expression;
        int oldMultiple, newMultiple;
        const char* result;
    } cases[] = {
        {"Q/10", 10, 100, "Q/100"},
        {"Q/10", 10, 1, "Q"},
        {"Q", 1, 10, "(Q)/10"},
        {"Q*2", 10, 100, "Q*2"},     // no division by the old multiple: carried unchanged
        {"Q/100", 10, 100, "Q/100"},  // ends with "0" but not with "/10"
        {"Q/10", 10, 10, "Q/10"},
        {"(Q+3)/100", 100, 10, "(Q+3)/10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplacedAmountExpression(QString::fromUtf8(c.expression), c.oldMultiple, c.newMultiple),
                  QString::fromUtf8(c.result))
            << c.expression << " " << c.oldMultiple << "->" << c.newMultiple;
}

// "c15" is stored as "C15", and the later "挖土" goes in front of it. Adding "C15" again is refused
// and does not move the old entry forward, as the order read back from the file shows.
TEST(LibraryBrowserRules, HistoryIsNewestFirstInUpperCaseWithoutDuplicates) {
    QTemporaryDir dir;
    const QString path = QueryHistoryPath(dir.filePath(QStringLiteral("企业定额")));
    // A history file that does not exist yet reads as an empty list.
    EXPECT_TRUE(LoadQueryHistory(path).isEmpty());
    QStringList history;
    EXPECT_TRUE(AddQueryToHistory(history, QStringLiteral("c15")));
    EXPECT_TRUE(AddQueryToHistory(history, QStringLiteral("挖土")));
    EXPECT_FALSE(AddQueryToHistory(history, QStringLiteral("C15")));
    EXPECT_FALSE(AddQueryToHistory(history, QString()));
    // The test itself never makes the folder 企业定额, so saving has to work for a library that had no
    // folder before.
    ASSERT_TRUE(SaveQueryHistory(path, history));
    EXPECT_EQ(LoadQueryHistory(path), (QStringList{QStringLiteral("挖土"), QStringLiteral("C15")}));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/GlobSearchKey.txt")));
    EXPECT_EQ(QueryText(QStringLiteral("  c20 ")), QStringLiteral("C20"));
}

// Keeps one loaded bill library for each test. Members are destroyed in reverse order, so the
// database goes before the temporary folder that holds its file.
class LibraryScanTest : public ::testing::Test {
protected:
    // The tree is page, division 0101, then two bills. The builder is gone when SetUp returns, so
    // the tests see only what went through the saved file and the loaded index.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::TLibraryBuilder bills(model::ftBill);
        bills.Version().ProductNo = 1;
        model::TSheetNode* page = bills.AddPage(bills.Root(), QStringLiteral("土石方工程"));
        model::TObjectNode* part = bills.AddLine(page, model::saPart, QStringLiteral("0101"), QStringLiteral("土方工程"));
        // The cast is unchecked: it relies on AddLine making a TBillNode for saBill, and AddZY
        // needs that type.
        auto* bill = static_cast<model::TBillNode*>(
            bills.AddLine(part, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2")));
        // The code "*" makes a record a heading; the codes after it are guidance lines below that
        // heading.
        for (const char* code : {"*", "1-1", "1-2"}) {
            auto rec = std::make_unique<model::TBillZYItemRec>();
            rec->fCode = QString::fromUtf8(code);
            rec->fName = QStringLiteral("指引") + rec->fCode;
            rec->fSelected = rec->fCode == QStringLiteral("1-1");
            bill->AddZY(std::move(rec));
        }
        bills.AddLine(part, model::saBill, QStringLiteral("010101002"), QStringLiteral("挖一般土方"), QStringLiteral("m3"));
        ASSERT_TRUE(bills.Save(dir.filePath(QStringLiteral("b.qds"))));
        addItem(db, 0, QStringLiteral("清单"), QStringLiteral("B1"));
        TDataBaseItem* lib = addItem(db, 4, QStringLiteral("清单库"), QStringLiteral("B1"), {},
                                     dir.filePath(QStringLiteral("b.qds")));
        ASSERT_TRUE(lib->LoadDataIndex());
    }
    QTemporaryDir dir;
    test::TLibraryClasses classes;
    TBudgetDataBase db;
};

// Chapters are opened one level at a time. A child with Placeholder set has more below it, which a
// later ChapterChildren call on its Entry fetches.
TEST_F(LibraryScanTest, ChaptersOpenLazilyAndGuidanceRowsGroupUnderTheirHeadings) {
    const documents::TDataIndex& index = *db.GetItems(1)->DataIndex;
    const QList<int> chapters = LibraryChapters(index);
    ASSERT_EQ(chapters.size(), 1);
    EXPECT_TRUE(HasStructureBelow(index, chapters[0]));
    bool deeper = false;
    const QList<TChapterChild> sections = ChapterChildren(index, chapters[0], 1, deeper);
    EXPECT_TRUE(deeper);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(index.GetItems(sections[0].Entry)->Code, QStringLiteral("0101"));
    EXPECT_TRUE(sections[0].Placeholder);
    // The second call starts from the entry found by the first. Both bills are leaves here: the
    // guidance records of the first bill do not count as chapter structure.
    const QList<TChapterChild> bills = ChapterChildren(index, sections[0].Entry, 2, deeper);
    ASSERT_EQ(bills.size(), 2);
    EXPECT_FALSE(bills[0].Placeholder);
    EXPECT_EQ(BillCaption(*index.GetItems(bills[1].Entry)), QStringLiteral("010101002 挖一般土方"));
    // The bill entry knows its guidance codes.
    ASSERT_TRUE(index.FindBillZyItemIndex(bills[0].Entry));
    EXPECT_TRUE(index.FindBillZyItemIndex(bills[0].Entry)->GuideCodes.contains(QStringLiteral("1-1")));

    model::TBillNode bill;
    // "1-0" comes before the first heading and so has no parent. The two headings land in rows 1
    // and 4, and each later code points back to the nearest heading above it, which gives the
    // parents -1, -1, 1, 1, -1, 4.
    for (const char* code : {"1-0", "*", "1-1", "1-2", "*", "2-1"}) {
        auto rec = std::make_unique<model::TBillZYItemRec>();
        rec->fCode = QString::fromUtf8(code);
        bill.AddZY(std::move(rec));
    }
    const std::vector<TGuidanceRow> rows = GuidanceRows(bill);
    ASSERT_EQ(rows.size(), 6u);
    const int parents[] = {-1, -1, 1, 1, -1, 4};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].ParentRow, parents[i]) << i;
    EXPECT_EQ(rows[1].Entry->Attrib, model::saPart);
    EXPECT_EQ(rows[2].Entry->Attrib, model::saRation);
}

// A hit is a reference that must be resolved before use. ResolveEntry and ResolveLibrary give null
// once the library's index was loaded again, so a caller has to test the result.
TEST_F(LibraryScanTest, QueriesFindBillsAndAStaleHitResolvesToNothing) {
    TLibraryQueries queries(db);
    // The division 土方工程 contains the text too, but only the bill 挖一般土方 is a hit.
    QList<TQueryGroup> groups = queries.QueryLibraries(model::ftBill, QStringLiteral("土方"), {});
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups[0].Hits.size(), 1);
    EXPECT_EQ(ResolveEntry(db, groups[0].Hits[0])->Code, QStringLiteral("010101002"));
    // A code part finds too; an empty result for a text nobody has.
    EXPECT_EQ(queries.QueryLibraries(model::ftBill, QStringLiteral("0101010"), {}).value(0).Hits.size(), 2);
    EXPECT_TRUE(queries.QueryLibraries(model::ftBill, QStringLiteral("混凝土"), {}).isEmpty());
    EXPECT_TRUE(queries.QueryLibraries(model::ftRation, QStringLiteral("土方"), {}).isEmpty());

    // The index is loaded again: the kept position names nothing any more.
    const TLibraryEntryRef kept = groups[0].Hits[0];
    ASSERT_TRUE(db.GetItems(1)->LoadDataIndex());
    EXPECT_EQ(ResolveEntry(db, kept), nullptr);
    EXPECT_EQ(ResolveLibrary(db, kept), nullptr);
    groups = queries.QueryLibraries(model::ftBill, QStringLiteral("土方"), {});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_NE(ResolveEntry(db, groups[0].Hits[0]), nullptr);
}

}  // namespace
}  // namespace qv::libraries
