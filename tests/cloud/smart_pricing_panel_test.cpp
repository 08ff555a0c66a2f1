// The smart-pricing page's decisions: the group asked, and "确认组价" taking a composition
// over the focused bill ("覆盖" / "追加"), the rows kept when the download fails.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "project_window/cloud/smart_pricing_presenter.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::project_window::cloud_panels;

namespace {

// An empty text means that nothing was chosen at that level. The first non-empty one wins, in the
// order source list, work group, user id.
TEST(SmartPricingPanelTest, TheSourceListOutranksTheChosenGroupWhichOutranksTheUser) {
    struct Case { const char* chosen; const char* source; const char* expected; };
    const Case cases[] = {
        {"", "", "U"},       // personal space: the user's id
        {"G", "", "G"},      // the work group chosen in the main window
        {"G", "S", "S"},     // a group picked in the page's source list
        {"", "S", "S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimilarBillGroupId(QString::fromLatin1(c.chosen), QStringLiteral("U"), QString::fromLatin1(c.source)),
                  QString::fromLatin1(c.expected))
            << c.chosen << '/' << c.source;
}

class ConfirmTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        fixture = test_support::BuildSmallProject(project);
        bill = fixture.FirstBill;
        // The three flags start as true, so the tests can see them off during the call and on
        // again after it. Starting from false, a forgotten restore would go unnoticed.
        project.FileRule->HasAutoCalc = true;
        project.FileCalcOption->ShowExchangeDlg = true;
        project.FileCalcOption->UnitExchange = true;
        // The similar bill: quantity 100 with a norm item of 250 and a blank line.
        detail.Attrib = model::saBill;
        // The amounts give the factor checked below: 250 / 100 = 2.5, written as "2.5*Q".
        detail.View->Amount = 100;
        auto line = model::CreateObjectNode(model::ntRation);
        line->Attrib = model::saRation;
        line->View->SetCode(QStringLiteral("R-9"));
        line->View->Amount = 250;
        detail.AddNode(std::move(line));
        // With a blank line in the source, a copy that took it over would leave two blanks at the
        // end of the bill instead of one.
        auto blank = model::CreateObjectNode(model::ntObject);
        blank->Attrib = model::saBlank;
        detail.AddNode(std::move(blank));
    }
    // Gives the bill's rows in order, with the word "blank" for blank lines, so that contents and
    // positions are compared in one step.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < bill->NodeCount(); ++i)
            out << (bill->Nodes(i)->Attrib == model::saBlank ? QStringLiteral("blank") : bill->Nodes(i)->View->GetCode());
        return out;
    }
    void expectFlagsBack() {
        EXPECT_TRUE(project.FileRule->HasAutoCalc);
        EXPECT_TRUE(project.FileCalcOption->ShowExchangeDlg);
        EXPECT_TRUE(project.FileCalcOption->UnitExchange);
    }
    documents::TProjectFile project;
    test_support::TSmallProject fixture;
    // Points into the project's tree and owns nothing; it is valid as long as project keeps that
    // node.
    model::TObjectNode* bill = nullptr;
    // The callbacks return its address, and one test confirms from it three times. The copy
    // therefore has to leave this bill and its children intact.
    model::TBillNode detail;
};

TEST_F(ConfirmTest, AFailedDownloadKeepsTheBillsRows) {
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());
    bool flagsOffMeanwhile = false;
    // true asks for cover, the mode that removes the old rows. A null answer must end the call
    // before that happens. The return type is spelled out because nullptr alone would give the
    // lambda another type.
    EXPECT_FALSE(ConfirmSmartPricing(project, *bill, true, [&]() -> model::TObjectNode* {
        flagsOffMeanwhile = !project.FileRule->HasAutoCalc && !project.FileCalcOption->ShowExchangeDlg;
        return nullptr;
    }));
    EXPECT_TRUE(flagsOffMeanwhile);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(dynamic_cast<model::TBillNode*>(bill)->HasGroupPrice);
    expectFlagsBack();
}

TEST_F(ConfirmTest, CoverReplacesAndAppendKeepsBeforeOneTrailingBlank) {
    QStringList kept;
    // Blank rows are left out of the expectation: after the append the old contents come first,
    // then the new line, then a single blank.
    for (int i = 0; i < bill->NodeCount(); ++i)
        if (bill->Nodes(i)->Attrib > model::saBlank)
            kept << bill->Nodes(i)->View->GetCode();
    ASSERT_FALSE(kept.isEmpty());

    ASSERT_TRUE(ConfirmSmartPricing(project, *bill, false, [&] { return &detail; }));
    EXPECT_EQ(rows(), kept + QStringList({"R-9", "blank"}));
    // The last row is the blank, so the copied line is the one before it.
    EXPECT_EQ(bill->Nodes(bill->NodeCount() - 2)->View->AmountExpression, "2.5*Q");
    EXPECT_TRUE(dynamic_cast<model::TBillNode*>(bill)->HasGroupPrice);
    expectFlagsBack();

    // Cover also removes the R-9 added by the append above, so just one copy of it may remain.
    ASSERT_TRUE(ConfirmSmartPricing(project, *bill, true, [&] { return &detail; }));
    EXPECT_EQ(rows(), (QStringList{"R-9", "blank"}));
    EXPECT_EQ(bill->Nodes(0)->View->AmountExpression, "2.5*Q");
    expectFlagsBack();

    // A similar bill of quantity 0: the line keeps its own expression.
    detail.View->Amount = 0;
    detail.Nodes(0)->View->AmountExpression = QStringLiteral("7");
    ASSERT_TRUE(ConfirmSmartPricing(project, *bill, true, [&] { return &detail; }));
    EXPECT_EQ(bill->Nodes(0)->View->AmountExpression, "7");
}

}  // namespace
