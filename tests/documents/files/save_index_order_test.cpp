// A file save numbers the tree for the data index before it writes the pages and builds the
// index's entries only when it writes them: the tree ids, the pages and the stored index are
// those of an index built first, and a save that stops early still leaves the index built.

#include "tests/documents/document_test_util.h"

#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/library/data_index.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/nodes/basic_node.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

void Walk(model::TObjectNode* ANode, const std::function<void(model::TObjectNode*)>& AVisit) {
    AVisit(ANode);
    for (int i = 0; i < ANode->NodeCount(); ++i)
        Walk(ANode->Nodes(i), AVisit);
}

std::map<model::TObjectNode*, int> TreeIds(TProjectFile& AProject) {
    std::map<model::TObjectNode*, int> ids;
    Walk(AProject.StructRoot(), [&](model::TObjectNode* ANode) { ids[ANode] = ANode->TreeId; });
    return ids;
}

void ScrambleTreeIds(TProjectFile& AProject) {
    Walk(AProject.StructRoot(), [](model::TObjectNode* ANode) { ANode->TreeId = 7777; });
}

QByteArray IndexBytes(TDataIndex& AIndex) {
    model::TtheMemoryStream memory;
    EXPECT_TRUE(AIndex.SaveToStream(&memory, gcfileVersion));
    return memory.Bytes();
}

struct SaveIndexOrderTest : TDocumentTest {
    TProjectFile Project;
    test_support::TSmallProject Small;

    void SetUp() override {
        TDocumentTest::SetUp();
        Small = test_support::BuildSmallProject(Project);
        // A main material under a norm item and the analysis lines of a conversion carry no
        // tree id; every other line gets the next number.
        auto zc = std::make_unique<model::TBasicNode>();
        zc->Attrib = model::saZC;
        zc->View->Code = QStringLiteral("ZC01");
        Small.FirstRation->AddNode(std::move(zc));
    }
};

TEST_F(SaveIndexOrderTest, TheSaveWritesTheTreeIdsAndIndexOfAnIndexBuiltFirst) {
    // The old order: the whole index built at once.
    Project.DataIndex->CreateDataIndex();
    const std::map<model::TObjectNode*, int> built = TreeIds(Project);
    const QByteArray index = IndexBytes(*Project.DataIndex);
    ASSERT_GT(Project.DataIndex->GetItemCount(), 10);
    int unnumbered = 0;
    for (const auto& [node, id] : built)
        unnumbered += id < 0;
    EXPECT_GT(unnumbered, 0);

    // Numbering alone gives the same ids and leaves no entries.
    ScrambleTreeIds(Project);
    Project.DataIndex->NumberDataIndex();
    EXPECT_EQ(TreeIds(Project), built);
    EXPECT_EQ(Project.DataIndex->GetItemCount(), 0);

    ScrambleTreeIds(Project);
    const QString path = Path(QStringLiteral("索引.yss"));
    ASSERT_TRUE(Project.SavetofileEx(path, gcfileVersion, false, 0)) << Project.LastError.toStdString();
    EXPECT_EQ(TreeIds(Project), built);
    EXPECT_EQ(IndexBytes(*Project.DataIndex), index);
    model::TtheMemoryStream stored(AllStreams(path).value(QStringLiteral("x")));
    ASSERT_TRUE(model::DecompressStream(&stored));
    EXPECT_EQ(stored.Bytes(), index);

    // The pages read back carry the same ids.
    TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(path)) << reopened.LastError.toStdString();
    reopened.StructRoot()->LoadAllSheetsByLazy();
    std::vector<int> before, after;
    Walk(Project.StructRoot(), [&](model::TObjectNode* ANode) { before.push_back(ANode->TreeId); });
    Walk(reopened.StructRoot(), [&](model::TObjectNode* ANode) { after.push_back(ANode->TreeId); });
    EXPECT_EQ(after, before);
}

TEST_F(SaveIndexOrderTest, ASaveThatStopsBeforeTheIndexLeavesItBuilt) {
    Project.DataIndex->CreateDataIndex();
    const QByteArray index = IndexBytes(*Project.DataIndex);
    Project.DataIndex->ClearDataIndex();
    // A listener that gives up at the tree: the save fails after the numbering.
    Project.OnSavefileing = [](void*, const QString& ACaption, bool) {
        if (ACaption == QStringLiteral("根结点"))
            throw model::TBudgetException(QStringLiteral("停止"));
    };
    const QString path = Path(QStringLiteral("停止.yss"));
    EXPECT_FALSE(Project.SavetofileEx(path, gcfileVersion, false, 0));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(IndexBytes(*Project.DataIndex), index);
}

}  // namespace
}  // namespace qv::documents
