// Library lookups by locator over small library files built in code, and find and replace
// over a project tree and a resource summary.

#include "documents/library/search_and_replace.h"

#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/structure/struct_record.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::model;

// Joins the library record codes in list order, so the expected strings pin order as well as
// content. An entry that is not a TObjectNode shows up as "?" instead of vanishing, and an empty
// list gives an empty string.
QString CodesOf(TSearchCustomNodeList& AList) {
    QStringList codes;
    for (int i = 0; i < AList.GetCount(); ++i) {
        auto* node = dynamic_cast<TObjectNode*>(AList.GetObject2(i));
        codes << (node ? node->OwnData()->Code : QStringLiteral("?"));
    }
    return codes.join(u',');
}

// Puts three one-page library files on disk and registers them in Db, so the lookups run against
// really saved and indexed files. The searchers made by Search borrow Doc, Rule, Db and both
// lists, so hits outlive the searcher that fetched them and a later searcher sees them.
class LocalDataBaseTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    test::TLibraryClasses Classes;
    QTemporaryDir Dir;
    TBudgetDataBase Db;
    TFileRule Rule;
    TModelDocument Doc;
    TSearchCustomNodeList LocalResults;
    TSearchCustomNodeList FindResults;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Db.AppDir = Dir.path();
        Db.DataBaseDir = QStringLiteral("库");
        // The folder has to exist before the first library is saved into it.
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("库")));
        // The brace lists below fill these fields by position: kind, code, name, unit, size and
        // model.
        struct Line {
            TAttrib kind;
            const char* code;
            const char* name;
            const char* units;
            const char* spec;
        };
        // Builds, saves, registers and indexes one library. A failed ASSERT leaves only the
        // lambda, so the remaining libraries are still tried, but the fatal failure keeps gtest
        // from running the test body.
        auto library = [&](TFileType AType, const char* AFile, std::initializer_list<Line> ALines) {
            test::TLibraryBuilder lib(AType);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
            for (const Line& l : ALines)
                lib.AddLine(page, l.kind, QString::fromUtf8(l.code), QString::fromUtf8(l.name),
                            QString::fromUtf8(l.units), 1, QString::fromUtf8(l.spec));
            const QString file = QString::fromUtf8(AFile);
            ASSERT_TRUE(lib.Save(Db.GetDataBaseDir() + u'/' + file));
            auto item = std::make_unique<TDataBaseItem>();
            // The file name also serves as Bid, which gives each of the three libraries a
            // different one. The item is moved into Db, so the index is loaded through the pointer
            // AddItem returns.
            item->SetLocalFileName(file);
            item->Bid = file;
            ASSERT_TRUE(Db.AddItem(std::move(item))->LoadDataIndex());
        };
        // Code and name are repeated in the ration library below, so that a bare A1-1 has a hit in
        // two libraries.
        library(ftBill, "b.qds", {{saBill, "A1-1", "平整场地", "m2", ""}});
        // A3-5 and A3-6 share their name and differ in unit, so a name lookup needs the unit to
        // tell them apart.
        library(ftRation, "r.deks",
                {{saRation, "A1-1", "平整场地", "m2", ""},
                 {saRation, "A3-5", "水泥砂浆找平", "m2", ""},
                 {saRation, "A3-6", "水泥砂浆找平", "m3", ""}});
        // Here name and unit are the same, which leaves only code and size to separate the two
        // lines.
        library(ftBasic, "c.cls",
                {{saCL, "C001", "水泥", "t", "P.O42.5"}, {saCL, "C002", "水泥", "t", "P.O32.5"}});
    }

    // The nodes of the lookup results belong to the list, as they do in a document.
    void TearDown() override { LocalResults.FreeNodes(); }

    // Makes a new searcher over the fixture's own lists. Without a database the pointer is null
    // while the lists stay shared, so such a searcher can still empty results fetched by another
    // one.
    TSearchAndReplace Search(bool AWithDataBase = true) {
        TSearchAndReplace search(&Doc, &LocalResults, &FindResults);
        search.DataBase = AWithDataBase ? &Db : nullptr;
        search.FileRule = &Rule;
        return search;
    }
};

TEST_F(LocalDataBaseTest, ABareCodeSearchesEveryLibraryOnceForTheSameLocator) {
    TSearchAndReplace search = Search();
    ASSERT_EQ(search.LocalDataBase(QStringLiteral("{a1-1}"), {}, false), &LocalResults);
    // One hit comes from b.qds and one from r.deks, although the locator is written in lower case.
    EXPECT_EQ(CodesOf(LocalResults), QStringLiteral("A1-1,A1-1"));
    TCustomNode* first = LocalResults.GetObject2(0);
    // The same code again is answered by the nodes already fetched.
    search.LocalDataBase(QStringLiteral("{A1-1}"), {}, false);
    // The same address shows that the list was not rebuilt, and the count of 2 below that the hits
    // were not appended a second time.
    EXPECT_EQ(LocalResults.GetObject2(0), first);
    EXPECT_EQ(LocalResults.GetCount(), 2);
}

// Filters of the locator: the texts given must equal the hit's (letter case ignored), the
// type chooses the libraries and the kinds kept.
TEST_F(LocalDataBaseTest, LocatorFieldsFilterTheHits) {
    struct Case {
        const char* locator;
        const char* codes;
    };
    // A name without a code also finds longer names containing it: 水泥 with 类型=2 gives A3-5 and
    // A3-6, both called 水泥砂浆找平. A unit alone finds nothing, as the last row shows. Types 3 and 4
    // both reach the C lines, and type 6 gives the same hits here as no type.
    for (const Case& c : {
             Case{"{编号=A1-1;类型=1}", "A1-1"},
             Case{"{编号=A3-5;单位=M2}", "A3-5"},
             Case{"{编号=A3-5;名称=别的}", ""},
             Case{"{名称=水泥;类型=2}", "A3-5,A3-6"},
             Case{"{名称=水泥砂浆找平;单位=m3;类型=2}", "A3-6"},
             Case{"{名称=水泥;类型=3}", "C001,C002"},
             Case{"{名称=水泥;类型=4}", "C001,C002"},
             Case{"{名称=水泥;规格型号=p.o42.5}", "C001"},
             Case{"{名称=水泥}", "A3-5,A3-6,C001,C002"},
             Case{"{名称=水泥;类型=6}", "A3-5,A3-6,C001,C002"},
             Case{"{单位=m2}", ""},
         }) {
        SCOPED_TRACE(c.locator);
        // The searcher is new for each row but LocalResults is not, so a row also fails if hits of
        // the row before it remain.
        TSearchAndReplace search = Search();
        search.LocalDataBase(QString::fromUtf8(c.locator), {}, false);
        EXPECT_EQ(CodesOf(LocalResults), QString::fromUtf8(c.codes));
    }
}

TEST_F(LocalDataBaseTest, NoLocatorOrNoDatabaseEmptiesTheResults) {
    TSearchAndReplace search = Search();
    search.LocalDataBase(QStringLiteral("{C001}"), {}, false);
    // Makes sure there is something to empty, since a count of 0 after the next call would
    // otherwise prove nothing.
    ASSERT_EQ(LocalResults.GetCount(), 1);
    // Without braces the text is not taken as a locator. The call returns null and still drops the
    // earlier hit.
    EXPECT_EQ(search.LocalDataBase(QStringLiteral("C001"), {}, false), nullptr);
    EXPECT_EQ(LocalResults.GetCount(), 0);

    // Fills the list again, so that the searcher without a database has a hit to clear.
    search.LocalDataBase(QStringLiteral("{C001}"), {}, false);
    TSearchAndReplace without = Search(false);
    EXPECT_EQ(without.LocalDataBase(QStringLiteral("{C001}"), {}, false), nullptr);
    EXPECT_EQ(LocalResults.GetCount(), 0);
    EXPECT_EQ(without.LocalDataBaseResultObjectNode(QStringLiteral("{C001}"), {}, false), nullptr);
}

// The handed-out node leaves the results: later lookups never free it, and an attaching
// interface entry can take it over exactly once.
TEST_F(LocalDataBaseTest, TheHandedOutNodeBelongsToTheCaller) {
    TSearchAndReplace search = Search();
    // Two lines match, C001 and C002. The first is handed out and the second stays behind in the
    // list.
    IObjectNode* handed = search.LocalDataBaseResultObjectNode(QStringLiteral("{名称=水泥;类型=3}"), {}, false);
    ASSERT_NE(handed, nullptr);
    TObjectNode* node = NodeOf(handed);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->OwnData()->Code, QStringLiteral("C001"));
    EXPECT_EQ(LocalResults.IndexOf(node), -1);
    EXPECT_EQ(CodesOf(LocalResults), QStringLiteral("C002"));

    search.LocalDataBase(QStringLiteral("{A3-5}"), {}, false);  // frees the other results
    // Reading the name after another lookup shows that the node survived the freeing of the old
    // results.
    EXPECT_EQ(node->OwnData()->Name, QStringLiteral("水泥"));
    // The node is no longer in the list that TearDown frees, so the unique_ptr takes over its
    // deletion. It must stay in scope for the second call below, which passes the same raw pointer
    // and gets null, so that two owners cannot arise.
    std::unique_ptr<TObjectNode> taken = TakeUnattachedNode(node);
    EXPECT_EQ(taken.get(), node);
    EXPECT_EQ(TakeUnattachedNode(node), nullptr);

    // The plain variant leaves its node in the list.
    TObjectNode* inList = search.LocalDataBaseResultObjectNode2(QStringLiteral("{C002}"), {}, false);
    ASSERT_NE(inList, nullptr);
    EXPECT_EQ(LocalResults.IndexOf(inList), 0);
}

// The project document answers through its own lists, database and options.
TEST_F(LocalDataBaseTest, TheProjectDocumentSearchesThroughItsOwnLists) {
    TProjectFile project;
    // A new project has no database yet, so even a valid locator gives null.
    EXPECT_EQ(project.LocalDataBase(QStringLiteral("{A3-5}"), {}, false), nullptr);
    // The project only borrows Db. As a local of the test body it is destroyed before the
    // fixture's members.
    project.DataBase = &Db;
    ASSERT_EQ(project.LocalDataBase(QStringLiteral("{A3-5}"), {}, false), project.LocalResults.get());
    EXPECT_EQ(CodesOf(*project.LocalResults), QStringLiteral("A3-5"));
    TObjectNode* node = project.LocalDataBaseResultObjectNode2(QStringLiteral("{C002}"), {}, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->OwnData()->Code, QStringLiteral("C002"));

    TSheetNode* page = project.StructRoot()->GetSheetNodes(0);
    ASSERT_NE(page, nullptr);
    auto bill = CreateObjectNode(ntBill);
    bill->Attrib = saBill;
    bill->View->Name = QStringLiteral("平整场地");
    // The raw pointer is taken before the move, because bill is empty once the page owns the node.
    TObjectNode* added = bill.get();
    page->AddNode(std::move(bill));
    // The lock does not hide the bill from the search: it is still found once, and only ReplaceAll
    // leaves it alone.
    project.FileCalcOption->LockBill = true;
    ASSERT_EQ(project.FindInTree(QStringLiteral("平整"), project.StructRoot(), TAttribSet::AllLines(),
                                 false, false)->GetCount(), 1);
    project.ReplaceAll(QStringLiteral("平整"), QStringLiteral("整平"));
    EXPECT_EQ(added->View->Name, QStringLiteral("平整场地"));
    project.FileCalcOption->LockBill = false;
    // No new search is needed after unlocking. The bill is still among the results of the
    // FindInTree above, and the lock is looked at when replacing.
    project.ReplaceOne(QStringLiteral("平整"), QStringLiteral("整平"), added);
    EXPECT_EQ(added->View->Name, QStringLiteral("整平场地"));
}

// ---- find and replace -------------------------------------------------------------------

class FindTest : public ::testing::Test {
protected:
    test::TLibraryClasses Classes;
    // Registers a null creator for the summary and keeps the one that was there before. This runs
    // while the fixture is constructed, ahead of SetUp, and TearDown puts the old creator back.
    TStructRecordCreator OldSummary =
        RegisterStructRecordClass(TStructRecordKind::BasicList, nullptr);
    // Held by pointer so that the tree can be built after SetUp has registered the summary class
    // and dropped before TearDown restores the old creator.
    std::unique_ptr<test::TLibraryBuilder> Project;
    TFileRule Rule;
    TFileCalcOption Options;
    TSearchCustomNodeList LocalResults;
    TSearchCustomNodeList FindResults;
    // Borrowed pointers into the tree owned by Project, valid until Project is reset.
    TObjectNode *Division = nullptr, *Bill = nullptr, *Ration = nullptr, *Cement = nullptr,
                *Steel = nullptr, *Analysis = nullptr;

    // Builds one branch: page, division, bill, and under the bill the ration with its two
    // materials and the analysis line. The search words are spread over different texts on
    // purpose: 水泥 stands in the name of Cement, in the size of Steel and in the name of Analysis.
    void SetUp() override {
        RegisterBasicListClass();
        Project = std::make_unique<test::TLibraryBuilder>(ftPro);
        TSheetNode* page = Project->AddPage(Project->Root(), QStringLiteral("分部分项"));
        Division = Project->AddLine(page, saPart, QStringLiteral("0101"), QStringLiteral("土方工程"));
        Bill = Project->AddLine(Division, saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"),
                                QStringLiteral("m2"));
        Bill->View->IndContent = QStringLiteral("土壤类别:三类土");
        Ration = Project->AddLine(Bill, saRation, QStringLiteral("A1-1"), QStringLiteral("人工平整场地"),
                                  QStringLiteral("m2"));
        Ration->View->AmountExpression = QStringLiteral("L*B");
        Cement = Project->AddLine(Ration, saCL, QStringLiteral("C001"), QStringLiteral("水泥"), QStringLiteral("t"),
                                  300, QStringLiteral("P.O42.5"));
        Steel = Project->AddLine(Ration, saZC, QStringLiteral("Z01"), QStringLiteral("钢筋"), QStringLiteral("t"),
                                 4000, QStringLiteral("水泥色"));
        Steel->Remark = QStringLiteral("甲供");
        Analysis = Project->AddLine(Bill, saRation, QStringLiteral("A9-9"), QStringLiteral("水泥分析"));
        // This mode makes the search pass over the line, although its name contains 水泥.
        Analysis->PostionMode = pmtExchagnePage;
    }
    void TearDown() override {
        Project.reset();
        RegisterStructRecordClass(TStructRecordKind::BasicList, OldSummary);
    }

    // Rule and Options are passed by address, so a test can flip their locks after the searcher
    // has been made.
    TSearchAndReplace Search() {
        TSearchAndReplace search(Project.get(), &LocalResults, &FindResults);
        search.FileRule = &Rule;
        search.CalcOption = &Options;
        return search;
    }
    // Lists the hits in result order. Summary items get the prefix "item ", which keeps the item
    // Z01 apart from the tree line Z01. Entries of other types are left out.
    QString Found() {
        QStringList codes;
        for (int i = 0; i < FindResults.GetCount(); ++i)
            if (auto* node = dynamic_cast<TObjectNode*>(FindResults.GetObject2(i)))
                codes << node->OwnData()->Code;
            else if (auto* item = dynamic_cast<TBasicItem*>(FindResults.GetObject2(i)))
                codes << QStringLiteral("item ") + item->Code;
        return codes.join(u',');
    }
};

TEST_F(FindTest, TreeSearchLooksAtEachTextOfTheKindsAsked) {
    struct Case {
        const char* text;
        TAttribSet kinds;
        const char* found;
    };
    // A text matches when it is contained, so 0101 finds both the division 0101 and the bill
    // 010101001. Narrowing the kinds to saCL drops Z01 from the 水泥 hits.
    for (const Case& c : {
             Case{"水泥", TAttribSet::AllLines(), "C001,Z01"},   // name, size and model; analysis skipped
             Case{"水泥", {saCL}, "C001"},
             Case{"三类土", TAttribSet::AllLines(), "010101001"},  // item features
             Case{"L*B", TAttribSet::AllLines(), "A1-1"},          // quantity expression
             Case{"甲供", TAttribSet::AllLines(), "Z01"},           // remark
             Case{"0101", TAttribSet::AllLines(), "0101,010101001"},
             Case{"平整", {saBill}, "010101001"},
             Case{"M2", TAttribSet::AllLines(), ""},               // letter case counts
         }) {
        SCOPED_TRACE(c.text);
        Search().FindInTree(QString::fromUtf8(c.text), Project->Root(), c.kinds, false, false);
        EXPECT_EQ(Found(), QString::fromUtf8(c.found));
    }
    // The search stays inside the start node's subtree.
    Search().FindInTree(QStringLiteral("0101"), Bill, TAttribSet::AllLines(), false, false);
    // The division 0101 also matches but lies above the start node, so only the bill remains.
    EXPECT_EQ(Found(), QStringLiteral("010101001"));
}

TEST_F(FindTest, ChangedAndTaggedLinesAreListedOnce) {
    static_cast<TBillNode*>(Bill)->TenderUpdateState = 2;
    Bill->NodeColor = 0xFF;
    Cement->NodeColor = 0x00FF00;
    // 没有 occurs in none of the texts, so only the two flags bring lines in: the first adds changed
    // lines, the second coloured ones. The bill qualifies for both and is listed once.
    Search().FindInTree(QStringLiteral("没有"), Project->Root(), TAttribSet::AllLines(), true, true);
    EXPECT_EQ(Found(), QStringLiteral("010101001,C001"));
    // Without the colour flag C001 drops out, while the bill stays because of its update state.
    Search().FindInTree(QStringLiteral("没有"), Project->Root(), TAttribSet::AllLines(), true, false);
    EXPECT_EQ(Found(), QStringLiteral("010101001"));
    Search().FindInTree(QStringLiteral("平整"), Project->Root(), TAttribSet::AllLines(), true, true);
    // The hits follow the tree and not the reason they were listed: the bill for text, state and
    // colour, A1-1 for its text, C001 for its colour.
    EXPECT_EQ(Found(), QStringLiteral("010101001,A1-1,C001"));
}

TEST_F(FindTest, ReplaceChangesTheFoundLinesThroughTheirSetters) {
    TSearchAndReplace search = Search();
    search.FindInTree(QStringLiteral("水泥"), Project->Root(), TAttribSet::AllLines(), false, false);
    ASSERT_EQ(Found(), QStringLiteral("C001,Z01"));
    // A known key, so that a change of it later reveals that the name was set.
    Cement->GLJGUID = QStringLiteral("KEY");

    // Replacing a text by itself and searching for an empty text must both do nothing. The key
    // still being KEY shows that the line was not touched, which the unchanged name alone could
    // not.
    search.ReplaceAll(QStringLiteral("水泥"), QStringLiteral("水泥"));
    search.ReplaceAll(QString(), QStringLiteral("x"));
    EXPECT_EQ(Cement->View->GetName(), QStringLiteral("水泥"));
    EXPECT_EQ(Cement->GLJGUID, QStringLiteral("KEY"));

    search.ReplaceOne(QStringLiteral("水泥"), QStringLiteral("砂浆"), Ration);  // not found
    search.ReplaceOne(QStringLiteral("水泥"), QStringLiteral("白水泥"), Steel);
    // Main materials have their size and model replaced too.
    EXPECT_EQ(Steel->View->SpecName, QStringLiteral("白水泥色"));
    // Cement is among the results too, but ReplaceOne changes only the node it is given.
    EXPECT_EQ(Cement->View->GetName(), QStringLiteral("水泥"));

    // Still works on the results of the first search. Steel now reads 白水泥色, which contains 水泥, and
    // becomes 白硅酸盐水泥色.
    search.ReplaceAll(QStringLiteral("水泥"), QStringLiteral("硅酸盐水泥"));
    EXPECT_EQ(Cement->View->Name, QStringLiteral("硅酸盐水泥"));
    // Other materials keep their size and model.
    EXPECT_TRUE(Cement->View->SpecName.isEmpty());
    EXPECT_EQ(Steel->View->SpecName, QStringLiteral("白硅酸盐水泥色"));
    // The key changed together with the name, so the replacement did not merely overwrite the
    // text.
    EXPECT_NE(Cement->GLJGUID, QStringLiteral("KEY"));
    // The library record stays as it came from the library.
    EXPECT_EQ(Cement->OwnData()->Name, QStringLiteral("水泥"));
}

// The resource line comes back into the summary under its new texts.
TEST_F(FindTest, ReplacedResourceLinesReenterTheSummary) {
    // The cast succeeds only if the root was built with the real summary class registered in
    // SetUp.
    auto* summary = dynamic_cast<TBasicList*>(Project->Root()->BasicList.get());
    ASSERT_NE(summary, nullptr);
    auto names = [&] {
        QStringList list;
        for (int i = 0; i < summary->GetItemCount(); ++i)
            list << summary->GetItems(i)->Name;
        // Sorted because the order of the summary items is not what is tested.
        list.sort();
        return list.join(u',');
    };
    ASSERT_EQ(names(), QStringLiteral("水泥,钢筋"));
    TSearchAndReplace search = Search();
    search.FindInTree(QStringLiteral("钢筋"), Project->Root(), TAttribSet::AllLines(), false, false);
    search.ReplaceAll(QStringLiteral("钢筋"), QStringLiteral("螺纹钢"));
    EXPECT_TRUE(names().contains(QStringLiteral("螺纹钢")));

    // The summary search lists only items with a consumption.
    for (int i = 0; i < summary->GetItemCount(); ++i)
        summary->GetItems(i)->Amount = summary->GetItems(i)->Name == QStringLiteral("螺纹钢") ? 2 : 0;
    // Both materials are measured in t, yet only Z01 has an amount. The hits go into the same
    // FindResults as those of a tree search.
    search.FindInSummary(QStringLiteral("t"), summary);
    EXPECT_EQ(Found(), QStringLiteral("item Z01"));
    search.FindInSummary(QStringLiteral("水泥"), summary);
    // The item named 水泥 is left out for its amount of 0, and Z01 is not listed either.
    EXPECT_EQ(Found(), QString());
}

TEST_F(FindTest, LockedBillsAreNotReplaced) {
    TSearchAndReplace search = Search();
    // Pass 0 locks through the tender flag together with the file rule, pass 1 through the
    // calculation option. Each pass sets all three values, so only one lock is active at a time.
    for (int lock = 0; lock < 2; ++lock) {
        SCOPED_TRACE(lock);
        Project->Root()->IsTender = lock == 0;
        Rule.LockTenderProject = lock == 0;
        Options.LockBill = lock == 1;
        // The ration turns into 人工整平场地 in pass 0 and no longer contains 平整, so from then on the
        // bill is the line that can match.
        search.FindInTree(QStringLiteral("平整"), Project->Root(), TAttribSet::AllLines(), false, false);
        search.ReplaceAll(QStringLiteral("平整"), QStringLiteral("整平"));
        EXPECT_EQ(Bill->View->GetName(), QStringLiteral("平整场地"));
    }
    // Unlocked, the bill is replaced; the ration beside it was replaced all along.
    Options.LockBill = false;
    search.FindInTree(QStringLiteral("平整"), Project->Root(), TAttribSet::AllLines(), false, false);
    search.ReplaceAll(QStringLiteral("平整"), QStringLiteral("整平"));
    EXPECT_EQ(Bill->View->GetName(), QStringLiteral("整平场地"));
    EXPECT_EQ(Ration->View->GetName(), QStringLiteral("人工整平场地"));
}

// A reopened project keeps its pages unread until the search reaches them; a change made
// by replace is saved like any edit.
TEST(FindInProject, UnreadPagesAreSearchedAndReplacedAfterReopening) {
    test_support::RegisterClassesOnce();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("工程.yss"));
    QString code;
    {
        TProjectFile project;
        const test_support::TSmallProject parts = test_support::BuildSmallProject(project);
        // Copied by value, since the nodes in parts are gone once the project leaves this block.
        code = parts.FirstBill->OwnData()->Code;
        parts.FirstBill->View->Name = QStringLiteral("挖基础土方");
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    TSheetNode* page = opened.StructRoot()->GetStructNodes(0)->GetSheetNodes(0);
    // Confirms that loading left the page unread. Otherwise the check after the search would show
    // nothing.
    ASSERT_FALSE(page->GetIsReLoad());
    TSearchCustomNodeList* found = opened.FindInTree(QStringLiteral("基础"), opened.StructRoot(),
                                                     TAttribSet::AllLines(), false, false);
    EXPECT_TRUE(page->GetIsReLoad());
    ASSERT_EQ(found->GetCount(), 1);
    auto* bill = dynamic_cast<TObjectNode*>(found->GetObject2(0));
    ASSERT_NE(bill, nullptr);
    // The code noted before saving identifies the hit as the same bill.
    EXPECT_EQ(bill->OwnData()->Code, code);
    opened.ReplaceAll(QStringLiteral("基础"), QStringLiteral("沟槽"));
    EXPECT_EQ(bill->View->Name, QStringLiteral("挖沟槽土方"));

    const QString second = dir.filePath(QStringLiteral("二.yss"));
    ASSERT_TRUE(opened.Savetofile(second)) << opened.LastError.toStdString();
    // A third document reads the second file, so the new text can only have come from disk and not
    // from the memory of opened.
    TProjectFile again;
    ASSERT_TRUE(again.Loadfromfile(second));
    EXPECT_EQ(again.FindInTree(QStringLiteral("挖沟槽"), again.StructRoot(), TAttribSet::AllLines(),
                               false, false)->GetCount(), 1);
}

// In a library document the library record's texts are searched and replaced.
TEST(FindInLibrary, LibraryRecordsAreSearchedAndReplaced) {
    test::TLibraryClasses classes;
    test::TLibraryBuilder lib(ftRation);
    TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土方"));
    TObjectNode* r = lib.AddLine(page, saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"),
                                 QStringLiteral("m3"));
    // The view gets a different name from the record, so the searches below show which of the two
    // texts is used.
    r->View->Name = QStringLiteral("视图名");
    TSearchCustomNodeList local, found;
    // No database, file rule or calculation option is assigned here; finding and replacing in the
    // tree work without them.
    TSearchAndReplace search(&lib, &local, &found);
    search.FindInTree(QStringLiteral("视图"), lib.Root(), TAttribSet::AllLines(), false, false);
    // 视图 stands only in the view's name, which is not searched in a library document.
    EXPECT_EQ(found.GetCount(), 0);
    search.FindInTree(QStringLiteral("挖土"), lib.Root(), TAttribSet::AllLines(), false, false);
    ASSERT_EQ(found.GetCount(), 1);
    search.ReplaceAll(QStringLiteral("挖土"), QStringLiteral("挖沟槽"));
    // Only the matched part is exchanged: 人工挖土方 loses 挖土, gains 挖沟槽 and keeps its last character.
    // The view's name stays as it was.
    EXPECT_EQ(r->OwnData()->Name, QStringLiteral("人工挖沟槽方"));
    EXPECT_EQ(r->View->Name, QStringLiteral("视图名"));
}

}  // namespace
}  // namespace qv::documents
