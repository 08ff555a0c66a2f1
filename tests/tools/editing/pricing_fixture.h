#pragma once
// A project for the matching tools: two units with trades and one trade under the whole
// project, bills of one library code spread over them, norm items with resource lines, blank
// rows and a second page.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tests/tools/editing/editing_fixture.h"

namespace qv::tools::editing::test {

class PricingTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        // The bills keep the codes given here (no sequence numbers appended), and the
        // document's events run (the tests count its calculations).
        file.FileCalcOption->BillAutoincIdx = false;
        file.HasActionEvent = true;
        buildStructure(file);
        T1a->BidStr = T1b->BidStr = R->BidStr = QStringLiteral("JZ");
        T2a->BidStr = QStringLiteral("ZS");
        T1a->Codeid = QStringLiteral("T1a");
        T1b->Codeid = QStringLiteral("T1b");
        T2a->Codeid = QStringLiteral("T2a");
        R->Codeid = QStringLiteral("R");
        auto second = std::make_unique<model::TSheetNode>();
        T1a->AddNode(std::move(second));
        // The source bill: one norm item with two lines, a main-material row and a blank row.
        S = bill(page(T1a), "010101001001", "0101a0001", "挖一般土方", "m3", "一类土", "100");
        Sr = ration(S, "A1-1", "人工挖土方", "10");
        addBlank(S);
        X1 = bill(page(T1a), "010101001002", "0101A0001", "挖一般土方", "m3", "二类土", "50");
        X4 = bill(page(T1a, 1), "010101001005", "0101a0001", "挖一般土方", "M3", "一类土", "20");
        // A division holding a bill of the code, on the second trade.
        TObjectNode* division = addLine(page(T1b), model::ntPart, model::saPart, QStringLiteral("F1"), QStringLiteral("土方"));
        X2 = bill(division, "010101001003", "0101a0001", "挖基坑土方", "m3", "一类土", "30");
        X2r = ration(X2, "B1-1", "机械挖土方", "3");
        addBlank(X2);
        X3 = bill(page(T2a), "010101001004", "0101a0001", "挖一般土方", "m3", "一类土", "40");
        Y = bill(page(R), "010102001001", "0101b0001", "挖沟槽土方", "m3", "一类土", "10");
    }
    model::TSheetNode* page(TStructNode* t, int i = 0) { return t->GetSheetNodes(i); }
    TObjectNode* bill(TObjectNode* parent, const char* code, const char* library, const char* name, const char* unit,
                      const char* features, const char* quantity) {
        TObjectNode* b = addLine(parent, model::ntBill, model::saBill, QString::fromUtf8(code), QString::fromUtf8(name),
                                 QString::fromUtf8(unit), QString::fromUtf8(quantity));
        b->FData->Code = QString::fromUtf8(library);
        b->View->SetIndContent(QString::fromUtf8(features));
        return b;
    }
    TObjectNode* ration(TObjectNode* parent, const char* code, const char* name, const char* expression) {
        TObjectNode* r = addLine(parent, model::ntRation, model::saRation, QString::fromUtf8(code), QString::fromUtf8(name),
                                 QStringLiteral("m3"), QString::fromUtf8(expression));
        r->Bid = QStringLiteral("JZ2013");
        resource(r, model::saRG, "R001", "综合工日", 2);
        resource(r, model::saCL, "C001", "水泥", 0.5);
        return r;
    }
    TObjectNode* resource(TObjectNode* ration, model::TAttrib kind, const char* code, const char* name, double amount) {
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
        n->Attrib = kind;
        n->View->Code = n->FData->Code = QString::fromUtf8(code);
        n->View->Name = n->FData->Name = QString::fromUtf8(name);
        n->FData->Amount = amount;
        TObjectNode* raw = n.get();
        ration->AddfxNode(std::move(n));
        raw->View->SetAmountExpression(rtl::FloatToStr(amount));
        return raw;
    }
    TObjectNode* addBlank(TObjectNode* parent) { return addLine(parent, model::ntObject, model::saBlank, QString()); }
    static void setPrice(TObjectNode* n, const char* price) {
        n->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QString::fromUtf8(price));
    }
    static QStringList childCodes(TObjectNode* n) {
        QStringList out;
        for (int i = 0; i < n->NodeCount(); ++i)
            if (!n->Nodes(i)->IsAnalysis())
                out << (n->Nodes(i)->Attrib == model::saBlank ? QStringLiteral("<空>") : n->Nodes(i)->View->GetCode());
        return out;
    }

    documents::TProjectFile file;
    TObjectNode *S = nullptr, *Sr = nullptr, *X1 = nullptr, *X2 = nullptr, *X2r = nullptr, *X3 = nullptr,
               *X4 = nullptr, *Y = nullptr;
};

}  // namespace qv::tools::editing::test
