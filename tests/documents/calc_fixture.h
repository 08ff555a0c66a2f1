#pragma once
// A document with a calc list for the schedule and lookup tests: nodes of the real classes
// with a small stand-in calculation (unit price = weighted sum of the children's unit
// prices, plus the unit's table totals), cost tables whose total is a formula read through
// their step, stand-in records for the dynamic fee data and the index table, and a log of
// every object a step calculates.

#include "documents/calc/calc_list.h"
#include "documents/calc/calc_list_sources.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& AText, std::ostream* AOut) { *AOut << '"' << AText.toStdString() << '"'; }

namespace qv::documents::test {

using namespace qv::model;

inline QStringList Split(const char* AText) {
    return QString::fromUtf8(AText).split(u' ', Qt::SkipEmptyParts);
}

class TCalcDocument : public TModelDocument, public TStructDocumentSite, public INodeKindHost {
public:
    TCalcDocument() { FileType = ftPro; }

    TCalcList CalcList{this};
    TObjectNode* Root = nullptr;
    bool AutoCalc = false;
    TCalcNode* FeeTrack = nullptr;
    bool WriteLogOn = true;
    QStringList Log;     // "code@step" per calculated object, "*" while BatchCalc is set
    QStringList Events;  // "before:auto" / "after:auto"
    QSet<const void*> Freed;  // stand-in nodes freed so far
    std::function<void()> OnBefore;  // run inside the before-event
    std::function<void(TCalcNode*)> OnLog;  // run as each object starts calculating

    int Carry = 0;
    int CarryMode() const override { return Carry; }
    bool HasAutoCalc() const override { return AutoCalc; }
    // Lines keep their own prices: no summary lines are made for them.
    void RegisterInSummary(TObjectNode*, TObjectNode*) override {}
    void UnregisterFromSummary(TObjectNode*, TObjectNode*) override {}
    void SetHasAutoCalc(bool AValue) override { AutoCalc = AValue; }
    TStructNode* StructRoot() override { return dynamic_cast<TStructNode*>(Root); }

    // The automatic recalculation of a structure node.
    void RunCalcList(TObjectNode* AStructNode) override {
        if (Calcing)
            return;
        CalcList.BuildByNode(AStructNode);
        CalcList.Calculate();
    }
    // The whole-file calculation, automatic calculation off around it.
    void CalculateAll() {
        TAutoCalcOff off(this);
        CalcList.Clear();
        CalcList.CalculateWholeFile(Root);
    }

    ICalcStep* FindCalcStep(int AId) override { return CalcList.FindStep(AId); }

    static void SetMark(TObjectNode* ANode, bool AValue = true) {
        if (auto* r = dynamic_cast<TRationNode*>(ANode)) {
            r->NeedCalc = AValue;
            r->NeedCalc2 = AValue;
        } else if (auto* b = dynamic_cast<TBillNode*>(ANode)) {
            b->NeedCalc = AValue;
        } else if (auto* p = dynamic_cast<TPartNode*>(ANode)) {
            p->NeedCalc = AValue;
        } else if (auto* l = dynamic_cast<TBasicNode*>(ANode)) {
            l->NeedCalc = AValue;
        } else if (auto* s = dynamic_cast<TStructNode*>(ANode); s && !AValue) {
            s->NeedCalc = false;
        }
    }

    void FireBeforeCalc(void*, bool AAutoCalc) override {
        Events << QStringLiteral("before:%1").arg(AAutoCalc);
        if (OnBefore)
            OnBefore();
    }
    void FireAfterCalc(void*, bool AAutoCalc) override {
        Events << QStringLiteral("after:%1").arg(AAutoCalc);
    }
    bool CanWriteCalcLog() const override { return HasActionEvent && WriteLogOn; }
    void FireWriteCalcLog(void* ASender, const QString&) override {
        auto* object = static_cast<TCalcNode*>(ASender);
        if (OnLog)
            OnLog(object);
        if (Freed.contains(object)) {
            Log << QStringLiteral("FREED");
            return;
        }
        Log << object->Codeid + u'@' + QString::number(object->CalcItemIndex) +
                   (BatchCalc ? QStringLiteral("*") : QString());
    }
    TCalcNode* FeeTrackCalcNode() override { return FeeTrack; }
    // Quantity expressions are plain numbers here.
    bool EvalExpression(const QString& AText, TObjectNode*, double& AValue) override {
        return rtl::TryStrToFloat(AText.trimmed(), AValue);
    }
};

// The stand-in calculation, and values by code: 单价 the unit price, 工程量 the quantity,
// 合价 their product, then the node's own Values.
template <class Base>
class TCalc : public Base {
public:
    QHash<QString, QString> Values;
    std::function<void(TCalc&)> OnCalculate;  // instead of the build-up
    int Calcs = 0, Recalcs = 0;

    ~TCalc() override {
        if (auto* doc = dynamic_cast<TCalcDocument*>(this->BaseFile()))
            doc->Freed.insert(static_cast<TCalcNode*>(this));
    }

    void Calculate() override {
        ++Calcs;
        if (OnCalculate)
            OnCalculate(*this);
        else
            BuildUp();
        TCalcDocument::SetMark(this, false);
    }
    void Recalc() override {
        ++Recalcs;
        Calculate();
    }
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        const double price = this->View->Price, amount = this->View->Amount;
        if (ACode == QStringLiteral("单价"))
            AValue = rtl::FloatToStr(price);
        else if (ACode == QStringLiteral("工程量"))
            AValue = rtl::FloatToStr(amount);
        else if (ACode == QStringLiteral("合价"))
            AValue = rtl::FloatToStr(price * amount);
        else if (Values.contains(ACode))
            AValue = Values.value(ACode);
        else
            return false;
        return true;
    }
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        QString text;
        if (!GetStrByCode(ACode, text))
            return false;
        AValue = rtl::StrToFloatDef(text, 0);
        return true;
    }
    ICalcNode* GetParentCalcObject() override {
        return this->ParentNode() ? static_cast<ICalcNode*>(this->ParentNode()) : nullptr;
    }

    // Units, pages and divisions count once; lines by their quantity.
    static double Weight(TObjectNode* AChild) {
        return AChild->Attrib >= saRoot && AChild->Attrib <= saPart ? 1 : AChild->View->Amount;
    }
    void BuildUp();
};

class TCalcTable;

// A unit's cost tables.
class TCalcTables : public TStructRecord, public ICalcTableList {
public:
    std::vector<std::unique_ptr<TCalcTable>> Items;
    TCalcTable* TotalTable = nullptr;

    TCalcTable* Add(const QString& ACode, int AGroupID, const QString& AFormula,
                    bool ACalc = true);

    bool SavetoStroage(cfb::Storage*, const QString&, int) override { return false; }
    bool LoadfromStroage(cfb::Storage*, const QString&, int) override { return false; }
    bool SavetoWriter(filer::TWriter&, int) override { return false; }
    bool LoadfromReader(filer::TReader&, int) override { return false; }
    void Assign(const TStructRecord&) override {}
    bool GetTotalCost(double& AValue) override;

    int TableCount() override { return int(Items.size()); }
    TCalcNode* Tables(int AIndex) override;
    int TableGroupID(int AIndex) override;
    bool IsCalcTable(int AIndex) override;
    TCalcNode* FindTableByCode(const QString& ACode) override;
    bool GetTableTotal(TCalcNode* ATable, double& ATotal) override;
};

// A cost table: its total is its formula read through the step that calculates it; its
// cells are Cells by name.
class TCalcTable : public TCalcNode {
public:
    TCalcDocument* Doc = nullptr;
    int GroupID = 0;
    bool IsCalc = true;
    QString Formula;  // a code of the lookup, or "" to keep Total
    double Total = 0;
    QHash<QString, QString> Cells;
    QStringList Seen;  // every formula answer, "-" when not found

    void Calculate() override {
        if (Formula.isEmpty() || !Doc)
            return;
        TCalcItem* step = Doc->CalcList.FindStep(CalcItemIndex);
        double v = 0;
        const bool found = step && step->GetValueByCode(Formula, v);
        Seen << (found ? rtl::FloatToStr(v) : QStringLiteral("-"));
        Total = found ? v : 0;
    }
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (!Cells.contains(ACode))
            return false;
        AValue = Cells.value(ACode);
        return true;
    }
};

template <class Base>
void TCalc<Base>::BuildUp() {
    if (!this->HasChild() || !this->HasSplic)
        return;
    TModelDocument* doc = this->BaseFile();
    double sum = 0;
    for (int i = 0; i < this->NodeCount(); ++i) {
        TObjectNode* c = this->Nodes(i);
        if (c->Attrib == saBlank || c->ExchangeMode == emtDelete ||
            c->ExchangeMode == emtByRepalce || c->ExchangeMode == emtByRepalceTong)
            continue;
        if (c->CalcType == cat_Script && !(doc && doc->BatchCalc))
            continue;
        sum += Weight(c) * c->View->Price;
    }
    if (auto* unit = dynamic_cast<TStructNode*>(static_cast<TObjectNode*>(this)))
        if (auto* tables = dynamic_cast<TCalcTables*>(unit->CostTableList.get()))
            for (auto& t : tables->Items)
                sum += t->Total;
    this->View->Price = sum;
}

inline TCalcTable* TCalcTables::Add(const QString& ACode, int AGroupID, const QString& AFormula,
                                    bool ACalc) {
    auto t = std::make_unique<TCalcTable>();
    t->Codeid = ACode;
    t->GroupID = AGroupID;
    t->Formula = AFormula;
    t->IsCalc = ACalc;
    Items.push_back(std::move(t));
    return Items.back().get();
}
inline bool TCalcTables::GetTotalCost(double& AValue) {
    if (!TotalTable)
        return false;
    AValue = TotalTable->Total;
    return true;
}
inline TCalcNode* TCalcTables::Tables(int AIndex) { return Items[size_t(AIndex)].get(); }
inline int TCalcTables::TableGroupID(int AIndex) { return Items[size_t(AIndex)]->GroupID; }
inline bool TCalcTables::IsCalcTable(int AIndex) { return Items[size_t(AIndex)]->IsCalc; }
inline TCalcNode* TCalcTables::FindTableByCode(const QString& ACode) {
    for (auto& t : Items)
        if (rtl::SameText(t->Codeid, ACode))
            return t.get();
    return nullptr;
}
inline bool TCalcTables::GetTableTotal(TCalcNode* ATable, double& ATotal) {
    for (auto& t : Items)
        if (t.get() == ATable) {
            ATotal = t->Total;
            return true;
        }
    return false;
}

// A record that answers codes from a table (the dynamic fee data; an index table with
// tables of its own).
class TCodeRecord : public TCalcTables {
public:
    QHash<QString, QString> Codes;
    QStringList Asked;
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        Asked << ACode;
        if (!Codes.contains(ACode))
            return false;
        AValue = Codes.value(ACode);
        return true;
    }
};

// Builds trees of the stand-in nodes in a calc document.
struct TCalcFixture : ::testing::Test {
    TCalcDocument Doc;
    std::unique_ptr<TObjectNode> RootHolder;
    TStructNode* Root = nullptr;
    TStructRecordCreator PrevDynamic, PrevIndex;

    void SetUp() override {
        RegisterBasicListClass();
        PrevDynamic = RegisterStructRecordClass(TStructRecordKind::DynamicData, [](TStructNode*) {
            return std::unique_ptr<TStructRecord>(new TCodeRecord);
        });
        PrevIndex = RegisterStructRecordClass(TStructRecordKind::IndexTable, [](TStructNode*) {
            return std::unique_ptr<TStructRecord>(new TCodeRecord);
        });
        auto root = NewUnit(saRoot, QStringLiteral("Z0"));
        Root = root.get();
        root->SetBaseFile(&Doc);
        Doc.Root = Root;
        RootHolder = std::move(root);
        Doc.Freed.clear();
    }
    void TearDown() override {
        RootHolder.reset();
        RegisterStructRecordClass(TStructRecordKind::DynamicData, PrevDynamic);
        RegisterStructRecordClass(TStructRecordKind::IndexTable, PrevIndex);
    }

    // A structure node without pages, its pages loaded.
    static std::unique_ptr<TCalc<TStructNode>> NewUnit(TAttrib AAttrib, const QString& ACode) {
        auto unit = std::make_unique<TCalc<TStructNode>>();
        unit->ClearChildNodes();
        unit->Attrib = AAttrib;
        unit->Codeid = ACode;
        unit->SheetsLoaded = true;
        return unit;
    }
    TCalc<TStructNode>* Unit(TObjectNode* AParent, const QString& ACode) {
        auto unit = NewUnit(saUnit, ACode);
        auto* raw = unit.get();
        AParent->AddNode(std::move(unit));
        return raw;
    }
    TCalcTables* Tables(TStructNode* AUnit) {
        auto tables = std::make_unique<TCalcTables>();
        auto* raw = tables.get();
        AUnit->CostTableList = std::move(tables);
        return raw;
    }
    TCalcTable* Table(TStructNode* AUnit, const QString& ACode, const QString& AFormula,
                      int AGroupID = 0) {
        auto* tables = dynamic_cast<TCalcTables*>(AUnit->CostTableList.get());
        if (!tables)
            tables = Tables(AUnit);
        TCalcTable* t = tables->Add(ACode, AGroupID, AFormula);
        t->Doc = &Doc;
        return t;
    }

    template <class T>
    TCalc<T>* Add(TObjectNode* AParent, TAttrib AAttrib, const QString& ACode, double AAmount = 1,
                  double APrice = 0) {
        auto node = std::make_unique<TCalc<T>>();
        node->Attrib = AAttrib;
        node->Codeid = ACode;
        node->View->Code = ACode;
        node->View->Amount = AAmount;
        node->View->Price = APrice;
        auto* raw = node.get();
        AParent->AddNode(std::move(node));
        return raw;
    }
    TCalc<TSheetNode>* Page(TObjectNode* AUnit, const QString& ACode) {
        return Add<TSheetNode>(AUnit, saSheet, ACode);
    }
    TCalc<TBillNode>* Bill(TObjectNode* AParent, const QString& ACode, double AAmount = 1) {
        return Add<TBillNode>(AParent, saBill, ACode, AAmount);
    }
    TCalc<TRationNode>* Ration(TObjectNode* AParent, const QString& ACode, double AAmount = 1) {
        return Add<TRationNode>(AParent, saRation, ACode, AAmount);
    }
    TCalc<TBasicNode>* Line(TObjectNode* AParent, const QString& ACode, double AAmount,
                            double APrice, TAttrib AAttrib = saRG) {
        return Add<TBasicNode>(AParent, AAttrib, ACode, AAmount, APrice);
    }
    TCalc<TPartNode>* Part(TObjectNode* AParent, const QString& ACode) {
        return Add<TPartNode>(AParent, saPart, ACode);
    }

    // The steps of the schedule as "unit:objects", the unit "-" for steps without one.
    QStringList Schedule() const {
        QStringList out;
        for (int i = 0; i < Doc.CalcList.StepCount(); ++i) {
            TCalcItem* s = Doc.CalcList.Steps(i);
            QStringList objects;
            for (int k = 0; k < s->ObjectCount(); ++k)
                objects << (s->Objects(k) ? s->Objects(k)->Codeid : QStringLiteral("?"));
            out << (s->StructNode ? s->StructNode->Codeid : QStringLiteral("-")) + u':' +
                       objects.join(u',');
        }
        return out;
    }
    // The log with the step numbers left out.
    QStringList Order() const {
        QStringList out;
        for (const QString& line : Doc.Log)
            out << QString(line).remove(QRegularExpression(QStringLiteral("@\\d+")));
        return out;
    }
    void ClearMarks(TObjectNode* ANode) {
        TCalcDocument::SetMark(ANode, false);
        for (int i = 0; i < ANode->NodeCount(); ++i)
            ClearMarks(ANode->Nodes(i));
        if (auto* s = dynamic_cast<TStructNode*>(ANode))
            s->NeedCalc = false;
    }
};

}  // namespace qv::documents::test
