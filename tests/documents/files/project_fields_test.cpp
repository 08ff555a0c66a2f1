// The project's own fields at their version gates, the template tree and its stored form,
// bill sequence numbers, what may go under what, nodes made for scripts and the window's
// services.

#include "tests/documents/document_test_util.h"

#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/calc/calc_list.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_childwin_intf.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_record.h"
#include "platform/filer/filer.h"
#include "model/storage/the_memory_stream.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

using ProjectFieldsTest = testing::TDocumentTest;

// The project's own fields written at AVersion and read into a new project.
void RoundTripSelf(TProjectFile& ASource, TProjectFile& ATarget, int AVersion) {
    // An ASSERT in this void helper returns from the helper alone, so the calling test runs on
    // after a failed save or read, with a target that may still hold its constructor values. The
    // version in the message tells which case broke.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ASource.SaveSelfToStream(&out, AVersion));
    // A second buffer over the same array starts reading at position 0. QBuffer writes straight
    // into the array, so the bytes are complete although the first buffer is still open.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(ATarget.LoadSelfFromStream(&in)) << AVersion;
}

TEST_F(ProjectFieldsTest, ANewProjectStartsWithTheDefaultFiltersAndSorts) {
    TProjectFile fresh;
    EXPECT_EQ(fresh.BasicListFilters, DefaultBasicListFilters());
    // The size is asserted, not just expected, because the next line indexes the first filter. The
    // sizes 8 and 2 are also what the version-gate test takes as the sign that the defaults were
    // left in place.
    ASSERT_EQ(fresh.BasicListFilters.size(), 8u);
    EXPECT_EQ(fresh.BasicListFilters[0].Name, QStringLiteral("全部工料机"));
    EXPECT_EQ(fresh.BasicListSorts.size(), 2u);
}

TEST_F(ProjectFieldsTest, OwnFieldsFollowTheirVersionGates) {
    TProjectFile source;
    test_support::BuildSmallProject(source);
    // The source differs from the defaults in its counts: 0 filters against 8, and 1 sort against
    // 2. The size found in the target therefore tells whether the list came from the stream or
    // stayed at its default.
    source.BasicListFilters.clear();  // a stored empty list
    source.BasicListSorts = {{4, 0}};
    source.ShowDataBrowser = false;
    // Each row gives what a new project holds after a round trip at that version. The pairs 97/96,
    // 93/92 and 81/80 stand on the two sides of a gate: at 93 the stored empty filter list gives
    // 0, while at 92 nothing is stored for it and the 8 defaults remain.
    struct TCase {
        int Version;
        size_t Filters;     // 8 defaults below 93, the stored (empty) list from 93
        size_t Sorts;       // two defaults up to 96, the stored one from 97
        bool Cross;         // the big-material flag is stored above 80
        size_t VarItems;    // above 40
        bool TemplateName;  // from 60
    } cases[] = {
        {139, 0, 1, true, 1, true}, {97, 0, 1, true, 1, true},  {96, 0, 2, true, 1, true},
        {93, 0, 2, true, 1, true},  {92, 8, 2, true, 1, true},  {81, 8, 2, true, 1, true},
        {80, 8, 2, false, 1, true}, {60, 8, 2, false, 1, true}, {40, 8, 2, false, 0, false},
    };
    for (const TCase& c : cases) {
        TProjectFile target;
        RoundTripSelf(source, target, c.Version);
        EXPECT_EQ(target.BasicListFilters.size(), c.Filters) << c.Version;
        EXPECT_EQ(target.BasicListSorts.size(), c.Sorts) << c.Version;
        // Big-material items have a gate of their own, lower than that of their flag. Version 80
        // thus brings back the item with its quantity 12.75 but with Cross false, while 60 and 40
        // bring back no item at all.
        if (c.Version > 78) {
            ASSERT_EQ(target.DcItems.size(), 1u);
            EXPECT_EQ(target.DcItems[0].Cross, c.Cross) << c.Version;
            EXPECT_EQ(target.DcItems[0].Quantity, 12.75);
        } else {
            EXPECT_TRUE(target.DcItems.empty());
        }
        EXPECT_EQ(target.VarConstItems.size(), c.VarItems) << c.Version;
        EXPECT_EQ(target.TemplateName.isEmpty(), !c.TemplateName) << c.Version;
        EXPECT_FALSE(target.ShowDataBrowser);
        EXPECT_EQ(target.CurrentStructNodeid, c.Version > 31 ? source.CurrentStructNodeid : -1);
        ASSERT_EQ(target.FeeTrack->GetItemCount(), 1) << c.Version;
        // Both sides are dereferenced, so the contents of the two items are compared. Their
        // addresses differ, as each project has its own track.
        EXPECT_EQ(*target.FeeTrack->GetItems(0), *source.FeeTrack->GetItems(0)) << c.Version;
    }
    // The loop looks mostly at counts. This last trip at 139, the highest version in the table,
    // compares the contents of the lists as well.
    TProjectFile full;
    RoundTripSelf(source, full, 139);
    EXPECT_EQ(full.BasicListSorts, source.BasicListSorts);
    EXPECT_EQ(full.VarConstItems, source.VarConstItems);
    EXPECT_EQ(full.BudgetIndexItems, source.BudgetIndexItems);
    EXPECT_EQ(full.MaterialNotation, source.MaterialNotation);
    ASSERT_EQ(full.SummaryMacros->ItemCount(), 1);
    EXPECT_EQ(full.SummaryMacros->Items(0)->Caption, source.SummaryMacros->Items(0)->Caption);
}

TEST_F(ProjectFieldsTest, TemplateModeNeverStoresTheSelection) {
    TProjectFile source;
    source.CurrentStructNodeid = 5;
    // The selection is set before the mode is switched on, so there is a real value, 5, that could
    // reach the stream. The target must show -1, the same value the gate test expects when no
    // selection is read.
    source.SetTemplateMode(true);
    TProjectFile target;
    RoundTripSelf(source, target, 139);
    EXPECT_EQ(target.CurrentStructNodeid, -1);
}

TEST_F(ProjectFieldsTest, BadCountsInOwnFieldsFailTheRead) {
    TProjectFile source;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.SaveSelfToStream(&out, 139));
    }
    // Cut the stored fields short: the reader must fail, not run past the data.
    model::TtheMemoryStream memory(bytes);
    // The stream is unpacked in place before it is cut. Cutting the packed bytes would make the
    // unpacking fail first, and the reading of the fields would not be put to the test.
    ASSERT_TRUE(model::DecompressStream(&memory));
    QByteArray plain = memory.Bytes();
    // Half the size ends the data far from its end; three bytes less than the whole ends it just
    // before the finish, when nearly every field has been read. Both must give false.
    for (const int keep : {plain.size() / 2, plain.size() - 3}) {
        model::TtheMemoryStream cut(plain.left(keep));
        // Packed again, the short data is a valid compressed stream, so the failure has to come
        // from the field reader.
        ASSERT_TRUE(model::CompressStream(&cut));
        QBuffer in;
        // The data must be set before the buffer is opened, since QBuffer ignores setData while it
        // is open.
        in.setData(cut.Bytes());
        in.open(QIODevice::ReadOnly);
        TProjectFile target;
        EXPECT_FALSE(target.LoadSelfFromStream(&in)) << keep;
    }
}

// A structure node's record without content: its writer form is one integer.
struct TEmptyStructRecord : model::TStructRecord {
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int) override {
        return AParent->writeStream(AName, QByteArray());
    }
    bool LoadfromStroage(cfb::Storage*, const QString&, int) override { return true; }
    // The reader and writer forms must match exactly, because records follow one another in a node
    // stream: one integer written here is one integer consumed in LoadfromReader. A value other
    // than 0 there means that the stream is out of step, and the read fails.
    bool SavetoWriter(filer::TWriter& AWriter, int) override {
        AWriter.WriteInteger(0);
        return true;
    }
    bool LoadfromReader(filer::TReader& AReader, int) override {
        return AReader.ReadInteger() == 0;
    }
    // The record has no fields, so there is nothing to copy.
    void Assign(const model::TStructRecord&) override {}
};

// The template tree is stored in the node-stream form, which needs a class for every record
// of a structure node; kinds whose class has not registered get an empty record here.
struct TRecordClassesForTemplates {
    // The kinds replaced here with the creators they had before, kept for the destructor to put
    // back.
    std::vector<std::pair<model::TStructRecordKind, model::TStructRecordCreator>> Replaced;
    TRecordClassesForTemplates() {
        for (const auto kind : {model::TStructRecordKind::MacroList,
                                model::TStructRecordKind::CostTableList,
                                model::TStructRecordKind::DynamicData,
                                model::TStructRecordKind::IndexTable}) {
            // A kind without a class of its own is created as a TKeptStructRecord, so the type of
            // a trial record shows whether a replacement is needed. A kind with a real class is
            // skipped and keeps it. The trial record is gone at the end of the condition.
            if (!dynamic_cast<model::TKeptStructRecord*>(
                    model::CreateStructRecord(kind, nullptr).get()))
                continue;
            // Registering gives back the creator that was in force, which goes into the list
            // together with its kind.
            Replaced.emplace_back(
                kind, model::RegisterStructRecordClass(kind, [](model::TStructNode*) {
                    return std::unique_ptr<model::TStructRecord>(new TEmptyStructRecord);
                }));
        }
    }
    // The registrations are shared by the whole process, so they are put back for the tests that
    // follow. Tests declare this object first: locals are destroyed in reverse order, and the
    // empty classes thus stay registered until the projects are gone.
    ~TRecordClassesForTemplates() {
        for (auto& [kind, creator] : Replaced)
            model::RegisterStructRecordClass(kind, creator);
    }
};

// A template tree with one unit, saved at AVersion.
QString SaveWithTemplate(const QString& APath, int AVersion) {
    TProjectFile project;
    test_support::BuildSmallProject(project);
    // The tree has to count as loaded for the save to write it; a project with this switched off
    // and no stored tree is saved without the stream "t".
    project.SetTemplateLoaded(true);
    model::TStructNode* unit = project.TemplateNodeRoot()->AddStructNode(model::saUnit);
    unit->View->Name = QStringLiteral("模板单位");
    // This function returns a value, so EXPECT is used: a failing ASSERT contains a plain return
    // and compiles only in void functions. The path comes back even if the save failed, and the
    // caller's load then reports it.
    EXPECT_TRUE(project.SavetofileEx(APath, AVersion, false, 0)) << project.LastError.toStdString();
    return APath;
}

TEST_F(ProjectFieldsTest, TemplateTreeIsReadOnlyWhenAskedFor) {
    TRecordClassesForTemplates classes;
    const QString file = SaveWithTemplate(Path(QStringLiteral("t.yss")), 139);
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file));
    // Opening leaves the stored tree alone, hence the count of 0 although the file holds one unit.
    // Switching to template mode is what reads it.
    EXPECT_FALSE(opened.TemplateLoaded());
    EXPECT_EQ(opened.TemplateNodeRoot()->GetStructCount(), 0);
    opened.SetTemplateMode(true);
    EXPECT_TRUE(opened.TemplateLoaded());
    ASSERT_EQ(opened.TemplateNodeRoot()->GetStructCount(), 1);
    EXPECT_EQ(opened.TemplateNodeRoot()->GetStructNodes(0)->View->Name,
              QStringLiteral("模板单位"));
}

TEST_F(ProjectFieldsTest, UnreadTemplateKeepsItsBytesOrIsRewrittenForTheOtherForm) {
    TRecordClassesForTemplates classes;
    // Versions 39 and 139 call for different stored forms. With equal versions the unread bytes
    // can be copied; with 139 to 39 or back the tree has to be converted, so the streams differ
    // while the unit must survive.
    struct TCase {
        int Stored;
        int Saved;
        bool SameBytes;  // copied verbatim when both versions call for the same form
    } cases[] = {{139, 139, true}, {39, 39, true}, {139, 39, false}, {39, 139, false}};
    for (const TCase& c : cases) {
        const QString first = SaveWithTemplate(Path(QStringLiteral("first.yss")), c.Stored);
        const QString second = Path(QStringLiteral("second.yss"));
        {
            // Nothing here touches the template tree between load and save, so the save meets it
            // unread. The block closes the document before the second file is examined.
            TProjectFile opened;
            ASSERT_TRUE(opened.Loadfromfile(first));
            ASSERT_TRUE(opened.SavetofileEx(second, c.Saved, false, 0));
        }
        EXPECT_EQ(AllStreams(first).value(QStringLiteral("t")) ==
                      AllStreams(second).value(QStringLiteral("t")),
                  c.SameBytes)
            << c.Stored << "->" << c.Saved;
        TProjectFile again;
        ASSERT_TRUE(again.Loadfromfile(second));
        // Setting the loaded flag on an opened project also reads the stored tree, which is how
        // the copied or converted bytes are shown to be readable.
        again.SetTemplateLoaded(true);
        EXPECT_TRUE(again.TemplateLoaded()) << c.Stored << "->" << c.Saved;
        ASSERT_EQ(again.TemplateNodeRoot()->GetStructCount(), 1) << c.Stored << "->" << c.Saved;
        EXPECT_EQ(again.TemplateNodeRoot()->GetStructNodes(0)->View->Name,
                  QStringLiteral("模板单位"));
    }
}

// A template tree that was never stored, switched on and saved, is written like any other
// and read back as it was, empty or with only its first page; so is one that was read empty.
TEST_F(ProjectFieldsTest, TemplateTreeNeverStoredSavesAndReadsBack) {
    const QString plain = Path(QStringLiteral("plain.yss"));
    {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        // The fixture loads a template tree for its index table; this project has none.
        project.SetTemplateLoaded(false);
        ASSERT_TRUE(project.Savetofile(plain)) << project.LastError.toStdString();
    }
    // Precondition for the rest: without the stream "t" the tree switched on below cannot have
    // come from the file.
    ASSERT_FALSE(AllStreams(plain).contains(QStringLiteral("t")));
    for (const int version : {139, 39})
        for (const bool cleared : {false, true}) {
            SCOPED_TRACE(::testing::Message() << version << (cleared ? " cleared" : " as made"));
            const QString first = Path(QStringLiteral("first.yss"));
            const QString second = Path(QStringLiteral("second.yss"));
            // The expected number of children is taken from the tree just before the save, so the
            // same check serves the tree as made and the cleared one. The start value -1 cannot
            // match a real count.
            int children = -1;
            {
                TProjectFile opened;
                ASSERT_TRUE(opened.Loadfromfile(plain));
                opened.SetTemplateLoaded(true);
                ASSERT_TRUE(opened.TemplateLoaded());
                if (cleared)
                    opened.TemplateNodeRoot()->ClearChildNodes();
                children = opened.TemplateNodeRoot()->NodeCount();
                ASSERT_TRUE(opened.SavetofileEx(first, version, false, 0))
                    << opened.LastError.toStdString();
            }
            // Read back, then saved again from the tree as read.
            for (const QString& file : {first, second}) {
                TProjectFile again;
                ASSERT_TRUE(again.Loadfromfile(file)) << again.LastError.toStdString();
                // Template mode reads the tree before the save further down, so the second file is
                // written from nodes in memory and not from copied bytes. The order of the two
                // files matters, as the second one is made during the pass over the first.
                again.SetTemplateMode(true);
                EXPECT_TRUE(again.TemplateLoaded());
                EXPECT_EQ(again.TemplateNodeRoot()->NodeCount(), children);
                if (file == first) {
                    ASSERT_TRUE(again.SavetofileEx(second, version, false, 0))
                        << again.LastError.toStdString();
                }
            }
        }
}

// A bill taken from the library with code ACode and the working code AView.
model::TObjectNode* LibraryBill(model::TObjectNode* APage, const QString& ACode,
                                const QString& AView) {
    // Both codes are set before the bill joins the page, because joining is the moment when a
    // project with automatic numbering gives it a serial. The plain pointer is taken before the
    // move, which empties the unique_ptr; the page owns the bill from then on and the result is
    // for looking only.
    std::unique_ptr<model::TObjectNode> bill = model::CreateObjectNode(model::ntBill);
    bill->Attrib = model::saBill;
    bill->FData->Code = ACode;
    bill->View->Code = AView;
    model::TObjectNode* raw = bill.get();
    APage->AddNode(std::move(bill));
    return raw;
}

TEST_F(ProjectFieldsTest, BillsTakeTheNextSerialOfTheirLibraryCode) {
    TProjectFile project;
    project.FileCalcOption->BillAutoincIdx = false;  // numbered by hand below
    model::TObjectNode* page = project.StructRoot()->GetSheetNodes(0);
    const QString code = QStringLiteral("010101001");
    QStringList serials;
    // Serials are padded to three digits and grow beyond that when needed: bill 2 gets
    // 010101001002, bill 1000 gets 0101010011000. Cutting off the nine characters of the library
    // code leaves the serial that is collected.
    for (int n = 1; n <= 1000; ++n) {
        model::TObjectNode* bill = LibraryBill(page, code, code);
        project.NextBillCode(bill);
        if (n == 1 || n == 2 || n == 10 || n == 100 || n == 1000)
            serials << bill->View->Code.mid(code.size());
    }
    EXPECT_EQ(serials, (QStringList{"001", "002", "010", "100", "1000"}));
    // Another code counts on its own; a renamed bill is left alone and takes no serial.
    model::TObjectNode* other = LibraryBill(page, QStringLiteral("010101002"),
                                            QStringLiteral("010101002"));
    project.NextBillCode(other);
    EXPECT_EQ(other->View->Code, QStringLiteral("010101002001"));
    model::TObjectNode* renamed = LibraryBill(page, code, QStringLiteral("自编1"));
    project.NextBillCode(renamed);
    EXPECT_EQ(renamed->View->Code, QStringLiteral("自编1"));
    // Still 1000 after the renamed bill: its working code no longer matched its library code, so
    // the counter was not moved. A bill counts as fresh while the two codes are equal.
    EXPECT_EQ(project.BillIndexCode->ValueOf(code), 1000);
    // A bill without a library code is not numbered.
    model::TObjectNode* own = LibraryBill(page, QString(), QStringLiteral("X1"));
    project.NextBillCode(own);
    EXPECT_EQ(own->View->Code, QStringLiteral("X1"));
}

TEST_F(ProjectFieldsTest, FreshBillsAreNumberedWhenTheOptionIsOnAndCountersAreSaved) {
    const QString file = Path(QStringLiteral("bills.yss"));
    const QString code = QStringLiteral("010101001");
    {
        TProjectFile project;
        model::TObjectNode* page = project.StructRoot()->GetSheetNodes(0);
        // No call to NextBillCode here: the option is left as a new project has it, and adding the
        // bill to the page numbers it.
        EXPECT_EQ(LibraryBill(page, code, code)->View->Code, code + QStringLiteral("001"));
        EXPECT_EQ(LibraryBill(page, code, code)->View->Code, code + QStringLiteral("002"));
        ASSERT_TRUE(project.Savetofile(file));
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file));
    model::TObjectNode* page = opened.StructRoot()->GetSheetNodes(0);
    // The counter went through the file, so numbering resumes at 003. Starting again at 001 would
    // give two bills the same code.
    EXPECT_EQ(LibraryBill(page, code, code)->View->Code, code + QStringLiteral("003"));
    opened.ClearHistoryData();
    // -1 stands for a code without a counter, as opposed to a counter at some number. Clearing the
    // history also leaves the document in template mode.
    EXPECT_EQ(opened.BillIndexCode->ValueOf(code), -1);
    EXPECT_TRUE(opened.TemplateMode());
}

TEST_F(ProjectFieldsTest, WhatMayGoUnderWhat) {
    using namespace model;
    // A row without Setup tests the options of a new project. Rows that repeat a pair show what
    // one option changes: with SheetAllowAddRation off a sheet refuses saRG but still takes saZC.
    struct TCase {
        TAttrib Parent;
        TAttrib Child;
        bool Allowed;
        std::function<void(TProjectFile&)> Setup;
    } cases[] = {
        {saSheet, saRG, true, nullptr},
        {saSheet, saRG, false,
         [](TProjectFile& p) { p.FileCalcOption->SheetAllowAddRation = false; }},
        {saSheet, saZC, true,
         [](TProjectFile& p) { p.FileCalcOption->SheetAllowAddRation = false; }},
        {saSheet, saPart, false,
         [](TProjectFile& p) { p.FileCalcOption->SheetAllowAddPart = false; }},
        {saPart, saBill, false, [](TProjectFile& p) { p.FileCalcOption->PartAllowBill = false; }},
        {saPart, saRation, true, nullptr},
        {saRation, saRG, true, nullptr},
        {saRation, saBill, false, nullptr},
        {saRG, saCL, false, nullptr},
        {saCL, saJX, true, nullptr},
        {saCL, saRation, false, nullptr},
        {saUnit, saBill, false, nullptr},
        {saUnit, saSheet, true, nullptr},
        {saNone, saSheet, false, nullptr},
        {saSheet, saBill, false, [](TProjectFile& p) { p.SetLockBill(true); }},
        {saSheet, saBill, false, [](TProjectFile& p) { p.StructRoot()->IsTender = true; }},
        {saSheet, saBill, true,
         [](TProjectFile& p) {
             // A tender root refuses bills by default, as the row before shows; both settings are
             // needed to see that the lock in the file rule is what decides.
             p.StructRoot()->IsTender = true;
             p.FileRule->LockTenderProject = false;
         }},
    };
    for (const TCase& c : cases) {
        // A new project for each row keeps the options changed by one Setup from reaching the
        // next.
        TProjectFile project;
        // Calling an empty std::function throws, so rows with nullptr must be skipped.
        if (c.Setup)
            c.Setup(project);
        EXPECT_EQ(project.CanAddChild(c.Parent, c.Child), c.Allowed)
            << int(c.Parent) << " " << int(c.Child);
    }
}

TEST_F(ProjectFieldsTest, NodesMadeForScriptsBelongToTheTreeThatTakesThem) {
    TProjectFile project;
    // CreateNode hands out a plain interface pointer while the project keeps the node until a tree
    // takes it.
    model::IObjectNode* bill = project.CreateNode(5);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(model::NodeOf(bill)->NodeType, model::ntBill);
    model::IObjectNode* kept = project.CreateNode(6);
    ASSERT_NE(kept, nullptr);
    // Attached: the page owns it now; the other one is freed with the document.
    model::TObjectNode* page = project.StructRoot()->GetSheetNodes(0);
    // Ownership has to be taken from the project before the node goes into the page; otherwise
    // both would own it and it would be freed twice. The other node is left where it is on
    // purpose, to be freed along with the project.
    std::unique_ptr<model::TObjectNode> taken = model::TakeUnattachedNode(model::NodeOf(bill));
    ASSERT_TRUE(taken);
    page->AddNode(std::move(taken));
    EXPECT_EQ(page->NodeCount(), 1);
}

TEST_F(ProjectFieldsTest, WholeProjectCalculationRunsTheCalcListOverEveryLine) {
    TProjectFile project;
    test_support::TSmallProject p = test_support::BuildSmallProject(project);
    project.FileRule->HasAutoCalc = true;
    project.NeedRecalc = true;
    QStringList calcEvents;
    int calculated = 0;
    // Starts as true, so the false expected at the end can only have been set by a node callback
    // during the run.
    bool autoDuringRun = true;
    // The project and its calculation list raise the same event, and the sender tells them apart.
    // The list's pair must lie inside the project's pair.
    project.OnBeforeCalc = [&](void* ASender, bool) {
        calcEvents << (ASender == &project ? QStringLiteral("before:project")
                                           : QStringLiteral("before:list"));
    };
    project.OnAfterCalc = [&](void* ASender, bool) {
        calcEvents << (ASender == &project ? QStringLiteral("after:project")
                                           : QStringLiteral("after:list"));
    };
    project.OnAfterCalcNode = [&](model::TObjectNode*) {
        ++calculated;
        // Overwritten at every line, so the value checked later is the one seen at the last
        // calculated line.
        autoDuringRun = project.FileRule->HasAutoCalc;
    };
    project.Calc();
    EXPECT_EQ(calcEvents, (QStringList{"before:project", "before:list", "after:list",
                                       "after:project"}));
    // Every bill, norm item and resource line of the four pages at least.
    EXPECT_GE(calculated, 2 * 2 * 2 * 4);
    EXPECT_FALSE(autoDuringRun);
    // Automatic calculation is off during the run and must be given back afterwards with the value
    // it had, here true.
    EXPECT_TRUE(project.FileRule->HasAutoCalc);
    EXPECT_FALSE(project.NeedRecalc);
    EXPECT_NE(p.FirstBill, nullptr);
}

// The window's side of the project document.
class TProjectWindowDouble : public IProjectChildwin {
public:
    // The calls in the order they arrive, with the code spelled as the project passed it on.
    QStringList Calls;
    // The value is written for one code, compared without regard to case; for other codes the
    // caller's value stays as it was.
    void ProFileGetClientSystem(const QString& ACode, QVariant& AValue) override {
        Calls << QStringLiteral("client:") + ACode;
        if (ACode.compare(QStringLiteral("acco_code"), Qt::CaseInsensitive) == 0)
            AValue = QStringLiteral("zhang");
    }
    // The found flag is set on each call, the value only when the code is known. The value is
    // text, which the project turns into a number for its caller: "1200.5" becomes 1200.5.
    void ProFileGetValueByCode(const QString& ACode, QString& AValue, bool& AFound) override {
        Calls << QStringLiteral("value:") + ACode;
        AFound = ACode == QStringLiteral("工程造价");
        if (AFound)
            AValue = QStringLiteral("1200.5");
    }
    // The result goes straight into the stream that was passed in. The report item is not looked
    // at, which lets the test pass null for it.
    void ProFileReportStreamToVersion(TReportItem*, int Atover, QIODevice* AStream) override {
        Calls << QStringLiteral("report:%1").arg(Atover);
        AStream->write("converted");
    }
};

TEST_F(ProjectFieldsTest, TheWindowAnswersThroughItsInterface) {
    TProjectFile project;
    TProjectWindowDouble window;
    BindProjectChildwin(project, &window);
    // The switch for action events is off, and the three services must still reach the window.
    project.HasActionEvent = false;  // these three are not gated
    QVariant account = QStringLiteral("keep");
    project.GetClientSystem(QStringLiteral("ACCO_CODE"), account);
    EXPECT_EQ(account.toString(), QStringLiteral("zhang"));
    double value = 0;
    EXPECT_TRUE(project.GetValueByCode(QStringLiteral("工程造价"), value));
    EXPECT_EQ(value, 1200.5);
    EXPECT_FALSE(project.GetValueByCode(QStringLiteral("其他"), value));
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    project.OnReportStreamToVersion(nullptr, 4, &stream);
    EXPECT_EQ(bytes, QByteArray("converted"));
    EXPECT_EQ(window.Calls, (QStringList{"client:ACCO_CODE", "value:工程造价", "value:其他",
                                         "report:4"}));
    // After unbinding, a value is reported as not found and a client setting leaves the caller's
    // variable alone. It also matters for lifetime: the window is declared after the project and
    // so destroyed before it, and the project must not be left bound to it.
    BindProjectChildwin(project, nullptr);
    EXPECT_FALSE(project.GetValueByCode(QStringLiteral("工程造价"), value));
    QVariant untouched = 3;
    project.GetClientSystem(QStringLiteral("acco_code"), untouched);
    EXPECT_EQ(untouched.toInt(), 3);
}

}  // namespace
}  // namespace qv::documents
