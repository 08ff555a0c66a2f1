// The data index's services that reach its owner document.

#include "documents/data_index.h"

namespace qv::documents {

using namespace qv::model;

TFileType TDataIndex::OwnerFileType() const { return ftNone; }

void TDataIndex::CreateDataIndex() {}

TObjectNode* TDataIndex::GetNodeByCode(const QString& /*ACode*/) { return nullptr; }

bool TDataIndex::LoadFromDocument() { return false; }

}  // namespace qv::documents
