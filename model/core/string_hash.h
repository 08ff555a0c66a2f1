#pragma once
// Text keys to integers over a fixed number of buckets. Several tables are stored inside
// documents bucket by bucket, so the hash function and the stored layout are a file format.

#include "model/core/model_fwd.h"

#include <QHash>
#include <QString>
#include <vector>

namespace qv::model {

struct THashItem {
    THashItem* Next = nullptr;  // the next item of the same bucket
    QString Key;
    qint32 Value = 0;
};

class TzpStringHash {
public:
    // The largest stored bucket count a read accepts.
    static constexpr qint32 MaxBucketCount = qint32(1) << 24;

    // A bucket count below 1 gives one bucket.
    explicit TzpStringHash(int ABucketCount);
    virtual ~TzpStringHash();
    TzpStringHash(const TzpStringHash&) = delete;
    TzpStringHash& operator=(const TzpStringHash&) = delete;

    // Rotate left by two bits, then XOR, over the key's code page 936 bytes taken as
    // unsigned (the stored tables depend on exactly this).
    virtual quint32 HashOf(const QString& Key) const;

    // A new item at the head of the key's bucket; an existing key is not checked for.
    void Add(const QString& Key, qint32 Value);
    // The value of the first item with the key (the most recently added), -1 when none.
    // Keys compare exactly: letter case matters.
    qint32 ValueOf(const QString& Key) const;
    bool Modify(const QString& Key, qint32 Value);
    void Remove(const QString& Key);
    void Clear();  // the bucket count stays

    int GetBucketCount() const { return int(fBuckets.size()); }
    const THashItem* GetBucket(int Index) const;  // the first item, nullptr out of range

    void SavetoWriter(filer::TWriter& Writer) const;
    // Replaces the table by the stored one, chains in the stored order. False, the table
    // unchanged, when the data is damaged: a bucket count below 1 or beyond what the bytes
    // left could describe (or MaxBucketCount), a negative or impossible item count, or
    // data that ends early.
    bool LoadfromReader(filer::TReader& Reader);

private:
    int BucketOf(const QString& Key) const;
    THashItem* Find(const QString& Key) const;
    // The link that points at AItem in its bucket's chain.
    THashItem** LinkOf(const THashItem* AItem) const;
    static void FreeChains(std::vector<THashItem*>& buckets);

    std::vector<THashItem*> fBuckets;  // owned chains
    // Key -> the first item of that key in its chain, so that a lookup never walks a long
    // chain (short keys of a few letters crowd into few buckets). Built at the first lookup.
    mutable QHash<QString, THashItem*> fFirst;
    mutable bool fFirstValid = false;
};

}  // namespace qv::model
