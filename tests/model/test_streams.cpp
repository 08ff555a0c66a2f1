/*
 * Checks the memory streams, zlib compression and the page scrambling laid over it, mostly by
 * changing a stream and comparing its bytes with the input. CompressStreamEx and
 * DecompressStreamEx add the scrambling to the plain pair when their flag is set. The page key is
 * state shared by the whole process, so the test that changes it puts it back.
 */
#include "model/core/budget_exception.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace qv::model;

namespace {
// A fixed seed gives the same bytes on every run; random bytes hardly compress, unlike the
// repeated line from textBytes.
QByteArray sampleBytes(int n, quint32 seed = 1) {
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < n; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

QByteArray textBytes(int n) {
    QByteArray bytes;
    while (bytes.size() < n)
        bytes += "工程量清单 bill of quantities 123.45;";
    bytes.truncate(n);
    return bytes;
}
}  // namespace

TEST(TtheMemoryStream, RandomAccessWithZeroFilledGaps) {
    TtheMemoryStream s;
    EXPECT_EQ(s.write("abc", 3), 3);
    ASSERT_TRUE(s.seek(6));
    EXPECT_EQ(s.write("z", 1), 1);
    EXPECT_EQ(s.Bytes(), QByteArray("abc\0\0\0z", 7));
    s.SetSize(2);
    // Shrinking pulls the position back from 7 to the new end; growing again below yields zeros,
    // not the bytes cut off.
    EXPECT_EQ(s.pos(), 2);
    EXPECT_EQ(s.Bytes(), QByteArray("ab"));
    s.seek(0);
    EXPECT_EQ(s.readAll(), QByteArray("ab"));
    EXPECT_TRUE(s.atEnd());
    s.SetSize(4);
    EXPECT_EQ(s.Bytes(), QByteArray("ab\0\0", 4));
}

TEST(TFastMemoryStream, GrowsGeometrically) {
    TFastMemoryStream s;
    int reallocations = 0;
    qint64 capacity = s.Capacity();
    for (int i = 0; i < 100000; ++i) {
        s.write("0123456789", 10);
        if (s.Capacity() != capacity) {
            ++reallocations;
            capacity = s.Capacity();
        }
    }
    EXPECT_EQ(s.size(), 1000000);
    // Growth by a fixed step of 4096 bytes, for example, would reallocate about 244 times for
    // these 1000000 bytes.
    EXPECT_LT(reallocations, 40);
}

TEST(Compression, RoundTripsAndLeavesStreamsAsDocumented) {
    for (int n : {0, 1, 99, 100, 101, 5000, 200000}) {
        for (const QByteArray& plain : {textBytes(n), sampleBytes(n)}) {
            TtheMemoryStream s(plain);
            ASSERT_TRUE(CompressStream(&s));
            EXPECT_EQ(s.pos(), s.size());
            // zlib format: header byte 0x78 with the default level.
            EXPECT_EQ(uint8_t(s.Bytes().at(0)), 0x78);
            // Starts with the position at the end, so DecompressStream has to work on the whole
            // content whatever the position.
            ASSERT_TRUE(DecompressStream(&s));
            EXPECT_EQ(s.pos(), 0);
            EXPECT_EQ(s.Bytes(), plain) << n;

            ASSERT_TRUE(CompressStreamEx(&s, false));
            ASSERT_TRUE(DecompressStreamEx(&s, false));
            EXPECT_EQ(s.Bytes(), plain) << n;
        }
    }
}

TEST(Compression, DamagedDataFailsAndKeepsTheContent) {
    TtheMemoryStream good(textBytes(3000));
    ASSERT_TRUE(CompressStream(&good));
    const QByteArray packed = good.Bytes();
    QByteArray flipped = packed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    // The zlib format ends with a checksum of the plain bytes, so here everything inflates and
    // only the last comparison fails.
    QByteArray badChecksum = packed;
    badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 1);
    const QByteArray cases[] = {QByteArray(), QByteArray("not compressed at all"),
                                packed.left(packed.size() / 2), packed.left(2), flipped,
                                badChecksum};
    for (const QByteArray& bytes : cases) {
        TtheMemoryStream s(bytes);
        EXPECT_FALSE(DecompressStream(&s));
        EXPECT_EQ(s.Bytes(), bytes);
    }
}

TEST(PageScramble, EncodeAndDecodeAreInversesAndOnlyTheHeadMovesFreely) {
    const QByteArray key = PageKey();
    ASSERT_EQ(key.size(), PageKeyLength);
    for (int n : {0, 1, 99, 100, 101, 1000}) {
        const QByteArray data = sampleBytes(n, quint32(n) + 3);
        QByteArray encoded, decoded;
        ASSERT_TRUE(ScrambleBuffer(data, encoded, key, true));
        ASSERT_EQ(encoded.size(), n);
        ASSERT_TRUE(ScrambleBuffer(encoded, decoded, key, false));
        EXPECT_EQ(decoded, data) << n;
        for (int i = 0; i < n; ++i) {
            // The added 256 keeps the difference in 0 to 255 when a sum has wrapped: 250 encoded
            // as 3 gives 3 - 250 + 256 = 9.
            const int delta = (uint8_t(encoded[i]) - uint8_t(data[i]) + 256) % 256;
            // Only the first 11 key bytes shift the head, so index 11 uses key[0] again. From
            // index 100 on a byte stays or moves by 8.
            if (i < 100)
                EXPECT_EQ(delta, uint8_t(key[i % 11])) << i;
            else
                EXPECT_TRUE(delta == 0 || delta == 8) << i;
        }
    }
    QByteArray untouched("keep");
    EXPECT_FALSE(ScrambleBuffer(QByteArray("x"), untouched, QByteArray("short"), true));
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST(PageScramble, ScrambledPagesNeedTheUnscramblingDecompress) {
    const QByteArray plain = textBytes(4000);
    TtheMemoryStream s(plain);
    ASSERT_TRUE(CompressStreamEx(&s, true));
    const QByteArray stored = s.Bytes();
    // The failed attempt must leave the scrambled bytes alone, since the call below decompresses
    // the same stream.
    EXPECT_FALSE(DecompressStream(&s));
    EXPECT_EQ(s.Bytes(), stored);
    ASSERT_TRUE(DecompressStreamEx(&s, true));
    EXPECT_EQ(s.Bytes(), plain);

    // A failed unscrambling decompress leaves the unscrambled, still compressed bytes.
    TtheMemoryStream plainPacked(plain);
    ASSERT_TRUE(CompressStreamEx(&plainPacked, false));
    const QByteArray packed = plainPacked.Bytes();
    EXPECT_FALSE(DecompressStreamEx(&plainPacked, true));
    QByteArray expected;
    ASSERT_TRUE(ScrambleBuffer(packed, expected, PageKey(), false));
    EXPECT_EQ(plainPacked.Bytes(), expected);
}

TEST(PageScramble, KeyIsASettingOfThisLength) {
    const QByteArray original = PageKey();
    EXPECT_EQ(original, DefaultPageKey());
    EXPECT_FALSE(SetPageKey(QByteArray("too short")));
    EXPECT_EQ(PageKey(), original);

    TtheMemoryStream s(textBytes(500));
    ASSERT_TRUE(CompressStreamEx(&s, true));
    ASSERT_TRUE(SetPageKey(QByteArray("AnotherKey#13")));
    // Works on a copy because a failed unscrambling decompress changes the stream, and s is still
    // needed.
    TtheMemoryStream copy(s.Bytes());
    EXPECT_FALSE(DecompressStreamEx(&copy, true));
    // Restored before the final check; the EXPECT above does not end the test, so the key goes
    // back even if it fails.
    ASSERT_TRUE(SetPageKey(original));
    EXPECT_TRUE(DecompressStreamEx(&s, true));
}
