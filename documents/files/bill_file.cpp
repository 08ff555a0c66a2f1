#include "documents/files/bill_file.h"

#include "documents/records/file_rule.h"

namespace qv::documents {

TBillFile::TBillFile() : TBaseFile(model::ftBill) {
    // Library edits record no undo entries; pages are stored as library pages.
    Undoing = true;
    FileRule->IsLibraryFile = true;
}

bool TBillFile::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IBillFile::IID) {
        *obj = static_cast<IBillFile*>(this);
        return true;
    }
    return TBaseFile::GetInterface(iid, obj);
}

}  // namespace qv::documents
