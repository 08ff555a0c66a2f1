// The first whole calculation after an edit calculates a split norm item's resource lines in a
// step of their own and then once more before the item. The repeat is left out only where it
// cannot change a value: the same project calculated with a node-calculation event bound
// (which keeps every repeat) must come out identical, value for value, whatever the lines'
// formulas read.

#include "tests/documents/priced_project_fixture.h"

#include "documents/calc/calc_list.h"
#include "documents/records/file_rule.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// Unit U1, one page, bill B1 of 10 over R1 (labour, material, machine) and R2 (two
// materials); the fee record gives every node its unit price and total, and AExtra adds one
// item for the lines.
struct TLineProject : TClassesRegistered {
    TProjectFile File;
    TStructNode* Unit = nullptr;
    TObjectNode* R1 = nullptr;
    std::vector<TObjectNode*> Lines;

    explicit TLineProject(const QString& AExtraCode, const QString& AExtraFormula) {
        TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        Unit = root->AddStructNode(saUnit);
        Unit->Codeid = QStringLiteral("U1");
        TFee* fee = SetPlainFeeRecord(File);
        if (fee && !AExtraCode.isEmpty())
            AppendFeeItem(*fee, AExtraCode, AExtraFormula);
        File.FileRule->HasAutoCalc = false;
        TSheetNode* page = Unit->GetSheetNodes(0);
        TObjectNode* bill = AddLine(page, ntBill, saBill, QStringLiteral("010101001001"), 10);
        R1 = AddLine(bill, ntRation, saRation, QStringLiteral("A1-1"), 10);
        Lines.push_back(AddLine(R1, ntBasic, saRG, QStringLiteral("R001"), 0.5, 120));
        Lines.push_back(AddLine(R1, ntBasic, saCL, QStringLiteral("C001"), 1.02, 45.5));
        Lines.push_back(AddLine(R1, ntBasic, saJX, QStringLiteral("J001"), 0.1, 800));
        TObjectNode* r2 = AddLine(bill, ntRation, saRation, QStringLiteral("A1-2"), 5);
        Lines.push_back(AddLine(r2, ntBasic, saCL, QStringLiteral("C002"), 2, 12.5));
        Lines.push_back(AddLine(r2, ntBasic, saCL, QStringLiteral("C001"), 0.3, 45.5));
    }

    TBasicItem* SummaryLine(int ALine) {
        auto* summary = dynamic_cast<TBasicList*>(Unit->BasicList.get());
        return summary ? summary->GetItemByGUID(Lines[size_t(ALine)]->GLJGUID) : nullptr;
    }

    void CalculateAll() {
        File.StructRoot()->LoadAllSheetsByLazy();
        File.Calculate();
    }

    // Every value the calculation writes, in tree order.
    QString Snapshot() {
        QStringList out;
        std::function<void(TObjectNode*)> walk = [&](TObjectNode* n) {
            const TObjView& v = *n->View;
            QStringList numbers;
            for (double x : {v.Price, v.Rgf, v.Clf, v.Jxf, v.Zcf, v.Sbf, v.Qtf, v.Zgf, v.DePrice,
                             v.DeRgf, v.DeClf, v.DeJxf})
                numbers << QString::number(x, 'g', 17);
            out << v.Code + u'[' + numbers.join(u' ') + u'|' + v.DynamicValues.Text().simplified() +
                       u']';
            for (int i = 0; i < n->NodeCount(); ++i)
                walk(n->Nodes(i));
        };
        walk(File.StructRoot());
        return out.join(u' ');
    }
};

TEST(LineRepeat, LeftOutOnlyWhereItChangesNoValue) {
    const struct {
        const char* Name;
        const char* Code;
        const char* Formula;
        bool Kept;  // whether any repeat is left out
    } cases[] = {
        {"formulas of the line's own values", "", "", true},
        {"a formula over the item's other lines", "上合价和", "[^综合合价?A选择=0]", false},
        {"a formula of the item's value", "上量", "[^工程量]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString code = QString::fromUtf8(c.Code), formula = QString::fromUtf8(c.Formula);
        TLineProject kept(code, formula), full(code, formula);
        // A bound node event keeps every repeat calculation.
        full.File.OnAfterCalcNode = [](TObjectNode*) {};
        for (TLineProject* p : {&kept, &full})
            p->CalculateAll();
        ASSERT_EQ(kept.Snapshot().toStdString(), full.Snapshot().toStdString());
        const qint64 keptBefore = kept.File.CalcList->KeptLineCount();
        EXPECT_EQ(full.File.CalcList->KeptLineCount(), 0);

        // Edits that leave the lines to the next whole calculation: the second line's price,
        // then a line's quantity, then the first price back.
        const std::function<void(TLineProject&)> edits[] = {
            [](TLineProject& p) { p.SummaryLine(1)->SetNewPrice(51.25); },
            [](TLineProject& p) { p.Lines[3]->View->SetAmountExpression(QStringLiteral("2.75")); },
            [](TLineProject& p) { p.SummaryLine(1)->SetNewPrice(45.5); },
        };
        for (const auto& edit : edits) {
            const QString before = kept.Snapshot();
            for (TLineProject* p : {&kept, &full}) {
                edit(*p);
                p->CalculateAll();
            }
            EXPECT_NE(kept.Snapshot(), before);
            EXPECT_EQ(kept.Snapshot().toStdString(), full.Snapshot().toStdString());
        }
        if (c.Kept)
            EXPECT_GT(kept.File.CalcList->KeptLineCount(), keptBefore);
        else
            EXPECT_EQ(kept.File.CalcList->KeptLineCount(), 0);
    }
}

// A calculation between the first and the repeat that may change what lines read (here a
// script line of the first item, calculated after it) ends the leaving out for the items
// after it in the run; the values still match those of a run that repeats everything.
TEST(LineRepeat, ACalculationThatMayChangeOtherValuesEndsItForTheRun) {
    TLineProject kept({}, {}), full({}, {});
    full.File.OnAfterCalcNode = [](TObjectNode*) {};
    for (TLineProject* p : {&kept, &full}) {
        TObjectNode* script =
            AddLine(p->R1, ntBasic, saCL, QStringLiteral("S001"), 1, 0);
        script->ScriptCode.Add(QStringLiteral("单价=7.5"));
        script->CalcType = cat_Script;
        p->SummaryLine(1)->SetNewPrice(51.25);
        p->CalculateAll();
    }
    EXPECT_EQ(kept.Snapshot().toStdString(), full.Snapshot().toStdString());
    // The three plain lines of R1 were left out; R2's two came after the script line.
    EXPECT_EQ(kept.File.CalcList->KeptLineCount(), 3);

    for (TLineProject* p : {&kept, &full}) {
        p->SummaryLine(1)->SetNewPrice(45.5);
        p->CalculateAll();
    }
    EXPECT_EQ(kept.Snapshot().toStdString(), full.Snapshot().toStdString());
    EXPECT_EQ(kept.File.CalcList->KeptLineCount(), 6);
}

}  // namespace
}  // namespace qv::documents::testing
