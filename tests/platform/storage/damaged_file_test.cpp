/*
 * Feeds damaged compound-file images to the reader and expects an error with a reason, never a
 * crash or an endless loop. A sound image is built once in memory, then copied and altered for
 * each case: by a table of named defects, by DIFAT chains that loop or leave the file, and by
 * thousands of random edits. Damage to the structure must be found on opening, damage to stream
 * data at the latest on reading. A hand-made image with 4096-byte sectors checks the other sector
 * size.
 */
#include "tests/platform/storage/cfb_test_support.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace qv::cfb;
using namespace qv::cfb::testing;

namespace {

Expected baseTree() {
    Expected e;
    // "big" and "sub/inner" are above the 4096 cutoff and use the FAT; "small" and "tiny" lie in
    // the mini stream. "big" spans 40 sectors and "small" 5 mini sectors, which leaves room to
    // break a chain in its middle.
    e[QStringLiteral("big")] = pattern(20000, 1);
    e[QStringLiteral("small")] = pattern(300, 2);
    e[QStringLiteral("tiny")] = pattern(10, 3);
    e[QStringLiteral("sub")] = std::nullopt;
    e[QStringLiteral("sub/inner")] = pattern(5000, 4);
    return e;
}

Image baseImage() {
    QTemporaryDir dir;
    // No commit is needed, since toBytes includes pending changes. c is declared after dir and so
    // is destroyed first, while the directory its destructor may write to still exists.
    auto c = CompoundFile::create(dir.filePath(QStringLiteral("b.cfb")));
    writeExpected(c->root(), baseTree());
    return Image{*c->toBytes()};
}

// Reads every stream; true when all reads succeed. Failed reads must name a reason.
bool readsAll(Storage* s) {
    bool ok = true;
    for (const ElementInfo& i : s->elements()) {
        if (i.kind == ElementKind::Storage) {
            Storage* sub = s->openStorage(i.name);
            // The recursive call stands before ok, so an earlier failure does not skip it and the
            // remaining streams are still read.
            ok = sub && readsAll(sub) && ok;
        } else if (!s->readStream(i.name)) {
            EXPECT_FALSE(s->error().isEmpty());
            ok = false;
        }
    }
    return ok;
}

// One row of the damage table. The change is applied to a fresh copy of the sound image, and
// openFails tells at which stage the reader has to notice it.
struct Damage {
    const char* name;
    std::function<void(Image&)> apply;
    bool openFails;  // otherwise opening works and some read fails
};

// The name must exist in the image with this exact case, because findEntry returns -1 otherwise
// and the offset would point before the directory.
quint32 startOf(const Image& img, const char* name) {
    return img.u32(img.dirEntry(img.findEntry(QString::fromLatin1(name))) + 0x74);
}

TEST(DamagedCompoundFile, FailsWithAnErrorAndNeverCrashes) {
    const Image base = baseImage();
    // The untouched image has to open; otherwise the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(CompoundFile::fromBytes(base.bytes));
    const auto dirOf = [](Image& i, const char* n) { return i.dirEntry(i.findEntry(QString::fromLatin1(n))); };
    // Chain edits count on the consecutive sectors of our writer: linking sector 5 of "big" back
    // to sector 2 makes a loop. In a FAT, 0xFFFFFFFF marks a free sector and 0xFFFFFFFE the end of
    // a chain. The six entries, root included, do not fill their last directory sector, so the
    // last slot is unused.
    const QList<Damage> table{
        {"empty", [](Image& i) { i.bytes.clear(); }, true},
        {"signature only", [](Image& i) { i.bytes.truncate(8); }, true},
        {"header cut", [](Image& i) { i.bytes.truncate(511); }, true},
        {"header only", [](Image& i) { i.bytes.truncate(512); }, true},
        {"cut in the FAT", [](Image& i) { i.bytes.truncate(700); }, true},
        {"cut in the data", [](Image& i) { i.bytes.truncate(i.bytes.size() - 3000); }, false},
        {"bad signature", [](Image& i) { i.bytes[3] = 'x'; }, true},
        {"sector shift 30", [](Image& i) { i.set16(0x1E, 30); }, true},
        {"version 3 with 4096-byte sectors", [](Image& i) { i.set16(0x1E, 12); }, true},
        {"mini sector shift 20", [](Image& i) { i.set16(0x20, 20); }, true},
        {"FAT sector count huge", [](Image& i) { i.set32(0x2C, 0xFFFFFFF0); }, true},
        {"FAT sector outside", [](Image& i) { i.set32(0x4C, 0x00FFFFFF); }, true},
        {"directory start outside", [](Image& i) { i.set32(0x30, 5000000); }, true},
        {"directory chain loops", [](Image& i) { i.set32(i.fatEntry(i.u32(0x30)), i.u32(0x30)); }, true},
        {"mini FAT chain loops", [](Image& i) { i.set32(i.fatEntry(i.u32(0x3C)), i.u32(0x3C)); }, true},
        {"stream chain loops",
         [](Image& i) { i.set32(i.fatEntry(startOf(i, "big") + 5), startOf(i, "big") + 2); }, false},
        {"stream chain leaves the file",
         [](Image& i) { i.set32(i.fatEntry(startOf(i, "big") + 5), 0x7FFFFFF0); }, false},
        {"stream chain hits a free sector",
         [](Image& i) { i.set32(i.fatEntry(startOf(i, "big") + 5), 0xFFFFFFFF); }, false},
        {"stream chain ends early",
         [](Image& i) { i.set32(i.fatEntry(startOf(i, "big") + 5), 0xFFFFFFFE); }, false},
        {"mini chain loops",
         [](Image& i) { i.set32(i.miniFatEntry(startOf(i, "small") + 1), startOf(i, "small")); }, false},
        {"mini chain leaves the mini stream",
         [](Image& i) { i.set32(i.miniFatEntry(startOf(i, "small") + 1), 100000); }, false},
        {"mini stream chain outside", [](Image& i) { i.set32(i.dirEntry(0) + 0x74, 0x00FFFFFF); }, false},
        {"stream size huge", [=](Image& i) { i.set32(dirOf(i, "big") + 0x78, 0x7FFFFFFF); }, true},
        {"stream size beyond its chain",
         [=](Image& i) { i.set32(dirOf(i, "big") + 0x78, quint32(i.bytes.size() - 600)); }, false},
        {"mini stream size huge", [](Image& i) { i.set32(i.dirEntry(0) + 0x78, 0x7FFFFFFF); }, true},
        {"root is no root", [](Image& i) { i.bytes[i.dirEntry(0) + 0x42] = 1; }, true},
        {"name length odd", [](Image& i) { i.set16(i.dirEntry(1) + 0x40, 7); }, true},
        {"name length too long", [](Image& i) { i.set16(i.dirEntry(1) + 0x40, 200); }, true},
        {"sibling out of range", [](Image& i) { i.set32(i.dirEntry(i.u32(i.dirEntry(0) + 0x4C)) + 0x44, 4000); }, true},
        {"sibling points to itself",
         [](Image& i) {
             // Offset 0x4C of the root names the top of its tree of children, and 0x44 is the left
             // sibling. Pointing that at the entry itself makes a walk of the tree endless unless
             // visited entries are tracked.
             const quint32 top = i.u32(i.dirEntry(0) + 0x4C);
             i.set32(i.dirEntry(int(top)) + 0x44, top);
         },
         true},
        {"child points to its parent",
         [=](Image& i) { i.set32(dirOf(i, "sub") + 0x4C, quint32(i.findEntry(QStringLiteral("sub")))); }, true},
        {"child points to the root", [=](Image& i) { i.set32(dirOf(i, "sub") + 0x4C, 0); }, true},
        {"child is an unused entry",
         [=](Image& i) { i.set32(dirOf(i, "sub") + 0x4C, quint32(i.entryCount() - 1)); }, true},
        {"two names alike",
         [=](Image& i) {
             const qsizetype p = dirOf(i, "tiny");
             const char* n = "SMALL";
             // Overwrites "tiny" with "SMALL", which equals "small" without regard to case. Five
             // characters and the terminator at offset 10 give the length of 12 bytes.
             for (int k = 0; k < 5; ++k) i.set16(p + 2 * k, quint16(n[k]));
             i.set16(p + 10, 0);
             i.set16(p + 0x40, 12);
         },
         true},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.name);
        // The copy shares its bytes with base until the first write, which detaches it, so no row
        // sees the damage of another.
        Image img = base;
        d.apply(img);
        QString err;
        auto f = CompoundFile::fromBytes(img.bytes, &err);
        if (d.openFails) {
            EXPECT_FALSE(f);
            EXPECT_FALSE(err.isEmpty());
            continue;
        }
        ASSERT_TRUE(f) << err.toStdString();
        EXPECT_FALSE(readsAll(f->root()));
        EXPECT_FALSE(f->toBytes());  // a damaged stream is not written on as if it were good
    }
}

TEST(DamagedCompoundFile, DifatChainThatLoopsOrLeavesTheFile) {
    QTemporaryDir dir;
    auto c = CompoundFile::create(dir.filePath(QStringLiteral("d.cfb")));
    ASSERT_TRUE(c->root()->writeStream(QStringLiteral("big"), pattern(8 << 20, 1)));
    const Image base{*c->toBytes()};
    // Without a DIFAT sector, the start field read next would not name a real sector.
    ASSERT_GE(base.u32(0x48), 1u);
    const quint32 difat = base.u32(0x44);
    // The first value links the DIFAT sector to itself, the second to a sector far beyond the end
    // of the file.
    for (quint32 next : {difat, 0x00FFFFFFu}) {
        Image img = base;
        // Claim more FAT sectors than the one DIFAT sector holds, so the walk goes on.
        img.set32(0x2C, img.u32(0x2C) + 200);
        // About 128 FAT sectors plus 200 make 328, while the header with 109 and one DIFAT sector
        // with 127 can list only 236. The reader therefore has to follow the link set below, in
        // the last of the sector's 128 slots.
        img.set32(0x48, img.u32(0x48) + 2);
        img.set32(Image::sectorOffset(difat) + 127 * 4, next);
        QString err;
        EXPECT_FALSE(CompoundFile::fromBytes(img.bytes, &err));
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST(DamagedCompoundFile, RandomDamageNeverCrashesOrHangs) {
    const Image base = baseImage();
    // The fixed seed makes each run produce the same images, so a failing round can be repeated.
    QRandomGenerator rng(20240601);
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray b = base.bytes;
        const int edits = 1 + int(rng.bounded(8));
        for (int k = 0; k < edits; ++k) {
            // Most edits hit the header, tables and directory, where damage matters most.
            const qsizetype span = rng.bounded(4) == 0 ? b.size() : qMin<qsizetype>(b.size(), 3072);
            const qsizetype at = qsizetype(rng.bounded(quint32(span)));
            // A quarter of the edits write 0xFF, which easily turns table values into huge numbers
            // or the special marks at the top of the range.
            b[at] = char(rng.bounded(4) == 0 ? 0xFF : rng.bounded(256));
        }
        if (rng.bounded(10) == 0) b.truncate(qsizetype(rng.bounded(quint32(b.size()))));
        auto f = CompoundFile::fromBytes(b);
        // Refusing the image is a valid outcome. What counts is that each call returns, and that a
        // failed read gives a reason, which readsAll checks.
        if (!f) continue;
        ++opened;
        readsAll(f->root());
        (void)f->toBytes();
    }
    // If no image opened, the reading and writing code would never have run on damaged data.
    EXPECT_GT(opened, 0);
}

// A version-4 image (4096-byte sectors) made by hand: sector 0 FAT, 1 directory, 2 mini
// FAT, 3 mini stream, 4-5 the stream "Big".
QByteArray versionFourImage() {
    constexpr int S = 4096;
    QByteArray b(S * 7, '\0');
    // The setters take plain byte offsets and work for this sector size too. Image::sectorOffset
    // assumes 512 bytes, hence the separate sector function below.
    Image img{b};
    auto sector = [](int id) { return qsizetype(id + 1) * S; };
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(img.bytes.data(), sig, 8);
    img.set16(0x18, 0x3E);
    img.set16(0x1A, 4);
    img.set16(0x1C, 0xFFFE);
    img.set16(0x1E, 12);
    img.set16(0x20, 6);
    img.set32(0x28, 1);  // directory sectors
    img.set32(0x2C, 1);
    img.set32(0x30, 1);
    img.set32(0x38, 4096);
    img.set32(0x3C, 2);
    img.set32(0x40, 1);
    img.set32(0x44, 0xFFFFFFFE);
    img.set32(0x4C, 0);
    for (int i = 1; i < 109; ++i) img.set32(0x4C + 4 * i, 0xFFFFFFFF);
    // The FAT sector marks itself with 0xFFFFFFFD. Sectors 1 to 3 are chains of one, and "Big"
    // runs from 4 to 5 because 5000 bytes exceed one sector of 4096.
    const quint32 fat[6] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 5, 0xFFFFFFFE};
    for (int i = 0; i < S / 4; ++i) img.set32(sector(0) + 4 * i, i < 6 ? fat[i] : 0xFFFFFFFF);
    // "Small" with 100 bytes takes mini sectors 0 and 1, "Inner" with 70 takes 2 and 3. Together
    // they are the 256 bytes given as the size of the root.
    const quint32 miniFat[4] = {1, 0xFFFFFFFE, 3, 0xFFFFFFFE};
    for (int i = 0; i < S / 4; ++i) img.set32(sector(2) + 4 * i, i < 4 ? miniFat[i] : 0xFFFFFFFF);
    struct E {
        const char* name;
        quint8 type;
        quint32 left, right, child, start;
        quint64 size;
    };
    const quint32 N = 0xFFFFFFFF;
    // The root points to entry 2, "Sub", whose left and right siblings are "Big" and "Small" and
    // whose child is "Inner". This keeps the required order: shorter names first, then by letters.
    const E entries[5] = {{"Root Entry", 5, N, N, 2, 3, 256},
                          {"Big", 2, N, N, N, 4, 5000},
                          {"Sub", 1, 1, 3, 4, 0, 0},
                          {"Small", 2, N, N, N, 0, 100},
                          {"Inner", 2, N, N, N, 2, 70}};
    for (int i = 0; i < S / 128; ++i) {
        const qsizetype p = sector(1) + qsizetype(i) * 128;
        img.set32(p + 0x44, N);
        img.set32(p + 0x48, N);
        img.set32(p + 0x4C, N);
        // The remaining 27 slots stay zero except for their three links, which say that there is
        // no neighbour.
        if (i >= 5) continue;
        const E& e = entries[i];
        const int len = int(std::strlen(e.name));
        for (int k = 0; k < len; ++k) img.set16(p + 2 * k, quint16(e.name[k]));
        img.set16(p + 0x40, quint16((len + 1) * 2));
        img.bytes[p + 0x42] = char(e.type);
        img.bytes[p + 0x43] = 1;
        img.set32(p + 0x44, e.left);
        img.set32(p + 0x48, e.right);
        img.set32(p + 0x4C, e.child);
        img.set32(p + 0x74, e.start);
        qToLittleEndian<quint64>(e.size, img.bytes.data() + p + 0x78);
    }
    const QByteArray small = pattern(100, 1), inner = pattern(70, 2), big = pattern(5000, 3);
    std::memcpy(img.bytes.data() + sector(3), small.constData(), 100);
    // Offset 128 is the start of mini sector 2, at 64 bytes each.
    std::memcpy(img.bytes.data() + sector(3) + 128, inner.constData(), 70);
    std::memcpy(img.bytes.data() + sector(4), big.constData(), 5000);
    return img.bytes;
}

TEST(CompoundFileVersionFour, IsReadAndWrittenBackAsVersionThree) {
    QTemporaryDir dir;
    const QString v4 = dir.filePath(QStringLiteral("v4.cfb"));
    QFile out(v4);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(versionFourImage());
    out.close();
    Expected e;
    e[QStringLiteral("Big")] = pattern(5000, 3);
    e[QStringLiteral("Small")] = pattern(100, 1);
    e[QStringLiteral("Sub")] = std::nullopt;
    e[QStringLiteral("Sub/Inner")] = pattern(70, 2);
    ASSERT_EQ(dumpOlefile(v4), dumpExpected(e));  // the hand-made image is sound

    QString err;
    auto f = CompoundFile::open(v4, CompoundFile::Mode::ReadWriteExclusive, &err);
    ASSERT_TRUE(f) << err.toStdString();
    EXPECT_EQ(dumpOurs(f->root()), dumpExpected(e));
    // A change is needed to give the commit something to write; the whole file is then rebuilt.
    ASSERT_TRUE(f->root()->writeStream(QStringLiteral("Added"), pattern(10, 4)));
    ASSERT_TRUE(f->commit());
    f.reset();
    e[QStringLiteral("Added")] = pattern(10, 4);
    EXPECT_EQ(dumpOlefile(v4), dumpExpected(e));
    QFile again(v4);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The major version is the 16-bit value at 0x1A. u32 also reads the two bytes after it, so the
    // mask removes them.
    EXPECT_EQ(Image{again.readAll()}.u32(0x1A) & 0xFFFF, 3u);
}

}  // namespace
