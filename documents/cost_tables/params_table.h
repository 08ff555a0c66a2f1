#pragma once
// The named parameters of a cost table: each is defined by an expression and rounded to its
// own decimals; the table calculates them before its rows, and row formulas use them by name.

#include "model/storage/budget_stroage.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::documents {

class TCostTable;

struct TParamsRecord {
    QString Name;
    QString Expression;
    double Value = 0;
    int Decimals = 0;
};

class TParamsTable : public model::TBudgetStroage {
public:
    explicit TParamsTable(TCostTable* AOwner = nullptr);
    ~TParamsTable() override;

    TCostTable* Owner() const { return fOwner; }

    TParamsRecord* AddParam();
    TParamsRecord* AddRecord(std::unique_ptr<TParamsRecord> ARecord);
    // Appends when AIndex is not a position of the list.
    TParamsRecord* InsertParam(int AIndex);
    TParamsRecord* InsertRecord(int AIndex, std::unique_ptr<TParamsRecord> ARecord);
    void Delete(int AIndex);
    void Remove(TParamsRecord* ARecord);
    void Clear();
    int GetCount() const { return int(fItems.size()); }
    TParamsRecord* GetItems(int AIndex) const;
    int IndexOf(const TParamsRecord* ARecord) const;
    // The first record whose name is not empty and equals AName ignoring case.
    TParamsRecord* FindByName(const QString& AName) const;
    void Assign(const TParamsTable& ASource);

    void Calculate() override;
    void Calc() { Calculate(); }
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    // The owner table's parent, so that names the parameters do not know go further out.
    model::ICalcNode* GetParentCalcObject() override;

    // The writer form inside the cost table's record; no version gates.
    bool LoadfromReader(filer::TReader& AReader, int Aver);
    void SavetoWriter(filer::TWriter& AWriter, int Aver) const;
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    TCostTable* fOwner;
    std::vector<std::unique_ptr<TParamsRecord>> fItems;
};

}  // namespace qv::documents
