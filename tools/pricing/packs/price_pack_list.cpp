/*
 * Lists the pack files of two folders in groups and puts off reading their entries until they are
 * needed. Fill reads only headers, sorts the packs into the user's own group or area groups by
 * their Published flag, and keeps ownership of them. EnsurePackEntries later loads the full file
 * of a single pack by the path stored when its header was read.
 */
#include "tools/pricing/packs/price_pack_list.h"

#include "documents/records/price_pack.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qv::tools::pricing {

using documents::TPricePack;

namespace {

const QString MyPacksCaption = QStringLiteral("我的价格包");

// The pack files of a folder in name order, hidden ones too.
QStringList packFiles(const QString& ADir) {
    // An empty path would make QDir stand for the current folder and list whatever lies there.
    if (ADir.isEmpty())
        return {};
    const QDir dir(ADir);
    QStringList out;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (info.suffix().compare(QStringLiteral("nrvj"), Qt::CaseInsensitive) == 0)
            out << info.fileName();
    return out;
}

std::unique_ptr<TPricePack> readHeader(const QString& ADir, const QString& AFile) {
    auto pack = std::make_unique<TPricePack>();
    // Name and path are set before the load, so they are there even if it fails. The path is also
    // what the later full load uses.
    pack->Name = QFileInfo(AFile).completeBaseName();
    pack->FileName = QDir(ADir).filePath(AFile);
    // A header that cannot be read leaves the defaults: the pack is listed by its name as
    // one of the user's own.
    pack->Loadfromfile(pack->FileName, true);
    return pack;
}

}  // namespace

QStringList ListPackFiles(const QString& ADir) {
    QStringList out;
    for (const QString& f : packFiles(ADir))
        out << QDir(ADir).filePath(f);
    return out;
}

std::unique_ptr<TPricePack> ReadPackHeader(const QString& APath) {
    // Split into folder and file name so that a single pack gets the same default name and path as
    // a listed one.
    const QFileInfo info(APath);
    return readHeader(info.absolutePath(), info.fileName());
}

TPricePackList::TPricePackList() = default;
TPricePackList::~TPricePackList() = default;

// Destroys the packs as well, so pointers obtained from Listed or Find are invalid after this or a
// new Fill.
void TPricePackList::Clear() { FGroups.clear(); }

void TPricePackList::Fill(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea,
                          TPackOrder AOrder) {
    Clear();
    // The user's own group exists even when empty and stays at the front; the lines below rely on
    // that when they add to it.
    FGroups.push_back({MyPacksCaption, {}, true});
    for (const QString& file : packFiles(AOwnDir)) {
        std::unique_ptr<TPricePack> pack = readHeader(AOwnDir, file);
        // A published pack lying in the own folder is not listed at all, while an unpublished one
        // in the area folder joins the own group.
        if (!pack->Published)
            FGroups.front().Packs.push_back({std::move(pack), false});
    }
    std::vector<std::unique_ptr<TPricePack>> area;
    for (const QString& file : packFiles(AAreaDir)) {
        std::unique_ptr<TPricePack> pack = readHeader(AAreaDir, file);
        if (pack->Published)
            area.push_back(std::move(pack));
        else
            FGroups.front().Packs.push_back({std::move(pack), false});
    }
    // Added before the area packs are spread out, which places the preferred area right after the
    // own group. It stays there without packs if none belongs to it, but is not added when there
    // are no area packs.
    if (!area.empty() && !APreferredArea.isEmpty())
        FGroups.push_back({APreferredArea, {}, true});
    if (AOrder == TPackOrder::NameDescending)
        // Later dated names first.
        std::stable_sort(area.begin(), area.end(), [](const auto& a, const auto& b) {
            return QString::localeAwareCompare(a->Name.toLower(), b->Name.toLower()) > 0;
        });
    else
        std::stable_sort(area.begin(), area.end(), [](const auto& a, const auto& b) {
            return QString::localeAwareCompare(a->GroupName.toLower(), b->GroupName.toLower()) < 0;
        });
    for (std::unique_ptr<TPricePack>& pack : area) {
        auto group = std::find_if(FGroups.begin(), FGroups.end(),
                                  [&](const TPricePackGroup& g) { return g.Caption == pack->GroupName; });
        if (group == FGroups.end()) {
            FGroups.push_back({pack->GroupName, {}, false});
            // Adding a group may move the vector's storage, so the iterator is taken anew.
            group = FGroups.end() - 1;
        }
        group->Packs.push_back({std::move(pack), false});
    }
}

// Indexes outside the list give null. The pointer refers into the group's vector and holds only
// while the list is not refilled or cleared.
TListedPricePack* TPricePackList::Listed(int AGroup, int AIndex) {
    if (AGroup < 0 || AGroup >= int(FGroups.size()))
        return nullptr;
    std::vector<TListedPricePack>& packs = FGroups[size_t(AGroup)].Packs;
    return AIndex >= 0 && AIndex < int(packs.size()) ? &packs[size_t(AIndex)] : nullptr;
}

// Compares addresses, not names or paths, so a second object read from the same file is not found.
TListedPricePack* TPricePackList::Find(const TPricePack* APack) {
    for (TPricePackGroup& g : FGroups)
        for (TListedPricePack& p : g.Packs)
            if (p.Pack.get() == APack)
                return &p;
    return nullptr;
}

bool EnsurePackEntries(TListedPricePack& APack, QString* AError) {
    if (APack.EntriesRead)
        return true;
    // The flag is set only after success, so a failed read is tried again at the next call, while
    // a successful one is not repeated.
    if (!APack.Pack || !APack.Pack->Loadfromfile(APack.Pack->FileName, false)) {
        if (AError)
            *AError = QStringLiteral("价格包加载出错") + (APack.Pack ? APack.Pack->FileName : QString());
        return false;
    }
    APack.EntriesRead = true;
    return true;
}

}  // namespace qv::tools::pricing
