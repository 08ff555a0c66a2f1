#pragma once
// Libraries made by a test listed in the program's library database: the entries are written to
// the library index, read back as the program reads it at start, and the data module is
// installed for the windows to find them.

#include "app/windows/share_data.h"
#include "documents/library/library_database.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace qv::test {

// One entry of the library index: a library file, or with a Style below 4 a group heading.
struct TLibraryIndexEntry {
    int Style = documents::LibraryLineStyle;
    const char* Name = "";
    const char* Bid = "";
    const char* File = "";
    const char* ShortCut = "";
};

// False when the index could not be written.
inline bool ListLibraries(app::TShareData& AData, std::initializer_list<TLibraryIndexEntry> AEntries) {
    for (const TLibraryIndexEntry& e : AEntries) {
        auto item = std::make_unique<documents::TDataBaseItem>(AData.BudgetDataBase.get());
        item->Style = documents::TDataBaseitemType(e.Style);
        item->Name = QString::fromUtf8(e.Name);
        item->Bid = QString::fromUtf8(e.Bid);
        item->ShortCut = QString::fromUtf8(e.ShortCut);
        item->SetLocalFileName(QString::fromUtf8(e.File));
        AData.BudgetDataBase->AddItem(std::move(item));
    }
    if (!AData.SaveLibraryIndex())
        return false;
    AData.BudgetDataBase->ClearItems();
    AData.LoadLibraryIndex(false);
    app::SetShareData(&AData);
    return true;
}

}  // namespace qv::test
