// A save compresses its streams on worker threads while it serialises the rest: the file it
// writes is the one a save on one core writes, byte for byte, and a stream whose encoding
// fails fails the save without writing anything.

#include "tests/documents/document_test_util.h"

#include "documents/library/data_index.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/storage/deferred_streams.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

QByteArray FileBytes(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ParallelSaveTest : TDocumentTest {};

TEST_F(ParallelSaveTest, TheSavedFileIsTheOneASaveOnOneCoreWrites) {
    TProjectFile project;
    const test_support::TSmallProject small = test_support::BuildSmallProject(project);
    // Pages enough to keep several workers busy at once.
    for (int p = 0; p < 12; ++p) {
        auto page = std::make_unique<model::TSheetNode>();
        model::TSheetNode* raw = page.get();
        small.Units[1]->AddNode(std::move(page));
        for (int i = 0; i < 40; ++i) {
            auto line = std::make_unique<model::TBasicNode>();
            line->Attrib = model::saCL;
            line->View->Code = QStringLiteral("P%1-%2").arg(p).arg(i);
            line->View->Name = QStringLiteral("材料%1").arg(i * 7 + p);
            line->View->Amount = 0.5 * i + p;
            raw->AddNode(std::move(line));
        }
    }
    const QString parallel = Path(QStringLiteral("parallel.yss"));
    ASSERT_TRUE(project.SavetofileEx(parallel, gcfileVersion, false, 0)) << project.LastError.toStdString();

    // The same steps with every stream compressed where it is written.
    ASSERT_EQ(model::TDeferredStreams::Current(), nullptr);
    const QString oneCore = Path(QStringLiteral("one-core.yss"));
    {
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(oneCore);
        ASSERT_TRUE(file);
        project.DataIndex->CreateDataIndex();
        ASSERT_TRUE(project.SavetoStroage(file->root(), QString(), gcfileVersion));
        ASSERT_TRUE(file->commit());
    }
    const QMap<QString, QByteArray> streams = AllStreams(parallel);
    EXPECT_GT(streams.size(), 30);
    const QMap<QString, QByteArray> single = AllStreams(oneCore);
    EXPECT_EQ(streams.keys(), single.keys());
    // The version record "a" holds the moment of each save; every other stream is equal.
    for (auto it = streams.begin(); it != streams.end(); ++it)
        if (it.key() != QStringLiteral("a"))
            EXPECT_EQ(it.value(), single.value(it.key())) << it.key().toStdString();
    EXPECT_EQ(streams.value(QStringLiteral("a")).size(), single.value(QStringLiteral("a")).size());
    EXPECT_EQ(FileBytes(parallel).size(), FileBytes(oneCore).size());

    TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(parallel)) << reopened.LastError.toStdString();
    EXPECT_EQ(test_support::LineCodes(reopened.StructRoot()), test_support::LineCodes(project.StructRoot()));
}

// The data index is written on a worker beside the pages: at the current version and at one
// that stores guide codes as entries after their bill, the stream is the one written in its
// place on one core, and it reads back with every bill's guide codes after that bill.
TEST_F(ParallelSaveTest, TheDataIndexWrittenBesideThePagesIsTheOneWrittenInItsPlace) {
    for (const int version : {gcfileVersion, 48}) {
        SCOPED_TRACE(version);
        TProjectFile project;
        const test_support::TSmallProject small = test_support::BuildSmallProject(project);
        // Guide codes on two bills of the first page: two on the first, one on the second.
        auto* first = dynamic_cast<model::TBillNode*>(small.FirstBill);
        auto* second = dynamic_cast<model::TBillNode*>(small.FirstBill->ParentNode()->Nodes(1));
        ASSERT_TRUE(first && second);
        QMap<int, QStringList> guides;
        guides.insert(first->ID, {QStringLiteral("A1-1"), QStringLiteral("A1-2")});
        guides.insert(second->ID, {QStringLiteral("A2-7")});
        for (model::TBillNode* bill : std::initializer_list<model::TBillNode*>{first, second})
            for (const QString& code : guides.value(bill->ID)) {
                auto zy = std::make_unique<model::TBillZYItemRec>();
                zy->fCode = code;
                bill->AddZY(std::move(zy));
            }
        const QString parallel = Path(QStringLiteral("index-parallel.yss"));
        ASSERT_TRUE(project.SavetofileEx(parallel, version, false, 0)) << project.LastError.toStdString();
        const QString oneCore = Path(QStringLiteral("index-one-core.yss"));
        {
            std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(oneCore);
            ASSERT_TRUE(file);
            project.DataIndex->CreateDataIndex();
            ASSERT_TRUE(project.SavetoStroage(file->root(), QString(), version));
            ASSERT_TRUE(file->commit());
        }
        const QMap<QString, QByteArray> streams = AllStreams(parallel);
        ASSERT_TRUE(streams.contains(DataIndexStreamName));
        EXPECT_EQ(streams.value(DataIndexStreamName), AllStreams(oneCore).value(DataIndexStreamName));
        EXPECT_EQ(FileBytes(parallel).size(), FileBytes(oneCore).size());
        // An outside reader sees the same streams in both.
        const QString outside = OleStreams(parallel);
        EXPECT_TRUE(outside.split(u' ').filter(QRegularExpression(QStringLiteral("^x:[1-9]"))).size() == 1)
            << outside.toStdString();
        EXPECT_EQ(outside, OleStreams(oneCore));

        std::unique_ptr<cfb::CompoundFile> file =
            cfb::CompoundFile::open(parallel, cfb::CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(file);
        TDataIndex index;
        ASSERT_TRUE(index.LoadfromStroage(file->root(), DataIndexStreamName, 0));
        QMap<int, QStringList> read;
        for (int i = 0; i < index.GetItemCount(); ++i)
            if (const TBillZyItemIndex* guide = index.GetItems(i)->GetBillZyItemIndex())
                read.insert(index.GetItems(i)->Objectid, guide->GuideCodes);
        EXPECT_EQ(read, guides);
    }
}

// The data index a save builds reads the nodes' library records without making them: a
// line that never had one has none after the save, and its entry reads as a fresh record's.
TEST_F(ParallelSaveTest, ASaveGivesNoLineALibraryRecordItNeverHad) {
    TProjectFile project;
    const test_support::TSmallProject small = test_support::BuildSmallProject(project);
    auto line = std::make_unique<model::TBasicNode>();
    line->Attrib = model::saCL;
    line->View->Code = QStringLiteral("C9001");
    line->View->Name = QStringLiteral("中砂");
    line->View->Price = 80;
    model::TObjectNode* plain = line.get();
    small.FirstRation->AddNode(std::move(line));
    ASSERT_FALSE(plain->FData.Peek());
    ASSERT_TRUE(project.Savetofile(Path(QStringLiteral("记录.yss")))) << project.LastError.toStdString();
    EXPECT_FALSE(plain->FData.Peek());
    EXPECT_TRUE(small.FirstResource->FData.Peek());  // the fixture's lines keep theirs
}

std::unique_ptr<model::TtheMemoryStream> Plain(const QByteArray& ABytes) {
    return std::make_unique<model::TtheMemoryStream>(ABytes);
}

TEST_F(ParallelSaveTest, StreamsAreWrittenWithTheirEncodingOrNotAtAll) {
    struct TCase {
        const char* Name;
        model::TDeferredStreams::TEncode Second;
        bool Written;
    };
    const TCase cases[] = {
        {"every encoding succeeds", [](model::TtheMemoryStream* m) { return model::CompressStreamEx(m, false); }, true},
        {"an encoding fails", [](model::TtheMemoryStream*) { return false; }, false},
        {"an encoding throws", [](model::TtheMemoryStream*) -> bool { throw std::runtime_error("no room"); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(Path(QStringLiteral("set.cfb")));
        ASSERT_TRUE(file);
        cfb::Storage* sub = file->root()->createStorage(QStringLiteral("u1"));
        bool finished = false;
        {
            model::TDeferredStreams deferred;
            EXPECT_EQ(model::TDeferredStreams::Current(), &deferred);
            deferred.Add(file->root(), QStringLiteral("a"), Plain("first stream, first stream"),
                         [](model::TtheMemoryStream* m) { return model::CompressStreamEx(m, false); });
            deferred.Add(sub, QStringLiteral("b"), Plain("second"), c.Second);
            finished = deferred.Finish();
        }
        EXPECT_EQ(model::TDeferredStreams::Current(), nullptr);
        EXPECT_EQ(finished, c.Written);
        EXPECT_EQ(file->root()->hasStream(QStringLiteral("a")), c.Written);
        EXPECT_EQ(sub->hasStream(QStringLiteral("b")), c.Written);
        if (c.Written) {
            model::TtheMemoryStream back(file->root()->readStream(QStringLiteral("a")).value_or(QByteArray()));
            ASSERT_TRUE(model::DecompressStream(&back));
            EXPECT_EQ(back.Bytes(), QByteArray("first stream, first stream"));
        }
    }
}

}  // namespace
}  // namespace qv::documents
