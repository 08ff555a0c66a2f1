// The interface tables of the node classes and their content records: every entry at its
// fixed position, QueryInterface across the class tree, and round trips through the
// interfaces into the objects behind them.

// First, so that this file proves the plug-in header stands alone.
#include "model/interfaces/node_interfaces.h"

#include "model/interfaces/basic_interfaces.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "structure_fixture.h"
#include "tests/support/node_kinds_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace qv::model::test {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the byte offset of its
// slot in the vtable, which gives the entry number.
template <class M>
long entryOf(M member) {
    // Two machine words: the first holds the function address or the encoded slot, the second the
    // adjustment of the this pointer. The calculation uses the first word alone.
    long raw[2];
    // The copy below reads exactly the bytes of raw, so a member pointer of another size must stop
    // the build rather than give a wrong number.
    static_assert(sizeof(member) == sizeof(raw));
    // The bytes are copied because no cast from a member pointer to an integer exists in the
    // language.
    std::memcpy(raw, &member, sizeof raw);
    // Entry 11 lies at byte offset 88, so the pointer holds 89, and (89 - 1) / 8 gives 11. For a
    // non-virtual member the word is a code address, and the quotient would match none of the
    // small numbers expected here.
    return (raw[0] - 1) / long(sizeof(void*));
}

// Member pointers with different signatures are different types and cannot share an array, so a
// parameter pack takes them and turns each into its number. The result keeps the order of the
// arguments, which the comparison relies on.
template <class... M>
std::vector<long> entries(M... members) {
    return {entryOf(members)...};
}

// Builds the expected run of consecutive numbers: from(3, 4) gives 3, 4, 5, 6.
std::vector<long> from(long AFirst, std::size_t ACount) {
    std::vector<long> v(ACount);
    std::iota(v.begin(), v.end(), AFirst);
    return v;
}

// The expected run takes its length from the list itself. A swapped or skipped name in the middle
// breaks the run, while the end of a table is pinned by separate checks of its last entry. The
// name list is variadic because it contains commas, and the do/while makes the macro one
// statement.
#define EXPECT_ENTRIES_FROM(first, ...)                             \
    do {                                                            \
        const std::vector<long> got = entries(__VA_ARGS__);          \
        EXPECT_EQ(got, from(first, got.size())) << #first;           \
    } while (0)

// A caller compiled against the header calls by slot number. A method added, removed or moved in
// the middle of the interface would shift the later slots and send such callers to the wrong
// method, so a failure here means a broken binary contract, not just a different order.
TEST(NodeInterfaces, ObjectNodeEntriesSitAtTheirPositions) {
    using I = IObjectNode;
    // Entries 0 to 2 belong to the root interface. The eight names at 3 to 10 stand at the same
    // positions in IBasicItem, so the node's own entries begin at 11.
    EXPECT_ENTRIES_FROM(3, &I::GetCanEdit, &I::GetCodeid, &I::SetCodeid, &I::GetValueByCode,
                        &I::GetStrByCode, &I::GetParentCalcObject, &I::Calculate, &I::Recalc);
    // Reserved71 and Reserved94 carry their own slot number and land on it. They hold places:
    // without Reserved71, Calc would move from 72 to 71 and the rest of the table with it.
    EXPECT_ENTRIES_FROM(11, &I::GetID, &I::GetNodeType, &I::GetParentNode, &I::GetBudgetFile,
                        &I::GetStructNode, &I::GetSheetNode, &I::GetGroupID, &I::GetLevel,
                        &I::GetLineNo, &I::SetLineNo, &I::GetSelected, &I::SetSelected,
                        &I::GetPostionMode, &I::Loadfromfile, &I::Savetofile, &I::GetBid,
                        &I::SetBid, &I::GetFeeCode, &I::SetFeeCode, &I::GetHasZanguNode,
                        &I::SetHasZanguNode, &I::ContainsCodeid, &I::GetItemCount, &I::GetItems,
                        &I::ClearChildNodes, &I::Clone, &I::AddCloneNodes, &I::GetData,
                        &I::GetView, &I::GetRemark, &I::SetRemark, &I::GetTempStr,
                        &I::SetTempStr, &I::GetSortCode, &I::SetSortCode, &I::GetHasSplic,
                        &I::SetHasSplic, &I::AddNewNode, &I::InsertNewNode, &I::AddNode,
                        &I::InsertNode, &I::GetDynamicValuesCount, &I::GetDynamicValues,
                        &I::GetDynamicValueByName, &I::GetAttrib, &I::SetAttrib, &I::GetOrigin,
                        &I::SetOrigin, &I::GetExchangeMode, &I::SetExchangeMode, &I::GetPartID,
                        &I::SetPartID, &I::GetHasScriptCalc, &I::GetGLJGUID, &I::SetGLJGUID,
                        &I::GetTenderGUID, &I::SetTenderGUID, &I::GetObjectByID,
                        &I::GetObjectByCodeid, &I::GetAnswerID, &I::Reserved71, &I::Calc,
                        &I::GetTopitem, &I::GetPrev, &I::GetNext, &I::GetNextInPS,
                        &I::GetNofxNext, &I::GetNofxNextInPS, &I::GetPrevSibling,
                        &I::GetNextSibling, &I::GetfirstChild, &I::GetStructNext,
                        &I::GetPrevChild, &I::GetNextChild, &I::GetLastChild, &I::GetIsLastNode,
                        &I::LocalNode, &I::CopyToClipboard, &I::GetBasicItem, &I::AddCopyNodes,
                        &I::GetVsView, &I::GetAnswerGuid, &I::SetAnswerGuid, &I::Reserved94,
                        &I::ReplaceItem, &I::IndexOf);
    // 86 names starting at 11 end at 96, which is why the interfaces derived from this one begin
    // their own entries at 97.
    EXPECT_EQ(entryOf(&I::IndexOf), 96);
}

TEST(NodeInterfaces, SummaryAndLineEntriesSitAtTheirPositions) {
    using L = IBasicList;
    // Five entries, at 11 to 15. Slots 3 to 10 of this interface are not checked here.
    EXPECT_ENTRIES_FROM(11, &L::GetItemCount, &L::GetItems, &L::LocalObjectByBasicItem,
                        &L::GetItemsByGUID, &L::UpdateCheckValue);
    using B = IBasicItem;
    EXPECT_ENTRIES_FROM(3, &B::GetCanEdit, &B::GetCodeid, &B::SetCodeid, &B::GetValueByCode,
                        &B::GetStrByCode, &B::GetParentCalcObject, &B::Calculate, &B::Recalc);
    // The 99 names fill 11 to 109. The accessor pairs are not regular: GetAttrib, GetIndentity and
    // GetAmount have no setter beside them, and SetTenderMaterialType and SetTempStr come before
    // their getters. Tidying the order in the header would break the run.
    EXPECT_ENTRIES_FROM(11,
                        &B::GetGLJGUID, &B::GetFastCode, &B::SetFastCode, &B::GetCode, &B::SetCode,
                        &B::GetName, &B::SetName, &B::GetSimpleName, &B::SetSimpleName,
                        &B::GetSpecName, &B::SetSpecName, &B::GetUnits, &B::SetUnits, &B::GetPrice,
                        &B::SetPrice, &B::GetNewPrice, &B::SetNewPrice, &B::GetBudgetPrice,
                        &B::SetBudgetPrice, &B::GetOtherPrice, &B::SetOtherPrice, &B::GetRealPrice,
                        &B::SetRealPrice, &B::GetAttrib, &B::GetIndentity, &B::GetAmount,
                        &B::GetJGAmount, &B::SetJGAmount, &B::GetMainBasic, &B::SetMainBasic,
                        &B::GetPrimary, &B::SetPrimary, &B::GetSplit, &B::SetSplit,
                        &B::GetFloatRate, &B::SetFloatRate, &B::GetMakein, &B::SetMakein,
                        &B::GetSelfIndentity, &B::SetSelfIndentity, &B::GetRemark, &B::SetRemark,
                        &B::GetOrigin, &B::SetOrigin, &B::GetA_dj, &B::SetA_dj, &B::GetB_dj,
                        &B::SetB_dj, &B::GetC_dj, &B::SetC_dj, &B::GetD_dj, &B::SetD_dj,
                        &B::GetE_dj, &B::SetE_dj, &B::GetA_WB, &B::SetA_wb, &B::GetB_WB,
                        &B::SetB_wb, &B::GetC_WB, &B::SetC_wb, &B::GetD_WB, &B::SetD_wb,
                        &B::GetE_WB, &B::SetE_wb, &B::GetHasZanguItem, &B::SetHasZanguItem,
                        &B::GetPriceSource, &B::SetPriceSource, &B::GetA_XZ, &B::SetA_XZ,
                        &B::GetB_XZ, &B::SetB_XZ, &B::GetC_XZ, &B::SetC_XZ, &B::GetdcCode,
                        &B::Getdcxs, &B::SetTenderMaterialType, &B::GetTenderMaterialType,
                        &B::SetFloatRateAndNewPrice, &B::SetTempStr, &B::GetTempStr,
                        &B::GetTenderGUID, &B::SetTenderGUID, &B::GetVsRealPrice,
                        &B::SetVsRealPrice, &B::GetVsAmount, &B::SetVsAmount, &B::GetAllJG,
                        &B::SetAllJG, &B::GetBrand, &B::SetBrand, &B::GetSupplier, &B::SetSupplier,
                        &B::GetProTaxPrice, &B::SetProTaxPrice, &B::GetTaxRate, &B::SetTaxRate,
                        &B::GetLossRate, &B::SetLossRate);
    EXPECT_EQ(entryOf(&B::SetLossRate), 109);
}

// These two interfaces start at 3 and not at 97, so they do not extend IObjectNode. A node carries
// them as further tables of its own, and a caller has to go through QueryInterface to get from one
// to the other.
TEST(NodeInterfaces, SecondaryNodeInterfacesStartAfterTheRoot) {
    EXPECT_ENTRIES_FROM(3, &IJSONDATA::SavetoJSON, &IJSONDATA::LoadfromJSON);
    using X = IObjectNodeEx;
    // SavetoJSON and LoadfromJSON occur in both interfaces at different slots: 3 and 4 in
    // IJSONDATA, 23 and 24 here.
    EXPECT_ENTRIES_FROM(3, &X::AddNewfxNode, &X::InsertNewfxNode, &X::AddfxNode, &X::InsertfxNode,
                        &X::AddNewScriptNode, &X::InsertNewScriptNode, &X::SetScriptCodeText,
                        &X::GetScriptCodeText, &X::DeleteNode, &X::GetCalcType, &X::ExUndo,
                        &X::ExUndoAll, &X::ExAdd, &X::ExInsert, &X::ExDelete, &X::ExReplace,
                        &X::GetExData, &X::Copyfrom, &X::GetTreeId, &X::GetObjectByTreeID,
                        &X::SavetoJSON, &X::LoadfromJSON, &X::GetJSONData);
    EXPECT_EQ(entryOf(&X::GetJSONData), 25);
}

TEST(NodeInterfaces, StructureAndPageEntriesFollowTheNodeEntries) {
    using S = IStructNode;
    // Thirty names fill 97 to 126. SetBuildingCount stands before GetBuildingCount, against the
    // getter-first order of the other pairs in this list.
    EXPECT_ENTRIES_FROM(97, &S::GetBasicList, &S::GetFee, &S::CopyfromTemplateBidStr,
                        &S::CopyfromTemplateByAttrib, &S::GetSheetCount, &S::GetSheetNodes,
                        &S::GetCostTableList, &S::LoadAllSheetsByLazy, &S::CreateFileInfoList,
                        &S::DeleteFileInfoList, &S::GetFileInfoList, &S::HasFileInfoList,
                        &S::GetClonefromInTemplate, &S::SetClonefromInTemplate, &S::GetIsTender,
                        &S::SetIsTender, &S::GetDynamicData, &S::GetBidStr, &S::GetCustomData,
                        &S::GetDataBaseIndexStr, &S::GetCurrentSheetIndex, &S::GetBillCode,
                        &S::SetBillCode, &S::GetBuildArea, &S::SetBuildArea, &S::GetIndexTable,
                        &S::HasIndexTable, &S::AssignCodeid, &S::SetBuildingCount,
                        &S::GetBuildingCount);
    EXPECT_EQ(entryOf(&S::GetBuildingCount), 126);
    // The root interface extends the structure interface, which extends the node interface. Its
    // own method follows at 127, while the inherited GetSheetNodes stays at 102 and GetID at 11.
    EXPECT_EQ(entryOf(&IStructRoot::RebuildBasicLists), 127);
    EXPECT_EQ(entryOf(&IStructRoot::GetSheetNodes), 102);
    EXPECT_EQ(entryOf(&IStructRoot::GetID), 11);
    // The page interface is a sibling of the structure interface and also starts at 97. Slot 97 is
    // GetTitle here and GetBasicList there, so treating one pointer as the other would call the
    // wrong method.
    EXPECT_ENTRIES_FROM(97, &ISheetNode::GetTitle, &ISheetNode::SetTitle);
    // For the part interface the check is that the inherited node entries still end at 96.
    EXPECT_EQ(entryOf(&IPartNode::IndexOf), 96);
}

TEST(NodeInterfaces, LineEntriesFollowTheNodeEntries) {
    using B = IBillNode;
    // Thirteen names, 97 to 109. Methods of the same name need not share a slot between sibling
    // interfaces: GetIndexItem is 106 here and 109 in IRationNode.
    EXPECT_ENTRIES_FROM(97, &B::GetContent, &B::SetContent, &B::GetIsKeyBill, &B::SetIsKeyBill,
                        &B::SetAmount, &B::GetTenderUpdateState, &B::SetTenderUpdateState,
                        &B::GetCalcRate, &B::SetCalcRate, &B::GetIndexItem, &B::SetIndexItem,
                        &B::GetBillFactor, &B::SetBillFactor);
    using R = IRationNode;
    // Sixteen names, 97 to 112. For JobContent and AnNote the setter comes first, unlike the
    // parameter pairs before them.
    EXPECT_ENTRIES_FROM(97, &R::GetExData, &R::GetScriptXParam, &R::SetScriptXParam,
                        &R::GetScriptYParam, &R::SetScriptYParam, &R::GetScriptZParam,
                        &R::SetScriptZParam, &R::SetJobContent, &R::GetJobContent, &R::SetAnNote,
                        &R::GetAnNote, &R::GetExchangeText, &R::GetIndexItem, &R::SetIndexItem,
                        &R::GetRationFactor, &R::SetRationFactor);
    using N = IBasicNode;
    // Twenty-one names, 97 to 117. GetBasicItem gets a new slot, 107, in addition to the node's
    // entry at 89, so which one is called depends on the static type of the pointer.
    EXPECT_ENTRIES_FROM(97, &N::GetMainBasic, &N::SetMainBasic, &N::GetMakeIn, &N::SetMakeIn,
                        &N::GetPrimary, &N::SetPrimary, &N::GetdcCode, &N::SetdcCode,
                        &N::Getdcxs, &N::Setdcxs, &N::GetBasicItem, &N::GetTenderMaterialType,
                        &N::SetTenderMaterialType, &N::GetMaterialCategory,
                        &N::SetMaterialCategory, &N::GetProTaxPrice, &N::SetProTaxPrice,
                        &N::GetTaxRate, &N::SetTaxRate, &N::GetLossRate, &N::SetLossRate);
    // The resource node's own GetBasicItem does not take over the node entry of that name.
    EXPECT_EQ(entryOf(&IObjectNode::GetBasicItem), 89);
    using P = IPriceNode;
    // The price interface extends IBasicNode, whose last entry is 117, so its own eleven run from
    // 118 to 128. The setters for the info and supply price come after both getters.
    EXPECT_ENTRIES_FROM(118, &P::Getxxj, &P::Setxxj, &P::Copyfrom, &P::GetMonthPrice,
                        &P::SetMonthPrice, &P::GetInfoPrice, &P::GetSupplyPrice, &P::SetInfoPrice,
                        &P::SetSupplyPrice, &P::AddPriceNode, &P::AddPartNode);
    // The inherited resource entries keep their place in the price interface.
    EXPECT_EQ(entryOf(&P::GetMainBasic), 97);
}

TEST(NodeInterfaces, ContentRecordEntriesSitAtTheirPositions) {
    using D = IObjData;
    // The record and the view interface have the same names in slots 3 to 15 and part at 16, where
    // this one has GetIndStr and the view GetAmountExpression. They are separate interfaces, and a
    // pointer to one cannot stand in for the other.
    EXPECT_ENTRIES_FROM(3, &D::GetOwner, &D::GetFastCode, &D::SetFastCode, &D::GetCode,
                        &D::SetCode, &D::GetName, &D::SetName, &D::GetSimpleName,
                        &D::SetSimpleName, &D::GetSpecname, &D::SetSpecname, &D::GetUnits,
                        &D::SetUnits, &D::GetIndStr, &D::SetIndStr, &D::GetUnitsRate,
                        &D::SetUnitsRate, &D::GetAmount, &D::SetAmount, &D::GetPrice,
                        &D::SetPrice, &D::GetBudgetPrice, &D::SetBudgetPrice, &D::GetRgf,
                        &D::SetRgf, &D::GetClf, &D::SetClf, &D::GetJxf, &D::SetJxf, &D::GetZcf,
                        &D::SetZcf, &D::GetSbf, &D::SetSbf, &D::GetQtf, &D::SetQtf,
                        &D::GetProTaxPrice, &D::SetProTaxPrice);
    EXPECT_EQ(entryOf(&D::SetProTaxPrice), 39);
    using V = IObjView;
    // Eighty-four names, 3 to 86. Some getters have no setter, among them GetAmount,
    // GetCollectAmount and GetOsPrice, so slots cannot be worked out by counting pairs.
    EXPECT_ENTRIES_FROM(
        3, &V::GetOwner, &V::GetFastCode, &V::SetFastCode, &V::GetCode, &V::SetCode, &V::GetName,
        &V::SetName, &V::GetSimpleName, &V::SetSimpleName, &V::GetSpecName, &V::SetSpecName,
        &V::GetUnits, &V::SetUnits, &V::GetAmountExpression, &V::SetAmountExpression,
        &V::GetAmount, &V::GetCollectAmount, &V::UnitAmount, &V::GetUnitsRate, &V::SetUnitsRate,
        &V::GetIndStr, &V::SetIndStr, &V::GetIndContent, &V::SetIndContent, &V::GetPrice,
        &V::SetPrice, &V::GetRgf, &V::SetRgf, &V::GetClf, &V::SetClf, &V::GetJxf, &V::SetJxf,
        &V::GetZcf, &V::SetZcf, &V::GetSbf, &V::SetSbf, &V::GetQtf, &V::SetQtf, &V::GetZgf,
        &V::SetZgf, &V::GetDePrice, &V::SetDePrice, &V::GetDeRgf, &V::SetDeRgf, &V::GetDeClf,
        &V::SetDeClf, &V::GetDeJxf, &V::SetDeJxf, &V::GetDeZcf, &V::SetDeZcf, &V::GetDeSbf,
        &V::SetDeSbf, &V::GetDeQtf, &V::SetDeQtf, &V::GetA_dj, &V::SetA_dj, &V::GetB_dj,
        &V::SetB_dj, &V::GetC_dj, &V::SetC_dj, &V::GetD_dj, &V::SetD_dj, &V::GetE_dj, &V::SetE_dj,
        &V::GetA_Wb, &V::SetA_Wb, &V::GetB_Wb, &V::SetB_Wb, &V::GetC_Wb, &V::SetC_Wb, &V::GetD_Wb,
        &V::SetD_Wb, &V::GetE_Wb, &V::SetE_Wb, &V::GetOsPrice, &V::GetA_XZ, &V::SetA_XZ,
        &V::GetB_XZ, &V::SetB_XZ, &V::GetC_XZ, &V::SetC_XZ, &V::GetCollectAmountUpTo,
        &V::GetDynamicValue, &V::SetNameOutUndo);
    EXPECT_EQ(entryOf(&V::SetNameOutUndo), 86);
    // The audit view extends the plain view: its own entries follow at 87 and 88, and the
    // inherited GetCode stays at 6.
    EXPECT_ENTRIES_FROM(87, &IObjVsView::GetIncValue, &IObjVsView::GetDecValue);
    EXPECT_EQ(entryOf(&IObjVsView::GetCode), 6);
}

TEST(NodeInterfaces, ConversionEntriesSitAtTheirPositions) {
    using E = IExchangeItem;
    EXPECT_ENTRIES_FROM(3, &E::GetSelected, &E::SetSelected, &E::GetTitle, &E::SetTitle,
                        &E::GetExchangeContent, &E::SetExchangeContent, &E::GetParam,
                        &E::SetParam, &E::HasParamDefs, &E::GetParamDef, &E::SetParamDef);
    using X = IObjExData;
    // Twenty-five names, 3 to 27. The spelling UndoExchangeItmes is part of the interface as
    // declared; a call by slot depends on position, not on the name.
    EXPECT_ENTRIES_FROM(3, &X::GetOwner, &X::GetrgRate, &X::SetrgRate, &X::GetclRate,
                        &X::SetclRate, &X::GetjxRate, &X::SetjxRate, &X::GetzcRate, &X::SetzcRate,
                        &X::GetsbRate, &X::SetsbRate, &X::GetqtRate, &X::SetqtRate,
                        &X::GetAmountRate, &X::SetAmountRate, &X::ItemClear,
                        &X::DeleteExChangeItem, &X::AddExChangeItemIntf,
                        &X::InsertExChangeItemIntf, &X::DoExchangeItems, &X::DoExchangeItem,
                        &X::UndoExchangeItmes, &X::UndoExchangeItem, &X::GetItemCount,
                        &X::GetItems);
    EXPECT_EQ(entryOf(&X::GetItems), 27);
}
#endif

// This test stands outside the ABI condition, since the identifiers do not depend on how tables
// are laid out. They are the keys callers pass to QueryInterface, so a changed one would make an
// object refuse an interface it still has.
TEST(NodeInterfaces, GuidsAreTheFixedOnes) {
    const std::pair<TGUID, const char*> cases[] = {
        {IObjectNode::IID, "{0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377}"},
        {IJSONDATA::IID, "{1D52E4DD-B0D9-4801-90E6-E4A3D83571AE}"},
        {IObjectNodeEx::IID, "{4D9A8469-558F-41B9-8EB4-A9D7975B1562}"},
        {IStructNode::IID, "{A3135EA6-A745-449E-9878-513AEE7639FE}"},
        {IStructRoot::IID, "{73542C8C-8B1D-43BE-8A53-B58C91E112C6}"},
        {ISheetNode::IID, "{DFD4E35D-91DD-4813-B81B-38848BBFF02D}"},
        {IBillNode::IID, "{C347A3EE-38BD-42A6-BC13-B0320ABEA519}"},
        {IRationNode::IID, "{DDE760D5-848C-4991-AFC4-F07FEC967778}"},
        {IBasicNode::IID, "{E88C9091-C336-4AE5-8CD9-E6694AF3C4A6}"},
        {IPriceNode::IID, "{E9F2465F-3901-42BD-9DAA-A8D184DD7F64}"},
        {IObjData::IID, "{6ECA27ED-4FF4-4160-A4B2-129A90020027}"},
        {IObjView::IID, "{626AFF4C-2F2D-4E32-8188-A758EF350770}"},
        {IObjVsView::IID, "{DCA96BC9-904E-445E-849B-910BBE1B447D}"},
        {IExchangeItem::IID, "{01AACEC1-6DAD-4354-9FDE-0BC1C0953A73}"},
        {IObjExData::IID, "{3A039E98-6F3E-4AB4-9566-7A8740971F67}"},
    };
    // Comparing the text form also fixes how ToText writes an identifier: with braces, hyphens and
    // upper-case digits.
    for (const auto& [iid, text] : cases)
        EXPECT_EQ(iid.ToText(), QString::fromLatin1(text));
}

// ---- QueryInterface -------------------------------------------------------------------------

enum : unsigned {
    // One bit for each interface, so the set a class answers to can be written as an or of names.
    // The bits have to stay distinct, or two interfaces could not be told apart.
    kObject = 1 << 0, kEx = 1 << 1, kJson = 1 << 2, kStruct = 1 << 3, kRoot = 1 << 4,
    kSheet = 1 << 5, kPart = 1 << 6, kBill = 1 << 7, kRation = 1 << 8, kBasic = 1 << 9,
    kPrice = 1 << 10, kStorage = 1 << 11, kData = 1 << 12, kView = 1 << 13, kVsView = 1 << 14,
};

// Pairs each of the fifteen bits with its identifier. A new interface needs a bit and a row here;
// without the row it is never asked for.
const std::pair<TGUID, unsigned> kInterfaces[] = {
    {IObjectNode::IID, kObject}, {IObjectNodeEx::IID, kEx}, {IJSONDATA::IID, kJson},
    {IStructNode::IID, kStruct}, {IStructRoot::IID, kRoot}, {ISheetNode::IID, kSheet},
    {IPartNode::IID, kPart},     {IBillNode::IID, kBill},   {IRationNode::IID, kRation},
    {IBasicNode::IID, kBasic},   {IPriceNode::IID, kPrice}, {IFileStroage::IID, kStorage},
    {IObjData::IID, kData},      {IObjView::IID, kView},    {IObjVsView::IID, kVsView},
};

// Asks for the whole table and not just the expected interfaces, so a class that answers to too
// much fails as well as one that answers to too little.
void ExpectAnswers(IInterface* AObject, unsigned AExpected, const char* AName) {
    for (const auto& [iid, bit] : kInterfaces) {
        // The pointer starts as a non-null dummy. A refusal therefore has to write null into it to
        // pass the check below; starting from null would hide a call that leaves the output
        // untouched.
        void* p = reinterpret_cast<void*>(1);
        const bool has = AObject->QueryInterface(iid, &p) == S_OK;
        EXPECT_EQ(has, (AExpected & bit) != 0) << AName << " " << iid.ToText().toStdString();
        EXPECT_EQ(p != nullptr, has);
    }
    // ICustomNode is kept out of the table because the nodes, records and views tested here are
    // all expected to answer to it.
    void* p = nullptr;
    EXPECT_EQ(AObject->QueryInterface(ICustomNode::IID, &p), S_OK);
}

TEST(NodeInterfaces, QueryInterfaceAnswersAcrossTheClassTree) {
    // The four interfaces common to the node classes: the node itself, its second interface, JSON
    // and storage. Each class below adds its own bits to these.
    const unsigned node = kObject | kEx | kJson | kStorage;
    // The nodes are local variables without a tree or document, and the pointers obtained from
    // them are not released. Their lifetime is the scope of the test.
    TObjectNode object;
    TStructNode unit;
    TStructRoot root;
    TSheetNode page;
    TPartNode part;
    TBillNode bill;
    TRationNode ration;
    TBasicNode basic;
    TPriceNode price;
    // An object has several interface bases, so the cast names the one through which it is passed
    // as IInterface. The answers must not depend on that choice.
    ExpectAnswers(static_cast<IObjectNode*>(&object), node, "TObjectNode");
    ExpectAnswers(static_cast<IObjectNode*>(&unit), node | kStruct, "TStructNode");
    // A derived class keeps the answers of its base: the root is also a structure node, and the
    // price node further down is also a resource node.
    ExpectAnswers(static_cast<IObjectNode*>(&root), node | kStruct | kRoot, "TStructRoot");
    ExpectAnswers(static_cast<IObjectNode*>(&page), node | kSheet, "TSheetNode");
    ExpectAnswers(static_cast<IObjectNode*>(&part), node | kPart, "TPartNode");
    ExpectAnswers(static_cast<IObjectNode*>(&bill), node | kBill, "TBillNode");
    ExpectAnswers(static_cast<IObjectNode*>(&ration), node | kRation, "TRationNode");
    ExpectAnswers(static_cast<IObjectNode*>(&basic), node | kBasic, "TBasicNode");
    ExpectAnswers(static_cast<IObjectNode*>(&price), node | kBasic | kPrice, "TPriceNode");
    // Records and views are objects of their own. They refuse the node interfaces, so the way back
    // from them to the node is GetOwner, not QueryInterface.
    ExpectAnswers(static_cast<IObjData*>(object.OwnData()), kData, "TObjData");
    ExpectAnswers(static_cast<IObjView*>(object.View.get()), kView, "TObjView");
    // Declared after its owner, so it is destroyed before it.
    TObjVsView audit(&object);
    ExpectAnswers(static_cast<IObjView*>(&audit), kView | kVsView, "TObjVsView");

    // The pointers handed out are the interfaces of that very object.
    EXPECT_EQ(QueryInterfaceAs<IPriceNode>(static_cast<IObjectNode*>(&price)),
              static_cast<IPriceNode*>(&price));
    // The query starts from a secondary interface, whose address inside the object differs from
    // that of the primary one. The result must be adjusted to the requested base, and the
    // static_cast on the class gives the address to expect.
    EXPECT_EQ(QueryInterfaceAs<IBasicNode>(static_cast<IObjectNodeEx*>(&price)),
              static_cast<IBasicNode*>(&price));
    EXPECT_EQ(QueryInterfaceAs<IStructRoot>(static_cast<IJSONDATA*>(&root)),
              static_cast<IStructRoot*>(&root));
    // The opposite direction, from an interface to the C++ object behind it. The round trips below
    // use this to look at fields that were written through an interface.
    EXPECT_EQ(GetImplementingObjectAs<TPriceNode>(static_cast<IPriceNode*>(&price)), &price);
    EXPECT_EQ(GetImplementingObjectAs<TObjVsView>(static_cast<IObjVsView*>(&audit)), &audit);
}

// ---- round trips ----------------------------------------------------------------------------

TEST_F(TKindsFixture, ANodeIsReachedThroughItsInterfaceWithChildrenDataAndView) {
    IObjectNode* page = static_cast<IObjectNode*>(Page);
    // AddNewNode creates the node, attaches it and returns its interface. The node belongs to the
    // tree from then on, so the test deletes nothing.
    IObjectNode* bill = page->AddNewNode(ntBill);
    ASSERT_TRUE(bill);
    IObjectNode* ration = bill->AddNewNode(ntRation);
    // The tree is now page with bill and second, and ration below bill. The counts, indexes and
    // navigation results below follow from this shape.
    IObjectNode* second = page->AddNewNode(ntBill);
    ASSERT_TRUE(ration && second);
    // Direct children only: ration, a grandchild, is not counted.
    EXPECT_EQ(page->GetItemCount(), 2);
    EXPECT_EQ(page->GetItems(0), bill);
    // An index equal to the count is already out of range and gives null.
    EXPECT_EQ(page->GetItems(2), nullptr);
    EXPECT_EQ(bill->GetParentNode(), page);
    EXPECT_EQ(bill->GetLevel(), Page->Level + 1);
    EXPECT_EQ(bill->GetNodeType(), ntBill);
    EXPECT_EQ(bill->GetAttrib(), saBill);
    EXPECT_NE(bill->GetID(), -1);
    // The search by id goes down the tree and finds the grandchild, whereas IndexOf below looks at
    // direct children and answers -1 for the same node.
    EXPECT_EQ(page->GetObjectByID(ration->GetID()), ration);
    EXPECT_EQ(page->IndexOf(second), 1);
    EXPECT_EQ(page->IndexOf(ration), -1);
    EXPECT_EQ(page->IndexOf(nullptr), -1);
    // The node type passed to AddNewNode decides the class created, which shows in the interfaces
    // the new node answers to.
    EXPECT_TRUE(QueryInterfaceAs<IBillNode>(bill));
    EXPECT_TRUE(QueryInterfaceAs<IRationNode>(ration));
    EXPECT_EQ(ration->GetSheetNode(), nullptr);  // the fixture's page is not a TSheetNode

    // Navigation through the interface forms.
    EXPECT_EQ(page->GetfirstChild(), bill);
    EXPECT_EQ(page->GetLastChild(), second);
    // GetNext walks in reading order, parent before children: bill, ration, second. After the last
    // child it climbs to the parent's next sibling, and GetPrev retraces the same path, so the
    // line before second is ration and not bill.
    EXPECT_EQ(bill->GetNext(), ration);
    EXPECT_EQ(ration->GetNext(), second);
    EXPECT_EQ(second->GetPrev(), ration);
    EXPECT_EQ(bill->GetNextSibling(), second);
    EXPECT_EQ(page->GetNextChild(bill), second);
    EXPECT_EQ(page->GetPrevChild(second), bill);
    // The argument must be a direct child of the node asked; for the grandchild the answer is
    // null.
    EXPECT_EQ(page->GetPrevChild(ration), nullptr);
    EXPECT_TRUE(second->GetIsLastNode());
    EXPECT_FALSE(bill->GetIsLastNode());

    // Data and view: the view's empty name falls back on the node's own library record.
    IObjData* data = bill->GetData();
    IObjView* view = bill->GetView();
    ASSERT_TRUE(data && view);
    // The owner comes back as the same interface pointer, so it can be compared directly with the
    // node.
    EXPECT_EQ(data->GetOwner(), bill);
    EXPECT_EQ(view->GetOwner(), bill);
    data->SetName(QStringLiteral("挖土方"));
    data->SetPrice(12.5);
    EXPECT_EQ(GetImplementingObjectAs<TObjectNode>(bill)->OwnData()->Name,
              QStringLiteral("挖土方"));
    EXPECT_EQ(view->GetName(), QStringLiteral("挖土方"));
    // From here the view has a name of its own, which hides the record's name without changing it.
    // The two checks that follow hold both sides apart.
    view->SetName(QStringLiteral("挖一类土"));
    EXPECT_EQ(view->GetName(), QStringLiteral("挖一类土"));
    EXPECT_EQ(data->GetName(), QStringLiteral("挖土方"));
    view->SetA_dj(3.25);
    view->SetUnitsRate(100);
    EXPECT_EQ(GetImplementingObjectAs<TObjectNode>(bill)->View->A_dj, 3.25);
    EXPECT_EQ(view->GetUnitsRate(), 100);
    // The units rate of 100 set above does not enter this price: the record's 12.5 comes back
    // neither multiplied nor divided.
    EXPECT_DOUBLE_EQ(view->GetDePrice(), 12.5);  // the library price stands in

    // The audit view answers its own texts only.
    EXPECT_EQ(bill->GetVsView(), nullptr);
    auto* billNode = GetImplementingObjectAs<TObjectNode>(bill);
    // A node has no audit view until one is put in place, and the view is built with the node it
    // belongs to. The node holds it from then on, and GetVsView hands out a pointer that must not
    // outlive it.
    billNode->VsView = std::make_unique<TObjVsView>(billNode);
    billNode->VsView->IncValue = 4;
    IObjVsView* audit = bill->GetVsView();
    ASSERT_TRUE(audit);
    // Both the record and the plain view have a name by now, yet the audit view answers empty: it
    // does not fall back on either.
    EXPECT_EQ(audit->GetName(), QString());
    EXPECT_EQ(audit->GetIncValue(), 4);
}

TEST(NodeInterfaces, PlainAccessorsReachTheirOwnFields) {
    TObjectNode node;
    IObjectNode* intf = &node;
    // Each row ties a setter and getter of the interface to a direct read of the field. The direct
    // read matters: a pair that wrongly shared another field would still agree with itself.
    struct TTextCase {
        void (IObjectNode::*Set)(const QString&);
        QString (IObjectNode::*Get)();
        QString (*Field)(const TObjectNode&);
    };
    // A lambda converts to the Field pointer only if it returns exactly QString, so fields of
    // another string type are wrapped in a conversion.
    const TTextCase texts[] = {
        {&IObjectNode::SetLineNo, &IObjectNode::GetLineNo, [](const TObjectNode& N) { return QString(N.LineNo); }},
        {&IObjectNode::SetBid, &IObjectNode::GetBid, [](const TObjectNode& N) { return N.Bid; }},
        {&IObjectNode::SetFeeCode, &IObjectNode::GetFeeCode, [](const TObjectNode& N) { return N.FeeCode; }},
        {&IObjectNode::SetRemark, &IObjectNode::GetRemark, [](const TObjectNode& N) { return QString(N.Remark); }},
        {&IObjectNode::SetTempStr, &IObjectNode::GetTempStr, [](const TObjectNode& N) { return QString(N.TempStr); }},
        {&IObjectNode::SetGLJGUID, &IObjectNode::GetGLJGUID, [](const TObjectNode& N) { return N.GLJGUID; }},
        {&IObjectNode::SetTenderGUID, &IObjectNode::GetTenderGUID,
         [](const TObjectNode& N) { return QString(N.TenderGUID); }},
        {&IObjectNode::SetAnswerGuid, &IObjectNode::GetAnswerGuid,
         [](const TObjectNode& N) { return QString(N.AnswerGuid); }},
    };
    int n = 0;
    // Each row gets a different value, 值1 to 值8, so that a mixed-up field shows.
    for (const TTextCase& c : texts) {
        const QString value = QStringLiteral("值%1").arg(++n);
        (intf->*c.Set)(value);
        EXPECT_EQ(c.Field(node), value) << n;
        EXPECT_EQ((intf->*c.Get)(), value) << n;
    }
    // Each setter wrote its own field only.
    n = 0;
    // Runs after all rows are written, in the same order so that the numbers match. If SetBid also
    // wrote LineNo, the first row would now read 值2 instead of 值1.
    for (const TTextCase& c : texts)
        EXPECT_EQ(c.Field(node), QStringLiteral("值%1").arg(++n));

    intf->SetCodeid(QStringLiteral("P1"));
    EXPECT_EQ(node.Codeid, QStringLiteral("P1"));
    // The sort code and part id get different numbers, so that one written into the other's field
    // would be noticed.
    intf->SetSortCode(7);
    intf->SetPartID(9);
    intf->SetAttrib(saBill);
    intf->SetOrigin(OtTender);
    intf->SetExchangeMode(emtRepalce);
    intf->SetHasSplic(false);
    intf->SetSelected(true);
    intf->SetHasZanguNode(true);
    EXPECT_EQ(node.SortCode, 7);
    EXPECT_EQ(node.PartID, 9);
    EXPECT_EQ(node.Attrib, saBill);
    EXPECT_EQ(node.Origin, OtTender);
    EXPECT_EQ(node.ExchangeMode, emtRepalce);
    EXPECT_FALSE(node.HasSplic);
    EXPECT_TRUE(node.Selected);
    EXPECT_TRUE(node.HasZanguNode);
    EXPECT_EQ(intf->GetExchangeMode(), emtRepalce);
    // Nothing has set an answer id on this node, and -1 is what it then reports.
    EXPECT_EQ(intf->GetAnswerID(), -1);
    EXPECT_EQ(intf->Reserved94(), 0);
    node.TreeId = 12;
    EXPECT_EQ(static_cast<IObjectNodeEx*>(&node)->GetTreeId(), 12);
    // The search by tree id includes the node it starts from, and works for a node outside any
    // tree.
    EXPECT_EQ(static_cast<IObjectNodeEx*>(&node)->GetObjectByTreeID(12), intf);
}

// A node can have one place in one tree. AddNode and InsertNode give no result that is checked
// here, so a refusal shows in an unchanged count, while ReplaceItem answers false.
TEST_F(TKindsFixture, OnlyUnattachedNodesAreTakenIntoATree) {
    IObjectNode* page = static_cast<IObjectNode*>(Page);
    IObjectNode* bill = page->AddNewNode(ntBill);
    bill->AddNewNode(ntRation);
    IObjectNode* copy = nullptr;
    // The clone comes back through the reference argument. It includes the child nodes and keeps
    // the class, but has no parent and so is in no tree yet.
    bill->Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetParentNode(), nullptr);
    EXPECT_EQ(copy->GetItemCount(), 1);
    EXPECT_TRUE(QueryInterfaceAs<IBillNode>(copy));

    // A clone cannot go below its own child, nor is a node of a tree attached again.
    IObjectNode* child = copy->GetItems(0);
    // The copy has no parent, so a test for unattached nodes alone would let it through. Attaching
    // it here would close a loop from copy to child and back, in which a walk up or down would not
    // end.
    child->AddNode(copy);
    EXPECT_EQ(child->GetItemCount(), 0);
    // The bill is already a child of this page. Taking it again would list one node twice, so
    // adding, inserting and replacing it by itself all leave the count at 1.
    page->AddNode(bill);
    page->InsertNode(0, bill);
    EXPECT_FALSE(page->ReplaceItem(0, bill));
    page->AddNode(static_cast<IObjectNode*>(Page));
    EXPECT_EQ(page->GetItemCount(), 1);

    // Insertion at 0 puts the copy before the bill, so the order is now copy, bill. The page takes
    // the node itself, not another copy, as the pointer comparison shows.
    page->InsertNode(0, copy);
    ASSERT_EQ(page->GetItemCount(), 2);
    EXPECT_EQ(page->GetItems(0), copy);
    EXPECT_EQ(copy->GetParentNode(), page);
    // A clone in the same tree needs an id different from its source, or a search by id could not
    // tell them apart.
    EXPECT_NE(copy->GetID(), bill->GetID());
    page->AddNode(copy);  // taken once only
    EXPECT_EQ(page->GetItemCount(), 2);

    // Out of range nothing is created or attached.
    EXPECT_EQ(page->InsertNewNode(2, ntBill), nullptr);
    // The page has two children, so index 2 in the line above equals the count and is refused too.
    // New nodes are inserted before an existing child; adding at the end is the task of
    // AddNewNode.
    EXPECT_EQ(page->InsertNewNode(-1, ntBill), nullptr);
    auto* ex = QueryInterfaceAs<IObjectNodeEx>(page);
    ASSERT_TRUE(ex);
    // The second interface keeps the same limits for script and fx nodes.
    EXPECT_EQ(ex->InsertNewScriptNode(5, ntBill), nullptr);
    EXPECT_EQ(ex->InsertNewfxNode(5, ntBill), nullptr);
    EXPECT_EQ(page->GetItemCount(), 2);

    // ReplaceItem puts a clone in the place of a child.
    IObjectNode* other = nullptr;
    // Cloning a node that is attached still gives a free one, which is what ReplaceItem requires.
    copy->Clone(other);
    GetImplementingObjectAs<TObjectNode>(other)->View->Code = QStringLiteral("R");
    // The bill leaves its place at index 1 and the count stays 2. The test does not use the bill
    // pointer after this, since the page no longer lists that node.
    EXPECT_TRUE(page->ReplaceItem(1, other));
    EXPECT_EQ(page->GetItems(1), other);
    EXPECT_EQ(page->GetItemCount(), 2);
    EXPECT_FALSE(page->ReplaceItem(7, other));
}

TEST_F(TKindsFixture, SecondInterfaceAndLineInterfacesForward) {
    IObjectNode* page = static_cast<IObjectNode*>(Page);
    auto* ex = QueryInterfaceAs<IObjectNodeEx>(page);
    ASSERT_TRUE(ex);
    // The two ways of adding mark the node differently: the fx node through its position mode, the
    // script node through its script flag and calculation type.
    IObjectNode* fx = ex->AddNewfxNode(ntRation);
    IObjectNode* script = ex->AddNewScriptNode(ntBill);
    ASSERT_TRUE(fx && script);
    EXPECT_EQ(fx->GetPostionMode(), pmtExchagnePage);
    EXPECT_TRUE(script->GetHasScriptCalc());
    // The new node is returned as IObjectNode, so its script methods have to be fetched through a
    // query.
    auto* scriptEx = QueryInterfaceAs<IObjectNodeEx>(script);
    EXPECT_EQ(scriptEx->GetCalcType(), cat_Script);
    scriptEx->SetScriptCodeText(QStringLiteral("a := 1;\nb := 2;"));
    // The text is kept as a list of lines, so one line break gives two entries.
    EXPECT_EQ(GetImplementingObjectAs<TObjectNode>(script)->ScriptCode.Count(), 2);
    // Just the start is compared, which leaves open the kind of line break in the returned text
    // and whether one ends it.
    EXPECT_TRUE(scriptEx->GetScriptCodeText().startsWith(QStringLiteral("a := 1;")));
    // Removes the fx node at index 0, so its pointer must not be used afterwards. The script node
    // moves up and is the one child left.
    EXPECT_TRUE(ex->DeleteNode(0));
    EXPECT_FALSE(ex->DeleteNode(5));
    EXPECT_EQ(page->GetItemCount(), 1);

    // JSON through the node's JSON interface into a fresh node.
    auto* bill = QueryInterfaceAs<IBillNode>(script);
    ASSERT_TRUE(bill);
    bill->SetContent(QStringLiteral("挖土\n运土"));
    bill->SetCalcRate(QStringLiteral("0.5"));
    bill->SetBillFactor(2.5);
    bill->SetIsKeyBill(true);
    EXPECT_TRUE(GetImplementingObjectAs<TBillNode>(bill)->IsKeyBill);
    // The expected text is taken from the object's own line list rather than from the literal,
    // because joining the lines may write the breaks differently.
    EXPECT_EQ(bill->GetContent(), GetImplementingObjectAs<TBillNode>(bill)->Content.Text());
    const QString json = scriptEx->GetJSONData()->SavetoJSON();
    TBillNode target;
    // The target has no parent and no document, so loading may not depend on either.
    ASSERT_TRUE(static_cast<IJSONDATA*>(&target)->LoadfromJSON(json));
    EXPECT_EQ(target.CalcRate, QStringLiteral("0.5"));
    EXPECT_EQ(target.Content.Count(), 2);

    // Copy through the interface; a node that is no model node is ignored.
    TBillNode copy;
    // The source is passed as an interface pointer, and the copy has to find the bill behind it to
    // take over fields such as CalcRate.
    static_cast<IObjectNodeEx*>(&copy)->Copyfrom(bill, true, false, false);
    EXPECT_EQ(copy.CalcRate, QStringLiteral("0.5"));
    // With null as the source the call does nothing: the rate copied before is still there.
    static_cast<IObjectNodeEx*>(&copy)->Copyfrom(nullptr, true, false, false);
    EXPECT_EQ(copy.CalcRate, QStringLiteral("0.5"));

    TRationNode rationNode;
    auto* ration = static_cast<IRationNode*>(&rationNode);
    ration->SetJobContent(QStringLiteral("工作"));
    ration->SetScriptYParam(QStringLiteral("3"));
    ration->SetRationFactor(0.75);
    EXPECT_EQ(rationNode.JobContent, QStringLiteral("工作"));
    EXPECT_EQ(rationNode.ScriptYParam, QStringLiteral("3"));
    EXPECT_EQ(ration->GetRationFactor(), 0.75);
    // The text is compared with what the object itself answers, so this checks the forwarding and
    // not the wording.
    EXPECT_EQ(ration->GetExchangeText(), rationNode.GetExchangeText());

    TPriceNode priceNode;
    auto* price = static_cast<IPriceNode*>(&priceNode);
    // A value set through Setxxj at index 3 is read back through GetMonthPrice(3), so both pairs
    // work on the same prices.
    price->Setxxj(3, 8.5);
    price->SetMonthPrice(13, 9);
    EXPECT_EQ(price->GetMonthPrice(3), 8.5);
    // Index 13 is out of range: the write of 9 above is dropped and the read gives 0.
    EXPECT_EQ(price->Getxxj(13), 0);
    price->SetMainBasic(true);
    price->SetdcCode(QStringLiteral("D1"));
    EXPECT_TRUE(priceNode.MainBasic);
    EXPECT_EQ(priceNode.dcCode, QStringLiteral("D1"));
    // The cast selects the resource interface's GetBasicItem. A free-standing price node has no
    // item to give and answers null.
    EXPECT_EQ(static_cast<IBasicNode*>(price)->GetBasicItem(), nullptr);
    IPriceNode* child = price->AddPriceNode();
    IPartNode* part = price->AddPartNode();
    ASSERT_TRUE(child && part);
    EXPECT_EQ(child->GetNodeType(), 8);
    EXPECT_EQ(part->GetAttrib(), saPart);
    EXPECT_EQ(price->GetItemCount(), 2);
    // GetItems returns IObjectNode pointers, so the typed part pointer is converted to that base
    // before comparing.
    EXPECT_EQ(price->GetItems(1), static_cast<IObjectNode*>(part));
}

TEST(NodeInterfaces, AStructureNodeGivesItsPagesAndRecords) {
    // Locals are destroyed in reverse order: the tree goes first, then the document it was built
    // on, then the classes object. Moving root above the other two would turn that around.
    TStructureClasses classes;
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    auto* rootIntf = QueryInterfaceAs<IStructRoot>(static_cast<IObjectNode*>(root.get()));
    ASSERT_TRUE(rootIntf);
    ASSERT_EQ(rootIntf->GetItemCount(), 2);
    // The children come as plain nodes, so the structure methods need a query first.
    auto* unit = QueryInterfaceAs<IStructNode>(rootIntf->GetItems(0));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetBidStr(), QStringLiteral("TJ1"));
    EXPECT_DOUBLE_EQ(unit->GetBuildArea(), 100.5);
    unit->SetBuildArea(50);
    // Written through the interface and read through the class, so both see one field.
    EXPECT_DOUBLE_EQ(root->GetStructNodes(0)->BuildArea, 50);
    ASSERT_EQ(unit->GetSheetCount(), 2);
    ISheetNode* pageIntf = unit->GetSheetNodes(1);
    ASSERT_TRUE(pageIntf);
    // The page pointer is the page interface of the same object the class returns, not a wrapper
    // made for the caller.
    EXPECT_EQ(pageIntf, static_cast<ISheetNode*>(root->GetStructNodes(0)->GetSheetNodes(1)));
    EXPECT_EQ(pageIntf->GetTitle(), QStringLiteral("措施项目"));
    pageIntf->SetTitle(QStringLiteral("其他项目"));
    EXPECT_EQ(root->GetStructNodes(0)->GetSheetNodes(1)->GetTitle(),
              QStringLiteral("其他项目"));
    // The unit has two pages, so index 2 is out of range and gives null.
    EXPECT_EQ(unit->GetSheetNodes(2), nullptr);

    // A line of a page reaches its page and its structure node.
    IObjectNode* bill = pageIntf->GetItems(0);
    ASSERT_TRUE(bill);
    // The page here is a real TSheetNode, so the lookup that gave null for a line in the fixture's
    // tree succeeds.
    EXPECT_EQ(bill->GetSheetNode(), pageIntf);
    EXPECT_EQ(bill->GetStructNode(), unit);
    // The search climbs through more than one level: the child of a line finds the same structure
    // node as the line itself.
    EXPECT_EQ(bill->GetfirstChild()->GetStructNode(), unit);
    // A structure node counts as its own structure node, so the root answers itself and not null.
    EXPECT_EQ(rootIntf->GetStructNode(), static_cast<IStructNode*>(rootIntf));

    // Records: the project information the unit has, the hidden custom-data node.
    EXPECT_TRUE(unit->HasFileInfoList());
    // The list is compared by the object behind the interface, which must be the unit's own list
    // and not a copy.
    EXPECT_EQ(GetImplementingObject(unit->GetFileInfoList()),
              root->GetStructNodes(0)->OwnFileInfoList());
    // The structure node owns this node through its CustomData member; the interface pointer is
    // borrowed from it.
    EXPECT_EQ(unit->GetCustomData(),
              static_cast<IObjectNode*>(root->GetStructNodes(0)->CustomData.get()));
    unit->SetBuildingCount(3);
    EXPECT_EQ(unit->GetBuildingCount(), 3);
}

}  // namespace
}  // namespace qv::model::test
