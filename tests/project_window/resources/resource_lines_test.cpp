// The actions of the resource-line list under the bill grid over a real project built in
// code: the same-line rule, replacement with its reach into the following norm items and the
// replacement flag on every path, copy order, paste filters and an unreadable clipboard, the
// kind of the blank row, renaming, and the batch material coefficients.

#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/nodes/basic_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/resources/lines/resource_lines.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/editing/resources/lines/ration_material_coef.h"

#include <gtest/gtest.h>

namespace qv::project_window::lines {
namespace {

using model::TObjectNode;

std::unique_ptr<TObjectNode> resource(model::TAttrib kind, const QString& code, const QString& name,
                                      const QString& units, double amount = 1) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = kind;
    n->View->Code = n->FData->Code = code;
    n->View->Name = n->FData->Name = name;
    n->View->Units = n->FData->Units = units;
    n->View->Amount = n->FData->Amount = amount;
    return n;
}

TObjectNode* addRation(TObjectNode* bill, const QString& code) {
    std::unique_ptr<TObjectNode> r = model::CreateObjectNode(model::ntRation);
    r->Attrib = model::saRation;
    r->View->Code = r->FData->Code = code;
    r->View->Name = r->FData->Name = QStringLiteral("人工挖土方");
    TObjectNode* raw = r.get();
    bill->AddNode(std::move(r));
    return raw;
}

class ResourceLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        p = test_support::BuildSmallProject(file);
        file.SetClipboardBackend(&clipboard);
        bill = p.FirstBill;
        ration = p.FirstRation;
        cement = ration->Nodes(1);
        scope.File = &file;
        scope.Unit = p.Units[0];
        scope.GridNode = ration;
        scope.TreeNode = ration;
        scope.Replacing = &replacing;
    }
    documents::TProjectFile file;
    test_support::TSmallProject p;
    model::TMemoryClipboardBackend clipboard;
    TObjectNode* bill = nullptr;
    TObjectNode* ration = nullptr;
    TObjectNode* cement = nullptr;
    bool replacing = false;
    TLineScope scope;
};

TEST_F(ResourceLinesTest, SameResourceLineComparesKindTextsNormPriceAndCategory) {
    struct TCase {
        const char* what;
        std::function<void(TObjectNode&)> change;
        bool same;
    };
    const std::vector<TCase> cases = {
        {"identical", [](TObjectNode&) {}, true},
        {"kind", [](TObjectNode& n) { n.Attrib = model::saZC; }, false},
        {"code case", [](TObjectNode& n) { n.View->Code = QStringLiteral("c0111"); }, false},
        {"规格型号", [](TObjectNode& n) { n.View->SpecName = QStringLiteral("P.O"); }, false},
        {"norm price within 1e-8", [](TObjectNode& n) { n.View->DePrice += 1e-9; }, true},
        {"norm price", [](TObjectNode& n) { n.View->DePrice += 0.01; }, false},
        {"category", [](TObjectNode& n) { static_cast<model::TBasicNode&>(n).MaterialCategory = QStringLiteral("钢材"); },
         false},
    };
    cement->View->DePrice = 320;
    for (const TCase& c : cases) {
        std::unique_ptr<TObjectNode> other = cement->Clone();
        c.change(*other);
        EXPECT_EQ(SameResourceLine(cement, other.get()), c.same) << c.what;
    }
    EXPECT_FALSE(SameResourceLine(cement, nullptr));
}

TEST_F(ResourceLinesTest, ReplacementReachesTheSameNewLinesOfTheFollowingNormItems) {
    // Beside the focused norm item: one with the same material added by hand (replaced), one
    // with it as a library line (kept), one with another material added by hand (kept).
    TObjectNode* byHand = addRation(bill, QStringLiteral("A1-2"));
    byHand->ExAdd(resource(model::saCL, QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t"), 0.4),
                  model::emtNew);
    TObjectNode* library = addRation(bill, QStringLiteral("A1-3"));
    library->AddNode(resource(model::saCL, QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t")));
    TObjectNode* other = addRation(bill, QStringLiteral("A1-4"));
    other->ExAdd(resource(model::saCL, QStringLiteral("C9"), QStringLiteral("砂子"), QStringLiteral("t")), model::emtNew);
    ASSERT_EQ(cement->View->GetCode(), QStringLiteral("C0111"));
    const double amount = cement->View->Amount;

    bool flagDuringCall = false;
    file.OnBeforeReplaceNode = [&](TObjectNode*, TObjectNode*) { flagDuringCall = replacing; };
    const int replaced = ReplaceLine(
        scope, cement, resource(model::saCL, QStringLiteral("C0200"), QStringLiteral("水泥 42.5"), QStringLiteral("t")));
    EXPECT_EQ(replaced, 2);
    EXPECT_TRUE(flagDuringCall);
    EXPECT_FALSE(replacing);
    // The old line stays as replaced; the new one follows with the old quantity.
    ASSERT_EQ(ration->NodeCount(), 3);
    EXPECT_EQ(ration->Nodes(1)->ExchangeMode, model::emtByRepalce);
    EXPECT_EQ(ration->Nodes(2)->View->GetCode(), QStringLiteral("C0200"));
    EXPECT_DOUBLE_EQ(ration->Nodes(2)->View->Amount, amount);
    EXPECT_EQ(ration->Nodes(2)->View->AmountExpression, QStringLiteral("0.25"));
    // The hand-added line of the next norm item is replaced with its own quantity (a line
    // added by hand leaves no trace; its replacement stays a line added by hand).
    ASSERT_EQ(byHand->NodeCount(), 1);
    EXPECT_EQ(byHand->Nodes(0)->View->GetCode(), QStringLiteral("C0200"));
    EXPECT_EQ(byHand->Nodes(0)->ExchangeMode, model::emtNew);
    EXPECT_DOUBLE_EQ(byHand->Nodes(0)->View->Amount, 0.4);
    EXPECT_EQ(byHand->Nodes(0)->View->AmountExpression, QStringLiteral("0.4"));
    EXPECT_EQ(library->NodeCount(), 1);
    EXPECT_EQ(other->NodeCount(), 1);
}

TEST_F(ResourceLinesTest, ReplacingAMixMortarRunsTheMortarFollowUp) {
    // A nested mix norm item with labour and a mortar; the norm item converts to dry mix.
    const test_support::TMixRation made = test_support::AddMixRation(ration);
    TObjectNode* rawMix = made.Mix;
    TObjectNode* rawMortar = made.Mortar;
    model::TExchangeItem* item = ration->ExData->AddExChangeItem();
    item->Title = QStringLiteral("换为干混砂浆");
    item->Selected = true;
    std::unique_ptr<TObjectNode> dry = rawMortar->Clone();
    dry->View->SetName(QStringLiteral("干混砌筑砂浆"));
    EXPECT_EQ(ReplaceLine(scope, rawMortar, std::move(dry)), 1);
    EXPECT_NEAR(rawMix->Nodes(0)->ExData->GetAmountRate(), 0.96, 1e-9);
    EXPECT_FALSE(replacing);
}

TEST_F(ResourceLinesTest, ARaisingReplacementLeavesTheFlagClear) {
    file.OnBeforeReplaceNode = [](TObjectNode*, TObjectNode*) { throw model::TBudgetException("换算失败"); };
    EXPECT_THROW(ReplaceLine(scope, cement, resource(model::saCL, QStringLiteral("C0200"), QStringLiteral("水泥"),
                                                     QStringLiteral("t"))),
                 model::TBudgetException);
    EXPECT_FALSE(replacing);
    // The document's own flags are back as well.
    EXPECT_FALSE(file.Calcing);
    EXPECT_TRUE(file.HasActionEvent);
    // The next replacement runs with the flag set during its call, and clear after it.
    bool flagDuringCall = false;
    file.OnBeforeReplaceNode = [&](TObjectNode*, TObjectNode*) { flagDuringCall = replacing; };
    EXPECT_EQ(ReplaceLine(scope, ration->Nodes(1),
                          resource(model::saCL, QStringLiteral("C0300"), QStringLiteral("水泥"), QStringLiteral("t"))),
              1);
    EXPECT_TRUE(flagDuringCall);
    EXPECT_FALSE(replacing);
}

TEST_F(ResourceLinesTest, BatchGuardRestoresEveryFlagWhenAModelCallRaises) {
    file.FileRule->HasAutoCalc = true;
    bool updating = false;
    try {
        documents::TAutoCalcGuard guard(&file);
        guard.Pasteing().Hold(updating).Hold(replacing);
        EXPECT_FALSE(file.FileRule->HasAutoCalc);
        EXPECT_TRUE(file.Pasteing && updating && replacing);
        throw model::TBudgetException("失败");
    } catch (const model::TBudgetException&) {
    }
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_FALSE(file.Pasteing || updating || replacing);
    // Without switching the calculation only the held flags change.
    {
        documents::TAutoCalcGuard guard(&file, false);
        guard.Hold(updating);
        EXPECT_TRUE(file.FileRule->HasAutoCalc);
    }
    EXPECT_FALSE(updating);
}

TEST_F(ResourceLinesTest, CopyPutsTheSelectedLinesOnTheClipboardInListOrder) {
    std::vector<std::pair<int, TObjectNode*>> rows;
    for (int i = 0; i < 12; ++i)
        ration->ExAdd(resource(model::saCL, QStringLiteral("M%1").arg(i), QStringLiteral("材料%1").arg(i),
                               QStringLiteral("kg")),
                      model::emtNew);
    // Selected as the user clicked them: row 10 first, the blank row among them.
    for (int row : {10, 2, 13, 5, 0})
        rows.emplace_back(row, ration->Nodes(row < ration->NodeCount() ? row : 0));
    rows.emplace_back(14, nullptr);
    const std::vector<TObjectNode*> lines = LinesInListOrder(rows);
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_TRUE(CopyLines(file, lines));
    // The lines stay in the model.
    EXPECT_EQ(ration->NodeCount(), 14);
    ASSERT_TRUE(file.Clipboard()->PasteAnalyseFromClipboard());
    QStringList codes;
    for (int i = 0; i < file.Clipboard()->Holder()->NodeCount(); ++i)
        codes << file.Clipboard()->Holder()->Nodes(i)->View->GetCode();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("R00001"), QStringLiteral("M0"), QStringLiteral("M3"),
                                  QStringLiteral("M8"), QStringLiteral("M11")}));
}

TEST_F(ResourceLinesTest, PasteKeepsOrderFiltersKindsAndRestoresTheFlags) {
    file.FileRule->HasAutoCalc = true;
    // A bill on the clipboard is left out; norm items and resource lines are pasted.
    ASSERT_TRUE(CopyLines(file, {bill->GetNextSibling2(), ration->Nodes(0), ration->Nodes(1)}));
    TObjectNode* target = p.ConvertedRation;
    ASSERT_EQ(target->NodeCount(), 2);
    TPasteOutcome r = PasteLines(scope, target->Nodes(0));
    EXPECT_EQ(r.Result, TPasteResult::Pasted);
    EXPECT_EQ(r.Count, 2);
    ASSERT_EQ(target->NodeCount(), 4);
    EXPECT_EQ(target->Nodes(1)->View->GetCode(), QStringLiteral("R00001"));
    EXPECT_EQ(target->Nodes(1)->ExchangeMode, model::emtNew);
    EXPECT_EQ(target->Nodes(2)->View->GetCode(), QStringLiteral("C0111"));
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_FALSE(file.Pasteing);
    // On the blank row the lines join the bill grid's node.
    scope.GridNode = target;
    r = PasteLines(scope, nullptr);
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(target->NodeCount(), 6);
    EXPECT_EQ(target->GetLastChild2()->View->GetCode(), QStringLiteral("C0111"));
    // A bill focused as the line: nothing.
    const int before = bill->NodeCount();
    EXPECT_EQ(PasteLines(scope, bill).Result, TPasteResult::NothingPasted);
    EXPECT_EQ(bill->NodeCount(), before);
}

TEST_F(ResourceLinesTest, AnUnreadableClipboardChangesNothing) {
    file.FileRule->HasAutoCalc = true;
    const int count = ration->NodeCount();
    struct TCase {
        const char* what;
        QByteArray bytes;
        bool present;
    };
    const std::vector<TCase> cases = {{"absent", {}, false},
                                      {"empty", QByteArray(), true},
                                      {"garbage", QByteArray("\x04\xff\xff\xff\x7f\x01\x02", 7), true},
                                      {"too new", QByteArray("\x04\x8c\x00\x00\x00", 5), true}};
    for (const TCase& c : cases) {
        model::TMemoryClipboardBackend backend;
        if (c.present)
            backend.SetData(model::ClipboardFormatName(file.FileType, true), c.bytes);
        file.SetClipboardBackend(&backend);
        EXPECT_EQ(PasteLines(scope, cement).Result, TPasteResult::Malformed) << c.what;
        EXPECT_EQ(ration->NodeCount(), count) << c.what;
        EXPECT_TRUE(file.FileRule->HasAutoCalc) << c.what;
        EXPECT_FALSE(file.Pasteing) << c.what;
    }
    file.SetClipboardBackend(&clipboard);
}

TEST_F(ResourceLinesTest, BlankRowKindRenameAndNameToTheNormItem) {
    EXPECT_FALSE(AddLineOfKind(scope, model::saRation));
    ASSERT_TRUE(AddLineOfKind(scope, model::saJX));
    EXPECT_EQ(ration->GetLastChild2()->Attrib, model::saJX);
    EXPECT_EQ(ration->GetLastChild2()->ExchangeMode, model::emtNew);

    // A library line: the row after it gets the focus; a new line keeps its row.
    EXPECT_EQ(RenameLine(cement, cement->View->GetName(), cement->View->SpecName), -1);
    EXPECT_EQ(RenameLine(cement, QStringLiteral("水泥"), QStringLiteral("32.5")), 2);
    TObjectNode* renamed = ration->Nodes(2);
    EXPECT_EQ(renamed->View->GetName(), QStringLiteral("水泥"));
    EXPECT_EQ(renamed->FData->Name, QStringLiteral("水泥"));
    EXPECT_EQ(renamed->FData->Specname, QStringLiteral("32.5"));
    EXPECT_EQ(RenameLine(renamed, QStringLiteral("水泥 P.O"), QStringLiteral("42.5")), 2);

    // A replacement replaced again leaves no trace: the new copy takes its row.
    ASSERT_EQ(ration->Nodes(2)->View->GetName(), QStringLiteral("水泥 P.O"));
    ASSERT_TRUE(SendNameToRation(ration->Nodes(2), ration));
    EXPECT_EQ(ration->View->GetName(), QStringLiteral("人工挖土方 水泥 P.O 42.5"));
}

TEST_F(ResourceLinesTest, BatchCoefficientsSetOrMultiplyTheTickedLines) {
    ration->ExDelete(ration->Nodes(0), model::emtDelete);
    ration->ExAdd(resource(model::saCL, QStringLiteral("C5"), QStringLiteral("砂"), QStringLiteral("t")), model::emtNew);
    std::vector<TObjectNode*> lines;
    for (int i = 0; i < ration->NodeCount(); ++i)
        lines.push_back(ration->Nodes(i));
    std::vector<tools::editing::TRationMaterialCoefRow> rows = tools::editing::RationMaterialCoefRows(lines);
    // The deleted labour line is not offered.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Code, QStringLiteral("C0111"));
    rows[0].Selected = true;
    struct TCase {
        QString value;
        bool multiply;
        double rate;
    };
    for (const TCase& c : std::vector<TCase>{{QStringLiteral("1.5"), false, 1.5},
                                             {QStringLiteral("2"), true, 3},
                                             {QStringLiteral("abc"), true, 0},
                                             {QStringLiteral("0.8"), false, 0.8},
                                             {QStringLiteral("x"), false, 0}}) {
        EXPECT_EQ(tools::editing::ApplyRationMaterialCoef(rows, c.value, c.multiply), 1);
        EXPECT_DOUBLE_EQ(rows[0].Line->ExData->GetAmountRate(), c.rate) << c.value.toStdString();
        EXPECT_DOUBLE_EQ(rows[1].Line->ExData->GetAmountRate(), 1);
    }
}

}  // namespace
}  // namespace qv::project_window::lines
