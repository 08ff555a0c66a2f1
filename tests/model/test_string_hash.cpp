/*
 * Checks the string hash table: hash values, chained buckets, lookups and the stored form. A key
 * added twice answers with its newest value until Remove takes that item off. The stored form is
 * the bucket count, then for each bucket an item count followed by key and value pairs. Loading
 * replaces the whole table, or returns false and leaves it as it was.
 */
#include "model/core/string_hash.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::filer::TReader;
using qv::filer::TWriter;

namespace {
QList<QPair<QString, qint32>> chain(const TzpStringHash& h, int bucket) {
    QList<QPair<QString, qint32>> items;
    for (const THashItem* i = h.GetBucket(bucket); i; i = i->Next)
        items.append({i->Key, i->Value});
    return items;
}

// The writer lives in an inner block so that its buffered data is in the stream before Bytes is
// read.
QByteArray written(const std::function<void(TWriter&)>& write) {
    TtheMemoryStream s;
    {
        TWriter w(&s);
        write(w);
    }
    return s.Bytes();
}
}  // namespace

TEST(TzpStringHash, HashOfOverUnsignedCodePageBytes) {
    TzpStringHash h(7);
    struct Case {
        // The values fit a rotation left by two bits and an XOR with the next byte: AB gives 65 *
        // 4 = 260, XOR 66 = 326, and D6 D0 gives 856 XOR 208 = 904. Sixteen B set all 32 bits,
        // which the rotation keeps, and XOR 120 for x leaves 4294967175.
        const char* key;
        quint32 hash;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 326},
        {"中", 904},  // bytes D6 D0: signed bytes would give another value
        {"工程量计算", 40082351},
        {"BBBBBBBBBBBBBBBBx", 4294967175u},  // rotation carries bits through the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.HashOf(QString::fromUtf8(c.key)), c.hash) << c.key;
}

TEST(TzpStringHash, ChainsAndLookups) {
    TzpStringHash h(3);
    h.Add(QStringLiteral("k"), 1);
    h.Add(QStringLiteral("k"), 2);
    h.Add(QStringLiteral("K"), 3);
    EXPECT_EQ(h.ValueOf(QStringLiteral("k")), 2);
    EXPECT_EQ(h.ValueOf(QStringLiteral("K")), 3);
    // Takes away one item, the newest, so the older value 1 shows again. Removing an absent key,
    // as further down, does nothing.
    h.Remove(QStringLiteral("k"));
    EXPECT_EQ(h.ValueOf(QStringLiteral("k")), 1);
    EXPECT_TRUE(h.Modify(QStringLiteral("k"), 10));
    EXPECT_EQ(h.ValueOf(QStringLiteral("k")), 10);
    h.Remove(QStringLiteral("k"));
    EXPECT_EQ(h.ValueOf(QStringLiteral("k")), -1);
    EXPECT_FALSE(h.Modify(QStringLiteral("k"), 1));
    h.Remove(QStringLiteral("k"));
    // "B..x" hashes above 2^31: the bucket comes from the unsigned value (0 of 5; the
    // signed value -121 would point elsewhere).
    TzpStringHash five(5);
    five.Add(QStringLiteral("BBBBBBBBBBBBBBBBx"), 5);
    EXPECT_EQ(chain(five, 0).size(), 1);
    h.Clear();
    EXPECT_EQ(h.GetBucketCount(), 3);
    EXPECT_EQ(h.ValueOf(QStringLiteral("K")), -1);
    EXPECT_EQ(h.GetBucket(3), nullptr);
    // A bucket count of 0 becomes 1, as the bucket number is a remainder by the count.
    EXPECT_EQ(TzpStringHash(0).GetBucketCount(), 1);
}

TEST(TzpStringHash, StoredFormRoundTrips) {
    TzpStringHash h(7);
    // 25 keys for 40 items: keys 0 to 14 occur twice, and 材料3 gets 3 and then 28.
    for (int i = 0; i < 40; ++i)
        h.Add(QStringLiteral("材料%1").arg(i % 25), i);
    const QByteArray bytes = written([&](TWriter& w) { h.SavetoWriter(w); });

    TtheMemoryStream s(bytes);
    TzpStringHash back(2);
    back.Add(QStringLiteral("stale"), 1);
    TReader reader(&s);
    ASSERT_TRUE(back.LoadfromReader(reader));
    ASSERT_EQ(back.GetBucketCount(), 7);
    // Compares whole chains, so the order of equal keys has to survive as well; it decides which
    // value a lookup finds.
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ(chain(back, b), chain(h, b)) << b;
    EXPECT_EQ(back.ValueOf(QStringLiteral("材料3")), 28);
    EXPECT_EQ(back.ValueOf(QStringLiteral("stale")), -1);
}

TEST(TzpStringHash, DamagedTablesFailTheReadAndKeepTheTable) {
    const QByteArray cases[] = {
        written([](TWriter& w) { w.WriteInteger(0); }),
        written([](TWriter& w) { w.WriteInteger(-5); }),
        written([](TWriter& w) {  // beyond the cap even with enough bytes
            w.WriteInteger((1 << 24) + 1);
        }),
        written([](TWriter& w) {  // more buckets than the bytes left could describe
            w.WriteInteger(1000);
            w.WriteInteger(0);
        }),
        written([](TWriter& w) {
            w.WriteInteger(1);
            w.WriteInteger(-1);
        }),
        written([](TWriter& w) {
            w.WriteInteger(1);
            // Claims 2147483647 items where one follows, so the load must stop at the end of the
            // data rather than rely on the count.
            w.WriteInteger(0x7fffffff);
            w.WriteString(QStringLiteral("k"));
            w.WriteInteger(1);
        }),
        written([](TWriter& w) {  // ends inside the second bucket
            w.WriteInteger(2);
            w.WriteInteger(1);
            w.WriteString(QStringLiteral("k"));
            w.WriteInteger(1);
            w.WriteInteger(1);
            w.WriteString(QStringLiteral("j"));
        }),
        written([](TWriter& w) {  // a value of the wrong kind
            w.WriteInteger(1);
            w.WriteInteger(1);
            w.WriteString(QStringLiteral("k"));
            w.WriteString(QStringLiteral("v"));
        }),
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        // Each case starts with a table of its own; five buckets and the kept item afterwards show
        // that a failed read replaced nothing.
        TzpStringHash h(5);
        h.Add(QStringLiteral("kept"), 9);
        TtheMemoryStream s(bytes);
        TReader reader(&s);
        EXPECT_FALSE(h.LoadfromReader(reader)) << bytes.toHex().toStdString();
        EXPECT_EQ(h.GetBucketCount(), 5);
        EXPECT_EQ(h.ValueOf(QStringLiteral("kept")), 9);
    }
}

// Lookups go through an index of the chains' first items: it follows every change of the
// table, and a stored item outside its key's bucket stays unfound as a chain walk leaves it.
TEST(TzpStringHash, LookupsFollowEveryChangeOfTheTable) {
    TzpStringHash h(4);
    for (int i = 0; i < 30; ++i)
        h.Add(QStringLiteral("C%1").arg(i % 10), i);
    EXPECT_EQ(h.ValueOf(QStringLiteral("C3")), 23);
    h.Add(QStringLiteral("C3"), 99);
    EXPECT_EQ(h.ValueOf(QStringLiteral("C3")), 99);
    h.Remove(QStringLiteral("C3"));
    h.Remove(QStringLiteral("C3"));
    // C3 was added with 3, 13 and 23 and then 99; the two removals take 99 and 23.
    EXPECT_EQ(h.ValueOf(QStringLiteral("C3")), 13);
    EXPECT_TRUE(h.Modify(QStringLiteral("C3"), 7));
    EXPECT_EQ(h.ValueOf(QStringLiteral("C3")), 7);
    h.Clear();
    EXPECT_EQ(h.ValueOf(QStringLiteral("C4")), -1);
    h.Add(QStringLiteral("C4"), 4);
    EXPECT_EQ(h.ValueOf(QStringLiteral("C4")), 4);

    // "A" hashes to 65, bucket 1 of 2; stored in bucket 0 it is not found, "B" (66, bucket 0)
    // is.
    const QByteArray misplaced = written([](TWriter& w) {
        w.WriteInteger(2);
        w.WriteInteger(2);
        w.WriteString(QStringLiteral("A"));
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("B"));
        w.WriteInteger(2);
        w.WriteInteger(0);
    });
    TtheMemoryStream s(misplaced);
    TReader reader(&s);
    ASSERT_TRUE(h.LoadfromReader(reader));
    EXPECT_EQ(h.ValueOf(QStringLiteral("C4")), -1);
    EXPECT_EQ(h.ValueOf(QStringLiteral("A")), -1);
    EXPECT_EQ(h.ValueOf(QStringLiteral("B")), 2);
    // Remove looks in bucket 1 as the lookup does, so the misplaced item stays and bucket 0 keeps
    // both.
    h.Remove(QStringLiteral("A"));
    EXPECT_EQ(chain(h, 0).size(), 2);
}
