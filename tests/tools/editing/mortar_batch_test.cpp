// "批量砂浆换算功能": the mortar predicate, the rows of each scope, "应用", the preview, the
// conversion from the project's rule attachments and its refusals.

#include "model/content/obj_ex_data.h"
#include "model/storage/attach_file_list.h"
#include "platform/text/codepage.h"
#include "tests/tools/editing/pricing_fixture.h"
#include "tools/editing/mortar/batch_conversion.h"
#include "tools/editing/mortar/batch_conversion_dlg.h"

#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

class MortarBatchTest : public PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        // A norm item with labour, a machine with its own lines, a mixed mortar and a wet one.
        B1 = bill(page(T1a), "010401001001", "010401001", "砖基础", "m3", "", "10");
        R1 = ration(B1, "A4-1", "砖基础", "10");
        line(R1, model::saRG, "0001001", "综合工日", 2);
        TObjectNode* mixer = line(R1, model::saJX, "9900001", "灰浆搅拌机", 4);
        line(mixer, model::saRG, "0001002", "机上人工", 1);
        M1 = line(R1, model::saCL, "8001001", "混合砂浆", 0.25, "M5");
        line(M1, model::saCL, "0401001", "水泥", 0.2);
        W1 = line(R1, model::saCL, "8002001", "湿拌砌筑砂浆", 0.1);
        line(R1, model::saCL, "8003001", "砂浆外加剂", 0.3);  // no lines, not wet: no mortar
        // The same mortar in a second trade of the kind and in a trade of another kind.
        B2 = bill(page(T1b), "010401001002", "010401001", "砖基础", "m3", "", "5");
        R2 = ration(B2, "A4-1", "砖基础", "5");
        M2 = line(R2, model::saCL, "8001001", "混合砂浆", 0.25, "M5");
        line(M2, model::saCL, "0401001", "水泥", 0.2);
        B3 = bill(page(T2a), "010401001003", "010401001", "砖基础", "m3", "", "5");
        R3 = ration(B3, "A4-1", "砖基础", "5");
        M3 = line(R3, model::saCL, "8001001", "混合砂浆", 0.25, "M5");
        line(M3, model::saCL, "0401001", "水泥", 0.2);
        // A mortar straight under a bill has no norm item row to go under.
        TObjectNode* loose = line(X1, model::saCL, "8001001", "混合砂浆", 1, "M5");
        line(loose, model::saCL, "0401001", "水泥", 0.2);
    }
    TObjectNode* line(TObjectNode* parent, model::TAttrib kind, const char* code, const char* name, double amount,
                      const char* spec = "") {
        TObjectNode* n = resource(parent, kind, code, name, amount);
        n->View->SpecName = QString::fromUtf8(spec);
        n->View->Amount = amount;
        return n;
    }
    void attach(const char* name, const QString& text) {
        QByteArray bytes = text::toCp936(text);
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        file.AttachFileList->AddFileByStream(QString::fromUtf8(name), false, &b);
    }
    void attachRules() {
        attach("干混砂浆", QStringLiteral("[干混砌筑砂浆 DM M5]\r\nT=%被替换材料编号%,%被替换材料名称%,%被替换材料单位%\r\n"
                                          "H=X0001001\\-0.382*$X\r\nJ=X9900001\\-0.1*$X\r\nE={99}去掉\r\n[干混抹灰砂浆 DP M10]\r\n"));
        attach("湿拌砂浆", QStringLiteral("[湿拌砌筑砂浆 WM M5]\r\nT=%被替换材料名称%\r\n"));
    }
    static int at(const std::vector<TMortarRow>& rows, const TObjectNode* n) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Node == n)
                return int(i);
        return -1;
    }
    TObjectNode *B1 = nullptr, *R1 = nullptr, *M1 = nullptr, *W1 = nullptr, *B2 = nullptr, *R2 = nullptr, *M2 = nullptr,
               *B3 = nullptr, *R3 = nullptr, *M3 = nullptr;
};

TEST_F(MortarBatchTest, ThePredicate) {
    TObjectNode* plain = line(R1, model::saCL, "8009001", "砂浆", 1);
    TObjectNode* byReplace = line(R1, model::saCL, "8009002", "湿拌砂浆", 1);
    byReplace->ExchangeMode = model::emtByRepalce;
    struct TCase {
        const TObjectNode* node;
        bool mortar;
    } cases[] = {{M1, true}, {W1, true}, {plain, false}, {byReplace, false}, {R1, false}, {B1, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(IsMortarLine(c.node), c.mortar) << c.node->View->GetName().toStdString();
    EXPECT_TRUE(HasMortar(B1));
    EXPECT_FALSE(HasMortar(S));
}

TEST_F(MortarBatchTest, RowsOfThePageAndOfTheWiderScopes) {
    std::vector<TMortarRow> rows = FillMortarRows(&file, page(T1a), TMortarScope::Page);
    QStringList shown;
    for (const TMortarRow& r : rows)
        shown << QStringLiteral("%1>%2|%3").arg(r.Parent).arg(r.Text, r.Amount);
    EXPECT_EQ(shown, (QStringList{"-1>010401001001   砖基础|", "0>A4-1   砖基础|", "1>8001001   混合砂浆M5|0.25",
                                  "1>8002001   湿拌砌筑砂浆|0.1"}));
    EXPECT_EQ(rows[2].MortarName, QStringLiteral("混合砂浆M5"));
    // Trades of the page's kind, each under its row; in the pricing mode 综合单价法 the norm
    // item rows sit under the structure row.
    rows = FillMortarRows(&file, page(T1a), TMortarScope::SameTrade);
    shown.clear();
    for (const TMortarRow& r : rows)
        if (r.Kind == TMortarRowKind::Struct || r.Kind == TMortarRowKind::Ration)
            shown << QStringLiteral("%1>%2").arg(r.Parent).arg(r.Text);
    EXPECT_EQ(shown, (QStringList{"-1>T1a   建筑", "0>A4-1   砖基础", "-1>T1b   安装", "5>A4-1   砖基础", "-1>R   室外"}));
    file.FileRule->BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(1);
    rows = FillMortarRows(&file, page(T1a), TMortarScope::Project);
    ASSERT_GE(at(rows, R3), 0);
    EXPECT_EQ(rows[size_t(at(rows, R3))].Parent, at(rows, B3));
    EXPECT_EQ(rows[size_t(rows[size_t(at(rows, B3))].Parent)].Text, QStringLiteral("U2   二号楼   T2a   装饰"));
}

TEST_F(MortarBatchTest, ChoicesApplyToTheSameMaterialAndTheSameNormItem) {
    std::vector<TMortarRow> rows = FillMortarRows(&file, page(T1a), TMortarScope::Project);
    const int m1 = at(rows, M1), m2 = at(rows, M2), m3 = at(rows, M3);
    ChooseMortar(rows[size_t(m1)], false, QStringLiteral("湿拌砌筑砂浆 WM M5"));
    ChooseMortar(rows[size_t(m1)], true, QStringLiteral("干混砌筑砂浆 DM M5"));
    EXPECT_TRUE(rows[size_t(m1)].Wet.isEmpty());
    ApplyMortarChoiceToSame(rows, m1);
    for (int m : {m2, m3})
        EXPECT_EQ(rows[size_t(m)].Dry, QStringLiteral("干混砌筑砂浆 DM M5"));
    // Through the norm item: its mortar's choice goes to the same mortar of every like item.
    rows = FillMortarRows(&file, page(T1a), TMortarScope::Project);
    ChooseMortar(rows[size_t(at(rows, W1))], false, QStringLiteral("湿拌砌筑砂浆 WM M5"));
    ChooseMortar(rows[size_t(at(rows, M1))], true, QStringLiteral("干混砌筑砂浆 DM M5"));
    ApplyMortarChoiceToSame(rows, at(rows, R1));
    EXPECT_EQ(rows[size_t(at(rows, M3))].Dry, QStringLiteral("干混砌筑砂浆 DM M5"));
}

TEST_F(MortarBatchTest, ThePreviewByHand) {
    attachRules();
    const TMortarRules rules = TMortarRules::Load(&file);
    EXPECT_EQ(rules.DryChoices(), (QStringList{"干混砌筑砂浆 DM M5", "干混抹灰砂浆 DP M10"}));
    std::vector<TMortarRow> rows = FillMortarRows(&file, page(T1a), TMortarScope::Page);
    TMortarRow& m = rows[size_t(at(rows, M1))];
    ChooseMortar(m, true, QStringLiteral("干混砌筑砂浆 DM M5"));
    bool missing = true;
    const std::vector<TMortarPreviewRow> p = MortarPreview(m, rules, &missing);
    EXPECT_FALSE(missing);
    // The norm item's labour and machine-with-lines rows, in order; the machine's own labour
    // line is not one of them.
    ASSERT_EQ(p.size(), 3u);
    // A labour line the section does not name: F 0, its amount kept.
    EXPECT_EQ(p[0].Code, QStringLiteral("R001"));
    EXPECT_EQ(p[0].Adjust, QStringLiteral("0*0.25"));
    EXPECT_DOUBLE_EQ(p[0].Adjusted, 2);
    // Labour: h 0.25, Q 2, F -0.382: "-0.382*0.25", 0.25 × -0.382 + 2.
    EXPECT_EQ(p[1].Code, QStringLiteral("0001001"));
    EXPECT_EQ(p[1].Adjust, QStringLiteral("-0.382*0.25"));
    EXPECT_DOUBLE_EQ(p[1].Adjusted, 1.9045);
    // The machine: its expression with Q 4, and that text without "*" as a number times Q.
    EXPECT_EQ(p[2].Code, QStringLiteral("9900001"));
    EXPECT_EQ(p[2].Adjust, QStringLiteral("-0.1*4"));
    EXPECT_DOUBLE_EQ(p[2].Adjusted, -0.14 * 4);
    // No attachments: no choices, and the preview says so.
    file.AttachFileList->DeleteFile(0);
    file.AttachFileList->DeleteFile(0);
    const TMortarRules none = TMortarRules::Load(&file);
    EXPECT_TRUE(none.DryChoices().isEmpty());
    MortarPreview(m, none, &missing);
    EXPECT_TRUE(missing);
}

TEST_F(MortarBatchTest, TheConversionItemsOfTheNormItem) {
    attachRules();
    const TMortarRules rules = TMortarRules::Load(&file);
    model::TExchangeItem* old = R1->ExData->AddExChangeItem();
    old->Title = QStringLiteral("干混砌筑砂浆 旧");
    old->Selected = true;
    M2->View->SetName(QStringLiteral("混合砂浆\\强度"));  // the conversion language's syntax
    std::vector<TMortarRow> rows = FillMortarRows(&file, page(T1a), TMortarScope::Project);
    ChooseMortar(rows[size_t(at(rows, M1))], true, QStringLiteral("干混砌筑砂浆 DM M5"));
    ChooseMortar(rows[size_t(at(rows, M2))], true, QStringLiteral("干混砌筑砂浆 DM M5"));
    ChooseMortar(rows[size_t(at(rows, M3))], false, QStringLiteral("湿拌砌筑砂浆 WM M5"));
    file.FileRule->HasAutoCalc = true;
    QStringList unconverted;
    EXPECT_EQ(ApplyMortarConversion(&file, rows, rules, &unconverted), 2);
    EXPECT_EQ(unconverted, QStringList{QStringLiteral("8001001   混合砂浆\\强度M5")});
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(file.FileCalcOption->ShowExchangeDlg);
    // The earlier item is deselected; the new one holds the section with the line's values,
    // its "{99" line dropped (the ration carried a 干混砌筑砂浆 item).
    ASSERT_EQ(R1->ExData->ItemCount(), 2);
    EXPECT_FALSE(old->Selected);
    model::TExchangeItem* dry = R1->ExData->Items(1);
    EXPECT_EQ(dry->Title, QStringLiteral("干混砌筑砂浆 DM M5"));
    EXPECT_TRUE(dry->Selected);
    EXPECT_EQ(dry->ExchangeContent.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{"T=8001001,混合砂浆,", "H=X0001001\\-0.382*$X", "J=X9900001\\-0.1*$X"}));
    EXPECT_EQ(R2->ExData->ItemCount(), 0);
    ASSERT_EQ(R3->ExData->ItemCount(), 1);
    EXPECT_EQ(R3->ExData->Items(0)->Title, QStringLiteral("湿拌砌筑砂浆 WM M5"));
    EXPECT_EQ(R3->ExData->Items(0)->ExchangeContent.Text().trimmed(), QStringLiteral("T=混合砂浆"));
}

TEST_F(MortarBatchTest, TheDialogPicksAppliesPreviewsAndConverts) {
    attachRules();
    QStringList seen;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        seen << text;
        return true;
    });
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TBatchConversionDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("批量换算预拌砂浆"));
        const int m1 = dlg->RowOf(M1);
        EXPECT_GE(m1, 0);
        if (m1 < 0) return int(QDialog::Rejected);
        // The row of the node at the grid cursor is focused.
        EXPECT_EQ(dlg->lst1->currentItem()->text(0), QStringLiteral("8001001   混合砂浆M5"));
        dlg->PickOf(m1, false)->setCurrentText(QStringLiteral("湿拌砌筑砂浆 WM M5"));
        dlg->PickOf(m1, true)->setCurrentText(QStringLiteral("干混砌筑砂浆 DM M5"));
        EXPECT_EQ(dlg->PickOf(m1, false)->currentText(), QString());
        dlg->Preview(m1);
        EXPECT_EQ(dlg->lst2->topLevelItemCount(), 3);
        EXPECT_EQ(dlg->lst2->topLevelItem(1)->text(5), QStringLiteral("1.9045"));
        dlg->rbAllPro->click();
        const int m3 = dlg->RowOf(M3);
        dlg->PickOf(dlg->RowOf(M1), true)->setCurrentText(QStringLiteral("干混砌筑砂浆 DM M5"));
        dlg->ApplyToSame(dlg->RowOf(M1));
        EXPECT_EQ(dlg->PickOf(m3, true)->currentText(), QStringLiteral("干混砌筑砂浆 DM M5"));
        dlg->btnYes->click();
        return d->result();
    });
    EXPECT_TRUE(ShowBatchConversionDlg(&file, page(T1a), M1));
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u'|').toStdString();
    for (TObjectNode* r : {R1, R2, R3}) {
        ASSERT_EQ(r->ExData->ItemCount(), 1);
        EXPECT_EQ(r->ExData->Items(0)->Title, QStringLiteral("干混砌筑砂浆 DM M5"));
    }
}

// "取 消" by hand: the line named like the dry choice under the row's norm item goes back to the
// item titled like the material; the same name under another norm item (another id) stays.
TEST_F(MortarBatchTest, CancelTakesTheDryChoiceBackToTheMaterialItem) {
    ASSERT_NE(R1->ID, R2->ID);
    auto items = [](TObjectNode* r, bool AWithOriginal) {
        model::TExchangeItem* dry = r->ExData->AddExChangeItem();
        dry->Title = QStringLiteral("干混砌筑砂浆 DM M5");
        dry->Selected = true;
        if (AWithOriginal) {
            model::TExchangeItem* back = r->ExData->AddExChangeItem();
            back->Title = QStringLiteral("混合砂浆M5");
        }
    };
    items(R1, true);
    items(R2, true);
    line(R1, model::saCL, "8101001", "干混砌筑砂浆 DM M5", 0.25);
    line(R2, model::saCL, "8101001", "干混砌筑砂浆 DM M5", 0.25);
    std::vector<TMortarRow> rows = FillMortarRows(&file, page(T1a), TMortarScope::Page);
    const int m1 = at(rows, M1);
    ASSERT_GE(m1, 0);
    ChooseMortar(rows[size_t(m1)], true, QStringLiteral("干混砌筑砂浆 DM M5"));
    EXPECT_EQ(RevertMortarConversion(&file, page(T1a), rows), 1);
    EXPECT_FALSE(R1->ExData->Items(0)->Selected);
    EXPECT_TRUE(R1->ExData->Items(1)->Selected);
    // R2, in a later trade, is visited but stands under another norm item id.
    EXPECT_TRUE(R2->ExData->Items(0)->Selected);
    EXPECT_FALSE(R2->ExData->Items(1)->Selected);
    // A row without a dry choice, or without a content, takes nothing back.
    rows[size_t(m1)].Dry.clear();
    EXPECT_EQ(RevertMortarConversion(&file, page(T1a), rows), 0);
}

}  // namespace
}  // namespace qv::tools::editing::test
