#pragma once
// The interfaces of the documents, as handed to scripts, plug-ins, tender libraries and the
// price-assistant bridge. Entries are declared in their fixed order after the three root
// entries; the number after each is its position in the interface's table. Like the model's
// interfaces they never own: the document owns everything an entry hands out.

#include "documents/files/document_interfaces.h"
#include "model/interfaces/model_interfaces.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace qv::model {

class IStructNode;
class IObjectNode;
class ISearchCustomNodeList;

// The attachments of a document.
class IAttachFileList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{853DE3E6-7D6A-461B-849B-1E04E0EF171B}");
    virtual int32_t GetCount() = 0;                                            // 3
    // The first entry of that name, letter case ignored; -1 when none.
    virtual int32_t GetIndexByFileName(const QString& AName) = 0;              // 4
    // The decompressed content; false when the index is out of range or the content cannot
    // be read.
    virtual bool GetFileStream(int32_t AIndex, QByteArray& AContent) = 0;     // 5
    // The new entry's position, -1 on failure.
    virtual int32_t AddFile(const QString& AName, bool AHidden,
                            const QString& AFileName) = 0;                     // 6
    virtual bool DeleteFile(int32_t AIndex) = 0;                               // 7

protected:
    ~IAttachFileList() = default;
};

class IBaseFile : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{7EDBA8F7-3BF6-400A-80D9-C21565254FD5}");
    // True when the file was written; the reason of a failure is the document's LastError.
    virtual bool SavetofileEx(const QString& AFileName, int AVersion, bool AFlag,
                              uint8_t AMode) = 0;                                  // 3
    virtual IStructNode* GetStructRootNode() = 0;                                  // 4
    virtual documents::IVersion* GetVersion() = 0;                                 // 5
    virtual int32_t GetFileType() = 0;                                             // 6
    virtual IStructNode* GetCurrentStructNode() = 0;                               // 7
    virtual IAttachFileList* GetAttachFileList() = 0;                              // 8
    virtual IInterface* GetFeeList() = 0;                                          // 9
    virtual documents::IFileRule* GetFileRule() = 0;                               // 10
    virtual ISearchCustomNodeList* LocalDataBase(const QString& ALocalStr, const QString& ABid,
                                                 bool ADeleteed) = 0;              // 11
    virtual IObjectNode* LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                       const QString& ABid,
                                                       bool ADeleteed) = 0;        // 12
    virtual void Calc() = 0;                                                       // 13
    virtual documents::IMathParser* GetMathParser() = 0;                           // 14
    virtual bool Loadfromfile(const QString& AFileName) = 0;                       // 15

protected:
    ~IBaseFile() = default;
};

}  // namespace qv::model

namespace qv::documents {

using model::IBaseFile;

// The document's view refresh, fired to the windows as OnFreshView.
class IFreshView : public virtual model::IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{B3C04FE6-8778-4239-AC3C-CA3C28E8B3F5}");
    virtual void FreshView(int32_t AKind) = 0;  // 3

protected:
    ~IFreshView() = default;
};

class IProjectFile : public virtual IBaseFile {
public:
    static constexpr TGUID IID = TGUID::FromText("{E50004AC-2C7B-45AE-94BB-D0B5372ADF80}");
    virtual model::IStructNode* GetTemplateNodeRoot() = 0;                   // 16
    virtual model::IObjectNode* GetCustomData() = 0;                         // 17
    virtual void SetLockBill(bool AValue) = 0;                               // 18
    virtual IFileCalcOption* GetFileCalcOption() = 0;                        // 19
    virtual void GetClientSystem(const QString& ACode, QVariant& AValue) = 0;  // 20
    virtual model::IInterface* GetTenderFileInfo() = 0;                      // 21
    virtual void SetModifiedFlag(bool AValue) = 0;                           // 22
    virtual model::IObjectNode* CreateNode(int32_t ANodeType) = 0;           // 23
    virtual bool GetHasActionEvent() = 0;                                    // 24
    virtual void SetHasActionEvent(bool AValue) = 0;                         // 25

protected:
    ~IProjectFile() = default;
};

// The library documents answer these with the entries of IBaseFile.
class IBillFile : public virtual IBaseFile {
public:
    static constexpr TGUID IID = TGUID::FromText("{2E1920F1-1064-4EF3-8F6F-54873CD36914}");

protected:
    ~IBillFile() = default;
};

class IRationFile : public virtual IBaseFile {
public:
    static constexpr TGUID IID = TGUID::FromText("{F3A07B4C-BFB1-4544-B2B5-0D5C8EF25994}");

protected:
    ~IRationFile() = default;
};

class IBasicFile : public virtual IBaseFile {
public:
    static constexpr TGUID IID = TGUID::FromText("{F37A2EEE-5CD5-4780-BD38-8C1F3708D115}");

protected:
    ~IBasicFile() = default;
};

}  // namespace qv::documents
