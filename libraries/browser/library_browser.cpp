/*
 * Answers questions about the loaded libraries for a browser: which groups and chapters to list,
 * how rows nest and what text they show. Libraries sit in one flat list where a group's head is
 * followed by its members, and a library's entries form a flat list in tree order where Level
 * gives the depth. The functions therefore scan forward from a position until the run or the
 * subtree ends. Positions are passed around as references stamped with the database's reload
 * count. The query history and the rule for quantity expressions are separate helpers at the end.
 */
#include "libraries/browser/library_browser.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::libraries {

using documents::TBudgetDataBase;
using documents::TDataBaseItem;
using documents::TDataIndex;
using documents::TDataIndexItem;

namespace {
// Code of a heading that groups the rows after it, in chapter lists as well as in bill guidance.
const QString SubHeadingCode = QStringLiteral("*");
// An item with a Style below this starts a new group; items from 4 up belong to the head before
// them.
constexpr int NoLetter = 4;

bool IsStructureEntry(const TDataIndexItem* e) {
    return e && (e->Attrib == model::saPart || e->Attrib == model::saBill);
}

// "%f" of the original formats: six decimals, "." always.
QString FixedText(double v) { return rtl::FloatToStrFixed(v, 6); }
}  // namespace

// ---- references --------------------------------------------------------------------------

TLibraryEntryRef MakeRef(const TBudgetDataBase& db, int library, int entry) {
    // The two positions mean something only for the lists as loaded now, so the reload count is
    // stored with them.
    return {library, entry, db.ReloadCount};
}

// Turns an entry pointer into positions that can be kept across a reload. An entry without an
// owner or library, or one not found in its list, gives a default reference.
TLibraryEntryRef RefOf(const TBudgetDataBase& db, const TDataIndexItem* entry) {
    if (!entry || !entry->Owner || !entry->Owner->LibraryItem)
        return {};
    const int library = db.IndexOf(entry->Owner->LibraryItem);
    const int position = entry->Owner->Index(entry);
    if (library < 0 || position < 0)
        return {};
    return MakeRef(db, library, position);
}

TDataBaseItem* ResolveLibrary(const TBudgetDataBase& db, const TLibraryEntryRef& ref) {
    // After a reload the same position may hold another library, so an old reference yields null
    // instead of a wrong item.
    if (ref.Reload != db.ReloadCount)
        return nullptr;
    return db.GetItems(ref.Library);
}

TDataIndexItem* ResolveEntry(const TBudgetDataBase& db, const TLibraryEntryRef& ref) {
    // Null covers an outdated reference as well as a library whose index is not there.
    TDataBaseItem* library = ResolveLibrary(db, ref);
    return library && library->DataIndex ? library->DataIndex->GetItems(ref.Entry) : nullptr;
}

// ---- groups ------------------------------------------------------------------------------

QList<int> LibraryGroups(const TBudgetDataBase& db, int letter, const QString& selector) {
    QList<int> groups;
    for (int i = 0; i < db.GetItemCount(); ++i) {
        const TDataBaseItem* item = db.GetItems(i);
        if (item->Style != letter)
            continue;
        // A library without a LoadClass, or an empty selector, passes this filter;
        // SelectorExcludes treats an empty LoadClass differently.
        if (!item->LoadClass.isEmpty() && !selector.isEmpty() && !item->LoadClass.contains(selector))
            continue;
        groups << i;
    }
    return groups;
}

// Collects the items after the head up to the next head. With Styles 1, 4, 4, 2 and group 0 the
// result is 1 and 2.
QList<int> GroupLibraries(const TBudgetDataBase& db, int group) {
    QList<int> libraries;
    for (int i = group + 1; i < db.GetItemCount(); ++i) {
        if (db.GetItems(i)->Style < NoLetter)
            break;
        libraries << i;
    }
    return libraries;
}

// The head's own index decides if it has a kind; otherwise the first member with one speaks for
// the group.
model::TFileType GroupKind(const TBudgetDataBase& db, int group) {
    const TDataBaseItem* head = db.GetItems(group);
    if (head && head->DataIndex && head->DataIndex->fileType != model::ftNone)
        return head->DataIndex->fileType;
    for (int i : GroupLibraries(db, group)) {
        const TDataBaseItem* item = db.GetItems(i);
        if (item->DataIndex && item->DataIndex->fileType != model::ftNone)
            return item->DataIndex->fileType;
    }
    return model::ftNone;
}

bool BidInKeys(const QString& bid, const QString& keys) {
    // The added backslash lets the first key match like the later ones, so a match has to start
    // where a key starts. It need not reach the key's end: "C" is found in "AB\CD". An empty bid
    // matches any keys.
    return (u'\\' + keys).contains(u'\\' + bid, Qt::CaseSensitive);
}

int SelectGroupForUnit(const TBudgetDataBase& db, const QList<int>& groups, const QString& text) {
    // The text can name keys for rations and bills apart: "R1\R2;B1" gives "R1\R2" to ration
    // groups and "B1" to bill groups. Without a semicolon, or with nothing after it, the whole
    // text serves both.
    const int semicolon = text.indexOf(u';');
    QString rations = text, bills = text;
    if (semicolon >= 0 && semicolon < text.size() - 1) {
        rations = text.left(semicolon);
        bills = text.mid(semicolon + 1);
    }
    for (int g = 0; g < groups.size(); ++g) {
        const TDataBaseItem* head = db.GetItems(groups[g]);
        if (!head)
            continue;
        const bool bill = GroupKind(db, groups[g]) == model::ftBill;
        if (BidInKeys(head->Bid, bill ? bills : rations))
            return g;
    }
    return -1;
}

bool WantsPrefix(const QString& libraryBid, const QString& dataBaseIndexStr) {
    return !BidInKeys(libraryBid, dataBaseIndexStr);
}

bool SelectorExcludes(const TDataBaseItem& library, const QString& selector) {
    // Stricter than the filter in LibraryGroups: once a selector is given, a library with an empty
    // LoadClass is excluded.
    return !selector.isEmpty() && !library.LoadClass.contains(selector);
}

// ---- chapters ----------------------------------------------------------------------------

bool HasStructureBelow(const TDataIndex& index, int entry) {
    const TDataIndexItem* at = index.GetItems(entry);
    if (!at)
        return false;
    for (int i = entry + 1; i < index.GetItemCount(); ++i) {
        const TDataIndexItem* e = index.GetItems(i);
        // The first entry at the same or a higher level ends the subtree, so nothing after it can
        // lie below.
        if (e->Level <= at->Level)
            return false;
        if (IsStructureEntry(e))
            return true;
    }
    return false;
}

QList<int> LibraryChapters(const TDataIndex& index) {
    QList<int> chapters;
    for (int i = 0; i < index.GetItemCount(); ++i)
        if (index.GetItems(i)->Attrib == model::saSheet)
            chapters << i;
    return chapters;
}

// Collects rations up to the first bill entry; rations after that point are left out.
QList<int> LibraryRations(const TDataIndex& index) {
    QList<int> rations;
    for (int i = 0; i < index.GetItemCount(); ++i) {
        const TDataIndexItem* e = index.GetItems(i);
        if (e->Attrib == model::saBill)
            break;
        if (e->Attrib == model::saRation)
            rations << i;
    }
    return rations;
}

// Lists the sections and bills exactly one level below the entry. hasDeeper reports whether the
// entry has descendants of any kind, so it can be true while the result is empty.
QList<TChapterChild> ChapterChildren(const TDataIndex& index, int entry, int treeDepth, bool& hasDeeper) {
    QList<TChapterChild> children;
    hasDeeper = false;
    const TDataIndexItem* at = index.GetItems(entry);
    if (!at)
        return children;
    bool sectionAdded = false;
    for (int i = entry + 1; i < index.GetItemCount(); ++i) {
        const TDataIndexItem* e = index.GetItems(i);
        if (e->Level <= at->Level)
            break;
        hasDeeper = true;
        if (e->Level != at->Level + 1)
            continue;
        if (e->Attrib == model::saPart) {
            children.append({i, HasStructureBelow(index, i), false});
            sectionAdded = true;
        } else if (e->Attrib == model::saBill) {
            // At depth 0 a bill of Level 2 counts as under. Such a bill is skipped until a section
            // has been added before it; bills at other levels are added regardless.
            const bool under = e->Level == treeDepth + 2;
            if (under && !sectionAdded)
                continue;
            children.append({i, false, under});
        }
    }
    return children;
}

QList<TListRowPlan> ListChapterRows(const TDataIndex& index, int entry) {
    QList<TListRowPlan> rows;
    const TDataIndexItem* at = index.GetItems(entry);
    if (!at)
        return rows;
    // Holds a position in rows, not in the index. If entry 10 is followed by 11, a heading 12,
    // then 13 and 14, the parents are -1, -1, 1 and 1. Level only ends the scan and does not nest
    // rows.
    int lastHeading = -1;
    for (int i = entry + 1; i < index.GetItemCount(); ++i) {
        const TDataIndexItem* e = index.GetItems(i);
        if (e->Level <= at->Level)
            break;
        if (IsSubHeading(*e)) {
            rows.append({i, -1});
            lastHeading = int(rows.size()) - 1;
        } else {
            rows.append({i, lastHeading});
        }
    }
    return rows;
}

// Gives bill guidance the same one-level nesting as ListChapterRows. Each row owns the entry built
// for it, so the result does not rely on a library index.
std::vector<TGuidanceRow> GuidanceRows(const model::TBillNode& bill) {
    std::vector<TGuidanceRow> rows;
    int lastHeading = -1;
    for (int i = 0; i < bill.ZyItemCount(); ++i) {
        const model::TBillZYItemRec* record = bill.ZyItems(i);
        TGuidanceRow row;
        row.Entry = std::make_unique<TDataIndexItem>();
        row.Entry->AssignGuide(*record, record->LibIndex);
        if (record->fCode == SubHeadingCode) {
            row.ParentRow = -1;
            // Taken before the push, so the size equals the position this heading is about to get.
            lastHeading = int(rows.size());
        } else {
            row.ParentRow = lastHeading;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- texts -------------------------------------------------------------------------------

QString ChapterCaption(const TDataIndexItem& e) {
    QString text = e.Code + u' ' + e.GetName();
    // A price of zero is left out of the caption.
    if (e.GetNewPrice() != 0)
        text += u' ' + rtl::FloatToStr(e.GetNewPrice());
    return text;
}

QString HitCaption(const TDataIndexItem& e) {
    if (e.Attrib == model::saBill)
        return e.Code + u' ' + e.GetName();
    // The specification is added only when present, so no double space appears; the price has six
    // decimals, as in "A1 Pipe m 12.500000".
    QStringList parts{e.Code, e.GetName()};
    if (!e.GetSpecName().isEmpty())
        parts << e.GetSpecName();
    parts << e.GetUnits() << FixedText(e.GetPrice());
    return parts.join(u' ');
}

QString BillCaption(const TDataIndexItem& e) { return e.Code + u' ' + e.GetName(); }

// Relies on the order of the attribute values: a kind inserted between saBasic and saSB counts as
// a resource too.
bool IsResourceKind(int attrib) { return attrib >= model::saBasic && attrib <= model::saSB; }

QStringList EntryRowTexts(const TDataIndexItem& e, bool showPrice) {
    QString name = e.GetName();
    if (IsResourceKind(e.Attrib) && !e.GetSpecName().isEmpty())
        name += u' ' + e.GetSpecName();
    const bool price = showPrice && e.Attrib != model::saPart;
    // Five texts in column order. A hidden price gives an empty text instead of a missing one, so
    // the column count stays fixed.
    return {e.Selected ? QStringLiteral("True") : QStringLiteral("False"), e.Code, name, e.GetUnits(),
            price ? rtl::FloatToStr(e.GetPrice()) : QString()};
}

QString EntryDragText(const TDataIndexItem& e) {
    // Always has four parts, so empty units leave two spaces in a row.
    return e.Code + u' ' + e.GetName() + u' ' + e.GetUnits() + u' ' + FixedText(e.GetPrice());
}

bool IsSubHeading(const TDataIndexItem& e) { return rtl::Trim(e.Code) == SubHeadingCode; }

int EntryImage(int attrib) {
    switch (attrib) {
    case model::saSheet: return 2;
    case model::saPart:
    case model::saBill:
    case model::saRation: return 3;
    // Tested before the resource range, so it keeps its own image whether or not it falls inside
    // that range.
    case model::saRG: return 4;
    default: return IsResourceKind(attrib) ? 5 : 3;
    }
}

// ---- query history -----------------------------------------------------------------------

QString QueryHistoryPath(const QString& enterpriseDir) {
    return QDir(enterpriseDir).filePath(QStringLiteral("GlobSearchKey.txt"));
}

// A file that cannot be opened gives an empty history. Lines may end in LF or CRLF, and the empty
// piece after the last line end is dropped with other blank lines.
QStringList LoadQueryHistory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = text::fromCp936(file.readAll()).split(u'\n');
    QStringList queries;
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            queries << line;
    }
    return queries;
}

bool SaveQueryHistory(const QString& path, const QStringList& queries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the old history in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString all;
    for (const QString& q : queries)
        all += q + QStringLiteral("\r\n");
    file.write(text::toCp936(all));
    return file.commit();
}

// Puts a new query in front, in upper case. False means the list is unchanged: the query was empty
// or already there, and a known query keeps its position.
bool AddQueryToHistory(QStringList& queries, const QString& query) {
    const QString q = query.toUpper();
    if (q.isEmpty() || queries.contains(q))
        return false;
    queries.prepend(q);
    return true;
}

QString QueryText(const QString& typed) { return rtl::Trim(typed).toUpper(); }

// ---- quantity rule -----------------------------------------------------------------------

QString ReplacedAmountExpression(const QString& expression, int oldMultiple, int newMultiple) {
    // Adjusts a quantity expression when the unit's multiple changes. From 1 to 100, "2*3" becomes
    // "(2*3)/100"; the brackets keep the division applied to the whole expression.
    const QString oldText = QString::number(oldMultiple);
    const QString newText = QString::number(newMultiple);
    if (oldText == newText || expression.isEmpty())
        return expression;
    if (oldText.size() == 1)
        return u'(' + expression + QStringLiteral(")/") + newText;
    // Only an expression that divides by the old multiple at its end has that ending cut.
    if (!expression.endsWith(u'/' + oldText))
        return expression;
    // Cuts the number and its slash. "(2*3)/10" has 8 characters, less 2 and 1 leaves "(2*3)"; a
    // new multiple of 100 then gives "(2*3)/100".
    const QString stem = expression.left(expression.size() - oldText.size() - 1);
    // A new multiple of 1 needs no division; any other takes the old one's place.
    return newMultiple == 1 ? stem : stem + u'/' + newText;
}

// Takes the first rate above 1, from the view and then from the data, and otherwise reads it from
// the unit text. The node must have a view, while its data may be null.
int UnitMultiple(const model::TObjectNode* n) {
    if (n->View->UnitsRate > 1)
        return n->View->UnitsRate;
    if (n->Data() && n->Data()->UnitsRate > 1)
        return n->Data()->UnitsRate;
    return model::ParseUnitsRate(n->View->GetUnits());
}

}  // namespace qv::libraries
