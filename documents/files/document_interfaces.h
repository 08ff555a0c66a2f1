#pragma once
// Interfaces of the file-level records and the expression parser, as handed to plug-ins,
// tender libraries and scripts. Entries are declared in their fixed order after the three
// root entries. Like the model's interfaces they never own: the document owns the objects.

#include "model/interfaces/model_interfaces.h"

#include <cstdint>

namespace qv::documents {

using model::ICalcNode;
using model::IInterface;
using model::TGUID;

// The pricing mode of a document.
enum TBudgetCalcRuleStyle : uint8_t {
    bcrs_ZHDJ = 0,   // 综合单价法
    bcrs_GLDJ = 1,   // 工料单价法
    bcrs_FeiGB = 2,  // 非国标(工料综合法)
};

class IMathParser : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{209F8AF7-AD48-437C-B56B-652B89B5B630}");
    virtual bool Calc(ICalcNode* ANode, const QString& AText) = 0;  // 3
    virtual double GetResult() = 0;                                 // 4

protected:
    ~IMathParser() = default;
};

// The version record of a document; declared without an interface identifier, so it is
// reached through the document, never through QueryInterface.
class IVersion : public virtual IInterface {
public:
    virtual int32_t GetInterfaceVersion() = 0;     // 3: always 56
    virtual int32_t GetCurrentFileVersion() = 0;   // 4: always 139
    virtual int32_t GetReserved1() = 0;            // 5
    virtual int32_t GetStatusMod() = 0;            // 6
    virtual QString GetInstallDirName() = 0;       // 7
    virtual int32_t GetReserved2() = 0;            // 8
    virtual QString GetReservedText() = 0;         // 9
    virtual int32_t GetFileType() = 0;             // 10
    virtual double GetSaveTime() = 0;              // 11
    virtual QString GetTemplateMark() = 0;         // 12
    virtual QString GetSaveAccount() = 0;          // 13

protected:
    ~IVersion() = default;
};

class IFileRule : public virtual model::ICustomNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{C9B22367-CBB7-4DE8-8419-4C5A72E6B009}");
    virtual bool GetHasAutoCalc() = 0;                           // 3
    virtual void SetHasAutoCalc(bool value) = 0;                 // 4
    virtual bool GetMultiProject() = 0;                          // 5
    virtual void SetMultiProject(bool value) = 0;                // 6
    virtual TBudgetCalcRuleStyle GetBudgetCalcRuleStyle() = 0;   // 7
    virtual bool GetShowMainBasic() = 0;                         // 8
    virtual int32_t GetTenderType() = 0;                         // 9
    virtual void SetCarryMode(int32_t value) = 0;                // 10
    virtual int32_t GetCarryMode() = 0;                          // 11
    virtual void SetPricePos(uint8_t Kind, int32_t Value) = 0;   // 12
    virtual int32_t GetPricePos(uint8_t Kind) = 0;               // 13
    virtual void SetTotalPos(uint8_t Kind, int32_t Value) = 0;   // 14
    virtual int32_t GetTotalPos(uint8_t Kind) = 0;               // 15
    virtual void SetUseAmountPos(bool value) = 0;                // 16
    virtual bool GetUseAmountPos() = 0;                          // 17
    virtual void SetAmountPos(uint8_t Kind, int32_t Value) = 0;  // 18
    virtual int32_t GetAmountPos(uint8_t Kind) = 0;              // 19
    virtual QString GetBudgetDataBaseIndstr() = 0;               // 20
    virtual int32_t GetTaxMethod() = 0;                          // 21

protected:
    ~IFileRule() = default;
};

class IFileCalcOption : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{A6F26D89-47D2-4E4D-8B65-908B5655AC0C}");
    virtual void SetBillAutoincIdx(bool value) = 0;  // 3
    virtual bool GetBillAutoincIdx() = 0;            // 4
    virtual bool GetOneUnitExchange() = 0;           // 5

protected:
    ~IFileCalcOption() = default;
};

}  // namespace qv::documents
