#pragma once
// Which tender file (招标文件) a project came from, with the history of that file's versions.

#include "model/core/base_node.h"
#include "model/core/model_fwd.h"

#include <QString>
#include <vector>

namespace qv::model {

struct TTenderFileInfoItem {
    QString Name;
    int Version = 0;
    QString Note;
    QString Date;
};

class TTenderFileInfo : public TBaseNode {
public:
    QString TenderRootGUID;
    int TenderVer = 0;
    QString Remark;

    void AddItem(const QString& AName, int AVersion, const QString& ADate, const QString& ANote);
    void ClearItems() { fItems.clear(); }
    int GetItemCount() const { return int(fItems.size()); }
    const TTenderFileInfoItem* GetItems(int AIndex) const;

    QString GetTenderRootGUID() const { return TenderRootGUID; }
    void SetTenderRootGUID(const QString& AValue) { TenderRootGUID = AValue; }
    int GetTenderVer() const { return TenderVer; }
    void SetTenderVer(int AValue) { TenderVer = AValue; }
    QString GetRemark() const { return Remark; }
    void SetRemark(const QString& AValue) { Remark = AValue; }

    // Inside the project document's own fields, at its version.
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    // False on damaged data; the record is then unchanged.
    bool LoadfromReader(filer::TReader& AReader, int AVer);

private:
    std::vector<TTenderFileInfoItem> fItems;
};

}  // namespace qv::model
