/*
 * Two forwarding wrappers let a test run real project code against a chosen file version. A
 * consumer asks the project wrapper for its version record and gets the embedded answerer, which
 * replies with the chosen number and passes its other getters on to the real record. The remaining
 * project calls go straight to the wrapped project, so edits made through the wrapper land in it.
 * Neither wrapper owns what it wraps: the real project has to outlive both.
 */
#pragma once
// A host of another file format version: the real project behind an IProjectFile whose
// version record answers a chosen current version. Every other entry is the project's own.

#include "documents/files/base_file_intf.h"
#include "documents/files/document_interfaces.h"

namespace qv::kalvex::test {

class TVersionAnswer : public documents::IVersion {
public:
    // AReal is kept as a bare pointer and is dereferenced by the forwarding getters, so it must
    // not be null.
    TVersionAnswer(documents::IVersion* AReal, int32_t ACurrent) : R(AReal), Current(ACurrent) {}
    model::HResult QueryInterface(const model::TGUID& iid, void** obj) override {
        // Unlike the project wrapper below, this one does not pass unknown ids on, so a query here
        // cannot lead to the real record.
        if (iid == documents::IVersion::IID || iid == model::IInterface::IID) {
            *obj = static_cast<documents::IVersion*>(this);
            return model::S_OK;
        }
        *obj = nullptr;
        return model::E_NOINTERFACE;
    }
    // References are not counted: a Release never deletes the object, which lets it live as a
    // plain member or on the stack.
    int32_t AddRef() override { return -1; }
    int32_t Release() override { return -1; }
    int32_t GetInterfaceVersion() override { return R->GetInterfaceVersion(); }
    int32_t GetCurrentFileVersion() override { return Current; }
    int32_t GetReserved1() override { return R->GetReserved1(); }
    int32_t GetStatusMod() override { return R->GetStatusMod(); }
    QString GetInstallDirName() override { return R->GetInstallDirName(); }
    int32_t GetReserved2() override { return R->GetReserved2(); }
    QString GetReservedText() override { return R->GetReservedText(); }
    int32_t GetFileType() override { return R->GetFileType(); }
    double GetSaveTime() override { return R->GetSaveTime(); }
    QString GetTemplateMark() override { return R->GetTemplateMark(); }
    QString GetSaveAccount() override { return R->GetSaveAccount(); }
    documents::IVersion* R;
    int32_t Current;
};

class TVersionOverride : public documents::IProjectFile {
public:
    // GetVersion is called during construction, so AReal must be non-null and able to give its
    // version record by then.
    TVersionOverride(documents::IProjectFile* AReal, int32_t ACurrent) : R(AReal), V(AReal->GetVersion(), ACurrent) {}
    model::HResult QueryInterface(const model::TGUID& iid, void** obj) override {
        // These ids must be answered with the wrapper itself; forwarded, they would give the
        // caller the real project and with it the real version.
        if (iid == documents::IProjectFile::IID || iid == model::IBaseFile::IID || iid == model::IInterface::IID) {
            *obj = static_cast<documents::IProjectFile*>(this);
            return model::S_OK;
        }
        // An interface obtained here comes from the real project, so calls through it bypass this
        // wrapper.
        return R->QueryInterface(iid, obj);
    }
    int32_t AddRef() override { return -1; }
    int32_t Release() override { return -1; }
    bool SavetofileEx(const QString& a, int b, bool c, uint8_t d) override { return R->SavetofileEx(a, b, c, d); }
    model::IStructNode* GetStructRootNode() override { return R->GetStructRootNode(); }
    // The record is a member, so the returned pointer is good only while this wrapper lives.
    documents::IVersion* GetVersion() override { return &V; }
    int32_t GetFileType() override { return R->GetFileType(); }
    model::IStructNode* GetCurrentStructNode() override { return R->GetCurrentStructNode(); }
    model::IAttachFileList* GetAttachFileList() override { return R->GetAttachFileList(); }
    model::IInterface* GetFeeList() override { return R->GetFeeList(); }
    documents::IFileRule* GetFileRule() override { return R->GetFileRule(); }
    model::ISearchCustomNodeList* LocalDataBase(const QString& a, const QString& b, bool c) override {
        return R->LocalDataBase(a, b, c);
    }
    model::IObjectNode* LocalDataBaseResultObjectNode(const QString& a, const QString& b, bool c) override {
        return R->LocalDataBaseResultObjectNode(a, b, c);
    }
    void Calc() override { R->Calc(); }
    documents::IMathParser* GetMathParser() override { return R->GetMathParser(); }
    bool Loadfromfile(const QString& a) override { return R->Loadfromfile(a); }
    model::IStructNode* GetTemplateNodeRoot() override { return R->GetTemplateNodeRoot(); }
    model::IObjectNode* GetCustomData() override { return R->GetCustomData(); }
    void SetLockBill(bool a) override { R->SetLockBill(a); }
    documents::IFileCalcOption* GetFileCalcOption() override { return R->GetFileCalcOption(); }
    void GetClientSystem(const QString& a, QVariant& b) override { R->GetClientSystem(a, b); }
    model::IInterface* GetTenderFileInfo() override { return R->GetTenderFileInfo(); }
    void SetModifiedFlag(bool a) override { R->SetModifiedFlag(a); }
    model::IObjectNode* CreateNode(int32_t a) override { return R->CreateNode(a); }
    bool GetHasActionEvent() override { return R->GetHasActionEvent(); }
    void SetHasActionEvent(bool a) override { R->SetHasActionEvent(a); }
    documents::IProjectFile* R;
    TVersionAnswer V;
};

}  // namespace qv::kalvex::test
