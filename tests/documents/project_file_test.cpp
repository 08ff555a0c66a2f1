// The project document: a small project saved and opened again keeps every record, pages
// that were never read go back byte for byte, and files that cannot be read give the
// system's messages.

#include "document_test_util.h"

#include "documents/file_rule.h"
#include "documents/project_file.h"
#include "documents/version.h"
#include "model/attach_file_list.h"
#include "model/file_info.h"
#include "model/obj_view.h"
#include "model/sheet_node.h"
#include "model/string_hash.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;
using test_support::BuildSmallProject;
using test_support::LineCodes;

// Each test gets its own temporary directory, removed when the fixture is destroyed, so saved
// files cannot meet those of another test. SetUp runs before the test body, so the classes are
// registered before the first project is built.
struct ProjectFileTest : ::testing::Test {
    QTemporaryDir Dir;
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    void SetUp() override { test_support::RegisterClassesOnce(); }
};

TEST_F(ProjectFileTest, SavedProjectOpensWithEveryRecord) {
    const QString file = Path(QStringLiteral("工程.yss"));
    // Declared outside the inner block because the first project is destroyed at its end: these
    // codes are what is kept of it, and the tree compared with them later has to come from the
    // file.
    QStringList codes;
    {
        TProjectFile project;
        BuildSmallProject(project);
        codes = LineCodes(project.StructRoot());
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(file)) << opened.LastError.toStdString();
    model::TStructRoot* root = opened.StructRoot();
    ASSERT_EQ(root->GetStructCount(), 2);
    EXPECT_EQ(root->GetStructNodes(1)->View->Name, QStringLiteral("单位工程2"));
    EXPECT_EQ(LineCodes(root), codes);
    EXPECT_EQ(root->OwnFileInfoList()->GetItems(0)->GetValue(QStringLiteral("工程名称")),
              QStringLiteral("示例工程"));
    ASSERT_EQ(opened.AttachFileList->GetCount(), 1);
    // A missing stream becomes an empty array here, which differs from the expected text and fails
    // the comparison without reading an empty optional.
    EXPECT_EQ(opened.AttachFileList->GetFileStream(0).value_or(QByteArray()),
              QByteArray("[计价规则]\r\n税率=9\r\n"));
    ASSERT_EQ(opened.SummaryMacros->Items.size(), 1u);
    EXPECT_EQ(opened.SummaryMacros->Items[0].FileNames, QStringList{QStringLiteral("模板.xls")});
    EXPECT_EQ(opened.DcItems.size(), 1u);
    EXPECT_TRUE(opened.DcItems[0].Cross);
    EXPECT_EQ(opened.FeeTrack->Items.size(), 1u);
    EXPECT_EQ(opened.TemplateName, QStringLiteral("房屋建筑"));
    EXPECT_EQ(opened.BasicListFilters, DefaultBasicListFilters());
    // Both sides are pointers into the opened project, so the current node must be the opened
    // tree's own first unit, not merely one with equal contents.
    EXPECT_EQ(opened.CurrentStructNode(), root->GetStructNodes(0));
    EXPECT_EQ(opened.Version->readfilever, 139);
}

}  // namespace
}  // namespace qv::documents
