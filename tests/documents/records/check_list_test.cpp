/*
 * Exercises a list of checks and its single checks: the score worked out from the findings, the
 * search for findings about a tree node, insertion and deletion, and the stored forms. makeCheck
 * gives checks with just what the score needs, fullCheck one filled so that a field lost in
 * storage shows. The version tests write through itemBody or listBytes and load the bytes into a
 * fresh object, since the version decides which fields exist. Failed loads are told in two ways:
 * damaged data returns false, a version of 140 raises TBudgetException.
 */
#include "documents/records/check_list.h"

#include "model/core/budget_exception.h"
#include "model/nodes/object_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"
#include "tests/documents/record_test_util.h"

#include "tests/documents/olefile_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::documents::TCheckItem;
using qv::documents::TCheckList;
using qv::documents::testing::decodeValues;
using qv::documents::testing::OlefileOutput;
namespace cfb = qv::cfb;
namespace filer = qv::filer;
namespace model = qv::model;

namespace {

// Input for one check: whether it takes part, whether a failure costs its full share, and how many
// findings it holds; a count of 0 means it passed.
struct Check {
    bool selected;
    bool blocking;
    int findings;
};

std::unique_ptr<TCheckItem> makeCheck(const Check& c) {
    auto item = std::make_unique<TCheckItem>();
    item->Selected = c.selected;
    item->BidBlocking = c.blocking;
    for (int i = 0; i < c.findings; ++i)
        item->AddResult();
    return item;
}

// A check with a value away from its default in every stored field and two findings.
std::unique_ptr<TCheckItem> fullCheck() {
    auto item = std::make_unique<TCheckItem>();
    item->CheckType = 7;
    item->Selected = true;
    item->Name = QStringLiteral("清单编码重复");
    item->ExtFlag = true;
    item->ExtLines.Add(QStringLiteral("ext"));
    item->AddResultItem3(nullptr, 0, QStringLiteral("010101001001"), QStringLiteral("平整场地"),
                         QStringLiteral("m2"), QStringLiteral("1"), QStringLiteral("重复"), 42);
    int object = 0;
    item->AddResultItem2(&object, 3, QStringLiteral("F1"), QString(), QString(), QString(),
                         QString());
    item->XParam = QStringLiteral("x");
    item->YParam = QStringLiteral("y");
    item->ZParam = QStringLiteral("z");
    item->Remark.Add(QStringLiteral("说明"));
    item->BidBlocking = true;
    item->ApplyMode = 3;
    return item;
}

// Returns the bare item body, without a version in front, so the reader has to be given the same
// version. The writer holds bytes back: FlushBuffer must come before Bytes, or the end of the body
// could be missing.
QByteArray itemBody(const TCheckItem& item, int version) {
    model::TtheMemoryStream memory;
    filer::TWriter w(&memory);
    item.SavetoWriter(w, version);
    w.FlushBuffer();
    return memory.Bytes();
}

QByteArray listBytes(TCheckList& list, int version) {
    model::TtheMemoryStream memory;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(list.SaveToStream(&memory, version));
    return memory.Bytes();
}

}  // namespace

TEST(CheckList, ScoreSharesOneHundredAmongTheSelectedChecks) {
    struct Case {
        const char* what;
        std::vector<Check> checks;
        int score;
    };
    // The selected checks split 100 in whole numbers. With four selected a share is 25: the
    // failing blocking check costs 25, the failing plain one half a share, 12, which leaves 63.
    // Three blocking failures cost 33 each and leave 1, not 0. The number of findings does not
    // matter: nine cost as much as one.
    const std::vector<Case> cases = {
        {"nothing selected", {{false, true, 3}, {false, false, 1}}, 100},
        {"empty list", {}, 100},
        {"one blocking, one plain failing of four", {{true, true, 1}, {true, false, 5}, {true, false, 0}, {true, true, 0}}, 63},
        {"three blocking all failing", {{true, true, 1}, {true, true, 2}, {true, true, 9}}, 1},
        {"unselected failures cost nothing", {{true, false, 0}, {false, true, 4}, {true, false, 2}}, 75},
        {"all pass", {{true, true, 0}, {true, false, 0}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCheckList list;
        // A new list already carries the time of its creation; zeroing it makes the last
        // expectation depend on CalcScore writing the time itself.
        list.CheckTime = 0;
        for (const Check& check : c.checks)
            list.AddItem(makeCheck(check));
        list.CalcScore();
        EXPECT_EQ(list.Score, c.score);
        EXPECT_GT(list.CheckTime, 40000);  // stamped with the present
    }
}

TEST(CheckList, NodeErrorsCountOnlyFindingsAboutTreeNodes) {
    model::TObjectNode node;
    node.ID = 42;
    TCheckList list;
    EXPECT_FALSE(list.HasNodeError(&node));
    auto other = std::make_unique<TCheckItem>();
    other->AddResultItem3(nullptr, 2, {}, {}, {}, {}, {}, 42);  // an id of another kind
    list.AddItem(std::move(other));
    EXPECT_FALSE(list.HasNodeError(&node));
    auto item = std::make_unique<TCheckItem>();
    // The first finding names node 41 and the second 42, so the search must go on past a finding
    // of the right kind with another id.
    item->AddResultItem3(nullptr, 0, {}, {}, {}, {}, {}, 41);
    item->AddResultItem3(nullptr, 0, {}, {}, {}, {}, {}, 42);
    list.AddItem(std::move(item));
    EXPECT_TRUE(list.HasNodeError(&node));
    // Drops the findings but keeps the checks: Items(1) is still there afterwards and no longer
    // counts as an error.
    list.ClearAllResults();
    EXPECT_FALSE(list.HasNodeError(&node));
    EXPECT_FALSE(list.Items(1)->IsError());
}

// The item body before version 5 carries an unused Boolean after the name and neither of
// the two later fields; from 5 the tender block, above 58 the projects it applies to.
TEST(CheckList, ItemBodyAtItsVersionGates) {
    const std::unique_ptr<TCheckItem> item = fullCheck();
    struct Case {
        int version;
        int values;  // count of values in the body
        bool blocking;
        int applyMode;
    };
    // Version 4 writes the unused Boolean and no BidBlocking, version 5 BidBlocking and no unused
    // Boolean, so both bodies have 27 values; 59 adds ApplyMode and has 28. Fields that a version
    // lacks come back as false and 1, though the source holds true and 3.
    for (const Case& c : {Case{4, 27, false, 1}, Case{5, 27, true, 1}, Case{58, 27, true, 1},
                          Case{59, 28, true, 3}}) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = itemBody(*item, c.version);
        const QList<QVariant> values = decodeValues(bytes);
        EXPECT_EQ(values.size(), c.values);
        EXPECT_EQ(values.at(2).toString(), item->Name);
        if (c.version < 5) {
            EXPECT_EQ(values.at(3), QVariant(false));  // then ExtFlag (true)
        }
        EXPECT_EQ(values.at(c.version < 5 ? 4 : 3), QVariant(true));

        model::TtheMemoryStream memory(bytes);
        filer::TReader r(&memory);
        TCheckItem back;
        ASSERT_TRUE(back.LoadfromReader(r, c.version));
        // Nothing may be left over: in a list the next check starts right behind this one, so a
        // gate that differs between writing and reading would shift what follows.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back.CheckType, 7);
        EXPECT_EQ(back.Name, item->Name);
        EXPECT_TRUE(back.ExtFlag);
        EXPECT_EQ(back.ExtLines, item->ExtLines);
        ASSERT_EQ(back.ResultCount(), 2);
        EXPECT_EQ(back.Results(0)->fID, 42);
        EXPECT_EQ(back.Results(0)->fCode, QStringLiteral("010101001001"));
        EXPECT_EQ(back.Results(0)->fUnits, QStringLiteral("m2"));
        EXPECT_EQ(back.Results(0)->fReMark, QStringLiteral("重复"));
        EXPECT_EQ(back.Results(1)->fType, 3);
        EXPECT_EQ(back.Results(1)->fData, nullptr);  // never stored
        EXPECT_EQ(back.Results(2), nullptr);
        EXPECT_EQ(back.ZParam, QStringLiteral("z"));
        EXPECT_EQ(back.Remark, item->Remark);
        EXPECT_EQ(back.BidBlocking, c.blocking);
        EXPECT_EQ(back.ApplyMode, c.applyMode);
    }
}

// The hint and time arrive at 67; an older list keeps the time of its creation.
TEST(CheckList, ListRecordAtItsVersionGates) {
    TCheckList list;
    list.Score = 88;
    list.WarnHint = QStringLiteral("请检查");
    list.CheckTime = 45000.25;
    list.AddItem(fullCheck());
    list.AddItem(makeCheck({true, false, 1}));
    for (int version : {66, 67, 139}) {
        SCOPED_TRACE(version);
        TCheckList back;
        // Taken before loading, because a version 66 list stores no time and the load must leave
        // this value alone.
        const double created = back.CheckTime;
        model::TtheMemoryStream memory(listBytes(list, version));
        ASSERT_TRUE(back.LoadfromStream(&memory));
        EXPECT_EQ(back.Score, 88);
        ASSERT_EQ(back.ItemCount(), 2);
        EXPECT_EQ(back.Items(0)->Owner(), &back);
        EXPECT_EQ(back.Items(0)->Results(0)->fID, 42);
        EXPECT_EQ(back.Items(1)->ResultCount(), 1);
        EXPECT_EQ(back.WarnHint, version > 66 ? list.WarnHint : QString());
        EXPECT_EQ(back.CheckTime, version > 66 ? 45000.25 : created);
    }
}

// A damaged list changes nothing of the scheme it was read into; too new ones raise.
TEST(CheckList, DamagedAndTooNewRecords) {
    TCheckList list;
    for (int i = 0; i < 3; ++i)
        list.AddItem(fullCheck());
    // A name no stored number or time can spell marks where the third check lies.
    list.Items(2)->Name = QStringLiteral("THIRD-CHECK-MARK");
    const QByteArray bytes = listBytes(list, 139);
    const int third = int(bytes.indexOf(QByteArray("THIRD-CHECK-MARK")));
    ASSERT_GT(third, 0);
    TCheckList back;
    back.AddItem(std::make_unique<TCheckItem>());
    back.Items(0)->Name = QStringLiteral("kept");
    back.WarnHint = QStringLiteral("old hint");
    back.Score = 7;
    // The bytes end just before the third name, so two checks have been read whole when the load
    // fails. The list must then still hold its single old check, hint and score, which means that
    // nothing may be handed over before the read has succeeded.
    model::TtheMemoryStream cut(bytes.left(third));
    EXPECT_FALSE(back.LoadfromStream(&cut));
    ASSERT_EQ(back.ItemCount(), 1);
    EXPECT_EQ(back.Items(0)->Name, QStringLiteral("kept"));
    EXPECT_EQ(back.WarnHint, QStringLiteral("old hint"));
    EXPECT_EQ(back.Score, 7);

    model::TtheMemoryStream tooNew(listBytes(list, 140));
    EXPECT_THROW(back.LoadfromStream(&tooNew), model::TBudgetException);

    // A stand-alone check: version first, plain, read from the stream's position.
    model::TtheMemoryStream chi;
    // Four bytes of other data go first; saving and loading must both work from the stream's
    // position, not from its start.
    chi.write("head");
    ASSERT_TRUE(list.Items(0)->SavetoStream(&chi));
    chi.seek(4);
    TCheckItem item;
    ASSERT_TRUE(item.LoadfromStream(&chi));
    EXPECT_EQ(item.ApplyMode, 3);
    EXPECT_EQ(item.ResultCount(), 2);
    model::TtheMemoryStream shortChi(chi.Bytes().left(20));
    shortChi.seek(4);
    EXPECT_FALSE(item.LoadfromStream(&shortChi));
    model::TtheMemoryStream newChi;
    {
        // The writer ends with this block, so its number is in the stream before the rewind. The
        // version is the sole value there: the load has to raise on it before reading further.
        filer::TWriter w(&newChi);
        w.WriteInteger(140);
    }
    newChi.seek(0);
    EXPECT_THROW(item.LoadfromStream(&newChi), model::TBudgetException);
}

TEST(CheckList, InsertOutsideTheListAppends) {
    TCheckList list;
    for (const char* name : {"a", "b"}) {
        auto item = std::make_unique<TCheckItem>();
        item->Name = QString::fromLatin1(name);
        list.AddItem(std::move(item));
    }
    // Index 2 equals the count and appends, -1 appends too, 0 goes to the front: a b, then a b 2,
    // then a b 2 -1, then 0 a b 2 -1.
    for (int index : {2, -1, 0}) {
        auto item = std::make_unique<TCheckItem>();
        item->Name = QString::number(index);
        list.InsertItem(index, std::move(item));
    }
    QString order;
    for (int i = 0; i < list.ItemCount(); ++i) {
        order += list.Items(i)->Name;
        EXPECT_EQ(list.Items(i)->Owner(), &list);
    }
    EXPECT_EQ(order, QStringLiteral("0ab2-1"));
    // With five checks the index 5 is one past the end and is ignored; deleting 0 then leaves
    // four.
    list.DeleteItem(5);
    list.DeleteItem(0);
    EXPECT_EQ(list.ItemCount(), 4);
    EXPECT_EQ(list.indexOf(list.Items(3)), 3);
}

// Stream "ch" through the storage protocol (compressed, read back by an independent reader)
// and the plain ".chis" file.
TEST(CheckList, StoredAsStreamAndAsFile) {
    QTemporaryDir dir;
    TCheckList list;
    list.Score = 50;
    list.AddItem(fullCheck());
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    {
        // The block closes the compound file after the commit, before the outside reader and the
        // second open touch the same path.
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(path);
        ASSERT_TRUE(list.SavetoStroage(file->root(), TCheckList::StreamName(), 139));
        ASSERT_TRUE(file->commit());
    }
    // Version 139 (16-bit), score 50, one check.
    EXPECT_EQ(OlefileOutput(path, "c=zlib.decompress(o.openstream('ch').read())\n"
                                        "print(c[0], c[1], c[3], c[4], c[5], c[6])\n"),
              QByteArray("3 139 2 50 2 1"));
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    TCheckList back;
    ASSERT_TRUE(back.LoadfromStroage(file->root(), TCheckList::StreamName(), 139));
    EXPECT_EQ(back.Score, 50);
    ASSERT_EQ(back.ItemCount(), 1);

    const QString chis = dir.filePath(QStringLiteral("规则.chis"));
    ASSERT_TRUE(list.Savetofile(chis));
    TCheckList fromFile;
    ASSERT_TRUE(fromFile.Loadfromfile(chis));
    EXPECT_EQ(fromFile.Items(0)->Name, QStringLiteral("清单编码重复"));
}
