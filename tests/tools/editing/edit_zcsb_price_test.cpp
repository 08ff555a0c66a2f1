// "主材价格编辑" over a real project: one row per main material of the page, the features of
// its first line, and the apply of prices, brands and features.

#include "model/basic_item.h"
#include "model/basic_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/resource_line_fixture.h"
#include "tools/editing/resources/edit_zcsb_price.h"
#include "tools/editing/resources/edit_zcsb_price_dlg.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

class EditZcsbPriceTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        unit = project.Units[0];
        page = unit->GetSheetNodes(0);
        TObjectNode* r1 = page->Nodes(0)->Nodes(0);
        TObjectNode* r2 = page->Nodes(1)->Nodes(0);
        first = zc(r1, QStringLiteral("Z001"), 2, QStringLiteral("C30"));
        zc(r2, QStringLiteral("Z001"), 3, QStringLiteral("C35"));
        zc(r2, QStringLiteral("Z002"), 0, {});  // no quantity: not listed
        addResource(r2, model::saSB, QStringLiteral("S001"), QStringLiteral("水泵"), QStringLiteral("台"), 1,
                    {});  // equipment: not listed
        file.Calc();
    }
    TObjectNode* zc(TObjectNode* ration, const QString& code, double amount, const QString& features) {
        return addResource(ration, model::saZC, code, QStringLiteral("商品混凝土"), QStringLiteral("m3"), amount,
                           features);
    }
    model::TBasicItem* item(const QString& code) const {
        model::TBasicList* l = model::SummaryOf(unit);
        for (int i = 0; i < l->GetItemCount(); ++i)
            if (l->GetItems(i)->Code == code && l->GetItems(i)->Amount != 0)
                return l->GetItems(i);
        return nullptr;
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TStructNode* unit = nullptr;
    TObjectNode* page = nullptr;
    TObjectNode* first = nullptr;
};

TEST_F(EditZcsbPriceTest, OneRowPerMainMaterialWithItsFirstFeatures) {
    const std::vector<TZcPriceRow> rows = ZcPriceRows(unit, page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Code, QStringLiteral("Z001"));
    EXPECT_EQ(rows[0].Name, QStringLiteral("商品混凝土 "));
    EXPECT_EQ(rows[0].ListedIndContent, QStringLiteral("C30"));
    EXPECT_EQ(rows[0].Line, first);
    EXPECT_GT(rows[0].Amount, 0);
    // Nothing changed: nothing applied, so the window does not recalculate.
    EXPECT_FALSE(ApplyZcPriceRows(unit, rows));
    EXPECT_EQ(ZcPriceExportName(QStringLiteral("P1"), QStringLiteral("分部/分项")),
              QStringLiteral("P1-分部_分项主材价格"));
}

TEST_F(EditZcsbPriceTest, DialogAppliesPriceBrandAndFeatures) {
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TEditZcsbPriceDlg*>(d);
        EXPECT_TRUE(dlg->lstZcPrice->isColumnHidden(TEditZcsbPriceDlg::tcGLJGuID));
        EXPECT_FALSE(dlg->lstZcPrice->isColumnHidden(TEditZcsbPriceDlg::tcRemark));
        QTreeWidgetItem* row = dlg->lstZcPrice->topLevelItem(0);
        row->setText(TEditZcsbPriceDlg::tcScj, QStringLiteral("450"));
        EXPECT_EQ(row->foreground(TEditZcsbPriceDlg::tcScj).color(), QColor(Qt::red));
        row->setText(TEditZcsbPriceDlg::tcRemark, QStringLiteral("海螺"));
        row->setText(TEditZcsbPriceDlg::tcIndContent, QStringLiteral("C40"));
        dlg->btnOK->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowEditZcsbPriceDlg(unit, page));
    model::TBasicItem* z = item(QStringLiteral("Z001"));
    ASSERT_TRUE(z);
    EXPECT_DOUBLE_EQ(z->NewPrice, 450);
    EXPECT_EQ(z->Remark, QStringLiteral("海螺"));
    // Every line of the item takes the features.
    EXPECT_EQ(first->View->IndContent, QStringLiteral("C40"));
    EXPECT_EQ(page->Nodes(1)->Nodes(0)->Nodes(2)->View->IndContent, QStringLiteral("C40"));
    // Cancel, and OK without a change, give false.
    answerDialogs({[](QDialog* d) {
        static_cast<TEditZcsbPriceDlg*>(d)->lstZcPrice->topLevelItem(0)->setText(TEditZcsbPriceDlg::tcScj, "1");
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowEditZcsbPriceDlg(unit, page));
    answerDialogs({[](QDialog*) { return int(QDialog::Accepted); }});
    EXPECT_FALSE(ShowEditZcsbPriceDlg(unit, page));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("Z001"))->NewPrice, 450);
}

}  // namespace
}  // namespace qv::tools::editing::test
