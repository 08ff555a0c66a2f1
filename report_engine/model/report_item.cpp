/*
 * Loads and saves the stored form of a report template: a version number, the model as one block,
 * the data script, the data design and the run flag. Reading gathers everything in local copies
 * and hands them to the item only at the end, so a refused or damaged stream leaves the item as it
 * was. The version decides which parts are present, so the tests in the reader and the writer
 * belong together. The model block carries a version of its own, which TzpReport checks.
 */
#include "report_engine/model/report_item.h"

#include "platform/dataset/client_data_set.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>

namespace qv::report {

using qv::dataset::TClientDataSet;
using qv::filer::EReadError;
using qv::filer::TReader;
using qv::filer::TWriter;

TReportItem::TReportItem()
    : Model(std::make_unique<TzpReport>()), DataScript(DefaultDataScript()) {}

TReportItem::~TReportItem() = default;

// The header line takes today's date at the time of the call, so the text differs from day to day.
// A template read later replaces these lines with its stored script.
QStringList TReportItem::DefaultDataScript() {
    return {QString(60, QLatin1Char('/')),
            QStringLiteral("// 功能:"),
            QStringLiteral("// 非专业人员不能随意更改，否则会引起报表打印出输错误。"),
            QStringLiteral("// 作者：         创建时间:%1").arg(qv::rtl::DateToStr(qv::rtl::Date())),
            QStringLiteral("//"),
            QStringLiteral("// 修改内容:"),
            QStringLiteral("//   编号    作者     修改时间    修改内容 "),
            QStringLiteral("//    1 "),
            QString(61, QLatin1Char('/')),
            QStringLiteral("begin"),
            QStringLiteral("{在这地方写代码}"),
            QString(),
            QStringLiteral("end;")};
}

QString EngineDataSetName(int index) {
    if (index == 0) return QStringLiteral("cdsMaster");
    // Index 1 has no digit in its name, so it cannot go through the pattern below, which would
    // give cdsTable1.
    if (index == 1) return QStringLiteral("cdsTable");
    if (index >= 2 && index <= 6) return QStringLiteral("cdsTable%1").arg(index);
    return QString();
}

namespace {

// Designs of the oldest templates list ZCODE, ZNAME and ZTYPE only; they belong to the
// master data set. A packet in a form this engine cannot read is kept as it is, so the
// rest of the template still loads.
QByteArray convertOldDesign(const QByteArray& old) {
    if (old.isEmpty() || !TClientDataSet::IsPacket(old)) return old;
    try {
        TClientDataSet source;
        source.SetData(old);
        TClientDataSet design;
        design.AddFieldDef(QStringLiteral("ZCODE"), qv::dataset::ftString, 20);
        design.AddFieldDef(QStringLiteral("ZNAME"), qv::dataset::ftString, 50);
        design.AddFieldDef(QStringLiteral("ZTYPE"), qv::dataset::ftInteger);
        design.AddFieldDef(QStringLiteral("ZDATASET"), qv::dataset::ftString, 50);
        design.CreateDataSet();
        // Any of the three fields may be absent from the old packet; its column then stays unset
        // in the new rows instead of the whole conversion failing.
        const bool hasCode = source.HasField(QStringLiteral("ZCODE"));
        const bool hasName = source.HasField(QStringLiteral("ZNAME"));
        const bool hasType = source.HasField(QStringLiteral("ZTYPE"));
        for (source.First(); !source.Eof(); source.Next()) {
            design.Append();
            if (hasCode) design.SetValue(0, source.Value(QStringLiteral("ZCODE")));
            if (hasName) design.SetValue(1, source.Value(QStringLiteral("ZNAME")));
            if (hasType) design.SetValue(2, source.Value(QStringLiteral("ZTYPE")));
            design.SetValue(3, QStringLiteral("cdsMaster"));
            design.Post();
        }
        return design.Data();
    } catch (const qv::dataset::EDatabaseError&) {
        return old;
    }
}

}  // namespace

bool ReadTemplateStream(TReportItem& item, QIODevice* device) {
    // Kept because a version 5 stream has to be read a second time from its first byte.
    const qint64 start = device->pos();
    auto model = std::make_unique<TzpReport>();
    // The locals start from the item's present values, so a part that the stream lacks stays as it
    // is: a version 1 stream has no design, and the item keeps its own.
    QStringList script = item.DataScript;
    QByteArray design = item.DataDesign;
    bool execute = item.ExecuteDataScript;
    qint32 v;
    {
        TReader r(device);
        v = r.ReadInteger();
        if (v > kTemplateVersion) return false;
        if (v != 5) {
            if (!model->LoadModelStream(r.ReadBlock())) return false;
            script = [&] {
                const qint32 c = r.ReadInteger();
                // The count is checked against the bytes left before the loop, so a damaged count
                // cannot start a huge read.
                if (c < 0 || c > r.BytesLeft()) throw EReadError("报表模板数据已损坏。");
                QStringList lines;
                for (qint32 i = 0; i < c; ++i) lines << r.ReadString();
                return lines;
            }();
            // Version 8 and later hold the four-field design; versions 2 to 7 pass through the
            // conversion.
            if (v > 7)
                design = r.ReadBlock();
            else if (v >= 2)
                design = convertOldDesign(r.ReadBlock());
            // Streams before version 7 have no flag, and their script counts as one that runs.
            execute = v < 7 ? true : r.ReadBoolean();
        }
    }
    // The reader above is already out of scope here, so it no longer uses the device when the
    // position is moved back. The 5 just read was the model's own version number, which
    // LoadModelStream must see again.
    if (v == 5) {
        // A bare model stream of model version 5.
        if (!device->seek(start)) throw EReadError("报表模板数据不能重读。");
        if (!model->LoadModelStream(device)) return false;
    }
    item.Model = std::move(model);
    item.DataScript = script;
    item.DataDesign = design;
    item.ExecuteDataScript = execute;
    return true;
}

void WriteTemplateStream(const TReportItem& item, QIODevice* device, int version) {
    TStreamLayout layout;
    layout.Version = version;
    WriteTemplateStream(item, device, layout);
}

void WriteTemplateStream(const TReportItem& item, QIODevice* device, const TStreamLayout& L) {
    const int v = L.Version;
    // The model is first written to memory, because the template holds it as one block that the
    // reader takes whole.
    QByteArray model;
    {
        QBuffer buffer(&model);
        buffer.open(QIODevice::WriteOnly);
        item.Model->SaveModelStream(&buffer, L);
    }
    TWriter w(device, qv::filer::TextMode::Utf8WhenDiffers);
    // With 8 in the header the reader takes the design unconverted and reads the run flag, while
    // the model block still says 17.
    w.WriteInteger(v == 17 ? 8 : v);
    w.WriteBlock64(model);
    w.WriteInteger(qint32(item.DataScript.size()));
    for (const QString& line : item.DataScript) w.WriteString(line);
    if (!L.Exact || v >= 2) w.WriteBlock64(item.DataDesign);
    if (!L.Exact || v >= 7) w.WriteBoolean(item.ExecuteDataScript);
    w.FlushBuffer();
}

}  // namespace qv::report
