#pragma once
// The objects of a budget book: the book at the root, divisions, bills, rations, plain items
// and resources below it, each with its data record, its view and maybe its fee table.

#include "exchange/edition2003/reader/basic_list.h"
#include "exchange/edition2003/reader/fee_list.h"
#include "exchange/edition2003/reader/field_factory.h"
#include "exchange/edition2003/reader/orvik_data.h"
#include "exchange/edition2003/reader/view.h"

#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikBudget;

enum class TInsertMode { imAdd, imInsertBack, imInsertForward };

// Kind groups of the data record's kind byte.
bool IsRationKind(int kind);        // 11-20, 23-26, 38-40
bool IsOwnPriceRationKind(int kind);  // the rations that take their prices from their data
bool IsResourceKind(int kind);      // 4-10

class TOrvikObject : public TOrvikFieldFactory {
public:
    explicit TOrvikObject(TOrvikFieldFactory* owner = nullptr);
    ~TOrvikObject() override;

    TOrvikObject* Parent = nullptr;
    qint32 ResourceId = -1;
    qint32 Id = -1;
    QString Key;
    qint32 Tag = 0;
    std::unique_ptr<TOrvikData> Data;
    std::unique_ptr<TOrvikView> View;
    std::unique_ptr<TOrvikFeeList> FeeTable;
    TMarket Market;
    Extended ExtraValue = 0;
    bool Flag1 = true, Flag2 = true;
    qint32 Number1 = 0;
    QString Text1;
    bool UseComponents = true;
    bool Flag3 = false;
    quint8 ChangeState = 0;
    Extended AddQuantity = 0, LabourCoef = 1, MaterialCoef = 1, MachineCoef = 1, TotalCoef = 1;
    QString Note;
    quint8 Style = 0;
    Extended StyleValue = 0;
    qint32 Number2 = -1;
    bool Flag4 = false;
    bool SeparateFee = false;
    bool NeedGljFx = false, NeedPriceFx = false;

    // Tree.
    int GetChildCount() const { return int(children_.size()); }
    TOrvikObject* GetChild(int index) const {
        return index >= 0 && index < GetChildCount() ? children_[size_t(index)].get() : nullptr;
    }
    TOrvikObject* FirstChild() const { return GetChild(0); }
    TOrvikObject* LastChild() const { return GetChild(GetChildCount() - 1); }
    TOrvikObject* GetNextSibling() const;
    TOrvikObject* GetPrevSibling() const;
    TOrvikObject* GetNext() const;
    TOrvikObject* GetPrev() const;
    int GetLevel() const;
    TOrvikObject* GetRoot() const;
    TOrvikBudget* GetBudget() const;
    quint8 GetKind() const { return Data->fattrib; }
    const QString& GetIdentity() const { return Data->findentity; }
    quint8 GetDataFlag() const { return Data->fFlag1; }
    int GetDivisionCount() const;
    TOrvikObject* GetDivision(int index) const;
    TOrvikObject* FindDivision() const;
    TOrvikObject* FindByKey(const QString& key) const;
    QString GetColumnText(const QString& column) const;
    Extended GetCoefficient(int index) const;
    void SetCoefficient(int index, Extended value);
    bool HasConversion() const;
    bool IsPriceChanged() const;
    bool IsMarkedA() const;
    bool IsPercentItem() const;
    bool HasChildren() const { return !children_.empty(); }
    void AddChild(std::unique_ptr<TOrvikObject> child);
    virtual void InsertChild(int index, std::unique_ptr<TOrvikObject> child, TInsertMode mode);
    void ClearChildren();
    void CreateFeeTable();

    void Clear() override { ClearChildren(); }
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
    bool GetVariableValue(TOrvikFieldFactory* caller, const QString& reference,
                          QString& value) override;

    // Recalculation.
    virtual void Recalculate() {}
    virtual void RegisterResources() {}
    virtual void UnregisterResources() {}
    static void RecalcUpward(TOrvikObject* context, TOrvikObject* start);
    static void RollUpChild(TOrvikObject* context, TOrvikObject* parent, TOrvikObject* child);
    static void CalcPercentItem(TOrvikObject* context, TOrvikObject* parent, TOrvikObject* item,
                                int kind);
    void CalcCompositeFees();
    void UpdateComposite();
    void EvaluateQuantity();
    void SumTask();
    void RecalcTask(bool billsOnly);
    void ComputeAuditDifference();

protected:
    // Job aggregation: the three passes over the children.
    void AggregateChildren();

    std::vector<std::unique_ptr<TOrvikObject>> children_;

private:
    friend class TOrvikView;
    int indexInParent_ = -1;
    TOrvikBudget* budget_ = nullptr;  // of a book owned by a budget
    void renumberChildren(size_t from);
    void numberSubtree(TOrvikBudget* budget);
};

class TOrvikBasic : public TOrvikObject {
public:
    using TOrvikObject::TOrvikObject;
    void Recalculate() override;
    void RegisterResources() override;
    void UnregisterResources() override;
    Extended CalcPrice(Extended* materialDiffSum = nullptr);
    Extended GetQuotePrice() const;
    Extended GetBasePrice() const;
};

class TOrvikJob : public TOrvikObject {
public:
    using TOrvikObject::TOrvikObject;
    void Recalculate() override;
    void RegisterResources() override;
    void UnregisterResources() override;
};

class TOrvikTasks : public TOrvikJob {
public:
    explicit TOrvikTasks(TOrvikFieldFactory* owner = nullptr);
    QString fbillcode, funitprojectname;
    quint8 ProjectStyle = 10;
    Extended ftaxrate = 0, flawrate = 0;
    QString fspecprojectname, ffeebase;
    Extended fsaferate = 0.00114L;
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
};

// The value of a name in a text of the form name:value;name:value.
QString GetListValue(const QString& name, const QString& text);

}  // namespace qv::edition2003
