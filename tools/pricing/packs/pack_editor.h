#pragma once
// The GUI-free half of the pack editor "信息价格包": the listed packs of the own-pack folder
// and the price-pack folder, and what the editor's pack and row actions do to them and to
// their files. Every failure comes back as the system's message; the window only shows it.

#include "tools/pricing/packs/price_pack_list.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TPriceNode;
}  // namespace qv::model

namespace qv::tools::pricing {

inline const QString PackExtension = QStringLiteral("nrvj");
inline constexpr int PackDataVersion = 139;

// "<dir>/<name>.nrvj"; while that file exists "<dir>/<name>(n).nrvj" with n = 1, 2, ...
QString UniquePackPath(const QString& ADir, const QString& ABaseName);

class TPackEditor {
public:
    TPackEditor(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea);
    ~TPackEditor();

    const QString& OwnDir() const { return FOwnDir; }
    const QString& AreaDir() const { return FAreaDir; }
    TPricePackList& Packs() { return FPacks; }

    // Rebuilds the list from both folders. Modified packs are written first, as closing the
    // window does, so that no change is lost by a rebuild.
    void ListPricePacks();
    // Writes every modified pack.
    void SaveModifiedPacks();

    // Reads a pack's entries on first use: "文件 -%s 不存在。" or "文件格式出错，无法打开".
    bool EnsureLoaded(TListedPricePack& APack, QString* AError);
    bool SavePack(TListedPricePack& APack, QString* AError);
    void SetPackModified(TListedPricePack& APack) { APack.Modified = true; }

    // The own-pack file a typed name gives; empty and "文件名非法" for a name that is no file
    // name.
    QString OwnPackPath(const QString& AName, QString* AError) const;
    // A new own pack at APath (overwriting), its root a deep copy of ATemplate when given,
    // written at once and listed under "我的价格包" (the listed pack of that path is reused
    // when there is one). Null and AError when the file cannot be written.
    TListedPricePack* CreateOwnPack(const QString& AName, const QString& APath, const model::TPriceNode* ATemplate,
                                    QString* AError);
    // Copies a chosen pack file into its folder (information packs into the price-pack folder)
    // under a free name and lists the copy.
    TListedPricePack* OpenPackFile(const QString& AFile, QString* AError);
    // "文件名非法", "文件名已存在！" or a failed rename refuse; the name is kept then.
    bool RenamePack(TListedPricePack& APack, const QString& ANewName, QString* AError);
    // Deletes the pack's file and frees it.
    void DeletePack(const documents::TPricePack* APack);
    // Copies the pack file as it is on disk.
    bool SavePackFileAs(const TListedPricePack& APack, const QString& ATarget, QString* AError);
    // A new own pack (no information flag, version 1, no GUID, areas or date) with a deep copy
    // of the pack's entries.
    bool SaveAsUserPack(TListedPricePack& APack, const QString& ATarget, QString* AError);

    // ---- download and update ------------------------------------------------------------
    // Asks the price service for a pack's XML by its GUID: 0 and the text, or an error number.
    using TPackFetch = std::function<int(const QString& AGuid, QString* AXml)>;
    using TPackLog = std::function<void(const QString& ALine)>;
    // Told before each entry: its number (from 1) and the count.
    using TPackStep = std::function<void(int AEntry, int ACount)>;
    // Each entry a pack GUID: the pack read from its XML is written into the price-pack folder
    // under its name as a bare file name, never over an existing file ("(n)" after the name).
    // Failed entries are logged ("D1", "D2"); the count of failures. The list is rebuilt.
    int DownloadPacks(const QStringList& AEntries, const TPackFetch& AFetch, const TPackLog& ALog,
                      const TPackStep& AStep = {});
    // Each entry the file of a listed information pack: its content replaced from the service
    // and written back. Entries that are no such file are logged "D3" and not touched.
    int UpdatePacks(const QStringList& AEntries, const TPackFetch& AFetch, const TPackLog& ALog,
                    const TPackStep& AStep = {});

    // ---- rows ---------------------------------------------------------------------------
    // Deep copies taken now, so that a later delete of the rows does not touch them.
    void CopyRows(const std::vector<const model::TObjectNode*>& ANodes);
    int CopiedCount() const { return int(FCopied.size()); }
    // Appends copies of the copied rows to the pack's root; the nodes added.
    std::vector<model::TObjectNode*> PasteRows(TListedPricePack& APack);

private:
    TListedPricePack* listUnder(std::unique_ptr<documents::TPricePack> APack);

    QString FOwnDir, FAreaDir, FPreferredArea;
    TPricePackList FPacks;
    std::vector<std::unique_ptr<model::TObjectNode>> FCopied;
};

}  // namespace qv::tools::pricing
