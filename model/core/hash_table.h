#pragma once
// The identity hash of a document: one GUID text per resource identity (kind, code, name,
// size and model (规格型号), unit and a few flags) for the life of the document, so that summary lines
// keep their key text across rebuilds.

#include "model/storage/budget_stroage.h"
#include "model/core/string_hash.h"
#include "model/core/the_string_list.h"

#include <QByteArray>
#include <atomic>
#include <mutex>

namespace qv::model {

class TStructDocumentSite;

class THashTable : public TBudgetStroage {
public:
    THashTable() : KeyIndex(256) {}

    // The two lists below are empty while the table is kept unread (LoadfromStroageLater):
    // code that reads them directly calls ReadKept() first; the methods here do it
    // themselves.
    TtheStringList Values;  // the GUID texts, in the order of creation
    TzpStringHash KeyIndex; // identity key -> position in Values
    // Not owned: where a read at first use logs a failure; nullptr logs nothing.
    TStructDocumentSite* LogSite = nullptr;

    // The identity key of a resource line; texts as they stand, compared exactly.
    static QString IdentityKey(int AAttrib, const QString& ACode, const QString& AName,
                               const QString& ASpecName, const QString& AUnits, bool ASplit,
                               int AOrigin, const QString& AMaterialCategory);
    // The GUID of the identity with that key, made and remembered when it is new. The
    // resource summary calls it with IdentityKey of each line it builds.
    QString GetGUIDByKey(const QString& AKey);
    // Both lists emptied; kept bytes are dropped unread.
    void Clear();

    // Keeps the stored bytes of the stream and reads them on first use (an opened project
    // needs the table only when a summary is rebuilt); a save before that writes them back
    // as they were. Bytes whose start does not read as a record are read at once.
    bool LoadfromStroageLater(cfb::Storage* AParent, const QString& AName, int Aver);
    // Reads kept stored bytes now, once, whichever thread comes first. Damage found here
    // is logged as "加载哈希表出错", as an open logs it; the table keeps what the read left.
    void ReadKept() const {
        if (fKeptUnread.load(std::memory_order_acquire))
            const_cast<THashTable*>(this)->ReadKeptNow();
    }
    // True while the stored bytes are kept unread.
    bool IsKeptUnread() const { return fKeptUnread.load(std::memory_order_acquire); }

    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;

private:
    void ReadKeptNow();
    void DropKept();

    // The stored (compressed) bytes of a table not read yet and their record version.
    QByteArray fKept;
    int fKeptVersion = -1;
    int fKeptAver = 0;         // the version the open passed, handed to the decoding
    bool fReadingKept = false;  // the kept read itself is loading: nothing to drop
    // Set while fKept holds unread bytes; cleared once the read has finished, so that a
    // second thread never sees a half-read table.
    std::atomic<bool> fKeptUnread{false};
    // A read of the kept bytes runs LoadfromStream, which comes back for the lock.
    std::recursive_mutex fKeptLock;
};

}  // namespace qv::model
