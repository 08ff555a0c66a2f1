#include "synthetic_project.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

namespace qv::bench {

using namespace qv::model;

TDocumentClassesRegistered::TDocumentClassesRegistered() { documents::RegisterDocumentClasses(); }

namespace {

// Direct cost, management fee and profit on bills, the unit price on every line and the
// total summed on units and pages.
void FillFeeRecord(documents::TFee& AFee) {
    while (AFee.GetItemCount() > 0)
        AFee.DeleteItem(0);
    auto item = [&](const char* ACode, const char* AExpression, const char* ARate,
                    const char* ANodeType, const char* ASumNodeType) {
        documents::TFeeItem* i = AFee.InsertItem(-1);
        i->SetCode(QString::fromUtf8(ACode));
        i->SetExpression(QString::fromUtf8(AExpression));
        i->SetRate(QString::fromUtf8(ARate));
        i->SetNodeType(QString::fromUtf8(ANodeType));
        i->SetSumNodeType(QString::fromUtf8(ASumNodeType));
        i->SetPoint(2);
    };
    item("A金额", "[人工费]+[材料费]+[机械费]", "", "7", "");
    item("B金额", "[A金额]*费率", "0.1", "7", "");
    item("C金额", "([A金额]+[B金额])*费率", "0.05", "7", "");
    item("综合单价", "[A金额]+[B金额]+[C金额]", "", "", "");
    item("综合合价", "[综合单价]*[工程量]", "", "", "3,5");
}

}  // namespace

TSyntheticProject::TSyntheticProject(int AResourceLines, int ANormsPerBill, int AResourcesPerNorm,
                                     int ABillsPerPage, bool AIndexTables, int ALinesPerUnit) {
    File.FileRule->CarryMode = 1;
    FillFeeRecord(*File.FeeList->GetItemsByCode(QStringLiteral("@")));
    TStructRoot* root = File.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    Unit = root->AddStructNode(saUnit);
    Units.push_back(Unit);
    TStructNode* unit = Unit;
    TObjectNode* page = Unit->GetSheetNodes(0);
    const TAttrib kinds[] = {saRG, saCL, saCL, saJX, saCL};
    int bills = 0;
    int unitLines = 0;
    while (ResourceLines < AResourceLines) {
        if (ALinesPerUnit > 0 && unitLines >= ALinesPerUnit) {
            unit = root->AddStructNode(saUnit);
            unit->View->Name = QStringLiteral("单位%1").arg(Units.size());
            Units.push_back(unit);
            page = unit->GetSheetNodes(0);
            unitLines = 0;
            bills = 0;
        } else if (bills > 0 && bills % ABillsPerPage == 0) {
            auto next = std::make_unique<TSheetNode>();
            page = next.get();
            unit->AddNode(std::move(next));
        }
        auto bill = std::make_unique<TBillNode>();
        bill->View->Code = QStringLiteral("B%1").arg(bills);
        bill->View->Amount = 1 + bills % 7;
        TBillNode* b = bill.get();
        if (AIndexTables)
            b->IndexItem = QStringLiteral("指标%1").arg(bills % 40);
        page->AddNode(std::move(bill));
        ++bills;
        for (int n = 0; n < ANormsPerBill; ++n) {
            auto norm = std::make_unique<TRationNode>();
            if (AIndexTables)
                norm->IndexItem = QStringLiteral("定额指标%1").arg((bills + n) % 40);
            norm->View->Code = QStringLiteral("R%1").arg(n);
            norm->View->Amount = b->View->Amount * (n + 1);
            TRationNode* r = norm.get();
            b->AddNode(std::move(norm));
            for (int k = 0; k < AResourcesPerNorm && ResourceLines < AResourceLines; ++k) {
                auto line = std::make_unique<TBasicNode>();
                line->Attrib = kinds[k % 5];
                // A few hundred distinct resources, as in a real trade.
                const int resource = (ResourceLines * 7919) % 400;
                line->View->Code = QStringLiteral("M%1").arg(resource);
                line->View->Name = QStringLiteral("材料%1").arg(resource);
                line->View->Units = QStringLiteral("kg");
                line->View->Amount = 0.25 * (k + 1);
                line->View->Price = 3 + resource % 50;
                line->View->DePrice = line->View->Price;
                r->AddNode(std::move(line));
                ++ResourceLines;
                ++unitLines;
            }
        }
    }
    auto count = [](auto& self, TObjectNode* ANode) -> int {
        int n = 1;
        for (int i = 0; i < ANode->NodeCount(); ++i)
            n += self(self, ANode->Nodes(i));
        return n;
    };
    for (TStructNode* u : Units)
        Nodes += count(count, u);
    if (AIndexTables) {
        if (auto* summary = SummaryOf(Unit))
            for (int i = 0; i < summary->GetItemCount(); ++i)
                summary->GetItems(i)->dcCode = QStringLiteral("大材%1").arg(i % 8);
        root->CreateIndexTable();
        Unit->CreateIndexTable();
    }
    root->LoadAllSheetsByLazy();  // nothing is stored: this only marks the pages as read
}

TSyntheticProject::~TSyntheticProject() = default;

}  // namespace qv::bench
