#pragma once
// The node of which every document tree is made: its fields, its identity and links, the
// navigation through the tree and the editing operations that keep the tree, the resource
// summary, the undo stacks, the document's events and the automatic calculation in step.
// The stored and JSON forms are in object_node_stream.cpp.

#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/nodes/node_children.h"
#include "model/nodes/node_part.h"
#include "model/interfaces/object_node_intf.h"
#include "model/content/rare_values.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QJsonObject;

namespace qv::model {

class TModelDocument;
class TObjData;
class TObjView;
class TObjVsView;
class TObjExData;
class TUnData;
class TUndoList;

enum TUndoAction : uint8_t;  // model_document.h

enum TPostionModeType : uint8_t { pmtSheetPage = 0, pmtExchagnePage = 1 };
enum TOriginType : uint8_t { OtFile = 0, OtTemp = 1, OtTender = 2 };
enum TExchangeModeType : uint8_t {
    emtNone = 0,
    emtExchange = 1,
    emtNew = 2,
    emtDelete = 3,
    emtRepalce = 4,
    emtByRepalce = 5,
    emtRepalceTong = 6,
    emtByRepalceTong = 7,
};
enum TCalcType : uint8_t { cat_Base = 0, cat_Script = 1, cat_None = 2 };
// What OnAfterExchange reports.
enum TExChangeType : uint8_t {
    reNone = 0,
    reAdd = 1,
    reDelete = 2,
    reInsert = 3,
    reReplace = 4,
    reUndo = 5,
    reUndoall = 6,
    reAmount = 7,
    reAStarExchange = 8,
};

inline constexpr int NoNodeColor = 0x1FFFFFFF;

struct TFeeItemValues;
class IFee;
class TAmmountExpression;

// A fee record (a node's own one or a record of the project's fee list); the fee layer
// supplies the class through RegisterNodeFeeClass.
class TNodeFee {
public:
    virtual ~TNodeFee() = default;
    virtual std::unique_ptr<TNodeFee> Clone() const = 0;
    virtual void SavetoWriter(filer::TWriter& AWriter, int AVer) = 0;
    virtual bool LoadfromReader(filer::TReader& AReader, int AVer) = 0;
    // The items the node calculation evaluates, in column order.
    virtual int CalcItemCount() const { return 0; }
    virtual const TFeeItemValues* CalcItem(int /*AIndex*/) const { return nullptr; }
    // Takes the items (and the template flag) of ASource; the record's code and name stay.
    virtual void CloneItemsFrom(const TNodeFee& /*ASource*/) {}
    // The record as handed to scripts and plug-ins; nullptr when it has no interface.
    virtual IFee* FeeInterface() { return nullptr; }
};
void RegisterNodeFeeClass(std::function<std::unique_ptr<TNodeFee>()> ACreator);
// nullptr when no class is registered.
std::unique_ptr<TNodeFee> CreateNodeFee();

class TObjectNode : public TBudgetStroage, public TObjectNodeIntf {
public:
    TObjectNode();
    ~TObjectNode() override;

    // ---- fields -------------------------------------------------------------------------
    // Numbers and flags first, so that they pack without gaps.
    int ID = -1;
    int GroupID = -1;
    int TreeId = -1;
    int Unid = -1;
    int Level = -1;
    int SortCode = 0;
    int PartID = -1;
    int NodeColor = NoNodeColor;
    TNodeType NodeType = ntObject;
    bool Selected = false;
    TPostionModeType PostionMode = pmtSheetPage;
    bool Expanded = true;
    TAttrib Attrib = saNone;
    TOriginType Origin = OtFile;
    TExchangeModeType ExchangeMode = emtNone;
    TCalcType CalcType = cat_Base;
    bool HasSplic = true;
    bool HasZanguNode = false;
    bool LocalCost = false;
    QString GLJGUID;
    QString FeeCode;
    QString Bid;
    // The line number, the scratch text and the remark, like the tender links below, are
    // empty on most nodes: one word each until set.
    TNodeText LineNo;
    TNodeText TempStr;  // never stored
    TNodeText Remark;
    TNodePart<TObjData> FData{this};      // the own library record
    std::unique_ptr<TObjView> View;
    std::unique_ptr<TObjVsView> VsView;   // optional
    TNodePart<TObjExData> ExData{this};
    TNodePart<TUnData> UnData{this};
    // The script lines, the texts and the hook below are empty on most nodes: one word each
    // until set.
    TNodeStrings ScriptCode;
    TNodeText AnswerGuid;
    TNodeText TenderGUID;
    TNodeText VarCode;
    TNodeText ExtText;
    TNodeText LocalCostText;
    std::unique_ptr<TNodeFee> Fee;        // optional
    // Called after a node has read its children, with a flag initialised to false.
    TNodeHook<void(TObjectNode*, bool&)> OnNodeLoaded;

    // The effective library record: the data pool's entry for a Dataid of 0 or more that the
    // pool holds, else the own record.
    TObjData* Data() const;
    TObjData* OwnData() const { return FData.get(); }
    // The same records for reading only: a node that has no own record yet reads the values
    // of a fresh one, and none is made for it.
    const TObjData& DataValues() const;
    const TObjData& OwnDataValues() const;

    // ---- links --------------------------------------------------------------------------
    TObjectNode* ParentNode() const { return fParent; }
    // The links are found once by walking up and kept; the summary's filing asks for them at
    // every line, so the kept answer is read here without a call.
    TModelDocument* BaseFile() { return fDocument ? fDocument : FindBaseFile(); }
    void SetBaseFile(TModelDocument* ADocument) { fDocument = ADocument; }
    TObjectNode* StructNode() {
        return NodeType == ntStruct ? this : fStructNode ? fStructNode : FindStructNode();
    }
    TObjectNode* SheetNode() {
        return NodeType == ntSheet ? this : fSheetNode ? fSheetNode : FindSheetNode();
    }
    bool IsAnalysis() const { return PostionMode == pmtExchagnePage; }
    bool HasScriptCalc() const { return CalcType == cat_Script; }
    // A page's undo stacks; nullptr for every other node.
    virtual TUndoList* GetUndoList() { return nullptr; }
    virtual TUndoList* GetRedoList() { return nullptr; }
    // The kind a blank child of a page gets.
    virtual TAttrib PageOption() const { return saBlank; }

    // ---- children and navigation ----------------------------------------------------------
    int NodeCount() const { return int(fChildren.size()); }
    TObjectNode* Nodes(int AIndex) const;
    bool HasChild() const { return !fChildren.empty(); }
    int IndexOf(const TObjectNode* ANode) const;
    int IndexInParent() const { return fParent ? fParent->IndexOf(this) : -1; }
    bool GetIsLastNode() const;
    int NodefxCount() const;
    TObjectNode* Nodefxs(int AIndex) const;
    TObjectNode* GetObjectByID(int AID);
    TObjectNode* GetObjectByTreeID(int ATreeID);
    QString NodeText() const;
    int GetDynamicValuesCount() const;
    QString GetDynamicValues(int AIndex) const;

    TObjectNode* GetfirstChild2() const { return Nodes(0); }
    TObjectNode* GetTopitem2() const { return Nodes(0); }
    TObjectNode* GetLastChild2() const { return Nodes(NodeCount() - 1); }
    TObjectNode* GetNextSibling2() const;
    TObjectNode* GetPrevSibling2() const;
    TObjectNode* GetNextChild2(const TObjectNode* AChild) const;
    TObjectNode* GetPrevChild2(const TObjectNode* AChild) const;
    TObjectNode* GetNext2() const;
    TObjectNode* GetPrev2() const;
    TObjectNode* GetNofxNext2() const;
    TObjectNode* GetStructNext2() const;

    // ---- editing --------------------------------------------------------------------------
    void AddNode(std::unique_ptr<TObjectNode> ANode);
    void AddfxNode(std::unique_ptr<TObjectNode> ANode);
    // Nothing (the node is freed) when AIndex is not an existing index.
    void InsertNode(int AIndex, std::unique_ptr<TObjectNode> ANode);
    void InsertfxNode(int AIndex, std::unique_ptr<TObjectNode> ANode);
    void InsertNodeBefore(const TObjectNode* ARefNode, std::unique_ptr<TObjectNode> ANode);
    bool DeleteNode(int AIndex);
    // DeleteNode that hands the removed line, unlinked, to AKept instead of freeing it: a
    // caller removing many lines frees them later, off the path a user waits on.
    bool DeleteNodeInto(int AIndex, std::vector<std::unique_ptr<TObjectNode>>& AKept);
    bool DeleteChild(const TObjectNode* ANode) { return DeleteNode(IndexOf(ANode)); }
    bool DeleteSelf();
    // False (ANewNode freed) when AOldNode is not a child.
    bool ReplaceNode(TObjectNode* AOldNode, std::unique_ptr<TObjectNode> ANewNode);
    bool ReplacefxNode(TObjectNode* AOldNode, std::unique_ptr<TObjectNode> ANewNode);
    bool ReplaceSelf(std::unique_ptr<TObjectNode> ANewNode);
    bool Move(int ACurIndex, int ANewIndex);
    bool MoveTo(int ANewIndex);
    // AFirst (children of this node, each once) go to the front in that order, the other
    // children after them in their order: what MoveTo(k) on each in turn gives, in one pass.
    void PutChildrenFirst(const std::vector<TObjectNode*>& AFirst);
    // Refuses the project root, the node itself and its descendants as the target.
    bool MoveToParent(TObjectNode* AParent, int AIndex);
    void ClearChildNodes();
    virtual void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                          bool AKeepTenderGuid);
    std::unique_ptr<TObjectNode> Clone() const;
    void RecalcQExpressions(TObjectNode* ABill);
    void SetTenderGUID(const QString& AValue);

    // The link step of every operation that attaches a node.
    virtual void InitChildNode(TObjectNode* AChild);
    virtual void AddToBasicList();
    virtual void RemoveFromBasicList();
    virtual void ApplyUnData() {}
    virtual void RevokeUnData() {}
    virtual void SetSelected(bool AValue) { Selected = AValue; }
    // Conversion state shown by the view's code; the exchange operations answer them.
    virtual bool GetHasExchange() const { return false; }
    virtual bool GetShowExchangeMark() const { return true; }
    // The node has conversion items, or a main-material or equipment line: inserting it
    // offers the conversion choice.
    virtual bool GetNeedExchangeDlg() const;

    // ---- exchange operations (object_node_exchange.cpp) ---------------------------------------
    // Lines added, inserted, deleted and replaced by a conversion stay in the tree as analysis
    // lines that carry their exchange mode. AItem is taken over for the modes that add a line
    // (emtNew, emtRepalce, emtRepalceTong); for the others it must be a child already, so a
    // new node passed with them is freed.
    virtual void ExAdd(std::unique_ptr<TObjectNode> AItem, TExchangeModeType ecMode);
    // AChild is a child of this node: it is only marked.
    void ExAdd(TObjectNode* AChild, TExchangeModeType ecMode);
    // As ExAdd, the new line placed after referItem.
    virtual void ExInsert(const TObjectNode* referItem, std::unique_ptr<TObjectNode> item,
                          TExchangeModeType ecMode);
    void ExInsert(const TObjectNode* referItem, TObjectNode* AChild, TExchangeModeType ecMode);
    // A line added by a conversion goes for good; any other stays marked as deleted.
    virtual void ExDelete(TObjectNode* Item, TExchangeModeType ecMode);
    // Destination is the existing line, Source the new one placed right after it.
    virtual void ExReplace(TObjectNode* Destination, std::unique_ptr<TObjectNode> Source,
                           TExchangeModeType ecMode);
    // Takes back the conversion of one child line; of the node and its whole subtree.
    virtual void ExUndo(TObjectNode* AItem);
    virtual void ExUndoAll();
    void ClearExchange();
    // The name of a norm item follows the materials a conversion adds or removes.
    void RenameOnExchangeAdd(TObjectNode* AItem);
    void RenameOnExchangeRemove(TObjectNode* AItem);
    // Moves the node (with its subtree) under AParent before ABefore (at the end when ABefore
    // is no child of AParent). Only in a project, for a pair of kinds the project allows, and
    // never into the node's own subtree. No events, undo records or recalculation.
    bool AttachToParent(TObjectNode* AParent, const TObjectNode* ABefore);
    // Fires the document's OnAfterExchange when its events are on.
    void FireAfterExchange(TObjectNode* ASender, TExChangeType AType);

    // ---- node services (object_node_exchange.cpp) -------------------------------------------
    // The children leave the summary and their linked sub-items, and are freed.
    void DeleteChildNodes();
    // The nearest division at or above this node; nullptr when none.
    TObjectNode* GetPartNode();
    // The script lines replaced by a copy; a resource line is then marked for calculation.
    void AssignScriptCode(const TtheStringList& AStrings);
    void SetLineNoStr(const QString& AValue) { LineNo = AValue; }
    // Appended as an ordinary line.
    void AddPlainNode(std::unique_ptr<TObjectNode> ANode);
    // The audit snapshot of the node and its descendants that are no analysis lines: each
    // audit view filled from the view; a norm item keeps one copy of itself as submitted.
    void UpdateVsViews();

    // Edit hooks around every change of the node's values.
    void BeginEdit(TObjectNode* ANode);
    void EndEdit(TObjectNode* ANode);
    // The view's name changed (structure nodes pass it on to their file information).
    virtual void ViewNameChanged(const QString& /*AName*/) {}

    // ---- stored forms -----------------------------------------------------------------------
    virtual bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer);
    virtual bool LoadSelfFromReader(filer::TReader& AReader, int AVer);
    virtual bool SavetoWriter(filer::TWriter& AWriter, int AVer);
    // Builds the children aside and puts them in place only when the whole subtree was read.
    virtual bool LoadfromReader(filer::TReader& AReader, int AVer);
    bool SaveToStream(QIODevice* AStream, int AVer) override;
    bool LoadfromStream(QIODevice* AStream) override;
    bool Savetofile(const QString& AFileName) override;
    // Never creates a file.
    bool Loadfromfile(const QString& AFileName) override;
    virtual bool SavetoJSONObject(QJsonObject& AObject, int AVer);
    virtual bool LoadfromJSONObject(const QJsonObject& AObject, int AVer);
    QString SavetoJSON();
    bool LoadfromJSON(const QString& AText);

    // ---- calculation (node_calc*.cpp) --------------------------------------------------------
    // The price build-up of this node from its children (or its own parts), then its fee
    // values. Recursion over the tree is the caller's.
    void Calculate() override;
    // The calc list's step: script children first, then the build-up or the fee values.
    void Recalc() override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    // GetStrByCode read as a number (0 for a text that is no number).
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    // The calculation's fast path: a dynamic line or a number field of the view named ACode
    // as a number before it becomes text (GetStrByCode answers FloatToStr of it, since
    // the node classes ask this base first); false for every other name.
    bool GetViewNumber(const QString& ACode, double& ARaw) const;
    ICalcNode* GetParentCalcObject() override;
    // False for a tender line of a tender unit.
    bool GetCanEdit() override;
    virtual TAmmountExpression* GetAmmountExpression() const { return nullptr; }
    // Calculate for cat_Base, Recalc for cat_Script, nothing otherwise.
    void CalcByType();
    // The columns of the node's effective fee record into the view's DynamicValues.
    void CalcFeeValues();
    // The name=expression lines of ScriptCode into the view's values.
    void RunScriptCalc();
    // The document's parser in this node's own context; false without a document or on a
    // parser error.
    bool EvalExpression(const QString& AText, double& AValue);
    // Called on an ancestor of ANode: the product of the weights of ANode and its parents
    // up to (not including) this node.
    double GetAmountFactorTo(TObjectNode* ANode);
    // Children first, then each node's Calculate.
    void RecalcSubtree(TObjectNode* ANode);
    // Sets the need-calculation marks of ANode and its ancestors, then tells the document.
    void MarkChanged(TObjectNode* ANode);
    // Deleted (by a conversion) or of the replaced side: the line prices nothing.
    bool IsPricedAwayLine() const;

    // ---- fee records -------------------------------------------------------------------------
    // The own record; else the structure node's; else the nearest parent's own record or
    // the record of the first structure node met; nullptr at the root.
    TNodeFee* GetEffectiveFee();
    // A new own record copied from the structure node's record (none when it has none).
    void CreateOwnFee(TObjectNode* AStructNode);
    bool HasOwnFee() const { return Fee != nullptr; }
    void FreeOwnFee() { Fee.reset(); }
    QString GetFeeCode() const { return FeeCode; }
    // A changed code (ignoring case) marks the node and its non-analysis descendants.
    void SetFeeCode(const QString& AValue);
    bool GetHasZanguNode() const { return HasZanguNode; }
    void SetHasZanguNode(bool AValue);
    bool GetLocalCost() const { return LocalCost; }
    void SetLocalCost(bool AValue) { LocalCost = AValue; }
    double GetDynamicValueByName(const QString& AName) const;
    int GetVsDynamicValuesCount() const;
    QString GetVsDynamicValues(int AIndex) const;
    // Audit increase and decrease of a unit, trade, page or division summed from the children.
    void SumVsViewChanges();

    // ---- quantity variables ------------------------------------------------------------------
    void SetVarCode(const QString& AText);
    // Older files: identifiers in the quantity expressions of this node and its descendants
    // that name another line's variable code become that line's quantity.
    void ReplaceVarCodes(int AVersion);
    QString ReplaceVarCodesInText(TObjectNode* ALine, int AVersion);

    // ---- line conditions and built lines (line_condition.cpp) --------------------------------
    // Puts the descendants that meet the condition into the document's located-node list
    // (emptied first); true when any was found. False without a document (list untouched).
    bool LocateNodes(const QString& ACondition, bool AIncludeDeleted);
    // The first line that meets the condition: the children first, then the children of each
    // split child in turn; "!" is this node. Nullptr when none.
    TObjectNode* LocalNode2(const QString& ALocalStr, bool ADeleteed);
    // A new, unattached line from a description ("类型:11;编号:...;单价:..."); nullptr
    // without a 类型 entry or for a kind that is no division, bill, norm item or resource.
    std::unique_ptr<TObjectNode> BuildNodeFromText(const QString& AText);

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
    // Appends as a child without linking, events, undo or summary bookkeeping.
    void AppendChildDirect(std::unique_ptr<TObjectNode> ANode);
    // Before a node file is written: lazily stored pages are loaded.
    virtual void PrepareNodeFile() {}
    // After AChild was linked (structure nodes set their hidden node's level).
    virtual void AfterLinked() {}

private:
    friend class TUndoList;
    friend class TBudgetClipboard;
    std::unique_ptr<TObjectNode> TakeChild(int AIndex);
    bool RemoveChild(int AIndex, std::vector<std::unique_ptr<TObjectNode>>* AKept);
    // The undo stack of APage when records may be taken for ANode there, else nullptr.
    static TUndoList* UndoStackFor(TObjectNode* APage, const TObjectNode* ANode);
    static void PushUndo(TObjectNode* APage, TObjectNode* AParent, TObjectNode* ANode,
                         TUndoAction AAction);
    static void PurgeRedo(TObjectNode* APage, int AID);
    void ApplyFreshDefaults(TObjectNode* AChild, TModelDocument* ADoc);
    void ReevaluateGuarded(TObjectNode* ANode, TModelDocument* ADoc);
    void RunAutoCalc(TModelDocument* ADoc);
    bool LoadChildrenFromJSON(const QJsonObject& AObject, int AVer);
    void SaveChildrenToJSON(QJsonObject& AObject, int AVer);
    bool IsAncestorOf(const TObjectNode* ANode) const;
    // Resource-summary registration (AAdd) or removal of this node or its children.
    void SummaryWalk(bool AAdd);
    // The value of a marked fee "1" item from the unit's resource summary.
    double SummaryFeeValue(const TFeeItemValues& AItem);

    // The walks up behind BaseFile, StructNode and SheetNode, keeping what they find.
    TModelDocument* FindBaseFile();
    TObjectNode* FindStructNode();
    TObjectNode* FindSheetNode();

    TNodeChildren fChildren;
    TObjectNode* fParent = nullptr;
    TModelDocument* fDocument = nullptr;
    TObjectNode* fStructNode = nullptr;
    TObjectNode* fSheetNode = nullptr;
};

// Registers TObjectNode as the class of every node-class code without a class of its own;
// the program calls it once at start, before the node classes register themselves.
void RegisterObjectNodeClass();
// A new node of the class of ANodeType; a plain TObjectNode when the factory has no class
// for it, so that readers never meet a missing class.
std::unique_ptr<TObjectNode> CreateObjectNode(int ANodeType);

}  // namespace qv::model
