#pragma once
// The document: one project or library tree with its file-level records. It opens a document
// file through a private work copy (which stays open while the document lives, because pages
// are read from it when first needed), saves by building the complete new file beside the
// target and putting it in place, runs the whole-file calculation and tells the windows
// about every change through its events.
//
// Events are std::function members. They fire only while a handler is assigned and, apart
// from OnGetValueByCode, OnUpdateModified, OnFreshView, OnRefreshNodeCell, OnGetBillAmountPos
// and OnReportStreamToVersion, only while HasActionEvent is set. Events fired during a
// calculation (the calculation, node, fee, summary and log events) may come from the
// calculation thread: a handler that touches a window must hand the work over to the window's
// thread, and nothing in the model calls a widget.

#include "documents/files/base_file_intf.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/files/custom_component.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QIODevice;

namespace qv::cfb {
class CompoundFile;
class TFileLock;
class Storage;
}  // namespace qv::cfb
namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer
namespace qv::model {
class TAttachFileList;
class TBudgetColumn;
class TBudgetStroage;
class TCalcNode;
class THashTable;
class TSearchCustomNodeList;
class TSheetNode;
class TDataList;
class TBasicList;
}  // namespace qv::model

namespace qv::documents {

class TVersion;
class TFileRule;
class TMathParser;
class TMacroList;
class TCheckList;
class TDataIndex;
class TReportList;
class TCalcList;
class TAttachFileListIntf;
class TBudgetDataBase;
class TReportItem;
class TCostTable;
class TFee;
class TAttribSet;

using model::TAttrib;
using model::TFileType;
using model::TObjectNode;

enum TEventActionType : int { eat_Add = 0, eat_Del = 1, eat_Update = 2 };

// ---- event types (senders typed TObject by the design are passed as void*) ----------------
using TOnAfterEditedEvent = std::function<void(TObjectNode* EditObject)>;
using TOnAfterUndoByCostTableEvent = std::function<void(void* Sender, void* UnItem, int Aindex)>;
using TOnBeforeLoadEvent = std::function<void(void* Sender, bool& Accep)>;
using TOnAfterLoadEvent =
    std::function<void(void* Sender, const QString& FileName, bool ASuccessed)>;
using TOnBeforeSaveEvent = std::function<void(void* Sender, const QString& AfileName,
                                              bool Modified, bool AAutoSave)>;
using TOnAfterSaveEvent = std::function<void(void* Sender, bool AAutoSave)>;
using TOnWriteLogEvent = std::function<void(void* Sender, const QString& ALog)>;
using TOnAfterUpdateCostTableEvent =
    std::function<void(TCostTable* Sender, TEventActionType AActionType)>;
using TOnAfterExChangeEvent = std::function<void(TObjectNode* Sender, int AType)>;
using TOnBeforeCalcEvent = std::function<void(void* Sender, bool AAutoCalc)>;
using TOnAfterCalcEvent = std::function<void(void* Sender, bool AAutoCalc)>;
using TOnFeeChangedEvent = std::function<void(TFee* AFee, bool AAutoCalc)>;
using TOnDynamicDataChangeEvent = std::function<void(void* Sender, bool AAutoCalc)>;
using TOnGetValueByCodeEnvent =
    std::function<void(const QString& ACode, QString& AValue, bool& AFound)>;
using TOnExecScriptEnvent = std::function<void(model::TBaseNode* ANode, bool& ASuccessed)>;
using TOnReportStreamToVersionEnvent =
    std::function<void(TReportItem* AItem, int Atover, QIODevice* AStream)>;
using TOnWriteCalcLogEvent = std::function<void(void* Sender, const QString& ALog)>;
using TOnUpdateModifiedEnvet = std::function<void(void* Sender, bool AModified)>;
using TOnFreshView = std::function<void(int AKind)>;

class TBaseFile : public TCustomComponent,
                  public model::TModelDocument,
                  public model::TStructDocumentSite,
                  public model::INodeKindHost,
                  public TCostTableDocumentSite,
                  public virtual model::ICalcNode,
                  public virtual model::IFileStroage,
                  public virtual IBaseFile,
                  public virtual IFreshView {
public:
    // The derived class names its kind; the root, the version record, the rule and the
    // lists are built here.
    explicit TBaseFile(TFileType AFileType);
    ~TBaseFile() override;

    // ---- fields ---------------------------------------------------------------------------
    // Inherited: NextId, FileType, HasActionEvent, Undoing, Pasteing, Calcing, BatchCalc,
    // ExactCopy, Loading (TModelDocument); SaveMode, LoadTolerant, CurrentStructNodeid
    // (TStructDocumentSite).
    std::unique_ptr<TVersion> Version;             // stream "a"
    std::unique_ptr<TFileRule> FileRule;           // stream "r"
    std::unique_ptr<TMacroList> MacroList;         // stream "m"
    std::unique_ptr<TCheckList> CheckList;         // stream "ch"
    bool Modified = false;
    std::unique_ptr<model::TBudgetColumn> Columns;      // stored in "self"
    std::unique_ptr<TDataIndex> DataIndex;         // stream "x", read when first needed
    std::unique_ptr<TReportList> ReportList;       // stream "b"
    std::unique_ptr<TMathParser> MathParser;
    std::unique_ptr<model::TAttachFileList> AttachFileList;  // storage "file"
    std::unique_ptr<model::THashTable> HashTable;            // stream "h"
    std::unique_ptr<TCalcList> CalcList;  // the calculation schedule
    bool NeedRecalc = false;
    TBudgetDataBase* DataBase = nullptr;  // not owned
    // Results of LocalDataBase: the nodes in it belong to the list.
    std::unique_ptr<model::TSearchCustomNodeList> LocalResults;
    // Results of the find commands and of the line-condition search: references only.
    std::unique_ptr<model::TSearchCustomNodeList> FindResults;
    std::unique_ptr<model::TSearchCustomNodeList> LocatedNodes;
    QString WorkFileName;  // path of the work copy
    // The reason of the last failed open or save, in the system's words; empty after success.
    QString LastError;
    // A document that edits its file for the user (a document window's) holds it: see
    // AdoptSavedFile. Documents that only read a file for a moment (imports, merges) leave
    // it free and are not refused.
    bool HoldFile = false;
    // Set by a failed open when another document, in this program or another, holds the file.
    bool OpenRefusedInUse = false;

    // ---- events (see the header comment for who fires them and on which thread) -----------
    // Inherited from TModelDocument: OnBeforeEditedNode, OnAfterEditedNode, OnBeforeAddNode,
    // OnAfterAddNode, OnBeforeInsertNode, OnAfterInsertNode, OnBeforeReplaceNode,
    // OnAfterReplaceNode, OnBeforeDeleteNode, OnAfterDeleteNode, OnSavefileing, OnLoadfileing,
    // OnBasicItemChanged, OnAfterExchange; from INodeKindHost: OnBeforeCalcNode, OnAfterCalcNode,
    // OnGetBillAmountPos, OnRefreshNodeCell; from TStructDocumentSite:
    // OnBeforeStructNodeCopyfromTemplate, OnAfterStructNodeCopyfromTemplate,
    // OnEditedFileInfoAfter, OnAfterUndo.
    TOnAfterEditedEvent OnEditedAfter;  // no operation of the model fires it
    TOnBeforeLoadEvent OnBeforeLoad;
    TOnAfterLoadEvent OnAfterLoad;
    TOnBeforeSaveEvent OnBeforeSave;
    TOnAfterSaveEvent OnAfterSave;
    TOnWriteLogEvent OnWriteLog;
    TOnAfterUpdateCostTableEvent OnAfterUpdateCostTable;  // calculation thread possible
    TOnAfterUndoByCostTableEvent OnAfterUndoByCostTable;  // no operation of the model fires it
    TOnBeforeCalcEvent OnBeforeCalc;                      // calculation thread possible
    TOnAfterCalcEvent OnAfterCalc;                        // calculation thread possible
    TOnFeeChangedEvent OnFeeChanged;                      // calculation thread possible
    TOnDynamicDataChangeEvent OnDynamicDataChange;        // calculation thread possible
    TOnGetValueByCodeEnvent OnGetValueByCode;             // not gated; calculation thread possible
    TOnExecScriptEnvent OnExecScript;                     // calculation thread possible
    TOnReportStreamToVersionEnvent OnReportStreamToVersion;  // not gated
    TOnWriteCalcLogEvent OnWriteCalcLog;                  // calculation thread possible
    TOnUpdateModifiedEnvet OnUpdateModified;              // not gated
    TOnFreshView OnFreshView;                             // not gated

    // ---- script-visible properties ---------------------------------------------------------
    model::TStructRoot* StructRoot() override { return fStructRoot.get(); }
    const model::TStructRoot* StructRoot() const { return fStructRoot.get(); }
    cfb::Storage* StgRoot() override;
    int FileStatusMod() const;
    bool HasAutoCalc() const override;
    bool HasAllCalc() const { return HasAutoCalc(); }
    model::TStructNode* CurrentStructNode();

    // ---- file operations ------------------------------------------------------------------
    bool Loadfromfile(const QString& AFileName) override;
    // With SaveMode and LoadTolerant set for the duration: AMode 1 opens a file as a new,
    // untitled document.
    bool LoadfromfileEx(const QString& AFileName, uint8_t AMode, bool ATolerant);
    virtual bool LoadfromStroageFile(const QString& AFileName);
    bool LoadfromStroageFile(const QString& AFileName, const QString& AName) override;
    bool LoadfromStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) override;
    // AMode 0 is a normal save, 1 the automatic backup save. AFlag has no effect. True when
    // the complete file is in place; otherwise the previous file is untouched and LastError
    // says why.
    bool SavetofileEx(const QString& AFileName, int AVersion, bool AFlag,
                      uint8_t AMode) override;
    bool Savetofile(const QString& AFileName) override;
    // A document holds the file it was opened from (or saved to in place) under an exclusive
    // lock, so that no second document, in any program, writes it too. A save to another file
    // (save-as, a copy in another version) keeps its lock aside: AdoptSavedFile makes that file
    // the document's own (a save-as), DropSavedFile lets it go (a copy).
    void AdoptSavedFile();
    void DropSavedFile();
    void ReleaseFile();
    QString HeldFile() const;
    // The text of the refusal when AFileName is held elsewhere.
    static QString InUseMessage(const QString& AFileName);
    bool SavetoStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) override;
    bool LoadSelfFromStream(QIODevice* AStream);
    bool SaveSelfToStream(QIODevice* AStream, int AVersion);
    virtual bool LoadSelfFromReader(filer::TReader& Reader, int AVersion);
    virtual void SaveSelfToWriter(filer::TWriter& Writer, int AVersion);

    // ---- calculation ----------------------------------------------------------------------
    void Calculate() override;
    void Recalc() override {}
    void Calc() override { Calculate(); }
    // True with the value when the parser reports no error; ANode gives the context.
    bool CalcExpression(const QString& AText, double& AValue, TObjectNode* ANode);
    IMathParser* GetMathParser() override;
    bool EvalExpression(const QString& AText, TObjectNode* AContext, double& AValue) override;
    bool EvalInContext(const QString& AText, model::ICalcNode* AContext, double& AValue) override;
    bool ExpandInContext(QString& AText, model::ICalcNode* AContext) override;
    // The whole-file run of the calculation list: emptied, built from the root, run.
    virtual void RunWholeFileCalcList();
    // Automatic recalculation after an edit: the changed branches of the node, then the run.
    void RunCalcList(TObjectNode* AStructNode) override;
    // A changed rate of a unit's dynamic fee data: the lines of that fee code, then the run.
    void RunCalcListForFeeCode(TObjectNode* AUnit, const QString& AKey) override;
    model::ICalcStep* FindCalcStep(int AId) override;
    void FireBeforeCalc(void* ASender, bool AAutoCalc) override;
    void FireAfterCalc(void* ASender, bool AAutoCalc) override;
    bool CanWriteCalcLog() const override;
    void FireWriteCalcLog(void* ASender, const QString& ALog) override;
    // Cost tables.
    bool RecalcCostTable(TCostTable* ATable) override;
    void CostTableRemoving(TCostTable* ATable) override;
    bool LockTenderProject() const override;
    bool ExecScript(model::TBaseNode* ANode, bool& ASuccessed) override;
    void AfterUpdateCostTable(TCostTable* ATable, int AActionType) override;

    // ---- values by code -------------------------------------------------------------------
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    model::ICalcNode* GetParentCalcObject() override { return nullptr; }
    bool GetCanEdit() override;
    QString GetCodeid() override { return {}; }
    void SetCodeid(const QString&) override {}

    // ---- tree -----------------------------------------------------------------------------
    model::IStructNode* GetStructRootNode() override;
    model::IStructNode* GetCurrentStructNode() override;
    // The page at a path of child positions such as "\u1\u2\s3": "u<k>" and "s<k>" take the
    // child at position k, every child counting (structure children and pages alike), as the
    // storage layout and the data index number them. nullptr when any piece is missing.
    model::TSheetNode* GetSheetNodeByPath(const QString& APath);
    static model::TSheetNode* SheetNodeByPath(model::TStructNode* ARoot, const QString& APath);
    QString NewStructCodeid(TAttrib AKind) override;
    void NewStructCodeid(TAttrib AKind, QString& ACode) { ACode = NewStructCodeid(AKind); }
    IVersion* GetVersion() override;
    int32_t GetFileType() override { return FileType; }
    model::IAttachFileList* GetAttachFileList() override;
    model::IInterface* GetFeeList() override;
    IFileRule* GetFileRule() override;
    virtual model::TBudgetStroage* GetFeeListObject() { return nullptr; }
    virtual model::TDataList* GetDataList() { return nullptr; }

    // ---- library lookups (find and replace) -----------------------------------------------
    // The nodes of the result list belong to LocalResults. LocalDataBaseResultObjectNode
    // hands out the first result unattached: from then on it belongs to the model's holder of
    // unattached nodes (model/interfaces/object_node_intf.h) until an entry that attaches a node takes
    // it into a tree, and LocalResults forgets it, so it is never freed twice.
    model::ISearchCustomNodeList* LocalDataBase(const QString& ALocalStr, const QString& ABid,
                                                bool ADeleteed) override;
    model::IObjectNode* LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                      const QString& ABid,
                                                      bool ADeleteed) override;

    // ---- find and replace (search_and_replace.h; definitions in search_and_replace_document.cpp)
    // The first node of a lookup; it stays owned by LocalResults until the next lookup.
    model::TObjectNode* LocalDataBaseResultObjectNode2(const QString& ALocalStr,
                                                       const QString& ABid, bool ADeleteed);
    model::TSearchCustomNodeList* FindInTree(const QString& AText, model::TObjectNode* AStart,
                                             TAttribSet AKinds, bool AChangedBills,
                                             bool ATagColour);
    model::TSearchCustomNodeList* FindInSummary(const QString& AText, model::TBasicList* AList);
    void ReplaceAll(const QString& AFind, const QString& AReplace);
    void ReplaceOne(const QString& AFind, const QString& AReplace, model::TObjectNode* ANode);

    // ---- library entries for linked sub-items (search_and_replace_document.cpp) -----------
    // A copy of the first library hit of the locator AText among the libraries of ABid.
    std::unique_ptr<TObjectNode> SearchLibraryNode(const QString& AText,
                                                   const QString& ABid) override;
    // A fetched copy of the first entry of code ABillCode in the bill libraries of ALibId.
    std::unique_ptr<TObjectNode> SearchBillNode(const QString& ABillCode,
                                                const QString& ALibId) override;
    // The file rule's default position of linked norm items.
    QString DefaultUnDataPosition() const override;

    // ---- notifications --------------------------------------------------------------------
    void WriteLog(const QString& ALog) override;
    // Fires OnUpdateModified whenever a handler is assigned, also when nothing changed.
    void SetModified(bool AValue) override;
    void FreshView(int32_t AKind) override;
    // The identity hash as text lines, saved to the file; false when it cannot be written.
    bool DumpHashTable(const QString& AFileName);

    // ---- model hooks ----------------------------------------------------------------------
    bool IsLibraryFile() const override;
    int FormatVersion() const override { return fLoadedVersion; }
    model::ICalcNode* DocumentCalcNode() override { return this; }
    model::TSearchCustomNodeList* LocatedNodeList() override { return LocatedNodes.get(); }
    IBaseFile* BudgetFileInterface() override { return this; }
    model::THashTable* IdentityHash() override { return HashTable.get(); }
    bool IsUseBudgetAmountvarCode() const override;
    bool IsChangeNameByExchange() const override;
    bool ParserLateNames() const override;
    void SetParserLateNames(bool AValue) override;
    int TaxMethod() const override;
    bool SameBasicSamePrice() const override;
    bool IsCloudProject() const override;
    int CarryMode() const override;
    int PricePos(int AAttrib) const override;
    int TotalPos(int AAttrib) const override;
    bool UseAmountPos() const override;
    int AmountPos(int AAttrib) const override;
    void SetHasAutoCalc(bool AValue) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
    // The open work copy; nullptr before a file was opened (unlike StgRoot(), which makes
    // an empty one).
    cfb::Storage* OpenStorage() const;
    // The version the work copy was read at (the stored pages are in its form).
    int fLoadedVersion = model::CurrentFileVersion;

private:
    // Fires an event gated by HasActionEvent.
    template <class F, class... A>
    void Fire(const F& AEvent, A&&... AArgs) {
        if (CanFire(AEvent))
            AEvent(std::forward<A>(AArgs)...);
    }
    bool OpenAndLoad(const QString& AFileName);
    bool WriteToNewFile(const QString& AFileName, int AVersion);
    void CloseWorkCopy();

    std::unique_ptr<model::TStructRoot> fStructRoot;
    std::unique_ptr<cfb::CompoundFile> fWorkFile;
    std::unique_ptr<cfb::TFileLock> fFileLock;   // the document's own file
    std::unique_ptr<cfb::TFileLock> fSavedLock;  // the file of the last save elsewhere
    // Set by a file save that numbered the tree for the data index: SavetoStroage builds the
    // entries right before it writes them.
    bool fBuildIndexAtStream = false;
    QString fLastLog;  // the last message of the running load
    std::unique_ptr<TAttachFileListIntf> fAttachFileListIntf;
};

// Registers the model's node and record classes and the version record of node files, once
// per process; later calls do nothing. Every document's constructor calls it.
void RegisterDocumentClasses();

}  // namespace qv::documents
