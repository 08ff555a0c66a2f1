/*
 * Declares two abstract tables through which a caller works with a resource summary without
 * knowing the model classes: IBasicList hands out lines by index or GUID, and IBasicItem reads and
 * changes one line. Both derive virtually from ICalcNode, so a line or a list can also be asked
 * for values by code and recalculated. A caller normally starts at the list, takes a line from it
 * and may hand that line back to find its nodes or update its check value. The pointers carry no
 * ownership, so nothing obtained here is to be deleted by the caller.
 */
#pragma once
// The interfaces of a resource summary and of its lines, as handed to plug-ins, scripts and
// the price-assistant bridge. Like node_interfaces.h this header stands alone. Entries are
// declared in their fixed entry order; the number after each entry is its position in the
// interface's table.

#include "model/interfaces/model_interfaces.h"

#include <QString>
#include <cstdint>

namespace qv::model {

// Declared only, as a pointer to it is all this header needs; a caller that walks the returned
// list must include the definition of that interface itself.
class ISearchCustomNodeList;

// One line of a resource summary. Setters that change a price or a consumption recompute
// the line and carry the change into the nodes that use it, as the line's own setters do.
class IBasicItem : public virtual ICalcNode {
public:
    // The key that QueryInterface compares to hand out this table. QueryInterfaceAs is the way
    // down from a base interface, because C++ forbids a static_cast from a virtual base such as
    // ICalcNode to IBasicItem.
    static constexpr TGUID IID = TGUID::FromText("{0107A054-CD48-4B5D-A25C-AE48AB38D04A}");
    // The first own entry is 11 because the inherited ones end at 10 with Recalc. A method
    // inserted here would shift all that follow, and a plug-in built with the old header would
    // then call the wrong entry, so the order must stay as it is.
    virtual QString GetGLJGUID() = 0;                                 // 11
    virtual QString GetFastCode() = 0;                                // 12
    virtual void SetFastCode(const QString& AValue) = 0;              // 13
    virtual QString GetCode() = 0;                                    // 14
    // This and the other text setters from SetFastCode to SetUnits are answered by plain
    // assignments in TBasicItemIntf, unlike the price setters below, which it leaves to
    // TBasicItem.
    virtual void SetCode(const QString& AValue) = 0;                  // 15
    virtual QString GetName() = 0;                                    // 16
    virtual void SetName(const QString& AValue) = 0;                  // 17
    virtual QString GetSimpleName() = 0;                              // 18
    virtual void SetSimpleName(const QString& AValue) = 0;            // 19
    virtual QString GetSpecName() = 0;                                // 20
    virtual void SetSpecName(const QString& AValue) = 0;              // 21
    virtual QString GetUnits() = 0;                                   // 22
    virtual void SetUnits(const QString& AValue) = 0;                 // 23
    virtual double GetPrice() = 0;                                    // 24
    virtual void SetPrice(double AValue) = 0;                         // 25
    virtual double GetNewPrice() = 0;                                 // 26
    virtual void SetNewPrice(double AValue) = 0;                      // 27
    virtual double GetBudgetPrice() = 0;                              // 28
    virtual void SetBudgetPrice(double AValue) = 0;                   // 29
    virtual double GetOtherPrice() = 0;                               // 30
    virtual void SetOtherPrice(double AValue) = 0;                    // 31
    virtual double GetRealPrice() = 0;                                // 32
    virtual void SetRealPrice(double AValue) = 0;                     // 33
    // One byte wide in the table, so the implementation narrows its own value to 0 to 255. There
    // is no matching setter: a caller can read the kind of a line but not change it here.
    virtual uint8_t GetAttrib() = 0;                                  // 34
    virtual QString GetIndentity() = 0;                               // 35
    // Read only, in contrast to JGAmount below, which has a setter at entry 38.
    virtual double GetAmount() = 0;                                   // 36
    virtual double GetJGAmount() = 0;                                 // 37
    virtual void SetJGAmount(double AValue) = 0;                      // 38
    virtual bool GetMainBasic() = 0;                                  // 39
    virtual void SetMainBasic(bool AValue) = 0;                       // 40
    virtual bool GetPrimary() = 0;                                    // 41
    virtual void SetPrimary(bool AValue) = 0;                         // 42
    virtual bool GetSplit() = 0;                                      // 43
    virtual void SetSplit(bool AValue) = 0;                           // 44
    virtual double GetFloatRate() = 0;                                // 45
    virtual void SetFloatRate(double AValue) = 0;                     // 46
    virtual QString GetMakein() = 0;                                  // 47
    virtual void SetMakein(const QString& AValue) = 0;                // 48
    virtual QString GetSelfIndentity() = 0;                           // 49
    virtual void SetSelfIndentity(const QString& AValue) = 0;         // 50
    virtual QString GetRemark() = 0;                                  // 51
    virtual void SetRemark(const QString& AValue) = 0;                // 52
    virtual uint8_t GetOrigin() = 0;                                  // 53
    virtual void SetOrigin(uint8_t AValue) = 0;                       // 54
    virtual double GetA_dj() = 0;                                     // 55
    virtual void SetA_dj(double AValue) = 0;                          // 56
    virtual double GetB_dj() = 0;                                     // 57
    virtual void SetB_dj(double AValue) = 0;                          // 58
    virtual double GetC_dj() = 0;                                     // 59
    virtual void SetC_dj(double AValue) = 0;                          // 60
    virtual double GetD_dj() = 0;                                     // 61
    virtual void SetD_dj(double AValue) = 0;                          // 62
    virtual double GetE_dj() = 0;                                     // 63
    virtual void SetE_dj(double AValue) = 0;                          // 64
    // The getters of this group end in WB and the setters in wb. C++ names are case sensitive, so
    // an overrider has to repeat each spelling exactly; with another case it would be a new method
    // and leave the entry pure.
    virtual QString GetA_WB() = 0;                                    // 65
    virtual void SetA_wb(const QString& AValue) = 0;                  // 66
    virtual QString GetB_WB() = 0;                                    // 67
    virtual void SetB_wb(const QString& AValue) = 0;                  // 68
    virtual QString GetC_WB() = 0;                                    // 69
    virtual void SetC_wb(const QString& AValue) = 0;                  // 70
    virtual QString GetD_WB() = 0;                                    // 71
    virtual void SetD_wb(const QString& AValue) = 0;                  // 72
    virtual QString GetE_WB() = 0;                                    // 73
    virtual void SetE_wb(const QString& AValue) = 0;                  // 74
    virtual bool GetHasZanguItem() = 0;                               // 75
    virtual void SetHasZanguItem(bool AValue) = 0;                    // 76
    virtual QString GetPriceSource() = 0;                             // 77
    virtual void SetPriceSource(const QString& AValue) = 0;           // 78
    virtual bool GetA_XZ() = 0;                                       // 79
    virtual void SetA_XZ(bool AValue) = 0;                            // 80
    virtual bool GetB_XZ() = 0;                                       // 81
    virtual void SetB_XZ(bool AValue) = 0;                            // 82
    virtual bool GetC_XZ() = 0;                                       // 83
    virtual void SetC_XZ(bool AValue) = 0;                            // 84
    // Entries 85 and 86 are both getters; this pair can be read but not set through the interface.
    virtual QString GetdcCode() = 0;                                  // 85
    virtual double Getdcxs() = 0;                                     // 86
    // Here the setter comes before the getter, as it does for TempStr at 90 and 91, while the
    // other pairs have the getter first. Swapping them to match would exchange two table entries
    // and break callers built before the change.
    virtual void SetTenderMaterialType(int32_t AValue) = 0;           // 87
    virtual int32_t GetTenderMaterialType() = 0;                      // 88
    // Takes the rate and the price in one call. TBasicItemIntf does not forward it, so it is
    // answered by TBasicItem itself, like the separate setters SetFloatRate and SetNewPrice.
    virtual void SetFloatRateAndNewPrice(double ARate, double APrice) = 0;// 89
    virtual void SetTempStr(const QString& AValue) = 0;               // 90
    virtual QString GetTempStr() = 0;                                 // 91
    virtual QString GetTenderGUID() = 0;                              // 92
    virtual void SetTenderGUID(const QString& AValue) = 0;            // 93
    virtual double GetVsRealPrice() = 0;                              // 94
    virtual void SetVsRealPrice(double AValue) = 0;                   // 95
    virtual double GetVsAmount() = 0;                                 // 96
    virtual void SetVsAmount(double AValue) = 0;                      // 97
    virtual bool GetAllJG() = 0;                                      // 98
    virtual void SetAllJG(bool AValue) = 0;                           // 99
    virtual QString GetBrand() = 0;                                   // 100
    virtual void SetBrand(const QString& AValue) = 0;                 // 101
    virtual QString GetSupplier() = 0;                                // 102
    virtual void SetSupplier(const QString& AValue) = 0;              // 103
    virtual double GetProTaxPrice() = 0;                              // 104
    virtual void SetProTaxPrice(double AValue) = 0;                   // 105
    virtual double GetTaxRate() = 0;                                  // 106
    virtual void SetTaxRate(double AValue) = 0;                       // 107
    virtual double GetLossRate() = 0;                                 // 108
    virtual void SetLossRate(double AValue) = 0;                      // 109

protected:
    // Protected and not virtual: code holding an IBasicItem pointer cannot delete the line, and
    // the destructor takes no place in the table, so the entry numbers are not disturbed by it.
    ~IBasicItem() = default;
};

// The numbering starts again at 11, since this table also follows the ten entries 1 to 10 and
// entry 0. Entry 11 is GetItemCount here but GetGLJGUID in IBasicItem, so a pointer must be used
// only as the interface it was obtained for.
class IBasicList : public virtual ICalcNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{B251CC99-491F-44E5-AC80-9741BAFD7F8F}");
    virtual int32_t GetItemCount() = 0;                                   // 11
    // Gives nullptr when the summary has no line to return for the index, so the result needs a
    // test before use.
    virtual IBasicItem* GetItems(int32_t AIndex) = 0;                     // 12
    // The resource nodes that use the line; the list is the summary's own and is refilled by
    // the next call.
    virtual ISearchCustomNodeList* LocalObjectByBasicItem(IBasicItem* AItem,
                                                          bool AOnlySelf) = 0;  // 13
    // Despite the plural name it returns one line, or nullptr when the GUID is not found.
    virtual IBasicItem* GetItemsByGUID(const QString& AGUID) = 0;         // 14
    // A null item, or one that is not backed by the model's line class, is ignored without any
    // report.
    virtual void UpdateCheckValue(IBasicItem* AItem) = 0;                 // 15

protected:
    // As for the line, this keeps callers from deleting the summary through its interface.
    ~IBasicList() = default;
};

}  // namespace qv::model
