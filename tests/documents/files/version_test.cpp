/*
 * Checks how a version record is written, read back and refused, first as bare bytes in memory and
 * then as the stream "a" of a compound file. Most cases take the same path: fill sets the fields,
 * recordBytes writes them at a chosen file version, and either readRecord reads them back or
 * makeFile puts them on disk for the loading calls. The version written first in the record
 * decides how many values follow, so many of the expectations depend on it. Writing changes the
 * record itself, so a test that needs a certain readfilever sets it again after a write. The last
 * test covers the table of file versions on its own.
 */
#include "documents/files/version.h"

#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/secret/secret.h"
#include "platform/storage/compound_file.h"
#include "tests/documents/record_test_util.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::documents::ReadVersionHeader;
using qv::documents::TVersion;
using qv::documents::VersionTable;
using qv::documents::testing::decodeValues;
namespace cfb = qv::cfb;
namespace model = qv::model;

namespace {

// A record with a value other than the default in every field.
void fill(TVersion& v) {
    // SaveTime and readfilever are left out because a write sets both. OpenPassword is left out
    // too and has a test of its own.
    v.FileType = model::ftRation;
    v.Reserved1 = 7;
    v.Reserved2 = -300;
    v.InstallDirName = QStringLiteral("计价程序");
    v.ReservedText = QStringLiteral("keep");
    v.StatusMod = qv::documents::fstCheck;
    v.CreatedByVersion = QStringLiteral("1.0.0");
    v.SavedByVersion = QStringLiteral("2.0.0");
    v.NodeClassKind = model::ntRation;
    v.NodeKind = model::saRation;
    v.ProductNo = 12;
    v.ModuleNo = 3;
    v.TemplateMark = QStringLiteral("模板A");
    v.IsCloudProject = true;
    v.SaveAccount = QStringLiteral("user@example");
    v.ReservedFlag = true;
    v.CloudVersion = 42;
}

// Takes the record by non-const reference because writing stamps SaveTime and readfilever into it.
// Callers rely on that when they later compare the time read with written.SaveTime.
QByteArray recordBytes(TVersion& v, int version) {
    model::TtheMemoryStream memory;
    {
        // The writer lives in an inner block so that it is gone before Bytes() is taken. Whatever
        // its destructor still hands on is then part of the result.
        qv::filer::TWriter writer(&memory);
        v.WriteToWriter(writer, version);
    }
    return memory.Bytes();
}

// Passes on the result of the read. On false, v is not reset: it holds the fields that were read
// before the data ended.
bool readRecord(TVersion& v, const QByteArray& bytes) {
    model::TtheMemoryStream memory(bytes);
    return v.ReadFromStream(&memory);
}

// A compound file with a stream "a" holding the given bytes (and one other stream).
QString makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& a) {
    const QString path = dir.filePath(name);
    auto file = cfb::CompoundFile::create(path);
    // EXPECT is used here because the ASSERT macros return without a value and so compile only in
    // functions returning void.
    EXPECT_TRUE(file);
    file->root()->writeStream(QStringLiteral("a"), a);
    file->root()->writeStream(QStringLiteral("node"), QByteArray(1000, 'x'));
    // Without the commit the streams would not be in the file that the callers open by path. The
    // local handle ends with this function, so it is not a second holder of the file.
    EXPECT_TRUE(file->commit());
    return path;
}

TEST(VersionRecord, RoundTripAtEachVersionGate) {
    struct Gate {
        int version;
        int values;  // values the stream holds
    };
    // The versions come in pairs on either side of each step in the layout. Version 33 holds 13
    // values, 34 adds two (ProductNo and ModuleNo), and 76, 102, 127, 130 and 131 add one each. At
    // 102 that makes 13 + 2 + 1 + 1 = 17. A new field in the record needs a new pair here.
    for (const Gate g : {Gate{33, 13}, Gate{34, 15}, Gate{75, 15}, Gate{76, 16}, Gate{101, 16},
                         Gate{102, 17}, Gate{126, 17}, Gate{127, 18}, Gate{129, 18},
                         Gate{130, 19}, Gate{131, 20}, Gate{139, 20}}) {
        TVersion written;
        fill(written);
        const QByteArray bytes = recordBytes(written, g.version);
        const QList<QVariant> values = decodeValues(bytes);
        EXPECT_EQ(values.size(), g.values) << g.version;
        // The version is the first value in the stream, since a reader must know it before it can
        // tell which later values exist.
        EXPECT_EQ(values.value(0).toLongLong(), g.version);

        TVersion read;
        ASSERT_TRUE(readRecord(read, bytes)) << g.version;
        const int v = g.version;
        EXPECT_EQ(read.readfilever, v);
        EXPECT_EQ(read.FileType, model::ftRation);
        EXPECT_EQ(read.Reserved1, 7);
        EXPECT_EQ(read.Reserved2, -300);
        EXPECT_EQ(read.InstallDirName, QStringLiteral("计价程序"));
        EXPECT_EQ(read.ReservedText, QStringLiteral("keep"));
        EXPECT_EQ(read.StatusMod, qv::documents::fstCheck);
        // The time is compared with the written record because the write stamped it there. fill
        // gives no value to expect.
        EXPECT_DOUBLE_EQ(read.SaveTime, written.SaveTime);
        EXPECT_EQ(read.CreatedByVersion, QStringLiteral("1.0.0"));
        EXPECT_EQ(read.SavedByVersion, QStringLiteral("2.0.0"));
        EXPECT_EQ(read.NodeClassKind, model::ntRation);
        EXPECT_EQ(read.NodeKind, model::saRation);
        // A field newer than the stream keeps its default: -1 for both numbers, an empty string,
        // false, and 1 for CloudVersion. These defaults differ from the values in fill, so a field
        // read by mistake shows up.
        EXPECT_EQ(read.ProductNo, v > 33 ? 12 : -1) << v;
        EXPECT_EQ(read.ModuleNo, v > 33 ? 3 : -1) << v;
        EXPECT_EQ(read.TemplateMark, v > 75 ? QStringLiteral("模板A") : QString()) << v;
        EXPECT_EQ(read.IsCloudProject, v > 101) << v;
        EXPECT_EQ(read.SaveAccount, v > 126 ? QStringLiteral("user@example") : QString()) << v;
        // The flag starts at 130 and CloudVersion only at 131, so version 130 is the one layout
        // that has the first without the second.
        EXPECT_EQ(read.ReservedFlag, v >= 130) << v;
        EXPECT_EQ(read.CloudVersion, v > 130 ? 42 : 1) << v;
    }
}

TEST(VersionRecord, WritingStampsTimeAndVersion) {
    TVersion v;
    v.readfilever = 100;
    v.SaveTime = 0;
    const double before = qv::rtl::Now();
    recordBytes(v, 120);
    // The small allowance keeps the comparison from failing on rounding of the two floating-point
    // times.
    EXPECT_GE(v.SaveTime, before - 1e-6);
    EXPECT_EQ(v.readfilever, 120);  // after a write: the version written

    // Version 0 through the storage stands for the record's own version.
    QTemporaryDir dir;
    auto file = cfb::CompoundFile::create(dir.filePath(QStringLiteral("f.cfb")));
    // Set again because the write above left 120 here. Otherwise the next check could not tell the
    // record's own version from the last one written.
    v.readfilever = 100;
    ASSERT_TRUE(v.SavetoStroage(file->root(), 0));
    const QByteArray stored = file->root()->readStream(QStringLiteral("a")).value();
    EXPECT_EQ(decodeValues(stored).value(0).toLongLong(), 100);
    // Version 100 lies between the steps at 76 and 102, so the stored record has 16 values.
    EXPECT_EQ(decodeValues(stored).size(), 16);
}

TEST(VersionRecord, TruncatedRecordKeepsWhatWasRead) {
    TVersion written;
    fill(written);
    const QByteArray bytes = recordBytes(written, 139);
    TVersion read;
    // Cutting three bytes removes the end of the record, where the newest values are. ProductNo
    // comes earlier and is already read, while CloudVersion stays at its default of 1 instead of
    // 42.
    EXPECT_FALSE(readRecord(read, bytes.left(bytes.size() - 3)));
    EXPECT_EQ(read.ProductNo, 12);  // read before the end
    EXPECT_EQ(read.CloudVersion, 1);
    EXPECT_FALSE(readRecord(read, QByteArray()));
}

TEST(VersionRecord, OpenPasswordIsStoredProtected) {
    // A record of an older program with the password in clear.
    model::TtheMemoryStream old;
    {
        // Writes the 13 values of a version 33 record by hand, because WriteToWriter would not
        // leave the password in clear. The password is the eighth value, after the version, three
        // integers, two strings and one more integer. Changing the number or order of these calls
        // would shift it into another field.
        qv::filer::TWriter w(&old);
        w.WriteInteger(33);
        for (int i = 0; i < 3; ++i)
            w.WriteInteger(0);
        w.WriteString(QString());
        w.WriteString(QString());
        w.WriteInteger(0);
        w.WriteString(QStringLiteral("Abc123"));
        w.WriteDate(0);
        w.WriteString(QString());
        w.WriteString(QString());
        w.WriteInteger(0);
        w.WriteInteger(0);
    }
    TVersion v;
    ASSERT_TRUE(v.ReadFromStream(&old));
    // Reading leaves an old password as it was stored. verifyPassword accepts such a clear value
    // as well as a protected one, and tells upper from lower case in both.
    EXPECT_EQ(v.OpenPassword, QStringLiteral("Abc123"));
    EXPECT_TRUE(qv::secret::verifyPassword(v.OpenPassword, QStringLiteral("Abc123")));
    EXPECT_FALSE(qv::secret::verifyPassword(v.OpenPassword, QStringLiteral("abc123")));

    // The change to the protected form happens on writing, so an old record is converted the first
    // time it is saved.
    const QByteArray bytes = recordBytes(v, 139);
    EXPECT_FALSE(bytes.contains("Abc123"));
    TVersion back;
    ASSERT_TRUE(readRecord(back, bytes));
    EXPECT_TRUE(qv::secret::isPasswordHash(back.OpenPassword));
    EXPECT_TRUE(qv::secret::verifyPassword(back.OpenPassword, QStringLiteral("Abc123")));
    EXPECT_FALSE(qv::secret::verifyPassword(back.OpenPassword, QStringLiteral("ABC123")));
    // A protected value is written as it is, not hashed again.
    const QString stored = back.OpenPassword;
    // If the write protected the value a second time, the password would no longer verify after
    // the next save. The member is therefore compared before and after another write.
    recordBytes(back, 139);
    EXPECT_EQ(back.OpenPassword, stored);
}

TEST(VersionHeader, GoodFileIsReadOnlyAndShared) {
    QTemporaryDir dir;
    TVersion written(model::ftPro);
    fill(written);
    // fill has just replaced the type given to the constructor with ftRation, so it is set back
    // before the record is written.
    written.FileType = model::ftPro;
    const QString path = makeFile(dir, QStringLiteral("good.pro"), recordBytes(written, 139));
    // With write permission gone, a header read that opened the file for writing would fail for an
    // ordinary user.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Another holder keeps the file open and locked.
    auto holder = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(holder);

    TVersion read;
    QString error;
    ASSERT_TRUE(ReadVersionHeader(path, read, &error)) << error.toStdString();
    EXPECT_EQ(read.FileType, model::ftPro);
    EXPECT_EQ(read.GetFileType(), model::ftPro);
    EXPECT_EQ(read.GetTemplateMark(), QStringLiteral("模板A"));
    EXPECT_EQ(read.GetInterfaceVersion(), 56);
    EXPECT_EQ(read.GetCurrentFileVersion(), 139);
}

TEST(VersionHeader, HeaderReadDoesNotWaitForAnExclusiveHolder) {
    QTemporaryDir dir;
    TVersion written;
    const QString path = makeFile(dir, QStringLiteral("locked.pro"), recordBytes(written, 139));
    // The holder stays open until the end of the test, so the load below has to succeed while the
    // exclusive lock is held.
    auto holder = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
    ASSERT_TRUE(holder);
    TVersion read;
    EXPECT_TRUE(read.LoadfromStroageFile(path));
}

TEST(VersionHeader, DamagedAndTooNewFiles) {
    QTemporaryDir dir;
    TVersion written;
    const QByteArray good = recordBytes(written, 139);

    const QString garbage = dir.filePath(QStringLiteral("garbage.pro"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, '\x5a'));
    }
    // Starts from a complete file so that the cut copy below has a valid beginning.
    const QString goodPath = makeFile(dir, QStringLiteral("cut.pro"), good);
    QByteArray image;
    {
        QFile f(goodPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        image = f.readAll();
    }
    const QString cut = dir.filePath(QStringLiteral("cut2.pro"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A compound file starts with a 512-byte header. Keeping 700 bytes leaves the header whole
        // and loses nearly everything it points to, so the damage shows only after the signature
        // has been accepted.
        f.write(image.left(700));
    }
    const QString noHeader = dir.filePath(QStringLiteral("noheader.pro"));
    {
        auto file = cfb::CompoundFile::create(noHeader);
        file->root()->writeStream(QStringLiteral("node"), QByteArray("x"));
        ASSERT_TRUE(file->commit());
    }
    // Here the container is sound and the fault lies in the record: nine bytes of it in one file,
    // an empty stream "a" in the other.
    const QString shortRecord = makeFile(dir, QStringLiteral("short.pro"), good.left(9));
    const QString empty = makeFile(dir, QStringLiteral("empty.pro"), QByteArray());

    const QString damaged = QStringLiteral("文件格式损坏,无法打开");
    struct Case {
        QString path;
        QString message;
    };
    // Five kinds of damage, from a foreign file to an empty record, must give the same message.
    // LoadfromStroageFile only answers false; the text for the user comes from ReadVersionHeader.
    for (const Case& c : {Case{garbage, damaged}, Case{cut, damaged}, Case{noHeader, damaged},
                          Case{shortRecord, damaged}, Case{empty, damaged}}) {
        TVersion v;
        EXPECT_FALSE(v.LoadfromStroageFile(c.path)) << c.path.toStdString();
        QString error;
        EXPECT_FALSE(ReadVersionHeader(c.path, v, &error));
        EXPECT_EQ(error, c.message) << c.path.toStdString();
    }
    TVersion v;
    QString error;
    EXPECT_FALSE(ReadVersionHeader(dir.filePath(QStringLiteral("missing.pro")), v, &error));
    // Only the beginning of this message is compared, so what follows it may vary.
    EXPECT_TRUE(error.startsWith(QStringLiteral("文件不存在")));

    // A newer program's file: the record itself reads, the header check refuses it.
    TVersion newer;
    // 140 is one above the current version 139, the smallest number that must be refused.
    const QString tooNew = makeFile(dir, QStringLiteral("new.pro"), recordBytes(newer, 140));
    TVersion read;
    EXPECT_TRUE(read.LoadfromStroageFile(tooNew));
    EXPECT_EQ(read.readfilever, 140);
    EXPECT_FALSE(ReadVersionHeader(tooNew, read, &error));
    EXPECT_EQ(error, QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
}

TEST(VersionHeader, RewritingTheHeaderKeepsTheOtherStreams) {
    QTemporaryDir dir;
    TVersion written;
    const QString path = makeFile(dir, QStringLiteral("doc.pro"), recordBytes(written, 139));
    TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(path));
    v.SavedByVersion = QStringLiteral("9.9");
    // The file was written at 139 and is now rewritten at 120. SavetoStroageFile takes the version
    // from the record, unlike Savetofile in the plain file test.
    v.readfilever = 120;
    ASSERT_TRUE(v.SavetoStroageFile(path));

    // Checked with an independent reader of compound files.
    QProcess python;
    // Needs python3 at this path with the olefile module installed. The script prints the length
    // of "node" and the first two bytes of "a". The length must still be the 1000 bytes makeFile
    // wrote, which shows that replacing the header left the other stream alone.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys\n"
                                 "o=olefile.OleFileIO(sys.argv[1])\n"
                                 "a=o.openstream('a').read()\n"
                                 "print(len(o.openstream('node').read()), a[0], a[1])\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // 120 is written as an 8-bit integer: tag 2, then the byte.
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("1000 2 120"));

    TVersion back;
    ASSERT_TRUE(back.LoadfromStroageFile(path));
    EXPECT_EQ(back.SavedByVersion, QStringLiteral("9.9"));
    EXPECT_EQ(back.readfilever, 120);

    // A file that is not a compound file is not replaced.
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    EXPECT_FALSE(v.SavetoStroageFile(text));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    // A missing file is created with the header alone.
    const QString fresh = dir.filePath(QStringLiteral("fresh.pro"));
    ASSERT_TRUE(v.SavetoStroageFile(fresh));
    TVersion again;
    EXPECT_TRUE(again.LoadfromStroageFile(fresh));
}

TEST(VersionRecord, PlainFileRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("version.bin"));
    TVersion written;
    fill(written);
    // An older version is set on purpose, to show that a plain file does not follow it.
    written.readfilever = 100;
    ASSERT_TRUE(written.Savetofile(path));
    TVersion read;
    ASSERT_TRUE(read.Loadfromfile(path));
    EXPECT_EQ(read.readfilever, 139);  // always written at the current version
    EXPECT_EQ(read.SaveAccount, QStringLiteral("user@example"));
    EXPECT_FALSE(read.Loadfromfile(dir.filePath(QStringLiteral("missing"))));
}

TEST(VersionRecord, StatusModPersistsAtOnce) {
    QTemporaryDir dir;
    TVersion first;
    const QString path = makeFile(dir, QStringLiteral("doc.pro"), recordBytes(first, 139));
    auto document = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
    ASSERT_TRUE(document);
    TVersion v;
    ASSERT_TRUE(v.LoadfromStroage(document->root()));
    // The callback is how the record reaches the storage it belongs to. It captures document by
    // reference, so document must outlive v; being declared first, it is destroyed last.
    v.OnGetOwnerStorage = [&] { return document->root(); };
    const double savedAt = v.SaveTime;

    // The loaded record already has fstEdit, so the setter must return before it stamps a time or
    // touches the storage.
    v.SetStatusMod(qv::documents::fstEdit);  // unchanged: nothing is written
    EXPECT_EQ(v.SaveTime, savedAt);
    EXPECT_FALSE(document->isModified());

    v.SetStatusMod(qv::documents::fstPrint);
    EXPECT_NE(v.SaveTime, 0.0);
    TVersion reader;
    ASSERT_TRUE(reader.LoadfromStroageFile(path));  // from disk, while the document is open
    EXPECT_EQ(reader.StatusMod, qv::documents::fstPrint);

    // A free-standing record only changes in memory.
    TVersion alone;
    alone.SetStatusMod(qv::documents::fstCalc);
    EXPECT_EQ(alone.GetStatusMod(), qv::documents::fstCalc);
}

TEST(VersionTableTest, RowsAndOfferedRows) {
    const auto& table = VersionTable();
    // Versions 45 to 139 without a gap make 139 - 45 + 1 = 95 rows. A new file version changes
    // this count, the last version below and perhaps the number of offered rows.
    ASSERT_EQ(table.size(), 95);
    EXPECT_EQ(table.first().Version, 45);
    EXPECT_EQ(table.last().Version, 139);
    int offered = 0;
    for (int i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Version, 45 + i);
        offered += table[i].Offered ? 1 : 0;
    }
    EXPECT_EQ(offered, 56);
    struct Row {
        int version;
        int report;
        bool offered;
        const char* caption;
    };
    // Captions are compared character for character, including trailing spaces and full-width
    // colons: the row for 77 ends in a space and the one for 85 does not. The rows also cover
    // changes of the report version, such as 24 at 117 and 25 at 118.
    for (const Row& r : {Row{45, 17, true, "创建的版本 (45) 2010-5-25"},
                         Row{50, 17, false, "创建的版本 (50) 2010-6-12"},
                         Row{70, 17, true, "创建的版本 (70) 2010-11-1  软件版本:1.5.0"},
                         Row{77, 17, false, "创建的版本 (77) "},
                         Row{85, 17, false, "创建的版本 (85)"},
                         Row{92, 18, false, "创建的版本 (92)"},
                         Row{110, 22, true, "创建的版本 (110) 2012-11-21 ：发布版本：3.0.0"},
                         Row{117, 24, true, "创建的版本 (117) 发布版本：3.3.0"},
                         Row{118, 25, true, "创建的版本 (118) "},
                         Row{124, 26, false, "创建的版本 (124) "},
                         Row{127, 27, false, "创建的版本 (127) "},
                         Row{128, 28, true, "创建的版本 (128) "},
                         Row{130, 29, true, "创建的版本 (130) 发布版本：3.6.8 "},
                         Row{138, 29, true, "创建的版本 (138) 发布版本：Tesmor云1.4.8"},
                         Row{139, 29, false, "创建的版本 (139) "}}) {
        const auto* row = qv::documents::FindVersionInfo(r.version);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ReportVersion, r.report) << r.version;
        EXPECT_EQ(row->Offered, r.offered) << r.version;
        EXPECT_EQ(row->Caption, QString::fromUtf8(r.caption)) << r.version;
    }
    // The versions just outside the table, 44 and 140, give a null pointer, so callers must check
    // the result.
    EXPECT_EQ(qv::documents::FindVersionInfo(44), nullptr);
    EXPECT_EQ(qv::documents::FindVersionInfo(140), nullptr);
}

}  // namespace
