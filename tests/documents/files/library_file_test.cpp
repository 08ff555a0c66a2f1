// The library documents: their construction, the resource library's own fields at their
// version gates, values by code, the library calculation and a library saved and opened.

#include "tests/documents/document_test_util.h"

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/ration_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using LibraryFileTest = testing::TDocumentTest;

// The three libraries are checked through TBaseFile pointers in one loop, as the flags are common
// to them; the file type differs for each, so it is compared one by one below.
TEST_F(LibraryFileTest, LibrariesRecordNoUndoAndStoreLibraryPages) {
    TBillFile bills;
    TRationFile rations;
    TBasicFile resources;
    for (TBaseFile* f : std::initializer_list<TBaseFile*>{&bills, &rations, &resources}) {
        EXPECT_TRUE(f->Undoing);
        EXPECT_TRUE(f->FileRule->IsLibraryFile);
        EXPECT_TRUE(f->IsLibrary());
    }
    EXPECT_EQ(bills.FileType, model::ftBill);
    EXPECT_EQ(rations.FileType, model::ftRation);
    EXPECT_EQ(resources.FileType, model::ftBasic);
}

// Page options run on from 10 in page order, so page 0 has 10, page 1 has 11 and page 2 has 12.
// The order of the titles is therefore part of what is checked.
TEST_F(LibraryFileTest, NewResourceLibraryHasItsThreePagesAndRate) {
    TBasicFile library;
    model::TStructRoot* root = library.StructRoot();
    ASSERT_EQ(root->GetSheetCount(), 3);
    const QStringList titles = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("机械")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root->GetSheetNodes(i)->GetTitle(), titles[i]);
        EXPECT_EQ(root->GetSheetNodes(i)->GetPageOption(), 10 + i);
        EXPECT_EQ(root->GetSheetNodes(i)->Attrib, model::saSheet);
    }
    EXPECT_EQ(library.DiscountRate, 0.0586);
    QString value;
    EXPECT_TRUE(library.GetStrByCode(QStringLiteral("年折现率"), value));
    EXPECT_EQ(value, QStringLiteral("0.0586"));
    // The same code is unknown to a ration library. Only the return value counts here, since value
    // still holds text from the call before.
    TRationFile rations;
    EXPECT_FALSE(rations.GetStrByCode(QStringLiteral("年折现率"), value));
    // The window's answer comes first.
    library.OnGetValueByCode = [](const QString&, QString& AValue, bool& AFound) {
        // The handler ignores the code it is asked for and gives a rate other than the library's
        // own 0.0586, so the text that comes back shows which source answered.
        AValue = QStringLiteral("0.07");
        AFound = true;
    };
    EXPECT_TRUE(library.GetStrByCode(QStringLiteral("年折现率"), value));
    EXPECT_EQ(value, QStringLiteral("0.07"));
}

TEST_F(LibraryFileTest, ResourceLibraryFieldsFollowTheirVersionGates) {
    TBasicFile source;
    // Both fields get values a new library does not have, so a field that was not stored shows up
    // as the default: 0.0586 for the rate, no lines for the script.
    source.DiscountRate = 0.08;
    source.JxScript = {QStringLiteral("折旧费=机械台班单价*0.3"), QStringLiteral("大修费=1.5")};
    struct TCase {
        // The rate is stored from version 10 and the script from version 11. A stream of version
        // 10 thus brings back 0.08 but 0 lines, and one of version 9 brings back neither.
        int Version;
        double Rate;
        int Lines;
    } cases[] = {{9, 0.0586, 0}, {10, 0.08, 0}, {11, 0.08, 2}, {139, 0.08, 2}};
    for (const TCase& c : cases) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.SaveSelfToStream(&out, c.Version));
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        // A fresh target for each version keeps fields read in an earlier pass from hiding a
        // missing one.
        TBasicFile target;
        ASSERT_TRUE(target.LoadSelfFromStream(&in));
        EXPECT_EQ(target.DiscountRate, c.Rate) << c.Version;
        EXPECT_EQ(target.JxScript.size(), c.Lines) << c.Version;
    }
}

// A library whose calculation list is the test's.
struct TCalcRationFile : TRationFile {
    // Must be set before Calc is called: calling an empty std::function throws.
    std::function<void()> Run;
    void RunWholeFileCalcList() override { Run(); }
};

TEST_F(LibraryFileTest, LibraryCalculationKeepsTheAutomaticFlag) {
    TCalcRationFile library;
    library.FileRule->HasAutoCalc = true;
    library.NeedRecalc = true;
    // Starts false, so the check after Calc also fails if the list was never run.
    bool autoDuringRun = false;
    QStringList events;
    library.OnBeforeCalc = [&](void*, bool) { events << QStringLiteral("before"); };
    library.OnAfterCalc = [&](void*, bool) { events << QStringLiteral("after"); };
    library.Run = [&] { autoDuringRun = library.FileRule->HasAutoCalc; };
    library.Calc();
    EXPECT_TRUE(autoDuringRun);
    // Calc leaves the recalculation mark as it was, and of the two events it raises only the one
    // before the run.
    EXPECT_TRUE(library.NeedRecalc);
    EXPECT_EQ(events, QStringList{QStringLiteral("before")});
}

TEST_F(LibraryFileTest, SavedResourceLibraryOpensWithItsLinesAndFields) {
    const QString file = Dir.filePath(QStringLiteral("资源.cls"));
    {
        // The saving library lives in its own block and is gone before the file is opened, so what
        // is checked below comes from the file.
        TBasicFile library;
        library.DiscountRate = 0.07;
        library.JxScript = {QStringLiteral("a=1")};
        model::TSheetNode* materials = library.StructRoot()->GetSheetNodes(1);
        std::unique_ptr<model::TObjectNode> cement = model::CreateObjectNode(model::ntBasic);
        cement->Attrib = model::saCL;
        cement->FData->Code = QStringLiteral("C0001");
        cement->FData->Name = QStringLiteral("水泥");
        materials->AddNode(std::move(cement));
        ASSERT_TRUE(library.Savetofile(file)) << library.LastError.toStdString();
    }
    TBasicFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    EXPECT_EQ(opened.DiscountRate, 0.07);
    EXPECT_EQ(opened.JxScript, QStringList{QStringLiteral("a=1")});
    model::TStructRoot* root = opened.StructRoot();
    // A new library already has three pages, so 3 here rather than 6 means that the stored pages
    // were not added to the ones made at construction.
    ASSERT_EQ(root->GetSheetCount(), 3);
    model::TSheetNode* materials = root->GetSheetNodes(1);
    // Library pages are read at once, not left in the work copy.
    EXPECT_TRUE(materials->GetIsReLoad());
    ASSERT_EQ(materials->NodeCount(), 1);
    EXPECT_EQ(materials->Nodes(0)->Data()->Name, QStringLiteral("水泥"));
}

}  // namespace
}  // namespace qv::documents
