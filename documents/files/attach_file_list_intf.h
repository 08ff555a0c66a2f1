#pragma once
// The attachments of a document as scripts and plug-ins see them: an interface over the
// document's attachment list, owned by the document.

#include "documents/files/base_file_intf.h"
#include "model/core/custom_node.h"

namespace qv::model {
class TAttachFileList;
}

namespace qv::documents {

class TAttachFileListIntf : public model::TCustomNode, public virtual model::IAttachFileList {
public:
    explicit TAttachFileListIntf(model::TAttachFileList* AList) : fList(AList) {}

    int32_t GetCount() override;
    int32_t GetIndexByFileName(const QString& AName) override;
    bool GetFileStream(int32_t AIndex, QByteArray& AContent) override;
    int32_t AddFile(const QString& AName, bool AHidden, const QString& AFileName) override;
    bool DeleteFile(int32_t AIndex) override;

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    model::TAttachFileList* fList;  // the document's
};

}  // namespace qv::documents
