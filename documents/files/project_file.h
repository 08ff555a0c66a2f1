#pragma once
// The project (estimate) document: a document whose tree is a project with its units and
// pages, and which carries the fee list, the calculation options, the shared library-data
// pool, the template tree the project was made from, a fee tracker and the project-wide
// lists that the project window and its dialogs edit.

#include "documents/files/base_file.h"

#include <QStringList>
#include <array>
#include <vector>

namespace qv::model {
class TzpStringHash;
class TTenderFileInfo;
}  // namespace qv::model

namespace qv::documents {

class TFileCalcOption;
class TFeeList;
class TFeeTrack;

// A common variable of the expression editor ("常用变量").
struct TVarConstItem {
    QString Name;         // 名称
    QString Variable;     // 变量
    QString Description;  // 说明
    int Type = 0;         // 类型(=0,1,2)
    bool operator==(const TVarConstItem&) const = default;
};

// A big-material number ("选择大材号").
struct TdcItem {
    QString Number;  // 大材号
    QString Unit;    // 单位
    double Quantity = 0;
    bool Cross = false;  // 横单
    bool operator==(const TdcItem&) const = default;
};

// An index item ("选择指标项") with the two numbers its dialog keeps.
struct TBudgetIndexItem {
    QString Name;
    double Value1 = 0;
    double Value2 = 0;
    bool operator==(const TBudgetIndexItem&) const = default;
};

// Resource kinds of a summary filter, stored as a 5-bit mask.
enum TBasicKindBit : int { bkRG = 1, bkCL = 2, bkJX = 4, bkZC = 8, bkSB = 16 };

// A filter of the resource summary ("编辑过滤条件").
struct TBasicListFilter {
    QString Name;
    int Kinds = 0;          // TBasicKindBit mask
    bool IsPart = false;    // 是分部
    bool ASelect = false;   // A选择
    bool BSelect = false;   // B选择
    bool CSelect = false;   // C选择
    QString MaterialClass;  // 材料分类
    QString SpecialMaterial;  // 特材包含
    QString BigMaterialNo;  // 大材号
    bool MainMaterial = false;         // 主要材料
    bool ResponseMaterial = false;     // 响应材料
    bool ProvisionalMaterial = false;  // 暂估材料
    bool OwnerSupplied = false;        // 甲供材料
    bool OnlyWithAnalysis = false;     // 只显示有分析的
    std::array<bool, 5> PriceNotZero{};  // A单价<>0 ... E单价<>0
    bool operator==(const TBasicListFilter&) const = default;
};

struct TBasicListSort {
    int Column = 0;
    int Direction = 1;
    bool operator==(const TBasicListSort&) const = default;
};

// The eight filters a project older than their stored form gets.
std::vector<TBasicListFilter> DefaultBasicListFilters();

class TProjectFile : public TBaseFile, public virtual IProjectFile {
public:
    TProjectFile();
    ~TProjectFile() override;

    // ---- fields ---------------------------------------------------------------------------
    std::unique_ptr<TFeeList> FeeList;                 // stream "fee"
    bool ShowDataBrowser = true;       // 数据浏览
    bool ShowExchangePanel = true;
    bool ShowProjectStructure = true;  // 项目结构
    std::unique_ptr<model::TDataList> DataPool;         // stream "data"
    std::unique_ptr<model::TBudgetColumn> SummaryColumns;
    std::unique_ptr<TFeeTrack> FeeTrack;  // calculated at the end of every calculation
    // The cloud project changed in a way its structure nodes' records do not show; not stored,
    // so false after every load.
    bool CloudChanged = false;
    // The structure of this cloud project changed (nodes moved, added or deleted) since its
    // window opened it or its last structure submit: its next submit sends the whole
    // structure. Not stored; each document keeps its own.
    bool CloudStructureChanged = false;
    std::unique_ptr<TMacroList> SummaryMacros;  // the resource summary's menu
    std::unique_ptr<model::TzpStringHash> BillIndexCode;  // library code -> last serial
    // name=value lines: node id -> tender GUID of files older than version 67.
    QStringList TenderGuidList;
    std::vector<TVarConstItem> VarConstItems;
    QStringList MaterialNotation;
    QString TemplateName;
    std::unique_ptr<model::TTenderFileInfo> TenderFileInfo;
    std::vector<TdcItem> DcItems;
    std::vector<TBudgetIndexItem> BudgetIndexItems;
    std::vector<TBasicListFilter> BasicListFilters;
    std::vector<TBasicListSort> BasicListSorts;
    std::unique_ptr<TFileCalcOption> FileCalcOption;  // stream "o"

    // Fired at the end of SavetoStroage with the target storage (not gated).
    std::function<void(cfb::Storage* AParent)> OnSaveToStorage;
    // Published; no operation of the document fires it.
    std::function<void(cfb::Storage* AParent, bool& AOk)> OnLoadfromStorage;
    // Asked by GetClientSystem (not gated); the project window answers it.
    std::function<void(const QString& ACode, QVariant& AValue)> OnGetClientSystem;

    // ---- template tree --------------------------------------------------------------------
    bool TemplateLoaded() const { return fTemplateLoaded; }
    bool TemplateMode() const override { return fTemplateMode; }
    // Switching it on from off reads the stored template tree.
    void SetTemplateLoaded(bool Value);
    // Switching it on reads the template tree first when it is not loaded.
    void SetTemplateMode(bool Value);
    // 清空历史临时数据 of the template editor.
    void ClearHistoryData();

    // ---- services -------------------------------------------------------------------------
    bool CanAddChild(int AParent, int AChild) const override;
    void GetClientSystem(const QString& ACode, QVariant& AValue) override;
    // A new node of that class kind, unattached; the document frees it when it is never
    // put into a tree.
    model::IObjectNode* CreateNode(int32_t ANodeType) override;
    // Gives a fresh bill from the bill library its three-digit serial behind the library
    // code, counted per code in BillIndexCode.
    void NextBillCode(TObjectNode* ABill);

    model::TBudgetStroage* GetFeeListObject() override;
    model::TDataList* GetDataList() override { return DataPool.get(); }

    bool LoadSelfFromReader(filer::TReader& Reader, int AVersion) override;
    void SaveSelfToWriter(filer::TWriter& Writer, int AVersion) override;
    bool LoadfromStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) override;
    bool SavetoStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) override;
    void Calculate() override;
    void Recalc() override { TBaseFile::Recalc(); }

    // ---- IProjectFile ---------------------------------------------------------------------
    model::IStructNode* GetTemplateNodeRoot() override;
    model::IObjectNode* GetCustomData() override;
    void SetLockBill(bool AValue) override;
    IFileCalcOption* GetFileCalcOption() override;
    model::IInterface* GetTenderFileInfo() override;
    void SetModifiedFlag(bool AValue) override { Modified = AValue; }
    bool GetHasActionEvent() override { return HasActionEvent; }
    void SetHasActionEvent(bool AValue) override { HasActionEvent = AValue; }

    // ---- model hooks ----------------------------------------------------------------------
    // The template tree (stream "t"), read on demand.
    model::TStructRoot* TemplateNodeRoot() override { return fTemplateNodeRoot.get(); }
    void LoadTemplateTree() override { SetTemplateLoaded(true); }
    bool TenderGuidOf(const QString& AId, QString& AGuid) const override;
    void AssignBillSequence(TObjectNode* ABill) override { NextBillCode(ABill); }
    bool HasDataPool() const override { return true; }
    // A record of the fee list changed: the project needs a recalculation.
    void FeeRecordChanged(model::TNodeFee* AFee) override;
    // The fee list's record of the node's BidStr ("@" when empty).
    model::TNodeFee* StructFee(TObjectNode* AStructNode) override;
    bool OneUnitExchange() const override;
    bool BillFixPriceAdjustAmount() const override;
    bool BillAutoincIdx() const override;
    void SetBillAutoincIdx(bool AValue) override;
    bool BillAmountPos() const override;
    bool AddRationAmountQ() const override;
    bool UnitExchange() const override;
    bool RationAmountPos() const override;
    // A norm item put under a bill is evaluated again when its quantities keep the decimals
    // of the national bill standard.
    bool RecalcRationExpressionOnInsert() const override { return RationAmountPos(); }
    model::TObjData* DataPoolRecord(int ADataid) override;
    void DataPoolTakeOver(TObjectNode* ANode) override;
    model::TCalcNode* FeeTrackCalcNode() override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    bool ReadTemplateTree();
    std::unique_ptr<model::TStructRoot> fTemplateNodeRoot;
    bool fTemplateLoaded = false;
    bool fTemplateMode = false;
    std::vector<TObjectNode*> fFreeNodes;  // handed out by CreateNode
};

}  // namespace qv::documents
