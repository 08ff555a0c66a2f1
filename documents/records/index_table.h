#pragma once
// The technical-economic index table (技术经济指标) of a structure node: two information
// pages, cost tables of its own, the big-material quantities summed from the node's resource
// summary and the index items summed from the bills and norm items that carry an index name.
// Formulas read it through codes beginning with "S" ("S.指标数量?砖混"). It is the structure
// node's record "z": RegisterIndexTableClass hands it to the nodes without the model knowing
// this layer. The calc list calculates it inside the unit's table step (calc_list_sources.h).

#include "documents/calc/calc_list_sources.h"
#include "model/storage/budget_stroage.h"
#include "model/structure/struct_record.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {
class TFileInfo;
class ICostTableList;
class TObjectNode;
}  // namespace qv::model

namespace qv::documents {

class TCostTableList;

class IIndexTable : public virtual model::IFileStroage {
public:
    static constexpr model::TGUID IID =
        model::TGUID::FromText("{A273912F-0746-469A-80B9-B20C781DFCB4}");
    virtual model::ICustomNode* GetInfoIntf() = 0;               // 8
    virtual model::ICostTableList* GetCostTableListIntf() = 0;   // 9

protected:
    ~IIndexTable() = default;
};

class TIndexTable : public model::TBudgetStroage,
                    public model::TStructRecord,
                    public ICalcTableList,
                    public IIndexTableCalc,
                    public virtual IIndexTable {
public:
    // A big-material quantity (大材).
    struct TdcItem {
        QString dcCode;
        QString units;
        double quantity = 0;
        bool flag = false;  // carried from the project's big-material table; not acted on
    };
    // An index item with the sums of the bills and of the norm items that name it.
    struct TBudgetIndexItem {
        QString name;
        double BillAmount = 0, BillTotal = 0, RationAmount = 0, RationTotal = 0;
    };

    explicit TIndexTable(model::TStructNode* AOwner = nullptr);
    ~TIndexTable() override;

    model::TStructNode* Owner() const { return fOwner; }
    TCostTableList* CostTables() const { return fCostTables.get(); }
    model::TFileInfo* Info() const { return fInfo.get(); }
    model::TFileInfo* Info2() const { return fInfo2.get(); }
    std::vector<TdcItem> BigMaterials;
    std::vector<TBudgetIndexItem> IndexItems;

    // ---- calculation -----------------------------------------------------------------------
    // Big materials, index items (with the children's tables for a root or unit), the cost
    // tables, then the cost per square metre. Only in a project document.
    void Calculate() override;
    void Calc() { Calculate(); }
    // The parts of Calculate that the unit's table step runs around the unit's cost tables.
    void CalculateAmounts();
    void CalculateArea();
    void AddIndexAmount(model::TObjectNode* ALine, const QString& AName, double ARate);
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    model::ICalcNode* GetParentCalcObject() override;

    // Copies the cost tables and both information pages (not the calculated sums).
    void Assign(const model::TStructRecord& ASource) override;
    // Drops every cost table meant for another kind of structure node than the owner.
    void RemoveForeignCostTables() override;
    bool LoadRecordFile(const QString& AFileName) override { return Loadfromfile(AFileName); }

    // ---- stored forms --------------------------------------------------------------------
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;

    // ---- IIndexTable and the record's interface -------------------------------------------
    model::ICustomNode* GetInfoIntf() override;
    model::ICostTableList* GetCostTableListIntf() override;
    model::ICustomNode* GetIndexTableIntf() override;

    // ---- the tables as the calc list and its lookup see them -------------------------------
    int TableCount() override;
    model::TCalcNode* Tables(int AIndex) override;
    int TableGroupID(int AIndex) override;
    bool IsCalcTable(int AIndex) override;
    model::TCalcNode* FindTableByCode(const QString& ACode) override;
    bool GetTableTotal(model::TCalcNode* ATable, double& ATotal) override;
    model::TCalcNode* AmountsCalcNode() override;
    model::TCalcNode* AreaCalcNode() override;

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    class TPartStep;
    void InitInfoPages();
    TBudgetIndexItem& IndexItemNamed(const QString& AName);

    model::TStructNode* fOwner;
    std::unique_ptr<TCostTableList> fCostTables;
    std::unique_ptr<model::TFileInfo> fInfo, fInfo2;
    std::unique_ptr<TPartStep> fAmountsStep, fAreaStep;
    // Upper-cased index-item name -> position in IndexItems, while a calculation sums.
    QHash<QString, size_t> fIndexByName;
};

// Makes the index table the structure nodes' record "z". The program calls it once at start,
// beside the other record classes.
void RegisterIndexTableClass();

}  // namespace qv::documents
