#pragma once
// A cost table (费用表 / 计算表): a small spreadsheet of a structure node with numbered rows,
// value columns A to Z, formula columns whose results go into value columns, a total row and
// a total column. Cells hold text; formulas reach cells as [A5], other tables as F1.A5 or by
// their totals, the unit's values and the dynamic fee data through the calc step's lookup.

#include "documents/cost_tables/cost_table_interfaces.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace qv::model {
class TBudgetColumn;
class TModelDocument;
class TStructNode;
}  // namespace qv::model

namespace qv::documents {

class TCostTableList;
class TMacroList;
class TParamsTable;
class TSelectedFee;
class TSelectedFeeList;

enum TCostTableType : int32_t { cot_Title = 0, cot_total = 1, cot_calc = 2 };

inline constexpr int CostTableValueColumns = 26;  // A to Z

struct TCostTableItem {
    std::array<QString, CostTableValueColumns> fValues;
    QString fIndStr;  // 特项
    int fId = 0;
    bool fPrint = true;
    bool fTotalRow = false;
    QString fTreeidx;  // "1", "1-2"
    int fItemType = 0;
};
using PCostTableItem = TCostTableItem*;

class TCostTable : public model::TBudgetStroage,
                   public virtual model::IJSONDATA,
                   public virtual model::ICostTable {
public:
    explicit TCostTable(TCostTableList* AOwner = nullptr);
    ~TCostTable() override;

    // ---- fields -------------------------------------------------------------------------
    QString Title;
    TCostTableType CostTableType = cot_calc;
    bool UseScript = false;
    QStringList Script;
    int TotalColumnindex = -1;
    double Total = 0;
    QStringList Remark;
    QString XParam;
    QString YParam;
    QString ZParam;
    int NextRowId = 0;
    int Position = 0;
    bool Undoing = false;
    std::array<int, 4> ViewState{};
    QString IndStr;  // 特符; "*" protects the table in a tender unit
    bool IsTreeView = false;
    QStringList VsExp;  // "审定列=送审列"
    model::TAttrib StructNodeAttrib = model::saNone;
    int GroupID = 0;
    bool StoredFlag = false;
    std::unique_ptr<TMacroList> MacroList;  // the table's extension functions
    std::unique_ptr<TSelectedFeeList> SelectedFees;  // fee schemes that can fill cells

    QString Code() const { return Codeid; }
    TCostTableList* Owner() const { return fOwner; }
    void SetOwner(TCostTableList* AOwner) { fOwner = AOwner; }
    model::TBudgetColumn& Columns() { return *fColumns; }
    const model::TBudgetColumn& Columns() const { return *fColumns; }
    int ColumnCount() const;
    TParamsTable& ParamsTable() { return *fParamsTable; }
    int CalcDepth() const { return fCalcDepth; }
    void SetCalcDepth(int AValue) { fCalcDepth = AValue < 1 ? 1 : AValue; }
    // The owner list's structure node and its document; nullptr when there is none.
    model::TStructNode* StructNode() const;
    model::TModelDocument* Document() const;

    // A differing text (ignoring case) is stored and notified.
    void SetTitle(const QString& AValue);
    void SetCode(const QString& AValue);

    // ---- rows ---------------------------------------------------------------------------
    PCostTableItem AddItem();
    int AddRow() override;
    // Outside the rows appends; inside the rows of a calculating table references renumber.
    PCostTableItem InsertItem(int AIndex);
    int InsertItemS(int AIndex);
    int InsertRow(int AIndex) override;
    void DeleteItem(int AIndex);
    void DeleteItemByType(int AType);
    void ClearItem() override;
    void Moveto(int ACur, int ANew);
    int indexof(const TCostTableItem* AItem) const;
    PCostTableItem Items(int AIndex) const;
    PCostTableItem ItemsById(int AId) const;
    int RowCount() const { return int(fItems.size()); }
    int GetRowCount() override { return RowCount(); }
    bool PrintLine(int AIndex) const;
    void SetPrintLine(int AIndex, bool AValue);
    int ItemType(int AIndex) const;
    void SetItemType(int AIndex, int AValue);

    // Column 0-25 the values A-Z, 26 the row's marks, 29 its tree index.
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString& AValue);
    // "C12": column letter and row number from 1.
    QString CellsByStr(const QString& AName) const;
    void SetCellsByStr(const QString& AName, const QString& AValue);
    QString GetValues(int AIndex, const QString& AKey) override;
    void SetValues(int AIndex, const QString& AKey, const QString& AValue) override;

    bool SetTotalCell(int ARow, int ACol);
    void SetTotalColumn(const QString& ACode) override;
    QString GetNewTreeidx(const QString& APrefix) override;
    bool IsChildItem(const TCostTableItem* ARow, const TCostTableItem* AParent) const;
    bool IsChildRow(int AIndex, int AParentIndex) override;

    // ---- table --------------------------------------------------------------------------
    void Calculate() override;
    void Calc() { Calculate(); }
    void RecalcTable() override;
    double GetTotalValue() override;
    bool HasTotalTable() const;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    model::ICalcNode* GetParentCalcObject() override;
    bool GetCanEdit() override;
    bool GetCanEditRow(int AIndex) override;
    void Clone(TCostTable* ASource);
    // Fills the cells of the rows whose marks hold a scheme row's marks with its value.
    void ApplyFeeScheme(const TSelectedFee& AScheme);
    void GetVsValues(QStringList& AList) const;
    QString GetVsExpText() override;
    QString GetColumnCode(int AIndex) override;
    QString GetColumnCaption(int AIndex) override;
    int GetColumnStyle(int AIndex) override;
    bool GetColumnVisible(int AIndex) override;
    int GetColumnSize(int AIndex) override;
    int GetColumnCount() override { return ColumnCount(); }
    void SetIndStr(const QString& AValue) override { IndStr = AValue; }
    QString GetIndStr() override { return IndStr; }
    QString GetTitle() override { return Title; }
    QString GetCode() override { return Codeid; }
    // The 30 columns of a new table.
    void SetDefaultColumns();

    // ---- stored forms -------------------------------------------------------------------
    // The record without its version integer, at version Aver.
    bool LoadfromReader(filer::TReader& AReader, int Aver);
    bool SavetoWriter(filer::TWriter& AWriter, int Aver);
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;
    QString SavetoJSON() override;
    bool LoadfromJSON(const QString& AText) override;
    model::IJSONDATA* GetJSONData() override { return this; }

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    void Notify();
    void RenumberReferences(bool ADelete, int AIndex, int AOldCount);

    TCostTableList* fOwner;
    std::vector<std::unique_ptr<TCostTableItem>> fItems;
    std::unique_ptr<model::TBudgetColumn> fColumns;
    std::unique_ptr<TParamsTable> fParamsTable;
    int fCalcDepth = 5;
};

}  // namespace qv::documents
