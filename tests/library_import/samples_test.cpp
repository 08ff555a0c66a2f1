// The samples made at build time (bin/samples): the libraries hold what the sources say, open
// in their windows' documents, and the project's norm items price from the compositions.

#include "app/system/model_classes.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "documents/files/ration_file.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/content/un_data.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "resources/samples/sample_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::samples {
namespace {

// The name is decoded as UTF-8, so the Chinese workbook names used below survive. The directory
// must already hold the built samples, as nothing here creates them.
QString sample(const char* name) {
    return QDir(QStringLiteral(QV_BINARY_DIR "/bin/samples")).filePath(QString::fromUtf8(name));
}

// Searches depth first: each child is tested before its own subtree, and n itself is not tested.
// The first node with both the code and the kind wins, and nullptr means no match. The result
// still belongs to the tree, so it is valid only while the file object lives.
model::TObjectNode* find(model::TObjectNode* n, const QString& code, model::TAttrib kind) {
    for (int i = 0; i < n->NodeCount(); ++i) {
        model::TObjectNode* c = n->Nodes(i);
        if (c->Attrib == kind && c->Data()->Code == code)
            return c;
        if (model::TObjectNode* hit = find(c, code, kind))
            return hit;
    }
    return nullptr;
}

class SamplesTest : public ::testing::Test {
protected:
    // Runs before each test, so the node classes are registered before a file is loaded. The casts
    // to TBillNode and TBasicNode below need the concrete classes.
    void SetUp() override { app::RegisterModelClasses(); }
};

TEST_F(SamplesTest, LibrariesHoldTheImportedSources) {
    documents::TBillFile bills;
    ASSERT_TRUE(bills.Loadfromfile(sample(BillLibraryName)));
    EXPECT_EQ(bills.StructRoot()->NodeCount(), 19);
    // A dynamic_cast of nullptr is nullptr, so the one assertion on pad covers both a missing code
    // and a node of the wrong class.
    auto* pad = dynamic_cast<model::TBillNode*>(find(bills.StructRoot(), QStringLiteral("010501001"), model::saBill));
    ASSERT_TRUE(pad);
    // Guidance from the workbook: a heading and the ration with its library price.
    ASSERT_EQ(pad->ZyItemCount(), 2);
    EXPECT_EQ(pad->ZyItems(0)->fCode, QStringLiteral("*"));
    EXPECT_EQ(pad->ZyItems(1)->fCode, QStringLiteral("5-1"));
    EXPECT_GT(pad->ZyItems(1)->Price, 0);
    auto* dig = dynamic_cast<model::TBillNode*>(find(bills.StructRoot(), QStringLiteral("010101002"), model::saBill));
    ASSERT_TRUE(dig);
    EXPECT_EQ(dig->Inds.ItemCount(), 3);
    EXPECT_GE(dig->ZyItemCount(), 5);

    documents::TRationFile rations;
    ASSERT_TRUE(rations.Loadfromfile(sample(RationLibraryName)));
    EXPECT_EQ(rations.StructRoot()->NodeCount(), 19);
    model::TObjectNode* r = find(rations.StructRoot(), QStringLiteral("1-2"), model::saRation);
    ASSERT_TRUE(r);
    // 18.6 × 120 = 2232; the tolerance absorbs the binary rounding of 18.6.
    EXPECT_NEAR(r->Data()->Price, 18.6 * 120, 1e-6);
    EXPECT_EQ(r->UnData->GetItemCount(), 1);

    documents::TBasicFile basics;
    ASSERT_TRUE(basics.Loadfromfile(sample(BasicLibraryName)));
    ASSERT_EQ(basics.StructRoot()->NodeCount(), 5);  // 主材 and 设备 appended from the workbook
    EXPECT_EQ(basics.StructRoot()->Nodes(4)->NodeCount(), 2);
    model::TObjectNode* mix = find(basics.StructRoot(), QStringLiteral("80210001"), model::saCL);
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->NodefxCount(), 4);
    auto* digger = dynamic_cast<model::TBasicNode*>(find(basics.StructRoot(), QStringLiteral("99010001"), model::saJX));
    ASSERT_TRUE(digger);
    EXPECT_TRUE(digger->HasJxDetail());
}

TEST_F(SamplesTest, TheIndexGroupsTheLibrariesAndTheProjectIsPriced) {
    documents::TBudgetDataBase db;
    QFile index(sample("dbi"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    ASSERT_TRUE(db.ReadIndexFile(&index));
    ASSERT_EQ(db.GetItemCount(), 6);
    // Style rises 0, 1, 2 over the entries at 0, 2 and 4. The ration library at index 3 thus comes
    // right after the first Style 1 entry.
    EXPECT_EQ(db.GetItems(0)->Style, 0);
    EXPECT_EQ(db.GetItems(2)->Style, 1);
    EXPECT_EQ(db.GetItems(4)->Style, 2);
    EXPECT_EQ(db.GetItems(3)->LocalFileName, QString::fromUtf8(RationLibraryName));

    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(sample(ProjectName)));
    model::TStructRoot* root = project.StructRoot();
    ASSERT_EQ(root->NodeCount(), 1);
    // The search below walks only children that are present, so the pages are loaded before it.
    root->LoadAllSheetsByLazy();
    model::TObjectNode* ration = find(root, QStringLiteral("5-1"), model::saRation);
    ASSERT_TRUE(ration);
    // The composition may hang in either child list, so the sum of both is tested.
    ASSERT_GT(ration->NodefxCount() + ration->NodeCount(), 0);  // the composition came along
    // 7.2 工日 × 120; the C15 mix 10.1 m3 of its own analysis, water, and 1.5% other materials
    // through the percentage script; the vibrator 0.77 × 12.
    EXPECT_NEAR(ration->View->Rgf, 864, 1e-6);
    // One m3 of the mix costs 119.25 + 41.6 + 77.4 + 0.9 = 239.15. Times 10.1 that is 2415.415,
    // and the water adds 19.5, giving 2434.915; the 1.5% brings it to 2471.438725.
    const double materials = 10.1 * (0.265 * 450 + 0.52 * 80 + 0.86 * 90 + 0.18 * 5) + 3.9 * 5;
    EXPECT_NEAR(ration->View->Clf, materials * 1.015, 1e-6);
    EXPECT_NEAR(ration->View->Jxf, 9.24, 1e-6);
    // The total is labour, materials and machines together: 864 + 2471.438725 + 9.24 =
    // 3344.678725.
    EXPECT_NEAR(ration->View->Price, 864 + materials * 1.015 + 9.24, 1e-6);
}

TEST_F(SamplesTest, TheGeneratorRunsAgainFromTheSources) {
    QTemporaryDir out;
    // The workbooks must be in the output directory before the builder runs. QFile::copy refuses
    // to overwrite, which a fresh temporary directory rules out.
    for (const char* book : {"示例主材设备.xlsx", "示例清单指引.xlsx"})
        ASSERT_TRUE(QFile::copy(sample(book), out.filePath(QString::fromUtf8(book))));
    QString error;
    ASSERT_TRUE(BuildSamples(QStringLiteral(QV_SOURCE_DIR "/resources/samples"), out.path(), error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath(QString::fromUtf8(ProjectName))));
}

}  // namespace
}  // namespace qv::samples
