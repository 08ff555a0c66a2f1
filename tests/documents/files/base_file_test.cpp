// The document base: events and their gating, the work copy, the order of the save steps,
// sheet paths, structure codes, values by code and the whole-file calculation.

#include "tests/documents/document_test_util.h"

#include "documents/files/bill_file.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/core/hash_table.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "platform/text/codepage.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <bit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

// Takes project and library documents through opening, saving, lookup, calculation and their
// interfaces, and compares what handlers heard and what files hold. Most tests build a small
// project in memory; those about opening first write it to the temporary folder with SavedProject
// and load it into a second document. Handlers are lambdas that append to local lists, so the
// order of events is checked along with their number. A handler or flag has to be set before the
// call it should affect. The work copy made by a load lives as long as the document or until its
// next successful load.
struct BaseFileTest : testing::TDocumentTest {
    // The writing document is gone when this returns, so a test opens the file with no other
    // document on it. A failed save is reported with LastError, but the path is returned all the
    // same.
    QString SavedProject(const QString& AName) {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        const QString file = Path(AName);
        EXPECT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
        return file;
    }
};

TEST_F(BaseFileTest, EventsFireOnlyWhileActionEventsAreOnExceptTheUngatedOnes) {
    const QString file = SavedProject(QStringLiteral("a.yss"));
    for (const bool events : {true, false}) {
        TProjectFile project;
        // Set before loading, because the load events are already subject to it.
        project.HasActionEvent = events;
        QStringList fired;
        // The handler leaves the accept flag as it was passed, so the load goes on.
        project.OnBeforeLoad = [&](void*, bool&) { fired << QStringLiteral("BeforeLoad"); };
        project.OnAfterLoad = [&](void*, const QString&, bool) {
            fired << QStringLiteral("AfterLoad");
        };
        project.OnBeforeSave = [&](void*, const QString&, bool, bool) {
            fired << QStringLiteral("BeforeSave");
        };
        project.OnAfterSave = [&](void*, bool) { fired << QStringLiteral("AfterSave"); };
        project.OnUpdateModified = [&](void*, bool) { fired << QStringLiteral("UpdateModified"); };
        project.OnFreshView = [&](int) { fired << QStringLiteral("FreshView"); };
        project.OnGetValueByCode = [&](const QString&, QString&, bool&) {
            fired << QStringLiteral("GetValueByCode");
        };
        ASSERT_TRUE(project.Loadfromfile(file));
        // Saved under another name, so the second pass loads the same untouched a.yss.
        ASSERT_TRUE(project.Savetofile(Path(QStringLiteral("b.yss"))));
        // Also when the flag does not change.
        project.SetModified(false);
        project.FreshView(1);
        QString value;
        project.GetStrByCode(QStringLiteral("x"), value);
        const QStringList ungated = {QStringLiteral("UpdateModified"), QStringLiteral("FreshView"),
                                     QStringLiteral("GetValueByCode")};
        const QStringList gated = {QStringLiteral("BeforeLoad"), QStringLiteral("AfterLoad"),
                                   QStringLiteral("BeforeSave"), QStringLiteral("AfterSave")};
        // The lists are compared whole, so order and number count too. Loading and saving must not
        // raise an ungated event themselves: one extra UpdateModified from the load would break
        // the match.
        EXPECT_EQ(fired, events ? gated + ungated : ungated);
    }
}

TEST_F(BaseFileTest, RefusedOpenTouchesNothing) {
    const QString file = SavedProject(QStringLiteral("a.yss"));
    TProjectFile project;
    project.OnBeforeLoad = [](void*, bool& AAccept) { AAccept = false; };
    QList<bool> after;
    project.OnAfterLoad = [&](void*, const QString&, bool AOk) { after << AOk; };
    EXPECT_FALSE(project.Loadfromfile(file));
    // Exactly one call, with false: the closing event comes even when the opening one refused, so
    // a window can pair the two.
    EXPECT_EQ(after, QList<bool>{false});
    EXPECT_TRUE(project.WorkFileName.isEmpty());
    EXPECT_EQ(project.StructRoot()->GetStructCount(), 0);
}

TEST_F(BaseFileTest, WorkCopyIsPrivateNamedAfterTheFileAndGoesWithTheDocument) {
    const QString file = SavedProject(QStringLiteral("x.yss"));
    // Kept outside the block, so the files can be looked for after both documents are destroyed.
    QString first, second;
    {
        TProjectFile a, b;
        ASSERT_TRUE(a.Loadfromfile(file));
        ASSERT_TRUE(b.Loadfromfile(file));
        first = a.WorkFileName;
        second = b.WorkFileName;
        // The extension gets a tilde in front, and the second document takes a number because the
        // first copy is still there: x.~yss, then x.~yss(1).
        EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("x.~yss"));
        EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("x.~yss(1)"));
        EXPECT_EQ(QFileInfo(first).absolutePath(), model::TStructRoot::GetTempDir());
        // Compared for equality, so a single permission for the group or for others would fail. Qt
        // reports the owner's rights twice here, as Owner and as User.
        EXPECT_TRUE(QFileInfo(model::TStructRoot::GetTempDir()).permissions() ==
                    (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        EXPECT_TRUE(QFile::exists(first));
        // A second open of the same document moves to a new copy and drops the old one.
        ASSERT_TRUE(a.Loadfromfile(file));
        EXPECT_NE(a.WorkFileName, first);
        EXPECT_FALSE(QFile::exists(first));
        // A failed open keeps the copy the document works on.
        const QString kept = a.WorkFileName;
        EXPECT_FALSE(a.Loadfromfile(Path(QStringLiteral("none.yss"))));
        EXPECT_EQ(a.WorkFileName, kept);
        EXPECT_TRUE(QFile::exists(kept));
        // From here on first names the copy in use, so the check after the block looks at a file
        // that only the destructor can have removed.
        first = kept;
    }
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    // Nothing was put beside the opened file.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("x.yss")});
}

TEST_F(BaseFileTest, SaveStepsRunInOrderAndFollowTheModeAndVersion) {
    // Version 139 with mode 0 runs every listed step. Mode 1 leaves out the data index 数据索引, and
    // version 2 leaves out 检查内容 at the end. The step with an empty caption is still reported and
    // counted.
    struct TCase {
        int Version;
        uint8_t Mode;
        QStringList Captions;
    } cases[] = {
        {139, 0, {"self", "根结点", "文件选项", "扩展功能", "数据索引", "报表列表", "附件", "", "检查内容"}},
        {139, 1, {"self", "根结点", "文件选项", "扩展功能", "报表列表", "附件", "", "检查内容"}},
        {2, 0, {"self", "根结点", "文件选项", "扩展功能", "数据索引", "报表列表", "附件", ""}},
    };
    for (const TCase& c : cases) {
        TBillFile library;
        QStringList captions;
        QList<bool> autos;
        // The tree reports its nodes and records too; only the document's own steps count.
        const QList<void*> own = {&library, library.FileRule.get(), library.MacroList.get(),
                                  library.DataIndex.get(), library.ReportList.get(),
                                  library.AttachFileList.get(), library.HashTable.get(),
                                  library.CheckList.get()};
        library.OnSavefileing = [&](void* ASender, const QString& ACaption, bool AAuto) {
            if (own.contains(ASender))
                captions << ACaption;
            // Collected outside the filter: the automatic flag must be right for every sender,
            // tree nodes included.
            autos << AAuto;
        };
        ASSERT_TRUE(
            library.SavetofileEx(Path(QStringLiteral("lib.qds")), c.Version, false, c.Mode));
        EXPECT_EQ(captions, c.Captions) << c.Version << " " << int(c.Mode);
        // Only a save with mode 1 may report itself as automatic.
        EXPECT_TRUE(
            std::all_of(autos.begin(), autos.end(), [&](bool a) { return a == (c.Mode == 1); }));
        // The mode lasts for one save, so a later plain save does not inherit mode 1.
        EXPECT_EQ(library.SaveMode, 0);
    }
}

// A normal save rebuilds the data index from the tree and stores it; a backup save leaves
// the index as it was and stores none.
TEST_F(BaseFileTest, OnlyANormalSaveRebuildsTheDataIndex) {
    TProjectFile project;
    test_support::TSmallProject p = test_support::BuildSmallProject(project);
    const QString file = Path(QStringLiteral("x.yss"));
    // Saves before the bill exists, so the index starts without its code.
    ASSERT_TRUE(project.Savetofile(file));
    const QString code = QStringLiteral("010101009001");
    std::unique_ptr<model::TObjectNode> bill = model::CreateObjectNode(model::ntBill);
    bill->Attrib = model::saBill;
    bill->View->Code = code;
    // The bill goes straight into the tree. The index does not know it until a save rebuilds the
    // index.
    p.Units[0]->GetSheetNodes(0)->AddNode(std::move(bill));
    // The backup case has to run first: after a normal save the code would be in the index, and
    // the backup case could no longer show that it was left alone.
    struct TCase {
        uint8_t Mode;
        bool Rebuilt;
    } cases[] = {{1, false}, {0, true}};
    for (const TCase& c : cases) {
        ASSERT_TRUE(project.SavetofileEx(file, 139, false, c.Mode)) << int(c.Mode);
        EXPECT_EQ(project.DataIndex->FindCode(code) >= 0, c.Rebuilt) << int(c.Mode);
        // A second document shows what reached the file, where the check above looks at the index
        // in memory.
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(file));
        // Returns whether the file brought a stored index, so it is false for the backup.
        EXPECT_EQ(opened.DataIndex->LoadFromDocument(), c.Rebuilt) << int(c.Mode);
        EXPECT_EQ(opened.DataIndex->FindCode(code) >= 0, c.Rebuilt) << int(c.Mode);
    }
}

TEST_F(BaseFileTest, SheetPathsSelectUnitsAndPages) {
    TProjectFile project;
    test_support::TSmallProject p = test_support::BuildSmallProject(project);
    model::TStructRoot* root = project.StructRoot();
    auto page = std::make_unique<model::TSheetNode>();
    // Taken before the move below, which empties page.
    model::TSheetNode* rootPage = page.get();
    root->AddNode(std::move(page));
    // Numbers start at 1 and letter case does not matter, so the second row means GetSheetNodes(1)
    // of Units[1]. A path that fails at any part gives null, not the nearest match.
    struct TCase {
        const char* Path;
        model::TSheetNode* Page;
    } cases[] = {
        {"\\u1\\s1", p.Units[0]->GetSheetNodes(0)},
        {"\\U2\\s2", p.Units[1]->GetSheetNodes(1)},
        {"\\s3", rootPage},         // every child counts: the page follows the two units
        {"\\s1", nullptr},          // child 1 is a unit
        {"\\u3\\s1", nullptr},      // child 3 is a page
        {"u1\\s1", nullptr},        // no leading backslash: nothing selected
        {"\\u4\\s1", nullptr},      // no such child
        {"\\u1\\s3", nullptr},      // no such page
        {"\\u1\\", nullptr},        // no page named
        {"", nullptr},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(project.GetSheetNodeByPath(QString::fromUtf8(c.Path)), c.Page) << c.Path;
}

TEST_F(BaseFileTest, NewStructureCodesTakeTheFirstFreeNumber) {
    TProjectFile project;
    model::TStructRoot* root = project.StructRoot();
    // The lower-case u2 counts as taken. If case mattered, the next code would be U2 and not U3.
    for (const char* code : {"U1", "u2", "U4"})
        root->AddStructNode(model::saUnit)->Codeid = QString::fromLatin1(code);
    root->AddStructNode(model::saPro)->Codeid = QStringLiteral("Z1");
    EXPECT_EQ(project.NewStructCodeid(model::saUnit), QStringLiteral("U3"));
    // Z1 is in use by this kind, so the number moves on to 2.
    EXPECT_EQ(project.NewStructCodeid(model::saPro), QStringLiteral("Z2"));
    // Another kind's codes do not count.
    EXPECT_EQ(project.NewStructCodeid(model::saBlank), QStringLiteral("Z1"));
}

TEST_F(BaseFileTest, ValuesByCodeComeFromTheWindow) {
    TProjectFile project;
    double value = 7;
    // Without a handler there is nobody to ask, so the code is simply not found.
    EXPECT_FALSE(project.GetValueByCode(QStringLiteral("a"), value));
    // Gives three outcomes: "none" is not found, "abc" is found with a text that is no number, and
    // any other code is found as 12.5.
    project.OnGetValueByCode = [](const QString& ACode, QString& AValue, bool& AFound) {
        AFound = ACode != QStringLiteral("none");
        AValue = ACode == QStringLiteral("abc") ? QStringLiteral("abc") : QStringLiteral("12.5");
    };
    EXPECT_TRUE(project.GetValueByCode(QStringLiteral("n"), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(project.GetValueByCode(QStringLiteral("abc"), value));
    // A text that is no number still counts as found, and its value becomes 0 in place of the
    // earlier 12.5.
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(project.GetValueByCode(QStringLiteral("none"), value));
    double result = 0;
    EXPECT_TRUE(project.CalcExpression(QStringLiteral("(1+2)*4"), result, nullptr));
    EXPECT_EQ(result, 12);
    // An unfinished expression is reported by the return value and does not throw.
    EXPECT_FALSE(project.CalcExpression(QStringLiteral("1+"), result, nullptr));
}

TEST_F(BaseFileTest, FormulasEvaluateToTheParsersOutcome) {
    // A quantity formula the document evaluates answers as the parser's outcome of the whole
    // text does, to the bit, failures included, with and without a node to name values of.
    RegisterDocumentClasses();
    TProjectFile project;
    auto node = model::CreateObjectNode(model::ntRation);
    node->Attrib = model::saRation;
    node->View->Amount = 2.5;
    node->View->Price = 13.75;
    // The expression and the stored amount agree, so a name that reads either of them gives the
    // same 2.5.
    node->View->AmountExpression = QStringLiteral("2.5");
    // No results are listed, because the test only compares two ways of evaluating. Products
    // divided again, such as ((3)*1.1)/1.1, show a difference in intermediate rounding; the broken
    // and blank texts show a difference in how failure is handled.
    const char* texts[] = {
        "(2)*1.5", "((2)*1.5)/1.5", "(3)*1.1", "((3)*1.1)/1.1", "(0.1+0.2)*3", "2/3", "1/0",
        "r2(1.005*1)", "sqrt(2)", "2^0.5", "10 mod 3", "if(1>0,2,3)", "-(2)*-1.5", "(1e3)*2",
        "{注}1+1", "工程量*2", "[工程量]+1", "Q*2", "SL+DJ", "abc", "1+", "", "  ", "()",
        "(12345678.123456789)*1.1", "(0.3)/0.1",
    };
    // The cast gives both entries one type, which the braced list needs: nullptr and node.get()
    // differ.
    for (model::TObjectNode* context : {static_cast<model::TObjectNode*>(nullptr), node.get()})
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            // Both start from the same value, so if one way writes a result on failure and the
            // other leaves it alone, the comparison shows it.
            double viaDocument = -1, viaText = -1;
            const bool ok = project.EvalExpression(text, context, viaDocument);
            const bool textOk = project.CalcExpression(text, viaText, context);
            EXPECT_EQ(ok, textOk) << t;
            // Comparing the bits tells 0 from -0 and accepts two identical NaNs, which == would
            // not do.
            EXPECT_EQ(std::bit_cast<quint64>(viaDocument), std::bit_cast<quint64>(viaText)) << t;
        }
}

TEST_F(BaseFileTest, EditingFollowsTheWorkFlowState) {
    // Editing is open in fstEdit. In fstCalc it is open only with automatic calculation, which
    // does not help in fstCheck.
    struct TCase {
        bool AutoCalc;
        int Status;
        bool CanEdit;
    } cases[] = {{false, fstEdit, true}, {false, fstCalc, false}, {true, fstCalc, true},
                 {true, fstCheck, false}, {false, fstPrint, false}};
    for (const TCase& c : cases) {
        TProjectFile project;
        project.FileRule->HasAutoCalc = c.AutoCalc;
        project.Version->StatusMod = c.Status;
        EXPECT_EQ(project.GetCanEdit(), c.CanEdit) << c.AutoCalc << " " << c.Status;
    }
}

// A library whose calculation list is the test's.
struct TCalcBillFile : TBillFile {
    // Has to be assigned before Calc is called, since calling an empty std::function throws.
    std::function<void()> Run;
    // Replaces the calculation itself, so the test can look at the flags in the middle of Calc and
    // make it fail there.
    void RunWholeFileCalcList() override { Run(); }
};

TEST_F(BaseFileTest, WholeFileCalculationRestoresItsFlagsWhateverHappens) {
    for (const bool fails : {false, true}) {
        TCalcBillFile library;
        // Both flags start as true, so restoring the one and clearing the other can be told from
        // leaving them alone.
        library.FileRule->HasAutoCalc = true;
        library.NeedRecalc = true;
        // Starts as true, so the later check also fails if Run was not reached.
        bool autoDuringRun = true;
        QStringList events;
        library.OnBeforeCalc = [&](void*, bool AAuto) {
            // The flag is printed as a number, so a calculation started by hand gives "before0".
            events << QStringLiteral("before%1").arg(AAuto);
        };
        library.Run = [&] {
            autoDuringRun = library.FileRule->HasAutoCalc;
            if (fails)
                throw std::runtime_error("calculation failed");
        };
        if (fails)
            EXPECT_THROW(library.Calc(), std::runtime_error);
        else
            library.Calc();
        EXPECT_FALSE(autoDuringRun);
        EXPECT_TRUE(library.FileRule->HasAutoCalc);
        // Cleared after a failed run as well, so the flag does not tell whether the calculation
        // succeeded.
        EXPECT_FALSE(library.NeedRecalc);
        EXPECT_FALSE(library.BatchCalc);
        EXPECT_EQ(events, QStringList{QStringLiteral("before0")});
    }
}

TEST_F(BaseFileTest, HashTableDumpListsEveryKeyWithItsValue) {
    TProjectFile project;
    // Asking for an unknown key enters it, here at index 0, and returns the value made for it.
    const QString cement = project.HashTable->GetGUIDByKey(QStringLiteral("水泥"));
    project.HashTable->KeyIndex.Add(QStringLiteral("stale"), 7);  // no value behind it
    const QString file = Path(QStringLiteral("hash.txt"));
    ASSERT_TRUE(project.DumpHashTable(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The dump is written in code page 936 with CRLF line ends. Skipping empty parts drops the
    // piece after the last line end.
    QStringList lines =
        text::fromCp936(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Sorted so that the test does not depend on the order of the keys in the dump.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Key=stale Index=7"),
                                  QStringLiteral("Key=水泥 Index=0 Value=") + cement}));
    // The folder does not exist, and the dump reports this by returning false.
    EXPECT_FALSE(project.DumpHashTable(Path(QStringLiteral("none/hash.txt"))));
}

TEST_F(BaseFileTest, InterfacesAreCountedButNeverFreeTheDocument) {
    TProjectFile project;
    // The cast picks the one interface base from which the query starts; the next query goes on
    // from the interface it returned.
    IBaseFile* base = model::QueryInterfaceAs<IBaseFile>(static_cast<model::ICalcNode*>(&project));
    ASSERT_NE(base, nullptr);
    IProjectFile* intf = model::QueryInterfaceAs<IProjectFile>(base);
    ASSERT_NE(intf, nullptr);
    // The count is 1 after two queries, so the queries have not added to it.
    EXPECT_EQ(intf->AddRef(), 1);
    EXPECT_EQ(intf->Release(), 0);
    EXPECT_EQ(intf->Release(), -1);  // the document lives on
    EXPECT_EQ(base->GetFileType(), model::ftPro);
    EXPECT_EQ(base->GetVersion()->GetCurrentFileVersion(), 139);
    // The attachments as plug-ins see them.
    QByteArray content("[规则]");
    QBuffer source(&content);
    source.open(QIODevice::ReadOnly);
    // Returns the index of the new attachment, 0 for the first.
    ASSERT_EQ(project.AttachFileList->AddFileByStream(QStringLiteral("Rule.INI"), false, &source),
              0);
    model::IAttachFileList* attachments = base->GetAttachFileList();
    ASSERT_NE(attachments, nullptr);
    EXPECT_EQ(attachments->GetCount(), 1);
    // The name was stored as Rule.INI, so attachments are found whatever the letter case.
    EXPECT_EQ(attachments->GetIndexByFileName(QStringLiteral("rule.ini")), 0);
    QByteArray read;
    EXPECT_TRUE(attachments->GetFileStream(0, read));
    EXPECT_EQ(read, content);
    // Index 1 is one past the only attachment and is refused by the return value.
    EXPECT_FALSE(attachments->GetFileStream(1, read));
    EXPECT_TRUE(attachments->DeleteFile(0));
    EXPECT_EQ(attachments->GetCount(), 0);
    // Scripts reach the document from any of its nodes.
    model::TObjectNode* page = project.StructRoot()->GetSheetNodes(0);
    // Must be the same pointer as the one queried above, so both ways lead to one interface of the
    // document.
    EXPECT_EQ(static_cast<model::IObjectNode*>(page)->GetBudgetFile(), base);
    TBillFile library;
    // A library answers for its own interface but not for the project's, so the query can be used
    // to tell the two kinds of document apart.
    EXPECT_EQ(model::QueryInterfaceAs<IProjectFile>(static_cast<model::ICalcNode*>(&library)),
              nullptr);
    EXPECT_NE(model::QueryInterfaceAs<IBillFile>(static_cast<model::ICalcNode*>(&library)),
              nullptr);
}

}  // namespace
}  // namespace qv::documents
