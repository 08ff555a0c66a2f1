/*
 * Tests that report lists, their items and their data sources survive saving and loading at
 * different file versions, and that damaged, oversized or too new input is refused. The fill
 * helpers set fields away from their defaults, so a field that a version leaves out shows up as a
 * default after reading. save and load pass a list through a memory stream, and the version
 * travels inside those bytes. Other tests attach a document, whose handler converts templates
 * while saving and whose root node records edits. The rest cover compound files, whole projects,
 * copying and the bounds of indexes and levels.
 */
#include "documents/records/report_list.h"

#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include "tests/documents/olefile_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::documents::TDataSourceItem;
using qv::documents::TDataSourceList;
using qv::documents::TOnReportStreamToVersionEnvent;
using qv::documents::TReportGridState;
using qv::documents::TReportItem;
using qv::documents::TReportList;
using qv::documents::testing::OlefileOutput;
namespace cfb = qv::cfb;
namespace filer = qv::filer;
namespace model = qv::model;

namespace {

// A document with a structure root, as the report list sees one.
class TestDocument : public model::TModelDocument, public model::TStructDocumentSite {
public:
    model::TStructNode* StructRoot() override { return &root; }
    // Its Modified flag is what the edit test watches to see that a change in the list reaches the
    // document.
    model::TStructNode root;
};

// The seed only shifts Kind, which lets a test tell sources apart: seed 1 gives 11, seed 2 gives
// 12. The other fields are the same for every seed.
void fillSource(TDataSourceItem& s, int seed) {
    s.Used = true;
    s.Kind = 10 + seed;
    s.Code = QStringLiteral("U1\\U2.P1");
    s.CodeChoices.Add(QStringLiteral("U1"));
    s.IndStrChoices.Add(QStringLiteral("A|甲供材料"));
    s.IndStrs.Add(QStringLiteral("A"));
    // From here on the fields came with later versions. This one, HasFilter and FilterText are
    // missing at 55 and present at 56, IncChildNode starts at 65, ExportVsData is there by 72 and
    // NoSplitCLBasic starts at 88.
    s.MergeRation = true;
    s.HasFilter = true;
    s.FilterText = QStringLiteral("[类型]=1 and [上级类型]=2");
    s.IncChildNode = true;
    s.ExportVsData = true;
    s.NoSplitCLBasic = true;
}

void fillItem(TReportItem& item, const QString& name) {
    item.Name = name;
    // A new item already has its five sources, so none are added. Filling the first and the last
    // leaves the three between them at their defaults.
    fillSource(*item.DataSources()->GetItems(0), 1);
    fillSource(*item.DataSources()->GetItems(4), 2);
    item.XParam = QStringLiteral("x");
    item.YParam = QStringLiteral("y");
    item.ZParam = QStringLiteral("z");
    item.Level = model::saUnit;
    // The length is given because the template holds a zero byte: 8 letters and 2 binary bytes
    // make 10. Without it the array would end at the zero, after 8.
    model::TtheMemoryStream bytes(QByteArray("TEMPLATE\x00\x01", 10));
    item.SetReportStream(&bytes);
    item.Lines.Add(QStringLiteral("第一行"));
    item.SpecialMark = QStringLiteral("特");
    // A new item starts expanded, so false is the value that shows whether the field was stored.
    item.Expanded = false;
}

// Every page setting away from its default.
void fillPage(TReportList& list) {
    // Selection and grid state are kept per level, here the selection of level 3 and the grid of
    // level 4.
    list.SetSelectedReport(3, 5);
    *list.GetGridState(4) = TReportGridState{1, 2, 3, 4};
    list.UseMargins = true;
    list.MarginLeft = 10.5;
    list.MarginRight = 11;
    list.MarginTop = 12;
    list.MarginBottom = 13;
    list.UseFooter = true;
    list.FooterLines.Add(QStringLiteral("第&P页"));
    list.FooterAlign = 2;
    list.FooterHeight = 40;
    list.FooterFontName = QStringLiteral("黑体");
    list.FooterFontSize = 12;
    list.FooterFontStyle = 5;
    list.UseLogo = true;
    list.LogoTop = 1;
    list.LogoMargin = 2;
    list.LogoWidth = 3;
    list.LogoHeight = 4;
    list.LogoPicture = QStringLiteral("/9j/4AAQ");
    list.LogoPosition = 4;
}

QByteArray save(TReportList& list, int version) {
    model::TtheMemoryStream memory;
    EXPECT_TRUE(list.SaveToStream(&memory, version));
    return memory.Bytes();
}

// Returns false for damaged bytes, while the exception for a too new version passes through to the
// caller.
bool load(TReportList& list, const QByteArray& bytes) {
    model::TtheMemoryStream memory(bytes);
    return list.LoadfromStream(&memory);
}

}  // namespace

// Data sources at the gates of their later fields: absent fields read as a new source's.
TEST(ReportList, DataSourceFieldsAtTheirGates) {
    TDataSourceItem full;
    fillSource(full, 0);
    struct Case {
        int version;
        bool filter, child, audit, split;
    };
    // Most versions come in pairs around a gate: 55 and 56, 64 and 65, 87 and 88. A gate moved by
    // one version in the reader or the writer makes one of them fail.
    for (const Case& c : {Case{55, false, false, false, false}, Case{56, true, false, false, false},
                          Case{64, true, false, false, false}, Case{65, true, true, false, false},
                          Case{72, true, true, true, false}, Case{87, true, true, true, false},
                          Case{88, true, true, true, true}}) {
        SCOPED_TRACE(c.version);
        model::TtheMemoryStream memory;
        {
            // The writer buffers, and the end of its scope brings the last bytes into the stream.
            // Reading before that could find the source incomplete.
            filer::TWriter w(&memory);
            full.WriteItem(w, c.version);
        }
        memory.seek(0);
        filer::TReader r(&memory);
        TDataSourceItem back;
        back.ReadItem(r, c.version);
        // The reader must use exactly the bytes written for this version. A field gated
        // differently on the two sides would leave bytes over or shift whatever follows the source
        // in a list.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_TRUE(back.Used);
        EXPECT_EQ(back.Kind, 10);
        EXPECT_EQ(back.Code, full.Code);
        EXPECT_EQ(back.CodeChoices, full.CodeChoices);
        EXPECT_EQ(back.IndStrChoices, full.IndStrChoices);
        EXPECT_EQ(back.IndStrs, full.IndStrs);
        EXPECT_EQ(back.MergeRation, c.filter);
        EXPECT_EQ(back.HasFilter, c.filter);
        EXPECT_EQ(back.FilterText, c.filter ? full.FilterText : QString());
        EXPECT_EQ(back.IncChildNode, c.child);
        EXPECT_EQ(back.ExportVsData, c.audit);
        EXPECT_EQ(back.NoSplitCLBasic, c.split);
    }
}

// The list at the gates of its page settings; items and their later fields likewise.
TEST(ReportList, ListRoundTripsAtItsVersionGates) {
    TReportList list;
    fillPage(list);
    fillItem(*list.AddItem(), QStringLiteral("*分部分项"));
    fillItem(*list.AddItem(), QStringLiteral("清单计价表"));
    // An untouched list supplies the expected value of every setting that the version in hand does
    // not store.
    const TReportList defaults;
    struct Case {
        int version;
        bool grid, page, style, logo, mark, expanded;
    };
    // Expanded appears between 52 and 53, selection and grid state between 108 and 109. The page
    // settings are there by 118, the footer's font style by 122 and the logo by 125. The special
    // mark is expected in each of these versions.
    for (const Case& c :
         {Case{52, false, false, false, false, true, false}, Case{53, false, false, false, false, true, true},
          Case{108, false, false, false, false, true, true}, Case{109, true, false, false, false, true, true},
          Case{118, true, true, false, false, true, true}, Case{122, true, true, true, false, true, true},
          Case{125, true, true, true, true, true, true}, Case{139, true, true, true, true, true, true}}) {
        SCOPED_TRACE(c.version);
        TReportList back;
        ASSERT_TRUE(load(back, save(list, c.version)));
        ASSERT_EQ(back.GetItemCount(), 2);
        // The second item is checked because it only comes out right if the first was read to its
        // exact end.
        const TReportItem& item = *back.GetItems(1);
        EXPECT_EQ(item.Owner(), &back);
        EXPECT_EQ(item.Name, QStringLiteral("清单计价表"));
        EXPECT_EQ(item.XParam + item.YParam + item.ZParam, QStringLiteral("xyz"));
        EXPECT_EQ(item.Level, model::saUnit);
        EXPECT_EQ(item.ReportBytes(), QByteArray("TEMPLATE\x00\x01", 10));
        EXPECT_EQ(item.Lines.Strings(0), QStringLiteral("第一行"));
        EXPECT_EQ(item.DataSources()->GetItemCount(), 5);
        EXPECT_EQ(item.DataSources()->GetItems(4)->Kind, 12);
        EXPECT_EQ(item.SpecialMark, c.mark ? QStringLiteral("特") : QString());
        // The flag says whether the field is stored, not its value. The items were saved with
        // false, so a stored field reads false, and at version 52 the item keeps its initial true.
        EXPECT_EQ(item.Expanded, !c.expanded);

        EXPECT_EQ(back.GetSelectedReport(3), c.grid ? 5 : 0);
        const TReportGridState wantGrid = c.grid ? TReportGridState{1, 2, 3, 4} : TReportGridState{};
        EXPECT_EQ(*back.GetGridState(4), wantGrid);
        // The footer and margins are compared with the saved list or with the defaults as a whole,
        // since they share one gate.
        const TReportList& want = c.page ? list : defaults;
        EXPECT_EQ(back.UseMargins, want.UseMargins);
        EXPECT_EQ(back.MarginLeft, want.MarginLeft);
        EXPECT_EQ(back.MarginBottom, want.MarginBottom);
        EXPECT_EQ(back.FooterLines, want.FooterLines);
        EXPECT_EQ(back.FooterAlign, want.FooterAlign);
        EXPECT_EQ(back.FooterHeight, want.FooterHeight);
        EXPECT_EQ(back.FooterFontName, want.FooterFontName);
        EXPECT_EQ(back.FooterFontSize, want.FooterFontSize);
        // The font style has a later gate than the rest of the footer: at 118 the footer text
        // comes back but the style is still the default.
        EXPECT_EQ(back.FooterFontStyle, (c.style ? list : defaults).FooterFontStyle);
        const TReportList& logo = c.logo ? list : defaults;
        EXPECT_EQ(back.UseLogo, logo.UseLogo);
        EXPECT_EQ(back.LogoTop, logo.LogoTop);
        EXPECT_EQ(back.LogoMargin, logo.LogoMargin);
        EXPECT_EQ(back.LogoWidth, logo.LogoWidth);
        EXPECT_EQ(back.LogoHeight, logo.LogoHeight);
        EXPECT_EQ(back.LogoPicture, logo.LogoPicture);
        EXPECT_EQ(back.LogoPosition, logo.LogoPosition);
    }
    // The defaults are also fixed as numbers. The comparisons above use a live default list and
    // would still pass if a default changed.
    EXPECT_EQ(defaults.MarginLeft, 15);
    EXPECT_EQ(defaults.FooterFontName, QStringLiteral("宋体"));
    EXPECT_EQ(defaults.FooterFontSize, 9);
    EXPECT_EQ(defaults.LogoTop, 60);
    EXPECT_EQ(defaults.LogoPosition, 1);
}

// The document converts a template only when the version written needs another template
// version than the current one; a template it cannot convert is stored as it is.
TEST(ReportList, TemplatesConvertThroughTheDocumentForOlderVersions) {
    const int current = qv::documents::FindVersionInfo(139)->ReportVersion;
    int sameTemplate = 0, otherTemplate = 0;
    // The versions are looked up in the table instead of being written here, so the test keeps
    // working when rows are added. The first search ends with the last row that shares the current
    // template version, the second with the first row that differs.
    for (const auto& row : qv::documents::VersionTable()) {
        if (row.Version != 139 && row.ReportVersion == current)
            sameTemplate = row.Version;
        if (row.ReportVersion != current && !otherTemplate)
            otherTemplate = row.Version;
    }
    // Zero stands for not found. Without one version of each sort the test could not show both the
    // converting and the plain path.
    ASSERT_TRUE(sameTemplate && otherTemplate);

    TestDocument doc;
    QList<int> calls;
    QByteArray answer = "CONVERTED";
    // The lambda holds answer and calls by reference, so changing answer later changes what the
    // same handler writes.
    TOnReportStreamToVersionEnvent handler = [&](TReportItem*, int Atover, QIODevice* AStream) {
        calls << Atover;
        AStream->write(answer);
    };
    TReportList list;
    // The list gets the handler's address, not the function itself, which is why clearing the
    // variable further down takes effect. The handler has to outlive the saves.
    list.SetDocument(&doc, &handler);
    fillItem(*list.AddItem(), QStringLiteral("r"));

    // Saves the list at the given version and returns the template found in the result. The list
    // read back has no document, so a converted template can only come from the saving side.
    auto templateAt = [&](int version) {
        TReportList back;
        EXPECT_TRUE(load(back, save(list, version)));
        return back.GetItems(0)->ReportBytes();
    };
    EXPECT_EQ(templateAt(139), QByteArray("TEMPLATE\x00\x01", 10));
    EXPECT_EQ(templateAt(sameTemplate), QByteArray("TEMPLATE\x00\x01", 10));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(templateAt(otherTemplate), QByteArray("CONVERTED"));
    // One call in all, and it names the template version that the file version needs, not the file
    // version itself.
    EXPECT_EQ(calls, QList<int>{qv::documents::FindVersionInfo(otherTemplate)->ReportVersion});

    // An empty answer counts as no conversion, and the item's own template is stored. That it is
    // still the original also shows that the earlier conversion changed only the saved bytes, not
    // the item.
    answer.clear();
    EXPECT_EQ(templateAt(otherTemplate), QByteArray("TEMPLATE\x00\x01", 10));
    // Without a handler assigned nothing is converted either.
    handler = nullptr;
    EXPECT_EQ(templateAt(otherTemplate), QByteArray("TEMPLATE\x00\x01", 10));
}

// A project saved for an older program converts its templates through its window's handler,
// and a project saved at the current version does not.
TEST(ReportList, AProjectSavedForAnOlderProgramConvertsItsTemplates) {
    qv::test_support::RegisterClassesOnce();
    QTemporaryDir dir;
    qv::documents::TProjectFile project;
    qv::test_support::BuildSmallProject(project);
    // The sample project may bring reports of its own; without them the single item below is the
    // only source of handler calls.
    project.ReportList->ClearItems();
    fillItem(*project.ReportList->AddItem(), QStringLiteral("封面"));
    QList<int> calls;
    project.OnReportStreamToVersion = [&](TReportItem*, int Atover, QIODevice* AStream) {
        calls << Atover;
        AStream->write("OLD");
    };
    project.HasActionEvent = false;  // the conversion is asked for all the same
    // 139 needs no conversion and 120 does, so both results come from the same project object. The
    // second save also shows that the first left the template intact.
    for (int version : {139, 120}) {
        SCOPED_TRACE(version);
        const QString path = dir.filePath(QStringLiteral("p%1.yss").arg(version));
        ASSERT_TRUE(project.SavetofileEx(path, version, false, 0)) << project.LastError.toStdString();
        // The project is opened without a handler, so its template bytes are those stored in the
        // file.
        qv::documents::TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(path)) << opened.LastError.toStdString();
        ASSERT_EQ(opened.ReportList->GetItemCount(), 1);
        EXPECT_EQ(opened.ReportList->GetItems(0)->ReportBytes(),
                  version == 139 ? QByteArray("TEMPLATE\x00\x01", 10) : QByteArray("OLD"));
    }
    // A single entry proves that the save at 139 never asked for a conversion.
    EXPECT_EQ(calls, QList<int>{qv::documents::FindVersionInfo(120)->ReportVersion});
}

// A report file (the version and the body, compressed) and the same item uncompressed both
// load; too new and damaged item streams are refused.
TEST(ReportList, ReportItemStreams) {
    TReportItem item;
    fillItem(item, QStringLiteral("单项"));
    model::TtheMemoryStream packed;
    ASSERT_TRUE(item.SavetoStream(&packed));
    model::TtheMemoryStream plain(packed.Bytes());
    ASSERT_TRUE(model::DecompressStream(&plain));
    // The same load call takes both forms, so the reader itself has to tell packed bytes from
    // plain ones.
    for (model::TtheMemoryStream* stream : {&packed, &plain}) {
        TReportItem back;
        ASSERT_TRUE(back.LoadfromStream(stream));
        EXPECT_EQ(back.Name, item.Name);
        EXPECT_EQ(back.ReportBytes(), item.ReportBytes());
        EXPECT_FALSE(back.Expanded);
    }
    model::TtheMemoryStream tooNew;
    // Writing accepts a version above the current one; the refusal comes when the stream is read.
    ASSERT_TRUE(item.SavetoStreamVer(&tooNew, 140));
    TReportItem back;
    EXPECT_THROW(back.LoadfromStream(&tooNew), model::TBudgetException);
    // Half of the plain item ends before its data does, which gives false rather than an
    // exception.
    model::TtheMemoryStream cut(plain.Bytes().left(plain.size() / 2));
    EXPECT_FALSE(back.LoadfromStream(&cut));
}

TEST(ReportList, AReportFileThatInflatesBeyondItsBoundIsRefused) {
    // A valid item followed by 100 MB of zeros packs to about 100 KB: it was unpacked up to
    // the general 1 GiB bound before anything looked at it.
    TReportItem item;
    fillItem(item, QStringLiteral("炸弹"));
    model::TtheMemoryStream packed;
    ASSERT_TRUE(item.SavetoStream(&packed));
    model::TtheMemoryStream bomb(packed.Bytes());
    ASSERT_TRUE(model::DecompressStream(&bomb));
    // The item in front of the padding is complete, so a refusal can only come from the inflated
    // size. 100 << 20 is 104,857,600 bytes.
    bomb.SetBytes(bomb.Bytes() + QByteArray(100 << 20, '\0'));
    ASSERT_TRUE(model::CompressStream(&bomb));
    // Makes sure the packed form stays below 1 MiB, so the size of the file alone gives no hint of
    // what it unpacks to.
    ASSERT_LT(bomb.size(), 1 << 20);
    TReportItem back;
    EXPECT_FALSE(back.LoadfromStream(&bomb));
    // The same item without the padding still loads, packed or plain.
    model::TtheMemoryStream again(packed.Bytes());
    EXPECT_TRUE(back.LoadfromStream(&again));
}

// A damaged list keeps the items read before the failing one; too new lists raise.
TEST(ReportList, DamagedAndTooNewLists) {
    TReportList list;
    for (const char* name : {"a", "b", "c"})
        fillItem(*list.AddItem(), QString::fromLatin1(name));
    model::TtheMemoryStream plain(save(list, 139));
    ASSERT_TRUE(model::DecompressStream(&plain));
    // Cut inside the third item's template.
    const int cutAt = int(plain.Bytes().lastIndexOf("TEMPLATE")) + 4;
    // The cut is made in the unpacked bytes and packed again, so decompression succeeds and the
    // item reader meets the damage. Four letters of the last template remain: "TEMP".
    model::TtheMemoryStream cut(plain.Bytes().left(cutAt));
    ASSERT_TRUE(model::CompressStream(&cut));
    TReportList back;
    EXPECT_FALSE(load(back, cut.Bytes()));
    // The third item, whose template breaks off, is not kept, which leaves "a" and "b".
    EXPECT_EQ(back.GetItemCount(), 2);

    EXPECT_FALSE(load(back, QByteArray("not compressed")));
    EXPECT_THROW(load(back, save(list, 140)), model::TBudgetException);
}

// The stream "b" is compressed twice: by the list and by the storage protocol.
TEST(ReportList, StreamBInACompoundFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    TReportList list;
    fillItem(*list.AddItem(), QStringLiteral("封面"));
    {
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(path);
        // The list packs its own stream and the storage call packs the result again, so the check
        // below has to decompress twice to reach the version.
        ASSERT_TRUE(list.SavetoStroage(file->root(), TReportList::StreamName(), 139));
        ASSERT_TRUE(file->commit());
    }
    // Version 139 (tag 3, 16-bit), then one item (tag 2, 8-bit).
    EXPECT_EQ(OlefileOutput(path, "b=zlib.decompress(zlib.decompress(o.openstream('b').read()))\n"
                                        "print(b[0], b[1], b[2], b[3], b[4])\n"),
              QByteArray("3 139 0 2 1"));

    // The file is opened anew for reading, so the list is loaded from what was committed and not
    // from the objects that wrote it.
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    TReportList back;
    ASSERT_TRUE(back.LoadfromStroage(file->root(), TReportList::StreamName(), 139));
    ASSERT_EQ(back.GetItemCount(), 1);
    EXPECT_EQ(back.GetItems(0)->Name, QStringLiteral("封面"));
}

TEST(ReportList, EditsMarkTheDocumentsRootModified) {
    TestDocument doc;
    TReportList list;
    list.SetDocument(&doc);
    TReportItem* a = list.AddItem();
    EXPECT_TRUE(doc.root.Modified);
    // The flag is cleared by hand between steps, so each check answers for one edit alone.
    doc.root.Modified = false;
    model::TtheMemoryStream bytes(QByteArray("T"));
    a->SetReportStream(&bytes);
    EXPECT_TRUE(doc.root.Modified);
    doc.root.Modified = false;
    list.DeleteItem(0);
    // Deleting an item leaves the flag as it was, unlike adding one or setting its template.
    EXPECT_FALSE(doc.root.Modified);

    // Inserting out of range appends; adopted items belong to the list.
    list.AddItem()->Name = QStringLiteral("1");
    list.InsertItem(9)->Name = QStringLiteral("2");
    auto own = std::make_unique<TReportItem>();
    own->Name = QStringLiteral("0");
    // The list takes ownership and own is empty afterwards, so the item is reached through the
    // returned pointer.
    TReportItem* adopted = list.InsertReportItem(0, std::move(own));
    EXPECT_EQ(adopted->Owner(), &list);
    // The target is the item's final index: from 0, 1, 2 the first goes to the end, giving 1, 2,
    // 0.
    list.Move(0, 2);
    EXPECT_EQ(list.GetItems(0)->Name + list.GetItems(1)->Name + list.GetItems(2)->Name,
              QStringLiteral("120"));
    // With three items the last valid target is 2, so a move to 3 changes nothing and "1" stays
    // first.
    list.Move(0, 3);
    EXPECT_EQ(list.GetItems(0)->Name, QStringLiteral("1"));
}

TEST(ReportList, LevelStateOutsideTwoToFour) {
    TReportList list;
    // Levels 1 and 5 lie just outside the kept range. Setting them is ignored without an error,
    // and reading them gives 0.
    list.SetSelectedReport(1, 7);
    list.SetSelectedReport(5, 7);
    for (int level : {1, 5})
        EXPECT_EQ(list.GetSelectedReport(level), 0);
    // Unlike the selection, the grid state is handed out as a pointer, so a caller with an
    // unchecked level must test for null.
    EXPECT_EQ(list.GetGridState(1), nullptr);
    EXPECT_EQ(list.GetGridState(5), nullptr);
    list.SetSelectedReport(2, 7);
    EXPECT_EQ(list.GetSelectedReport(2), 7);
}

// Copies carry every stored field of the sources, page settings stay with each list.
TEST(ReportList, AssignCopiesItemsAndSources) {
    TReportList source;
    fillPage(source);
    fillItem(*source.AddItem(), QStringLiteral("r"));
    source.GetItems(0)->Checked = true;
    TReportList copy;
    // The copy starts with an item of its own, so the count of 1 below shows that assigning
    // replaces the items instead of adding to them.
    copy.AddItem();
    copy.Assign(source);
    ASSERT_EQ(copy.GetItemCount(), 1);
    const TReportItem& item = *copy.GetItems(0);
    // A copied item belongs to the list it was copied into, not to the source's list.
    EXPECT_EQ(item.Owner(), &copy);
    EXPECT_TRUE(item.Checked);
    // The source's item has false here, so true is the value of a newly made item.
    EXPECT_TRUE(item.Expanded);  // not copied
    EXPECT_EQ(item.ReportBytes(), source.GetItems(0)->ReportBytes());
    EXPECT_EQ(item.SpecialMark, QStringLiteral("特"));
    const TDataSourceItem& s = *item.DataSources()->GetItems(0);
    EXPECT_EQ(s.FilterText, source.GetItems(0)->DataSources()->GetItems(0)->FilterText);
    EXPECT_TRUE(s.NoSplitCLBasic);
    EXPECT_FALSE(copy.UseMargins);
    EXPECT_EQ(copy.GetSelectedReport(3), 0);
}

TEST(ReportList, DataSourceListStream) {
    TDataSourceList list;
    // Only the middle source is filled, and its Kind of 10 + 3 = 13 must come back at the same
    // index.
    fillSource(*list.GetItems(2), 3);
    model::TtheMemoryStream memory;
    ASSERT_TRUE(list.SavetoStream(&memory));
    // Saving leaves the position behind the written bytes, so the stream is rewound before it is
    // read.
    memory.seek(0);
    TDataSourceList back;
    ASSERT_TRUE(back.LoadfromStream(&memory));
    ASSERT_EQ(back.GetItemCount(), 5);
    EXPECT_EQ(back.GetItems(2)->Kind, 13);
    EXPECT_TRUE(back.GetItems(2)->NoSplitCLBasic);
    // The five sources have indexes 0 to 4; the first index past them gives null.
    EXPECT_EQ(back.GetItems(5), nullptr);

    model::TtheMemoryStream tooNew;
    {
        // A version of 140 followed by a count of zero: with no sources to read, the version is
        // the only reason to refuse.
        filer::TWriter w(&tooNew);
        w.WriteInteger(140);
        w.WriteInteger(0);
    }
    tooNew.seek(0);
    EXPECT_THROW(back.LoadfromStream(&tooNew), model::TBudgetException);
}
