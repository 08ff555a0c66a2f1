/*
 * Holds a tender file's version history and moves it, with the root GUID, version and remark, to
 * and from a sequential stream. SavetoWriter and LoadfromReader must keep the same field order and
 * the same version test for the remark.
 */
#include "model/structure/tender_file_info.h"

#include "platform/filer/filer.h"

namespace qv::model {

void TTenderFileInfo::AddItem(const QString& AName, int AVersion, const QString& ADate,
                              const QString& ANote) {
    // Braces fill the struct in declaration order, where Note comes before Date.
    fItems.push_back({AName, AVersion, ANote, ADate});
}

const TTenderFileInfoItem* TTenderFileInfo::GetItems(int AIndex) const {
    // The pointer goes into the vector, so adding, clearing or loading can invalidate it.
    return AIndex >= 0 && AIndex < GetItemCount() ? &fItems[size_t(AIndex)] : nullptr;
}

void TTenderFileInfo::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteString(TenderRootGUID);
    w.WriteInteger(TenderVer);
    w.WriteInteger(GetItemCount());
    for (const TTenderFileInfoItem& item : fItems) {
        w.WriteString(item.Name);
        w.WriteInteger(item.Version);
        w.WriteString(item.Note);
        w.WriteString(item.Date);
    }
    if (AVer > 100)
        w.WriteString(Remark);
}

bool TTenderFileInfo::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        const QString guid = r.ReadString();
        const int ver = r.ReadInteger();
        const int count = r.ReadInteger();
        // An entry takes at least four bytes.
        if (count < 0 || count > r.BytesLeft() / 4)
            return false;
        // Sized only after the count check: with 40 bytes left, 11 entries are refused because 40
        // / 4 is 10.
        std::vector<TTenderFileInfoItem> items(static_cast<size_t>(count));
        for (TTenderFileInfoItem& item : items) {
            item.Name = r.ReadString();
            item.Version = r.ReadInteger();
            item.Note = r.ReadString();
            item.Date = r.ReadString();
        }
        const QString remark = AVer > 100 ? r.ReadString() : Remark;
        // Members change only once every read has succeeded, so a throw above leaves them alone.
        TenderRootGUID = guid;
        TenderVer = ver;
        fItems = std::move(items);
        Remark = remark;
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

}  // namespace qv::model
