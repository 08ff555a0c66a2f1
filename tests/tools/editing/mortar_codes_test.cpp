// The project's conversion code list and the mortar follow-up that reads it.

#include "documents/files/material_notation.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "project_window/fees/exchange_rules.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TObjectNode;

TEST(MortarConversionCodes, NamesBeforeTheEqualsSignWithoutGroupLines) {
    documents::TProjectFile f;
    f.MaterialNotation = {QStringLiteral("M1=混合砂浆 M5\\强度"), QStringLiteral("//砌筑砂浆"),
                          QStringLiteral(" C2 =水泥"), QStringLiteral("=无名"), QStringLiteral("X9"),
                          QStringLiteral("a//b=c")};
    EXPECT_EQ(documents::MortarConversionCodes(&f), (QStringList{"M1", "C2", "X9"}));
    EXPECT_TRUE(documents::MortarConversionCodes(nullptr).isEmpty());
}

// A dry mortar in place of the ration's mortar line "M1": the nested mix follows when the
// notation list names M1.
TEST(MortarConversionCodes, AListedMaterialCarriesTheFollowUpIntoTheMix) {
    for (const char* notation : {"M1=砂浆", "//M1=砂浆", "M2=砂浆"}) {
        documents::TProjectFile f;
        test_support::TSmallProject s = test_support::BuildSmallProject(f);
        TObjectNode* ration = s.FirstRation;
        const test_support::TMixRation made = test_support::AddMixRation(ration);
        TObjectNode* mortar = ration->Nodes(1);
        mortar->View->Code = mortar->FData->Code = QStringLiteral("M1");
        std::unique_ptr<TObjectNode> dry = mortar->Clone();
        dry->View->SetName(QStringLiteral("干混砌筑砂浆"));
        dry->FData->Amount = 2;
        ration->ExReplace(mortar, std::move(dry), model::emtRepalce);
        model::TExchangeItem* item = ration->ExData->AddExChangeItem();
        item->Title = QStringLiteral("换为干混砂浆");
        item->Selected = true;
        f.MaterialNotation = {QString::fromUtf8(notation)};
        project_window::fees::MortarLabourAdjust(ration, documents::MortarConversionCodes(&f));
        // By hand: labour 10, dry mortar 2: (10 - 0.2 × 2) ÷ 10.
        const bool listed = QByteArray(notation).startsWith("M1");
        EXPECT_NEAR(made.Mix->Nodes(0)->ExData->GetAmountRate(), listed ? 0.96 : 1, 1e-9) << notation;
        EXPECT_EQ(made.Mix->Nodes(1)->ExchangeMode, listed ? model::emtByRepalce : model::emtNone) << notation;
    }
}

}  // namespace
}  // namespace qv::tools::editing::test
