#pragma once
// The price packs the resource page offers, grouped as the pack list shows them: first
// "我的价格包" (the user's own packs and the price-pack folder's packs that are no area
// information packs), then the preferred area, then one group per further area. The list owns
// the packs; they hold their headers only until a search first reads their entries.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv::documents {
class TPricePack;
}

namespace qv::tools::pricing {

struct TListedPricePack {
    std::unique_ptr<documents::TPricePack> Pack;
    bool EntriesRead = false;  // the whole file was read (a search needs the entries)
    bool Modified = false;     // changed in the editor since it was last written
};

struct TPricePackGroup {
    QString Caption;
    std::vector<TListedPricePack> Packs;
    bool Expanded = false;
};

// How the information packs are ordered before they are laid into their area groups: by name,
// latest dated names first (the editor and the panel), or by area name (the merge list).
enum class TPackOrder { NameDescending, AreaAscending };

class TPricePackList {
public:
    TPricePackList();
    ~TPricePackList();
    TPricePackList(const TPricePackList&) = delete;
    TPricePackList& operator=(const TPricePackList&) = delete;

    // Frees every pack and empties the list.
    void Clear();
    // Rebuilds the groups from the own-pack folder and the area-pack folder (files ending in
    // ".nrvj", headers only); APreferredArea is the setting of the preferred price-pack area.
    void Fill(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
              TPackOrder AOrder = TPackOrder::NameDescending);
    std::vector<TPricePackGroup>& Groups() { return FGroups; }
    bool IsEmpty() const { return FGroups.empty(); }
    const std::vector<TPricePackGroup>& Groups() const { return FGroups; }
    TListedPricePack* Listed(int AGroup, int AIndex);
    // The listed pack of a pack object; null when the list does not hold it.
    TListedPricePack* Find(const documents::TPricePack* APack);

private:
    std::vector<TPricePackGroup> FGroups;
};

// The pack files (".nrvj") of a folder in name order, as full paths.
QStringList ListPackFiles(const QString& ADir);
// A pack of a listed file with its header alone read; named by the file name without
// extension.
std::unique_ptr<documents::TPricePack> ReadPackHeader(const QString& APath);

// Reads a listed pack's entries on first use; false (and AError: "价格包加载出错" followed by
// the pack's path) when the file cannot be read.
bool EnsurePackEntries(TListedPricePack& APack, QString* AError);

}  // namespace qv::tools::pricing
