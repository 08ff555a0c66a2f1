/*
 * Answers the browser's text searches by scanning the indexes of the loaded libraries and, for
 * rations sought by a resource line, the library files themselves. UpperTexts and UpperCodes keep
 * upper-case copies of an index, dropped when the database's ReloadCount changes, and the text
 * scans read them by entry position. SearchResources converts its own text, while the other
 * searches compare q as given, so their callers pass it in upper case. Queries gather hits through
 * addHit into labelled groups; the finds return flat lists. LocateEntry stands outside the class
 * and goes by code instead of text.
 */
#include "libraries/browser/library_queries.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/files/ration_file.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qv::libraries {

using documents::TBudgetDataBase;
using documents::TDataBaseItem;
using documents::TDataIndex;
using documents::TDataIndexItem;

namespace {
constexpr int NoLetter = 4;

// A database item below the Style bound or without an index is passed over. The callers
// dereference DataIndex straight after this test, so the null check has to stay in it.
bool IsLibrary(const TDataBaseItem* item) { return item && item->Style >= NoLetter && item->DataIndex; }

// Makes two Bids comparable that differ in their leading digits: "12AB" and "7AB" both give "AB".
// Digits after the first other character stay.
QString WithoutLeadingDigits(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i].isDigit())
        ++i;
    return s.mid(i);
}
}  // namespace

// Fills both caches for a library on first use. The reference points into the hash, so it is not
// to be kept across a reload or a call for another library, which may clear or regrow the hash.
const QStringList& TLibraryQueries::UpperTexts(int library) {
    // Positions and texts may both differ after a reload, so everything goes at once. fReload
    // starts at the largest quint64, which makes the first call take over the current count.
    if (fReload != fDb.ReloadCount) {
        fUpper.clear();
        fUpperCodes.clear();
        fReload = fDb.ReloadCount;
    }
    auto it = fUpper.find(library);
    if (it != fUpper.end())
        return *it;
    const TDataBaseItem* item = fDb.GetItems(library);
    // Nothing is cached for such a position, so a later call looks at the database again.
    if (!item || !item->DataIndex)
        return fNone;
    QStringList texts, codes;
    const TDataIndex& index = *item->DataIndex;
    texts.reserve(index.GetItemCount());
    codes.reserve(index.GetItemCount());
    // One text and one code are added per entry, without gaps, because callers use the index
    // position of an entry for both lists.
    for (int i = 0; i < index.GetItemCount(); ++i) {
        texts << index.GetItems(i)->Text.toUpper();
        codes << index.GetItems(i)->Code.toUpper();
    }
    fUpperCodes.insert(library, codes);
    return *fUpper.insert(library, texts);
}

const QStringList& TLibraryQueries::UpperCodes(int library) {
    // Called for its side effect: it drops outdated lists and fills the codes together with the
    // texts. The lookup below must come after it.
    UpperTexts(library);
    auto it = fUpperCodes.find(library);
    return it == fUpperCodes.end() ? fNone : *it;
}

QString TLibraryQueries::GroupLabel(const TDataBaseItem& library) {
    // The library folder's sub-folder a file sits in; either separator counts.
    QString name = library.LocalFileName;
    // An absolute path names no library sub-folder: its hits go under the library's name.
    if (QDir::isAbsolutePath(name))
        return library.Name;
    name.replace(u'/', u'\\');
    const int first = name.indexOf(u'\\');
    // Example: in "lib\north\a.dat" the separators are at 3 and 9, so the label is the 5
    // characters from 4, "north". With fewer than two separators the library's name is used.
    const int second = first < 0 ? -1 : name.indexOf(u'\\', first + 1);
    if (second < 0)
        return library.Name;
    return name.mid(first + 1, second - first - 1);
}

// value() gives an empty string for a position outside the list, so a stale library yields no
// match for a non-empty q. An empty q is contained in every text and matches.
bool TLibraryQueries::matches(int library, int entry, const QString& q) {
    return UpperTexts(library).value(entry).contains(q) || UpperCodes(library).value(entry).contains(q);
}

void TLibraryQueries::addHit(QList<TQueryGroup>& groups, int library, int entry) {
    const QString label = GroupLabel(*fDb.GetItems(library));
    // Only the last group is compared, which keeps the hits in scan order. Labels coming as A, B,
    // A therefore make three groups.
    if (groups.isEmpty() || groups.last().Label != label)
        groups.append({label, {}});
    groups.last().Hits.append(MakeRef(fDb, library, entry));
}

QList<TQueryGroup> TLibraryQueries::QueryLibraries(model::TFileType kind, const QString& q,
                                                   const QString& selector) {
    QList<TQueryGroup> groups;
    for (int l = 0; l < fDb.GetItemCount(); ++l) {
        const TDataBaseItem* item = fDb.GetItems(l);
        if (!IsLibrary(item) || item->DataIndex->fileType != kind)
            continue;
        // A library with an empty LoadClass stays in whatever the selector is; QueryBillsByRation
        // asks SelectorExcludes about those as well.
        if (!item->LoadClass.isEmpty() && SelectorExcludes(*item, selector))
            continue;
        const TDataIndex& index = *item->DataIndex;
        const QStringList& upper = UpperTexts(l);
        const QStringList& codes = UpperCodes(l);
        for (int i = 0; i < index.GetItemCount(); ++i) {
            const TDataIndexItem* e = index.GetItems(i);
            if (!(upper[i].contains(q) || codes[i].contains(q)))
                continue;
            // Bill libraries also index entries that are not bills, so the attribute decides
            // there. In the other kinds an entry counts when it has a code.
            if (kind == model::ftBill ? e->Attrib != model::saBill : e->Code.isEmpty())
                continue;
            addHit(groups, l, i);
        }
    }
    return groups;
}

// Goes from each ration matching q to the bill libraries with a related Bid, and takes the bills
// whose guidance codes hold that ration's code. Rations are the outer loop, so hits follow the
// order of the rations found.
QList<TQueryGroup> TLibraryQueries::QueryBillsByRation(const QString& q, const QString& selector,
                                                       const TStep& step) {
    QList<TQueryGroup> groups;
    // Pairs of library and entry position already listed. Several matching rations can lead to the
    // same bill, which is shown once.
    QSet<QPair<int, int>> shown;
    const int count = fDb.GetItemCount();
    for (int r = 0; r < count; ++r) {
        // Reported before the kind of library is tested, so the progress reaches count even when
        // the last libraries are skipped.
        if (step)
            step(r + 1, count);
        const TDataBaseItem* rations = fDb.GetItems(r);
        if (!IsLibrary(rations) || rations->DataIndex->fileType != model::ftRation)
            continue;
        const TDataIndex& rindex = *rations->DataIndex;
        const QStringList& upper = UpperTexts(r);
        for (int i = 0; i < rindex.GetItemCount(); ++i) {
            const TDataIndexItem* ration = rindex.GetItems(i);
            if (ration->Attrib != model::saRation || ration->Code.isEmpty())
                continue;
            // The data text may hold q anywhere, but a code has to equal it: q "1-1" does not take
            // code "1-10" by its code.
            if (!upper[i].contains(q) && UpperCodes(r)[i] != q)
                continue;
            for (int b = 0; b < count; ++b) {
                const TDataBaseItem* bills = fDb.GetItems(b);
                if (!IsLibrary(bills) || bills->DataIndex->fileType != model::ftBill)
                    continue;
                // Equal Bids pass at once; otherwise the leading digits are left out of the
                // comparison.
                if (bills->Bid != rations->Bid &&
                    WithoutLeadingDigits(bills->Bid) != WithoutLeadingDigits(rations->Bid))
                    continue;
                // A selector passes only libraries whose mark holds it; unmarked ones too go.
                if (SelectorExcludes(*bills, selector))
                    continue;
                const TDataIndex& bindex = *bills->DataIndex;
                // Runs from the last entry to the first, so the bills one ration finds in a
                // library are listed in reverse index order.
                for (int j = bindex.GetItemCount() - 1; j >= 0; --j) {
                    const TDataIndexItem* bill = bindex.GetItems(j);
                    if (bill->Attrib != model::saBill || shown.contains({b, j}))
                        continue;
                    const documents::TBillZyItemIndex* guide = bindex.FindBillZyItemIndex(j);
                    if (!guide || !guide->GuideCodes.contains(ration->Code))
                        continue;
                    shown.insert({b, j});
                    addHit(groups, b, j);
                }
            }
        }
    }
    return groups;
}

// The index has no resource lines, so each ration library is loaded from its file, searched as a
// tree, and its hits are then carried back to index entries by tree id.
QList<TQueryGroup> TLibraryQueries::QueryRationsByBasic(const QString& q, const TStep& step) {
    QList<TQueryGroup> groups;
    // Every line contains an empty text; returning here saves loading all the files for a list of
    // everything.
    if (q.isEmpty())
        return groups;
    const int count = fDb.GetItemCount();
    for (int r = 0; r < count; ++r) {
        if (step)
            step(r + 1, count);
        const TDataBaseItem* item = fDb.GetItems(r);
        if (!IsLibrary(item) || item->DataIndex->fileType != model::ftRation)
            continue;
        const QString path = item->GetFullFileName();
        if (!QFileInfo(path).isFile())
            continue;
        // The library is read whole from its absolute path and freed after the scan.
        auto library = std::make_unique<documents::TRationFile>();
        // A file that fails to load, by result or by exception, costs its own hits and the scan
        // goes on with the next library.
        try {
            if (!library->Loadfromfile(path))
                continue;
        } catch (...) {
            continue;
        }
        model::TStructRoot* root = library->StructRoot();
        root->LoadAllSheetsByLazy();
        // Tree ids of the rations that hold a matching resource line.
        QSet<int> hits;
        // Looks at resource lines at any depth below n and stops at the first match. It is a
        // std::function because a lambda cannot call itself by name.
        std::function<bool(const model::TObjectNode*)> holdsLine = [&](const model::TObjectNode* n) {
            for (int c = 0; c < n->NodeCount(); ++c) {
                const model::TObjectNode* d = n->Nodes(c);
                if (dynamic_cast<const model::TBasicNode*>(d)) {
                    const model::TObjData* data = d->Data();
                    // The fields are joined without a separator, so a match may run across two of
                    // them: code "C1" and name "Sand" give "C1SAND", which contains "1SA".
                    if ((data->Code + data->Name + data->Specname + data->Units).toUpper().contains(q))
                        return true;
                }
                if (holdsLine(d))
                    return true;
            }
            return false;
        };
        for (model::TObjectNode* n = root->GetNext2(); n; n = n->GetNext2())
            if (n->Attrib == model::saRation && holdsLine(n))
                hits.insert(n->TreeId);
        // The loaded nodes are freed at the end of this pass, so hits refer to the database's own
        // index, in its order.
        const TDataIndex& index = *item->DataIndex;
        for (int i = 0; i < index.GetItemCount(); ++i) {
            const TDataIndexItem* e = index.GetItems(i);
            if (e->Attrib == model::saRation && hits.contains(e->Treeid))
                addHit(groups, r, i);
        }
    }
    return groups;
}

QList<TLibraryEntryRef> TLibraryQueries::find(const QList<int>& libraries, const QString& q, bool billsOnly) {
    QList<TLibraryEntryRef> hits;
    for (int l : libraries) {
        const TDataBaseItem* item = fDb.GetItems(l);
        if (!IsLibrary(item))
            continue;
        const TDataIndex& index = *item->DataIndex;
        for (int i = 0; i < index.GetItemCount(); ++i) {
            const TDataIndexItem* e = index.GetItems(i);
            // The cheap tests stand first, so the upper-case lists are built only once an entry of
            // the library passes them.
            if ((!billsOnly || e->Attrib == model::saBill) && !e->Code.isEmpty() && matches(l, i, q))
                hits << MakeRef(fDb, l, i);
        }
    }
    return hits;
}

QList<TLibraryEntryRef> TLibraryQueries::FindBills(const QList<int>& libraries, const QString& q) {
    return find(libraries, q, true);
}

QList<TLibraryEntryRef> TLibraryQueries::FindEntries(const QList<int>& libraries, const QString& q) {
    return find(libraries, q, false);
}

QList<TLibraryEntryRef> TLibraryQueries::SearchResources(const QString& text, bool userLibraries) {
    QList<TLibraryEntryRef> hits;
    const QString q = text.toUpper();
    if (q.isEmpty())
        return hits;
    for (int l = 0; l < fDb.GetItemCount(); ++l) {
        const TDataBaseItem* item = fDb.GetItems(l);
        if (!IsLibrary(item) || item->DataIndex->fileType != model::ftBasic)
            continue;
        // Both sides are booleans: a "u" or "U" library passes when user libraries are wanted, any
        // other when they are not.
        if ((item->ShortCut.compare(QStringLiteral("u"), Qt::CaseInsensitive) == 0) != userLibraries)
            continue;
        const TDataIndex& index = *item->DataIndex;
        const QStringList& upper = UpperTexts(l);
        for (int i = 0; i < index.GetItemCount(); ++i)
            if (!index.GetItems(i)->Code.isEmpty() && upper[i].contains(q))
                hits << MakeRef(fDb, l, i);
    }
    return hits;
}

// The order of groups, then of the libraries in each, decides between several fitting entries: the
// first one wins.
TLocatedEntry LocateEntry(const TBudgetDataBase& db, const QList<int>& groups, const QString& code,
                          const QString& name, const QString& spec, const QString& units) {
    for (int g = 0; g < groups.size(); ++g) {
        for (int l : GroupLibraries(db, groups[g])) {
            const TDataBaseItem* item = db.GetItems(l);
            if (!IsLibrary(item))
                continue;
            const TDataIndex& index = *item->DataIndex;
            // One entry per library is tested, the one FindCode gives. If its name, spec or units
            // differ, the search moves on to the next library.
            const int at = index.FindCode(code);
            const TDataIndexItem* e = index.GetItems(at);
            if (!e || !rtl::SameText(e->GetName(), name) || !rtl::SameText(e->GetSpecName(), spec) ||
                !rtl::SameText(e->GetUnits(), units))
                continue;
            // Walks back to the nearest chapter: for an entry at 12 with chapters at 3 and 9,
            // Chapter is 9. Without one the library is passed over.
            for (int c = at - 1; c >= 0; --c)
                if (index.GetItems(c)->Attrib == model::saSheet)
                    return {g, l, c, at};
        }
    }
    // All positions stay -1, so Found() answers false.
    return {};
}

}  // namespace qv::libraries
