/*
 * Declares the abstract calls through which outside code reads, edits and recalculates cost tables
 * without seeing the classes that implement them. A caller gets a table from the list by index or
 * by code, then works on its rows by index and on its cells by row and key. Both interfaces extend
 * ICalcNode, so a list or a table can also stand wherever a calculation node is expected. Text
 * goes in and out as QString, and the tables stay owned by their implementation.
 */
#pragma once
// The interfaces of cost tables and of a structure node's cost-table list, as handed to
// plug-ins, tender libraries and scripts. They belong to the model's interface family
// (IStructNode hands out ICostTableList), so they live in its namespace; like the model's
// own interface headers this one stands alone.

#include "model/interfaces/model_interfaces.h"
#include "model/interfaces/node_interfaces.h"

#include <QString>
#include <cstdint>

namespace qv::model {

// Virtual inheritance lets a class that also reaches ICalcNode through other virtual bases keep a
// single copy of it.
class ICostTable : public virtual ICalcNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{F7DC024A-9313-43FD-BA03-AEDC43380F0F}");
    // The numbers at the line ends run on from 11 in declaration order. Callers built separately
    // against this header depend on that order, so inserting, removing or swapping a method breaks
    // them until they are rebuilt.
    virtual int32_t AddRow() = 0;                                                   // 11
    virtual int32_t InsertRow(int32_t AIndex) = 0;                                  // 12
    virtual void ClearItem() = 0;                                                   // 13
    virtual void SetValues(int32_t AIndex, const QString& AKey, const QString& AValue) = 0;  // 14
    virtual QString GetValues(int32_t AIndex, const QString& AKey) = 0;             // 15
    virtual int32_t GetRowCount() = 0;                                              // 16
    virtual void RecalcTable() = 0;                                                 // 17 Recalc
    virtual void SetTotalColumn(const QString& ACode) = 0;                          // 18
    virtual void SetIndStr(const QString& AValue) = 0;                              // 19
    virtual QString GetIndStr() = 0;                                                // 20
    virtual bool GetCanEditRow(int32_t AIndex) = 0;                                 // 21
    virtual QString GetNewTreeidx(const QString& APrefix) = 0;                      // 22
    virtual bool IsChildRow(int32_t AIndex, int32_t AParentIndex) = 0;              // 23
    virtual int32_t GetColumnCount() = 0;                                           // 24
    virtual QString GetColumnCaption(int32_t AIndex) = 0;                           // 25
    virtual QString GetColumnCode(int32_t AIndex) = 0;                              // 26
    virtual int32_t GetColumnStyle(int32_t AIndex) = 0;                             // 27
    virtual bool GetColumnVisible(int32_t AIndex) = 0;                              // 28
    virtual QString GetTitle() = 0;                                                 // 29
    virtual QString GetCode() = 0;                                                  // 30
    virtual double GetTotalValue() = 0;                                             // 31
    virtual int32_t GetColumnSize(int32_t AIndex) = 0;                              // 32
    virtual QString GetVsExpText() = 0;                                             // 33
    virtual QString SavetoJSON() = 0;                                               // 34
    virtual bool LoadfromJSON(const QString& AText) = 0;                            // 35
    virtual IJSONDATA* GetJSONData() = 0;                                           // 36

protected:
    // Protected and not virtual: a holder of an interface pointer can't delete the table through
    // it.
    ~ICostTable() = default;
};

class ICostTableList : public virtual ICalcNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{39BBE860-5ED5-494E-965D-B85135F19704}");
    virtual int32_t GetItemCount() = 0;                                             // 11
    // TCostTableList answers an index outside the list, or an unknown code in the next method,
    // with nullptr, so callers must test the result.
    virtual ICostTable* GetItems(int32_t AIndex) = 0;                               // 12
    virtual ICostTable* GetItemByCode(const QString& ACode) = 0;                    // 13

protected:
    // As for a single table, the list can't be destroyed through this interface.
    ~ICostTableList() = default;
};

}  // namespace qv::model
