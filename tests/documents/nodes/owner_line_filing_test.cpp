// A norm item's lines filed in the summary and taken out through the norm item (its plain
// lines together) against each line filed on its own: the summaries, the lines' prices and
// the registration flag end bit for bit the same, for plain lines, lines converted away,
// derived line classes, analysed lines with lines of their own, a norm item among the unit's
// tender materials and a document that refuses registration.

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/documents/nodes/recorded_figures.h"

#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// A bill with the norm items N0 (material C1 at 0.9) and N1 (labour R1, material C1 at 0.7,
// machine J1, M7 deleted by a conversion, a priced line P1 and an analysed line K1 with two
// lines of its own), and a norm item N2 among the unit's tender materials.
struct TFilingProject {
    TProjectFile File;
    TStructNode* Unit = nullptr;
    TObjectNode* Norms[3] = {nullptr, nullptr, nullptr};

    TObjectNode* Line(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode, TAttrib AKind,
                      const QString& ACode, double AAmount, double APrice) {
        ANode->Attrib = AKind;
        ANode->View->Code = ANode->FData->Code = ACode;
        ANode->View->Name = ANode->FData->Name = ACode;
        ANode->View->Amount = ANode->FData->Amount = AAmount;
        ANode->View->Price = ANode->View->DePrice = APrice;
        TObjectNode* raw = ANode.get();
        AParent->AddfxNode(std::move(ANode));
        return raw;
    }
    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, const QString& ACode, double AAmount,
                      double APrice = 0) {
        return Line(AParent, CreateObjectNode(AKind == saRation ? ntRation : ntBasic), AKind,
                    ACode, AAmount, APrice);
    }

    TFilingProject() {
        test_support::RegisterClassesOnce();
        const test_support::TSmallProject small = test_support::BuildSmallProject(File);
        Unit = small.Units[0];
        TObjectNode* page = small.FirstBill->ParentNode();
        auto bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = bill->FData->Code = QStringLiteral("010101002001");
        bill->View->SetAmountExpression(QStringLiteral("10"));
        TObjectNode* b = bill.get();
        page->AddNode(std::move(bill));
        Norms[0] = Line(b, saRation, QStringLiteral("A1-0"), 1.5);
        Line(Norms[0], saCL, QStringLiteral("C1"), 2, 0.9);
        Norms[1] = Line(b, saRation, QStringLiteral("A1-1"), 2);
        Line(Norms[1], saRG, QStringLiteral("R1"), 2, 83.5);
        // Filed under N0's line, C1 takes its price 0.9; 0.7 is put back below, so that filing
        // it again shows whether the summary's price is imposed.
        TObjectNode* c1 = Line(Norms[1], saCL, QStringLiteral("C1"), 3, 0.7);
        Line(Norms[1], saJX, QStringLiteral("J1"), 0.12, 410);
        Line(Norms[1], saCL, QStringLiteral("M7"), 0.35, 12.1)->ExchangeMode = emtDelete;
        Line(Norms[1], std::make_unique<TPriceNode>(), saCL, QStringLiteral("P1"), 1.25, 6);
        TObjectNode* analysed = Line(Norms[1], saJX, QStringLiteral("K1"), 0.5, 300);
        Line(analysed, saRG, QStringLiteral("K1R"), 1.5, 83.5);
        Line(analysed, saCL, QStringLiteral("K1C"), 4, 2.5);
        Norms[2] = Line(Unit->TenderMaterialNode(), saRation, QStringLiteral("A9-1"), 1);
        Line(Norms[2], saCL, QStringLiteral("T1"), 1, 5);
        c1->View->Price = 0.7;
    }

    QString Figures() const {
        QString s;
        for (TObjectNode* structNode : {static_cast<TObjectNode*>(Unit), Unit->ParentNode()}) {
            TBasicList* list = SummaryOf(structNode);
            for (int i = 0; list && i < list->GetItemCount(); ++i) {
                const TBasicItem* line = list->GetItems(i);
                s += QStringLiteral("%1 %2 %3 %4 %5\n")
                         .arg(line->Code, Hex(line->Amount), Hex(line->RealPrice),
                              Hex(line->NewPrice), Hex(line->C_dj));
            }
        }
        for (TObjectNode* norm : Norms)
            for (int i = 0; i < norm->NodeCount(); ++i)
                s += QStringLiteral("%1 %2 %3\n")
                         .arg(norm->Nodes(i)->View->GetCode(), Hex(norm->Nodes(i)->View->Price),
                              norm->Nodes(i)->GLJGUID.isEmpty() ? QStringLiteral("-")
                                                                : QStringLiteral("k"));
        return s + (BasicRegistering() ? u'1' : u'0');
    }
};

TEST(TOwnerLineFiling, FilingThroughTheNormItemEqualsFilingEachLine) {
    struct TCase {
        int Norm;
        bool Refused;  // the document's reentry guard is up
        double Rate;
    };
    const TCase cases[] = {
        {1, false, 1.1}, {1, false, 1}, {0, false, 0.85}, {2, false, 1.2}, {1, true, 1.1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Norm * 100 + c.Refused * 10);
        TFilingProject together, single;
        ASSERT_EQ(together.Figures(), single.Figures());
        auto setRates = [&](TObjectNode* ANorm) {
            ANorm->View->RgRate *= c.Rate;
            ANorm->View->ClRate *= c.Rate;
            ANorm->View->JxRate *= c.Rate;
        };
        together.File.ReentryGuard = single.File.ReentryGuard = c.Refused;
        TObjectNode* norm = together.Norms[c.Norm];
        norm->RemoveFromBasicList();
        setRates(norm);
        norm->AddToBasicList();
        TObjectNode* own = single.Norms[c.Norm];
        for (int i = 0; i < own->NodeCount(); ++i) {
            own->Nodes(i)->RemoveFromBasicList();
            own->Nodes(i)->RevokeUnData();
        }
        setRates(own);
        for (int i = 0; i < own->NodeCount(); ++i) {
            own->Nodes(i)->AddToBasicList();
            own->Nodes(i)->ApplyUnData();
        }
        together.File.ReentryGuard = single.File.ReentryGuard = false;
        EXPECT_EQ(together.Figures(), single.Figures());
    }
}

}  // namespace
}  // namespace qv::documents::testing
