/*
 * Gives each model class a base that answers its interface, so a caller holding only an interface
 * pointer reaches the model object behind it. A call arrives at a virtual entry, and the private
 * Self() leads from there to the model object. The bases declare no data members, so the state
 * stays in the model classes. In the other direction NodeOf turns an incoming interface pointer
 * into a node, while HoldUnattachedNode and TakeUnattachedNode carry ownership between calls whose
 * raw pointers cannot express it.
 */
#pragma once
// The interface tables of the node classes and their content records. Each class here is a
// base of one model class and fills the entries that the model class does not answer with a
// member of the same signature itself; an entry is a thin forward to the class's own
// operations. Keeping the entries in these bases keeps the interface forms (which take and
// give interfaces) out of the name lookup of the model classes, so code of the model keeps
// calling the object forms.

#include "model/interfaces/node_interfaces.h"

#include <memory>

namespace qv::model {

// Forward declarations are enough because the classes appear below only as pointers and as the
// argument of std::unique_ptr. Code that destroys such a unique_ptr needs the complete
// TObjectNode, so a caller of TakeUnattachedNode has to include the header that defines it.
class TObjectNode;
class TStructNode;
class TSheetNode;
class TBillNode;
class TRationNode;
class TBasicNode;
class TPriceNode;
class TObjData;
class TObjView;
class TObjVsView;

// The interfaces are virtual bases: a model class that reaches one of them along several paths
// still has a single subobject of it, and an override in the more derived class wins over the one
// here. The price is that static_cast from an interface down to the model class does not compile;
// the way down is dynamic_cast.
class TObjectNodeIntf : public virtual IObjectNode,
                        public virtual IObjectNodeEx,
                        public virtual IJSONDATA {
public:
    // IObjectNode (entries that TObjectNode answers itself are not repeated here:
    // SetSelected, Loadfromfile, Savetofile, ClearChildNodes, SetTenderGUID, GetObjectByID).
    int GetID() override;
    uint8_t GetNodeType() override;
    IObjectNode* GetParentNode() override;
    IBaseFile* GetBudgetFile() override;
    // The model's own form is StructNode(), which gives a TObjectNode* and can be null;
    // GetStrByCode tests it and narrows it with dynamic_cast before using anything specific to
    // TStructNode.
    IStructNode* GetStructNode() override;
    ISheetNode* GetSheetNode() override;
    int GetGroupID() override;
    int GetLevel() override;
    QString GetLineNo() override;
    void SetLineNo(const QString& AValue) override;
    bool GetSelected() override;
    uint8_t GetPostionMode() override;
    QString GetBid() override;
    void SetBid(const QString& AValue) override;
    QString GetFeeCode() override;
    // A blank fee code has a meaning in the model: for codes that begin with t, GetStrByCode then
    // takes the first non-blank code among the ancestors. Clearing the code of a node can
    // therefore change the values read on it and on descendants whose own code is blank.
    void SetFeeCode(const QString& AValue) override;
    bool GetHasZanguNode() override;
    void SetHasZanguNode(bool AValue) override;
    bool ContainsCodeid(const QString& ACodeid) override;
    int GetItemCount() override;
    IObjectNode* GetItems(int AIndex) override;
    // The result comes back through the reference, as a bare pointer that says nothing of
    // ownership. A clone has no parent to own it, which is the case HoldUnattachedNode exists for:
    // the node stays held there until it is attached.
    void Clone(IObjectNode*& ATarget) override;
    void AddCloneNodes(IObjectNode* ASource) override;
    IObjData* GetData() override;
    IObjView* GetView() override;
    QString GetRemark() override;
    void SetRemark(const QString& AValue) override;
    QString GetTempStr() override;
    void SetTempStr(const QString& AValue) override;
    int GetSortCode() override;
    void SetSortCode(int AValue) override;
    bool GetHasSplic() override;
    void SetHasSplic(bool AValue) override;
    IObjectNode* AddNewNode(int AKind) override;
    IObjectNode* InsertNewNode(int AIndex, int AKind) override;
    // The raw pointer passes no ownership by itself. A node can be attached only if
    // TakeUnattachedNode still has it; one that already sits in a tree yields nullptr there, so it
    // cannot end up with two owners.
    void AddNode(IObjectNode* ANode) override;
    void InsertNode(int AIndex, IObjectNode* ANode) override;
    int GetDynamicValuesCount() override;
    QString GetDynamicValues(int AIndex) override;
    double GetDynamicValueByName(const QString& AName) override;
    uint8_t GetAttrib() override;
    // The kind crosses the interface as a byte, while model code compares Attrib with constants
    // such as saBill and saRation. A wider integer is cut to its low eight bits on the way in, so
    // 256 would arrive as 0.
    void SetAttrib(uint8_t AValue) override;
    uint8_t GetOrigin() override;
    void SetOrigin(uint8_t AValue) override;
    uint8_t GetExchangeMode() override;
    void SetExchangeMode(uint8_t AValue) override;
    int GetPartID() override;
    void SetPartID(int AValue) override;
    bool GetHasScriptCalc() override;
    QString GetGLJGUID() override;
    void SetGLJGUID(const QString& AValue) override;
    QString GetTenderGUID() override;
    IObjectNode* GetObjectByCodeid(const QString& ACodeid) override;
    // A fixed answer that needs no model object: a caller gets -1 for every node whose class does
    // not override the entry again. Reserved71 and Reserved94 are likewise complete here, the
    // first doing nothing and the second giving 0.
    int GetAnswerID() override { return -1; }
    void Reserved71() override {}
    bool Calc() override;
    IObjectNode* GetTopitem() override;
    IObjectNode* GetPrev() override;
    IObjectNode* GetNext() override;
    IObjectNode* GetNextInPS(IObjectNode* AParent) override;
    IObjectNode* GetNofxNext() override;
    IObjectNode* GetNofxNextInPS(IObjectNode* AParent) override;
    IObjectNode* GetPrevSibling() override;
    IObjectNode* GetNextSibling() override;
    IObjectNode* GetfirstChild() override;
    IObjectNode* GetStructNext() override;
    IObjectNode* GetPrevChild(IObjectNode* AChild) override;
    IObjectNode* GetNextChild(IObjectNode* AChild) override;
    IObjectNode* GetLastChild() override;
    bool GetIsLastNode() override;
    IObjectNode* LocalNode(const QString& ALocalStr, bool ADeleteed) override;
    bool CopyToClipboard() override;
    IBasicItem* GetBasicItem() override;
    void AddCopyNodes(IObjectNode* ASource) override;
    // The comparison view is optional in the model: GetStrByCode tests VsView before reading it
    // but uses View untested. Callers of this entry should be ready for nullptr.
    IObjVsView* GetVsView() override;
    QString GetAnswerGuid() override;
    void SetAnswerGuid(const QString& AValue) override;
    int Reserved94() override { return 0; }
    bool ReplaceItem(int AIndex, IObjectNode* ANewNode) override;
    int IndexOf(IObjectNode* ANode) override;

    // IObjectNodeEx (DeleteNode, GetObjectByTreeID, SavetoJSON and LoadfromJSON are
    // TObjectNode's own).
    IObjectNode* AddNewfxNode(int AKind) override;
    IObjectNode* InsertNewfxNode(int AIndex, int AKind) override;
    void AddfxNode(IObjectNode* ANode) override;
    void InsertfxNode(int AIndex, IObjectNode* ANode) override;
    IObjectNode* AddNewScriptNode(int AKind) override;
    IObjectNode* InsertNewScriptNode(int AIndex, int AKind) override;
    void SetScriptCodeText(const QString& AText) override;
    QString GetScriptCodeText() override;
    int GetCalcType() override;
    void ExUndo(IObjectNode* ANode) override;
    void ExUndoAll() override;
    void ExAdd(IObjectNode* ANode, uint8_t AMode) override;
    void ExInsert(IObjectNode* AReferNode, IObjectNode* ANode, uint8_t AMode) override;
    void ExDelete(IObjectNode* ANode, uint8_t AMode) override;
    void ExReplace(IObjectNode* ADestination, IObjectNode* ASource, uint8_t AMode) override;
    IObjExData* GetExData() override;
    void Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;
    int GetTreeId() override;
    IJSONDATA* GetJSONData() override;

protected:
    // Protected, so outside code cannot delete a node through a TObjectNodeIntf pointer; the
    // object is destroyed as its model class or through whatever owns it.
    ~TObjectNodeIntf() = default;

private:
    // The step from this base to the model object that the entries forward to. It is not const, so
    // a const entry cannot call it directly.
    TObjectNode* Self();
};

// Covers only what IStructNode adds for structure nodes. The members named below are left out on
// purpose: TStructNode overrides them with the same signature, and a second version here would
// never be reached through the interface.
class TStructNodeIntf : public virtual IStructNode {
public:
    // CopyfromTemplateBidStr, LoadAllSheetsByLazy, CreateFileInfoList, DeleteFileInfoList,
    // SetBuildArea and SetBuildingCount are TStructNode's own.
    IBasicList* GetBasicList() override;
    IFee* GetFee() override;
    bool CopyfromTemplateByAttrib(uint8_t AAttrib) override;
    int GetSheetCount() override;
    ISheetNode* GetSheetNodes(int AIndex) override;
    ICostTableList* GetCostTableList() override;
    ICustomNode* GetFileInfoList() override;
    bool HasFileInfoList() override;
    int GetClonefromInTemplate() override;
    void SetClonefromInTemplate(int AValue) override;
    bool GetIsTender() override;
    void SetIsTender(bool AValue) override;
    // In the model this data also serves lookups: GetStrByCode asks it, as a TStructRecord, for
    // codes that begin with t, after joining the code and the fee code with an underscore.
    ICustomNode* GetDynamicData() override;
    QString GetBidStr() override;
    IObjectNode* GetCustomData() override;
    QString GetDataBaseIndexStr() override;
    int GetCurrentSheetIndex() override;
    QString GetBillCode() override;
    void SetBillCode(const QString& AValue) override;
    double GetBuildArea() override;
    ICustomNode* GetIndexTable() override;
    bool HasIndexTable() override;
    void AssignCodeid(IObjectNode* ANode) override;
    int GetBuildingCount() override;

protected:
    ~TStructNodeIntf() = default;

private:
    TStructNode* Self();
};

// Only the getter is filled here, so the pair is split over two classes. Changing the signature of
// SetTitle in the interface means changing TSheetNode, not this base.
class TSheetNodeIntf : public virtual ISheetNode {
public:
    QString GetTitle() override;  // SetTitle is TSheetNode's own

protected:
    ~TSheetNodeIntf() = default;

private:
    TSheetNode* Self();
};

// When an interface entry is added, it belongs here only if TBillNode has no member of that
// signature. If TBillNode later gains one, that member takes over and the entry here becomes dead.
class TBillNodeIntf : public virtual IBillNode {
public:
    // SetContent and SetAmount are TBillNode's own.
    QString GetContent() override;
    bool GetIsKeyBill() override;
    void SetIsKeyBill(bool AValue) override;
    uint8_t GetTenderUpdateState() override;
    void SetTenderUpdateState(uint8_t AValue) override;
    QString GetCalcRate() override;
    void SetCalcRate(const QString& AValue) override;
    QString GetIndexItem() override;
    void SetIndexItem(const QString& AValue) override;
    double GetBillFactor() override;
    void SetBillFactor(double AValue) override;

protected:
    ~TBillNodeIntf() = default;

private:
    TBillNode* Self();
};

class TRationNodeIntf : public virtual IRationNode {
public:
    // TObjectNodeIntf has an entry of the same name and signature. In a class that derives from
    // both bases, an unqualified GetExData() is ambiguous unless the class declares its own; a
    // call through one interface pointer is not.
    IObjExData* GetExData() override;
    QString GetScriptXParam() override;
    void SetScriptXParam(const QString& AValue) override;
    QString GetScriptYParam() override;
    void SetScriptYParam(const QString& AValue) override;
    QString GetScriptZParam() override;
    void SetScriptZParam(const QString& AValue) override;
    void SetJobContent(const QString& AValue) override;
    QString GetJobContent() override;
    void SetAnNote(const QString& AValue) override;
    QString GetAnNote() override;
    QString GetExchangeText() override;
    QString GetIndexItem() override;
    void SetIndexItem(const QString& AValue) override;
    double GetRationFactor() override;
    void SetRationFactor(double AValue) override;

protected:
    ~TRationNodeIntf() = default;

private:
    TRationNode* Self();
};

class TBasicNodeIntf : public virtual IBasicNode {
public:
    // SetMaterialCategory is TBasicNode's own.
    bool GetMainBasic() override;
    void SetMainBasic(bool AValue) override;
    QString GetMakeIn() override;
    void SetMakeIn(const QString& AValue) override;
    bool GetPrimary() override;
    void SetPrimary(bool AValue) override;
    QString GetdcCode() override;
    void SetdcCode(const QString& AValue) override;
    double Getdcxs() override;
    void Setdcxs(double AValue) override;
    // Const, unlike GetBasicItem() in TObjectNodeIntf, so the two are separate virtual functions
    // and neither overrides the other. Dropping the const here would make the override fail to
    // compile.
    IBasicItem* GetBasicItem() const override;
    int GetTenderMaterialType() override;
    void SetTenderMaterialType(int AValue) override;
    QString GetMaterialCategory() override;
    double GetProTaxPrice() override;
    void SetProTaxPrice(double AValue) override;
    double GetTaxRate() override;
    void SetTaxRate(double AValue) override;
    double GetLossRate() override;
    void SetLossRate(double AValue) override;

protected:
    ~TBasicNodeIntf() = default;

private:
    TBasicNode* Self();
};

class TPriceNodeIntf : public virtual IPriceNode {
public:
    // Setxxj, SetMonthPrice, AddPriceNode and AddPartNode are TPriceNode's own.
    double Getxxj(int AIndex) override;
    // Takes three arguments where Copyfrom in TObjectNodeIntf takes four, so the one does not
    // override the other. In a class deriving from both bases the bare name is ambiguous even so,
    // because lookup comes before the argument count is considered.
    void Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate) override;
    double GetMonthPrice(int AMonth) override;
    double GetInfoPrice() override;
    double GetSupplyPrice() override;
    void SetInfoPrice(double AValue) override;
    void SetSupplyPrice(double AValue) override;

protected:
    ~TPriceNodeIntf() = default;

private:
    TPriceNode* Self();
};

class TObjDataIntf : public virtual IObjData {
public:
    // The text setters with their edit hooks are TObjData's own.
    IObjectNode* GetOwner() override;
    QString GetFastCode() override;
    void SetFastCode(const QString& AValue) override;
    QString GetCode() override;
    QString GetName() override;
    QString GetSimpleName() override;
    // Spelled Specname here but SpecName in TObjViewIntf. Each follows its own interface, and
    // override turns a mix-up into a compile error instead of a new, unreachable function.
    QString GetSpecname() override;
    QString GetUnits() override;
    QString GetIndStr() override;
    int GetUnitsRate() override;
    void SetUnitsRate(int AValue) override;
    double GetAmount() override;
    void SetAmount(double AValue) override;
    double GetPrice() override;
    void SetPrice(double AValue) override;
    double GetBudgetPrice() override;
    void SetBudgetPrice(double AValue) override;
    double GetRgf() override;
    void SetRgf(double AValue) override;
    double GetClf() override;
    void SetClf(double AValue) override;
    double GetJxf() override;
    void SetJxf(double AValue) override;
    double GetZcf() override;
    void SetZcf(double AValue) override;
    double GetSbf() override;
    void SetSbf(double AValue) override;
    double GetQtf() override;
    void SetQtf(double AValue) override;
    double GetProTaxPrice() override;
    void SetProTaxPrice(double AValue) override;

protected:
    ~TObjDataIntf() = default;

private:
    TObjData* Self();
};

// Many names recur from TObjDataIntf, but these entries answer from the view record. Quantity
// lookups in the model read the view: its UnitsRate, Amount and AmountExpression.
class TObjViewIntf : public virtual IObjView {
public:
    // The setters with edit hooks, GetAmount, GetCollectAmount, UnitAmount, the six part
    // setters, SetZgf, SetAmountExpression and SetNameOutUndo are TObjView's own.
    IObjectNode* GetOwner() override;
    QString GetFastCode() override;
    QString GetCode() override;
    QString GetName() override;
    QString GetSimpleName() override;
    QString GetSpecName() override;
    QString GetUnits() override;
    // The text may hold variable codes of other lines, such as A1+B2. TObjectNode::ReplaceVarCodes
    // overwrites it with the numbers put in, after which the links to those lines are gone from
    // the text.
    QString GetAmountExpression() override;
    int GetUnitsRate() override;
    void SetUnitsRate(int AValue) override;
    QString GetIndStr() override;
    QString GetIndContent() override;
    double GetPrice() override;
    void SetPrice(double AValue) override;
    double GetRgf() override;
    double GetClf() override;
    double GetJxf() override;
    double GetZcf() override;
    double GetSbf() override;
    double GetQtf() override;
    double GetZgf() override;
    double GetDePrice() override;
    void SetDePrice(double AValue) override;
    double GetDeRgf() override;
    void SetDeRgf(double AValue) override;
    double GetDeClf() override;
    void SetDeClf(double AValue) override;
    double GetDeJxf() override;
    void SetDeJxf(double AValue) override;
    double GetDeZcf() override;
    void SetDeZcf(double AValue) override;
    double GetDeSbf() override;
    void SetDeSbf(double AValue) override;
    double GetDeQtf() override;
    void SetDeQtf(double AValue) override;
    double GetA_dj() override;
    void SetA_dj(double AValue) override;
    double GetB_dj() override;
    void SetB_dj(double AValue) override;
    double GetC_dj() override;
    void SetC_dj(double AValue) override;
    double GetD_dj() override;
    void SetD_dj(double AValue) override;
    double GetE_dj() override;
    void SetE_dj(double AValue) override;
    QString GetA_Wb() override;
    void SetA_Wb(const QString& AValue) override;
    QString GetB_Wb() override;
    void SetB_Wb(const QString& AValue) override;
    QString GetC_Wb() override;
    void SetC_Wb(const QString& AValue) override;
    QString GetD_Wb() override;
    void SetD_Wb(const QString& AValue) override;
    QString GetE_Wb() override;
    void SetE_Wb(const QString& AValue) override;
    double GetOsPrice() override;
    bool GetA_XZ() override;
    void SetA_XZ(bool AValue) override;
    bool GetB_XZ() override;
    void SetB_XZ(bool AValue) override;
    bool GetC_XZ() override;
    void SetC_XZ(bool AValue) override;
    double GetCollectAmountUpTo(IObjectNode* AStop) override;
    QString GetDynamicValue(const QString& AName) override;

protected:
    ~TObjViewIntf() = default;

private:
    TObjView* Self();
};

// Both entries only read; this base offers no way to change the comparison figures.
class TObjVsViewIntf : public virtual IObjVsView {
public:
    double GetIncValue() override;
    double GetDecValue() override;

protected:
    ~TObjVsViewIntf() = default;

private:
    TObjVsView* Self();
};

// The node behind ANode when it is a model node; nullptr for nullptr and for a foreign
// implementation.
TObjectNode* NodeOf(IInterface* ANode);

// A node handed out through an interface without a parent (a clone) is kept here until an
// attaching entry takes it; TakeUnattachedNode gives nullptr for any other node, which keeps
// a node that a tree or a document owns from being attached a second time.
IObjectNode* HoldUnattachedNode(std::unique_ptr<TObjectNode> ANode);
// Ownership moves to the caller, so dropping the result destroys the node and leaves the interface
// pointers to it dangling. Check the index and the target before taking the node, not after.
std::unique_ptr<TObjectNode> TakeUnattachedNode(TObjectNode* ANode);

}  // namespace qv::model
