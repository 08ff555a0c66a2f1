#pragma once
// The tab layout that the project window shows for one structure node: which tabs, their
// captions and visibility, and which tab and sub-page were shown last.

#include "model/core/model_fwd.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {

class TBudgetTabSetItem {
public:
    int Kind = 0;  // 1 工程信息, 2 取费设置, 4 工程量项目, 8 工料机汇总, 16 费用列表, 32 报表打印, 64 经济指标
    QString Caption;
    int Tag = 0;
    int SubIndex = 0;
    bool Visible = true;
};

class TBudgetTabSetGroup {
public:
    int ItemIndex = 0;
    int LastIndex = 0;

    void Add(std::unique_ptr<TBudgetTabSetItem> AItem);
    // Appends when AIndex is out of range.
    void Insert(int AIndex, std::unique_ptr<TBudgetTabSetItem> AItem);
    void Delete(int AIndex);
    int IndexOf(const TBudgetTabSetItem* AItem) const;
    void Clear() { fItems.clear(); }
    int GetItemCount() const { return int(fItems.size()); }
    TBudgetTabSetItem* GetItems(int AIndex) const;
    TBudgetTabSetItem* GetCurrentItem() const { return GetItems(ItemIndex); }
    int GetVisibleCount() const;
    void Assign(const TBudgetTabSetGroup& ASource);

    // The tabs of a structure node stored before tab sets existed, from its tab bits.
    void BuildFromVisiblePage(int AVisiblePage, int ACurrentSheetIndex, int AFeeListIndex,
                              bool AHasIndexTable);

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    // False on damaged data.
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    bool SaveToStream(QIODevice* AStream) const;
    // Refuses a version of 140 or more with TBudgetException.
    bool LoadFromStream(QIODevice* AStream);

private:
    std::vector<std::unique_ptr<TBudgetTabSetItem>> fItems;
};

}  // namespace qv::model
