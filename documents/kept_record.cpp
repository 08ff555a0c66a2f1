/*
 * Moves one stream between a document storage and memory without interpreting it, under the
 * record's own Name and not the name passed in.
 */
#include "documents/kept_record.h"

#include "model/storage_utils.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

namespace qv::documents {

// ---- kept record -------------------------------------------------------------------------------

bool TKeptRecord::LoadfromStroage(cfb::Storage* AParent, const QString&, int) {
    // Dropped first, so that a missing stream or a failed read leaves no bytes of an earlier load
    // to be saved.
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

}  // namespace qv::documents
