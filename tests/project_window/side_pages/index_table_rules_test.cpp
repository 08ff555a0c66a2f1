// The index-table page without windows: statistics row keys, information rows, the analysis
// order, the two creation roads over the fixture project's template, and the .gczb, .gcgk and
// .zjsb files with their version gates.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"
#include "model/content/obj_view.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "project_window/index_tables/index_table_rules.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace qv::project_window::test {
namespace {

using namespace index_tables;
using documents::TCostTable;
using documents::TIndexTable;
using model::TStructNode;

// Keys are written straight into the rows, without the numbering rules under test, so a case can
// start from blank keys too. The tree flag is a parameter because a plain table gets new rows
// without keys.
std::unique_ptr<TCostTable> treeTable(const QStringList& keys, bool tree = true) {
    auto t = std::make_unique<TCostTable>();
    t->IsTreeView = tree;
    for (const QString& k : keys)
        t->AddItem()->fTreeidx = k;
    return t;
}

QStringList keysOf(const TCostTable& t) {
    QStringList out;
    for (int i = 0; i < t.RowCount(); ++i)
        out << t.Items(i)->fTreeidx;
    return out;
}

// The node must not be null here; the result is null when it has no index table.
TIndexTable* indexOf(TStructNode* n) { return dynamic_cast<TIndexTable*>(n->GetIndexTable()); }

// A node without an index table gives an empty list, the same as a table without statistics.
QStringList tableCodes(TStructNode* n) {
    QStringList out;
    TIndexTable* t = indexOf(n);
    for (int i = 0; t && i < t->CostTables()->ItemCount(); ++i)
        out << t->CostTables()->Items(i)->Codeid;
    return out;
}

// Visits a node before its children, the reverse of the analysis order tested below.
void forEachNode(TStructNode* n, const std::function<void(TStructNode*)>& f) {
    f(n);
    for (int i = 0; i < n->GetStructCount(); ++i)
        forEachNode(n->GetStructNodes(i), f);
}

TEST(IndexTableRulesTest, StatisticsRowKeysForAppendAndInsert) {
    // The rows the table starts with, one key per row; an empty string is a row without key.
    const struct {
        QStringList keys;
        bool tree;
        int focused;  // -1: append
        QStringList expected;
        // The index of the new row, which both functions return.
        int at;
    } cases[] = {
        // Under the focused row's parent with the first free key there, before the row.
        {{"1", "2", "2-1", "3"}, true, 2, {"1", "2", "2-2", "2-1", "3"}, 2},
        // A top-level row of a tree table gets a top-level row without key.
        {{"1", "2", "2-1", "3"}, true, 1, {"1", "", "2", "2-1", "3"}, 1},
        // A focused row without key: a row without key.
        {{"1", "", "2"}, true, 1, {"1", "", "", "2"}, 1},
        {{"", ""}, false, 0, {"", "", ""}, 0},
        {{"1", "2"}, true, -1, {"1", "2", "3"}, 2},
        {{"", ""}, false, -1, {"", "", ""}, 2},
    };
    // In the first case row 2 is "2-1" and its parent is "2". "2-1" is taken, so the new row gets
    // "2-2" and stands at index 2, before the focused row. Keys therefore need not rise from row
    // to row. Appending after "1" and "2" in a tree gives "3" at index 2.
    for (const auto& c : cases) {
        auto t = treeTable(c.keys, c.tree);
        const int at = c.focused < 0 ? AppendIndexCostRow(*t) : InsertIndexCostRow(*t, c.focused);
        EXPECT_EQ(keysOf(*t), c.expected) << c.keys.join(u',').toStdString() << " @" << c.focused;
        EXPECT_EQ(at, c.at);
    }
    auto t = treeTable({"1"});
    // An index behind the last row is refused with -1 and the table stays as it is, so a caller
    // has to check the result before using it as a row.
    EXPECT_EQ(InsertIndexCostRow(*t, 5), -1);
    EXPECT_EQ(t->RowCount(), 1);
}

TEST(IndexTableRulesTest, InformationRowsKeepFixedCodesAndIgnoreCase) {
    TIndexTable table;
    model::TFileInfo* info = table.Info();
    // The eight fixed rows belong to a fresh table; neither a template nor a file is needed for
    // them.
    ASSERT_EQ(info->GetItemCount(), 8);
    const QStringList codes{"工程名称", "建设地点", "工程类别", "结构类型", "工期", "层数", "单方造价", "编辑日期"};
    for (int i = 0; i < 8; ++i) {
        model::TFileInfoItem* item = info->GetItems(i);
        EXPECT_EQ(item->fCode, codes[i]);
        EXPECT_TRUE(item->fReadOnly);
        // Column 1 is the code and column 2 the value. A fixed row can be neither deleted nor
        // given another code, but its value is open. The first argument stands for read-only and
        // closes the value as well.
        EXPECT_FALSE(IndexInfoRowDeletable(item));
        EXPECT_FALSE(IndexInfoCellEditable(false, item, 1));  // the code of a fixed row
        EXPECT_TRUE(IndexInfoCellEditable(false, item, 2));
        EXPECT_FALSE(IndexInfoCellEditable(true, item, 2));
    }
    // A row that is not fixed has an open code, while column 0, the running number, stays closed.
    model::TFileInfoItem free;
    EXPECT_TRUE(IndexInfoRowDeletable(&free));
    EXPECT_TRUE(IndexInfoCellEditable(false, &free, 1));
    EXPECT_FALSE(IndexInfoCellEditable(false, &free, 0));
    free.fValue = QStringLiteral("abc");
    // Text that differs from the stored one only in case counts as no change, so false comes back
    // and a caller has nothing to mark as modified.
    EXPECT_FALSE(CommitIndexInfoCell(free, 2, QStringLiteral("ABC")));
    EXPECT_TRUE(CommitIndexInfoCell(free, 5, QStringLiteral("b")));
    EXPECT_EQ(free.fBText, QStringLiteral("b"));
    // Column 0 has no field behind it, so nothing is stored.
    EXPECT_FALSE(CommitIndexInfoCell(free, 0, QStringLiteral("9")));
    EXPECT_EQ(IndexInfoTabCaption(), QStringLiteral("WZB\\工程概况"));
    TCostTable* t = table.CostTables()->Add();
    t->Codeid = QStringLiteral("FZZBQ");
    t->Title = QStringLiteral("造价");
    // The information page is the first tab and one tab follows for each statistics table, here 1
    // + 1 = 2. A statistics tab carries the pointer to its table, not a copy.
    const std::vector<TIndexTab> tabs = IndexTableTabs(table);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[1].Caption, QStringLiteral("FZZBQ\\造价"));
    EXPECT_EQ(tabs[1].Table, t);
    // A position is kept when it lies from 0 to count - 1, otherwise tab 0 is taken. Of two tabs,
    // 1 stays, while 2 and -1 become 0. This covers a remembered position whose tab has been
    // deleted.
    EXPECT_EQ(ActiveIndexTab(1, 2), 1);
    EXPECT_EQ(ActiveIndexTab(2, 2), 0);
    EXPECT_EQ(ActiveIndexTab(-1, 2), 0);
}

// The fixture project with a trade project under its first unit.
struct TProject {
    // Owns the tree that P and Trade point into, so these pointers are good only as long as the
    // TProject lives.
    documents::TProjectFile File;
    test_support::TSmallProject P;
    TStructNode* Trade = nullptr;
    TProject() {
        P = test_support::BuildSmallProject(File);
        // The attribute saPro is what brings this node the second statistics table; the units and
        // the root go without it.
        Trade = P.Units[0]->AddStructNode(model::saPro);
        Trade->View->Name = QStringLiteral("土建");
    }
};

TEST(IndexTableRulesTest, AnalysisVisitsChildrenFirstAndTheRootLast) {
    TProject p;
    TStructNode* root = p.File.StructRoot();
    // The tables have not been created yet, so there is no node to analyse.
    EXPECT_TRUE(IndexAnalysisOrder(root).empty());
    ASSERT_EQ(CreateIndexTablesFromTemplate(p.File), TIndexCreation::Created);
    const std::vector<TStructNode*> order = IndexAnalysisOrder(root);
    // The trade project stands before the unit that contains it, and the root comes after both
    // units. A node is thus analysed when the nodes below it are done.
    EXPECT_EQ(order, (std::vector<TStructNode*>{p.Trade, p.P.Units[0], p.P.Units[1], root}));
    // A node without its own table is passed over.
    p.P.Units[1]->DeleteIndexTable();
    EXPECT_EQ(IndexAnalysisOrder(root), (std::vector<TStructNode*>{p.Trade, p.P.Units[0], root}));
    std::vector<TStructNode*> told;
    // The callback is told of the nodes in the order in which they are analysed, so it must give
    // the same list as the order function.
    RunIndexAnalysis(root, [&](TStructNode* n) { told.push_back(n); });
    EXPECT_EQ(told, IndexAnalysisOrder(root));
}

TEST(IndexTableRulesTest, TemplateGivesEveryNodeItsTablesAndReplacesThemAgain) {
    TProject p;
    ASSERT_EQ(CreateIndexTablesFromTemplate(p.File), TIndexCreation::Created);
    forEachNode(p.File.StructRoot(), [&](TStructNode* n) {
        // ASSERT in a lambda leaves only this call: the remaining checks of this node are skipped
        // and the walk goes on with the next.
        ASSERT_TRUE(n->HasIndexTable()) << n->View->Name.toStdString();
        // "FZZC" is meant for trade projects only.
        EXPECT_EQ(tableCodes(n), n == p.Trade ? QStringList({"FZZBQ", "FZZC"}) : QStringList({"FZZBQ"}));
        EXPECT_EQ(indexOf(n)->Info()->GetItemCount(), 8);
        EXPECT_EQ(indexOf(n)->Info2()->GetContentText(), QStringLiteral("指标说明"));
        // The creation also sees to the tab: it has to be visible and current on the node, or the
        // user would not get to see the new table.
        model::TBudgetTabSetItem* current = n->TabSets.GetCurrentItem();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->Kind, 64);
        EXPECT_TRUE(current->Visible);
    });
    // A second run replaces what the user changed by the template's again.
    TIndexTable* unit = indexOf(p.P.Units[0]);
    unit->CostTables()->Delete(0);
    unit->Info()->AddItem(QStringLiteral("x"), QStringLiteral("x"), QString(), false);
    ASSERT_EQ(CreateIndexTablesFromTemplate(p.File), TIndexCreation::Created);
    EXPECT_EQ(tableCodes(p.P.Units[0]), QStringList({"FZZBQ"}));
    // The added ninth row is gone, and the deleted statistics table is back with its four rows.
    EXPECT_EQ(unit->Info()->GetItemCount(), 8);
    EXPECT_EQ(unit->CostTables()->Items(0)->RowCount(), 4);
}

TEST(IndexTableRulesTest, WithoutTemplateTableNothingIsCreated) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    // Without a table on the template's root there is nothing to copy, and the result says so
    // instead of giving the nodes empty tables.
    file.TemplateNodeRoot()->DeleteIndexTable();
    EXPECT_EQ(CreateIndexTablesFromTemplate(file), TIndexCreation::NoTemplateTable);
    forEachNode(file.StructRoot(), [](TStructNode* n) { EXPECT_FALSE(n->HasIndexTable()); });
    // Template editing mode: an empty table for the template's root only.
    file.SetTemplateMode(true);
    EXPECT_EQ(CreateIndexTablesFromTemplate(file), TIndexCreation::TemplateRoot);
    ASSERT_TRUE(file.TemplateNodeRoot()->HasIndexTable());
    EXPECT_EQ(indexOf(file.TemplateNodeRoot())->CostTables()->ItemCount(), 0);
    forEachNode(file.StructRoot(), [](TStructNode* n) { EXPECT_FALSE(n->HasIndexTable()); });
}

class IndexTableFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // The file object closes when the function returns, which also puts out what it had buffered,
    // so the returned name can be read at once. EXPECT is used since ASSERT cannot stand in a
    // function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    // A directory for each test, removed with the fixture together with the files in it.
    QTemporaryDir dir;
};

TEST_F(IndexTableFilesTest, GczbReadOnceIntoEveryNodeAndAFailureChangesNothing) {
    TProject p;
    TIndexTable* templ = indexOf(p.File.TemplateNodeRoot());
    // One entry in each of the two lists, with values that can be recognised, to show that they
    // travel through the file into the nodes.
    templ->BigMaterials.push_back({QStringLiteral("D1"), QStringLiteral("t"), 2.5, true});
    templ->IndexItems.push_back({QStringLiteral("砌体"), 1, 2, 3, 4});
    const QString gczb = path(QStringLiteral("指标.gczb"));
    ASSERT_TRUE(templ->Savetofile(gczb));
    QFile file(gczb);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Damaged, truncated or too new: no node gets a table, a node's own table stays.
    p.P.Units[1]->CreateIndexTable();
    indexOf(p.P.Units[1])->Info()->AddItem(QStringLiteral("own"), QStringLiteral("own"), QString(), false);
    // The truncated file breaks off in the middle and the empty one has no version at all. The too
    // new one exchanges the first three bytes, where the version stands, and keeps the good rest,
    // so the version alone must be enough to refuse it.
    const struct {
        const char* name;
        QByteArray bytes;
        TIndexCreation result;
    } bad[] = {{"truncated.gczb", bytes.left(bytes.size() / 2), TIndexCreation::Failed},
               {"empty.gczb", QByteArray(), TIndexCreation::Failed},
               {"new.gczb", QByteArray::fromHex("038c00") + bytes.mid(3), TIndexCreation::TooNew}};
    for (const auto& b : bad) {
        QString message;
        EXPECT_EQ(CreateIndexTablesFromFile(p.File, write(QString::fromUtf8(b.name), b.bytes), message), b.result)
            << b.name;
        // Only a version that is too high brings a message. After a plain failure it stays empty,
        // and the result code is all the caller has.
        EXPECT_EQ(message.isEmpty(), b.result != TIndexCreation::TooNew);
        EXPECT_FALSE(p.P.Units[0]->HasIndexTable()) << b.name;
        EXPECT_EQ(indexOf(p.P.Units[1])->Info()->GetItemCount(), 9) << b.name;
    }

    QString message;
    ASSERT_EQ(CreateIndexTablesFromFile(p.File, gczb, message), TIndexCreation::Created);
    forEachNode(p.File.StructRoot(), [&](TStructNode* n) {
        ASSERT_TRUE(n->HasIndexTable());
        // The restriction of "FZZC" to trade projects is kept when the table comes from a file
        // instead of the template.
        EXPECT_EQ(tableCodes(n), n == p.Trade ? QStringList({"FZZBQ", "FZZC"}) : QStringList({"FZZBQ"}));
        TIndexTable* t = indexOf(n);
        ASSERT_EQ(t->BigMaterials.size(), 1u);
        EXPECT_EQ(t->BigMaterials[0].quantity, 2.5);
        EXPECT_TRUE(t->BigMaterials[0].flag);
        ASSERT_EQ(t->IndexItems.size(), 1u);
        EXPECT_EQ(t->IndexItems[0].RationTotal, 4);
        EXPECT_EQ(n->TabSets.GetCurrentItem()->Kind, 64);
    });
    // From 9 rows to 8: the successful import replaces a node's own table instead of adding to it.
    EXPECT_EQ(indexOf(p.P.Units[1])->Info()->GetItemCount(), 8);
}

// A .gczb file written value by value after the file's table, at a version.
QByteArray gczbAt(int v) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    w.WriteInteger(v);
    w.WriteInteger(0);  // no statistics tables
    // The first page is read as Info and the second as Info2.
    for (int page = 0; page < 2; ++page) {
        w.WriteInteger(1);  // one row
        w.WriteString(QStringLiteral("层数"));
        // The second page has a code that differs from its name. Only so can it be seen that old
        // versions put the name in place of the code; on the first page both are the same.
        w.WriteString(page == 0 ? QStringLiteral("层数") : QStringLiteral("cs"));
        w.WriteString(QStringLiteral("6"));
        w.WriteBoolean(true);
        w.WriteString(QStringLiteral("备注"));
        // The three further texts exist from version 67 on.
        if (v > 66)
            for (const char* text : {"a", "b", "c"})
                w.WriteString(QString::fromLatin1(text));
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("%层数%"));
        // Title, code, content and the two values after them exist from version 19 on.
        if (v > 18) {
            w.WriteString(QStringLiteral("概况"));
            w.WriteString(QStringLiteral("WZB"));
            w.WriteBlock(QByteArray("doc"));
            w.WriteBoolean(true);
            w.WriteInteger(page);
        }
    }
    w.WriteInteger(1);
    w.WriteString(QStringLiteral("D1"));
    w.WriteString(QStringLiteral("t"));
    w.WriteFloat(7.25);
    if (v > 80)
        w.WriteBoolean(true);
    // The index items, with their count, begin at version 83 with two amounts. From version 100
    // two more follow, so the fourth amount, 4.5, is in the file only then.
    if (v >= 83) {
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("砌体"));
        w.WriteFloat(1.5);
        w.WriteFloat(2.5);
        if (v >= 100) {
            w.WriteFloat(3.5);
            w.WriteFloat(4.5);
        }
    }
    // The writer collects its output. Without this call the end of the file could still be missing
    // from bytes when it is returned.
    w.FlushBuffer();
    return bytes;
}

TEST_F(IndexTableFilesTest, GczbFieldsFollowTheirVersions) {
    // The versions sit at the edges of the gates: 18, 66 and 80 are the last ones without the
    // titles, the texts and the flag; 83 and 100 are the first ones with the index items and their
    // second pair of amounts. Moving a gate by one would make one of these turns fail.
    for (int v : {18, 66, 80, 83, 100, 139}) {
        TIndexTable t;
        ASSERT_TRUE(t.Loadfromfile(write(QStringLiteral("v%1.gczb").arg(v), gczbAt(v)))) << v;
        const model::TFileInfoItem* row = t.Info()->GetItems(0);
        ASSERT_EQ(t.Info()->GetItemCount(), 1) << v;
        // Below 44 a fixed row takes its name as its code.
        EXPECT_EQ(t.Info2()->GetItems(0)->fCode, v < 44 ? QStringLiteral("层数") : QStringLiteral("cs")) << v;
        EXPECT_EQ(row->fAText, v > 66 ? QStringLiteral("a") : QString()) << v;
        EXPECT_EQ(t.Info()->Title, v > 18 ? QStringLiteral("概况") : QString()) << v;
        EXPECT_EQ(t.Info()->SelectedSource.Strings(0), QStringLiteral("%层数%"));
        ASSERT_EQ(t.BigMaterials.size(), 1u);
        EXPECT_EQ(t.BigMaterials[0].quantity, 7.25);
        EXPECT_EQ(t.BigMaterials[0].flag, v > 80) << v;
        ASSERT_EQ(t.IndexItems.size(), v >= 83 ? 1u : 0u) << v;
        if (v >= 83) {
            EXPECT_EQ(t.IndexItems[0].BillTotal, 2.5);
            // An amount that the version does not hold has to read as 0, not as something left
            // over.
            EXPECT_EQ(t.IndexItems[0].RationTotal, v >= 100 ? 4.5 : 0) << v;
        }
    }
    // Written at 139 it reads back value by value as the table lists them.
    TIndexTable t;
    // 139 is the version that Savetofile writes. Because the comparison is byte by byte, it also
    // finds values that are written in another order or dropped, which a round trip through the
    // same class could hide.
    ASSERT_TRUE(t.Loadfromfile(write(QStringLiteral("in.gczb"), gczbAt(139))));
    ASSERT_TRUE(t.Savetofile(path(QStringLiteral("out.gczb"))));
    QFile out(path(QStringLiteral("out.gczb")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), gczbAt(139));
}

TEST_F(IndexTableFilesTest, GcgkRoundTripAndGatesLeaveThePageOnFailure) {
    TIndexTable source;
    model::TFileInfo* info = source.Info();
    // The page gets something in each part that must travel: two sources, a fixed row with a value
    // and a text, a free row with all its fields, and a title.
    info->SelectedSource.Assign({QStringLiteral("%结构类型%"), QStringLiteral("框架")});
    info->GetItems(3)->fValue = QStringLiteral("框架");
    info->GetItems(3)->fAText = QStringLiteral("A");
    info->AddItemEx(QStringLiteral("zz"), QStringLiteral("自定"), QStringLiteral("1"), false, QStringLiteral("r"),
                    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    info->Title = QStringLiteral("概况");
    const QString gcgk = path(QStringLiteral("概况.gcgk"));
    ASSERT_TRUE(info->Savetofile(gcgk));
    TIndexTable other;
    // The old title shows that a successful read replaces it and does not merely fill an empty
    // one.
    other.Info()->Title = QStringLiteral("旧");
    ASSERT_TRUE(ReadGeneralInfoFile(*other.Info(), gcgk).Ok());
    // Eight fixed rows and the free one. The rows of the file take the place of the target's own
    // eight instead of following them.
    ASSERT_EQ(other.Info()->GetItemCount(), 9);
    EXPECT_EQ(other.Info()->GetItems(3)->fValue, QStringLiteral("框架"));
    EXPECT_EQ(other.Info()->GetItems(3)->fAText, QStringLiteral("A"));
    EXPECT_EQ(other.Info()->GetItems(8)->fCText, QStringLiteral("c"));
    EXPECT_EQ(other.Info()->SelectedSource.Count(), 2);
    EXPECT_EQ(other.Info()->Title, QStringLiteral("概况"));

    QFile in(gcgk);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Nine bytes less at the end leave a file whose beginning is good, so the fault comes up only
    // when most of it has been read. The other file has an exchanged version and a whole body.
    const struct {
        const char* name;
        QByteArray bytes;
        TOutsideReadResult result;
    } bad[] = {{"short.gcgk", bytes.left(bytes.size() - 9), TOutsideReadResult::Failed},
               {"new.gcgk", QByteArray::fromHex("038c00") + bytes.mid(3), TOutsideReadResult::TooNew}};
    for (const auto& b : bad) {
        TIndexTable kept;
        kept.Info()->Title = QStringLiteral("旧");
        EXPECT_EQ(ReadGeneralInfoFile(*kept.Info(), write(QString::fromUtf8(b.name), b.bytes)).Result, b.result);
        // Both failures must leave the page untouched, so nothing may be stored in it before the
        // whole file has been read.
        EXPECT_EQ(kept.Info()->GetItemCount(), 8);
        EXPECT_EQ(kept.Info()->Title, QStringLiteral("旧"));
    }
    // Version 18 leaves title, code and content as they were; 66 has no texts A to C.
    for (int v : {18, 66}) {
        QByteArray old;
        QBuffer buffer(&old);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(v);
        // The body is written for the same version that was put in front of it; otherwise the
        // reader would expect other fields than there are.
        info->SaveBody(w, v);
        w.FlushBuffer();
        TIndexTable kept;
        kept.Info()->Title = QStringLiteral("旧");
        ASSERT_TRUE(ReadGeneralInfoFile(*kept.Info(), write(QStringLiteral("v%1.gcgk").arg(v), old)).Ok()) << v;
        // At version 18 the file has no title, and the one the page had before stays. At 66 the
        // title is in the file and replaces it.
        EXPECT_EQ(kept.Info()->Title, v <= 18 ? QStringLiteral("旧") : QStringLiteral("概况")) << v;
        // The source row has the text "a", but neither version can hold it, so it is lost on the
        // way. The remark is held by both and arrives.
        EXPECT_TRUE(kept.Info()->GetItems(8)->fAText.isEmpty()) << v;
        EXPECT_EQ(kept.Info()->GetItems(8)->fRemark, QStringLiteral("r")) << v;
    }
}

}  // namespace
}  // namespace qv::project_window::test
