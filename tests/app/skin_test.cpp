/*
 * Exercises image lists and skin packages by writing them, reading them back and damaging them on
 * the way. Small pictures from solid() and listOf() feed the list tests, while package bodies come
 * either from WriteDefaultSkinPackage or from a PackageBuilder whose compressed bytes are saved
 * with writeAll. A load fills the engine and image lists that were attached to the skin
 * beforehand, so the tests attach them first. The last two tests look at the same packages through
 * TSkinSourceDlg, building a new dialog after each change on disk or in the system object.
 */
#include "app/system/client_system.h"
#include "app/system/image_list.h"
#include "app/system/skin.h"
#include "app/system/skin_source.h"
#include "platform/filer/filer.h"

#include "app_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <zlib.h>

namespace qv::app::test {
namespace {

// fill() takes the colour as a raw pixel value, alpha included: a qRgb colour is opaque, and
// qRgba(0, 0, 0, 0) leaves the picture fully clear.
QImage solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Image i is filled with base + i, so its blue channel tells which image it was: with base qRgb(0,
// 200, 0), image 19 is qRgb(0, 200, 19).
TImageList listOf(int count, QSize size, QRgb base) {
    TImageList list(size);
    for (int i = 0; i < count; ++i)
        list.Add(solid(size, base + static_cast<QRgb>(i)));
    return list;
}

QByteArray zlibPack(const QByteArray& raw) {
    // compressBound gives the worst-case length, so compress2 cannot run out of room. compress2
    // then puts the real length into size.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 6);
    // Without this cut the unused zero bytes of the worst-case buffer would follow the zlib stream
    // into the file.
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// A package body written value by value, as the layout gives it.
struct PackageBuilder {
    // The order of these members matters: the buffer points at bytes and the writer at the buffer,
    // so they are built in this order and destroyed in reverse.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<filer::TWriter> w;
    PackageBuilder() {
        buffer.open(QIODevice::WriteOnly);
        w = std::make_unique<filer::TWriter>(&buffer);
    }
    QByteArray packed() {
        // The writer may still hold values back, so bytes is complete only after this flush.
        w->FlushBuffer();
        return zlibPack(bytes);
    }
};

using SkinTest = AppTest;

TEST(ImageList, StreamRoundTripKeepsPicturesAndTransparency) {
    TImageList list(QSize(16, 16));
    for (int i = 0; i < 6; ++i) {
        QImage image = solid(QSize(16, 16), qRgba(0, 0, 0, 0));
        QPainter p(&image);
        // The bar starts at x = 2 and is 8 + i wide, so the pictures differ in width and in red.
        // Image 0 covers x 2 to 9, which is why pixel 9 is checked as painted and pixel 10 as
        // clear; image 5 has red 50.
        p.fillRect(2, 2, 8 + i, 8, QColor(10 * i, 100, 200));
        p.end();
        list.Add(image);
    }
    const QByteArray stream = list.WriteStream();
    EXPECT_TRUE(stream.startsWith("IL"));
    TImageList back;
    ASSERT_TRUE(back.ReadStream(stream));
    ASSERT_EQ(back.Count(), 6);
    EXPECT_EQ(back.Size(), QSize(16, 16));
    EXPECT_EQ(back.Image(5).pixel(3, 3), qRgb(50, 100, 200));
    EXPECT_EQ(qAlpha(back.Image(5).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(back.Image(0).pixel(10, 3)), 0);
    EXPECT_EQ(back.Image(0).pixel(9, 3), qRgb(0, 100, 200));
    // Damaged streams are refused and leave the list as it was.
    for (const QByteArray& bad : {QByteArray("IL"), stream.left(40), stream.left(stream.size() - 10),
                                  QByteArray("XX") + stream.mid(2)}) {
        // Each damaged stream gets its own list of two images, so a count of 2 afterwards shows
        // that the refused read neither emptied the list nor added to it.
        TImageList target = listOf(2, QSize(16, 16), qRgb(1, 2, 3));
        EXPECT_FALSE(target.ReadStream(bad));
        EXPECT_EQ(target.Count(), 2);
    }
}

// The result is as long as the longer list. The package's 20 images take places 0 to 19 and the
// target's own images from place 20 on stay behind them; a target of 3 has nothing left over and
// ends with 20.
TEST(ImageList, MergeKeepsTheTargetsNewerImagesBehindThePackages) {
    TImageList target = listOf(30, QSize(16, 16), qRgb(0, 0, 100));
    const TImageList package = listOf(20, QSize(16, 16), qRgb(0, 200, 0));
    target.Merge(package);
    ASSERT_EQ(target.Count(), 30);
    EXPECT_EQ(target.Image(0).pixel(5, 5), qRgb(0, 200, 0));
    EXPECT_EQ(target.Image(19).pixel(5, 5), qRgb(0, 200, 19));
    // Former images 21..30 follow, masked by their top-left colour (all of a solid image).
    EXPECT_EQ(qAlpha(target.Image(20).pixel(5, 5)), 0);
    TImageList small = listOf(3, QSize(16, 16), qRgb(1, 1, 1));
    small.Merge(package);
    EXPECT_EQ(small.Count(), 20);
}

TEST_F(SkinTest, DefaultPackageWrittenByOurCodeReadsBack) {
    const QString file = path(QStringLiteral("换肤文件/默认皮肤.nrvface"));
    WriteDefaultSkinPackage(file);
    TzpSkin skin;
    TSkinEngine engine;
    skin.SetSkinEngine(&engine);
    // Slot 5 is the one list made for 32 x 32 pictures, and its size is checked again after the
    // load.
    TImageList lists[7] = {TImageList({16, 16}), TImageList({16, 16}), TImageList({16, 16}),
                           TImageList({16, 16}), TImageList({16, 16}), TImageList({32, 32}),
                           TImageList({16, 16})};
    for (int i = 0; i < 7; ++i)
        skin.SetImageList(i, &lists[i]);
    ASSERT_TRUE(skin.LoadFromFile(file));
    EXPECT_EQ(skin.Version(), 5);
    EXPECT_EQ(skin.Note(), QStringLiteral("默认皮肤"));
    EXPECT_EQ(engine.Data(), QByteArray("quantiva default skin"));
    EXPECT_TRUE(skin.HasIcons());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lists[i].Count(), 6) << i;
    EXPECT_EQ(lists[5].Size(), QSize(32, 32));
    // Colours are addressed by numbers that start at 20, so 22 is the third one.
    EXPECT_EQ(skin.Color(22), 0x00E0D8D0);

    // A header can be read with no engine or image lists attached; it gives the same note and
    // preview as the full load.
    TzpSkin header;
    ASSERT_TRUE(header.LoadHeader(file));
    EXPECT_EQ(header.Note(), QStringLiteral("默认皮肤"));
    EXPECT_EQ(header.Preview(), skin.Preview());
}

TEST_F(SkinTest, VersionRulesOfTheLayout) {
    // Version 1: four integers after the icons are skipped; colours keep their defaults.
    PackageBuilder v1;
    v1.w->WriteInteger(1);
    v1.w->WriteString(QStringLiteral("旧"));
    v1.w->WriteBlock("engine");
    v1.w->WriteBoolean(false);
    v1.w->WriteBoolean(false);
    // If these values were taken for colours, the loop below would find 77 in place of the
    // defaults.
    for (int i = 0; i < 4; ++i)
        v1.w->WriteInteger(77);
    writeAll(path(QStringLiteral("v1.nrvface")), v1.packed());
    TzpSkin s1;
    ASSERT_TRUE(s1.LoadFromFile(path(QStringLiteral("v1.nrvface"))));
    for (int n = 20; n <= 28; ++n)
        EXPECT_EQ(s1.Color(n), TzpSkin::DefaultColors()[n - 20]);

    // Twelve colours: 20..28 take the first nine. Version 5 without icons reads no slots 5, 6.
    PackageBuilder v5;
    v5.w->WriteInteger(5);
    v5.w->WriteString(QStringLiteral("十二色"));
    v5.w->WriteBlock(QByteArray());
    v5.w->WriteBoolean(false);
    v5.w->WriteBoolean(false);
    v5.w->WriteInteger(12);
    // Colour n is value n - 20, so 28 reads 1000 + 8 = 1008. The values 1009 to 1011 have no
    // colour number but must still be consumed, or the flag and the "extra" block after them would
    // be read from the wrong place.
    for (int i = 0; i < 12; ++i)
        v5.w->WriteInteger(1000 + i);
    v5.w->WriteBoolean(true);
    v5.w->WriteBlock("extra");
    writeAll(path(QStringLiteral("v5.nrvface")), v5.packed());
    TzpSkin s5;
    ASSERT_TRUE(s5.LoadFromFile(path(QStringLiteral("v5.nrvface"))));
    EXPECT_EQ(s5.Color(20), 1000);
    EXPECT_EQ(s5.Color(28), 1008);
    EXPECT_EQ(s5.ExtraPicture(), QByteArray("extra"));

    PackageBuilder v6;
    // The body ends after the note, and the load must still fail with the version message, so the
    // version is judged before any later content is missed.
    v6.w->WriteInteger(6);
    v6.w->WriteString(QStringLiteral("新"));
    writeAll(path(QStringLiteral("v6.nrvface")), v6.packed());
    TzpSkin s6;
    try {
        s6.LoadFromFile(path(QStringLiteral("v6.nrvface")));
        FAIL() << "a newer package was read";
    } catch (const ESkinError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("不能打开高版本文件,请升级软件。"));
    }
    // Reading only the header of a newer package succeeds but leaves the note empty.
    EXPECT_TRUE(s6.LoadHeader(path(QStringLiteral("v6.nrvface"))));
    EXPECT_TRUE(s6.Note().isEmpty());
}

TEST_F(SkinTest, TruncatedOrDamagedPackagesRaise) {
    const QString good = path(QStringLiteral("good.nrvface"));
    WriteDefaultSkinPackage(good);
    const QByteArray packed = readAll(good);
    // Room for 4 MiB of content. A larger body would make uncompress fail and stop the test here;
    // otherwise rawSize comes back as the real length.
    uLongf rawSize = 1 << 22;
    QByteArray raw(static_cast<qsizetype>(rawSize), '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(packed.constData()), static_cast<uLong>(packed.size())),
              Z_OK);
    raw.resize(static_cast<qsizetype>(rawSize));
    // Cut the decompressed content at many points and the compressed file at a few.
    QList<QByteArray> bad;
    // The step is a sixtieth of the body: 6000 bytes would give cuts at 0, 100, up to 5900. The
    // lower bound of 1 keeps the loop moving for bodies under 60 bytes, and the uncut body is
    // never in the list.
    for (qsizetype cut = 0; cut < raw.size(); cut += std::max<qsizetype>(1, raw.size() / 60))
        bad << zlibPack(raw.left(cut));
    bad << packed.left(packed.size() / 2) << packed.left(3) << QByteArray("not zlib at all");
    for (int i = 0; i < bad.size(); ++i) {
        const QString file = path(QStringLiteral("bad%1.nrvface").arg(i));
        writeAll(file, bad[i]);
        TzpSkin skin;
        EXPECT_THROW(skin.LoadFromFile(file), ESkinError) << i;
    }
    TzpSkin none;
    // For a missing file the full load throws, while the header read just returns false.
    EXPECT_THROW(none.LoadFromFile(path(QStringLiteral("missing.nrvface"))), ESkinError);
    EXPECT_FALSE(none.LoadHeader(path(QStringLiteral("missing.nrvface"))));
}

TEST_F(SkinTest, ThemeColoursWithAndWithoutSkin) {
    TClientSystem system(programDir(), programDir());
    {
        TSkinSourceDlg plain(system);  // no package in the skins folder
        EXPECT_FALSE(plain.IsSkinActive());
        EXPECT_EQ(plain.GetThemeColor(22), clNone);
        // Without a skin the answer depends on the number: 20 still has a colour of its own, 22
        // gives clNone.
        EXPECT_EQ(plain.GetThemeColor(20), 0x00FFFF);
        EXPECT_TRUE(plain.LoadError().startsWith(QStringLiteral("F1 ")));
    }
    WriteDefaultSkinPackage(system.GetSkinsDir() + QStringLiteral("/默认皮肤.nrvface"));
    {
        TSkinSourceDlg skinned(system);
        EXPECT_TRUE(skinned.IsSkinActive());
        EXPECT_EQ(skinned.GetThemeColor(22), 0x00E0D8D0);
        EXPECT_EQ(skinned.ilMain.Count(), 6);
    }
    // A damaged package: the program starts with the standard colours and logs why.
    writeAll(system.GetSkinsDir() + QStringLiteral("/默认皮肤.nrvface"), "damaged");
    TSkinSourceDlg damaged(system);
    EXPECT_FALSE(damaged.IsSkinActive());
    EXPECT_EQ(damaged.GetThemeColor(22), clNone);
    EXPECT_FALSE(damaged.LoadError().isEmpty());
    // The damaged package is still in the folder, so the empty error text shows that switching
    // skins off also keeps it from being reported.
    system.FSkinAction = false;
    TSkinSourceDlg off(system);
    EXPECT_FALSE(off.IsSkinActive());
    EXPECT_TRUE(off.LoadError().isEmpty());
}

TEST_F(SkinTest, EditionTextsFromTheBundleOrTheProgram) {
    TClientSystem system(programDir(), programDir());
    system.FSkinAction = false;
    TSkinSourceDlg skin(system);
    EXPECT_EQ(skin.GetResString(2, QStringLiteral("quantiva")), QStringLiteral("quantiva"));
    EXPECT_TRUE(skin.ResourceCache().isEmpty());  // a default text is not cached
    EXPECT_EQ(skin.GetResString(0), QStringLiteral("单位工程"));
    EXPECT_EQ(skin.ResourceCache(), QStringList{QStringLiteral("0=单位工程")});
    // The file appears only after the dialog was built, yet the next calls see it. Number 2 was
    // asked for earlier with a default; had that default been cached, it would hide the text from
    // the file now.
    writeAll(path(QStringLiteral("resource/strings.txt")), QStringLiteral("1=分部工程\n2=某版\n").toUtf8());
    EXPECT_EQ(skin.GetResString(1), QStringLiteral("分部工程"));
    EXPECT_EQ(skin.GetResString(2, QStringLiteral("quantiva")), QStringLiteral("某版"));
    QImage picture;
    // The program carries its own "about4"; a name it does not carry is not found.
    EXPECT_TRUE(skin.GetResPicture(picture, QStringLiteral("about4")));
    EXPECT_EQ(picture.size(), QSize(420, 140));
    EXPECT_FALSE(skin.GetResPicture(picture, QStringLiteral("about5")));
    EXPECT_FALSE(skin.GetResPicture(picture, QStringLiteral("../x")));
}

}  // namespace
}  // namespace qv::app::test
