#include "documents/records/macro_list.h"

#include "documents/records/record_io.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QFile>
#include <QFileInfo>

namespace qv::documents {

using model::TtheMemoryStream;

// ---- TMacroItem ---------------------------------------------------------------------------------

TMacroItem::TMacroItem() : fDialogStream(std::make_unique<TtheMemoryStream>()) {}

TMacroItem::~TMacroItem() {
    model::NotifyFreed(this);
}

int TMacroItem::AddFile(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw model::TBudgetException(
            QStringLiteral("无法读取文件%1: %2").arg(AFileName, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw model::TBudgetException(
            QStringLiteral("无法读取文件%1: %2").arg(AFileName, file.errorString()));
    fFiles.push_back(std::make_unique<TtheMemoryStream>(content));
    fFileNames.Add(QFileInfo(AFileName).fileName());
    return fileCount() - 1;
}

int TMacroItem::Indexof(const TtheMemoryStream* AItem) const {
    for (int i = 0; i < fileCount(); ++i)
        if (fFiles[size_t(i)].get() == AItem)
            return i;
    return -1;
}

void TMacroItem::DeleteFile(int Aindex) {
    if (Aindex < 0 || Aindex >= fileCount())
        return;
    fFiles.erase(fFiles.begin() + Aindex);
    fFileNames.Delete(Aindex);
}

void TMacroItem::ReName(int Aindex, const QString& AnewName) {
    if (Aindex >= 0 && Aindex < fileCount())
        fFileNames.Put(Aindex, AnewName);
}

void TMacroItem::ClearFiles() {
    fFiles.clear();
    fFileNames.Clear();
}

TtheMemoryStream* TMacroItem::files(int Index) const {
    return Index >= 0 && Index < fileCount() ? fFiles[size_t(Index)].get() : nullptr;
}

QString TMacroItem::fileNames(int Index) const {
    return Index >= 0 && Index < fileCount() ? fFileNames.Strings(Index) : QString();
}

void TMacroItem::Assign(const TMacroItem& ASource) {
    if (&ASource == this)
        return;
    Caption = ASource.Caption;
    Script.Assign(ASource.Script);
    fDialogStream->SetBytes(ASource.fDialogStream->Bytes());
    ExtraText = ASource.ExtraText;
    ShowInMainMenu = ASource.ShowInMainMenu;
    MenuPos = ASource.MenuPos;
    ClearFiles();
    fFileNames.Assign(ASource.fFileNames);
    for (const auto& content : ASource.fFiles)
        fFiles.push_back(std::make_unique<TtheMemoryStream>(content->Bytes()));
}

bool TMacroItem::LoadfromReader(filer::TReader& AReader, int Aver) {
    try {
        Caption = AReader.ReadString();
        Script.LoadfromReader(AReader, Aver);
        fDialogStream->SetBytes(QByteArray());
        fDialogStream->SetBytes(AReader.ReadBlock());
        ExtraText = AReader.ReadString();
        ClearFiles();
        fFileNames.LoadfromReader(AReader, Aver);
        const qint32 count = AReader.ReadInteger();
        // Each block costs at least its tagged count, so a damaged count ends at the end of
        // the data instead of allocating ahead.
        for (qint32 i = 0; i < count; ++i)
            fFiles.push_back(std::make_unique<TtheMemoryStream>(AReader.ReadBlock()));
        if (Aver > 92) {
            ShowInMainMenu = AReader.ReadBoolean();
            MenuPos = AReader.ReadInteger();
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    // Names and contents pair up by position: a record whose counts differ is damaged, and
    // the unpaired tail is dropped so that the pairs stay intact.
    if (fFileNames.Count() == fileCount())
        return true;
    while (fFileNames.Count() > fileCount())
        fFileNames.Delete(fFileNames.Count() - 1);
    fFiles.resize(size_t(fFileNames.Count()));
    return false;
}

void TMacroItem::SavetoWriter(filer::TWriter& AWriter, int Aver) const {
    AWriter.WriteString(Caption);
    model::TtheStringList::SavetoWriter(Script, AWriter, Aver);
    AWriter.WriteBlock(fDialogStream->Bytes());
    AWriter.WriteString(ExtraText);
    model::TtheStringList::SavetoWriter(fFileNames, AWriter, Aver);
    AWriter.WriteInteger(fileCount());
    for (const auto& content : fFiles)
        AWriter.WriteBlock(content->Bytes());
    if (Aver > 92) {
        AWriter.WriteBoolean(ShowInMainMenu);
        AWriter.WriteInteger(MenuPos);
    }
}

bool TMacroItem::LoadfromStream(QIODevice* AStream) {
    return ReadCompressedRecord(AStream, [this](filer::TReader& reader, int version) {
        return LoadfromReader(reader, version);
    });
}

bool TMacroItem::SavetoStream(QIODevice* AStream, int Aver) const {
    return WriteCompressedRecord(AStream, Aver,
                                 [&](filer::TWriter& writer) { SavetoWriter(writer, Aver); });
}

// ---- TMacroList ---------------------------------------------------------------------------------

TMacroList::TMacroList() = default;

TMacroList::~TMacroList() = default;

TMacroItem* TMacroList::AddItem() {
    fItems.push_back(std::make_unique<TMacroItem>());
    return fItems.back().get();
}

TMacroItem* TMacroList::InsertItem(int Index) {
    if (Index < 0 || Index >= ItemCount())
        return nullptr;
    return fItems.insert(fItems.begin() + Index, std::make_unique<TMacroItem>())->get();
}

void TMacroList::DeleteItem(int Index) {
    if (Index >= 0 && Index < ItemCount())
        fItems.erase(fItems.begin() + Index);
}

void TMacroList::ClearItems() { fItems.clear(); }

TMacroItem* TMacroList::Items(int Index) const {
    return Index >= 0 && Index < ItemCount() ? fItems[size_t(Index)].get() : nullptr;
}

int TMacroList::IndexOf(const TMacroItem* Item) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (fItems[size_t(i)].get() == Item)
            return i;
    return -1;
}

void TMacroList::Assign(const TMacroList& ASource) {
    if (&ASource == this)
        return;
    ClearItems();
    for (const auto& item : ASource.fItems)
        AddItem()->Assign(*item);
    MenuCaption = ASource.MenuCaption;
}

void TMacroList::Assign(const model::TStructRecord& ASource) {
    if (const auto* list = dynamic_cast<const TMacroList*>(&ASource))
        Assign(*list);
}

bool TMacroList::LoadfromReader(filer::TReader& AReader, int Aver) {
    ClearItems();
    try {
        const qint32 count = AReader.ReadInteger();
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TMacroItem>();
            if (!item->LoadfromReader(AReader, Aver))
                return false;
            fItems.push_back(std::move(item));
        }
        if (Aver > 22)
            MenuCaption = AReader.ReadString();
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

bool TMacroList::SavetoWriter(filer::TWriter& AWriter, int Aver) {
    AWriter.WriteInteger(ItemCount());
    for (const auto& item : fItems)
        item->SavetoWriter(AWriter, Aver);
    if (Aver > 22)
        AWriter.WriteString(MenuCaption);
    return true;
}

bool TMacroList::ReadBody(TtheMemoryStream& AMemory, int Aver) {
    filer::TReader reader(&AMemory);
    return LoadfromReader(reader, Aver);
}

bool TMacroList::LoadfromStroage(cfb::Storage* AParent, const QString& /*AName*/, int Aver) {
    const std::optional<QByteArray> stored = AParent ? AParent->readStream(StreamName())
                                                     : std::nullopt;
    if (!stored)
        return false;
    model::TFastMemoryStream memory(*stored);
    if (!model::DecompressStream(&memory))
        return false;
    return ReadBody(memory, Aver);
}

bool TMacroList::SavetoStroage(cfb::Storage* AParent, const QString& /*AName*/, int Aver) {
    if (!AParent)
        return false;
    model::TFastMemoryStream memory;
    if (!WriteCompressed(&memory, [&](filer::TWriter& writer) { return SavetoWriter(writer, Aver); }))
        return false;
    return AParent->writeStream(StreamName(), memory.Bytes());
}

bool TMacroList::LoadfromStroageFile(const QString& AFileName, const QString& AName) {
    // A load never creates the file it was asked to read.
    std::unique_ptr<cfb::CompoundFile> storage;
    if (!model::OpenOrCreateStorage(AFileName, storage, false))
        return false;
    return LoadfromStroage(storage->root(), AName, 0);
}

bool TMacroList::Loadfromfile(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ReadCompressedRecord(&file, [this](filer::TReader& reader, int version) {
        return LoadfromReader(reader, version);
    });
}

bool TMacroList::Savetofile(const QString& AFileName) {
    model::TFastMemoryStream memory;
    if (!WriteCompressedRecord(&memory, model::CurrentFileVersion, [this](filer::TWriter& writer) {
            SavetoWriter(writer, model::CurrentFileVersion);
        }))
        return false;
    return SaveBytesToFile(AFileName, memory.Bytes());
}

bool TMacroList::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == model::IFileStroage::IID) {
        *obj = static_cast<model::IFileStroage*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

void RegisterMacroListClass() {
    model::RegisterStructRecordClass(model::TStructRecordKind::MacroList,
                                     [](model::TStructNode*) {
                                         return std::unique_ptr<model::TStructRecord>(
                                             new TMacroList());
                                     });
}

}  // namespace qv::documents
