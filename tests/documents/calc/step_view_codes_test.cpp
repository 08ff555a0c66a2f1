// While the whole calculation runs, formulas are evaluated against the calculation step of the
// node, and a [reference] to a number of the node's view is read with what was worked out from
// its text once. The same formula written with bare names takes the step's lookup by text: two
// projects alike but for that must come out identical on every node, through a fee item that
// takes a view number's name, its rename and an undone edit.

#include "tests/documents/priced_project_fixture.h"

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// Unit U1, one page, bill B1 of 10 over R1 (labour 0.5 at 120, material 1.02 at 45.5) and
// R2 (machine 0.1 at 800); the plain fee record, then 人工费 = 单价 × 2 (a fee value under a
// view number's name) and 四费 over labour, material, machine and the unit price.
struct TCodesProject : TClassesRegistered {
    TProjectFile File;
    TStructNode* Unit = nullptr;
    TObjectNode* R1 = nullptr;
    TObjectNode* R2 = nullptr;
    TFee* Fee = nullptr;

    explicit TCodesProject(const QString& AFormula) {
        TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        Unit = root->AddStructNode(saUnit);
        Unit->Codeid = QStringLiteral("U1");
        Fee = SetPlainFeeRecord(File);
        if (Fee) {
            AppendFeeItem(*Fee, QStringLiteral("人工费"), QStringLiteral("单价*2"));
            AppendFeeItem(*Fee, QStringLiteral("四费"), AFormula);
        }
        TSheetNode* page = Unit->GetSheetNodes(0);
        TObjectNode* bill = AddLine(page, ntBill, saBill, QStringLiteral("010101001001"), 10);
        R1 = AddLine(bill, ntRation, saRation, QStringLiteral("A1-1"), 10);
        AddLine(R1, ntBasic, saRG, QStringLiteral("R001"), 0.5, 120);
        AddLine(R1, ntBasic, saCL, QStringLiteral("C001"), 1.02, 45.5);
        R2 = AddLine(bill, ntRation, saRation, QStringLiteral("A1-2"), 5);
        AddLine(R2, ntBasic, saJX, QStringLiteral("J001"), 0.1, 800);
    }

    void CalculateAll() {
        File.StructRoot()->LoadAllSheetsByLazy();
        File.Calculate();
    }

    // The fee values of every node, in tree order.
    std::string Snapshot() {
        QStringList out;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* n) {
            out << n->View->Code + u'[' + n->View->DynamicValues.Text().simplified() + u']';
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(File.StructRoot());
        return out.join(u' ').toStdString();
    }
};

TEST(StepViewCodes, ReferencesAnswerAsTheLookupByText) {
    TCodesProject bySlots(QStringLiteral("[人工费]+[材料费]+[机械费]+[综合单价]"));
    TCodesProject byNames(QStringLiteral("人工费+材料费+机械费+综合单价"));
    auto both = [&](const std::function<void(TCodesProject&)>& AStep) {
        for (TCodesProject* p : {&bySlots, &byNames}) {
            AStep(*p);
            p->CalculateAll();
        }
        EXPECT_EQ(bySlots.Snapshot(), byNames.Snapshot());
    };

    // 人工费 answers with the fee value (212.82 on R1, 160 on R2), not the labour field.
    both([](TCodesProject&) {});
    EXPECT_EQ(CodeText(bySlots.R1, "四费"), QStringLiteral("365.64"));  // 212.82+46.41+106.41
    EXPECT_EQ(CodeText(bySlots.R2, "四费"), QStringLiteral("320"));     // 160+80+80

    // Renamed, the item leaves the name to the field again.
    both([](TCodesProject& p) { p.Fee->ItemByCode(QStringLiteral("人工费"))->SetCode(QStringLiteral("人工费用")); });
    EXPECT_EQ(CodeText(bySlots.R1, "四费"), QStringLiteral("212.82"));  // 60+46.41+106.41
    EXPECT_EQ(CodeText(bySlots.R2, "四费"), QStringLiteral("160"));

    // The labour line deleted, then the deletion undone.
    both([](TCodesProject& p) {
        p.Unit->GetSheetNodes(0)->ClearUndo();
        ASSERT_TRUE(p.R1->DeleteNode(0));
    });
    EXPECT_EQ(CodeText(bySlots.R1, "四费"), QStringLiteral("92.82"));  // 0+46.41+46.41
    both([](TCodesProject& p) {
        TSheetNode* page = p.Unit->GetSheetNodes(0);
        ASSERT_TRUE(page->CanUndo());
        page->Undo();
    });
    EXPECT_EQ(CodeText(bySlots.R1, "四费"), QStringLiteral("212.82"));

    // The name taken by a fee item again.
    both([](TCodesProject& p) { p.Fee->ItemByCode(QStringLiteral("人工费用"))->SetCode(QStringLiteral("人工费")); });
    EXPECT_EQ(CodeText(bySlots.R1, "四费"), QStringLiteral("365.64"));
}

}  // namespace
}  // namespace qv::documents::testing
