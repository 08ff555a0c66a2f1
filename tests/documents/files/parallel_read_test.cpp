// A project's unread pages are decoded and read on worker threads when the calculation reads
// every page: the project then calculates and saves exactly as when each page is read in
// place, one after the other.

#include "tests/documents/document_test_util.h"

#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

struct ParallelReadTest : TDocumentTest {};

// Every unread page of the tree, in the order the calculation reads them.
void UnreadPages(model::TStructNode* AUnit, std::vector<model::TSheetNode*>& AOut) {
    for (int i = 0; i < AUnit->GetSheetCount(); ++i)
        if (!AUnit->GetSheetNodes(i)->GetIsReLoad())
            AOut.push_back(AUnit->GetSheetNodes(i));
    for (int i = 0; i < AUnit->GetStructCount(); ++i)
        UnreadPages(AUnit->GetStructNodes(i), AOut);
}

TEST_F(ParallelReadTest, TheCalculatedProjectIsTheOneOfPagesReadOneByOne) {
    const QString stored = Path(QStringLiteral("stored.yss"));
    {
        TProjectFile project;
        const test_support::TSmallProject small = test_support::BuildSmallProject(project);
        // Pages enough for several workers, with lines priced and counted differently.
        for (int p = 0; p < 10; ++p) {
            auto page = std::make_unique<model::TSheetNode>();
            model::TSheetNode* raw = page.get();
            small.Units[p % 2]->AddNode(std::move(page));
            for (int i = 0; i < 30; ++i) {
                auto line = std::make_unique<model::TBasicNode>();
                line->Attrib = model::saCL;
                line->View->Code = QStringLiteral("M%1").arg(i % 7);
                line->View->Name = QStringLiteral("材料%1").arg(i % 7);
                line->View->Price = 1.5 * (i % 7) + 1;
                line->View->AmountExpression = QString::number(p + i);
                raw->AddNode(std::move(line));
            }
        }
        project.Calculate();
        ASSERT_TRUE(project.SavetofileEx(stored, gcfileVersion, false, 0)) << project.LastError.toStdString();
    }

    TProjectFile together, oneByOne;
    ASSERT_TRUE(together.Loadfromfile(stored)) << together.LastError.toStdString();
    ASSERT_TRUE(oneByOne.Loadfromfile(stored)) << oneByOne.LastError.toStdString();
    std::vector<model::TSheetNode*> pages;
    UnreadPages(oneByOne.StructRoot(), pages);
    ASSERT_GT(pages.size(), 8u);
    cfb::Storage* work = oneByOne.StgRoot();
    for (model::TSheetNode* page : pages) {
        ASSERT_TRUE(page->LoadfromStroage(work, QStringLiteral("s%1").arg(page->LazyId),
                                          oneByOne.FormatVersion()));
        page->LazyId = -1;
    }
    // The calculation's road: every page read, the summaries rebuilt, the whole calculation.
    for (TProjectFile* f : {&together, &oneByOne}) {
        f->StructRoot()->RebuildBasicLists();
        f->Calc();
    }
    pages.clear();
    UnreadPages(together.StructRoot(), pages);
    EXPECT_TRUE(pages.empty());

    const QString a = Path(QStringLiteral("together.yss"));
    const QString b = Path(QStringLiteral("one-by-one.yss"));
    ASSERT_TRUE(together.SavetofileEx(a, gcfileVersion, false, 0)) << together.LastError.toStdString();
    ASSERT_TRUE(oneByOne.SavetofileEx(b, gcfileVersion, false, 0)) << oneByOne.LastError.toStdString();
    const QMap<QString, QByteArray> sa = AllStreams(a);
    const QMap<QString, QByteArray> sb = AllStreams(b);
    EXPECT_EQ(sa.keys(), sb.keys());
    EXPECT_GT(sa.size(), 30);
    // The version record "a" holds the moment of each save; every other stream is equal.
    for (auto it = sa.begin(); it != sa.end(); ++it)
        if (it.key() != QStringLiteral("a"))
            EXPECT_EQ(it.value(), sb.value(it.key())) << it.key().toStdString();
    EXPECT_EQ(together.StructRoot()->View->Price, oneByOne.StructRoot()->View->Price);
}

}  // namespace
}  // namespace qv::documents
