// Writes the first inputs of every harness with our own writers: a compound file and a
// project saved by the documents, filer values, a report template and model, a data-set
// packet, sign-in replies and a bill-price library, expressions and scripts.
// Usage: qv_fuzz_seeds <folder>; each harness's seeds go to <folder>/<harness>/.

#include "cloud/coop_share.h"
#include "documents/base_file.h"
#include "documents/project_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/project_support.h"
#include "platform/dataset/client_data_set.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "platform/workbook/workbook_writer.h"
#include "platform/db/jet_writer/jet_writer.h"
#include "report_engine/model/report_item.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QDir gRoot;

void Seed(const QString& harness, const QString& name, const QByteArray& bytes)
{
    gRoot.mkpath(harness);
    QFile f(gRoot.filePath(harness + QLatin1Char('/') + name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

template <class Write> QByteArray Written(Write write)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    write(&b);
    return bytes;
}

QByteArray DataSetPacket()
{
    qv::dataset::TClientDataSet ds;
    ds.AddFieldDef(QStringLiteral("ZCODE"), qv::dataset::ftString, 20);
    ds.AddFieldDef(QStringLiteral("ZNAME"), qv::dataset::ftString, 50);
    ds.AddFieldDef(QStringLiteral("ZTYPE"), qv::dataset::ftInteger);
    ds.AddFieldDef(QStringLiteral("ZDATASET"), qv::dataset::ftString, 50);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("HJ"), QStringLiteral("合计"), 1, QStringLiteral("cdsTable")});
    ds.AppendRecord({QStringLiteral("MC"), QStringLiteral("名称"), 0, QStringLiteral("cdsTable")});
    return ds.Data();
}

void Storage(const QTemporaryDir& dir)
{
    auto file = qv::cfb::CompoundFile::create(dir.filePath(QStringLiteral("seed.cfb")));
    file->root()->writeStream(QStringLiteral("small"), QByteArray(300, 'a'));
    file->root()->writeStream(QStringLiteral("big"), QByteArray(9000, 'b'));
    file->root()->createStorage(QStringLiteral("sub"))->writeStream(QStringLiteral("inner"), QByteArray(700, 'c'));
    Seed(QStringLiteral("compound_file"), QStringLiteral("tree"), *file->toBytes());
}

void Filer()
{
    using namespace qv::filer;
    Seed(QStringLiteral("filer"), QStringLiteral("values"), Written([](QIODevice* d) {
        TWriter w(d);
        w.WriteListBegin();
        w.WriteInteger(7);
        w.WriteInteger(-70000);
        w.WriteInt64(Q_INT64_C(9000000000));
        w.WriteFloat(12345.67);
        w.WriteSingle(0.5f);
        w.WriteDate(45000.5);
        w.WriteBoolean(true);
        w.WriteString(QStringLiteral("清单"));
        w.WriteWideString(QStringLiteral("宽"));
        w.WriteUTF8String(QStringLiteral("utf8"));
        w.WriteBlock(QByteArray("block", 5));
        w.WriteListEnd();
        w.FlushBuffer();
    }));
}

void Project(const QTemporaryDir& dir)
{
    const QByteArray bytes = qv::fuzz::SmallProjectImage(dir.filePath(QStringLiteral("seed.yss")));
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "cannot save the seed project\n");
        std::exit(1);
    }
    Seed(QStringLiteral("project"), QStringLiteral("small"), bytes);
    Seed(QStringLiteral("compound_file"), QStringLiteral("project"), bytes);
    // Each stream of the project as it stands, behind the byte that chooses it.
    auto file = qv::cfb::CompoundFile::fromBytes(bytes);
    const QList<qv::fuzz::TStreamPath> streams = qv::fuzz::StreamsOf(bytes);
    for (qsizetype i = 0; i < streams.size() && i < 256; ++i) {
        qv::cfb::Storage* s = qv::fuzz::StorageOf(*file, streams[i]);
        const auto content = s ? s->readStream(streams[i].last()) : std::nullopt;
        if (content) Seed(QStringLiteral("project_streams"), QString::number(i), QByteArray(1, char(i)) + *content);
    }
}

void Reports()
{
    using namespace qv::report;
    TReportItem item;
    item.Model->Page(0)->AddCol();
    item.Model->Page(0)->AddRow();
    item.Model->Page(0)->Cell(1, 0)->Memo = {QStringLiteral("[合计]")};
    item.Model->LeftMargin = 25;
    item.DataDesign = DataSetPacket();
    item.ExecuteDataScript = true;
    Seed(QStringLiteral("report_template"), QStringLiteral("current"),
         Written([&](QIODevice* d) { WriteTemplateStream(item, d, kTemplateVersion); }));
    Seed(QStringLiteral("report_template"), QStringLiteral("v17"), Written([&](QIODevice* d) { WriteTemplateStream(item, d, 17); }));
    Seed(QStringLiteral("report_model"), QStringLiteral("current"), item.Model->SaveModelStream());
    Seed(QStringLiteral("report_model"), QStringLiteral("v17"), item.Model->SaveModelStream(17));
}

void Cloud()
{
    const QByteArray login =
        "acc-1@*@3@*@org\r\n1\r\n0\r\n2\r\naccount text\r\n显示名\r\n1\r\nstore.example\r\n6379\r\n";
    Seed(QStringLiteral("cloud"), QStringLiteral("login"), QByteArray(1, '\0') + login);
    Seed(QStringLiteral("cloud"), QStringLiteral("login_personal"),
         QByteArray(1, char(0x80)) + QByteArray("me@*@1@*@\r\n2\r\n1\r\n1\r\nt\r\nn\r\n0\r\n\r\n0\r\n"));
    Seed(QStringLiteral("cloud"), QStringLiteral("refused"), QByteArray(1, '\0') + "1\r\n");
    qv::cloud::TBillPriceDataBase library;
    qv::cloud::TWGGroup* group = library.AddGroup();
    group->GUID = QStringLiteral("{8F0C5D2A-1B7E-4C9A-9D3E-2A6B1C0F4E51}");
    group->Ver = 3;
    auto price = std::make_unique<qv::cloud::TBillPrice>();
    price->BillName = QStringLiteral("挖土方");
    price->BillUnit = QStringLiteral("m3");
    price->BidStr = QStringLiteral("010101001");
    group->AddPrice(std::move(price));
    Seed(QStringLiteral("cloud"), QStringLiteral("library"), QByteArray(1, '\1') + library.WriteGroups());
    Seed(QStringLiteral("cloud"), QStringLiteral("fields"), QByteArray(1, '\2') + "36@*@a@*@@*@b\r\n[@*@begin]\r\nx@*@y\r\n[@*@end]");
}

void Expressions()
{
    const char* texts[] = {"1+2*3", "(1+2)*3^2", "10%*GCL", "if(2>=2&3=3,C1,6)", "r2(0.1+0.2)+sqrt(16)",
                           "[C12]*0.05+{note}1", "7 MOD 3 * 2", "xsqz(-2.5)+jw(2.3)", "T1+GCL*5‰"};
    int n = 0;
    for (const char* t : texts) Seed(QStringLiteral("expression"), QString::number(++n), QByteArray(t));
}

void Scripts()
{
    const char* texts[] = {
        "program P; type TR = record a: array[0..2] of string; end; var r: TR; l: TStringList; i: Integer;\n"
        "function F(var x: Integer; const s: string): Boolean; begin Result := x > Length(s); end;\n"
        "begin l := TStringList.Create; try for i := 0 to 2 do begin r.a[i] := IntToStr(i); l.Add(r.a[i]); end;\n"
        "case i of 1..2: writeln('x'); else writeln(Format('%d', [i])); end; with l do Sort; except on E: Exception do writeln(E.Message); end; end.",
        "var d: Double; t: TDateTime; begin d := 0.1 * 3; t := EncodeTime(13, 45, 30, 250); writeln(FloatToStr(d) + FormatDateTime('hh:nn', t)); end.",
        "type TE = (a, b, c); TS = set of TE; var s: TS; e: TE; begin s := [a, c]; for e := a to c do if e in s then writeln(IntToStr(Ord(e))); end.",
        "var x: Int64; i: Integer; v: Variant; begin x := 1 shl 40; i := Sqr(100000); v := '12'; writeln(IntToHex(i, 2) + IntToStr(x) + VarToStr(v + 1)); end.",
        "procedure Q(n: Integer); forward; procedure Q(n: Integer); begin if n > 0 then Q(n - 1); end; begin Q(5); raise Exception.Create('e'); end.",
    };
    int n = 0;
    for (const char* t : texts) Seed(QStringLiteral("script"), QString::number(++n), QByteArray(t));
}

void Workbook(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("seed.xlsx"));
    qv::workbook::TWorkbookWriter w(path);
    const int sheet = w.AddSheet(QStringLiteral("清单"));
    w.WriteText(sheet, 0, 0, QStringLiteral("编码"));
    w.WriteText(sheet, 0, 1, QStringLiteral("名称"));
    w.WriteText(sheet, 1, 0, QStringLiteral("010101001"));
    w.WriteNumber(sheet, 1, 1, 12345.67);
    w.WriteBoolean(sheet, 2, 0, true);
    w.WriteDateTime(sheet, 2, 1, 45000.5);
    w.MergeRange(sheet, qv::workbook::TRange{3, 0, 3, 1}, QStringLiteral("合计"));
    w.SetColumnWidth(sheet, 0, 1, 18);
    w.AddSheet(QStringLiteral("second"));
    QString error;
    if (!w.Save(&error)) {
        std::fprintf(stderr, "cannot write the seed workbook: %s\n", qPrintable(error));
        std::exit(1);
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) Seed(QStringLiteral("workbook"), QStringLiteral("xlsx"), f.readAll());
}

// A small Jet 4 database of two tables with every column kind the importers read.
void JetDatabase()
{
    using namespace qv::db;
    TJetTable ver{QStringLiteral("TB_VER"), {{QStringLiteral("ZVER"), TJetType::Long}}, {{qint64(8)}}};
    TJetTable ml{QStringLiteral("TB_ML"),
                 {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZName"), TJetType::Text},
                  {QStringLiteral("ZMEMO"), TJetType::Memo}, {QStringLiteral("ZPRICE"), TJetType::Double},
                  {QStringLiteral("ZISBUILD"), TJetType::Boolean}, {QStringLiteral("ZLX"), TJetType::Int16}},
                 {{qint64(1), QStringLiteral("土石方工程"), QStringLiteral("说明\n第二行"), 12.5, true, qint64(4)},
                  {qint64(2), TJetValue{}, QString(), TJetValue{}, false, TJetValue{}}}};
    const QByteArray bytes = WriteJet4({ver, ml});
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "cannot write the seed database\n");
        std::exit(1);
    }
    Seed(QStringLiteral("jet_database"), QStringLiteral("mdb"), bytes);
}

// One entry of a ustar archive: the 512-byte header, then the data padded to 512 bytes.
QByteArray TarEntry(const QByteArray& name, const QByteArray& data, char type)
{
    QByteArray h(512, '\0');
    auto put = [&](int at, const QByteArray& v) { h.replace(at, v.size(), v); };
    auto octal = [](qint64 v, int width) { return QByteArray::number(v, 8).rightJustified(width - 1, '0'); };
    put(0, name);
    put(100, octal(type == '5' ? 0755 : 0644, 8));
    put(108, octal(0, 8));
    put(116, octal(0, 8));
    put(124, octal(data.size(), 12));
    put(136, octal(1700000000, 12));
    put(148, QByteArray(8, ' '));
    h[156] = type;
    put(257, QByteArray("ustar\0" "00", 8));
    int sum = 0;
    for (char c : h) sum += quint8(c);
    put(148, octal(sum, 7) + QByteArray("\0 ", 2));
    QByteArray body = data;
    body.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return h + body;
}

void Archive()
{
    const QByteArray tar = TarEntry("dir/", QByteArray(), '5') + TarEntry("dir/a.txt", "清单\n", '0') +
                           TarEntry("b.bin", QByteArray(700, 'b'), '0') + QByteArray(1024, '\0');
    Seed(QStringLiteral("archive"), QStringLiteral("tar"), tar);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_fuzz_seeds <folder>\n");
        return 2;
    }
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    gRoot = QDir(QString::fromLocal8Bit(argv[1]));
    gRoot.mkpath(QStringLiteral("."));
    QTemporaryDir dir;
    Storage(dir);
    Filer();
    Project(dir);
    Reports();
    Cloud();
    Expressions();
    Scripts();
    Workbook(dir);
    JetDatabase();
    Archive();
    Seed(QStringLiteral("dataset"), QStringLiteral("packet"), DataSetPacket());
    return 0;
}
