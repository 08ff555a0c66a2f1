#pragma once
// Fee tracking (费用跟踪): named expressions a project evaluates after every calculation, so
// that the user can watch chosen values (the project total, say) while editing. The calc list
// calculates it as the last step of every run in a project; a ".fygz" file is SaveToStream's
// output.

#include "model/calc/calc_node.h"
#include "model/core/model_fwd.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::documents {

class TProjectFile;

struct TFeeTrackItem {
    // 显示: the item is evaluated. New items are shown, as items of files that did not store
    // the switch are.
    bool Shown = true;
    QString Name;        // 名称
    QString Expression;  // 表达式
    double Value = 0;    // 值
    bool operator==(const TFeeTrackItem&) const = default;
};

class TFeeTrack : public model::TCalcNode {
public:
    explicit TFeeTrack(TProjectFile* AProject = nullptr);
    ~TFeeTrack() override;

    TProjectFile* Project;  // the owning project; nullptr allowed

    TFeeTrackItem* AddItem();
    // Appended when AIndex is outside the list.
    TFeeTrackItem* InsertItem(int AIndex);
    void DeleteItem(int AIndex);  // nothing outside
    void Clear() { fItems.clear(); }
    int IndexOf(const TFeeTrackItem* AItem) const;
    int GetItemCount() const { return int(fItems.size()); }
    TFeeTrackItem* GetItems(int AIndex) const;  // nullptr outside

    // Evaluates every shown item with an expression in the context of the project's root;
    // items switched off show 0, items without expression keep their value.
    void Calculate() override;
    void Calc() { Calculate(); }
    // The project's structure root answers.
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    model::ICalcNode* GetParentCalcObject() override;

    // The item form: count, then per item name, expression, value and, above version 68,
    // the switch. False on damaged or short data (the items read so far stay).
    bool ReadItems(filer::TReader& AReader, int AVersion);
    void WriteItems(filer::TWriter& AWriter, int AVersion) const;
    // Version, then the item form. A version of 140 or above raises TBudgetException.
    bool LoadfromStream(QIODevice* AStream);
    // Version 139, then the item form at 139.
    bool SaveToStream(QIODevice* AStream) const;

private:
    std::vector<std::unique_ptr<TFeeTrackItem>> fItems;
};

}  // namespace qv::documents
