/*
 * Supplies TBasicItem and TBasicList with the parts of their interface tables that need an
 * adapter. Both bases stay abstract: the entries they leave out are filled by the model class that
 * derives from them, and Self() leads from the base to that class. The line base holds no data,
 * while the list base owns the node list it returns from searches. Two free functions turn model
 * pointers into interface pointers.
 */
#pragma once
// The interface tables of the resource summary and its lines, kept in bases of the model
// classes as object_node_intf.h does for the nodes: an entry the model class answers with a
// member of the same signature is not repeated here; the others are thin forwards.

#include "model/interfaces/basic_interfaces.h"

#include <memory>

namespace qv::model {

// Forward declarations suffice for the pointers below and keep the model's headers out of this
// one; the bodies that need complete types are in the source file.
class TBasicItem;
class TBasicList;
class TSearchCustomNodeList;

// Virtual inheritance lets the IBasicItem entries answered here and those answered by TBasicItem
// meet in one table. An entry answered by neither leaves TBasicItem abstract, so a forgotten one
// shows up when a line is created.
class TBasicItemIntf : public virtual IBasicItem {
public:
    // The setters that recompute and reach the nodes are TBasicItem's own.
    QString GetGLJGUID() override;
    QString GetFastCode() override;
    void SetFastCode(const QString& AValue) override;
    QString GetCode() override;
    void SetCode(const QString& AValue) override;
    QString GetName() override;
    void SetName(const QString& AValue) override;
    QString GetSimpleName() override;
    void SetSimpleName(const QString& AValue) override;
    QString GetSpecName() override;
    void SetSpecName(const QString& AValue) override;
    QString GetUnits() override;
    void SetUnits(const QString& AValue) override;
    double GetPrice() override;
    // SetNewPrice is absent here, like SetPrice, so the compiler demands both from TBasicItem.
    double GetNewPrice() override;
    double GetBudgetPrice() override;
    double GetOtherPrice() override;
    double GetRealPrice() override;
    uint8_t GetAttrib() override;
    QString GetIndentity() override;
    double GetAmount() override;
    double GetJGAmount() override;
    bool GetMainBasic() override;
    void SetMainBasic(bool AValue) override;
    bool GetPrimary() override;
    void SetPrimary(bool AValue) override;
    bool GetSplit() override;
    double GetFloatRate() override;
    QString GetMakein() override;
    QString GetSelfIndentity() override;
    QString GetRemark() override;
    uint8_t GetOrigin() override;
    void SetOrigin(uint8_t AValue) override;
    double GetA_dj() override;
    double GetB_dj() override;
    double GetC_dj() override;
    double GetD_dj() override;
    double GetE_dj() override;
    QString GetA_WB() override;
    QString GetB_WB() override;
    QString GetC_WB() override;
    QString GetD_WB() override;
    QString GetE_WB() override;
    bool GetHasZanguItem() override;
    QString GetPriceSource() override;
    void SetPriceSource(const QString& AValue) override;
    bool GetA_XZ() override;
    bool GetB_XZ() override;
    bool GetC_XZ() override;
    QString GetdcCode() override;
    double Getdcxs() override;
    void SetTenderMaterialType(int32_t AValue) override;
    int32_t GetTenderMaterialType() override;
    void SetTempStr(const QString& AValue) override;
    QString GetTempStr() override;
    QString GetTenderGUID() override;
    void SetTenderGUID(const QString& AValue) override;
    double GetVsRealPrice() override;
    void SetVsRealPrice(double AValue) override;
    double GetVsAmount() override;
    void SetVsAmount(double AValue) override;
    bool GetAllJG() override;
    void SetAllJG(bool AValue) override;
    QString GetBrand() override;
    void SetBrand(const QString& AValue) override;
    QString GetSupplier() override;
    void SetSupplier(const QString& AValue) override;
    double GetProTaxPrice() override;
    double GetTaxRate() override;
    double GetLossRate() override;

private:
    // Valid only because this base occurs solely inside a TBasicItem; an object of another class
    // deriving from it would be cast to the wrong type.
    TBasicItem* Self();
};

// Not a pure forwarder like the line's base: it also converts lines between model and interface
// types and keeps search results.
class TBasicListIntf : public virtual IBasicList {
public:
    // Creates the result list at once, so fLocated is set for the whole life of the summary and
    // the search need not test it.
    TBasicListIntf();
    ~TBasicListIntf();
    // Copying is ruled out, and with it moving, so a summary keeps its own result list and two
    // summaries never share one.
    TBasicListIntf(const TBasicListIntf&) = delete;
    TBasicListIntf& operator=(const TBasicListIntf&) = delete;

    int32_t GetItemCount() override;
    IBasicItem* GetItems(int32_t AIndex) override;
    ISearchCustomNodeList* LocalObjectByBasicItem(IBasicItem* AItem, bool AOnlySelf) override;
    IBasicItem* GetItemsByGUID(const QString& AGUID) override;
    void UpdateCheckValue(IBasicItem* AItem) override;

private:
    // Same downcast as in the line's base, here to TBasicList.
    TBasicList* Self();
    // Shared by successive searches: a caller that starts a second search while walking the first
    // result loses the entries it was walking.
    std::unique_ptr<TSearchCustomNodeList> fLocated;
};

// The line's interface; nullptr for nullptr.
IBasicItem* BasicItemIntf(TBasicItem* AItem);
// Returns nullptr for nullptr as well; ownership stays with whoever holds the model object.
IBasicList* BasicListIntf(TBasicList* AList);

}  // namespace qv::model
