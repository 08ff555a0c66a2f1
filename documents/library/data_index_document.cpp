// The data index's services that reach its owner document.

#include "documents/files/base_file.h"
#include "documents/library/data_index.h"
#include "documents/files/version.h"

namespace qv::documents {

using namespace qv::model;

TFileType TDataIndex::OwnerFileType() const { return Owner ? Owner->FileType : ftNone; }

void TDataIndex::CreateDataIndex() {
    if (Owner)
        CreateDataIndexFrom(Owner->StructRoot(), Owner->IsLibrary(), Owner->Version.get());
}

void TDataIndex::NumberDataIndex() {
    ClearDataIndex();
    if (!Owner || !Owner->StructRoot())
        return;
    int counter = 0;
    VisitNode(Owner->StructRoot(), QString(), Owner->IsLibrary(), counter, false);
}

TObjectNode* TDataIndex::GetNodeByCode(const QString& ACode) {
    return Owner ? GetNodeByCodeIn(Owner->StructRoot(), ACode) : nullptr;
}

bool TDataIndex::LoadFromDocument() {
    // Only a document read from a file has a stored index.
    if (!Owner || !Owner->Version || Owner->WorkFileName.isEmpty())
        return false;
    return LoadfromStroage(Owner->StgRoot(), DataIndexStreamName, Owner->Version->readfilever);
}

}  // namespace qv::documents
