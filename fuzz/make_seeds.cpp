// Writes the first inputs of every harness with our own writers: a compound file and a
// project saved by the documents, filer values, a report template and model, a data-set
// packet, sign-in replies and a bill-price library, expressions and scripts.
// Usage: qv_fuzz_seeds <folder>; each harness's seeds go to <folder>/<harness>/.

#include "cloud/coop_protocol.h"
#include "cloud/coop_share.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "documents/files/base_file.h"
#include "documents/files/page_file.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/project_support.h"
#include "platform/dataset/client_data_set.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "platform/text/codepage.h"
#include "platform/workbook/workbook_writer.h"
#include "platform/db/jet_writer/jet_writer.h"
#include "report_engine/model/report_item.h"
#include "tests/library_import/intermediate_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <bson/bson.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Folder that receives a subfolder for each harness. main sets it from the command line before the
// first builder runs, and Seed resolves every path against it, so no builder may be called
// earlier.
QDir gRoot;

// Creates the harness folder on demand, so a new harness needs only a new name here. A second seed
// with the same harness and name replaces the first, so names must differ within one harness. Any
// failure ends the whole program with status 1.
void Seed(const QString& harness, const QString& name, const QByteArray& bytes)
{
    gRoot.mkpath(harness);
    QFile f(gRoot.filePath(harness + QLatin1Char('/') + name));
    // A short write counts as a failure, like a file that can't be opened. An empty array passes,
    // since 0 bytes written equals size 0, and that leaves an empty seed file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

// Runs the given function on a device that writes straight into the returned array. A function
// that wraps the device in a buffering writer must flush that writer before it returns.
template <class Write> QByteArray Written(Write write)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    write(&b);
    return bytes;
}

// Gives the same packet to two users: the dataset harness takes it alone, and Reports puts it into
// the template as its data design.
QByteArray DataSetPacket()
{
    qv::dataset::TClientDataSet ds;
    ds.AddFieldDef(QStringLiteral("ZCODE"), qv::dataset::ftString, 20);
    ds.AddFieldDef(QStringLiteral("ZNAME"), qv::dataset::ftString, 50);
    ds.AddFieldDef(QStringLiteral("ZTYPE"), qv::dataset::ftInteger);
    ds.AddFieldDef(QStringLiteral("ZDATASET"), qv::dataset::ftString, 50);
    // The fields have to be defined before the set is created, and each record below lists its
    // values in the order of those definitions: code, name, type, data set.
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("HJ"), QStringLiteral("合计"), 1, QStringLiteral("cdsTable")});
    ds.AppendRecord({QStringLiteral("MC"), QStringLiteral("名称"), 0, QStringLiteral("cdsTable")});
    return ds.Data();
}

void Storage(const QTemporaryDir& dir)
{
    auto file = qv::cfb::CompoundFile::create(dir.filePath(QStringLiteral("seed.cfb")));
    // The sizes fall on both sides of the 4096-byte limit of the compound file format: 300 and 700
    // bytes go to the mini stream, 9000 bytes takes regular sectors of its own. The 700-byte
    // stream also sits one storage deeper.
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
        // The integers need different widths: 7 fits in one byte, -70000 is beyond 16 bits and
        // 9000000000 is beyond 32 bits.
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
        // The length is given explicitly, so the block is five bytes without the closing zero of
        // the literal.
        w.WriteBlock(QByteArray("block", 5));
        w.WriteListEnd();
        // Moves what the writer still holds to the device, so that the array Written returns ends
        // with the list end.
        w.FlushBuffer();
    }));
}

// One saved project feeds three harnesses: whole for the project reader, whole for the storage
// reader below it, and cut into its single streams.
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
    // A stream path lists the storages from the root down and ends with the stream's own name, so
    // StorageOf finds the holder and last() names the stream in it.
    const QList<qv::fuzz::TStreamPath> streams = qv::fuzz::StreamsOf(bytes);
    // The index must fit the one selecting byte. Stream 200 gets the byte 0xC8 and the name 200;
    // index 256 would wrap to 0 and select the first stream again, so the loop stops before it.
    for (qsizetype i = 0; i < streams.size() && i < 256; ++i) {
        qv::cfb::Storage* s = qv::fuzz::StorageOf(*file, streams[i]);
        const auto content = s ? s->readStream(streams[i].last()) : std::nullopt;
        // A stream whose storage or content can't be read is left out, and its number stays
        // unused, so file names keep matching the positions in the list.
        if (content) Seed(QStringLiteral("project_streams"), QString::number(i), QByteArray(1, char(i)) + *content);
    }
}

void Reports()
{
    using namespace qv::report;
    TReportItem item;
    // The added column and row come before the cell is filled, so the text goes into a grid that
    // has already grown.
    item.Model->Page(0)->AddCol();
    item.Model->Page(0)->AddRow();
    item.Model->Page(0)->Cell(1, 0)->Memo = {QStringLiteral("[合计]")};
    item.Model->LeftMargin = 25;
    // Embeds a real data-set packet, so the template reader also reaches the data-set reader
    // inside it.
    item.DataDesign = DataSetPacket();
    item.ExecuteDataScript = true;
    Seed(QStringLiteral("report_template"), QStringLiteral("current"),
         Written([&](QIODevice* d) { WriteTemplateStream(item, d, kTemplateVersion); }));
    // The same item is written once more at format version 17, so the two seeds differ only in
    // what the version changes.
    Seed(QStringLiteral("report_template"), QStringLiteral("v17"), Written([&](QIODevice* d) { WriteTemplateStream(item, d, 17); }));
    // The page model alone, without the data design and script flag of the item around it, again
    // in the current form and in version 17.
    Seed(QStringLiteral("report_model"), QStringLiteral("current"), item.Model->SaveModelStream());
    Seed(QStringLiteral("report_model"), QStringLiteral("v17"), item.Model->SaveModelStream(17));
}

void Cloud()
{
    // The first line packs several fields with the separator @*@, and each further value has a
    // CRLF line to itself. The order of the lines carries the meaning, so a line can't be dropped
    // without shifting those after it.
    const QByteArray login =
        "acc-1@*@3@*@org\r\n1\r\n0\r\n2\r\naccount text\r\n显示名\r\n1\r\nstore.example\r\n6379\r\n";
    // The leading byte is built as an array of length 1 because a literal that starts with a zero
    // byte would be taken as an empty C string when joined. The same form is used for every
    // selecting byte in these builders.
    Seed(QStringLiteral("cloud"), QStringLiteral("login"), QByteArray(1, '\0') + login);
    // Keeps the line layout of the first reply but leaves the third field of its first line and
    // one later line empty, so absent values are covered too.
    Seed(QStringLiteral("cloud"), QStringLiteral("login_personal"),
         QByteArray(1, char(0x80)) + QByteArray("me@*@1@*@\r\n2\r\n1\r\n1\r\nt\r\nn\r\n0\r\n\r\n0\r\n"));
    // One short line and nothing after it, so the reader meets the end of the data where a full
    // reply would go on.
    Seed(QStringLiteral("cloud"), QStringLiteral("refused"), QByteArray(1, '\0') + "1\r\n");
    qv::cloud::TBillPriceDataBase library;
    qv::cloud::TWGGroup* group = library.AddGroup();
    group->GUID = QStringLiteral("{8F0C5D2A-1B7E-4C9A-9D3E-2A6B1C0F4E51}");
    group->Ver = 3;
    auto price = std::make_unique<qv::cloud::TBillPrice>();
    price->BillName = QStringLiteral("挖土方");
    price->BillUnit = QStringLiteral("m3");
    price->BidStr = QStringLiteral("010101001");
    // The group takes over the price here, and price is empty afterwards; its fields have to be
    // set before this call.
    group->AddPrice(std::move(price));
    Seed(QStringLiteral("cloud"), QStringLiteral("library"), QByteArray(1, '\1') + library.WriteGroups());
    // Two separators in a row enclose an empty field: the first line splits into 36, a, an empty
    // text and b. The bracketed block below it holds a line that contains the separator itself.
    Seed(QStringLiteral("cloud"), QStringLiteral("fields"), QByteArray(1, '\2') + "36@*@a@*@@*@b\r\n[@*@begin]\r\nx@*@y\r\n[@*@end]");
}

// Each text becomes a file of its own, numbered from 1, so inserting a text in the middle renames
// the seeds after it.
void Expressions()
{
    // The first two differ by grouping and power: 1+2*3 is 7, while (1+2)*3^2 is 27. The others
    // bring in percent and per mille signs, conditions, rounding functions, cell references,
    // braced notes and bare names. The per mille sign takes several bytes in UTF-8.
    const char* texts[] = {"1+2*3", "(1+2)*3^2", "10%*GCL", "if(2>=2&3=3,C1,6)", "r2(0.1+0.2)+sqrt(16)",
                           "[C12]*0.05+{note}1", "7 MOD 3 * 2", "xsqz(-2.5)+jw(2.3)", "T1+GCL*5‰"};
    int n = 0;
    for (const char* t : texts) Seed(QStringLiteral("expression"), QString::number(++n), QByteArray(t));
}

// The scripts go from a full program with header, record, function and exception handling to short
// fragments without a header. Between them they use sets, enumerations, variants, a forward
// declaration, recursion and an exception that nothing catches.
void Scripts()
{
    // Literals without a comma between them join into one text, so the first four lines are a
    // single script and the array holds five. In the fourth script 1 shl 40 and Sqr(100000), which
    // is 10000000000, both go beyond 32 bits.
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

// Saves through a real file, because the writer takes a path, and then reads the bytes back for
// the seed.
void Workbook(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("seed.xlsx"));
    qv::workbook::TWorkbookWriter w(path);
    const int sheet = w.AddSheet(QStringLiteral("清单"));
    w.WriteText(sheet, 0, 0, QStringLiteral("编码"));
    w.WriteText(sheet, 0, 1, QStringLiteral("名称"));
    // The code is written as text, so its leading zero stays; as a number it would become
    // 10101001.
    w.WriteText(sheet, 1, 0, QStringLiteral("010101001"));
    w.WriteNumber(sheet, 1, 1, 12345.67);
    w.WriteBoolean(sheet, 2, 0, true);
    w.WriteDateTime(sheet, 2, 1, 45000.5);
    w.MergeRange(sheet, qv::workbook::TRange{3, 0, 3, 1}, QStringLiteral("合计"));
    w.SetColumnWidth(sheet, 0, 1, 18);
    // This sheet stays without cells, so the reader also meets an empty sheet next to a filled
    // one.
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
    // Each row lists its values in the order of the column definitions. Whole numbers are passed
    // as qint64 even for an Int16 column; the column type states the stored kind.
    TJetTable ver{QStringLiteral("TB_VER"), {{QStringLiteral("ZVER"), TJetType::Long}}, {{qint64(8)}}};
    // The first row fills all six columns, with a line break in the memo. The second gives default
    // values for name, price and ZLX and an empty string for the memo, so missing and empty
    // content appear side by side.
    TJetTable ml{QStringLiteral("TB_ML"),
                 {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZName"), TJetType::Text},
                  {QStringLiteral("ZMEMO"), TJetType::Memo}, {QStringLiteral("ZPRICE"), TJetType::Double},
                  {QStringLiteral("ZISBUILD"), TJetType::Boolean}, {QStringLiteral("ZLX"), TJetType::Int16}},
                 {{qint64(1), QStringLiteral("土石方工程"), QStringLiteral("说明\n第二行"), 12.5, true, qint64(4)},
                  {qint64(2), TJetValue{}, QString(), TJetValue{}, false, TJetValue{}}}};
    const QByteArray bytes = WriteJet4({ver, ml});
    // An empty result is how a failed write shows here, so it is checked before it could become an
    // empty seed.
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
    // Overwrites as many bytes as the value has, so the header keeps its 512 bytes as long as each
    // value ends inside it.
    auto put = [&](int at, const QByteArray& v) { h.replace(at, v.size(), v); };
    // Numbers are octal text with leading zeros, one digit fewer than the field is wide; the zero
    // fill of the header supplies the end byte. A size of 700 in the 12-byte field becomes
    // 00000001274 and a zero.
    auto octal = [](qint64 v, int width) { return QByteArray::number(v, 8).rightJustified(width - 1, '0'); };
    put(0, name);
    put(100, octal(type == '5' ? 0755 : 0644, 8));
    put(108, octal(0, 8));
    put(116, octal(0, 8));
    put(124, octal(data.size(), 12));
    put(136, octal(1700000000, 12));
    // The checksum is defined over the header with its own field filled with eight spaces, so they
    // have to stand there before the sum is taken.
    put(148, QByteArray(8, ' '));
    h[156] = type;
    // The literal is split because \0 followed by 00 would be read as one octal escape. The length
    // 8 covers the five letters, the zero byte and the two version digits.
    put(257, QByteArray("ustar\0" "00", 8));
    int sum = 0;
    // Each byte is added as unsigned; a name with bytes above 127 would otherwise lower the sum
    // where char is signed.
    for (char c : h) sum += quint8(c);
    // Six octal digits, a zero byte and a space fill the eight bytes again. No header byte may
    // change after this line, or the stored sum no longer fits.
    put(148, octal(sum, 7) + QByteArray("\0 ", 2));
    QByteArray body = data;
    // Pads to the next full block: 700 bytes leave 188 over, so 324 zeros follow and make 1024.
    // The outer remainder turns 512 into 0 for data that already ends on a block, and for an empty
    // entry.
    body.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return h + body;
}

// A directory, a file inside it and a file at the top level, the last one longer than a block. The
// 1024 zero bytes are the two empty blocks that end a tar archive.
void Archive()
{
    const QByteArray tar = TarEntry("dir/", QByteArray(), '5') + TarEntry("dir/a.txt", "清单\n", '0') +
                           TarEntry("b.bin", QByteArray(700, 'b'), '0') + QByteArray(1024, '\0');
    Seed(QStringLiteral("archive"), QStringLiteral("tar"), tar);
}

// An intermediate library database of a chapter with bills, a ration with its resources and
// its analysis, written with the importers' own schema.
QByteArray IntermediateDatabase(const QTemporaryDir& dir)
{
    using V = qv::db::TJetValue;
    // Both helpers wrap a plain literal in the value type of the tables; the text one reads its
    // bytes as UTF-8, so the Chinese names arrive whole.
    const auto S = [](const char* t) { return V(QString::fromUtf8(t)); };
    const auto I = [](qint64 v) { return V(v); };
    qv::test::TIntermediateFixture f;
    // The rows are tied together by their numbers. Chapter 10 is named by the bill and the ration
    // through ZMLID, bill 1 by its work item and feature through ZDATAID, and ration 100 by its
    // analysis and conversion rows. Changing one number means changing the rows that refer to it.
    f.Add("TB_ML", {{"ZDATAID", I(10)}, {"ZLX", I(4)}, {"ZSORT", I(1)}, {"ZName", S("土石方工程")}, {"ZCODE", S("0101")}});
    f.Add("TB_QDK", {{"ZMLID", I(10)}, {"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZCODE", S("010101001")},
                     {"ZNAME", S("平整场地")}, {"ZUNITS", S("m2")}, {"ZWorkContent", S("1.土方挖填\n2.场地找平")}});
    // The work item carries the code 1-1, the same as the ration added further down, so the bill
    // can be followed to a ration that exists.
    f.Add("TB_QDZYK", {{"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZCODE", S("1-1")}, {"ZName", S("人工平整")}});
    f.Add("TB_QDTZK", {{"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZName", S("土壤类别")}, {"ZValue", S("一类土")}});
    f.Add("TB_DEK", {{"ZMLID", I(10)}, {"ZDATAID", I(100)}, {"ZSORT", I(1)}, {"ZISBUILD", V(true)}, {"ZDELX", I(0)},
                     {"ZCODE", S("1-1")}, {"ZNAME", S("人工挖土方")}, {"ZUNITS", S("m3")}, {"ZPRICE", V(99.0)}});
    f.Add("TB_CLK", {{"ZDATAID", I(1)}, {"ZLX", I(0)}, {"ZCODE", S("RG001")}, {"ZNAME", S("综合工日")},
                     {"ZUNITS", S("工日")}, {"ZPRICE", V(100.0)}});
    f.Add("TB_CLK", {{"ZDATAID", I(4)}, {"ZLX", I(1)}, {"ZCODE", S("SJ01")}, {"ZNAME", S("砂浆")}, {"ZUNITS", S("m3")}});
    f.Add("TB_CLK", {{"ZDATAID", I(5)}, {"ZLX", I(2)}, {"ZCODE", S("JX01")}, {"ZNAME", S("挖掘机")}, {"ZUNITS", S("台班")}});
    // Resource 4 is itself made up of resource 1 with the amount 0.3, so the analysis of ration
    // 100 leads to resource 1 directly and again through resource 4.
    f.Add("TB_CLFXK", {{"ZDATAID", I(4)}, {"ZSORT", I(1)}, {"ZFXID", I(1)}, {"ZAMOUNT", V(0.3)}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(1)}, {"ZFXID", I(1)}, {"ZLX", I(2)}, {"ZAMOUNT", V(0.5)}});
    // Refers to the composed resource, with an amount above 1, as the second analysis row after
    // the direct one.
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(2)}, {"ZFXID", I(4)}, {"ZLX", I(2)}, {"ZAMOUNT", V(1.01)}});
    f.Add("TB_DEHSK", {{"ZDATAID", I(100)}, {"ZName", S("A")}, {"ZEXCHANGETEXT", S("换算")}});
    const QString path = dir.filePath(QStringLiteral("intermediate.mdb"));
    QString error;
    QFile file(path);
    // The file is opened only when the write succeeded. If just the opening fails, the message
    // ends without a reason, because only Write fills the error text.
    if (!f.Write(path, &error) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot write the seed intermediate database: %s\n", qPrintable(error));
        std::exit(1);
    }
    return file.readAll();
}

// The first byte selects the reader: 0 to 2 take the same database, 3 a workbook and 4 plain rows
// of text.
void LibraryImport(const QTemporaryDir& dir)
{
    const QByteArray database = IntermediateDatabase(dir);
    // The database is built once and repeated behind each selecting byte; the number in the file
    // name is that byte.
    for (char kind : {'\0', '\1', '\2'})
        Seed(QStringLiteral("library_import"), QStringLiteral("database%1").arg(int(kind)), QByteArray(1, kind) + database);
    // A sheet of resources and one of bill guidance, as the import dialogs take them.
    const QString path = dir.filePath(QStringLiteral("import.xlsx"));
    qv::workbook::TWorkbookWriter w(path);
    const int resources = w.AddSheet(QStringLiteral("人材机"));
    // The first heading is empty, so the named columns begin at index 1. The cells below depend on
    // this: 1 is the code, 2 the name, 5 the unit, 6 and 7 two of the prices.
    const QStringList header{QString(), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("简称"),
                             QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("定额价"),
                             QStringLiteral("市场价"), QStringLiteral("预算价")};
    for (int c = 0; c < header.size(); ++c) w.WriteText(resources, 0, c, header[c]);
    w.WriteText(resources, 1, 1, QStringLiteral("RG001"));
    w.WriteText(resources, 1, 2, QStringLiteral("综合工日"));
    w.WriteText(resources, 1, 5, QStringLiteral("工日"));
    w.WriteNumber(resources, 1, 6, 100);
    // This row has no name and puts its price in column 7 instead of 6, so the reader meets a gap
    // as well as the other price column.
    w.WriteText(resources, 2, 1, QStringLiteral("JX01"));
    w.WriteText(resources, 2, 5, QStringLiteral("台班"));
    w.WriteNumber(resources, 2, 7, 850.5);
    const int guidance = w.AddSheet(QStringLiteral("指引"));
    // Here the code lacks the leading zero that the same code has in the other seeds, as happens
    // when a sheet has held it as a number. The sheet has no heading row.
    w.WriteText(guidance, 0, 0, QStringLiteral("10101001"));
    w.WriteText(guidance, 0, 2, QStringLiteral("场地平整"));
    // The two ration texts vary the notation: full-width and plain tilde, a full range end and a
    // shortened one as in 1-4~5, a Chinese list mark, a trailing comma and a suffix after a
    // number.
    w.WriteText(guidance, 0, 3, QStringLiteral("1-1～1-3、1-5换"));
    // The second row leaves the code cell empty and only carries a further work item with its
    // rations.
    w.WriteText(guidance, 1, 2, QStringLiteral("余土外运"));
    w.WriteText(guidance, 1, 3, QStringLiteral("1-4~5,"));
    QString error;
    QFile file(path);
    if (!w.Save(&error) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot write the seed import workbook: %s\n", qPrintable(error));
        std::exit(1);
    }
    Seed(QStringLiteral("library_import"), QStringLiteral("workbook"), QByteArray(1, '\3') + file.readAll());
    // Fields are split by tabs and rows by line breaks. The second row begins with a tab, so its
    // first field is empty and the others keep their positions. The text is turned into UTF-8
    // before the selecting byte is joined to it.
    Seed(QStringLiteral("library_import"), QStringLiteral("rows"),
         QByteArray(1, '\4') + QStringLiteral("010101001\t综合工日\t场地平整\t1-1～1-3，1-5\t工日\t100\n"
                                              "\tJX01\t余土外运\t1-4~5\t台班\t850.5\n").toUtf8());
}

void Mht()
{
    // The parts are divided by the declared boundary with two more dashes in front, and the last
    // line adds two dashes at its end; changing the boundary means changing all these lines. The
    // page refers to the picture as cid:img1, which matches the Content-ID of the second part.
    Seed(QStringLiteral("mht"), QStringLiteral("related"),
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/related; boundary=\"----=_NextPart_01\"; type=\"text/html\"\r\n\r\n"
         "------=_NextPart_01\r\n"
         "Content-Type: text/html; charset=\"utf-8\"\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "Content-Location: file:///C:/notes.htm\r\n\r\n"
         "<html><body><p>=E8=AF=B4=E6=98=8E</p><img src=3D\"cid:img1\"></body></html>=\r\n\r\n"
         "------=_NextPart_01\r\n"
         "Content-Type: image/png\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-ID: <img1>\r\n"
         "Content-Location: file:///C:/img1.png\r\n\r\n"
         "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\r\n"
         "------=_NextPart_01--\r\n");
    // A message without parts: the headers describe the page itself, whose body is Base64 over GBK
    // text, so no boundary is involved.
    Seed(QStringLiteral("mht"), QStringLiteral("html"),
         "Content-Type: text/html; charset=gbk\r\nContent-Transfer-Encoding: base64\r\n\r\nPHA+y7XD9zwvcD4=\r\n");
}

// An HTTP reply of status 200 around the body, for the harnesses that choose the raw form
// with the bit 0x80.
QByteArray HttpOk(const QByteArray& body)
{
    // The length counts bytes, not characters: the four Chinese characters of the object-store
    // seed are 12 bytes in UTF-8 and give Content-Length: 12.
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void CloudWeb()
{
    // The same body serves the plain seed and the raw one below, so the two differ only in the
    // HTTP header and the first byte.
    const QByteArray limits = "{\"data\":[{\"bllt_code\":\"010101001\",\"bllt_unit\":\"m3\","
                              "\"bllt_maxvalue\":12.5,\"bllt_minvalue\":3}]}";
    Seed(QStringLiteral("cloud_web"), QStringLiteral("limits"), QByteArray(1, '\0') + limits);
    Seed(QStringLiteral("cloud_web"), QStringLiteral("limits_raw"), QByteArray(1, char(0x80)) + HttpOk(limits));
    // Keeps the low bits at 0 like the limits seeds, sets the bit 0x40 and gives an empty JSON
    // object as the body.
    Seed(QStringLiteral("cloud_web"), QStringLiteral("refused"), QByteArray(1, char(0x40)) + "{}");
    // Success is the JSON value true here and the number 1 in the next two replies, so both
    // spellings are among the seeds.
    Seed(QStringLiteral("cloud_web"), QStringLiteral("like"),
         QByteArray(1, '\1') + "{\"success\":true,\"data\":[{\"billcode\":\"010101001\",\"price\":35.2}]}");
    Seed(QStringLiteral("cloud_web"), QStringLiteral("feedback"), QByteArray(1, '\2') + "{\"success\":1}");
    Seed(QStringLiteral("cloud_web"), QStringLiteral("materials"),
         QByteArray(1, '\3') + QStringLiteral("{\"success\":1,\"data\":[{\"name\":\"水泥\",\"written\":\"P.O42.5\","
                                              "\"unit\":\"t\",\"price\":420,\"inquirydate\":\"2024-03-05 08:09:10\"}]}")
                                   .toUtf8());
}

// The low bits of the first byte number the operation, from 0 for get to 4 for checked. Put,
// exists and delete consist of that byte alone.
void ObjectStore()
{
    const QByteArray object("工程数据");
    Seed(QStringLiteral("object_store"), QStringLiteral("get"), QByteArray(1, '\0') + object);
    Seed(QStringLiteral("object_store"), QStringLiteral("get_missing"), QByteArray(1, char(0x20)) + "<Error/>");
    Seed(QStringLiteral("object_store"), QStringLiteral("get_raw"), QByteArray(1, char(0x80)) + HttpOk(object));
    Seed(QStringLiteral("object_store"), QStringLiteral("put"), QByteArray(1, '\1'));
    Seed(QStringLiteral("object_store"), QStringLiteral("exists"), QByteArray(1, '\2'));
    // 0x13 is the number 3 with the bit 0x10 set as well.
    Seed(QStringLiteral("object_store"), QStringLiteral("delete"), QByteArray(1, char(0x13)));
    Seed(QStringLiteral("object_store"), QStringLiteral("checked"), QByteArray(1, '\4') + object);
}

// Takes over the document: the bytes are copied first, because the data belongs to the document,
// and then it is freed. The caller must not use or free it again.
QByteArray BsonOf(bson_t* doc)
{
    // The length comes from the document, since BSON holds zero bytes that would end a plain C
    // string early.
    const QByteArray out(reinterpret_cast<const char*>(bson_get_data(doc)), int(doc->len));
    bson_destroy(doc);
    return out;
}

// Builds one stored file and its single chunk, and arranges them as the sequence of replies that
// reading, removing and writing would receive.
void GridFs()
{
    bson_oid_t id;
    bson_oid_init_from_string(&id, "65e6d2a1c3e4f5a6b7c8d9e0");
    const QByteArray content("工程数据");
    bson_t* file = bson_new();
    BSON_APPEND_OID(file, "_id", &id);
    // The length is taken from the content, 12 bytes, and stays far below the chunk size of
    // 261120, so one chunk holds the whole file.
    BSON_APPEND_INT64(file, "length", content.size());
    BSON_APPEND_INT32(file, "chunkSize", 255 * 1024);
    BSON_APPEND_DATE_TIME(file, "uploadDate", 1709625000000);
    BSON_APPEND_UTF8(file, "filename", "0d6a1c3e-1111-2222-3333-444455556666");
    const QByteArray fileDoc = BsonOf(file);
    bson_t* chunk = bson_new();
    bson_oid_t chunkId;
    bson_oid_init_from_string(&chunkId, "65e6d2a1c3e4f5a6b7c8d9e1");
    BSON_APPEND_OID(chunk, "_id", &chunkId);
    // Links the chunk to the file by the file's own id; together with n = 0 it is the first and
    // only piece. The id lives on the stack, so it outlasts the file document already freed above.
    BSON_APPEND_OID(chunk, "files_id", &id);
    BSON_APPEND_INT32(chunk, "n", 0);
    BSON_APPEND_BINARY(chunk, "data", BSON_SUBTYPE_BINARY, reinterpret_cast<const uint8_t*>(content.constData()),
                       uint32_t(content.size()));
    const QByteArray chunkDoc = BsonOf(chunk);
    // Per find a count byte and the documents; per other command a byte (bit 0: success).
    const QByteArray one(1, '\1');
    // After the selecting byte come three finds with one document each: the file, the file again
    // and its chunk.
    Seed(QStringLiteral("gridfs"), QStringLiteral("read"), QByteArray(1, '\0') + one + fileDoc + one + fileDoc + one + chunkDoc);
    // One find returns two files, then four commands are answered with 3, whose bit 0 is set and
    // so means success.
    Seed(QStringLiteral("gridfs"), QStringLiteral("remove"),
         QByteArray(1, '\1') + QByteArray(1, '\2') + fileDoc + fileDoc + QByteArray(4, '\3'));
    // Two finds come back with a count of 0 and no documents, then four commands succeed, and a
    // last find returns one chunk.
    Seed(QStringLiteral("gridfs"), QStringLiteral("write"),
         QByteArray(1, '\2') + QByteArray(1, '\0') + QByteArray(1, '\0') + QByteArray(4, '\3') + one + chunkDoc);
}

// Covers three packages, told apart by the first byte: 1 for a whole project, 2 for a single unit
// and 0 for the line reply of a download.
void NodePackage(const QTemporaryDir& dir)
{
    const QByteArray project = qv::fuzz::SmallProjectImage(dir.filePath(QStringLiteral("package.yss")));
    Seed(QStringLiteral("node_package"), QStringLiteral("root"), QByteArray(1, '\1') + project);
    // The first unit's storage alone, as the server packs one node.
    auto source = qv::cfb::CompoundFile::fromBytes(project);
    qv::cfb::Storage* root = source ? source->root()->openStorage(QStringLiteral("root")) : nullptr;
    // If the project or its root storage can't be opened, the loop runs over an empty list and
    // only the unit seed is left out.
    for (const qv::cfb::ElementInfo& e : root ? root->elements() : QList<qv::cfb::ElementInfo>()) {
        if (e.kind != qv::cfb::ElementKind::Storage || !e.name.startsWith(u'u')) continue;
        qv::cfb::Storage* unit = root->openStorage(e.name);
        auto package = qv::cfb::CompoundFile::createDetached();
        // The children of the unit are copied to the top of the new file under their own names, so
        // the storage that held them disappears as a level. Storages are copied as such, and
        // streams are read and written again.
        for (const qv::cfb::ElementInfo& u : unit->elements()) {
            if (u.kind == qv::cfb::ElementKind::Storage) package->root()->copyStorageFrom(*unit, u.name, u.name);
            else if (const auto bytes = unit->readStream(u.name)) package->root()->writeStream(u.name, *bytes);
        }
        if (const auto bytes = package->toBytes()) Seed(QStringLiteral("node_package"), QStringLiteral("unit"), QByteArray(1, '\2') + *bytes);
        // One unit is enough; without this each further unit would write the same seed name again.
        break;
    }
    qv::model::TJointClass joint;
    joint.ProjectKey = QStringLiteral("P-1");
    joint.NodeGUID = QStringLiteral("N-1");
    joint.ServerVersion = 7;
    const QByteArray record = Written([&](QIODevice* d) { joint.SaveToStream(d); });
    // The size and the MD5 line are computed from the record, so a reader that checks them gets
    // past the record. The binary record stands between text lines, and only its size tells where
    // it ends.
    Seed(QStringLiteral("node_package"), QStringLiteral("download"),
         QByteArray(1, '\0') + "7\r\n0\r\n" + QByteArray::number(record.size()) + "\r\n" + record +
             qv::cloud::CoopMD5(record).toLatin1() + "\r\n" +
             "3\r\n0@*@sub\r\n1\r\n0@*@inner\r\n0\r\n1@*@s/1@*@5\r\nkey-1\r\n"
             "0123456789ABCDEF0123456789ABCDEF\r\n0@*@empty\r\n0\r\n");
}

// A workbook written by our own writer, as bytes: each sheet a list of rows of cells (a cell
// that reads as a number is written as one).
QByteArray WrittenWorkbook(const QTemporaryDir& dir, const QList<QPair<QString, QList<QStringList>>>& sheets)
{
    // Every call uses this one path, which is why the result is returned as bytes and not as a
    // file name.
    const QString path = dir.filePath(QStringLiteral("import-seed.xlsx"));
    // Takes away the workbook of an earlier call before the new one is written to the same path.
    QFile::remove(path);
    qv::workbook::TWorkbookWriter w(path);
    for (const auto& [name, rows] : sheets) {
        const int sheet = w.AddSheet(name);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                bool number = false;
                // This decides the cell type from the text alone. The code 010101001001 reads as a
                // number and is stored as 10101001001 without its leading zero, while A.1,
                // 1-1*r1.1 and =1+2 remain text.
                const double v = rows[r][c].toDouble(&number);
                // An empty entry writes no cell at all but still takes up its column, so the
                // entries after it stay in place.
                if (rows[r][c].isEmpty()) continue;
                if (number)
                    w.WriteNumber(sheet, r, c, v);
                else
                    w.WriteText(sheet, r, c, rows[r][c]);
            }
    }
    QString error;
    if (!w.Save(&error)) {
        std::fprintf(stderr, "cannot write an import seed workbook: %s\n", qPrintable(error));
        std::exit(1);
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The imports of other programs' and other projects' files, the price loading and the
// price assistant's messages, and the collaboration server's line replies.
void ImportReaders(const QTemporaryDir& dir)
{
    namespace ys5 = qv::testsupport::ys5;
    Seed(QStringLiteral("edition2003_import"), QStringLiteral("packed.ys5"), ys5::SampleProject(3).Ys5());
    // A single sample project, written with the same argument 200 that makes the multi-block seed
    // in Edition2003.
    Seed(QStringLiteral("edition2003_import"), QStringLiteral("one.ys5"), ys5::SampleProject(1).Ys5(200));

    // The import's sheet: number, code, name, unit, quantity, price; a division, bills, norm
    // items with coefficient suffixes and a main material.
    const QList<QStringList> bill = {
        {QStringLiteral("序号"), QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("计量单位"),
         QStringLiteral("工程量"), QStringLiteral("综合单价")},
        {QString(), QStringLiteral("A.1"), QStringLiteral("土石方工程")},
        {QStringLiteral("1"), QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"),
         QStringLiteral("120.5"), QStringLiteral("3.2")},
        {QString(), QStringLiteral("1-1*r1.1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("30")},
        {QString(), QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t"), QStringLiteral("2")},
        {QStringLiteral("2"), QStringLiteral("010101002001"), QStringLiteral("挖一般土方"), QStringLiteral("m3"),
         QStringLiteral("=1+2"), QString()},
    };
    // The second sheet is given no rows, so the import also has a sheet without any content to
    // deal with.
    const QByteArray sheet = WrittenWorkbook(dir, {{QStringLiteral("分部分项"), bill}, {QStringLiteral("措施"), {}}});
    // The two seeds share the workbook and differ in the first byte: 0 has all bits clear, 0x0f
    // has the low four set.
    Seed(QStringLiteral("excel_import"), QStringLiteral("full.xlsx"), QByteArray(1, '\0') + sheet);
    Seed(QStringLiteral("excel_import"), QStringLiteral("quick.xlsx"), QByteArray(1, '\x0f') + sheet);

    const QByteArray project = qv::fuzz::SmallProjectImage(dir.filePath(QStringLiteral("import-seed.yss")));
    // Again one file under two settings, with all bits clear here and the low five set in the next
    // seed.
    Seed(QStringLiteral("project_import"), QStringLiteral("replace.yss"), QByteArray(1, '\0') + project);
    Seed(QStringLiteral("project_import"), QStringLiteral("append.yss"), QByteArray(1, '\x1f') + project);

    // The price sheet in the columns the loading takes by default: number, code, name, spec,
    // unit, price.
    const QList<QStringList> prices = {
        {QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"),
         QStringLiteral("单位"), QStringLiteral("单价")},
        {QStringLiteral("1"), QStringLiteral("C0111"), QStringLiteral("水泥"), QStringLiteral("32.5"),
         QStringLiteral("t"), QStringLiteral("410")},
        {QStringLiteral("2"), QStringLiteral("R00001"), QStringLiteral("综合工日"), QString(), QStringLiteral("工日"),
         QStringLiteral("135")},
        {QStringLiteral("3"), QStringLiteral("C0112"), QStringLiteral("砂"), QString(), QStringLiteral("kg"),
         QStringLiteral("0.08")},
    };
    // Both sheets carry the same prices, so every code appears twice in the workbook. The file of
    // the earlier call is overwritten here, which does no harm since its bytes are already in
    // memory.
    Seed(QStringLiteral("price_load"), QStringLiteral("prices.xlsx"),
         QByteArray(1, '\0') + WrittenWorkbook(dir, {{QStringLiteral("价格"), prices}, {QStringLiteral("二"), prices}}));
    // The project's resources are listed by their consumption: a calculated project.
    {
        qv::documents::TProjectFile calculated;
        qv::test_support::BuildSmallProject(calculated);
        // Has to come before the save, so that the file holds the calculated amounts. The seed is
        // skipped when saving or reopening fails.
        calculated.Calculate();
        const QString path = dir.filePath(QStringLiteral("calculated.yss"));
        QFile f(path);
        if (calculated.Savetofile(path) && f.open(QIODevice::ReadOnly))
            Seed(QStringLiteral("price_load"), QStringLiteral("project.yss"), QByteArray(1, '\x1f') + f.readAll());
    }

    // A seed may hold several messages, one per line: the fifth has three and the sixth two. The
    // fourth gives resource 1 two prices, 300 and then 320, and also names the number -1, so
    // repeated and unmatched entries are covered.
    const char* const messages[] = {
        "{\"Identifier\":\"GetResource\",\"ProjectName\":\"示例工程\"}",
        "{\"Identifier\":\"GetResource\",\"ProjectName\":\"别的\",\"Action\":7,\"SubAction\":1}",
        "{\"Identifier\":\"InputAllResRate\",\"ProjectName\":\"示例工程\",\"Materials\":[{\"MaterialID\":0,"
        "\"Price\":321.5,\"PriceSource\":\"信息价\",\"Brand\":\"b\",\"Company\":\"c\",\"TaxRatio\":13,"
        "\"PricePreTaxRate\":300}]}",
        "{\"Identifier\":\"InputAllResRate\",\"ProjectName\":\"示例工程\",\"Materials\":[{\"MaterialID\":1,"
        "\"Price\":300},{\"MaterialID\":1,\"Price\":320},{\"MaterialID\":-1,\"Price\":1},{\"MaterialID\":2,\"Price\":7}]}",
        "{\"Identifier\":\"GetCurProjectRegion\",\"ProjectName\":\"示例工程\"}\n"
        "{\"Identifier\":\"HeartBeat\",\"ProjectName\":\"示例工程\"}\n{\"Identifier\":\"UnlockProject\"}",
        "{\"Identifier\":\"Inset\",\"ProjectName\":\"x\",\"Hwnd\":4711}\n"
        "{\"Identifier\":\"GetResource\",\"ProjectName\":\"x\",\"Action\":10}",
    };
    int n = 0;
    for (const char* m : messages) Seed(QStringLiteral("zuvk_message"), QStringLiteral("m%1").arg(++n), QByteArray(m));

    // Line replies of the collaboration server; the first byte is the request.
    const struct {
        int request;
        const char* reply;
    } replies[] = {
        {0, "#3\r\n"},
        {1, "#2\r\nP-1\r\n教学楼\r\nme\r\n2026-01-02\r\n3\r\n120\r\n备注\r\nqv\r\nG-1\r\n"
            "P-2\r\n宿舍\r\nyou\r\n2026-01-03\r\n1\r\n8\r\n\r\nqv\r\n\r\n"},
        {2, "0\r\n#1\r\nP-1\r\n教学楼\r\nme\r\n2026-01-02\r\n3\r\n120\r\n备注\r\nqv\r\n"},
        {3, "0\r\n0\r\n"},
        {4, "#2\r\n"},
        {5, "#1\r\nG-1\r\nPT-01\r\n平台工程\r\n2026-01-01\r\n在建\r\n"},
        {6, "0\r\n2\r\n1\r\n图纸\r\n说明\r\n99\r\n默认\r\n\r\n"},
        {7, "0\r\n#4\r\n"},
        {11, "0\r\n2\r\nme\r\n我\r\nx\r\nyou\r\n你\r\ny\r\n"},
        {12, "0\r\nme\r\n"},
        {14, "0\r\n140\r\n7\r\n"},
        {15, "0\r\n1\r\nW-1\r\n工作组\r\n2\r\n"},
    };
    for (const auto& r : replies)
        Seed(QStringLiteral("cloud_lists"), QStringLiteral("r%1").arg(r.request),
             QByteArray(1, char(r.request)) + QByteArray(r.reply));
}

}  // namespace

// 2003-edition project files from our own writer: packed, unpacked, in several blocks, at
// an old version; and expressions of that edition's parser.
void Edition2003()
{
    namespace ys5 = qv::testsupport::ys5;
    const ys5::WrittenProject sample = ys5::SampleProject(3);
    Seed(QStringLiteral("edition2003"), QStringLiteral("packed.ys5"), sample.Ys5());
    Seed(QStringLiteral("edition2003"), QStringLiteral("blocks.ys5"), sample.Ys5(200));
    Seed(QStringLiteral("edition2003"), QStringLiteral("unpacked.ys5"), sample.CompoundFile());
    Seed(QStringLiteral("edition2003"), QStringLiteral("v20.ys5"), ys5::SampleProject(2, 20).Ys5());
    // The texts include a unit in angle brackets, a minus directly after an operator, names in
    // brackets and braces, and a division by zero: SQRT(ABS(-4))/(1-1) is 2 divided by 0.
    const char* const texts[] = {"50%*[清单项目费]", "10<m3>*2+ROUND(2.5)", "7 MOD (3)*-2^2",
                                 "[费用.甲]*2", "{x}+[P1.k.s]", "SQRT(ABS(-4))/(1-1)"};
    int n = 0;
    for (const char* t : texts)
        Seed(QStringLiteral("edition2003_parser"), QStringLiteral("e%1").arg(++n), QByteArray(t));
}

// The side files of the frame and the pricing tools: a stored report, the regulations'
// index and the custom price rules.
void SideTexts()
{
    // This is the stored report of the documents, a different type from the report engine's class
    // of the same name used in Reports.
    qv::documents::TReportItem stored;
    stored.Name = QStringLiteral("分部分项工程量清单");
    stored.XParam = QStringLiteral("1");
    Seed(QStringLiteral("stored_report"), QStringLiteral("packed"), Written([&](QIODevice* d) { stored.SavetoStream(d); }));
    // The text is converted to the encoding its XML header declares; the two must agree for the
    // Chinese names to be read. The index nests one part in another and spells the element both
    // part and Part.
    Seed(QStringLiteral("rule_catalogue"), QStringLiteral("index.xml"),
         qv::text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><index>"
                                           "<part name=\"计价规范\"><doc name=\"清单计价规范\" path=\"规范/清单.html\" keyword=\"计价\"/>"
                                           "<Part name=\"地方\"><doc name=\"人工\" path=\"/a.pdf\" keyword=\"调价\"/></Part></part>"
                                           "<doc name=\"外面\" path=\"b.html\" keyword=\"\"/></index>")));
    // In both rules count equals the number of months named in the formula: m2 and m5 give 2, m1
    // alone gives 1.
    Seed(QStringLiteral("price_rules"), QStringLiteral("pricerule.xml"),
         qv::text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<data>\r\n"
                                           "  <rule calcname=\"均价\" calcstr=\"m2*1+m5*2\" count=\"2\"/>\r\n"
                                           "  <rule calcname=\"季度\" calcstr=\"m1*0.25\" count=\"1\"/>\r\n</data>\r\n")));
    // Each line maps a project file name to the path of a backup, split at the equals sign. The
    // first has Chinese characters on both sides, hence the conversion to code page 936.
    Seed(QStringLiteral("backup_list"), QStringLiteral("baks"),
         qv::text::toCp936(QStringLiteral("示例工程.yss=/home/u/工程备份/示例工程(3).yss_bak\r\nb.yss=/tmp/b(1).yss_bak\r\n")));
    // The two entries differ in visibility, and the second has an empty hint, so both cases of
    // each attribute are present.
    Seed(QStringLiteral("hotkey"), QStringLiteral("hotkey.xml"),
         qv::text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><shortcut><mainwin>"
                                           "<actfile_open caption=\"打开\" hotkey=\"16463\" hint=\"打开文件\" visible=\"1\"/>"
                                           "<actflow_calc caption=\"计算\" hotkey=\"116\" hint=\"\" visible=\"0\"/>"
                                           "</mainwin></shortcut>")));
}

// Returns 2 for wrong usage, while a failed seed ends the program with 1 from inside the builder.
// The order of the builders is free as far as their working files go, because each uses its own
// names in the temporary folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_fuzz_seeds <folder>\n");
        return 2;
    }
    // The application object and the registered document classes have to exist before the first
    // project is built or saved.
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    gRoot = QDir(QString::fromLocal8Bit(argv[1]));
    // Creates the target folder itself, including missing parents.
    gRoot.mkpath(QStringLiteral("."));
    // Holds the working files of all builders and is deleted with its content when main returns,
    // so only the seeds remain.
    QTemporaryDir dir;
    Storage(dir);
    Filer();
    Project(dir);
    Reports();
    SideTexts();
    Cloud();
    Expressions();
    Scripts();
    Workbook(dir);
    JetDatabase();
    Archive();
    LibraryImport(dir);
    Mht();
    CloudWeb();
    ObjectStore();
    GridFs();
    NodePackage(dir);
    Edition2003();
    ImportReaders(dir);
    // Each page of the small project in its own file.
    {
        qv::documents::TProjectFile file;
        qv::test_support::BuildSmallProject(file);
        qv::model::TStructNode* unit = file.StructRoot()->GetStructNodes(0);
        // Without a first unit the loop does not run at all. Each sheet becomes one seed, named by
        // its index.
        for (int p = 0; unit && p < unit->GetSheetCount(); ++p)
            Seed(QStringLiteral("page_file"), QString::number(p), qv::documents::PageBytes(unit->GetSheetNodes(p)));
    }
    Seed(QStringLiteral("template_catalog"), QStringLiteral("project"),
         qv::fuzz::SmallProjectImage(dir.filePath(QStringLiteral("template.yss"))));
    Seed(QStringLiteral("dataset"), QStringLiteral("packet"), DataSetPacket());
    // The readers whose damaged files were found first start from those files.
    const auto damaged = [](const QString& AHarness, const char* AFile) {
        // QV_SOURCE_DIR must be defined by the build as a quoted string, because it is joined to
        // the next literal at compile time.
        QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/") + QLatin1String(AFile));
        if (f.open(QIODevice::ReadOnly))
            Seed(AHarness, QFileInfo(f.fileName()).fileName(), f.readAll());
    };
    damaged(QStringLiteral("rtf"), "platform/richtext/fixtures/rtf-bullet-spreads.rtf");
    damaged(QStringLiteral("ini_text"), "platform/text/fixtures/ini-key-not-cp936.ini");
    damaged(QStringLiteral("settings_xml"), "app/fixtures/settings-values-outside-gbk.xml");
    damaged(QStringLiteral("settings_xml"), "app/fixtures/settings-name-outside-gbk.xml");
    damaged(QStringLiteral("cost_table"), "documents/fixtures/costtable-nextrowid-max.jsb4");
    // The same damaged file also starts a second harness, which gets its own copy.
    damaged(QStringLiteral("side_files"), "documents/fixtures/costtable-nextrowid-max.jsb4");
    // Harnesses whose readers have no writer among the seeds start from nothing.
    Seed(QStringLiteral("prepared_report"), QStringLiteral("empty"), QByteArray());
    Seed(QStringLiteral("price_pack"), QStringLiteral("empty"), QByteArray());
    // These join the seeds written earlier by Workbook and JetDatabase in the same folders, under
    // names of their own.
    damaged(QStringLiteral("workbook"), "library_import/fixtures/grid-zz20000.xlsx");
    damaged(QStringLiteral("workbook"), "platform/workbook/fixtures/freexl-iconv-stack-overread.xls");
    damaged(QStringLiteral("jet_database"), "platform/db/fixtures/jet-table-read-twice.mdb");
    damaged(QStringLiteral("jet_database"), "platform/db/fixtures/jet-props-record-len-zero.mdb");
    return 0;
}
