#pragma once
// The cost tables of a structure node (its record "f"), in their stored order. The list is the
// node's TStructRecord of that kind: RegisterCostTableListClass hands the structure nodes
// their lists without the model knowing this layer.

#include "documents/calc/calc_list_sources.h"
#include "documents/cost_tables/cost_table_interfaces.h"
#include "model/storage/budget_stroage.h"
#include "model/structure/struct_record.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::documents {

class TCostTable;

class TCostTableList : public model::TBudgetStroage,
                       public model::TStructRecord,
                       public ICalcTableList,
                       public virtual model::ICostTableList {
public:
    explicit TCostTableList(model::TStructNode* AOwner = nullptr);
    ~TCostTableList() override;

    model::TStructNode* Owner() const { return fOwner; }

    TCostTable* Add();
    bool Add(std::unique_ptr<TCostTable> ACostTable);
    bool InsertCostTable(int AIndex, std::unique_ptr<TCostTable> ATable);
    bool InsertCostTableBefore(const QString& ACode, std::unique_ptr<TCostTable> ATable);
    void Delete(int AIndex);
    void DeleteTable(TCostTable* ATable);
    void Move(int ACur, int ANew);
    void Clear();
    int Indexof(const TCostTable* ATable) const;
    int ItemCount() const { return int(fItems.size()); }
    TCostTable* Items(int AIndex) const;
    TCostTable* GetCostTableByCodeid2(const QString& ACode) const;
    // The last table whose code is "FF".
    TCostTable* TotalCostTable() const;
    void Calculate() override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    model::ICalcNode* GetParentCalcObject() override;

    // The tables as the calc list and its code lookup see them.
    int TableCount() override { return ItemCount(); }
    model::TCalcNode* Tables(int AIndex) override;
    int TableGroupID(int AIndex) override;
    bool IsCalcTable(int AIndex) override;
    model::TCalcNode* FindTableByCode(const QString& ACode) override;
    bool GetTableTotal(model::TCalcNode* ATable, double& ATotal) override;

    // ICostTableList
    int32_t GetItemCount() override { return ItemCount(); }
    model::ICostTable* GetItems(int32_t AIndex) override;
    model::ICostTable* GetItemByCode(const QString& ACode) override;

    // The node's record: storage form "f", writer form inside the node stream.
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    void Assign(const model::TStructRecord& ASource) override;
    bool GetTotalCost(double& AValue) override;
    model::ICostTableList* GetCostTableListIntf() override { return this; }
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    void Attach(TCostTable* ATable, int AIndex);
    // Tells the document before tables are freed.
    void Releasing(int AFrom, int ATo);

    model::TStructNode* fOwner;
    std::vector<std::unique_ptr<TCostTable>> fItems;
};

// Makes the cost-table list the structure nodes' record "f". The program calls it once at
// start, beside the other record classes.
void RegisterCostTableListClass();

}  // namespace qv::documents
