#include "model/core/string_hash.h"

#include "model/core/custom_node.h"

#include "platform/filer/filer.h"
#include "platform/text/codepage.h"

namespace qv::model {

namespace {
inline quint32 step(quint32 h, quint8 b) { return ((h << 2) | (h >> 30)) ^ b; }

// Smallest stored sizes: an item count is one tagged byte pair; an item is a key (tag and
// length) and a value (tag and byte).
constexpr qint64 kMinBucketBytes = 2;
constexpr qint64 kMinItemBytes = 4;
}  // namespace

TzpStringHash::TzpStringHash(int ABucketCount) : fBuckets(size_t(qMax(1, ABucketCount)), nullptr) {}

TzpStringHash::~TzpStringHash() {
    NotifyFreed(this);
    FreeChains(fBuckets);
}

quint32 TzpStringHash::HashOf(const QString& Key) const {
    quint32 h = 0;
    // ASCII keys have the same bytes in code page 936: hash them without converting.
    bool ascii = true;
    for (const QChar c : Key) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const QChar c : Key)
            h = step(h, quint8(c.unicode()));
        return h;
    }
    const QByteArray bytes = text::toCp936(Key);
    for (const char b : bytes)
        h = step(h, quint8(b));
    return h;
}

int TzpStringHash::BucketOf(const QString& Key) const {
    return int(HashOf(Key) % quint32(fBuckets.size()));
}

THashItem* TzpStringHash::Find(const QString& Key) const {
    if (!fFirstValid) {
        fFirst.clear();
        // Chains run from the most recent item: the first one met of a key stays. A stored
        // item outside its key's bucket is never found, as a walk of that bucket would miss it.
        for (size_t b = 0; b < fBuckets.size(); ++b)
            for (THashItem* item = fBuckets[b]; item; item = item->Next)
                if (!fFirst.contains(item->Key) && size_t(BucketOf(item->Key)) == b)
                    fFirst.insert(item->Key, item);
        fFirstValid = true;
    }
    return fFirst.value(Key, nullptr);
}

THashItem** TzpStringHash::LinkOf(const THashItem* AItem) const {
    THashItem* const* slot = &fBuckets[size_t(BucketOf(AItem->Key))];
    while (*slot && *slot != AItem)
        slot = &(*slot)->Next;
    return const_cast<THashItem**>(slot);
}

void TzpStringHash::Add(const QString& Key, qint32 Value) {
    THashItem*& head = fBuckets[size_t(BucketOf(Key))];
    head = new THashItem{head, Key, Value};
    if (fFirstValid)
        fFirst.insert(Key, head);
}

qint32 TzpStringHash::ValueOf(const QString& Key) const {
    const THashItem* item = Find(Key);
    return item ? item->Value : -1;
}

bool TzpStringHash::Modify(const QString& Key, qint32 Value) {
    THashItem* item = Find(Key);
    if (!item)
        return false;
    item->Value = Value;
    return true;
}

void TzpStringHash::Remove(const QString& Key) {
    THashItem* item = Find(Key);
    if (!item)
        return;
    THashItem** link = LinkOf(item);
    *link = item->Next;
    // The next item of the key further down the chain becomes its first one.
    THashItem* next = item->Next;
    while (next && next->Key != Key)
        next = next->Next;
    if (next)
        fFirst.insert(Key, next);
    else
        fFirst.remove(Key);
    delete item;
}

void TzpStringHash::FreeChains(std::vector<THashItem*>& buckets) {
    for (THashItem*& head : buckets) {
        while (head) {
            THashItem* next = head->Next;
            delete head;
            head = next;
        }
    }
}

void TzpStringHash::Clear() {
    FreeChains(fBuckets);
    fFirst.clear();
}

const THashItem* TzpStringHash::GetBucket(int Index) const {
    if (Index < 0 || Index >= GetBucketCount())
        return nullptr;
    return fBuckets[size_t(Index)];
}

void TzpStringHash::SavetoWriter(filer::TWriter& Writer) const {
    Writer.WriteInteger(GetBucketCount());
    for (const THashItem* head : fBuckets) {
        qint32 count = 0;
        for (const THashItem* item = head; item; item = item->Next)
            ++count;
        Writer.WriteInteger(count);
        for (const THashItem* item = head; item; item = item->Next) {
            Writer.WriteString(item->Key);
            Writer.WriteInteger(item->Value);
        }
    }
}

bool TzpStringHash::LoadfromReader(filer::TReader& Reader) {
    std::vector<THashItem*> buckets;
    try {
        const qint32 bucketCount = Reader.ReadInteger();
        if (bucketCount < 1 || bucketCount > MaxBucketCount ||
            qint64(bucketCount) * kMinBucketBytes > Reader.BytesLeft())
            return false;
        buckets.assign(size_t(bucketCount), nullptr);
        for (THashItem*& head : buckets) {
            const qint32 count = Reader.ReadInteger();
            if (count < 0 || qint64(count) * kMinItemBytes > Reader.BytesLeft()) {
                FreeChains(buckets);
                return false;
            }
            // The first item read becomes the head: append in the stored order.
            THashItem** tail = &head;
            for (qint32 i = 0; i < count; ++i) {
                auto* item = new THashItem;
                *tail = item;
                tail = &item->Next;
                item->Key = Reader.ReadString();
                item->Value = Reader.ReadInteger();
            }
        }
    } catch (const filer::EReadError&) {
        FreeChains(buckets);
        return false;
    } catch (...) {
        FreeChains(buckets);
        throw;
    }
    FreeChains(fBuckets);
    fBuckets = std::move(buckets);
    fFirst.clear();
    fFirstValid = false;
    return true;
}

}  // namespace qv::model
