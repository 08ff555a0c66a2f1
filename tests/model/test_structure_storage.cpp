// Storage of the structure tree: layout, round trips with pages left unread, read and
// edited, byte identity of unread pages, damaged storages and the work copy.

#include "structure_fixture.h"

#include "model/core/budget_exception.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"

using namespace qv;
using namespace qv::model;
using namespace qv::model::test;

namespace {

// Base of the tests in this file. GoogleTest builds a new instance for each test, so the files one
// test writes cannot be seen by the next, and QTemporaryDir removes them with the fixture. Classes
// is declared first and outlives the nodes a test body creates. Path reads its argument as UTF-8,
// which lets a test use a name such as 工程.yss.
struct StructureStorageTest : ::testing::Test {
    TStructureClasses Classes;
    QTemporaryDir Dir;
    QString Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)); }
};

TEST_F(StructureStorageTest, NewNodesAndRootHaveTheirDefaults) {
    TStructNode node;
    // A new node is not empty: it already owns one page with the code P1. Tests further down rely
    // on this page, both for the numbering of children and for the descriptor search in the self
    // stream.
    ASSERT_EQ(node.NodeCount(), 1);
    EXPECT_EQ(node.GetSheetNodes(0)->Codeid, QStringLiteral("P1"));
    EXPECT_EQ(node.BuildingCount, 1);
    EXPECT_EQ(node.VisiblePage, 63);
    EXPECT_EQ(node.ClonefromInTemplate, -1);
    EXPECT_EQ(node.Attrib, saPro);
    EXPECT_FALSE(node.HasFileInfoList());

    TStructRoot root;
    EXPECT_EQ(root.Attrib, saRoot);
    // The list belongs to the root itself. A plain node starts without one, as checked above, so
    // code that walks up from a unit can count on finding a list at the root of a new tree.
    ASSERT_TRUE(root.HasFileInfoList());
    ASSERT_EQ(root.OwnFileInfoList()->GetItemCount(), 1);
    EXPECT_EQ(root.OwnFileInfoList()->GetItems(0)->Title, QStringLiteral("工程概况"));
    EXPECT_EQ(root.OwnFileInfoList()->GetItems(0)->GetItemCount(), 28);
    EXPECT_TRUE(root.HasDynamicData());
    EXPECT_EQ(root.DataIndexStamp1, -1);
    EXPECT_EQ(root.DataIndexStamp2, -1);
    EXPECT_EQ(root.NextLazyId, 0);

    TSheetNode page;
    EXPECT_EQ(page.Title, QStringLiteral("页面"));
    EXPECT_EQ(page.DefShutChar, QStringLiteral("全部"));
    EXPECT_EQ(page.GetPageOption(), 1);
    // -1 means that no stored bytes are waiting in a work copy: the page in memory is the page.
    // Ids of unread pages start at 1.
    EXPECT_EQ(page.LazyId, -1);
    page.Codeid = QStringLiteral("P1");
    EXPECT_EQ(page.GetFullTitle(), QStringLiteral("P1\\页面"));
}

// Compares the saved file with a literal list of its elements, so a change in naming or in the set
// of streams shows up even if the loader was changed to match. The two units differ in one
// element: u1 has "i" where u2 has "j".
TEST_F(StructureStorageTest, LayoutAsAnIndependentReaderSeesIt) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(root.get(), path));
    EXPECT_EQ(OleListing(path).toStdString(),
              std::string("a root root/c root/d root/f root/i root/m root/self root/u1 "
                             "root/u1/c root/u1/f root/u1/i root/u1/m root/u1/s1 root/u1/s2 "
                             "root/u1/self root/u2 root/u2/c root/u2/f root/u2/j root/u2/m "
                             "root/u2/s1 root/u2/s2 root/u2/self"));

    TStructTestDocument mixedDoc;
    TStructRoot mixed;
    mixed.SetBaseFile(&mixedDoc);
    mixed.AddStructNode(saUnit);
    const QString mixedPath = Path("mixed.yss");
    ASSERT_TRUE(SaveProject(&mixed, mixedPath));
    // A node whose first child is a page and second a structure child: "s1" and "u2".
    const QStringList listing = OleListing(mixedPath).split(u' ');
    // The number in an element name is the child's position among all children plus one, not a
    // count per kind. The default page at index 0 gives s1 and the unit at index 1 gives u2, so u1
    // must be absent.
    EXPECT_TRUE(listing.contains(QStringLiteral("root/s1")));
    EXPECT_TRUE(listing.contains(QStringLiteral("root/u2/self")));
    EXPECT_FALSE(listing.contains(QStringLiteral("root/u1")));
}

// Follows a page through the lazy path: the open gives it an id and leaves its bytes in the work
// copy, a save copies those bytes, and the first use decodes them. Each stage is checked before
// the next one, because reading the pages ends the state that the earlier checks look at.
TEST_F(StructureStorageTest, OpenLeavesPagesInTheWorkCopyAndSavesThemByteForByte) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));

    TStructTestDocument opened;
    bool ok = false;
    // The result comes in two parts: the returned root, and ok, which tells whether everything was
    // read. A damaged file can give a root together with ok == false, so both are tested.
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, Path("p.~yss"), &ok);
    ASSERT_TRUE(root && ok) << opened.Logs.join(u'\n').toStdString();
    ASSERT_EQ(root->GetStructCount(), 2);
    // Reading is no edit: nothing was marked for calculation.
    EXPECT_FALSE(opened.Log.join(u',').contains(QStringLiteral("changed:")))
        << opened.Log.join(u',').toStdString();
    // Collects the ids to show that they are unique over the whole tree and do not restart in each
    // unit: two units with two pages each must give four different values.
    QSet<int> ids;
    for (int u = 0; u < 2; ++u) {
        TStructNode* unit = root->GetStructNodes(u);
        EXPECT_EQ(unit->View->Name, QStringLiteral("单位%1").arg(u + 1));
        EXPECT_EQ(unit->BidStr, QStringLiteral("TJ%1").arg(u + 1));
        EXPECT_FALSE(unit->SheetsLoaded);
        for (int p = 0; p < unit->GetSheetCount(); ++p) {
            TSheetNode* page = unit->GetSheetNodes(p);
            EXPECT_GE(page->LazyId, 1);
            EXPECT_FALSE(page->HasChild());
            // In the work copy the page streams lie side by side in the top storage and are named
            // by lazy id, while the project file names them by position inside each unit. The
            // first page of the second unit is therefore "s1" under u2 in the project but has
            // another number here.
            EXPECT_TRUE(opened.Work->root()->hasStream(QStringLiteral("s%1").arg(page->LazyId)));
            ids.insert(page->LazyId);
        }
    }
    EXPECT_EQ(ids.size(), 4);
    // NextLazyId holds the last id handed out, not the next free one: it is 0 in a new root and 4
    // after four pages.
    EXPECT_EQ(root->NextLazyId, 4);
    EXPECT_EQ(root->GetStructNodes(1)->GetSheetNodes(1)->GetTitle(), QStringLiteral("措施项目"));
    EXPECT_EQ(root->GetStructNodes(0)->GetFileInfoList()->GetItems(0)->GetValue(
                  QStringLiteral("gcmc")),
              QStringLiteral("一号楼"));
    ASSERT_TRUE(root->GetStructNodes(1)->GetJointClass());
    EXPECT_EQ(root->GetStructNodes(1)->GetJointClass()->NodeGUID, QStringLiteral("{node}"));

    // Saved without touching the pages: the page streams are the stored bytes.
    const QString again = Path("again.yss");
    ASSERT_TRUE(SaveProject(root.get(), again));
    for (const char* unit : {"u1", "u2"})
        for (const char* page : {"s1", "s2"}) {
            const QStringList parts{QStringLiteral("root"), QString::fromLatin1(unit),
                                    QString::fromLatin1(page)};
            const std::optional<QByteArray> before = StreamAt(path, parts);
            // Needed before the comparison: two empty optionals compare equal, so a page absent
            // from both files would otherwise pass as unchanged.
            ASSERT_TRUE(before.has_value());
            EXPECT_EQ(StreamAt(again, parts), before) << unit << '/' << page;
        }

    // Read on first use: the lines come back as they were built.
    ASSERT_TRUE(root->LoadAllSheetsByLazy());
    for (int u = 0; u < 2; ++u)
        for (int p = 0; p < 2; ++p) {
            TSheetNode* page = root->GetStructNodes(u)->GetSheetNodes(p);
            // Reading resets the id, and from then on the page is saved from memory. A page that
            // kept its id would still count as unread.
            EXPECT_EQ(page->LazyId, -1);
            EXPECT_EQ(LineCodes(page), LineCodes(built->GetStructNodes(u)->GetSheetNodes(p)));
        }
    EXPECT_TRUE(root->SheetsLoaded);
}

// Many pages are decoded and read on workers and then taken by their pages in order: the
// result is that of reading each page in place, one after the other, ids of lines stored
// without one included.
TEST_F(StructureStorageTest, PagesReadTogetherEqualPagesReadOneByOne) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    // With ID -1 the line is stored without an id and has to get one from the document while it is
    // read. That makes the result depend on the order in which pages are taken, which is what this
    // test compares.
    for (int u = 0; u < 2; ++u)
        for (int p = 0; p < 2; ++p)
            built->GetStructNodes(u)->GetSheetNodes(p)->Nodes(0)->Nodes(0)->ID = -1;
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));

    // Two documents with a work copy each, since each document has its own id counter and log.
    // With a shared one, the first read would use up ids and the second could not give the same
    // numbers.
    TStructTestDocument together, oneByOne;
    std::unique_ptr<TStructRoot> a = OpenProject(together, path, Path("a.~yss"));
    std::unique_ptr<TStructRoot> b = OpenProject(oneByOne, path, Path("b.~yss"));
    ASSERT_TRUE(a && b);
    // Drops what the open has logged, so the later comparison covers the reading of pages alone.
    together.Log.clear();
    oneByOne.Log.clear();
    ASSERT_TRUE(a->LoadAllSheetsByLazy());
    // Units outside, pages inside: the same order in which the joint read hands pages their ids.
    // Swapping the loops would give the fresh lines other numbers.
    for (int u = 0; u < 2; ++u)
        for (int p = 0; p < 2; ++p) {
            TSheetNode* page = b->GetStructNodes(u)->GetSheetNodes(p);
            ASSERT_TRUE(page->LoadfromStroage(oneByOne.Work->root(),
                                              QStringLiteral("s%1").arg(page->LazyId),
                                              CurrentFileVersion));
            // The page was loaded directly from its stream and not through the lazy entry point,
            // so the mark "already read" is set by hand to bring both trees to the same state.
            page->LazyId = -1;
        }
    EXPECT_EQ(together.Log, oneByOne.Log);
    // Turns a node into its stored bytes, so two pages can be compared in all the fields that are
    // saved without naming them. Links to the document, page and unit are checked separately
    // below.
    auto streamOf = [](TObjectNode* ANode) {
        TFastMemoryStream memory;
        EXPECT_TRUE(ANode->SaveToStream(&memory, CurrentFileVersion));
        return memory.Bytes();
    };
    for (int u = 0; u < 2; ++u)
        for (int p = 0; p < 2; ++p) {
            TStructNode* unit = a->GetStructNodes(u);
            TSheetNode* pa = unit->GetSheetNodes(p);
            TSheetNode* pb = b->GetStructNodes(u)->GetSheetNodes(p);
            EXPECT_EQ(pa->LazyId, -1);
            EXPECT_EQ(streamOf(pa), streamOf(pb)) << u << '/' << p;
            EXPECT_EQ(LineCodes(pa), LineCodes(built->GetStructNodes(u)->GetSheetNodes(p)));
            // Linked into the document: the fresh line got the next id there.
            TObjectNode* fresh = pa->Nodes(0)->Nodes(0);
            EXPECT_EQ(fresh->ID, pb->Nodes(0)->Nodes(0)->ID);
            EXPECT_NE(fresh->ID, -1);
            // Three levels of lines are checked, because a page read on a worker is joined to its
            // document afterwards, and the links have to reach the nested lines as well as the top
            // one.
            for (TObjectNode* line : {pa->Nodes(0), fresh, fresh->Nodes(0)}) {
                EXPECT_EQ(line->BaseFile(), &together);
                EXPECT_EQ(line->SheetNode(), pa);
                EXPECT_EQ(line->StructNode(), unit);
            }
            EXPECT_EQ(fresh->Level, pb->Nodes(0)->Nodes(0)->Level);
        }
    // Asks both counters for one more id. Equal answers show that the joint read used up exactly
    // as many ids as the read in order, with no gaps left by the workers.
    EXPECT_EQ(together.NewNodeId(), oneByOne.NewNodeId());
}

// Mixes both sources in one save: the pages of the second unit come from memory, those of the
// first from the work copy. An edit must reach the file without forcing the other pages to be
// decoded.
TEST_F(StructureStorageTest, EditedPagesAreWrittenFromMemoryAndOthersStayRaw) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));

    TStructTestDocument opened;
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, Path("p.~yss"));
    ASSERT_TRUE(root);
    TStructNode* second = root->GetStructNodes(1);
    // Only the second unit's pages are read; the first unit's stay in the work copy.
    ASSERT_TRUE(second->LoadSheetByLazy(CurrentFileVersion, true));
    EXPECT_TRUE(second->SheetsLoaded);
    // So SheetsLoaded on an ancestor does not mean that all pages below it are in memory. The
    // first unit still has unread ones, and the LazyId of the page itself is what tells them
    // apart.
    EXPECT_TRUE(root->SheetsLoaded);  // ancestors are marked too
    EXPECT_GE(root->GetStructNodes(0)->GetSheetNodes(0)->LazyId, 1);
    // One page gets a changed line and the other a new line at its end, so both kinds of edit go
    // through the save.
    second->GetSheetNodes(0)->Nodes(0)->View->Code = QStringLiteral("EDITED");
    AddLine(second->GetSheetNodes(1), saBill, QStringLiteral("NEW"));

    const QString edited = Path("edited.yss");
    ASSERT_TRUE(SaveProject(root.get(), edited));
    const QStringList untouched{QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("s1")};
    EXPECT_EQ(StreamAt(edited, untouched), StreamAt(path, untouched));

    TStructTestDocument reopened;
    std::unique_ptr<TStructRoot> back = OpenProject(reopened, edited, Path("e.~yss"));
    ASSERT_TRUE(back && back->LoadAllSheetsByLazy());
    EXPECT_EQ(back->GetStructNodes(1)->GetSheetNodes(0)->Nodes(0)->View->Code,
              QStringLiteral("EDITED"));
    EXPECT_EQ(LineCodes(back->GetStructNodes(1)->GetSheetNodes(1)).last(), QStringLiteral("NEW"));
    EXPECT_EQ(LineCodes(back->GetStructNodes(0)->GetSheetNodes(0)),
              LineCodes(built->GetStructNodes(0)->GetSheetNodes(0)));
}

// Covers the two ways in which a library differs from a project: its pages are read during the
// open instead of on first use, and the stored page is scrambled as well as compressed. The file
// version passed to the encoder decides too, as the last part shows.
TEST_F(StructureStorageTest, LibraryDocumentsReadPagesAtOnceAndScrambleThem) {
    TStructTestDocument doc(ftRation);
    doc.Library = true;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("lib.dek");
    ASSERT_TRUE(SaveProject(built.get(), path));
    const std::optional<QByteArray> page =
        StreamAt(path, {QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("s1")});
    // More than four bytes, so that there is page data in front of the four-byte marker that ends
    // a scrambled page.
    ASSERT_TRUE(page && page->size() > 4);
    EXPECT_EQ(page->right(4), QByteArray("\x63\x00\x00\x00", 4));

    TStructTestDocument opened(ftRation);
    opened.Library = true;
    bool ok = false;
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, Path("lib.~dek"), &ok);
    ASSERT_TRUE(root && ok);
    TSheetNode* first = root->GetStructNodes(0)->GetSheetNodes(0);
    // No id is left after the open, so there is nothing to load later and the lines can be
    // compared at once.
    EXPECT_EQ(first->LazyId, -1);
    EXPECT_EQ(LineCodes(first), LineCodes(built->GetStructNodes(0)->GetSheetNodes(0)));

    // The same page in a project document is only compressed.
    TStructTestDocument project;
    std::unique_ptr<TStructRoot> plain = BuildProject(project);
    const QString plainPath = Path("plain.yss");
    ASSERT_TRUE(SaveProject(plain.get(), plainPath));
    const std::optional<QByteArray> plainPage =
        StreamAt(plainPath, {QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("s1")});
    ASSERT_TRUE(plainPage);
    // Plain decompression works on the stored bytes as they are, which it could not do if they had
    // been scrambled first.
    TtheMemoryStream memory(*plainPage);
    EXPECT_TRUE(DecompressStream(&memory));

    // A library of version 69 has no scrambled pages even with the flag set.
    TStructTestDocument old(ftRation);
    old.Library = true;
    TSheetNode oldPage;
    oldPage.SetBaseFile(&old);
    TtheMemoryStream encoded(QByteArray("page bytes"));
    // The version argument wins over the document's flag: Library is true, yet at 69 the output
    // has to equal that of CompressStream alone.
    ASSERT_TRUE(oldPage.EncodeStream(&encoded, 69));
    TtheMemoryStream expected(QByteArray("page bytes"));
    ASSERT_TRUE(CompressStream(&expected));
    EXPECT_EQ(encoded.Bytes(), expected.Bytes());
    // A page of version 70 or more without the marker reads as a plain compressed page.
    encoded.seek(0);
    // The marker at the end, not the version alone, decides whether a page is unscrambled. At 139
    // scrambled pages are possible, but this one has no marker and is just decompressed.
    ASSERT_TRUE(oldPage.DecodeStream(&encoded, 139));
    EXPECT_EQ(encoded.Bytes(), QByteArray("page bytes"));
}

TEST_F(StructureStorageTest, DamagedStoragesFailCleanly) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));

    // One kind of damage: element is the path of storage names down to the stream, and an empty
    // replacement means that the stream is removed instead of overwritten.
    struct Case {
        const char* name;
        QStringList element;     // removed or replaced
        QByteArray replacement;  // empty: removed
    };
    const Case cases[] = {
        {"missing self of a unit", {"root", "u1", "self"}, {}},
        {"missing self of the root", {"root", "self"}, {}},
        {"cut self", {"root", "u2", "self"}, QByteArray("\x02\x05", 2)},
        {"missing summary", {"root", "u1", "c"}, {}},
        {"garbage project information", {"root", "i"}, QByteArray("garbage")},
    };
    for (const Case& c : cases) {
        const QString damaged = Path("damaged.yss");
        // QFile::copy does not overwrite an existing file, so the copy left by the previous case
        // has to go first.
        QFile::remove(damaged);
        ASSERT_TRUE(QFile::copy(path, damaged));
        {
            auto file = cfb::CompoundFile::open(damaged, cfb::CompoundFile::Mode::ReadWriteExclusive);
            cfb::Storage* s = file->root();
            // Stops one name short of the end to reach the storage that holds the element: for
            // root, u1, self it opens root and then u1, and self is left for the call below.
            for (int i = 0; i + 1 < c.element.size(); ++i)
                s = s->openStorage(c.element[i]);
            if (c.replacement.isEmpty())
                ASSERT_TRUE(s->removeElement(c.element.last()));
            else
                ASSERT_TRUE(s->writeStream(c.element.last(), c.replacement));
            // The changes reach the file with the commit, and the enclosing block closes the file
            // before it is opened again as a project.
            ASSERT_TRUE(file->commit());
        }
        TStructTestDocument opened;
        // Starts as true, so the check below can pass only if the open itself reports the failure.
        bool ok = true;
        std::unique_ptr<TStructRoot> root = OpenProject(opened, damaged, Path("d.~yss"), &ok);
        // Even a failed open hands back a root. Callers have to look at ok and must not take a
        // non-null root for success.
        ASSERT_TRUE(root) << c.name;
        EXPECT_FALSE(ok) << c.name;
        // A tolerant load goes on and still reports the failure.
        TStructTestDocument tolerant;
        tolerant.LoadTolerant = true;
        ok = true;
        root = OpenProject(tolerant, damaged, Path("t.~yss"), &ok);
        ASSERT_TRUE(root) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }

    // A descriptor of another kind than structure node or page fails the node.
    TStructNode node;
    QByteArray self;
    {
        QBuffer buffer(&self);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(node.WriteSelfStream(&buffer, CurrentFileVersion));
    }
    TSheetNodeValueArray values;
    bool a, b, c;
    QBuffer good(&self);
    good.open(QIODevice::ReadOnly);
    ASSERT_TRUE(node.ReadSelfStream(&good, values, CurrentFileVersion, a, b, c));
    // The reader gives one entry for each child descriptor, here the single default page of a new
    // node.
    ASSERT_EQ(values.size(), 1u);
    // The descriptor's kind is the first integer after the own fields and the count.
    QByteArray bad = self;
    // The pattern takes in the page code P1, so the match is the page's descriptor and not an
    // equal integer earlier in the stream. The kind's value is the byte at + 1, and the line below
    // turns it from 3 into 2, leaving the length of the stream and all other bytes as they were.
    const qsizetype at = bad.indexOf(QByteArray("\x02\x03\x06\x02P1", 6));
    ASSERT_GE(at, 0);
    bad[at + 1] = 2;
    QBuffer badBuffer(&bad);
    badBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(node.ReadSelfStream(&badBuffer, values, CurrentFileVersion, a, b, c));
}

// A page that cannot be decoded has no lines in memory, and writing it from there would replace
// the user's data with an empty page. Both ways of reading, on first use and during the open, have
// to keep the stored bytes and write them back.
TEST_F(StructureStorageTest, ATruncatedPageIsNeverSavedEmpty) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));
    const QStringList pagePath{QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("s2")};
    QByteArray cut = *StreamAt(path, pagePath);
    // Removes the second half, rounded down: of 101 bytes, 50 go and the first 51 stay. The page
    // still starts correctly and then ends too early.
    cut.chop(cut.size() / 2);
    {
        auto file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        file->root()->openStorage(QStringLiteral("root"))->openStorage(QStringLiteral("u1"))
            ->writeStream(QStringLiteral("s2"), cut);
        ASSERT_TRUE(file->commit());
    }

    // Lazy: opening succeeds, the first use fails and says which unit.
    TStructTestDocument opened;
    bool ok = false;
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, Path("p.~yss"), &ok);
    // The open does not decode pages, so the damage is not noticed yet and ok is true.
    ASSERT_TRUE(root && ok);
    EXPECT_FALSE(root->LoadAllSheetsByLazy());
    EXPECT_TRUE(opened.Logs.contains(QStringLiteral("懒加载出错-单位1"))) << opened.Logs.join(u',').toStdString();
    TSheetNode* broken = root->GetStructNodes(0)->GetSheetNodes(1);
    // The failed page still counts as not loaded. That is what makes the following save take its
    // bytes from the work copy and not from the empty page in memory.
    EXPECT_FALSE(broken->GetIsReLoad());
    // The read stops at the broken page: the pages after it stay in the work copy unread.
    for (int p = 0; p < 2; ++p) {
        TSheetNode* later = root->GetStructNodes(1)->GetSheetNodes(p);
        EXPECT_FALSE(later->GetIsReLoad());
        EXPECT_FALSE(later->HasChild());
    }
    const QString saved = Path("saved.yss");
    ASSERT_TRUE(SaveProject(root.get(), saved));
    // The expected value is the damaged stream itself: the save passes it on unchanged and neither
    // repairs nor drops it.
    EXPECT_EQ(StreamAt(saved, pagePath), cut);

    // Read at once (a library) in a tolerant load: the page keeps its stored bytes.
    TStructTestDocument library(ftRation);
    library.LoadTolerant = true;
    ok = true;
    root = OpenProject(library, path, Path("l.~yss"), &ok);
    ASSERT_TRUE(root);
    // The same file that opened with ok == true above fails here, because this document reads its
    // pages during the open.
    EXPECT_FALSE(ok);
    // The page has been through a read and is no longer waiting in the work copy, so it carries
    // the stored bytes itself for the next save.
    EXPECT_TRUE(root->GetStructNodes(0)->GetSheetNodes(1)->HasKeptBytes());
    const QString libSaved = Path("lib-saved.yss");
    ASSERT_TRUE(SaveProject(root.get(), libSaved));
    EXPECT_EQ(StreamAt(libSaved, pagePath), cut);
}

TEST_F(StructureStorageTest, AnUnreadPageWithoutItsWorkCopyStopsTheSave) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));
    TStructTestDocument opened;
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, Path("p.~yss"));
    ASSERT_TRUE(root);
    // Set to a value other than 0, so that the last check proves the reset: SaveMode has to return
    // to 0 also when the save ends in an exception.
    opened.SaveMode = 1;
    // Takes away the stream of the page with lazy id 1. That page has no lines in memory either,
    // so there is nothing left from which it could be written.
    ASSERT_TRUE(opened.Work->root()->removeElement(QStringLiteral("s1")));
    try {
        // This failure is thrown and not returned as false, so a caller that tests the result
        // alone would not handle it. The exception carries the text that asks the user to save
        // under another name.
        SaveProject(root.get(), Path("lost.yss"));
        FAIL() << "the save went on without the page";
    } catch (const TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("保存文件时出错(加载问题),请重新另存为工程文件。"));
    }
    EXPECT_EQ(opened.SaveMode, 0);
}

TEST_F(StructureStorageTest, ASelfStreamThatCannotBeWrittenFailsTheSave) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    // Builds the file by hand instead of through SaveProject, to call SavetoStroage on a storage
    // directly and see its own return value.
    std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(Path("x.yss"));
    cfb::Storage* storage = file->root()->createStorage(QStringLiteral("root"));
    ASSERT_TRUE(root->SavetoStroage(storage, QString(), CurrentFileVersion));
    // Needed for the second handle: it opens the file from disk and has to find the "root" storage
    // there.
    ASSERT_TRUE(file->commit());
    auto readOnly = cfb::CompoundFile::open(Path("x.yss"), cfb::CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(readOnly);
    // A file opened for reading takes no writes: its "self" stream cannot be replaced.
    EXPECT_FALSE(root->SavetoStroage(readOnly->root()->openStorage(QStringLiteral("root")),
                                     QString(), CurrentFileVersion));
    // Without a document nothing is written, and that is no success either.
    TStructNode alone;
    // This is the writable storage that took the first save, so the refusal comes from the missing
    // document and not from the storage.
    EXPECT_FALSE(alone.SavetoStroage(storage, QString(), CurrentFileVersion));
}

// Here the root opens the file without a document and manages the work copy itself: it picks a
// name in the private temporary directory, replaces the copy on the next open and deletes it when
// the root is destroyed.
TEST_F(StructureStorageTest, RootOpenedByItselfUsesAPrivateWorkCopy) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("工程.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));

    TStructRoot root;
    ASSERT_TRUE(root.Loadfromfile(path));
    const QString work = root.WorkFileName;
    EXPECT_TRUE(work.startsWith(TStructRoot::GetTempDir() + u'/'));
    EXPECT_TRUE(work.endsWith(QStringLiteral("工程.~yss"))) << work.toStdString();
    EXPECT_TRUE(QFile::exists(work));
    // An exact comparison, so any right for group or others fails it. The owner's rights are
    // listed twice because Qt on Unix reports them both as Owner and, for the current user, as
    // User.
    EXPECT_TRUE(QFileInfo(TStructRoot::GetTempDir()).permissions() ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    ASSERT_EQ(root.GetStructCount(), 2);
    EXPECT_GE(root.GetStructNodes(0)->GetSheetNodes(0)->LazyId, 1);
    // Without a document the pages cannot be read yet.
    EXPECT_FALSE(root.LoadSheetByLazy(CurrentFileVersion, false));
    // Nothing was written beside the project file, where the name made with false in the second
    // argument would lie.
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("工程.~yss"))));

    // The name is taken: the next one counts.
    EXPECT_TRUE(TStructRoot::MakeWorkCopyName(path, true).endsWith(QStringLiteral("工程.~yss(1)")));
    EXPECT_EQ(TStructRoot::MakeWorkCopyName(path, false), Dir.filePath(QStringLiteral("工程.~yss")));
    // A second open deletes the first copy.
    ASSERT_TRUE(root.Loadfromfile(path));
    EXPECT_TRUE(QFile::exists(root.WorkFileName));
    const QString second = root.WorkFileName;
    auto other = std::make_unique<TStructRoot>();
    ASSERT_TRUE(other->Loadfromfile(path));
    // Two roots may have the same project open at once. Sharing a work copy would let one delete
    // the streams the other has yet to read, so the names must differ.
    EXPECT_NE(other->WorkFileName, second);
    const QString otherWork = other->WorkFileName;
    other.reset();  // the copy goes with its root
    EXPECT_FALSE(QFile::exists(otherWork));
    EXPECT_FALSE(root.Loadfromfile(Path("missing.yss")));
}

}  // namespace

namespace {

TEST_F(StructureStorageTest, EveryCutOfASelfStreamIsRefusedWithoutACrash) {
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = Path("p.yss");
    ASSERT_TRUE(SaveProject(built.get(), path));
    const QByteArray self =
        *StreamAt(path, {QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("self")});
    // Tries prefixes of 0, 7, 14 and so on bytes. cut stays below the full size, so the complete
    // stream is not among them and a refusal is right each time.
    for (qsizetype cut = 0; cut < self.size(); cut += 7) {
        QBuffer buffer;
        // The data is set before the open, as QBuffer ignores setData while it is open.
        buffer.setData(self.left(cut));
        buffer.open(QIODevice::ReadOnly);
        TStructNode node;
        TSheetNodeValueArray values;
        bool a, b, c;
        EXPECT_FALSE(node.ReadSelfStream(&buffer, values, CurrentFileVersion, a, b, c)) << cut;
    }
    // Bytes flipped one at a time: the reader may accept or refuse, never crash.
    for (qsizetype at = 0; at < self.size(); at += 3) {
        QByteArray bad = self;
        // XOR with a value other than zero changes the byte in all cases: 0x02 becomes 0x58, for
        // example. The length stays the same, so this reaches wrong tags, counts and lengths,
        // which the cuts above do not produce.
        bad[at] = char(bad[at] ^ 0x5A);
        QBuffer buffer;
        buffer.setData(bad);
        buffer.open(QIODevice::ReadOnly);
        TStructNode node;
        TSheetNodeValueArray values;
        bool a, b, c;
        // The result is left unchecked on purpose: a flipped byte inside a text or number can
        // still give a readable stream. A new node and a new array in each round keep one bad read
        // from affecting the next.
        node.ReadSelfStream(&buffer, values, CurrentFileVersion, a, b, c);
    }
}

}  // namespace
