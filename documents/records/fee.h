#pragma once
// Fee records (取费表): the column layout of a project's fee calculation. A record is an
// ordered list of fee items, each naming a value (A金额, 综合单价 ...), the expression that
// computes it and how it is shown. The project's fee list holds the records that structure
// nodes choose by code; a node may carry an own record, stored inside the node. The
// evaluation of the items is the node calculation's (TObjectNode::CalcFeeValues).

#include "model/storage/budget_stroage.h"
#include "model/interfaces/fee_interfaces.h"
#include "model/content/fee_item_values.h"
#include "model/nodes/object_node.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::documents {

class TFee;
class TFeeList;

using model::IFee;
using model::IFeeItem;

class TFeeItem : public model::TCustomNode, public virtual IFeeItem {
public:
    explicit TFeeItem(TFee* AOwner) : fOwner(AOwner) {}

    TFee* Owner() const { return fOwner; }
    // Every setting at once (what the calculation reads and the stream carries).
    const model::TFeeItemValues& Values() const { return fValues; }

    QString GetCode() override { return fValues.Code; }
    QString GetCaption() override { return fValues.Caption; }
    int32_t GetWidth() override { return fValues.Width; }
    bool GetHasShowColumn() override { return fValues.HasShowColumn; }
    int32_t GetStyle() override { return fValues.Style; }
    QString GetExpression() override { return fValues.Expression; }
    QString GetIndStr() override { return fValues.IndStr; }
    int32_t GetPoint() override { return fValues.Point; }
    QString GetNote() override { return fValues.Note; }
    bool GetOnlyRead() override { return fValues.OnlyRead; }
    QString GetNodeType() override { return fValues.NodeType; }
    bool GetVisible() override { return fValues.Visible; }
    int32_t GetColIndex() override { return fValues.ColIndex; }
    QString GetRate() override { return fValues.Rate; }
    QString GetEffectiveExpression() const { return fValues.EffectiveExpression; }
    QString GetSumNodeType() const { return fValues.SumNodeType; }
    int GetColor() const { return fValues.Color; }
    QString GetAlias() const { return fValues.Alias; }

    // Texts: stored and notified only when they differ ignoring letter case; the expression
    // and the rate rebuild the effective expression.
    void SetCode(const QString& AValue) override;
    void SetCaption(const QString& AValue) override;
    void SetIndStr(const QString& AValue) override;
    void SetNodeType(const QString& AValue) override;
    void SetNote(const QString& AValue) override;
    void SetExpression(const QString& AValue) override;
    void SetRate(const QString& AValue) override;
    // Numbers and flags: stored and notified when they differ.
    void SetWidth(int32_t AValue) override;
    void SetPoint(int32_t AValue) override;
    // Kept in one byte.
    void SetStyle(int32_t AValue) override;
    void SetHasShowColumn(bool AValue) override;
    void SetVisible(bool AValue) override;
    // Stored without notifying.
    void SetOnlyRead(bool AValue) override { fValues.OnlyRead = AValue; }
    void SetColIndex(int32_t AValue) override { fValues.ColIndex = AValue; }
    void SetSumNodeType(const QString& AValue) { fValues.SumNodeType = AValue; }
    void SetColor(int AValue) { fValues.Color = AValue; }
    void SetAlias(const QString& AValue) { fValues.Alias = AValue; }

    // Takes every setting of ASource, so that a copied record calculates like its source.
    void Clone(const TFeeItem& ASource) { fValues = ASource.fValues; }
    // Every setting at once, without notifying.
    void AssignValues(const model::TFeeItemValues& AValues) { fValues = AValues; }
    int GetIndex() const;

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    void LoadfromReader(filer::TReader& AReader, int AVer);

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    void Notify();
    void SetText(QString& AField, const QString& AValue);
    // The expression or the rate: the effective expression follows.
    void SetFormulaText(QString& AField, const QString& AValue);
    void RebuildEffectiveExpression();

    TFee* fOwner;
    model::TFeeItemValues fValues;
};

class TFee : public model::TBudgetStroage, public model::TNodeFee, public virtual IFee {
public:
    // The 27 default items: A金额 to Z金额, then 综合单价.
    explicit TFee(TFeeList* AOwner = nullptr);
    ~TFee() override;

    TFeeList* Owner() const { return fOwner; }
    void SetOwner(TFeeList* AOwner) { fOwner = AOwner; }
    QString Code;
    QString Name;
    bool TemplateFee = true;

    QString GetCode() override { return Code; }
    QString GetName() override { return Name; }
    // A code that differs ignoring letter case is stored and notified.
    void SetCode(const QString& ACode);

    int32_t GetItemCount() override { return int(fItems.size()); }
    TFeeItem* GetItems(int AIndex) const;
    IFeeItem* GetFeeItem(int32_t AIndex) override { return GetItems(AIndex); }
    // A new item of this record, notified but not put into the list (the caller appends it).
    std::unique_ptr<TFeeItem> AddItem();
    void AppendItem(std::unique_ptr<TFeeItem> AItem);
    // An index outside the list appends.
    TFeeItem* InsertItem(int AIndex);
    // Nothing outside the list.
    void DeleteItem(int AIndex);
    void Moveto(int AOld, int ANew);
    int IndexOf(const TFeeItem* AItem) const;
    bool HasCode(const QString& ACode) const { return ItemByCode(ACode) != nullptr; }
    TFeeItem* ItemByCode(const QString& ACode) const;

    // Takes the template flag and copies of the items of ASource; Code and Name stay.
    void Clone(const TFee& ASource);

    // The record's change notification: the project needs a whole calculation again and
    // the window hears of it. A record without list notifies nobody.
    void Notify();

    // The record without version (the form inside a node or a fee list).
    void SavetoRecord(filer::TWriter& AWriter, int AVer) const;
    // Clears the items first. False for a damaged record (a count beyond the bytes left);
    // a short stream raises the reader's error.
    bool LoadfromRecord(filer::TReader& AReader, int AVer);
    // Version first, then the record.
    bool SaveToStream(QIODevice* AStream, int AVer) override;
    // Raises TBudgetException for a version of 140 or above; notifies after reading.
    bool LoadfromStream(QIODevice* AStream) override;

    // ---- a node's own record ----------------------------------------------------------------
    std::unique_ptr<model::TNodeFee> Clone() const override;
    void SavetoWriter(filer::TWriter& AWriter, int AVer) override { SavetoRecord(AWriter, AVer); }
    bool LoadfromReader(filer::TReader& AReader, int AVer) override {
        return LoadfromRecord(AReader, AVer);
    }
    int CalcItemCount() const override { return int(fItems.size()); }
    const model::TFeeItemValues* CalcItem(int AIndex) const override;
    void CloneItemsFrom(const model::TNodeFee& ASource) override;
    IFee* FeeInterface() override { return this; }

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    TFeeList* fOwner;
    std::vector<std::unique_ptr<TFeeItem>> fItems;
};

// Registers TFee as the class of nodes' own fee records. The program calls it once at start.
void RegisterFeeClasses();

}  // namespace qv::documents
