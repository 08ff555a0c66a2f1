/*
 * Keeps the list of price packs in step with the files behind them. Most actions do the file work
 * first and change the listed pack only when that succeeded, so a refusal leaves the list as it
 * was. Entries are read late: a pack counts as loaded once EntriesRead is set, and edits are
 * marked in Modified until SavePack writes them. ListPricePacks writes the marked packs and then
 * fills the list again; downloads and updates both end with it. Functions returning a
 * TListedPricePack pointer point into that list, so the pointer should not be kept across a relist
 * or a delete.
 */
#include "tools/pricing/packs/pack_editor.h"

#include "app/system/client_utils.h"
#include "documents/records/price_pack.h"
#include "model/nodes/price_node.h"
#include "tools/pricing/packs/pack_rows.h"
#include "tools/pricing/packs/parse_pack_xml.h"
#include "platform/inet/price_pack_download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::tools::pricing {

using documents::TPricePack;

namespace {

const QString MyPacksCaption = QStringLiteral("我的价格包");
const QString BadNameMessage = QStringLiteral("文件名非法");

QString packFile(const QString& ADir, const QString& ABase) {
    return QDir(ADir).filePath(ABase + u'.' + PackExtension);
}

}  // namespace

// With "A.nrvj" and "A(1).nrvj" on disk, the name "A" gives "A(2).nrvj". The file is not created
// here, so the name is free only until someone takes it.
QString UniquePackPath(const QString& ADir, const QString& ABaseName) {
    QString path = packFile(ADir, ABaseName);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = packFile(ADir, QStringLiteral("%1(%2)").arg(ABaseName).arg(n));
    return path;
}

TPackEditor::TPackEditor(const QString& AOwnDir, const QString& AAreaDir, const QString& APreferredArea)
    : FOwnDir(AOwnDir), FAreaDir(AAreaDir), FPreferredArea(APreferredArea) {}

TPackEditor::~TPackEditor() = default;

void TPackEditor::ListPricePacks() {
    SaveModifiedPacks();
    FPacks.Fill(FOwnDir, FAreaDir, FPreferredArea);
}

void TPackEditor::SaveModifiedPacks() {
    for (TPricePackGroup& g : FPacks.Groups())
        for (TListedPricePack& p : g.Packs)
            if (p.Modified)
                SavePack(p, nullptr);
}

// EntriesRead is set only after a good read, so a pack that failed is tried again on the next
// call. AError may be null, as in the other methods here.
bool TPackEditor::EnsureLoaded(TListedPricePack& APack, QString* AError) {
    if (APack.EntriesRead)
        return true;
    if (!QFileInfo::exists(APack.Pack->FileName)) {
        if (AError)
            *AError = QStringLiteral("文件 -%1 不存在。").arg(QDir::toNativeSeparators(APack.Pack->FileName));
        return false;
    }
    APack.Pack->RootNode();
    if (!APack.Pack->Loadfromfile(APack.Pack->FileName, false)) {
        if (AError)
            *AError = QStringLiteral("文件格式出错，无法打开");
        return false;
    }
    APack.EntriesRead = true;
    return true;
}

// On a failed write Modified stays set, so a later SaveModifiedPacks tries the pack again.
bool TPackEditor::SavePack(TListedPricePack& APack, QString* AError) {
    // A pack whose entries were never read has nothing new to write.
    if (!APack.EntriesRead) {
        APack.Modified = false;
        return true;
    }
    if (!APack.Pack->Savetofile(APack.Pack->FileName, PackDataVersion)) {
        if (AError)
            *AError = APack.Pack->LastError;
        return false;
    }
    APack.Modified = false;
    return true;
}

// An existing file is no error here; CreateOwnPack overwrites it, so a caller that wants to ask
// first must look for the file itself.
QString TPackEditor::OwnPackPath(const QString& AName, QString* AError) const {
    if (!app::IsValidFileName(AName) || AName == u"." || AName == u"..") {
        if (AError)
            *AError = BadNameMessage;
        return {};
    }
    return packFile(FOwnDir, AName);
}

// Takes ownership of a pack whose entries are already in memory and lists it as read and
// unmodified. A published pack goes into the group captioned with its GroupName, made at the end
// when there is none; any other pack goes into the first group.
TListedPricePack* TPackEditor::listUnder(std::unique_ptr<TPricePack> APack) {
    std::vector<TPricePackGroup>& groups = FPacks.Groups();
    if (APack->Published) {
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const TPricePackGroup& x) { return x.Caption == APack->GroupName; });
        if (g == groups.end()) {
            groups.push_back({APack->GroupName, {}, true});
            // push_back may move the groups, which makes the iterator from find_if invalid, so it
            // is taken anew.
            g = groups.end() - 1;
        }
        g->Packs.push_back({std::move(APack), true, false});
        return &g->Packs.back();
    }
    if (groups.empty())
        groups.push_back({MyPacksCaption, {}, true});
    groups.front().Packs.push_back({std::move(APack), true, false});
    return &groups.front().Packs.back();
}

// The template's nodes are cloned before any listed pack is replaced, so ATemplate may be the root
// of the very pack being overwritten.
TListedPricePack* TPackEditor::CreateOwnPack(const QString& AName, const QString& APath,
                                            const model::TPriceNode* ATemplate, QString* AError) {
    auto pack = std::make_unique<TPricePack>();
    pack->Name = AName;
    pack->FileName = APath;
    model::TPriceNode* root = pack->RootNode();
    if (ATemplate)
        for (int i = 0; i < ATemplate->NodeCount(); ++i)
            root->AddNode(ATemplate->Nodes(i)->Clone());
    if (!pack->Savetofile(APath, PackDataVersion)) {
        if (AError)
            *AError = pack->LastError;
        return nullptr;
    }
    // An overwritten own pack keeps its row and gets the new pack.
    for (TPricePackGroup& g : FPacks.Groups())
        for (TListedPricePack& p : g.Packs)
            if (QFileInfo(p.Pack->FileName) == QFileInfo(APath)) {
                // This frees the old TPricePack, so pointers to it or its nodes end here, while
                // the list row itself stays.
                p.Pack = std::move(pack);
                p.EntriesRead = true;
                p.Modified = false;
                return &p;
            }
    return listUnder(std::move(pack));
}

// The chosen file is read once just to learn whether it is published, which decides the folder.
// The listed pack is then read from the copy, so later saves go to the copy and not to the user's
// file.
TListedPricePack* TPackEditor::OpenPackFile(const QString& AFile, QString* AError) {
    TPricePack chosen;
    if (!chosen.Loadfromfile(AFile, false))
        return nullptr;  // an unreadable choice stops silently
    const QString dir = chosen.Published ? FAreaDir : FOwnDir;
    QDir().mkpath(dir);
    const QString target = UniquePackPath(dir, QFileInfo(AFile).completeBaseName());
    if (!QFile::copy(AFile, target)) {
        if (AError)
            *AError = QStringLiteral("打开的文件格式出错。");
        return nullptr;
    }
    auto pack = std::make_unique<TPricePack>();
    pack->Name = QFileInfo(target).completeBaseName();
    pack->FileName = target;
    if (!pack->Loadfromfile(target, false)) {
        if (AError)
            *AError = QStringLiteral("打开的文件格式出错。");
        return nullptr;
    }
    return listUnder(std::move(pack));
}

// An unchanged name returns false without touching AError, so false with an empty message means
// there was nothing to do. Name and FileName change only after the file was renamed, which keeps
// the list and the disk in agreement.
bool TPackEditor::RenamePack(TListedPricePack& APack, const QString& ANewName, QString* AError) {
    if (ANewName == APack.Pack->Name)
        return false;
    if (!app::IsValidFileName(ANewName) || ANewName == u"." || ANewName == u"..") {
        if (AError)
            *AError = BadNameMessage;
        return false;
    }
    const QString target = packFile(APack.Pack->Published ? FAreaDir : FOwnDir, ANewName);
    if (QFileInfo::exists(target)) {
        if (AError)
            *AError = QStringLiteral("文件名已存在！");
        return false;
    }
    if (!QFile::rename(APack.Pack->FileName, target)) {
        if (AError)
            *AError = QStringLiteral("文件 -%1 不存在。").arg(QDir::toNativeSeparators(APack.Pack->FileName));
        return false;
    }
    APack.Pack->Name = ANewName;
    APack.Pack->FileName = target;
    return true;
}

// Finds the pack by address; a pointer that is not listed does nothing.
void TPackEditor::DeletePack(const TPricePack* APack) {
    for (TPricePackGroup& g : FPacks.Groups())
        for (auto it = g.Packs.begin(); it != g.Packs.end(); ++it)
            if (it->Pack.get() == APack) {
                // The file goes first because erase destroys the pack that APack points to, and
                // with it FileName. The return is needed too, as erase invalidates the loop's
                // iterator.
                QFile::remove(APack->FileName);
                g.Packs.erase(it);
                return;
            }
}

bool TPackEditor::SavePackFileAs(const TListedPricePack& APack, const QString& ATarget, QString* AError) {
    // Source and target being one file must end here, since the remove below would delete the pack
    // itself.
    if (QFileInfo(ATarget) == QFileInfo(APack.Pack->FileName))
        return true;
    // QFile::copy refuses to overwrite, so an existing target has to be removed first.
    QFile::remove(ATarget);
    if (!QFile::copy(APack.Pack->FileName, ATarget)) {
        if (AError)
            *AError = QStringLiteral("文件 -%1 不存在。").arg(QDir::toNativeSeparators(APack.Pack->FileName));
        return false;
    }
    return true;
}

// The entries are cloned from memory, so unsaved edits are included, unlike in SavePackFileAs. The
// listed pack keeps its file and its Modified mark.
bool TPackEditor::SaveAsUserPack(TListedPricePack& APack, const QString& ATarget, QString* AError) {
    if (!EnsureLoaded(APack, AError))
        return false;
    TPricePack copy;
    copy.Name = APack.Pack->Name;
    copy.FileName = ATarget;
    model::TPriceNode* root = copy.RootNode();
    if (const model::TPriceNode* from = APack.Pack->GetRoot2())
        for (int i = 0; i < from->NodeCount(); ++i)
            root->AddNode(from->Nodes(i)->Clone());
    if (!copy.Savetofile(ATarget, PackDataVersion)) {
        if (AError)
            *AError = copy.LastError;
        return false;
    }
    return true;
}

// A failed entry is logged and counted, and the run goes on with the next. "D2" followed directly
// by a number is a failed request, "D1" is XML that could not be parsed, and "D2" followed by a
// blank is a file that could not be written. A request code of 7 logs "D27 " and the entry.
int TPackEditor::DownloadPacks(const QStringList& AEntries, const TPackFetch& AFetch, const TPackLog& ALog,
                               const TPackStep& AStep) {
    int failed = 0;
    const auto fail = [&](const QString& ALine) {
        ++failed;
        if (ALog)
            ALog(ALine);
    };
    QDir().mkpath(FAreaDir);
    int at = 0;
    for (const QString& entry : AEntries) {
        if (AStep)
            AStep(++at, int(AEntries.size()));
        QString xml;
        // No request leaves for an entry that is no GUID.
        const int code = !inet::IsPackGuid(entry) ? inet::PackRefused : AFetch ? AFetch(entry.trimmed(), &xml) : inet::PackTransferError;
        if (code != 0) {
            fail(QStringLiteral("D2%1 %2").arg(code).arg(entry));
            continue;
        }
        TPricePack pack;
        if (!ParsePackXml(pack, xml)) {
            fail(QStringLiteral("D1 ") + entry);
            continue;
        }
        // The name comes from the downloaded XML, so it is made fit for a file name before it
        // becomes part of a path.
        const QString path = UniquePackPath(FAreaDir, SafePackFileName(pack.Name));
        if (!pack.Savetofile(path, PackDataVersion))
            fail(QStringLiteral("D2 ") + entry);
    }
    ListPricePacks();
    return failed;
}

int TPackEditor::UpdatePacks(const QStringList& AEntries, const TPackFetch& AFetch, const TPackLog& ALog,
                             const TPackStep& AStep) {
    int failed = 0;
    const auto fail = [&](const QString& ALine) {
        ++failed;
        if (ALog)
            ALog(ALine);
    };
    // Changes of the listed packs are kept before their files are replaced.
    SaveModifiedPacks();
    int at = 0;
    for (const QString& entry : AEntries) {
        if (AStep)
            AStep(++at, int(AEntries.size()));
        bool listedInfo = false;
        // The entry must equal the FileName of a listed published pack character for character;
        // another spelling of the same path is logged as "D3".
        for (const TPricePackGroup& g : FPacks.Groups())
            for (const TListedPricePack& p : g.Packs)
                listedInfo = listedInfo || (p.Pack->Published && p.Pack->FileName == entry);
        if (!listedInfo || !QFileInfo::exists(entry)) {
            fail(entry + QStringLiteral("D3"));
            continue;
        }
        try {
            TPricePack pack;
            // The pack is read from its file first because the request needs its Guid.
            if (!pack.Loadfromfile(entry, false)) {
                fail(entry + QStringLiteral("D4"));
                continue;
            }
            QString xml;
            const int code = AFetch ? AFetch(pack.Guid, &xml) : inet::PackTransferError;
            if (code != 0) {
                fail(QStringLiteral("D6%1 %2").arg(code).arg(entry));
                continue;
            }
            // Savetofile runs only when the XML was parsed, so a failed request or parse leaves
            // the old file in place.
            if (!ParsePackXml(pack, xml) || !pack.Savetofile(entry, PackDataVersion))
                fail(QStringLiteral("D5") + entry);
        } catch (...) {
            // One entry's failure never ends the run.
            fail(QStringLiteral("D5") + entry);
        }
    }
    // The relist first writes packs still marked as modified. The save at the start has to clear
    // those marks, or old entries would be written over a file just updated.
    ListPricePacks();
    return failed;
}

void TPackEditor::CopyRows(const std::vector<const model::TObjectNode*>& ANodes) {
    for (const model::TObjectNode* n : ANodes)
        if (n)
            FCopied.push_back(n->Clone());
}

// The pack's entries must have been read before, because SavePack drops the Modified mark of an
// unread pack without writing. FCopied keeps its nodes, so the same rows can be pasted again. The
// returned nodes belong to the pack's root.
std::vector<model::TObjectNode*> TPackEditor::PasteRows(TListedPricePack& APack) {
    std::vector<model::TObjectNode*> added;
    model::TPriceNode* root = APack.Pack->RootNode();
    for (const auto& n : FCopied) {
        std::unique_ptr<model::TObjectNode> copy = NewPackEntry(IsPackCategory(n.get()));
        copy->Copyfrom(n.get(), false, false, true);
        added.push_back(copy.get());
        root->AddNode(std::move(copy));
    }
    if (!added.empty())
        APack.Modified = true;
    return added;
}

}  // namespace qv::tools::pricing
