/*
 * Declares the pure virtual interfaces through which a caller walks a tree of nodes and reads or
 * changes their contents without seeing an implementing class. Control starts at an IObjectNode:
 * its navigation entries lead to other nodes, and GetData, GetView and GetVsView lead to the
 * records with figures and texts, whose GetOwner leads back to a node. The specialised node
 * interfaces carry on the numbering of IObjectNode, while IObjectNodeEx stands beside it as a
 * separate table. Conversion data is reached through GetExData on IObjectNodeEx or IRationNode,
 * and it hands out the IExchangeItem records. The header holds no state; what caller and
 * implementer must share is the order of the entries, their signatures and the IID constants.
 */
#pragma once
// The interfaces of the node classes and of their content records, as handed to plug-ins,
// tender libraries, scripts and the price-assistant bridge. Like model_interfaces.h this
// header stands alone: a plug-in includes it without linking the model. Entries are
// declared in their fixed entry order; the number after each entry is its position in the
// interface's table. Entries that do nothing or give a fixed result are declared all the
// same, so that the later entries keep their positions.
//
// Node-valued entries give the interface of the node or nullptr. A node handed out
// unattached (Clone) belongs to the model until an entry that attaches a node (AddNode,
// InsertNode, ReplaceItem) takes it into a tree; only such nodes are taken, so that an
// interface call can never make two owners of one node.

#include "model/interfaces/model_interfaces.h"

#include <QString>
#include <cstdint>

namespace qv::model {

// Interfaces of records that other parts of the model declare.
class IBaseFile;
// A bare name is enough here because the entries below only pass pointers to these types. Calling
// an entry of IFee or IBasicList, or converting such a pointer to a base interface, also needs the
// header that defines it; IObjExData gets its definition at the end of this one.
class IBasicList;
class IBasicItem;
class IFee;
class ICostTableList;
class IObjExData;

// Nodes and records refer to each other: IObjectNode returns an IObjData, and IObjData returns its
// owner as an IObjectNode. No order of the definitions satisfies both, so the names have to come
// first.
class IObjectNode;
class IStructNode;
class ISheetNode;
class IObjData;
class IObjView;
class IObjVsView;
class IPriceNode;
class IPartNode;

// The base is inherited virtually so that a class implementing several of these interfaces has one
// shared IInterface part. With plain inheritance it would have one per interface, and converting
// such an object to IInterface* would be ambiguous.
class IJSONDATA : public virtual IInterface {
public:
    // The value, not the C++ name, identifies the interface at run time. Once callers have been
    // built with it, changing a digit makes their requests stop matching.
    static constexpr TGUID IID = TGUID::FromText("{1D52E4DD-B0D9-4801-90E6-E4A3D83571AE}");
    // Numbering starts at 3 because the lower positions belong to IInterface. IObjectNodeEx
    // declares SavetoJSON and LoadfromJSON with the same signatures, so in a class that implements
    // both interfaces one override of each fills both tables.
    virtual QString SavetoJSON() = 0;                                     // 3
    virtual bool LoadfromJSON(const QString& AText) = 0;                  // 4

protected:
    // Protected, so code that holds only an interface pointer cannot compile a delete on it. The
    // same rule is repeated in each interface of this header; making one of these destructors
    // public would let a plug-in destroy an object that the model still uses.
    ~IJSONDATA() = default;
};

// Because the inheritance is virtual, C++ rejects a static_cast from IObjectNode* down to
// IStructNode*, IBillNode* and the like, and a reinterpret_cast would give a wrong address. Going
// down needs an interface request by IID or a dynamic_cast; going up is an implicit conversion. No
// entry here is const, so a pointer to a const node cannot call them.
class IObjectNode : public virtual ICalcNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377}");
    virtual int GetID() = 0;                                              // 11
    // Passed as one byte, like the attribute, origin and exchange mode below. An int given to one
    // of the byte setters is reduced modulo 256 without an error, so 300 would arrive as 44; check
    // the range before the call.
    virtual uint8_t GetNodeType() = 0;                                    // 12
    virtual IObjectNode* GetParentNode() = 0;                             // 13
    virtual IBaseFile* GetBudgetFile() = 0;                               // 14
    virtual IStructNode* GetStructNode() = 0;                             // 15
    virtual ISheetNode* GetSheetNode() = 0;                               // 16
    virtual int GetGroupID() = 0;                                         // 17
    virtual int GetLevel() = 0;                                           // 18
    virtual QString GetLineNo() = 0;                                      // 19
    virtual void SetLineNo(const QString& AValue) = 0;                    // 20
    virtual bool GetSelected() = 0;                                       // 21
    virtual void SetSelected(bool AValue) = 0;                            // 22
    virtual uint8_t GetPostionMode() = 0;                                 // 23
    virtual bool Loadfromfile(const QString& AFileName) = 0;              // 24
    virtual bool Savetofile(const QString& AFileName) = 0;                // 25
    // Returned by value, as all texts in this header are. The caller's copy therefore stays as it
    // was when the node changes later, and editing the copy has no effect until it goes back
    // through the setter.
    virtual QString GetBid() = 0;                                         // 26
    virtual void SetBid(const QString& AValue) = 0;                       // 27
    virtual QString GetFeeCode() = 0;                                     // 28
    virtual void SetFeeCode(const QString& AValue) = 0;                   // 29
    virtual bool GetHasZanguNode() = 0;                                   // 30
    virtual void SetHasZanguNode(bool AValue) = 0;                        // 31
    virtual bool ContainsCodeid(const QString& ACodeid) = 0;              // 32
    // Gives the count that goes with GetItems. IObjExData has a pair with the same names that
    // counts conversion items instead of child nodes, so take care which pointer the call is made
    // on.
    virtual int GetItemCount() = 0;                                       // 33
    virtual IObjectNode* GetItems(int AIndex) = 0;                        // 34
    virtual void ClearChildNodes() = 0;                                   // 35
    // The copy comes back through a reference to the caller's pointer, not as a result. The
    // argument must be a variable of exactly the type IObjectNode*; an IBillNode* variable does
    // not bind to it, even though the types are related.
    virtual void Clone(IObjectNode*& ATarget) = 0;                        // 36
    virtual void AddCloneNodes(IObjectNode* ASource) = 0;                 // 37
    virtual IObjData* GetData() = 0;                                      // 38
    virtual IObjView* GetView() = 0;                                      // 39
    virtual QString GetRemark() = 0;                                      // 40
    virtual void SetRemark(const QString& AValue) = 0;                    // 41
    virtual QString GetTempStr() = 0;                                     // 42
    virtual void SetTempStr(const QString& AValue) = 0;                   // 43
    virtual int GetSortCode() = 0;                                        // 44
    virtual void SetSortCode(int AValue) = 0;                             // 45
    virtual bool GetHasSplic() = 0;                                       // 46
    virtual void SetHasSplic(bool AValue) = 0;                            // 47
    // Takes a kind and returns the node, whereas AddNode takes a node that exists already, such as
    // one obtained from Clone. The result is the general interface, so entries of a special kind
    // have to be asked for separately.
    virtual IObjectNode* AddNewNode(int AKind) = 0;                       // 48
    virtual IObjectNode* InsertNewNode(int AIndex, int AKind) = 0;        // 49
    // Returns nothing, so a refused node is not reported here. A caller that must know can compare
    // GetParentNode of the node, or look for it with IndexOf.
    virtual void AddNode(IObjectNode* ANode) = 0;                         // 50
    virtual void InsertNode(int AIndex, IObjectNode* ANode) = 0;          // 51
    virtual int GetDynamicValuesCount() = 0;                              // 52
    // Reading by index gives text, while GetDynamicValueByName gives a double. For the text of a
    // named value there is GetDynamicValue on the node's IObjView.
    virtual QString GetDynamicValues(int AIndex) = 0;                     // 53
    virtual double GetDynamicValueByName(const QString& AName) = 0;       // 54
    virtual uint8_t GetAttrib() = 0;                                      // 55
    virtual void SetAttrib(uint8_t AValue) = 0;                           // 56
    virtual uint8_t GetOrigin() = 0;                                      // 57
    virtual void SetOrigin(uint8_t AValue) = 0;                           // 58
    virtual uint8_t GetExchangeMode() = 0;                                // 59
    virtual void SetExchangeMode(uint8_t AValue) = 0;                     // 60
    virtual int GetPartID() = 0;                                          // 61
    virtual void SetPartID(int AValue) = 0;                               // 62
    virtual bool GetHasScriptCalc() = 0;                                  // 63
    virtual QString GetGLJGUID() = 0;                                     // 64
    virtual void SetGLJGUID(const QString& AValue) = 0;                   // 65
    virtual QString GetTenderGUID() = 0;                                  // 66
    virtual void SetTenderGUID(const QString& AValue) = 0;                // 67
    // Searches by the number that GetID gives. IObjectNodeEx has a second pair, GetTreeId and
    // GetObjectByTreeID; both numbers are plain ints, so the compiler does not notice when one is
    // used to look up the other.
    virtual IObjectNode* GetObjectByID(int AID) = 0;                      // 68
    virtual IObjectNode* GetObjectByCodeid(const QString& ACodeid) = 0;   // 69
    virtual int GetAnswerID() = 0;                                        // 70
    virtual void Reserved71() = 0;                                        // 71, no effect
    virtual bool Calc() = 0;                                              // 72
    virtual IObjectNode* GetTopitem() = 0;                                // 73
    virtual IObjectNode* GetPrev() = 0;                                   // 74
    virtual IObjectNode* GetNext() = 0;                                   // 75
    // The two InPS entries take a parent as an argument, and their counterparts GetNext and
    // GetNofxNext take none. A loop should keep to one of the four throughout, since each is a
    // separate entry with its own sequence.
    virtual IObjectNode* GetNextInPS(IObjectNode* AParent) = 0;           // 76
    virtual IObjectNode* GetNofxNext() = 0;                               // 77
    virtual IObjectNode* GetNofxNextInPS(IObjectNode* AParent) = 0;       // 78
    virtual IObjectNode* GetPrevSibling() = 0;                            // 79
    virtual IObjectNode* GetNextSibling() = 0;                            // 80
    virtual IObjectNode* GetfirstChild() = 0;                             // 81
    virtual IObjectNode* GetStructNext() = 0;                             // 82
    // Asked of the parent with the child as argument, unlike GetPrevSibling and GetNextSibling,
    // which are asked of the child itself. Passing the parent's own pointer compiles too, as both
    // are IObjectNode*.
    virtual IObjectNode* GetPrevChild(IObjectNode* AChild) = 0;           // 83
    virtual IObjectNode* GetNextChild(IObjectNode* AChild) = 0;           // 84
    virtual IObjectNode* GetLastChild() = 0;                              // 85
    virtual bool GetIsLastNode() = 0;                                     // 86
    virtual IObjectNode* LocalNode(const QString& ALocalStr, bool ADeleteed) = 0;  // 87
    virtual bool CopyToClipboard() = 0;                                   // 88
    // IBasicNode has a const entry of the same name, and it hides this one in name lookup. A call
    // through an IBasicNode* therefore reaches entry 107 even when the pointer is not const, while
    // a call through an IObjectNode* reaches entry 89. A class that implements IBasicNode must
    // override both forms; leaving the const off the second one leaves the class abstract.
    virtual IBasicItem* GetBasicItem() = 0;                               // 89
    virtual void AddCopyNodes(IObjectNode* ASource) = 0;                  // 90
    virtual IObjVsView* GetVsView() = 0;                                  // 91
    virtual QString GetAnswerGuid() = 0;                                  // 92
    virtual void SetAnswerGuid(const QString& AValue) = 0;                // 93
    virtual int Reserved94() = 0;                                         // 94, always 0
    // Of the three attaching entries this is the one that gives an answer. Test the result before
    // giving up track of the new node, because AddNode and InsertNode are void and a caller used
    // to them easily drops it.
    virtual bool ReplaceItem(int AIndex, IObjectNode* ANewNode) = 0;      // 95
    // The last position of the common part. The derived interfaces count on from here, so one more
    // entry would take 97 and push IStructNode's GetBasicList to 98, IPriceNode's Getxxj from 118
    // to 119 and IStructRoot's own entry from 127 to 128. Callers built against the old numbering
    // would then reach the wrong functions.
    virtual int IndexOf(IObjectNode* ANode) = 0;                          // 96

protected:
    ~IObjectNode() = default;
};

// The node's second interface, used inside the program.
class IObjectNodeEx : public virtual IInterface {
public:
    // This table starts again at 3 because it derives from IInterface and not from IObjectNode. An
    // IObjectNode* does not convert to it implicitly; the object has to be asked for this IID, and
    // the same holds for the way back.
    static constexpr TGUID IID = TGUID::FromText("{4D9A8469-558F-41B9-8EB4-A9D7975B1562}");
    // The fx entries and the script entries repeat the pattern of IObjectNode's AddNewNode and
    // InsertNewNode with identical parameters. Choosing the wrong family still compiles, so only
    // the name tells which kind of child is meant.
    virtual IObjectNode* AddNewfxNode(int AKind) = 0;                     // 3
    virtual IObjectNode* InsertNewfxNode(int AIndex, int AKind) = 0;      // 4
    virtual void AddfxNode(IObjectNode* ANode) = 0;                       // 5
    virtual void InsertfxNode(int AIndex, IObjectNode* ANode) = 0;        // 6
    virtual IObjectNode* AddNewScriptNode(int AKind) = 0;                 // 7
    virtual IObjectNode* InsertNewScriptNode(int AIndex, int AKind) = 0;  // 8
    virtual void SetScriptCodeText(const QString& AText) = 0;             // 9
    virtual QString GetScriptCodeText() = 0;                              // 10
    // Works by index and answers with a bool. IndexOf on IObjectNode turns a node pointer into an
    // index for the calls that need one.
    virtual bool DeleteNode(int AIndex) = 0;                              // 11
    virtual int GetCalcType() = 0;                                        // 12
    // Takes no mode, unlike ExAdd, ExInsert, ExDelete and ExReplace, which each carry one as their
    // last argument.
    virtual void ExUndo(IObjectNode* ANode) = 0;                          // 13
    virtual void ExUndoAll() = 0;                                         // 14
    virtual void ExAdd(IObjectNode* ANode, uint8_t AMode) = 0;            // 15
    // The reference node comes first and the node to insert second. Both have the same type, so
    // swapped arguments compile without a warning.
    virtual void ExInsert(IObjectNode* AReferNode, IObjectNode* ANode, uint8_t AMode) = 0;  // 16
    virtual void ExDelete(IObjectNode* ANode, uint8_t AMode) = 0;         // 17
    // The destination stands before the source, the reverse of the common from-to order, and the
    // compiler cannot tell the two pointers apart.
    virtual void ExReplace(IObjectNode* ADestination, IObjectNode* ASource,
                           uint8_t AMode) = 0;                            // 18
    // IRationNode declares the same signature at its position 97. A class that implements both
    // interfaces fills both entries with one override, so the two ways lead to the same function.
    virtual IObjExData* GetExData() = 0;                                  // 19
    // Three bools in a row are easy to mix up at the call, so name them there. IPriceNode has a
    // Copyfrom without the last one; that is a different overload, and a class that implements
    // both interfaces has to provide both.
    virtual void Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                          bool AKeepTenderGuid) = 0;                      // 20
    virtual int GetTreeId() = 0;                                          // 21
    virtual IObjectNode* GetObjectByTreeID(int ATreeId) = 0;              // 22
    virtual QString SavetoJSON() = 0;                                     // 23
    virtual bool LoadfromJSON(const QString& AText) = 0;                  // 24
    // Gives JSON access as an interface of its own, for code that knows IJSONDATA but not this
    // table.
    virtual IJSONDATA* GetJSONData() = 0;                                 // 25

protected:
    ~IObjectNodeEx() = default;
};

// Position 97 is also the first own entry of ISheetNode, IBillNode, IRationNode and IBasicNode,
// with a different meaning in each. A position says something only together with the interface it
// was counted in.
class IStructNode : public virtual IObjectNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{A3135EA6-A745-449E-9878-513AEE7639FE}");
    virtual IBasicList* GetBasicList() = 0;                               // 97
    virtual IFee* GetFee() = 0;                                           // 98
    // Selects by text, where the next entry selects by the byte type that GetAttrib returns. Both
    // answer with a bool, so test it before relying on copied content.
    virtual bool CopyfromTemplateBidStr(const QString& ABidStr) = 0;      // 99
    virtual bool CopyfromTemplateByAttrib(uint8_t AAttrib) = 0;           // 100
    virtual int GetSheetCount() = 0;                                      // 101
    // The index goes with GetSheetCount and not with GetItemCount, which belongs to the general
    // child list of IObjectNode.
    virtual ISheetNode* GetSheetNodes(int AIndex) = 0;                    // 102
    virtual ICostTableList* GetCostTableList() = 0;                       // 103
    virtual bool LoadAllSheetsByLazy() = 0;                               // 104
    // Creating, deleting, fetching and testing are four separate entries for this list.
    // HasFileInfoList lets a caller test before using the pointer from GetFileInfoList. The index
    // table further down has the fetch and the test, but no entry to create or delete it.
    virtual void CreateFileInfoList() = 0;                                // 105
    virtual void DeleteFileInfoList() = 0;                                // 106
    virtual ICustomNode* GetFileInfoList() = 0;                           // 107
    virtual bool HasFileInfoList() = 0;                                   // 108
    virtual int GetClonefromInTemplate() = 0;                             // 109
    virtual void SetClonefromInTemplate(int AValue) = 0;                  // 110
    virtual bool GetIsTender() = 0;                                       // 111
    virtual void SetIsTender(bool AValue) = 0;                            // 112
    virtual ICustomNode* GetDynamicData() = 0;                            // 113
    virtual QString GetBidStr() = 0;                                      // 114
    // Returns a full node, while GetDynamicData two entries earlier returns only an ICustomNode.
    // Tree navigation is therefore possible on this result without a further interface request.
    virtual IObjectNode* GetCustomData() = 0;                             // 115
    virtual QString GetDataBaseIndexStr() = 0;                            // 116
    virtual int GetCurrentSheetIndex() = 0;                               // 117
    virtual QString GetBillCode() = 0;                                    // 118
    virtual void SetBillCode(const QString& AValue) = 0;                  // 119
    virtual double GetBuildArea() = 0;                                    // 120
    virtual void SetBuildArea(double AValue) = 0;                         // 121
    virtual ICustomNode* GetIndexTable() = 0;                             // 122
    virtual bool HasIndexTable() = 0;                                     // 123
    virtual void AssignCodeid(IObjectNode* ANode) = 0;                    // 124
    // The setter stands before the getter here, against the order of the other pairs in this
    // interface. Leave it so: swapping the two lines would exchange positions 125 and 126, and a
    // caller built earlier would write where it means to read.
    virtual void SetBuildingCount(int AValue) = 0;                        // 125
    virtual int GetBuildingCount() = 0;                                   // 126

protected:
    ~IStructNode() = default;
};

// The project root's interface: the entries of IStructNode and one of its own.
class IStructRoot : public virtual IStructNode {
public:
    // Hides the IID inherited from IStructNode. Without a constant of its own, IStructRoot::IID
    // would still compile and would give IStructNode's identifier, so a request for the root would
    // be answered by any struct node.
    static constexpr TGUID IID = TGUID::FromText("{73542C8C-8B1D-43BE-8A53-B58C91E112C6}");
    virtual void RebuildBasicLists() = 0;                                 // 127

protected:
    ~IStructRoot() = default;
};

// Reached from a node by GetSheetNode or from an IStructNode by GetSheetNodes. Both give this type
// directly, so the title can be used without a cast.
class ISheetNode : public virtual IObjectNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{DFD4E35D-91DD-4813-B81B-38848BBFF02D}");
    virtual QString GetTitle() = 0;                                       // 97
    virtual void SetTitle(const QString& AValue) = 0;                     // 98

protected:
    ~ISheetNode() = default;
};

// The division's interface: exactly the entries of IObjectNode. Its identifier is this
// program's own.
class IPartNode : public virtual IObjectNode {
public:
    // With no entries added, this constant and the C++ type are what tell a division from any
    // other node. A request by IID works where comparing tables would show no difference.
    static constexpr TGUID IID = TGUID::FromText("{5B1E7C3A-2F64-4D8E-9A51-C7D03E6B2F19}");

protected:
    ~IPartNode() = default;
};

class IBillNode : public virtual IObjectNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{C347A3EE-38BD-42A6-BC13-B0320ABEA519}");
    virtual QString GetContent() = 0;                                     // 97
    virtual void SetContent(const QString& AText) = 0;                    // 98
    virtual bool GetIsKeyBill() = 0;                                      // 99
    virtual void SetIsKeyBill(bool AValue) = 0;                           // 100
    // There is no matching getter in this interface. Amounts are read from the node's records,
    // through GetAmount on the IObjView or the IObjData.
    virtual void SetAmount(double AValue) = 0;                            // 101
    virtual uint8_t GetTenderUpdateState() = 0;                           // 102
    virtual void SetTenderUpdateState(uint8_t AValue) = 0;                // 103
    // The rate is kept as text, unlike the numeric factor in GetBillFactor, so a caller has to
    // parse it before calculating with it.
    virtual QString GetCalcRate() = 0;                                    // 104
    virtual void SetCalcRate(const QString& AValue) = 0;                  // 105
    virtual QString GetIndexItem() = 0;                                   // 106
    virtual void SetIndexItem(const QString& AValue) = 0;                 // 107
    virtual double GetBillFactor() = 0;                                   // 108
    virtual void SetBillFactor(double AValue) = 0;                        // 109

protected:
    ~IBillNode() = default;
};

class IRationNode : public virtual IObjectNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{DDE760D5-848C-4991-AFC4-F07FEC967778}");
    // Gives a ration caller the conversion data without asking for IObjectNodeEx first. Being
    // pointer-valued, it can give nullptr, so test it before using the rates or items.
    virtual IObjExData* GetExData() = 0;                                  // 97
    virtual QString GetScriptXParam() = 0;                                // 98
    virtual void SetScriptXParam(const QString& AValue) = 0;              // 99
    virtual QString GetScriptYParam() = 0;                                // 100
    virtual void SetScriptYParam(const QString& AValue) = 0;              // 101
    virtual QString GetScriptZParam() = 0;                                // 102
    virtual void SetScriptZParam(const QString& AValue) = 0;              // 103
    // The setters of this pair and the next come before their getters, while the script parameters
    // above have the getter first. The order fixes the positions, so the pairs must not be
    // rearranged to match.
    virtual void SetJobContent(const QString& AValue) = 0;                // 104
    virtual QString GetJobContent() = 0;                                  // 105
    virtual void SetAnNote(const QString& AValue) = 0;                    // 106
    virtual QString GetAnNote() = 0;                                      // 107
    // Read only in this table; the lines of a conversion are changed through SetExchangeContent on
    // an IExchangeItem.
    virtual QString GetExchangeText() = 0;                                // 108
    virtual QString GetIndexItem() = 0;                                   // 109
    virtual void SetIndexItem(const QString& AValue) = 0;                 // 110
    virtual double GetRationFactor() = 0;                                 // 111
    virtual void SetRationFactor(double AValue) = 0;                      // 112

protected:
    ~IRationNode() = default;
};

class IBasicNode : public virtual IObjectNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{E88C9091-C336-4AE5-8CD9-E6694AF3C4A6}");
    virtual bool GetMainBasic() = 0;                                      // 97
    virtual void SetMainBasic(bool AValue) = 0;                           // 98
    virtual QString GetMakeIn() = 0;                                      // 99
    virtual void SetMakeIn(const QString& AValue) = 0;                    // 100
    virtual bool GetPrimary() = 0;                                        // 101
    virtual void SetPrimary(bool AValue) = 0;                             // 102
    virtual QString GetdcCode() = 0;                                      // 103
    virtual void SetdcCode(const QString& AValue) = 0;                    // 104
    virtual double Getdcxs() = 0;                                         // 105
    virtual void Setdcxs(double AValue) = 0;                              // 106
    // A table entry of its own beside IObjectNode's GetBasicItem (89): declared const only
    // so that C++ gives it a slot of its own instead of overriding entry 89.
    virtual IBasicItem* GetBasicItem() const = 0;                         // 107
    // An int, whereas GetTenderUpdateState of a bill is a byte, so the two cannot share a variable
    // type without a conversion.
    virtual int GetTenderMaterialType() = 0;                              // 108
    virtual void SetTenderMaterialType(int AValue) = 0;                   // 109
    virtual QString GetMaterialCategory() = 0;                            // 110
    virtual void SetMaterialCategory(const QString& AValue) = 0;          // 111
    // IObjData has a pair with the same names at positions 38 and 39. They are entries of another
    // object, so a caller has to decide whether it means the node or its record.
    virtual double GetProTaxPrice() = 0;                                  // 112
    virtual void SetProTaxPrice(double AValue) = 0;                       // 113
    virtual double GetTaxRate() = 0;                                      // 114
    virtual void SetTaxRate(double AValue) = 0;                           // 115
    virtual double GetLossRate() = 0;                                     // 116
    virtual void SetLossRate(double AValue) = 0;                          // 117

protected:
    ~IBasicNode() = default;
};

class IPriceNode : public virtual IBasicNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{E9F2465F-3901-42BD-9DAA-A8D184DD7F64}");
    // Continues after IBasicNode's last entry, 117. The interface has no entry that gives the
    // number of values, so the caller has to know the range of the index.
    virtual double Getxxj(int AIndex) = 0;                                // 118
    // Index first, value second. C++ converts between int and double by itself, so Setxxj(2.5, 3)
    // compiles, cuts the index to 2 and passes 3.0 as the value.
    virtual void Setxxj(int AIndex, double AValue) = 0;                   // 119
    virtual void Copyfrom(IObjectNode* ASource, bool AOnlySelf, bool Afromtemplate) = 0;  // 120
    // The month is a plain int and its first value is not expressed in the type. Use the same
    // counting for the getter and the setter.
    virtual double GetMonthPrice(int AMonth) = 0;                         // 121
    virtual void SetMonthPrice(int AMonth, double AValue) = 0;            // 122
    virtual double GetInfoPrice() = 0;                                    // 123
    virtual double GetSupplyPrice() = 0;                                  // 124
    // The two getters come first and then the two setters, not getter and setter in turn. A new
    // pair must follow after the last entry and not be slotted in here.
    virtual void SetInfoPrice(double AValue) = 0;                         // 125
    virtual void SetSupplyPrice(double AValue) = 0;                       // 126
    // Returns the price interface itself, as AddPartNode returns the division's, so both avoid the
    // interface request that the general AddNewNode calls for.
    virtual IPriceNode* AddPriceNode() = 0;                               // 127
    virtual IPartNode* AddPartNode() = 0;                                 // 128

protected:
    ~IPriceNode() = default;
};

// A node's library reference data.
class IObjData : public virtual ICustomNode {
public:
    // The numbering starts at 3, so ICustomNode adds no numbered entries after the base ones. Up
    // to position 15 this table runs parallel to IObjView, but at 16 it has GetIndStr where
    // IObjView has GetAmountExpression; the two are not interchangeable.
    static constexpr TGUID IID = TGUID::FromText("{6ECA27ED-4FF4-4160-A4B2-129A90020027}");
    virtual IObjectNode* GetOwner() = 0;                                  // 3
    virtual QString GetFastCode() = 0;                                    // 4
    virtual void SetFastCode(const QString& AValue) = 0;                  // 5
    virtual QString GetCode() = 0;                                        // 6
    virtual void SetCode(const QString& AValue) = 0;                      // 7
    virtual QString GetName() = 0;                                        // 8
    virtual void SetName(const QString& AValue) = 0;                      // 9
    virtual QString GetSimpleName() = 0;                                  // 10
    virtual void SetSimpleName(const QString& AValue) = 0;                // 11
    // Spelled with a small n, while IObjView has GetSpecName. C++ treats these as two names, so a
    // template written for both records cannot use a single call for this field.
    virtual QString GetSpecname() = 0;                                    // 12
    virtual void SetSpecname(const QString& AValue) = 0;                  // 13
    virtual QString GetUnits() = 0;                                       // 14
    virtual void SetUnits(const QString& AValue) = 0;                     // 15
    virtual QString GetIndStr() = 0;                                      // 16
    virtual void SetIndStr(const QString& AValue) = 0;                    // 17
    virtual int GetUnitsRate() = 0;                                       // 18
    virtual void SetUnitsRate(int AValue) = 0;                            // 19
    // Here the amount can be written directly. IObjView has no such setter, only one for the
    // expression text.
    virtual double GetAmount() = 0;                                       // 20
    virtual void SetAmount(double AValue) = 0;                            // 21
    virtual double GetPrice() = 0;                                        // 22
    virtual void SetPrice(double AValue) = 0;                             // 23
    virtual double GetBudgetPrice() = 0;                                  // 24
    virtual void SetBudgetPrice(double AValue) = 0;                       // 25
    // The six component pairs from here to SetQtf stand in the same order in IObjView, and the
    // rates of IObjExData follow that order too. Code that walks them side by side depends on
    // this.
    virtual double GetRgf() = 0;                                          // 26
    virtual void SetRgf(double AValue) = 0;                               // 27
    virtual double GetClf() = 0;                                          // 28
    virtual void SetClf(double AValue) = 0;                               // 29
    virtual double GetJxf() = 0;                                          // 30
    virtual void SetJxf(double AValue) = 0;                               // 31
    virtual double GetZcf() = 0;                                          // 32
    virtual void SetZcf(double AValue) = 0;                               // 33
    virtual double GetSbf() = 0;                                          // 34
    virtual void SetSbf(double AValue) = 0;                               // 35
    virtual double GetQtf() = 0;                                          // 36
    virtual void SetQtf(double AValue) = 0;                               // 37
    virtual double GetProTaxPrice() = 0;                                  // 38
    virtual void SetProTaxPrice(double AValue) = 0;                       // 39

protected:
    ~IObjData() = default;
};

// A node's working values.
class IObjView : public virtual ICustomNode {
public:
    // Being a separate table from IObjData, it has its own price and components. Setting one
    // through this interface is a different call from setting the field of the same name on the
    // other record, so choose the record first.
    static constexpr TGUID IID = TGUID::FromText("{626AFF4C-2F2D-4E32-8188-A758EF350770}");
    virtual IObjectNode* GetOwner() = 0;                                  // 3
    virtual QString GetFastCode() = 0;                                    // 4
    virtual void SetFastCode(const QString& AValue) = 0;                  // 5
    virtual QString GetCode() = 0;                                        // 6
    virtual void SetCode(const QString& AValue) = 0;                      // 7
    virtual QString GetName() = 0;                                        // 8
    virtual void SetName(const QString& AValue) = 0;                      // 9
    virtual QString GetSimpleName() = 0;                                  // 10
    virtual void SetSimpleName(const QString& AValue) = 0;                // 11
    virtual QString GetSpecName() = 0;                                    // 12
    virtual void SetSpecName(const QString& AValue) = 0;                  // 13
    virtual QString GetUnits() = 0;                                       // 14
    virtual void SetUnits(const QString& AValue) = 0;                     // 15
    // Text, with GetAmount next to it as the number. This table has a setter for the expression
    // and none for the amount.
    virtual QString GetAmountExpression() = 0;                            // 16
    virtual void SetAmountExpression(const QString& AValue) = 0;          // 17
    virtual double GetAmount() = 0;                                       // 18
    virtual double GetCollectAmount() = 0;                                // 19
    // The attribute is an int here, although GetAttrib on the node returns a byte. Passing that
    // byte on widens it without loss.
    virtual double UnitAmount(int AAttrib) = 0;                           // 20
    virtual int GetUnitsRate() = 0;                                       // 21
    virtual void SetUnitsRate(int AValue) = 0;                            // 22
    virtual QString GetIndStr() = 0;                                      // 23
    virtual void SetIndStr(const QString& AValue) = 0;                    // 24
    virtual QString GetIndContent() = 0;                                  // 25
    virtual void SetIndContent(const QString& AValue) = 0;                // 26
    // The price and six components from here to position 40 come again with De in their names 16
    // positions later: GetPrice is 27 and GetDePrice 43, GetQtf is 39 and GetDeQtf 55.
    virtual double GetPrice() = 0;                                        // 27
    virtual void SetPrice(double AValue) = 0;                             // 28
    virtual double GetRgf() = 0;                                          // 29
    virtual void SetRgf(double AValue) = 0;                               // 30
    virtual double GetClf() = 0;                                          // 31
    virtual void SetClf(double AValue) = 0;                               // 32
    virtual double GetJxf() = 0;                                          // 33
    virtual void SetJxf(double AValue) = 0;                               // 34
    virtual double GetZcf() = 0;                                          // 35
    virtual void SetZcf(double AValue) = 0;                               // 36
    virtual double GetSbf() = 0;                                          // 37
    virtual void SetSbf(double AValue) = 0;                               // 38
    virtual double GetQtf() = 0;                                          // 39
    virtual void SetQtf(double AValue) = 0;                               // 40
    // The one pair between the two price groups that has no De counterpart, so a loop over both
    // groups has to leave it out.
    virtual double GetZgf() = 0;                                          // 41
    virtual void SetZgf(double AValue) = 0;                               // 42
    virtual double GetDePrice() = 0;                                      // 43
    virtual void SetDePrice(double AValue) = 0;                           // 44
    virtual double GetDeRgf() = 0;                                        // 45
    virtual void SetDeRgf(double AValue) = 0;                             // 46
    virtual double GetDeClf() = 0;                                        // 47
    virtual void SetDeClf(double AValue) = 0;                             // 48
    virtual double GetDeJxf() = 0;                                        // 49
    virtual void SetDeJxf(double AValue) = 0;                             // 50
    virtual double GetDeZcf() = 0;                                        // 51
    virtual void SetDeZcf(double AValue) = 0;                             // 52
    virtual double GetDeSbf() = 0;                                        // 53
    virtual void SetDeSbf(double AValue) = 0;                             // 54
    virtual double GetDeQtf() = 0;                                        // 55
    virtual void SetDeQtf(double AValue) = 0;                             // 56
    // Five lettered prices, then five lettered texts, then flags for the first three letters. A
    // letter's getters can be found by counting: for C, the third, 57 + 2 * 2 = 61 for the price,
    // 67 + 2 * 2 = 71 for the text and 78 + 2 * 2 = 82 for the flag.
    virtual double GetA_dj() = 0;                                         // 57
    virtual void SetA_dj(double AValue) = 0;                              // 58
    virtual double GetB_dj() = 0;                                         // 59
    virtual void SetB_dj(double AValue) = 0;                              // 60
    virtual double GetC_dj() = 0;                                         // 61
    virtual void SetC_dj(double AValue) = 0;                              // 62
    virtual double GetD_dj() = 0;                                         // 63
    virtual void SetD_dj(double AValue) = 0;                              // 64
    virtual double GetE_dj() = 0;                                         // 65
    virtual void SetE_dj(double AValue) = 0;                              // 66
    virtual QString GetA_Wb() = 0;                                        // 67
    virtual void SetA_Wb(const QString& AValue) = 0;                      // 68
    virtual QString GetB_Wb() = 0;                                        // 69
    virtual void SetB_Wb(const QString& AValue) = 0;                      // 70
    virtual QString GetC_Wb() = 0;                                        // 71
    virtual void SetC_Wb(const QString& AValue) = 0;                      // 72
    virtual QString GetD_Wb() = 0;                                        // 73
    virtual void SetD_Wb(const QString& AValue) = 0;                      // 74
    virtual QString GetE_Wb() = 0;                                        // 75
    virtual void SetE_Wb(const QString& AValue) = 0;                      // 76
    // Has no setter, and so shifts the flags behind it to even positions for the getters: 78, 80
    // and 82.
    virtual double GetOsPrice() = 0;                                      // 77
    // Flags exist for A, B and C alone. Code that loops over all five letters must stop here after
    // the third.
    virtual bool GetA_XZ() = 0;                                           // 78
    virtual void SetA_XZ(bool AValue) = 0;                                // 79
    virtual bool GetB_XZ() = 0;                                           // 80
    virtual void SetB_XZ(bool AValue) = 0;                                // 81
    virtual bool GetC_XZ() = 0;                                           // 82
    virtual void SetC_XZ(bool AValue) = 0;                                // 83
    // Like GetCollectAmount at position 19, but with a node as a limit. As an added argument could
    // not be put into the earlier entry without changing its signature, the two are separate
    // functions.
    virtual double GetCollectAmountUpTo(IObjectNode* AStop) = 0;          // 84
    // Looks up by name and returns text, while GetDynamicValueByName on the node returns a double
    // for a name.
    virtual QString GetDynamicValue(const QString& AName) = 0;            // 85
    // Has the same parameter as SetName and no getter of its own; the name is read with GetName.
    // Exchanging the two setters compiles, so choose between them deliberately.
    virtual void SetNameOutUndo(const QString& AValue) = 0;               // 86

protected:
    ~IObjView() = default;
};

// A node's audit values: the working-value entries, then the audited changes.
class IObjVsView : public virtual IObjView {
public:
    // Since the interface derives from IObjView, a pointer to it can be given to any function that
    // takes working values. The function then acts on this record, not on the one from GetView,
    // and its setters are available too.
    static constexpr TGUID IID = TGUID::FromText("{DCA96BC9-904E-445E-849B-910BBE1B447D}");
    // Both audited changes can only be read; the inherited setters are the only writing entries of
    // this interface.
    virtual double GetIncValue() = 0;                                     // 87
    virtual double GetDecValue() = 0;                                     // 88

protected:
    ~IObjVsView() = default;
};

// One conversion item of a node: a titled set of content lines with its parameters.
class IExchangeItem : public virtual ICustomNode {
public:
    // Items come from AddExChangeItemIntf, InsertExChangeItemIntf or GetItems of an IObjExData.
    // This table has no GetOwner, so a caller that wants to apply or undo the item should keep the
    // IObjExData pointer as well.
    static constexpr TGUID IID = TGUID::FromText("{01AACEC1-6DAD-4354-9FDE-0BC1C0953A73}");
    virtual bool GetSelected() = 0;                                       // 3
    virtual void SetSelected(bool AValue) = 0;                            // 4
    virtual QString GetTitle() = 0;                                       // 5
    virtual void SetTitle(const QString& AValue) = 0;                     // 6
    virtual QString GetExchangeContent() = 0;                             // 7
    virtual void SetExchangeContent(const QString& AText) = 0;            // 8
    virtual QString GetParam(const QString& ALetter) = 0;                 // 9
    // Letter and value are both texts, so swapped arguments compile and would address a parameter
    // by its value. The same applies to SetParamDef.
    virtual void SetParam(const QString& ALetter, const QString& AValue) = 0;  // 10
    // Returns an int in spite of its question-like name. Compare it with 0: a result of 2 is not
    // equal to true.
    virtual int HasParamDefs() = 0;                                       // 11
    virtual QString GetParamDef(const QString& ALetter) = 0;              // 12
    virtual void SetParamDef(const QString& ALetter, const QString& AValue) = 0;  // 13

protected:
    ~IExchangeItem() = default;
};

// A node's conversion data: its conversion items and the owner's conversion coefficients.
class IObjExData : public virtual ICustomNode {
public:
    // The table holds two things: coefficients of the owner at positions 4 to 17, and the list of
    // conversion items from 18 on. Calls on one item take either an index or the item pointer,
    // depending on the entry.
    static constexpr TGUID IID = TGUID::FromText("{3A039E98-6F3E-4AB4-9566-7A8740971F67}");
    virtual IObjectNode* GetOwner() = 0;                                  // 3
    virtual double GetrgRate() = 0;                                       // 4
    virtual void SetrgRate(double ARate) = 0;                             // 5
    virtual double GetclRate() = 0;                                       // 6
    virtual void SetclRate(double ARate) = 0;                             // 7
    virtual double GetjxRate() = 0;                                       // 8
    virtual void SetjxRate(double ARate) = 0;                             // 9
    virtual double GetzcRate() = 0;                                       // 10
    virtual void SetzcRate(double ARate) = 0;                             // 11
    virtual double GetsbRate() = 0;                                       // 12
    virtual void SetsbRate(double ARate) = 0;                             // 13
    virtual double GetqtRate() = 0;                                       // 14
    virtual void SetqtRate(double ARate) = 0;                             // 15
    // A seventh factor after the six component rates, and the one that concerns the amount instead
    // of a component.
    virtual double GetAmountRate() = 0;                                   // 16
    virtual void SetAmountRate(double ARate) = 0;                         // 17
    virtual void ItemClear() = 0;                                         // 18
    // Takes an index as GetItems does, but the apply and undo entries take the item itself. When
    // deleting in a loop, go from the last index to the first, so that a shift of later items
    // cannot make the loop skip one.
    virtual void DeleteExChangeItem(int AIndex) = 0;                      // 19
    // The suffix keeps the plain name free. C++ cannot overload by return type alone, so an
    // implementing class could not otherwise have a method with the same parameters that returns
    // its own item class.
    virtual IExchangeItem* AddExChangeItemIntf() = 0;                     // 20 AddExChangeItem
    virtual IExchangeItem* InsertExChangeItemIntf(int AIndex) = 0;        // 21 InsertExChangeItem
    // Differs from the next entry by one letter and by the argument: this one covers the list,
    // that one a single item. The undo pair is divided in the same way.
    virtual void DoExchangeItems() = 0;                                   // 22
    virtual void DoExchangeItem(IExchangeItem* AItem) = 0;                // 23
    // An override has to copy this spelling exactly. Writing the word in the usual way declares a
    // new function and leaves the class abstract; marking it override makes the compiler name the
    // mismatch.
    virtual void UndoExchangeItmes() = 0;                                 // 24
    virtual void UndoExchangeItem(IExchangeItem* AItem) = 0;              // 25
    // Bounds the index for GetItems. Read it again after ItemClear, an insertion or a deletion
    // instead of keeping an earlier count.
    virtual int GetItemCount() = 0;                                       // 26
    virtual IExchangeItem* GetItems(int AIndex) = 0;                      // 27

protected:
    ~IObjExData() = default;
};

}  // namespace qv::model
