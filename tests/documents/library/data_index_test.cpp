// The data index: derived values of an entry, lookups by code, the stream "x" at its
// versions, damaged streams, and the rebuild from a library tree.

#include "tests/documents/document_test_util.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::model;

// Builds a free-standing entry, by default a ration without text. The caller owns it until it is
// moved into AddItem. Fields that are not arguments keep their defaults.
std::unique_ptr<TDataIndexItem> Entry(const QString& ACode, TAttrib AAttrib = saRation,
                                      const QString& AText = {}, TNodeType AType = ntRation) {
    auto e = std::make_unique<TDataIndexItem>();
    e->Code = ACode;
    e->Attrib = AAttrib;
    e->Text = AText;
    e->NodeType = AType;
    return e;
}

// Guides stored out of entry order, two for one entry and one for an entry that is not there:
// the look-up by entry answers what the search of every guide answers.
TEST(DataIndex, GuidesByEntryAnswerAsTheSearchOfEveryGuide) {
    // The five entries take positions 0 to 4, and the guides below refer to them by position.
    TDataIndex index;
    for (int i = 0; i < 5; ++i)
        index.AddItem(Entry(QStringLiteral("01010100%1").arg(i), saBill, {}, ntBill));
    index.AddBillZyItemIndex(3)->GuideCodes = {QStringLiteral("A1-3")};
    index.AddBillZyItemIndex(1)->GuideCodes = {QStringLiteral("A1-1")};
    index.AddBillZyItemIndex(3)->GuideCodes = {QStringLiteral("A1-9")};
    index.AddBillZyItemIndex(7)->GuideCodes = {QStringLiteral("A1-7")};
    // The result has one slot for each entry, so the guide for position 7 has no place in it.
    // Entry 3 has two guides, and the one stored first, A1-3, is the answer. An entry without a
    // guide, such as 0, has a null pointer in its slot.
    const std::vector<const TBillZyItemIndex*> guides = index.GuidesByEntry();
    ASSERT_EQ(guides.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(guides[size_t(i)], index.FindBillZyItemIndex(i)) << i;
    ASSERT_NE(guides[3], nullptr);
    EXPECT_EQ(guides[3]->GuideCodes, QStringList{QStringLiteral("A1-3")});
    EXPECT_EQ(guides[0], nullptr);
}

TEST(DataIndexItem, DerivedValuesReadTheFieldsOfTheEntryText) {
    // The text of an entry holds name, specification, unit, price and new price, divided by
    // backslashes. The getters take their values out of that text, so each case needs only a text
    // and an attribute.
    struct Case {
        TAttrib attrib;
        const char* text;
        const char *name, *spec, *units;
        double price, newPrice;
    } cases[] = {
        {saRation, "no separator", "", "", "", 0, 0},
        {saRation, "a\\b\\c\\1.5\\2.75", "a", "b", "c", 1.5, 2.75},
        // A bill unit holding a separator spans two fields; its prices follow one later.
        {saBill, "name\\spec\\m3\\m2\\12.5\\13", "name", "spec", "m3\\m2", 12.5, 13},
        {saRation, "name\\spec\\m3\\m2\\12.5\\13", "name", "spec", "m3", 0, 0},
        {saBill, "水泥\\P.O42.5\\t\\350.00\\360.50", "水泥", "P.O42.5", "t", 350, 360.5},
        {saRation, "only\\", "only", "", "", 0, 0},
    };
    // The attribute decides how the same text is divided. With saBill, name\spec\m3\m2\12.5\13 has
    // the unit m3\m2 and the prices 12.5 and 13. With saRation the unit is m3 and both prices are
    // 0. Text without a separator gives an empty name, not the whole text.
    for (const Case& c : cases) {
        TDataIndexItem e;
        e.Attrib = c.attrib;
        e.Text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(e.GetName(), QString::fromUtf8(c.name));
        EXPECT_EQ(e.GetSpecName(), QString::fromUtf8(c.spec));
        EXPECT_EQ(e.GetUnits(), QString::fromUtf8(c.units));
        EXPECT_DOUBLE_EQ(e.GetPrice(), c.price);
        EXPECT_DOUBLE_EQ(e.GetNewPrice(), c.newPrice);
    }
}

TEST(DataIndexItem, GuideRecordMakesANonNodeEntry) {
    TBillZYItemRec rec{QStringLiteral("A1-1"), QStringLiteral("挖土方"), QStringLiteral("m3"),
                       true, 12.345, {}};
    TDataIndexItem e;
    e.AssignGuide(rec, QStringLiteral("指引"));
    EXPECT_EQ(e.Attrib, saRation);
    EXPECT_EQ(e.NodeType, ntNone);
    // The specification is empty, hence two separators in a row, and prices are written with two
    // decimals: 12.345 becomes 12.35. The new price of a guide entry is 0.00.
    EXPECT_EQ(e.Text, QStringLiteral("挖土方\\\\m3\\12.35\\0.00"));
    // No node stands behind a guide entry, so both ids are -1 and its node type is ntNone.
    EXPECT_EQ(e.Objectid, -1);
    EXPECT_EQ(e.Treeid, -1);
    EXPECT_TRUE(e.Selected);
    EXPECT_EQ(e.GuideText, QStringLiteral("指引"));
    // The code "*" marks a heading among the guides, so the same record now gives a part instead
    // of a ration.
    rec.fCode = QStringLiteral("*");
    e.AssignGuide(rec);
    EXPECT_EQ(e.Attrib, saPart);
}

TEST(DataIndex, FindCodeIgnoresCaseSkipsWildcardsAndKeepsTheFirstOfEqualCodes) {
    TDataIndex index;
    index.AddItem(Entry(QStringLiteral("a1-1")));
    index.AddItem(Entry(QStringLiteral("*")));
    index.AddItem(Entry(QString()));
    index.AddItem(Entry(QStringLiteral("A1-1")));
    index.AddItem(Entry(QStringLiteral("0101")));
    // Entries 0 and 3 differ only in case and count as equal, so the lower position wins.
    EXPECT_EQ(index.FindCode(QStringLiteral("A1-1")), 0);
    EXPECT_EQ(index.IndexOf(QStringLiteral("a1-1")), index.GetItems(0));
    // The index does hold an entry "*" at 1 and one with an empty code at 2. Neither can be found
    // by code, so such lines never answer a lookup.
    EXPECT_EQ(index.FindCode(QStringLiteral("*")), -1);
    EXPECT_EQ(index.FindCode(QString()), -1);
    EXPECT_EQ(index.FindCode(QStringLiteral("101")), -1);  // zeros count without the setting
    EXPECT_EQ(index.GetItems(1)->Index(), 1);
    // A position past the end gives a null pointer instead of failing.
    EXPECT_EQ(index.GetItems(5), nullptr);
}

TEST(DataIndex, LeadingZerosAreIgnoredWhenTheDatabaseSaysSo) {
    TBudgetDataBase db;
    // The index used here belongs to a database item, through which it can see the setting of the
    // database. An index on its own, as in the test above, has no such setting and compares zeros
    // exactly.
    TDataBaseItem* item = db.AddItem(std::make_unique<TDataBaseItem>());
    TDataIndex& index = *item->DataIndex;
    index.AddItem(Entry(QStringLiteral("0101")));
    index.AddItem(Entry(QStringLiteral("000")));
    EXPECT_EQ(index.FindCode(QStringLiteral("101")), -1);
    // The setting may change after the index was loaded: the next lookup follows it.
    db.IgnoreLeadingZeros = true;
    EXPECT_EQ(index.FindCode(QStringLiteral("101")), 0);
    EXPECT_EQ(index.FindCode(QStringLiteral("0101")), 0);
    // A code made only of zeros must not shrink to an empty code, which cannot be found. "0", "00"
    // and the stored "000" therefore all count as equal.
    EXPECT_EQ(index.FindCode(QStringLiteral("0")), 1);
    EXPECT_EQ(index.FindCode(QStringLiteral("00")), 1);
    // Switching back must take effect as well. Anything the index prepared for lookups while zeros
    // were ignored may not be used again afterwards.
    db.IgnoreLeadingZeros = false;
    EXPECT_EQ(index.FindCode(QStringLiteral("101")), -1);
}

// Returns the stream as bytes, so that tests can load it again or compare two writes. A failed
// save is reported but does not stop the test.
QByteArray Saved(TDataIndex& AIndex, int AVer) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(AIndex.SaveToStream(&buffer, AVer));
    return buffer.data();
}

// Loads into an index the caller may have used before, so a test can see what a failed load leaves
// behind.
bool Loaded(TDataIndex& AIndex, const QByteArray& ABytes) {
    TtheMemoryStream stream(ABytes);
    return AIndex.LoadfromStream(&stream);
}

TEST(DataIndex, StreamRoundTripKeepsWhatEachVersionStores) {
    // The versions stand on both sides of each change in the layout: Selected is stored from 13,
    // the two stamps from 34, guide codes as pseudo entries up to 48 and as records from 51.
    for (int ver : {12, 13, 33, 34, 48, 49, 50, 51, 139}) {
        SCOPED_TRACE(ver);
        TDataIndex index;
        index.fileType = ftBill;
        index.filever = 7;
        index.hasDelUnComparessfile = true;
        index.ProductStamp = 11;
        index.ModuleStamp = 12;
        auto bill = Entry(QStringLiteral("010101001"), saBill, QStringLiteral("土方\\\\m3\\1.00\\2.00"),
                          ntBill);
        bill->fastCode = QStringLiteral("TF");
        bill->Level = 3;
        bill->Objectid = 41;
        bill->BlockName = QStringLiteral("\\u1\\s2");
        bill->Treeid = 9;
        bill->Selected = true;
        index.AddItem(std::move(bill));
        // A real entry with the same code as a guide of the bill before it. At versions up to 48
        // the guide codes are stored as entries too, and the reader must not mistake this one for
        // such a guide. The count of two below checks that.
        index.AddItem(Entry(QStringLiteral("A1-1")));
        index.AddBillZyItemIndex(0)->GuideCodes = {QStringLiteral("A1-1"), QStringLiteral("A1-2")};

        TDataIndex back;
        ASSERT_TRUE(Loaded(back, Saved(index, ver)));
        EXPECT_EQ(back.fileType, ftBill);
        EXPECT_EQ(back.filever, 7);
        EXPECT_TRUE(back.hasDelUnComparessfile);
        ASSERT_EQ(back.GetItemCount(), 2);
        const TDataIndexItem& e = *back.GetItems(0);
        EXPECT_EQ(e.fastCode, QStringLiteral("TF"));
        EXPECT_EQ(e.Code, QStringLiteral("010101001"));
        EXPECT_EQ(e.Level, 3);
        EXPECT_EQ(e.Attrib, saBill);
        EXPECT_EQ(e.Objectid, 41);
        EXPECT_EQ(e.Text, QStringLiteral("土方\\\\m3\\1.00\\2.00"));
        EXPECT_EQ(e.BlockName, QStringLiteral("\\u1\\s2"));
        EXPECT_EQ(e.Treeid, 9);
        EXPECT_EQ(e.NodeType, ntBill);
        // Version 12 has no place for the flag, so it comes back false although it was set.
        EXPECT_EQ(e.Selected, ver > 12);
        EXPECT_EQ(e.Owner, &back);
        // Stamps missing from an older stream read as -1, which differs from the -2 that a build
        // sets when the numbers do not match.
        EXPECT_EQ(back.ProductStamp, ver > 33 ? 11 : -1);
        EXPECT_EQ(back.ModuleStamp, ver > 33 ? 12 : -1);
        EXPECT_EQ(back.FindCode(QStringLiteral("a1-1")), 1);
        // Guide codes travel as pseudo entries before 49 and as records from 51; version 50
        // has neither.
        if (ver == 49 || ver == 50) {
            EXPECT_EQ(back.GetBillZyItemIndexCount(), 0);
        } else {
            ASSERT_NE(e.GetBillZyItemIndex(), nullptr);
            EXPECT_EQ(e.GetBillZyItemIndex()->GuideCodes,
                      QStringList({QStringLiteral("A1-1"), QStringLiteral("A1-2")}));
        }
    }
}

// Writes the head of a stream "x" and the entries given as (code, node type, object id).
QByteArray HandMade(int AVer, const std::vector<std::tuple<QString, int, int>>& AEntries,
                    int ACountOverride = -1) {
    // Writes the stream value by value, so tests can make streams that SaveToStream would not
    // produce. The order of the calls is the stream format. No guide records are written, so a
    // complete load is expected only for versions 48 and 49; the other uses are meant to fail.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    filer::TWriter w(&buffer);
    w.WriteInteger(AVer);
    w.WriteInteger(ftBill);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    // ACountOverride replaces the true number of entries, to make a head that promises more than
    // follows. At its default of -1 the real count is used.
    w.WriteInteger(ACountOverride >= 0 ? ACountOverride : int(AEntries.size()));
    for (const auto& [code, type, id] : AEntries) {
        // Ten values make up one entry: fast code, code, level, attribute, object id, text, page
        // path, tree id, node type and the selected flag.
        w.WriteString(QString());
        w.WriteString(code);
        w.WriteInteger(0);
        w.WriteInteger(type == ntBill ? saBill : saRation);
        w.WriteInteger(id);
        w.WriteString(QStringLiteral("n\\s\\u\\1\\2"));
        w.WriteString(QString());
        w.WriteInteger(0);
        w.WriteInteger(type);
        w.WriteBoolean(false);
    }
    // The two stamps come after the entries. They belong to streams from version 34 on.
    w.WriteInteger(-1);
    w.WriteInteger(-1);
    // The writer is still alive when the bytes are returned, so it must be flushed first or the
    // end of the stream could be missing.
    w.FlushBuffer();
    return buffer.data();
}

TEST(DataIndex, OldPseudoEntriesBecomeTheGuideCodesOfTheirBill) {
    TDataIndex index;
    ASSERT_TRUE(Loaded(index, HandMade(48, {{QStringLiteral("*"), ntNone, -1},
                                            {QStringLiteral("010101"), ntBill, 5},
                                            {QStringLiteral("A1-1"), ntNone, -1},
                                            {QStringLiteral("A1-123456789"), ntNone, -1},
                                            {QStringLiteral("A2-1"), ntRation, 6}})));
    // The pseudo entry before any bill is a real entry.
    ASSERT_EQ(index.GetItemCount(), 3);
    // The two entries of type ntNone after the bill have been taken out of the list and turned
    // into its guide codes. The bill therefore stands at 1, and A2-1 moves from stored position 4
    // to 2.
    EXPECT_EQ(index.GetItems(1)->Code, QStringLiteral("010101"));
    const TBillZyItemIndex* guide = index.GetItems(1)->GetBillZyItemIndex();
    ASSERT_NE(guide, nullptr);
    // Guide codes are cut to eight characters, so A1-123456789 becomes A1-12345.
    EXPECT_EQ(guide->GuideCodes, QStringList({QStringLiteral("A1-1"), QStringLiteral("A1-12345")}));
    EXPECT_EQ(index.FindCode(QStringLiteral("A2-1")), 2);
    // From version 49 on every stored entry is real.
    TDataIndex newer;
    // The second entry has the same shape as a pseudo entry of version 48 but must stay in the
    // list, since the version alone decides how it is read.
    ASSERT_TRUE(Loaded(newer, HandMade(49, {{QStringLiteral("010101"), ntBill, 5},
                                            {QStringLiteral("A1-1"), ntNone, -1}})));
    EXPECT_EQ(newer.GetItemCount(), 2);
}

TEST(DataIndex, TooNewOrDamagedStreamsFailWithoutRaising) {
    TDataIndex index;
    // The current version is 139, so a stream marked 140 is refused even though it holds no
    // entries. The same index is used for all the loads in this test, one failed load after
    // another.
    EXPECT_FALSE(Loaded(index, HandMade(140, {})));
    EXPECT_FALSE(Loaded(index, QByteArray()));
    EXPECT_FALSE(Loaded(index, QByteArray("\x02\x8b garbage", 10)));
    // A count far beyond the bytes left is refused before anything is allocated.
    EXPECT_FALSE(Loaded(index, HandMade(139, {}, 0x7fffffff)));
    // Data that ends early keeps the entries read so far.
    QByteArray bytes = HandMade(139, {{QStringLiteral("A1"), ntRation, 1},
                                      {QStringLiteral("A2"), ntRation, 2}});
    // Twenty bytes reach back past the two stamps and into the second entry. Only the first entry
    // is complete, so the load fails but leaves that one in the index, where it can still be found
    // by code.
    bytes.chop(20);
    EXPECT_FALSE(Loaded(index, bytes));
    EXPECT_EQ(index.GetItemCount(), 1);
    EXPECT_EQ(index.FindCode(QStringLiteral("A1")), 0);
}

class DataIndexBuild : public ::testing::Test {
protected:
    // As a fixture member it exists before the test body starts and until after it ends, so it
    // outlives the library builder each test declares.
    test::TLibraryClasses Classes;
};

TEST_F(DataIndexBuild, EntriesFollowTheTreeWithTheirPagePaths) {
    // The tree has one page directly under the root, then a unit with two pages. Lines that get
    // entries are mixed with lines that must not, so the numbering can be checked as well as the
    // selection.
    test::TLibraryBuilder lib(ftRation);
    TStructRoot* root = lib.Root();
    TSheetNode* first = lib.AddPage(root, QStringLiteral("土石方"));
    TStructNode* unit = lib.AddUnit(root, QStringLiteral("建筑"));
    TSheetNode* inner = lib.AddPage(unit, QStringLiteral("砌筑"));
    TSheetNode* second = lib.AddPage(unit, QStringLiteral("混凝土"));

    TObjectNode* part = lib.AddLine(first, saPart, QStringLiteral("A.1"), QStringLiteral("土方"));
    TObjectNode* ration = lib.AddLine(part, saRation, QStringLiteral("A1-1"), QString(),
                                      QStringLiteral("m3"), 12.5, QStringLiteral("人工"));
    ration->View->Name = QStringLiteral("人工挖土方");  // the record's name is empty
    // The price given to AddLine, 12.5, becomes the price of the entry, and this value its new
    // price. The expected text below ends in 12.50\13.25 for that reason.
    ration->View->Price = 13.25;
    lib.AddLine(ration, saRG, QStringLiteral("R001"), QStringLiteral("综合工日"));
    TObjectNode* main = lib.AddLine(ration, saZC, QStringLiteral("Z001"), QStringLiteral("主材"));
    // The stale number is chosen to clash: in the new build 3 belongs to the ration above it. If
    // the build left it alone, two nodes would carry the same tree id.
    main->TreeId = 3;  // a number from an earlier build
    TObjectNode* analysis = lib.AddLine(first, saRation, QStringLiteral("A1-9"), QStringLiteral("分析"));
    // This position mode keeps the line and everything below it out of the index. The child gets
    // the stale id 4, which the new build gives to R001.
    analysis->PostionMode = pmtExchagnePage;
    TObjectNode* below = lib.AddLine(analysis, saCL, QStringLiteral("C9"), QStringLiteral("材料"));
    below->TreeId = 4;
    lib.AddLine(inner, saRation, QStringLiteral("A3-1"), QStringLiteral("砖墙"), QStringLiteral("m3"), 300);
    lib.AddLine(second, saRation, QStringLiteral("A4-1"), QStringLiteral("C20混凝土"), QStringLiteral("m3"), 400);

    // Product and module number match the two stamps on the root, so the index takes them over as
    // 7 and 8.
    lib.Version().ProductNo = 7;
    lib.Version().ModuleNo = 8;
    root->DataIndexStamp1 = 7;
    root->DataIndexStamp2 = 8;
    TDataIndex& index = lib.Index();
    index.CreateDataIndexFrom(root, true, &lib.Version());

    QStringList seen;
    for (int i = 0; i < index.GetItemCount(); ++i) {
        const TDataIndexItem* e = index.GetItems(i);
        seen << e->Code + u'@' + e->BlockName + u'#' + QString::number(e->Treeid);
    }
    // Every child counts for the positions: the unit is child 2 of the root, its pages
    // children 1 and 2 of the unit.
    EXPECT_EQ(seen, QStringList({QStringLiteral("@#0"), QStringLiteral("@\\s1#1"),
                                 QStringLiteral("A.1@\\s1#2"), QStringLiteral("A1-1@\\s1#3"),
                                 QStringLiteral("R001@\\s1#4"), QStringLiteral("@\\u2#5"),
                                 QStringLiteral("@\\u2\\s1#6"), QStringLiteral("A3-1@\\u2\\s1#7"),
                                 QStringLiteral("@\\u2\\s2#8"), QStringLiteral("A4-1@\\u2\\s2#9")}));
    // The ration's node receives the id of its entry. The equality with the entry's place in the
    // list is what ties a node to its entry.
    EXPECT_EQ(ration->TreeId, 3);
    // Nodes without an entry carry no tree id that a fetch could mistake for another's.
    EXPECT_EQ(main->TreeId, -1);
    EXPECT_EQ(analysis->TreeId, -1);
    EXPECT_EQ(below->TreeId, -1);
    const TDataIndexItem* e = index.IndexOf(QStringLiteral("a1-1"));
    ASSERT_NE(e, nullptr);
    // In a library the name comes from the record, but here that is empty, so the name set on the
    // view is used instead.
    EXPECT_EQ(e->Text, QStringLiteral("人工挖土方\\人工\\m3\\12.50\\13.25"));
    EXPECT_EQ(e->NodeType, ntRation);
    EXPECT_EQ(e->Objectid, ration->ID);
    EXPECT_EQ(e->Level, ration->Level);
    EXPECT_EQ(index.ProductStamp, 7);
    EXPECT_EQ(index.ModuleStamp, 8);

    // Only the module number differs from the root now, yet both stamps become -2: one mismatch is
    // enough to make the pair invalid.
    lib.Version().ModuleNo = 9;
    index.CreateDataIndexFrom(root, true, &lib.Version());
    EXPECT_EQ(index.ProductStamp, -2);
    EXPECT_EQ(index.ModuleStamp, -2);

    // The node behind a code, through its page path.
    EXPECT_EQ(index.GetNodeByCodeIn(root, QStringLiteral("a4-1")), second->Nodes(0));
    // The search is confined to indexed lines. A1-9 exists in the tree but has no entry, so the
    // next check expects a null pointer, as it does for a null root.
    EXPECT_EQ(index.GetNodeByCodeIn(root, QStringLiteral("A1-1")), ration);
    EXPECT_EQ(index.GetNodeByCodeIn(root, QStringLiteral("A1-9")), nullptr);
    EXPECT_EQ(index.GetNodeByCodeIn(nullptr, QStringLiteral("A1-1")), nullptr);
    unit->DeleteNode(1);
    EXPECT_EQ(index.GetNodeByCodeIn(root, QStringLiteral("A4-1")), nullptr);
}

TEST_F(DataIndexBuild, BillsKeepTheirGuideCodesAndProjectsReadWorkingValues) {
    test::TLibraryBuilder lib(ftBill);
    TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("清单"));
    // AddLine returns the general node type, while guides can be added only to a bill node, hence
    // the cast and the check on it.
    auto* bill = dynamic_cast<TBillNode*>(
        lib.AddLine(page, saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"),
                    QStringLiteral("m2")));
    ASSERT_NE(bill, nullptr);
    // The second code is longer than eight characters and must appear in the index as A1-12345.
    // The cut is thus made when the index is built, not only when an old stream is read.
    for (const char* code : {"A1-1", "A1-1234567890"}) {
        auto rec = std::make_unique<TBillZYItemRec>();
        rec->fCode = QString::fromLatin1(code);
        bill->AddZY(std::move(rec));
    }
    // Gives the working name a value different from the record's, so the two kinds of build below
    // can be told apart.
    bill->View->Name = QStringLiteral("场地平整(工程)");
    TDataIndex& index = lib.Index();
    index.CreateDataIndexFrom(lib.Root(), true, nullptr);
    const TDataIndexItem* e = index.IndexOf(QStringLiteral("010101001"));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetBillZyItemIndex(), nullptr);
    EXPECT_EQ(e->GetBillZyItemIndex()->GuideCodes,
              QStringList({QStringLiteral("A1-1"), QStringLiteral("A1-12345")}));
    // The second argument was true, a library build, which prefers the record's name over the
    // working one.
    EXPECT_EQ(e->GetName(), QStringLiteral("平整场地"));
    // Without a version record there is nothing to compare the root's stamps with, so the stamps
    // count as not matching.
    EXPECT_EQ(index.ProductStamp, -2);
    // A project's index shows the working values.
    index.CreateDataIndexFrom(lib.Root(), false, nullptr);
    // The entry is looked up again because the rebuild has replaced the entries; the pointer e
    // belongs to the earlier build.
    EXPECT_EQ(index.IndexOf(QStringLiteral("010101001"))->GetName(), QStringLiteral("场地平整(工程)"));
}

// A built index keeps its entries packed until one is asked for: the stream written from
// them, at every version, is the stream written from the entry objects, lookups by code answer
// before and after, and an entry added later follows the built ones.
TEST_F(DataIndexBuild, PackedEntriesWriteAndAnswerAsTheirEntryObjects) {
    // The tree gives nine entries in this order: root, page, bill, two equal rations, the part
    // without a code, unit, inner page and A3-1. The positions used below, such as 5 for the empty
    // code, follow from it.
    test::TLibraryBuilder lib(ftBill);
    TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("清单"));
    TStructNode* unit = lib.AddUnit(lib.Root(), QStringLiteral("建筑"));
    TSheetNode* inner = lib.AddPage(unit, QStringLiteral("砌筑"));
    auto* bill = dynamic_cast<TBillNode*>(lib.AddLine(page, saBill, QStringLiteral("010101001"),
                                                      QStringLiteral("平整场地"), QStringLiteral("m2")));
    ASSERT_NE(bill, nullptr);
    for (const char* code : {"A1-1", "A1-2"}) {
        auto rec = std::make_unique<TBillZYItemRec>();
        rec->fCode = QString::fromLatin1(code);
        bill->AddZY(std::move(rec));
    }
    bill->View->SetFastCode(QStringLiteral("PZCD"));
    // Equal codes (the first is found), an empty code and lines that share texts.
    lib.AddLine(bill, saRation, QStringLiteral("A1-1"), QStringLiteral("人工"), QStringLiteral("m3"), 12.5);
    lib.AddLine(bill, saRation, QStringLiteral("A1-1"), QStringLiteral("人工"), QStringLiteral("m3"), 12.5);
    lib.AddLine(page, saPart, QString(), QStringLiteral("分部"));
    lib.AddLine(inner, saRation, QStringLiteral("A3-1"), QStringLiteral("砖墙"), QStringLiteral("m3"), 300);

    for (int ver : {12, 13, 48, 49, 50, 51, 139}) {
        SCOPED_TRACE(ver);
        for (bool library : {true, false}) {
            SCOPED_TRACE(library);
            TDataIndex& index = lib.Index();
            // Built again in each round, because a round ends with unpacked entries and an added
            // one. Without this only the first round would test the packed form.
            index.CreateDataIndexFrom(lib.Root(), library, nullptr);
            const int count = index.GetItemCount();
            EXPECT_EQ(count, 9);
            // Two entries have this code, at 3 and 4, and the first must be found. Up to the save
            // below the test uses only calls that need no entry objects; a GetItems here would
            // unpack the entries and make the comparison pointless.
            const int first = index.FindCode(QStringLiteral("a1-1"));
            EXPECT_EQ(index.FindCode(QStringLiteral("a3-1")), count - 1);
            const QByteArray packed = Saved(index, ver);
            // The entry objects, then the same writes and lookups again.
            ASSERT_NE(index.GetItems(0), nullptr);
            // Byte for byte the same stream must come out once the entries exist as objects, so
            // both ways of writing have to be changed together.
            EXPECT_EQ(Saved(index, ver), packed);
            EXPECT_EQ(index.GetItemCount(), count);
            EXPECT_EQ(index.FindCode(QStringLiteral("a1-1")), first);
            EXPECT_EQ(index.GetItems(first)->Code, QStringLiteral("A1-1"));
            EXPECT_EQ(index.GetItems(first)->Index(), first);
            EXPECT_EQ(index.IndexOf(QStringLiteral("010101001"))->fastCode, QStringLiteral("PZCD"));
            EXPECT_EQ(index.IndexOf(QStringLiteral("010101001"))->GetBillZyItemIndex()->GuideCodes,
                      QStringList({QStringLiteral("A1-1"), QStringLiteral("A1-2")}));
            EXPECT_TRUE(index.GetItems(5)->Code.isEmpty());
            EXPECT_EQ(index.GetItems(count - 1)->BlockName, QStringLiteral("\\u2\\s1"));
            // What a reader of the stream makes of it is what the entry objects hold.
            TDataIndex reread;
            ASSERT_TRUE(Loaded(reread, packed));
            ASSERT_EQ(reread.GetItemCount(), count);
            // Compares the fields that every version in the list stores. Selected is not among
            // them, since version 12 leaves it out.
            for (int i = 0; i < count; ++i) {
                const TDataIndexItem* a = index.GetItems(i);
                const TDataIndexItem* b = reread.GetItems(i);
                EXPECT_EQ(a->fastCode + a->Code + a->Text + a->BlockName,
                          b->fastCode + b->Code + b->Text + b->BlockName) << i;
                EXPECT_EQ(QList<int>({a->Level, a->Attrib, a->Objectid, a->Treeid, a->NodeType}),
                          QList<int>({b->Level, b->Attrib, b->Objectid, b->Treeid, b->NodeType})) << i;
            }
            // An entry added after the build follows the built ones.
            index.CreateDataIndexFrom(lib.Root(), library, nullptr);
            // Added straight after a build, while the built entries are still packed. It must come
            // after them at position 9 and be found there, and unpacking later must neither lose
            // nor move it.
            index.AddItem(Entry(QStringLiteral("X9")));
            EXPECT_EQ(index.GetItemCount(), count + 1);
            EXPECT_EQ(index.FindCode(QStringLiteral("x9")), count);
            EXPECT_EQ(index.GetItems(0)->Owner, &index);
        }
    }
}

// A project's pages stay in its work copy until needed: a lookup by code reads the page it
// lands on first.
TEST(ProjectDataIndex, LookupByCodeReadsAPageThatWasNeverOpened) {
    // Called before the first document is made or loaded, so that node classes are known by then.
    RegisterDocumentClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.yss"));
    {
        // The writing document lives in its own block and is gone before the file is loaded, so
        // nothing below can come from its pages in memory.
        TProjectFile doc;
        TStructNode* unit = doc.StructRoot()->AddStructNode(saUnit);
        ASSERT_NE(unit, nullptr);
        // A new unit already comes with pages, and the line is put on the first of them.
        ASSERT_GT(unit->GetSheetCount(), 0);
        TSheetNode* page = unit->GetSheetNodes(0);
        std::unique_ptr<TObjectNode> bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = QStringLiteral("010101001001");
        bill->View->Name = QStringLiteral("平整场地");
        page->AddNode(std::move(bill));
        TDataIndex index(&doc);
        index.CreateDataIndex();
        // The document is saved first and the index stream then put into the finished file. The
        // other way round the save would write over it.
        ASSERT_TRUE(doc.Savetofile(path)) << doc.LastError.toStdString();
        std::unique_ptr<cfb::CompoundFile> file =
            cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        // The checks run from left to right, so nothing is committed unless the file opened and
        // the index was stored.
        ASSERT_TRUE(file && index.SavetoStroage(file->root(), DataIndexStreamName, CurrentFileVersion) &&
                    file->commit());
    }
    TProjectFile doc;
    ASSERT_TRUE(doc.Loadfromfile(path));
    TDataIndex index(&doc);
    ASSERT_TRUE(index.LoadFromDocument());
    // Finding the entry needs only the index stream. Its name is available although the page has
    // not been read.
    const TDataIndexItem* entry = index.IndexOf(QStringLiteral("010101001001"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), QStringLiteral("平整场地"));
    auto* unit = doc.StructRoot()->GetStructNodes(0);
    ASSERT_NE(unit, nullptr);
    TSheetNode* page = unit->GetSheetNodes(0);
    // Must be checked before the lookup, which reads the page. If the page were already in memory,
    // the rest of the test would prove nothing.
    ASSERT_FALSE(page->GetIsReLoad());  // still in the work copy
    // Goes from the code to the entry, from its path to the page, and loads that page before
    // looking for the line on it.
    TObjectNode* found = index.GetNodeByCode(QStringLiteral("010101001001"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ParentNode(), page);
    EXPECT_TRUE(page->GetIsReLoad());
}

// Child positions count every child of a structure node, pages and structure children
// alike: in a unit holding pages and sub-units in mixed order, the page path an index entry
// carries is the page's stream in the file, and both lead to the page that holds the line.
TEST(ProjectDataIndex, PagePathsOfTheIndexAndOfTheFileMeetInMixedUnits) {
    RegisterDocumentClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("混合.yss"));
    struct TLine {
        const char* Code;
        const char* Path;
    } lines[] = {
        {"010101001001", "\\u1\\s1"},       // the single project's own first page
        {"010101001002", "\\u1\\u2\\s1"},   // its unit, child 2
        {"010101001003", "\\u1\\u2\\s2"},
        {"010101001004", "\\u1\\s3"},       // its page after the unit
        {"010101001005", "\\u1\\u4\\s1"},   // a second unit after that page
    };
    {
        TProjectFile doc;
        TStructRoot* root = doc.StructRoot();
        // A new document and a new project come with children of their own. They are removed so
        // that the positions in the table start from an empty parent.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        TStructNode* single = root->AddStructNode(saPro);
        ASSERT_NE(single, nullptr);
        while (single->NodeCount() > 0)
            single->DeleteNode(0);
        // The parent takes over the page in AddNode. The plain pointer is taken before the move
        // and stays usable for as long as the page is in the tree.
        auto addPage = [](TStructNode* AParent) {
            auto page = std::make_unique<TSheetNode>();
            TSheetNode* raw = page.get();
            AParent->AddNode(std::move(page));
            return raw;
        };
        // New units bring pages along too, so they are emptied in the same way before the test
        // adds its own.
        auto addUnit = [](TStructNode* AParent) {
            TStructNode* unit = AParent->AddStructNode(saUnit);
            while (unit && unit->NodeCount() > 0)
                unit->DeleteNode(0);
            return unit;
        };
        TSheetNode* first = addPage(single);
        TStructNode* unit = addUnit(single);
        // The entries of a braced list are evaluated from left to right, so the pages are created
        // in the order written. That gives the project's second page position 3 and its second
        // unit position 4, matching the table.
        TSheetNode* pages[] = {first, addPage(unit), addPage(unit), addPage(single),
                               addPage(addUnit(single))};
        for (size_t i = 0; i < std::size(lines); ++i) {
            std::unique_ptr<TObjectNode> bill = CreateObjectNode(ntBill);
            bill->Attrib = saBill;
            bill->View->Code = QString::fromLatin1(lines[i].Code);
            pages[i]->AddNode(std::move(bill));
        }
        ASSERT_TRUE(doc.Savetofile(path)) << doc.LastError.toStdString();
        // Before and after the save, in memory.
        for (size_t i = 0; i < std::size(lines); ++i) {
            // No rebuild is called in this test, so the document's own index has to be up to date
            // after the save.
            const QString code = QString::fromLatin1(lines[i].Code);
            EXPECT_EQ(doc.GetSheetNodeByPath(QString::fromLatin1(lines[i].Path)), pages[i])
                << lines[i].Path;
            TObjectNode* found = doc.DataIndex->GetNodeByCode(code);
            EXPECT_TRUE(found && found->ParentNode() == pages[i]) << lines[i].Code;
        }
    }
    // Reads the saved file stream by stream, so the names on disk can be compared with the paths
    // in the index.
    const QMap<QString, QByteArray> streams = testing::AllStreams(path);
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(path));
    ASSERT_TRUE(opened.DataIndex->LoadFromDocument());
    for (const TLine& line : lines) {
        SCOPED_TRACE(line.Code);
        const QString code = QString::fromLatin1(line.Code);
        const TDataIndexItem* entry = opened.DataIndex->IndexOf(code);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->BlockName, QString::fromLatin1(line.Path));
        // The storage layout names the page's stream with the same positions.
        EXPECT_TRUE(streams.contains(QStringLiteral("root") +
                                     QString(entry->BlockName).replace(u'\\', u'/')));
        TSheetNode* page = opened.GetSheetNodeByPath(entry->BlockName);
        ASSERT_NE(page, nullptr);
        TObjectNode* found = opened.DataIndex->GetNodeByCode(code);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ParentNode(), page);
        EXPECT_EQ(found->View->GetCode(), code);
    }
}

}  // namespace
}  // namespace qv::documents
