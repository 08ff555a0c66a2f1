/*
 * Keeps an owned list of items and moves it to and from a binary stream: a version, a count, then
 * the fields of each item in one fixed order that saving and loading must share. The file methods
 * go through a memory stream, so encoding and disk access fail separately. Loading builds a new
 * list on the side and swaps it in at the end, so a failed load leaves the held items as they
 * were.
 */
#include "model/structure/user_data.h"

#include "model/core/model_types.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

#include <QSaveFile>

namespace qv::model {

// An index out of range is ignored. Erasing destroys the item, so pointers to it from GetItems go
// stale, and the items after it move down by one index.
void TUserData::Delete(int AIndex) {
    if (AIndex >= 0 && AIndex < GetCount())
        fItems.erase(fItems.begin() + AIndex);
}

// Compares addresses, not contents: an equal copy of a held item gives -1.
int TUserData::IndexOf(const TUserDataItem* AItem) const {
    for (int i = 0; i < GetCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

TUserDataItem* TUserData::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

bool TUserData::SaveToStream(QIODevice* AStream) const {
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(CurrentFileVersion);
        w.WriteInteger(GetCount());
        for (const auto& item : fItems) {
            for (const QString* text : {&item->Code, &item->Name, &item->Note1, &item->Note2,
                                        &item->Units})
                w.WriteString(*text);
            for (double value : {item->Price, item->Rgf, item->Clf, item->Jxf, item->Zcf,
                                 item->ExtraValue})
                w.WriteFloat(value);
            w.WriteInteger(item->Kind);
            w.WriteString(item->Note3);
        }
        // Flushed inside the try, so a write error raised at this late point also becomes false.
        w.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

bool TUserData::SaveToFile(const QString& AFileName) const {
    TFastMemoryStream memory;
    if (!SaveToStream(&memory))
        return false;
    // Each early return skips commit, and QSaveFile then drops what it wrote, so a short write
    // leaves the old file in place.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(memory.Bytes()) != memory.size())
        return false;
    return file.commit();
}

bool TUserData::LoadFromStream(QIODevice* AStream) {
    filer::TReader r(AStream);
    try {
        const int version = r.ReadInteger();
        if (version > CurrentFileVersion)
            return false;
        // Checked before anything is allocated, so a damaged count cannot ask for a huge list:
        // with 95 bytes left, 9 items pass and 10 are refused.
        const int count = r.ReadInteger();
        // An item takes well over ten bytes.
        if (count < 0 || count > r.BytesLeft() / 10)
            return false;
        std::vector<std::unique_ptr<TUserDataItem>> items;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TUserDataItem>();
            for (QString* text : {&item->Code, &item->Name, &item->Note1, &item->Note2,
                                  &item->Units})
                *text = r.ReadString();
            for (double* value : {&item->Price, &item->Rgf, &item->Clf, &item->Jxf, &item->Zcf,
                                  &item->ExtraValue})
                *value = r.ReadFloat();
            item->Kind = r.ReadInteger();
            item->Note3 = r.ReadString();
            items.push_back(std::move(item));
        }
        // Reached only when every item was read. The former items are destroyed here, and pointers
        // to them with them.
        fItems = std::move(items);
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TUserData::LoadFromFile(const QString& AFileName) {
    TFastMemoryStream memory;
    return memory.LoadFromFile(AFileName) && LoadFromStream(&memory);
}

}  // namespace qv::model
