#pragma once
// The searches of the library browser over the library database: the three direct queries
// ("清单查询", "定额查询", "工料机查询"), the two reverse queries ("定额反查清单",
// "材料反查定额"), the quick find of the browse frames, the resource search for other windows
// and the lookup of a project node's entry. Each entry's data text is put in upper case once
// per index load and kept, so a query scans every text once.

#include "libraries/browser/library_browser.h"

#include <QHash>

#include <functional>

namespace qv::libraries {

// Hits of one library file group: labelled by the part of the library's file name between
// its first and second folder separator.
struct TQueryGroup {
    QString Label;
    QList<TLibraryEntryRef> Hits;
};

class TLibraryQueries {
public:
    explicit TLibraryQueries(documents::TBudgetDataBase& db) : fDb(db) {}

    // The upper-case data texts and codes of a library's entries (empty for a stale position).
    const QStringList& UpperTexts(int library);
    const QStringList& UpperCodes(int library);

    // kind 2 bills, 3 rations, 4 resources; q in upper case; selector: the library selector.
    QList<TQueryGroup> QueryLibraries(model::TFileType kind, const QString& q, const QString& selector);
    // Steps: one per library of the index (step, count), for the progress bar; messages are
    // processed by the caller's step handler.
    using TStep = std::function<void(int step, int count)>;
    QList<TQueryGroup> QueryBillsByRation(const QString& q, const QString& selector, const TStep& step);
    // Loads every ration library whose file exists read-only by its absolute path and frees it
    // after; a ration is a hit when one of its resource lines' code, name, 规格型号 and
    // units joined in upper case contain q.
    QList<TQueryGroup> QueryRationsByBasic(const QString& q, const TStep& step);

    // Quick find: bills of the libraries whose data text or code contains q.
    QList<TLibraryEntryRef> FindBills(const QList<int>& libraries, const QString& q);
    // Quick find of frames B..D: every entry with a code whose data text or code contains q.
    QList<TLibraryEntryRef> FindEntries(const QList<int>& libraries, const QString& q);
    // Entries of the resource libraries (short cut not "u", or "u" for user libraries) whose
    // data text contains the text, letter case ignored; nothing for an empty text.
    QList<TLibraryEntryRef> SearchResources(const QString& text, bool userLibraries);

    // The label a library's hits are grouped under.
    static QString GroupLabel(const documents::TDataBaseItem& library);

private:
    bool matches(int library, int entry, const QString& q);
    QList<TLibraryEntryRef> find(const QList<int>& libraries, const QString& q, bool billsOnly);
    void addHit(QList<TQueryGroup>& groups, int library, int entry);

    documents::TBudgetDataBase& fDb;
    quint64 fReload = ~quint64(0);
    QHash<int, QStringList> fUpper;
    QHash<int, QStringList> fUpperCodes;
    QStringList fNone;
};

// Locating a project item in the libraries of a panel's groups.
struct TLocatedEntry {
    int Group = -1;    // position in the groups list
    int Library = -1;  // library position in the database
    int Chapter = -1;  // entry position of the nearest chapter before the entry
    int Entry = -1;
    bool Found() const { return Entry >= 0; }
};
// For each group in order and each of its libraries: the entry with the code counts when its
// name, 规格型号 and units equal the item's (letter case ignored) and a chapter precedes
// it.
TLocatedEntry LocateEntry(const documents::TBudgetDataBase& db, const QList<int>& groups,
                          const QString& code, const QString& name, const QString& spec,
                          const QString& units);

}  // namespace qv::libraries
