/*
 * Keeps a node's linked sub-items in memory and moves them to and from a versioned binary record.
 * The stream holds the version, the item count and then the items' fields in a fixed order without
 * tags, so an item's writer and reader have to agree field for field and version check for version
 * check. TUnData owns its items and points their Owner at itself on adding, copying and loading.
 */
#include "model/content/un_data.h"

#include "platform/filer/filer.h"

namespace qv::model {

// Owner is left alone: AddItem sets it when a list takes the copy. A new field has to be copied
// here too, or copied lists lose it.
void TUnDataItem::Assign(const TUnDataItem& ASource) {
    Codeid = ASource.Codeid;
    UnId = ASource.UnId;
    Code = ASource.Code;
    AmountExp = ASource.AmountExp;
    Coefficient = ASource.Coefficient;
    Name = ASource.Name;
    Note = ASource.Note;
    Selected = ASource.Selected;
    SuperHigh = ASource.SuperHigh;
    PostCode = ASource.PostCode;
    XParam = ASource.XParam;
    YParam = ASource.YParam;
    ZParam = ASource.ZParam;
    HasExchange = ASource.HasExchange;
    ExchangeScript.Assign(ASource.ExchangeScript);
    BillCode = ASource.BillCode;
}

void TUnDataItem::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(UnId);
    w.WriteString(Code);
    w.WriteString(AmountExp);
    w.WriteFloat(Coefficient);
    w.WriteString(Name);
    w.WriteString(Note);
    w.WriteBoolean(Selected);
    w.WriteFloat(SuperHigh);
    // Version 30 ends after PostCode, 31 adds the parameters and the script, 51 the bill code.
    if (AVer > 6)
        w.WriteString(PostCode);
    if (AVer > 30) {
        w.WriteString(XParam);
        w.WriteString(YParam);
        w.WriteString(ZParam);
        w.WriteBoolean(HasExchange);
        TtheStringList::SavetoWriter(ExchangeScript, w, AVer);
    }
    if (AVer > 50)
        w.WriteString(BillCode);
}

bool TUnDataItem::LoadfromReader(filer::TReader& r, int AVer) {
    UnId = r.ReadInteger();
    Code = r.ReadString();
    AmountExp = r.ReadString();
    Coefficient = float(r.ReadFloat());
    Name = r.ReadString();
    Note = r.ReadString();
    Selected = r.ReadBoolean();
    SuperHigh = r.ReadFloat();
    // Fields the version lacks keep their previous values, which are the member defaults in the
    // fresh items TUnData loads into.
    if (AVer > 6)
        PostCode = r.ReadString();
    if (AVer > 30) {
        XParam = r.ReadString();
        YParam = r.ReadString();
        ZParam = r.ReadString();
        HasExchange = r.ReadBoolean();
        if (!ExchangeScript.LoadfromReader(r, AVer))
            return false;
    }
    if (AVer > 50)
        BillCode = r.ReadString();
    return true;
}

TUnDataItem* TUnData::GetItem(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// AItem must not be null; the result is its index.
int TUnData::AddItem(std::unique_ptr<TUnDataItem> AItem) {
    AItem->Owner = this;
    fItems.push_back(std::move(AItem));
    return GetItemCount() - 1;
}

bool TUnData::GetHasSelected() const {
    for (const auto& item : fItems)
        if (item->Selected)
            return true;
    return false;
}

void TUnData::Assign(const TUnData& ASource) {
    fItems.clear();
    for (const auto& item : ASource.fItems) {
        auto copy = std::make_unique<TUnDataItem>();
        copy->Assign(*item);
        AddItem(std::move(copy));
    }
}

void TUnData::SavetoWriter(filer::TWriter& AWriter, int AVer) const {
    AWriter.WriteInteger(GetItemCount());
    for (const auto& item : fItems)
        item->SavetoWriter(AWriter, AVer);
}

bool TUnData::LoadfromReader(filer::TReader& AReader, int AVer) {
    ClearItems();
    const int count = AReader.ReadInteger();
    // Each item takes at least one byte, so a larger count means a damaged record and is refused
    // before an item is made.
    if (count < 0 || count > AReader.BytesLeft())
        return false;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TUnDataItem>();
        item->Owner = this;
        // The items read before the failure stay in the list.
        if (!item->LoadfromReader(AReader, AVer))
            return false;
        fItems.push_back(std::move(item));
    }
    return true;
}

bool TUnData::SaveToStream(QIODevice* AStream, int AVer) {
    filer::TWriter writer(AStream);
    writer.WriteInteger(AVer);
    SavetoWriter(writer, AVer);
    return true;
}

bool TUnData::LoadfromStream(QIODevice* AStream) {
    filer::TReader reader(AStream);
    const int version = ReadStreamVersion(reader);
    return LoadfromReader(reader, version);
}

}  // namespace qv::model
