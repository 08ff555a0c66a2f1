#pragma once
// What a node tree needs of the document that owns it. The document classes derive from
// TModelDocument; the tree reaches its document through this class only, so the model never
// depends on the document layer. The hooks stand for parts that the document side supplies
// (resource summary, calc list, data pool, expression parser, bill sequence numbers,
// clipboard); their defaults do nothing, so a tree works in a bare document too.

#include "model/core/model_fwd.h"
#include "model/core/model_types.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;
class INodeKindHost;
class TObjData;
class TBudgetClipboard;
class TBasicItem;
class THashTable;
class IBaseFile;
class TNodeFee;
class TCalcNode;
class TSearchCustomNodeList;

enum TUndoAction : uint8_t { acInsert = 0, acDelete = 1, acEdit = 2, acAdd = 3 };

// Bytes by format name: the system clipboard for the program, an in-memory store for tests.
class IClipboardBackend {
public:
    virtual ~IClipboardBackend() = default;
    // Empties the clipboard and puts the bytes under the format; false when it is busy.
    virtual bool SetData(const QString& AFormat, const QByteArray& ABytes) = 0;
    virtual bool HasData(const QString& AFormat) const = 0;
    // False when the format is absent.
    virtual bool GetData(const QString& AFormat, QByteArray& ABytes) const = 0;
};

class TMemoryClipboardBackend : public IClipboardBackend {
public:
    bool SetData(const QString& AFormat, const QByteArray& ABytes) override;
    bool HasData(const QString& AFormat) const override;
    bool GetData(const QString& AFormat, QByteArray& ABytes) const override;

private:
    QString fFormat;
    QByteArray fBytes;
    bool fHas = false;
};

// Sets a value for a scope and puts back its previous one on every exit, exceptions
// included.
template <class T>
class TValueGuard {
public:
    TValueGuard(T& AValue, T ANew) : fValue(AValue), fOld(AValue) { AValue = ANew; }
    ~TValueGuard() { fValue = fOld; }
    TValueGuard(const TValueGuard&) = delete;
    TValueGuard& operator=(const TValueGuard&) = delete;

private:
    T& fValue;
    T fOld;
};
using TFlagGuard = TValueGuard<bool>;

class TModelDocument {
public:
    TModelDocument();
    virtual ~TModelDocument();
    TModelDocument(const TModelDocument&) = delete;
    TModelDocument& operator=(const TModelDocument&) = delete;

    // ---- flags ----------------------------------------------------------------------------
    bool HasActionEvent = true;  // events fire only while set
    bool Undoing = false;        // no undo records while set
    bool Pasteing = false;
    bool Calcing = false;
    bool BatchCalc = false;
    bool ExactCopy = false;      // linking applies no defaults to fresh nodes while set
    bool Loading = false;
    bool Saving = false;         // set while the document writes a file
    // The model's two guards, held per document: the re-entry guard stops resource-summary
    // registration and nested defaults; the surcharge guard stops linked sub-items.
    bool ReentryGuard = false;
    bool SurchargeGuard = false;

    TFileType FileType = ftNone;
    bool IsProject() const { return FileType == ftPro; }
    bool IsLibrary() const { return FileType == ftBill || FileType == ftRation || FileType == ftBasic; }

    // While not 0, the undo records made carry this number, so that one undo takes back the
    // whole batch (see TUndoitem::Group); a batch of edits draws it from NewUndoGroup.
    int UndoGroup = 0;
    int NewUndoGroup() { return ++fLastUndoGroup; }

    // The stored NextId counter, handed out post-increment.
    int NextId = 0;
    int NewNodeId() { return NextId++; }

    // ---- calculation options read by the tree (the file rule) ------------------------------
    virtual bool HasAutoCalc() const { return false; }
    virtual bool OneUnitExchange() const { return false; }
    virtual bool BillAutoincIdx() const { return false; }
    virtual void SetBillAutoincIdx(bool /*AValue*/) {}
    virtual bool BillAmountPos() const { return false; }
    virtual bool AddRationAmountQ() const { return false; }
    virtual bool UnitExchange() const { return false; }
    // The option that re-evaluates the quantity of a norm item put under a bill.
    virtual bool RecalcRationExpressionOnInsert() const { return false; }
    virtual bool IsUseBudgetAmountvarCode() const { return false; }
    // The file rule's "换材料名": a norm item's name follows the materials exchanged in it.
    virtual bool IsChangeNameByExchange() const { return false; }
    // The project option "定价调量": a new bill quantity keeps the bill's unit price; the bill
    // quantity then also follows its quantity details.
    virtual bool BillFixPriceAdjustAmount() const { return false; }
    virtual int TaxMethod() const { return 0; }

    // ---- dynamic fee data ------------------------------------------------------------------
    // A cell of AUnit's dynamic fee data changed in the row of fee code AKey: builds the calc
    // list for that fee code (TCalcList::BuildForFeeCode) and runs it.
    virtual void RunCalcListForFeeCode(TObjectNode* /*AUnit*/, const QString& /*AKey*/) {}

    // ---- hooks -----------------------------------------------------------------------------
    // Resource summary of a structure node: registration and removal of one line.
    // By default a project's lines feed the summary (TBasicList) of their structure node.
    virtual void RegisterInSummary(TObjectNode* AStructNode, TObjectNode* ALine);
    virtual void UnregisterFromSummary(TObjectNode* AStructNode, TObjectNode* ALine);
    // The tender GUID of the summary item with that resource key.
    virtual void SetSummaryTenderGUID(TObjectNode* AStructNode, const QString& AGLJGUID,
                                      const QString& ATenderGUID);
    // The file rule's "same material, same price" flag (相同材料必须相同单价).
    virtual bool SameBasicSamePrice() const { return false; }
    // A collaboration (cloud) project: summary changes mark the structure nodes'
    // collaboration records.
    virtual bool IsCloudProject() const { return false; }
    // The document's identity hash; nullptr when it keeps none.
    virtual THashTable* IdentityHash() { return nullptr; }
    // Told after the tree marked a node and its units as needing calculation (the marks are
    // the tree's own, so a document needs nothing here; it is where the order of a tree
    // operation's steps can be watched).
    virtual void MarkChanged(TObjectNode* /*ANode*/) {}
    // Rebuilds and runs the calc list of a structure node.
    virtual void RunCalcList(TObjectNode* /*AStructNode*/) {}
    // Data pool: the shared record of entry ADataid, nullptr when there is none.
    virtual bool HasDataPool() const { return false; }
    virtual TObjData* DataPoolRecord(int /*ADataid*/) { return nullptr; }
    // The pool takes over the library record of a node with a positive SortCode.
    virtual void DataPoolTakeOver(TObjectNode* /*ANode*/) {}
    // The document's expression parser, in the calculation context of ANode.
    virtual bool EvalExpression(const QString& /*AText*/, TObjectNode* /*AContext*/,
                                double& /*AValue*/) {
        return false;
    }
    // The parser's late-names option (names read while evaluating instead of put in first).
    virtual bool ParserLateNames() const { return false; }
    virtual void SetParserLateNames(bool /*AValue*/) {}
    // Evaluates the node's quantity expression into its quantity (quantity evaluation with
    // its linked sub-items, model/content/quantity_evaluation.h), reading it through EvalExpression.
    virtual void ReevaluateAmount(TObjectNode* ANode);
    // The quantity expression written at an older format version, with references to other
    // lines' variable codes replaced by their quantities.
    virtual QString AmountExpressionForVersion(TObjectNode* ANode, const QString& AText,
                                               int AVer);
    // The list that line-condition searches fill (LocateNodes); nullptr when the document
    // keeps none.
    virtual TSearchCustomNodeList* LocatedNodeList() { return nullptr; }
    // Gives a bill its next sequence number.
    virtual void AssignBillSequence(TObjectNode* /*ABill*/) {}

    // ---- the document's interface -----------------------------------------------------------
    // What a node's GetBudgetFile hands to scripts and plug-ins; nullptr for a document that
    // has no interface.
    virtual IBaseFile* BudgetFileInterface() { return nullptr; }

    // ---- fee records -----------------------------------------------------------------------
    // A record of the project's fee list changed (nullptr: records were removed). The
    // project sets NeedRecalc and fires OnFeeChanged (AFee, HasAutoCalc) under
    // HasActionEvent.
    virtual void FeeRecordChanged(TNodeFee* /*AFee*/) {}

    // ---- calc list run: calculation events, fee tracking, nodes leaving the tree ----------
    // The document's OnBeforeCalc and OnAfterCalc (sender: the calc list) and OnWriteCalcLog
    // (sender: the object about to be calculated), fired by a calc list run; a document fires
    // them only while its events are on.
    virtual void FireBeforeCalc(void* /*ASender*/, bool /*AAutoCalc*/) {}
    virtual void FireAfterCalc(void* /*ASender*/, bool /*AAutoCalc*/) {}
    // True when a calculation-log handler is assigned and events are on.
    virtual bool CanWriteCalcLog() const { return false; }
    virtual void FireWriteCalcLog(void* /*ASender*/, const QString& /*ALog*/) {}
    // The project's fee tracking, calculated at the end of every run; nullptr when none.
    virtual TCalcNode* FeeTrackCalcNode() { return nullptr; }
    // Told before a node (and its subtree with it) leaves the tree to be freed, so that a
    // pending calculation schedule never touches a freed node.
    class INodeRemovalListener {
    public:
        virtual void NodeRemoving(TObjectNode* ANode) = 0;

    protected:
        ~INodeRemovalListener() = default;
    };
    INodeRemovalListener* NodeRemovalListener = nullptr;
    // Further listeners (the windows over the document and what they keep of its nodes), told
    // after NodeRemovalListener, in the order they joined.
    void AddNodeRemovalListener(INodeRemovalListener* AListener);
    void RemoveNodeRemovalListener(INodeRemovalListener* AListener);
    void NotifyNodeRemoving(TObjectNode* ANode);

    // ---- clipboard -------------------------------------------------------------------------
    // A document given no backend of its own uses the process's (the program installs the
    // system clipboard at start), so nodes copied in one document paste into another.
    IClipboardBackend* ClipboardBackend() const {
        return fClipboardBackend ? fClipboardBackend : DefaultClipboardBackend();
    }
    void SetClipboardBackend(IClipboardBackend* ABackend) { fClipboardBackend = ABackend; }
    static IClipboardBackend* DefaultClipboardBackend();
    static void SetDefaultClipboardBackend(IClipboardBackend* ABackend);
    TBudgetClipboard* Clipboard();

    // ---- events (fired only while HasActionEvent is set) -----------------------------------
    std::function<void(TObjectNode*)> OnBeforeEditedNode;
    std::function<void(TObjectNode*)> OnAfterEditedNode;
    std::function<void(TObjectNode*)> OnBeforeAddNode;
    std::function<void(TObjectNode*)> OnAfterAddNode;
    std::function<void(TObjectNode* ABeforeNode, TObjectNode* ANode)> OnBeforeInsertNode;
    std::function<void(TObjectNode* ABeforeNode, TObjectNode* ANode)> OnAfterInsertNode;
    std::function<void(TObjectNode* AOldNode, TObjectNode* ANewNode)> OnBeforeReplaceNode;
    std::function<void(TObjectNode* ANewNode)> OnAfterReplaceNode;
    std::function<void(TObjectNode* ANode, bool& Allow)> OnBeforeDeleteNode;
    std::function<void(TObjectNode* AParentNode)> OnAfterDeleteNode;
    std::function<void(void* Sender, const QString& ACaption, bool AAuto)> OnSavefileing;
    std::function<void(void* Sender, const QString& ACaption)> OnLoadfileing;
    // A summary line was added (0), deleted (1) or changed (2).
    std::function<void(TBasicItem* AItem, int AAction)> OnBasicItemChanged;
    // A conversion changed the lines or coefficients of ASender; AType is a TExChangeType.
    std::function<void(TObjectNode* ASender, int AType)> OnAfterExchange;

    // True when the event is assigned and events are on.
    template <class F>
    bool CanFire(const F& AEvent) const {
        return HasActionEvent && bool(AEvent);
    }

private:
    int fLastUndoGroup = 0;
    friend INodeKindHost& KindHost(TModelDocument* ADocument);
    IClipboardBackend* fClipboardBackend = nullptr;
    std::vector<INodeRemovalListener*> fRemovalListeners;
    std::unique_ptr<TBudgetClipboard> fClipboard;
    // The document's kind host as found for the class it last had: every node asks for it
    // while it calculates, and the class changes only while the document is built or freed.
    std::atomic<const void*> fKindHostClass{nullptr};
    std::atomic<INodeKindHost*> fKindHost{nullptr};
};

// The version record of a node file (stream "a"), supplied by the document layer: the
// writer stores the format version with the node's class kind and kind, the reader gives
// the version back. Without a registration node files cannot be written or read.
struct TNodeFileHeaderIO {
    std::function<bool(cfb::Storage*, int AVer, TNodeType AClassKind, TAttrib AKind)> Write;
    std::function<bool(cfb::Storage*, int& AVer)> Read;
};
void RegisterNodeFileHeaderIO(TNodeFileHeaderIO AIO);
const TNodeFileHeaderIO& NodeFileHeaderIO();

}  // namespace qv::model
