// Line conditions and built lines over the small fixture project: which lines each key
// selects (LocateNodes), the first-line search of LocalNode2 and lines built from
// descriptions with the project's own parser.

#include "documents/files/project_file.h"
#include "model/content/line_condition.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

struct TLineConditions : ::testing::Test {
    TProjectFile File;
    test_support::TSmallProject Project = test_support::BuildSmallProject(File);
    TStructNode* Unit = Project.Units[0];

    // Codes of the located lines, in list order.
    QStringList Located() {
        QStringList codes;
        for (int i = 0; i < File.LocatedNodes->GetCount(); ++i)
            codes << static_cast<TObjectNode*>(File.LocatedNodes->GetObject2(i))->Data()->Code;
        return codes;
    }
    TObjectNode* Page() { return Unit->GetSheetNodes(0); }
};

// Unit 1: pages P1, P2; per page bills n=1,2 (codes 0101010010<1><p><n>), each with ration
// A1-<1><p><n> holding labour R00001 and material C0<1><p><n> (unit "t").
TEST_F(TLineConditions, KeysSelectTheirLines) {
    TObjectNode* firstRation = Project.FirstRation;
    firstRation->View->A_Wb = QStringLiteral("甲");
    firstRation->View->D_dj = 12.5;
    firstRation->View->A_XZ = true;
    firstRation->FData->Specname = QStringLiteral("P.O42.5");
    struct TCase {
        const char* Condition;
        QStringList Codes;
    };
    const QStringList labour(4, QStringLiteral("R00001"));
    const QStringList allRations = {"A1-111", "A1-112", "A1-121", "A1-122"};
    const TCase cases[] = {
        {"{A1-112}", {"A1-112"}},                                  // a bare entry is a code
        {"{a1-112;分析=是}", {"A1-112"}},                          // letter case ignored
        {"{编号=R00001}", labour},
        {"{名称=综合工日}", labour},                                // name alone selects
        {"{单位=T}", {"C0111", "C0112", "C0121", "C0122"}},
        {"{规格型号=p.o42.5}", {"A1-111"}},
        {"{名称=人工挖土方;单位=100m3}", allRations},
        {"{A文本=甲}", {"A1-111"}},
        {"{D单价=12.5}", {"A1-111"}},
        {"{D单价=abc}", {}},                                        // no number: not taken
        {"{A选择=1}", {"A1-111"}},
        {"{层次=3;名称=人工挖土方}", allRations},                   // unit -> page -> bill -> ration
        {"{层次=2;名称=人工挖土方}", {}},
        {"{编号=0101010010112;位置=2}", {"0101010010112"}},         // page children only
        {"{编号=0101010010112;位置=1}", {}},
        {"no braces", {}},
        {"{}", {}},
        {"{分析=是}", {}},
    };
    for (const TCase& c : cases) {
        const QString condition = QString::fromUtf8(c.Condition);
        TObjectNode* base = condition.contains(u"位置") ? Page() : Unit;
        EXPECT_EQ(base->LocateNodes(condition, false), !c.Codes.isEmpty()) << c.Condition;
        EXPECT_EQ(Located(), c.Codes) << c.Condition;
    }
    // A选择=0 takes the lines whose first choice is off: every line but the marked one.
    ASSERT_TRUE(Unit->LocateNodes(QStringLiteral("{A选择=0;名称=人工挖土方}"), false));
    EXPECT_EQ(Located(), allRations.mid(1));
    EXPECT_FALSE(Unit->LocateNodes(QStringLiteral("!"), false));
}

TEST_F(TLineConditions, DeletedAndAnalysisLines) {
    TObjectNode* ration = Project.FirstRation;
    TObjectNode* labour = ration->Nodes(0);
    labour->ExchangeMode = emtByRepalce;
    ASSERT_TRUE(Unit->LocateNodes(QStringLiteral("{编号=R00001}"), false));
    EXPECT_EQ(Located().size(), 3);
    ASSERT_TRUE(Unit->LocateNodes(QStringLiteral("{编号=R00001}"), true));
    EXPECT_EQ(Located().size(), 4);
    EXPECT_EQ(ration->LocalNode2(QStringLiteral("{R00001}"), false), nullptr);
    EXPECT_EQ(ration->LocalNode2(QStringLiteral("{R00001}"), true), labour);

    labour->ExchangeMode = emtNone;
    labour->PostionMode = pmtExchagnePage;
    ASSERT_TRUE(Unit->LocateNodes(QStringLiteral("{编号=R00001;分析=否}"), false));
    EXPECT_EQ(Located().size(), 3);
    ASSERT_TRUE(Unit->LocateNodes(QStringLiteral("{编号=R00001}"), false));
    EXPECT_EQ(Located().size(), 4);

    // Without a document the list is not touched.
    auto loose = CreateObjectNode(ntBill);
    EXPECT_FALSE(loose->LocateNodes(QStringLiteral("{R00001}"), false));
    EXPECT_EQ(Located().size(), 4);
}

TEST_F(TLineConditions, LocalNodeSearchesChildrenFirst) {
    TObjectNode* page = Page();
    EXPECT_EQ(page->LocalNode2(QStringLiteral("!"), false), page);
    // The second bill's ration shares the name of a line deeper under the first bill: the
    // children of each split child are searched only after all direct children.
    TObjectNode* secondBill = page->Nodes(1);
    EXPECT_EQ(page->LocalNode2(QStringLiteral("{名称=人工挖土方}"), false), Project.FirstRation);
    Project.FirstRation->View->D_dj = 12.5;
    secondBill->View->D_dj = 12.5;
    EXPECT_EQ(page->LocalNode2(QStringLiteral("{D单价=12.5}"), false), secondBill);
    // A child that is not split up is not searched below.
    Project.FirstBill->HasSplic = false;
    EXPECT_EQ(page->LocalNode2(QStringLiteral("{C0111}"), false), nullptr);
    EXPECT_EQ(page->LocalNode2(QStringLiteral("{C0112}"), false), secondBill->Nodes(0)->Nodes(1));
    EXPECT_EQ(page->LocalNode2(QStringLiteral("{}"), false), nullptr);
    // Its interface form.
    IObjectNode* found = static_cast<IObjectNode*>(page)->LocalNode(QStringLiteral("{C0112}"), false);
    EXPECT_EQ(found, static_cast<IObjectNode*>(secondBill->Nodes(0)->Nodes(1)));
}

TEST_F(TLineConditions, BuiltLines) {
    auto* ration = dynamic_cast<TRationNode*>(Project.FirstRation);
    ASSERT_NE(ration, nullptr);
    ration->ScriptXParam = QStringLiteral("3");
    std::unique_ptr<TObjectNode> line = ration->BuildNodeFromText(
        QStringLiteral("类型:11;编号:[!编号]-1;名称:[!名称]用砂;规格:中砂;单位:t;单价:2*$x;含量:0.5"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Attrib, saCL);
    EXPECT_EQ(line->NodeType, ntBasic);
    EXPECT_EQ(line->ParentNode(), nullptr);
    EXPECT_EQ(line->View->Code, QStringLiteral("A1-111-1"));
    EXPECT_EQ(line->OwnData()->Code, QStringLiteral("A1-111-1"));
    EXPECT_EQ(line->OwnData()->Name, QStringLiteral("人工挖土方用砂"));
    EXPECT_EQ(line->OwnData()->Specname, QStringLiteral("中砂"));
    EXPECT_EQ(line->OwnData()->Units, QStringLiteral("t"));
    EXPECT_DOUBLE_EQ(line->View->Price, 6);
    EXPECT_DOUBLE_EQ(line->View->DePrice, 6);
    EXPECT_DOUBLE_EQ(line->View->Clf, 6);
    EXPECT_DOUBLE_EQ(line->View->DeClf, 6);
    EXPECT_DOUBLE_EQ(line->View->Rgf, 0);
    EXPECT_DOUBLE_EQ(line->View->Amount, 0.5);
    EXPECT_DOUBLE_EQ(line->Data()->Amount, 0.5);

    struct TCase {
        const char* Text;
        int Attrib;  // -1: nothing built
        double Price, Amount;
    };
    const TCase cases[] = {
        {"类型:15;编号:X", -1, 0, 0},
        {"编号:X;单价:5", -1, 0, 0},
        {"类型:7;编号:X", saBill, 0, 0},        // no 含量: quantity as created
        {"类型:6", saPart, 0, 0},
        {"类型:8;单价:1+;含量:(", saRation, 0, 0},  // failing expressions give 0
        {"类型:10;单价:4", saRG, 4, 0},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TObjectNode> built = ration->BuildNodeFromText(QString::fromUtf8(c.Text));
        if (c.Attrib < 0) {
            EXPECT_EQ(built, nullptr) << c.Text;
            continue;
        }
        ASSERT_NE(built, nullptr) << c.Text;
        EXPECT_EQ(built->Attrib, c.Attrib) << c.Text;
        EXPECT_DOUBLE_EQ(built->View->Price, c.Price) << c.Text;
        EXPECT_DOUBLE_EQ(built->View->Amount, c.Amount) << c.Text;
    }
}

// A norm item priced from other lines: 组价 with a line condition takes the lines below the
// lines it selects, 暂估 builds a provisional line from a description.
TEST_F(TLineConditions, GroupPricingTakesConditionsAndBuildsProvisionalLines) {
    double first = 0, rest = 0;
    int labourLines = 0;
    for (int p = 0; p < Unit->GetSheetCount(); ++p)
        for (int b = 0; b < Unit->GetSheetNodes(p)->NodeCount(); ++b) {
            TObjectNode* labour = Unit->GetSheetNodes(p)->Nodes(b)->Nodes(0)->Nodes(0);
            (labourLines++ == 0 ? first : rest) += labour->View->GetCollectAmount();
        }
    ASSERT_EQ(labourLines, 4);
    auto group = std::make_unique<TRationNode>();
    group->Attrib = saRation;
    group->View->Code = QStringLiteral("G1");
    group->CalcType = cat_Script;
    group->ScriptCode.Add(QStringLiteral("组价={名称=人工挖土方}|10|2"));
    group->ScriptCode.Add(QStringLiteral("暂估=类型:11;编号:[!编号]-ZG;单价:5;含量:$X"));
    group->ScriptXParam = QStringLiteral("3");
    TRationNode* g = group.get();
    Page()->AddNode(std::move(group));
    g->Recalc();
    ASSERT_EQ(g->NodeCount(), 2);
    TObjectNode* collected = g->Nodes(0);
    EXPECT_EQ(collected->Attrib, saRG);
    EXPECT_TRUE(collected->IsAnalysis());
    EXPECT_EQ(int(collected->Origin), 3);
    EXPECT_DOUBLE_EQ(collected->OwnData()->Amount, first + rest);
    EXPECT_DOUBLE_EQ(collected->View->Amount, first * 2 + rest);
    TObjectNode* provisional = g->Nodes(1);
    EXPECT_EQ(provisional->Attrib, saCL);
    EXPECT_TRUE(provisional->IsAnalysis());
    EXPECT_EQ(int(provisional->Origin), 3);
    EXPECT_EQ(provisional->OwnData()->Code, QStringLiteral("G1-ZG"));
    EXPECT_DOUBLE_EQ(provisional->View->Clf, 5);
    EXPECT_DOUBLE_EQ(provisional->View->Amount, 3);
}

}  // namespace
}  // namespace qv::documents::testing
