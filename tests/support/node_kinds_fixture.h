#pragma once
// A document for the node kinds: file-rule settings, a resource summary that counts
// registrations and answers line prices, a library that hands out one norm item, and an
// expression evaluator the test chooses. Plus a unit with one page, and the kinds
// registered with the node factory for the length of a test.

#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/node_kind_host.h"
#include "model/nodes/node_kinds.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/undo_list.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qv::model::test {

class TKindDocument : public TModelDocument, public INodeKindHost {
public:
    explicit TKindDocument(TFileType AType = ftPro) {
        FileType = AType;
        PricePositions.fill(2);
        TotalPositions.fill(2);
        AmountPositions.fill(2);
    }

    // ---- settings ---------------------------------------------------------------------------
    int Carry = 0;
    std::array<int, AttribCount> PricePositions{}, TotalPositions{}, AmountPositions{};
    bool AutoCalc = false, QuantityRounding = false, BillRounding = false,
         RationRounding = false, VarCodes = false;
    QString DefaultPosition;
    QStringList Formulas;
    bool Modified = false;

    int CarryMode() const override { return Carry; }
    int PricePos(int AAttrib) const override { return PricePositions[size_t(AAttrib)]; }
    int TotalPos(int AAttrib) const override { return TotalPositions[size_t(AAttrib)]; }
    bool UseAmountPos() const override { return QuantityRounding; }
    int AmountPos(int AAttrib) const override { return AmountPositions[size_t(AAttrib)]; }
    bool RationAmountPos() const override { return RationRounding; }
    bool BillAmountPos() const override { return BillRounding; }
    bool HasAutoCalc() const override { return AutoCalc; }
    void SetHasAutoCalc(bool AValue) override { AutoCalc = AValue; }
    bool IsUseBudgetAmountvarCode() const override { return VarCodes; }
    QString DefaultUnDataPosition() const override { return DefaultPosition; }
    QStringList MachineDetailFormulas() const override { return Formulas; }
    void SetModified(bool AValue) override { Modified = AValue; }

    // ---- summary: registrations per node id, prices per resource key -------------------------
    QHash<int, int> Registered;
    QHash<QString, TSummaryLinePrices> Lines;
    QStringList Log;
    void RegisterInSummary(TObjectNode*, TObjectNode* ALine) override { ++Registered[ALine->ID]; }
    void UnregisterFromSummary(TObjectNode*, TObjectNode* ALine) override { --Registered[ALine->ID]; }
    bool FindSummaryLine(TObjectNode*, const QString& AKey, TSummaryLinePrices& ALine) override {
        if (!Lines.contains(AKey))
            return false;
        ALine = Lines.value(AKey);
        return true;
    }
    void SetSummaryLinePrice(TObjectNode*, const QString& AKey, double APrice) override {
        Log << QStringLiteral("price:%1=%2").arg(AKey, rtl::FloatToStr(APrice));
    }
    void SetSummaryLineNewPrice(TObjectNode*, const QString& AKey, double APrice) override {
        Log << QStringLiteral("newprice:%1=%2").arg(AKey, rtl::FloatToStr(APrice));
    }
    void CalcFeeValues(TObjectNode* ANode) override { Log << QStringLiteral("fees:") + ANode->View->Code; }
    void RunScriptCalc(TObjectNode* ANode) override {
        Log << QStringLiteral("script:") + ANode->View->Code + u':' + ANode->ScriptCode.Text().trimmed();
    }

    // ---- library: every search for a code finds a copy of LibraryItem ------------------------
    std::unique_ptr<TObjectNode> LibraryItem;
    QStringList Searches;
    std::unique_ptr<TObjectNode> SearchLibraryNode(const QString& AText, const QString&) override {
        Searches << AText;
        return LibraryItem ? LibraryItem->Clone() : nullptr;
    }

    // ---- expressions ------------------------------------------------------------------------
    QStringList Evaluated;  // every text the model handed over
    // Plain numbers only unless a test sets another evaluator.
    std::function<bool(const QString&, TObjectNode*, double&)> Evaluator =
        [](const QString& AText, TObjectNode*, double& AValue) {
            return rtl::TryStrToFloat(AText.trimmed(), AValue);
        };
    bool EvalExpression(const QString& AText, TObjectNode* AContext, double& AValue) override {
        Evaluated << AText;
        return Evaluator(AText, AContext, AValue);
    }
};

class TKindPage : public TObjectNode {
public:
    TKindPage() {
        NodeType = ntSheet;
        Attrib = saSheet;
    }
    TUndoList Undo, Redo;
    TUndoList* GetUndoList() override { return &Undo; }
    TUndoList* GetRedoList() override { return &Redo; }
};

// A unit with one page of document Doc; the node kinds are registered while a test runs.
template <class TDoc = TKindDocument>
struct TKindsFixtureOf : ::testing::Test {
    TDoc Doc;
    std::unique_ptr<TObjectNode> Unit;
    TKindPage* Page = nullptr;
    std::vector<std::pair<int, TNodeCreator>> Previous;

    void SetUp() override {
        for (int kind : {ntPart, ntBill, ntRation, ntBasic, ntPrice})
            Previous.emplace_back(kind, RegisterNodeClass(kind, nullptr));
        RegisterNodeKindClasses();
        Unit = std::make_unique<TObjectNode>();
        Unit->NodeType = ntStruct;
        Unit->Attrib = saUnit;
        Unit->SetBaseFile(&Doc);
        Unit->Level = 0;
        Unit->ID = Doc.NewNodeId();
        auto page = std::make_unique<TKindPage>();
        Page = page.get();
        Unit->AddNode(std::move(page));
    }
    void TearDown() override {
        Unit.reset();
        for (auto& [kind, creator] : Previous)
            RegisterNodeClass(kind, creator);
    }

    // A node of class T attached under AParent.
    template <class T>
    T* Add(TObjectNode* AParent, TAttrib AAttrib, const QString& ACode = {}) {
        auto node = std::make_unique<T>();
        node->Attrib = AAttrib;
        node->View->Code = ACode;
        T* raw = node.get();
        AParent->AddNode(std::move(node));
        return raw;
    }
    // A resource line with its quantity per unit and price (working price; the norm price
    // as given, else the same).
    TBasicNode* Resource(TObjectNode* AParent, TAttrib AKind, double AAmount, double APrice,
                         double ANormPrice = -1, const QString& ACode = {}) {
        TBasicNode* r = Add<TBasicNode>(AParent, AKind, ACode);
        r->View->Amount = AAmount;
        r->OwnData()->Amount = AAmount;
        r->View->Price = APrice;
        r->View->DePrice = ANormPrice < 0 ? APrice : ANormPrice;
        return r;
    }
};
using TKindsFixture = TKindsFixtureOf<>;

}  // namespace qv::model::test
