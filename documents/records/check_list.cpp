#include "documents/records/check_list.h"

#include "documents/records/record_io.h"
#include "model/core/model_types.h"
#include "model/nodes/object_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

namespace qv::documents {

// ---- TCheckItem ---------------------------------------------------------------------------------

TCheckItem::TCheckItem() = default;

TCheckItem::~TCheckItem() {
    model::NotifyFreed(this);
}

void TCheckItem::ClearResultArray() { fResults.clear(); }

TCheckItemResult* TCheckItem::AddResult() {
    fResults.emplace_back();
    return &fResults.back();
}

TCheckItemResult* TCheckItem::AddResultItem(void* AData, int AType, const QString& ACode,
                                            const QString& AName, const QString& AUnits,
                                            const QString& ATrueResult,
                                            const QString& AReMark) {
    TCheckItemResult* result = AddResult();
    result->fData = AData;
    result->fType = AType;
    result->fCode = ACode;
    result->fName = AName;
    result->fUnits = AUnits;
    result->fTrueResult = ATrueResult;
    result->fReMark = AReMark;
    return result;
}

TCheckItemResult* TCheckItem::AddResultItem2(void* Sender, int AType, const QString& ACode,
                                             const QString& AName, const QString& AUnits,
                                             const QString& ATrueResult,
                                             const QString& AReMark) {
    return AddResultItem(Sender, AType, ACode, AName, AUnits, ATrueResult, AReMark);
}

TCheckItemResult* TCheckItem::AddResultItem3(void* Sender, int AType, const QString& ACode,
                                             const QString& AName, const QString& AUnits,
                                             const QString& ATrueResult,
                                             const QString& AReMark, int AID) {
    TCheckItemResult* result =
        AddResultItem(Sender, AType, ACode, AName, AUnits, ATrueResult, AReMark);
    result->fID = AID;
    return result;
}

TCheckItemResult* TCheckItem::Results(int Index) const {
    return Index >= 0 && Index < ResultCount() ? const_cast<TCheckItemResult*>(&fResults[size_t(Index)]) : nullptr;
}

bool TCheckItem::LoadfromReader(filer::TReader& AReader, int Aver) {
    CheckType = uint8_t(AReader.ReadInteger());
    Selected = AReader.ReadBoolean();
    Name = AReader.ReadString();
    if (Aver < 5)
        AReader.ReadBoolean();  // a flag of old files that nothing uses
    ExtFlag = AReader.ReadBoolean();
    if (!ExtLines.LoadfromReader(AReader, Aver))
        return false;
    ClearResultArray();
    const qint32 count = AReader.ReadInteger();
    // Every finding costs bytes, so a damaged count ends at the end of the data.
    for (qint32 i = 0; i < count; ++i) {
        TCheckItemResult result;
        result.fID = AReader.ReadInteger();
        result.fType = AReader.ReadInteger();
        result.fCode = AReader.ReadString();
        result.fName = AReader.ReadString();
        result.fUnits = AReader.ReadString();
        result.fTrueResult = AReader.ReadString();
        result.fReMark = AReader.ReadString();
        fResults.push_back(std::move(result));
    }
    XParam = AReader.ReadString();
    YParam = AReader.ReadString();
    ZParam = AReader.ReadString();
    if (!Remark.LoadfromReader(AReader, Aver))
        return false;
    if (Aver > 4)
        BidBlocking = AReader.ReadBoolean();
    if (Aver > 58)
        ApplyMode = AReader.ReadInteger();
    return true;
}

void TCheckItem::SavetoWriter(filer::TWriter& AWriter, int Aver) const {
    AWriter.WriteInteger(CheckType);
    AWriter.WriteBoolean(Selected);
    AWriter.WriteString(Name);
    if (Aver < 5)
        AWriter.WriteBoolean(false);
    AWriter.WriteBoolean(ExtFlag);
    model::TtheStringList::SavetoWriter(ExtLines, AWriter, Aver);
    AWriter.WriteInteger(ResultCount());
    for (const TCheckItemResult& result : fResults) {
        AWriter.WriteInteger(result.fID);
        AWriter.WriteInteger(result.fType);
        AWriter.WriteString(result.fCode);
        AWriter.WriteString(result.fName);
        AWriter.WriteString(result.fUnits);
        AWriter.WriteString(result.fTrueResult);
        AWriter.WriteString(result.fReMark);
    }
    AWriter.WriteString(XParam);
    AWriter.WriteString(YParam);
    AWriter.WriteString(ZParam);
    model::TtheStringList::SavetoWriter(Remark, AWriter, Aver);
    if (Aver > 4)
        AWriter.WriteBoolean(BidBlocking);
    if (Aver > 58)
        AWriter.WriteInteger(ApplyMode);
}

bool TCheckItem::LoadfromStream(QIODevice* AStream) {
    if (!AStream)
        return false;
    filer::TReader reader(AStream);
    try {
        const int version = model::ReadStreamVersion(reader);
        return LoadfromReader(reader, version);
    } catch (const filer::EReadError&) {
        // A short or damaged file is refused like any other unreadable one.
        return false;
    }
}

bool TCheckItem::SavetoStream(QIODevice* AStream) const {
    return WritePlain(AStream, [this](filer::TWriter& writer) {
        writer.WriteInteger(model::CurrentFileVersion);
        SavetoWriter(writer, model::CurrentFileVersion);
        return true;
    });
}

// ---- TCheckList ---------------------------------------------------------------------------------

TCheckList::TCheckList() : CheckTime(rtl::Now()) {}

TCheckList::~TCheckList() = default;

void TCheckList::AddItem(std::unique_ptr<TCheckItem> AItem) { InsertItem(-1, std::move(AItem)); }

void TCheckList::InsertItem(int AIndex, std::unique_ptr<TCheckItem> AItem) {
    if (!AItem)
        return;
    AItem->fOwner = this;
    if (AIndex < 0 || AIndex >= ItemCount())
        fItems.push_back(std::move(AItem));
    else
        fItems.insert(fItems.begin() + AIndex, std::move(AItem));
}

void TCheckList::DeleteItem(int Aindex) {
    if (Aindex >= 0 && Aindex < ItemCount())
        fItems.erase(fItems.begin() + Aindex);
}

void TCheckList::ClearItems() { fItems.clear(); }

int TCheckList::indexOf(const TCheckItem* AItem) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

TCheckItem* TCheckList::Items(int Index) const {
    return Index >= 0 && Index < ItemCount() ? fItems[size_t(Index)].get() : nullptr;
}

void TCheckList::ClearAllResults() {
    for (const auto& item : fItems)
        item->ClearResultArray();
}

void TCheckList::CalcScore() {
    CheckTime = rtl::Now();
    int selected = 0;
    for (const auto& item : fItems)
        selected += item->Selected ? 1 : 0;
    if (selected == 0) {
        Score = 100;
        return;
    }
    // Integer shares: a run in which every check fails keeps the remainder of 100.
    const int share = 100 / selected;
    int penalty = 0;
    for (const auto& item : fItems)
        if (item->Selected && item->IsError())
            penalty += item->BidBlocking ? share : share / 2;
    Score = 100 - penalty;
}

bool TCheckList::HasNodeError(const model::TObjectNode* ANode) const {
    if (!ANode)
        return false;
    for (const auto& item : fItems)
        for (const auto& result : item->fResults)
            if (result.fType == 0 && result.fID == ANode->ID)
                return true;
    return false;
}

bool TCheckList::LoadfromStream(QIODevice* AStream) {
    if (!AStream)
        return false;
    filer::TReader reader(AStream);
    // Everything is read aside first: a damaged scheme changes nothing.
    std::vector<std::unique_ptr<TCheckItem>> items;
    int score = 0;
    QString hint = WarnHint;
    double time = CheckTime;
    try {
        const int version = model::ReadStreamVersion(reader);
        score = reader.ReadInteger();
        const qint32 count = reader.ReadInteger();
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TCheckItem>();
            item->fOwner = this;
            if (!item->LoadfromReader(reader, version))
                return false;
            items.push_back(std::move(item));
        }
        if (version > 66) {
            hint = reader.ReadString();
            time = reader.ReadDate();
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    fItems = std::move(items);
    Score = score;
    WarnHint = hint;
    CheckTime = time;
    return true;
}

bool TCheckList::SaveToStream(QIODevice* AStream, int Aver) {
    return WritePlain(AStream, [&](filer::TWriter& writer) {
        writer.WriteInteger(Aver);
        writer.WriteInteger(Score);
        writer.WriteInteger(ItemCount());
        for (const auto& item : fItems)
            item->SavetoWriter(writer, Aver);
        if (Aver > 66) {
            writer.WriteString(WarnHint);
            writer.WriteDate(CheckTime);
        }
        return true;
    });
}

}  // namespace qv::documents
