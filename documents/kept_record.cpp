#include "documents/kept_record.h"

#include "model/storage_utils.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

namespace qv::documents {

namespace {

// A count read from stored data, refused when the bytes left cannot hold that many values of
// at least AMinBytes each.
qint32 ReadCount(filer::TReader& AReader, int AMinBytes) {
    const qint32 count = AReader.ReadInteger();
    if (count < 0 || count > AReader.BytesLeft() / AMinBytes)
        throw filer::EReadError("count beyond the data");
    return count;
}

QStringList ReadLines(filer::TReader& AReader) {
    QStringList lines;
    const qint32 count = ReadCount(AReader, 2);
    for (qint32 i = 0; i < count; ++i)
        lines << AReader.ReadString();
    return lines;
}

void WriteLines(filer::TWriter& AWriter, const QStringList& ALines) {
    AWriter.WriteInteger(int(ALines.size()));
    for (const QString& line : ALines)
        AWriter.WriteString(line);
}

}  // namespace

// ---- kept record -------------------------------------------------------------------------------

bool TKeptRecord::LoadfromStroage(cfb::Storage* AParent, const QString&, int) {
    fStored.reset();
    fStorageSource = nullptr;
    if (!AParent)
        return false;
    if (Kind == TKind::Storage) {
        if (AParent->hasStorage(Name)) {
            fStorageSource = AParent;
            fStored = QByteArray();
        }
        return true;
    }
    if (!AParent->hasStream(Name))
        return true;
    fStored = AParent->readStream(Name);
    return fStored.has_value();
}

bool TKeptRecord::SavetoStroage(cfb::Storage* AParent, const QString&, int) {
    if (!AParent)
        return false;
    if (!fStored)
        return true;
    if (Kind == TKind::Storage)
        return fStorageSource && AParent->copyStorageFrom(*fStorageSource, Name, Name);
    return AParent->writeStream(Name, *fStored);
}

// ---- fee tracker items -------------------------------------------------------------------------

bool TKeptFeeTrack::ReadItems(filer::TReader& AReader, int AVersion) {
    Items.clear();
    try {
        const qint32 count = ReadCount(AReader, 4);
        for (qint32 i = 0; i < count; ++i) {
            TKeptFeeTrackItem item;
            item.Name = AReader.ReadString();
            item.Expression = AReader.ReadString();
            item.Value = AReader.ReadFloat();
            if (AVersion > 68)
                item.Shown = AReader.ReadBoolean();
            Items.push_back(item);
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TKeptFeeTrack::WriteItems(filer::TWriter& AWriter, int AVersion) const {
    AWriter.WriteInteger(int(Items.size()));
    for (const TKeptFeeTrackItem& item : Items) {
        AWriter.WriteString(item.Name);
        AWriter.WriteString(item.Expression);
        AWriter.WriteFloat(item.Value);
        if (AVersion > 68)
            AWriter.WriteBoolean(item.Shown);
    }
}

// ---- macro list --------------------------------------------------------------------------------

bool TKeptMacroList::LoadfromReader(filer::TReader& AReader, int Aver) {
    Items.clear();
    try {
        const qint32 count = ReadCount(AReader, 8);
        for (qint32 i = 0; i < count; ++i) {
            TKeptMacroItem item;
            item.Caption = AReader.ReadString();
            item.Script = ReadLines(AReader);
            item.DialogStream = AReader.ReadBlock();
            item.ExtraText = AReader.ReadString();
            item.FileNames = ReadLines(AReader);
            const qint32 files = ReadCount(AReader, 1);
            for (qint32 f = 0; f < files; ++f)
                item.Files << AReader.ReadBlock();
            if (Aver > 92) {
                item.ShowInMainMenu = AReader.ReadBoolean();
                item.MenuPos = AReader.ReadInteger();
            }
            Items.push_back(std::move(item));
        }
        if (Aver > 22)
            MenuCaption = AReader.ReadString();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TKeptMacroList::SavetoWriter(filer::TWriter& AWriter, int Aver) const {
    AWriter.WriteInteger(int(Items.size()));
    for (const TKeptMacroItem& item : Items) {
        AWriter.WriteString(item.Caption);
        WriteLines(AWriter, item.Script);
        AWriter.WriteBlock(item.DialogStream);
        AWriter.WriteString(item.ExtraText);
        WriteLines(AWriter, item.FileNames);
        AWriter.WriteInteger(int(item.Files.size()));
        for (const QByteArray& file : item.Files)
            AWriter.WriteBlock(file);
        if (Aver > 92) {
            AWriter.WriteBoolean(item.ShowInMainMenu);
            AWriter.WriteInteger(item.MenuPos);
        }
    }
    if (Aver > 22)
        AWriter.WriteString(MenuCaption);
}

}  // namespace qv::documents
