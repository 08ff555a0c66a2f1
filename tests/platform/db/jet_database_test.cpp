// The database layer over files of the fixture writer, and the writer against Debian's own
// reader (mdb-export), so that neither side only agrees with itself.

#include "platform/db/jet_database.h"
#include "platform/db/jet_writer/jet_table_text.h"
#include "platform/db/jet_writer/jet_writer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::db {
namespace {

using db::TJetColumn;
using db::TJetTable;
using db::TJetType;
using db::TJetValue;

// Supplies the table that the reading, truncation, export and damage tests share. An empty
// TJetValue is a Null, while an empty QString is a text of length zero, and the rows mix both on
// purpose. The expected values in those tests follow these rows, so a change here must be carried
// over to them.
TJetTable sampleTable() {
    TJetTable t;
    t.name = QStringLiteral("TB_ML");
    t.columns = {{QStringLiteral("ZDATAID"), TJetType::Long},  {QStringLiteral("ZName"), TJetType::Text},
                 {QStringLiteral("ZMEMO"), TJetType::Memo},    {QStringLiteral("ZPRICE"), TJetType::Double},
                 {QStringLiteral("ZISBUILD"), TJetType::Boolean}, {QStringLiteral("ZLX"), TJetType::Int16}};
    t.rows = {
        {qint64(1), QStringLiteral("土石方工程"), QStringLiteral("说明\n第二行"), 12.5, true, qint64(4)},
        {qint64(-7), QString(), TJetValue{}, TJetValue{}, false, TJetValue{}},
        {TJetValue{}, TJetValue{}, QString(), -0.125, TJetValue{}, qint64(-3)},
    };
    return t;
}

class JetDatabaseTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and with it its own folder, which is deleted together with
    // the files when the test ends.
    QTemporaryDir tmp;
    QString write(const std::vector<TJetTable>& tables) {
        const QString path = tmp.filePath(QStringLiteral("t.mdb"));
        QString error;
        // The function returns a path, so ASSERT is not possible here; a failed write is reported
        // and the test then goes on to open the file.
        EXPECT_TRUE(db::WriteJet4File(path, tables, &error)) << error.toStdString();
        return path;
    }
};

TEST_F(JetDatabaseTest, ReadsTypedValuesAndKeepsNullApartFromEmpty) {
    TJetTable ver{QStringLiteral("TB_VER"), {{QStringLiteral("ZVER"), TJetType::Long}}, {{qint64(8)}}};
    const QString path = write({sampleTable(), ver});
    TJetDatabase db;
    ASSERT_TRUE(db.Open(path)) << db.LastError().toStdString();
    EXPECT_EQ(db.TableNames(), QStringList({QStringLiteral("TB_ML"), QStringLiteral("TB_VER")}));
    TDbTable t;
    // Tables and columns are found ignoring case: "tb_ml" opens TB_ML and "zname" gives column 1.
    // An unknown column gives -1.
    ASSERT_TRUE(db.ReadTable(QStringLiteral("tb_ml"), t)) << db.LastError().toStdString();
    EXPECT_EQ(t.ColumnIndex(QStringLiteral("zname")), 1);
    EXPECT_EQ(t.ColumnIndex(QStringLiteral("ZNONE")), -1);
    ASSERT_EQ(t.rows.size(), 3u);
    const auto& r0 = t.rows[0];
    EXPECT_EQ(r0[0].type, TDbValueType::Integer);
    EXPECT_EQ(r0[0].integer, 1);
    EXPECT_EQ(r0[1].text, QStringLiteral("土石方工程"));
    EXPECT_EQ(r0[2].text, QStringLiteral("说明\n第二行"));
    EXPECT_DOUBLE_EQ(r0[3].real, 12.5);
    EXPECT_TRUE(r0[4].boolean);
    EXPECT_EQ(r0[5].integer, 4);
    const auto& r1 = t.rows[1];
    EXPECT_EQ(r1[0].integer, -7);
    // The type tells an empty text from a Null, so callers must look at it or at isNull() and not
    // just at whether text is empty.
    EXPECT_EQ(r1[1].type, TDbValueType::Text);  // an empty text is no Null
    EXPECT_TRUE(r1[1].text.isEmpty());
    EXPECT_TRUE(r1[2].isNull());
    EXPECT_TRUE(r1[3].isNull());
    EXPECT_FALSE(r1[4].boolean);
    // This row has the empty text and the Null the other way round: ZName is Null and ZMEMO is
    // empty. Its Null boolean is not checked here; the mdb-export test shows it stored as 0.
    const auto& r2 = t.rows[2];
    EXPECT_TRUE(r2[0].isNull());
    EXPECT_TRUE(r2[1].isNull());
    EXPECT_EQ(r2[2].type, TDbValueType::Text);
    EXPECT_EQ(r2[5].integer, -3);
    TDbTable v;
    ASSERT_TRUE(db.ReadTable(QStringLiteral("TB_VER"), v));
    EXPECT_EQ(v.rows.at(0).at(0).integer, 8);
    EXPECT_FALSE(db.ReadTable(QStringLiteral("TB_NONE"), v));
    // The message names the table that was asked for, so a user can tell which one is absent.
    EXPECT_TRUE(db.LastError().contains(QStringLiteral("TB_NONE")));
}

TEST_F(JetDatabaseTest, ConversionsOfValues) {
    // intOk and boolOk say whether the conversion should succeed; i and b count only when it does.
    struct Case { TDbValue v; bool intOk; qint64 i; bool boolOk; bool b; QString text; };
    auto val = [](TDbValueType t, qint64 i, double r, const QString& s) {
        TDbValue v; v.type = t; v.integer = i; v.real = r; v.text = s; return v;
    };
    // 2.5 rounds to 3 as an integer but keeps its fraction as text, and the real 12 prints without
    // a decimal point. " 42 " is read as 42 although toText returns it with its blanks. "abc" is
    // neither a number nor a boolean, yet still a text.
    const std::vector<Case> cases = {
        {val(TDbValueType::Integer, 12, 0, {}), true, 12, true, true, QStringLiteral("12")},
        {val(TDbValueType::Real, 0, 2.5, {}), true, 3, true, true, QStringLiteral("2.5")},
        {val(TDbValueType::Real, 0, 12, {}), true, 12, true, true, QStringLiteral("12")},
        {val(TDbValueType::Text, 0, 0, QStringLiteral(" 42 ")), true, 42, true, true, QStringLiteral(" 42 ")},
        {val(TDbValueType::Text, 0, 0, QStringLiteral("abc")), false, 0, false, false, QStringLiteral("abc")},
        {val(TDbValueType::Integer, 0, 0, {}), true, 0, true, false, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        qint64 i = 0;
        bool b = false;
        QString s;
        EXPECT_EQ(c.v.toInteger(i), c.intOk) << c.text.toStdString();
        // The output is compared only after success, so the test sets no rule for what a failed
        // conversion leaves in it.
        if (c.intOk) {
            EXPECT_EQ(i, c.i);
        }
        EXPECT_EQ(c.v.toBoolean(b), c.boolOk) << c.text.toStdString();
        if (c.boolOk) {
            EXPECT_EQ(b, c.b);
        }
        EXPECT_TRUE(c.v.toText(s));
        EXPECT_EQ(s, c.text);
    }
    // A default value is Null, and it converts neither to a number nor to a text: toText returns
    // false rather than giving an empty string.
    TDbValue null;
    qint64 i = 0;
    QString s;
    EXPECT_FALSE(null.toInteger(i));
    EXPECT_FALSE(null.toText(s));
}

TEST_F(JetDatabaseTest, ManyRowsSpanPagesInOrder) {
    TJetTable t{QStringLiteral("T"), {{QStringLiteral("K"), TJetType::Long}, {QStringLiteral("S"), TJetType::Text}}, {}};
    // The keys alone take 20000 bytes at four bytes each, far more than one 4096-byte page, so
    // reading must follow the table across pages.
    for (int i = 0; i < 5000; ++i)
        t.rows.push_back({qint64(i), QStringLiteral("第%1行").arg(i)});
    const QString path = write({t});
    TJetDatabase db;
    ASSERT_TRUE(db.Open(path));
    TDbTable out;
    ASSERT_TRUE(db.ReadTable(QStringLiteral("T"), out));
    ASSERT_EQ(out.rows.size(), 5000u);
    // Samples rows 0, 999, 1998, 2997, 3996 and 4995. The key equals the row number, so a lost,
    // repeated or swapped page would show.
    for (int i = 0; i < 5000; i += 999) {
        EXPECT_EQ(out.rows[size_t(i)][0].integer, i);
        EXPECT_EQ(out.rows[size_t(i)][1].text, QStringLiteral("第%1行").arg(i));
    }
}

TEST_F(JetDatabaseTest, RefusesWhatIsNoDatabase) {
    const QString junk = tmp.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'x'));
    f.close();
    TJetDatabase db;
    EXPECT_FALSE(db.Open(junk));
    EXPECT_TRUE(db.LastError().contains(QStringLiteral("junk.mdb")));
    EXPECT_FALSE(db.Open(tmp.filePath(QStringLiteral("missing.mdb"))));
    // A failed Open must leave the object closed, also after several attempts in a row.
    EXPECT_FALSE(db.IsOpen());
    // A real database cut short: refused or read without a crash.
    const QString path = write({sampleTable()});
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    // With 4096-byte pages the cuts fall 100 bytes into the third page, exactly after the third
    // page, and one page before the end.
    for (int cut : {4096 * 2 + 100, 4096 * 3, int(bytes.size()) - 4096}) {
        QFile part(tmp.filePath(QStringLiteral("cut.mdb")));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(bytes.left(cut));
        part.close();
        TJetDatabase cutDb;
        // Either outcome is accepted. When the shortened file opens, its table is read as well, so
        // that missing pages are met in the row reader too.
        if (cutDb.Open(part.fileName())) {
            TDbTable t;
            cutDb.ReadTable(QStringLiteral("TB_ML"), t);
        }
    }
}

// Debian's reader sees what the writer meant: the fixtures test real reading, not a mirror.
TEST_F(JetDatabaseTest, WriterOutputEqualsMdbExport) {
    const QString exporter = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_FALSE(exporter.isEmpty()) << "mdb-export (package mdbtools) is missing";
    const QString path = write({sampleTable()});
    QProcess p;
    p.start(exporter, {QStringLiteral("-D"), QStringLiteral("%F"), QStringLiteral("-b"), QStringLiteral("strip"), path, QStringLiteral("TB_ML")});
    // Also fails when the program could not be started, not only after 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString csv = QString::fromUtf8(p.readAllStandardOutput());
    // The line break inside the memo stays within its quotes, so the first record covers two
    // lines. Booleans print as 1 and 0, and the Null boolean of the third row comes out as 0.
    EXPECT_EQ(csv.toStdString(), QStringLiteral("ZDATAID,ZName,ZMEMO,ZPRICE,ZISBUILD,ZLX\n"
                                  "1,\"土石方工程\",\"说明\n第二行\",12.5,1,4\n"
                                  "-7,,,,0,\n"  // mdb-export writes empty texts as it writes Nulls
                                  ",,,-0.125,0,-3\n").toStdString());
}

TEST_F(JetDatabaseTest, TableTextParsesTypesNullsAndEscapes) {
    TJetTable t;
    QString error;
    // The doubled backslashes reach the parser as \n and \N: the first becomes a line break inside
    // a text, the second a Null. Cells are split at tabs, and the empty cell in the second row is
    // an empty text, not a Null. The comment line is skipped before the header with its name:type
    // pairs.
    ASSERT_TRUE(db::ParseJetTableText(QStringLiteral("X"),
                                        QStringLiteral("# comment\nA:long\tB:text\tC:bool\tD:double\n"
                                                       "1\ta\\nb\t1\t2.5\n\\N\t\t0\t\\N\n"),
                                        t, &error)) << error.toStdString();
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(std::get<qint64>(t.rows[0][0]), 1);
    EXPECT_EQ(std::get<QString>(t.rows[0][1]), QStringLiteral("a\nb"));
    EXPECT_TRUE(std::get<bool>(t.rows[0][2]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.rows[1][0]));
    EXPECT_EQ(std::get<QString>(t.rows[1][1]), QString());
    EXPECT_FALSE(db::ParseJetTableText(QStringLiteral("X"), QStringLiteral("A:long\nabc\n"), t, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("line 2")));
    EXPECT_FALSE(db::ParseJetTableText(QStringLiteral("X"), QStringLiteral("A:weird\n"), t, &error));
}

}  // namespace
}  // namespace qv::db

namespace qv::db {
namespace {

// Damaged files: bytes of a real database changed at random places (a fixed seed) are
// refused or read, never a crash.
TEST_F(JetDatabaseTest, DamagedFilesFailWithoutACrash) {
    // Adds 300 memo rows beside the sample table, so that the random changes hit more data and
    // another column type.
    TJetTable many{QStringLiteral("T"), {{QStringLiteral("K"), TJetType::Long}, {QStringLiteral("S"), TJetType::Memo}}, {}};
    for (int i = 0; i < 300; ++i)
        many.rows.push_back({qint64(i), QStringLiteral("行%1").arg(i)});
    const QByteArray bytes = db::WriteJet4({sampleTable(), many});
    ASSERT_FALSE(bytes.isEmpty());
    quint32 state = 12345;
    // The arithmetic wraps at 32 bits, which is well defined for unsigned values. The low eight
    // bits are dropped because they repeat after short periods in a generator of this kind. The
    // fixed start value gives the same damage in each run, so a failing round can be repeated.
    auto next = [&] { state = state * 1664525u + 1013904223u; return state >> 8; };
    const QString path = tmp.filePath(QStringLiteral("damaged.mdb"));
    int opened = 0;
    for (int round = 0; round < 500; ++round) {
        QByteArray damaged = bytes;
        // Between one and eight bytes are overwritten; a byte may by chance receive the value it
        // already had.
        const int changes = 1 + int(next() % 8);
        for (int c = 0; c < changes; ++c)
            damaged[int(next() % quint32(damaged.size()))] = char(next() & 0xff);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        TJetDatabase db;
        if (!db.Open(path)) {
            // A refusal must come with a message, whichever part of the file was hit.
            EXPECT_FALSE(db.LastError().isEmpty());
            continue;
        }
        ++opened;
        // The result of ReadTable is ignored on purpose: damaged rows may be read or refused, as
        // long as the call returns.
        for (const QString& name : db.TableNames()) {
            TDbTable t;
            db.ReadTable(name, t);
        }
    }
    // If no round opened, the loop over the tables would never have run and the test would say
    // nothing about reading.
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace qv::db
