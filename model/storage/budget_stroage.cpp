/*
 * Moves an object between its record stream and the places where it is stored. Saving serialises
 * the object, encodes the bytes and writes them as a named stream of a compound file; loading runs
 * the same steps backwards, and plain files skip the encoding. While a deferred set is current on
 * the calling thread, the encoding goes to a worker, and a true result then means only that the
 * work was queued. DecodeStream, EncodeStream and StreamEncoding are separate virtual methods that
 * must agree, or a stream saved one way cannot be read back.
 */
#include "model/storage/budget_stroage.h"

#include "model/core/budget_exception.h"
#include "model/storage/deferred_streams.h"
#include "model/storage/large_blocks.h"
#include "model/core/model_types.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QSaveFile>

namespace qv::model {

bool TBudgetStroage::DecodeStream(TtheMemoryStream* AStream, int /*Aver*/) {
    return DecompressStreamEx(AStream, false);
}

bool TBudgetStroage::EncodeStream(TtheMemoryStream* AStream, int /*Aver*/) {
    return CompressStreamEx(AStream, false);
}

TBudgetStroage::TStreamEncoding TBudgetStroage::StreamEncoding(int /*Aver*/) {
    return [](TtheMemoryStream* AStream) { return CompressStreamEx(AStream, false); };
}

bool TBudgetStroage::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    const std::optional<QByteArray> stored = ReadStoredBytes(AParent, AName);
    return stored && LoadfromStoredBytes(*stored, Aver);
}

bool TBudgetStroage::LoadfromStoredBytes(const QByteArray& AStored, int Aver) {
    if (AStored.isEmpty())
        return false;
    try {
        TFastMemoryStream memory;
        memory.SetCapacity(AStored.size());
        memory.write(AStored);
        // Writing left the position at the end, and decoding starts from the beginning.
        memory.seek(0);
        if (!DecodeStream(&memory, Aver))
            return false;
        // DecodeStream can be overridden and may leave the position anywhere, while LoadfromStream
        // expects the start of the record.
        memory.seek(0);
        return LoadfromStream(&memory);
    } catch (...) {
        // Too new, damaged or short data: the load fails, the caller decides what follows.
        return false;
    }
}

bool TBudgetStroage::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    if (!AParent)
        return false;
    KeepLargeBlocksMapped();
    auto memory = std::make_unique<TFastMemoryStream>();
    try {
        if (!SaveToStream(memory.get(), Aver))
            return false;
        // Inside a document's save the encoding goes to a worker, the stream is written
        // before the file is committed and a failed encoding fails the save.
        if (TDeferredStreams* deferred = TDeferredStreams::Current()) {
            // The object is already serialised here, and the encoding function is fetched on this
            // thread. The worker gets only the bytes, so the object may change as soon as this
            // returns.
            deferred->Add(AParent, AName, std::move(memory), StreamEncoding(Aver));
            return true;
        }
        if (!EncodeStream(memory.get(), Aver))
            return false;
    } catch (...) {
        return false;
    }
    // The stream is replaced only once its new bytes are complete.
    return AParent->writeStream(AName, memory->Bytes());
}

bool TBudgetStroage::SavetoStroageAhead(cfb::Storage* AParent, const QString& AName, int Aver) {
    KeepLargeBlocksMapped();
    TDeferredStreams* deferred = TDeferredStreams::Current();
    if (!AParent || !deferred)
        return SavetoStroage(AParent, AName, Aver);
    // The stream starts empty; the worker fills it and then encodes it in place, skipping the
    // encoding when serialising fails. The lambda holds a bare this pointer, so the object must
    // stay alive until the set's workers are done.
    deferred->Add(AParent, AName, std::make_unique<TFastMemoryStream>(),
                  [this, Aver, encode = StreamEncoding(Aver)](TtheMemoryStream* AMemory) {
                      return SaveToStream(AMemory, Aver) && encode(AMemory);
                  });
    return true;
}

// The base refuses to load although its save succeeds with an empty record, so a class that
// overrides neither method can be stored but not read back.
bool TBudgetStroage::LoadfromStream(QIODevice* /*AStream*/) { return false; }

bool TBudgetStroage::SaveToStream(QIODevice* /*AStream*/, int /*Aver*/) { return true; }

bool TBudgetStroage::Loadfromfile(const QString& AFileName) {
    TFastMemoryStream memory;
    if (!memory.LoadFromFile(AFileName))
        return false;
    return LoadfromStream(&memory);
}

bool TBudgetStroage::Savetofile(const QString& AFileName) {
    TFastMemoryStream memory;
    if (!SaveToStream(&memory, CurrentFileVersion))
        return false;
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save file, which drops the temporary data and leaves an existing
    // target as it was.
    if (file.write(memory.Bytes()) != memory.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TBudgetStroage::LoadfromStroageFile(const QString& AFileName, const QString& AName) {
    // A load never creates a file: a missing one is simply not there to read.
    std::unique_ptr<cfb::CompoundFile> storage;
    if (!OpenOrCreateStorage(AFileName, storage, false))
        return false;
    // The compound file lives only as long as this call, so the object must have taken everything
    // it needs from the storage by the time it returns.
    return LoadfromStroage(storage->root(), AName, 0);
}

bool TBudgetStroage::GetInterface(const TGUID& iid, void** obj) {
    // IFileStroage is a virtual base, so its part of the object can lie at another address than
    // this. The cast must come before the pointer turns into void, or the caller would get the
    // wrong address.
    if (iid == IFileStroage::IID) {
        *obj = static_cast<IFileStroage*>(this);
        return true;
    }
    return TCalcNode::GetInterface(iid, obj);
}

void CheckStreamVersion(int version) {
    // With the limit at 140, version 139 passes and 140 throws.
    if (version >= FirstRefusedFileVersion)
        throw TBudgetException(HighVersionMessage);
}

int ReadStreamVersion(filer::TReader& reader) {
    const int version = reader.ReadInteger();
    CheckStreamVersion(version);
    return version;
}

}  // namespace qv::model
