#pragma once
// An information price pack (信息价格包, ".nrvj"): a tree of divisions and price nodes under a
// small header, stored as one plain record stream. Packs come from outside the program, so a
// pack is read whole into memory and every count and length is checked against the bytes
// left; nothing inside a pack ever names a file. TPricePackManage is the owning list of
// packs handed to price-pack plug-ins.

#include "model/core/custom_node.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {
class IPriceNode;
class TPriceNode;
}  // namespace qv::model

namespace qv::documents {

class IPricePack : public virtual model::IInterface {
public:
    static constexpr model::TGUID IID =
        model::TGUID::FromText("{108D55C9-C8C3-48B4-82B8-8AADEC46075A}");
    virtual bool LoadfromStream(QIODevice* AStream, bool AHeaderOnly) = 0;       // 3
    virtual bool SaveToStream(QIODevice* AStream, int AVersion) = 0;             // 4
    virtual model::IPriceNode* GetPriceNode() = 0;                               // 5
    virtual bool Savetofile(const QString& AFileName, int AVersion) = 0;         // 6
    virtual bool Loadfromfile(const QString& AFileName, bool AHeaderOnly) = 0;   // 7
    virtual QString GetAreaGuid() = 0;                                           // 8
    virtual QString GetGroupName() = 0;                                          // 9
    virtual QDateTime GetDate() = 0;                                             // 10
    virtual QString GetFileName() = 0;                                           // 11
    virtual bool GetPublished() = 0;                                             // 12
    virtual bool GetMarked() = 0;                                                // 13
    virtual QString GetName() = 0;                                               // 14
    virtual QString GetGuid() = 0;                                               // 15
    virtual int32_t GetVersion() = 0;                                            // 16
    virtual model::IPriceNode* GetRootNode() = 0;                                // 17
    virtual void SetAreaGuid(const QString& AValue) = 0;                         // 18
    virtual void SetGroupName(const QString& AValue) = 0;                        // 19
    virtual void SetDate(const QDateTime& AValue) = 0;                           // 20
    virtual void SetFileName(const QString& AValue) = 0;                         // 21
    virtual void SetPublished(bool AValue) = 0;                                  // 22
    virtual void SetMarked(bool AValue) = 0;                                     // 23
    virtual void SetName(const QString& AValue) = 0;                             // 24
    virtual void SetGuid(const QString& AValue) = 0;                             // 25
    virtual void SetVersion(int32_t AValue) = 0;                                 // 26

protected:
    ~IPricePack() = default;
};

class TPricePack : public model::TCustomNode, public virtual IPricePack {
public:
    // The extension of the copy a damaged pack is set aside as.
    static inline const QString DamagedExtension = QStringLiteral(".损坏");

    TPricePack();
    ~TPricePack() override;

    std::unique_ptr<model::TPriceNode> Root;  // nullptr: a pack without tree
    QString Name;      // not stored: callers set it (listings: the file name without extension)
    QString FileName;  // not stored: where the pack was read from or is to be written to
    bool Marked = false;
    QDateTime Date;
    QString GroupName;
    QString Guid;
    int32_t Version = 1;
    bool Published = false;
    QString AreaGuid;
    // Why the last Loadfromfile or Savetofile failed, in the system's words; empty after
    // success.
    QString LastError;

    model::TPriceNode* GetRoot2() const { return Root.get(); }
    // The root, created when there is none.
    model::TPriceNode* RootNode();

    // A version of 140 or above raises TBudgetException; damaged data gives false. A
    // header-only read (what listings use) leaves the root as it was.
    bool LoadfromStream(QIODevice* AStream, bool AHeaderOnly) override;
    bool SaveToStream(QIODevice* AStream, int AVersion) override;
    // False for a missing file. A pack newer than this program is refused with the system's
    // message and left where it is; a damaged one is set aside under the extension ".损坏"
    // (never over an existing copy) and removed once the copy exists.
    bool Loadfromfile(const QString& AFileName, bool AHeaderOnly) override;
    // Written to a temporary file beside the target, then renamed over it.
    bool Savetofile(const QString& AFileName, int AVersion) override;

    model::IPriceNode* GetPriceNode() override;
    model::IPriceNode* GetRootNode() override;
    QString GetAreaGuid() override { return AreaGuid; }
    QString GetGroupName() override { return GroupName; }
    QDateTime GetDate() override { return Date; }
    QString GetFileName() override { return FileName; }
    bool GetPublished() override { return Published; }
    bool GetMarked() override { return Marked; }
    QString GetName() override { return Name; }
    QString GetGuid() override { return Guid; }
    int32_t GetVersion() override { return Version; }
    void SetAreaGuid(const QString& AValue) override { AreaGuid = AValue; }
    void SetGroupName(const QString& AValue) override { GroupName = AValue; }
    void SetDate(const QDateTime& AValue) override { Date = AValue; }
    void SetFileName(const QString& AValue) override { FileName = AValue; }
    void SetPublished(bool AValue) override { Published = AValue; }
    void SetMarked(bool AValue) override { Marked = AValue; }
    void SetName(const QString& AValue) override { Name = AValue; }
    void SetGuid(const QString& AValue) override { Guid = AValue; }
    void SetVersion(int32_t AValue) override { Version = AValue; }

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;
};

class IPricePackManage : public virtual model::IInterface {
public:
    static constexpr model::TGUID IID =
        model::TGUID::FromText("{9548F6F9-2295-4F77-AA67-56909FBFEAD9}");
    virtual IPricePack* NewPricePack() = 0;  // 3

protected:
    ~IPricePackManage() = default;
};

class TPricePackManage : public model::TCustomNode, public virtual IPricePackManage {
public:
    IPricePack* NewPricePack() override;
    int Count() const { return int(fPacks.size()); }
    TPricePack* Items(int AIndex) const;

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    std::vector<std::unique_ptr<TPricePack>> fPacks;
};

}  // namespace qv::documents
