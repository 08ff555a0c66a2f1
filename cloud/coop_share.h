#pragma once
// Plain data classes that the cloud requests fill and the dialogs show: users and work groups,
// the cache of similar-bill replies, price limits, and the local bill-price library (one GB2312
// XML file per user, with the bills' files in a folder beside it).

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace qv::model {
class TObjectNode;
}

namespace qv::cloud {

struct TJointUser {
    QString LoginName;
    QString UserName;
    QString Text3;  // meaning known only to the server; shown and passed on
    QString Mark = QStringLiteral("0");
    QString Text4;
};

struct TWorkGroupInfo {
    QString ID;    // 36-character GUID text; empty for the personal cloud
    QString Name;
    int Kind = 1;  // 0 the personal cloud
};

// Similar-bill replies of one project window, keyed by bill node id and library flag.
class TBillGroupPriceJsonData {
public:
    void AddReply(int nodeId, const QString& json, bool fromLibrary);
    QString GetReply(int nodeId, bool fromLibrary) const;
    bool HasReply(int nodeId, bool fromLibrary) const;

private:
    static QString keyOf(int nodeId, bool fromLibrary);
    struct Entry {
        int NodeId;
        QString Json;
    };
    QHash<QString, int> index_;
    QList<Entry> entries_;
};

struct TNrvyunBillPriceLimit {
    QString Code;
    QString Unit;
    double Max = 0;
    double Min = 0;
};

class TBillPriceDataBase;
class TWGGroup;

struct TBillPrice {
    QString Md5Value;
    QString FileName;
    QString WorkGroupGUID;
    QString BillName;
    QString BillUnit;
    QString BillDataCode;
    QString BillPrice = QStringLiteral("0.00");
    QString BillIndContent;
    QString BidStr;
    QString BillGUID;
    // The bill with its composition once loaded (from the bill folder or the file store).
    std::shared_ptr<model::TObjectNode> Node;
    TBillPriceDataBase* Library = nullptr;
    TWGGroup* Group = nullptr;
};

class TWGGroup {
public:
    explicit TWGGroup(TBillPriceDataBase* library) : Library(library) {}
    void AddPrice(std::unique_ptr<TBillPrice> price);
    void RemovePrice(TBillPrice* price);
    TBillPrice* GetPrice(int index) const;
    int GetPriceCount() const { return int(prices_.size()); }
    QList<TBillPrice*> PricesOfBid(const QString& bid) const { return byBid_.value(bid); }

    QString GUID;
    int Ver = 0;
    TBillPriceDataBase* Library;

private:
    std::vector<std::unique_ptr<TBillPrice>> prices_;
    QHash<QString, QList<TBillPrice*>> byBid_;
};

class TBillPriceDataBase {
public:
    // tempFolder: the program's temporary folder, under which each user's folder lies.
    explicit TBillPriceDataBase(const QString& tempFolder = QString());
    ~TBillPriceDataBase();

    TWGGroup* AddGroup();
    void RemoveGroup(TWGGroup* group);
    TWGGroup* GetGroup(int index) const;
    int GetGroupCount() const { return int(groups_.size()); }
    TWGGroup* FindGroup(const QString& guid) const;

    bool LoadFromFile(const QString& path);
    bool LoadFromStream(QIODevice* stream);
    bool LoadFromBytes(const QByteArray& bytes);
    bool SaveToFile(const QString& path);  // false (nothing replaced) when it cannot be written
    QByteArray WriteGroups();

    void SetTempFolder(const QString& folder) { tempFolder_ = folder; }
    void SetUserFolder(const QString& name);
    void SetWorkGroupGUID(const QString& id) { WorkGroupGUID = id; }
    void SetSpecialtyCode(const QString& code) { SpecialtyCode = code; }
    void DownloadUpdates();

    QString WorkGroupGUID;
    QString UserFolderName;
    QString LibraryFilePath;
    QString BillFolderPath;
    QString SpecialtyCode;
    QString UpdateDate;

    // Filled by the bill-price exchange; called by DownloadUpdates.
    std::function<void(TBillPriceDataBase*)> OnDownloadUpdates;
    // Whether a user is signed in: the library is saved at the end of the run only then.
    std::function<bool()> IsSignedIn;

private:
    bool readGroups(const QByteArray& bytes);
    QString tempFolder_;
    std::vector<std::unique_ptr<TWGGroup>> groups_;
};

}  // namespace qv::cloud
