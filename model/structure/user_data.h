#pragma once
// A user's private list of provisional items (暂估), kept in a file of its own outside any
// project; the insert dialog fills new lines from it.

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {

class TUserDataItem {
public:
    QString Code, Name, Note1, Note2, Units;
    double Price = 0, Rgf = 0, Clf = 0, Jxf = 0, Zcf = 0, ExtraValue = 0;
    int Kind = 0;  // the TAttrib of the line it makes: 7, 8, 11 or 13
    QString Note3;
};

class TUserData {
public:
    void Add(std::unique_ptr<TUserDataItem> AItem) { fItems.push_back(std::move(AItem)); }
    void Delete(int AIndex);
    int IndexOf(const TUserDataItem* AItem) const;
    void Clear() { fItems.clear(); }
    int GetCount() const { return int(fItems.size()); }
    TUserDataItem* GetItems(int AIndex) const;

    bool SaveToStream(QIODevice* AStream) const;
    // Written whole beside the target and renamed over it.
    bool SaveToFile(const QString& AFileName) const;
    // A stored version above 139 reads nothing and keeps the items; damaged data gives
    // false and keeps them too.
    bool LoadFromStream(QIODevice* AStream);
    bool LoadFromFile(const QString& AFileName);

private:
    std::vector<std::unique_ptr<TUserDataItem>> fItems;
};

}  // namespace qv::model
