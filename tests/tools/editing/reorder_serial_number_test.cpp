// "刷新清单流水号": new serials at the end of bill codes, counted per stem over the whole
// project or per trade, with the prefixes of bills that have no national code.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/bills/reorder_serial_number.h"
#include "tools/editing/bills/reorder_serial_number_dlg.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

class ReorderSerialNumberTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
        file.FileCalcOption->BillAutoincIdx = false;
    }
    TObjectNode* bill(TStructNode* trade, const QString& library, const QString& working) {
        TObjectNode* b = addLine(trade->GetSheetNodes(0), model::ntBill, model::saBill, working);
        b->FData->Code = library;
        return b;
    }
    documents::TProjectFile file;
};

TEST_F(ReorderSerialNumberTest, NationalStemsCountAcrossTradesOrPerTrade) {
    TObjectNode* a1 = bill(T1a, QStringLiteral("010101001"), QStringLiteral("010101001007"));
    TObjectNode* a2 = bill(T1a, QStringLiteral("010101001"), QStringLiteral("010101001003"));
    TObjectNode* b1 = bill(T1b, QStringLiteral("010101001"), QStringLiteral("010101001001"));
    // A working code shorter than the stem keeps what it has.
    TObjectNode* shortCode = bill(T1b, QStringLiteral("010101002"), QStringLiteral("0101"));
    ApplyReorderSerialNumber(&file, true);
    EXPECT_EQ(a1->View->GetCode(), QStringLiteral("010101001001"));
    EXPECT_EQ(a2->View->GetCode(), QStringLiteral("010101001002"));
    EXPECT_EQ(b1->View->GetCode(), QStringLiteral("010101001003"));
    EXPECT_EQ(shortCode->View->GetCode(), QStringLiteral("0101001"));
    ApplyReorderSerialNumber(&file, false);
    EXPECT_EQ(a2->View->GetCode(), QStringLiteral("010101001002"));
    EXPECT_EQ(b1->View->GetCode(), QStringLiteral("010101001001"));
}

TEST_F(ReorderSerialNumberTest, PrefixesOfBillsWithoutNationalCodes) {
    const struct {
        const char* bid;
        const char* billPrefix;
        const char* library;
        const char* expected;
    } cases[] = {
        {"t", "", "", "AB001"},          {"zs", "", "1234", "BB001"}, {"a", "", "", "CB001"},
        {"s", "", "", "DB001"},          {"y", "", "", "EB001"},      {"T", "", "", "FB001"},
        {"t", "补", "Q12345678", "Q12345678001"},  // a lettered code of more than 8 characters
        {"t", "补", "12345678", "补001"},            // not more than 8
        {"t", "补", "1234567890", "补001"},          // begins with a digit
    };
    for (const auto& c : cases) {
        T2a->BidStr = QString::fromLatin1(c.bid);
        T2a->BillPrefix = QString::fromUtf8(c.billPrefix);
        TObjectNode* b = bill(T2a, QString::fromUtf8(c.library), QStringLiteral("x"));
        RenumberBillCodes(T2a);
        EXPECT_EQ(b->View->GetCode(), QString::fromUtf8(c.expected)) << c.bid << " " << c.library;
        b->DeleteSelf();
    }
}

TEST_F(ReorderSerialNumberTest, SerialsGrowPastThreeDigits) {
    std::vector<TObjectNode*> bills;
    for (int i = 0; i < 1000; ++i)
        bills.push_back(bill(R, QStringLiteral("010101001"), QStringLiteral("010101001999")));
    RenumberBillCodes(R);
    EXPECT_EQ(bills[8]->View->GetCode(), QStringLiteral("010101001009"));
    EXPECT_EQ(bills[9]->View->GetCode(), QStringLiteral("010101001010"));
    EXPECT_EQ(bills[99]->View->GetCode(), QStringLiteral("010101001100"));
    EXPECT_EQ(bills[999]->View->GetCode(), QStringLiteral("0101010011000"));
}

TEST_F(ReorderSerialNumberTest, PagesNeverOpenedAreRenumberedToo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("流水号.yss"));
    {
        documents::TProjectFile saved;
        const test_support::TSmallProject made = test_support::BuildSmallProject(saved);
        (void)made;
        ASSERT_TRUE(saved.Savetofile(path)) << saved.LastError.toStdString();
    }
    QString stored;
    {
        documents::TProjectFile peek;
        ASSERT_TRUE(peek.Loadfromfile(path));
        peek.StructRoot()->LoadAllSheetsByLazy();
        stored = peek.StructRoot()->GetStructNodes(1)->GetSheetNodes(1)->Nodes(0)->View->GetCode();
    }
    documents::TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(path));
    model::TSheetNode* second = opened.StructRoot()->GetStructNodes(1)->GetSheetNodes(1);
    ASSERT_FALSE(second->GetIsReLoad());
    app::SetDialogAnswerer([](QDialog* d) {
        static_cast<TReorderserialnumberDlg*>(d)->rbInCurProject->setChecked(true);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ShowReorderSerialNumberDlg(&opened, nullptr));
    ASSERT_TRUE(second->GetIsReLoad());
    // The fixture's bills have no 9-digit library stem and the units no bid mark: "FB".
    // Both units are no trades: a trade-wise renumbering finds none, so codes are the old.
    EXPECT_EQ(second->Nodes(0)->View->GetCode(), stored);
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    ASSERT_TRUE(ShowReorderSerialNumberDlg(&opened, nullptr));
    // The whole section: eight bills of one prefix, the last of unit 2's second page is 8th.
    EXPECT_EQ(second->Nodes(1)->View->GetCode(), QStringLiteral("FB008"));
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowReorderSerialNumberDlg(&opened, nullptr));
}

}  // namespace
}  // namespace qv::tools::editing::test
