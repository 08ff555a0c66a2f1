/*
 * Forwards each call to the document's attachment list, which it does not own and which must
 * outlive it.
 */
#include "documents/files/attach_file_list_intf.h"

#include "model/storage/attach_file_list.h"

namespace qv::documents {

int32_t TAttachFileListIntf::GetCount() { return fList->GetCount(); }

int32_t TAttachFileListIntf::GetIndexByFileName(const QString& AName) {
    return fList->GetIndexByFileName(AName);
}

// On false AContent keeps what it held; an empty attachment gives true with empty content.
bool TAttachFileListIntf::GetFileStream(int32_t AIndex, QByteArray& AContent) {
    const std::optional<QByteArray> content = fList->GetFileStream(AIndex);
    if (!content)
        return false;
    AContent = *content;
    return true;
}

int32_t TAttachFileListIntf::AddFile(const QString& AName, bool AHidden,
                                     const QString& AFileName) {
    return fList->AddFile(AName, AHidden, AFileName);
}

bool TAttachFileListIntf::DeleteFile(int32_t AIndex) { return fList->DeleteFile(AIndex); }

bool TAttachFileListIntf::GetInterface(const model::TGUID& iid, void** obj) {
    // The cast comes before the pointer loses its type, because the interface part of the object
    // may lie at another address than the object itself.
    if (iid == model::IAttachFileList::IID) {
        *obj = static_cast<model::IAttachFileList*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

}  // namespace qv::documents
