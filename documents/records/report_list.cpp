#include "documents/records/report_list.h"

#include "documents/records/data_source_list.h"
#include "documents/records/record_io.h"
#include "documents/files/version.h"
#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

namespace qv::documents {

using model::TtheMemoryStream;

namespace {
// The report-template version that goes with a format version; 0 outside the table.
int TemplateVersionOf(int AVer) {
    const TVersionInfo* info = FindVersionInfo(AVer);
    return info ? info->ReportVersion : 0;
}
}  // namespace

// ---- TReportItem --------------------------------------------------------------------------------

TReportItem::TReportItem()
    : fDataSources(std::make_unique<TDataSourceList>(this)),
      fTemplate(std::make_unique<TtheMemoryStream>()) {}

TReportItem::~TReportItem() = default;

const QByteArray& TReportItem::ReportBytes() const { return fTemplate->Bytes(); }

void TReportItem::Assign(const TReportItem& ASource) {
    if (&ASource == this)
        return;
    Checked = ASource.Checked;
    Name = ASource.Name;
    fDataSources->Assign(*ASource.fDataSources);
    XParam = ASource.XParam;
    YParam = ASource.YParam;
    ZParam = ASource.ZParam;
    Level = ASource.Level;
    fTemplate->SetBytes(ASource.fTemplate->Bytes());
    Lines.Assign(ASource.Lines);
    SpecialMark = ASource.SpecialMark;
}

void TReportItem::SetReportStream(QIODevice* AStream) {
    QByteArray bytes;
    if (AStream && (AStream->isSequential() || AStream->seek(0)))
        bytes = AStream->readAll();
    fTemplate->SetBytes(bytes);
    if (fOwner)
        fOwner->SetModified(true);
}

void TReportItem::GetReportStream(QIODevice* AStream) const {
    if (AStream)
        AStream->write(fTemplate->Bytes());
}

QByteArray TReportItem::TemplateForVersion(int AVer) {
    if (AVer == model::CurrentFileVersion)
        return fTemplate->Bytes();
    const int wanted = TemplateVersionOf(AVer);
    if (wanted == 0 || wanted == TemplateVersionOf(model::CurrentFileVersion))
        return fTemplate->Bytes();
    const TOnReportStreamToVersionEnvent* handler = fOwner ? fOwner->ConversionHandler()
                                                           : nullptr;
    if (!handler)
        return fTemplate->Bytes();
    TtheMemoryStream converted;
    (*handler)(this, wanted, &converted);
    // A template the handler could not convert is stored as it is.
    return converted.size() > 0 ? converted.Bytes() : fTemplate->Bytes();
}

bool TReportItem::LoadfromReader(filer::TReader& AReader, int AVer) {
    try {
        Name = AReader.ReadString();
        if (!fDataSources->ReadSources(AReader, AVer))
            return false;
        XParam = AReader.ReadString();
        YParam = AReader.ReadString();
        ZParam = AReader.ReadString();
        Level = model::TAttrib(AReader.ReadInteger());
        fTemplate->SetBytes(AReader.ReadBlock());
        Lines.LoadfromReader(AReader, AVer);
        if (AVer > 28)
            SpecialMark = AReader.ReadString();
        if (AVer > 52)
            Expanded = AReader.ReadBoolean();
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

void TReportItem::SavetoWriter(filer::TWriter& AWriter, int AVer) {
    AWriter.WriteString(Name);
    fDataSources->WriteSources(AWriter, AVer);
    AWriter.WriteString(XParam);
    AWriter.WriteString(YParam);
    AWriter.WriteString(ZParam);
    AWriter.WriteInteger(Level);
    AWriter.WriteBlock(TemplateForVersion(AVer));
    model::TtheStringList::SavetoWriter(Lines, AWriter, AVer);
    if (AVer > 28)
        AWriter.WriteString(SpecialMark);
    if (AVer > 52)
        AWriter.WriteBoolean(Expanded);
}

bool TReportItem::SavetoStream(QIODevice* AStream) {
    return SavetoStreamVer(AStream, model::CurrentFileVersion);
}

bool TReportItem::SavetoStreamVer(QIODevice* AStream, int AVer) {
    return WriteCompressedRecord(AStream, AVer,
                                 [&](filer::TWriter& writer) { SavetoWriter(writer, AVer); });
}

// Uncompressed item streams load too. A report file is a few hundred kilobytes even with
// pictures: a small file that inflates beyond the bound is refused before it is unpacked.
bool TReportItem::LoadfromStream(QIODevice* AStream) {
    constexpr qint64 kMaxReportBytes = qint64(64) << 20;
    return ReadCompressedRecord(
        AStream,
        [this](filer::TReader& reader, int version) { return LoadfromReader(reader, version); },
        true, kMaxReportBytes);
}

// ---- TReportList --------------------------------------------------------------------------------

TReportList::TReportList() = default;

TReportList::~TReportList() = default;

void TReportList::SetDocument(model::TModelDocument* ADocument,
                              const TOnReportStreamToVersionEnvent* AReportStreamToVersion) {
    fDocument = ADocument;
    fReportStreamToVersion = AReportStreamToVersion;
}

const TOnReportStreamToVersionEnvent* TReportList::ConversionHandler() const {
    return fDocument && fReportStreamToVersion && *fReportStreamToVersion
               ? fReportStreamToVersion
               : nullptr;
}

TReportItem* TReportList::Adopt(int AIndex, std::unique_ptr<TReportItem> AItem) {
    if (!AItem)
        return nullptr;
    AItem->fOwner = this;
    TReportItem* item = AItem.get();
    if (AIndex < 0 || AIndex >= GetItemCount())
        fItems.push_back(std::move(AItem));
    else
        fItems.insert(fItems.begin() + AIndex, std::move(AItem));
    SetModified(true);
    return item;
}

TReportItem* TReportList::AddItem() { return Adopt(-1, std::make_unique<TReportItem>()); }

TReportItem* TReportList::AddReportItem(std::unique_ptr<TReportItem> AItem) {
    return Adopt(-1, std::move(AItem));
}

TReportItem* TReportList::InsertItem(int AIndex) {
    return Adopt(AIndex, std::make_unique<TReportItem>());
}

TReportItem* TReportList::InsertReportItem(int AIndex, std::unique_ptr<TReportItem> AItem) {
    return Adopt(AIndex, std::move(AItem));
}

void TReportList::DeleteItem(int AIndex) {
    if (AIndex >= 0 && AIndex < GetItemCount())
        fItems.erase(fItems.begin() + AIndex);
}

void TReportList::Move(int ACurIndex, int ANewIndex) {
    const int count = GetItemCount();
    if (ACurIndex < 0 || ACurIndex >= count || ANewIndex < 0 || ANewIndex >= count ||
        ACurIndex == ANewIndex)
        return;
    std::unique_ptr<TReportItem> item = std::move(fItems[size_t(ACurIndex)]);
    fItems.erase(fItems.begin() + ACurIndex);
    fItems.insert(fItems.begin() + ANewIndex, std::move(item));
}

int TReportList::IndexOf(const TReportItem* AItem) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

TReportItem* TReportList::GetItems(int Index) const {
    return Index >= 0 && Index < GetItemCount() ? fItems[size_t(Index)].get() : nullptr;
}

void TReportList::ClearItems() { fItems.clear(); }

void TReportList::Assign(const TReportList& ASource) {
    if (&ASource == this)
        return;
    fItems.clear();
    for (const auto& source : ASource.fItems) {
        auto copy = std::make_unique<TReportItem>();
        copy->Assign(*source);
        copy->fOwner = this;
        fItems.push_back(std::move(copy));
    }
}

int TReportList::GetSelectedReport(int ALevel) const {
    return ALevel >= 2 && ALevel <= 4 ? fSelectedReport[size_t(ALevel - 2)] : 0;
}

void TReportList::SetSelectedReport(int ALevel, int AIndex) {
    if (ALevel >= 2 && ALevel <= 4)
        fSelectedReport[size_t(ALevel - 2)] = AIndex;
}

TReportGridState* TReportList::GetGridState(int ALevel) {
    return ALevel >= 2 && ALevel <= 4 ? &fGridState[size_t(ALevel - 2)] : nullptr;
}

void TReportList::SetModified(bool AValue) {
    model::TStructDocumentSite* site = model::StructSiteOf(fDocument);
    if (model::TStructNode* root = site ? site->StructRoot() : nullptr)
        root->SetModified(AValue);
}

bool TReportList::ReadBody(filer::TReader& AReader, int AVer) {
    fItems.clear();
    const qint32 count = AReader.ReadInteger();
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TReportItem>();
        item->fOwner = this;
        if (!item->LoadfromReader(AReader, AVer))
            return false;
        fItems.push_back(std::move(item));
    }
    if (AVer > 108)
        for (size_t level = 0; level < 3; ++level) {
            fSelectedReport[level] = AReader.ReadInteger();
            TReportGridState& state = fGridState[level];
            state.FocusedRow = AReader.ReadInteger();
            state.TopRow = AReader.ReadInteger();
            state.HorzScroll = AReader.ReadInteger();
            state.VertScroll = AReader.ReadInteger();
        }
    if (AVer > 117) {
        UseMargins = AReader.ReadBoolean();
        MarginLeft = AReader.ReadFloat();
        MarginRight = AReader.ReadFloat();
        MarginTop = AReader.ReadFloat();
        MarginBottom = AReader.ReadFloat();
        UseFooter = AReader.ReadBoolean();
        FooterLines.LoadfromReader(AReader, AVer);
        FooterAlign = AReader.ReadInteger();
        FooterHeight = AReader.ReadInteger();
        FooterFontName = AReader.ReadString();
        FooterFontSize = AReader.ReadInteger();
    }
    if (AVer > 121)
        FooterFontStyle = AReader.ReadInteger();
    if (AVer > 124) {
        UseLogo = AReader.ReadBoolean();
        LogoTop = AReader.ReadInteger();
        LogoMargin = AReader.ReadInteger();
        LogoWidth = AReader.ReadInteger();
        LogoHeight = AReader.ReadInteger();
        LogoPicture = AReader.ReadWideString();
        LogoPosition = AReader.ReadInteger();
    }
    return true;
}

void TReportList::WriteBody(filer::TWriter& AWriter, int AVer) {
    AWriter.WriteInteger(GetItemCount());
    for (const auto& item : fItems)
        item->SavetoWriter(AWriter, AVer);
    if (AVer > 108)
        for (size_t level = 0; level < 3; ++level) {
            AWriter.WriteInteger(fSelectedReport[level]);
            const TReportGridState& state = fGridState[level];
            AWriter.WriteInteger(state.FocusedRow);
            AWriter.WriteInteger(state.TopRow);
            AWriter.WriteInteger(state.HorzScroll);
            AWriter.WriteInteger(state.VertScroll);
        }
    if (AVer > 117) {
        AWriter.WriteBoolean(UseMargins);
        AWriter.WriteFloat(MarginLeft);
        AWriter.WriteFloat(MarginRight);
        AWriter.WriteFloat(MarginTop);
        AWriter.WriteFloat(MarginBottom);
        AWriter.WriteBoolean(UseFooter);
        model::TtheStringList::SavetoWriter(FooterLines, AWriter, AVer);
        AWriter.WriteInteger(FooterAlign);
        AWriter.WriteInteger(FooterHeight);
        AWriter.WriteString(FooterFontName);
        AWriter.WriteInteger(FooterFontSize);
    }
    if (AVer > 121)
        AWriter.WriteInteger(FooterFontStyle);
    if (AVer > 124) {
        AWriter.WriteBoolean(UseLogo);
        AWriter.WriteInteger(LogoTop);
        AWriter.WriteInteger(LogoMargin);
        AWriter.WriteInteger(LogoWidth);
        AWriter.WriteInteger(LogoHeight);
        AWriter.WriteWideString(LogoPicture);
        AWriter.WriteInteger(LogoPosition);
    }
}

bool TReportList::LoadfromStream(QIODevice* AStream) {
    return ReadCompressedRecord(AStream, [this](filer::TReader& reader, int version) {
        return ReadBody(reader, version);
    });
}

bool TReportList::SaveToStream(QIODevice* AStream, int Aver) {
    return WriteCompressedRecord(AStream, Aver,
                                 [&](filer::TWriter& writer) { WriteBody(writer, Aver); });
}

}  // namespace qv::documents
