#pragma once
// The bill library document: a document of kind ftBill with the base whole-file
// calculation. Edits record no undo entries, and its pages are stored as library pages.

#include "documents/files/base_file.h"

namespace qv::documents {

class TBillFile : public TBaseFile, public virtual IBillFile {
public:
    TBillFile();

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace qv::documents
