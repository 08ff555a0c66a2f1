#include "documents/records/data_source_list.h"

#include "model/core/model_types.h"
#include "model/storage/record_stream.h"
#include "platform/filer/filer.h"

namespace qv::documents {

void TDataSourceItem::Assign(const TDataSourceItem& ASource) {
    if (&ASource == this)
        return;
    Used = ASource.Used;
    Kind = ASource.Kind;
    Code = ASource.Code;
    CodeChoices.Assign(ASource.CodeChoices);
    IndStrChoices.Assign(ASource.IndStrChoices);
    IndStrs.Assign(ASource.IndStrs);
    MergeRation = ASource.MergeRation;
    HasFilter = ASource.HasFilter;
    FilterText = ASource.FilterText;
    IncChildNode = ASource.IncChildNode;
    ExportVsData = ASource.ExportVsData;
    // A copied report must collect the same data as its original, so this flag travels too.
    NoSplitCLBasic = ASource.NoSplitCLBasic;
}

void TDataSourceItem::ReadItem(filer::TReader& AReader, int AVersion) {
    Used = AReader.ReadBoolean();
    Kind = AReader.ReadInteger();
    Code = AReader.ReadString();
    CodeChoices.LoadfromReader(AReader, AVersion);
    IndStrChoices.LoadfromReader(AReader, AVersion);
    IndStrs.LoadfromReader(AReader, AVersion);
    if (AVersion > 55) {
        MergeRation = AReader.ReadBoolean();
        HasFilter = AReader.ReadBoolean();
        FilterText = AReader.ReadString();
    }
    if (AVersion > 64)
        IncChildNode = AReader.ReadBoolean();
    if (AVersion > 71)
        ExportVsData = AReader.ReadBoolean();
    if (AVersion > 87)
        NoSplitCLBasic = AReader.ReadBoolean();
}

void TDataSourceItem::WriteItem(filer::TWriter& AWriter, int AVersion) const {
    AWriter.WriteBoolean(Used);
    AWriter.WriteInteger(Kind);
    AWriter.WriteString(Code);
    model::TtheStringList::SavetoWriter(CodeChoices, AWriter, AVersion);
    model::TtheStringList::SavetoWriter(IndStrChoices, AWriter, AVersion);
    model::TtheStringList::SavetoWriter(IndStrs, AWriter, AVersion);
    if (AVersion > 55) {
        AWriter.WriteBoolean(MergeRation);
        AWriter.WriteBoolean(HasFilter);
        AWriter.WriteString(FilterText);
    }
    if (AVersion > 64)
        AWriter.WriteBoolean(IncChildNode);
    if (AVersion > 71)
        AWriter.WriteBoolean(ExportVsData);
    if (AVersion > 87)
        AWriter.WriteBoolean(NoSplitCLBasic);
}

TDataSourceList::TDataSourceList(TReportItem* AOwner) : fOwner(AOwner) {
    for (int i = 0; i < DefaultCount; ++i)
        fItems.push_back(std::make_unique<TDataSourceItem>(this));
}

TDataSourceList::~TDataSourceList() = default;

void TDataSourceList::Assign(const TDataSourceList& ASource) {
    if (&ASource == this)
        return;
    fItems.clear();
    for (const auto& source : ASource.fItems) {
        fItems.push_back(std::make_unique<TDataSourceItem>(this));
        fItems.back()->Assign(*source);
    }
}

TDataSourceItem* TDataSourceList::GetItems(int Index) const {
    return Index >= 0 && Index < GetItemCount() ? fItems[size_t(Index)].get() : nullptr;
}

bool TDataSourceList::ReadSources(filer::TReader& Reader, int Version) {
    fItems.clear();
    try {
        const qint32 count = Reader.ReadInteger();
        // Every source costs bytes, so a damaged count ends at the end of the data.
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TDataSourceItem>(this);
            item->ReadItem(Reader, Version);
            fItems.push_back(std::move(item));
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

void TDataSourceList::WriteSources(filer::TWriter& Writer, int Version) const {
    Writer.WriteInteger(GetItemCount());
    for (const auto& item : fItems)
        item->WriteItem(Writer, Version);
}

bool TDataSourceList::LoadfromStream(QIODevice* AStream) {
    return model::LoadVersionedStream(AStream, [this](filer::TReader& reader, int version) {
        return ReadSources(reader, version);
    });
}

bool TDataSourceList::SavetoStream(QIODevice* AStream) const {
    return model::SaveVersionedStream(AStream, model::CurrentFileVersion,
                                      [this](filer::TWriter& writer) {
                                          WriteSources(writer, model::CurrentFileVersion);
                                      });
}

}  // namespace qv::documents
