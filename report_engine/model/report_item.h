#pragma once
// The report template that a report object loads, runs and saves: the report model, the
// data script, the data design (the list of fields a report may use, as a data-set packet)
// and whether the data script runs. Hosts keep templates as opaque streams, so the template
// stream is a stored format readable across versions.

#include "report_engine/model/zp_report.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

namespace qv::report {

constexpr int kTemplateVersion = 29;

// A field label set by the host at run time; never stored.
struct TFieldLable {
    QString Name;
    QString Caption;
    QString Format;
    int32_t Value = 0;  // used as ZTYPE
    QString DataSetName;
};

class TReportItem {
public:
    TReportItem();  // a new model, the default data script, an empty design
    ~TReportItem();
    TReportItem(const TReportItem&) = delete;
    TReportItem& operator=(const TReportItem&) = delete;

    std::unique_ptr<TzpReport> Model;
    QStringList DataScript;
    QByteArray DataDesign;  // a data-set packet (fields ZCODE, ZNAME, ZTYPE, ZDATASET) or empty
    bool ExecuteDataScript = false;
    QList<TFieldLable> FieldLables;

    static QStringList DefaultDataScript();
};

// Reads a template stream from the device's position into the template. False when the
// stream is refused (a newer version, a refused model); qv::filer::EReadError for a damaged
// stream. The template changes only when the read succeeds.
bool ReadTemplateStream(TReportItem& item, QIODevice* device);
// Appends a template stream of the given version (17 is written as 8, with the model at 17).
void WriteTemplateStream(const TReportItem& item, QIODevice* device, int version);
// The same with the exact layout of an older version (see TStreamLayout).
void WriteTemplateStream(const TReportItem& item, QIODevice* device, const TStreamLayout& layout);

// The data-set names of the engine's data sets by index: 0 cdsMaster, 1 cdsTable,
// 2..6 cdsTable2..cdsTable6; empty outside 0..6.
QString EngineDataSetName(int index);

}  // namespace qv::report
