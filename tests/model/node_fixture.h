/*
 * Lets a test build a small node tree and then read back, as text, which document hooks the tree
 * called and in what order. TTreeFixture ties the parts together: its SetUp registers the test
 * page class, attaches a root to Doc, adds one page and clears the log. A test then hangs nodes
 * below a parent with Add, sets switches on Doc to steer the tree, and checks Log or ChildCodes.
 * TestHeaderIO stands apart and supplies the callbacks that write and read a node file header in
 * compound storage.
 */
#pragma once
// Test doubles for the node tree: a document that records the hooks the tree calls, a page
// node with undo stacks, and small trees built in code.

#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/undo_list.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qv::model::test {

class TTestDocument : public TModelDocument {
public:
    explicit TTestDocument(TFileType AType = ftPro) { FileType = AType; }

    QStringList Log;  // "hook:node id" entries in call order
    // Each switch is the answer of one override below, so a test changes the document's behaviour
    // by plain assignment. All start as false.
    bool AutoCalc = false, OneUnit = false, BillAutoinc = false, BillAmount = false,
         RationQ = false, UnitExch = false, RecalcOnInsert = false, VarCodes = false;
    std::vector<std::unique_ptr<TObjData>> Pool;
    // Decides only what HasDataPool says; DataPoolRecord looks into Pool either way.
    bool UsePool = false;

    bool HasAutoCalc() const override { return AutoCalc; }
    bool OneUnitExchange() const override { return OneUnit; }
    bool BillAutoincIdx() const override { return BillAutoinc; }
    void SetBillAutoincIdx(bool AValue) override { BillAutoinc = AValue; }
    bool BillAmountPos() const override { return BillAmount; }
    bool AddRationAmountQ() const override { return RationQ; }
    bool UnitExchange() const override { return UnitExch; }
    bool RecalcRationExpressionOnInsert() const override { return RecalcOnInsert; }
    bool IsUseBudgetAmountvarCode() const override { return VarCodes; }

    // A null node is logged as -9, so a hook called without a node still leaves an entry.
    static QString Id(TObjectNode* ANode) { return QString::number(ANode ? ANode->ID : -9); }
    void Note(const char* AHook, TObjectNode* ANode) {
        Log << QString::fromLatin1(AHook) + u':' + Id(ANode);
    }
    // Only the line is logged; the first node is ignored. For a line with id 5 the entry is reg:5.
    void RegisterInSummary(TObjectNode*, TObjectNode* ALine) override { Note("reg", ALine); }
    void UnregisterFromSummary(TObjectNode*, TObjectNode* ALine) override { Note("unreg", ALine); }
    void MarkChanged(TObjectNode* ANode) override { Note("changed", ANode); }
    void RunCalcList(TObjectNode* AStruct) override { Note("calclist", AStruct); }
    void AssignBillSequence(TObjectNode* ANode) override { Note("billseq", ANode); }
    // Unlike the hooks above, this one goes on to the real implementation. It logs first, so hooks
    // called during the evaluation come after its entry, and the entry tells whether the guard was
    // set on arrival.
    void ReevaluateAmount(TObjectNode* ANode) override {
        Note(ReentryGuard ? "eval+guard" : "eval", ANode);
        TModelDocument::ReevaluateAmount(ANode);
    }
    // Marks the text with the version asked for: Q for version 2 becomes Q@2.
    QString AmountExpressionForVersion(TObjectNode*, const QString& AText, int AVer) override {
        return AText + QStringLiteral("@") + QString::number(AVer);
    }
    bool HasDataPool() const override { return UsePool; }
    // The index is the position in Pool; a negative id or one past the end gives nullptr. Pool
    // keeps ownership of the record.
    TObjData* DataPoolRecord(int ADataid) override {
        return ADataid >= 0 && size_t(ADataid) < Pool.size() ? Pool[size_t(ADataid)].get() : nullptr;
    }
    // Numbers, and Q as 4 (enough to see which text reached the parser).
    bool EvalExpression(const QString& AText, TObjectNode*, double& AValue) override {
        if (AText.compare(QStringLiteral("Q"), Qt::CaseInsensitive) == 0) {
            AValue = 4;
            return true;
        }
        // There is no arithmetic here: text that is neither Q nor a plain number makes the
        // evaluation fail.
        return rtl::TryStrToFloat(AText, AValue);
    }
};

// A page: the node whose undo stacks the tree operations fill.
class TTestSheetNode : public TObjectNode {
public:
    // SetUp creates the page directly and not through MakeNode, so the type and kind have to be
    // set here.
    TTestSheetNode() {
        NodeType = ntSheet;
        Attrib = saSheet;
    }
    TUndoList Undo, Redo;
    TAttrib Option = saBlank;
    TUndoList* GetUndoList() override { return &Undo; }
    TUndoList* GetRedoList() override { return &Redo; }
    TAttrib PageOption() const override { return Option; }
};

// The code is written through View, where ChildCodes reads it. With ntSheet the factory gives a
// TTestSheetNode only while the fixture has that class registered.
inline std::unique_ptr<TObjectNode> MakeNode(TAttrib AAttrib, const QString& ACode = {},
                                             TNodeType AType = ntObject) {
    auto node = CreateObjectNode(AType);
    node->NodeType = AType;
    node->Attrib = AAttrib;
    node->View->Code = ACode;
    return node;
}

// A structure root (as a document's root) with one page under it.
struct TTreeFixture : ::testing::Test {
    // Declared before Root so that it is destroyed after it: the tree points to this document
    // until its last node is gone.
    TTestDocument Doc;
    std::unique_ptr<TObjectNode> Root;
    // Not owned; Root holds the page.
    TTestSheetNode* Page = nullptr;

    void SetUp() override {
        RegisterNodeClass(ntSheet, [] { return std::make_unique<TTestSheetNode>(); });
        Root = MakeNode(saUnit, QStringLiteral("U1"), ntStruct);
        Root->SetBaseFile(&Doc);
        Root->Level = 0;
        Root->ID = Doc.NewNodeId();
        auto page = std::make_unique<TTestSheetNode>();
        Page = page.get();
        Root->AddNode(std::move(page));
        // Drops whatever the building of the tree logged, so a test sees only its own calls.
        Doc.Log.clear();
    }
    // Takes the test page class out of the factory again, so it does not leak into later tests.
    void TearDown() override { RegisterNodeClass(ntSheet, nullptr); }

    TObjectNode* Add(TObjectNode* AParent, TAttrib AAttrib, const QString& ACode = {},
                     TNodeType AType = ntObject) {
        auto node = MakeNode(AAttrib, ACode, AType);
        // Taken before the move, which hands the node to the parent.
        TObjectNode* raw = node.get();
        AParent->AddNode(std::move(node));
        return raw;
    }
};

// Codes of a node's children, in order.
inline QStringList ChildCodes(const TObjectNode* ANode) {
    QStringList codes;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        codes << ANode->Nodes(i)->View->Code;
    return codes;
}

// The node file header: stream "a" with the version and the two kinds.
inline TNodeFileHeaderIO TestHeaderIO() {
    TNodeFileHeaderIO io;
    io.Write = [](cfb::Storage* AStorage, int AVer, TNodeType AClass, TAttrib AKind) {
        QByteArray bytes;
        {
            // The inner block ends the writer and the buffer before the bytes are stored, so
            // output they finish only on destruction is not lost.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            filer::TWriter w(&buffer);
            w.WriteInteger(AVer);
            w.WriteInteger(AClass);
            w.WriteInteger(AKind);
        }
        return AStorage->writeStream(QStringLiteral("a"), bytes);
    };
    // Reads back only the version, the first of the three integers. A missing stream or one that
    // ends too early gives false instead of an exception.
    io.Read = [](cfb::Storage* AStorage, int& AVer) {
        const std::optional<QByteArray> bytes = AStorage->readStream(QStringLiteral("a"));
        if (!bytes)
            return false;
        QBuffer buffer;
        // The data must be set before the buffer is opened, as QBuffer ignores setData while open.
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        filer::TReader r(&buffer);
        try {
            AVer = r.ReadInteger();
        } catch (const filer::EReadError&) {
            return false;
        }
        return true;
    };
    return io;
}

}  // namespace qv::model::test
