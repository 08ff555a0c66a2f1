// Quantity details (工程量明细) of bills and norm items through the real project document:
// line codes, rounding, the total named by the bill's quantity expression, the bill linked to
// its details under the fixed-price option with its undo record, and the clipboard form.

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/ammount_expression.h"
#include "model/nodes/bill_node.h"
#include "model/storage/budget_clipboard.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/filer/filer.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

struct TClassesRegistered {
    TClassesRegistered() { test_support::RegisterClassesOnce(); }
};

struct TQuantityDetails : ::testing::Test, TClassesRegistered {
    TProjectFile File;
    test_support::TSmallProject Small;
    TBillNode* Bill = nullptr;
    TAmmountExpression* Details = nullptr;
    TMemoryClipboardBackend Clipboard;

    void SetUp() override {
        Small = test_support::BuildSmallProject(File);
        File.SetClipboardBackend(&Clipboard);
        Bill = dynamic_cast<TBillNode*>(Small.FirstBill);
        ASSERT_NE(Bill, nullptr);
        Details = Bill->AmmountExpression.get();
    }
    TAmmountExpressionItem* Add(const QString& ACode, const QString& AExpression, bool ANoSum = false) {
        TAmmountExpressionItem* line = Details->AddItem();
        line->Code = ACode;
        line->Expression = AExpression;
        line->NoSum = ANoSum;
        return line;
    }
};

TEST_F(TQuantityDetails, LinesNameTheLinesAboveThemAndSumIntoTheTotal) {
    TAmmountExpressionItem* a = Add(QStringLiteral("a"), QStringLiteral("2*3"));
    TAmmountExpressionItem* b = Add(QStringLiteral("b"), QStringLiteral("A+1"));
    // A line below is not seen: the name falls through to the node, which does not know it.
    TAmmountExpressionItem* c = Add(QStringLiteral("c"), QStringLiteral("d+1"));
    Add(QStringLiteral("d"), QStringLiteral("5"), true);
    Details->Calc();
    EXPECT_DOUBLE_EQ(a->Value, 6);
    EXPECT_DOUBLE_EQ(b->Value, 7);
    EXPECT_DOUBLE_EQ(c->Value, 0);
    EXPECT_DOUBLE_EQ(Details->Total, 13);
    EXPECT_EQ(Details->CurrentLine, -1);
    a->NoSum = true;
    Details->Calc();
    EXPECT_DOUBLE_EQ(Details->Total, 7);

    // Two earlier lines with one code: the nearer one answers.
    Details->ClearItems();
    Add(QStringLiteral("x"), QStringLiteral("1"));
    Add(QStringLiteral("x"), QStringLiteral("2"));
    TAmmountExpressionItem* y = Add(QStringLiteral("y"), QStringLiteral("x*10"));
    Details->Calc();
    EXPECT_DOUBLE_EQ(y->Value, 20);
    QString first;
    ASSERT_TRUE(Details->GetStrByCode(QStringLiteral("X"), first));  // outside: from the top
    EXPECT_EQ(first, QStringLiteral("1"));
}

TEST_F(TQuantityDetails, LineValuesKeepOneDecimalMoreThanTheTotal) {
    Details->Decimals = 2;
    for (int i = 0; i < 3; ++i)
        Add(QString(), QStringLiteral("1/3"));
    Details->Calc();
    EXPECT_DOUBLE_EQ(Details->GetItems(0)->Value, 0.333);
    EXPECT_DOUBLE_EQ(Details->Total, 1.0);
}

TEST_F(TQuantityDetails, ABillNamingTheTotalTakesItAsItsQuantity) {
    Bill->View->SetAmountExpression(QStringLiteral("[GCLMX]*2"));
    Add(QStringLiteral("a"), QStringLiteral("2*3"));
    Details->Calc();
    EXPECT_DOUBLE_EQ(Bill->View->Amount, 12);
}

TEST_F(TQuantityDetails, TheFixedPriceOptionLinksTheBillToItsDetailsThroughItsUndoRecord) {
    File.FileCalcOption->BillFixPriceAdjustAmount = true;
    Bill->View->UnitsRate = 100;
    Bill->View->SetAmountExpression(QStringLiteral("5"));
    Add(QStringLiteral("a"), QStringLiteral("2*3"));
    Details->Calc();  // the total changes; the bill does not name it yet
    EXPECT_EQ(Bill->View->AmountExpression, QStringLiteral("5"));
    auto* page = dynamic_cast<TSheetNode*>(Bill->SheetNode());
    ASSERT_NE(page, nullptr);
    const int records = page->UndoList.Count();
    Details->Calc();  // unchanged details: the bill is linked
    EXPECT_EQ(Bill->View->AmountExpression, QStringLiteral("([GCLMX])/100"));
    EXPECT_NEAR(Bill->View->Amount, 0.06, 1e-9);
    EXPECT_DOUBLE_EQ(Details->Total, 6);
    ASSERT_EQ(page->UndoList.Count(), records + 1);
    page->Undo();
    EXPECT_EQ(Bill->View->AmountExpression, QStringLiteral("5"));
}

TEST_F(TQuantityDetails, TheClipboardFormCarriesTheWholeTable) {
    Details->Decimals = 3;
    Add(QStringLiteral("a"), QStringLiteral("2*3"))->Remark = QStringLiteral("基础");
    Add(QStringLiteral("b"), QStringLiteral("a/7"), true);
    Details->Calc();
    auto* ration = dynamic_cast<TRationNode*>(Small.FirstRation);
    ASSERT_NE(ration, nullptr);
    TAmmountExpression* target = ration->AmmountExpression.get();
    EXPECT_FALSE(target->CanPaste());
    EXPECT_FALSE(target->PasteFromClipboard());
    ASSERT_TRUE(Details->CopyToClipboard());
    EXPECT_TRUE(target->CanPaste());
    ASSERT_TRUE(target->PasteFromClipboard());
    ASSERT_EQ(target->GetItemCount(), 2);
    EXPECT_EQ(target->GetItems(0)->Remark, QStringLiteral("基础"));
    EXPECT_EQ(target->GetItems(1)->Expression, QStringLiteral("a/7"));
    EXPECT_TRUE(target->GetItems(1)->NoSum);
    EXPECT_EQ(target->GetItems(1)->Index, 2);
    EXPECT_DOUBLE_EQ(target->GetItems(1)->Value, Details->GetItems(1)->Value);
    EXPECT_DOUBLE_EQ(target->Total, 6);
    EXPECT_EQ(target->Decimals, 3);

    // A table of a newer version raises and leaves the table as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filer::TWriter w(&buffer);
    w.WriteInteger(140);
    w.WriteInteger(0);
    w.FlushBuffer();
    Clipboard.SetData(AmountExpressionClipboardFormat, bytes);
    EXPECT_THROW(target->PasteFromClipboard(), TBudgetException);
    EXPECT_EQ(target->GetItemCount(), 2);
}

}  // namespace
}  // namespace qv::documents::testing
