#include "model/core/hash_table.h"

#include "model/core/budget_utils.h"
#include "model/storage/record_stream.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "platform/storage/compound_file.h"

namespace qv::model {

QString THashTable::IdentityKey(int AAttrib, const QString& ACode, const QString& AName,
                                const QString& ASpecName, const QString& AUnits, bool ASplit,
                                int AOrigin, const QString& AMaterialCategory) {
    // Built in one allocation: it runs for every new summary line.
    const QLatin1String sep("\\\\\\");
    QString key;
    key.reserve(32 + ACode.size() + AName.size() + ASpecName.size() + AUnits.size() +
                AMaterialCategory.size());
    key += u'0';
    key += sep;
    key += QString::number(AAttrib);
    key += sep;
    key += ACode;
    key += sep;
    key += AName;
    key += sep;
    key += ASpecName;
    key += sep;
    key += AUnits;
    key += sep;
    key += ASplit ? u'1' : u'0';
    key += u'\\';
    key += AOrigin == 2 ? u'2' : u'0';
    key += AMaterialCategory;
    return key;
}

QString THashTable::GetGUIDByKey(const QString& AKey) {
    ReadKept();
    const qint32 position = KeyIndex.ValueOf(AKey);
    if (position >= 0 && position < Values.Count())
        return Values.Strings(position);
    const QString guid = NewGuidString();
    KeyIndex.Add(AKey, Values.Add(guid));
    return guid;
}

void THashTable::Clear() {
    DropKept();
    Values.Clear();
    KeyIndex.Clear();
}

void THashTable::DropKept() {
    const std::lock_guard lock(fKeptLock);
    if (fReadingKept)
        return;
    fKept = QByteArray();
    fKeptVersion = -1;
    fKeptUnread.store(false, std::memory_order_release);
}

bool THashTable::LoadfromStroageLater(cfb::Storage* AParent, const QString& AName, int Aver) {
    std::optional<QByteArray> stored = ReadStoredBytes(AParent, AName);
    if (!stored)
        return false;
    // A start that does not read (a too new record among them) fails now, as it always did.
    const int version = StoredRecordVersion(*stored);
    if (version < 0)
        return LoadfromStoredBytes(*stored, Aver);
    const std::lock_guard lock(fKeptLock);
    fKept = std::move(*stored);
    fKeptVersion = version;
    fKeptAver = Aver;
    fKeptUnread.store(true, std::memory_order_release);
    return true;
}

void THashTable::ReadKeptNow() {
    // One reader at a time; a second thread waits here and then finds nothing kept.
    const std::lock_guard lock(fKeptLock);
    if (!fKeptUnread.load(std::memory_order_acquire))
        return;
    const QByteArray kept = std::move(fKept);
    fKept = QByteArray();
    fKeptVersion = -1;
    bool ok = false;
    {
        // Cleared however the read ends, and only once it has ended.
        struct TDone {
            THashTable& Table;
            ~TDone() {
                Table.fReadingKept = false;
                Table.fKeptUnread.store(false, std::memory_order_release);
            }
        } done{*this};
        fReadingKept = true;
        ok = LoadfromStoredBytes(kept, fKeptAver);
    }
    if (!ok && LogSite)
        LogSite->WriteLog(QStringLiteral("加载哈希表出错"));
}

bool THashTable::LoadfromStream(QIODevice* AStream) {
    // What is read replaces what was kept.
    DropKept();
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int v) {
        return Values.LoadfromReader(r, v) && KeyIndex.LoadfromReader(r);
    });
}

bool THashTable::SaveToStream(QIODevice* AStream, int Aver) {
    ReadKept();
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        TtheStringList::SavetoWriter(Values, w, Aver);
        KeyIndex.SavetoWriter(w);
    });
}

bool THashTable::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    // Unread at the version it was stored in: its stored bytes are what a read and a write
    // would give back.
    {
        const std::lock_guard lock(fKeptLock);
        if (fKeptUnread.load(std::memory_order_acquire) && fKeptVersion == Aver)
            return AParent && AParent->writeStream(AName, fKept);
    }
    return TBudgetStroage::SavetoStroage(AParent, AName, Aver);
}

}  // namespace qv::model
