// "设置数据源参数" over a real report's five data sources, driven offscreen and answered by
// the test.

#include "app/windows/message_boxes.h"
#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/core/shared_tables.h"
#include "reports/build_context.h"
#include "reports/dialogs/data_source_edit.h"
#include "reports/dialogs/set_data_source_param_dlg.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::reports::test {
namespace {

// The saved form of the whole list, so two states of all five sources can be compared in one step,
// including fields a test doesn't name.
QByteArray streamOf(const documents::TDataSourceList& AList) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AList.SavetoStream(&buffer);
    return bytes;
}

// Runs the real dialog on a report whose first and third sources are in use and whose second is
// not.
class DataSourceParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list belongs to the report member, so this pointer stays valid for the whole test.
        sources = report.DataSources();
        documents::TDataSourceItem* first = sources->GetItems(0);
        first->Used = true;
        first->Kind = 1;
        first->Code = QStringLiteral("P");
        // The order matters: "P10" stands before "P1", so a search by prefix and a search for
        // equality give different choices for "P".
        first->CodeChoices.Assign(QStringList{QStringLiteral("Q1"), QStringLiteral("P10"), QStringLiteral("P1")});
        first->IndStrChoices.Assign(DefaultTypeChoices(1));
        // Code 10 exists in kinds 1 and 6 and code 7 only in kind 1, which lets a test see what
        // survives a change of kind.
        first->IndStrs.Assign(QStringList{QStringLiteral("7"), QStringLiteral("10")});
        documents::TDataSourceItem* third = sources->GetItems(2);
        third->Used = true;
        third->Kind = 6;
        third->Code = QStringLiteral("X9");
        third->CodeChoices.Assign(QStringList{QStringLiteral("P1")});
    }
    // The answerer is shared by the whole program and refers to the test's own objects, so it must
    // not stay behind for the next test.
    void TearDown() override { app::SetDialogAnswerer({}); }
    // Opens the dialog through ShowDataSourceParam; AWork works it and answers.
    bool show(const std::function<int(TSetDataSourceParamDlg&)>& AWork) {
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<TSetDataSourceParamDlg*>(d);
            // Any other dialog that comes up is rejected at once, so an unexpected one can't leave
            // the test waiting.
            return dlg ? AWork(*dlg) : int(QDialog::Rejected);
        });
        return ShowDataSourceParam(sources);
    }

    documents::TReportItem report;
    documents::TDataSourceList* sources = nullptr;
};

// A used source is listed under the name of its kind and an unused one under its level text.
// Selecting a row loads that source into the controls.
TEST_F(DataSourceParamTest, OpensOnTheFirstUsedSourceWithItsCodeChoiceAndLevelTexts) {
    show([](TSetDataSourceParamDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设置数据源参数"));
        // The 18 entries are the kinds 0 to 17, so a kind is also its index in the box.
        EXPECT_EQ(d.cbbType1->count(), 18);
        EXPECT_EQ(d.chklstDataSource->currentRow(), 0);
        // "P" begins "P10" first: that choice is shown.
        EXPECT_EQ(d.cbbDBCode1->currentText(), QStringLiteral("P10"));
        EXPECT_EQ(d.cbbType1->currentIndex(), 1);
        const QStringList rows = {d.chklstDataSource->item(0)->text(), d.chklstDataSource->item(1)->text(),
                                  d.chklstDataSource->item(2)->text()};
        EXPECT_EQ(rows, (QStringList{model::ReportDataKindName(1), QStringLiteral("二级数据源"),
                                     model::ReportDataKindName(6)}));
        // A code no choice begins with stays as typed.
        d.chklstDataSource->setCurrentRow(2);
        EXPECT_EQ(d.cbbDBCode1->currentText(), QStringLiteral("X9"));
        EXPECT_EQ(d.cbbType1->currentIndex(), 6);
        return int(QDialog::Rejected);
    });
}

// Changing the kind replaces the type choices, and the checks are set again from the stored codes.
// The source starts with 7 and 10: kind 6 offers 10 to 14, so 10 stays checked and 7 finds no
// entry.
TEST_F(DataSourceParamTest, ChangingTheKindKeepsTheCheckedCodesAndOkKeepsTheEdits) {
    const bool ok = show([](TSetDataSourceParamDlg& d) {
        d.cbbType1->setCurrentIndex(6);  // resource summary: 10..14
        EXPECT_EQ(d.chklstDataSource->item(0)->text(), model::ReportDataKindName(6));
        EXPECT_EQ(d.chklstindstr1->count(), 5);
        EXPECT_EQ(d.chklstindstr1->item(0)->text(), QStringLiteral("10|人工"));
        EXPECT_EQ(d.chklstindstr1->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(d.chklstindstr1->item(1)->checkState(), Qt::Unchecked);
        d.chklstindstr1->item(2)->setCheckState(Qt::Checked);  // 12 机械
        d.chkExportSliptCLBasic->setChecked(true);
        d.chkhasFilter->setChecked(true);
        d.edtFilterText->setText(QStringLiteral("[类型]<>10"));
        // Typed text that is not among the choices must be stored as it stands.
        d.cbbDBCode1->setEditText(QStringLiteral("U1.FF"));
        // Unchecking a level keeps its text until the list is filled again.
        d.chklstDataSource->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(d.chklstDataSource->item(2)->text(), model::ReportDataKindName(6));
        // Filling the list again reads the used flags, so the unchecked third source now shows its
        // level text.
        d.FillLevels();
        EXPECT_EQ(d.chklstDataSource->item(2)->text(), QStringLiteral("三级数据源"));
        d.BtnOk->click();
        return d.result();
    });
    EXPECT_TRUE(ok);
    const documents::TDataSourceItem& s = *sources->GetItems(0);
    EXPECT_EQ(s.Kind, 6);
    EXPECT_EQ(s.IndStrChoices.Count(), 5);
    // The stored codes are 10, kept from before, and 12, checked in the dialog. The old 7 is gone,
    // and only the number before the bar is stored.
    EXPECT_EQ(s.IndStrs.Count(), 2);
    EXPECT_EQ(s.IndStrs.Strings(0), QStringLiteral("10"));
    EXPECT_EQ(s.IndStrs.Strings(1), QStringLiteral("12"));
    EXPECT_TRUE(s.NoSplitCLBasic);
    EXPECT_TRUE(s.HasFilter);
    EXPECT_EQ(s.FilterText, QStringLiteral("[类型]<>10"));
    EXPECT_EQ(s.Code, QStringLiteral("U1.FF"));
    EXPECT_FALSE(sources->GetItems(2)->Used);
}

// The dialog changes more than one source before it is cancelled, so putting back only the
// selected one would not be enough.
TEST_F(DataSourceParamTest, CancelAfterEditsGivesTheFiveSourcesBackByteForByte) {
    const QByteArray before = streamOf(*sources);
    const bool ok = show([](TSetDataSourceParamDlg& d) {
        d.cbbType1->setCurrentIndex(17);
        d.chklstindstr1->item(0)->setCheckState(Qt::Checked);
        d.chkMergeReation->setChecked(true);
        d.chkIncChildNode->setChecked(true);
        d.chkExproxVsData->setChecked(true);
        d.cbbDBCode1->setEditText(QStringLiteral("ZZ"));
        // Moving to the fifth row sends the following edits to another source, one that was unused
        // until now.
        d.chklstDataSource->setCurrentRow(4);
        d.chklstDataSource->item(4)->setCheckState(Qt::Checked);
        d.cbbType1->setCurrentIndex(5);
        d.BtnCancel->click();
        return d.result();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(streamOf(*sources), before);
}

// The first choice that begins with the code wins, even when an equal one follows: "P1" gives
// index 1, which is "P10", and not 2.
TEST(DataSourceEditRules, CodeChoiceAndTypeChecks) {
    const QStringList choices = {QStringLiteral("A2"), QStringLiteral("P10"), QStringLiteral("P1")};
    EXPECT_EQ(TDataSourceEdit::CodeChoiceIndex(choices, QStringLiteral("P1")), 1);
    EXPECT_EQ(TDataSourceEdit::CodeChoiceIndex(choices, QStringLiteral("B")), -1);
    documents::TDataSourceItem s;
    // A checked type may be stored as its whole text or as the bare number, and both forms have to
    // be recognised.
    s.IndStrs.Assign(QStringList{QStringLiteral("6 |分部"), QStringLiteral("11")});
    EXPECT_TRUE(TDataSourceEdit::TypeChecked(s, QStringLiteral("6 |分部")));
    EXPECT_TRUE(TDataSourceEdit::TypeChecked(s, QStringLiteral("11|材料")));
    // The number before the bar is compared as a whole, so a stored "11" doesn't check type 1.
    EXPECT_FALSE(TDataSourceEdit::TypeChecked(s, QStringLiteral("1|打印行")));
}

}  // namespace
}  // namespace qv::reports::test
