/*
 * Keeps an ordered list of owned tabs plus two indices, and converts it to and from a versioned
 * record. The stream methods wrap the writer and reader methods with a version, and Assign reuses
 * them to copy a whole group. BuildFromVisiblePage makes the list from a bit mask instead. Editing
 * the list does not touch ItemIndex or LastIndex, which are plain positions in it.
 */
#include "model/structure/budget_tab_set.h"

#include "model/storage/record_stream.h"
#include "model/core/model_types.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

namespace qv::model {

void TBudgetTabSetGroup::Add(std::unique_ptr<TBudgetTabSetItem> AItem) {
    fItems.push_back(std::move(AItem));
}

void TBudgetTabSetGroup::Insert(int AIndex, std::unique_ptr<TBudgetTabSetItem> AItem) {
    if (AIndex < 0 || AIndex >= GetItemCount())
        Add(std::move(AItem));
    else
        fItems.insert(fItems.begin() + AIndex, std::move(AItem));
}

// Destroys the tab, so pointers to it become invalid; an index out of range does nothing. Later
// tabs move down by one while ItemIndex stays.
void TBudgetTabSetGroup::Delete(int AIndex) {
    if (AIndex >= 0 && AIndex < GetItemCount())
        fItems.erase(fItems.begin() + AIndex);
}

// Compares addresses, not content: an equal copy of a tab is not found.
int TBudgetTabSetGroup::IndexOf(const TBudgetTabSetItem* AItem) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

// Null for an index out of range, which GetCurrentItem relies on when ItemIndex no longer fits the
// list.
TBudgetTabSetItem* TBudgetTabSetGroup::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

int TBudgetTabSetGroup::GetVisibleCount() const {
    int count = 0;
    for (const auto& item : fItems)
        count += item->Visible ? 1 : 0;
    return count;
}

void TBudgetTabSetGroup::Assign(const TBudgetTabSetGroup& ASource) {
    if (&ASource == this)
        return;
    // The items are held by unique_ptr and cannot be copied as a vector, so the group goes through
    // its stream form. The tabs of this group are replaced by new objects.
    TFastMemoryStream memory;
    ASource.SaveToStream(&memory);
    // Writing left the position at the end; reading has to start at the version.
    memory.seek(0);
    LoadFromStream(&memory);
}

void TBudgetTabSetGroup::BuildFromVisiblePage(int AVisiblePage, int ACurrentSheetIndex,
                                              int AFeeListIndex, bool AHasIndexTable) {
    static const char* const Captions[] = {"工程信息", "取费设置", "工程量项目",
                                           "工料机汇总", "费用列表", "报表打印"};
    Clear();
    for (int bit = 0; bit < 6; ++bit) {
        // The bit number gives both the kind and the caption: a mask of 5 yields kind 1 with
        // caption 0 and kind 4 with caption 2.
        const int kind = 1 << bit;
        if (!(AVisiblePage & kind))
            continue;
        auto item = std::make_unique<TBudgetTabSetItem>();
        item->Kind = kind;
        item->Caption = QString::fromUtf8(Captions[bit]);
        // Of the kinds built here only 4 and 16 get a sub-page; the others keep SubIndex 0.
        if (kind == 4)
            item->SubIndex = ACurrentSheetIndex;
        else if (kind == 16)
            item->SubIndex = AFeeListIndex;
        Add(std::move(item));
    }
    // This tab has no bit in the mask. It is added in every case and only hidden when there is no
    // index table.
    auto indices = std::make_unique<TBudgetTabSetItem>();
    indices->Kind = 64;
    indices->Caption = QStringLiteral("经济指标");
    indices->Visible = AHasIndexTable;
    Add(std::move(indices));
    ItemIndex = (AVisiblePage & 4) ? 2 : 3;
    LastIndex = ItemIndex;
}

void TBudgetTabSetGroup::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(GetItemCount());
    for (const auto& item : fItems) {
        w.WriteInteger(item->Kind);
        w.WriteString(item->Caption);
        w.WriteInteger(item->Tag);
        w.WriteInteger(item->SubIndex);
        w.WriteBoolean(item->Visible);
    }
    w.WriteInteger(ItemIndex);
    // Same limit as in LoadfromReader; a mismatch would shift whatever follows in the record.
    if (AVer >= 128)
        w.WriteInteger(LastIndex);
}

// Everything is read into locals and taken over only at the end, so a refused count or a record
// that ends early leaves the group as it was.
bool TBudgetTabSetGroup::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        // With 50 bytes left at most 10 items are accepted, which keeps a damaged count from
        // driving the loop.
        const int count = r.ReadInteger();
        // An item takes at least five bytes.
        if (count < 0 || count > r.BytesLeft() / 5)
            return false;
        std::vector<std::unique_ptr<TBudgetTabSetItem>> items;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TBudgetTabSetItem>();
            item->Kind = r.ReadInteger();
            item->Caption = r.ReadString();
            item->Tag = r.ReadInteger();
            item->SubIndex = r.ReadInteger();
            item->Visible = r.ReadBoolean();
            items.push_back(std::move(item));
        }
        const int itemIndex = r.ReadInteger();
        // Records below 128 hold one index, which then serves for both.
        const int lastIndex = AVer >= 128 ? r.ReadInteger() : itemIndex;
        fItems = std::move(items);
        ItemIndex = itemIndex;
        LastIndex = lastIndex;
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TBudgetTabSetGroup::SaveToStream(QIODevice* AStream) const {
    // The same version goes into the stream head and the writer, so that the reader, given the
    // stored one, applies the same limits.
    return SaveVersionedStream(AStream, CurrentFileVersion, [this](filer::TWriter& w) {
        SavetoWriter(w, CurrentFileVersion);
    });
}

bool TBudgetTabSetGroup::LoadFromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream,
                               [this](filer::TReader& r, int v) { return LoadfromReader(r, v); });
}

}  // namespace qv::model
