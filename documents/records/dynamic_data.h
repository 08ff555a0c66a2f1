#pragma once
// The dynamic fee data (取费定额) of a structure node: a grid of fee rates with one row per
// fee code and one column per rate variable. Formulas read a rate by the code column key,
// "_", row key ("T3_GF1"); a unit without that row asks the units above. Calculation lines
// ("T3_GF1=expression") compute cells, fee schemes fill them, and a changed cell recalculates
// the nodes whose fee code it concerns. The data is the structure nodes' record "d":
// RegisterDynamicDataClass hands it to them without the model knowing this layer.

#include "model/storage/budget_stroage.h"
#include "model/structure/struct_record.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace qv::model {
class TBudgetColumn;
class TStructNode;
}  // namespace qv::model

namespace qv::documents {

class TSelectedFee;
class TSelectedFeeList;

// The interface handed out by IStructNode.GetDynamicData (ICalcNode's entries, then these).
class IDynamicData : public virtual model::ICalcNode {
public:
    static constexpr model::TGUID IID =
        model::TGUID::FromText("{CB16F7C3-AD4C-4B43-AD94-4527BB6B9794}");
    virtual int32_t IndexofByRowKey(const QString& AKey) = 0;                        // 11
    virtual int32_t IndexofByColKey(const QString& AKey) = 0;                        // 12
    virtual int32_t GetRowCount() = 0;                                               // 13
    virtual int32_t GetKeyColumn() = 0;                                              // 14
    virtual int32_t GetKeyRow() = 0;                                                 // 15
    virtual QString GetCell(int32_t ARow, int32_t ACol) = 0;                         // 16
    virtual QString GetCellByKey(const QString& ARowKey, const QString& AColKey) = 0;  // 17
    virtual void SetCellByKey(const QString& ARowKey, const QString& AColKey,
                              const QString& AValue) = 0;                            // 18

protected:
    ~IDynamicData() = default;
};

// An entry of the group list (显示分组).
struct TGroupFeeList {
    QString Name;  // 名称
    QString Rate;  // 费率
    int Number = 0;  // 编号
    bool operator==(const TGroupFeeList&) const = default;
};

class TDynamicData : public model::TBudgetStroage,
                     public model::TStructRecord,
                     public virtual IDynamicData {
public:
    // The grid has this many column slots per row; a stored grid with more columns is
    // refused.
    static constexpr int MaxColumnCount = 54;
    // Rows beyond this are refused when read and cut when set: a fee grid has one row per
    // fee code, and a damaged count must not allocate the machine's memory away.
    static constexpr int MaxRowCount = 100000;

    explicit TDynamicData(model::TStructNode* AOwner = nullptr);
    ~TDynamicData() override;

    model::TStructNode* Owner;  // the unit the data belongs to
    QStringList StoredLines;    // kept as stored
    int KeyRow = 3;             // 0-based row of the column keys
    int KeyColumn = 1;          // 0-based column of the row keys (fee codes)
    QStringList Note;
    // Calculation lines: column key, "_", row key, "=", expression.
    QStringList Script;
    std::unique_ptr<model::TBudgetColumn> Columns;
    std::unique_ptr<TSelectedFeeList> SelectedFees;
    bool Transposed = false;  // column keys down KeyColumn, row keys along KeyRow
    bool Updating = false;    // while set a changed cell recalculates nothing
    bool ShowSchemeList = true;
    bool ShowGroupList = false;
    std::vector<TGroupFeeList> GroupList;

    // ---- grid -------------------------------------------------------------------------------
    int ColumnCount() const { return fColumnCount; }
    void SetColumnCount(int AValue);  // kept within 0 .. MaxColumnCount
    int RowCount() const { return int(fCells.size()); }
    void SetRowCount(int AValue);     // kept within 0 .. MaxRowCount
    // Empty outside the grid.
    QString Cell(int ARow, int ACol) const;
    void SetCell(int ARow, int ACol, const QString& AValue);
    int RowOfKey(const QString& AKey) const;     // -1 when no row has it
    int ColumnOfKey(const QString& AKey) const;  // -1 when no column has it
    QString CellByKey(const QString& ARowKey, const QString& AColKey) const;
    // Fills cells from the scheme's rows (the current scheme when nullptr).
    void LoadFeeValue(const TSelectedFee* AScheme = nullptr);
    // "key|name" lines of the row keys (fee codes) and of the column keys.
    void GetFeeCodeList(QStringList& AList) const;
    void GetVarCodeList(QStringList& AList) const;
    void Assign(const TDynamicData& ASource);

    // ---- calculation ------------------------------------------------------------------------
    // Runs the calculation lines, ten rounds.
    void Calculate() override;
    void Calc() { Calculate(); }
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    model::ICalcNode* GetParentCalcObject() override;

    // ---- IDynamicData -----------------------------------------------------------------------
    int32_t IndexofByRowKey(const QString& AKey) override { return RowOfKey(AKey); }
    int32_t IndexofByColKey(const QString& AKey) override { return ColumnOfKey(AKey); }
    int32_t GetRowCount() override { return RowCount(); }
    int32_t GetKeyColumn() override { return KeyColumn; }
    int32_t GetKeyRow() override { return KeyRow; }
    QString GetCell(int32_t ARow, int32_t ACol) override { return Cell(ARow, ACol); }
    QString GetCellByKey(const QString& ARowKey, const QString& AColKey) override {
        return CellByKey(ARowKey, AColKey);
    }
    void SetCellByKey(const QString& ARowKey, const QString& AColKey,
                      const QString& AValue) override;

    // ---- stored forms -----------------------------------------------------------------------
    // The form without the leading version; false on damaged data, on more columns than
    // the grid has slots, or on more rows than the bytes left can hold.
    bool ReadForm(filer::TReader& AReader, int AVersion);
    void WriteForm(filer::TWriter& AWriter, int AVersion) const;
    // Version, then the form; SaveToStream appends at the stream's position.
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

    // ---- the structure node's record "d" ----------------------------------------------------
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    void Assign(const model::TStructRecord& ASource) override;
    model::ICustomNode* GetDynamicDataIntf() override {
        return static_cast<IDynamicData*>(this);
    }

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    using TRow = std::array<QString, MaxColumnCount>;
    // The grid position of a code's or a key pair's cell; false when a key is not found.
    bool Locate(const QString& ARowKey, const QString& AColKey, int& ARow, int& ACol) const;
    // Builds and runs the calc list for a changed fee code, when the document recalculates
    // on changes.
    bool CanRecalc() const;
    void RecalcFeeCode(const QString& AKey);
    // The calculation lines' rounds; the fee codes of the rows they changed.
    QStringList RunLines();

    int fColumnCount = MaxColumnCount;
    std::vector<TRow> fCells;
    // Formulas read rates by key on every node calculation: the keys' positions are hashed
    // (letter case folded as the lookups compare) and rebuilt after a key cell, the grid's
    // size or the key row or column changed.
    struct TKeyIndex {
        QHash<QString, int> Rows, Columns;
        int KeyRow = -1, KeyColumn = -1, ColumnCount = -1, RowCount = -1;
        bool Valid = false;
    };
    void EnsureKeyIndex() const;
    mutable TKeyIndex fKeyIndex;
    // While the calculation lines run: the fee codes of the rows they changed.
    bool fCalculating = false;
    QStringList fChangedKeys;
};

// Makes the dynamic fee data the structure nodes' record "d". The program calls it once at
// start, beside the other record classes.
void RegisterDynamicDataClass();

}  // namespace qv::documents
