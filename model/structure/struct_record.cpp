/*
 * Keeps one creator per record kind and builds a node's records through it, falling back to a
 * record that carries its stored stream unread. CreateStructRecord looks the creator up at each
 * call, so a registration affects records made afterwards, not those already handed out. The
 * fallback takes bytes in on load, writes them back on save, and refuses the writer form in both
 * directions.
 */
#include "model/structure/struct_record.h"

#include "model/core/model_types.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <array>

namespace qv::model {

namespace {
std::array<TStructRecordCreator, StructRecordKindCount>& Creators() {
    // Built on the first call, so a registration made during static initialisation elsewhere still
    // finds a ready array.
    static std::array<TStructRecordCreator, StructRecordKindCount> creators;
    return creators;
}
}  // namespace

TStructRecordCreator RegisterStructRecordClass(TStructRecordKind AKind,
                                               TStructRecordCreator ACreator) {
    TStructRecordCreator& slot = Creators()[size_t(AKind)];
    std::swap(slot, ACreator);
    return ACreator;
}

std::unique_ptr<TStructRecord> CreateStructRecord(TStructRecordKind AKind, TStructNode* AOwner) {
    // An empty creator tests false, and one that returns null also falls through, so the caller
    // gets a record either way.
    if (const TStructRecordCreator& creator = Creators()[size_t(AKind)])
        if (std::unique_ptr<TStructRecord> record = creator(AOwner))
            return record;
    return std::make_unique<TKeptStructRecord>();
}

bool TKeptStructRecord::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    if (!AParent)
        return false;
    if (fHasStored)
        return AParent->writeStream(AName, fStored);
    // A record never read: an empty record of the version being written.
    TFastMemoryStream memory;
    {
        filer::TWriter writer(&memory);
        writer.WriteInteger(Aver);
        // Buffered bytes must reach memory before CompressStream works on it.
        writer.FlushBuffer();
    }
    return CompressStream(&memory) && AParent->writeStream(AName, memory.Bytes());
}

bool TKeptStructRecord::LoadfromStroage(cfb::Storage* AParent, const QString& AName,
                                        int /*Aver*/) {
    const std::optional<QByteArray> stored = AParent ? AParent->readStream(AName)
                                                     : std::nullopt;
    // An empty stream counts as missing; bytes from an earlier load then stay.
    if (!stored || stored->isEmpty())
        return false;
    fStored = *stored;
    fHasStored = true;
    return true;
}

bool TKeptStructRecord::SavetoWriter(filer::TWriter& /*AWriter*/, int /*Aver*/) { return false; }

bool TKeptStructRecord::LoadfromReader(filer::TReader& /*AReader*/, int /*Aver*/) {
    return false;
}

void TKeptStructRecord::Assign(const TStructRecord& ASource) {
    if (const auto* kept = dynamic_cast<const TKeptStructRecord*>(&ASource)) {
        fStored = kept->fStored;
        fHasStored = kept->fHasStored;
    }
}

}  // namespace qv::model
