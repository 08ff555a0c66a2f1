// The rule-based mortar replacement: which rule text a material takes, the filters, the rows,
// and the conversion items added on OK with their "{99" lines kept or dropped.

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/storage/attach_file_list.h"
#include "platform/text/codepage.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/templates/rule_replace.h"
#include "tools/templates/rule_replace_dlg.h"

#include <QBuffer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::templates {
namespace {

using model::TObjectNode;

// Follows a rule from its text section to a conversion item on the ration. RuleTextFor picks the
// text by the material's library id, the filter functions list its sections, and
// ApplyRuleReplacements adds one item for each row with a rule, filling in the placeholders. The
// rows are the grade replacement's own, but NewCode holds a rule name here. Whether an item keeps
// its "{99" lines depends on the rules named in the attachment, on the selected items already
// there and on which dialog is asking.
TEST(RuleTexts, TheSecondTextServesTheSLibrariesOnly) {
    const TRuleText main = TRuleText::FromBytes("[a]\nR=1\n");
    const TRuleText second = TRuleText::FromBytes("[b]\nR=2\n");
    // The suffix has to be exactly "s" for the second text to be used. "123s1" gives "s1" and
    // stays with the main text, and an id of digits alone comes back whole.
    struct TCase {
        const char* Bid;
        const char* Suffix;
        bool Second;
    } cases[] = {{"123s", "s", true}, {"s", "s", true}, {"123", "123", false}, {"123s1", "s1", false}, {"", "", false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(LibraryIdSuffix(QLatin1String(c.Bid)), QLatin1String(c.Suffix)) << c.Bid;
        TObjectNode n;
        n.Bid = QLatin1String(c.Bid);
        // Addresses are compared because the function returns a reference to one of the texts
        // passed in, so these have to outlive the result.
        EXPECT_EQ(&RuleTextFor(&n, main, &second) == &second, c.Second) << c.Bid;
        EXPECT_EQ(&RuleTextFor(&n, main, nullptr), &main);
    }
}

TEST(RuleTexts, FiltersShowUpperCaseNamesAndOnlyTheKeys) {
    const TRuleText t = TRuleText::FromBytes(text::toCp936(QStringLiteral(
        "[干混砂浆m10]\nR=1.2\nT={%被替换材料编号%}\\{T05252423}\n[水泥砂浆M5.0]\nC=1.1\n[混合砂浆m5.0]\nE={X}\\2\nE={Y}\\3\n")));
    const QList<TRuleCandidate> all = RuleCandidates(t);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].Script, QStringLiteral("E={X}\\2\nE={Y}\\3"));  // repeated keys kept
    // The strength is matched without regard to case: "m5.0" finds both 水泥砂浆M5.0 and 混合砂浆m5.0. The
    // filtered Script holds keys without values, so it serves for display and not for applying a
    // rule.
    const QList<TRuleCandidate> m5 = FilterRuleCandidates(t, QStringLiteral("所有"), QStringLiteral("m5.0"));
    ASSERT_EQ(m5.size(), 2);
    EXPECT_EQ(m5[1].Name, QStringLiteral("混合砂浆M5.0"));
    EXPECT_EQ(m5[1].Script, QStringLiteral("E\nE"));
    EXPECT_EQ(FilterRuleCandidates(t, QStringLiteral("水泥砂浆"), QString()).size(), 1);
    EXPECT_EQ(FilterRuleCandidates(t, QString(), QStringLiteral("M10")).value(0).Name, QStringLiteral("干混砂浆M10"));
}

class RuleReplaceTest : public editing::test::EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        ration = editing::test::addLine(project.FirstBill, model::ntRation, model::saRation, QStringLiteral("4-1"),
                                        QStringLiteral("砖基础"), QStringLiteral("10m3"));
        first = mortar(QStringLiteral("80050001"), QStringLiteral("混合砂浆"));
        second = mortar(QStringLiteral("80010001"), QStringLiteral("水泥砂浆"));
    }
    TObjectNode* mortar(const QString& code, const QString& name) {
        TObjectNode* m = editing::test::addLine(ration, model::ntBasic, model::saCL, code, name, QStringLiteral("m3"));
        m->View->Amount = 2.4;
        return m;
    }
    // A rule counts as linked when the attachment "干混砂浆" has a section of its name; the sections
    // need no lines. Letter case does not matter, as "干混砂浆dm5" links the rule DM5.
    void link(const QStringList& ARules) {
        QByteArray ini;
        for (const QString& r : ARules)
            ini += text::toCp936(QStringLiteral("[%1]\n").arg(r));
        QBuffer b(&ini);
        b.open(QIODevice::ReadOnly);
        ASSERT_GE(file.AttachFileList->AddFileByStream(QStringLiteral("干混砂浆"), false, &b), 0);
    }
    // The nodes are passed as second, first, so that the rows come out as first, second and ARules
    // reads in that order. A missing rule leaves NewCode empty.
    QList<TGradeRow> assign(const QStringList& ARules) {
        // Bottom-up: the list's last material first.
        QList<TGradeRow> rows = LoadGradeRows({second, first});
        for (int i = 0; i < rows.size(); ++i)
            rows[i].NewCode = ARules.value(i);
        return rows;
    }
    QStringList contentOf(int AItem) {
        const model::TExchangeItem* x = ration->ExData->Items(AItem);
        return x ? x->ExchangeContent.ToStringList() : QStringList{QStringLiteral("<none>")};
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TObjectNode* ration = nullptr;
    TObjectNode* first = nullptr;
    TObjectNode* second = nullptr;
    const TRuleText rules = TRuleText::FromBytes(text::toCp936(QStringLiteral(
        "[干混砂浆DM10]\nM=+%被替换材料名称%~%被替换材料名称%\nA={99000001}\\1\n"
        "[干混砂浆DM5]\nM=+%被替换材料编号%\nA={99000002}\\1\n"
        "[其他]\nA={99000003}\\1\n")));
};

// DM10 is applied first, finds no linked item before it and keeps A={99000001}. DM5 then finds
// DM10 selected and loses A={99000002}, so just its M line is left, filled with the code of the
// second material.
TEST_F(RuleReplaceTest, ALinkedRuleAfterAnotherLosesItsNinetyNineLines) {
    link({QStringLiteral("干混砂浆DM10"), QStringLiteral("干混砂浆dm5")});
    const int before = ration->ExData->ItemCount();
    EXPECT_EQ(ApplyRuleReplacements(assign({QStringLiteral("干混砂浆DM10"), QStringLiteral("干混砂浆DM5")}), rules, nullptr, false), 2);
    ASSERT_EQ(ration->ExData->ItemCount(), before + 2);
    EXPECT_EQ(ration->ExData->Items(before)->Title, QStringLiteral("干混砂浆DM10"));
    EXPECT_TRUE(ration->ExData->Items(before)->Selected);
    // The placeholder used twice is filled twice; the first keeps its "{99" line.
    EXPECT_EQ(contentOf(before), (QStringList{"M=+混合砂浆~混合砂浆", "A={99000001}\\1"}));
    EXPECT_EQ(contentOf(before + 1), QStringList{"M=+80010001"});
}

TEST_F(RuleReplaceTest, AnUnlinkedRuleKeepsItsLinesBeforeAndLosesThemAfterALinkedOne) {
    link({QStringLiteral("干混砂浆DM10")});
    const int before = ration->ExData->ItemCount();
    ApplyRuleReplacements(assign({QStringLiteral("其他"), QStringLiteral("干混砂浆DM10")}), rules, nullptr, false);
    EXPECT_EQ(contentOf(before), QStringList{"A={99000003}\\1"});
    EXPECT_EQ(contentOf(before + 1), (QStringList{"M=+水泥砂浆~水泥砂浆", "A={99000001}\\1"}));
    // Marks where the second batch starts. The DM10 item of the first batch is still selected, so
    // it counts as the earlier linked rule for both new items.
    const int after = ration->ExData->ItemCount();
    ApplyRuleReplacements(assign({QStringLiteral("干混砂浆DM10"), QStringLiteral("其他")}), rules, nullptr, false);
    // Now a selected linked item is there from before: the first linked rule loses its line too.
    EXPECT_EQ(contentOf(after), QStringList{"M=+混合砂浆~混合砂浆"});
    // The only line of 其他 begins with "{99" after its key, so dropping it leaves an item without
    // lines, which is added all the same.
    EXPECT_TRUE(contentOf(after + 1).isEmpty());
}

TEST_F(RuleReplaceTest, WithARationBelowTheDialogsDiffer) {
    link({QStringLiteral("干混砂浆DM10"), QStringLiteral("干混砂浆DM5")});
    editing::test::addLine(ration, model::ntRation, model::saRation, QStringLiteral("4-1-1"), QStringLiteral("子目"));
    const QStringList both = {QStringLiteral("干混砂浆DM10"), QStringLiteral("干混砂浆DM5")};
    int at = ration->ExData->ItemCount();
    // With a ration below, the first dialog drops nothing: DM5 keeps both its lines here, though
    // it would lose one without that ration.
    ApplyRuleReplacements(assign(both), rules, nullptr, false);
    EXPECT_EQ(contentOf(at).size(), 2);
    EXPECT_EQ(contentOf(at + 1).size(), 2);
    // The second dialog: the second item keeps them; the first loses them only after a selected
    // linked item from before (the ones just added are).
    at = ration->ExData->ItemCount();
    ApplyRuleReplacements(assign(both), rules, &rules, true);
    EXPECT_EQ(contentOf(at).size(), 1);
    EXPECT_EQ(contentOf(at + 1).size(), 2);
}

TEST_F(RuleReplaceTest, WithoutTheAttachmentNoLineIsDropped) {
    const int before = ration->ExData->ItemCount();
    ApplyRuleReplacements(assign({QStringLiteral("干混砂浆DM10"), QStringLiteral("未知")}), rules, nullptr, false);
    EXPECT_EQ(contentOf(before).size(), 2);
    // A rule that is no section gives an item without lines, added all the same.
    EXPECT_EQ(ration->ExData->Items(before + 1)->Title, QStringLiteral("未知"));
    EXPECT_TRUE(contentOf(before + 1).isEmpty());
}

TEST_F(RuleReplaceTest, TheDialogLeavesOutDryOrWetMortarForADryRuleAndAppliesOnOk) {
    TObjectNode* wet = mortar(QStringLiteral("80090001"), QStringLiteral("湿拌砂浆"));
    const QByteArray bytes = text::toCp936(QStringLiteral("[干混砂浆DM10]\nR=1.1\n[水泥砂浆M5.0]\nC=1\n"));
    // The last argument switches the exclusion on: the text has a dry-mortar rule, so the wet
    // mortar is left out and one row remains. With false both stay.
    EXPECT_EQ(LoadRuleRows({first, wet}, TRuleText::FromBytes(bytes), true).size(), 1);
    EXPECT_EQ(LoadRuleRows({first, wet}, TRuleText::FromBytes(bytes), false).size(), 2);
    const int before = ration->ExData->ItemCount();
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TRuleReplaceDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("干混换算"));
        EXPECT_EQ(dlg->lst1->topLevelItemCount(), 2);  // the wet mortar is not offered
        dlg->lst2->setCurrentItem(dlg->lst2->topLevelItem(0));
        dlg->btnReplace->click();
        EXPECT_EQ(dlg->lst1->topLevelItem(0)->text(2), QStringLiteral("干混砂浆DM10"));
        dlg->btnOK->click();
        return d->result();
    }});
    EXPECT_TRUE(ShowCementReplaceDlgEx({first, second, wet}, bytes, QStringLiteral("干混换算")));
    // Two rows were offered but one item is added, because the second row got no rule. An empty
    // choice is skipped, unlike an unknown rule name, which still gives an item.
    ASSERT_EQ(ration->ExData->ItemCount(), before + 1);
    EXPECT_EQ(contentOf(before), QStringList{"R=1.1"});
    answerDialogs({[](QDialog* d) {
        static_cast<TRuleReplaceDlg*>(d)->btnCancel->click();
        return d->result();
    }});
    // Cancelling returns false and leaves the item count where the first dialog put it.
    EXPECT_FALSE(ShowCementReplaceDlgEx2({first}, bytes, bytes, QString()));
    EXPECT_EQ(ration->ExData->ItemCount(), before + 1);
}

}  // namespace
}  // namespace qv::tools::templates
