/*
 * Connects the interface tables of the summary and its lines to the model classes. Calls coming in
 * go through Self(), which turns the interface base into the model object, and then read or assign
 * a field or call the model's method. Results going out pass through BasicItemIntf, while
 * interface pointers coming in pass through ItemOf, so the model works with its own types only.
 * GetInterface answers the IID of its own table and leaves others to the base class. Located nodes
 * are collected in one list that each TBasicListIntf owns and reuses.
 */
#include "model/interfaces/basic_list_intf.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/object_node.h"
#include "model/core/search_custom_node_list.h"

namespace qv::model {

namespace {
// The way back from an interface pointer to the model's line. The callers below test the result
// and treat nullptr as no line.
TBasicItem* ItemOf(IBasicItem* AItem) { return GetImplementingObjectAs<TBasicItem>(AItem); }
}  // namespace

// Converts to the virtual base IBasicItem. A null line stays null, which lets GetItems and
// GetItemsByGUID pass on a failed lookup without a test of their own.
IBasicItem* BasicItemIntf(TBasicItem* AItem) {
    return AItem ? static_cast<IBasicItem*>(AItem) : nullptr;
}

// The same conversion for the summary, null included.
IBasicList* BasicListIntf(TBasicList* AList) {
    return AList ? static_cast<IBasicList*>(AList) : nullptr;
}

// ---- the classes' interfaces -------------------------------------------------------------------

bool TBasicItem::GetInterface(const TGUID& iid, void** obj) {
    // The cast comes before the store into the void pointer on purpose: QueryInterfaceAs casts
    // that pointer straight back to IBasicItem, and a bare this could be a different address
    // because of the virtual bases.
    if (iid == IBasicItem::IID) {
        *obj = static_cast<IBasicItem*>(this);
        return true;
    }
    // IIDs other than the line's own, such as that of ICalcNode, are left to the base class, which
    // also decides what happens with an unknown one.
    return TCalcNode::GetInterface(iid, obj);
}

bool TBasicList::GetInterface(const TGUID& iid, void** obj) {
    // Works as in TBasicItem::GetInterface: the pointer stored must be exactly an IBasicList.
    if (iid == IBasicList::IID) {
        *obj = static_cast<IBasicList*>(this);
        return true;
    }
    // The summary's base class is TBudgetStroage, so the remaining IIDs go there.
    return TBudgetStroage::GetInterface(iid, obj);
}

// ---- IBasicItem -------------------------------------------------------------------------------

TBasicItem* TBasicItemIntf::Self() { return static_cast<TBasicItem*>(this); }

// From here on each getter returns the current field and calculates nothing.
QString TBasicItemIntf::GetGLJGUID() { return Self()->GLJGUID; }
QString TBasicItemIntf::GetFastCode() { return Self()->FastCode; }
void TBasicItemIntf::SetFastCode(const QString& AValue) { Self()->FastCode = AValue; }
QString TBasicItemIntf::GetCode() { return Self()->Code; }
// A bare assignment: this forward starts no recalculation and does not touch GLJGUID or Indentity,
// although the code of the line changes.
void TBasicItemIntf::SetCode(const QString& AValue) { Self()->Code = AValue; }
QString TBasicItemIntf::GetName() { return Self()->Name; }
void TBasicItemIntf::SetName(const QString& AValue) { Self()->Name = AValue; }
QString TBasicItemIntf::GetSimpleName() { return Self()->SimpleName; }
void TBasicItemIntf::SetSimpleName(const QString& AValue) { Self()->SimpleName = AValue; }
QString TBasicItemIntf::GetSpecName() { return Self()->SpecName; }
void TBasicItemIntf::SetSpecName(const QString& AValue) { Self()->SpecName = AValue; }
QString TBasicItemIntf::GetUnits() { return Self()->Units; }
void TBasicItemIntf::SetUnits(const QString& AValue) { Self()->Units = AValue; }
// The price getters stand without setters here, because those belong to TBasicItem; adding a plain
// assignment beside them would offer a path that skips the recompute.
double TBasicItemIntf::GetPrice() { return Self()->Price; }
double TBasicItemIntf::GetNewPrice() { return Self()->NewPrice; }
double TBasicItemIntf::GetBudgetPrice() { return Self()->BudgetPrice; }
double TBasicItemIntf::GetOtherPrice() { return Self()->OtherPrice; }
double TBasicItemIntf::GetRealPrice() { return Self()->RealPrice; }
// Only the low eight bits survive the conversion: a value of 258 would come out as 2, so the
// attribute has to stay within 0 to 255.
uint8_t TBasicItemIntf::GetAttrib() { return uint8_t(Self()->Attrib); }
QString TBasicItemIntf::GetIndentity() { return Self()->Indentity; }
double TBasicItemIntf::GetAmount() { return Self()->Amount; }
double TBasicItemIntf::GetJGAmount() { return Self()->JGAmount; }
bool TBasicItemIntf::GetMainBasic() { return Self()->MainBasic; }
void TBasicItemIntf::SetMainBasic(bool AValue) { Self()->MainBasic = AValue; }
bool TBasicItemIntf::GetPrimary() { return Self()->Primary; }
void TBasicItemIntf::SetPrimary(bool AValue) { Self()->Primary = AValue; }
bool TBasicItemIntf::GetSplit() { return Self()->Split; }
double TBasicItemIntf::GetFloatRate() { return Self()->FloatRate; }
QString TBasicItemIntf::GetMakein() { return Self()->Makein; }
QString TBasicItemIntf::GetSelfIndentity() { return Self()->SelfIndentity; }
QString TBasicItemIntf::GetRemark() { return Self()->Remark; }
// Narrowed to one byte like the attribute; SetOrigin widens again, so what it stores, 0 to 255,
// reads back unchanged.
uint8_t TBasicItemIntf::GetOrigin() { return uint8_t(Self()->Origin); }
void TBasicItemIntf::SetOrigin(uint8_t AValue) { Self()->Origin = int(AValue); }
double TBasicItemIntf::GetA_dj() { return Self()->A_dj; }
double TBasicItemIntf::GetB_dj() { return Self()->B_dj; }
double TBasicItemIntf::GetC_dj() { return Self()->C_dj; }
double TBasicItemIntf::GetD_dj() { return Self()->D_dj; }
double TBasicItemIntf::GetE_dj() { return Self()->E_dj; }
// The interface spells the name with WB, the field with wb; both mean the same text.
QString TBasicItemIntf::GetA_WB() { return Self()->A_wb; }
QString TBasicItemIntf::GetB_WB() { return Self()->B_wb; }
QString TBasicItemIntf::GetC_WB() { return Self()->C_wb; }
QString TBasicItemIntf::GetD_WB() { return Self()->D_wb; }
QString TBasicItemIntf::GetE_WB() { return Self()->E_wb; }
bool TBasicItemIntf::GetHasZanguItem() { return Self()->HasZanguItem; }
QString TBasicItemIntf::GetPriceSource() { return Self()->PriceSource; }
void TBasicItemIntf::SetPriceSource(const QString& AValue) { Self()->PriceSource = AValue; }
bool TBasicItemIntf::GetA_XZ() { return Self()->A_XZ; }
bool TBasicItemIntf::GetB_XZ() { return Self()->B_XZ; }
bool TBasicItemIntf::GetC_XZ() { return Self()->C_XZ; }
QString TBasicItemIntf::GetdcCode() { return Self()->dcCode; }
double TBasicItemIntf::Getdcxs() { return Self()->dcxs; }
// The casts bridge the fixed 32-bit type of the table and the type used by the model.
void TBasicItemIntf::SetTenderMaterialType(int32_t AValue) { Self()->TenderMaterialType = int(AValue); }
int32_t TBasicItemIntf::GetTenderMaterialType() { return int32_t(Self()->TenderMaterialType); }
void TBasicItemIntf::SetTempStr(const QString& AValue) { Self()->TempStr = AValue; }
QString TBasicItemIntf::GetTempStr() { return Self()->TempStr; }
QString TBasicItemIntf::GetTenderGUID() { return Self()->TenderGUID; }
void TBasicItemIntf::SetTenderGUID(const QString& AValue) { Self()->TenderGUID = AValue; }
double TBasicItemIntf::GetVsRealPrice() { return Self()->VsRealPrice; }
void TBasicItemIntf::SetVsRealPrice(double AValue) { Self()->VsRealPrice = AValue; }
double TBasicItemIntf::GetVsAmount() { return Self()->VsAmount; }
void TBasicItemIntf::SetVsAmount(double AValue) { Self()->VsAmount = AValue; }
bool TBasicItemIntf::GetAllJG() { return Self()->AllJG; }
void TBasicItemIntf::SetAllJG(bool AValue) { Self()->AllJG = AValue; }
QString TBasicItemIntf::GetBrand() { return Self()->Brand; }
void TBasicItemIntf::SetBrand(const QString& AValue) { Self()->Brand = AValue; }
QString TBasicItemIntf::GetSupplier() { return Self()->Supplier; }
void TBasicItemIntf::SetSupplier(const QString& AValue) { Self()->Supplier = AValue; }
double TBasicItemIntf::GetProTaxPrice() { return Self()->ProTaxPrice; }
double TBasicItemIntf::GetTaxRate() { return Self()->TaxRate; }
double TBasicItemIntf::GetLossRate() { return Self()->LossRate; }

// ---- IBasicList -------------------------------------------------------------------------------

TBasicListIntf::TBasicListIntf() : fLocated(std::make_unique<TSearchCustomNodeList>()) {}
// Defined here, where TSearchCustomNodeList is a complete type; unique_ptr needs that to delete
// the list.
TBasicListIntf::~TBasicListIntf() = default;

// The downcast compiles because TBasicList is complete here, and holds only while this base is
// part of a TBasicList and is not inherited virtually.
TBasicList* TBasicListIntf::Self() { return static_cast<TBasicList*>(this); }

// Through Self() the name is looked up in TBasicList first. That class must keep its own
// GetItemCount; without it the lookup would end at this forward, which would call itself without
// end.
int32_t TBasicListIntf::GetItemCount() { return Self()->GetItemCount(); }

IBasicItem* TBasicListIntf::GetItems(int32_t AIndex) {
    return BasicItemIntf(Self()->GetItems(AIndex));
}

ISearchCustomNodeList* TBasicListIntf::LocalObjectByBasicItem(IBasicItem* AItem, bool AOnlySelf) {
    // Cleared before the item is tested, so a null or foreign item yields an empty list and not
    // the nodes of the previous call.
    fLocated->Clear();
    if (TBasicItem* item = ItemOf(AItem))
        for (TObjectNode* node : Self()->LocalObjectByBasicItem(item, AOnlySelf))
            fLocated->Add(node);
    // A borrowed pointer, never null; each call on the same summary returns the same list object.
    return fLocated.get();
}

IBasicItem* TBasicListIntf::GetItemsByGUID(const QString& AGUID) {
    // The model's method is GetItemByGUID, in the singular; its null result stays null.
    return BasicItemIntf(Self()->GetItemByGUID(AGUID));
}

void TBasicListIntf::UpdateCheckValue(IBasicItem* AItem) {
    // The model's method is called only when there is a line behind the interface.
    if (TBasicItem* item = ItemOf(AItem))
        Self()->UpdateCheckValue(item);
}

}  // namespace qv::model
