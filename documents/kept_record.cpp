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

}  // namespace

// ---- kept record -------------------------------------------------------------------------------

bool TKeptRecord::LoadfromStroage(cfb::Storage* AParent, const QString&, int) {
    fStored.reset();
    if (!AParent)
        return false;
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

}  // namespace qv::documents
