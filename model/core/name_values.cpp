/*
 * Keeps an ordered sequence of named value lists, owned through unique_ptr, and moves it to and
 * from a versioned stream. Adding and inserting take ownership, while Items lends a raw pointer
 * that is valid only as long as its entry. Saving and loading must walk the same fields in the
 * same order under the same version, since the stream carries no field marks.
 */
#include "model/core/name_values.h"

#include "model/core/custom_node.h"
#include "model/core/shared_texts.h"
#include "platform/filer/filer.h"

namespace qv::model {

TNameValues::~TNameValues() {
    NotifyFreed(this);
}

TNameValuesList::~TNameValuesList() {
    // The body runs before fItems is destroyed, so the items still exist during this call and
    // report their own end afterwards.
    NotifyFreed(this);
}

namespace {
// ResultValue and Selected are stored above this version.
constexpr int kResultValueVersion = 5;
}  // namespace

TNameValues* TNameValuesList::Items(int index) const {
    return index >= 0 && index < ItemCount() ? fItems[size_t(index)].get() : nullptr;
}

int TNameValuesList::AddNameValues(std::unique_ptr<TNameValues> item) {
    fItems.push_back(std::move(item));
    return ItemCount() - 1;
}

void TNameValuesList::InsertNameValues(int index, std::unique_ptr<TNameValues> item) {
    // With three items, index 1 inserts before the second, while 3 or -1 appends.
    if (index < 0 || index >= ItemCount())
        fItems.push_back(std::move(item));
    else
        fItems.insert(fItems.begin() + index, std::move(item));
}

void TNameValuesList::DeleteNameValues(int index) {
    if (index >= 0 && index < ItemCount())
        fItems.erase(fItems.begin() + index);
}

int TNameValuesList::IndexOf(const TNameValues* item) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (fItems[size_t(i)].get() == item)
            return i;
    return -1;
}

void TNameValuesList::Assign(const TNameValuesList& source) {
    // Clearing first would destroy the source's items if both were one list.
    if (&source == this)
        return;
    fItems.clear();
    for (const auto& from : source.fItems) {
        auto copy = std::make_unique<TNameValues>();
        copy->name = from->name;
        copy->Values.Assign(from->Values);
        copy->ResultValue = from->ResultValue;
        fItems.push_back(std::move(copy));
    }
}

void TNameValuesList::SavetoWriter(filer::TWriter& writer, int version) const {
    writer.WriteInteger(ItemCount());
    for (const auto& item : fItems) {
        writer.WriteString(item->name);
        TtheStringList::SavetoWriter(item->Values, writer, version);
        if (version > kResultValueVersion) {
            writer.WriteString(item->ResultValue);
            writer.WriteBoolean(item->Selected);
        }
    }
}

bool TNameValuesList::LoadfromReader(filer::TReader& reader, int version) {
    Clear();
    const qint32 count = reader.ReadInteger();
    // Each item reads at least its name: a damaged count ends at the data's end.
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TNameValues>();
        item->name = SharedText(reader.ReadString());
        item->Values.LoadfromReader(reader, version);
        // At version 5 or below neither field is stored; reading them would consume the next
        // item's data.
        if (version > kResultValueVersion) {
            item->ResultValue = SharedText(reader.ReadString());
            item->Selected = reader.ReadBoolean();
        }
        // Items are added one by one, so an error raised midway leaves those already read in the
        // list.
        fItems.push_back(std::move(item));
    }
    return true;
}

}  // namespace qv::model
