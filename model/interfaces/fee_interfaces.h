#pragma once
// The interfaces of fee records as handed to scripts and plug-ins (entries in their fixed
// order after the three root entries). The fee layer implements them; the structure node's
// interface hands out its record through IFee. Like the model's interfaces they never own.

#include "model/interfaces/model_interfaces.h"

#include <QString>
#include <cstdint>

namespace qv::model {

class IFeeItem : public virtual IInterface {
public:
    static constexpr TGUID IID =
        TGUID::FromText("{B0D7B001-DEF3-43A1-8C80-7A50428A1232}");
    virtual QString GetCode() = 0;                    // 3
    virtual void SetCode(const QString& AValue) = 0;  // 4
    virtual QString GetCaption() = 0;                 // 5
    virtual void SetCaption(const QString& AValue) = 0;
    virtual int32_t GetWidth() = 0;                   // 7
    virtual void SetWidth(int32_t AValue) = 0;
    virtual bool GetHasShowColumn() = 0;              // 9
    virtual void SetHasShowColumn(bool AValue) = 0;
    virtual int32_t GetStyle() = 0;                   // 11
    virtual void SetStyle(int32_t AValue) = 0;
    virtual QString GetExpression() = 0;              // 13
    virtual void SetExpression(const QString& AValue) = 0;
    virtual QString GetIndStr() = 0;                  // 15
    virtual void SetIndStr(const QString& AValue) = 0;
    virtual int32_t GetPoint() = 0;                   // 17
    virtual void SetPoint(int32_t AValue) = 0;
    virtual QString GetNote() = 0;                    // 19
    virtual void SetNote(const QString& AValue) = 0;
    virtual bool GetOnlyRead() = 0;                   // 21
    virtual void SetOnlyRead(bool AValue) = 0;
    virtual QString GetNodeType() = 0;                // 23
    virtual void SetNodeType(const QString& AValue) = 0;
    virtual bool GetVisible() = 0;                    // 25
    virtual void SetVisible(bool AValue) = 0;
    virtual int32_t GetColIndex() = 0;                // 27
    virtual void SetColIndex(int32_t AValue) = 0;
    virtual QString GetRate() = 0;                    // 29
    virtual void SetRate(const QString& AValue) = 0;  // 30

protected:
    ~IFeeItem() = default;
};

class IFee : public virtual IInterface {
public:
    static constexpr TGUID IID =
        TGUID::FromText("{29E617B5-BAED-4C90-8C5C-07716391C74C}");
    virtual int32_t GetItemCount() = 0;            // 3
    virtual IFeeItem* GetFeeItem(int32_t AIndex) = 0;  // 4: nullptr out of range
    virtual QString GetCode() = 0;                 // 5
    virtual QString GetName() = 0;                 // 6

protected:
    ~IFee() = default;
};

class IFeeList : public virtual IInterface {
public:
    static constexpr TGUID IID =
        TGUID::FromText("{08C5CB0E-5ED0-4BD8-AF56-B1E9543DE8DB}");
    virtual int32_t GetFeeCount() = 0;          // 3
    virtual IFee* GetFee(int32_t AIndex) = 0;   // 4: nullptr out of range

protected:
    ~IFeeList() = default;
};

}  // namespace qv::model
