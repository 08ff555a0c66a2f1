// "修改名称" over a real project: names and 规格型号 from the bill's features, the
// rename through a replaced copy, stepping between main materials, and the project option.

#include "documents/records/file_rule.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/resource_line_fixture.h"
#include "tools/editing/resources/summary/change_basic_name.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Builds the small project anew for each test and adds two lines that stepping stops at: a
// ready-mixed concrete (saZC) under the first bill and a pump (saSB) under the second. The tests
// take the rename in three layers: the text rules alone, then the rename of a line in the tree,
// then the dialog that drives both. A rename puts another node in the line's place, so zc1 can be
// used only until its test renames it.
class ChangeBasicNameTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        page = project.Units[0]->GetSheetNodes(0);
        bill = page->Nodes(0);
        // Becomes the second line of the text that the dialog offers for picking.
        bill->View->IndContent = QStringLiteral("混凝土 C30");
        ration = bill->Nodes(0);
        // Goes in as the ration's last child, which is how the dialog test finds its replacement
        // at NodeCount() - 1.
        zc1 = addResource(ration, model::saZC, QStringLiteral("Z1"), QStringLiteral("商品砼"), QStringLiteral("m3"), 1, {});
        zc2 = addResource(page->Nodes(1)->Nodes(0), model::saSB, QStringLiteral("S1"), QStringLiteral("水泵"),
                          QStringLiteral("台"), 1, {});
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TObjectNode *page = nullptr, *bill = nullptr, *ration = nullptr, *zc1 = nullptr, *zc2 = nullptr;
};

TEST_F(ChangeBasicNameTest, SelectionsAndCoupling) {
    struct Case {
        const char* selection;
        bool split;
        const char* name;
        const char* spec;
        bool hasSpec;
    };
    // With the split on, the ends are trimmed and the text is cut after its first blank, which
    // stays on the name: " 混凝土 C30 " gives "混凝土 " and "C30". Without a blank inside, the whole
    // text is the name and HasSpec is false.
    for (const Case& c : {Case{" 混凝土 C30 ", true, "混凝土 ", "C30", true}, Case{"混凝土 C30", false, "混凝土 C30", "", false},
                          Case{"C30", true, "C30", "", false}}) {
        const TNameAndSpec r = NameFromSelection(QString::fromUtf8(c.selection), c.split);
        EXPECT_EQ(r.Name, QString::fromUtf8(c.name)) << c.selection;
        EXPECT_EQ(r.Spec, QString::fromUtf8(c.spec));
        EXPECT_EQ(r.HasSpec, c.hasSpec);
    }
    // The cut is at the first blank, so a later blank stays inside the 规格型号.
    EXPECT_EQ(SpecOfName(QStringLiteral("混凝土 C30 泵送")), QStringLiteral("C30 泵送"));
    EXPECT_EQ(NameWithSpec(QStringLiteral("混凝土 C30"), QStringLiteral("C35")), QStringLiteral("混凝土 C35"));
    // Unlike the name from a selection, the name for the line loses the blank at the cut.
    EXPECT_EQ(LineNameOf(QStringLiteral("混凝土 C30"), true), QStringLiteral("混凝土"));
    EXPECT_EQ(LineNameOf(QStringLiteral("混凝土 C30"), false), QStringLiteral("混凝土 C30"));
    QString name = QStringLiteral("砼"), spec;
    // The variable name is both the current name and an output here, so the call has to work with
    // the two being one. The line break inside the typed 规格型号 is dropped, which gives "C30".
    TextModeResult(name, QStringLiteral("混凝土 C30"), QStringLiteral("C3\n0"), true, name, spec);
    EXPECT_EQ(name, QStringLiteral("混凝土"));
    EXPECT_EQ(spec, QStringLiteral("C30"));
}

TEST_F(ChangeBasicNameTest, RenameReplacesTheLineAndStepsBetweenMainMaterials) {
    TObjectNode* cement = ration->Nodes(1);
    bool changed = false;
    // A material keeps its 规格型号.
    TObjectNode* renamed = ApplyBasicName(cement, QStringLiteral("水泥"), QStringLiteral("P.O 42.5"), true, &changed);
    ASSERT_TRUE(changed);
    // The old pointer is compared as an address only; from here on the line is the node returned.
    EXPECT_NE(renamed, cement);
    EXPECT_EQ(ration->Nodes(1), renamed);
    EXPECT_EQ(renamed->View->GetName(), QStringLiteral("水泥"));
    EXPECT_EQ(renamed->View->SpecName, QString());
    TObjectNode* main = ApplyBasicName(zc1, QStringLiteral("混凝土 C30"), QStringLiteral("C30"), true, &changed);
    EXPECT_EQ(main->View->GetName(), QStringLiteral("混凝土"));
    EXPECT_EQ(main->View->SpecName, QStringLiteral("C30"));
    EXPECT_EQ(main->FData->Name, QStringLiteral("混凝土"));
    // Once trimmed, the name equals the stored one, so the same node comes back. The flag was true
    // after the first rename, so false here shows that the call also clears it.
    EXPECT_EQ(ApplyBasicName(main, QStringLiteral(" 混凝土 "), QStringLiteral("C30"), true, &changed), main);
    EXPECT_FALSE(changed);

    // Stepping starts from main because zc1 has been replaced. It crosses from the first bill to
    // the second.
    EXPECT_EQ(SteppedMainMaterial(main, true), zc2);
    EXPECT_EQ(SteppedMainMaterial(zc2, false), main);
    EXPECT_EQ(SteppedMainMaterial(zc2, true), nullptr);  // the last of the page
    EXPECT_EQ(SteppedMainMaterial(main, false), nullptr);
}

TEST_F(ChangeBasicNameTest, DialogPicksFromTheFeatures) {
    file.FileCalcOption->SetSpecAfterBlank(true);
    answerDialogs({[this](QDialog* d) {
        auto* dlg = static_cast<TChangeBasicNameByBillIndStrDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改名称：【名称：商品砼  规格：】"));
        EXPECT_EQ(dlg->mmoBillIndStr->toPlainText(), QStringLiteral("挖一般土方\n混凝土 C30"));
        // The second argument false replaces the fields, true appends to the name. The blank kept
        // by the split is what separates the two words after the append below.
        dlg->TakeSelection(QStringLiteral("混凝土 C30"), false);
        EXPECT_EQ(dlg->edtName->text(), QStringLiteral("混凝土 "));
        EXPECT_EQ(dlg->edtGG->text(), QStringLiteral("C30"));
        dlg->TakeSelection(QStringLiteral("泵送"), true);  // appended without a separator
        EXPECT_EQ(dlg->edtName->text(), QStringLiteral("混凝土 泵送"));
        dlg->edtName->setText(QStringLiteral("混凝土 "));
        // Next replaces the node of zc1, so the checks after the dialog look the line up in the
        // ration again.
        dlg->btnNext->click();  // applies, then the equipment of the next bill
        EXPECT_EQ(dlg->Node(), zc2);
        dlg->btnNext->click();  // the last one: stays
        EXPECT_EQ(dlg->Node(), zc2);
        dlg->chkSpname->setChecked(false);  // the option follows at once
        dlg->btnCancel->click();
        return d->result();
    }});
    // Cancel gives false although Next has already renamed a line; neither that rename nor the
    // option is taken back.
    EXPECT_FALSE(ShowChangeBasicNameDlg(zc1, true));
    EXPECT_FALSE(file.FileCalcOption->SpecAfterBlank());
    EXPECT_EQ(ration->Nodes(ration->NodeCount() - 1)->View->GetName(), QStringLiteral("混凝土"));
    EXPECT_EQ(ration->Nodes(ration->NodeCount() - 1)->View->SpecName, QStringLiteral("C30"));

    // This entry works on the caller's two strings, so there is no line to step from.
    QString name = QStringLiteral("钢筋"), spec = QStringLiteral("HRB400");
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TChangeBasicNameByBillIndStrDlg*>(d);
        EXPECT_TRUE(dlg->btnNext->isHidden());
        dlg->edtGG->setText(QStringLiteral("HRB500"));
        dlg->btnOk->click();
        return d->result();
    }});
    ASSERT_TRUE(EditNameAndSpecByBillDlg(bill, name, spec, false));
    EXPECT_EQ(name, QStringLiteral("钢筋"));
    EXPECT_EQ(spec, QStringLiteral("HRB500"));
}

}  // namespace
}  // namespace qv::tools::editing::test
