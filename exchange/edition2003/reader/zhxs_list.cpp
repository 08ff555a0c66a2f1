/*
 * Reads coefficient items from a versioned record, copies the ones that apply to an older book
 * into a list and links items to a measure object. ReadFields runs the inherited reader first and
 * then lets each item read itself. ImportOldList depends on InRange to tie items to the divisions
 * of a book, while AssignMeasureIds needs the budget's tasks and their child objects to be loaded
 * already.
 */
#include "exchange/edition2003/reader/zhxs_list.h"

#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/object.h"
#include "exchange/edition2003/reader/utility_lib.h"

#include "platform/rtl/rtl.h"

namespace qv::edition2003 {

TOrvikZhxsItem::TOrvikZhxsItem() : ItemGuid(rtl::NewGuidString()) {}

// The fields carry no tags, so the order of the reads is the format and must not change. Fields
// that an older version lacks keep their defaults: version 20 reads ExtraValues and UseMeasure,
// but keeps the GUID made by the constructor and -1 in MeasureId.
void TOrvikZhxsItem::ReadFrom(TOrvikReader& r, qint32 v) {
    fcl = r.ReadExtended();
    fprice = r.ReadExtended();
    fcalcstyle = r.ReadInteger();
    fjx = r.ReadExtended();
    frg = r.ReadExtended();
    frgs = r.ReadExtended();
    fid = r.ReadInteger();
    fattrib = r.ReadInteger();
    fbid = r.ReadInteger();
    fvolumeid = r.ReadInteger();
    fname = r.ReadString();
    fRange = r.ReadString();
    fValuezjf = r.ReadExtended();
    fValuergf = r.ReadExtended();
    fValuergs = r.ReadExtended();
    fValueclf = r.ReadExtended();
    fValuejxf = r.ReadExtended();
    fvolumename = r.ReadString();
    if (v > 11)
        for (Extended& e : ExtraValues) e = r.ReadExtended();
    UseMeasure = v >= 15 ? r.ReadInteger() : 0;
    if (v > 26) {
        ItemGuid = r.ReadString();
        ftaskid = r.ReadInteger();
        fpartid = r.ReadInteger();
        PartName = r.ReadString();
        MeasureId = r.ReadInteger();
    }
    if (v >= 29) MeasureTaskId = r.ReadInteger();
}

// Copies everything except the GUID, the part name and the two measure ids, which are saved before
// the whole-object assignment and put back after it. ftaskid and fpartid do come from the source.
void TOrvikZhxsItem::Assign(const TOrvikZhxsItem& s) {
    const QString guid = ItemGuid, part = PartName;
    const qint32 measure = MeasureId, measureTask = MeasureTaskId;
    *this = s;
    ItemGuid = guid;
    PartName = part;
    MeasureId = measure;
    MeasureTaskId = measureTask;
}

bool TOrvikZhxsItem::InRange(const QString& code) const {
    QStringList pieces;
    SplitText(fRange, QStringLiteral(";"), pieces);
    // The pieces of fRange are taken in groups of three and only the first of each group is
    // compared; an incomplete last group is not looked at. The code "C204" gives "04" and matches
    // an entry starting with "04", while a code shorter than three characters must equal the
    // entry's first two.
    for (qsizetype g = 0; g + 3 <= pieces.size(); g += 3) {
        const QString& entry = pieces[g];
        if (code.size() < 3 ? entry.left(2) == code : entry.startsWith(code.mid(2, 2)))
            return true;
    }
    return false;
}

TOrvikZhxsList::TOrvikZhxsList(TOrvikFieldFactory* owner) : TOrvikFieldFactory(owner) {
    fFactoryName = QStringLiteral("综合系数列表");
    fFactoryType = 9;
}

bool TOrvikZhxsList::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    const qint32 n = r.ReadCount();
    for (qint32 i = 0; i < n; ++i) {
        auto item = std::make_unique<TOrvikZhxsItem>();
        // The version goes through the inherited reader by reference, so the items are read with
        // the value it holds after that call.
        item->ReadFrom(r, version);
        items_.push_back(std::move(item));
    }
    return true;
}

// Writes the book's ids into the older items as well as copying them. Items that match no division
// are not copied; an item that matches several gets one copy, with fpartid from the last match.
void TOrvikZhxsList::ImportOldList(TOrvikZhxsList& older, TOrvikObject* book) {
    for (int i = 0; i < older.GetCount(); ++i) {
        TOrvikZhxsItem* old = older.GetItem(i);
        old->ftaskid = book->Id;
        bool matched = false;
        for (int d = 0; d < book->GetDivisionCount(); ++d) {
            TOrvikObject* division = book->GetDivision(d);
            if (!old->InRange(division->Data->fDirectoryId)) continue;
            old->fpartid = division->Id;
            old->PartName = division->View->GetNameText();
            matched = true;
        }
        if (!matched) continue;
        auto copy = std::make_unique<TOrvikZhxsItem>();
        copy->Assign(*old);
        items_.push_back(std::move(copy));
    }
}

void TOrvikZhxsList::AssignMeasureIds(TOrvikBudget* budget) {
    TOrvikObject* measure = nullptr;
    TOrvikObject* measureBook = nullptr;
    for (int i = 0; i < budget->GetTaskCount() && !measureBook; ++i)
        if (budget->GetTask(i)->fFactoryType == 10) measureBook = budget->GetTask(i);
    if (measureBook) {
        for (TOrvikObject* o = measureBook->FirstChild(); o; o = o->GetNext()) {
            // The first child of a fitting kind with a "B" in its identity becomes the target, and
            // the search ends there.
            if ((IsRationKind(o->GetKind()) || o->GetKind() == 36) &&
                o->GetIdentity().contains(QLatin1Char('B'))) {
                measure = o;
                break;
            }
        }
    }
    for (const auto& item : items_) {
        if (item->UseMeasure == 0) continue;
        // Without a target, or with ffilestyle 1, the measure ids stay as they were read.
        if (budget->Rule->ffilestyle != 1 && measure) {
            item->MeasureTaskId = measure->GetRoot()->Id;
            item->MeasureId = measure->Id;
        }
    }
}

}  // namespace qv::edition2003
