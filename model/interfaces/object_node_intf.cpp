#include "model/interfaces/object_node_intf.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/structure/file_info.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

namespace qv::model {

namespace {

// The node's interface of type I; nullptr for nullptr.
template <class I>
I* As(TObjectNode* ANode) {
    return ANode ? QueryInterfaceAs<I>(static_cast<ICalcNode*>(ANode)) : nullptr;
}

IObjectNode* Intf(TObjectNode* ANode) { return ANode ? static_cast<IObjectNode*>(ANode) : nullptr; }

struct TUnattachedNodes {
    std::mutex Lock;
    std::vector<std::unique_ptr<TObjectNode>> Nodes;
};

TUnattachedNodes& Unattached() {
    static TUnattachedNodes nodes;
    return nodes;
}

// The unattached node behind ANode, taken for attaching under AParent; nullptr for any other
// node and for one that AParent lies in (it would become its own ancestor).
std::unique_ptr<TObjectNode> Adopt(TObjectNode* AParent, IObjectNode* ANode) {
    TObjectNode* node = GetImplementingObjectAs<TObjectNode>(ANode);
    if (!node) return nullptr;
    for (TObjectNode* p = AParent; p; p = p->ParentNode())
        if (p == node) return nullptr;
    return TakeUnattachedNode(node);
}

bool IsIndex(const TObjectNode* AParent, int AIndex) {
    return AIndex >= 0 && AIndex < AParent->NodeCount();
}

// Appends ANode to AParent (no index) or inserts it at AIndex, as an analysis line when AFx.
void Attach(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode, std::optional<int> AIndex,
            bool AFx) {
    if (!AIndex)
        AFx ? AParent->AddfxNode(std::move(ANode)) : AParent->AddNode(std::move(ANode));
    else
        AFx ? AParent->InsertfxNode(*AIndex, std::move(ANode))
            : AParent->InsertNode(*AIndex, std::move(ANode));
}

// A new node of class kind AKind attached under AParent; at an index out of range nothing is
// created (no node is left unattached).
IObjectNode* AttachNew(TObjectNode* AParent, int AKind, std::optional<int> AIndex, bool AFx,
                       bool AScript) {
    if (AIndex && !IsIndex(AParent, *AIndex)) return nullptr;
    std::unique_ptr<TObjectNode> node = CreateObjectNode(AKind);
    if (!node) return nullptr;
    if (AScript) node->CalcType = cat_Script;
    TObjectNode* added = node.get();
    Attach(AParent, std::move(node), AIndex, AFx);
    return added;
}

// The line of the structure node's resource summary that the node's resource key names.
IBasicItem* SummaryItemOf(TObjectNode* ANode) {
    auto* unit = dynamic_cast<TStructNode*>(ANode->StructNode());
    auto* summary = unit ? SummaryOf(unit) : nullptr;
    return summary && !ANode->GLJGUID.isEmpty()
               ? BasicItemIntf(summary->GetItemByGUID(ANode->GLJGUID))
               : nullptr;
}

// Attaches the unattached node behind ANode; nothing for any other node or a bad index.
void AttachTaken(TObjectNode* AParent, IObjectNode* ANode, std::optional<int> AIndex, bool AFx) {
    if (AIndex && !IsIndex(AParent, *AIndex)) return;
    if (std::unique_ptr<TObjectNode> node = Adopt(AParent, ANode))
        Attach(AParent, std::move(node), AIndex, AFx);
}

}  // namespace

TObjectNode* NodeOf(IInterface* ANode) { return GetImplementingObjectAs<TObjectNode>(ANode); }

IObjectNode* HoldUnattachedNode(std::unique_ptr<TObjectNode> ANode) {
    if (!ANode) return nullptr;
    TObjectNode* node = ANode.get();
    TUnattachedNodes& pool = Unattached();
    std::lock_guard<std::mutex> guard(pool.Lock);
    pool.Nodes.push_back(std::move(ANode));
    return node;
}

std::unique_ptr<TObjectNode> TakeUnattachedNode(TObjectNode* ANode) {
    if (!ANode) return nullptr;
    TUnattachedNodes& pool = Unattached();
    std::lock_guard<std::mutex> guard(pool.Lock);
    auto it =
        std::find_if(pool.Nodes.begin(), pool.Nodes.end(),
                     [ANode](const std::unique_ptr<TObjectNode>& p) { return p.get() == ANode; });
    if (it == pool.Nodes.end()) return nullptr;
    std::unique_ptr<TObjectNode> node = std::move(*it);
    pool.Nodes.erase(it);
    return node;
}

// ---- the node's interfaces as a whole ---------------------------------------------------------

bool TObjectNode::GetInterface(const TGUID& iid, void** obj) {
    // Cross casts: each subclass implements its interface as a base, so asking the object
    // gives exactly the interfaces its class has.
    void* p = nullptr;
    if (iid == IObjectNode::IID)
        p = static_cast<IObjectNode*>(this);
    else if (iid == IObjectNodeEx::IID)
        p = static_cast<IObjectNodeEx*>(this);
    else if (iid == IJSONDATA::IID)
        p = static_cast<IJSONDATA*>(this);
    else if (iid == IStructNode::IID)
        p = dynamic_cast<IStructNode*>(this);
    else if (iid == IStructRoot::IID)
        p = dynamic_cast<IStructRoot*>(this);
    else if (iid == ISheetNode::IID)
        p = dynamic_cast<ISheetNode*>(this);
    else if (iid == IPartNode::IID)
        p = dynamic_cast<IPartNode*>(this);
    else if (iid == IBillNode::IID)
        p = dynamic_cast<IBillNode*>(this);
    else if (iid == IRationNode::IID)
        p = dynamic_cast<IRationNode*>(this);
    else if (iid == IBasicNode::IID)
        p = dynamic_cast<IBasicNode*>(this);
    else if (iid == IPriceNode::IID)
        p = dynamic_cast<IPriceNode*>(this);
    if (p) {
        *obj = p;
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

bool TObjData::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IObjData::IID) {
        *obj = static_cast<IObjData*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

bool TObjView::GetInterface(const TGUID& iid, void** obj) {
    void* p = nullptr;
    if (iid == IObjView::IID)
        p = static_cast<IObjView*>(this);
    else if (iid == IObjVsView::IID)
        p = dynamic_cast<IObjVsView*>(this);
    if (p) {
        *obj = p;
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

// ---- IObjectNode ------------------------------------------------------------------------------

TObjectNode* TObjectNodeIntf::Self() { return static_cast<TObjectNode*>(this); }

int TObjectNodeIntf::GetID() { return Self()->ID; }
uint8_t TObjectNodeIntf::GetNodeType() { return uint8_t(Self()->NodeType); }
IObjectNode* TObjectNodeIntf::GetParentNode() { return Intf(Self()->ParentNode()); }
// The documents do not hand out their interface yet.
IBaseFile* TObjectNodeIntf::GetBudgetFile() {
    TModelDocument* doc = Self()->BaseFile();
    return doc ? doc->BudgetFileInterface() : nullptr;
}
IStructNode* TObjectNodeIntf::GetStructNode() { return As<IStructNode>(Self()->StructNode()); }
ISheetNode* TObjectNodeIntf::GetSheetNode() { return As<ISheetNode>(Self()->SheetNode()); }
int TObjectNodeIntf::GetGroupID() { return Self()->GroupID; }
int TObjectNodeIntf::GetLevel() { return Self()->Level; }
QString TObjectNodeIntf::GetLineNo() { return Self()->LineNo; }
void TObjectNodeIntf::SetLineNo(const QString& AValue) { Self()->LineNo = AValue; }
bool TObjectNodeIntf::GetSelected() { return Self()->Selected; }
uint8_t TObjectNodeIntf::GetPostionMode() { return uint8_t(Self()->PostionMode); }
QString TObjectNodeIntf::GetBid() { return Self()->Bid; }
void TObjectNodeIntf::SetBid(const QString& AValue) { Self()->Bid = AValue; }
QString TObjectNodeIntf::GetFeeCode() { return Self()->FeeCode; }
void TObjectNodeIntf::SetFeeCode(const QString& AValue) { Self()->SetFeeCode(AValue); }
bool TObjectNodeIntf::GetHasZanguNode() { return Self()->HasZanguNode; }
void TObjectNodeIntf::SetHasZanguNode(bool AValue) { Self()->SetHasZanguNode(AValue); }
bool TObjectNodeIntf::ContainsCodeid(const QString& ACodeid) {
    return model::ContainsCodeid(Self(), ACodeid);
}
int TObjectNodeIntf::GetItemCount() { return Self()->NodeCount(); }
IObjectNode* TObjectNodeIntf::GetItems(int AIndex) { return Intf(Self()->Nodes(AIndex)); }

void TObjectNodeIntf::Clone(IObjectNode*& ATarget) {
    ATarget = HoldUnattachedNode(Self()->Clone());
}

void TObjectNodeIntf::AddCloneNodes(IObjectNode* ASource) {
    if (TObjectNode* source = NodeOf(ASource))
        CopyChildNodesFrom(Self(), source, true, false);
}
IObjData* TObjectNodeIntf::GetData() {
    TObjData* data = Self()->Data();
    return data ? static_cast<IObjData*>(data) : nullptr;
}
IObjView* TObjectNodeIntf::GetView() {
    TObjView* view = Self()->View.get();
    return view ? static_cast<IObjView*>(view) : nullptr;
}
QString TObjectNodeIntf::GetRemark() { return Self()->Remark; }
void TObjectNodeIntf::SetRemark(const QString& AValue) { Self()->Remark = AValue; }
QString TObjectNodeIntf::GetTempStr() { return Self()->TempStr; }
void TObjectNodeIntf::SetTempStr(const QString& AValue) { Self()->TempStr = AValue; }
int TObjectNodeIntf::GetSortCode() { return Self()->SortCode; }
void TObjectNodeIntf::SetSortCode(int AValue) { Self()->SortCode = AValue; }
bool TObjectNodeIntf::GetHasSplic() { return Self()->HasSplic; }
void TObjectNodeIntf::SetHasSplic(bool AValue) { Self()->HasSplic = AValue; }

IObjectNode* TObjectNodeIntf::AddNewNode(int AKind) {
    return AttachNew(Self(), AKind, std::nullopt, false, false);
}
IObjectNode* TObjectNodeIntf::InsertNewNode(int AIndex, int AKind) {
    return AttachNew(Self(), AKind, AIndex, false, false);
}
void TObjectNodeIntf::AddNode(IObjectNode* ANode) {
    AttachTaken(Self(), ANode, std::nullopt, false);
}
void TObjectNodeIntf::InsertNode(int AIndex, IObjectNode* ANode) {
    AttachTaken(Self(), ANode, AIndex, false);
}

int TObjectNodeIntf::GetDynamicValuesCount() { return Self()->GetDynamicValuesCount(); }
QString TObjectNodeIntf::GetDynamicValues(int AIndex) { return Self()->GetDynamicValues(AIndex); }
double TObjectNodeIntf::GetDynamicValueByName(const QString& AName) {
    return Self()->GetDynamicValueByName(AName);
}
uint8_t TObjectNodeIntf::GetAttrib() { return uint8_t(Self()->Attrib); }
void TObjectNodeIntf::SetAttrib(uint8_t AValue) { Self()->Attrib = TAttrib(AValue); }
uint8_t TObjectNodeIntf::GetOrigin() { return uint8_t(Self()->Origin); }
void TObjectNodeIntf::SetOrigin(uint8_t AValue) { Self()->Origin = TOriginType(AValue); }
uint8_t TObjectNodeIntf::GetExchangeMode() { return uint8_t(Self()->ExchangeMode); }
void TObjectNodeIntf::SetExchangeMode(uint8_t AValue) {
    Self()->ExchangeMode = TExchangeModeType(AValue);
}
int TObjectNodeIntf::GetPartID() { return Self()->PartID; }
void TObjectNodeIntf::SetPartID(int AValue) { Self()->PartID = AValue; }
bool TObjectNodeIntf::GetHasScriptCalc() { return Self()->HasScriptCalc(); }
QString TObjectNodeIntf::GetGLJGUID() { return Self()->GLJGUID; }
void TObjectNodeIntf::SetGLJGUID(const QString& AValue) { Self()->GLJGUID = AValue; }
QString TObjectNodeIntf::GetTenderGUID() { return Self()->TenderGUID; }
IObjectNode* TObjectNodeIntf::GetObjectByCodeid(const QString& ACodeid) {
    return Intf(model::GetObjectByCodeid(Self(), ACodeid));
}

bool TObjectNodeIntf::Calc() {
    // With automatic calculation the unit's calc list runs; otherwise only this node.
    auto* unit = dynamic_cast<TStructNode*>(Self()->StructNode());
    if (unit && unit->GetHasAutoCalc()) return unit->Calc();
    Self()->Calculate();
    return true;
}

IObjectNode* TObjectNodeIntf::GetTopitem() { return Intf(Self()->GetTopitem2()); }
IObjectNode* TObjectNodeIntf::GetPrev() { return Intf(Self()->GetPrev2()); }
IObjectNode* TObjectNodeIntf::GetNext() { return Intf(Self()->GetNext2()); }
IObjectNode* TObjectNodeIntf::GetNextInPS(IObjectNode* AParent) {
    TObjectNode* parent = NodeOf(AParent);
    return parent ? Intf(GetNextWithin(Self(), parent)) : nullptr;
}
IObjectNode* TObjectNodeIntf::GetNofxNext() { return Intf(Self()->GetNofxNext2()); }
IObjectNode* TObjectNodeIntf::GetNofxNextInPS(IObjectNode* AParent) {
    TObjectNode* parent = NodeOf(AParent);
    return parent ? Intf(GetNofxNextWithin(Self(), parent)) : nullptr;
}
IObjectNode* TObjectNodeIntf::GetPrevSibling() { return Intf(Self()->GetPrevSibling2()); }
IObjectNode* TObjectNodeIntf::GetNextSibling() { return Intf(Self()->GetNextSibling2()); }
IObjectNode* TObjectNodeIntf::GetfirstChild() { return Intf(Self()->GetfirstChild2()); }
IObjectNode* TObjectNodeIntf::GetStructNext() { return Intf(Self()->GetStructNext2()); }

IObjectNode* TObjectNodeIntf::GetPrevChild(IObjectNode* AChild) {
    TObjectNode* child = NodeOf(AChild);
    return child ? Intf(Self()->GetPrevChild2(child)) : nullptr;
}

IObjectNode* TObjectNodeIntf::GetNextChild(IObjectNode* AChild) {
    TObjectNode* child = NodeOf(AChild);
    return child ? Intf(Self()->GetNextChild2(child)) : nullptr;
}

IObjectNode* TObjectNodeIntf::GetLastChild() { return Intf(Self()->GetLastChild2()); }
bool TObjectNodeIntf::GetIsLastNode() { return Self()->GetIsLastNode(); }
IObjectNode* TObjectNodeIntf::LocalNode(const QString& ALocalStr, bool ADeleteed) {
    return Intf(Self()->LocalNode2(ALocalStr, ADeleteed));
}
bool TObjectNodeIntf::CopyToClipboard() { return CopyNodeToClipboard(Self()); }
IBasicItem* TObjectNodeIntf::GetBasicItem() { return SummaryItemOf(Self()); }
void TObjectNodeIntf::AddCopyNodes(IObjectNode* ASource) {
    if (TObjectNode* source = NodeOf(ASource))
        CopyChildNodesFrom(Self(), source, true, true);
}
IObjVsView* TObjectNodeIntf::GetVsView() {
    TObjVsView* view = Self()->VsView.get();
    return view ? static_cast<IObjVsView*>(view) : nullptr;
}
QString TObjectNodeIntf::GetAnswerGuid() { return Self()->AnswerGuid; }
void TObjectNodeIntf::SetAnswerGuid(const QString& AValue) { Self()->AnswerGuid = AValue; }

bool TObjectNodeIntf::ReplaceItem(int AIndex, IObjectNode* ANewNode) {
    TObjectNode* old = Self()->Nodes(AIndex);
    if (!old) return false;
    std::unique_ptr<TObjectNode> node = Adopt(Self(), ANewNode);
    if (!node) return false;
    return Self()->ReplaceNode(old, std::move(node));
}

int TObjectNodeIntf::IndexOf(IObjectNode* ANode) {
    TObjectNode* node = NodeOf(ANode);
    return node ? Self()->IndexOf(node) : -1;
}

// ---- IObjectNodeEx ----------------------------------------------------------------------------

IObjectNode* TObjectNodeIntf::AddNewfxNode(int AKind) {
    return AttachNew(Self(), AKind, std::nullopt, true, false);
}
IObjectNode* TObjectNodeIntf::InsertNewfxNode(int AIndex, int AKind) {
    return AttachNew(Self(), AKind, AIndex, true, false);
}
void TObjectNodeIntf::AddfxNode(IObjectNode* ANode) {
    AttachTaken(Self(), ANode, std::nullopt, true);
}
void TObjectNodeIntf::InsertfxNode(int AIndex, IObjectNode* ANode) {
    AttachTaken(Self(), ANode, AIndex, true);
}
IObjectNode* TObjectNodeIntf::AddNewScriptNode(int AKind) {
    return AttachNew(Self(), AKind, std::nullopt, false, true);
}
IObjectNode* TObjectNodeIntf::InsertNewScriptNode(int AIndex, int AKind) {
    return AttachNew(Self(), AKind, AIndex, false, true);
}

void TObjectNodeIntf::SetScriptCodeText(const QString& AText) { Self()->ScriptCode.SetText(AText); }
QString TObjectNodeIntf::GetScriptCodeText() { return Self()->ScriptCode.Text(); }
int TObjectNodeIntf::GetCalcType() { return int(Self()->CalcType); }
// The exchange operations take nodes that are children of this node, and new lines only when
// they are unattached (held for the caller) and the mode adds a line.
void TObjectNodeIntf::ExUndo(IObjectNode* ANode) {
    if (TObjectNode* node = NodeOf(ANode)) Self()->ExUndo(node);
}
void TObjectNodeIntf::ExUndoAll() { Self()->ExUndoAll(); }

namespace {
// The child behind ANode, or the unattached node behind it taken over; neither for others.
struct TExchangeArg {
    TObjectNode* Child = nullptr;
    std::unique_ptr<TObjectNode> Taken;
};
TExchangeArg ExchangeArg(TObjectNode* AParent, IObjectNode* ANode, uint8_t AMode) {
    TExchangeArg arg;
    TObjectNode* node = NodeOf(ANode);
    if (!node) return arg;
    const bool adds = AMode == emtNew || AMode == emtRepalce || AMode == emtRepalceTong;
    if (node->ParentNode() == AParent)
        arg.Child = node;
    else if (!node->ParentNode() && adds)
        arg.Taken = Adopt(AParent, ANode);
    return arg;
}
}  // namespace

void TObjectNodeIntf::ExAdd(IObjectNode* ANode, uint8_t AMode) {
    TExchangeArg arg = ExchangeArg(Self(), ANode, AMode);
    if (arg.Child)
        Self()->ExAdd(arg.Child, TExchangeModeType(AMode));
    else if (arg.Taken)
        Self()->ExAdd(std::move(arg.Taken), TExchangeModeType(AMode));
}
void TObjectNodeIntf::ExInsert(IObjectNode* AReferNode, IObjectNode* ANode, uint8_t AMode) {
    TObjectNode* refer = NodeOf(AReferNode);
    TExchangeArg arg = ExchangeArg(Self(), ANode, AMode);
    if (arg.Child)
        Self()->ExInsert(refer, arg.Child, TExchangeModeType(AMode));
    else if (arg.Taken)
        Self()->ExInsert(refer, std::move(arg.Taken), TExchangeModeType(AMode));
}
void TObjectNodeIntf::ExDelete(IObjectNode* ANode, uint8_t AMode) {
    if (TObjectNode* node = NodeOf(ANode)) Self()->ExDelete(node, TExchangeModeType(AMode));
}
void TObjectNodeIntf::ExReplace(IObjectNode* ADestination, IObjectNode* ASource, uint8_t AMode) {
    TObjectNode* destination = NodeOf(ADestination);
    if (!destination || destination->ParentNode() != Self()) return;
    TObjectNode* source = NodeOf(ASource);
    if (!source || source->ParentNode()) return;
    if (std::unique_ptr<TObjectNode> taken = Adopt(Self(), ASource))
        Self()->ExReplace(destination, std::move(taken), TExchangeModeType(AMode));
}
IObjExData* TObjectNodeIntf::GetExData() { return static_cast<IObjExData*>(Self()->ExData.get()); }

void TObjectNodeIntf::Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                               bool AKeepTenderGuid) {
    if (TObjectNode* source = NodeOf(ASource))
        Self()->Copyfrom(source, AOnlySelf, Afromtemplate, AKeepTenderGuid);
}

int TObjectNodeIntf::GetTreeId() { return Self()->TreeId; }
IJSONDATA* TObjectNodeIntf::GetJSONData() { return static_cast<IJSONDATA*>(Self()); }

// ---- IStructNode ------------------------------------------------------------------------------

TStructNode* TStructNodeIntf::Self() { return static_cast<TStructNode*>(this); }

IBasicList* TStructNodeIntf::GetBasicList() {
    return BasicListIntf(SummaryOf(Self()));
}
IFee* TStructNodeIntf::GetFee() {
    TNodeFee* fee = Self()->GetFee2();
    return fee ? fee->FeeInterface() : nullptr;
}
bool TStructNodeIntf::CopyfromTemplateByAttrib(uint8_t AAttrib) {
    return Self()->CopyfromTemplateByAttrib(TAttrib(AAttrib));
}
int TStructNodeIntf::GetSheetCount() { return Self()->GetSheetCount(); }
ISheetNode* TStructNodeIntf::GetSheetNodes(int AIndex) {
    TSheetNode* page = Self()->GetSheetNodes(AIndex);
    return page ? static_cast<ISheetNode*>(page) : nullptr;
}
ICostTableList* TStructNodeIntf::GetCostTableList() {
    TStructRecord* list = Self()->CostTableList.get();
    return list ? list->GetCostTableListIntf() : nullptr;
}
ICustomNode* TStructNodeIntf::GetFileInfoList() {
    TFileInfoList* list = Self()->GetFileInfoList();
    return list ? static_cast<ICustomNode*>(list) : nullptr;
}
bool TStructNodeIntf::HasFileInfoList() { return Self()->HasFileInfoList(); }
int TStructNodeIntf::GetClonefromInTemplate() { return Self()->ClonefromInTemplate; }
void TStructNodeIntf::SetClonefromInTemplate(int AValue) { Self()->ClonefromInTemplate = AValue; }
bool TStructNodeIntf::GetIsTender() { return Self()->IsTender; }
void TStructNodeIntf::SetIsTender(bool AValue) { Self()->IsTender = AValue; }
// The unit's own dynamic fee data, else the nearest ancestor's.
ICustomNode* TStructNodeIntf::GetDynamicData() {
    TStructRecord* data = Self()->GetDynamicData();
    return data ? data->GetDynamicDataIntf() : nullptr;
}
QString TStructNodeIntf::GetBidStr() { return Self()->BidStr; }
IObjectNode* TStructNodeIntf::GetCustomData() { return Intf(Self()->CustomData.get()); }
QString TStructNodeIntf::GetDataBaseIndexStr() { return Self()->DataBaseIndexStr; }
int TStructNodeIntf::GetCurrentSheetIndex() { return Self()->CurrentSheetIndex; }
QString TStructNodeIntf::GetBillCode() { return Self()->BillCode; }
void TStructNodeIntf::SetBillCode(const QString& AValue) { Self()->BillCode = AValue; }
double TStructNodeIntf::GetBuildArea() { return Self()->BuildArea; }
ICustomNode* TStructNodeIntf::GetIndexTable() {
    TStructRecord* table = Self()->GetIndexTable();
    return table ? table->GetIndexTableIntf() : nullptr;
}
bool TStructNodeIntf::HasIndexTable() { return Self()->HasIndexTable(); }
void TStructNodeIntf::AssignCodeid(IObjectNode* ANode) {
    if (TObjectNode* node = NodeOf(ANode)) Self()->AssignCodeidObj(node);
}
int TStructNodeIntf::GetBuildingCount() { return Self()->BuildingCount; }

// ---- ISheetNode, IBillNode, IRationNode -------------------------------------------------------

TSheetNode* TSheetNodeIntf::Self() { return static_cast<TSheetNode*>(this); }
QString TSheetNodeIntf::GetTitle() { return Self()->GetTitle(); }

TBillNode* TBillNodeIntf::Self() { return static_cast<TBillNode*>(this); }
QString TBillNodeIntf::GetContent() { return Self()->GetContent(); }
bool TBillNodeIntf::GetIsKeyBill() { return Self()->IsKeyBill; }
void TBillNodeIntf::SetIsKeyBill(bool AValue) { Self()->IsKeyBill = AValue; }
uint8_t TBillNodeIntf::GetTenderUpdateState() { return uint8_t(Self()->TenderUpdateState); }
void TBillNodeIntf::SetTenderUpdateState(uint8_t AValue) { Self()->TenderUpdateState = AValue; }
QString TBillNodeIntf::GetCalcRate() { return Self()->CalcRate; }
void TBillNodeIntf::SetCalcRate(const QString& AValue) { Self()->CalcRate = AValue; }
QString TBillNodeIntf::GetIndexItem() { return Self()->IndexItem; }
void TBillNodeIntf::SetIndexItem(const QString& AValue) { Self()->IndexItem = AValue; }
double TBillNodeIntf::GetBillFactor() { return Self()->BillFactor; }
void TBillNodeIntf::SetBillFactor(double AValue) { Self()->BillFactor = AValue; }

TRationNode* TRationNodeIntf::Self() { return static_cast<TRationNode*>(this); }
IObjExData* TRationNodeIntf::GetExData() { return static_cast<IObjExData*>(Self()->ExData.get()); }
QString TRationNodeIntf::GetScriptXParam() { return Self()->ScriptXParam; }
void TRationNodeIntf::SetScriptXParam(const QString& AValue) { Self()->ScriptXParam = AValue; }
QString TRationNodeIntf::GetScriptYParam() { return Self()->ScriptYParam; }
void TRationNodeIntf::SetScriptYParam(const QString& AValue) { Self()->ScriptYParam = AValue; }
QString TRationNodeIntf::GetScriptZParam() { return Self()->ScriptZParam; }
void TRationNodeIntf::SetScriptZParam(const QString& AValue) { Self()->ScriptZParam = AValue; }
void TRationNodeIntf::SetJobContent(const QString& AValue) { Self()->JobContent = AValue; }
QString TRationNodeIntf::GetJobContent() { return Self()->JobContent; }
void TRationNodeIntf::SetAnNote(const QString& AValue) { Self()->AnNote = AValue; }
QString TRationNodeIntf::GetAnNote() { return Self()->AnNote; }
QString TRationNodeIntf::GetExchangeText() { return Self()->GetExchangeText(); }
QString TRationNodeIntf::GetIndexItem() { return Self()->IndexItem; }
void TRationNodeIntf::SetIndexItem(const QString& AValue) { Self()->IndexItem = AValue; }
double TRationNodeIntf::GetRationFactor() { return Self()->RationFactor; }
void TRationNodeIntf::SetRationFactor(double AValue) { Self()->RationFactor = AValue; }

// ---- IBasicNode, IPriceNode -------------------------------------------------------------------

TBasicNode* TBasicNodeIntf::Self() { return static_cast<TBasicNode*>(this); }
bool TBasicNodeIntf::GetMainBasic() { return Self()->MainBasic; }
void TBasicNodeIntf::SetMainBasic(bool AValue) { Self()->MainBasic = AValue; }
QString TBasicNodeIntf::GetMakeIn() { return Self()->MakeIn; }
void TBasicNodeIntf::SetMakeIn(const QString& AValue) { Self()->MakeIn = AValue; }
bool TBasicNodeIntf::GetPrimary() { return Self()->Primary; }
void TBasicNodeIntf::SetPrimary(bool AValue) { Self()->Primary = AValue; }
QString TBasicNodeIntf::GetdcCode() { return Self()->dcCode; }
void TBasicNodeIntf::SetdcCode(const QString& AValue) { Self()->dcCode = AValue; }
double TBasicNodeIntf::Getdcxs() { return Self()->dcxs; }
void TBasicNodeIntf::Setdcxs(double AValue) { Self()->dcxs = AValue; }
IBasicItem* TBasicNodeIntf::GetBasicItem() const {
    return SummaryItemOf(const_cast<TBasicNodeIntf*>(this)->Self());
}
int TBasicNodeIntf::GetTenderMaterialType() { return Self()->TenderMaterialType; }
void TBasicNodeIntf::SetTenderMaterialType(int AValue) { Self()->TenderMaterialType = AValue; }
QString TBasicNodeIntf::GetMaterialCategory() { return Self()->MaterialCategory; }
double TBasicNodeIntf::GetProTaxPrice() { return Self()->ProTaxPrice; }
void TBasicNodeIntf::SetProTaxPrice(double AValue) { Self()->ProTaxPrice = AValue; }
double TBasicNodeIntf::GetTaxRate() { return Self()->TaxRate; }
void TBasicNodeIntf::SetTaxRate(double AValue) { Self()->TaxRate = AValue; }
double TBasicNodeIntf::GetLossRate() { return Self()->LossRate; }
void TBasicNodeIntf::SetLossRate(double AValue) { Self()->LossRate = AValue; }

TPriceNode* TPriceNodeIntf::Self() { return static_cast<TPriceNode*>(this); }
double TPriceNodeIntf::Getxxj(int AIndex) { return Self()->GetMonthPrice(AIndex); }
void TPriceNodeIntf::Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate) {
    if (TObjectNode* source = NodeOf(ASource))
        Self()->Copyfrom(source, AOnlySelf, Afromtemplate, false);
}
double TPriceNodeIntf::GetMonthPrice(int AMonth) { return Self()->GetMonthPrice(AMonth); }
double TPriceNodeIntf::GetInfoPrice() { return Self()->InfoPrice; }
double TPriceNodeIntf::GetSupplyPrice() { return Self()->SupplyPrice; }
void TPriceNodeIntf::SetInfoPrice(double AValue) { Self()->InfoPrice = AValue; }
void TPriceNodeIntf::SetSupplyPrice(double AValue) { Self()->SupplyPrice = AValue; }

// ---- IObjData ---------------------------------------------------------------------------------

TObjData* TObjDataIntf::Self() { return static_cast<TObjData*>(this); }
IObjectNode* TObjDataIntf::GetOwner() { return Intf(Self()->Owner); }
QString TObjDataIntf::GetFastCode() { return Self()->FastCode; }
void TObjDataIntf::SetFastCode(const QString& AValue) { Self()->FastCode = AValue; }
QString TObjDataIntf::GetCode() { return Self()->Code; }
QString TObjDataIntf::GetName() { return Self()->Name; }
QString TObjDataIntf::GetSimpleName() { return Self()->SimpleName; }
QString TObjDataIntf::GetSpecname() { return Self()->Specname; }
QString TObjDataIntf::GetUnits() { return Self()->Units; }
QString TObjDataIntf::GetIndStr() { return Self()->IndStr; }
int TObjDataIntf::GetUnitsRate() { return Self()->UnitsRate; }
void TObjDataIntf::SetUnitsRate(int AValue) { Self()->UnitsRate = AValue; }
double TObjDataIntf::GetAmount() { return Self()->Amount; }
void TObjDataIntf::SetAmount(double AValue) { Self()->Amount = AValue; }
double TObjDataIntf::GetPrice() { return Self()->Price; }
void TObjDataIntf::SetPrice(double AValue) { Self()->Price = AValue; }
double TObjDataIntf::GetBudgetPrice() { return Self()->BudgetPrice; }
void TObjDataIntf::SetBudgetPrice(double AValue) { Self()->BudgetPrice = AValue; }
double TObjDataIntf::GetRgf() { return Self()->Rgf; }
void TObjDataIntf::SetRgf(double AValue) { Self()->Rgf = AValue; }
double TObjDataIntf::GetClf() { return Self()->Clf; }
void TObjDataIntf::SetClf(double AValue) { Self()->Clf = AValue; }
double TObjDataIntf::GetJxf() { return Self()->Jxf; }
void TObjDataIntf::SetJxf(double AValue) { Self()->Jxf = AValue; }
double TObjDataIntf::GetZcf() { return Self()->Zcf; }
void TObjDataIntf::SetZcf(double AValue) { Self()->Zcf = AValue; }
double TObjDataIntf::GetSbf() { return Self()->Sbf; }
void TObjDataIntf::SetSbf(double AValue) { Self()->Sbf = AValue; }
double TObjDataIntf::GetQtf() { return Self()->Qtf; }
void TObjDataIntf::SetQtf(double AValue) { Self()->Qtf = AValue; }
double TObjDataIntf::GetProTaxPrice() { return Self()->ProTaxPrice; }
void TObjDataIntf::SetProTaxPrice(double AValue) { Self()->ProTaxPrice = AValue; }

// ---- IObjView, IObjVsView ---------------------------------------------------------------------

TObjView* TObjViewIntf::Self() { return static_cast<TObjView*>(this); }
IObjectNode* TObjViewIntf::GetOwner() { return Intf(Self()->Owner); }
QString TObjViewIntf::GetFastCode() { return Self()->GetFastCode(); }
// The text getters go through the view's virtual getters, so an audit view answers its own.
QString TObjViewIntf::GetCode() { return Self()->GetCode(); }
QString TObjViewIntf::GetName() { return Self()->GetName(); }
QString TObjViewIntf::GetSimpleName() { return Self()->GetSimpleName(); }
QString TObjViewIntf::GetSpecName() { return Self()->SpecName; }
QString TObjViewIntf::GetUnits() { return Self()->GetUnits(); }
QString TObjViewIntf::GetAmountExpression() { return Self()->AmountExpression; }
int TObjViewIntf::GetUnitsRate() { return Self()->UnitsRate; }
void TObjViewIntf::SetUnitsRate(int AValue) { Self()->UnitsRate = AValue; }
QString TObjViewIntf::GetIndStr() { return Self()->GetIndStr(); }
QString TObjViewIntf::GetIndContent() { return Self()->IndContent; }
double TObjViewIntf::GetPrice() { return Self()->Price; }
void TObjViewIntf::SetPrice(double AValue) { Self()->Price = AValue; }
double TObjViewIntf::GetRgf() { return Self()->Rgf; }
double TObjViewIntf::GetClf() { return Self()->Clf; }
double TObjViewIntf::GetJxf() { return Self()->Jxf; }
double TObjViewIntf::GetZcf() { return Self()->Zcf; }
double TObjViewIntf::GetSbf() { return Self()->Sbf; }
double TObjViewIntf::GetQtf() { return Self()->Qtf; }
double TObjViewIntf::GetZgf() { return Self()->Zgf; }
double TObjViewIntf::GetDePrice() { return Self()->GetDePrice(); }
void TObjViewIntf::SetDePrice(double AValue) { Self()->DePrice = AValue; }
double TObjViewIntf::GetDeRgf() { return Self()->DeRgf; }
void TObjViewIntf::SetDeRgf(double AValue) { Self()->DeRgf = AValue; }
double TObjViewIntf::GetDeClf() { return Self()->DeClf; }
void TObjViewIntf::SetDeClf(double AValue) { Self()->DeClf = AValue; }
double TObjViewIntf::GetDeJxf() { return Self()->DeJxf; }
void TObjViewIntf::SetDeJxf(double AValue) { Self()->DeJxf = AValue; }
double TObjViewIntf::GetDeZcf() { return Self()->DeZcf; }
void TObjViewIntf::SetDeZcf(double AValue) { Self()->DeZcf = AValue; }
double TObjViewIntf::GetDeSbf() { return Self()->DeSbf; }
void TObjViewIntf::SetDeSbf(double AValue) { Self()->DeSbf = AValue; }
double TObjViewIntf::GetDeQtf() { return Self()->DeQtf; }
void TObjViewIntf::SetDeQtf(double AValue) { Self()->DeQtf = AValue; }
double TObjViewIntf::GetA_dj() { return Self()->A_dj; }
void TObjViewIntf::SetA_dj(double AValue) { Self()->A_dj = AValue; }
double TObjViewIntf::GetB_dj() { return Self()->B_dj; }
void TObjViewIntf::SetB_dj(double AValue) { Self()->B_dj = AValue; }
double TObjViewIntf::GetC_dj() { return Self()->C_dj; }
void TObjViewIntf::SetC_dj(double AValue) { Self()->C_dj = AValue; }
double TObjViewIntf::GetD_dj() { return Self()->D_dj; }
void TObjViewIntf::SetD_dj(double AValue) { Self()->D_dj = AValue; }
double TObjViewIntf::GetE_dj() { return Self()->E_dj; }
void TObjViewIntf::SetE_dj(double AValue) { Self()->E_dj = AValue; }
QString TObjViewIntf::GetA_Wb() { return Self()->A_Wb; }
void TObjViewIntf::SetA_Wb(const QString& AValue) { Self()->A_Wb = AValue; }
QString TObjViewIntf::GetB_Wb() { return Self()->B_Wb; }
void TObjViewIntf::SetB_Wb(const QString& AValue) { Self()->B_Wb = AValue; }
QString TObjViewIntf::GetC_Wb() { return Self()->C_Wb; }
void TObjViewIntf::SetC_Wb(const QString& AValue) { Self()->C_Wb = AValue; }
QString TObjViewIntf::GetD_Wb() { return Self()->D_Wb; }
void TObjViewIntf::SetD_Wb(const QString& AValue) { Self()->D_Wb = AValue; }
QString TObjViewIntf::GetE_Wb() { return Self()->E_Wb; }
void TObjViewIntf::SetE_Wb(const QString& AValue) { Self()->E_Wb = AValue; }
double TObjViewIntf::GetOsPrice() { return Self()->GetOsPrice(); }
bool TObjViewIntf::GetA_XZ() { return Self()->A_XZ; }
void TObjViewIntf::SetA_XZ(bool AValue) { Self()->A_XZ = AValue; }
bool TObjViewIntf::GetB_XZ() { return Self()->B_XZ; }
void TObjViewIntf::SetB_XZ(bool AValue) { Self()->B_XZ = AValue; }
bool TObjViewIntf::GetC_XZ() { return Self()->C_XZ; }
void TObjViewIntf::SetC_XZ(bool AValue) { Self()->C_XZ = AValue; }

double TObjViewIntf::GetCollectAmountUpTo(IObjectNode* AStop) {
    // Without a stop the whole way up; a stop that is no model node gives nothing.
    if (!AStop) return Self()->GetCollectAmountTo(nullptr);
    TObjectNode* stop = NodeOf(AStop);
    return stop ? Self()->GetCollectAmountTo(stop) : 0;
}

QString TObjViewIntf::GetDynamicValue(const QString& AName) {
    return Self()->GetDynamicValue(AName);
}

TObjVsView* TObjVsViewIntf::Self() { return static_cast<TObjVsView*>(this); }
double TObjVsViewIntf::GetIncValue() { return Self()->GetIncValue(); }
double TObjVsViewIntf::GetDecValue() { return Self()->GetDecValue(); }

}  // namespace qv::model
