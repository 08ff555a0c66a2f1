/*
 * Loads the project brief from a stream and answers references to the rows of its tables. A marker
 * ahead of each item decides whether a document or a table of values is built, and the item then
 * reads itself, common fields first. Lookups go through the tables twice, by table name and then
 * by position in the list, and the first hit ends the search.
 */
#include "exchange/edition2003/reader/brief.h"

namespace qv::edition2003 {

void TBriefObject::ReadItem(TOrvikReader& r, qint32 v) {
    fBriefName = r.ReadString();
    fBriefType = quint8(r.ReadInteger());
    freserve = r.ReadBoolean();
    // Below version 4 the stream has no such flag; reading one there would shift all that follows,
    // so the default false stays.
    if (v >= 4) freadonly = r.ReadBoolean();
}

void TBriefDoc::ReadItem(TOrvikReader& r, qint32 v) {
    TBriefObject::ReadItem(r, v);
    Document = r.ReadSizedBytes();
}

void TBriefValues::ReadItem(TOrvikReader& r, qint32 v) {
    TBriefObject::ReadItem(r, v);
    const qint32 n = r.ReadCount();
    for (qint32 i = 0; i < n; ++i) {
        TBriefValueRec rec;
        rec.Name = r.ReadString();
        rec.Value = r.ReadString();
        rec.CodeId = r.ReadString();
        values_.push_back(std::move(rec));
    }
}

TOrvikBrief::TOrvikBrief(TOrvikFieldFactory* owner) : TOrvikFieldFactory(owner) {
    fFactoryName = QStringLiteral("工程概况");
    fFactoryType = 1;
}

// An index outside the list is ignored. Later items move down one place, which changes the
// positional references that reach them.
void TOrvikBrief::DeleteItem(int index) {
    if (index >= 0 && index < GetItemCount()) items_.erase(items_.begin() + index);
}

bool TOrvikBrief::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    Clear();
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    const qint32 n = r.ReadCount();
    for (qint32 i = 0; i < n; ++i) {
        // An unknown marker says nothing about the length of its item, so reading cannot go on
        // past it; the items read before it stay in the list.
        const qint32 marker = r.ReadInteger();
        std::unique_ptr<TBriefObject> item;
        if (marker == 0)
            item = std::make_unique<TBriefDoc>();
        else if (marker == 1)
            item = std::make_unique<TBriefValues>();
        else
            return false;
        item->ReadItem(r, version);
        items_.push_back(std::move(item));
    }
    return true;
}

bool TOrvikBrief::GetVariableValue(TOrvikFieldFactory*, const QString& reference, QString& value) {
    if (reference.isEmpty()) return false;
    const QString upper = AnsiUpper(reference);
    const QString rest = AfterFirstDot(StripBrackets(reference));
    // By table name: case does not matter for the table, but the row name must match exactly. Row
    // R of table T answers [T.R].
    for (const auto& item : items_) {
        auto* table = dynamic_cast<TBriefValues*>(item.get());
        if (!table || item->fBriefType != 1 || table->GetCount() == 0) continue;
        if (!upper.contains(QLatin1Char('[') + AnsiUpper(item->fBriefName) + QLatin1Char('.')))
            continue;
        for (int k = 0; k < table->GetCount(); ++k) {
            if (table->GetValue(k)->Name == rest) {
                value = table->GetValue(k)->Value;
                return true;
            }
        }
    }
    // By position, with documents counted too: if fFactoryId is X, the third item answers to [X2.
    // and the dot keeps it apart from [X21.
    for (int i = 0; i < GetItemCount(); ++i) {
        auto* table = dynamic_cast<TBriefValues*>(items_[size_t(i)].get());
        if (!table || table->fBriefType != 1 || table->GetCount() == 0) continue;
        if (!upper.contains(QLatin1Char('[') + AnsiUpper(fFactoryId) + QString::number(i) +
                            QLatin1Char('.')))
            continue;
        QString code, column;
        if (!SplitReference(rest, code, column)) continue;
        for (int k = 0; k < table->GetCount(); ++k) {
            const TBriefValueRec* rec = table->GetValue(k);
            if (!SameAnsiText(rec->CodeId, code)) continue;
            // A column other than a, b or c still counts as found and gives an empty text.
            const QString c = AnsiLower(column);
            if (c == QLatin1String("a"))
                value = rec->Name;
            else if (c == QLatin1String("b"))
                value = rec->Value;
            else if (c == QLatin1String("c"))
                value = rec->CodeId;
            else
                value.clear();
            return true;
        }
    }
    return false;
}

}  // namespace qv::edition2003
