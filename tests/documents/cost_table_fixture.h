#pragma once
// A document with the cost-table services, a unit that owns a cost-table list, and a calc
// step stand-in whose lookup answers a few unit codes and otherwise asks its current object.

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/parser/math_parser.h"
#include "documents/cost_tables/params_table.h"
#include "model/structure/budget_column.h"
#include "documents/calc/calc_item.h"
#include "documents/calc/calc_list.h"
#include "model/calc/calc_node.h"
#include "model/calc/calc_step.h"
#include "model/nodes/node_kind_host.h"
#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <memory>

namespace qv::documents::testing {

// The stream form of a record at a version.
template <class T>
QByteArray SaveForm(T& ARecord, int AVersion) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ARecord.SaveToStream(&buffer, AVersion));
    return bytes;
}

template <class T>
bool LoadForm(T& ARecord, QByteArray ABytes) {
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    return ARecord.LoadfromStream(&buffer);
}

// A stream written value by value, for forms that no record would write.
template <class F>
QByteArray WriteValues(F&& AWrite) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter writer(&buffer);
    AWrite(writer);
    writer.FlushBuffer();
    return bytes;
}

// A calc step stand-in with a lookup that can fail: a value store, a kind, and a lookup that
// answers Codes first and then asks its current object.
class TTestStep : public model::TCalcNode, public model::ICalcStep {
public:
    QHash<QString, QString> Codes;   // unit values the step answers
    QHash<QString, QString> Values;  // the store (kind 1 and 2)
    int StepKind = 0;
    int KindDuringLookup = -1;
    model::TCalcNode* Current = nullptr;
    bool ThrowOn = false;  // a lookup of "BOOM" raises

    model::ICalcNode* StepCalcNode() override { return this; }
    int GetKind() const override { return StepKind; }
    void SetKind(int AKind) override { StepKind = AKind; }
    void ClearValues() override { Values.clear(); }
    void StoreValue(const QString& ACode, const QString& AValue) override {
        Values.insert(ACode, AValue);
    }
    std::unique_ptr<model::ICalcStep> CopyOfValues() override { return nullptr; }
    void CopyValuesFrom(model::ICalcStep*) override {}

    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        KindDuringLookup = StepKind;
        if (ThrowOn && ACode == u"BOOM")
            throw std::runtime_error("lookup failed");
        if (Codes.contains(ACode)) {
            AValue = Codes.value(ACode);
            return true;
        }
        return Current && Current->GetStrByCode(ACode, AValue);
    }
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        return NumberByCode(*this, ACode, AValue);
    }
    model::ICalcNode* GetParentCalcObject() override {
        return Current ? Current->GetParentCalcObject() : nullptr;
    }
};

class TCostTableTestDocument : public model::TModelDocument,
                               public model::TStructDocumentSite,
                               public model::INodeKindHost,
                               public TCostTableDocumentSite {
public:
    QStringList Logs;
    QStringList Events;       // "update:<code>" per OnAfterUpdateCostTable
    QStringList Recalcs;      // codes of the tables RecalcCostTable was asked for
    QStringList Removed;      // codes of the tables freed from a unit's list
    bool HasScriptHost = false;
    bool ScriptSucceeds = true;
    int ScriptRuns = 0;
    bool Lock = true;
    model::ICalcStep* Step = nullptr;  // the step FindCalcStep answers without a calc list
    std::unique_ptr<TCalcList> CalcList;  // when set, tables recalculate through it

    TCostTableTestDocument() { FileType = model::ftPro; }

    void WriteLog(const QString& AText) override { Logs << AText; }
    model::ICalcStep* FindCalcStep(int AId) override {
        return CalcList ? CalcList->FindStep(AId) : Step;
    }
    bool RecalcCostTable(TCostTable* ATable) override {
        Recalcs << ATable->Code();
        if (!CalcList) {
            ATable->Calculate();
            return true;
        }
        CalcList->BuildForCostTable(ATable, ATable->StructNode());
        CalcList->Calculate();
        return true;
    }
    bool LockTenderProject() const override { return Lock; }
    void CostTableRemoving(TCostTable* ATable) override {
        Removed << ATable->Code();
        if (CalcList)
            CalcList->ObjectRemoving(ATable);
    }
    bool ExecScript(model::TBaseNode*, bool& ASuccessed) override {
        if (!HasScriptHost)
            return false;
        ++ScriptRuns;
        ASuccessed = ScriptSucceeds;
        return true;
    }
    void AfterUpdateCostTable(TCostTable* ATable, int AActionType) override {
        Events << QStringLiteral("update:%1:%2").arg(ATable->Code()).arg(AActionType);
    }
};

// Registers the cost-table list as the structure nodes' record "f" for a test's duration.
struct TCostTableClasses {
    model::TStructRecordCreator Old;
    TCostTableClasses() {
        Old = model::RegisterStructRecordClass(model::TStructRecordKind::CostTableList, nullptr);
        RegisterCostTableListClass();
    }
    ~TCostTableClasses() {
        model::RegisterStructRecordClass(model::TStructRecordKind::CostTableList, Old);
    }
};

// Column ASource of the table holds formulas whose results go into column AValue.
inline void SetFormulaColumn(TCostTable& ATable, char ASource, char AValue, int ADecimals,
                             model::TColumnStyle AValueStyle = model::csFloat) {
    model::TColumn* source = ATable.Columns().GetColumns(ASource - 'A' + 2);
    source->fColumnStyle = model::csExpression;
    source->fValueCol = AValue;
    model::TColumn* value = ATable.Columns().GetColumns(AValue - 'A' + 2);
    value->fColumnStyle = AValueStyle;
    value->fPoint = ADecimals;
}

class TCostTableFixture : public ::testing::Test {
protected:
    TCostTableClasses Classes;
    TCostTableTestDocument Doc;
    std::unique_ptr<model::TStructNode> Unit;
    TCostTableList* List = nullptr;

    void SetUp() override {
        Unit = std::make_unique<model::TStructNode>();
        Unit->Attrib = model::saUnit;
        Unit->Codeid = QStringLiteral("U1");
        Unit->SetBaseFile(&Doc);
        List = dynamic_cast<TCostTableList*>(Unit->CostTableList.get());
        ASSERT_NE(List, nullptr);
    }

    // A table whose column B holds formulas that go into column C (csFloat, ADecimals), with
    // ARows rows.
    TCostTable* FormulaTable(const QString& ACode, int ARows, int ADecimals = 2,
                             model::TColumnStyle AValueStyle = model::csFloat) {
        TCostTable* table = List->Add();
        table->Codeid = ACode;
        SetFormulaColumn(*table, 'B', 'C', ADecimals, AValueStyle);
        for (int i = 0; i < ARows; ++i)
            table->AddItem();
        return table;
    }
};

}  // namespace qv::documents::testing
