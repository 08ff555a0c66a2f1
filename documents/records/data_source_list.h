#pragma once
// The data sources of a stored report: up to five levels, each telling the report-data
// builder what to collect (which kind of data, for which codes and 特符 marks, with
// which filter). They are plain settings here; the builder interprets them.

#include "model/core/model_fwd.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::documents {

class TReportItem;
class TDataSourceList;

class TDataSourceItem {
public:
    explicit TDataSourceItem(TDataSourceList* AOwner = nullptr) : fOwner(AOwner) {}

    // Fields in stream order; the number is the version above which a field is stored.
    bool Used = false;
    int Kind = 0;                          // index into the report data-source kind table
    QString Code;                          // codes separated by "\"
    model::TtheStringList CodeChoices;
    model::TtheStringList IndStrChoices;   // "mark|description" lines
    model::TtheStringList IndStrs;         // the chosen marks
    bool MergeRation = false;              // 55
    bool HasFilter = false;                // 55
    QString FilterText;                    // 55
    bool IncChildNode = false;             // 64
    bool ExportVsData = false;             // 71
    bool NoSplitCLBasic = false;           // 87

    TDataSourceList* Owner() const { return fOwner; }
    void Assign(const TDataSourceItem& ASource);
    // Short or damaged data raises filer::EReadError.
    void ReadItem(filer::TReader& AReader, int AVersion);
    void WriteItem(filer::TWriter& AWriter, int AVersion) const;

private:
    friend class TDataSourceList;
    TDataSourceList* fOwner;
};

class TDataSourceList {
public:
    static constexpr int DefaultCount = 5;

    explicit TDataSourceList(TReportItem* AOwner = nullptr);
    ~TDataSourceList();
    TDataSourceList(const TDataSourceList&) = delete;
    TDataSourceList& operator=(const TDataSourceList&) = delete;

    TReportItem* Owner() const { return fOwner; }
    void Assign(const TDataSourceList& ASource);
    int GetItemCount() const { return int(fItems.size()); }
    TDataSourceItem* GetItems(int Index) const;  // nullptr out of range

    // The body: an integer count, then each source. A read replaces the sources; false on
    // short or damaged data (the sources read until then stay).
    bool ReadSources(filer::TReader& Reader, int Version);
    void WriteSources(filer::TWriter& Writer, int Version) const;
    // The version first, then the body (written at the current version). Too new data
    // raises TBudgetException.
    bool LoadfromStream(QIODevice* AStream);
    bool SavetoStream(QIODevice* AStream) const;

private:
    TReportItem* fOwner;
    std::vector<std::unique_ptr<TDataSourceItem>> fItems;
};

}  // namespace qv::documents
